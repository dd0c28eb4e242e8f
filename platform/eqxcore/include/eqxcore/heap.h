#pragma once
// The framework heap. Every object a model library creates (models, procedures, their
// buffers, equation objects) comes from here, so either side may free it.

#include <cstddef>
#include <cstdint>

#include "eqxcore/export.h"

EQX_API void* MyAllocate(std::size_t size);
EQX_API void MyFree(void* p);

namespace eqx {

struct HeapStats {
    std::int64_t allocations = 0;
    std::int64_t frees = 0;
    std::int64_t liveBytes = 0;
    std::int64_t liveBlocks = 0;
    std::int64_t refusals = 0;  // allocations answered with null, whatever the reason
};

EQX_API HeapStats heapStats();
// Makes the n-th allocation from now (1 = the next one) return null; 0 switches it off.
EQX_API void failNthAllocation(std::int64_t n);
// True while the allocation that failNthAllocation picked is still to come.
EQX_API bool allocationFailurePending();

// The memory budget of a run: the framework heap's blocks count against it, and so does what
// a host charges for its own allocations. An allocation that would take more than the budget is
// refused, and the budget is then spent: every later framework allocation is refused too, so
// that a build that ran out stops making things rather than fill what others give back.
// Setting a budget starts afresh (not spent); 0 is no budget.
EQX_API void setMemoryBudget(std::int64_t bytes);
EQX_API std::int64_t memoryBudget();
EQX_API bool memoryBudgetSpent();
// The bytes charged now, the framework heap's and a host's.
EQX_API std::int64_t memoryCharged();
// A host's own allocations: false, with nothing charged, when `bytes` more would pass the
// budget (which is then spent).
EQX_API bool chargeMemory(std::size_t bytes);
// What a run that has passed its budget allocates before it reaches a point where it can stop
// (in a destructor, say, where a refusal cannot be thrown): charged beyond the budget, which is
// spent, as long as the charge stays within `beyond` bytes past it; false, with nothing
// charged, past that.
EQX_API bool borrowMemory(std::size_t bytes, std::int64_t beyond);
EQX_API void releaseMemory(std::size_t bytes);

// Class-level operator new/delete that route through the framework heap. Heap objects are
// then freed by their virtual destructor on either side of a library boundary.
struct HeapObject {
    static void* operator new(std::size_t size) noexcept { return MyAllocate(size); }
    static void operator delete(void* p) noexcept { MyFree(p); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

}  // namespace eqx
