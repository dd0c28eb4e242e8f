// The flashes at given PH, PV and TV: the search of T (or P) for the TP flash's split that
// meets the specification, the fit of a plateau's fractions, and solve(), which checks every
// answer before it stands.

#include "common/flash_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/flash_internal.h"
#include "eqxcore/routine_loader.h"

namespace routines::flash {

using namespace detail;

namespace {

// The side of the value asked that a measure lies on. 0 counts with the values below it, so that
// every crossing has two sides and Brent's final bracket two ends.
bool over(double r) { return r > 0.0; }

// Brent's method on a bracket [a, b] with f(a), f(b) on either side of the value asked, to
// round-off of numbers of the size `scale` or more. The root is the last iterate; `other` the far
// end of the final bracket, on the other side; fRoot and fOther their values. False where f has
// no value inside.
template <class F>
bool brent(F& f, double a, double fa, double b, double fb, double scale, double& root, double& other, double& fRoot,
           double& fOther) {
    double c = a, fc = fa, d = b - a, e = d;
    for (int it = 0; it < 300; ++it) {
        if (over(fb) == over(fc)) {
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
        if (std::fabs(m) <= tol) {
            root = b;
            other = c;
            fRoot = fb;
            fOther = fc;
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

// Searched temperatures keep every Antoine denominator T + C at 10 K or more.
double lowestTemperature(const Mixture& m) {
    double lo = 1.0 - kZeroCelsius;
    for (const eqx::ComponentData* c : m.data)
        if (thermo::volatileComponent(*c)) lo = std::max(lo, 10.0 - c->antC);
    return lo;
}

// A point of the search: T (or ln P), the measure less the value asked there, and the form of
// the TP flash's split (which phases it holds, each by its largest component). Where the model
// has no answer, `without` says why: 1 no split, else 2 and more for the bound of the range it
// lies past; 0 where it answers. A stretch without answers is one reason with one form.
struct Point {
    double x = 0.0, r = 0.0;
    long long form = 0;
    int without = 0;
    bool sameStretch(const Point& p) const { return without == p.without && (without == 1 || form == p.form); }
};

// What the TP flash gives at a point of the search: no split, a split outside the model's range,
// or one inside it.
enum class Found { None, Outside, Inside };

// A stretch of the range searched, between two points with answers (or an end of the range), at
// which the model has none; why, at a point inside it.
struct Gap {
    double from = 0.0, to = 0.0;
    std::string cause;
};

// Where a walk goes on after a crossing that is no answer: from a point past it; where the model
// has no answer just past it, over the stretch that starts there; or, where the TP flash has no
// split inside the crossing, from its near end towards that point, to the edge of the stretch
// around it.
struct Resume {
    enum class Way { Past, Over, Towards } way = Way::Past;
    Point at;            // past: where to go on from; over: the point past it without an answer;
                         // towards: the near end
    Point without;       // towards: the point without a split
    Point edge;          // over: the crossing's far end, where the model's range ends (its measure)
    std::string cause;   // over, towards: why the model has no answer there
};

// The search's walk along T (or ln P) from a start to one end of the range, by steps that double
// up to a largest one. At each change of side of the value asked, a crossing. Between two steps
// on one side it looks inside where the measure may have passed the value and come back: where
// it comes closer to the value than at either neighbour (towards its closest approach), and
// where it moves away from the value while the split changes form (towards where it changes: a
// trace that evaporates again at high pressure leaves VF 1 - 1e-6 nearly flat on one side, and
// its dew pressures lie where the water-rich liquid vanishes). Where the model has no answer (no
// split, or one outside its range): the edge of that stretch, then the way over it to where the
// model answers again, finding the far edge of each stretch before stepping on (a window of
// answers between two stretches that fail for different reasons is seen however narrow). A walk
// goes on past every crossing that is no answer, and over every stretch without answers, to the
// end of the range.
class Walk {
public:
    // The measure at x (a point filled in); why, where the model has no answer there.
    using Measure = std::function<Found(double x, Point& at, std::string& why)>;
    // The crossing between a and b (on either side of the value asked, b farther along dir):
    // true where it is an answer, else where to go on.
    using Cross = std::function<bool(const Point& a, const Point& b, double dir, Resume& resume)>;
    // A crossing of the value asked over stretches without answers (the gap, between its edges
    // a and b): true where it is an answer all the same (at an edge).
    using Crossed = std::function<bool(const Gap& gap, const Point& a, const Point& b)>;

    Walk(Measure f, Cross cross, Crossed crossed, double lo, double hi, double step, double largest, double scale)
        : m_f(std::move(f)), m_cross(std::move(cross)), m_crossed(std::move(crossed)), m_lo(lo), m_hi(hi),
          m_step(step), m_largest(largest), m_scale(scale) {}

    // From cur towards dir (+1 or -1) to the end of the range; `before` a point with an answer on
    // the other side of cur, with nothing between. True where a crossing gave the answer.
    bool run(Point cur, double dir, const Point* before = nullptr) {
        Point prev = before ? *before : Point{}, limitAt;
        bool hasPrev = before != nullptr, first = true;
        double h = m_step, limit = std::nan("");
        std::string limitWhy;
        for (;;) {
            double b;
            if (!std::isnan(limit)) {
                if (std::fabs(limit - cur.x) <= resolution(cur.x)) {
                    // the edge of a stretch without answers: over it
                    if (!bridge(cur, limitAt, limitWhy, dir, cur)) return m_answered;
                    hasPrev = first = false;
                    h = m_step;
                    limit = std::nan("");
                    continue;
                }
                b = 0.5 * (cur.x + limit);
            } else {
                b = std::clamp(cur.x + dir * std::min(h, m_largest), m_lo, m_hi);
                if (b == cur.x) return false;
            }
            Point next;
            std::string why;
            const bool inside = m_f(b, next, why) == Found::Inside;
            if (first && inside) {
                m_first = next;
                m_hasFirst = true;
                first = false;
            }
            if (!inside) {
                // closes in on where the answers end; the stretch past it is crossed from there,
                // its cause named at a point inside it
                if (std::isnan(limit) || !next.sameStretch(limitAt)) limitWhy = why;
                limitAt = next;
                limit = b;
                continue;
            }
            note(next);
            Point from = cur, to = next;
            bool crossing = over(next.r) != over(cur.r);
            if (!crossing && hasPrev && over(prev.r) == over(cur.r) && std::fabs(cur.r) < std::fabs(prev.r) &&
                std::fabs(cur.r) < std::fabs(next.r) && approach(prev, cur, next, to)) {
                crossing = true;
                from = prev;
            }
            if (!crossing && next.form != cur.form && std::fabs(next.r) > std::fabs(cur.r)) {
                int budget = 48;
                crossing = change(from, to, std::fabs(next.x - cur.x) / 4096.0, budget);
            }
            if (crossing) {
                Resume resume;
                if (m_cross(from, to, dir, resume)) return true;
                if (resume.way == Resume::Way::Over && !bridge(resume.edge, resume.at, resume.cause, dir, resume.at))
                    return m_answered;
                cur = resume.at;
                hasPrev = first = false;
                h = m_step;
                limit = std::nan("");
                if (resume.way == Resume::Way::Towards) {
                    limitAt = resume.without;
                    limit = limitAt.x;
                    limitWhy = resume.cause;
                }
                continue;
            }
            prev = cur;
            hasPrev = true;
            cur = next;
            if (std::isnan(limit)) h *= 2.0;
        }
    }

    // The first point with an answer of the first walk, where nothing lay between it and the start.
    const Point* firstStep() const { return m_hasFirst ? &m_first : nullptr; }
    const std::vector<Gap>& gaps() const { return m_gaps; }
    // The point with an answer whose measure came closest to the value asked, and the highest one.
    const Point& closest() const { return m_closest; }
    const Point& highest() const { return m_highest; }
    void note(const Point& p) {
        if (!m_noted || std::fabs(p.r) < std::fabs(m_closest.r)) m_closest = p;
        if (!m_noted || p.x > m_highest.x) m_highest = p;
        m_noted = true;
    }

private:
    double resolution(double x) const { return 1e-9 * std::max(std::fabs(x), m_scale); }

    // Over the stretches without answers that start past `edge` (a point with an answer) at `gap`
    // (why: `why`) to where the model answers again, which `next` receives. Each stretch (one
    // reason for no answer, one form of split) is stepped over to a point past it, then its far
    // edge found, so that whatever lies beside it (an answer, or another stretch) is seen. False
    // where the range ends inside one, or where the value asked, passed over them, is met at
    // an edge (m_answered).
    bool bridge(Point edge, const Point& gap, const std::string& why, double dir, Point& next) {
        Point g = gap, q, answer;
        std::string gWhy = why, qWhy, causes;
        double from = edge.x, h = m_step;
        bool answered = false, whyAtEdge = false;
        // each stretch as a gap, one beside another of the same reason (the split's form changed
        // there) joined to it
        int lastReason = -1;
        auto piece = [&](double to) {
            if (g.without == lastReason) {
                m_gaps.back().from = std::min(m_gaps.back().from, std::min(from, to));
                m_gaps.back().to = std::max(m_gaps.back().to, std::max(from, to));
                return;
            }
            lastReason = g.without;
            m_gaps.push_back({std::min(from, to), std::max(from, to), gWhy});
            causes += (causes.empty() ? "" : "; ") + gWhy;
        };
        for (;;) {
            Found found = Found::Inside;
            if (answered) {
                q = answer;
            } else {
                const double x = std::clamp(g.x + dir * std::min(h, m_largest), m_lo, m_hi);
                if (x == g.x) {
                    piece(dir > 0.0 ? m_hi : m_lo);
                    return false;
                }
                found = m_f(x, q, qWhy);
                if (found != Found::Inside && q.sameStretch(g)) {
                    g = q;
                    if (whyAtEdge) gWhy = qWhy;
                    whyAtEdge = false;
                    h *= 2.0;
                    continue;
                }
                if (found == Found::Inside) {
                    answer = q;
                    answered = true;
                }
            }
            // the far edge of g's stretch
            while (std::fabs(q.x - g.x) > resolution(q.x)) {
                Point p;
                std::string pWhy;
                const Found f = m_f(0.5 * (g.x + q.x), p, pWhy);
                if (f != Found::Inside && p.sameStretch(g)) {
                    g = p;
                } else {
                    q = p;
                    qWhy = pWhy;
                    found = f;
                }
            }
            piece(q.x);
            if (found == Found::Inside) break;
            // on over the stretch that begins there
            g = q;
            gWhy = qWhy;
            whyAtEdge = true;
            from = q.x;
            h = m_step;
        }
        next = q;
        note(next);
        if (over(next.r) != over(edge.r) &&
            m_crossed({std::min(edge.x, next.x), std::max(edge.x, next.x), causes}, edge, next)) {
            m_answered = true;
            return false;
        }
        return true;
    }

    // Between a and c, where the measure lies on one side of the value asked and comes closer to
    // it at b than at either: the golden section towards its closest approach, until a point on
    // the other side (w) or the approach is found.
    bool approach(Point a, Point b, Point c, Point& w) {
        const double side = over(b.r) ? 1.0 : -1.0;
        for (int it = 0; it < 24 && std::fabs(c.x - a.x) > resolution(b.x); ++it) {
            const bool right = std::fabs(c.x - b.x) > std::fabs(b.x - a.x);
            Point p;
            std::string ignored;
            if (m_f(b.x + 0.381966 * ((right ? c : a).x - b.x), p, ignored) != Found::Inside) return false;
            note(p);
            if (over(p.r) != over(b.r)) {
                w = p;
                return true;
            }
            if (side * p.r < side * b.r) {
                (right ? a : c) = b;
                b = p;
            } else {
                (right ? c : a) = p;
            }
        }
        return false;
    }

    // Between a and b, on one side of the value asked with splits of different forms: halves
    // towards where the form changes (each change, nearest a first) until a point on the other
    // side, or a 4096th of the step. a and b then receive the crossing's ends.
    bool change(Point& a, Point& b, double finest, int& budget) {
        while (std::fabs(b.x - a.x) > finest && budget-- > 0) {
            Point m;
            std::string ignored;
            if (m_f(0.5 * (a.x + b.x), m, ignored) != Found::Inside) return false;
            note(m);
            if (over(m.r) != over(a.r)) {
                b = m;
                return true;
            }
            if (m.form != a.form) {
                Point left = a, right = m;
                if (change(left, right, finest, budget)) {
                    a = left;
                    b = right;
                    return true;
                }
            }
            if (m.form == b.form) return false;
            a = m;
        }
        return false;
    }

    Measure m_f;
    Cross m_cross;
    Crossed m_crossed;
    double m_lo, m_hi, m_step, m_largest, m_scale;
    std::vector<Gap> m_gaps;
    Point m_first, m_closest, m_highest;
    bool m_hasFirst = false, m_noted = false, m_answered = false;
};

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

// The T (or P) at which the TP flash's split meets spec: a walk from start over the TP flash's
// splits to a crossing, then Brent's root, on VF extended past the phase boundaries (VF = 0 and 1
// are the bubble and dew points, where the first vapour appears on heating and the first liquid
// on cooling) or on H. The walk goes first the way the measure moves towards the value asked,
// then, where that finds no answer, the other way, each to the end of the range: past every
// crossing that is no answer and over every stretch where the model has none (no split, or one
// outside its range). Where the measure jumps at a crossing, neither end of the final bracket
// meets spec: the plateau's fractions are fitted, if it is one.
bool Flash::search(const Specification& spec, double start) {
    using Kind = Specification::Kind;
    const bool byP = spec.kind == Kind::TV, byH = spec.kind == Kind::PH;
    const double target = byH ? spec.h : spec.vf;
    // the split of the last point solved, which Brent's method leaves at its root
    double last = std::nan("");
    auto at = [&](double v) {
        if (v == last) return true;
        last = std::nan("");
        if (!equilibrium(byP ? spec.t : v, byP ? std::exp(v) : spec.p)) return false;
        last = v;
        return true;
    };
    // the words of a refusal
    auto value = [&](double v) { return byP ? std::exp(v) : v; };
    const char* unit = byP ? " bar" : " C";
    auto given = [&] { return byP ? " at " + text(spec.t) + " C" : " at " + text(spec.p) + " bar"; };
    auto asked = [&] { return (byH ? "H " : "VF ") + textAsked(target); };
    auto state = [&](double v) { return thermo::causeState(byP ? spec.t : v, byP ? std::exp(v) : spec.p); };
    // The measure at v less the value asked, where the TP flash has a split there; `whole` also
    // asks the split to lie inside the model's range.
    auto measureAt = [&](double v, double& r, std::string& why, bool whole) {
        if (!at(v)) {
            why = "no split converged at " + state(v);
            return Found::None;
        }
        r = measure(spec) - target;
        if (!std::isfinite(r)) {
            why = std::string("the split's ") + (byH ? "H" : "VF") + " has no value at " + state(v);
            return Found::None;
        }
        if (whole && !inRange()) {
            why = m_refusal.cause;
            return Found::Outside;
        }
        return Found::Inside;
    };
    // The measure at v where the model answers there, with the form of the split.
    auto pointAt = [&](double v, Point& p, std::string& why) {
        p.x = v;
        const Found found = measureAt(v, p.r, why, true);
        long long dominant[2] = {-1, -1};
        for (int j = 1; j <= m_liquids; ++j) {
            if (!(m_s.beta[j] > 0.0)) continue;
            const auto& c = m_s.c[j];
            dominant[j - 1] = std::max_element(c.begin(), c.end()) - c.begin();
        }
        if (dominant[0] > dominant[1]) std::swap(dominant[0], dominant[1]);
        p.form = (m_s.beta[0] > 0.0 ? 1 : 0) + 2 * ((dominant[0] + 1) + (m_nc + 1) * (dominant[1] + 1));
        p.without = found == Found::Inside ? 0 : found == Found::None ? 1 : 2 + m_refusal.bound;
        return found;
    };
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
    // P up to where the virial equation still describes a vapour of the feed's components
    const double pLimit = byP ? std::min(kMaxPressure, highestVapourPressure(spec.t)) : kMaxPressure;
    const double lo = byP ? std::log(kMinPressure) : lowestTemperature(m_m);
    const double hi = std::max(lo, byP ? std::log(pLimit) : kMaxTemperature);
    const double scale = byP ? 1.0 : kZeroCelsius;
    const std::string searched = std::string("no ") + (byP ? "pressure" : "temperature") + " from " +
                                 text(value(lo)) + " to " + text(value(hi)) + unit;
    auto span = [&](double from, double to) {
        if (from <= lo && to >= hi) return "from " + text(value(lo)) + " to " + text(value(hi)) + unit;
        if (from <= lo) return "below " + text(value(to)) + unit;
        if (to >= hi) return "above " + text(value(from)) + unit;
        if (text(value(from)) == text(value(to))) return "at " + text(value(from)) + unit;
        return "from " + text(value(from)) + " to " + text(value(to)) + unit;
    };

    // The first refusal of a crossing: a split at the value asked that is no answer, a jump over
    // it, or the value passed where the model has no answer.
    Refusal crossingWhy;
    // Tries the crossing found between the ends of Brent's final bracket: a split that meets spec,
    // else the plateau's fit of both ends' phases. Where neither answers, says why.
    auto answerAt = [&](double root, double other) {
        State ends[2];
        double measured[2] = {};
        bool have[2] = {false, false};
        Refusal range, atValue;  // the first refusal for the model's range; an end's at the value asked
        const double x[2] = {root, other};
        // H measured as the check measures it, on a scale that does not vanish with H
        double measureScale = byH ? 0.0 : 1.0;
        for (int k = 0; k < 2; ++k) {
            if (!at(x[k])) continue;
            if (meets(spec)) return true;
            ends[k] = m_s;
            measured[k] = measure(spec) - target;
            have[k] = true;
            last = std::nan("");
            const double scale = byH ? enthalpyScale(m_m, m_split, m_split.beta, target) : 1.0;
            measureScale = std::max(measureScale, scale);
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
        const bool jumps = have[0] && have[1] && std::fabs(measured[0] - measured[1]) > kAnswerTolerance * measureScale;
        const std::string turnedDown = atValue.cause.empty() ? std::string()
                                                             : "the TP flash's split at " + text(value(root)) + unit +
                                                                   given() + " gives " + asked() +
                                                                   " but is no answer: " + atValue.cause;
        Refusal why = range;
        if (why.cause.empty() && jumps) {
            why.cause = "the TP flash's " + std::string(byH ? "H" : "VF") + " goes from " + amount(measured[0]) +
                        " to " + amount(measured[1]) + " at " + text(value(root)) + unit + given() +
                        ", and no split of phases that coexist there gives " + asked();
            if (!turnedDown.empty()) why.cause += " (" + turnedDown + ")";
        } else if (why.cause.empty()) {
            why = {false, turnedDown};
        }
        if (crossingWhy.cause.empty()) crossingWhy = why;
        return false;
    };
    auto cross = [&](const Point& a, const Point& b, double dir, Resume& resume) {
        double root, other, fRoot, fOther;
        std::string why;
        double without = std::nan("");
        auto inside = [&](double v, double& r) {
            if (measureAt(v, r, why, false) != Found::None) return true;
            without = v;
            return false;
        };
        if (!brent(inside, a.x, a.r, b.x, b.r, scale, root, other, fRoot, fOther)) {
            // A point without a split: the walk closes in on the stretch around it from a, and
            // steps over it to what lies past (another crossing, or the value passed inside it).
            if (!std::isnan(without) && pointAt(without, resume.without, why) != Found::Inside) {
                resume.way = Resume::Way::Towards;
                resume.at = a;
                resume.cause = why;
                return false;
            }
            if (crossingWhy.cause.empty())
                crossingWhy.cause = asked() + " lies between " + text(value(std::min(a.x, b.x))) + " and " +
                                    text(value(std::max(a.x, b.x))) + unit + given() +
                                    ", where the search found no root of " + (byH ? "H" : "VF");
            resume.at = b;
            return false;
        }
        if (answerAt(root, other)) return true;
        // on from past the crossing
        const bool otherPast = (other - root) * dir > 0.0;
        const double past = otherPast ? other : root;
        if (pointAt(past, resume.at, why) == Found::Inside) return false;
        resume.way = Resume::Way::Over;
        resume.edge = {past, otherPast ? fOther : fRoot};
        resume.cause = why;
        return false;
    };
    auto crossed = [&](const Gap& gap, const Point& a, const Point& b) {
        // where the measure passes the value where the splits leave the range (a jump of their
        // branch), the split beside it may still meet it
        double root, other, fRoot, fOther;
        std::string why;
        auto inside = [&](double v, double& r) { return measureAt(v, r, why, false) != Found::None; };
        if (brent(inside, a.x, a.r, b.x, b.r, scale, root, other, fRoot, fOther) && answerAt(root, other)) return true;
        if (!crossingWhy.cause.empty()) return false;
        const std::string between = text(value(gap.from)) == text(value(gap.to))
                                        ? "at " + text(value(gap.from)) + unit
                                        : "between " + text(value(gap.from)) + " and " + text(value(gap.to)) + unit;
        crossingWhy = {true, asked() + " lies " + between + given() + ", where the model has no answer: " + gap.cause};
        return false;
    };
    // steps of 10 K (or P by a factor of 1.65) at first, of 40 K (or 2.7) at most
    const double step = byP ? 0.5 : 10.0, largest = byP ? 1.0 : 40.0;
    Walk walk(pointAt, cross, crossed, lo, hi, step, largest, scale);

    // A start inside the range where the model answers; one outside it moves to either side, each
    // in turn, by steps that grow to the walk's largest, and to the range's ends, until it finds
    // one.
    double x0 = byP ? (start > 0.0 ? std::log(start) : 0.0) : start;
    x0 = std::clamp(std::isfinite(x0) ? x0 : 0.5 * (lo + hi), lo, hi);
    std::string startWhy;
    Point a;
    bool started = pointAt(x0, a, startWhy) == Found::Inside;
    bool ended[2] = {x0 == lo, x0 == hi};
    for (double h = step; !started && !(ended[0] && ended[1]); h += std::min(h, largest))
        for (int side = 0; side < 2 && !started; ++side) {
            if (ended[side]) continue;
            const double x = std::clamp(x0 + (side == 0 ? -h : h), lo, hi);
            ended[side] = x == (side == 0 ? lo : hi);
            std::string ignored;
            started = pointAt(x, a, ignored) == Found::Inside;
        }
    if (!started) {
        m_refusal = {true, searched + given() + " has a split inside the model's range (at " + state(x0) + ": " +
                               startWhy + ")"};
        m_cause = m_refusal.cause;
        return false;
    }
    walk.note(a);
    // first the way the measure moves towards the value asked (VF and H rise with T, VF falls
    // with P), then the other
    const double dir = over(a.r) == !byP ? -1.0 : 1.0;
    if (walk.run(a, dir) || walk.run(a, -dir, walk.firstStep())) return true;
    // A measure that comes to the value asked without ever passing it (VF 1 less a trace of water
    // that stays liquid, as P falls to the end of the range) meets it where the split closest to
    // it does.
    if (crossingWhy.cause.empty()) {
        const Refusal walked = m_refusal;
        if (at(walk.closest().x) && meets(spec)) return true;
        m_refusal = walked;
    }

    if (!crossingWhy.cause.empty()) {
        m_refusal = crossingWhy;
    } else {
        const Point& nearest = walk.closest();
        m_refusal = {false, searched + " gives " + asked() + given() + " (" + shown(nearest.r) + " at " +
                                text(value(nearest.x)) + unit + ")"};
        if (byP && pLimit < kMaxPressure && walk.highest().x == hi && walk.highest().r > 0.0)
            m_refusal.cause +=
                ": above " + text(pLimit) + " bar no vapour of its components is inside the virial equation's range";
        std::vector<Gap> gaps = walk.gaps();
        std::sort(gaps.begin(), gaps.end(), [](const Gap& p, const Gap& q) { return p.from < q.from; });
        for (const Gap& g : gaps) m_refusal.cause += "; " + span(g.from, g.to) + " the model has no answer: " + g.cause;
    }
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
    // the fit on the balances as they are, then on each relative to its amount
    for (const bool relative : {false, true}) {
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
                // min |sum_j b_j c_j - z|^2 with sum b = 1 and the specification, and where that fit
                // does not stand, each component's balance relative to its amount (as the check holds
                // it), so that a trace that one liquid alone holds (water beside liquid nitrogen) sets
                // that liquid's fraction: the system of Lagrange's conditions, unknowns b_0 .. b_np-1
                // and two multipliers
                const int dim = np + 2;
                std::vector<double> kkt(static_cast<std::size_t>(dim * dim), 0.0);
                std::vector<double> r(static_cast<std::size_t>(dim), 0.0);
                auto e = [&](int row, int col) -> double& { return kkt[static_cast<std::size_t>(row * dim + col)]; };
                for (int u = 0; u < np; ++u) {
                    for (std::size_t i = 0; i < n; ++i) {
                        if (!(m_z[i] > 0.0)) continue;
                        const double weight = relative ? 1.0 / m_z[i] : 1.0, cu = weight * m_s.c[u][i];
                        for (int v = 0; v < np; ++v) e(u, v) += cu * weight * m_s.c[v][i];
                        r[static_cast<std::size_t>(u)] += cu * weight * m_z[i];
                    }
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
    // an ion's potential is that of its molality: it has none in a liquid without water
    const long long w = m_m.water;
    if (m_ions && (w < 0 || !(m_z[static_cast<std::size_t>(w)] > 0.0)))
        return refuse("the feed holds ions but no water: an ion has a chemical potential only in water");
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
