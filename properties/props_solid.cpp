// The solid property sub-model: molar enthalpy, molar density and mole weight of the solid
// phase, always from the same three rigorous routines. PROPMODE is kept for the holder, but
// no equation reads it.

#include "procedures/phase_property_procs.h"
#include "properties/property_models.h"

using namespace frame;

void ZQ_PROPS_SOLID::SetDims() {
    X.SetDim(*ComponentList);
    ZQ_GENERICMODEL::SetDims();
}

int ZQ_PROPS_SOLID::ExecuteAssignments(int level, int second) {
    const int result = ZQ_GENERICMODEL::ExecuteAssignments(level - 1, second);
    const Assignments a{second, level};
    a(GLOBALPROPMODE.GlobalLink(), "Rigorous", 1);
    a(P_MAX.GlobalLink(), 500.0, 2);
    a(P_MIN.GlobalLink(), 1e-5, 3);
    a(T_MAX.GlobalLink(), 9726.85, 4);
    a(T_MIN.GlobalLink(), -253.15, 5);
    a(&PROPMODE, GLOBALPROPMODE.GlobalLink()->v(), 6);
    a(T.LOWER(), T_MIN.GlobalLink()->v(), 7);
    a(T.UPPER(), T_MAX.GlobalLink()->v(), 8);
    a(P.LOWER(), P_MIN.GlobalLink()->v(), 9);
    a(P.UPPER(), P_MAX.GlobalLink()->v(), 10);
    const ZQ_SetValue& components = ComponentList.contents();
    for (int k = 0; k < components.SetSize(); ++k) a(at(X, components, k), 1.0 / components.SetSize(), 11);
    return result;
}

template <class Pass>
void ZQ_PROPS_SOLID::statements(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    ZQ_COMPONENTLISTNAME* list = &ComponentList;
    auto state = [&](Binder& b) -> Binder& { return b(T)(P).array(X, components); };

    p.procedure(proc<ZQProc_PENTH_MOL_SOL_PK>, {"Rig_enth_mol_sol", 24, 355500096, 0}, [&](Binder& b) { state(b)(H); }, 0, list);
    p.procedure(proc<ZQProc_PDENS_MOL_SOL_PK>, {"Rig_dens_mol_sol", 25, 355494944, 0}, [&](Binder& b) { state(b)(RHO); }, 0, list);
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_molweight", 26, 355501216, 0}, [&](Binder& b) { b.array(X, components)(MW); }, 0, list);
}

template void ZQ_PROPS_SOLID::statements(CountPass&);
template void ZQ_PROPS_SOLID::statements(EmitPass&);
