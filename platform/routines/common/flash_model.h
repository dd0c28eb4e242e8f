#pragma once
// The stand-in phase-equilibrium model that every flash, K-value and y = K x routine shares,
// so that at a converged point the equation forms and the flash routines agree:
//
//   K_i      = gamma_i Psat_i(T) / P, Psat by Antoine (bar, T in C);
//   ln gamma = one two-suffix Margules term between water (the free-water routines' water)
//              and the rest of the liquid, with the free-water routines' A(T):
//              ln gamma_w = A (1 - x_w)^2, ln gamma_i = A x_w^2; without water gamma = 1, so
//              organics follow Raoult's law and water is nearly immiscible with them;
//   HV, HL   = the rigorous property routines' ideal-gas and liquid enthalpies.
//
// A flash splits a feed z into a vapour and one or two liquids by minimising Michelsen's
// convex function of the phase fractions, Q(b) = sum_j b_j - sum_i z_i ln(sum_j b_j / K_ij),
// b >= 0 (K of the vapour 1), iterated on the liquids' water fractions, on which gamma
// depends. A flash at given VF searches T or P for that split, the bubble point at VF = 0
// and the dew point at VF = 1. Every present phase then sums like the feed, the fractions add up to 1, and an
// absent phase has fraction 0 and its incipient composition: the equation form's answer,
// VF = 1 with X = Z/K or VF = 0 with Y = K Z outside the two-phase range. The compositions
// carry the feed's own sum, so an unnormalised feed is split as the equations split it.

#include <string>
#include <vector>

#include "common/local_sets.h"
#include "common/routine_support.h"
#include "common/thermo.h"

namespace routines::flash {

using Mixture = thermo::Mixture;

// The components a local parameter set was fitted for.
Mixture mixtureOfSet(const local::ParameterSet& s);

// K of every component of a liquid of (possibly unnormalised) mole fractions x at (t, p), with
// d ln K / dT, d ln K / dP and d ln K_i / d x_j (n * n, row i) where asked. False where a
// vapour pressure or activity coefficient has no value.
bool kValues(const Mixture& m, double t, double p, const double* x, double* k, double* dlnT = nullptr,
             double* dlnP = nullptr, double* dlnX = nullptr);

// Molar enthalpies of a vapour at (t, p) and of a liquid at t of the given (possibly
// unnormalised) mole fractions; NaN where the model has no value.
double vapourEnthalpy(const Mixture& m, const double* y, double t, double p);
double liquidEnthalpy(const Mixture& m, const double* x, double t);
// Mass density of a liquid, its mole fractions normalised; false where not positive.
bool liquidMassDensity(const Mixture& m, const double* x, double t, double& rhom);

// The temperatures (C) and pressures (bar) within which the PH, PV and TV flashes search.
constexpr double kMaxTemperature = 1000.0;
constexpr double kMinPressure = 1e-6;
constexpr double kMaxPressure = 1e4;

class Flash {
public:
    // A flash of feed z (the mixture's size) into a vapour and `liquids` (1 or 2) liquids.
    Flash(const Mixture& m, const double* z, int liquids);

    bool solveTP(double t, double p);
    // The T that gives the molar enthalpy h at P, searched from t0.
    bool solvePH(double p, double h, double t0);
    // The T or P at which the vapour fraction vf (0 to 1) is in equilibrium, searched from
    // t0 or p0: the bubble point at vf = 0, the dew point at vf = 1.
    bool solvePV(double p, double vf, double t0);
    bool solveTV(double t, double vf, double p0);

    // Results of the last successful solve. Phase 0 is the vapour, 1 and 2 the liquids.
    double t() const { return m_t; }
    double p() const { return m_p; }
    double fraction(int phase) const { return m_beta[phase]; }
    const double* y() const { return m_comp[0].data(); }
    const double* x(int liquid) const { return m_comp[liquid].data(); }
    double vapourEnthalpy() const;
    double liquidEnthalpy(int liquid) const;
    double enthalpy() const;  // of the whole feed
    // Exchanges the two liquids (a three-phase flash names the denser one liquid 2).
    void swapLiquids();

    // False where the two liquids that the first split called for were not found: the
    // result then holds one liquid and the incipient second one.
    bool splitConverged() const { return !m_splitFailed; }

private:
    bool setState(double t, double p);
    bool solve(double t, double p);
    // The T at P where a rising measure of the split meets its target, searched from t0.
    bool searchTemperature(double p, double t0, double (Flash::*measure)() const, double target);
    bool evaluate(const double* sw, double* g);
    bool oneLiquid();
    bool secondLiquid(double s1, double& t, double& sum) const;
    bool twoLiquids(double s1, double s2);
    void copyLiquid1ToLiquid2();
    double mismatch(const double* g) const;
    double waterOf(int phase) const;   // water mole fraction of a phase, unnormalised
    double phaseSum(int phase) const;  // sum of a phase's mole fractions, unnormalised
    // The vapour fraction, continued below the bubble point by the vapour's mole-fraction sum
    // less 1 and above the dew point by 1 plus 1 less the largest liquid sum (normalised):
    // rising with T and falling with P, 0 exactly at the bubble point and 1 at the dew point.
    double extendedVapourFraction() const;

    const Mixture& m_m;
    long long m_nc;
    int m_liquids;
    bool m_feedValid = false;
    double m_sum = 0.0;           // of the feed
    std::vector<double> m_z;      // the feed normalised
    std::vector<double> m_psat;
    std::vector<double> m_e[3];   // 1 / K of each phase (1 for the vapour)
    std::vector<double> m_d;      // sum_j b_j e_ji
    std::vector<double> m_comp[3];
    double m_beta[3] = {};
    int m_active = 1;             // liquids being solved for
    bool m_splitFailed = false;
    double m_t = 0.0, m_p = 0.0;
};

}  // namespace routines::flash

namespace routines::flash {

// A 40-character text field without its trailing blanks and NULs.
std::string fieldText(const char* field);

// ---- the equilibrium relation y = K x ------------------------------------------------------
// Residual per component: y - YIN - EFF ((1 + LOCK) K x - YIN); the plain relation has no
// YIN and reads y - EFF (1 + LOCK) K x.

struct Relation {
    const double* y;
    const double* x;
    const double* eff;
    const double* yin;  // null for the plain relation
    double lock, t, p;
};

// Where each input's elements start in the routine's input element list, for derivatives.
struct RelationColumns {
    long long y, x, eff, lock, yin, t, p;  // yin -1 for the plain relation
};

// Residuals of every component of m, K from the liquid composition x itself; with columns,
// also their exact derivatives by every input element (zero where the relation has none).
bool relationResiduals(const Args& a, const Mixture& m, const Relation& r, const RelationColumns* columns,
                       double* out);

// K of one component of a local parameter set, gamma frozen at the set's fitted liquid
// (1 or 2), with d ln K / dT. False for an unknown component or liquid.
bool localKValue(const local::ParameterSet& s, long long component, long long liquid, double t, double p, double& k,
                 double& dlnT);
// The component of a set by name (ignoring case), or -1.
long long setComponent(const local::ParameterSet& s, const std::string& name);

}  // namespace routines::flash
