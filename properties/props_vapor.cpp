// The vapour property sub-model: molar enthalpy, molar density and mole weight of one vapour
// phase from the rigorous, polymer or local-model routines. The mole weight always comes
// from the rigorous routine, in local mode too.

#include "procedures/phase_property_procs.h"
#include "properties/property_models.h"

using namespace frame;

// The phase assignments are keyed to the vapour composition Y. The polymer assignments come on top
// of them.
void ZQ_PROPS_VAPOR::assignments(const Assignments& a) {
    props::phaseAssignments(*this, Y, a);
    props::polymerAssignments(*this, a);
}

template <class Pass>
void ZQ_PROPS_VAPOR::statements(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& segments = SEGMENTS.contents();
    // Every routine but the local density takes temperature, pressure and Y over the component
    // list before its outputs. The polymer lambda appends ZMOMC, SFLOWC over the segment set, and
    // SMOMC.
    auto state = [&](Binder& b) -> Binder& { return b(T)(P).array(Y, components); };
    auto polymer = [&](Binder& b) -> Binder& { return state(b)(ZMOMC).array(SFLOWC, segments)(SMOMC); };

    // Only PROPMODE "Rigorous" takes this branch. Any other value selects the local-model
    // routines.
    if (is("Rigorous", p.read(PROPMODE))) {
        // "No" keeps the plain rigorous routines. Any other POLYMERPROP value switches to the
        // polymer routines.
        if (is("No", p.read(POLYMERPROP))) {
            p.procedure(proc<ZQProc_PENTH_MOL_VAP>, {"Rig_enth_mol_vap", 1, 355507600, 0}, [&](Binder& b) { state(b)(H); });
            p.procedure(proc<ZQProc_PDENS_MOL_VAP>, {"Rig_dens_mol_vap", 1, 355503008, 0}, [&](Binder& b) { state(b)(RHO); });
        } else {
            p.procedure(proc<ZQProc_PENTH_MOL_VAPP>, {3, 1, 355503232, 0}, [&](Binder& b) { polymer(b)(H); });
            p.procedure(proc<ZQProc_PDENS_MOL_VAPP>, {4, 1, 355504576, 0}, [&](Binder& b) { polymer(b)(RHO); });
        }
    } else {
        // DSID is computed here from the state and then read by the next two routines. The local
        // density binds no composition at all.
        p.procedure(proc<ZQProc_PVAPOR_PAR>, {"Loc_vapor_par", 1, 355510400, 1}, [&](Binder& b) { state(b)(DSID); });
        p.procedure(proc<ZQProc_PENTH_MOL_VAPL>, {"Loc_enth_mol_vap", 1, 355510848, 0}, [&](Binder& b) { state(b)(DSID)(H); });
        p.procedure(proc<ZQProc_PDENS_MOL_VAPL>, {"Loc_dens_mol_vap", 1, 355514432, 0}, [&](Binder& b) { b(T)(P)(DSID)(RHO); });
    }
    // This sits outside both branches, so the mole weight is bound in every mode. It takes only
    // the composition.
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_molweight", 2, 355512080, 0}, [&](Binder& b) { b.array(Y, components)(MW); });
}

FRAME_STATEMENTS(ZQ_PROPS_VAPOR, statements)

FRAME_DEFINE(ZQ_PROPS_VAPOR)
