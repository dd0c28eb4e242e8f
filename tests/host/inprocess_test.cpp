// The host run inside the test process: what a run leaves behind for the next one, and what
// every refused framework allocation leads to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvex/corvex.h"
#include "eqxcore/heap.h"
#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "support/host_line.h"
#include "support/host_run.h"

namespace {

using hostline::options;

// State a routine library keeps between calls (the local parameter sets, whose numbers the
// models hold as variable values) starts afresh with every build: the tenth build in a
// process computes what a fresh process does. Set 5 is made by the fifth refresh of a
// build; a build that asks for it first fails, however many builds came before.
TEST(HostInProcess, EveryBuildComputesWhatAFreshProcessDoes) {
    for (const std::string line : {
             "eval PROPS_LIQUID --components WATER,METHANOL --option PROPMODE=Local --json",
             "eval PROPS_LIQUID --components WATER,METHANOL --option PROPMODE=Local --value DSID=5 --json",
         }) {
        SCOPED_TRACE(line);
        const hostrun::HostRun fresh = hostrun::eqxhost(line);
        for (int run = 0; run < 10; ++run) {
            SCOPED_TRACE(run);
            std::string out, error;
            EXPECT_EQ(eqxhost::runHost(options(line), out, error), fresh.code) << error;
            EXPECT_EQ(out, fresh.out);
        }
    }
}

// Every framework allocation of a run is refused in turn: each run either fails with a
// message or prints exactly what an undisturbed run prints, and leaves the heap as it found
// it. A derivative cache that could not be made, for one, must fail the Jacobian rather than
// leave it at zero; a pass that the heap stopped says that the storage ran out, not its status
// code.
TEST(HostInProcess, RefusedAllocationsFailTheRunOrChangeNothing) {
    for (const std::string line : {
             "eval PROPS_VAPOR --components WATER,METHANOL --json",
             "eval PROPS_LIQUID --components WATER,METHANOL --json",
             "eval PROPS_LWE --components WATER,METHANOL --option POLYMERPROP=Yes --json",
             "dump PROPS_LWE --components WATER,METHANOL --option PROPMODE=Local --json",
         }) {
        SCOPED_TRACE(line);
        EXPECT_GT(hostline::expectRefusedAllocationsHarmless(options(line)), 0);
    }
}

// ---- a type name that needs the framework heap -------------------------------------------

// An element type used nowhere else, so that its name is first worked out here.
class ProbedVariable : public ZQ_REALVARIABLE {
public:
    explicit ProbedVariable(bool initialise) : ZQ_REALVARIABLE(initialise) {}
    const char* TypeName() const override { return "PROBED_VARIABLE"; }
};

class ProbeHolder : public ZQ_GENERICMODEL {
public:
    ProbeHolder() : ZQ_GENERICMODEL(true, nullptr) { A.AddProperty(this, "A", nullptr, 0, false); }
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model PROBEHOLDER\tV12"; }
    ZQ_ARRAY_S<ProbedVariable> A;
};

TEST(HostInProcess, ATypeNameThatCouldNotBeMadeIsReportedAndMadeNextTime) {
    auto* holder = new ProbeHolder();
    ASSERT_NE(holder, nullptr);
    holder->AddRef();
    const ZQ_Container::Registration& a = holder->registrations().back();
    eqx::failNthAllocation(1);  // the probe object that names the element type
    EXPECT_THROW(
        {
            try {
                eqxhost::memberJson(a);
            } catch (const eqxhost::ReportError& e) {
                EXPECT_NE(std::string(e.what()).find("type of A"), std::string::npos) << e.what();
                throw;
            }
        },
        eqxhost::ReportError);
    eqx::failNthAllocation(0);
    EXPECT_EQ(eqxhost::memberJson(a)["type"], "PROBED_VARIABLE");
    holder->Release();
}

}  // namespace
