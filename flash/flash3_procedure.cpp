// The three-phase flash's procedure form: the phase factors through the phase-factor
// routine, one flash routine chosen by FLASHBASIS (key-component or polymer form), the
// enthalpy balance wherever the enthalpy is no input of that routine, and the rigorous
// properties the routine does not return.

#include "flash/flash3.h"

#include "flash/flash_shared.h"
#include "procedures/flash3_procs.h"
#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"

using namespace frame;

template <class Pass>
void ZQ_PROPS_FLASH3::procedureFlash(Pass& p) {
    const ZQ_SetValue& c = ComponentList.contents();
    const ZQ_SetValue& segments = SEGMENTS.contents();
    // plain holds only when POLYMERPROP reads No; it selects the key-component flash routines and
    // plain property routines, otherwise the polymer ones.
    const bool plain = is("No", p.read(POLYMERPROP));
    // These phase-factor calls and the ZFACTOR statement are written under every procedure basis,
    // even when no flash routine below matches.
    p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium5", 23, 357731488, 0}, [&](Binder& b) { b(LF1)(L1FACTOR)(ZFACTOR); });
    p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium6", 23, 357731600, 0}, [&](Binder& b) { b(LF2)(L2FACTOR)(ZFACTOR); });
    p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium7", 23, 357731712, 0}, [&](Binder& b) { b(VF)(VFACTOR)(ZFACTOR); });
    p.equation("Equilibrium8", 23, flash::unitFactor(ZFACTOR));

    // The given pair comes first among the inputs; the key-component forms then take the
    // method texts and the key components, the polymer forms the polymer attributes.
    const ZQ_SetValue keys = plain ? keyComponentSet() : ZQ_SetValue();
    auto inputs = [&](Binder& b, ZQ_VarParam& first, ZQ_VarParam& second) -> Binder& {
        b(first)(second).array(Z, c);
        if (plain) return b(RIGOR)(LIQIDMETHOD).array(KEYCOMPSA, keys);
        return b(ZMOMC).array(SFLOWC, segments)(SMOMC);
    };
    auto phases = [&](Binder& b) -> Binder& { return b.array(Y, c).array(X1, c).array(X2, c); };
    // Every flash routine ends with LF2 and the three phase enthalpies HV, HL1 and HL2.
    auto rest = [&](Binder& b) -> Binder& { return b(LF2)(HV)(HL1)(HL2); };
    auto enthalpyBalanceStatement = [&] { p.equation("Enth_constraint", 23, enthalpyBalance()); };
    const char* basis = p.read(FLASHBASIS);
    // Under ProcedurePH, H is bound as an input with T and VF after it, so no enthalpy balance is
    // written; the other three bases bind no H and write the balance first.
    if (is("ProcedurePH", basis)) {
        auto bind = [&](Binder& b) { rest(phases(inputs(b, P, H)(T)(VF))); };
        if (plain) p.procedure(proc<ZQProc_PFLASH3PHKC>, {"Proc_flashPHKC", 23, 357732272, 0}, bind);
        else p.procedure(proc<ZQProc_PFLASH3PHP>, {"Proc_flashPHPol", 23, 357732720, 0}, bind);
    } else if (is("ProcedurePV", basis)) {
        enthalpyBalanceStatement();
        auto bind = [&](Binder& b) { rest(phases(inputs(b, P, VF)(T))); };
        if (plain) p.procedure(proc<ZQProc_PFLASH3PVKC>, {"Proc_flashPVKC", 23, 357730256, 0}, bind);
        else p.procedure(proc<ZQProc_PFLASH3PVP>, {"Proc_flashPVPol", 23, 357729472, 0}, bind);
    } else if (is("ProcedureTV", basis)) {
        enthalpyBalanceStatement();
        auto bind = [&](Binder& b) { rest(phases(inputs(b, T, VF)(P))); };
        if (plain) p.procedure(proc<ZQProc_PFLASH3TVKC>, {"Proc_flashTVKC", 23, 357729248, 0}, bind);
        else p.procedure(proc<ZQProc_PFLASH3TVP>, {"Proc_flashTVPol", 23, 357731824, 0}, bind);
    } else if (is("Procedure", basis)) {
        enthalpyBalanceStatement();
        // at given T and P the compositions come before the vapour fraction
        auto bind = [&](Binder& b) { rest(phases(inputs(b, T, P))(VF)); };
        if (plain) p.procedure(proc<ZQProc_PFLASH3KC>, {"Proc_flashKC", 23, 357730368, 0}, bind);
        else p.procedure(proc<ZQProc_PFLASH3P_MOL>, {"Proc_flashPol", 23, 357729584, 0}, bind);
    }

    // Each liquid gets its density and K-values from its own composition, K1 from X1 and K2 from
    // X2, both against the one vapour composition Y.
    if (plain) {
        p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Proc_dens_mol_liq1", 23, 357730704, 0}, [&](Binder& b) { state(b, X1)(RHOL1); });
        p.procedure(proc<ZQProc_PKVALUES>, {"Proc_kvalues1", 23, 357730816, 0},
                    [&](Binder& b) { state(b, X1).array(Y, c).array(K1, c); });
        p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Proc_dens_mol_liq2", 23, 357733056, 0}, [&](Binder& b) { state(b, X2)(RHOL2); });
        p.procedure(proc<ZQProc_PKVALUES>, {"Proc_kvalues2", 23, 357731936, 0},
                    [&](Binder& b) { state(b, X2).array(Y, c).array(K2, c); });
    } else {
        // The polymer forms go by statement numbers 83 to 86 rather than names.
        p.procedure(proc<ZQProc_PDENS_MOL_LIQP>, {83, 23, 357732048, 0}, [&](Binder& b) { polymerState(b, X1)(RHOL1); });
        p.procedure(proc<ZQProc_PKVALUESP_MOL>, {84, 23, 357730928, 0},
                    [&](Binder& b) { polymerState(b, X1).array(Y, c).array(K1, c); });
        p.procedure(proc<ZQProc_PDENS_MOL_LIQP>, {85, 23, 357733504, 0}, [&](Binder& b) { polymerState(b, X2)(RHOL2); });
        p.procedure(proc<ZQProc_PKVALUESP_MOL>, {86, 23, 357731040, 0},
                    [&](Binder& b) { polymerState(b, X2).array(Y, c).array(K2, c); });
    }
    // The vapour density uses the plain vapour routine in both the plain and polymer forms.
    p.procedure(proc<ZQProc_PDENS_MOL_VAP>, {"Proc_dens_mol_vap", 23, 357733840, 0}, [&](Binder& b) { state(b, Y)(RHOV); });
    // RHOL1 and RHOL2 from the routines above are tied to each liquid's RHOML and MWL through
    // flash::moleDensity.
    p.equation("Proc_mole_dens_liq1", 23, flash::moleDensity(RHOML1, MWL1, RHOL1));
    p.equation("Proc_mole_dens_liq2", 23, flash::moleDensity(RHOML2, MWL2, RHOL2));
    // Molecular weights come from each phase's composition alone, with no T or P, through one
    // routine for both liquids and the vapour.
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Proc_MW_liq1", 23, 357732944, 0}, [&](Binder& b) { b.array(X1, c)(MWL1); });
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Proc_MW_liq2", 23, 357732832, 0}, [&](Binder& b) { b.array(X2, c)(MWL2); });
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Proc_MW_vap", 23, 357732160, 0}, [&](Binder& b) { b.array(Y, c)(MWV); });
}

FRAME_STATEMENTS(ZQ_PROPS_FLASH3, procedureFlash)
