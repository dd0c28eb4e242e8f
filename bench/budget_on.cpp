// Linked into a copy of a benchmark program together with eqxhost's allocation operators: every
// allocation of the process is then charged to a memory budget, as eqxhost charges it, so that
// the copy's times against the original's show what the budget costs.

#include <cstdint>

#include "eqxcore/heap.h"

namespace {
// Far above what the benchmarks take: the budget is charged and checked, never reached.
const bool g_budgetSet = (eqx::setMemoryBudget(std::int64_t{64} << 30), true);
}  // namespace
