// Solids split, phase fractions and mixture properties (groups 188 to 192).

#include "procedures/vessel_procs.h"
#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::solidsPhasesMixture(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    // With salts, the mixture splits into its solid part and the moisture.
    if (p.read(INCLSALTS))
        p.procedure(proc<ZQProc_PSOLSPLT>, {113, 188, 370192496, 0}, [&](Binder& b) {
            b.array(Z, components)(INCLSALTS).array(ZS, components).array(ZM, components)(SF);
        });
}

FRAME_STATEMENTS(ZQ_VESSMOD, solidsPhasesMixture)
