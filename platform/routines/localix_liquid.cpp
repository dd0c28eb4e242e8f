// Stand-in local liquid and free-water routines and the free-water split parameter routine.
// The parameter routine fits a set holding the organic liquid (liquid 1) and the free water
// (liquid 2); the local routines then read only the set: heat capacities frozen at the
// fitting temperature, densities of the fitted compositions.

#include <cmath>

#include "common/liquid_model.h"
#include "common/local_sets.h"
#include "common/routine_support.h"

using routines::Args;
using routines::Components;
using routines::local::ParameterSet;
namespace liquid = routines::liquid;
namespace local = routines::local;

namespace {

// Mass density of a set's liquid (1 or 2) at T and its derivative by T.
bool liquidMassDensity(const ParameterSet& s, long long number, double t, double& rhom, double& dT) {
    if (number != 1 && number != 2) return false;
    const std::vector<double>& x = s.liquid[number - 1];
    const long long n = static_cast<long long>(s.data.size());
    if (static_cast<long long>(x.size()) != n) return false;
    double rho, rhoT;
    if (!liquid::mixtureDensity(s.data, n, x.data(), t, rho, rhoT, nullptr)) return false;
    double mw = 0.0;
    for (long long i = 0; i < n; ++i) mw += x[static_cast<std::size_t>(i)] * s.data[static_cast<std::size_t>(i)].mw;
    rhom = mw * rho;
    dT = mw * rhoT;
    return true;
}

const eqx::ComponentData* setWater(const ParameterSet* s) {
    return s && s->water >= 0 ? &s->data[static_cast<std::size_t>(s->water)] : nullptr;
}

}  // namespace

// Free-water split parameters (T, P, X1, LF1, LF2, KLW, HL1, HL2, RHOML1, RHOML2, RHOL1, RHOL2,
// MWL1 -> DSID). The output word holds the last number returned; a new set is fitted at pre-
// and post-calls and when that number is unknown, so residual calls at a valid set keep it.
EQX_ROUTINE void DE55RE_gpllwe(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    const long long w = liquid::waterIndex();
    if (!comps.load(nc) || w < 0) return;
    const double preset = a.out(0);
    if (a.callType == 1 || a.callType == 2 || !local::findSet(preset, nc)) {
        ParameterSet s = local::fitSet(comps, a.in(0), a.inArray(2));
        s.water = w;
        s.liquid[1].assign(static_cast<std::size_t>(nc), 0.0);
        s.liquid[1][static_cast<std::size_t>(w)] = 1.0;
        a.out(0) = local::addSet(std::move(s));
    }
    if (a.wantsDerivatives())
        for (long long e = 0; e < a.nIn; ++e) a.derivative(0, e) = 0.0;
    *fail = 0;
}

// Local liquid molar enthalpy (T, X, DSID, liquid number -> H) = sum x_i cp_i (T - 25), with
// derivatives.
EQX_ROUTINE void DE55RE_gpplex(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    const ParameterSet* s = local::findSet(a.in(2), nc);
    const long long number = a.inInteger(3);
    if (!s || (number != 1 && number != 2)) return;
    const double dt = a.in(0) - routines::kReferenceT;
    const double* x = a.inArray(1);
    double h = 0.0, dT = 0.0;
    for (long long i = 0; i < nc; ++i) {
        h += x[i] * s->cp[static_cast<std::size_t>(i)] * dt;
        dT += x[i] * s->cp[static_cast<std::size_t>(i)];
    }
    a.out(0) = h;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        for (long long i = 0; i < nc; ++i) a.derivative(0, 1 + i) = s->cp[static_cast<std::size_t>(i)] * dt;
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
    if (!s || !liquidMassDensity(*s, a.inInteger(2), a.in(0), rhom, dT)) return;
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
    if (!s) return;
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

// Local free-water molar enthalpy (T, DSID -> H) = cp_w (T - 25).
EQX_ROUTINE void DE55RE_gppwex(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const ParameterSet* s = local::findSet(a.in(1));
    if (!setWater(s)) return;
    const double cp = s->cp[static_cast<std::size_t>(s->water)];
    a.out(0) = cp * (a.in(0) - routines::kReferenceT);
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = cp;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// Local free-water mass density (T, DSID -> RHOM).
EQX_ROUTINE void DE55RE_gppwdx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const ParameterSet* s = local::findSet(a.in(1));
    const eqx::ComponentData* water = setWater(s);
    if (!water) return;
    const double rho = liquid::density(*water, a.in(0));
    if (!(rho > 0.0)) return;
    a.out(0) = water->mw * rho;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = water->mw * liquid::densitySlope(*water);
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// Local water K-value (T, DSID -> KLW) at the set's organic composition.
EQX_ROUTINE void DE55RE_gppklw(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const ParameterSet* s = local::findSet(a.in(1));
    if (!setWater(s) || s->liquid[0].size() != s->data.size()) return;
    double dT, dxw;
    a.out(0) = liquid::waterK(a.in(0), s->liquid[0][static_cast<std::size_t>(s->water)], dT, dxw);
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}
