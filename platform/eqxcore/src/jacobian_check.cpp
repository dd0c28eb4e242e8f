// The evaluator's check of its own derivatives: central differences over every solver
// variable, compared only where the quotients can resolve them.

#include <algorithm>
#include <cmath>
#include <limits>

#include "eqxcore/evaluator.h"
#include "eqxcore/heap.h"

namespace eqx {

namespace {

// A residual is taken to carry a rounding error of a few units in its last place, whatever
// the operations that made it; the check's quotient then errs by that over its step.
constexpr double kResidualUlps = 4.0;
// A derivative is resolved when its quotient's rounding is below this share of its size; an
// entry that is not gets a second, longer step in its column, up to this many times the first.
constexpr double kResolved = 1e-6;
constexpr double kLongestStep = 1e4;

// What central differences tell of one entry: the quotient over the step, the one-sided
// quotients, and how far the quotient may lie from the derivative without the derivative being
// wrong.
struct Quotient {
    double central = 0.0, forward = 0.0, backward = 0.0;
    double rounding = 0.0;    // of the central quotient: the residuals' rounding over the step
    double truncation = 0.0;  // of the central quotient, from the quotient over twice the step
    bool usable = false;      // the trial points evaluated on the point's own branch

    // A kink at the point (max or min at a tie, abs at 0, a term of a fraction that counts only
    // from zero up) leaves no derivative to compare: the one-sided quotients disagree, by a tenth
    // of the larger and by more than their rounding (a smooth residual's differ by the step
    // times its curvature).
    bool kink() const {
        const double apart = std::fabs(forward - backward);
        return apart > 0.1 * std::max(std::fabs(forward), std::fabs(backward)) && apart > 10.0 * rounding;
    }
    double allowance() const { return rounding + truncation; }
};

}  // namespace

EvalStatus Evaluator::checkJacobian(const std::vector<double>& x, JacobianCheck& out) {
    out = JacobianCheck();
    std::vector<double> r0, rp, rm, rpp, rmm;
    std::vector<std::vector<JacobianEntry>> jac;
    std::vector<std::uint8_t> b0, bp, bm, bpp, bmm;
    EvalStatus s = jacobian(x, r0, jac, &b0);
    if (!s.ok()) return s;

    std::vector<double> xt = x;
    const auto& cols = m_columns.columns();
    std::vector<Quotient> first(m_rows.size()), longer(m_rows.size());
    std::vector<double> exact(m_rows.size());
    // The residuals with column j moved to x + d; false where that point lies outside the domain
    // (a log or root near zero). `moved` receives the step as the point holds it, so that the
    // quotients divide by what was added.
    auto trial = [&](std::size_t j, double d, std::vector<double>& r, std::vector<std::uint8_t>& b, double& moved) {
        xt[j] = x[j] + d;
        moved = xt[j] - x[j];
        s = residuals(xt, r, &b);
        xt[j] = x[j];
        return s.ok() && moved != 0.0;
    };
    // Central differences over column j with step h, and with 2 h for their truncation (which
    // is then 1/3 of their difference; the check allows all of it). False where the column
    // cannot be differenced with that step.
    auto differences = [&](std::size_t j, double h, std::vector<Quotient>& q) {
        double hp, hm, hpp, hmm;
        if (!trial(j, h, rp, bp, hp) || !trial(j, -h, rm, bm, hm)) return false;
        hm = -hm;
        const bool twice = trial(j, 2.0 * h, rpp, bpp, hpp) && trial(j, -2.0 * h, rmm, bmm, hmm);
        const double eps = std::numeric_limits<double>::epsilon();
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            Quotient& e = q[i];
            e = Quotient();
            if (bp[i] != b0[i] || bm[i] != b0[i]) continue;
            e.usable = true;
            e.central = (rp[i] - rm[i]) / (hp + hm);
            e.forward = (rp[i] - r0[i]) / hp;
            e.backward = (r0[i] - rm[i]) / hm;
            e.rounding = kResidualUlps * eps * std::max({std::fabs(r0[i]), std::fabs(rp[i]), std::fabs(rm[i])}) * 2.0 /
                         (hp + hm);
            // without the longer step (a trial point outside the domain or on another branch),
            // the one-sided quotients' difference bounds the truncation
            e.truncation = twice && bpp[i] == b0[i] && bmm[i] == b0[i]
                               ? std::fabs((rpp[i] - rmm[i]) / (hpp - hmm) - e.central)
                               : std::fabs(e.forward - e.backward);
        }
        return true;
    };
    for (std::size_t j = 0; j < cols.size(); ++j) {
        if (memoryBudgetSpent()) return EvalStatus::budgetSpent();
        if (cols[j].element->valueKind() != ZQ_VK_REAL) continue;
        // A parameter is no unknown: the solver never moves it, and a procedure that reads one
        // gives it no column, so its derivatives are not the Jacobian's.
        if (!cols[j].element->IsSolverVariable()) continue;
        const double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
        if (!differences(j, h, first)) continue;
        // A residual of large magnitude beside a small derivative (a reaction residual of 1e9 by
        // its own output) rounds away what the step changes: such an entry is differenced again
        // with the step its rounding asks for.
        double growth = 1.0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            exact[i] = 0.0;
            for (const JacobianEntry& e : jac[i])
                if (e.column == static_cast<int>(j)) exact[i] = e.value;
            const Quotient& q = first[i];
            if (!q.usable || q.kink()) continue;
            const double size = std::max({1.0, std::fabs(exact[i]), std::fabs(q.central)});
            if (q.rounding > kResolved * size) growth = std::max(growth, q.rounding / (kResolved * size));
        }
        const bool again = growth > 1.0 && differences(j, h * std::min(growth, kLongestStep), longer);
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            // of the two steps, the one whose quotient can tell the derivative more closely
            const Quotient* q = &first[i];
            if (again && longer[i].usable && !longer[i].kink() &&
                (!q->usable || q->kink() || longer[i].allowance() < q->allowance()))
                q = &longer[i];
            if (!q->usable || q->kink()) continue;
            if (exact[i] == 0.0 && q->central == 0.0) continue;
            // Only a difference beyond what the quotient can resolve is an error: an exact
            // derivative never shows as one, however large its residual.
            const double beyond = std::max(0.0, std::fabs(exact[i] - q->central) - q->allowance());
            const double rel = beyond / std::max({1.0, std::fabs(exact[i]), std::fabs(q->central)});
            ++out.compared;
            if (rel > out.maxRelError || out.worst.empty()) {
                out.maxRelError = rel;
                out.worst = rowName(i, b0[i] != 0) + " / " + ColumnIndex::nameOf(cols[j]);
            }
        }
    }
    // Leave the members at the point the check started from.
    if (m_hasProcedures) m_columns.scatter(x);
    return {};
}

}  // namespace eqx
