#pragma once
// What the generalised-LHHW and equilibrium models share: the unit constants they assign to
// their global links, the tests of a record's basis and unit, a global's current value, the
// concentration type that matches a phase and basis, and the configuration model of the
// block's configuration looked up through the links.

#include <optional>

#include "frame/frame.h"
#include "reactions/config/config_models.h"

namespace rates {

inline constexpr double kBarToNm2 = 100000.0;
inline constexpr double kCelsiusToKelvin = 273.15;
inline constexpr double kHourToSecond = 3600.0;
inline constexpr double kGasConstant = 8.31433;  // kJ/kmol/K

inline bool partialPressure(const char* basis) { return frame::is("Partial pressure", basis); }
inline bool newtonsPerSquareMetre(const char* unit) { return frame::is("N/sqm", unit); }

// The current value of a global link, none while it links nothing.
inline std::optional<double> valueOf(ZQ_Global<ZQ_REALPARAMETER>& g) {
    if (ZQ_REALPARAMETER* p = g.GlobalLink()) return p->v();
    return std::nullopt;
}

// Whether concentration type c of the configuration is of this phase and basis (ignoring case).
inline bool concTypeMatches(ZQ_ARTRXNCFG& cfg, int c, const char* phase, const char* basis) {
    ZQ_STRINGPARAMETER* p = frame::find(cfg.ACTIVECONCTYPE, c, 1);
    ZQ_STRINGPARAMETER* b = frame::find(cfg.ACTIVECONCTYPE, c, 2);
    return p && b && frame::is(p->v(), phase) && frame::is(b->v(), basis);
}

// The four temperature coefficients of row j of a two-index coefficient array; false while
// one of them does not exist.
template <class Array>
bool coefficients(Array& table, int j, double (&k)[4]) {
    for (int c = 0; c < 4; ++c) {
        auto* e = frame::find(table, j, c + 1);
        if (!e) return false;
        k[c] = e->v();
    }
    return true;
}

// The configuration model IRXNCFGMODEL(ICFG), reported by the pass when it is missing.
template <class Pass>
ZQ_ARTRXNCFGMODEL* configurationModel(Pass& p, ZQ_External<ZQ_INTEGERPARAMETER>& icfg,
                                      ZQ_External<ZQ_ARRAY_I<ZQ_ARTRXNCFGMODEL>>& models) {
    ZQ_INTEGERPARAMETER* i = p.link(icfg);
    return i ? p.at(p.link(models), p.read(*i)) : nullptr;
}

// The same without a pass, for the assignments: null while something on the way is missing.
inline ZQ_ARTRXNCFGMODEL* configurationModel(ZQ_External<ZQ_INTEGERPARAMETER>& icfg,
                                             ZQ_External<ZQ_ARRAY_I<ZQ_ARTRXNCFGMODEL>>& models) {
    ZQ_INTEGERPARAMETER* i = icfg.ExternalLink();
    ZQ_ARRAY_I<ZQ_ARTRXNCFGMODEL>* m = models.ExternalLink();
    return i && m ? frame::find(*m, i->v()) : nullptr;
}

// The concentrations of a reaction's components in the user's units, from its record and its
// concentration converter DRVFORCE(IRXNCONCTYPE): a gauge unit's offset (above 0.001, on a
// partial-pressure basis) bounds each at the value of a zero concentration (statement `bound`),
// then each takes (CONC - offset) / factor (statement `bound` + 1), skipped while the
// converter or its element is missing.
template <class Array>
void userConcentrations(const frame::Assignments& a, Array& concuser, const ZQ_SetValue& active,
                        ZQ_ARTRXNPARAMUNION& rp, ZQ_External<ZQ_ARRAY_I<ZQ_MF2CONC>>& drvforce,
                        ZQ_External<ZQ_INTEGERPARAMETER>& type, int bound) {
    using frame::keys;
    using frame::SetKey;
    const double factor = rp.CONCUNITCONV1.v(), offset = rp.CONCUNITCONV2.v();
    if (partialPressure(rp.CBASIS.v()) && offset > 0.001)
        for (const SetKey i : keys(active)) a(frame::lowerOf(frame::at(concuser, active, i.index())), -offset / factor, bound);
    ZQ_ARRAY_I<ZQ_MF2CONC>* converters = drvforce.ExternalLink();
    ZQ_INTEGERPARAMETER* t = type.ExternalLink();
    ZQ_MF2CONC* conc = converters && t ? frame::find(*converters, t->v()) : nullptr;
    for (const SetKey i : keys(active)) {
        ZQ_POS_LARGE* c = conc ? frame::find(conc->CONC, i.text()) : nullptr;
        if (c) a(frame::at(concuser, active, i.index()), (c->v() - offset) / factor, bound + 1);
    }
}

}  // namespace rates
