// The custom rate model: where it finds its reaction, the two products over the reaction's
// forward active components, and its assignment pass.
//
// Every statement that reads the reaction record, the custom record or a linked element that
// does not exist is skipped: the next sweep catches up, and the counting pass names what is
// still missing. Without a custom record (a reaction of another class) nothing is copied.

#include <cmath>
#include <limits>
#include <optional>

#include "reactions/config/config_models.h"

using namespace frame;

namespace {

// The product of factor(i) over the reaction record's forward active components in set
// order, but for the one at position `skip`; nothing while the record or a factor is missing.
template <class Factor>
std::optional<double> product(ZQ_CUSTOMRXNRATE& m, int skip, Factor factor) {
    ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(m);
    if (!rp) return std::nullopt;
    double result = 1.0;
    int counter = skip;
    for (const SetKey i : keys(rp->ACTIVECOMPS.contents())) {
        if (counter != 0) {
            const std::optional<double> f = factor(*rp, i);
            if (!f) return std::nullopt;
            result *= *f;
        }
        --counter;
    }
    return result;
}

std::optional<double> pressureUnitScale(ZQ_CUSTOMRXNRATE& m, int skip) {
    ZQ_REALPARAMETER* scale = m.BAR_TO_N_M2.GlobalLink();
    if (!scale) return std::nullopt;
    return product(m, skip, [&](ZQ_ARTRXNPARAMUNION& rp, const SetKey& i) -> std::optional<double> {
        const ZQ_REALVARIABLE* exponent = find(rp.EXPONENT, i.str());
        if (!exponent) return std::nullopt;
        return std::pow(scale->v(), exponent->v());
    });
}

std::optional<double> drivingForceProduct(ZQ_CUSTOMRXNRATE& m, int skip) {
    return product(m, skip, [&](ZQ_ARTRXNPARAMUNION&, const SetKey& i) -> std::optional<double> {
        const ZQ_REALVARIABLE* term = find(m.COMPDRVFORCETERM, i.str());
        if (!term) return std::nullopt;
        return term->v();
    });
}

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The element of an array reached through a link, by key, or null.
template <class A>
typename A::Element* linked(ZQ_External<A>& link, const char* key) {
    A* a = link.ExternalLink();
    return a && key && *key ? find(*a, key) : nullptr;
}

}  // namespace

double ZQ_CUSTOMRXNRATE::PressureUnitScale(int skip) { return pressureUnitScale(*this, skip).value_or(kNone); }
double ZQ_CUSTOMRXNRATE::DrivingForceProduct(int skip) { return drivingForceProduct(*this, skip).value_or(kNone); }

void ZQ_CUSTOMRXNRATE::assignments(const Assignments& a) {
    a(BAR_TO_N_M2, 100000.0, 1);
    a(C_TO_K, 273.15, 2);
    a(HR_TO_S, 3600.0, 3);
    a(R, 8.31433, 4);
    const ZQ_SetValue& components = ComponentList.contents();
    for (int k = 0; k < components.SetSize(); ++k) a(at(GAMMA, components, k), 1.0, 5);
    for (int k = 0; k < components.SetSize(); ++k) a(at(GAMMA1, components, k), 1.0, 6);
    for (int k = 0; k < components.SetSize(); ++k) a(at(GAMMA2, components, k), 1.0, 7);
    for (int k = 0; k < components.SetSize(); ++k) a(at(GAMMASL, components, k), 1.0, 8);
    a(DFC, 1.0, 9);
    a(DFCREV, 0.0, 10);

    ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(*this);
    if (rp) {
        ZQ_SetValue all = rp->ACTIVECOMPS.contents();
        all += rp->ACTIVECOMPSREV.contents();
        a(ACTIVECOMPS, all, 11);
    }
    const ZQ_SetValue& active = ACTIVECOMPS.contents();
    for (int k = 0; k < active.SetSize(); ++k) a(lowerOf(at(CONCUSER, active, k)), 0, 12);
    a(DRVSCALE.SPEC(), ZQ_SPEC_FIXED, 13);
    a(DRVSCALE, 1.0, 14);
    a(CUSTOMTERM.SPEC(), ZQ_SPEC_FIXED, 15);
    a(CUSTOMTERM, 1, 16);
    if (rp) {
        const ZQ_SetValue& forward = rp->ACTIVECOMPS.contents();
        for (int k = 0; k < forward.SetSize(); ++k) a(lowerOf(at(COMPDRVFORCETERM, forward, k)), 0, 17);
        const ZQ_SetValue& reverse = rp->ACTIVECOMPSREV.contents();
        for (int k = 0; k < reverse.SetSize(); ++k) a(lowerOf(at(COMPDRVFORCETERMREV, reverse, k)), 0, 18);
    }

    // The custom record's variable list, four fields of each variable.
    if (ZQ_CUSTOMRXNPARAM* cp = rp ? optional(rp->CUSTOM) : nullptr) {
        a(VARNAMELIST, cp->VARNAMELIST, 19);
        a(OUTPUTVARNAME, cp->OUTPUTVARNAME, 20);
        for (const SetKey v : keys(VARNAMELIST.contents())) {
            ZQ_CUSTOMVARSTRUCT* own = find(CUSTOMVARS, v.str());
            ZQ_CUSTOMVARSTRUCT* theirs = find(cp->CUSTOMVARS, v.str());
            a(member(own, &ZQ_CUSTOMVARSTRUCT::VARTYPE), member(theirs, &ZQ_CUSTOMVARSTRUCT::VARTYPE), 21);
            a(member(own, &ZQ_CUSTOMVARSTRUCT::VARCOMP), member(theirs, &ZQ_CUSTOMVARSTRUCT::VARCOMP), 22);
            a(member(own, &ZQ_CUSTOMVARSTRUCT::VARPHASE), member(theirs, &ZQ_CUSTOMVARSTRUCT::VARPHASE), 23);
            a(member(own, &ZQ_CUSTOMVARSTRUCT::VARUNITS), member(theirs, &ZQ_CUSTOMVARSTRUCT::VARUNITS), 24);
        }
    }
    if (!rp) return;

    // Concentrations in the user's units, with a lower bound below zero for gauge pressures.
    const double offset = rp->CONCUNITCONV2.v(), factor = rp->CONCUNITCONV1.v();
    if (is("Partial pressure", rp->CBASIS.v()) && offset > 0.001)
        for (int k = 0; k < active.SetSize(); ++k) a(lowerOf(at(CONCUSER, active, k)), -offset / factor, 25);
    ZQ_INTEGERPARAMETER* conctype = IRXNCONCTYPE.ExternalLink();
    ZQ_ARRAY_I<ZQ_MF2CONC>* drivers = active.SetSize() > 0 ? DRVFORCE.ExternalLink() : nullptr;
    ZQ_MF2CONC* driver = drivers && conctype ? find(*drivers, conctype->v()) : nullptr;
    for (int k = 0; k < active.SetSize() && driver; ++k)
        if (const ZQ_POS_LARGE* conc = find(driver->CONC, active.item(k)))
            a(at(CONCUSER, active, k), (conc->v() - offset) / factor, 26);

    if (!is("Custom", rp->RXNCLASS.v())) return;

    // The rate constant as its "RateConstant" form gives it, also for partial pressures in N/sqm.
    ZQ_STRINGPARAMETER* irxn = IRXN.ExternalLink();
    const char* reaction = irxn ? irxn->v() : "";
    ZQ_POS_LARGE* k = linked(K, reaction);
    ZQ_TEMPERATURE* t = T.ExternalLink();
    ZQ_REALPARAMETER* cToK = C_TO_K.GlobalLink();
    ZQ_REALPARAMETER* r = R.GlobalLink();
    const bool state = t && cToK && r;
    const char* method = rp->KMETHOD.v();
    if (is("Standard", method)) {
        if (state) {
            const double tk = t->v() + cToK->v();
            a(k,
              std::pow(tk, rp->TEMP_EXP.v()) * rp->PRE_EXP.v() *
                  std::exp((-1e6 * rp->ACT_ENERGY.v()) / (r->v() * tk)),
              27);
        }
    } else if (is("Reference", method)) {
        if (state) {
            const double tk = t->v() + cToK->v(), tr = rp->TREF.v() + cToK->v();
            a(k,
              std::pow(tk / tr, rp->TEMP_EXP.v()) * rp->PRE_EXP.v() *
                  std::exp(-((1e6 * rp->ACT_ENERGY.v() / r->v()) * (1 / tk - 1 / tr))),
              28);
        }
    } else {
        a(k, 0, 29);
    }

    // The power terms, the driving-force scale and term, and the forward-only settings.
    const ZQ_SetValue& forward = rp->ACTIVECOMPS.contents();
    for (int j = 0; j < forward.SetSize(); ++j) {
        const ZQ_REALVARIABLE* conc = at(CONCUSER, forward, j);
        const ZQ_REALVARIABLE* exponent = at(rp->EXPONENT, forward, j);
        if (conc && exponent) a(at(COMPDRVFORCETERM, forward, j), std::pow(1e-35 + conc->v(), exponent->v()), 30);
    }
    if (is("Partial pressure", rp->CBASIS.v()) && is("N/sqm", rp->PRESUNIT.v())) {
        if (const std::optional<double> scale = pressureUnitScale(*this, -1)) a(DRVSCALE, *scale, 31);
    } else {
        a(DRVSCALE, 1.0, 32);
    }
    if (const std::optional<double> terms = drivingForceProduct(*this, -1))
        a(linked(DRVFORCETERM, reaction), (1 / DRVSCALE.v()) * DFC.v() * *terms, 33);
    a(DFC, 1.0, 34);
    a(linked(DRVFORCETERMREV, reaction), 0.0, 35);
    a(linked(KREV, reaction), 0.0, 36);
}

FRAME_DEFINE(ZQ_CUSTOMRXNRATE)
