// Small dense linear systems: the phase fractions' Newton steps (at most three unknowns), the
// chemical potentials' Newton steps and a plateau's fit.

#include "common/dense_solve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace routines::flash::detail {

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

}  // namespace routines::flash::detail
