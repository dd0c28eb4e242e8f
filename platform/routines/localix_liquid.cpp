// Stand-in local liquid and free-water routines and the free-water split parameter routine.
// The parameter routine fits a set holding the organic liquid (liquid 1) and the free water
// (liquid 2); the local routines then read only the set: enthalpies extrapolated linearly
// from the fitting temperature, densities of the fitted compositions.

#include <cmath>
#include <string>

#include "common/local_sets.h"
#include "common/routine_support.h"
#include "common/thermo.h"

using routines::Args;
using routines::Components;
using routines::local::ParameterSet;
namespace thermo = routines::thermo;
namespace local = routines::local;

namespace {

// A set's liquid number, 1 or 2; false, with the cause reported, for another.
bool liquidNumber(long long number) {
    if (number == 1 || number == 2) return true;
    routines::refuse("liquid " + std::to_string(number) + " is neither 1 nor 2");
    return false;
}

// Mass density of a set's liquid (1 or 2) at T and its derivative by T; false, with the cause
// reported, where it has none.
bool liquidMassDensity(const ParameterSet& s, long long number, double t, double& rhom, double& dT) {
    if (!liquidNumber(number)) return false;
    const std::vector<double>& x = s.liquid[number - 1];
    const long long n = static_cast<long long>(s.data.size());
    if (static_cast<long long>(x.size()) != n) {
        routines::refuse("parameter set " + std::to_string(s.id) + " was fitted without a liquid " +
                         std::to_string(number));
        return false;
    }
    thermo::Mixture m;
    for (const eqx::ComponentData& c : s.data) m.data.push_back(&c);
    double rho, rhoT;
    if (!thermo::liquidDensity(m, x.data(), t, rho, &rhoT)) {
        routines::refuse(thermo::whyNoCondensedMixtureDensity(m, x.data(), t));
        return false;
    }
    double mw = 0.0;
    for (long long i = 0; i < n; ++i) mw += x[static_cast<std::size_t>(i)] * s.data[static_cast<std::size_t>(i)].mw;
    rhom = mw * rho;
    dT = mw * rhoT;
    return true;
}

// The free water of the set of number id; null, with the cause reported, where no set has that
// number or the set was fitted without free water.
const ParameterSet* setWithWater(double id) {
    const ParameterSet* s = local::findSet(id);
    if (!s) {
        routines::refuse(local::noSet(id));
        return nullptr;
    }
    if (s->water < 0) {
        routines::refuse("parameter set " + std::to_string(s->id) + " was fitted without free water");
        return nullptr;
    }
    return s;
}

}  // namespace

// Free-water split parameters (T, P, X1, LF1, LF2, KLW, HL1, HL2, RHOML1, RHOML2, RHOL1, RHOL2,
// MWL1 -> DSID). The output word holds the last number returned; a new set is fitted at pre-
// and post-calls and when that number is unknown, so residual calls at a valid set keep it.
EQX_ROUTINE void DE55RE_gpllwe(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    const long long w = thermo::waterIndex();
    if (!comps.load(nc)) return;
    if (w < 0) return routines::refuse(thermo::whyNoWater());
    if (!thermo::physicalState(a.in(0), a.in(1))) return;
    const double preset = a.out(0);
    if (a.callType == 1 || a.callType == 2 || !local::findSet(preset, nc)) {
        ParameterSet s;
        if (!local::fitSet(comps, a.in(0), a.in(1), a.inArray(2), nullptr, s))
            return routines::refuse(local::whyNoFit(comps, a.in(0)));
        s.water = w;
        s.liquid[1].assign(static_cast<std::size_t>(nc), 0.0);
        s.liquid[1][static_cast<std::size_t>(w)] = 1.0;
        a.out(0) = local::addSet(std::move(s));
    }
    if (a.wantsDerivatives())
        for (long long e = 0; e < a.nIn; ++e) a.derivative(0, e) = 0.0;
    *fail = 0;
}

// Local liquid molar enthalpy (T, X, DSID, liquid number -> H) = sum x_i (h_i + cp_i (T -
// T_fit)), with derivatives.
EQX_ROUTINE void DE55RE_gpplex(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    const ParameterSet* s = local::findSet(a.in(2), nc);
    const long long number = a.inInteger(3);
    if (!s) return routines::refuse(local::noSet(a.in(2), nc));
    if (!liquidNumber(number) || !thermo::physicalTemperature(a.in(0))) return;
    const double dt = a.in(0) - s->t;
    const double* x = a.inArray(1);
    double h = 0.0, dT = 0.0;
    for (long long i = 0; i < nc; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        h += x[i] * (s->hLiquid[I] + s->cpLiquid[I] * dt);
        dT += x[i] * s->cpLiquid[I];
    }
    a.out(0) = h;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        for (long long i = 0; i < nc; ++i)
            a.derivative(0, 1 + i) = s->hLiquid[static_cast<std::size_t>(i)] + s->cpLiquid[static_cast<std::size_t>(i)] * dt;
        a.derivative(0, 1 + nc) = 0.0;
        a.derivative(0, 2 + nc) = 0.0;
    }
    *fail = 0;
}

// Local liquid mass density (T, DSID, liquid number -> RHOM) of the set's liquid.
EQX_ROUTINE void DE55RE_gppldx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const ParameterSet* s = local::findSet(a.in(1));
    double rhom, dT;
    if (!s) return routines::refuse(local::noSet(a.in(1)));
    if (!thermo::physicalTemperature(a.in(0)) || !liquidMassDensity(*s, a.inInteger(2), a.in(0), rhom, dT)) return;
    a.out(0) = rhom;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
        a.derivative(0, 2) = 0.0;
    }
    *fail = 0;
}

// Local mole weight (X, DSID -> MW), with derivatives.
EQX_ROUTINE void DE55RE_gpp0wx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    const ParameterSet* s = local::findSet(a.in(1), nc);
    if (!s) return routines::refuse(local::noSet(a.in(1), nc));
    const double* x = a.inArray(0);
    double mw = 0.0;
    for (long long i = 0; i < nc; ++i) mw += x[i] * s->data[static_cast<std::size_t>(i)].mw;
    a.out(0) = mw;
    if (a.wantsDerivatives()) {
        for (long long i = 0; i < nc; ++i) a.derivative(0, i) = s->data[static_cast<std::size_t>(i)].mw;
        a.derivative(0, nc) = 0.0;
    }
    *fail = 0;
}

// Local free-water molar enthalpy (T, DSID -> H) = h_w + cp_w (T - T_fit).
EQX_ROUTINE void DE55RE_gppwex(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const ParameterSet* s = setWithWater(a.in(1));
    if (!s || !thermo::physicalTemperature(a.in(0))) return;
    const std::size_t w = static_cast<std::size_t>(s->water);
    a.out(0) = s->hLiquid[w] + s->cpLiquid[w] * (a.in(0) - s->t);
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = s->cpLiquid[w];
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// Local free-water mass density (T, DSID -> RHOM).
EQX_ROUTINE void DE55RE_gppwdx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const ParameterSet* s = setWithWater(a.in(1));
    if (!s || !thermo::physicalTemperature(a.in(0))) return;
    const eqx::ComponentData* water = &s->data[static_cast<std::size_t>(s->water)];
    double rho, rhoT;
    if (!thermo::condensedDensity(*water, a.in(0), rho, &rhoT))
        return routines::refuse(thermo::noCondensedDensity(s->water, a.in(0)));
    a.out(0) = water->mw * rho;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = water->mw * rhoT;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// Local water K-value (T, DSID -> KLW) at the set's organic composition: gamma_w there, which
// does not depend on T.
EQX_ROUTINE void DE55RE_gppklw(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const ParameterSet* s = setWithWater(a.in(1));
    if (!s) return;
    if (s->liquid[0].size() != s->data.size())
        return routines::refuse("parameter set " + std::to_string(s->id) + " was fitted without a liquid 1");
    if (!thermo::physicalTemperature(a.in(0))) return;
    thermo::Mixture m;
    for (const eqx::ComponentData& c : s->data) m.data.push_back(&c);
    m.water = s->water;
    std::vector<double> lng(s->data.size()), dT(s->data.size());
    if (!thermo::lnActivityCoefficients(m, a.in(0), s->liquid[0].data(), lng.data(), dT.data()))
        return routines::refuse(thermo::whyNoActivityCoefficients(m, s->liquid[0].data()));
    const double k = std::exp(lng[static_cast<std::size_t>(s->water)]);
    a.out(0) = k;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = k * dT[static_cast<std::size_t>(s->water)];
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}
