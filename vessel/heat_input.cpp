// Heat input and temperature control (groups 205 to 207).

#include "procedures/vessel_procs.h"
#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::heatInput(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    // The user's heat-flux routine gives the duty in the shortcut mode. Its parameter and
    // profile vectors run over 1 to their counts as they stand now; a count of 0 or less is
    // an empty vector.
    if (is("Shortcut", p.read(HTTRANSMODE)) && is("User Subroutine", p.read(THERMALSPECSHORTCUT)))
        p.procedure(proc<ZQProc_PVMQFLUX_USER>, {"QCalc_User", 205, 370203696, 0}, [&](Binder& b) {
            b(BLOCKID)(T)(P).array(Z, components)(M)(VF)(BETA)(RHOM)(HM)(MW)(VV)(VL)(VS)(T_HRS);
            b.upTo(QINTPARM, p.read(NINTQ)).upTo(QRELPARM, p.read(NRELQ))(NIQWK)(NRQWK);
            b(Q).upTo(PROFVAL, p.read(NPROFV));
        });

    // The component mole weights, in every vessel.
    p.procedure(proc<ZQProc_PMOLWEIGHTS>, {199, 207, 370200560, 0}, [&](Binder& b) { b.array(MWC, components); });
}

FRAME_STATEMENTS(ZQ_VESSMOD, heatInput)
