// The host's allocations count against the framework's memory budget. The framework heap
// serves only the objects a model library makes; the strings and tables inside them, the
// host's own records and its reports come from operator new, and they grow with the same
// counts. Replacing the global operators here makes every allocation of the process, in the
// libraries too, one charge against one budget, so that the budget bounds the whole run.

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "eqxcore/heap.h"
#include "eqxhost/memory.h"

namespace {

// What the allocator holds for a block: its usable size and the size word in front of it.
std::size_t held(void* p) { return malloc_usable_size(p) + sizeof(std::size_t); }

// The budget is charged a slab at a time and each thread hands its slab out block by block: a
// charge per block would cost every allocation of the run an atomic operation. Blocks given
// back return to the slab; what grows past two slabs goes back to the budget. A thread's slab
// counts as spent, so a run is refused at most a slab before the budget is quite full.
constexpr std::int64_t kSlab = std::int64_t{1} << 20;
thread_local std::int64_t t_credit = 0;

bool take(std::size_t bytes) {
    const auto n = static_cast<std::int64_t>(bytes);
    if (t_credit < n) {
        const std::int64_t need = n - t_credit;
        const std::int64_t budget = eqx::memoryBudget();
        const bool roomForSlab = budget == 0 || budget - eqx::memoryCharged() >= need + kSlab;
        const std::int64_t ask = roomForSlab ? need + kSlab : need;
        if (!eqx::chargeMemory(static_cast<std::size_t>(ask))) return false;
        t_credit += ask;
    }
    t_credit -= n;
    return true;
}

void give(std::size_t bytes) {
    t_credit += static_cast<std::int64_t>(bytes);
    if (t_credit > 2 * kSlab) {
        eqx::releaseMemory(static_cast<std::size_t>(t_credit - kSlab));
        t_credit = kSlab;
    }
}

// What a run may allocate past its budget before it reaches a point where it stops.
constexpr std::int64_t kBeyond = std::int64_t{32} << 20;

eqxhost::OverBudget g_overBudget = nullptr;

// As the standard operator new does: the new handler is asked until the allocation succeeds or
// it gives up (the host's throws, having given back its reserve).
void* allocate(std::size_t size, std::size_t alignment) {
    if (size == 0) size = 1;
    for (;;) {
        void* p = nullptr;
        if (alignment <= alignof(std::max_align_t)) p = std::malloc(size);
        else if (posix_memalign(&p, alignment, size) != 0) p = nullptr;
        if (p) {
            if (take(held(p))) return p;
            // Past the budget, which is spent now. A refusal thrown from here could be a
            // destructor's (the JSON library allocates a stack to tear down a tree), and that ends
            // the process on the spot; so the run goes on, borrowing, to its next check of the
            // budget (eqx::memoryBudgetSpent), where it stops and unwinds. It borrows no more than
            // kBeyond, its unwinding included: past that the process ends here, with the line that
            // a run past its budget ends with anyway.
            if (eqx::borrowMemory(held(p), kBeyond)) return p;
            std::free(p);
            if (g_overBudget) g_overBudget();
            throw std::bad_alloc();
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) return nullptr;
        handler();
    }
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = allocate(size, alignment)) return p;
    throw std::bad_alloc();
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return allocate(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void release(void* p) noexcept {
    if (!p) return;
    give(held(p));
    std::free(p);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

void eqxhost::setOverBudget(OverBudget end) { g_overBudget = end; }

void* operator new(std::size_t n) { return allocateOrThrow(n, kPlain); }
void* operator new[](std::size_t n) { return allocateOrThrow(n, kPlain); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n, kPlain); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n, kPlain); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateOrNull(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateOrNull(n, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
