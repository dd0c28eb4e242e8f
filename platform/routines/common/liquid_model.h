#pragma once
// The stand-in liquid model shared by the rigorous and local liquid routines:
//   pure-liquid enthalpy  = ideal-gas enthalpy less the heat of vaporisation (zero for the
//                           liquid at 25 C);
//   pure-liquid density   = rho(25 C) (1 - 0.001 (T - 25)), kmol/m3; mixtures mix volumes
//                           ideally, rho = 1 / sum(x_i / rho_i);
//   free water            = the component that the flowsheet global "WATERID" names;
//   water K-value between free water and an organic liquid (x2_w = K x1_w): the water
//                           activity coefficient in the organic liquid,
//                           K = exp(A(T) (1 - x1_w)^2), A(T) = 4 - 0.01 (T - 25).

#include <cmath>
#include <cstring>

#include "common/routine_support.h"

namespace routines::liquid {

constexpr double kExpansion = 1e-3;  // 1/K
constexpr double kActivityA0 = 4.0;
constexpr double kActivityA1 = 0.01;  // 1/K

inline double enthalpy(const eqx::ComponentData& c, double t) { return enthalpyIdealGas(c, t) - c.dhvap; }

inline double density(const eqx::ComponentData& c, double t) { return c.rhoLiq * (1.0 - kExpansion * (t - kReferenceT)); }
inline double densitySlope(const eqx::ComponentData& c) { return -c.rhoLiq * kExpansion; }

// Ideal mixing of molar volumes: rho and its derivatives by T and by each x_i (dx may be null).
// False where a pure-liquid density or the mixture volume is not positive.
template <class Data>
bool mixtureDensity(const Data& data, long long n, const double* x, double t, double& rho, double& dT, double* dx) {
    double volume = 0.0, volumeT = 0.0;
    for (long long i = 0; i < n; ++i) {
        const double r = density(data[i], t);
        if (!(r > 0.0)) return false;
        volume += x[i] / r;
        volumeT -= x[i] * densitySlope(data[i]) / (r * r);
    }
    if (!(volume > 0.0)) return false;
    rho = 1.0 / volume;
    dT = -volumeT * rho * rho;
    if (dx)
        for (long long i = 0; i < n; ++i) dx[i] = -rho * rho / density(data[i], t);
    return true;
}

inline double activityA(double t) { return kActivityA0 - kActivityA1 * (t - kReferenceT); }

// K and its derivatives by T and by the organic water fraction.
inline double waterK(double t, double xw, double& dT, double& dxw) {
    const double s = 1.0 - xw;
    const double k = std::exp(activityA(t) * s * s);
    dT = -k * kActivityA1 * s * s;
    dxw = -2.0 * k * activityA(t) * s;
    return k;
}

// The name of the water component: the global "WATERID", "Water" when it is not set.
inline const char* waterName() {
    const ZQ_VarParam* g = eqx::Flowsheet::current().findGlobal("WATERID");
    const char* name = g ? g->String() : nullptr;
    return name && *name ? name : "Water";
}

// The water component's place in the current component list, or -1.
inline long long waterIndex() {
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    if (!list) return -1;
    const char* w = waterName();
    for (int i = 0; i < list->SetSize(); ++i)
        if (eqx::iequals(list->item(i).c_str(), w)) return i;
    return -1;
}

// The data of the water component of the current list, or null.
inline const eqx::ComponentData* waterData() {
    const long long i = waterIndex();
    if (i < 0) return nullptr;
    const std::string& name = eqx::Flowsheet::current().currentPropertiesList()->item(static_cast<int>(i));
    const eqx::ComponentData* d = eqx::Flowsheet::current().componentData(name);
    return d ? d : builtinComponent(name.c_str());
}

}  // namespace routines::liquid
