#pragma once
// The host's global allocation operators (src/memory.cpp), which charge every allocation of the
// process to the run's memory budget.

namespace eqxhost {

// Ends the process when a run has passed its budget and what it may borrow beyond it as well:
// the run can go no further, and a refusal thrown from that allocation could be a destructor's.
// Without one, the allocation is refused with std::bad_alloc.
using OverBudget = void (*)() noexcept;
void setOverBudget(OverBudget end);

}  // namespace eqxhost
