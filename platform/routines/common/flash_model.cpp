#include "common/flash_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "eqxcore/routine_loader.h"


namespace routines::flash {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

double sumOf(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
}

// Two liquids closer than this in every mole fraction are one.
constexpr double kSameLiquid = 1e-6;

// The largest difference between two compositions, each normalised.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
    const double sa = sumOf(a), sb = sumOf(b);
    if (!(sa > 0.0) || !(sb > 0.0)) return 1.0;
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] / sa - b[i] / sb));
    return d;
}

// Solves a x = r for n <= 3 by elimination with partial pivoting; a nearly singular system
// (two liquids of almost the same K-values) is regularised slightly.
void solveSmall(int n, double a[3][3], double r[3], double x[3]) {
    double scale = 0.0;
    for (int i = 0; i < n; ++i) scale = std::max(scale, std::fabs(a[i][i]));
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int i = col + 1; i < n; ++i)
            if (std::fabs(a[i][col]) > std::fabs(a[pivot][col])) pivot = i;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(a[col][k], a[pivot][k]);
            std::swap(r[col], r[pivot]);
        }
        if (std::fabs(a[col][col]) <= 1e-13 * scale) a[col][col] += (a[col][col] < 0 ? -1e-12 : 1e-12) * scale;
        for (int i = col + 1; i < n; ++i) {
            const double f = a[i][col] / a[col][col];
            for (int k = col; k < n; ++k) a[i][k] -= f * a[col][k];
            r[i] -= f * r[col];
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = r[i];
        for (int k = i + 1; k < n; ++k) s -= a[i][k] * x[k];
        x[i] = s / a[i][i];
    }
}

// The phase fractions of a split with the given 1/K per phase: Q(b) = sum_j b_j less
// sum_i z_i ln d_i, d_i = sum_j b_j e_ji, is convex, and its minimum over b >= 0 is the
// split. Newton steps on the fractions not held at zero, with a backtracking line search;
// converged to round-off.
class Fractions {
public:
    Fractions(int np, long long nc, const double* z, const std::vector<double>* e)
        : m_np(np), m_nc(nc), m_z(z), m_e(e), m_trial(static_cast<std::size_t>(nc)) {}

    bool minimise(double* b, std::vector<double>& d) {
        if (!fill(b, d)) return false;
        double q = objective(b, d);
        double gNorm = 0.0;
        for (int it = 0; it < 200; ++it) {
            double g[3] = {}, h[3][3] = {};
            gradient(d, g, h);
            bool held[3];
            for (int j = 0; j < m_np; ++j) held[j] = b[j] <= 0.0 && g[j] >= 0.0;
            double dir[3] = {};
            int nFree = direction(b, g, h, held, dir);
            gNorm = 0.0;
            for (int j = 0; j < m_np; ++j)
                if (!held[j]) gNorm = std::max(gNorm, std::fabs(g[j]));
            if (nFree == 0) return true;  // every free fraction rests at zero with a rising Q
            // Stationary to round-off: further steps only move a vanishing phase's fraction
            // between neighbouring tiny numbers.
            if (gNorm <= 1e-14) return true;

            double alpha = 1.0;
            for (int j = 0; j < m_np; ++j)
                if (!held[j] && dir[j] < 0.0) alpha = std::min(alpha, b[j] / -dir[j]);
            double size = 0.0;
            bool roundOff = true;
            for (int j = 0; j < m_np; ++j) {
                size = std::max(size, std::fabs(dir[j]));
                roundOff = roundOff && (held[j] || alpha * std::fabs(dir[j]) <= 4.0 * kEps * b[j]);
            }
            // Steps of a few units of round-off of every fraction only cycle between neighbouring
            // numbers; a phase of 1e-8 moves by steps that are round-off to one of 1.
            if (roundOff) return gNorm <= 1e-9;

            double slope = 0.0;
            for (int j = 0; j < m_np; ++j) slope += held[j] ? 0.0 : g[j] * dir[j];
            // Near the minimum a Newton step (full, or to where a vanishing phase's fraction
            // reaches zero) is taken as it is: Q no longer resolves the change there.
            const bool local = size < 1e-6;
            double trial[3];
            bool accepted = false;
            for (int ls = 0; ls < 80 && !accepted; ++ls, alpha *= 0.5) {
                for (int j = 0; j < m_np; ++j) {
                    trial[j] = held[j] ? b[j] : b[j] + alpha * dir[j];
                    if (trial[j] < 0.0 || (dir[j] < 0.0 && trial[j] <= 4.0 * kEps * std::fabs(b[j]))) trial[j] = 0.0;
                }
                if (!fill(trial, m_trial)) continue;
                const double qt = objective(trial, m_trial);
                accepted = local || qt <= q + 1e-4 * alpha * slope;
                if (accepted) q = qt;
            }
            if (!accepted) return gNorm <= 1e-9;
            std::copy(trial, trial + m_np, b);
            d.swap(m_trial);
        }
        // Where Q is flat along a direction (three phases near the temperature at which they
        // coexist) the steps creep; every phase present then sums to 1 within gNorm.
        return gNorm <= 1e-9;
    }

private:
    bool fill(const double* b, std::vector<double>& d) const {
        for (long long i = 0; i < m_nc; ++i) {
            double s = 0.0;
            for (int j = 0; j < m_np; ++j) s += b[j] * m_e[j][static_cast<std::size_t>(i)];
            d[static_cast<std::size_t>(i)] = s;
            if (m_z[i] > 0.0 && !(s > 0.0 && std::isfinite(s))) return false;
        }
        return true;
    }

    double objective(const double* b, const std::vector<double>& d) const {
        double q = 0.0;
        for (int j = 0; j < m_np; ++j) q += b[j];
        for (long long i = 0; i < m_nc; ++i)
            if (m_z[i] > 0.0) q -= m_z[i] * std::log(d[static_cast<std::size_t>(i)]);
        return q;
    }

    void gradient(const std::vector<double>& d, double g[3], double h[3][3]) const {
        for (int j = 0; j < m_np; ++j) g[j] = 1.0;
        for (long long i = 0; i < m_nc; ++i) {
            if (!(m_z[i] > 0.0)) continue;
            const std::size_t ii = static_cast<std::size_t>(i);
            const double w = m_z[i] / d[ii];
            for (int j = 0; j < m_np; ++j) {
                g[j] -= w * m_e[j][ii];
                for (int k = 0; k <= j; ++k) h[j][k] += w * m_e[j][ii] * m_e[k][ii] / d[ii];
            }
        }
        for (int j = 0; j < m_np; ++j)
            for (int k = j + 1; k < m_np; ++k) h[j][k] = h[k][j];
    }

    // The Newton direction on the fractions not held; a fraction at zero whose step would go
    // negative is held too. Returns the number of fractions moved.
    int direction(const double* b, const double* g, const double h[3][3], bool* held, double* dir) const {
        for (;;) {
            int idx[3], n = 0;
            for (int j = 0; j < m_np; ++j)
                if (!held[j]) idx[n++] = j;
            if (n == 0) return 0;
            // A slightly raised diagonal keeps the system definite where phases have almost
            // the same K-values (a pure component, two liquids that meet): the step along the
            // direction Q is flat in then still descends.
            double a[3][3], r[3], x[3];
            for (int p = 0; p < n; ++p) {
                r[p] = -g[idx[p]];
                for (int q = 0; q < n; ++q) a[p][q] = h[idx[p]][idx[q]];
                a[p][p] *= 1.0 + 1e-10;
            }
            solveSmall(n, a, r, x);
            double slope = 0.0;
            for (int p = 0; p < n; ++p) slope += g[idx[p]] * x[p];
            if (!(slope < 0.0))
                for (int p = 0; p < n; ++p) x[p] = -g[idx[p]] / h[idx[p]][idx[p]];
            bool changed = false;
            for (int j = 0; j < m_np; ++j) dir[j] = 0.0;
            for (int p = 0; p < n; ++p) {
                dir[idx[p]] = x[p];
                if (b[idx[p]] <= 0.0 && x[p] < 0.0) {
                    held[idx[p]] = true;
                    changed = true;
                }
            }
            if (!changed) return n;
        }
    }

    int m_np;
    long long m_nc;
    const double* m_z;
    const std::vector<double>* m_e;
    std::vector<double> m_trial;
};

// Brent's method on a bracket [a, b] with f(a), f(b) of opposite signs, to round-off of
// numbers of the size `scale` or more. The root is the last iterate; `other` the far end of
// the final bracket, where f has the other sign (the root itself where f is 0 there).
template <class F>
bool brent(F& f, double a, double fa, double b, double fb, double scale, double& root, double& other) {
    double c = a, fc = fa, d = b - a, e = d;
    for (int it = 0; it < 300; ++it) {
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol = 2.0 * kEps * std::max(std::fabs(b), scale);
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tol || fb == 0.0) {
            root = b;
            other = fb == 0.0 ? b : c;
            return true;
        }
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            double p, q, r;
            const double s = fb / fa;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                q = fa / fc;
                r = fb / fc;
                p = s * (2.0 * m * q * (q - r) - (b - a) * (r - 1.0));
                q = (q - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) q = -q;
            else p = -p;
            if (2.0 * p < std::min(3.0 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol ? d : (m > 0.0 ? tol : -tol);
        if (!f(b, fb)) return false;
    }
    return false;
}

// How a search for a root ended: at a root, with f keeping its sign to the end of the range,
// or where f has no value.
enum class Search { Root, KeptSign, Failed };

struct Found {
    Search how = Search::Failed;
    double root = 0.0, other = 0.0;   // the root, and the far end of Brent's final bracket
    double edge = 0.0, fEdge = 0.0;   // the last point where f was found (or failed), with its value
    double start = 0.0, fStart = 0.0;  // where the search started, with f there
    bool started = false;              // f had a value somewhere to start from
};

// The root of a monotone f (rising or falling as said) in [lo, hi], searched from x0 by steps
// that double until the sign changes. Where f has no value the range ends short of that point.
// f(x, r, bracketing) is told whether it is called while the bracket is sought or inside it.
template <class F>
Found searchRoot(F f, double x0, double step, double lo, double hi, bool rising, double scale) {
    Found out;
    if (!std::isfinite(x0) || x0 < lo || x0 > hi) x0 = std::clamp(std::isfinite(x0) ? x0 : 0.5 * (lo + hi), lo, hi);
    double a = x0, fa;
    out.edge = out.start = a;
    bool started = f(a, fa, true);
    // A start where f has no value (outside the model's range) moves by growing steps to either
    // side, each in turn, until it finds one.
    for (double h = step; !started && (x0 - h >= lo || x0 + h <= hi); h *= 2.0)
        for (double side : {-1.0, 1.0}) {
            const double x = x0 + side * h;
            if (started || x < lo || x > hi) continue;
            started = f(x, fa, true);
            if (started) a = out.start = x;
        }
    if (!started) return out;
    out.started = true;
    out.fEdge = out.fStart = fa;
    if (fa == 0.0) {
        out.root = out.other = a;
        out.how = Search::Root;
        return out;
    }
    const double dir = (fa < 0.0) == rising ? 1.0 : -1.0;
    int shortened = 0;
    for (double h = step;;) {
        const double b = std::clamp(a + dir * h, lo, hi);
        if (b == a) {
            out.how = Search::KeptSign;
            return out;
        }
        double fb;
        out.edge = b;
        if (!f(b, fb, true)) {
            // the range ends before b: close in on where f stops having values
            if (++shortened > 30) return out;
            (dir > 0.0 ? hi : lo) = b;
            h = 0.5 * std::fabs(b - a);
            continue;
        }
        out.fEdge = fb;
        if (fb == 0.0 || (fb > 0.0) != (fa > 0.0)) {
            auto inside = [&f](double x, double& r) { return f(x, r, false); };
            if (brent(inside, a, fa, b, fb, scale, out.root, out.other)) out.how = Search::Root;
            return out;
        }
        a = b;
        fa = fb;
        h *= 2.0;
    }
}

}  // namespace

Mixture mixtureOfSet(const local::ParameterSet& s) {
    Mixture m;
    for (const eqx::ComponentData& c : s.data) m.data.push_back(&c);
    m.water = s.water;
    return m;
}

bool kValues(const Mixture& m, double t, double p, const double* x, double* k, double* dlnT, double* dlnP,
             double* dlnX) {
    const std::size_t n = static_cast<std::size_t>(m.size());
    std::vector<double> lng(n), gT(n);
    if (!thermo::lnActivityCoefficients(m, t, x, lng.data(), gT.data(), dlnX)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        double lnT, lnP;
        if (!thermo::kValue(*m.data[i], t, p, lng[i], k[i], lnT, lnP)) return false;
        if (dlnT) dlnT[i] = lnT + (k[i] > 0.0 ? gT[i] : 0.0);
        if (dlnP) dlnP[i] = lnP;
        if (dlnX && !(k[i] > 0.0))
            for (std::size_t j = 0; j < n; ++j) dlnX[i * n + j] = 0.0;
    }
    return true;
}

double vapourEnthalpy(const Mixture& m, const double* y, double t, double p) {
    double h;
    return thermo::vapourMixtureEnthalpy(m, y, t, p, h) ? h : std::nan("");
}

double liquidEnthalpy(const Mixture& m, const double* x, double t) {
    double h;
    return thermo::liquidMixtureEnthalpy(m, x, t, h) ? h : std::nan("");
}

bool liquidMassDensity(const Mixture& m, const double* x, double t, double& rhom) {
    double sum = 0.0, mw = 0.0;
    for (long long i = 0; i < m.size(); ++i) sum += x[i];
    if (!(sum > 0.0)) return false;
    std::vector<double> xn(static_cast<std::size_t>(m.size()));
    for (long long i = 0; i < m.size(); ++i) {
        xn[static_cast<std::size_t>(i)] = x[i] / sum;
        mw += xn[static_cast<std::size_t>(i)] * m[i].mw;
    }
    double rho;
    if (!thermo::liquidDensity(m, xn.data(), t, rho)) return false;
    rhom = mw * rho;
    return rhom > 0.0;
}

// ---- the check of an answer ----------------------------------------------------------------

namespace {

// Numbers in a refusal, as every routine writes them.
std::string text(double x) { return thermo::causeNumber(x); }

std::string textAll(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

// A phase the model must describe: one present, or an incipient one at its boundary, where it
// sums like the feed and is about to appear.
bool described(double fraction, double phaseSum, double feedSum) {
    return fraction > kAnswerTolerance || phaseSum >= (1.0 - 1e-6) * feedSum;
}

// The lowest tangent-plane distance found from the liquid ref (per mole of feed; present, or
// incipient against the vapour, which then gives the vapour's chemical potentials):
// D(w) = sum w_i (ln w_i + ln gamma_i(w) - ln ref_i - ln gamma_i(ref)) at trial liquids w that
// start water-rich and organic-rich (only pairs with water interact) and move towards the
// stationary points, w_i proportional to ref_i gamma_i(ref) / gamma_i(w). A negative D at any
// trial shows a liquid of lower Gibbs energy; at the phase found itself D is 0 (less the log of
// its sum). Trials closer than `apart` to ref in every mole fraction do not count. `trial`,
// where given, receives the trial of the lowest D (unnormalised).
double lowestTangentPlaneDistance(const Mixture& m, double t, const std::vector<double>& ref, double apart,
                                  std::vector<double>* trial = nullptr) {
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
    if (!thermo::lnActivityCoefficients(m, t, ref.data(), lng.data())) return std::nan("");
    double organic = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(ref[i] > 0.0)) continue;
        lnA[i] = std::log(ref[i]) + lng[i];
        if (i != W) organic += ref[i];
    }
    if (!(organic > 0.0)) return 0.0;
    double lowest = 0.0;
    std::vector<double> step(n), last(n);
    for (double waterShare : {0.999, 0.001}) {
        for (std::size_t i = 0; i < n; ++i)
            s[i] = i == W ? waterShare : (ref[i] > 0.0 ? (1.0 - waterShare) * ref[i] / organic : 0.0);
        last.assign(n, 0.0);
        for (int it = 0; it < 200; ++it) {
            if (!thermo::lnActivityCoefficients(m, t, s.data(), lng.data())) return std::nan("");
            // D = sum w_i (ln s_i - ln S + ln gamma_i - ln a_i), w = s / S; the step to
            // s_i = a_i / gamma_i moves ln s_i by the same ln a_i - ln gamma_i - ln s_i
            const double total = sumOf(s);
            double d = 0.0, change = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                step[i] = s[i] > 0.0 ? lnA[i] - lng[i] - std::log(s[i]) : 0.0;
                d -= s[i] * step[i];
                change = std::max(change, std::fabs(step[i]));
            }
            d = d / total - std::log(total);
            if (!std::isfinite(d)) return std::nan("");
            if (d < lowest && (apart <= 0.0 || distance(s, ref) > apart)) {
                lowest = d;
                if (trial) *trial = s;
            }
            // near a stationary point D is resolved to the square of the step
            if (change <= 1e-8) break;
            // Close to a critical point the steps shrink slowly, each nearly the last one
            // scaled: every fourth is extrapolated by that ratio.
            double extra = 0.0;
            if (it % 4 == 3) {
                double ss = 0.0, sl = 0.0, ll = 0.0;
                for (std::size_t i = 0; i < n; ++i) {
                    ss += step[i] * step[i];
                    sl += step[i] * last[i];
                    ll += last[i] * last[i];
                }
                const double ratio = sl > 0.0 ? ss / sl : 0.0;
                if (sl * sl >= 0.99 * ss * ll && ratio > 0.0 && ratio < 1.0) extra = std::min(ratio / (1.0 - ratio), 1e5);
            }
            last = step;
            // An extrapolation that would carry a trace past the range of the doubles is not taken.
            // The step is taken on ln s: a trace of an ion driven out of the trial moves by
            // hundreds there, and exp() of its step alone would overflow.
            for (std::size_t i = 0; i < n && extra > 0.0; ++i) {
                const double next = std::exp(std::log(s[i]) + (1.0 + extra) * step[i]);
                if (s[i] > 0.0 && !(next > 0.0 && std::isfinite(next))) extra = 0.0;
            }
            for (std::size_t i = 0; i < n; ++i)
                if (s[i] > 0.0) s[i] = std::exp(std::log(s[i]) + (1.0 + extra) * step[i]);
        }
    }
    return lowest;
}

// Every routine of the model takes the phases of s (with the fractions f as the equations read
// them, on a feed of the sum given), and those present or at their boundary lie inside its
// range.
bool withinRange(const Mixture& m, const Split& s, const double f[3], double feedSum, Refusal* why) {
    auto refuse = [&](const std::string& what) {
        if (why) *why = {true, what};
        return false;
    };
    auto at = [&] { return " at " + text(s.t) + " C and " + text(s.p) + " bar"; };
    if (s.t > kMaxTemperature || s.p > kMaxPressure)
        return refuse("the state" + at() + " is past the flashes' range (" + text(kMaxTemperature) + " C, " +
                      text(kMaxPressure) + " bar)");
    // Inside the virial equation's range the vapour's density has a value; outside it, one
    // that the flash does not describe still needs one.
    double rho;
    if (described(f[0], sumOf(s.comp[0]), feedSum)) {
        const double limit = thermo::virialPressureLimit(m, s.comp[0].data(), s.t);
        if (s.p > limit)
            return refuse("the vapour" + at() + " is past the virial equation's range (half its critical density, " +
                          text(limit) + " bar there)");
    } else if (!thermo::vapourDensity(m, s.comp[0].data(), s.t, s.p, rho)) {
        return refuse("the vapour" + at() + " has no density by the virial equation (R T + B P is not positive)");
    }
    for (int j = 1; j <= s.liquids; ++j) {
        if (!thermo::liquidDensity(m, s.comp[j].data(), s.t, rho)) return refuse("a liquid has no density" + at());
        if (!described(f[j], sumOf(s.comp[j]), feedSum)) continue;
        const double limit = thermo::liquidTemperatureLimit(m, s.comp[j].data());
        if (s.t > limit)
            return refuse("the liquid" + at() + " is past its critical temperature by Kay's rule (" + text(limit) + " C)");
    }
    return true;
}

}  // namespace

bool meetsSpecification(const Mixture& m, const double* z, const Split& s, const Specification& spec, const double* k0,
                        Refusal* why) {
    using Kind = Specification::Kind;
    auto refuse = [&](std::string cause, bool outOfRange = false) {
        if (why) *why = {outOfRange, std::move(cause)};
        return false;
    };
    const long long n = m.size();
    const std::size_t nn = static_cast<std::size_t>(n);
    const int liquids = s.liquids;
    if (liquids < 1 || liquids > 2) return refuse("a split of " + std::to_string(liquids) + " liquids");
    for (int j = 0; j <= liquids; ++j)
        if (s.comp[j].size() != nn) return refuse("a phase of another size than the feed");
    double sum = 0.0;
    for (long long i = 0; i < n; ++i) sum += z[i];
    if (!(sum > 0.0) || !std::isfinite(sum)) return refuse("a feed without a positive finite sum");

    const bool givenVF = spec.kind == Kind::PV || spec.kind == Kind::TV;
    if ((spec.kind == Kind::TP || spec.kind == Kind::TV) && s.t != spec.t) return refuse("the split is at another T");
    if (spec.kind != Kind::TV && s.p != spec.p) return refuse("the split is at another P");
    if (!std::isfinite(s.t) || !(s.p > 0.0) || !std::isfinite(s.p)) return refuse("T or P not finite");
    for (int j = 0; j <= liquids; ++j)
        if (!(s.beta[j] >= 0.0 && s.beta[j] <= 1.0)) return refuse("a phase fraction outside 0 to 1");
    if (givenVF && !(std::fabs(s.beta[0] - spec.vf) <= kAnswerTolerance))
        return refuse("the split's VF " + text(s.beta[0]) + " is not the VF asked");

    // the fractions as the equations read them
    const double vf = givenVF ? spec.vf : s.beta[0];
    const double lf2 = liquids == 2 ? s.beta[2] : 0.0;
    const double f[3] = {vf, 1.0 - vf - lf2, lf2};
    for (int j = 0; j <= liquids; ++j)
        if (!(f[j] >= -kAnswerTolerance && f[j] <= 1.0 + kAnswerTolerance)) return refuse("a phase fraction outside 0 to 1");

    for (long long i = 0; i < n; ++i) {
        double held = 0.0;
        for (int j = 0; j <= liquids; ++j) {
            const double c = s.comp[j][static_cast<std::size_t>(i)];
            if (!std::isfinite(c) || c < 0.0) return refuse("a mole fraction negative or not finite");
            held += f[j] * c;
        }
        if (!(std::fabs(held - z[i]) <= kAnswerTolerance * std::fabs(z[i]) + 1e-14 * sum))
            return refuse("the phases do not balance the feed");
    }
    // a phase present sums like the feed; an absent one (its incipient composition) to no more
    double sums[3] = {};
    for (int j = 0; j <= liquids; ++j) {
        for (double c : s.comp[j]) sums[j] += c;
        const double sj = sums[j] / sum;
        if (f[j] > kAnswerTolerance ? !(std::fabs(sj - 1.0) <= kAnswerTolerance) : !(sj <= 1.0 + kAnswerTolerance))
            return refuse("a phase does not sum as the feed does");
    }
    // A VF given at a phase boundary is met by a split at that boundary, where the phase about to
    // appear sums like the feed: a liquid short of its bubble point has no vapour either, but
    // its VF extended past the boundary is below 0 (and a vapour past its dew point above 1).
    if (givenVF) {
        double liquid = 0.0;
        for (int j = 1; j <= liquids; ++j) liquid = std::max(liquid, sums[j] / sum);
        if (s.beta[0] <= 0.0 && !(sums[0] / sum >= 1.0 - kAnswerTolerance))
            return refuse("the split has no vapour and is short of its bubble point (its first vapour sums to " +
                          text(sums[0] / sum) + " of the feed)");
        if (s.beta[0] >= 1.0 && !(liquid >= 1.0 - kAnswerTolerance))
            return refuse("the split has no liquid and is past its dew point (its first liquid sums to " + text(liquid) +
                          " of the feed)");
    }
    if (spec.kind == Kind::PH) {
        double h = 0.0, scale = std::fabs(spec.h);
        for (int j = 0; j <= liquids; ++j) {
            const double hj = j == 0 ? vapourEnthalpy(m, s.comp[0].data(), s.t, s.p)
                                     : liquidEnthalpy(m, s.comp[static_cast<std::size_t>(j)].data(), s.t);
            if (!std::isfinite(hj)) return refuse("a phase's enthalpy has no value");
            h += f[j] * hj;
            scale = std::max(scale, std::fabs(f[j] * hj));
        }
        if (!std::isfinite(spec.h) || !(std::fabs(h - spec.h) <= kAnswerTolerance * scale))
            return refuse("the split's H is not the H asked");
    }
    // y = K(x) x for every liquid, present or incipient
    std::vector<double> k(nn);
    for (int j = 1; j <= liquids; ++j) {
        if (k0) {
            if (!thermo::lnActivityCoefficients(m, s.t, s.comp[j].data(), k.data())) return refuse("no activity coefficients");
            for (std::size_t i = 0; i < nn; ++i) k[i] = k0[i] * std::exp(k[i]);
        } else if (!kValues(m, s.t, s.p, s.comp[j].data(), k.data())) {
            return refuse("no K-values at " + text(s.t) + " C");
        }
        for (std::size_t i = 0; i < nn; ++i) {
            const double y = s.comp[0][i], kx = k[i] * s.comp[j][i];
            if (!(std::fabs(y - kx) <= kAnswerTolerance * (y + kx))) return refuse("the phases are not in equilibrium");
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
        if (!(d >= -kAnswerTolerance))
            return refuse("a liquid of lower Gibbs energy exists at " + text(s.t) + " C and " + text(s.p) +
                          " bar (tangent-plane distance " + text(d) +
                          "): the split is not stable");
    }
    return true;
}

// ---- Flash ------------------------------------------------------------------------------

namespace {

// Substitution has converged where no liquid's ln gamma moves by more than this.
constexpr double kGammaTolerance = 1e-12;
// Newton steps on the chemical potentials stop below this difference between phases.
constexpr double kPotentialTolerance = 1e-13;
// Newton steps that stall at a double root (a fold of the splits) count as converged below
// this: far inside what an answer is checked to.
constexpr double kStalledPotential = 1e-11;

// Solves a x = r (n x n, row-major; both overwritten, x returned in r) by elimination with
// partial pivoting; false where the system is singular.
bool solveDense(int n, std::vector<double>& a, std::vector<double>& r) {
    const auto at = [n](int i, int k) { return static_cast<std::size_t>(i * n + k); };
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        double best = std::fabs(a[at(col, col)]);
        for (int i = col + 1; i < n; ++i)
            if (std::fabs(a[at(i, col)]) > best) {
                best = std::fabs(a[at(i, col)]);
                pivot = i;
            }
        if (!(best > 0.0) || !std::isfinite(best)) return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(a[at(col, k)], a[at(pivot, k)]);
            std::swap(r[static_cast<std::size_t>(col)], r[static_cast<std::size_t>(pivot)]);
        }
        const double inv = 1.0 / a[at(col, col)];
        for (int i = col + 1; i < n; ++i) {
            const double f = a[at(i, col)] * inv;
            if (f == 0.0) continue;
            for (int k = col + 1; k < n; ++k) a[at(i, k)] -= f * a[at(col, k)];
            r[static_cast<std::size_t>(i)] -= f * r[static_cast<std::size_t>(col)];
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = r[static_cast<std::size_t>(i)];
        for (int k = i + 1; k < n; ++k) s -= a[at(i, k)] * r[static_cast<std::size_t>(k)];
        r[static_cast<std::size_t>(i)] = s / a[at(i, i)];
        if (!std::isfinite(r[static_cast<std::size_t>(i)])) return false;
    }
    return true;
}

// Searched temperatures keep every Antoine denominator T + C at 10 K or more.
double lowestTemperature(const Mixture& m) {
    double lo = 1.0 - kZeroCelsius;
    for (const eqx::ComponentData* c : m.data)
        if (thermo::volatileComponent(*c)) lo = std::max(lo, 10.0 - c->antC);
    return lo;
}

}  // namespace

Flash::Flash(const Mixture& m, const double* z, int liquids) : m_m(m), m_nc(m.size()), m_liquids(liquids) {
    const std::size_t n = static_cast<std::size_t>(m_nc);
    m_zIn.assign(z, z + n);
    m_z.assign(n, 0.0);
    for (auto* v : {&m_k0, &m_lnk0, &m_lnk0T, &m_lnk0P, &m_d}) v->assign(n, 0.0);
    for (auto& e : m_e) e.assign(n, 1.0);
    for (int j = 0; j < 3; ++j) {
        m_s.c[j].assign(n, 0.0);
        m_s.lng[j].assign(n, 0.0);
        m_split.comp[j].assign(n, 0.0);
    }
    m_split.liquids = liquids;
    m_feedValid = liquids >= 1 && liquids <= 2;
    for (long long i = 0; i < m_nc; ++i) {
        if (!(z[i] >= 0.0) || !std::isfinite(z[i])) m_feedValid = false;
        m_sum += z[i];
    }
    m_feedValid = m_feedValid && m_sum > 0.0 && std::isfinite(m_sum);
    if (m_feedValid)
        for (long long i = 0; i < m_nc; ++i) m_z[static_cast<std::size_t>(i)] = z[i] / m_sum;
}

bool Flash::setState(double t, double p) {
    if (!m_feedValid || !(p > 0.0) || !std::isfinite(p) || !std::isfinite(t)) return false;
    m_s.t = t;
    m_s.p = p;
    m_k0At[0] = m_k0At[1] = std::nan("");
    for (long long i = 0; i < m_nc; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        double k, dT, dP;
        if (!thermo::kValue(m_m[i], t, p, 0.0, k, dT, dP)) return false;
        m_k0[I] = k;
        m_lnk0[I] = k > 0.0 ? std::log(k) : -std::numeric_limits<double>::infinity();
        m_lnk0T[I] = dT;
        m_lnk0P[I] = dP;
        m_e[0][I] = k;
    }
    m_k0At[0] = t;
    m_k0At[1] = p;
    return true;
}

bool Flash::activity(const double* x, double* lng, double* dT, double* dx) const {
    return thermo::lnActivityCoefficients(m_m, m_s.t, x, lng, dT, dx);
}

double Flash::phaseSum(int phase) const { return sumOf(m_s.c[phase]); }

// The split at the liquids' current ln gamma: the fractions that minimise Q, every phase's
// composition from them.
bool Flash::splitAtGamma(int liquids) {
    for (int j = 1; j <= liquids; ++j)
        for (long long i = 0; i < m_nc; ++i) {
            const std::size_t I = static_cast<std::size_t>(i);
            // An ion in a liquid with little water has a ln gamma of hundreds: the liquid holds
            // none of it to the precision of the doubles, but it is still a split.
            if (std::isnan(m_s.lng[j][I])) return false;
            m_e[j][I] = std::clamp(std::exp(-m_s.lng[j][I]), std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::max());
        }
    for (int j = liquids + 1; j < 3; ++j) m_s.beta[j] = 0.0;
    if (liquids == 1) return rachfordRice();
    // a start that holds every component somewhere
    bool held = true;
    for (long long i = 0; i < m_nc && held; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        double d = 0.0;
        for (int j = 0; j <= liquids; ++j) d += m_s.beta[j] * m_e[j][I];
        held = !(m_z[I] > 0.0) || (d > 0.0 && std::isfinite(d));
    }
    if (!held) {
        m_s.beta[0] = 0.5;
        m_s.beta[1] = liquids == 2 ? 0.25 : 0.5;
        m_s.beta[2] = liquids == 2 ? 0.25 : 0.0;
    }
    if (!Fractions(1 + liquids, m_nc, m_z.data(), m_e).minimise(m_s.beta, m_d)) return false;
    for (long long i = 0; i < m_nc; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        for (int j = 0; j <= liquids; ++j) {
            const double c = m_z[I] > 0.0 ? m_z[I] * m_e[j][I] / m_d[I] : 0.0;
            if (!std::isfinite(c)) return false;
            m_s.c[j][I] = c;
        }
    }
    return true;
}

// A vapour and one liquid: Q's minimum is the root of Rachford and Rice's sum. In the fraction s
// of one phase A beside the other B, g(s) = sum z_i (e_Ai - e_Bi) / d_i with
// d_i = e_Bi + s (e_Ai - e_Bi), falling in s; for A the vapour, VF = 0 where g(0) <= 0 (the
// liquid's incipient vapour sums to 1 or less), VF = 1 where g(1) >= 0. The root is sought in
// the fraction of the smaller phase, so that a phase of 1e-8 carries every digit of its amount
// (1 - VF would keep only eight of them, and the phase's composition as few). Newton steps
// kept inside a bracket that bisection narrows, to round-off.
bool Flash::rachfordRice() {
    const std::size_t n = static_cast<std::size_t>(m_nc);
    auto g = [&](const std::vector<double>& ea, const std::vector<double>& eb, double s, double* slope) {
        double sum = 0.0, ds = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!(m_z[i] > 0.0)) continue;
            const double diff = ea[i] - eb[i], d = eb[i] + s * diff;
            sum += m_z[i] * diff / d;
            ds -= m_z[i] * diff * diff / (d * d);
        }
        if (slope) *slope = ds;
        return sum;
    };
    // A is the vapour where VF < 1/2, else the liquid
    const std::vector<double>&ev = m_e[0], &el = m_e[1];
    const bool vapourSmaller = !(g(ev, el, 0.5, nullptr) > 0.0);
    const std::vector<double>&ea = vapourSmaller ? ev : el, &eb = vapourSmaller ? el : ev;
    double s;
    if (!(g(ea, eb, 0.0, nullptr) > 0.0)) {
        s = 0.0;
    } else if (!(g(ea, eb, 1.0, nullptr) < 0.0)) {
        s = 1.0;
    } else {
        double lo = 0.0, hi = 1.0;
        const double last = m_s.beta[vapourSmaller ? 0 : 1];
        s = last > 0.0 && last < 1.0 ? last : 0.5;
        for (int it = 0; it < 200; ++it) {
            double slope;
            const double f = g(ea, eb, s, &slope);
            if (!std::isfinite(f)) return false;
            if (f == 0.0) break;
            (f > 0.0 ? lo : hi) = s;
            double next = slope < 0.0 ? s - f / slope : 0.5 * (lo + hi);
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
            if (std::fabs(next - s) <= 4.0 * kEps * s || next == lo || next == hi) {
                s = next;
                break;
            }
            s = next;
        }
    }
    m_s.beta[vapourSmaller ? 0 : 1] = s;
    m_s.beta[vapourSmaller ? 1 : 0] = 1.0 - s;
    for (std::size_t i = 0; i < n; ++i) {
        m_d[i] = eb[i] + s * (ea[i] - eb[i]);
        m_s.c[0][i] = m_z[i] > 0.0 ? m_z[i] * ev[i] / m_d[i] : 0.0;
        m_s.c[1][i] = m_z[i] > 0.0 ? m_z[i] * el[i] / m_d[i] : 0.0;
        if (!std::isfinite(m_s.c[0][i]) || !std::isfinite(m_s.c[1][i])) return false;
    }
    return true;
}

// Substitution: each liquid's ln gamma at its composition, then the split at them, until ln
// gamma no longer moves. Where it creeps (a step of nearly the same direction and a ratio
// below 1 each time, as near a fold of the one-liquid splits), every fourth step is
// extrapolated by the dominant eigenvalue of the iteration.
bool Flash::substitute(int liquids, int iterations, bool& converged) {
    const std::size_t n = static_cast<std::size_t>(m_nc);
    std::vector<double>& lng = m_work[0];
    std::vector<double>& step = m_work[1];
    std::vector<double>& last = m_work[2];
    lng.resize(n);
    step.assign(2 * n, 0.0);
    last.assign(2 * n, 0.0);
    converged = false;
    for (int it = 0; it < iterations; ++it) {
        double change = 0.0;
        for (int j = 1; j <= liquids; ++j) {
            if (!activity(m_s.c[j].data(), lng.data())) return false;
            for (std::size_t i = 0; i < n; ++i) {
                if (m_z[i] > 0.0) change = std::max(change, std::fabs(lng[i] - m_s.lng[j][i]));
                step[(j - 1) * n + i] = m_z[i] > 0.0 ? lng[i] - m_s.lng[j][i] : 0.0;
                m_s.lng[j][i] = lng[i];
            }
        }
        // Where the steps reverse (a liquid that an ion's steep ln gamma drives in and out of a
        // component by turns), each step is damped by 1 / (1 - lambda), lambda the ratio of the
        // step to the last one along it: the fixed point of the linearised iteration.
        if (it > 0 && change > kGammaTolerance) {
            double sl = 0.0, ll = 0.0;
            for (std::size_t k = 0; k < step.size(); ++k) {
                sl += step[k] * last[k];
                ll += last[k] * last[k];
            }
            if (sl < 0.0 && ll > 0.0) {
                const double damping = 1.0 - 1.0 / (1.0 - sl / ll);
                for (int j = 1; j <= liquids; ++j)
                    for (std::size_t i = 0; i < n; ++i) {
                        double& s = step[(j - 1) * n + i];
                        m_s.lng[j][i] -= damping * s;
                        s -= damping * s;
                    }
            }
        }
        if (it % 4 == 3 && change > kGammaTolerance) {
            double ss = 0.0, sl = 0.0, ll = 0.0;
            for (std::size_t k = 0; k < step.size(); ++k) {
                ss += step[k] * step[k];
                sl += step[k] * last[k];
                ll += last[k] * last[k];
            }
            const double ratio = sl > 0.0 ? ss / sl : 0.0;
            const bool aligned = sl * sl >= 0.99 * ss * ll;
            if (aligned && ratio > 0.0 && ratio < 0.9999) {
                const double extra = std::min(ratio / (1.0 - ratio), 500.0);
                const State before = m_s;
                for (int j = 1; j <= liquids; ++j)
                    for (std::size_t i = 0; i < n; ++i) m_s.lng[j][i] += extra * step[(j - 1) * n + i];
                if (!splitAtGamma(liquids)) m_s = before;
                else {
                    last.assign(last.size(), 0.0);
                    continue;
                }
            }
        }
        last = step;
        m_lastChange = change;
        // converged: the split in hand was made at gamma within the tolerance of these
        if (change <= kGammaTolerance) {
            converged = true;
            return true;
        }
        if (!splitAtGamma(liquids)) return false;
    }
    return true;
}

// Newton steps on the equality of the chemical potentials of the phases present: the moles
// of every phase but the largest as unknowns (the largest liquid where components that never
// enter the vapour are present), the Hessian of the Gibbs energy as the Jacobian, steps kept
// to half the way to zero of any amount. Then one split at the final gamma. With `descent`
// every step lowers the Gibbs energy: the Hessian is raised on its diagonal until the step
// descends, and the step is halved until it lowers the energy enough; this finds a minimum
// where the plain steps circle round a fold of the splits that has no root near.
Flash::Newton Flash::newton(int liquids, bool descent) {
    const std::size_t n = static_cast<std::size_t>(m_nc);
    int present[3], np = 0;
    for (int j = 0; j <= liquids; ++j)
        if (m_s.beta[j] > 0.0) present[np++] = j;
    if (np < 2) return Newton::Failed;
    bool fixedInLiquid = false;
    for (std::size_t i = 0; i < n; ++i) fixedInLiquid = fixedInLiquid || (m_z[i] > 0.0 && !(m_k0[i] > 0.0));
    int ref = -1;
    for (int q = 0; q < np; ++q) {
        const int j = present[q];
        if (fixedInLiquid && j == 0) continue;
        if (ref < 0 || m_s.beta[j] > m_s.beta[ref]) ref = j;
    }
    if (ref < 0) return Newton::Failed;
    // unknowns: (phase, component) of the other phases present
    std::vector<std::pair<int, std::size_t>> unknown;
    for (int q = 0; q < np; ++q) {
        const int j = present[q];
        if (j == ref) continue;
        for (std::size_t i = 0; i < n; ++i)
            if (m_z[i] > 0.0 && (j != 0 || m_k0[i] > 0.0)) unknown.emplace_back(j, i);
    }
    const int nu = static_cast<int>(unknown.size());
    if (nu == 0) return Newton::Failed;
    std::vector<double> moles[3];
    for (int j = 0; j <= liquids; ++j) {
        moles[j].assign(n, 0.0);
        if (m_s.beta[j] > 0.0 && j != ref)
            for (std::size_t i = 0; i < n; ++i)
                if (j != 0 || m_k0[i] > 0.0) moles[j][i] = m_s.beta[j] * m_s.c[j][i];
    }
    std::vector<double> lng[3], dx[3], mu[3], total(3, 0.0), jac, rhs;
    for (int j = 0; j <= liquids; ++j) {
        lng[j].assign(n, 0.0);
        mu[j].assign(n, 0.0);
        if (j > 0) dx[j].assign(n * n, 0.0);
    }
    bool done = false;
    // At a fold of the splits the root is double and the steps stall a little above round-off.
    double bestNorm = std::numeric_limits<double>::infinity();
    std::vector<double> best[3];
    for (int it = 0; it < (descent ? 200 : 60) && !done; ++it) {
        moles[ref].assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            if (!(m_z[i] > 0.0)) continue;
            double rest = m_z[i];
            for (int q = 0; q < np; ++q)
                if (present[q] != ref) rest -= moles[present[q]][i];
            if (!(rest > 0.0)) return Newton::Failed;
            moles[ref][i] = rest;
        }
        for (int q = 0; q < np; ++q) {
            const int j = present[q];
            total[j] = sumOf(moles[j]);
            if (!(total[j] > 0.0)) return Newton::Failed;
            if (j > 0 && !activity(moles[j].data(), lng[j].data(), nullptr, dx[j].data())) return Newton::Failed;
            for (std::size_t i = 0; i < n; ++i) {
                if (!(moles[j][i] > 0.0)) continue;
                mu[j][i] = std::log(moles[j][i] / total[j]) + (j == 0 ? -m_lnk0[i] : lng[j][i]);
            }
        }
        rhs.assign(static_cast<std::size_t>(nu), 0.0);
        double norm = 0.0;
        for (int u = 0; u < nu; ++u) {
            const auto [j, i] = unknown[static_cast<std::size_t>(u)];
            rhs[static_cast<std::size_t>(u)] = -(mu[j][i] - mu[ref][i]);
            norm = std::max(norm, std::fabs(rhs[static_cast<std::size_t>(u)]));
        }
        if (!std::isfinite(norm)) return Newton::Failed;
        if (norm < bestNorm) {
            bestNorm = norm;
            for (int j = 0; j <= liquids; ++j) best[j] = moles[j];
        }
        if (norm <= kPotentialTolerance) {
            done = true;
            break;
        }
        auto hessian = [&](int j, std::size_t i, std::size_t k) {
            double h = (i == k ? 1.0 / moles[j][i] : 0.0) - 1.0 / total[j];
            if (j > 0) h += dx[j][i * n + k];
            return h;
        };
        jac.assign(static_cast<std::size_t>(nu * nu), 0.0);
        for (int u = 0; u < nu; ++u) {
            const auto [j, i] = unknown[static_cast<std::size_t>(u)];
            for (int v = 0; v < nu; ++v) {
                const auto [l, k] = unknown[static_cast<std::size_t>(v)];
                double h = hessian(ref, i, k);
                if (l == j) h += hessian(j, i, k);
                jac[static_cast<std::size_t>(u * nu + v)] = h;
            }
        }
        const std::vector<double> gradient = rhs;  // less the gradient of G
        if (descent) {
            double diagonal = 0.0;
            for (int u = 0; u < nu; ++u) diagonal = std::max(diagonal, std::fabs(jac[static_cast<std::size_t>(u * nu + u)]));
            // the shifts below grow from a share of the diagonal, which must be a number above 0
            if (!(diagonal > 0.0) || !std::isfinite(diagonal)) return Newton::Failed;
            const std::vector<double> hessian0 = jac;
            bool descends = false;
            for (double shift = 0.0; !descends && shift <= 1e6 * diagonal; shift = shift == 0.0 ? 1e-8 * diagonal : 10.0 * shift) {
                jac = hessian0;
                rhs = gradient;
                for (int u = 0; u < nu; ++u) jac[static_cast<std::size_t>(u * nu + u)] += shift;
                if (!solveDense(nu, jac, rhs)) continue;
                double slope = 0.0;
                for (int u = 0; u < nu; ++u) slope -= gradient[static_cast<std::size_t>(u)] * rhs[static_cast<std::size_t>(u)];
                descends = slope < 0.0;
            }
            if (!descends) return Newton::Failed;
        } else if (!solveDense(nu, jac, rhs)) {
            return Newton::Failed;
        }
        double alpha = 1.0;
        std::vector<double> refStep(n, 0.0);
        for (int u = 0; u < nu; ++u) {
            const auto [j, i] = unknown[static_cast<std::size_t>(u)];
            const double step = rhs[static_cast<std::size_t>(u)];
            if (step < 0.0) alpha = std::min(alpha, 0.5 * moles[j][i] / -step);
            refStep[i] -= step;
        }
        for (std::size_t i = 0; i < n; ++i)
            if (refStep[i] < 0.0) alpha = std::min(alpha, 0.5 * moles[ref][i] / -refStep[i]);
        if (descent) {
            // G = sum over phases and components of n mu, as a function of the unknowns
            auto gibbs = [&](const std::vector<double>* m) {
                std::vector<double> rest(n, 0.0), lg(n);
                double g = 0.0;
                for (std::size_t i = 0; i < n; ++i) {
                    if (!(m_z[i] > 0.0)) continue;
                    rest[i] = m_z[i];
                    for (int q = 0; q < np; ++q)
                        if (present[q] != ref) rest[i] -= m[present[q]][i];
                    if (!(rest[i] > 0.0)) return std::numeric_limits<double>::infinity();
                }
                for (int q = 0; q < np; ++q) {
                    const int j = present[q];
                    const std::vector<double>& a = j == ref ? rest : m[j];
                    const double tot = sumOf(a);
                    if (j > 0 && !activity(a.data(), lg.data())) return std::numeric_limits<double>::infinity();
                    for (std::size_t i = 0; i < n; ++i)
                        if (a[i] > 0.0) g += a[i] * (std::log(a[i] / tot) + (j == 0 ? -m_lnk0[i] : lg[i]));
                }
                return g;
            };
            double slope = 0.0;
            for (int u = 0; u < nu; ++u) slope -= gradient[static_cast<std::size_t>(u)] * rhs[static_cast<std::size_t>(u)];
            const double g0 = gibbs(moles);
            bool lowered = false;
            for (int ls = 0; ls < 40 && !lowered; ++ls, alpha *= 0.5) {
                std::vector<double> trial[3] = {moles[0], moles[1], moles[2]};
                for (int u = 0; u < nu; ++u) {
                    const auto [j, i] = unknown[static_cast<std::size_t>(u)];
                    trial[j][i] += alpha * rhs[static_cast<std::size_t>(u)];
                }
                const double g1 = gibbs(trial);
                // near the minimum G no longer resolves the change: a short step stands
                lowered = g1 <= g0 + 1e-4 * alpha * slope || (norm < 1e-8 && g1 <= g0 + 1e-12 * std::fabs(g0));
                if (lowered)
                    for (int j = 0; j <= liquids; ++j) moles[j].swap(trial[j]);
            }
            if (!lowered) return Newton::Failed;
            continue;
        }
        for (int u = 0; u < nu; ++u) {
            const auto [j, i] = unknown[static_cast<std::size_t>(u)];
            moles[j][i] += alpha * rhs[static_cast<std::size_t>(u)];
        }
    }
    if (!done && !(bestNorm <= kStalledPotential)) return Newton::Failed;
    for (int q = 0; q < np; ++q) {
        const int j = present[q];
        if (j == ref) continue;
        moles[j] = best[j];
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!(m_z[i] > 0.0)) continue;
        moles[ref][i] = m_z[i];
        for (int q = 0; q < np; ++q)
            if (present[q] != ref) moles[ref][i] -= moles[present[q]][i];
    }
    for (int q = 0; q < np; ++q) {
        const int j = present[q];
        total[j] = sumOf(moles[j]);
        m_s.beta[j] = total[j];
        for (std::size_t i = 0; i < n; ++i) m_s.c[j][i] = moles[j][i] / total[j];
        if (j > 0 && !activity(m_s.c[j].data(), m_s.lng[j].data())) return Newton::Failed;
    }
    if (!splitAtGamma(liquids)) return Newton::Failed;
    bool converged;
    if (!substitute(liquids, done ? 4 : 1, converged)) return Newton::Failed;
    if (converged || m_lastChange <= kStalledPotential) return Newton::Converged;
    // The split at the final gamma holds a phase that the steps did not (a vapour about to
    // appear beside two liquids): steps again, on the phases it holds.
    for (int j = 0; j <= liquids; ++j)
        if ((m_s.beta[j] > 0.0) != (std::find(present, present + np, j) != present + np)) return Newton::NewPhases;
    return Newton::Failed;
}

// Substitution, then Newton steps where it is slow, then substitution at length.
bool Flash::converge(int liquids) {
    bool done = false;
    if (!substitute(liquids, 6, done)) return false;
    if (done) return true;
    // Newton steps, again on the phases present after them where a phase appeared or vanished
    auto steps = [&](bool descent) {
        for (int round = 0; round < 3; ++round) {
            const Newton r = newton(liquids, descent);
            if (r != Newton::NewPhases) return r == Newton::Converged;
        }
        return false;
    };
    const State saved = m_s;
    if (steps(false)) return true;
    m_s = saved;
    if (steps(true)) return true;
    m_s = saved;
    if (!substitute(liquids, 400, done)) return false;
    if (done) return true;
    return steps(false);
}

// The tangent-plane test of liquid 1 (present, or incipient against the vapour): a trial
// liquid of a negative tangent-plane distance has a lower Gibbs energy than the phases found, so
// a second liquid forms. Close to where it appears, and close to a critical point of two
// liquids, the distance is near zero; a threshold far below the one the answers are checked to
// keeps the gap small in which neither the split with it nor the one without it is found, so
// that a plateau's two sides meet within the answers' tolerance.
bool Flash::unstableLiquid(std::vector<double>& trial) {
    return lowestTangentPlaneDistance(m_m, m_s.t, m_s.c[1], kSameLiquid, &trial) < -1e-3 * kAnswerTolerance;
}

// Splits three ways from the phases found and a trial second liquid. Where that split does not
// converge, or its two liquids come out as one, the split found before stands.
void Flash::threeWay(const std::vector<double>& trial) {
    const State saved = m_s;
    const double sum = sumOf(trial);
    // From liquid 1 and the trial, and where the splits close back on liquid 1 (close to a
    // critical point of the two liquids), from liquid 1 split into the trial and what balances
    // it: a share of the trial that keeps every amount of the rest positive.
    for (int start = 0; start < 2; ++start) {
        m_s = saved;
        std::vector<double>&x1 = m_s.c[1], &x2 = m_s.c[2];
        for (std::size_t i = 0; i < trial.size(); ++i) x2[i] = trial[i] / sum;
        if (start == 0) {
            m_s.beta[2] = 0.1;
            m_s.beta[0] *= 0.9;
            m_s.beta[1] *= 0.9;
        } else {
            if (!(saved.beta[1] > 0.0)) break;
            double most = 1.0;
            for (std::size_t i = 0; i < x1.size(); ++i)
                if (x2[i] > x1[i]) most = std::min(most, x1[i] / x2[i]);
            const double share = 0.5 * most;
            for (std::size_t i = 0; i < x1.size(); ++i) x1[i] = (x1[i] - share * x2[i]) / (1.0 - share);
            m_s.beta[2] = share * m_s.beta[1];
            m_s.beta[1] -= m_s.beta[2];
            if (!activity(x1.data(), m_s.lng[1].data())) continue;
        }
        if (!activity(x2.data(), m_s.lng[2].data()) || !splitAtGamma(2) || !converge(2)) continue;
        if (m_s.beta[1] > 0.0 && m_s.beta[2] > 0.0 && distance(m_s.c[1], m_s.c[2]) <= kSameLiquid) continue;
        if (m_s.beta[1] == 0.0 && m_s.beta[2] > 0.0) {
            // the liquid present is liquid 1
            std::swap(m_s.beta[1], m_s.beta[2]);
            m_s.c[1].swap(m_s.c[2]);
            m_s.lng[1].swap(m_s.lng[2]);
        }
        return;
    }
    // one liquid, as found
    m_s = saved;
}

bool Flash::equilibrium(double t, double p) {
    if (!setState(t, p)) return false;
    m_s.beta[0] = m_s.beta[1] = 0.5;
    m_s.beta[2] = 0.0;
    for (auto& l : m_s.lng) l.assign(l.size(), 0.0);
    if (!(splitAtGamma(1) && converge(1)) && !fromLiquidStarts()) return false;
    m_s.beta[2] = 0.0;
    m_s.c[2] = m_s.c[1];
    m_s.lng[2] = m_s.lng[1];
    std::vector<double> trial;
    if (m_liquids == 2) {
        if (unstableLiquid(trial)) threeWay(trial);
    } else if (!(m_s.beta[1] > 0.0) && unstableLiquid(trial)) {
        // The vapour alone, where a liquid other than its incipient one would form: the split
        // from that liquid. The first liquid to appear on cooling is the one that forms first.
        const State vapour = m_s;
        const double sum = sumOf(trial);
        for (std::size_t i = 0; i < trial.size(); ++i) m_s.c[1][i] = trial[i] / sum;
        m_s.beta[0] = m_s.beta[1] = 0.5;
        if (!activity(m_s.c[1].data(), m_s.lng[1].data()) || !splitAtGamma(1) || !converge(1) || !(m_s.beta[1] > 0.0))
            m_s = vapour;
        m_s.c[2] = m_s.c[1];
        m_s.lng[2] = m_s.lng[1];
    }
    finish();
    return true;
}

// Beside a fold of the one-liquid splits, where a branch has just ended, substitution from
// Raoult's law creeps along the branch's ghost; a water-rich or an organic-rich liquid to
// start from reaches the split that is there.
bool Flash::fromLiquidStarts() {
    const long long w = m_m.water;
    const std::size_t n = static_cast<std::size_t>(m_nc);
    if (w < 0 || !(m_z[static_cast<std::size_t>(w)] > 0.0)) return false;
    const std::size_t W = static_cast<std::size_t>(w);
    const double organic = 1.0 - m_z[W];
    for (double waterShare : {0.999, 0.001}) {
        for (std::size_t i = 0; i < n; ++i)
            m_s.c[1][i] = i == W ? waterShare : (organic > 0.0 ? (1.0 - waterShare) * m_z[i] / organic : 0.0);
        if (!activity(m_s.c[1].data(), m_s.lng[1].data())) return false;
        m_s.beta[0] = m_s.beta[1] = 0.5;
        m_s.beta[2] = 0.0;
        if (splitAtGamma(1) && converge(1)) return true;
    }
    return false;
}

void Flash::finish() {
    m_split.t = m_s.t;
    m_split.p = m_s.p;
    // a fraction may exceed 1 by round-off where one phase holds everything
    for (int j = 0; j < 3; ++j) m_split.beta[j] = j <= m_liquids ? std::min(m_s.beta[j], 1.0) : 0.0;
    for (int j = 0; j <= m_liquids; ++j)
        for (std::size_t i = 0; i < m_s.c[j].size(); ++i) m_split.comp[j][i] = m_sum * m_s.c[j][i];
}

bool Flash::inRange() {
    const double f[3] = {m_split.beta[0], m_split.beta[1], m_split.beta[2]};
    m_refusal = {};
    return withinRange(m_m, m_split, f, m_sum, &m_refusal);
}

bool Flash::meets(const Specification& spec) {
    // K at gamma 1 as set for the answer's own T and P, else the check forms them itself
    const bool own = m_k0At[0] == m_split.t && m_k0At[1] == m_split.p;
    m_refusal = {};
    if (meetsSpecification(m_m, m_zIn.data(), m_split, spec, own ? m_k0.data() : nullptr, &m_refusal)) return true;
    m_cause = m_refusal.cause;
    return false;
}

double Flash::extendedVapourFraction() const {
    if (!(m_s.beta[0] > 0.0)) return phaseSum(0) - 1.0;
    if (m_s.beta[1] > 0.0 || m_s.beta[2] > 0.0) return m_s.beta[0];
    double liquid = phaseSum(1);
    if (m_liquids == 2) liquid = std::max(liquid, phaseSum(2));
    return 2.0 - liquid;
}

double Flash::measure(const Specification& spec) const {
    return spec.kind == Specification::Kind::PH ? enthalpy() : extendedVapourFraction();
}

double Flash::vapourEnthalpy() const { return flash::vapourEnthalpy(m_m, y(), t(), p()); }
double Flash::liquidEnthalpy(int liquid) const { return flash::liquidEnthalpy(m_m, x(liquid), t()); }

double Flash::enthalpy() const {
    double h = m_split.beta[0] * vapourEnthalpy();
    for (int j = 1; j <= m_liquids; ++j) h += m_split.beta[j] * liquidEnthalpy(j);
    return h;
}

void Flash::swapLiquids() {
    std::swap(m_split.beta[1], m_split.beta[2]);
    m_split.comp[1].swap(m_split.comp[2]);
}

// The T (or P) at which the TP flash's split meets spec: a bracket from start, then Brent's
// root, on VF extended past the phase boundaries (VF = 0 and 1 are the bubble and dew points,
// where the first vapour appears on heating and the first liquid on cooling) or on H. Where
// the measure jumps there, neither end of the final bracket meets spec: the plateau's fractions
// are fitted, if it is one.
bool Flash::search(const Specification& spec, double start) {
    using Kind = Specification::Kind;
    const bool byP = spec.kind == Kind::TV, byH = spec.kind == Kind::PH;
    const double target = byH ? spec.h : spec.vf;
    // the split of the last point solved, which Brent's method leaves at its root
    double last = std::nan(""), failed = std::nan("");
    auto at = [&](double v) {
        if (v == last) return true;
        last = std::nan("");
        if (!equilibrium(byP ? spec.t : v, byP ? std::exp(v) : spec.p)) {
            failed = v;
            return false;
        }
        last = v;
        return true;
    };
    // A state outside the model's range ends the range searched, as one without a split does,
    // so that the bracket is sought inside it. `edgeWhy` says why the last point that ended the
    // range was no answer, `startWhy` why the first one was.
    Refusal edgeWhy, startWhy;
    double startFailed = std::nan("");
    auto f = [&](double v, double& r, bool bracketing) {
        const bool first = std::isnan(startFailed);
        if (!at(v)) {
            if (first) startFailed = v;
            return false;
        }
        if (bracketing && !inRange()) {
            edgeWhy = m_refusal;
            failed = v;
            if (first) {
                startWhy = m_refusal;
                startFailed = v;
            }
            return false;
        }
        edgeWhy = {};
        r = measure(spec) - target;
        return std::isfinite(r);
    };
    // P up to where the virial equation still describes a vapour of the feed's components
    const double pLimit = byP ? std::min(kMaxPressure, highestVapourPressure(spec.t)) : kMaxPressure;
    const double lo = byP ? std::log(kMinPressure) : lowestTemperature(m_m);
    const double hi = byP ? std::log(pLimit) : kMaxTemperature;
    // the words of a refusal
    auto value = [&](double v) { return byP ? std::exp(v) : v; };
    const char* unit = byP ? " bar" : " C";
    auto given = [&] { return byP ? " at " + text(spec.t) + " C" : " at " + text(spec.p) + " bar"; };
    auto asked = [&] { return (byH ? "H " : "VF ") + text(target); };
    // A measured value as what it stands for (VF past the boundaries as 0 or 1), to every digit
    // where six would show the value asked.
    auto amount = [&](double r) {
        const double v = byH ? r + target : std::clamp(r + target, 0.0, 1.0);
        return v != target && text(v) == text(target) ? textAll(v) : text(v);
    };
    auto shown = [&](double r) {
        if (!byH && r + target > 1.0) return std::string("all vapour, past the dew point");
        if (!byH && r + target < 0.0) return std::string("all liquid, short of the bubble point");
        return (byH ? "H " : "VF ") + amount(r);
    };
    bool evaporates = false;
    for (long long i = 0; i < m_nc; ++i)
        evaporates = evaporates || (m_z[static_cast<std::size_t>(i)] > 0.0 && thermo::volatileComponent(m_m[i]));
    if (!byH && !evaporates) {
        m_cause = std::string("no component of the feed evaporates, so no ") + (byP ? "pressure" : "temperature") +
                  " gives " + asked() + given();
        return false;
    }

    // Where the measure crosses the value asked more than once (the two-phase model's VF rising
    // to 1 on one branch of its one-liquid splits and falling back onto another), the crossing
    // found first may be a split that is no answer: the search goes on past it, from where the
    // measure has come back to the side it started on. Where it keeps its sign to the end of the
    // range (a trace of a heavy component whose vapour fugacity bends VF back at high pressure),
    // the other way is searched too.
    Refusal rootWhy, searchWhy;  // the first refusal at a root, and of a search that found none
    bool rising = !byP, turned = false;
    double x0 = byP ? (start > 0.0 ? std::log(start) : 0.0) : start;
    for (int pass = 0; pass < 4; ++pass) {
        const Found found = hi > lo ? searchRoot(f, x0, byP ? 0.5 : 10.0, lo, hi, rising, byP ? 1.0 : kZeroCelsius)
                                    : Found{Search::KeptSign, 0.0, 0.0, lo, 0.0, lo, 0.0};
        if (found.how != Search::Root) {
            // where no point had a value, the start's refusal says why
            if (searchWhy.cause.empty() && found.how == Search::Failed && !found.started)
                searchWhy = !startWhy.cause.empty()
                                ? startWhy
                                : Refusal{false, "no split converged at " + text(value(startFailed)) + unit + given()};
            if (searchWhy.cause.empty() && found.how == Search::Failed)
                searchWhy = !edgeWhy.cause.empty()
                                ? edgeWhy
                                : Refusal{false, "no split converged at " +
                                                     text(value(std::isnan(failed) ? found.edge : failed)) + unit + given()};
            if (searchWhy.cause.empty()) {
                searchWhy.cause = std::string("no ") + (byP ? "pressure" : "temperature") + " from " + text(value(lo)) +
                                  " to " + text(value(std::max(hi, lo))) + unit + " gives " + asked() + given() + " (" +
                                  shown(found.fEdge) + " at " + text(value(found.edge)) + unit + ")";
                if (byP && pLimit < kMaxPressure && found.edge == hi && found.fEdge > 0.0)
                    searchWhy.cause +=
                        ": above " + text(pLimit) + " bar no vapour of its components is inside the virial equation's range";
            }
            if (found.how == Search::Failed || turned || hi <= lo) break;
            turned = true;
            rising = !rising;
            continue;
        }
        State ends[2];
        double measured[2] = {};
        bool have[2] = {false, false};
        Refusal range, atValue;  // the first refusal for the model's range; an end's at the value asked
        const double x[2] = {found.root, found.other};
        const double scale = byH ? std::fabs(target) : 1.0;
        for (int k = 0; k < 2; ++k) {
            if (k == 1 && found.other == found.root) break;
            if (!at(x[k])) continue;
            if (meets(spec)) return true;
            ends[k] = m_s;
            measured[k] = measure(spec) - target;
            have[k] = true;
            last = std::nan("");
            if (m_refusal.outOfRange && range.cause.empty()) range = m_refusal;
            if (std::fabs(measured[k]) <= kAnswerTolerance * scale && atValue.cause.empty()) atValue = m_refusal;
        }
        if (have[0] && have[1]) {
            if (plateau(spec, ends[0], ends[1])) return true;
            if (m_refusal.outOfRange && range.cause.empty()) range = m_refusal;
        }
        // A measure that moves by no more than an answer's tolerance across the bracket does not
        // jump; where it meets the value asked at an end, the split there was turned down for
        // what the check says.
        const bool jumps = have[0] && have[1] && std::fabs(measured[0] - measured[1]) > kAnswerTolerance * scale;
        const std::string turnedDown = atValue.cause.empty() ? std::string()
                                                             : "the TP flash's split at " + text(value(found.root)) +
                                                                   unit + given() + " gives " + asked() +
                                                                   " but is no answer: " + atValue.cause;
        Refusal why = range;
        if (why.cause.empty() && jumps) {
            why.cause = "the TP flash's " + std::string(byH ? "H" : "VF") + " goes from " + amount(measured[0]) +
                        " to " + amount(measured[1]) + " at " + text(value(found.root)) + unit + given() +
                        ", and no split of phases that coexist there gives " + asked();
            if (!turnedDown.empty()) why.cause += " (" + turnedDown + ")";
        } else if (why.cause.empty()) {
            why = {false, turnedDown};
        }
        if (rootWhy.cause.empty()) rootWhy = why;
        if (!range.cause.empty()) break;
        // where the measure comes back past the crossing to the side it started on: the end of
        // the final bracket farther from the start, or a point just past a root that is exact
        double past = x[std::fabs(x[1] - found.start) > std::fabs(x[0] - found.start) ? 1 : 0], r = 0.0;
        if (found.other == found.root) {
            const double dir = (found.fStart < 0.0) == rising ? 1.0 : -1.0;
            past = found.root + dir * 1e-9 * std::max(std::fabs(found.root), byP ? 1.0 : kZeroCelsius);
        }
        if (!f(past, r, true) || r == 0.0 || (r > 0.0) != (found.fStart > 0.0)) break;
        x0 = past;
    }
    m_refusal = !rootWhy.cause.empty() ? rootWhy : searchWhy;
    m_cause = m_refusal.cause;
    return false;
}

// A plateau: where the phase rule leaves no freedom at the given P (or T) (one component in two
// phases, two in three, an azeotrope) or nearly none (a trace beside one component), the
// measure jumps at one T (or P) within round-off, and the phases there coexist in any
// proportion. The vapour of either end of the final bracket and one or two liquids of either
// end (two where the flash allows them) are held at that end's T and P, the fractions fitted
// so that they sum to 1 and meet spec exactly and balance the feed in least squares. A fit
// stands where it meets spec; phases that are not one equilibrium (two one-liquid splits of
// the model at one T) do not.
bool Flash::plateau(const Specification& spec, const State& a, const State& b) {
    const std::size_t n = static_cast<std::size_t>(m_nc);
    const bool byH = spec.kind == Specification::Kind::PH;
    std::vector<double> lng(n);
    Refusal range;
    std::vector<const std::vector<double>*> liquids;
    for (const State* s : {&a, &b})
        for (int j = 1; j <= m_liquids; ++j)
            if (s->beta[j] > 0.0) liquids.push_back(&s->c[j]);
    // the liquids held with the vapour: each alone, and each pair where two are allowed
    std::vector<std::pair<std::size_t, std::size_t>> sets;
    for (std::size_t p = 0; p < liquids.size(); ++p) {
        sets.emplace_back(p, p);
        if (m_liquids == 2)
            for (std::size_t q = p + 1; q < liquids.size(); ++q) sets.emplace_back(p, q);
    }
    for (const State* vapour : {&a, &b}) {
        if (!(vapour->beta[0] > 0.0)) continue;
        for (const auto& [p, q] : sets) {
            m_s = *vapour;
            if (!setState(vapour->t, vapour->p)) return false;
            m_s.c[1] = *liquids[p];
            m_s.c[2] = *liquids[q];
            const int np = p == q ? 2 : 3;
            double h[3] = {};
            if (byH) {
                h[0] = flash::vapourEnthalpy(m_m, m_s.c[0].data(), m_s.t, m_s.p);
                for (int j = 1; j < np; ++j) h[j] = flash::liquidEnthalpy(m_m, m_s.c[j].data(), m_s.t);
            }
            // min |sum_j b_j c_j - z|^2 with sum b = 1 and the specification: the system of
            // Lagrange's conditions, unknowns b_0 .. b_np-1 and two multipliers
            const int dim = np + 2;
            std::vector<double> kkt(static_cast<std::size_t>(dim * dim), 0.0), r(static_cast<std::size_t>(dim), 0.0);
            auto e = [&](int row, int col) -> double& { return kkt[static_cast<std::size_t>(row * dim + col)]; };
            for (int u = 0; u < np; ++u) {
                for (int v = 0; v < np; ++v)
                    for (std::size_t i = 0; i < n; ++i) e(u, v) += m_s.c[u][i] * m_s.c[v][i];
                for (std::size_t i = 0; i < n; ++i) r[static_cast<std::size_t>(u)] += m_s.c[u][i] * m_z[i];
                const double specRow = byH ? h[u] : (u == 0 ? 1.0 : 0.0);
                e(u, np) = e(np, u) = 1.0;
                e(u, np + 1) = e(np + 1, u) = specRow;
            }
            r[static_cast<std::size_t>(np)] = 1.0;
            r[static_cast<std::size_t>(np + 1)] = byH ? spec.h / m_sum : spec.vf;
            if (!std::isfinite(r[static_cast<std::size_t>(np + 1)]) || !solveDense(dim, kkt, r)) continue;
            bool inside = true;
            for (int j = 0; j < 3; ++j) {
                double beta = j < np ? r[static_cast<std::size_t>(j)] : 0.0;
                if (beta < 0.0 && beta > -1e-12) beta = 0.0;
                inside = inside && beta >= 0.0 && beta <= 1.0;
                m_s.beta[j] = beta;
            }
            if (!inside) continue;
            if (np == 2) m_s.c[2] = m_s.c[1];
            // The compositions that balance the feed exactly at these fractions, each liquid's
            // gamma iterated at its composition: where the ends differ a little (a trace beside
            // one component, beside an azeotrope) they move a little.
            bool balanced = false;
            for (int it = 0; it < 50 && !balanced; ++it) {
                double change = 0.0;
                bool held = true;
                for (int j = 1; j < 3 && held; ++j) {
                    held = activity(m_s.c[j].data(), lng.data());
                    for (std::size_t i = 0; i < n && held; ++i) {
                        if (m_z[i] > 0.0) change = std::max(change, std::fabs(lng[i] - m_s.lng[j][i]));
                        m_s.lng[j][i] = lng[i];
                    }
                }
                held = held && std::isfinite(change);
                for (std::size_t i = 0; i < n && held; ++i) {
                    if (!(m_z[i] > 0.0)) continue;
                    double d = 0.0, e[3];
                    for (int j = 0; j < 3; ++j) {
                        e[j] = j == 0 ? m_k0[i] : std::exp(-m_s.lng[j][i]);
                        d += m_s.beta[j] * e[j];
                    }
                    held = d > 0.0 && std::isfinite(d);
                    for (int j = 0; j < 3; ++j) m_s.c[j][i] = m_z[i] * e[j] / d;
                }
                if (!held) break;
                balanced = it > 0 && change <= kGammaTolerance;
            }
            if (!balanced) continue;
            finish();
            if (meets(spec)) return true;
            if (m_refusal.outOfRange && range.cause.empty()) range = m_refusal;
        }
    }
    // a fit that balances but lies outside the model's range says why there is no answer
    if (!range.cause.empty()) m_refusal = range;
    return false;
}

// The highest pressure at t at which a vapour of the feed's components lies inside the virial
// equation's range: that of the component that holds longest.
double Flash::highestVapourPressure(double t) const {
    double highest = 0.0;
    std::vector<double> y(static_cast<std::size_t>(m_nc), 0.0);
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (!(m_z[i] > 0.0) || !thermo::volatileComponent(m_m[static_cast<long long>(i)])) continue;
        y[i] = 1.0;
        highest = std::max(highest, thermo::virialPressureLimit(m_m, y.data(), t));
        y[i] = 0.0;
    }
    return highest;
}

bool Flash::solve(const Specification& spec, double start) {
    using Kind = Specification::Kind;
    m_cause.clear();
    m_refusal = {};
    auto refuse = [&](std::string cause) {
        m_cause = std::move(cause);
        return false;
    };
    if (!m_feedValid) {
        for (long long i = 0; i < m_nc; ++i)
            if (!(m_zIn[static_cast<std::size_t>(i)] >= 0.0) || !std::isfinite(m_zIn[static_cast<std::size_t>(i)]))
                return refuse("the feed's mole fraction of component " + std::to_string(i + 1) + " is " +
                              text(m_zIn[static_cast<std::size_t>(i)]));
        return refuse("the feed holds nothing");
    }
    const bool givenT = spec.kind == Kind::TP || spec.kind == Kind::TV;
    if (givenT && !(std::isfinite(spec.t) && spec.t + kZeroCelsius > 0.0))
        return refuse("temperature " + text(spec.t) + " C is not above absolute zero");
    if (spec.kind != Kind::TV && !(std::isfinite(spec.p) && spec.p > 0.0))
        return refuse("pressure " + text(spec.p) + " bar is not above zero");
    if (spec.kind == Kind::PH && !std::isfinite(spec.h)) return refuse("the enthalpy asked is not finite");
    if ((spec.kind == Kind::PV || spec.kind == Kind::TV) && !(spec.vf >= 0.0 && spec.vf <= 1.0))
        return refuse("vapour fraction " + text(spec.vf) + " is outside 0 to 1");
    if (spec.kind == Kind::TP) {
        if (!equilibrium(spec.t, spec.p)) {
            const std::string why = noVapourPressureCause(m_m, spec.t);
            return refuse(!why.empty() ? why : "no split converged at " + text(spec.t) + " C and " + text(spec.p) + " bar");
        }
    } else if (!search(spec, start)) {
        if (m_cause.empty()) m_cause = "no split meets the specification";
        return false;
    }
    if (!meets(spec)) return false;
    m_cause.clear();
    return true;
}

// ---- routine fields, the relation y = K x, local parameter sets ----------------------------

std::string fieldText(const char* field) {
    std::size_t n = 40;
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
    std::string s(field, n);
    const std::size_t nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

bool liquidRule(const char* method, const char* keyFields, long long n, bool& byKeys, std::vector<long long>& keys) {
    const std::string rule = fieldText(method);
    if (eqx::iequals(rule, "Density")) byKeys = false;
    else if (eqx::iequals(rule, "Key components")) byKeys = true;
    else {
        eqx::routines::reportFailureCause("liquid identification method \"" + rule +
                                          "\" is neither \"Density\" nor \"Key components\"");
        return false;
    }
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    for (long long k = 0; k < n; ++k, keyFields += 40) {
        const std::string name = fieldText(keyFields);
        if (name.empty() || name == "0") continue;
        long long found = -1;
        for (int i = 0; list && i < list->SetSize() && found < 0; ++i)
            if (eqx::iequals(list->item(i), name)) found = i;
        if (found < 0) {
            eqx::routines::reportFailureCause("key component " + name + " is not in the component list");
            return false;
        }
        keys.push_back(found);
    }
    return true;
}

std::string noVapourPressureCause(const Mixture& m, double t) {
    for (long long i = 0; i < m.size(); ++i) {
        thermo::D2 lnp;
        if (thermo::volatileComponent(m[i]) && !thermo::lnVapourPressure(m[i], t, lnp)) return thermo::noVapourPressure(i, t);
    }
    return {};
}

std::string noKValuesCause(const Mixture& m, double t) {
    const std::string why = noVapourPressureCause(m, t);
    return !why.empty() ? why : "no K-values at " + text(t) + " C: an activity coefficient has no value";
}

bool relationResiduals(const Args& a, const Mixture& m, const Relation& r, const RelationColumns* columns,
                       double* out) {
    const long long nc = m.size();
    const std::size_t n = static_cast<std::size_t>(nc);
    std::vector<double> k(n), dlnT(n), dlnP(n), dlnX(columns ? n * n : 0);
    if (!kValues(m, r.t, r.p, r.x, k.data(), dlnT.data(), dlnP.data(), columns ? dlnX.data() : nullptr)) {
        eqx::routines::reportFailureCause(noKValuesCause(m, r.t));
        return false;
    }
    const double lock1 = 1.0 + r.lock;
    for (long long i = 0; i < nc; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        const double yin = r.yin ? r.yin[i] : 0.0;
        const double kx = lock1 * k[I] * r.x[i];
        out[i] = r.y[i] - yin - r.eff[i] * (kx - yin);
        if (!columns) continue;
        for (long long e = 0; e < a.nIn; ++e) a.derivative(i, e) = 0.0;
        a.derivative(i, columns->y + i) = 1.0;
        a.derivative(i, columns->x + i) = -r.eff[i] * lock1 * k[I];
        for (long long j = 0; j < nc; ++j) a.derivative(i, columns->x + j) += -r.eff[i] * kx * dlnX[I * n + static_cast<std::size_t>(j)];
        a.derivative(i, columns->eff + i) = -(kx - yin);
        a.derivative(i, columns->lock) = -r.eff[i] * k[I] * r.x[i];
        if (columns->yin >= 0) a.derivative(i, columns->yin + i) = r.eff[i] - 1.0;
        a.derivative(i, columns->t) = -r.eff[i] * kx * dlnT[I];
        a.derivative(i, columns->p) = -r.eff[i] * kx * dlnP[I];
    }
    for (long long i = 0; i < nc; ++i)
        if (!std::isfinite(out[i])) {
            eqx::routines::reportFailureCause("the residual of y = K x of component " + std::to_string(i + 1) +
                                              " is not finite");
            return false;
        }
    return true;
}

bool localKValue(const local::ParameterSet& s, long long component, long long liquid, double t, double p, double& k,
                 double& dlnT, double& dlnP) {
    const long long n = static_cast<long long>(s.data.size());
    const std::string set = "parameter set " + std::to_string(s.id);
    if (component < 0 || component >= n) {
        eqx::routines::reportFailureCause("the component is not one of " + set);
        return false;
    }
    if (liquid != 1 && liquid != 2) {
        eqx::routines::reportFailureCause("liquid " + std::to_string(liquid) + " is neither 1 nor 2");
        return false;
    }
    const std::vector<double>& fitted = s.liquid[liquid - 1];
    if (static_cast<long long>(fitted.size()) != n) {
        eqx::routines::reportFailureCause(set + " was fitted without a liquid " + std::to_string(liquid));
        return false;
    }
    if (!thermo::physicalState(t, p)) return false;
    const Mixture m = mixtureOfSet(s);
    std::vector<double> all(static_cast<std::size_t>(n)), lnT(all.size()), lnP(all.size());
    if (!kValues(m, t, p, fitted.data(), all.data(), lnT.data(), lnP.data())) {
        eqx::routines::reportFailureCause(noKValuesCause(m, t));
        return false;
    }
    k = all[static_cast<std::size_t>(component)];
    dlnT = lnT[static_cast<std::size_t>(component)];
    dlnP = lnP[static_cast<std::size_t>(component)];
    if (k > 0.0) return true;
    eqx::routines::reportFailureCause("component " + std::to_string(component + 1) + " of " + set +
                                      " never evaporates: its K is 0");
    return false;
}

long long setComponent(const local::ParameterSet& s, const std::string& name) {
    for (std::size_t i = 0; i < s.names.size(); ++i)
        if (eqx::iequals(s.names[i], name)) return static_cast<long long>(i);
    return -1;
}

}  // namespace routines::flash
