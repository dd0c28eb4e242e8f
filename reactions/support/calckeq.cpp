// The equilibrium-constant sub-model: the temperature of the evaluation, then one of three
// methods chosen from the reaction's record and the configuration's property option.

#include "procedures/reaction_support_procs.h"
#include "reactions/support/support_models.h"

using namespace frame;

namespace {

enum class KeqMethod { Correlation, IdealGas, Electrolyte, None };

// "Simple" properties override a "Rigorous" method; a method outside the two valid ones
// leaves only the temperature of the evaluation. `read` is the pass's way of reading options.
template <class Read>
KeqMethod methodOf(ZQ_ARTRXNCFG& cfg, ZQ_ARTRXNPARAMUNION& rp, Read read) {
    if (is("Correlation", read(rp.KEQMETHOD)) || is("Simple", read(cfg.PROPOPTION))) return KeqMethod::Correlation;
    if (!is("Rigorous", read(rp.KEQMETHOD))) return KeqMethod::None;
    return is("No", read(rp.HASIONS)) ? KeqMethod::IdealGas : KeqMethod::Electrolyte;
}

// The components taking part in the reaction: the reactants and then the products, each once.
ZQ_SetValue reactionComponents(ZQ_ARTRXNPARAMUNION& rp) { return rp.REACTANTS.contents() + rp.PRODUCTS.contents(); }

}  // namespace

void ZQ_CALCKEQ::assignments(const Assignments& a) {
    a(C_TO_K, 273.15, 1);
    a(GJ_TO_KJ, 1000000.0, 2);
    a(HR_TO_S, 3600.0, 3);
    a(R, 8.31433, 4);
    a(P_REF, 1.01325, 5);
    a(EPS, 1e-8, 6);
    const ZQ_SetValue& comps = ComponentList.contents();
    for (const SetKey c : keys(comps)) a(specOf(at(ZEQ, comps, c.index())), ZQ_SPEC_FIXED, 7);
    for (const SetKey c : keys(comps)) a(specOf(at(STOIC_COEF, comps, c.index())), ZQ_SPEC_FREE, 8);
    for (const SetKey c : keys(comps)) a(at(STOIC_COEF, comps, c.index()), 0.0, 9);
    a(TEQ, T, 10);

    // The rigorous methods evaluate the Gibbs energies at an equimolar composition. Without
    // the configuration or the reaction's record the method is unknown: no statement.
    ZQ_ARTRXNCFG* cfg = deref(IRXNCFG);
    ZQ_STRINGPARAMETER* irxn = cfg ? IRXN.ExternalLink() : nullptr;
    ZQ_ARTRXNPARAMUNION* rp = irxn ? find(cfg->RXNPARAM, irxn->v()) : nullptr;
    if (!rp) return;
    const KeqMethod method = methodOf(*cfg, *rp, [](const auto& m) { return m.v(); });
    if (method != KeqMethod::IdealGas && method != KeqMethod::Electrolyte) return;
    for (const SetKey c : keys(comps)) a(at(ZEQ, comps, c.index()), 1.0 / comps.SetSize(), 11);
}

template <class Pass>
void ZQ_CALCKEQ::statements(Pass& p) {
    ZQ_ARTRXNCFG* cfg = p.ref(IRXNCFG);
    ZQ_STRINGPARAMETER* irxn = cfg ? p.link(IRXN) : nullptr;
    if (!irxn) return;
    const char* r = p.read(*irxn);
    ZQ_ARTRXNPARAMUNION* rp = p.at(cfg->RXNPARAM, r);
    if (!rp) return;
    const KeqMethod method = methodOf(*cfg, *rp, [](const auto& m) { return Pass::read(m); });

    ZQ_TEMPERATURE* t = p.link(T);
    ZQ_TEMP_DIFF* approach = p.at(rp->DTEQ, 1);
    p.equation(1, 39, var(TEQ) - (var(t) + var(approach)));
    if (method == KeqMethod::None) return;

    ZQ_NOTYPE* lnk = p.at(p.link(LNKEQ), r);
    ZQ_NOTYPE* keq = p.at(p.link(KEQ), r);
    ZQ_REALPARAMETER* ctok = p.link(C_TO_K);
    // The absolute temperature, spelt out at every use.
    auto tk = [&] { return var(TEQ) + var(ctok); };
    // The cap of the constant: exp 35 already exceeds it.
    auto keqOfLn = [&] { return var(keq) - min(exp(var(lnk)), 1e15); };

    if (method == KeqMethod::Correlation) {
        auto coef = [&](int j) { return var(p.at(rp->KEQCOEF, 1, j)); };
        p.equation("LnKeqTermCorr", 40,
                   var(lnk) - min((coef(1) + coef(2) / tk()) + (coef(3) * log(tk()) + coef(4) * tk()), 35));
        p.equation("KeqTermCorr", 40, keqOfLn());
        return;
    }

    // The reaction's stoichiometric coefficient of a component, in the reaction's phase.
    const char* phase = p.read(rp->PHASE);
    auto coefOf = [&](const char* c) { return var(p.at(p.at(cfg->CSTOICH, phase, c), &ZQ_CSTOICHPARAM::COEF, r)); };
    const ZQ_SetValue& comps = ComponentList.contents();
    const ZQ_SetValue inReaction = reactionComponents(*rp);

    if (method == KeqMethod::IdealGas) {
        p.procedure(proc<ZQProc_PGIBBS_MOL_IDLGAS>, {4, 40, 355562368, 0},
                    [&](Binder& b) { b(TEQ).array(ZEQ, comps).array(G_0, comps); });
        p.equation(5, 40, var(DG_0) - sum(inReaction, [&](const char* c) { return var(p.at(G_0, c)) * coefOf(c); }));
        ZQ_REALPARAMETER* gjToKj = p.link(GJ_TO_KJ);
        ZQ_REALPARAMETER* gas = p.link(R);
        p.equation("LnKeqTermRig", 40, var(lnk) - min(-((var(DG_0) * var(gjToKj)) / (var(gas) * tk())), 35));
    } else {
        for (const SetKey c : keys(comps)) {
            ZQ_NOTYPE* nu = at(STOIC_COEF, comps, c.index());
            if (inReaction.contains(c.str())) p.equation(7, 40, var(nu) - coefOf(c.text()));
            else p.equation(8, 40, residual(var(nu)));
        }
        p.procedure(proc<ZQProc_PKEQ_ELEC>, {"LnKeqTermRigElec", 40, 355558784, 0},
                    [&](Binder& b) { b(TEQ).array(STOIC_COEF, comps)(keq); });
    }
    p.equation(10, 40, keqOfLn());
}
FRAME_STATEMENTS(ZQ_CALCKEQ, statements)

FRAME_DEFINE(ZQ_CALCKEQ)
