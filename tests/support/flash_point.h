#pragma once
// The tests' own vapour-liquid model, the one the stand-in flash, K-value and y = K x routines
// share: K = gamma Psat / P with Antoine vapour pressures and one Margules term between water
// and the rest, ln gamma_w = A (1 - x_w)^2, ln gamma_i = A x_w^2, A = 4 - 0.01 (T - 25); ideal
// gas and liquid enthalpies from the liquid at 25 C; liquids mixing their molar volumes.
// Tests compute their equilibrium points with it, independently of the routines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace flashpoint {

struct Data {
    const char* name;
    double mw, cpA, cpB, dhvap, rho, antA, antB, antC;
};
inline const Data kWater{"WATER", 18.015, 3.35e-5, 6.9e-9, 0.04401, 55.3, 11.9645, 3984.92, 233.43};
inline const Data kHexane{"HEXANE", 86.18, 1.4e-4, 2.0e-7, 0.0317, 7.6, 9.2124, 2696.7, 224.41};
inline const Data kOctane{"OCTANE", 114.23, 1.9e-4, 2.5e-7, 0.0414, 6.1, 9.311, 3113.1, 209.155};
// As the routine libraries' own table holds them, for runs that set no component data.
inline const Data kBenzene{"BENZENE", 78.114, 7.40e-5, 3.3e-7, 0.03375, 11.2, 9.2807, 2788.51, 220.79};
inline const Data kToluene{"TOLUENE", 92.141, 9.40e-5, 3.9e-7, 0.03801, 9.4, 9.3935, 3096.52, 219.48};

inline bool isWater(const Data& d) { return std::string(d.name) == kWater.name; }

inline double psat(const Data& d, double t) { return std::exp(d.antA - d.antB / (t + d.antC)); }
inline double activityA(double t) { return 4.0 - 0.01 * (t - 25.0); }
inline double hIdealGas(const Data& d, double t) { return d.dhvap + d.cpA * (t - 25.0) + d.cpB / 2 * (t * t - 625.0); }
inline double hLiquid(const Data& d, double t) { return hIdealGas(d, t) - d.dhvap; }

// K of every component of a liquid whose water mole fraction is xw (no water: Raoult).
inline std::vector<double> kValues(const std::vector<Data>& comps, double t, double p, double xw) {
    const bool water = std::any_of(comps.begin(), comps.end(), isWater);
    std::vector<double> k;
    for (const Data& d : comps) {
        double lng = 0.0;
        if (water) lng = isWater(d) ? activityA(t) * (1 - xw) * (1 - xw) : activityA(t) * xw * xw;
        k.push_back(std::exp(lng) * psat(d, t) / p);
    }
    return k;
}

inline double waterFraction(const std::vector<Data>& comps, const std::vector<double>& x) {
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (isWater(comps[i])) return x[i];
    return 0.0;
}

struct Point {
    double t = 0, p = 0, vf = 0, hv = 0, hl = 0, h = 0;
    std::vector<double> z, x, y, k;
};

// A vapour-liquid point by bisection on the Rachford-Rice sum, iterated on the liquid's water
// fraction.
inline Point twoPhasePoint(const std::vector<Data>& comps, double t, double p, const std::vector<double>& z) {
    Point pt;
    pt.t = t;
    pt.p = p;
    pt.z = z;
    const std::size_t n = comps.size();
    double xw = 0.0;
    for (int outer = 0; outer < 200; ++outer) {
        pt.k = kValues(comps, t, p, xw);
        auto rr = [&](double v) {
            double s = 0.0;
            for (std::size_t i = 0; i < n; ++i) s += z[i] * (pt.k[i] - 1) / (1 + v * (pt.k[i] - 1));
            return s;
        };
        double lo = 0.0, hi = 1.0;
        EXPECT_GT(rr(lo), 0.0);
        EXPECT_LT(rr(hi), 0.0);
        for (int it = 0; it < 200; ++it) (rr(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
        pt.vf = 0.5 * (lo + hi);
        pt.x.assign(n, 0.0);
        pt.y.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            pt.x[i] = z[i] / (1 + pt.vf * (pt.k[i] - 1));
            pt.y[i] = pt.k[i] * pt.x[i];
        }
        const double next = waterFraction(comps, pt.x);
        if (next == xw) break;
        xw = next;
    }
    pt.k = kValues(comps, t, p, waterFraction(comps, pt.x));
    for (std::size_t i = 0; i < n; ++i) {
        pt.hv += pt.y[i] * hIdealGas(comps[i], t);
        pt.hl += pt.x[i] * hLiquid(comps[i], t);
    }
    pt.h = pt.vf * pt.hv + (1 - pt.vf) * pt.hl;
    return pt;
}

// Mass density of a liquid as the liquid routines form it: ideal mixing of molar volumes, each
// pure liquid expanding by 0.1 % per K from 25 C.
inline double massDensity(const std::vector<Data>& comps, const std::vector<double>& x, double t) {
    double volume = 0.0, mass = 0.0;
    for (std::size_t i = 0; i < comps.size(); ++i) {
        volume += x[i] / (comps[i].rho * (1 - 1e-3 * (t - 25)));
        mass += x[i] * comps[i].mw;
    }
    return mass / volume;
}

}  // namespace flashpoint
