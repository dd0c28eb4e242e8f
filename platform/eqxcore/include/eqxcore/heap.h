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
};

EQX_API HeapStats heapStats();
// Makes the n-th allocation from now (1 = the next one) return null; 0 switches it off.
EQX_API void failNthAllocation(std::int64_t n);
// True while the allocation that failNthAllocation picked is still to come.
EQX_API bool allocationFailurePending();

// Class-level operator new/delete that route through the framework heap. Heap objects are
// then freed by their virtual destructor on either side of a library boundary.
struct HeapObject {
    static void* operator new(std::size_t size) noexcept { return MyAllocate(size); }
    static void operator delete(void* p) noexcept { MyFree(p); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

}  // namespace eqx
