#pragma once
// What the power-law and LHHW rate sub-models share, written once for both: finding their
// reaction's record, the values their assignment passes compute, and the equation statements
// both state alike (the rate constant, the concentrations in the reaction's own units, the
// power terms, the driving forces and the reverse block). A model passes the statement
// numbers and group offsets of its own.

#include <cmath>

#include "eqxcore/flowsheet.h"
#include "procedures/kinetics_procs.h"
#include "reactions/config/config_models.h"

namespace kinetics {

using namespace ::frame;

// ---- the reaction --------------------------------------------------------------------------

// The reaction's name, "" while the link to it does not resolve.
template <class M>
const char* reactionName(M& m) {
    ZQ_STRINGPARAMETER* irxn = m.IRXN.ExternalLink();
    return irxn ? irxn->v() : "";
}

// A reversible reaction whose reverse parameters come from the equilibrium constant: the one
// case in which the model holds an equilibrium-constant sub-model.
inline bool automaticReverse(ZQ_ARTRXNPARAMUNION* rp) {
    return rp && is("Yes", rp->REVERSIBLE.v()) && is("Automatic", rp->REVPARAMCALC.v());
}

// The configuration handed down to the equilibrium-constant sub-model, element 1 of EQUILCALC
// while the reaction needs one.
template <class M>
void handToEquilibrium(const Assignments& a, M& m, int ordinal) {
    const int n = automaticReverse(rxcfg::reactionRecord(m)) ? 1 : 0;
    for (int i = 1; i <= n; ++i) a.handDown(m.IRXNCFG, member(find(m.EQUILCALC, i), &ZQ_CALCKEQ::IRXNCFG), ordinal);
}

// Concentrations are partial pressures in N/sqm: the rate constant is stated per PRE_EXP and
// the driving forces are scaled.
inline bool pressureInPascal(const char* basis, const char* unit) {
    return is("Partial pressure", basis) && is("N/sqm", unit);
}

// ---- assignment values ---------------------------------------------------------------------

// The current values one assignment statement computes from. A value that is not there (a
// link that does not resolve, an element not made yet) reads as 0 and marks the statement, which
// is then not made.
class Reads {
public:
    double operator()(const ZQ_VarParamProp* v) {
        if (v) return v->Real();
        m_ok = false;
        return 0.0;
    }
    double operator()(const ZQ_VarParamProp& v) { return v.Real(); }
    template <class T>
    double operator()(ZQ_Global<T>& g) { return (*this)(g.GlobalLink()); }
    template <class T>
    double operator()(ZQ_External<T>& e) { return (*this)(e.ExternalLink()); }
    bool ok() const { return m_ok; }

private:
    bool m_ok = true;
};

// The element of a per-reaction or per-phase array that an external link reaches, or null.
template <class T>
T* element(ZQ_External<ZQ_ARRAY_S<T>>& link, const char* key) {
    ZQ_ARRAY_S<T>* a = link.ExternalLink();
    return a && key && *key ? find(*a, key) : nullptr;
}

// The element ICFG of the linked configuration models, or null.
template <class M>
ZQ_ARTRXNCFGMODEL* configModel(M& m) {
    ZQ_ARRAY_I<ZQ_ARTRXNCFGMODEL>* models = m.IRXNCFGMODEL.ExternalLink();
    ZQ_INTEGERPARAMETER* icfg = m.ICFG.ExternalLink();
    return models && icfg ? find(*models, icfg->v()) : nullptr;
}

// The concentration converter of the reaction's concentration type, or null.
template <class M>
ZQ_MF2CONC* converter(M& m) {
    ZQ_ARRAY_I<ZQ_MF2CONC>* conv = m.DRVFORCE.ExternalLink();
    ZQ_INTEGERPARAMETER* type = m.IRXNCONCTYPE.ExternalLink();
    return conv && type ? find(*conv, type->v()) : nullptr;
}

// Statements 1 to 4 of both models: the unit constants.
template <class M>
void unitConstants(const Assignments& a, M& m) {
    a(m.BAR_TO_N_M2, 100000.0, 1);
    a(m.C_TO_K, 273.15, 2);
    a(m.HR_TO_S, 3600.0, 3);
    a(m.R, 8.31433, 4);
}

// K(IRXN) from the Arrhenius parameters (ordinal, "Standard"), referred to TREF (ordinal + 1,
// "Reference"), or 0 for any other method (ordinal + 2).
template <class M>
void assignRateConstant(const Assignments& a, M& m, ZQ_ARTRXNPARAMUNION& rp, int ordinal) {
    ZQ_POS_LARGE* k = element(m.K, reactionName(m));
    const char* method = rp.KMETHOD.v();
    Reads r;
    if (is("Standard", method)) {
        const double tk = r(m.T) + r(m.C_TO_K);
        const double value =
            (r(rp.PRE_EXP) * std::pow(tk, r(rp.TEMP_EXP))) * std::exp((-1e6 * r(rp.ACT_ENERGY)) / (r(m.R) * tk));
        if (r.ok()) a(k, value, ordinal);
    } else if (is("Reference", method)) {
        const double tk = r(m.T) + r(m.C_TO_K);
        const double tr = r(rp.TREF) + r(m.C_TO_K);
        const double value = (r(rp.PRE_EXP) * std::pow(tk / tr, r(rp.TEMP_EXP))) *
                             std::exp(-(((1e6 * r(rp.ACT_ENERGY)) / r(m.R)) * (1 / tk - 1 / tr)));
        if (r.ok()) a(k, value, ordinal + 1);
    } else {
        a(k, 0, ordinal + 2);
    }
}

// The concentrations in the reaction's own units: a lower bound that admits the unit's offset
// for partial pressures (ordinal), then the values from the converter (ordinal + 1).
template <class M>
void assignUserConcentrations(const Assignments& a, M& m, ZQ_ARTRXNPARAMUNION& rp, int ordinal) {
    const ZQ_SetValue& own = m.ACTIVECOMPS.contents();
    const double scale = rp.CONCUNITCONV1.Real();
    const double offset = rp.CONCUNITCONV2.Real();
    if (is("Partial pressure", rp.CBASIS.v()) && offset > 0.001)
        for (const SetKey c : keys(own)) a(lowerOf(at(m.CONCUSER, own, c.index())), (-1 * offset) / scale, ordinal);
    ZQ_MF2CONC* conv = converter(m);
    for (const SetKey c : keys(own)) {
        ZQ_VarParamProp* conc = conv ? find(conv->CONC, c.text()) : nullptr;
        if (conc) a(at(m.CONCUSER, own, c.index()), (conc->Real() - offset) / scale, ordinal + 1);
    }
}

// Each power term of `set` at the current concentration: (CONCUSER(c) + 1e-35)^exponent(c).
template <class M, class Terms, class Exponents>
void assignPowerTerms(const Assignments& a, M& m, const ZQ_SetValue& set, Terms& terms, Exponents& exponents, int ordinal) {
    for (const SetKey c : keys(set)) {
        Reads r;
        const double value = std::pow(r(find(m.CONCUSER, c.text())) + 1e-35, r(find(exponents, c.text())));
        if (r.ok()) a(at(terms, set, c.index()), value, ordinal);
    }
}

// The product over `set` of BAR_TO_N_M2^exponent(c): the driving force at 1 bar of every
// component, in N/sqm.
template <class M, class Exponents>
double pascalScale(Reads& r, M& m, const ZQ_SetValue& set, Exponents& exponents) {
    double product = 1.0;
    for (const SetKey c : keys(set)) product *= std::pow(r(m.BAR_TO_N_M2), r(find(exponents, c.text())));
    return product;
}

// A driving force from its constant and its power terms: ((1/DRVSCALE) constant) product.
template <class M, class Terms>
void assignDrivingForce(const Assignments& a, M& m, ZQ_VarParamProp* force, ZQ_VarParamProp& constant,
                        const ZQ_SetValue& set, Terms& terms, int ordinal) {
    Reads r;
    double product = 1.0;
    for (const SetKey c : keys(set)) product *= r(at(terms, set, c.index()));
    const double value = ((1 / r(m.DRVSCALE)) * r(constant)) * product;
    if (r.ok()) a(force, value, ordinal);
}

// K DRVFORCETERM - KREV DRVFORCETERMREV of the reaction, at the current values.
template <class M>
double netDrivingForce(Reads& r, M& m, const char* name) {
    return r(element(m.K, name)) * r(element(m.DRVFORCETERM, name)) -
           r(element(m.KREV, name)) * r(element(m.DRVFORCETERMREV, name));
}

// (1 - BEDVOIDAGE) CATDENSITY of the configuration model: catalyst mass per volume.
template <class M>
double catalyst(Reads& r, M& m) {
    ZQ_ARTRXNCFGMODEL* cm = configModel(m);
    return (1 - r(member(cm, &ZQ_ARTRXNCFGMODEL::BEDVOIDAGE))) * r(member(cm, &ZQ_ARTRXNCFGMODEL::CATDENSITY));
}

// exp((A + B/Tk) + (C ln Tk + D Tk)): a driving-force constant from its four coefficients.
inline double correlation(double a, double b, double c, double d, double tk) {
    return std::exp((a + b / tk) + (c * std::log(tk) + d * tk));
}

// The reverse block of a reversible reaction, eight consecutive ordinals: the driving-force
// constants and KREV = K from the coefficients of the kinetic record (user-specified reverse
// parameters), or both constants 1 and KREV from the equilibrium constant; then the reverse
// power terms and driving force. The forward driving force was made with the DFC before this.
template <class M, class Record>
void assignReverse(const Assignments& a, M& m, ZQ_ARTRXNPARAMUNION& rp, Record* coefficients, int ordinal) {
    const char* name = reactionName(m);
    ZQ_POS_LARGE* k = element(m.K, name);
    ZQ_POS_LARGE* krev = element(m.KREV, name);
    if (is("User-Specified", rp.REVPARAMCALC.v())) {
        if (coefficients) {
            Reads r;
            const double tk = r(m.T) + r(m.C_TO_K);
            Record& c = *coefficients;
            const double forward = correlation(r(c.AF), r(c.BF), r(c.CF), r(c.DF), tk);
            const double reverse = correlation(r(c.AR), r(c.BR), r(c.CR), r(c.DR), tk);
            if (r.ok()) {
                a(m.DFC, forward, ordinal);
                a(m.DFCREV, reverse, ordinal + 1);
            }
        }
        a(krev, k, ordinal + 2);
    } else {
        a(m.DFC, 1.0, ordinal + 3);
        a(m.DFCREV, 1.0, ordinal + 4);
        Reads r;
        const double value = r(k) / (1e-5 + r(element(m.KEQ, name)));
        if (r.ok()) a(krev, value, ordinal + 5);
    }
    const ZQ_SetValue& rev = rp.ACTIVECOMPSREV.contents();
    assignPowerTerms(a, m, rev, m.COMPDRVFORCETERMREV, rp.EXPONENTREV, ordinal + 6);
    assignDrivingForce(a, m, element(m.DRVFORCETERMREV, name), m.DFCREV, rev, m.COMPDRVFORCETERMREV, ordinal + 7);
}

// ---- equation statements -----------------------------------------------------------------

// The statements both models state alike, for one pass. Everything is looked up checked: what
// is missing stops the pass with a message naming it.
template <class Pass, class M>
class Rate {
public:
    Rate(Pass& pass, M& model) : p(pass), m(model), rp(rxcfg::reactionRecord(p, m, &name)) {}

    Pass& p;
    M& m;
    const char* name = "";
    ZQ_ARTRXNPARAMUNION* rp = nullptr;  // the reaction's record; nothing is stated without it

    // The element of a per-reaction array of the reaction-set model at this reaction.
    template <class T>
    T* of(ZQ_External<ZQ_ARRAY_S<T>>& link) {
        return p.at(p.link(link), name);
    }
    // The element of a per-phase array at the reaction's phase.
    template <class T>
    T* inPhase(ZQ_External<ZQ_ARRAY_S<T>>& link) {
        return p.at(p.link(link), p.read(rp->PHASE));
    }
    // The configuration model, element ICFG of IRXNCFGMODEL, looked up once.
    ZQ_ARTRXNCFGMODEL* configModel() {
        if (!m_modelSought) {
            m_modelSought = true;
            ZQ_INTEGERPARAMETER* icfg = p.link(m.ICFG);
            m_model = icfg ? p.at(p.link(m.IRXNCFGMODEL), p.read(*icfg)) : nullptr;
        }
        return m_model;
    }
    // The driving-force concentration of component i: CONC(i) of the converter of the
    // reaction's concentration type, DRVFORCE(IRXNCONCTYPE).
    ZQ_VarParamProp* concentration(const char* i) {
        if (!m_converterSought) {
            m_converterSought = true;
            ZQ_INTEGERPARAMETER* type = p.link(m.IRXNCONCTYPE);
            m_converter = type ? p.at(p.link(m.DRVFORCE), p.read(*type)) : nullptr;
        }
        return m_converter ? p.at(m_converter->CONC, i) : nullptr;
    }
    // POWMETHOD "Standard" states the power terms as equations; any other value has the
    // power-term routine compute them.
    bool standardPowers() {
        ZQ_ARTRXNCFGMODEL* cm = configModel();
        return !cm || is("Standard", p.read(cm->POWMETHOD));
    }

    // T + C_TO_K and TREF + C_TO_K, spelled out at every use.
    auto tk() { return var(p.link(m.T)) + var(p.link(m.C_TO_K)); }
    auto tr() { return var(rp->TREF) + var(p.link(m.C_TO_K)); }

    // K from its Arrhenius parameters, by KMETHOD; stated per PRE_EXP for partial pressures in
    // N/sqm ("RateConstantP"), else as K itself ("RateConstant"); 0 for any other method.
    void rateConstant(int group) {
        ZQ_POS_LARGE* k = of(m.K);
        const char* method = p.read(rp->KMETHOD);
        const bool perPreExp = pressureInPascal(p.read(rp->CBASIS), p.read(rp->PRESUNIT));
        const Var pre = var(rp->PRE_EXP), energy = var(rp->ACT_ENERGY), exponent = var(rp->TEMP_EXP);
        if (is("Standard", method)) {
            auto power = [&] { return pow(tk(), exponent); };
            auto arrhenius = [&] { return exp((-1e6 * energy) / (var(p.link(m.R)) * tk())); };
            if (perPreExp) p.equation("RateConstantP", group, var(k) / (1e-35 + pre) - power() * arrhenius());
            else p.equation("RateConstant", group, var(k) - pre * power() * arrhenius());
        } else if (is("Reference", method)) {
            auto power = [&] { return pow(tk() / tr(), exponent); };
            auto arrhenius = [&] { return exp(-(((1e6 * energy) / var(p.link(m.R))) * (1 / tk() - 1 / tr()))); };
            if (perPreExp) p.equation("RateConstantP", group, var(k) / (1e-35 + pre) - power() * arrhenius());
            else p.equation("RateConstant", group, var(k) - pre * power() * arrhenius());
        } else {
            p.equation("RateConstant", group, residual(var(k)));
        }
    }

    // CONCUSER(i) from the driving-force concentration, for every component of the own set.
    void userConcentrations(Name number, int group) {
        const ZQ_SetValue& own = m.ACTIVECOMPS.contents();
        for (const SetKey i : keys(own)) {
            ZQ_REALVARIABLE* user = p.at(m.CONCUSER, i.text());
            ZQ_VarParamProp* conc = concentration(i.text());
            p.equation(number, group,
                       var(user) - (var(conc) - var(rp->CONCUNITCONV2)) / var(rp->CONCUNITCONV1));
        }
    }

    // One power term, 1 = term / max(CONCUSER, 1e-35)^exponent (statement `number`), or one call
    // of the power-term routine (the call's statement).
    void powerTerm(Name number, const Call& routine, ZQ_VarParam* term, ZQ_VarParam* user, ZQ_VarParam* exponent) {
        if (standardPowers()) p.equation(number, routine.group, 1 - var(term) / pow(max(var(user), 1e-35), var(exponent)));
        else powerRoutine(routine, user, exponent, term);
    }
    // The power-term routine: the concentration, its exponent and EPSPOW in, the term out.
    void powerRoutine(const Call& routine, ZQ_VarParam* user, ZQ_VarParam* exponent, ZQ_VarParam* term) {
        ZQ_ARTRXNCFGMODEL* cm = configModel();
        ZQ_VarParam* floor = cm ? &cm->EPSPOW : nullptr;
        p.procedure(proc<ZQProc_PPOW>, routine, [&](Binder& b) { b(user)(exponent)(floor)(term); });
    }

    // A driving force divided by its scale: force = ((1/DRVSCALE) constant) product of terms.
    void drivingForce(Name label, int group, ZQ_External<ZQ_ARRAY_S<ZQ_POS_LARGE>>& force, ZQ_REALVARIABLE& constant,
                      const ZQ_SetValue& set, ZQ_ARRAY_S<ZQ_REALVARIABLE>& terms) {
        p.equation(label, group,
                   var(of(force)) - ((1.0 / var(m.DRVSCALE)) * var(constant)) *
                                        product(set, [&](const char* i) { return var(p.at(terms, i)); }));
    }

    // The reversible block: with user-specified reverse parameters the two driving-force
    // constants from the coefficients of the kinetic record and KREV = K; otherwise both
    // constants 1 and KREV KEQ = K (statements first to first + 2); then the reverse power terms
    // (first + 3, or the routine as first + 4) and the reverse driving force.
    template <class Record>
    void reverse(ZQ_ARRAY_I<Record>& records, int first, int group, int routineId) {
        ZQ_POS_LARGE* k = of(m.K);
        ZQ_POS_LARGE* krev = of(m.KREV);
        if (is("User-Specified", p.read(rp->REVPARAMCALC))) {
            Record* c = p.at(records, 1);
            if (!c) return;
            p.equation("DFConst", group, var(m.DFC) - constantOf(c->AF, c->BF, c->CF, c->DF));
            p.equation("DFConstRev", group, var(m.DFCREV) - constantOf(c->AR, c->BR, c->CR, c->DR));
            p.equation("RateConstantRev", group, var(krev) - var(k));
        } else {
            p.equation(first, group, -1.0 + var(m.DFC));
            p.equation(first + 1, group, -1.0 + var(m.DFCREV));
            p.equation(first + 2, group, var(krev) * var(of(m.KEQ)) - var(k));
        }
        const ZQ_SetValue& rev = rp->ACTIVECOMPSREV.contents();
        for (const SetKey i : keys(rev))
            powerTerm(first + 3, {first + 4, group, routineId, 0}, p.at(m.COMPDRVFORCETERMREV, i.text()),
                      p.at(m.CONCUSER, i.text()), p.at(rp->EXPONENTREV, i.text()));
        drivingForce("DFTermrev", group, m.DRVFORCETERMREV, m.DFCREV, rev, m.COMPDRVFORCETERMREV);
    }

    // K DRVFORCETERM - KREV DRVFORCETERMREV, the net driving force of the rate.
    auto net() {
        return var(of(m.K)) * var(of(m.DRVFORCETERM)) - var(of(m.KREV)) * var(of(m.DRVFORCETERMREV));
    }

    // A rate basis other than the two leaves the rate without an equation; the counting pass
    // says so once.
    void noRateEquation(const char* basis) {
        if constexpr (!Pass::emitting)
            eqx::Flowsheet::current().report(where(m) + ": reaction " + name + " has the rate basis \"" + basis +
                                             "\", neither \"Reac-Vol\" nor \"Cat-Wt\"; RATE(" + name +
                                             ") gets no equation");
    }

private:
    // exp((A + B/Tk) + (C ln(Tk) + D Tk))
    auto constantOf(ZQ_VarParamProp& a, ZQ_VarParamProp& b, ZQ_VarParamProp& c, ZQ_VarParamProp& d) {
        return exp((var(a) + var(b) / tk()) + (var(c) * log(tk()) + var(d) * tk()));
    }

    ZQ_ARTRXNCFGMODEL* m_model = nullptr;
    bool m_modelSought = false;
    ZQ_MF2CONC* m_converter = nullptr;
    bool m_converterSought = false;
};

}  // namespace kinetics
