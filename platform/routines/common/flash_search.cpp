// The flashes at given PH, PV and TV: the search of T (or P) for the TP flash's split that
// meets the specification, the fit of a plateau's fractions, and solve(), which checks every
// answer before it stands.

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


// Searched temperatures keep every Antoine denominator T + C at 10 K or more.
double lowestTemperature(const Mixture& m) {
    double lo = 1.0 - kZeroCelsius;
    for (const eqx::ComponentData* c : m.data)
        if (thermo::volatileComponent(*c)) lo = std::max(lo, 10.0 - c->antC);
    return lo;
}

}  // namespace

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
    // a VF just short of 0 or 1 reads as itself, not as the boundary
    auto asked = [&] { return byH ? "H " + text(target) : "VF " + textApart(target, std::round(target)); };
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

}  // namespace routines::flash
