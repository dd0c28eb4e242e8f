// Stand-in rigorous liquid and free-water routines: organic-liquid enthalpy and molar
// density (plain and polymer forms), free-water enthalpy and molar density, and the water
// K-value between free water and an organic liquid. The model is common/liquid_model.h.

#include <cmath>

#include "common/liquid_model.h"
#include "common/routine_support.h"

using routines::Args;
using routines::Components;
namespace liquid = routines::liquid;

namespace {

// (T, P, X, ... -> H): sum x_i h_i(T), with derivatives by T, P and each x_i.
void liquidEnthalpy(const Args& a, long long* fail) {
    routines::mixtureOfT(a, fail, liquid::enthalpy, routines::cpIdeal);
}

// (T, P, X, ... -> RHO): ideally mixed molar volumes, with derivatives.
void liquidDensity(const Args& a, long long* fail) {
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    double rho, dT;
    double* dx = a.wantsDerivatives() ? &a.derivative(0, 2) : nullptr;
    if (!liquid::mixtureDensity(comps, nc, a.inArray(2), a.in(0), rho, dT, dx)) return;
    a.out(0) = rho;
    if (dx) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// (T, P, X1, ... -> KLW), with derivatives by T, P and each x1_i.
void waterKValue(const Args& a, long long* fail) {
    const long long nc = a.inDims[0];
    Components comps;
    const long long w = liquid::waterIndex();
    if (!comps.load(nc) || w < 0) return;
    double dT, dxw;
    a.out(0) = liquid::waterK(a.in(0), a.inArray(2)[w], dT, dxw);
    if (a.wantsDerivatives()) {
        for (long long e = 0; e < a.nIn; ++e) a.derivative(0, e) = 0.0;
        a.derivative(0, 0) = dT;
        a.derivative(0, 2 + w) = dxw;
    }
    *fail = 0;
}

}  // namespace

EQX_ROUTINE void DE55RE_gpidlhx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    liquidEnthalpy(a, fail);
}

EQX_ROUTINE void DE55RE_gpidlmx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    liquidDensity(a, fail);
}

// Polymer forms (T, P, X, ZMOMC, SFLOWC, SMOMC -> H or RHO): segments add nothing here.
EQX_ROUTINE void DE55RE_gpipenth(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    liquidEnthalpy(a, fail);
}

EQX_ROUTINE void DE55RE_gpipden(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    liquidDensity(a, fail);
}

// Free-water molar enthalpy (T, P -> H), with derivatives.
EQX_ROUTINE void DE55RE_gpidlhw(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const eqx::ComponentData* water = liquid::waterData();
    if (!water) return;
    a.out(0) = liquid::enthalpy(*water, a.in(0));
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = routines::cpIdeal(*water, a.in(0));
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// Free-water molar density (T, P -> RHO), with derivatives.
EQX_ROUTINE void DE55RE_gpidlmw(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const eqx::ComponentData* water = liquid::waterData();
    if (!water) return;
    const double rho = liquid::density(*water, a.in(0));
    if (!(rho > 0.0)) return;
    a.out(0) = rho;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = liquid::densitySlope(*water);
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

EQX_ROUTINE void DE55RE_gpiklw(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    waterKValue(a, fail);
}

// Polymer form (T, P, X1, ZMOMC, SFLOWC, SMOMC -> KLW).
EQX_ROUTINE void DE55RE_gpipklw(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    waterKValue(a, fail);
}
