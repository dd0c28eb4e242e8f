// Every framework allocation of a reaction-set build refused in turn: the run either fails with
// a message or prints exactly what an undisturbed run prints, and nothing is left on the heap.

#include "reactions/rxnset.h"

namespace rxnset {
namespace {

TEST(ReactionSetHeap, RefusedAllocationsFailTheBuildOrChangeNothing) {
    ReactionSet set = basic(2);
    set.extra = {"--option", "RS1.RXNPARAM(R2).STATUS=Off"};  // R2 off: the zero-rate equation as well
    expectRefusedAllocationsHarmless(set);
}

}  // namespace
}  // namespace rxnset
