// The generalised-LHHW rate of one reaction: the rate constant K, the concentrations of the
// reaction's components in the user's units, a power-law forward driving force and, for a
// reversible reaction, a reverse one whose constant comes from user coefficients or from the
// equilibrium constant, and
//   RATE * A = (DRVSCALE / S) * HR_TO_S * RATEUNITCONV * (K DRVFORCETERM - KREV DRVFORCETERMREV)
// with A and S the adsorption expression and scale of the reaction's class and subclass
// (times the catalyst terms on a catalyst-weight basis). DRVSCALE keeps partial pressures in
// N/sqm near one: it is the forward driving force at 1 bar.

#include <cmath>
#include <optional>

#include "procedures/kinetics_procs.h"
#include "reactions/kinetics/kinetics_models.h"
#include "reactions/kinetics/rate_support.h"

using namespace frame;

namespace {

// The reverse constant comes from the equilibrium constant: the equilibrium sub-model exists.
bool automaticReverse(ZQ_ARTRXNPARAMUNION& rp) {
    return is("Yes", rp.REVERSIBLE.v()) && is("Automatic", rp.REVPARAMCALC.v());
}

// The element of a linked array under a key, or null while the link or the element is missing.
template <class A>
typename A::Element* linkedElement(ZQ_External<A>& link, const char* key) {
    A* array = link.ExternalLink();
    return array ? find(*array, key) : nullptr;
}

// exp(a + b/Tk + (c ln Tk + d Tk)), the driving-force constant of a coefficient record.
double driveConstant(double a, double b, double c, double d, double tk) {
    return std::exp(a + b / tk + (c * std::log(tk) + d * tk));
}

}  // namespace

// The unit constants, before the equilibrium sub-model's set is first filled.
void ZQ_GLHHWRXNRATE::leadingAssignments(const Assignments& a) {
    a(BAR_TO_N_M2, rates::kBarToNm2, 1);
    a(C_TO_K, rates::kCelsiusToKelvin, 2);
    a(HR_TO_S, rates::kHourToSecond, 3);
    a(R, rates::kGasConstant, 4);
}

void ZQ_GLHHWRXNRATE::hiddenSets(const HiddenSets& h) {
    if (ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(*this)) h(ZQ_EQUILCALC_SET1, oneIf(automaticReverse(*rp)), 5);
}

void ZQ_GLHHWRXNRATE::assignments(const Assignments& a) {
    a(DFC, 1.0, 6);
    a(DFCREV, 0.0, 7);
    // Statements that read the reaction's record are skipped while it does not exist.
    ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(*this);
    const ZQ_SetValue& forward = contentsOf(rp, &ZQ_ARTRXNPARAMUNION::ACTIVECOMPS);
    const ZQ_SetValue& reverse = contentsOf(rp, &ZQ_ARTRXNPARAMUNION::ACTIVECOMPSREV);
    for (const SetKey i : keys(forward)) a(lowerOf(find(COMPDRVFORCETERM, i.text())), 0, 8);
    for (const SetKey i : keys(reverse)) a(lowerOf(find(COMPDRVFORCETERMREV, i.text())), 0, 9);
    if (rp) {
        ZQ_SetValue united = forward;
        united += reverse;
        a(ACTIVECOMPS, united, 10);
    }
    const ZQ_SetValue& active = ACTIVECOMPS.contents();
    for (const SetKey i : keys(active)) a(lowerOf(at(CONCUSER, active, i.index())), 0, 11);
    a(DRVSCALE.SPEC(), ZQ_SPEC_FIXED, 12);
    a(DRVSCALE, 1.0, 13);
    if (!rp) return;
    if (automaticReverse(*rp)) a.handDown(IRXNCFG, member(find(EQUILCALC, 1), &ZQ_CALCKEQ::IRXNCFG), 14);

    const char* r = IRXN.ExternalLink()->v();
    ZQ_POS_LARGE* k = linkedElement(K, r);
    ZQ_POS_LARGE* krev = linkedElement(KREV, r);
    ZQ_TEMPERATURE* t = T.ExternalLink();
    const std::optional<double> offset = rates::valueOf(C_TO_K);
    const std::optional<double> gas = rates::valueOf(R);
    // The absolute temperature, when the temperature and the offset are linked.
    const bool kelvin = t && offset;
    const double tk = kelvin ? t->v() + *offset : 0.0;

    // The rate constant at the current temperature.
    const double pre = rp->PRE_EXP.v(), texp = rp->TEMP_EXP.v(), energy = rp->ACT_ENERGY.v();
    if (is("Standard", rp->KMETHOD.v())) {
        if (kelvin && gas) a(k, pre * std::pow(tk, texp) * std::exp((-1e6 * energy) / (*gas * tk)), 15);
    } else if (is("Reference", rp->KMETHOD.v())) {
        if (kelvin && gas) {
            const double tr = rp->TREF.v() + *offset;
            a(k, pre * std::pow(tk / tr, texp) * std::exp(-((1e6 * energy / *gas) * (1 / tk - 1 / tr))), 16);
        }
    } else {
        a(k, 0, 17);
    }

    // The concentrations in the user's units.
    rates::userConcentrations(a, CONCUSER, active, *rp, DRVFORCE, IRXNCONCTYPE, 18);
    const bool pressure = rates::partialPressure(rp->CBASIS.v());

    // One term per component: (1e-35 + c)^e, the guard added; the driving force their
    // product, over DRVSCALE, times the constant.
    auto terms = [&](auto& termArray, auto& exponents, const ZQ_SetValue& comps, int ordinal) {
        for (const SetKey i : keys(comps)) {
            ZQ_REALVARIABLE* cu = find(CONCUSER, i.text());
            ZQ_REALVARIABLE* e = find(exponents, i.text());
            if (cu && e) a(find(termArray, i.text()), std::pow(1e-35 + cu->v(), e->v()), ordinal);
        }
    };
    auto drivingForce = [&](auto* target, auto& termArray, const ZQ_SetValue& comps, ZQ_REALVARIABLE& constant,
                            int ordinal) {
        double product = 1;
        for (const SetKey i : keys(comps)) {
            ZQ_REALVARIABLE* term = find(termArray, i.text());
            if (!term) return;
            product *= term->v();
        }
        a(target, (1 / DRVSCALE.v()) * constant.v() * product, ordinal);
    };
    terms(COMPDRVFORCETERM, rp->EXPONENT, forward, 20);
    if (pressure && rates::newtonsPerSquareMetre(rp->PRESUNIT.v())) {
        const std::optional<double> bar = rates::valueOf(BAR_TO_N_M2);
        double scale = 1;
        bool complete = bar.has_value();
        for (const SetKey i : keys(forward)) {
            ZQ_REALVARIABLE* e = find(rp->EXPONENT, i.text());
            complete = complete && e;
            if (complete) scale *= std::pow(*bar, e->v());
        }
        if (complete) a(DRVSCALE, scale, 21);
    }
    drivingForce(linkedElement(DRVFORCETERM, r), COMPDRVFORCETERM, forward, DFC, 22);

    // The reverse constants and driving force.
    ZQ_POS_LARGE* reverseTerm = linkedElement(DRVFORCETERMREV, r);
    if (is("Yes", rp->REVERSIBLE.v())) {
        if (is("User-Specified", rp->REVPARAMCALC.v())) {
            ZQ_GLHHWRXNPARAM* co = find(rp->GLHHW, 1);
            if (co && kelvin) {
                a(DFC, driveConstant(co->AF.v(), co->BF.v(), co->CF.v(), co->DF.v(), tk), 23);
                a(DFCREV, driveConstant(co->AR.v(), co->BR.v(), co->CR.v(), co->DR.v(), tk), 24);
            }
            a(krev, k, 25);
        } else {
            a(DFC, 1.0, 26);
            a(DFCREV, 1.0, 27);
            ZQ_NOTYPE* keq = linkedElement(KEQ, r);
            if (k && keq) a(krev, k->v() / (1e-5 + keq->v()), 28);
        }
        terms(COMPDRVFORCETERMREV, rp->EXPONENTREV, reverse, 29);
        drivingForce(reverseTerm, COMPDRVFORCETERMREV, reverse, DFCREV, 30);
    } else {
        a(DFC, 1.0, 31);
        a(reverseTerm, 0.0, 32);
        a(krev, 0.0, 33);
    }

    // The rate over the adsorption expression of the reaction's class and subclass.
    ZQ_ARRAY_I<ZQ_ARTCLSDISTUNION>* classes = CLSDIST.ExternalLink();
    ZQ_INTEGERPARAMETER* icls = ICLS.ExternalLink();
    ZQ_INTEGERPARAMETER* isub = ISUBCLS.ExternalLink();
    ZQ_ARTCLSDISTUNION* cd = classes && icls ? find(*classes, icls->v()) : nullptr;
    ZQ_GLHHWCLSDIST* ads = cd && isub ? find(cd->GLHHW, isub->v()) : nullptr;
    ZQ_POS_LARGE* force = linkedElement(DRVFORCETERM, r);
    ZQ_REACTION* rate = linkedElement(RATE, r);
    if (!ads || !k || !krev || !force || !reverseTerm || !rate) return;
    const double netDrive = k->v() * force->v() - krev->v() * reverseTerm->v();
    const double scaled = DRVSCALE.v() / ads->ADSSCALE.v();
    const std::optional<double> hours = rates::valueOf(HR_TO_S);
    if (!hours) return;
    if (is("Reac-Vol", rp->RBASIS.v())) {
        a(rate, (1 / (1e-5 + ads->ADSEXPRESS.v())) * scaled * (*hours * rp->RATEUNITCONV.v() * netDrive), 34);
    } else if (is("Cat-Wt", rp->RBASIS.v())) {
        const char* phase = rp->PHASE.v();
        ZQ_FRACTION* holdup = linkedElement(HOLDUP, phase);
        ZQ_FRACTION* eff = linkedElement(CATEFF, phase);
        ZQ_ARTRXNCFGMODEL* cm = rates::configurationModel(ICFG, IRXNCFGMODEL);
        if (holdup && eff && cm)
            a(rate,
              (1 / (1e-5 + ads->ADSEXPRESS.v() * holdup->v())) * scaled * *hours * rp->RATEUNITCONV.v() *
                  (1 - cm->BEDVOIDAGE.v()) * cm->CATDENSITY.v() * eff->v() * netDrive,
              35);
    }
}

template <class Pass>
void ZQ_GLHHWRXNRATE::statements(Pass& p) {
    const char* r = "";
    ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(p, *this, &r);
    if (!rp) return;
    ZQ_TEMPERATURE* t = p.link(T);
    ZQ_REALPARAMETER* offset = p.link(C_TO_K);
    ZQ_POS_LARGE* k = p.at(p.link(K), r);
    if (!t || !offset || !k) return;
    // The absolute temperatures, spelt out at every use.
    auto tk = [&] { return var(t) + var(offset); };
    auto tr = [&] { return var(rp->TREF) + var(offset); };

    // A. The rate constant; with partial pressures in N/sqm the pre-exponential factor divides K.
    const bool pressureForm = rates::partialPressure(p.read(rp->CBASIS)) && rates::newtonsPerSquareMetre(p.read(rp->PRESUNIT));
    const char* method = p.read(rp->KMETHOD);
    if (is("Standard", method) || is("Reference", method)) {
        ZQ_REALPARAMETER* gas = p.link(R);
        if (!gas) return;
        if (is("Standard", method)) {
            auto arrhenius = [&] { return exp((-1e6 * var(rp->ACT_ENERGY)) / (var(gas) * tk())); };
            if (pressureForm)
                p.equation("RateConstantP", 56,
                           var(k) / (1e-35 + var(rp->PRE_EXP)) - pow(tk(), var(rp->TEMP_EXP)) * arrhenius());
            else
                p.equation("RateConstant", 56, var(k) - (var(rp->PRE_EXP) * pow(tk(), var(rp->TEMP_EXP))) * arrhenius());
        } else {
            auto arrhenius = [&] {
                return exp(-(((1e6 * var(rp->ACT_ENERGY)) / var(gas)) * (1 / tk() - 1 / tr())));
            };
            if (pressureForm)
                p.equation("RateConstantP", 56,
                           var(k) / (1e-35 + var(rp->PRE_EXP)) - pow(tk() / tr(), var(rp->TEMP_EXP)) * arrhenius());
            else
                p.equation("RateConstant", 56,
                           var(k) - (var(rp->PRE_EXP) * pow(tk() / tr(), var(rp->TEMP_EXP))) * arrhenius());
        }
    } else {
        p.equation("RateConstant", 56, residual(var(k)));
    }

    // B. The concentrations in the user's units, from the reaction's concentration type.
    const ZQ_SetValue& active = ACTIVECOMPS.contents();
    if (active.SetSize() > 0) {
        ZQ_INTEGERPARAMETER* type = p.link(IRXNCONCTYPE);
        ZQ_MF2CONC* conc = type ? p.at(p.link(DRVFORCE), p.read(*type)) : nullptr;
        if (!conc) return;
        for (const SetKey i : keys(active))
            p.equation("ConcU", 57, var(at(CONCUSER, active, i.index())) -
                                        (var(p.at(conc->CONC, i.text())) - var(rp->CONCUNITCONV2)) /
                                            var(rp->CONCUNITCONV1));
    }

    // Power terms, as programs or by the power routine; the method is asked per component.
    auto powerTerms = [&](const ZQ_SetValue& comps, auto& termArray, auto& exponents, int number, int call, int group,
                          int statement) {
        for (const SetKey i : keys(comps)) {
            ZQ_ARTRXNCFGMODEL* cm = rates::configurationModel(p, ICFG, IRXNCFGMODEL);
            if (!cm) return;
            ZQ_REALVARIABLE* cu = p.at(CONCUSER, i.text());
            ZQ_REALVARIABLE* e = p.at(exponents, i.text());
            ZQ_REALVARIABLE* term = p.at(termArray, i.text());
            if (is("Standard", p.read(cm->POWMETHOD)))
                p.equation(number, group, 1 - var(term) / pow(max(var(cu), 1e-35), var(e)));
            else
                p.procedure(proc<ZQProc_PPOW>, {call, group, statement, 0},
                            [&](Binder& b) { b(cu)(e)(&cm->EPSPOW)(term); });
        }
    };
    // C, D. The forward driving force.
    const ZQ_SetValue& forward = rp->ACTIVECOMPS.contents();
    powerTerms(forward, COMPDRVFORCETERM, rp->EXPONENT, 7, 8, 58, 355578720);
    p.equation("DFTerm", 59, var(p.at(p.link(DRVFORCETERM), r)) -
                                 ((1.0 / var(DRVSCALE)) * var(DFC)) *
                                     product(forward, [&](int i) { return var(at(COMPDRVFORCETERM, forward, i)); }));

    // E. The reverse constants and driving force, or their zero forms.
    ZQ_POS_LARGE* krev = p.at(p.link(KREV), r);
    ZQ_POS_LARGE* reverseTerm = p.at(p.link(DRVFORCETERMREV), r);
    if (is("Yes", p.read(rp->REVERSIBLE))) {
        if (is("User-Specified", p.read(rp->REVPARAMCALC))) {
            ZQ_GLHHWRXNPARAM* co = p.at(rp->GLHHW, 1);
            if (!co) return;
            auto constant = [&](auto& a, auto& b, auto& c, auto& d) {
                return exp((var(a) + var(b) / tk()) + (var(c) * log(tk()) + var(d) * tk()));
            };
            p.equation("DFConst", 60, var(DFC) - constant(co->AF, co->BF, co->CF, co->DF));
            p.equation("DFConstRev", 60, var(DFCREV) - constant(co->AR, co->BR, co->CR, co->DR));
            p.equation("RateConstantRev", 60, var(krev) - var(k));
        } else {
            p.equation(13, 60, -1.0 + var(DFC));
            p.equation(14, 60, -1.0 + var(DFCREV));
            p.equation(15, 60, var(krev) * var(p.at(p.link(KEQ), r)) - var(k));
        }
        const ZQ_SetValue& reverse = rp->ACTIVECOMPSREV.contents();
        powerTerms(reverse, COMPDRVFORCETERMREV, rp->EXPONENTREV, 16, 17, 60, 355582528);
        p.equation("DFTermrev", 60,
                   var(reverseTerm) - ((1.0 / var(DRVSCALE)) * var(DFCREV)) *
                                          product(reverse, [&](int i) { return var(at(COMPDRVFORCETERMREV, reverse, i)); }));
    } else {
        p.equation(19, 60, -1.0 + var(DFC));
        p.equation(20, 60, residual(var(reverseTerm)));
        p.equation(21, 60, residual(var(krev)));
    }

    // F. The rate, times the adsorption expression of the reaction's class and subclass.
    const char* basis = p.read(rp->RBASIS);
    if (!is("Reac-Vol", basis) && !is("Cat-Wt", basis)) return;
    ZQ_INTEGERPARAMETER* icls = p.link(ICLS);
    ZQ_INTEGERPARAMETER* isub = p.link(ISUBCLS);
    ZQ_ARTCLSDISTUNION* cd = icls ? p.at(p.link(CLSDIST), p.read(*icls)) : nullptr;
    ZQ_GLHHWCLSDIST* ads = cd && isub ? p.at(cd->GLHHW, p.read(*isub)) : nullptr;
    ZQ_REALPARAMETER* hours = p.link(HR_TO_S);
    if (!ads || !hours) return;
    ZQ_REACTION* rate = p.at(p.link(RATE), r);
    auto net = [&] {
        return var(k) * var(p.at(p.link(DRVFORCETERM), r)) - var(krev) * var(reverseTerm);
    };
    auto scale = [&] { return (var(DRVSCALE) / var(ads->ADSSCALE)) * var(hours); };
    if (is("Reac-Vol", basis)) {
        p.equation("ReactionRate", 61,
                   var(rate) * var(ads->ADSEXPRESS) - scale() * (var(rp->RATEUNITCONV) * net()));
    } else {
        const char* phase = p.read(rp->PHASE);
        ZQ_ARTRXNCFGMODEL* cm = rates::configurationModel(p, ICFG, IRXNCFGMODEL);
        if (!cm) return;
        p.equation("ReactionRate", 61,
                   (var(rate) * var(ads->ADSEXPRESS)) * var(p.at(p.link(HOLDUP), phase)) -
                       scale() * ((var(rp->RATEUNITCONV) * (1.0 - var(cm->BEDVOIDAGE))) *
                                  ((var(cm->CATDENSITY) * var(p.at(p.link(CATEFF), phase))) * net())));
    }
}
FRAME_STATEMENTS(ZQ_GLHHWRXNRATE, statements)

FRAME_DEFINE(ZQ_GLHHWRXNRATE)
