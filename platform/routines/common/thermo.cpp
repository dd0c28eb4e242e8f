#include "common/thermo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "eqxcore/routine_loader.h"
#include "eqxcore/value.h"

namespace routines::thermo {

// ---- pure component ------------------------------------------------------------------------

namespace {

// Integral of cp from 25 C to t, with cp (first derivative) and dcp/dT.
D2 heatCapacityIntegral(const ComponentData& c, double t) {
    auto integral = [&](double x) { return c.cpA * x + c.cpB * x * x / 2 + c.cpC * x * x * x / 3; };
    return {integral(t) - integral(kReferenceT), c.cpA + c.cpB * t + c.cpC * t * t, c.cpB + 2.0 * c.cpC * t};
}

// Integral of cp / T_K from 25 C to t, with cp / T_K and its derivative.
D2 heatCapacityEntropyIntegral(const ComponentData& c, double t) {
    // cp as a polynomial in T_K: alpha + beta T_K + gamma T_K^2
    const double z = kZeroCelsius;
    const double alpha = c.cpA - c.cpB * z + c.cpC * z * z;
    const double beta = c.cpB - 2.0 * c.cpC * z;
    const double gamma = c.cpC;
    const double t1 = kReferenceTK, t2 = t + z;
    const double cp = alpha + beta * t2 + gamma * t2 * t2;
    const double dcp = beta + 2.0 * gamma * t2;
    return {alpha * std::log(t2 / t1) + beta * (t2 - t1) + gamma / 2 * (t2 * t2 - t1 * t1), cp / t2,
            (dcp * t2 - cp) / (t2 * t2)};
}

}  // namespace

D2 referenceEnthalpy(const ComponentData& c, double t) {
    const D2 i = heatCapacityIntegral(c, t);
    return {c.hf + i.v, i.t, i.tt};
}

D2 referenceEntropy(const ComponentData& c, double t) {
    const D2 i = heatCapacityEntropyIntegral(c, t);
    return {(c.hf - c.gf) / kReferenceTK + i.v, i.t, i.tt};
}

D2 referenceGibbs(const ComponentData& c, double t) {
    const D2 h = referenceEnthalpy(c, t), s = referenceEntropy(c, t);
    const double tk = t + kZeroCelsius;
    return {h.v - tk * s.v, -s.v, -s.t};
}

bool lnVapourPressure(const ComponentData& c, double t, D2& lnp) {
    const double u = t + c.antC;
    if (!volatileComponent(c) || !(u > 0.0)) return false;
    lnp = {c.antA - c.antB / u, c.antB / (u * u), -2.0 * c.antB / (u * u * u)};
    return std::isfinite(lnp.v);
}

double vapourPressure(const ComponentData& c, double t, double* dT) {
    D2 lnp;
    if (!lnVapourPressure(c, t, lnp)) {
        if (dT) *dT = 0.0;
        return 0.0;
    }
    const double p = std::exp(lnp.v);
    if (dT) *dT = p * lnp.t;
    return p;
}

D2 secondVirial(const ComponentData& c, double t) {
    if (!volatileComponent(c) || !(c.tc > 0.0) || !(c.pc > 0.0)) return {};
    // A flash asks for each component's B at one T for its K-values, its enthalpies and its
    // range: the last few are kept, by what B depends on.
    struct Kept {
        double t = 0.0, tc = 0.0, pc = 0.0, omega = 0.0;
        D2 b;
    };
    thread_local std::array<Kept, 8> kept;
    thread_local std::size_t next = 0;
    for (const Kept& k : kept)
        if (k.t == t && k.tc == c.tc && k.pc == c.pc && k.omega == c.omega) return k.b;
    // Pitzer's correlation: B Pc / (R Tc) = B0 + omega B1
    const double tr = (t + kZeroCelsius) / c.tc;
    const double scale = kGasConstantBar * c.tc / c.pc;
    // The flashes ask for B of every component at every step: one logarithm and two
    // exponentials give all six powers.
    const double lnTr = std::log(tr);
    const double p16 = std::exp(-1.6 * lnTr), p42 = std::exp(-4.2 * lnTr);  // tr^-1.6, tr^-4.2
    const double p26 = p16 / tr, p52 = p42 / tr, p36 = p26 / tr, p62 = p52 / tr;
    const double b0 = 0.083 - 0.422 * p16, b1 = 0.139 - 0.172 * p42;
    const double d0 = 0.422 * 1.6 * p26, d1 = 0.172 * 4.2 * p52;
    const double e0 = -0.422 * 1.6 * 2.6 * p36, e1 = -0.172 * 4.2 * 5.2 * p62;
    const D2 b{scale * (b0 + c.omega * b1), scale * (d0 + c.omega * d1) / c.tc,
               scale * (e0 + c.omega * e1) / (c.tc * c.tc)};
    kept[next] = {t, c.tc, c.pc, c.omega, b};
    next = (next + 1) % kept.size();
    return b;
}

D2 vapourEnthalpy(const ComponentData& c, double t, double p, double* dP) {
    const D2 h0 = referenceEnthalpy(c, t);
    const D2 b = secondVirial(c, t);
    const double tk = t + kZeroCelsius;
    if (dP) *dP = (b.v - tk * b.t) * kBarM3;
    return {h0.v + (b.v - tk * b.t) * p * kBarM3, h0.t - tk * b.tt * p * kBarM3, 0.0};
}

D2 vapourEntropy(const ComponentData& c, double t, double p, double* dP) {
    const D2 s0 = referenceEntropy(c, t);
    if (!volatileComponent(c)) {
        if (dP) *dP = 0.0;
        return s0;
    }
    const D2 b = secondVirial(c, t);
    if (dP) *dP = -kGasConstant / p - b.t * kBarM3;
    return {s0.v - kGasConstant * std::log(p / kReferenceP) - b.t * p * kBarM3, s0.t - b.tt * p * kBarM3, 0.0};
}

double lnFugacityCoefficient(const ComponentData& c, double t, double p, double* dT, double* dP) {
    const D2 b = secondVirial(c, t);
    const double rt = kGasConstantBar * (t + kZeroCelsius);
    if (dT) *dT = p / rt * (b.t - b.v / (t + kZeroCelsius));
    if (dP) *dP = b.v / rt;
    return b.v * p / rt;
}

bool liquidGibbs(const ComponentData& c, double t, D2& g) {
    const D2 g0 = referenceGibbs(c, t);
    if (!volatileComponent(c)) {
        g = g0;
        return true;
    }
    D2 lnp;
    if (!lnVapourPressure(c, t, lnp)) return false;
    const D2 b = secondVirial(c, t);
    const double tk = t + kZeroCelsius, r = kGasConstant;
    const double ps = std::exp(lnp.v), ps1 = ps * lnp.t, ps2 = ps * (lnp.tt + lnp.t * lnp.t);
    g.v = g0.v + r * tk * lnp.v + b.v * ps * kBarM3;
    g.t = g0.t + r * lnp.v + r * tk * lnp.t + (b.t * ps + b.v * ps1) * kBarM3;
    g.tt = g0.tt + 2.0 * r * lnp.t + r * tk * lnp.tt + (b.tt * ps + 2.0 * b.t * ps1 + b.v * ps2) * kBarM3;
    return std::isfinite(g.v) && std::isfinite(g.t) && std::isfinite(g.tt);
}

bool liquidEnthalpy(const ComponentData& c, double t, D2& h) {
    if (!volatileComponent(c)) {
        h = referenceEnthalpy(c, t);
        return true;
    }
    D2 g;
    if (!liquidGibbs(c, t, g)) return false;
    const double tk = t + kZeroCelsius;
    h = {g.v - tk * g.t, -tk * g.tt, 0.0};
    return true;
}

bool liquidEntropy(const ComponentData& c, double t, D2& s) {
    if (!volatileComponent(c)) {
        s = referenceEntropy(c, t);
        return true;
    }
    D2 g;
    if (!liquidGibbs(c, t, g)) return false;
    s = {-g.t, -g.tt, 0.0};
    return true;
}

bool solidEnthalpy(const ComponentData& c, double t, D2& h) {
    if (c.kind == ComponentKind::Salt) {
        h = referenceEnthalpy(c, t);
        return true;
    }
    return liquidEnthalpy(c, t, h);
}

bool solidEntropy(const ComponentData& c, double t, D2& s) {
    if (c.kind == ComponentKind::Salt) {
        s = referenceEntropy(c, t);
        return true;
    }
    return liquidEntropy(c, t, s);
}

bool condensedDensity(const ComponentData& c, double t, double& rho, double* dT) {
    const double f = 1.0 + c.expansion * (t - c.tRho);
    if (!(f > 0.0) || !(c.rho > 0.0)) return false;
    rho = c.rho / f;
    if (dT) *dT = -c.rho * c.expansion / (f * f);
    return std::isfinite(rho);
}

bool solidDensity(const ComponentData& c, double t, double& rho, double* dT) { return condensedDensity(c, t, rho, dT); }

// ---- mixtures ------------------------------------------------------------------------------

bool Mixture::fromCurrentList(long long n) {
    data.clear();
    water = -1;
    auto refuse = [&](const std::string& cause) {
        data.clear();
        eqx::routines::reportFailureCause(cause);
        return false;
    };
    if (n > kMaxComponents)
        return refuse(std::to_string(n) + " components; the stand-in routine libraries take at most " +
                      std::to_string(kMaxComponents));
    // A mixture of nothing has no properties: a value for it would be made up.
    if (n <= 0) return refuse("no components: the component list is empty");
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    if (!list) return refuse("no component list is current");
    if (list->SetSize() != n)
        return refuse("the composition has " + std::to_string(n) + " elements, the component list " +
                      std::to_string(list->SetSize()));
    const char* w = waterName();
    data.reserve(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) {
        const std::string& name = list->item(static_cast<int>(i));
        const ComponentData* d = componentByName(name);
        if (!d) return refuse("no data for component " + name);
        data.push_back(d);
        if (water < 0 && eqx::iequals(name.c_str(), w)) water = i;
    }
    return true;
}

bool physicalTemperature(double t) {
    if (std::isfinite(t) && t + kZeroCelsius > 0.0) return true;
    eqx::routines::reportFailureCause("temperature " + eqx::formatReal(t) + " C is not above absolute zero");
    return false;
}

bool physicalPressure(double p) {
    if (std::isfinite(p) && p > 0.0) return true;
    eqx::routines::reportFailureCause("pressure " + eqx::formatReal(p) + " bar is not above zero");
    return false;
}

bool physicalState(double t, double p) { return physicalTemperature(t) && physicalPressure(p); }

namespace {

// The Debye-Hueckel constant on the natural-log, molality scale, and its slope by T.
double debyeHueckelA(double t, double* dT) {
    constexpr double ln10 = 2.302585092994046;
    if (dT) *dT = ln10 * (6.4e-4 + 2.0 * 4.79e-6 * t);
    return ln10 * (0.4918 + 6.4e-4 * t + 4.79e-6 * t * t);
}

// Below this ionic strength (mol/kg) the slope of sqrt(I) is taken at it, so that the
// derivatives stay finite in a liquid without ions.
constexpr double kSmallestIonicStrength = 1e-10;

// The Debye-Hueckel part of the excess Gibbs energy per kg of water, over R T, as a function
// of the ionic strength: f(I) = -4 A (I / 2 - sqrt I + ln(1 + sqrt I)), whose slope
// f'(I) = -2 A sqrt I / (1 + sqrt I) gives each ion its -A z^2 sqrt I / (1 + sqrt I). With the
// curvature f''(I) and f and f' per unit A (their slopes by T are A' times these).
struct DebyeHueckel {
    double f = 0.0, f1 = 0.0, f2 = 0.0;  // per unit A
};

DebyeHueckel debyeHueckel(double ionic) {
    const double i = std::max(ionic, 0.0), root = std::sqrt(i);
    const double r = i >= kSmallestIonicStrength ? root : std::sqrt(kSmallestIonicStrength);
    return {-4.0 * (0.5 * i - root + std::log1p(root)), -2.0 * root / (1.0 + root), -1.0 / (r * (1.0 + r) * (1.0 + r))};
}

// NRTL with tau and G = exp(-alpha tau) nonzero only between water and another component, on
// the fractions x (ions left out by the caller; `total` their sum):
// S_i = sum_k x_k G_ki, Q_i = sum_k x_k tau_ki G_ki / S_i,
// ln gamma_i = Q_i + sum_j x_j G_ij (tau_ij - Q_j) / S_j; with dx[i * n + k] its slope by x_k
// for the columns that `column` marks.
// `sums` has room for 2 n values.
void nrtl(const Mixture& m, const std::vector<Mixture::WaterPair>& pairs, const double* x, double total,
          const bool* column, double* sums, double* lng, double* dx) {
    const long long n = m.size();
    const long long w = m.water;
    double* s = sums;
    double* q = s + n;
    const std::size_t W = static_cast<std::size_t>(w);
    const double xw = x[W];
    auto tIW = [&](std::size_t i) { return pairs[i].tauTo; };
    auto tWI = [&](std::size_t i) { return pairs[i].tauFrom; };
    auto gIW = [&](std::size_t i) { return pairs[i].gTo; };
    auto gWI = [&](std::size_t i) { return pairs[i].gFrom; };
    double sw = xw, aw = 0.0;
    for (long long k = 0; k < n; ++k) {
        if (k == w) continue;
        const std::size_t K = static_cast<std::size_t>(k);
        sw += x[K] * gIW(K);
        aw += x[K] * tIW(K) * gIW(K);
    }
    for (long long i = 0; i < n; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        if (i == w) {
            s[I] = sw;
            q[I] = aw / sw;
        } else {
            s[I] = total - xw + xw * gWI(I);
            q[I] = xw * tWI(I) * gWI(I) / s[I];
        }
    }
    // Sums over the components other than water, shared by every row.
    double sumQ = 0.0, sumWater = 0.0, dD = 0.0, dE = 0.0, dF = 0.0;
    for (long long j = 0; j < n; ++j) {
        if (j == w) continue;
        const std::size_t J = static_cast<std::size_t>(j);
        sumQ += x[J] * q[J] / s[J];
        sumWater += x[J] * gWI(J) * (tWI(J) - q[J]) / s[J];
        const double s2 = s[J] * s[J];
        dD += x[J] * (-2.0 * q[J]) / s2;
        dE += x[J] * gWI(J) * (tWI(J) - 2.0 * q[J]) / s2;
        dF += x[J] * gWI(J) * gWI(J) * (2.0 * tWI(J) - 2.0 * q[J]) / s2;
    }
    for (long long i = 0; i < n; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        if (i == w) lng[i] = q[W] + sumWater - xw * q[W] / sw;
        else lng[i] = q[I] - sumQ + xw * gIW(I) * (tIW(I) - q[W]) / sw;
    }
    if (!dx) return;
    // d ln gamma_i / d x_k = G_ki (tau_ki - Q_i) / S_i + G_ik (tau_ik - Q_k) / S_k
    //                        - sum_j x_j G_ij G_kj (tau_ij + tau_kj - 2 Q_j) / S_j^2
    auto tau = [&](long long a, long long b) {
        if (a == w && b != w) return tWI(static_cast<std::size_t>(b));
        if (b == w && a != w) return tIW(static_cast<std::size_t>(a));
        return 0.0;
    };
    auto g = [&](long long a, long long b) {
        if (a == w && b != w) return gWI(static_cast<std::size_t>(b));
        if (b == w && a != w) return gIW(static_cast<std::size_t>(a));
        return 1.0;
    };
    // Between two components other than water every G is 1 and every tau 0, so those
    // entries reduce to -Q_i / S_i - Q_k / S_k - D - x_w G_iw G_kw (tau_iw + tau_kw - 2 Q_w) / S_w^2.
    const double sw2 = sw * sw;
    for (long long i = 0; i < n; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        double* row = dx + i * n;
        if (i != w) {
            const double qsI = q[I] / s[I] + dD, bI = xw * gIW(I) / sw2, cI = tIW(I) - 2.0 * q[W];
            for (long long k = 0; k < n; ++k) {
                if (k == w) continue;
                const std::size_t K = static_cast<std::size_t>(k);
                row[k] = column[k] ? -qsI - q[K] / s[K] - bI * gIW(K) * (cI + tIW(K)) : 0.0;
            }
        }
        for (long long k = 0; k < n; ++k) {
            if (i != w && k != w) continue;
            const std::size_t K = static_cast<std::size_t>(k);
            const double others = i != w ? (k != w ? dD : dE) : (k != w ? dE : dF);
            const double waterTerm = xw * g(i, w) * g(k, w) * (tau(i, w) + tau(k, w) - 2.0 * q[W]) / sw2;
            const double v =
                g(k, i) * (tau(k, i) - q[I]) / s[I] + g(i, k) * (tau(i, k) - q[K]) / s[K] - others - waterTerm;
            row[k] = column[k] ? v : 0.0;
        }
    }
}

bool isIon(const ComponentData& c) { return c.kind == ComponentKind::Ion; }

}  // namespace

const std::vector<Mixture::WaterPair>& Mixture::waterPairs() const {
    if (m_pairs.size() == data.size() && m_pairsWater == water) return m_pairs;
    m_pairs.assign(data.size(), WaterPair{});
    for (long long i = 0; i < size(); ++i) {
        const ComponentData& c = (*this)[i];
        if (i == water || !volatileComponent(c)) continue;
        WaterPair& p = m_pairs[static_cast<std::size_t>(i)];
        p.tauTo = c.tauToWater;
        p.tauFrom = c.tauFromWater;
        p.gTo = std::exp(-c.alphaWater * p.tauTo);
        p.gFrom = std::exp(-c.alphaWater * p.tauFrom);
    }
    m_pairsWater = water;
    return m_pairs;
}

// The liquid's Gibbs energy over R T, for amounts n (x as given):
//   G / R T = sum_s n_s (g_s + ln(n_s / N_s) + ln gamma_s^NRTL) + sum_ion n_i (g_i + ln m_i - 1)
//             + W (f(I) + I J),
// s over the components that are no ions (N_s their total), W = n_w M_w the kilograms of water,
// m_i = n_i / W, I = 1/2 sum z_i^2 m_i and J = 1/2 sum b_i m_i. Each chemical potential is its
// slope: an ion's mu_i / R T - g_i = ln m_i + ln gamma_i with
//   ln gamma_i = -A z_i^2 sqrt I / (1 + sqrt I) + (b_i I + z_i^2 J) / 2
// (b_i I, as the extended law has it, where every ion's b_i / z_i^2 is the same); a component
// that is no ion has a_s = (n_s / N_s) gamma_s^NRTL, on the mole fractions of the liquid without
// its ions; and water, with whose amount W grows, takes the counterpart of both ion terms,
//   ln a_w = ln(x'_w gamma_w^NRTL) + M_w (-sum m_i + f - I f' - I J)
// (its osmotic coefficient). So Gibbs and Duhem's relation holds, and a liquid's potentials
// sum to its Gibbs energy. Here the activity coefficients are returned on the scale of each
// component's reference state, the mole fraction of the whole liquid for a component that is
// no ion (a_s = gamma_s x_s: gamma_s carries N / N_s) and the molality for an ion.
namespace {

// Both scales at once (see the header): `moleFraction` turns the ions' onto mole fractions.
bool activityCoefficients(const Mixture& m, double t, const double* xIn, double* lng, double* dT, double* dx,
                          bool moleFraction) {
    const long long n = m.size();
    const long long w = m.water;
    const std::size_t N = static_cast<std::size_t>(n);
    // One scratch for the clipped compositions, the NRTL sums and the columns that have slopes,
    // kept between calls: a flash asks at every step.
    struct Scratch {
        std::vector<double> values;
        std::vector<char> columns;
    };
    thread_local Scratch scratch;
    scratch.values.resize(4 * N);
    scratch.columns.resize(2 * N);
    double* x = scratch.values.data();
    double* xs = x + n;  // without the ions
    double* sums = xs + n;
    bool* column = reinterpret_cast<bool*>(scratch.columns.data());
    bool* nrtlColumn = column + n;
    const std::vector<Mixture::WaterPair>& pairs = m.waterPairs();
    double total = 0.0, totalS = 0.0;
    bool ions = false, ionComponents = false, interacting = false;
    for (long long i = 0; i < n; ++i) {
        // a solver's overshoot below zero counts as none, and has no slope
        x[i] = xIn[i] > 0.0 ? xIn[i] : 0.0;
        column[i] = !(xIn[i] < 0.0);
        total += x[i];
        const bool ion = isIon(m[i]);
        xs[i] = ion ? 0.0 : x[i];
        nrtlColumn[i] = column[i] && !ion;
        totalS += xs[i];
        ions = ions || (ion && x[i] > 0.0);
        ionComponents = ionComponents || ion;
        const Mixture::WaterPair& pair = pairs[static_cast<std::size_t>(i)];
        interacting = interacting || (xs[i] > 0.0 && (pair.tauTo != 0.0 || pair.tauFrom != 0.0));
    }
    for (long long i = 0; i < n; ++i) lng[i] = 0.0;
    if (dT)
        for (long long i = 0; i < n; ++i) dT[i] = 0.0;
    if (dx)
        for (std::size_t i = 0; i < N * N; ++i) dx[i] = 0.0;
    if (!std::isfinite(total)) return false;
    if (!(total > 0.0)) return true;  // nothing to interact with: ideal

    // The components that are no ions: NRTL on the liquid without its ions (nothing where no
    // component with a pair term is present).
    if (w >= 0 && totalS > 0.0 && interacting) {
        nrtl(m, pairs, xs, totalS, nrtlColumn, sums, lng, dx);
        for (long long i = 0; i < n && ionComponents; ++i) {
            if (!isIon(m[i])) continue;
            lng[i] = 0.0;
            if (dx)
                for (long long k = 0; k < n; ++k) dx[i * n + k] = 0.0;
        }
    }
    if (!ions) return true;
    // their mole fractions in the liquid without its ions, as fractions of the whole liquid
    if (totalS > 0.0) {
        const double shift = std::log(total / totalS);
        for (long long i = 0; i < n; ++i) {
            if (isIon(m[i])) continue;
            lng[i] += shift;
            if (!dx) continue;
            for (long long k = 0; k < n; ++k)
                if (column[k]) dx[i * n + k] += 1.0 / total - (isIon(m[k]) ? 0.0 : 1.0 / totalS);
        }
    }

    // The ions, and water's counterpart of their terms.
    // no molality: the callers say so (on the mole-fraction scale an ion has no potential)
    if (w < 0 || !(x[w] > 0.0)) return !moleFraction;
    const double xw = x[w];
    const double mw = m[w].mw * 1e-3;  // kg/mol
    const double perKg = 1.0 / (xw * mw);
    double ionic = 0.0, bSum = 0.0, molal = 0.0;  // I, J and the sum of the molalities
    for (long long i = 0; i < n; ++i) {
        if (!isIon(m[i]) || !(x[i] > 0.0)) continue;
        const double mi = x[i] * perKg;
        ionic += 0.5 * m[i].charge * m[i].charge * mi;
        bSum += 0.5 * m[i].ionB * mi;
        molal += mi;
    }
    double aT;
    const double a = debyeHueckelA(t, &aT);
    const DebyeHueckel dh = debyeHueckel(ionic);
    const double f2 = a * dh.f2;
    // ln gamma_i of each ion, dF/dm_i, and its slopes d2F/dm_i dm_k
    for (long long i = 0; i < n; ++i) {
        if (!isIon(m[i])) continue;
        const double zi2 = m[i].charge * m[i].charge, bi = m[i].ionB;
        lng[i] = 0.5 * zi2 * a * dh.f1 + 0.5 * (bi * ionic + zi2 * bSum);
        if (dT) dT[i] = 0.5 * zi2 * aT * dh.f1;
        if (!dx) continue;
        double* row = dx + i * n;
        double byWater = 0.0;  // sum_k m_k d2F/dm_i dm_k
        for (long long k = 0; k < n; ++k) {
            if (!isIon(m[k])) continue;
            const double zk2 = m[k].charge * m[k].charge, bk = m[k].ionB;
            const double fik = 0.25 * zi2 * zk2 * f2 + 0.25 * (zi2 * bk + bi * zk2);
            if (column[k]) row[k] = fik * perKg;
            if (x[k] > 0.0) byWater += x[k] * perKg * fik;
        }
        if (column[w]) row[w] = -byWater / xw;
    }
    // water: M_w (-sum m + f - I f' - I J)
    {
        const double phi = -molal + a * (dh.f - ionic * dh.f1) - ionic * bSum;
        lng[w] += mw * phi;
        if (dT) dT[w] += mw * aT * (dh.f - ionic * dh.f1);
        if (dx) {
            double* row = dx + w * n;
            for (long long k = 0; k < n; ++k) {
                if (!isIon(m[k]) || !column[k]) continue;
                const double zk2 = m[k].charge * m[k].charge, bk = m[k].ionB;
                // dPhi/dm_k = -1 - sum_i m_i d2F/dm_i dm_k; M_w perKg = 1 / x_w
                row[k] += (-1.0 - 0.5 * zk2 * f2 * ionic - 0.5 * (zk2 * bSum + bk * ionic)) / xw;
            }
            if (column[w]) row[w] += mw * (molal + f2 * ionic * ionic + 2.0 * ionic * bSum) / xw;
        }
    }
    // on the mole-fraction scale: ln m_i - ln(x_i / X) = ln(X / (x_w M_w))
    if (moleFraction) {
        const double toFraction = std::log(total * perKg);
        for (long long i = 0; i < n; ++i) {
            if (!isIon(m[i])) continue;
            lng[i] += toFraction;
            if (!dx) continue;
            for (long long k = 0; k < n; ++k)
                if (column[k]) dx[i * n + k] += 1.0 / total - (k == w ? 1.0 / xw : 0.0);
        }
        return std::isfinite(toFraction);
    }
    return true;
}

}  // namespace

bool lnActivityCoefficients(const Mixture& m, double t, const double* x, double* lng, double* dT, double* dx) {
    return activityCoefficients(m, t, x, lng, dT, dx, false);
}

bool lnMoleFractionActivityCoefficients(const Mixture& m, double t, const double* x, double* lng, double* dT,
                                        double* dx) {
    return activityCoefficients(m, t, x, lng, dT, dx, true);
}

IonicSums ionicSums(const Mixture& m, const double* x) {
    IonicSums s;
    if (m.water < 0 || !(x[m.water] > 0.0)) return s;
    const double perKg = 1.0 / (x[m.water] * m[m.water].mw * 1e-3);
    for (long long i = 0; i < m.size(); ++i)
        if (isIon(m[i]) && x[i] > 0.0) {
            s.ionic += 0.5 * m[i].charge * m[i].charge * x[i] * perKg;
            s.b += 0.5 * m[i].ionB * x[i] * perKg;
        }
    return s;
}

double ionLnGamma(const ComponentData& ion, double t, const IonicSums& s) {
    const double z2 = ion.charge * ion.charge;
    return 0.5 * z2 * debyeHueckelA(t, nullptr) * debyeHueckel(s.ionic).f1 + 0.5 * (ion.ionB * s.ionic + z2 * s.b);
}

bool molality(const Mixture& m, long long i, const double* x, double& mi) {
    if (m.water < 0 || !(x[m.water] > 0.0)) return false;
    mi = x[i] / (x[m.water] * m[m.water].mw * 1e-3);
    return std::isfinite(mi);
}

bool kValue(const ComponentData& c, double t, double p, double lnGamma, double& k, double& dlnT, double& dlnP) {
    k = dlnT = dlnP = 0.0;
    if (!(p > 0.0) || !(t + kZeroCelsius > 0.0)) return false;
    if (!volatileComponent(c)) return true;
    D2 lnp;
    if (!lnVapourPressure(c, t, lnp)) return false;
    const D2 b = secondVirial(c, t);
    const double tk = t + kZeroCelsius, rt = kGasConstantBar * tk;
    const double ps = std::exp(lnp.v);
    const double poynting = b.v * (ps - p) / rt;  // ln(phi_sat / phi)
    k = std::exp(lnGamma + lnp.v + poynting) / p;
    dlnT = lnp.t + (b.t * (ps - p) + b.v * ps * lnp.t) / rt - poynting / tk;
    dlnP = -b.v / rt - 1.0 / p;
    return k > 0.0 && std::isfinite(k);
}

bool vapourMixtureEnthalpy(const Mixture& m, const double* y, double t, double p, double& h, double* dT, double* dP) {
    h = 0.0;
    double sT = 0.0, sP = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        double hp;
        const D2 hi = vapourEnthalpy(m[i], t, p, &hp);
        h += y[i] * hi.v;
        sT += y[i] * hi.t;
        sP += y[i] * hp;
    }
    if (dT) *dT = sT;
    if (dP) *dP = sP;
    return std::isfinite(h);
}

bool liquidMixtureEnthalpy(const Mixture& m, const double* x, double t, double& h, double* dT) {
    h = 0.0;
    double sT = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        D2 hi;
        if (!liquidEnthalpy(m[i], t, hi)) return false;
        h += x[i] * hi.v;
        sT += x[i] * hi.t;
    }
    if (dT) *dT = sT;
    return std::isfinite(h);
}

namespace {

// ln of a fraction (of a total, or a molality per 1 mol/kg) that is positive, or the one a
// slope at a zero fraction is taken at: the smallest positive double of full precision.
double lnFraction(double f) { return std::log(std::max(f, std::numeric_limits<double>::min())); }

}  // namespace

bool vapourMixtureEntropy(const Mixture& m, const double* y, double t, double p, double& s, double* dT, double* dP,
                          double* dy) {
    double total = 0.0;
    for (long long i = 0; i < m.size(); ++i)
        if (y[i] > 0.0) total += y[i];
    s = 0.0;
    double sT = 0.0, sP = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        double siP;
        const D2 si = vapourEntropy(m[i], t, p, &siP);
        s += y[i] * si.v;
        sT += y[i] * si.t;
        sP += y[i] * siP;
        // d/dy_i of sum y ln(y / Y) is ln(y_i / Y): the terms of Y cancel
        const double lnY = total > 0.0 && y[i] >= 0.0 ? lnFraction(y[i] / total) : 0.0;
        if (y[i] > 0.0) s -= kGasConstant * y[i] * lnY;
        if (dy) dy[i] = si.v - kGasConstant * lnY;
    }
    if (dT) *dT = sT;
    if (dP) *dP = sP;
    return std::isfinite(s);
}

bool liquidMixtureEntropy(const Mixture& m, const double* x, double t, double& s, double* dT, double* dx) {
    const long long n = m.size();
    const std::size_t N = static_cast<std::size_t>(n);
    std::vector<double> lng(N), gT(N), gx(dx ? N * N : 0);
    if (!lnActivityCoefficients(m, t, x, lng.data(), gT.data(), dx ? gx.data() : nullptr)) return false;
    const long long w = m.water;
    const double xw = w >= 0 ? x[w] : 0.0;
    double total = 0.0, molecular = 0.0, ions = 0.0;  // the positive fractions, and their shares
    for (long long i = 0; i < n; ++i) {
        if (!(x[i] > 0.0)) continue;
        total += x[i];
        (m[i].kind == ComponentKind::Ion ? ions : molecular) += x[i];
    }
    if (ions > 0.0 && !(xw > 0.0)) return false;  // no molality
    const double perKg = xw > 0.0 ? 1.0 / (xw * m[w].mw * 1e-3) : 0.0;
    s = 0.0;
    double sT = 0.0;
    for (long long i = 0; i < n; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        D2 si;
        if (!liquidEntropy(m[i], t, si)) return false;
        s += x[i] * si.v;
        sT += x[i] * si.t;
        const bool ion = m[i].kind == ComponentKind::Ion;
        // ln a_i, and the slope of x_i ln a_i by x_i less the terms of the other fractions
        const double lnA = x[i] >= 0.0 && total > 0.0 ? lnFraction(ion ? x[i] * perKg : x[i] / total) + lng[I] : 0.0;
        if (x[i] > 0.0) {
            s -= kGasConstant * x[i] * lnA;
            sT -= kGasConstant * x[i] * gT[I];
        }
        if (!dx) continue;
        // d/dx_k sum_i x_i ln a_i = ln a_k + 1 (its own fraction) - (sum of the molecular
        // fractions) / X for every k (their total) - (sum of the ions') / x_w for water (the
        // molality's), + sum_i x_i d ln gamma_i / dx_k
        double slope = 0.0;
        if (x[i] >= 0.0 && total > 0.0) {
            slope = lnA + 1.0 - molecular / total;
            if (i == w) slope -= ions / xw;
            for (long long j = 0; j < n; ++j)
                if (x[j] > 0.0) slope += x[j] * gx[static_cast<std::size_t>(j) * N + I];
        }
        dx[i] = si.v - kGasConstant * slope;
    }
    if (dT) *dT = sT;
    return std::isfinite(s);
}

bool vapourDensity(const Mixture& m, const double* y, double t, double p, double& rho, double* dT, double* dP,
                   double* dy) {
    const double tk = t + kZeroCelsius;
    if (!(tk > 0.0) || !(p > 0.0)) return false;
    double b = 0.0, bT = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        const D2 bi = secondVirial(m[i], t);
        b += y[i] * bi.v;
        bT += y[i] * bi.t;
        if (dy) dy[i] = bi.v;
    }
    const double v = kGasConstantBar * tk / p + b;
    if (!(v > 0.0) || !std::isfinite(v)) return false;
    rho = 1.0 / v;
    const double r2 = rho * rho;
    if (dT) *dT = -r2 * (kGasConstantBar / p + bT);
    if (dP) *dP = r2 * kGasConstantBar * tk / (p * p);
    if (dy)
        for (long long i = 0; i < m.size(); ++i) dy[i] *= -r2;
    return true;
}

bool liquidDensity(const Mixture& m, const double* x, double t, double& rho, double* dT, double* dx) {
    double volume = 0.0, volumeT = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        double r, rT;
        if (!condensedDensity(m[i], t, r, &rT)) return false;
        volume += x[i] / r;
        volumeT -= x[i] * rT / (r * r);
        if (dx) dx[i] = 1.0 / r;  // the volume's, turned into the density's below
    }
    if (!(volume > 0.0)) return false;
    rho = 1.0 / volume;
    if (dT) *dT = -volumeT * rho * rho;
    if (dx)
        for (long long i = 0; i < m.size(); ++i) dx[i] *= -rho * rho;
    return std::isfinite(rho);
}

// ---- the model's range ---------------------------------------------------------------------

double virialPressureLimit(const Mixture& m, const double* y, double t) {
    double vc = 0.0, b = 0.0, sum = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        const ComponentData& c = m[i];
        if (!volatileComponent(c) || !(y[i] > 0.0) || !(c.tc > 0.0) || !(c.pc > 0.0)) continue;
        vc += y[i] * (0.2905 - 0.085 * c.omega) * kGasConstantBar * c.tc / c.pc;
        b += y[i] * secondVirial(c, t).v;
        sum += y[i];
    }
    if (!(sum > 0.0)) return std::numeric_limits<double>::infinity();
    const double room = (2.0 * vc - b) / sum;
    return room > 0.0 ? kGasConstantBar * (t + kZeroCelsius) / room : std::numeric_limits<double>::infinity();
}

double liquidTemperatureLimit(const Mixture& m, const double* x) {
    double tc = 0.0, sum = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        if (!volatileComponent(m[i]) || !(x[i] > 0.0) || !(m[i].tc > 0.0)) continue;
        tc += x[i] * m[i].tc;
        sum += x[i];
    }
    return sum > 0.0 ? tc / sum - kZeroCelsius : std::numeric_limits<double>::infinity();
}

// ---- why there is no value -----------------------------------------------------------------

std::string causeNumber(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", x);
    return buffer;
}

std::string causeState(double t, double p) { return causeNumber(t) + " C and " + causeNumber(p) + " bar"; }

namespace {

std::string component(long long i) { return "component " + std::to_string(i + 1); }
std::string at(double t) { return " at " + causeNumber(t) + " C"; }

}  // namespace

std::string fractionIs(long long i, double x) {
    return "the mole fraction of " + component(i) + " is " + causeNumber(x);
}

std::string noVapourPressure(long long i, double t) {
    return "the vapour pressure of " + component(i) + " has no value" + at(t);
}

std::string whyNoPureLiquid(const ComponentData& c, long long i, double t) {
    D2 lnp;
    if (volatileComponent(c) && !lnVapourPressure(c, t, lnp)) return noVapourPressure(i, t);
    return "the Gibbs energy of the pure liquid of " + component(i) + " has no value" + at(t);
}

std::string noMolality(long long i) {
    return component(i) + " is an ion, and ions in a liquid without " + waterName() + " have no molality";
}

std::string whyNoMolality(const Mixture& m, long long i, const double* x) {
    if (m.water >= 0 && std::isnan(x[m.water])) return fractionIs(m.water, x[m.water]);
    if (m.water < 0 || !(x[m.water] > 0.0)) return noMolality(i);
    if (!std::isfinite(x[i])) return fractionIs(i, x[i]);
    return "the molality of " + component(i) + " has no finite value";
}

std::string nonFiniteFraction(const double* x, long long n) {
    for (long long i = 0; i < n; ++i)
        if (!std::isfinite(x[i])) return fractionIs(i, x[i]);
    return "";
}

std::string whyNoActivityCoefficients(const Mixture& m, const double* x) {
    // a fraction at or below zero (and one that is no number) counts as none
    for (long long i = 0; i < m.size(); ++i)
        if (x[i] > 0.0 && !std::isfinite(x[i])) return fractionIs(i, x[i]);
    return "the liquid's mole fractions have no finite sum";
}

std::string noFiniteActivityCoefficient(long long i, double t) {
    return "the activity coefficient of " + component(i) + " has no finite value" + at(t);
}

std::string noCondensedDensity(long long i, double t, bool solid) {
    return std::string("the ") + (solid ? "solid" : "liquid") + " density of " + component(i) + " has no value" + at(t);
}

std::string whyNoCondensedMixtureDensity(const Mixture& m, const double* x, double t, bool solid) {
    double volume = 0.0;
    for (long long i = 0; i < m.size(); ++i) {
        double rho;
        if (!condensedDensity(m[i], t, rho)) return noCondensedDensity(i, t, solid);
        volume += x[i] / rho;
    }
    const std::string fraction = nonFiniteFraction(x, m.size());
    if (!fraction.empty()) return fraction;
    return std::string("the ") + (solid ? "solid" : "liquid") +
           " has no density: its mole fractions give it a molar volume of " + causeNumber(volume) + " m3/kmol";
}

std::string whyNoVapourDensity(const Mixture& m, const double* y, double t, double p) {
    const std::string fraction = nonFiniteFraction(y, m.size());
    if (!fraction.empty()) return fraction;
    return "the vapour at " + causeState(t, p) + " has no density by the virial equation (R T + B P is not positive)";
}

std::string whyNotFinite(const char* property, const double* x, long long n, const std::string& state) {
    const std::string fraction = nonFiniteFraction(x, n);
    if (!fraction.empty()) return fraction;
    return std::string("the ") + property + " has no value at " + state;
}

std::string whyNoLiquidEntropy(const Mixture& m, const double* x, double t) {
    std::vector<double> lng(static_cast<std::size_t>(m.size()));
    if (!lnActivityCoefficients(m, t, x, lng.data())) return whyNoActivityCoefficients(m, x);
    const bool water = m.water >= 0 && x[m.water] > 0.0;
    for (long long i = 0; i < m.size() && !water; ++i)
        if (m[i].kind == ComponentKind::Ion && x[i] > 0.0) return noMolality(i);
    for (long long i = 0; i < m.size(); ++i) {
        D2 s;
        if (!liquidEntropy(m[i], t, s)) return whyNoPureLiquid(m[i], i, t);
    }
    return whyNotFinite("liquid entropy", x, m.size(), causeNumber(t) + " C");
}

std::string whyNoWater() {
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    if (!list) return "no component list is current";
    const long long w = waterIndex();
    if (w < 0) return std::string("the component list holds no ") + waterName();
    return "no data for component " + list->item(static_cast<int>(w));
}

// ---- water ---------------------------------------------------------------------------------

const char* waterName() {
    const ZQ_VarParam* g = eqx::Flowsheet::current().findGlobal("WATERID");
    const char* name = g ? g->String() : nullptr;
    return name && *name ? name : "Water";
}

long long waterIndex() {
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    if (!list) return -1;
    const char* w = waterName();
    for (int i = 0; i < list->SetSize(); ++i)
        if (eqx::iequals(list->item(i).c_str(), w)) return i;
    return -1;
}

const ComponentData* waterData() {
    const long long i = waterIndex();
    if (i < 0) return nullptr;
    return componentByName(eqx::Flowsheet::current().currentPropertiesList()->item(static_cast<int>(i)));
}

const ComponentData* componentByName(const std::string& name) {
    const ComponentData* d = eqx::Flowsheet::current().componentData(name);
    return d ? d : builtinComponent(name.c_str());
}

}  // namespace routines::thermo
