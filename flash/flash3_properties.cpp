// The property and equilibrium statements of the three-phase flash's equation form: the
// rigorous block (plain or polymer routines, the liquid-liquid stability routine or the
// locks held at zero) and the local block (one parameter set for every local routine; the
// local y = K x relations one object per component and liquid).

#include "flash/flash3.h"

#include "flash/flash_shared.h"
#include "procedures/flash3_procs.h"
#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"

using namespace frame;

template <class Pass>
void ZQ_PROPS_FLASH3::flashParameters(Pass& p, int statementIdOff, int statementIdOn) {
    const ZQ_SetValue& c = ComponentList.contents();
    const ZQ_SetValue keys = keyComponentSet();
    // PROPDAMPING set to "Off" picks the first statement identifier and also the constant 0 bound
    // before LIQIDMETHOD. Any other value picks the second identifier and the constant 1, so the
    // two always switch together.
    const bool off = is("Off", p.read(PROPDAMPING));
    p.procedure(proc<ZQProc_PFLASH3KC_PAR>, {"Loc_flash3_par", 23, off ? statementIdOff : statementIdOn, 1},
                [&](Binder& b) {
                    // The argument order is the procedure's call order. The same binding runs once
                    // while counting and twice while emitting, so every run must bind these
                    // elements in this exact sequence.
                    b(T)(P).array(X1, c).array(X2, c).array(Y, c)(LF1)(LF2).array(K1, c).array(K2, c);
                    b(HL1)(HL2)(HV)(RHOML1)(RHOML2)(RHOL1)(RHOL2)(RHOV)(MWL1)(MWL2)(MWV);
                    // KEYCOMPSA is bound over the key-component set and is sized even when that
                    // set is empty.
                    b.constant(off ? 0 : 1)(LIQIDMETHOD).array(KEYCOMPSA, keys);
                    b(DSID)(LOCK1)(LOCK2);
                });
}

template <class Pass>
void ZQ_PROPS_FLASH3::rigorousProperties(Pass& p) {
    const ZQ_SetValue& c = ComponentList.contents();
    const ZQ_SetValue& segments = SEGMENTS.contents();
    const bool plain = is("No", p.read(POLYMERPROP));
    const bool vaporization = is("Vaporization", p.read(EFFTYPE));

    // The liquid-liquid stability routine is used only with plain, non-polymer properties and the
    // check set to "On". In every other case, LOCK1 and LOCK2 get no routine and are pinned by the
    // two equations below.
    if (plain && is("On", p.read(LLSTABILITYCHECK))) {
        flashParameters(p, 357724432, 357722416);
    } else {
        // residual emits the operand itself, so each of these equations forces its lock to zero.
        // With the lock at zero, the factor (1 + LOCK) in the equilibrium relations becomes 1.
        p.equation(16, 23, residual(var(LOCK1)));
        p.equation(17, 23, residual(var(LOCK2)));
    }
    // Vapour enthalpy, vapour density and the three mole weights are the same for the plain and
    // polymer branches, so they are written before the split.
    p.procedure(proc<ZQProc_PENTH_MOL_VAP>, {"Rig_enth_mol_vap", 23, 357724544, 0}, [&](Binder& b) { state(b, Y)(HV); });
    p.procedure(proc<ZQProc_PDENS_MOL_VAP>, {"Rig_dens_mol_vap", 23, 357723760, 0}, [&](Binder& b) { state(b, Y)(RHOV); });
    // The residual is zero when RHOL = RHOML / MWL. For example, RHOML 900 and MWL 18 give RHOL
    // 50.
    p.equation("Rig_mole_dens_liq1", 23, flash::moleDensity(RHOML1, MWL1, RHOL1));
    p.equation("Rig_mole_dens_liq2", 23, flash::moleDensity(RHOML2, MWL2, RHOL2));
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_liq1", 23, 357725664, 0}, [&](Binder& b) { b.array(X1, c)(MWL1); });
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_liq2", 23, 357727120, 0}, [&](Binder& b) { b.array(X2, c)(MWL2); });
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_vap", 23, 357726448, 0}, [&](Binder& b) { b.array(Y, c)(MWV); });

    // Plain properties end at the return below, so the polymer statements after this block run
    // only when POLYMERPROP is not "No".
    if (plain) {
        p.procedure(proc<ZQProc_PENTH_MOL_LIQ>, {"Rig_enth_mol_liq1", 23, 357720848, 0}, [&](Binder& b) { state(b, X1)(HL1); });
        p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Rig_dens_mol_liq1", 23, 357725888, 0}, [&](Binder& b) { state(b, X1)(RHOL1); });
        p.procedure(proc<ZQProc_PENTH_MOL_LIQ>, {"Rig_enth_mol_liq2", 23, 357726784, 0}, [&](Binder& b) { state(b, X2)(HL2); });
        p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Rig_dens_mol_liq2", 23, 357722528, 0}, [&](Binder& b) { state(b, X2)(RHOL2); });
        p.procedure(proc<ZQProc_PKVALUES>, {"Rig_kvalues1", 23, 357726000, 0},
                    [&](Binder& b) { state(b, X1).array(Y, c).array(K1, c); });
        p.procedure(proc<ZQProc_PKVALUES>, {"Rig_kvalues2", 23, 357726896, 0},
                    [&](Binder& b) { state(b, X2).array(Y, c).array(K2, c); });
        // An EFFTYPE of "Vaporization" uses the plain y = K x routine. Any other value uses the
        // Murphree form, which also needs the inlet vapour YIN.
        if (vaporization) {
            p.procedure(proc<ZQProc_PYKX>, {"Rig_Equilibrium1a", 23, 357722864, 0}, [&](Binder& b) {
                b.array(Y, c).array(X1, c).array(EFF1, c)(LOCK1)(T)(P)(VALIDPHASES).array(RESID, c);
            });
            p.procedure(proc<ZQProc_PYKX>, {"Rig_Equilibrium2a", 23, 357723984, 0}, [&](Binder& b) {
                b.array(Y, c).array(X2, c).array(EFF2, c)(LOCK2)(T)(P)(VALIDPHASES).array(RESID, c);
            });
        } else {
            p.procedure(proc<ZQProc_PYKX_MURPHREE>, {"Rig_Equilibrium1b", 23, 357720960, 0}, [&](Binder& b) {
                b.array(Y, c).array(X1, c).array(EFF1, c)(LOCK1).array(YIN, c)(T)(P)(VALIDPHASES).array(RESID, c);
            });
            p.procedure(proc<ZQProc_PYKX_MURPHREE>, {"Rig_Equilibrium2b", 23, 357721408, 0}, [&](Binder& b) {
                b.array(Y, c).array(X2, c).array(EFF2, c)(LOCK2).array(YIN, c)(T)(P)(VALIDPHASES).array(RESID, c);
            });
        }
        return;
    }

    // The polymer routines take numbered equation names, 35 to 40, instead of labels.
    p.procedure(proc<ZQProc_PENTH_MOL_LIQP>, {35, 23, 357725216, 0}, [&](Binder& b) { polymerState(b, X1)(HL1); });
    p.procedure(proc<ZQProc_PDENS_MOL_LIQP>, {36, 23, 357722976, 0}, [&](Binder& b) { polymerState(b, X1)(RHOL1); });
    p.procedure(proc<ZQProc_PENTH_MOL_LIQP>, {37, 23, 357727008, 0}, [&](Binder& b) { polymerState(b, X2)(HL2); });
    p.procedure(proc<ZQProc_PDENS_MOL_LIQP>, {38, 23, 357721520, 0}, [&](Binder& b) { polymerState(b, X2)(RHOL2); });
    p.procedure(proc<ZQProc_PKVALUESP_MOL>, {39, 23, 357724880, 0},
                [&](Binder& b) { polymerState(b, X1).array(Y, c).array(K1, c); });
    p.procedure(proc<ZQProc_PKVALUESP_MOL>, {40, 23, 357722640, 0},
                [&](Binder& b) { polymerState(b, X2).array(Y, c).array(K2, c); });
    if (vaporization) {
        p.procedure(proc<ZQProc_PYKXP>, {"Rig_Equilibrium1a", 23, 357720176, 0}, [&](Binder& b) {
            // The polymer equilibrium also binds ZMOMC, SMOMC and SFLOWC. SFLOWC runs over the
            // segment set, not the component set.
            b.array(Y, c).array(X1, c).array(EFF1, c)(LOCK1)(T)(P)(ZMOMC).array(SFLOWC, segments)(SMOMC)(VALIDPHASES);
            b.array(RESID, c);
        });
        p.procedure(proc<ZQProc_PYKXP>, {"Rig_Equilibrium2a", 23, 357721968, 0}, [&](Binder& b) {
            b.array(Y, c).array(X2, c).array(EFF2, c)(LOCK2)(T)(P)(ZMOMC).array(SFLOWC, segments)(SMOMC)(VALIDPHASES);
            b.array(RESID, c);
        });
        return;
    }
    // the Murphree relation written out: Y = YIN + EFF ((1 + LOCK) K X - YIN), liquid 1 first
    auto murphree = [&](frame::Name name, auto& eff, ZQ_VarParamProp& lock, auto& k, auto& x) {
        // This builds one equation per component and stops early once the pass reports a failure.
        // Worked case: YIN 0.2, EFF 0.5, LOCK 0, K 2, X 0.3 gives Y = 0.2 + 0.5 (0.6 - 0.2) = 0.4.
        for (int i = 0; i < c.SetSize() && !p.failed(); ++i) {
            // YIN's element is looked up once and used twice. If it is missing, var carries null,
            // and the visitors mark the equation missing.
            auto* yin = at(YIN, c, i);
            p.equation(name, 23,
                       var(at(Y, c, i)) -
                           (var(yin) + var(at(eff, c, i)) * (((1 + var(lock)) * var(at(k, c, i))) * var(at(x, c, i)) -
                                                               var(yin))));
        }
    };
    // Every component's equation for liquid 1 carries the name 43, and every one for liquid 2
    // carries 44.
    murphree(43, EFF1, LOCK1, K1, X1);
    murphree(44, EFF2, LOCK2, K2, X2);
}

template <class Pass>
void ZQ_PROPS_FLASH3::localProperties(Pass& p) {
    const ZQ_SetValue& c = ComponentList.contents();
    // The local block always calls the flash routine, whatever the stability setting. It passes
    // statement identifiers different from those of the rigorous block.
    flashParameters(p, 357723312, 357723872);
    // one relation per component and liquid, liquid 1 first; the Murphree form adds YIN
    const bool vaporization = is("Vaporization", p.read(EFFTYPE));
    for (SetKey i : keys(c)) {
        // k is the component's position in the set, used to reach Y, X, EFF, YIN and RESID by
        // position.
        const int k = i.index();
        // The binding order is Y, X, EFF, LOCK, then YIN only in the Murphree form, then T, P, the
        // component's name, DSID, the liquid number and the residual. vaporization is fixed before
        // the loop, so counting and emission bind the same list.
        auto relation = [&](Binder& b, auto& x, auto& eff, ZQ_VarParam& lock, int liquid) {
            b(at(Y, c, k))(at(x, c, k))(at(eff, c, k))(lock);
            if (!vaporization) b(at(YIN, c, k));
            // text(i) passes the component's name as text. The constant 1 or 2 tells the local
            // routine which liquid the relation is for.
            b(T)(P).text(i)(DSID).constant(liquid)(at(RESID, c, k));
        };
        if (vaporization) {
            p.procedure(proc<ZQProc_PYKXL>, {"Loc_Equilibrium1a", 23, 357726224, 0},
                        [&](Binder& b) { relation(b, X1, EFF1, LOCK1, 1); });
            p.procedure(proc<ZQProc_PYKXL>, {"Loc_Equilibrium2a", 23, 357725104, 0},
                        [&](Binder& b) { relation(b, X2, EFF2, LOCK2, 2); });
        } else {
            p.procedure(proc<ZQProc_PYKX_MURPHREEL>, {"Loc_Equilibrium1b", 23, 357722192, 0},
                        [&](Binder& b) { relation(b, X1, EFF1, LOCK1, 1); });
            p.procedure(proc<ZQProc_PYKX_MURPHREEL>, {"Loc_Equilibrium2b", 23, 357728688, 0},
                        [&](Binder& b) { relation(b, X2, EFF2, LOCK2, 2); });
        }
    }
    // The local vapour routines take only T, P, DSID and, for enthalpy, Y. Vapour density is bound
    // without any composition.
    p.procedure(proc<ZQProc_PENTH_MOL_VAPL>, {"Loc_enth_mol_vap", 23, 357733168, 0},
                [&](Binder& b) { b(T)(P).array(Y, c)(DSID)(HV); });
    p.procedure(proc<ZQProc_PDENS_MOL_VAPL>, {"Loc_dens_mol_vap", 23, 357732496, 0},
                [&](Binder& b) { b(T)(P)(DSID)(RHOV); });
    p.procedure(proc<ZQProc_PENTH_MOL_LIQL>, {"Loc_enth_mol_liq1", 23, 357731264, 0},
                [&](Binder& b) { b(T).array(X1, c)(DSID).constant(1)(HL1); });
    // The local liquid density is a mass density computed from T, DSID and the liquid number
    // alone. The equation that follows turns it into RHOL1 using MWL1 from the mole-weight
    // routine.
    p.procedure(proc<ZQProc_PDENS_MASS_LIQL>, {"Loc_dens_mass_liq1", 23, 357729920, 0},
                [&](Binder& b) { b(T)(DSID).constant(1)(RHOML1); });
    p.procedure(proc<ZQProc_PMOLWEIGHTL>, {"Loc_MW_liq1", 23, 357728464, 0}, [&](Binder& b) { b.array(X1, c)(DSID)(MWL1); });
    p.equation("Loc_mole_dens_liq1", 23, flash::moleDensity(RHOML1, MWL1, RHOL1));
    p.procedure(proc<ZQProc_PENTH_MOL_LIQL>, {"Loc_enth_mol_liq2", 23, 357730592, 0},
                [&](Binder& b) { b(T).array(X2, c)(DSID).constant(2)(HL2); });
    p.procedure(proc<ZQProc_PDENS_MASS_LIQL>, {"Loc_dens_mass_liq2", 23, 357732608, 0},
                [&](Binder& b) { b(T)(DSID).constant(2)(RHOML2); });
    p.procedure(proc<ZQProc_PMOLWEIGHTL>, {"Loc_MW_liq2", 23, 357730032, 0}, [&](Binder& b) { b.array(X2, c)(DSID)(MWL2); });
    p.equation("Loc_mole_dens_liq2", 23, flash::moleDensity(RHOML2, MWL2, RHOL2));
    p.procedure(proc<ZQProc_PMOLWEIGHTL>, {"Loc_MW_vap", 23, 357733280, 0}, [&](Binder& b) { b.array(Y, c)(DSID)(MWV); });
    // Unlike the rigorous K-values, the local ones take no compositions: only T, P, DSID and the
    // liquid number, written into K1 or K2 over the component set.
    p.procedure(proc<ZQProc_PKVALUESL>, {"Loc_kvalues1", 23, 357730144, 0},
                [&](Binder& b) { b(T)(P)(DSID).constant(1).array(K1, c); });
    p.procedure(proc<ZQProc_PKVALUESL>, {"Loc_kvalues2", 23, 357731376, 0},
                [&](Binder& b) { b(T)(P)(DSID).constant(2).array(K2, c); });
}

FRAME_STATEMENTS(ZQ_PROPS_FLASH3, rigorousProperties)
FRAME_STATEMENTS(ZQ_PROPS_FLASH3, localProperties)
