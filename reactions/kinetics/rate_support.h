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

}  // namespace rates
