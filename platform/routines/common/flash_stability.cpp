// The tangent-plane test of a liquid's stability, which both the split (for a further liquid) and
// the answer check use.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/flash_internal.h"

namespace routines::flash::detail {

namespace {

// Whether the liquid x holds its ions as an electroneutral amount (to round-off of its charges).
bool electroneutral(const Mixture& m, const std::vector<double>& x) {
    double charge = 0.0, scale = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        const double q = m[i].charge * x[static_cast<std::size_t>(i)];
        if (m[i].kind != eqx::ComponentKind::Ion || !(q != 0.0)) continue;
        charge += q;
        scale += std::fabs(q);
    }
    return std::fabs(charge) <= 1e-12 * scale;
}

// Shifts the ions of x by exp(-lambda z_i) to a charge of zero: lambda is the root of
// ln P(lambda) = ln N(lambda), the positive and the negative charges, which falls in lambda. Where
// ions of one sign are missing, no amount of the others is neutral.
void neutralise(const Mixture& m, std::vector<double>& x) {
    auto sums = [&](double lambda, double& p, double& q, double& dp, double& dq) {
        p = q = dp = dq = 0.0;
        for (long long i = 0; i < m.size(); ++i) {
            const double z = m[i].charge, c = x[static_cast<std::size_t>(i)];
            if (m[i].kind != eqx::ComponentKind::Ion || !(c > 0.0) || z == 0.0) continue;
            const double e = c * std::exp(-lambda * z);
            (z > 0.0 ? p : q) += std::fabs(z) * e;
            (z > 0.0 ? dp : dq) += z * z * e;
        }
    };
    double p, q, dp, dq, lambda = 0.0;
    sums(lambda, p, q, dp, dq);
    if (!(p > 0.0) || !(q > 0.0)) {
        if (p > 0.0 || q > 0.0)
            for (long long i = 0; i < m.size(); ++i)
                if (m[i].kind == eqx::ComponentKind::Ion && m[i].charge != 0.0) x[static_cast<std::size_t>(i)] = 0.0;
        return;
    }
    // h = ln P - ln N; h' = -dP / P - dN / N (Newton's steps on a convex-enough h; one step for
    // charges of one size)
    for (int it = 0; it < 60; ++it) {
        const double h = std::log(p / q), slope = -dp / p - dq / q;
        if (std::fabs(h) <= 1e-15 || !(slope < 0.0)) break;
        lambda -= h / slope;
        sums(lambda, p, q, dp, dq);
        if (!(p > 0.0) || !(q > 0.0) || !std::isfinite(p + q)) return;
    }
    for (long long i = 0; i < m.size(); ++i)
        if (m[i].kind == eqx::ComponentKind::Ion) x[static_cast<std::size_t>(i)] *= std::exp(-lambda * m[i].charge);
}

// Beside a brine the organic-rich trial (below) starts from the brine's own organics, which its
// ions salt in or out (an alcohol that stays with the water where an aromatic leaves): the steps
// that follow, ions and water driving each other, may never reach the organic liquid that would
// form. This start is that liquid: the organics at their activities in ref (they mix ideally among
// themselves, so without water each is its own stationary amount), then water at its own for
// that liquid, and the ions with it at the molality of ref. lnA holds ln a_i of ref; false where
// the trial has no value.
bool organicStart(const Mixture& m, double t, const std::vector<double>& ref, const std::vector<double>& lnA,
                  std::vector<double>& s, std::vector<double>& lng) {
    const std::size_t n = s.size();
    const std::size_t W = static_cast<std::size_t>(m.water);
    auto organic = [&](std::size_t i) { return ref[i] > 0.0 && i != W && !ion(m, i); };
    double highest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i)
        if (organic(i)) highest = std::max(highest, lnA[i]);
    for (std::size_t i = 0; i < n; ++i) s[i] = organic(i) ? std::exp(lnA[i] - highest) : 0.0;
    if (!thermo::lnMoleFractionActivityCoefficients(m, t, s.data(), lng.data())) return false;
    s[W] = std::exp(lnA[W] - lng[W] - highest);
    for (std::size_t i = 0; i < n; ++i)
        if (ion(m, i) && ref[i] > 0.0) s[i] = s[W] * ref[i] / ref[W];
    return true;
}

}  // namespace

// The lowest tangent-plane distance found from the liquid ref (per mole of feed; present, or
// incipient against the vapour, which then gives the vapour's chemical potentials):
// D(w) = sum w_i (ln w_i + ln gamma_i(w) - ln ref_i - ln gamma_i(ref)) at trial liquids w that
// start water-rich and organic-rich (only pairs with water interact) and move towards the
// stationary points, w_i proportional to ref_i gamma_i(ref) / gamma_i(w), gamma on the
// mole-fraction scale; beside a brine also from the organic liquid of organicStart. A negative D
// at any trial shows a liquid of lower Gibbs energy; at the phase found itself D is 0 (less the
// log of its sum). Trials closer than `apart` to ref in every mole fraction do not count.
// `trial`, where given, receives the trial of the lowest D (unnormalised).
//
// A liquid holds its ions as electroneutral amounts: where ref does, so does every trial, its
// ions shifted by exp(-lambda z_i) to a charge of zero (the stationary points of D on the
// neutral liquids). They hold ions only beside water, where the ions have a molality.
double lowestTangentPlaneDistance(const Mixture& m, double t, const std::vector<double>& ref, double apart,
                                  std::vector<double>* trial) {
    const long long w = m.water;
    const std::size_t n = static_cast<std::size_t>(m.size());
    if (w < 0 || !(ref[static_cast<std::size_t>(w)] > 0.0)) return 0.0;
    const std::size_t W = static_cast<std::size_t>(w);
    // a liquid whose components mix with water ideally is stable
    const std::vector<Mixture::WaterPair>& pairs = m.waterPairs();
    bool ideal = true;
    for (std::size_t i = 0; i < n && ideal; ++i)
        ideal = !(ref[i] > 0.0) || (pairs[i].tauTo == 0.0 && pairs[i].tauFrom == 0.0 && thermo::volatileComponent(m[static_cast<long long>(i)]));
    if (ideal) return 0.0;
    std::vector<double> lng(n), lnA(n, 0.0), s(n);
    if (!thermo::lnMoleFractionActivityCoefficients(m, t, ref.data(), lng.data())) return std::nan("");
    // the components that are neither water nor ions; the ions go with the water
    double organic = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(ref[i] > 0.0)) continue;
        lnA[i] = std::log(ref[i]) + lng[i];
        if (i != W && !ion(m, i)) organic += ref[i];
    }
    if (!(organic > 0.0)) return 0.0;
    const bool neutral = electroneutral(m, ref);
    bool withIons = false;
    for (std::size_t i = 0; i < n; ++i) withIons = withIons || (ion(m, i) && ref[i] > 0.0);
    double lowest = 0.0;
    std::vector<double> step(n), last(n), lnS(n);
    for (int start = 0; start < (withIons ? 3 : 2); ++start) {
        const double waterShare = start == 0 ? 0.999 : 0.001;
        for (std::size_t i = 0; i < n; ++i) {
            if (!(ref[i] > 0.0)) s[i] = 0.0;
            else if (i == W) s[i] = waterShare;
            else if (ion(m, i)) s[i] = waterShare * ref[i] / ref[W];  // at the molality of ref
            else s[i] = (1.0 - waterShare) * ref[i] / organic;
        }
        if (start == 2 && !organicStart(m, t, ref, lnA, s, lng)) continue;
        last.assign(n, 0.0);
        for (int it = 0; it < 200; ++it) {
            if (!thermo::lnMoleFractionActivityCoefficients(m, t, s.data(), lng.data())) return std::nan("");
            // D = sum w_i (ln s_i - ln S + ln gamma_i - ln a_i), w = s / S; the step to
            // s_i = a_i / gamma_i moves ln s_i by the same ln a_i - ln gamma_i - ln s_i
            const double total = sumOf(s);
            double d = 0.0, change = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                lnS[i] = s[i] > 0.0 ? std::log(s[i]) : 0.0;
                step[i] = s[i] > 0.0 ? lnA[i] - lng[i] - lnS[i] : 0.0;
                d -= s[i] * step[i];
                change = std::max(change, std::fabs(step[i]));
            }
            d = d / total - std::log(total);
            if (!std::isfinite(d)) return std::nan("");
            if (d < lowest && (apart <= 0.0 || distance(s, ref) > apart)) {
                lowest = d;
                if (trial) *trial = s;
            }
            // On the neutral liquids the stationary point is where the step is along the charges
            // (their multiplier): the step less that part, which the shift to a charge of zero
            // takes back, is what is left to go. Ions of one charge and one b step alike, and
            // there is none.
            if (neutral && withIons) {
                double along = 0.0, norm = 0.0;
                for (std::size_t i = 0; i < n; ++i) {
                    if (!ion(m, i) || !(s[i] > 0.0)) continue;
                    along += m[static_cast<long long>(i)].charge * s[i] * step[i];
                    norm += m[static_cast<long long>(i)].charge * m[static_cast<long long>(i)].charge * s[i];
                }
                if (norm > 0.0) {
                    change = 0.0;
                    for (std::size_t i = 0; i < n; ++i) {
                        if (ion(m, i) && s[i] > 0.0) step[i] -= along / norm * m[static_cast<long long>(i)].charge;
                        change = std::max(change, std::fabs(step[i]));
                    }
                }
            }
            // near a stationary point D is resolved to the square of the step
            if (change <= 1e-8) break;
            // Close to a critical point the steps shrink slowly, each nearly the last one
            // scaled: every fourth is extrapolated by that ratio.
            double extra = 0.0;
            double ss = 0.0, sl = 0.0, ll = 0.0;
            for (std::size_t i = 0; i < n && (withIons || it % 4 == 3); ++i) {
                ss += step[i] * step[i];
                sl += step[i] * last[i];
                ll += last[i] * last[i];
            }
            if (it % 4 == 3) {
                const double ratio = sl > 0.0 ? ss / sl : 0.0;
                if (sl * sl >= 0.99 * ss * ll && ratio > 0.0 && ratio < 1.0) extra = std::min(ratio / (1.0 - ratio), 1e5);
            }
            // Ions and the water they are dissolved in drive each other's steps back and forth
            // (water's osmotic term is steep in an ion's molality): a step that reverses the last
            // one is damped by 1 / (1 - lambda), lambda the ratio of the two along the last, the
            // fixed point of the linearised iteration.
            if (withIons && sl < 0.0 && ll > 0.0) extra = 1.0 / (1.0 - sl / ll) - 1.0;
            last = step;
            // An extrapolation that would carry a trace below the doubles is not taken.
            for (std::size_t i = 0; i < n && extra > 0.0; ++i)
                if (s[i] > 0.0 && !(std::exp(lnS[i] + (1.0 + extra) * step[i]) > 0.0)) extra = 0.0;
            // The step is taken on ln s: a trace of an ion driven out of the trial moves by
            // hundreds there, and exp() of its step alone would overflow. D depends on the trial's
            // fractions only: where the step carries an amount past e^600 (a trial whose water an
            // ion's steep potential draws back), the trial is scaled down as a whole, which moves
            // every later step alike.
            double highest = -std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < n; ++i)
                if (s[i] > 0.0) highest = std::max(highest, lnS[i] += (1.0 + extra) * step[i]);
            const double shift = highest > 600.0 ? highest : 0.0;
            if (shift != 0.0) last.assign(n, 0.0);
            for (std::size_t i = 0; i < n; ++i)
                if (s[i] > 0.0) s[i] = std::exp(lnS[i] - shift);
            if (neutral) neutralise(m, s);
        }
    }
    return lowest;
}

}  // namespace routines::flash::detail
