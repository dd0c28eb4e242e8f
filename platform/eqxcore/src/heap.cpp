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
std::atomic<std::int64_t> g_failCountdown{0};
}  // namespace

void* MyAllocate(std::size_t size) {
    std::int64_t n = g_failCountdown.load();
    if (n > 0 && g_failCountdown.fetch_sub(1) == 1) return nullptr;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!h) return nullptr;
    h->size = size;
    ++g_allocations;
    ++g_liveBlocks;
    g_liveBytes += static_cast<std::int64_t>(size);
    return h + 1;
}

void MyFree(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    ++g_frees;
    --g_liveBlocks;
    g_liveBytes -= static_cast<std::int64_t>(h->size);
    std::free(h);
}

namespace eqx {
HeapStats heapStats() {
    return HeapStats{g_allocations.load(), g_frees.load(), g_liveBytes.load(), g_liveBlocks.load()};
}
void failNthAllocation(std::int64_t n) { g_failCountdown = n; }
bool allocationFailurePending() { return g_failCountdown.load() > 0; }
}  // namespace eqx
