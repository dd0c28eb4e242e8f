// Electrolyte flash statements 15 to 45: the vapour properties of a vapour-only flash; else
// the liquid+salt mixture, the liquid and vapour properties, the salt phases' factors,
// compositions and properties.

#include "flash/eflash.h"
#include "flash/flash_shared.h"
#include "procedures/electrolyte_procs.h"
#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"

using namespace frame;

template <class Pass>
void ZQ_PROPS_EFLASH::vapourOnly(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    // T, P and the vapour fractions Y are bound in that order as the inputs that every vapour
    // property procedure shares; each caller then binds its own result last.
    auto state = [&](Binder& b) -> Binder& { return b(T)(P).array(Y, components); };
    p.procedure(proc<ZQProc_PENTH_MOL_VAP>, {"Rig_enth_mol_vap", 8, 205603792, 0}, [&](Binder& b) { state(b)(HV); });
    if (is("Yes", p.read(ENTROPYCALCULATION)))
        p.procedure(proc<ZQProc_PENTR_MOL_VAP>, {"Rig_entr_mol_vap", 8, 205605808, 0}, [&](Binder& b) { state(b)(SV); });
    p.procedure(proc<ZQProc_PDENS_MOL_VAP>, {"Rig_dens_mol_vap", 8, 205605136, 0}, [&](Binder& b) { state(b)(RHOV); });
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_molweight", 8, 205605920, 0},
                [&](Binder& b) { b.array(Y, components)(MWV); });
}
FRAME_STATEMENTS(ZQ_PROPS_EFLASH, vapourOnly)

template <class Pass>
void ZQ_PROPS_EFLASH::phaseProperties(Pass& p) {
    // Without a chemistry the salt phases have no types, so none of these statements is written.
    ZQ_CHEMISTRY* chem = p.ref(CHEM);
    if (!chem) return;
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& salts = NSRXN.contents();
    const int nc = components.SetSize();
    const bool entropy = is("Yes", p.read(ENTROPYCALCULATION));
    auto sf = [&](int s) { return var(p.at(SF, salts.item(s))); };
    auto saltSum = [&](auto& property) {
        return sum(salts, [&, property = &property](int s) { return sf(s) * var(p.at(*property, salts.item(s))); });
    };
    auto liquid = [&](Binder& b) -> Binder& { return b(T)(P).array(X, components); };
    auto vapour = [&](Binder& b) -> Binder& { return b(T)(P).array(Y, components); };

    // the liquid together with every salt phase
    p.equation("Mole_liq_salt", 8, var(LSF) - (var(LF) + sum(salts, sf)));
    // Enthalpies mix by moles: LSF·HLS = LF·HL plus the sum of SF·HS over the salt phases.
    p.equation("Rig_enth_mol_liq_salt", 8, var(LSF) * var(HLS) - (var(LF) * var(HL) + saltSum(HS)));
    if (entropy) p.equation("Rig_entr_mol_liq_salt", 8, var(LSF) * var(SLS) - (var(LF) * var(SL) + saltSum(SS)));
    // Densities mix by molar volume. With LF = 0.5, RHOL = 50 and one salt with SF = 0.5 and RHOS
    // = 25, LSF = 1 gives 1/RHOLS = 0.01 + 0.02, so RHOLS ≈ 33.3.
    p.equation("Rig_dens_mol_liq_salt", 8,
               var(LSF) / var(RHOLS) -
                   (var(LF) / var(RHOL) +
                    sum(salts, [&](int s) { return sf(s) / var(p.at(RHOS, salts.item(s))); })));
    p.equation("Rig_dens_mas_liq_salt", 8, flash::moleDensity(RHOMLS, MWLS, RHOLS));
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_liq_salt", 8, 205605472, 0},
                [&](Binder& b) { b.array(XS, components)(MWLS); });
    // LSF·XS(k) = LF·X(k) plus the sum of SF·W(k). The residual is scaled by the chemistry's
    // ESCALE, which defaults to 1, and its sign is reversed.
    for (int k = 0; k < nc; ++k)
        p.equation("Liq_salt_comp", 8,
                   -(var(chem->ESCALE) *
                     ((var(LSF) * var(at(XS, components, k)) - var(LF) * var(at(X, components, k))) -
                      sum(salts, [&](int s) { return sf(s) * var(at(W, salts.item(s), components, k)); }))));

    // the liquid
    p.procedure(proc<ZQProc_PENTH_MOL_LIQ>, {"Rig_enth_mol_liq", 8, 205605360, 0}, [&](Binder& b) { liquid(b)(HL); });
    if (entropy)
        p.procedure(proc<ZQProc_PENTR_MOL_LIQ>, {"Rig_entr_mol_liq", 8, 205599872, 0}, [&](Binder& b) { liquid(b)(SL); });
    p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Rig_dens_mol_liq", 8, 205603232, 0}, [&](Binder& b) { liquid(b)(RHOL); });
    p.equation("Rig_dens_mas_liq", 8, flash::moleDensity(RHOML, MWL, RHOL));
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_liq", 8, 205599536, 0}, [&](Binder& b) { b.array(X, components)(MWL); });

    // the vapour
    if (is("Vapor-Liquid", p.read(VALIDPHASES))) {
        p.procedure(proc<ZQProc_PENTH_MOL_VAP>, {"Rig_enth_mol_vap", 8, 205600320, 0}, [&](Binder& b) { vapour(b)(HV); });
        if (entropy)
            p.procedure(proc<ZQProc_PENTR_MOL_VAP>, {"Rig_entr_mol_vap", 8, 205599648, 0},
                        [&](Binder& b) { vapour(b)(SV); });
        p.procedure(proc<ZQProc_PDENS_MOL_VAP>, {"Rig_dens_mol_vap", 8, 205600656, 0},
                    [&](Binder& b) { vapour(b)(RHOV); });
        p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_vap", 8, 205601440, 0}, [&](Binder& b) { b.array(Y, components)(MWV); });
    }

    // each salt phase is present or has no slack
    if (is("Equation", p.read(FLASHBASIS))) {
        // On the Equation basis, a phase-factor procedure ties each salt's SF and SFACTOR to the
        // shared ZFACTOR, which is itself fixed by unitFactor.
        p.equation(35, 8, flash::unitFactor(ZFACTOR));
        for (const SetKey j : keys(salts))
            p.procedure(proc<ZQProc_PPHASEFAC>, {36, 8, 205611520, 0},
                        [&](Binder& b) { b(p.at(SF, j.str()))(p.at(SFACTOR, j.str()))(ZFACTOR); });
    } else {
        for (const SetKey j : keys(salts)) {
            const auto slack = var(p.at(SFACTOR, j.str()));
            const auto fraction = var(p.at(SF, j.str()));
            // The residual is a smoothed min(SFACTOR, SF) = 0, so either the salt phase is absent
            // or its slack is zero. With the default STOL 0.001, slack 0.1 and fraction 0, the
            // residual is about -2.5e-6.
            p.equation("Salt_Factor", 8,
                       slack - 0.5 * ((slack - fraction) + sqrt(sq(slack - fraction) + sq(var(chem->STOL)))));
        }
    }

    // a salt phase holds its salt alone
    for (const SetKey j : keys(salts))
        for (int k = 0; k < nc; ++k) {
            const ZQ_CTYPETYPE* type = at(chem->CTYPE, components, k);
            const ZQ_INTEGERPARAMETER* csalt = at(chem->CSALT, components, k);
            const auto w = var(at(W, j.str(), components, k));
            // W(j,k) is 1 only for a Salt component whose CSALT is j, and 0 for every other pair,
            // so each salt phase is one pure salt.
            if (type && is("Salt", p.read(*type)) && csalt && csalt->v() == j.integer())
                p.equation("Salt_comp_one", 8, -1.0 + w);
            else
                p.equation("Salt_comp_zero", 8, residual(w));
        }

    for (const SetKey j : keys(salts)) {
        const Key s = j.str();
        // Binds the whole row W(s, ·) over the components, in the order of the flash's list.
        auto salt = [&](Binder& b) -> Binder& { return b.row(W, s, components); };
        p.procedure(proc<ZQProc_PENTH_MOL_SOL_PK>, {"Rig_enth_mol_salt", 8, 205611632, 0},
                    [&](Binder& b) { salt(b(T)(P))(p.at(HS, s)); });
        if (entropy)
            p.procedure(proc<ZQProc_PENTR_MOL_SOL>, {"Rig_entr_mol_salt", 8, 205606144, 0},
                        [&](Binder& b) { salt(b(T)(P))(p.at(SS, s)); });
        // With APPROXSOLIDDEN set to No, the density is taken at the flash's T and P. Any other
        // value evaluates it at T_25 and P_1, which default to 25 and 1.01325.
        if (is("No", p.read(APPROXSOLIDDEN)))
            p.procedure(proc<ZQProc_PDENS_MOL_SOL_PK>, {"Rig_dens_mol_salt", 8, 205611968, 0},
                        [&](Binder& b) { salt(b(T)(P))(p.at(RHOS, s)); });
        else
            p.procedure(proc<ZQProc_PDENS_MOL_SOL_PK>, {"Rig_dens_mol_salt", 8, 205607152, 0},
                        [&](Binder& b) { salt(b(T_25)(P_1))(p.at(RHOS, s)); });
        // The mass density is the molar density times the molecular weight that the next procedure
        // computes from the same row of W.
        p.equation("Rig_dens_mas_salt", 8, var(p.at(RHOMS, s)) - var(p.at(RHOS, s)) * var(p.at(MWS, s)));
        p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_MW_sol", 8, 205606928, 0}, [&](Binder& b) { salt(b)(p.at(MWS, s)); });
    }
}
FRAME_STATEMENTS(ZQ_PROPS_EFLASH, phaseProperties)
