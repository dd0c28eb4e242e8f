// The LHHW rate of one reaction: a power-law rate (the rate constant, the forward and reverse
// driving forces) divided by an adsorption expression, the sum over the adsorption terms of
// each term's adsorption constant times its components' power terms, raised to a power.

#include "reactions/kinetics/rate_terms.h"

using namespace frame;
using kinetics::Reads;

namespace {

// Calls f(j, record) for every adsorption term j of `terms` in order; false, and no further
// call, at a term without its record.
template <class F>
bool eachTerm(ZQ_LHHWRXNPARAM* lr, const ZQ_SetValue& terms, F f) {
    for (const SetKey j : keys(terms)) {
        ZQ_ADSPARAM* ads = lr ? find(lr->ADSPARAM, j.integer()) : nullptr;
        if (!ads) return false;
        f(j, *ads);
    }
    return true;
}

// exp-free adsorption-constant correlation: (K1 + K2/x) + (K3 ln x + K4 x), or nothing when a
// coefficient is missing.
double lnAdsorption(Reads& r, ZQ_LHHWRXNPARAM& lr, int j, double x) {
    auto k = [&](int n) { return r(find(lr.KADSCOEF, j, n)); };
    return (k(1) + k(2) / x) + (k(3) * std::log(x) + k(4) * x);
}

}  // namespace

void ZQ_LHHWRXNRATE::leadingAssignments(const Assignments& a) { kinetics::unitConstants(a, *this); }

void ZQ_LHHWRXNRATE::hiddenSets(const HiddenSets& h) {
    h(ZQ_EQUILCALC_SET1, oneIf(kinetics::automaticReverse(rxcfg::reactionRecord(*this))), 5);
}

void ZQ_LHHWRXNRATE::assignments(const Assignments& a) {
    a(DFC, 1.0, 6);
    a(DFCREV, 0.0, 7);
    ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(*this);
    ZQ_LHHWRXNPARAM* lr = rp ? find(rp->LHHW, 1) : nullptr;
    if (lr) a(ADSTERMSET, range(1, lr->NADSTERM.v()), 8);
    const ZQ_SetValue& terms = ADSTERMSET.contents();
    const ZQ_SetValue& forward = contentsOf(rp, &ZQ_ARTRXNPARAMUNION::ACTIVECOMPS);
    const ZQ_SetValue& reverse = contentsOf(rp, &ZQ_ARTRXNPARAMUNION::ACTIVECOMPSREV);

    // Every component the rate involves: the forward and reverse ones, then those of the
    // adsorption terms, united here (a value of this pass alone).
    if (rp) {
        ZQ_SetValue adsorbed;
        const bool complete = eachTerm(lr, terms, [&](const SetKey& j, ZQ_ADSPARAM& ads) {
            if (j.index() == 0) adsorbed = ads.ACTIVECOMPS.contents();
            else adsorbed += ads.ACTIVECOMPS.contents();
        });
        ZQ_SetValue all = forward;
        all += reverse;
        all += adsorbed;
        if (complete) a(ACTIVECOMPS, all, 9);
    }
    a(DRVSCALE.SPEC(), ZQ_SPEC_FIXED, 10);
    a(DRVSCALE, 1.0, 11);
    a(ADSSCALE.SPEC(), ZQ_SPEC_FIXED, 12);
    a(ADSSCALE, 1.0, 13);
    for (const SetKey j : keys(terms)) a(specOf(at(KADTERMSCALE, terms, j.index())), ZQ_SPEC_FIXED, 14);
    for (const SetKey j : keys(terms)) a(at(KADTERMSCALE, terms, j.index()), 1.0, 15);
    for (const SetKey c : keys(forward)) a(lowerOf(at(COMPDRVFORCETERM, forward, c.index())), 0, 16);
    for (const SetKey c : keys(reverse)) a(lowerOf(at(COMPDRVFORCETERMREV, reverse, c.index())), 0, 17);
    const ZQ_SetValue& own = ACTIVECOMPS.contents();
    for (const SetKey c : keys(own)) a(lowerOf(at(CONCUSER, own, c.index())), 0, 18);
    // Every adsorption term has a power term for every component of the configuration, fixed
    // at 1; those of its own components are freed below.
    ZQ_Set& listed = kinetics::configComponents(IRXNCFG);
    const ZQ_SetValue& components = listed.contents();
    for (const SetKey j : keys(terms))
        for (const SetKey c : keys(components))
            a(specOf(at(ADSCOMPDRVFORCETERM, terms, j.index(), components, c.index())), ZQ_SPEC_FIXED, 19);
    for (const SetKey j : keys(terms))
        for (const SetKey c : keys(components)) a(at(ADSCOMPDRVFORCETERM, terms, j.index(), components, c.index()), 1.0, 20);
    for (const SetKey j : keys(terms))
        for (const SetKey c : keys(components))
            a(lowerOf(at(ADSCOMPDRVFORCETERM, terms, j.index(), components, c.index())), 0, 21);
    kinetics::handToEquilibrium(a, *this, 22);
    if (!rp) return;  // everything below reads the reaction's record

    const char* name = kinetics::reactionName(*this);
    kinetics::assignUserConcentrations(a, *this, *rp, 23);
    const bool pascal = kinetics::pressureInPascal(rp->CBASIS.v(), rp->PRESUNIT.v());
    if (!lr) return;  // and everything below reads its LHHW record too

    // The adsorption constants, and each term's scale at 25 C for partial pressures in N/sqm.
    for (const SetKey j : keys(terms)) {
        const int jj = j.integer();
        if (pascal) {
            Reads r;
            const double value = std::exp(lnAdsorption(r, *lr, jj, 25 + r(C_TO_K)));
            if (r.ok()) a(at(KADTERMSCALE, terms, j.index()), value, 25);
        }
        Reads r;
        const double ln = lnAdsorption(r, *lr, jj, r(T) + r(C_TO_K));
        ZQ_REALVARIABLE* lnk = at(LNKADS, terms, j.index());
        if (r.ok()) a(lnk, ln, 26);
        if (lnk) a(at(KADS, terms, j.index()), std::exp(lnk->Real()), 27);
    }
    // The power terms of each term's own components are solved for.
    eachTerm(lr, terms, [&](const SetKey& j, ZQ_ADSPARAM& ads) {
        for (const SetKey i : keys(ads.ACTIVECOMPS.contents())) {
            ZQ_REALVARIABLE* term = find(ADSCOMPDRVFORCETERM, j.integer(), i.text());
            a(specOf(term), ZQ_SPEC_FREE, 28);
            Reads r;
            const double value = std::pow(1e-35 + r(find(CONCUSER, i.text())), r(find(ads.EXPONENT, i.text())));
            if (r.ok()) a(term, value, 29);
        }
    });
    // The adsorption expression's scale: its bracket at 25 C with every adsorption component at
    // 1 bar in N/sqm, raised to the adsorption power.
    const int nterms = lr->NADSTERM.v();
    if (pascal && nterms >= 1) {
        Reads r;
        double sum = 0.0;
        const bool complete = eachTerm(lr, terms, [&](const SetKey& j, ZQ_ADSPARAM& ads) {
            sum += r(at(KADTERMSCALE, terms, j.index())) *
                   kinetics::pascalScale(r, *this, ads.ACTIVECOMPS.contents(), ads.EXPONENT);
        });
        const double value = std::pow(sum, r(lr->ADS_POWER));
        if (r.ok() && complete) a(ADSSCALE, value, 30);
    } else {
        a(ADSSCALE, 1.0, 31);
    }
    if (nterms != 0) {
        Reads r;
        double sum = 0.0;
        const bool complete = eachTerm(lr, terms, [&](const SetKey& j, ZQ_ADSPARAM& ads) {
            double product = 1.0;
            for (const SetKey i : keys(ads.ACTIVECOMPS.contents()))
                product *= r(find(ADSCOMPDRVFORCETERM, j.integer(), i.text()));
            sum += r(at(KADS, terms, j.index())) * product;
        });
        const double value = (1 / r(ADSSCALE)) * std::pow(sum, r(lr->ADS_POWER));
        if (r.ok() && complete) a(ADSEXPRESS, value, 32);
    }

    kinetics::assignRateConstant(a, *this, *rp, 33);
    kinetics::assignPowerTerms(a, *this, forward, COMPDRVFORCETERM, rp->EXPONENT, 36);
    if (pascal) {
        Reads r;
        const double scale = kinetics::pascalScale(r, *this, forward, rp->EXPONENT);
        if (r.ok()) a(DRVSCALE, scale, 37);
    } else {
        a(DRVSCALE, 1.0, 38);
    }
    // The forward driving force starts from the DFC of statement 6, before the reverse block.
    kinetics::assignDrivingForce(a, *this, kinetics::element(DRVFORCETERM, name), DFC, forward, COMPDRVFORCETERM, 39);
    if (is("Yes", rp->REVERSIBLE.v())) kinetics::assignReverse(a, *this, *rp, lr, 40);

    const char* phase = rp->PHASE.v();
    const char* basis = rp->RBASIS.v();
    Reads r;
    const double net = kinetics::netDrivingForce(r, *this, name);
    const double scales = r(DRVSCALE) / r(ADSSCALE);
    if (is("Reac-Vol", basis)) {
        const double rate = ((1 / r(ADSEXPRESS)) * scales) * ((r(HR_TO_S) * r(rp->RATEUNITCONV)) * net);
        if (r.ok()) a(kinetics::element(RATE, name), rate, 48);
    } else if (is("Cat-Wt", basis)) {
        const double rate = ((1 / (1e-5 + r(ADSEXPRESS) * r(kinetics::element(HOLDUP, phase)))) * scales) *
                            ((r(HR_TO_S) * r(rp->RATEUNITCONV)) *
                             (kinetics::catalyst(r, *this) * (r(kinetics::element(CATEFF, phase)) * net)));
        if (r.ok()) a(kinetics::element(RATE, name), rate, 49);
    }
}

template <class Pass>
void ZQ_LHHWRXNRATE::statements(Pass& p) {
    kinetics::Rate<Pass, ZQ_LHHWRXNRATE> r(p, *this);
    if (!r.rp) return;
    ZQ_ARTRXNPARAMUNION& rp = *r.rp;
    ZQ_LHHWRXNPARAM* lr = p.at(rp.LHHW, 1);
    if (!lr) return;

    r.userConcentrations(1, 47);

    // Per adsorption term its constant, then the power terms of every term's components.
    const ZQ_SetValue& terms = ADSTERMSET.contents();
    for (const SetKey j : keys(terms)) {
        const int jj = j.integer();
        auto k = [&](int n) { return var(p.at(lr->KADSCOEF, jj, n)); };
        ZQ_REALVARIABLE* lnk = p.at(LNKADS, jj);
        p.equation("LnKadsTerm", 48, var(lnk) - ((k(1) + k(2) / r.tk()) + (k(3) * log(r.tk()) + k(4) * r.tk())));
        p.equation("KadsTerm", 48, var(p.at(KADS, jj)) - exp(var(lnk)));
    }
    for (const SetKey j : keys(terms)) {
        ZQ_ADSPARAM* ads = p.at(lr->ADSPARAM, j.integer());
        if (!ads) return;
        const ZQ_SetValue& comps = ads->ACTIVECOMPS.contents();
        for (const SetKey i : keys(comps))
            r.powerTerm(4, {5, 49, 355568752, 0}, p.at(ADSCOMPDRVFORCETERM, j.integer(), i.text()),
                        p.at(CONCUSER, i.text()), p.at(ads->EXPONENT, i.text()));
    }

    // The adsorption expression, divided by its scale; 1 without adsorption terms.
    if (p.read(lr->NADSTERM) == 0) {
        p.equation(6, 50, -1.0 + var(ADSEXPRESS));
    } else {
        auto term = [&](const char* j) {
            const ZQ_SetValue& comps = contentsOf(p.at(lr->ADSPARAM, j), &ZQ_ADSPARAM::ACTIVECOMPS);
            return var(p.at(KADS, j)) *
                   product(comps, [&p, this, j](const char* i) { return var(p.at(ADSCOMPDRVFORCETERM, j, i)); });
        };
        p.equation("AdsExpressTerm", 50,
                   var(ADSEXPRESS) - (1.0 / var(ADSSCALE)) * pow(sum(terms, term), var(lr->ADS_POWER)));
    }

    r.rateConstant(51);
    const ZQ_SetValue& forward = rp.ACTIVECOMPS.contents();
    for (const SetKey i : keys(forward))
        r.powerTerm(13, {14, 52, 355571440, 0}, p.at(COMPDRVFORCETERM, i.text()), p.at(CONCUSER, i.text()),
                    p.at(rp.EXPONENT, i.text()));
    r.drivingForce("DFTerm", 53, DRVFORCETERM, DFC, forward, COMPDRVFORCETERM);

    if (is("Yes", p.read(rp.REVERSIBLE))) {
        r.reverse(rp.LHHW, 19, 54, 355577488);
    } else {
        p.equation(25, 54, -1.0 + var(DFC));
        p.equation(26, 54, residual(var(DFCREV)));
        p.equation(27, 54, residual(var(r.of(DRVFORCETERMREV))));
        p.equation(28, 54, residual(var(r.of(KREV))));
    }

    const char* basis = p.read(rp.RBASIS);
    auto scales = [&] { return (var(DRVSCALE) / var(ADSSCALE)) * var(p.link(HR_TO_S)); };
    if (is("Reac-Vol", basis)) {
        p.equation("ReactionRate", 55,
                   var(r.of(RATE)) * var(ADSEXPRESS) - scales() * (var(rp.RATEUNITCONV) * r.net()));
    } else if (is("Cat-Wt", basis)) {
        ZQ_ARTRXNCFGMODEL* cm = r.configModel();
        p.equation("ReactionRate", 55,
                   var(r.of(RATE)) * var(ADSEXPRESS) * var(r.inPhase(HOLDUP)) -
                       scales() * ((var(rp.RATEUNITCONV) * (1.0 - var(cm, &ZQ_ARTRXNCFGMODEL::BEDVOIDAGE))) *
                                   ((var(cm, &ZQ_ARTRXNCFGMODEL::CATDENSITY) * var(r.inPhase(CATEFF))) * r.net())));
    } else {
        r.noRateEquation(basis);
    }
}
FRAME_STATEMENTS(ZQ_LHHWRXNRATE, statements)

FRAME_DEFINE(ZQ_LHHWRXNRATE)
