#pragma once
// What the flash model's files share among themselves: small helpers of the split, the check and
// the searches. Not part of the routines' interface (flash_model.h).

#include <limits>
#include <string>
#include <vector>

#include "common/dense_solve.h"
#include "common/flash_model.h"

namespace routines::flash::detail {

constexpr double kEps = std::numeric_limits<double>::epsilon();

inline bool ion(const Mixture& m, std::size_t i) {
    return m[static_cast<long long>(i)].kind == eqx::ComponentKind::Ion;
}

inline double sumOf(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
}

// Two liquids closer than this in every mole fraction are one (a trial that came back to the
// liquid it started from, a three-way split that closed on one liquid, one liquid given as two).
// Any size below about 1e-3 reads the same: beside their critical point the tangent-plane
// distance between two liquids falls as the fourth power of their separation, and the test
// resolves none closer than about 3e-3 (water with a component whose NRTL pair, alpha 0.3, lies
// just past where a liquid of equal parts splits, at tau 1.28018: one liquid at tau 1.280185,
// where the two would lie 2.6e-3 apart, and two liquids 2.8e-3 apart at 1.280186).
constexpr double kSameLiquid = 1e-6;

// Substitution has converged where no liquid's ln gamma moves by more than this.
constexpr double kGammaTolerance = 1e-12;

// The largest difference between two compositions, each normalised.
double distance(const std::vector<double>& a, const std::vector<double>& b);

// Numbers in a refusal, as every routine writes them; to every digit; and to as many digits as
// it takes to read apart from `other` (a bound the number misses, a boundary it is short of).
std::string text(double x);
std::string textAll(double x);
std::string textApart(double x, double other);
// A value asked, to as many digits as read back as it (six at least): VF 0.999999999 is not 1.
std::string textAsked(double x);

// The lowest tangent-plane distance found from the liquid ref (see flash_stability.cpp); `trial`,
// where given, receives the trial of the lowest distance (unnormalised).
double lowestTangentPlaneDistance(const Mixture& m, double t, const std::vector<double>& ref, double apart,
                                  std::vector<double>* trial = nullptr);

// What a PH answer's enthalpy is measured against, in the units of the value asked: the largest
// of that value, each phase's share of H, and the phases' heat capacity times the absolute
// temperature. The last never vanishes: H = 0 on the formation datum is an ordinary stream, and
// T, which a search fixes to its round-off relative to the absolute temperature, moves H by
// about that scale's round-off. The fractions are those the equations read (f). `h`, where
// given, receives the split's H (sum f_j h_j) and `missing` the first phase whose enthalpy has
// no value (-1 for none, H then NaN).
double enthalpyScale(const Mixture& m, const Split& s, const double f[3], double asked, double* h = nullptr,
                     int* missing = nullptr);

// Every routine of the model takes the phases of s (with the fractions f as the equations read
// them, on a feed of the sum given), and those present or at their boundary lie inside its
// range; where not, why says why.
bool withinRange(const Mixture& m, const Split& s, const double f[3], double feedSum, Refusal* why);

}  // namespace routines::flash::detail
