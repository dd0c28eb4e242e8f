// Every framework allocation of a reaction-set build refused in turn: the run either fails with
// a message or prints exactly what an undisturbed run prints, and nothing is left on the heap.

#include "eqxcore/heap.h"
#include "reactions/rxnset.h"

namespace rxnset {
namespace {

TEST(ReactionSetHeap, RefusedAllocationsFailTheBuildOrChangeNothing) {
    ReactionSet set = basic(2);
    set.extra = {"--option", "RS1.RXNPARAM(R2).STATUS=Off"};  // R2 off: the zero-rate equation as well
    const Result undisturbed = run("dump", set);
    ASSERT_EQ(undisturbed.code, 0) << undisturbed.error;
    const std::int64_t live = eqx::heapStats().liveBlocks;
    int failed = 0;
    bool clean = false;
    for (int n = 1; n < 200000 && !clean; ++n) {
        eqx::failNthAllocation(n);
        const Result r = run("dump", set);
        clean = eqx::allocationFailurePending();
        eqx::failNthAllocation(0);
        if (r.code == eqxhost::ExitOk) {
            EXPECT_EQ(r.out, undisturbed.out) << "allocation " << n << " refused";
        } else {
            ++failed;
            EXPECT_FALSE(r.error.empty()) << "allocation " << n << " refused";
            EXPECT_FALSE(clean) << "a run without a refused allocation failed: " << r.error;
        }
        ASSERT_EQ(eqx::heapStats().liveBlocks, live) << "allocation " << n << " refused: blocks left on the heap";
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(clean) << "the sweep did not reach a run without a refusal";
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace rxnset
