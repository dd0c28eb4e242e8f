// Stand-in rigorous liquid and free-water routines: organic-liquid enthalpy and molar
// density (plain and polymer forms), free-water enthalpy and molar density, and the water
// K-value between free water and an organic liquid. The model is common/thermo.h.

#include <cmath>
#include <vector>

#include "common/routine_support.h"
#include "common/thermo.h"

using routines::Args;
namespace thermo = routines::thermo;

namespace {

// (T, P, X, ... -> H): sum x_i h_i(T), with derivatives by T, P and each x_i.
void liquidEnthalpy(const Args& a, long long* fail) {
    if (!thermo::physicalState(a.in(0), a.in(1))) return;
    routines::mixtureOfT(a, fail, [](const routines::Components& m, long long i, double t, double& h, double& cp) {
        thermo::D2 v;
        if (!thermo::liquidEnthalpy(m[i], t, v)) {
            routines::refuse(thermo::whyNoPureLiquid(m[i], i, t));
            return false;
        }
        h = v.v;
        cp = v.t;
        return true;
    });
}

// (T, P, X, ... -> RHO): ideally mixed molar volumes, with derivatives.
void liquidDensity(const Args& a, long long* fail) {
    const long long nc = a.inDims[0];
    thermo::Mixture m;
    if (!m.fromCurrentList(nc) || !thermo::physicalState(a.in(0), a.in(1))) return;
    double rho, dT;
    double* dx = a.wantsDerivatives() ? &a.derivative(0, 2) : nullptr;
    if (!thermo::liquidDensity(m, a.inArray(2), a.in(0), rho, &dT, dx))
        return routines::refuse(thermo::whyNoCondensedMixtureDensity(m, a.inArray(2), a.in(0)));
    a.out(0) = rho;
    if (dx) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// (T, P, X1, ... -> KLW): x2_w = K x1_w between pure free water and the organic liquid X1,
// K = gamma_w(X1), with derivatives by T, P and each x1_i.
void waterKValue(const Args& a, long long* fail) {
    const long long nc = a.inDims[0];
    thermo::Mixture m;
    if (!m.fromCurrentList(nc)) return;
    if (m.water < 0) return routines::refuse(thermo::whyNoWater());
    if (!thermo::physicalState(a.in(0), a.in(1))) return;
    std::vector<double> lng(static_cast<std::size_t>(nc)), dT(lng.size()), dx(lng.size() * lng.size());
    const bool want = a.wantsDerivatives();
    if (!thermo::lnActivityCoefficients(m, a.in(0), a.inArray(2), lng.data(), dT.data(), want ? dx.data() : nullptr))
        return routines::refuse(thermo::whyNoActivityCoefficients(m, a.inArray(2)));
    const std::size_t w = static_cast<std::size_t>(m.water);
    const double k = std::exp(lng[w]);
    if (!std::isfinite(k)) return routines::refuse(thermo::noFiniteActivityCoefficient(m.water, a.in(0)));
    a.out(0) = k;
    if (want) {
        for (long long e = 0; e < a.nIn; ++e) a.derivative(0, e) = 0.0;
        a.derivative(0, 0) = k * dT[w];
        for (long long j = 0; j < nc; ++j) a.derivative(0, 2 + j) = k * dx[w * static_cast<std::size_t>(nc) + static_cast<std::size_t>(j)];
    }
    *fail = 0;
}

}  // namespace

EQX_ROUTINE_CALLING(DE55RE_gpidlhx, liquidEnthalpy(a, fail))
EQX_ROUTINE_CALLING(DE55RE_gpidlmx, liquidDensity(a, fail))

// Polymer forms (T, P, X, ZMOMC, SFLOWC, SMOMC -> H or RHO): segments add nothing here.
EQX_ROUTINE_CALLING(DE55RE_gpipenth, liquidEnthalpy(a, fail))
EQX_ROUTINE_CALLING(DE55RE_gpipden, liquidDensity(a, fail))

// Free-water molar enthalpy (T, P -> H), with derivatives.
EQX_ROUTINE void DE55RE_gpidlhw(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const eqx::ComponentData* water = thermo::waterData();
    thermo::D2 h;
    if (!water) return routines::refuse(thermo::whyNoWater());
    if (!thermo::physicalState(a.in(0), a.in(1))) return;
    if (!thermo::liquidEnthalpy(*water, a.in(0), h))
        return routines::refuse(thermo::whyNoPureLiquid(*water, thermo::waterIndex(), a.in(0)));
    a.out(0) = h.v;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = h.t;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// Free-water molar density (T, P -> RHO), with derivatives.
EQX_ROUTINE void DE55RE_gpidlmw(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const eqx::ComponentData* water = thermo::waterData();
    double rho, dT;
    if (!water) return routines::refuse(thermo::whyNoWater());
    if (!thermo::physicalState(a.in(0), a.in(1))) return;
    if (!thermo::condensedDensity(*water, a.in(0), rho, &dT))
        return routines::refuse(thermo::noCondensedDensity(thermo::waterIndex(), a.in(0)));
    a.out(0) = rho;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

EQX_ROUTINE_CALLING(DE55RE_gpiklw, waterKValue(a, fail))

// Polymer form (T, P, X1, ZMOMC, SFLOWC, SMOMC -> KLW).
EQX_ROUTINE_CALLING(DE55RE_gpipklw, waterKValue(a, fail))
