// The vapour property sub-model: molar enthalpy, molar density and mole weight of one vapour
// phase from the rigorous, polymer or local-model routines. The mole weight always comes
// from the rigorous routine, in local mode too.

#include "procedures/phase_property_procs.h"
#include "properties/property_models.h"

using namespace frame;

void ZQ_PROPS_VAPOR::SetDims() {
    Y.SetDim(*ComponentList);
    SFLOWC.SetDim(*SEGMENTS);
    ZQ_GENERICMODEL::SetDims();
}

int ZQ_PROPS_VAPOR::ExecuteAssignments(int level, int second) {
    const int result = ZQ_GENERICMODEL::ExecuteAssignments(level - 1, second);
    const Assignments a{second, level};
    props::phaseAssignments(*this, Y, a);
    props::polymerAssignments(*this, a);
    return result;
}

template <class Pass>
void ZQ_PROPS_VAPOR::statements(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& segments = SEGMENTS.contents();
    ZQ_COMPONENTLISTNAME* list = &ComponentList;
    auto state = [&](Binder& b) -> Binder& { return b(T)(P).array(Y, components); };
    auto polymer = [&](Binder& b) -> Binder& { return state(b)(ZMOMC).array(SFLOWC, segments)(SMOMC); };

    if (is("Rigorous", p.read(PROPMODE))) {
        if (is("No", p.read(POLYMERPROP))) {
            p.procedure(proc<ZQProc_PENTH_MOL_VAP>, {"Rig_enth_mol_vap", 1, 355507600, 0}, [&](Binder& b) { state(b)(H); }, 0, list);
            p.procedure(proc<ZQProc_PDENS_MOL_VAP>, {"Rig_dens_mol_vap", 1, 355503008, 0}, [&](Binder& b) { state(b)(RHO); }, 0, list);
        } else {
            p.procedure(proc<ZQProc_PENTH_MOL_VAPP>, {"ZQ_Eqn3", 1, 355503232, 0}, [&](Binder& b) { polymer(b)(H); }, 0, list);
            p.procedure(proc<ZQProc_PDENS_MOL_VAPP>, {"ZQ_Eqn4", 1, 355504576, 0}, [&](Binder& b) { polymer(b)(RHO); }, 0, list);
        }
    } else {
        p.procedure(proc<ZQProc_PVAPOR_PAR>, {"Loc_vapor_par", 1, 355510400, 1}, [&](Binder& b) { state(b)(DSID); }, 5, list);
        p.procedure(proc<ZQProc_PENTH_MOL_VAPL>, {"Loc_enth_mol_vap", 1, 355510848, 0}, [&](Binder& b) { state(b)(DSID)(H); }, 0);
        p.procedure(proc<ZQProc_PDENS_MOL_VAPL>, {"Loc_dens_mol_vap", 1, 355514432, 0}, [&](Binder& b) { b(T)(P)(DSID)(RHO); }, 0);
    }
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_molweight", 2, 355512080, 0}, [&](Binder& b) { b.array(Y, components)(MW); }, 0, list);
}

template void ZQ_PROPS_VAPOR::statements(CountPass&);
template void ZQ_PROPS_VAPOR::statements(EmitPass&);
