// Electrolyte flash statements 1 to 14: the balances between the feed and the true mixture,
// the true fraction, and the split of every true component over the vapour, the liquid and
// the salt phases.

#include "flash/eflash.h"

using namespace frame;

// Writes the feed balances first, each only when its switch reads Yes, then the fixed true total.
// The split of the true mixture over the phases follows only for a Vapor-Liquid or Liquid-Only
// flash that has a chemistry; a Vapor-Only flash stops after True_Fix.
template <class Pass>
void ZQ_PROPS_EFLASH::balances(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& salts = NSRXN.contents();
    const int nc = components.SetSize();
    auto x = [&](int k) { return var(at(X, components, k)); };
    auto y = [&](int k) { return var(at(Y, components, k)); };
    auto zt = [&](int k) { return var(at(ZT, components, k)); };
    auto gen = [&](int k) { return var(at(GEN, components, k)); };
    // s is a position in the flash's own NSRXN, not a reaction number: sf(0) is SF at the first
    // local salt reaction.
    auto sf = [&](int s) { return var(p.at(SF, salts.item(s))); };
    // The property is captured by pointer so the same helper serves HS and SS; the result is the
    // sum over salt phases of SF times that phase's property.
    auto saltSum = [&](auto& property) {
        return sum(salts, [&, property = &property](int s) { return sf(s) * var(p.at(*property, salts.item(s))); });
    };

    if (is("Yes", p.read(MATERIALBALANCE))) {
        // Reaction generation is added to the feed, so with FF = 1 and generations summing to 0.2
        // the true total TF must be 1.2.
        p.equation("Material_Bal", 4, var(FF) + (sum(components, gen) - var(TF)));
        for (int k = 0; k < nc; ++k)
            p.equation("Component_Bal", 4, var(FF) * var(at(ZF, components, k)) + (gen(k) - var(TF) * zt(k)));
    }
    if (is("Yes", p.read(ENERGYBALANCE))) p.equation("Energy_Bal", 5, var(FF) * var(HF) - var(TF) * var(HT));
    // This equation is always written, whatever the switches, and holds TF at 1.
    p.equation("True_Fix", 6, -1.0 + var(TF));

    const char* phases = p.read(VALIDPHASES);
    const bool vapourLiquid = is("Vapor-Liquid", phases);
    if (!vapourLiquid && !is("Liquid-Only", phases)) return;
    ZQ_CHEMISTRY* chem = p.ref(CHEM);
    // The salt types come from the chemistry, so without one no split equations are written;
    // checkStructure reports that case.
    if (!chem) return;
    const bool entropy = is("Yes", p.read(ENTROPYCALCULATION));
    // The salt fraction of the reaction that forms component k: SF(CSALT(k)).
    auto saltFraction = [&](int k) {
        const ZQ_INTEGERPARAMETER* csalt = at(chem->CSALT, components, k);
        return var(csalt ? p.at(SF, csalt->v()) : nullptr);
    };
    auto isSalt = [&](int k) {
        const ZQ_CTYPETYPE* type = at(chem->CTYPE, components, k);
        return type && is("Salt", p.read(*type));
    };

    if (vapourLiquid) {
        p.equation("True_mole", 7, var(TF) - ((var(VF) + var(LF)) + sum(salts, sf)));
        p.equation("True_enth", 7, var(TF) * var(HT) - ((var(VF) * var(HV) + var(LF) * var(HL)) + saltSum(HS)));
        if (entropy)
            p.equation("True_entr", 7, var(TF) * var(ST) - ((var(VF) * var(SV) + var(LF) * var(SL)) + saltSum(SS)));
        for (int k = 0; k < nc; ++k) {
            // A salt component also sits in its salt phase, which holds that salt alone, so the
            // whole fraction SF(CSALT(k)) is added to its balance.
            if (isSalt(k))
                p.equation("True_comp_salt", 7, var(TF) * zt(k) - ((var(VF) * y(k) + var(LF) * x(k)) + saltFraction(k)));
            else
                p.equation("True_comp", 7, var(TF) * zt(k) - (var(VF) * y(k) + var(LF) * x(k)));
        }
    } else {
        // These are the same balances as the vapour-liquid branch, with the vapour terms left out.
        p.equation("True_mole", 7, var(TF) - (var(LF) + sum(salts, sf)));
        p.equation("True_enth", 7, var(TF) * var(HT) - (var(LF) * var(HL) + saltSum(HS)));
        if (entropy) p.equation("True_entr", 7, var(TF) * var(ST) - (var(LF) * var(SL) + saltSum(SS)));
        for (int k = 0; k < nc; ++k) {
            if (isSalt(k))
                p.equation("True_comp_salt", 7, var(TF) * zt(k) - (var(LF) * x(k) + saltFraction(k)));
            else
                p.equation("True_comp", 7, var(TF) * zt(k) - var(LF) * x(k));
        }
    }
}
FRAME_STATEMENTS(ZQ_PROPS_EFLASH, balances)
