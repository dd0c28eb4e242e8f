// The split at a given T and P: the phase fractions (Michelsen's convex function, Rachford and
// Rice for one liquid), the liquids' gamma by substitution and Newton steps on the chemical
// potentials, and the three-way split that a further liquid (flash_stability.cpp) leads to.

#include "common/flash_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/flash_internal.h"
#include "eqxcore/routine_loader.h"

namespace routines::flash {

using namespace detail;

namespace {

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

// Newton steps on the chemical potentials stop below this difference between phases.
constexpr double kPotentialTolerance = 1e-13;
// Newton steps that stall at a double root (a fold of the splits) count as converged below
// this: far inside what an answer is checked to.
constexpr double kStalledPotential = 1e-11;
// At Newton's root the split at its gamma carries the fractions' round-off, which a steep
// liquid's gamma magnifies (ln gamma of a brine of 280 mol/kg moves by 800 times a relative
// change of its fractions): one substitution step from the root moves ln gamma by up to 1e-11
// there. A step below this shows the root, ten times inside what an answer is checked to.
constexpr double kRootHolds = 1e-10;

}  // namespace

// At most a few flashes' vectors are kept, in room reserved beforehand: a destructor that
// allocated could meet the memory budget's end, where it cannot throw.
std::vector<std::unique_ptr<Flash::Vectors>>& Flash::spareVectors() {
    thread_local std::vector<std::unique_ptr<Vectors>> spare = [] {
        std::vector<std::unique_ptr<Vectors>> v;
        v.reserve(4);
        return v;
    }();
    return spare;
}

// A flash's constructor sets the size and contents of every vector and value it reads before
// writing it (substitution's vectors and the states it saves are written whole before they are
// read), so the vectors of an ended flash serve as they are.
std::unique_ptr<Flash::Vectors> Flash::takeVectors() {
    std::vector<std::unique_ptr<Vectors>>& spare = spareVectors();
    if (spare.empty()) return std::make_unique<Vectors>();
    std::unique_ptr<Vectors> v = std::move(spare.back());
    spare.pop_back();
    return v;
}

Flash::~Flash() {
    std::vector<std::unique_ptr<Vectors>>& spare = spareVectors();
    if (spare.size() < spare.capacity()) spare.push_back(std::move(m_vectors));
}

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
        m_s.beta[j] = m_split.beta[j] = 0.0;
    }
    m_s.t = m_s.p = m_split.t = m_split.p = 0.0;
    m_split.liquids = liquids;
    m_feedValid = liquids >= 1 && liquids <= 2;
    for (long long i = 0; i < m_nc; ++i) {
        if (!(z[i] >= 0.0) || !std::isfinite(z[i])) m_feedValid = false;
        m_sum += z[i];
        m_ions = m_ions || (z[i] > 0.0 && ion(m, static_cast<std::size_t>(i)));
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
    return thermo::lnMoleFractionActivityCoefficients(m_m, m_s.t, x, lng, dT, dx);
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
    // Ions go with the water of the split being made: an ion's weight in each liquid is the
    // water's there times 1 / gamma on the molality scale (ln gamma_m = ln gamma + ln(x_w M_w / X)
    // at the composition its gamma was taken at), so every liquid holds it at the molality its
    // potential asks, whatever water the split gives it. Its weight at the last split's water
    // would leave a liquid that the split gives ions but little water at a molality of thousands.
    const long long w = m_m.water;
    if (m_ions && w >= 0)
        for (int j = 1; j <= liquids; ++j) {
            const std::size_t W = static_cast<std::size_t>(w);
            const double total = sumOf(m_s.c[j]), xw = m_s.c[j][W];
            if (!(xw > 0.0) || !(total > 0.0)) continue;
            const double toMolality = std::log(xw * m_m[w].mw * 1e-3 / total);
            for (long long i = 0; i < m_nc; ++i) {
                if (m_m[i].kind != eqx::ComponentKind::Ion) continue;
                const std::size_t I = static_cast<std::size_t>(i);
                m_e[j][I] = std::clamp(std::exp(-m_s.lng[j][W] - m_s.lng[j][I] - toMolality),
                                       std::numeric_limits<double>::min(), std::numeric_limits<double>::max());
            }
        }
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
    std::vector<double>& raw = m_work[3];
    lng.resize(n);
    step.assign(2 * n, 0.0);
    last.assign(2 * n, 0.0);
    raw.assign(2 * n, 0.0);
    converged = false;
    // One liquid with ions beside the vapour: water's gamma moves against its own step (the
    // ions' molality rises as water leaves), so the steps reverse at a nearly fixed ratio. Close
    // to the answer, the step after a damped one goes along the secant of the two (see below).
    const bool secant = m_ions && liquids == 1;
    bool damped = false;  // the last step was
    double lambda = 0.0;  // the ratio it was damped by
    // Beside ions two liquids' substitution can run away (a liquid that takes ions without the
    // water they need: water's osmotic term then plunges): it stops at the last split that held,
    // for Newton's steps to go on from.
    const bool guarded = m_ions && liquids == 2;
    for (int it = 0; it < iterations; ++it) {
        if (guarded) m_good = m_s;
        auto stop = [&] {
            m_s = m_good;
            return true;
        };
        double change = 0.0;
        for (int j = 1; j <= liquids; ++j) {
            if (!activity(m_s.c[j].data(), lng.data())) return guarded ? stop() : false;
            for (std::size_t i = 0; i < n; ++i) {
                // beside the vapour alone, a component that never evaporates (an ion) stays in
                // the liquid whatever its gamma: only the others move the split
                const bool moves = m_z[i] > 0.0 && (liquids == 2 || m_k0[i] > 0.0);
                if (moves) change = std::max(change, std::fabs(lng[i] - m_s.lng[j][i]));
                step[(j - 1) * n + i] = moves ? lng[i] - m_s.lng[j][i] : 0.0;
                m_s.lng[j][i] = lng[i];
            }
        }
        // Where the steps reverse (a liquid that an ion's steep ln gamma drives in and out of a
        // component by turns), each step is damped by 1 / (1 - lambda), lambda the ratio of the
        // step to the last one along it: the fixed point of the linearised iteration.
        if (it > 0 && change > kGammaTolerance) {
            double sl = 0.0, ll = 0.0, dl = 0.0;
            for (std::size_t k = 0; k < step.size(); ++k) {
                sl += step[k] * last[k];
                ll += last[k] * last[k];
                dl += (step[k] - raw[k]) * last[k];
            }
            // The part of the step not taken. After a damped step the slope of the steps along
            // the move it made is known (lambda - 1, where they are linear): the secant's root
            // is a step of -1 / slope. Taken only where the damped step shrank them a
            // hundredfold to small ones, and the slope agrees with lambda: far from the answer
            // (a liquid that vanishes and reappears by turns) the steps are no line.
            double damping = 0.0;
            const bool afterDamped = damped;
            damped = false;
            const double slope = ll > 0.0 ? dl / ll : 0.0;
            if (secant && afterDamped && change < 1e-4 && change < 0.01 * m_lastChange &&
                std::fabs(slope - (lambda - 1.0)) <= 0.1 * (1.0 - lambda)) {
                damping = 1.0 + 1.0 / slope;
            } else if (sl < 0.0 && ll > 0.0) {
                lambda = sl / ll;
                damping = 1.0 - 1.0 / (1.0 - lambda);
                raw = step;
                damped = true;
            }
            if (damping != 0.0) {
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
        if (guarded && it > 0 && change > 1.0 && change > 10.0 * m_lastChange) return stop();
        last = step;
        m_changeRatio = it > 0 && m_lastChange > 0.0 ? change / m_lastChange : 1.0;
        m_lastChange = change;
        // converged: the split in hand was made at gamma within the tolerance of these
        if (change <= kGammaTolerance) {
            converged = true;
            return true;
        }
        if (!splitAtGamma(liquids)) return guarded ? stop() : false;
    }
    return true;
}

// Newton steps on the equality of the chemical potentials of the phases present: each
// component's amounts in every phase present but the one that holds most of it as unknowns (that
// one takes the rest of the feed), the Hessian of the Gibbs energy as the Jacobian, steps kept to
// half the way to zero of any amount. An amount taken as the rest of the feed carries the feed's
// round-off: in the phase that holds most of the component it is a share of its own size, where
// in a phase of 1e-3 beside a vapour of the rest (a drop of brine) its potential would be known
// to no better than 1e-10 and the steps would stall short of the tolerance. Then one split at
// the final gamma. With `descent` every step lowers the Gibbs energy: the Hessian is raised on
// its diagonal until the step descends, and the step is halved until it lowers the energy
// enough; this finds a minimum where the plain steps circle round a fold of the splits that has
// no root near.
Flash::Newton Flash::newton(int liquids, bool descent) {
    const std::size_t n = static_cast<std::size_t>(m_nc);
    int present[3], np = 0;
    for (int j = 0; j <= liquids; ++j)
        if (m_s.beta[j] > 0.0) present[np++] = j;
    if (np < 2) return Newton::Failed;
    // each component's reference phase: the one present that holds most of it (a component that
    // never enters the vapour, in a liquid)
    std::vector<int> ref(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (!(m_z[i] > 0.0)) continue;
        double most = -1.0;
        for (int q = 0; q < np; ++q) {
            const int j = present[q];
            if (j == 0 && !(m_k0[i] > 0.0)) continue;
            const double held = m_s.beta[j] * m_s.c[j][i];
            if (held > most) {
                most = held;
                ref[i] = j;
            }
        }
        if (ref[i] < 0) return Newton::Failed;
    }
    // unknowns: (phase, component) of the other phases present
    std::vector<std::pair<int, std::size_t>> unknown;
    for (int q = 0; q < np; ++q) {
        const int j = present[q];
        for (std::size_t i = 0; i < n; ++i)
            if (m_z[i] > 0.0 && j != ref[i] && (j != 0 || m_k0[i] > 0.0)) unknown.emplace_back(j, i);
    }
    const int nu = static_cast<int>(unknown.size());
    if (nu == 0) return Newton::Failed;
    std::vector<double> moles[3];
    for (int j = 0; j <= liquids; ++j) {
        moles[j].assign(n, 0.0);
        if (m_s.beta[j] > 0.0)
            for (std::size_t i = 0; i < n; ++i)
                if (j != 0 || m_k0[i] > 0.0) moles[j][i] = m_s.beta[j] * m_s.c[j][i];
    }
    // each reference phase's amount, the feed's rest; false where one is not above zero
    auto rest = [&](std::vector<double>* m) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!(m_z[i] > 0.0)) continue;
            double r = m_z[i];
            for (int q = 0; q < np; ++q)
                if (present[q] != ref[i]) r -= m[present[q]][i];
            if (!(r > 0.0)) return false;
            m[ref[i]][i] = r;
        }
        return true;
    };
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
        if (!rest(moles)) return Newton::Failed;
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
            rhs[static_cast<std::size_t>(u)] = -(mu[j][i] - mu[ref[i]][i]);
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
        // An unknown (l, k) moves k from its reference phase r(k) to l: the slope of
        // mu_ji - mu_r(i)i by it takes phase j's Hessian where l or r(k) is j, and phase r(i)'s
        // where l or r(k) is r(i), each with the sign of the move (j is never r(i), l never r(k)).
        jac.assign(static_cast<std::size_t>(nu * nu), 0.0);
        for (int u = 0; u < nu; ++u) {
            const auto [j, i] = unknown[static_cast<std::size_t>(u)];
            const int ri = ref[i];
            for (int v = 0; v < nu; ++v) {
                const auto [l, k] = unknown[static_cast<std::size_t>(v)];
                const int rk = ref[k];
                double h = l == j ? hessian(j, i, k) : (rk == j ? -hessian(j, i, k) : 0.0);
                if (rk == ri) h += hessian(ri, i, k);
                else if (l == ri) h -= hessian(ri, i, k);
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
            if (refStep[i] < 0.0) alpha = std::min(alpha, 0.5 * moles[ref[i]][i] / -refStep[i]);
        if (descent) {
            // G = sum over phases and components of n mu, as a function of the unknowns
            auto gibbs = [&](std::vector<double>* m) {
                std::vector<double> lg(n);
                double g = 0.0;
                if (!rest(m)) return std::numeric_limits<double>::infinity();
                for (int q = 0; q < np; ++q) {
                    const int j = present[q];
                    const std::vector<double>& a = m[j];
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
            const bool unresolved = norm < 1e-8 || -slope <= 1e-12 * std::fabs(g0);
            bool lowered = false;
            for (int ls = 0; ls < 40 && !lowered; ++ls, alpha *= 0.5) {
                std::vector<double> trial[3] = {moles[0], moles[1], moles[2]};
                for (int u = 0; u < nu; ++u) {
                    const auto [j, i] = unknown[static_cast<std::size_t>(u)];
                    trial[j][i] += alpha * rhs[static_cast<std::size_t>(u)];
                }
                const double g1 = gibbs(trial);
                // near the minimum G no longer resolves the change (the steps' potentials differ
                // by little, or the drop the step's slope foretells is below G's round-off): a
                // short step stands
                lowered = g1 <= g0 + 1e-4 * alpha * slope || (unresolved && g1 <= g0 + 1e-12 * std::fabs(g0));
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
    for (int j = 0; j <= liquids; ++j) moles[j] = best[j];
    for (int q = 0; q < np; ++q) {
        const int j = present[q];
        total[j] = sumOf(moles[j]);
        m_s.beta[j] = total[j];
        for (std::size_t i = 0; i < n; ++i) m_s.c[j][i] = moles[j][i] / total[j];
        if (j > 0 && !activity(m_s.c[j].data(), m_s.lng[j].data())) return Newton::Failed;
    }
    if (!splitAtGamma(liquids)) return Newton::Failed;
    bool converged;
    if (done) m_root = m_s;
    if (!substitute(liquids, done ? 4 : 1, converged)) return Newton::Failed;
    if (converged || m_lastChange <= kStalledPotential) return Newton::Converged;
    // Beside a liquid whose gamma its composition moves steeply (a brine of hundreds of mol/kg)
    // substitution runs away from the root: one step shows that the split at the root's gamma
    // holds, and that split stands.
    if (done) {
        const State after = m_s;
        const double change = m_lastChange;
        m_s = m_root;
        if (substitute(liquids, 1, converged) && (converged || m_lastChange <= kRootHolds)) {
            m_s = m_root;
            return Newton::Converged;
        }
        m_s = after;
        m_lastChange = change;
    }
    // The split at the final gamma holds a phase that the steps did not (a vapour about to
    // appear beside two liquids): steps again, on the phases it holds.
    for (int j = 0; j <= liquids; ++j)
        if ((m_s.beta[j] > 0.0) != (std::find(present, present + np, j) != present + np)) return Newton::NewPhases;
    return Newton::Failed;
}

// Newton steps, again on the phases present after them where a phase appeared or vanished.
bool Flash::newtonRounds(int liquids, bool descent) {
    for (int round = 0; round < 3; ++round) {
        const Newton r = newton(liquids, descent);
        if (r != Newton::NewPhases) return r == Newton::Converged;
    }
    return false;
}

// Substitution, then Newton steps where it is slow, then substitution at length.
bool Flash::converge(int liquids) {
    bool done = false;
    if (!substitute(liquids, 6, done)) return false;
    if (done) return true;
    // Steps that shrink fast (a liquid whose gamma its composition moves little, as a dilute
    // brine's water) reach the tolerance in a few more: cheaper than Newton's.
    if (m_changeRatio < 0.2) {
        if (!substitute(liquids, 10, done)) return false;
        if (done) return true;
    }
    const State saved = m_s;
    if (newtonRounds(liquids, false)) return true;
    m_s = saved;
    if (newtonRounds(liquids, true)) return true;
    m_s = saved;
    if (!substitute(liquids, 400, done)) return false;
    if (done) return true;
    return newtonRounds(liquids, false);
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
// converge, or its two liquids come out as one, the split found before stands, or the trial's
// liquid alone beside the vapour: true for that split, which may split further in turn.
bool Flash::threeWay(const std::vector<double>& trial) {
    const State saved = m_s;
    const double sum = sumOf(trial);
    // From liquid 1 and the trial, and where the splits close back on liquid 1 (close to a
    // critical point of the two liquids), from liquid 1 split into the trial and what balances
    // it: a share of the trial that keeps every amount of the rest positive. Last, Newton's
    // descent on the Gibbs energy from the phases found beside the trial: where a brine's water
    // sits at its boiling point, the first splits at gamma lose the vapour and hand an organic
    // liquid ions without their water, whose potentials no step brings back.
    for (int start = 0; start < 3; ++start) {
        m_s = saved;
        std::vector<double>&x1 = m_s.c[1], &x2 = m_s.c[2];
        for (std::size_t i = 0; i < trial.size(); ++i) x2[i] = trial[i] / sum;
        if (start == 0) {
            m_s.beta[2] = 0.1;
            m_s.beta[0] *= 0.9;
            m_s.beta[1] *= 0.9;
        } else if (start == 2) {
            // the trial takes a share of the feed, at most half of any component, which every
            // phase found gives up in proportion to what it holds
            double share = 1.0;
            for (std::size_t i = 0; i < x2.size(); ++i)
                if (x2[i] > 0.0) share = std::min(share, 0.5 * m_z[i] / x2[i]);
            for (int j = 0; j < 2; ++j) {
                double total = 0.0;
                for (std::size_t i = 0; i < x2.size(); ++i) {
                    const double kept = m_z[i] > 0.0 ? 1.0 - share * x2[i] / m_z[i] : 0.0;
                    m_s.c[j][i] *= m_s.beta[j] * kept;
                    total += m_s.c[j][i];
                }
                m_s.beta[j] = total;
                if (total > 0.0)
                    for (double& c : m_s.c[j]) c /= total;
            }
            m_s.beta[2] = share;
            if (!newtonRounds(2, true)) continue;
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
        if (start < 2 && (!activity(x2.data(), m_s.lng[2].data()) || !splitAtGamma(2) || !converge(2))) continue;
        if (m_s.beta[1] > 0.0 && m_s.beta[2] > 0.0 && distance(m_s.c[1], m_s.c[2]) <= kSameLiquid) continue;
        if (m_s.beta[1] == 0.0 && m_s.beta[2] > 0.0) {
            // the liquid present is liquid 1
            std::swap(m_s.beta[1], m_s.beta[2]);
            m_s.c[1].swap(m_s.c[2]);
            m_s.lng[1].swap(m_s.lng[2]);
        }
        return false;
    }
    // The trial liquid alone beside the vapour: where the liquid found vanishes from the split (an
    // organic liquid that held a feed's ions only while no water-rich liquid was there), its
    // two liquids' substitution can find no footing. That split is tested in turn.
    m_s = saved;
    for (std::size_t i = 0; i < trial.size(); ++i) m_s.c[1][i] = trial[i] / sum;
    m_s.beta[0] = m_s.beta[1] = 0.5;
    m_s.beta[2] = 0.0;
    if (m_ions && activity(m_s.c[1].data(), m_s.lng[1].data()) && splitAtGamma(1) && converge(1) &&
        m_s.beta[1] > 0.0 && distance(m_s.c[1], saved.c[1]) > kSameLiquid) {
        m_s.c[2] = m_s.c[1];
        m_s.lng[2] = m_s.lng[1];
        return true;
    }
    // one liquid, as found
    m_s = saved;
    return false;
}

bool Flash::equilibrium(double t, double p) {
    if (!setState(t, p)) return false;
    m_s.beta[0] = m_s.beta[1] = 0.5;
    m_s.beta[2] = 0.0;
    for (auto& l : m_s.lng) l.assign(l.size(), 0.0);
    // A liquid with ions starts from the feed's gamma, which their molality moves far from 1.
    if (m_ions && !activity(m_z.data(), m_s.lng[1].data())) m_s.lng[1].assign(m_s.lng[1].size(), 0.0);
    if (!(splitAtGamma(1) && converge(1)) && !fromLiquidStarts()) return false;
    m_s.beta[2] = 0.0;
    m_s.c[2] = m_s.c[1];
    m_s.lng[2] = m_s.lng[1];
    std::vector<double> trial;
    if (m_liquids == 2) {
        // A split of one liquid that the trial's liquid replaced (a mixed liquid that a brine
        // displaced) is tested again: an organic liquid may form beside the brine.
        for (int round = 0; round < 3; ++round)
            if (!unstableLiquid(trial) || !threeWay(trial)) break;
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

}  // namespace routines::flash
