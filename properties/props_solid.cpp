// The solid property sub-model: molar enthalpy, molar density and mole weight of the solid
// phase, always from the same three rigorous routines. PROPMODE is kept for the holder, but
// no equation reads it.

#include "procedures/phase_property_procs.h"
#include "properties/property_models.h"

using namespace frame;

void ZQ_PROPS_SOLID::assignments(const Assignments& a) {
    props::phaseAssignments(*this, X, a);
}

template <class Pass>
void ZQ_PROPS_SOLID::statements(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    auto state = [&](Binder& b) -> Binder& { return b(T)(P).array(X, components); };

    p.procedure(proc<ZQProc_PENTH_MOL_SOL_PK>, {"Rig_enth_mol_sol", 24, 355500096, 0}, [&](Binder& b) { state(b)(H); });
    p.procedure(proc<ZQProc_PDENS_MOL_SOL_PK>, {"Rig_dens_mol_sol", 25, 355494944, 0}, [&](Binder& b) { state(b)(RHO); });
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_molweight", 26, 355501216, 0}, [&](Binder& b) { b.array(X, components)(MW); });
}

FRAME_STATEMENTS(ZQ_PROPS_SOLID, statements)

FRAME_DEFINE(ZQ_PROPS_SOLID)
