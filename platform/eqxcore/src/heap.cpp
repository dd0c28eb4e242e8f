/*
 * Allocates through malloc with a size header in front of each block, keeping atomic counters that
 * heapStats() reads. Each block, header included, is charged against an optional memory budget; a
 * charge that would exceed it latches a spent flag, after which every allocation is refused until
 * setMemoryBudget is called again. failNthAllocation makes a chosen later allocation fail.
 * borrowMemory lets a caller go past the budget by a given margin while latching the flag.
 */
#include "eqxcore/heap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
// Each block carries its size in front so the live-byte count stays exact.
struct alignas(std::max_align_t) Header {
    std::size_t size;
};

std::atomic<std::int64_t> g_allocations{0};
std::atomic<std::int64_t> g_frees{0};
std::atomic<std::int64_t> g_liveBytes{0};
std::atomic<std::int64_t> g_liveBlocks{0};
std::atomic<std::int64_t> g_refusals{0};
std::atomic<std::int64_t> g_failCountdown{0};

std::atomic<std::int64_t> g_charged{0};
std::atomic<std::int64_t> g_budget{0};
std::atomic<bool> g_spent{false};

void* refuse() {
    ++g_refusals;
    return nullptr;
}
}  // namespace

void* MyAllocate(std::size_t size) {
    std::int64_t n = g_failCountdown.load();
    // fetch_sub returns the count before it; with n = 3, calls 1 and 2 pass and call 3 is refused,
    // leaving 0.
    if (n > 0 && g_failCountdown.fetch_sub(1) == 1) return refuse();
    // The latch is checked before charging, so nothing is charged once the budget is spent.
    if (g_spent.load(std::memory_order_relaxed) || !eqx::chargeMemory(sizeof(Header) + size)) return refuse();
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!h) {
        // The charge is undone so a failed malloc leaves the charged total as it was.
        eqx::releaseMemory(sizeof(Header) + size);
        return refuse();
    }
    h->size = size;
    ++g_allocations;
    ++g_liveBlocks;
    g_liveBytes += static_cast<std::int64_t>(size);
    return h + 1;
}

void MyFree(void* p) {
    if (!p) return;
    // p must be a pointer MyAllocate returned; the header sits just before it.
    Header* h = static_cast<Header*>(p) - 1;
    ++g_frees;
    --g_liveBlocks;
    g_liveBytes -= static_cast<std::int64_t>(h->size);
    eqx::releaseMemory(sizeof(Header) + h->size);
    std::free(h);
}

namespace eqx {
HeapStats heapStats() {
    return HeapStats{g_allocations.load(), g_frees.load(), g_liveBytes.load(), g_liveBlocks.load(), g_refusals.load()};
}
void failNthAllocation(std::int64_t n) { g_failCountdown = n; }
bool allocationFailurePending() { return g_failCountdown.load() > 0; }

void setMemoryBudget(std::int64_t bytes) {
    // Zero or less means no limit, since chargeMemory accepts anything when the budget is 0.
    g_budget = bytes > 0 ? bytes : 0;
    g_spent = false;
}

std::int64_t memoryBudget() { return g_budget.load(); }
bool memoryBudgetSpent() { return g_spent.load(); }
std::int64_t memoryCharged() { return g_charged.load(); }

bool chargeMemory(std::size_t bytes) {
    const auto n = static_cast<std::int64_t>(bytes);
    const std::int64_t now = g_charged.fetch_add(n, std::memory_order_relaxed) + n;
    const std::int64_t budget = g_budget.load(std::memory_order_relaxed);
    // With budget 100 and 90 charged, a charge of 20 reaches 110, is taken back and sets the flag.
    if (budget == 0 || now <= budget) return true;
    g_charged.fetch_sub(n, std::memory_order_relaxed);
    g_spent.store(true, std::memory_order_relaxed);
    return false;
}

bool borrowMemory(std::size_t bytes, std::int64_t beyond) {
    // The flag is set even when the borrow succeeds, so later MyAllocate calls are refused.
    g_spent.store(true, std::memory_order_relaxed);
    const auto n = static_cast<std::int64_t>(bytes);
    const std::int64_t now = g_charged.fetch_add(n, std::memory_order_relaxed) + n;
    const std::int64_t budget = g_budget.load(std::memory_order_relaxed);
    if (budget == 0 || now <= budget + beyond) return true;
    g_charged.fetch_sub(n, std::memory_order_relaxed);
    return false;
}

void releaseMemory(std::size_t bytes) {
    g_charged.fetch_sub(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
}
}  // namespace eqx
