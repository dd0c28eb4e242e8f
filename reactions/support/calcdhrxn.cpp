// The heat-of-reaction sub-model: per reaction, the stoichiometric reactant and product
// mixtures and their enthalpies (rigorous routines at the reaction's reference state, or the
// sensible heat from the reference temperature with simple properties), the property part of
// the heat of reaction, and from it the configuration model's heats of reaction.

#include "procedures/phase_property_procs.h"
#include "procedures/liquid_property_procs.h"
#include "reactions/support/support_models.h"

using namespace frame;

// Sets C_TO_K, an upper bound of 10000 on each reaction's DHPROP, zero mole fractions for every
// reaction and component pair, and "Rigorous" as PROPOPTION. Each reaction with a RXNPARAM entry
// also gets its inert set. A reaction without one gets no INERTS assignment.
void ZQ_CALCDHRXN::assignments(const Assignments& a) {
    a(C_TO_K, 273.15, 1);
    ZQ_ARTRXNCFG* cfg = deref(IRXNCFG);
    const ZQ_SetValue& rxns = contentsOf(cfg, &ZQ_ARTRXNBASECFG::RXNSET);
    const ZQ_SetValue& comps = ComponentList.contents();
    for (const SetKey r : keys(rxns)) a(upperOf(at(DHPROP, rxns, r.index())), 10000.0, 2);
    for (const SetKey r : keys(rxns))
        for (const SetKey c : keys(comps)) a(at(ZREAC, rxns, r.index(), comps, c.index()), 0.0, 3);
    for (const SetKey r : keys(rxns))
        for (const SetKey c : keys(comps)) a(at(ZPROD, rxns, r.index(), comps, c.index()), 0.0, 4);
    a(PROPOPTION, "Rigorous", 5);
    for (const SetKey r : keys(rxns)) {
        ZQ_ARTRXNPARAMUNION* rp = find(cfg->RXNPARAM, r.str());
        if (!rp) continue;
        // Inerts are the components that are neither products nor reactants. For example,
        // components {A,B,C,D} with reactant A and product B give {C,D}.
        ZQ_SetValue inerts = comps;
        inerts -= rp->PRODUCTS.contents();
        inerts -= rp->REACTANTS.contents();
        a(at(INERTS, rxns, r.index()), inerts, 6);
    }
}

template <class Pass>
void ZQ_CALCDHRXN::statements(Pass& p) {
    ZQ_ARTRXNCFG* cfg = p.ref(IRXNCFG);
    if (!cfg) return;
    const ZQ_SetValue& rxns = cfg->RXNSET.contents();
    if (rxns.empty()) return;
    const ZQ_SetValue& comps = ComponentList.contents();
    const ZQ_SetValue& phases = cfg->ACTIVEPHASE.contents();

    // The stoichiometric mixtures of reactants and of products.
    for (const SetKey r : keys(rxns)) {
        ZQ_ARTRXNPARAMUNION* rp = p.at(cfg->RXNPARAM, r.text());
        ZQ_STRINGSET* inerts = p.at(INERTS, r.text());
        if (!rp || !inerts) return;
        const char* phase = p.read(rp->PHASE);
        auto nu = [&](const char* c) {
            // The stoichiometric coefficient of component c in reaction r, taken from the CSTOICH
            // entry of the reaction's phase and that component.
            return var(p.at(p.at(cfg->CSTOICH, phase, c), &ZQ_CSTOICHPARAM::COEF, r.text()));
        };
        auto zreac = [&](const char* c) { return var(p.at(ZREAC, r.text(), c)); };
        auto zprod = [&](const char* c) { return var(p.at(ZPROD, r.text(), c)); };
        const ZQ_SetValue& reactants = rp->REACTANTS.contents();
        const ZQ_SetValue& products = rp->PRODUCTS.contents();
        ZQ_REALVARIABLE* sumReac = p.at(SUMREAC, r.text());
        ZQ_REALVARIABLE* sumProd = p.at(SUMPROD, r.text());
        p.equation(1, 29, var(sumReac) - sum(reactants, nu));
        p.equation(2, 29, var(sumProd) - sum(products, nu));
        // Each reactant's fraction is its share of the coefficient sum. For example, coefficients
        // 1 and 2 give a sum of 3 and fractions 1/3 and 2/3.
        for (const SetKey c : keys(reactants)) p.equation(3, 29, zreac(c.text()) - nu(c.text()) / var(sumReac));
        // With INERTS as assignments sets it, each component gets one ZREAC equation: a reactant
        // share, zero as a product only, or zero as an inert. ZPROD is covered the same way.
        for (const SetKey c : keys(products))
            if (!reactants.contains(c.str())) p.equation(4, 29, residual(zreac(c.text())));
        for (const SetKey c : keys(products)) p.equation(5, 29, zprod(c.text()) - nu(c.text()) / var(sumProd));
        for (const SetKey c : keys(reactants))
            if (!products.contains(c.str())) p.equation(6, 29, residual(zprod(c.text())));
        for (const SetKey c : keys(inerts->contents())) {
            p.equation(7, 29, residual(zreac(c.text())));
            p.equation(8, 29, residual(zprod(c.text())));
        }
    }

    // The enthalpies of the mixtures and the heats of reaction of the configuration model.
    ZQ_ARRAY_S<ZQ_ENTH_MOL>* dhRef = p.link(DHRXNREF);
    // Each link is looked up only when the previous one was found. Any missing link ends the pass
    // before the enthalpy loop.
    ZQ_ARRAY_S<ZQ_ENTH_MOL>* dhCorr = dhRef ? p.link(DHRXNCORR) : nullptr;
    ZQ_ARRAY_SS<ZQ_ENTH_MOL>* dhCorrPhase = dhCorr ? p.link(DHRXNCORRPHASE) : nullptr;
    ZQ_ARRAY_S<ZQ_ENTH_MOL>* hReaction = dhCorrPhase ? p.link(HREACTION) : nullptr;
    if (!hReaction) return;
    // A PROPOPTION other than these two takes the sensible-heat path below and the DHOPT branches
    // for the heat of reaction.
    const bool rigorous = is("Rigorous", p.read(PROPOPTION));
    const bool simple = is("Simple", p.read(PROPOPTION));
    for (const SetKey r : keys(rxns)) {
        ZQ_ARTRXNPARAMUNION* rp = p.at(cfg->RXNPARAM, r.text());
        if (!rp) return;
        ZQ_ENTH_MOL* hReac = p.at(HREAC, r.text());
        ZQ_ENTH_MOL* hProd = p.at(HPROD, r.text());
        if (rigorous) {
            // At the reaction's reference temperature and pressure.
            auto enthalpy = [&](auto procClass, int number, int id, auto& z, ZQ_ENTH_MOL* h) {
                p.procedure(procClass, {number, 30, id, 0},
                            [&](Binder& b) { b(rp->TREF_DH)(rp->PREF_DH).row(z, r.text(), comps)(h); });
            };
            // PHASE_DH "Vapor" selects the vapour enthalpy routine. Any other text selects the
            // liquid routine.
            if (is("Vapor", p.read(rp->PHASE_DH))) {
                enthalpy(proc<ZQProc_PENTH_MOL_VAP>, 9, 354846624, ZREAC, hReac);
                enthalpy(proc<ZQProc_PENTH_MOL_VAP>, 10, 354846960, ZPROD, hProd);
            } else {
                enthalpy(proc<ZQProc_PENTH_MOL_LIQ>, 11, 354847408, ZREAC, hReac);
                enthalpy(proc<ZQProc_PENTH_MOL_LIQ>, 12, 354847520, ZPROD, hProd);
            }
        } else {
            // The sensible heat from the reference temperature, in kJ/kmol against GJ/kmol.
            auto sensible = [&](auto& mixture) {
                return sum(comps, [&, z = &mixture](int k) {
                    const char* c = comps.item(k).c_str();
                    return (var(p.at(*z, r.text(), c)) * var(at(CPMC, comps, k))) *
                           (var(at(MWC, comps, k)) * (var(T) - var(rp->TREF_DH)));
                });
            };
            p.equation(13, 30, 1000000.0 * var(hReac) - sensible(ZREAC));
            p.equation(14, 30, 1000000.0 * var(hProd) - sensible(ZPROD));
        }
        ZQ_ENTH_MOL* dhProp = p.at(DHPROP, r.text());
        ZQ_REALVARIABLE* sumReac = p.at(SUMREAC, r.text());
        ZQ_REALVARIABLE* sumProd = p.at(SUMPROD, r.text());
        // The property part weights each mixture's enthalpy by its coefficient sum.
        p.equation(15, 30, var(dhProp) - (var(hReac) * var(sumReac) + var(hProd) * var(sumProd)));
        ZQ_ENTH_MOL* ref = p.at(dhRef, r.text());
        ZQ_ENTH_MOL* corr = p.at(dhCorr, r.text());
        // Simple adds the property part to the reference heat for HREACTION, with no correction.
        // User-Specified takes the given reference, and the correction is DHPROP minus it: a
        // reference of 50 with DHPROP 40 gives −10. Otherwise the reference is DHPROP, with no
        // correction.
        if (simple) {
            p.equation(16, 30, var(ref) - var(rp->DHRXNREF));
            p.equation(17, 30, var(p.at(hReaction, r.text())) - (var(ref) + var(dhProp)));
            p.equation(18, 30, residual(var(corr)));
        } else if (is("User-Specified", p.read(rp->DHOPT))) {
            p.equation(19, 30, var(ref) - var(rp->DHRXNREF));
            p.equation(20, 30, var(corr) + (var(ref) - var(dhProp)));
        } else {
            p.equation(21, 30, var(ref) - var(dhProp));
            p.equation(22, 30, residual(var(corr)));
        }
        // The correction belongs to the reaction's own phase; every other phase has none.
        const char* phase = p.read(rp->PHASE);
        // If the reaction's PHASE names none of the active phases, every phase's correction is
        // zero.
        for (const SetKey ph : keys(phases)) {
            ZQ_ENTH_MOL* corrPhase = p.at(dhCorrPhase, ph.text(), r.text());
            if (is(phase, ph.text())) p.equation(23, 30, var(corrPhase) - var(corr));
            else p.equation(24, 30, residual(var(corrPhase)));
        }
    }
}
FRAME_STATEMENTS(ZQ_CALCDHRXN, statements)

FRAME_DEFINE(ZQ_CALCDHRXN)
