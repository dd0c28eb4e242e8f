// The adsorption expression of one generalised-LHHW subclass: per term j an adsorption
// constant KADS(j) from its four temperature coefficients, per active component its
// concentration in the user's units, per term and component a power term, and
//   ADSEXPRESS = (1/ADSSCALE) (sum_j KADS(j) prod_i ADSCOMPDRVFORCETERM(j,i))^ADS_POWER.
// With partial pressures in N/sqm, ADSSCALE is that expression at 25 C with every partial
// pressure at 1 bar, so that ADSEXPRESS is of order one; in every other case it is 1.

#include <cmath>
#include <string>

#include "procedures/kinetics_procs.h"
#include "reactions/kinetics/kinetics_models.h"
#include "reactions/kinetics/rate_support.h"

using namespace frame;

ZQ_GLHHWCLSPARAM* ZQ_GLHHWCLSDIST::classRecord() {
    ZQ_ARTRXNCFG* cfg = deref(IRXNCFG);
    ZQ_INTEGERPARAMETER* icls = ICLS.ExternalLink();
    ZQ_ARTCLSPARAMUNION* cls = cfg && icls ? find(cfg->CLSPARAM, icls->v()) : nullptr;
    return cls ? find(cls->GLHHW, ISUBCLS.v()) : nullptr;
}

void ZQ_GLHHWCLSDIST::assignments(const Assignments& a) {
    a(BAR_TO_N_M2, rates::kBarToNm2, 1);
    a(C_TO_K, rates::kCelsiusToKelvin, 2);
    ZQ_ARTRXNCFG* cfg = deref(IRXNCFG);
    // Statements that read the adsorption record are skipped while it does not exist.
    ZQ_GLHHWCLSPARAM* rec = classRecord();
    if (rec) a(ADSTERMSET, range(1, rec->NADSTERM.v()), 3);
    const ZQ_SetValue& terms = ADSTERMSET.contents();
    if (rec) {
        // The terms' active components, in the order the terms name them.
        ZQ_SetValue united = ACTIVECOMPS.contents();
        united.clear();
        for (const SetKey j : keys(terms))
            if (ZQ_ADSPARAM* term = find(rec->ADSPARAM, j.integer())) united += term->ACTIVECOMPS.contents();
        a(ACTIVECOMPS, united, 4);
    }
    const ZQ_SetValue& active = ACTIVECOMPS.contents();
    for (const SetKey i : keys(active)) a(lowerOf(at(CONCUSER, active, i.index())), 0, 5);
    // The class's concentration type: every match assigns, so the last one remains.
    if (cfg && rec)
        for (const SetKey c : keys(cfg->CONCTYPESET.contents()))
            if (rates::concTypeMatches(*cfg, c.integer(), rec->PHASE.v(), rec->CBASIS.v())) a(ICLSCONCTYPE, c.integer(), 6);
    a(ADSSCALE.SPEC(), ZQ_SPEC_FIXED, 7);
    a(ADSSCALE, 1.0, 8);
    for (const SetKey j : keys(terms)) a(specOf(at(KADTERMSCALE, terms, j.index())), ZQ_SPEC_FIXED, 9);
    for (const SetKey j : keys(terms)) a(at(KADTERMSCALE, terms, j.index()), 1.0, 10);
    const ZQ_SetValue& comps = ComponentList.contents();
    auto eachPair = [&](auto&& statement) {
        for (const SetKey j : keys(terms))
            for (const SetKey i : keys(comps)) statement(at(ADSCOMPDRVFORCETERM, terms, j.index(), comps, i.index()));
    };
    eachPair([&](ZQ_REALVARIABLE* e) { a(specOf(e), ZQ_SPEC_FIXED, 11); });
    eachPair([&](ZQ_REALVARIABLE* e) { a(e, 1.0, 12); });
    eachPair([&](ZQ_REALVARIABLE* e) { a(lowerOf(e), 0, 13); });
    if (!rec) return;

    const bool pressure = rates::partialPressure(rec->CBASIS.v());
    const bool scaled = pressure && rates::newtonsPerSquareMetre(rec->PRESUNIT.v());
    // Each term's adsorption constant at 25 C, as the scale of its term.
    const std::optional<double> offset = rates::valueOf(C_TO_K);
    for (const SetKey j : keys(terms)) {
        ZQ_REALVARIABLE* scale = at(KADTERMSCALE, terms, j.index());
        if (!scaled) {
            a(scale, 1, 15);
            continue;
        }
        double k[4];
        if (!offset || !rates::coefficients(rec->KADSCOEF, j.integer(), k)) continue;
        const double tr = 25 + *offset;
        a(scale, std::exp((k[0] + k[1] / tr) + (k[2] * std::log(tr) + k[3] * tr)), 14);
    }
    // A gauge unit's offset keeps the unconverted concentration at or above zero.
    if (pressure && rec->CONCUNITCONV2.v() > 0.001)
        for (const SetKey i : keys(active))
            a(lowerOf(at(CONCUSER, active, i.index())), (-1 * rec->CONCUNITCONV2.v()) / rec->CONCUNITCONV1.v(), 16);
    // The power terms of the terms' own components are solved for.
    for (const SetKey j : keys(terms)) {
        ZQ_ADSPARAM* term = find(rec->ADSPARAM, j.integer());
        for (const SetKey i : keys(contentsOf(term, &ZQ_ADSPARAM::ACTIVECOMPS)))
            a(specOf(find(ADSCOMPDRVFORCETERM, j.integer(), i.text())), ZQ_SPEC_FREE, 17);
    }
    // The expression at 25 C with every active partial pressure at 1 bar.
    if (scaled && rec->NADSTERM.v() >= 1) {
        const std::optional<double> bar = rates::valueOf(BAR_TO_N_M2);
        bool complete = bar.has_value();
        double sum = 0;
        for (const SetKey j : keys(terms)) {
            ZQ_REALVARIABLE* scale = at(KADTERMSCALE, terms, j.index());
            ZQ_ADSPARAM* term = find(rec->ADSPARAM, j.integer());
            complete = complete && scale && term;
            if (!complete) break;
            double product = 1;
            for (const SetKey i : keys(term->ACTIVECOMPS.contents())) {
                ZQ_REALVARIABLE* exponent = find(term->EXPONENT, i.text());
                complete = complete && exponent;
                if (exponent) product *= std::pow(*bar, exponent->v());
            }
            sum += scale->v() * product;
        }
        if (complete) a(ADSSCALE, std::pow(sum, rec->ADS_POWER.v()), 18);
    } else {
        a(ADSSCALE, 1.0, 19);
    }
}

template <class Pass>
void ZQ_GLHHWCLSDIST::statements(Pass& p) {
    ZQ_ARTRXNCFG* cfg = p.ref(IRXNCFG);
    ZQ_INTEGERPARAMETER* icls = cfg ? p.link(ICLS) : nullptr;
    ZQ_ARTCLSPARAMUNION* cls = icls ? p.at(cfg->CLSPARAM, p.read(*icls)) : nullptr;
    ZQ_GLHHWCLSPARAM* rec = cls ? p.at(cls->GLHHW, p.read(ISUBCLS)) : nullptr;
    ZQ_TEMPERATURE* t = rec ? p.link(T) : nullptr;
    ZQ_REALPARAMETER* offset = t ? p.link(C_TO_K) : nullptr;
    if (!offset) return;
    const ZQ_SetValue& terms = ADSTERMSET.contents();

    // The adsorption constant of each term: its logarithm from the coefficients, and itself.
    for (const SetKey j : keys(terms)) {
        const int term = j.integer();
        auto tk = [&] { return var(t) + var(offset); };
        ZQ_REALVARIABLE* lnk = p.at(LNKADS, term);
        p.equation("LnKadsTerm", 35,
                   var(lnk) - ((var(p.at(rec->KADSCOEF, term, 1)) + var(p.at(rec->KADSCOEF, term, 2)) / tk()) +
                               (var(p.at(rec->KADSCOEF, term, 3)) * log(tk()) + var(p.at(rec->KADSCOEF, term, 4)) * tk())));
        p.equation("KadsTerm", 35, var(p.at(KADS, term)) - exp(var(lnk)));
    }

    // Each active component's concentration in the user's units, from the class's
    // concentration type; none matching the class's phase and basis is reported, never
    // replaced by a type an earlier pass left.
    const ZQ_SetValue& active = ACTIVECOMPS.contents();
    if (active.SetSize() > 0) {
        bool matched = false;
        for (const SetKey c : keys(cfg->CONCTYPESET.contents()))
            matched = matched || rates::concTypeMatches(*cfg, c.integer(), p.read(rec->PHASE), p.read(rec->CBASIS));
        if (!matched) {
            p.missing("class " + std::to_string(p.read(*icls)) + " subclass " + std::to_string(p.read(ISUBCLS)) +
                      ": no concentration type of the configuration has its phase (" + p.read(rec->PHASE) +
                      ") and basis (" + p.read(rec->CBASIS) + ")");
            return;
        }
        ZQ_MF2CONC* conc = p.at(p.link(DRVFORCE), p.read(ICLSCONCTYPE));
        if (!conc) return;
        for (const SetKey i : keys(active))
            p.equation(3, 36, var(at(CONCUSER, active, i.index())) -
                                  (var(p.at(conc->CONC, i.text())) - var(rec->CONCUNITCONV2)) / var(rec->CONCUNITCONV1));
    }

    // The power term of each term's components, as a program or by the power routine; the
    // method is asked for every pair.
    for (const SetKey j : keys(terms)) {
        ZQ_ADSPARAM* term = p.at(rec->ADSPARAM, j.integer());
        if (!term) return;
        for (const SetKey i : keys(term->ACTIVECOMPS.contents())) {
            ZQ_ARTRXNCFGMODEL* cm = rates::configurationModel(p, ICFG, IRXNCFGMODEL);
            if (!cm) return;
            ZQ_REALVARIABLE* cu = p.at(CONCUSER, i.text());
            ZQ_REALVARIABLE* exponent = p.at(term->EXPONENT, i.text());
            ZQ_REALVARIABLE* power = p.at(ADSCOMPDRVFORCETERM, j.integer(), i.text());
            if (is("Standard", p.read(cm->POWMETHOD)))
                p.equation(4, 37, 1 - var(power) / pow(max(var(cu), 1e-35), var(exponent)));
            else
                p.procedure(proc<ZQProc_PPOW>, {5, 37, 355555536, 0},
                            [&](Binder& b) { b(cu)(exponent)(&cm->EPSPOW)(power); });
        }
    }

    // The expression: 1 without terms, else the scaled sum of the terms to the adsorption power.
    if (p.read(rec->NADSTERM) == 0) {
        p.equation(6, 38, -1.0 + var(ADSEXPRESS));
        return;
    }
    p.equation("AdsExpressTerm", 38,
               var(ADSEXPRESS) -
                   (1.0 / var(ADSSCALE)) * pow(sum(terms,
                                                   [&](int k) {
                                                       const int j = static_cast<int>(terms.integerItem(k));
                                                       ZQ_ADSPARAM* term = find(rec->ADSPARAM, j);
                                                       return var(p.at(KADS, j)) *
                                                              product(contentsOf(term, &ZQ_ADSPARAM::ACTIVECOMPS),
                                                                      [&, j](const char* i) {
                                                                          return var(p.at(ADSCOMPDRVFORCETERM, j, i));
                                                                      });
                                                   }),
                                               var(rec->ADS_POWER)));
}
FRAME_STATEMENTS(ZQ_GLHHWCLSDIST, statements)

FRAME_DEFINE(ZQ_GLHHWCLSDIST)
