// The check of an answer: what every flash routine holds its split to before it reports
// success (the specification, the balances, y = K x, the model's range, stability).

#include "common/flash_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/flash_internal.h"
#include "eqxcore/routine_loader.h"

namespace routines::flash {

namespace {

// A split's VF within this of 0 or 1 lies at the phase boundary.
constexpr double kBoundary = 4.0 * std::numeric_limits<double>::epsilon();

// A phase the model must describe: one present, or an incipient one at its boundary, where it
// sums like the feed and is about to appear.
bool described(double fraction, double phaseSum, double feedSum) {
    return fraction > kAnswerTolerance || phaseSum >= (1.0 - 1e-6) * feedSum;
}

}  // namespace

namespace detail {

// Numbers in a refusal, as every routine writes them.
std::string text(double x) { return thermo::causeNumber(x); }

std::string textAll(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

std::string textApart(double x, double other) {
    char a[32], b[32];
    for (int digits = 6; digits < 17; ++digits) {
        std::snprintf(a, sizeof a, "%.*g", digits, x);
        std::snprintf(b, sizeof b, "%.*g", digits, other);
        if (std::strcmp(a, b) != 0) return a;
    }
    return textAll(x);
}

std::string textAsked(double x) {
    char buffer[32];
    for (int digits = 6; digits < 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
        if (std::strtod(buffer, nullptr) == x) return buffer;
    }
    return textAll(x);
}

// Two numbers a refusal compares, each to as many digits as tell them apart (six at least).
std::pair<std::string, std::string> apart(double a, double b) { return {textApart(a, b), textApart(b, a)}; }

// The largest difference between two compositions, each normalised.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
    const double sa = sumOf(a), sb = sumOf(b);
    if (!(sa > 0.0) || !(sb > 0.0)) return 1.0;
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] / sa - b[i] / sb));
    return d;
}

double enthalpyScale(const Mixture& m, const Split& s, const double f[3], double asked, double* h, int* missing) {
    double scale = std::fabs(asked), heatCapacity = 0.0, total = 0.0;
    int none = -1;
    for (int j = 0; j <= s.liquids; ++j) {
        double hj = 0.0, cp = 0.0;
        const double* c = s.comp[static_cast<std::size_t>(j)].data();
        const bool held = j == 0 ? thermo::vapourMixtureEnthalpy(m, c, s.t, s.p, hj, &cp)
                                 : thermo::liquidMixtureEnthalpy(m, c, s.t, hj, &cp);
        if (!held || !std::isfinite(hj)) {
            if (none < 0) none = j;
            continue;
        }
        total += f[j] * hj;
        scale = std::max(scale, std::fabs(f[j] * hj));
        if (std::isfinite(cp)) heatCapacity += f[j] * std::fabs(cp);
    }
    if (h) *h = none < 0 ? total : std::nan("");
    if (missing) *missing = none;
    return std::max(scale, heatCapacity * (s.t + kZeroCelsius));
}

// Every routine of the model takes the phases of s (with the fractions f as the equations read
// them, on a feed of the sum given), and those present or at their boundary lie inside its
// range.
bool withinRange(const Mixture& m, const Split& s, const double f[3], double feedSum, Refusal* why) {
    auto refuse = [&](const std::string& what, int bound) {
        if (why) *why = {true, what, bound};
        return false;
    };
    // the state, its T or P to as many digits as tell it from the bound it passes; written only
    // for a refusal, for every flash and every step of a search comes here
    auto at = [&](const std::string& t, const std::string& p) { return " at " + t + " C and " + p + " bar"; };
    auto t = [&] { return text(s.t); };
    auto p = [&] { return text(s.p); };
    if (s.t > kMaxTemperature || s.p > kMaxPressure)
        return refuse("the state" + at(t(), p()) + " is past the flashes' range (" + text(kMaxTemperature) + " C, " +
                      text(kMaxPressure) + " bar)",
                      1);
    // Inside the virial equation's range the vapour's density has a value; outside it, one
    // that the flash does not describe still needs one.
    double rho;
    if (described(f[0], sumOf(s.comp[0]), feedSum)) {
        const double limit = thermo::virialPressureLimit(m, s.comp[0].data(), s.t);
        if (s.p > limit)
            return refuse("the vapour" + at(t(), textApart(s.p, limit)) +
                              " is past the virial equation's range (half its critical density, " +
                              textApart(limit, s.p) + " bar there)",
                          2);
    } else if (!thermo::vapourDensity(m, s.comp[0].data(), s.t, s.p, rho)) {
        return refuse("the vapour" + at(t(), p()) +
                          " has no density by the virial equation (R T + B P is not positive)",
                      3);
    }
    for (int j = 1; j <= s.liquids; ++j) {
        if (!thermo::liquidDensity(m, s.comp[j].data(), s.t, rho))
            return refuse("a liquid has no density" + at(t(), p()), 4);
        if (!described(f[j], sumOf(s.comp[j]), feedSum)) continue;
        const double limit = thermo::liquidTemperatureLimit(m, s.comp[j].data());
        if (s.t > limit)
            return refuse("the liquid" + at(textApart(s.t, limit), p()) +
                              " is past its critical temperature by Kay's rule (" + textApart(limit, s.t) + " C)",
                          5);
    }
    return true;
}

}  // namespace detail

using namespace detail;


bool meetsSpecification(const Mixture& m, const double* z, const Split& s, const Specification& spec, const double* k0,
                        Refusal* why) {
    using Kind = Specification::Kind;
    auto refuse = [&](std::string cause, bool outOfRange = false) {
        if (why) *why = {outOfRange, std::move(cause)};
        return false;
    };
    // what a refusal names: the state, the phase, the component
    auto at = [&] { return " at " + thermo::causeState(s.t, s.p); };
    auto phase = [&](int j) {
        return j == 0 ? std::string("the vapour") : s.liquids == 1 ? std::string("the liquid") : "liquid " + std::to_string(j);
    };
    auto component = [](auto i) { return "component " + std::to_string(i + 1); };
    const long long n = m.size();
    const std::size_t nn = static_cast<std::size_t>(n);
    const int liquids = s.liquids;
    if (liquids < 1 || liquids > 2) return refuse("a split of " + std::to_string(liquids) + " liquids" + at());
    for (int j = 0; j <= liquids; ++j)
        if (s.comp[j].size() != nn)
            return refuse(phase(j) + at() + " has " + std::to_string(s.comp[j].size()) + " components, the feed " +
                          std::to_string(n));
    double sum = 0.0;
    for (long long i = 0; i < n; ++i) sum += z[i];
    if (!(sum > 0.0) || !std::isfinite(sum))
        return refuse("the feed" + at() + " sums to " + text(sum) + ", not to a positive finite amount");

    const bool givenVF = spec.kind == Kind::PV || spec.kind == Kind::TV;
    if ((spec.kind == Kind::TP || spec.kind == Kind::TV) && s.t != spec.t)
        return refuse("the split" + at() + " is not at the T asked (" + apart(spec.t, s.t).first + " C)");
    if (spec.kind != Kind::TV && s.p != spec.p)
        return refuse("the split" + at() + " is not at the P asked (" + apart(spec.p, s.p).first + " bar)");
    if (!std::isfinite(s.t) || !(s.p > 0.0) || !std::isfinite(s.p))
        return refuse("the split" + at() + " has no finite T or no positive finite P");
    for (int j = 0; j <= liquids; ++j)
        if (!(s.beta[j] >= 0.0 && s.beta[j] <= 1.0))
            return refuse("the fraction of " + phase(j) + at() + " is " + text(s.beta[j]) + ", outside 0 to 1");
    if (givenVF && !(std::fabs(s.beta[0] - spec.vf) <= kAnswerTolerance)) {
        const auto [vf, asked] = apart(s.beta[0], spec.vf);
        return refuse("the split" + at() + " has VF " + vf + ", where " + asked + " was asked");
    }

    // the fractions as the equations read them
    const double vf = givenVF ? spec.vf : s.beta[0];
    const double lf2 = liquids == 2 ? s.beta[2] : 0.0;
    const double f[3] = {vf, 1.0 - vf - lf2, lf2};
    for (int j = 0; j <= liquids; ++j)
        if (!(f[j] >= -kAnswerTolerance && f[j] <= 1.0 + kAnswerTolerance))
            return refuse("the fraction of " + phase(j) + at() + " is " + text(f[j]) + ", outside 0 to 1");

    for (long long i = 0; i < n; ++i) {
        double held = 0.0;
        for (int j = 0; j <= liquids; ++j) {
            const double c = s.comp[j][static_cast<std::size_t>(i)];
            if (!std::isfinite(c) || c < 0.0)
                return refuse("the mole fraction of " + component(i) + " in " + phase(j) + at() + " is " + text(c));
            held += f[j] * c;
        }
        if (!(std::fabs(held - z[i]) <= kAnswerTolerance * std::fabs(z[i]) + 1e-14 * sum)) {
            const auto [phases, feed] = apart(held, z[i]);
            return refuse("the phases" + at() + " do not balance the feed in " + component(i) + " (they hold " +
                          phases + ", the feed " + feed + ")");
        }
    }
    double sums[3] = {};
    for (int j = 0; j <= liquids; ++j)
        for (double c : s.comp[j]) sums[j] += c;
    // A VF given at a phase boundary is met by a split at that boundary, where the phase about to
    // appear sums like the feed: a liquid short of its bubble point has no vapour either, but
    // its VF extended past the boundary is below 0 (and a vapour past its dew point above 1). A
    // VF (the split's, or the one asked) within round-off of 0 or 1 is that boundary: its vapour
    // (or liquid) is checked as the one about to appear. Past that round-off the phase is present.
    if (givenVF) {
        double liquid = 0.0;
        for (int j = 1; j <= liquids; ++j) liquid = std::max(liquid, sums[j] / sum);
        // the sum to the digits that show it short of what a boundary's phase sums to
        const double least = 1.0 - kAnswerTolerance;
        if (std::min(s.beta[0], vf) <= kBoundary && !(sums[0] / sum >= least))
            return refuse("the split" + at() + " has no vapour and is short of its bubble point (its first vapour sums to " +
                          textApart(sums[0] / sum, least) + " of the feed)");
        if (std::max(s.beta[0], vf) >= 1.0 - kBoundary && !(liquid >= least))
            return refuse("the split" + at() + " has no liquid and is past its dew point (its first liquid sums to " +
                          textApart(liquid, least) + " of the feed)");
    }
    // A phase present, however little of it (a fraction past the round-off of 1 - VF - LF2), sums
    // like the feed; an absent one (its incipient composition) to no more.
    for (int j = 0; j <= liquids; ++j) {
        const double sj = sums[j] / sum;
        const bool present = s.beta[j] > 0.0 || f[j] > kBoundary;
        if (present ? !(std::fabs(sj - 1.0) <= kAnswerTolerance) : !(sj <= 1.0 + kAnswerTolerance))
            return refuse(phase(j) + at() +
                          (present ? ", present at " + text(std::max(s.beta[j], f[j])) + " of the feed,"
                                   : ", absent,") +
                          " sums to " + apart(sj, 1.0).first + " of the feed: a phase does not sum as the feed does");
    }
    if (spec.kind == Kind::PH) {
        double h = 0.0;
        int missing = -1;
        const double scale = enthalpyScale(m, s, f, spec.h, &h, &missing);
        if (missing >= 0) return refuse("the enthalpy of " + phase(missing) + " has no value" + at());
        if (!std::isfinite(spec.h) || !(std::fabs(h - spec.h) <= kAnswerTolerance * scale)) {
            const auto [held, asked] = apart(h, spec.h);
            return refuse("the split" + at() + " has H " + held + ", where " + asked + " was asked");
        }
    }
    // y = K(x) x for every liquid, present or incipient
    std::vector<double> k(nn);
    for (int j = 1; j <= liquids; ++j) {
        if (k0) {
            if (!thermo::lnActivityCoefficients(m, s.t, s.comp[j].data(), k.data()))
                return refuse("the activity coefficients of " + phase(j) + " have no value" + at());
            for (std::size_t i = 0; i < nn; ++i) k[i] = k0[i] * std::exp(k[i]);
        } else if (!kValues(m, s.t, s.p, s.comp[j].data(), k.data())) {
            return refuse("the K-values of " + phase(j) + " have no value" + at());
        }
        for (std::size_t i = 0; i < nn; ++i) {
            const double y = s.comp[0][i], kx = k[i] * s.comp[j][i];
            if (!(std::fabs(y - kx) <= kAnswerTolerance * (y + kx))) {
                const auto [vapour, liquid] = apart(y, kx);
                return refuse("the vapour and " + phase(j) + at() + " are not in equilibrium in " + component(i) +
                              " (y " + vapour + ", K x " + liquid + ")");
            }
        }
    }

    if (!withinRange(m, s, f, sum, why)) return false;

    // Where the model could split further (a liquid more: the vapour alone, or one liquid of two
    // allowed), no trial liquid has a lower Gibbs energy.
    int present = 0, from = 1;
    for (int j = liquids; j >= 1; --j)
        if (f[j] > kAnswerTolerance) {
            ++present;
            from = j;
        }
    // two liquids of one composition are one liquid, which may split
    if (present == 2 && distance(s.comp[1], s.comp[2]) <= kSameLiquid) present = 1;
    if (present < liquids) {
        // per mole of the phase where it is present, of the feed where it is incipient
        std::vector<double> ref(s.comp[from]);
        for (double& c : ref) c /= present > 0 ? sums[from] : sum;
        const double d = lowestTangentPlaneDistance(m, s.t, ref, 0.0);
        if (std::isnan(d))
            return refuse("the tangent-plane test at " + text(s.t) + " C and " + text(s.p) +
                          " bar has no value (a trial liquid ran past the range of the doubles): whether the "
                          "split is stable is unknown");
        if (!(d >= -kAnswerTolerance))
            return refuse("a liquid of lower Gibbs energy exists at " + text(s.t) + " C and " + text(s.p) +
                          " bar (tangent-plane distance " + text(d) +
                          "): the split is not stable");
    }
    return true;
}

}  // namespace routines::flash
