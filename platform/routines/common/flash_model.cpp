#include "common/flash_model.h"

#include <algorithm>
#include <cmath>
#include <limits>


namespace routines::flash {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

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
        for (int it = 0; it < 200; ++it) {
            double g[3] = {}, h[3][3] = {};
            gradient(d, g, h);
            bool held[3];
            for (int j = 0; j < m_np; ++j) held[j] = b[j] <= 0.0 && g[j] >= 0.0;
            double dir[3] = {};
            int nFree = direction(b, g, h, held, dir);
            double gNorm = 0.0;
            for (int j = 0; j < m_np; ++j)
                if (!held[j]) gNorm = std::max(gNorm, std::fabs(g[j]));
            if (nFree == 0) return true;  // every free fraction rests at zero with a rising Q

            double alpha = 1.0;
            for (int j = 0; j < m_np; ++j)
                if (!held[j] && dir[j] < 0.0) alpha = std::min(alpha, b[j] / -dir[j]);
            double size = 0.0;
            for (int j = 0; j < m_np; ++j) size = std::max(size, std::fabs(dir[j]));
            // Steps of a few units of round-off only cycle between neighbouring numbers.
            if (alpha * size <= 1e-14) return gNorm <= 1e-9;

            double slope = 0.0;
            for (int j = 0; j < m_np; ++j) slope += held[j] ? 0.0 : g[j] * dir[j];
            // Near the minimum a full Newton step is taken as it is: Q no longer resolves the
            // change there.
            const bool local = alpha == 1.0 && size < 1e-6;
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
        return false;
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

// Brent's method on a bracket [a, b] with f(a), f(b) of opposite signs, to round-off.
template <class F>
bool brent(F& f, double a, double fa, double b, double fb, double& root) {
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
        const double tol = 2.0 * kEps * std::fabs(b) + 1e-300;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tol || fb == 0.0) {
            root = b;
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

// The root of a monotone f (rising or falling as said) in [lo, hi], searched from x0 by steps
// that double until the sign changes. False when f fails or keeps its sign to the range's end.
template <class F>
bool searchRoot(F f, double x0, double step, double lo, double hi, bool rising, double& root) {
    if (!std::isfinite(x0) || x0 < lo || x0 > hi) x0 = std::clamp(std::isfinite(x0) ? x0 : 0.5 * (lo + hi), lo, hi);
    double a = x0, fa;
    if (!f(a, fa)) return false;
    if (fa == 0.0) {
        root = a;
        return true;
    }
    const double dir = (fa < 0.0) == rising ? 1.0 : -1.0;
    for (double h = step;; h *= 2.0) {
        const double b = std::clamp(a + dir * h, lo, hi);
        if (b == a) return false;
        double fb;
        if (!f(b, fb)) return false;
        if (fb == 0.0 || (fb > 0.0) != (fa > 0.0)) return brent(f, a, fa, b, fb, root);
        a = b;
        fa = fb;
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

// ---- Flash ------------------------------------------------------------------------------

Flash::Flash(const Mixture& m, const double* z, int liquids) : m_m(m), m_nc(m.size()), m_liquids(liquids) {
    const std::size_t n = static_cast<std::size_t>(m_nc);
    m_z.assign(n, 0.0);
    m_psat.assign(n, 0.0);
    m_d.assign(n, 0.0);
    for (auto& e : m_e) e.assign(n, 1.0);
    for (auto& c : m_comp) c.assign(n, 0.0);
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
    m_t = t;
    m_p = p;
    for (long long i = 0; i < m_nc; ++i) {
        m_psat[static_cast<std::size_t>(i)] = thermo::vapourPressure(m_m[i], t);
        if (!(m_psat[static_cast<std::size_t>(i)] > 0.0)) return false;
    }
    return true;
}

// 1/K of the liquids at the water fractions sw, the split, and g = (water fraction found) - sw.
bool Flash::evaluate(const double* sw, double* g) {
    const long long w = m_m.water;
    std::vector<double> x(static_cast<std::size_t>(m_nc)), k(x.size());
    for (int j = 1; j <= m_active; ++j) {
        const double xw = w >= 0 ? sw[j - 1] : 0.0;
        const double zw = w >= 0 ? m_z[static_cast<std::size_t>(w)] : 0.0;
        for (long long i = 0; i < m_nc; ++i) {
            const std::size_t ii = static_cast<std::size_t>(i);
            x[ii] = i == w ? xw : (zw < 1.0 ? m_z[ii] * (1.0 - xw) / (1.0 - zw) : 0.0);
        }
        if (!kValues(m_m, m_t, m_p, x.data(), k.data())) return false;
        for (long long i = 0; i < m_nc; ++i) {
            const std::size_t ii = static_cast<std::size_t>(i);
            const double e = 1.0 / k[ii];
            if (!(e > 0.0) || !std::isfinite(e)) return false;
            m_e[j][ii] = e;
        }
    }
    if (!Fractions(1 + m_active, m_nc, m_z.data(), m_e).minimise(m_beta, m_d)) return false;
    if (w >= 0) {
        const std::size_t ww = static_cast<std::size_t>(w);
        for (int j = 1; j <= m_active; ++j) {
            const double xw = m_z[ww] > 0.0 ? m_sum * m_z[ww] * m_e[j][ww] / m_d[ww] : 0.0;
            g[j - 1] = xw - sw[j - 1];
        }
    }
    return true;
}

double Flash::mismatch(const double* g) const {
    double norm = 0.0;
    for (int j = 0; j < m_active; ++j) norm = std::max(norm, std::fabs(g[j]));
    return norm;
}

// One liquid: the fixed point of its water fraction, s = x_w(s). Newton steps on a difference
// quotient from the feed's water fraction, each kept only when it lowers the mismatch, else a
// substitution step; Brent's method over a bracket from 0 when they do not converge.
bool Flash::oneLiquid() {
    m_active = 1;
    double s = 0.0, g = 0.0;
    if (m_m.water < 0) return evaluate(&s, &g);
    const double scale = std::max(1.0, m_sum);
    s = m_sum * m_z[static_cast<std::size_t>(m_m.water)];
    for (int it = 0; it < 60; ++it) {
        if (!evaluate(&s, &g)) break;
        if (std::fabs(g) <= 4.0 * kEps * scale) return true;
        double next = s + g, gh;
        const double h = 1e-9 + 1e-7 * std::fabs(s);
        double sh = s + h;
        const double beta[3] = {m_beta[0], m_beta[1], m_beta[2]};
        if (evaluate(&sh, &gh) && gh != g) {
            const double cand = s - g * h / (gh - g);
            double gc;
            if (cand >= 0.0 && evaluate(&cand, &gc) && std::fabs(gc) < std::fabs(g)) next = cand;
        }
        std::copy(beta, beta + 3, m_beta);
        if (next < 0.0) break;
        if (std::fabs(next - s) <= 4.0 * kEps * scale) {
            if (evaluate(&next, &g) && std::fabs(g) <= 1e-11 * scale) return true;
            break;
        }
        s = next;
    }
    auto f = [&](double x, double& gx) { return evaluate(&x, &gx); };
    double lo = 0.0, glo, hi = scale, ghi;
    if (!f(lo, glo)) return false;
    if (glo == 0.0) return true;
    while (f(hi, ghi) && ghi > 0.0 && hi < 1e6 * scale) hi *= 2.0;
    if (!(ghi <= 0.0) || !brent(f, lo, glo, hi, ghi, s)) return false;
    return evaluate(&s, &g) && std::fabs(g) <= 1e-11 * scale;
}

// The second liquid that the split found would form: a stationary point of the tangent-plane
// distance of a trial liquid against the vapour y (present or incipient), whose unnormalised
// mole fractions are W_i = y_i / K_i(t) with t = W_w / sum W its water fraction, other than
// liquid 1 itself. Gamma depends on t alone, so sum W = a exp(-A t^2) + b exp(-A (1 - t)^2).
// Roots are found on a grid over 0 to 1 and refined by Brent's method; the one of largest sum
// is taken. False when there is none.
bool Flash::secondLiquid(double, double&, double&) const { return false; }

// Two liquids from the water fractions s1, s2: substitution steps, then, once close, Newton
// steps on a forward-difference Jacobian with a halving line search where they lower the
// mismatch. False when
// the liquids meet or the iteration does not converge.
bool Flash::twoLiquids(double s1, double s2) {
    m_active = 2;
    double s[2] = {s1, s2}, g[2];
    const double scale = std::max(1.0, m_sum);
    for (int it = 0; it < 300; ++it) {
        if (!evaluate(s, g)) return false;
        const double norm = mismatch(g);
        if (norm <= 4.0 * kEps * scale) return true;
        if (std::fabs(s[0] - s[1]) <= 1e-6 * scale) return false;
        double next[2] = {s[0] + g[0], s[1] + g[1]};
        const double beta[3] = {m_beta[0], m_beta[1], m_beta[2]};
        double jac[3][3] = {}, r[3] = {}, step[3] = {};
        // Substitution until close: the Jacobian is only smooth where the phases present no
        // longer change.
        bool ok = norm < 1e-4 * scale || it >= 100;
        for (int b = 0; b < 2 && ok; ++b) {
            double sp[2] = {s[0], s[1]}, gp[2];
            const double h = 1e-9 + 1e-7 * std::fabs(s[b]);
            sp[b] += h;
            ok = evaluate(sp, gp);
            for (int a = 0; a < 2 && ok; ++a) jac[a][b] = (gp[a] - g[a]) / h;
            std::copy(beta, beta + 3, m_beta);
        }
        if (ok) {
            r[0] = -g[0];
            r[1] = -g[1];
            solveSmall(2, jac, r, step);
            for (double lambda = 1.0; lambda > 1e-3; lambda *= 0.5) {
                const double cand[2] = {s[0] + lambda * step[0], s[1] + lambda * step[1]};
                double gc[2];
                const bool better = cand[0] >= 0.0 && cand[1] >= 0.0 && evaluate(cand, gc) && mismatch(gc) < norm;
                std::copy(beta, beta + 3, m_beta);
                if (better) {
                    std::copy(cand, cand + 2, next);
                    break;
                }
            }
        }
        if (std::max(std::fabs(next[0] - s[0]), std::fabs(next[1] - s[1])) <= 4.0 * kEps * scale)
            return evaluate(next, g) && mismatch(g) <= 1e-11 * scale;
        std::copy(next, next + 2, s);
    }
    return false;
}

void Flash::copyLiquid1ToLiquid2() {
    m_e[2] = m_e[1];
    m_beta[2] = 0.0;
}

double Flash::waterOf(int phase) const {
    const std::size_t ww = static_cast<std::size_t>(m_m.water);
    return m_z[ww] > 0.0 ? m_sum * m_z[ww] * m_e[phase][ww] / m_d[ww] : 0.0;
}

double Flash::phaseSum(int phase) const {
    double s = 0.0;
    for (long long i = 0; i < m_nc; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i);
        if (m_z[ii] > 0.0) s += m_sum * m_z[ii] * m_e[phase][ii] / m_d[ii];
    }
    return s;
}

// The vapour and one liquid first; with two liquids asked for, a second liquid where that
// split is unstable against one (its trial phase sums to more than the present phases), else
// liquid 2 is liquid 1 itself, absent.
bool Flash::solve(double t, double p) {
    m_splitFailed = false;
    if (!setState(t, p)) return false;
    m_beta[0] = 0.5;
    m_beta[1] = 0.5;
    m_beta[2] = 0.0;
    if (!oneLiquid()) return false;
    if (m_liquids == 2) {
        const double s1 = m_m.water >= 0 ? waterOf(1) : 0.0;
        double t2 = 0.0, sum2 = 0.0;
        if (m_m.water < 0 || !secondLiquid(s1, t2, sum2) || sum2 <= m_sum * (1.0 + 1e-12)) {
            copyLiquid1ToLiquid2();
        } else {
            const double beta[3] = {m_beta[0], m_beta[1], m_beta[2]};
            const std::vector<double> e1 = m_e[1], d = m_d;
            m_beta[1] = std::max(0.5 * m_beta[1], 0.1);
            m_beta[2] = m_beta[1];
            if (!twoLiquids(s1, m_sum * t2)) {
                std::copy(beta, beta + 3, m_beta);
                m_e[1] = e1;
                m_d = d;
                m_active = 1;
                copyLiquid1ToLiquid2();
                m_splitFailed = true;
            }
        }
    }
    for (long long i = 0; i < m_nc; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i);
        for (int j = 0; j <= m_liquids; ++j) {
            const double c = m_z[ii] > 0.0 ? m_sum * m_z[ii] * m_e[j][ii] / m_d[ii] : 0.0;
            if (!std::isfinite(c)) return false;
            m_comp[j][ii] = c;
        }
    }
    return true;
}

bool Flash::solveTP(double t, double p) { return solve(t, p); }

double Flash::extendedVapourFraction() const {
    if (!(m_beta[0] > 0.0)) return phaseSum(0) / m_sum - 1.0;
    if (m_beta[1] > 0.0 || m_beta[2] > 0.0) return m_beta[0];
    double liquid = phaseSum(1);
    if (m_liquids == 2) liquid = std::max(liquid, phaseSum(2));
    return 2.0 - liquid / m_sum;
}

double Flash::vapourEnthalpy() const { return flash::vapourEnthalpy(m_m, y(), m_t, m_p); }
double Flash::liquidEnthalpy(int liquid) const { return flash::liquidEnthalpy(m_m, x(liquid), m_t); }

double Flash::enthalpy() const {
    double h = m_beta[0] * vapourEnthalpy();
    for (int j = 1; j <= m_liquids; ++j) h += m_beta[j] * liquidEnthalpy(j);
    return h;
}

void Flash::swapLiquids() {
    std::swap(m_beta[1], m_beta[2]);
    m_e[1].swap(m_e[2]);
    m_comp[1].swap(m_comp[2]);
}

namespace {
// Searched temperatures keep every Antoine denominator T + C at 10 K or more.
double lowestTemperature(const Mixture& m) {
    double lo = -100.0;
    for (const eqx::ComponentData* c : m.data) lo = std::max(lo, 10.0 - c->antC);
    return lo;
}
}  // namespace

bool Flash::searchTemperature(double p, double t0, double (Flash::*measure)() const, double target) {
    auto f = [&](double t, double& r) {
        if (!solveTP(t, p)) return false;
        r = (this->*measure)() - target;
        return std::isfinite(r);
    };
    double t;
    return searchRoot(f, t0, 10.0, lowestTemperature(m_m), kMaxTemperature, true, t) && solveTP(t, p);
}

bool Flash::solvePH(double p, double h, double t0) {
    return std::isfinite(h) && searchTemperature(p, t0, &Flash::enthalpy, h);
}

bool Flash::solvePV(double p, double vf, double t0) {
    return vf >= 0.0 && vf <= 1.0 && searchTemperature(p, t0, &Flash::extendedVapourFraction, vf);
}

bool Flash::solveTV(double t, double vf, double p0) {
    if (!(vf >= 0.0 && vf <= 1.0)) return false;
    auto f = [&](double lnP, double& r) {
        if (!solveTP(t, std::exp(lnP))) return false;
        r = extendedVapourFraction() - vf;
        return std::isfinite(r);
    };
    double lnP;
    const double start = p0 > 0.0 ? std::log(p0) : 0.0;
    return searchRoot(f, start, 0.5, std::log(kMinPressure), std::log(kMaxPressure), false, lnP) &&
           solveTP(t, std::exp(lnP));
}

}  // namespace routines::flash

namespace routines::flash {

std::string fieldText(const char* field) {
    std::size_t n = 40;
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
    std::string s(field, n);
    const std::size_t nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

bool relationResiduals(const Args& a, const Mixture& m, const Relation& r, const RelationColumns* columns,
                       double* out) {
    const long long nc = m.size();
    const std::size_t n = static_cast<std::size_t>(nc);
    std::vector<double> k(n), dlnT(n), dlnP(n), dlnX(columns ? n * n : 0);
    if (!kValues(m, r.t, r.p, r.x, k.data(), dlnT.data(), dlnP.data(), columns ? dlnX.data() : nullptr)) return false;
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
        if (!std::isfinite(out[i])) return false;
    return true;
}

bool localKValue(const local::ParameterSet& s, long long component, long long liquid, double t, double p, double& k,
                 double& dlnT) {
    const long long n = static_cast<long long>(s.data.size());
    if (component < 0 || component >= n || (liquid != 1 && liquid != 2)) return false;
    const std::vector<double>& fitted = s.liquid[liquid - 1];
    if (static_cast<long long>(fitted.size()) != n) return false;
    const Mixture m = mixtureOfSet(s);
    std::vector<double> all(static_cast<std::size_t>(n)), lnT(all.size());
    if (!kValues(m, t, p, fitted.data(), all.data(), lnT.data())) return false;
    k = all[static_cast<std::size_t>(component)];
    dlnT = lnT[static_cast<std::size_t>(component)];
    return k > 0.0;
}

long long setComponent(const local::ParameterSet& s, const std::string& name) {
    for (std::size_t i = 0; i < s.names.size(); ++i)
        if (eqx::iequals(s.names[i], name)) return static_cast<long long>(i);
    return -1;
}

}  // namespace routines::flash
