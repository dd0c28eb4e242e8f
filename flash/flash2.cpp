// The two-phase flash sub-model. Its statements are numbered through both forms in source
// order, procedure calls included; only statements 20 to 22 go by their numbers.
//
// Equation form: the balances, the summation condition and one complementarity condition per
// phase between its fraction f and its phase factor F (F >= 0, f >= 0, F f = 0), either
// through the phase-factor routine with ZFACTOR held at 1, or smoothed as
// F = 0.5 ((F - f) + sqrt((F - f)^2 + FLASHSMOOTHTOL)); then the properties and the
// equilibrium y = K x from the rigorous, polymer or local routines.
// Procedure form: the complementarity routine calls, one flash routine for the given pair
// of quantities, and the rigorous (or polymer) properties.

#include "flash/flash2.h"

#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"
#include "properties/property_models.h"

using namespace frame;

namespace {

// One statement for every component: the element's value, or its specification.
template <class Array, class Value>
void eachValue(const Assignments& a, Array& array, const ZQ_SetValue& components, const Value& value, int ordinal) {
    // Every component gets one assignment of the same value under the same ordinal; an element
    // that at does not find is passed on as returned, not skipped.
    for (int k = 0; k < components.SetSize(); ++k) a(at(array, components, k), value, ordinal);
}
template <class Array>
void eachFixed(const Assignments& a, Array& array, const ZQ_SetValue& components, int ordinal) {
    // Sets each component element's specification to ZQ_SPEC_FIXED; where at finds no element a
    // null target is passed, so the call count still equals the component count.
    for (int k = 0; k < components.SetSize(); ++k) {
        auto* e = at(array, components, k);
        a(e ? e->SPEC() : nullptr, ZQ_SPEC_FIXED, ordinal);
    }
}

}  // namespace

// Globals are assigned at ordinals 1 to 4 before the locals at 9 to 13 that copy them: PROPMODE,
// FLASHBASIS, PROPDAMPING and FLASHSMOOTHTOL.
void ZQ_PROPS_FLASH2::assignments(const Assignments& a) {
    a(GLOBALFLASHBASIS, "Equation", 1);
    a(GLOBALFLASHSMOOTHTOL, 1e-6, 2);
    a(GLOBALPROPDAMPING, "Off", 3);
    a(GLOBALPROPMODE, "Rigorous", 4);
    props::limitDefaults(*this, a, 5);
    a(PROPMODE, GLOBALPROPMODE, 9);
    a(EFFTYPE, "Vaporization", 10);
    a(FLASHBASIS, GLOBALFLASHBASIS, 11);
    a(PROPDAMPING, GLOBALPROPDAMPING, 12);
    a(FLASHSMOOTHTOL, GLOBALFLASHSMOOTHTOL, 13);
    props::limitBounds(*this, a, 14);
    const ZQ_SetValue& components = ComponentList.contents();
    props::evenSplit(a, X, components, 18);
    props::evenSplit(a, Y, components, 19);
    props::evenSplit(a, Z, components, 20);
    // the required vapour fraction lies between -1 and 2, given as integers
    a(VFR.LOWER(), -1, 21);
    a(VFR.UPPER(), 2, 22);
    // EFF is fixed at 1 for each component, which turns the Murphree relation y = yin + EFF (K x -
    // yin) into y = K x.
    eachFixed(a, EFF, components, 23);
    eachValue(a, EFF, components, 1.0, 24);
    props::evenSplit(a, YIN, components, 25);
    // RESID is fixed likewise, at 0 for each component; the equilibrium routines bind it as their
    // last argument.
    eachFixed(a, RESID, components, 26);
    eachValue(a, RESID, components, 0.0, 27);
    a(POLYMERPROP, "No", 28);
    // SEGMENTS is copied from the SEGMENTS option of the component list.
    a(SEGMENTS, ComponentList.Options()("SEGMENTS").v(), 29);
    a(VALIDPHASES, "Vapor-Liquid", 30);
    // Reads POLYMERPROP after its own assignment at 28. When it holds Yes, PROPMODE is assigned
    // Rigorous again at 31, after the copy of GLOBALPROPMODE at 9, because equationForm reaches
    // the polymer routines only inside its Rigorous branch.
    if (is("Yes", POLYMERPROP.v())) a(PROPMODE, "Rigorous", 31);
}

template <class Pass>
void ZQ_PROPS_FLASH2::statements(Pass& p) {
    // VF + LF = 1 under every basis, written before a form is chosen.
    p.equation("Phase_fractions", 9, 1.0 - (var(VF) + var(LF)));
    // LFACTOR enters unscaled
    p.equation("Required_VF", 10, var(VFR) - ((var(VF) - var(VFACTOR)) + var(LFACTOR)));
    // Only these two basis texts select the equation form; any other text, named or not, goes to
    // the procedure form, which writes a flash routine for just four named bases.
    if (oneOf(p.read(FLASHBASIS), {"Equation", "SmoothEquation"})) equationForm(p);
    else procedureForm(p);
}

namespace {

// The statements both forms share: the enthalpy balance, the liquid densities
// (0.05 RHOML / MWL = 0.05 RHOL), and the complementarity routine calls with ZFACTOR at 1.
template <class Pass, class M>
void enthalpyBalance(Pass& p, M& m) {
    p.equation("Enth_constraint", 11, var(m.H) - (var(m.VF) * var(m.HV) + var(m.LF) * var(m.HL)));
}
template <class M>
auto densities(M& m) {
    return 0.05 * var(m.RHOML) / var(m.MWL) - 0.05 * var(m.RHOL);
}
// The liquid and vapour calls take their statement ids from the caller, so each form uses its own
// pair while sharing the ZFACTOR = 1 statement.
template <class Pass, class M>
void phaseFactorRoutines(Pass& p, M& m, int liquidId, int vapourId) {
    p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium3", 11, liquidId, 0}, [&](Binder& b) { b(m.LF)(m.LFACTOR)(m.ZFACTOR); });
    p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium4", 11, vapourId, 0}, [&](Binder& b) { b(m.VF)(m.VFACTOR)(m.ZFACTOR); });
    p.equation("Equilibrium5", 11, -1.0 + var(m.ZFACTOR));
}

}  // namespace

template <class Pass>
void ZQ_PROPS_FLASH2::equationForm(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& segments = SEGMENTS.contents();
    auto x = [&](int k) { return var(at(X, components, k)); };
    auto y = [&](int k) { return var(at(Y, components, k)); };
    // Each prefix binds T, P and one composition ahead of what the caller chains on; polymer
    // extends the liquid prefix with ZMOMC, the SFLOWC segment array and SMOMC.
    auto liquid = [&](Binder& b) -> Binder& { return b(T)(P).array(X, components); };
    auto vapour = [&](Binder& b) -> Binder& { return b(T)(P).array(Y, components); };
    auto polymer = [&](Binder& b) -> Binder& { return liquid(b)(ZMOMC).array(SFLOWC, segments)(SMOMC); };
    // Y, X, EFF and the lock of the only liquid, 0
    auto relation = [&](Binder& b) -> Binder& {
        return b.array(Y, components).array(X, components).array(EFF, components).constant(0.0);
    };

    enthalpyBalance(p, *this);
    // Z_k = VF y_k + LF x_k, one balance per component.
    for (int k = 0; k < components.SetSize(); ++k)
        p.equation("Comp_constraint", 11, var(at(Z, components, k)) - (var(VF) * y(k) + var(LF) * x(k)));
    // sum y + VFACTOR = sum x + LFACTOR; with both phases present the factors are 0 and the sums
    // match, while an absent vapour lets sum y fall below sum x by VFACTOR.
    p.equation("Equilibrium2", 11, (var(VFACTOR) + sum(components, y)) - (var(LFACTOR) + sum(components, x)));

    if (is("Equation", p.read(FLASHBASIS))) {
        phaseFactorRoutines(p, *this, 355512976, 355513088);
    } else {
        // the tolerance enters unsquared
        auto smooth = [&](ZQ_VarParamProp& factor, ZQ_VarParamProp& fraction) {
            // The residual 0.5 (F + f - sqrt((F - f)^2 + tol)) is zero exactly when F + f > 0 and
            // F f = tol / 4, since squaring leaves 4 F f = tol. With tol 1e-6 and f = 0.4, F
            // settles at 6.25e-7, so a present phase keeps a near-zero factor.
            return var(factor) - 0.5 * ((var(factor) - var(fraction)) +
                                        sqrt(sq(var(factor) - var(fraction)) + var(FLASHSMOOTHTOL)));
        };
        p.equation("Equilibrium3", 11, smooth(LFACTOR, LF));
        p.equation("Equilibrium4", 11, smooth(VFACTOR, VF));
    }

    // Any PROPMODE other than Rigorous takes the local branch below, which binds DSID into every
    // routine.
    if (is("Rigorous", p.read(PROPMODE))) {
        p.procedure(proc<ZQProc_PENTH_MOL_VAP>, {"Rig_enth_mol_vap", 11, 355510512, 0}, [&](Binder& b) { vapour(b)(HV); });
        p.procedure(proc<ZQProc_PDENS_MOL_VAP>, {"Rig_dens_mol_vap", 11, 355514096, 0}, [&](Binder& b) { vapour(b)(RHOV); });
        p.equation("Rig_mole_dens_liq", 11, densities(*this));
        p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_liq", 11, 355512304, 0}, [&](Binder& b) { b.array(X, components)(MWL); });
        p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_vap", 11, 355513648, 0}, [&](Binder& b) { b.array(Y, components)(MWV); });
        // Any POLYMERPROP other than No selects the polymer routines.
        if (is("No", p.read(POLYMERPROP))) {
            p.procedure(proc<ZQProc_PENTH_MOL_LIQ>, {"Rig_enth_mol_liq", 11, 355513312, 0}, [&](Binder& b) { liquid(b)(HL); });
            p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Rig_dens_mol_liq", 11, 355513760, 0}, [&](Binder& b) { liquid(b)(RHOL); });
            if (is("Vaporization", p.read(EFFTYPE)))
                p.procedure(proc<ZQProc_PYKX>, {"Rig_Equilibrium1a", 11, 355514208, 0},
                            [&](Binder& b) { relation(b)(T)(P)(VALIDPHASES).array(RESID, components); });
            else
                p.procedure(proc<ZQProc_PYKX_MURPHREE>, {"Rig_Equilibrium1b", 11, 355515440, 0}, [&](Binder& b) {
                    relation(b).array(YIN, components)(T)(P)(VALIDPHASES).array(RESID, components);
                });
        } else {
            p.procedure(proc<ZQProc_PENTH_MOL_LIQP>, {20, 11, 355514320, 0}, [&](Binder& b) { polymer(b)(HL); });
            p.procedure(proc<ZQProc_PDENS_MOL_LIQP>, {21, 11, 355514656, 0}, [&](Binder& b) { polymer(b)(RHOL); });
            // These K-values feed only the Murphree equations below; the PYKXP routine of the
            // vaporization branch binds no K.
            p.procedure(proc<ZQProc_PKVALUESP_MOL>, {22, 11, 355514768, 0},
                        [&](Binder& b) { polymer(b).array(Y, components).array(K, components); });
            if (is("Vaporization", p.read(EFFTYPE))) {
                p.procedure(proc<ZQProc_PYKXP>, {"Rig_Equilibrium1a", 11, 355508720, 0}, [&](Binder& b) {
                    relation(b)(T)(P)(ZMOMC).array(SFLOWC, segments)(SMOMC)(VALIDPHASES).array(RESID, components);
                });
            } else {
                // The Murphree relation is written out per component: y_k = yin_k + EFF_k (K_k x_k
                // - yin_k). With yin 0.2, K x 0.6 and EFF 0.5, y = 0.4.
                for (int k = 0; k < components.SetSize(); ++k) {
                    auto yin = var(at(YIN, components, k));
                    p.equation("Rig_Equilibrium1b", 11,
                               y(k) - (yin + var(at(EFF, components, k)) * (var(at(K, components, k)) * x(k) - yin)));
                }
            }
        }
    } else {
        // the damping flag is 0 only when damping is "Off"
        if (is("Off", p.read(PROPDAMPING)))
            p.procedure(proc<ZQProc_PFLASH2_PAR>, {"Loc_flash2_par", 11, 355509616, 1}, [&](Binder& b) {
                // Both damping cases bind the same arguments; only the constant flag and the
                // statement id differ.
                b(T)(P).array(X, components).array(Y, components)(LF).array(K, components)(HL)(HV)(RHOML)(RHOV)(MWL)(MWV)
                    .constant(0)(DSID);
            });
        else
            p.procedure(proc<ZQProc_PFLASH2_PAR>, {"Loc_flash2_par", 11, 355516896, 1}, [&](Binder& b) {
                b(T)(P).array(X, components).array(Y, components)(LF).array(K, components)(HL)(HV)(RHOML)(RHOV)(MWL)(MWV)
                    .constant(1)(DSID);
            });
        // one relation per component, named by the loop's current component
        const bool vaporization = is("Vaporization", p.read(EFFTYPE));
        ZQ_StringSetIter component(components);
        // Next() advances the set iterator and ends the loop; k counts alongside it, so the
        // elements taken at index k are paired with the text the iterator holds at that step.
        for (int k = 0; component.Next(); ++k) {
            auto single = [&](Binder& b) -> Binder& {
                return b(at(Y, components, k))(at(X, components, k))(at(EFF, components, k)).constant(0.0);
            };
            // After the single-component Y, X, EFF (and YIN for Murphree), each call binds T, P,
            // the current component's text, DSID, the constant 1 and that component's RESID
            // element.
            auto tail = [&](Binder& b) { b(T)(P).text(component)(DSID).constant(1)(at(RESID, components, k)); };
            if (vaporization)
                p.procedure(proc<ZQProc_PYKXL>, {"Loc_Equilibrium1a", 11, 355520928, 0},
                            [&](Binder& b) { tail(single(b)); });
            else
                p.procedure(proc<ZQProc_PYKX_MURPHREEL>, {"Loc_Equilibrium1b", 11, 355520368, 0},
                            [&](Binder& b) { tail(single(b)(at(YIN, components, k))); });
        }
        p.procedure(proc<ZQProc_PENTH_MOL_VAPL>, {"Loc_enth_mol_vap", 11, 355521600, 0},
                    [&](Binder& b) { vapour(b)(DSID)(HV); });
        p.procedure(proc<ZQProc_PDENS_MOL_VAPL>, {"Loc_dens_mol_vap", 11, 355522832, 0},
                    [&](Binder& b) { b(T)(P)(DSID)(RHOV); });
        p.procedure(proc<ZQProc_PENTH_MOL_LIQL>, {"Loc_enth_mol_liq", 11, 355521040, 0},
                    [&](Binder& b) { b(T).array(X, components)(DSID).constant(1)(HL); });
        // RHOML comes from T alone here; Loc_mole_dens_liq then ties it to RHOL through the MWL of
        // Loc_MW_liq1.
        p.procedure(proc<ZQProc_PDENS_MASS_LIQL>, {"Loc_dens_mass_liq", 11, 355522608, 0},
                    [&](Binder& b) { b(T)(DSID).constant(1)(RHOML); });
        p.procedure(proc<ZQProc_PMOLWEIGHTL>, {"Loc_MW_liq1", 11, 355517792, 0},
                    [&](Binder& b) { b.array(X, components)(DSID)(MWL); });
        p.equation("Loc_mole_dens_liq", 11, densities(*this));
        p.procedure(proc<ZQProc_PMOLWEIGHTL>, {"Loc_MW_vap", 11, 355516672, 0},
                    [&](Binder& b) { b.array(Y, components)(DSID)(MWV); });
        p.procedure(proc<ZQProc_PKVALUESL>, {"Loc_kvalues1", 11, 355521152, 0},
                    [&](Binder& b) { b(T)(P)(DSID).constant(1).array(K, components); });
    }
}

template <class Pass>
void ZQ_PROPS_FLASH2::procedureForm(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& segments = SEGMENTS.contents();
    // plain holds only when POLYMERPROP reads No; any other value picks the polymer flash and
    // property routines.
    const bool plain = is("No", p.read(POLYMERPROP));
    auto polymerTail = [&](Binder& b) -> Binder& { return b(ZMOMC).array(SFLOWC, segments)(SMOMC); };
    // the given pair and Z, with the polymer attributes when the polymer routines are in use
    auto given = [&](Binder& b, ZQ_VarParam& first, ZQ_VarParam& second) -> Binder& {
        b(first)(second).array(Z, components);
        return plain ? b : polymerTail(b);
    };
    auto phases = [&](Binder& b) -> Binder& { return b.array(Y, components).array(X, components); };
    auto liquid = [&](Binder& b) -> Binder& { return b(T)(P).array(X, components); };

    // The phase-factor calls and ZFACTOR = 1 are written under every procedure basis, ahead of the
    // flash routine.
    phaseFactorRoutines(p, *this, 355520144, 355517680);

    const char* basis = p.read(FLASHBASIS);
    // Under ProcedurePH, H is an input of the routine and T and VF follow it, so no enthalpy
    // balance is written; the three bases after it bind no H and add the balance.
    if (is("ProcedurePH", basis)) {
        auto bind = [&](Binder& b) { phases(given(b, P, H)(T)(VF))(HV)(HL); };
        if (plain) p.procedure(proc<ZQProc_PFLASHPH>, {"Proc_flashPH", 11, 355517008, 0}, bind);
        else p.procedure(proc<ZQProc_PFLASHPHP>, {"Proc_flashPHPol", 11, 355522720, 0}, bind);
    } else if (is("ProcedurePV", basis)) {
        enthalpyBalance(p, *this);
        auto bind = [&](Binder& b) { phases(given(b, P, VF)(T))(HV)(HL); };
        if (plain) p.procedure(proc<ZQProc_PFLASHPV>, {"Proc_flashPV", 11, 355522160, 0}, bind);
        else p.procedure(proc<ZQProc_PFLASHPVP>, {"Proc_flashPVOL", 11, 355522048, 0}, bind);
    } else if (is("ProcedureTV", basis)) {
        enthalpyBalance(p, *this);
        auto bind = [&](Binder& b) { phases(given(b, T, VF)(P))(HV)(HL); };
        if (plain) p.procedure(proc<ZQProc_PFLASHTV>, {"Proc_flashTV", 11, 355516336, 0}, bind);
        else p.procedure(proc<ZQProc_PFLASHTVP>, {"Proc_flashTVOL", 11, 355516448, 0}, bind);
    } else if (is("Procedure", basis)) {
        enthalpyBalance(p, *this);
        // Here VF follows the compositions, whereas the other bases bind their missing state
        // variables before them.
        auto bind = [&](Binder& b) { phases(given(b, T, P))(VF)(HV)(HL); };
        // A basis outside these four texts writes no flash routine, while the property statements
        // below are still written.
        if (plain) p.procedure(proc<ZQProc_PFLASH>, {"Proc_flash", 11, 355517904, 0}, bind);
        else p.procedure(proc<ZQProc_PFLASHP_MOL>, {"Proc_flashPol", 11, 355516560, 0}, bind);
    }

    // The liquid density and K-values come from the plain or polymer routine, matching the flash
    // routine above; the vapour density, molecular weights and RHOL relation below are shared.
    if (plain) {
        p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Proc_dens_mol_liq", 11, 355520704, 0}, [&](Binder& b) { liquid(b)(RHOL); });
        p.procedure(proc<ZQProc_PKVALUES>, {"Proc_kvalues", 11, 355518016, 0},
                    [&](Binder& b) { liquid(b).array(Y, components).array(K, components); });
    } else {
        p.procedure(proc<ZQProc_PDENS_MOL_LIQP>, {"Proc_dens_mol_liqPol", 11, 355518464, 0},
                    [&](Binder& b) { polymerTail(liquid(b))(RHOL); });
        p.procedure(proc<ZQProc_PKVALUESP_MOL>, {"Proc_kvaluesPol", 11, 355521376, 0},
                    [&](Binder& b) { polymerTail(liquid(b)).array(Y, components).array(K, components); });
    }
    p.procedure(proc<ZQProc_PDENS_MOL_VAP>, {"Proc_dens_mol_vap", 11, 355516784, 0},
                [&](Binder& b) { b(T)(P).array(Y, components)(RHOV); });
    p.equation("Proc_mole_dens_liq", 11, densities(*this));
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Proc_MW_liq", 11, 355517344, 0}, [&](Binder& b) { b.array(X, components)(MWL); });
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Proc_MW_vap", 11, 355521488, 0}, [&](Binder& b) { b.array(Y, components)(MWV); });
}

FRAME_STATEMENTS(ZQ_PROPS_FLASH2, statements)

FRAME_DEFINE(ZQ_PROPS_FLASH2)
