// The equilibrium rate of one reaction. On concentrations in the user's units (the
// correlation's equilibrium constant, or simple properties) or on activities built from the
// phase composition with fugacity or activity coefficients, optionally as one product CONCPROD
// of the components' terms raised to their stoichiometric coefficients nu; then, decided while
// the equations are solved from the solution mode the routine reports, either
//   the equilibrium relation   KEQ = CONCPROD   (or prod_P x^nu / max(KEQ, 1e-5) = prod_R x^-nu)
// in a steady-state run, or a rate proportional to the distance from equilibrium otherwise.

#include <algorithm>
#include <cmath>

#include "procedures/kinetics_procs.h"
#include "procedures/reaction_support_procs.h"
#include "reactions/kinetics/kinetics_models.h"
#include "reactions/kinetics/rate_support.h"

using namespace frame;

namespace {

enum class Basis { Concentration, Activity, None };

// Simple properties override a rigorous equilibrium constant; a method outside the two valid
// ones gives neither basis. `read` is the pass's way of reading options.
template <class Read>
Basis basisOf(ZQ_ARTRXNCFG& cfg, ZQ_ARTRXNPARAMUNION& rp, Read read) {
    if (is("Correlation", read(rp.KEQMETHOD)) || is("Simple", read(cfg.PROPOPTION))) return Basis::Concentration;
    if (is("Rigorous", read(rp.KEQMETHOD))) return Basis::Activity;
    return Basis::None;
}

// The reaction's components: the reactants extended by the products.
ZQ_SetValue reactionComponents(ZQ_ARTRXNPARAMUNION& rp) { return rp.REACTANTS.contents() + rp.PRODUCTS.contents(); }

}  // namespace

void ZQ_EQUILRXNRATE::assignments(const Assignments& a) {
    a(P_REF, 1.01325, 1);
    a(EPS, 1e-8, 2);
    const ZQ_SetValue& comps = ComponentList.contents();
    for (const SetKey i : keys(comps)) a(at(ZEQ, comps, i.index()), 0, 3);
    for (const SetKey i : keys(comps)) a(at(FUGA_COEFF_VAP, comps, i.index()), 1, 4);
    for (const SetKey i : keys(comps)) a(at(FUGA_COEFF_LIQ, comps, i.index()), 1, 5);
    for (const SetKey i : keys(comps)) a(at(A, comps, i.index()), 0, 6);
    for (const SetKey i : keys(comps)) a(specOf(at(A, comps, i.index())), ZQ_SPEC_FREE, 7);
    for (const SetKey i : keys(comps)) a(at(GAMMA, comps, i.index()), 1, 8);

    // Statements that read the reaction's record are skipped while it does not exist.
    ZQ_ARTRXNCFG* cfg = deref(IRXNCFG);
    ZQ_STRINGPARAMETER* irxn = cfg ? IRXN.ExternalLink() : nullptr;
    ZQ_ARTRXNPARAMUNION* rp = irxn ? find(cfg->RXNPARAM, irxn->v()) : nullptr;
    if (rp) a(ACTIVECOMPS, reactionComponents(*rp), 9);
    const ZQ_SetValue& active = ACTIVECOMPS.contents();
    for (const SetKey i : keys(active)) a(lowerOf(at(COMPDRVFORCETERM, active, i.index())), 0, 10);
    for (const SetKey i : keys(active)) a(lowerOf(at(CONCUSER, active, i.index())), 0, 11);
    a.handDown(IRXNCFG, &EQUILCALC.IRXNCFG, 12);
    a(CONCPROD.LOWER(), 0, 13);
    ZQ_ARRAY_S<ZQ_NOTYPE>* keqs = irxn ? KEQ.ExternalLink() : nullptr;
    ZQ_NOTYPE* keq = keqs ? find(*keqs, irxn->v()) : nullptr;
    a(&CONCPROD, keq, 14);
    if (!rp) return;

    const char* r = irxn->v();
    const Basis basis = basisOf(*cfg, *rp, [](const auto& m) { return m.v(); });
    if (basis == Basis::None) return;
    ZQ_INTEGERPARAMETER* icls = ICLS.ExternalLink();
    ZQ_ARTCLSPARAMUNION* cls = icls ? find(cfg->CLSPARAM, icls->v()) : nullptr;
    ZQ_EQUILCLSPARAM* cp = cls ? find(cls->EQUIL, 1) : nullptr;
    ZQ_ARTRXNCFGMODEL* cm = rates::configurationModel(ICFG, IRXNCFGMODEL);
    const bool useProduct = cp && cp->USECONCPRODUCT.v();
    const bool standard = cm && is("Standard", cm->POWMETHOD.v());
    const ZQ_SetValue rc = reactionComponents(*rp);
    const char* phase = rp->PHASE.v();
    // nu(i), the reaction's coefficient of component i in its phase, or null.
    auto nu = [&](const char* i) -> ZQ_REALVARIABLE* {
        ZQ_CSTOICHPARAM* s = find(cfg->CSTOICH, phase, i);
        return s ? find(s->COEF, r) : nullptr;
    };
    // prod_i f(i) over the reaction's components; false while a factor cannot be formed.
    auto productOf = [&](auto&& factor, double& out) {
        out = 1;
        for (const SetKey i : keys(rc)) {
            double f;
            if (!factor(i.text(), f)) return false;
            out *= f;
        }
        return true;
    };
    auto floored = [&](auto& array) {
        return [&](const char* i, double& f) {
            auto* x = find(array, i);
            ZQ_REALVARIABLE* n = nu(i);
            if (!x || !n) return false;
            const double base = x->v();
            f = std::pow(std::max(base, 1e-35), n->v());
            return true;
        };
    };
    auto terms = [&](const char* i, double& f) {
        ZQ_REALVARIABLE* t = find(COMPDRVFORCETERM, i);
        if (!t) return false;
        f = t->v();
        return true;
    };
    double value;

    if (basis == Basis::Concentration) {
        rates::userConcentrations(a, CONCUSER, active, *rp, DRVFORCE, IRXNCONCTYPE, 15);
        if (!useProduct || !cm) return;
        if (standard) {
            if (productOf(floored(CONCUSER), value)) a(CONCPROD, value, 17);
            return;
        }
        // The routine's terms start from the guard added, not taken as a floor.
        for (const SetKey i : keys(active)) {
            ZQ_REALVARIABLE* cu = at(CONCUSER, active, i.index());
            ZQ_REALVARIABLE* n = nu(i.text());
            if (cu && n) a(at(COMPDRVFORCETERM, active, i.index()), std::pow(cu->v() + 1e-35, n->v()), 18);
        }
        if (productOf(terms, value)) a(CONCPROD, value, 19);
        return;
    }

    // The activity basis starts from the composition of the reaction's phase.
    ZQ_ARRAY_SS<ZQ_MOLEFRACTION>* z = Z.ExternalLink();
    for (const SetKey i : keys(comps)) {
        ZQ_MOLEFRACTION* x = z ? find(*z, phase, i.text()) : nullptr;
        a(at(A, comps, i.index()), x, 20);
        a(at(ZEQ, comps, i.index()), x, 21);
    }
    if (!useProduct || !cm) return;
    if (standard) {
        if (productOf(floored(A), value)) a(CONCPROD, value, 22);
    } else if (productOf(terms, value)) {
        a(CONCPROD, value, 23);
    }
}

template <class Pass>
void ZQ_EQUILRXNRATE::statements(Pass& p) {
    ZQ_ARTRXNCFG* cfg = p.ref(IRXNCFG);
    ZQ_STRINGPARAMETER* irxn = cfg ? p.link(IRXN) : nullptr;
    ZQ_ARTRXNPARAMUNION* rp = irxn ? p.at(cfg->RXNPARAM, p.read(*irxn)) : nullptr;
    ZQ_INTEGERPARAMETER* icls = rp ? p.link(ICLS) : nullptr;
    ZQ_ARTCLSPARAMUNION* cls = icls ? p.at(cfg->CLSPARAM, p.read(*icls)) : nullptr;
    ZQ_EQUILCLSPARAM* cp = cls ? p.at(cls->EQUIL, 1) : nullptr;
    if (!cp) return;
    const char* r = p.read(*irxn);
    const char* phase = p.read(rp->PHASE);
    const Basis basis = basisOf(*cfg, *rp, [](const auto& m) { return Pass::read(m); });
    const bool useProduct = p.read(cp->USECONCPRODUCT);
    const ZQ_SetValue& comps = ComponentList.contents();
    const ZQ_SetValue& active = ACTIVECOMPS.contents();
    const ZQ_SetValue rc = reactionComponents(*rp);

    // The solution mode, asked of the routine at every evaluation.
    p.procedure(proc<ZQProc_PSOLMODE>, {1, 62, 355584320, 0}, [&](Binder& b) { b(SOLMODE); });

    // nu(i) as an operand, and the power terms: F is max(x, 1e-35)^nu, G the same to -nu.
    auto nu = [&](const char* i) { return var(p.at(p.at(cfg->CSTOICH, phase, i), &ZQ_CSTOICHPARAM::COEF, r)); };
    auto F = [&](auto& x) { return [&](const char* i) { return pow(max(var(p.at(x, i)), 1e-35), nu(i)); }; };
    auto G = [&](auto& x) { return [&](const char* i) { return pow(max(var(p.at(x, i)), 1e-35), -nu(i)); }; };
    // The concentration product as a program, or term by term through the power routine.
    auto concentrationProduct = [&](auto& x, const ZQ_SetValue& over, int programmed, int termwise, int sum,
                                    int statement) {
        ZQ_ARTRXNCFGMODEL* cm = rates::configurationModel(p, ICFG, IRXNCFGMODEL);
        if (!cm) return;
        if (is("Standard", p.read(cm->POWMETHOD))) {
            p.equation(programmed, 63, var(CONCPROD) - product(rc, F(x)));
            return;
        }
        for (const SetKey i : keys(over)) {
            ZQ_REALVARIABLE* n = p.at(p.at(cfg->CSTOICH, phase, i.text()), &ZQ_CSTOICHPARAM::COEF, r);
            ZQ_REALVARIABLE* base = p.at(x, i.text());
            ZQ_REALVARIABLE* term = p.at(COMPDRVFORCETERM, i.text());
            p.procedure(proc<ZQProc_PPOW>, {termwise, 63, statement, 0},
                        [&](Binder& b) { b(base)(n)(&cm->EPSPOW)(term); });
        }
        p.equation(sum, 63, var(CONCPROD) - product(rc, [&](const char* i) { return var(p.at(COMPDRVFORCETERM, i)); }));
    };

    if (basis == Basis::Concentration) {
        ZQ_INTEGERPARAMETER* type = p.link(IRXNCONCTYPE);
        ZQ_MF2CONC* conc = type && active.SetSize() > 0 ? p.at(p.link(DRVFORCE), p.read(*type)) : nullptr;
        for (const SetKey i : keys(active)) {
            if (!conc) return;
            p.equation(2, 63, var(at(CONCUSER, active, i.index())) -
                                  (var(p.at(conc->CONC, i.text())) - var(rp->CONCUNITCONV2)) / var(rp->CONCUNITCONV1));
        }
        if (useProduct) concentrationProduct(CONCUSER, active, 3, 4, 5, 355587120);
    } else if (basis == Basis::Activity) {
        ZQ_ARRAY_SS<ZQ_MOLEFRACTION>* z = p.link(Z);
        ZQ_TEMPERATURE* t = p.link(T);
        ZQ_PRESSURE* pressure = p.link(P);
        if (!z || !t || !pressure) return;
        for (const SetKey i : keys(comps))
            p.equation(6, 63, var(at(ZEQ, comps, i.index())) - var(p.at(*z, phase, i.text())));
        auto state = [&](Binder& b) -> Binder& { return b(t)(pressure).array(ZEQ, comps); };
        if (is("No", p.read(rp->HASIONS))) {
            if (is("Vapor", phase)) {
                p.procedure(proc<ZQProc_PFUGA_VAP>, {"VapFugCoef", 63, 355583760, 0},
                            [&](Binder& b) { state(b).array(FUGA_COEFF_VAP, comps); });
                for (const SetKey i : keys(rc))
                    p.equation("VapAct", 63, var(p.at(A, i.text())) -
                                                 ((var(p.at(FUGA_COEFF_VAP, i.text())) * var(pressure)) *
                                                  var(p.at(ZEQ, i.text()))) /
                                                     var(P_REF));
            } else {
                p.procedure(proc<ZQProc_PFUGA_LIQ>, {"LiqFugCoef", 63, 355584432, 0},
                            [&](Binder& b) { state(b).array(FUGA_COEFF_LIQ, comps); });
                for (const SetKey i : keys(rc))
                    p.equation("LiqAct", 63, var(p.at(A, i.text())) -
                                                 ((var(p.at(FUGA_COEFF_LIQ, i.text())) * var(p.at(ZEQ, i.text()))) *
                                                  var(pressure)) /
                                                     var(P_REF));
            }
        } else {
            p.procedure(proc<ZQProc_PACT_COEFF_LIQ>, {"ActCoeff", 63, 355584880, 0},
                        [&](Binder& b) { state(b).array(GAMMA, comps); });
            for (const SetKey i : keys(rc))
                p.equation("ElecAct", 63,
                           var(p.at(A, i.text())) - var(p.at(GAMMA, i.text())) * var(p.at(ZEQ, i.text())));
        }
        if (useProduct) concentrationProduct(A, rc, 13, 14, 15, 355590144);
    }

    // The final statement: the equilibrium relation in a steady-state run (SOLMODE 1), the
    // rate expression otherwise.
    ZQ_NOTYPE* keq = p.at(p.link(KEQ), r);
    ZQ_REACTION* rate = p.at(p.link(RATE), r);
    if (!keq || !rate) return;
    const auto steady = less(abs(-1.0 + var(SOLMODE)), 1e-5);
    auto kf = [&] { return max(var(keq), 1e-5); };
    if (useProduct) {
        p.runtimeIf(
            11, steady, [&] { p.equation("SSEquilRate", 64, var(keq) - var(CONCPROD)); },
            [&] { p.equation("DynEquilRate", 64, var(rate) - (var(cp->K) * (var(keq) - var(CONCPROD))) / kf()); });
        return;
    }
    const ZQ_SetValue& reactants = rp->REACTANTS.contents();
    const ZQ_SetValue& products = rp->PRODUCTS.contents();
    auto pair = [&](int condition, auto& x, frame::Name equilibrium, frame::Name dynamic) {
        p.runtimeIf(
            condition, steady,
            [&] { p.equation(equilibrium, 64, product(products, F(x)) / kf() - product(reactants, G(x))); },
            [&] {
                p.equation(dynamic, 64,
                           var(rate) - var(cp->K) * (product(reactants, G(x)) - product(products, F(x)) / kf()));
            });
    };
    if (basis == Basis::Activity) pair(13, A, 18, "EquilRateRig");
    else pair(14, CONCUSER, 20, "EquilRate");
}
FRAME_STATEMENTS(ZQ_EQUILRXNRATE, statements)

FRAME_DEFINE(ZQ_EQUILRXNRATE)
