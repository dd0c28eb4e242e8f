#pragma once
// Small dense linear systems, solved by elimination with partial pivoting.

#include <vector>

namespace routines::flash::detail {

// Solves a x = r for n <= 3 (both overwritten; x receives the solution); a nearly singular system
// (two liquids of almost the same K-values) is regularised slightly.
void solveSmall(int n, double a[3][3], double r[3], double x[3]);

// Solves a x = r (n x n, row-major; both overwritten, x returned in r); false where the system
// is singular.
bool solveDense(int n, std::vector<double>& a, std::vector<double>& r);

}  // namespace routines::flash::detail
