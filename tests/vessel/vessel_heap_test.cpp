// The vessel built by the host with every framework allocation refused in turn: a refusal fails
// the run with a message, or changes nothing. A sub-model that a sweep could not make is made by
// a later one, after statements that should have reached it have run without it: what they
// left undone (a user-kinetics element assigning its phase code from the block type it starts
// with, before the vessel hands it its own) must not pass for an undisturbed build.

#include <string>

#include "support/host_line.h"

namespace {

TEST(VesselHeap, RefusedAllocationsFailTheBuildOrChangeNothing) {
    // one user-kinetics element beside the two-phase flash
    hostline::expectRefusedAllocationsHarmless(
        hostline::options("dump VESSMOD --components WATER,METHANOL --value NURID=1"));
}

// Two more layouts, the whole sweep for each (too long a run for the sanitizer build).
TEST(VesselHeap, RefusedAllocationsWithReactionSetsOrBulkPhasesForEveryCombination) {
    for (const std::string line : {
             // two reaction sets, one of them in a phase the vessel does not have
             "dump VESSMOD --components WATER,METHANOL --option VALIDPHASES=Vapor-Liquid --option DISABLEREACS=No"
             " --value NURID=1 --value NRXNCFG=2 --structure RS1=ARTRXNCFG --option IRXNCFG(1)=RS1"
             " --option RS1.ACTIVEPHASE=Vapor,Liquid --structure RS2=ARTRXNCFG --option IRXNCFG(2)=RS2"
             " --option RS2.ACTIVEPHASE=Liquid2",
             // the bulk phase models and the charge flash, without phase equilibrium
             "dump VESSMOD --components WATER,METHANOL --option VALIDPHASES=Vapor-Liquid-FreeWater"
             " --option PHASEEQUILIBRIUM=No --value NURID=1",
         }) {
        SCOPED_TRACE(line);
        hostline::expectRefusedAllocationsHarmless(hostline::options(line));
    }
}

}  // namespace
