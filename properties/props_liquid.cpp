// The liquid property sub-model: molar enthalpy, molar and mass density and mole weight of
// one liquid phase. One program ties the densities together in every mode, RHO = RHOM / MW:
// the rigorous routines give RHO and the program yields RHOM; the local routines give RHOM
// and the program yields RHO.

#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"
#include "properties/property_models.h"

using namespace frame;

void ZQ_PROPS_LIQUID::assignments(const Assignments& a) {
    props::phaseAssignments(*this, X, a);
    props::polymerAssignments(*this, a);
}

template <class Pass>
void ZQ_PROPS_LIQUID::statements(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& segments = SEGMENTS.contents();
    auto state = [&](Binder& b) -> Binder& { return b(T)(P).array(X, components); };
    auto polymer = [&](Binder& b) -> Binder& { return state(b)(ZMOMC).array(SFLOWC, segments)(SMOMC); };
    const auto densities = var(RHOM) / var(MW) - var(RHO);

    if (is("Rigorous", p.read(PROPMODE))) {
        if (is("No", p.read(POLYMERPROP))) {
            p.procedure(proc<ZQProc_PENTH_MOL_LIQ>, {"Rig_enth_mol_liq", 3, 355496960, 0}, [&](Binder& b) { state(b)(H); });
            p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Rig_dens_mol_liq", 3, 355497184, 0}, [&](Binder& b) { state(b)(RHO); });
        } else {
            p.procedure(proc<ZQProc_PENTH_MOL_LIQP>, {3, 3, 355497296, 0}, [&](Binder& b) { polymer(b)(H); });
            p.procedure(proc<ZQProc_PDENS_MOL_LIQP>, {4, 3, 355498192, 0}, [&](Binder& b) { polymer(b)(RHO); });
        }
        p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_molweight", 3, 355498304, 0}, [&](Binder& b) { b.array(X, components)(MW); });
        p.equation("Rig_dens_mass_liq", 3, densities);
    } else {
        p.procedure(proc<ZQProc_PLIQUID_PAR>, {"Loc_Params", 3, 355497408, 1}, [&](Binder& b) { state(b)(DSID); });
        p.procedure(proc<ZQProc_PENTH_MOL_LIQL>, {"Loc_enth_mol_liq", 3, 355497744, 0},
                    [&](Binder& b) { b(T).array(X, components)(DSID).constant(1)(H); });
        p.procedure(proc<ZQProc_PDENS_MASS_LIQL>, {"Loc_dens_mass_liq", 3, 355497856, 0},
                    [&](Binder& b) { b(T)(DSID).constant(1)(RHOM); });
        p.procedure(proc<ZQProc_PMOLWEIGHTL>, {"Loc_molweight", 3, 355498976, 0},
                    [&](Binder& b) { b.array(X, components)(DSID)(MW); });
        p.equation("Loc_dens_mol_liq", 3, densities);
    }
}

FRAME_STATEMENTS(ZQ_PROPS_LIQUID, statements)

FRAME_DEFINE(ZQ_PROPS_LIQUID)
