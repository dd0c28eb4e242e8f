// The memory budget of a run: what no budget holds ends within it, with exit 7 and one line
// naming the budget; a block the framework heap refuses fails as the heap's other refusals do.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "eqxcore/heap.h"
#include "eqxhost/driver.h"
#include "support/host_line.h"
#include "support/host_run.h"

namespace {

using hostline::options;

std::string names(const std::string& prefix, int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += (i > 1 ? "," : "") + prefix + std::to_string(i);
    return out;
}

// The largest memory any child of this process has held, in MiB.
[[maybe_unused]] long largestChildMiB() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_maxrss / 1024;
}

// Counts and lists that each fit their own limits and together make more than any budget
// holds: thousands of components (the equations grow with their square), a reaction set of
// 20,000 names, a hundred user-kinetics elements of 10,000 values each. Each ends within a
// small budget, at its line, before the budget's worth of memory has been touched much past;
// the timeout only turns a run that never ends into a failure.
TEST(EqxhostBudget, WhatNoBudgetHoldsEndsWithinItAtItsLine) {
    // Reaction names short enough that the whole command stays one shell argument.
    std::string reactions;
    for (int i = 0; i < 20000; ++i) {
        std::string n;
        for (int k = i; n.empty() || k > 0; k /= 36) n.insert(n.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[k % 36]);
        reactions += (i ? ",R" : "R") + n;
    }
    std::string users = "dump VESSMOD --components WATER,METHANOL --value NURID=100";
    for (int k = 1; k <= 100; ++k)
        users += " --value 'USR(" + std::to_string(k) + ",1).NINT=10000' --value 'USR(" + std::to_string(k) + ",1).NREL=10000'";
    const long budget = 48;
    for (const std::string& args : {
             "dump VESSMOD --components " + names("C", 3000),
             "dump PROPS_FLASH3 --components " + names("C", 603),
             "dump ARTRXNCFG --components A,B,C --option RXNSET=" + reactions,
             users,
         }) {
        SCOPED_TRACE(args.substr(0, 60));
        const hostrun::HostRun r = hostrun::eqxhost(args + " --memory-budget " + std::to_string(budget), "timeout 120 ");
        EXPECT_EQ(r.code, eqxhost::ExitOutput) << r.err;
        EXPECT_EQ(r.err.rfind("eqxhost: the memory budget of 48 MiB ran out while making the ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_TRUE(r.out.empty());
#if !defined(__SANITIZE_ADDRESS__)
        // Beside the budget: the libraries' code and the reserve that the end may spend.
        EXPECT_LT(largestChildMiB(), budget + 48);
#endif
    }
    // Budgets that run out while the library is read and the block made: what was begun is
    // ended all the same (the sanitizers' leak check sees to it in their build).
    for (const char* tiny : {"1", "2", "3"}) {
        SCOPED_TRACE(tiny);
        const hostrun::HostRun r =
            hostrun::eqxhost(std::string("dump VESSMOD --components WATER,METHANOL --memory-budget ") + tiny, "timeout 120 ");
        EXPECT_EQ(r.code, eqxhost::ExitOutput) << r.err;
        EXPECT_EQ(r.err.rfind("eqxhost: the memory budget of ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

// Wherever the budget runs out -- while the tree is made, while it is built, while its report is
// made or torn down (the JSON library allocates to destroy a document, where a refusal cannot be
// thrown) -- the run ends with exit 7 and the budget's one line, or, where the budget holds it,
// with its report: never by a signal. Budgets from 1 to 64 MiB over large builds, dumped and
// evaluated, as text and as JSON; the budgets are spread so that each build runs out in each of
// its stages, the report's among them (where a refusal thrown at once ended about ten of these 160
// runs by SIGABRT). The runs go side by side.
TEST(EqxhostBudget, EveryBudgetEndsTheRunWithItsLineOrItsReportForEveryCombination) {
    const std::vector<std::string> builds = {
        "CHEMISTRY --components WATER," + names("C", 999) + " --value NRXN=1000 --option METHOD=NoLog",
        // a value in another spelling of its list: the block is built twice
        "CHEMISTRY --components WATER," + names("C", 499) + " --value NRXN=200 --option METHOD=nolog",
        "CHEMISTRY --components WATER," + names("C", 1999) + " --value NRXN=200",
        "VESSMOD --components WATER,METHANOL --option VALIDPHASES=Vapor-Liquid --value NURID=20",
        "ARTRXNCFG --components A,B,C --option RXNSET=" + names("R", 100),
    };
    const int budgets[] = {1, 5, 7, 10, 16, 20, 31, 64};
    struct Run {
        std::string args;
        int budget = 0;
        std::future<hostrun::HostRun> result;
    };
    std::vector<Run> runs;
    for (const std::string& build : builds)
        for (const char* command : {"dump ", "eval "})
            for (const char* form : {"", " --json"})
                for (int budget : budgets) runs.push_back({command + build + form, budget, {}});
    // As many at once as there are cores; each a process of its own.
    const std::size_t wide = std::max(2u, std::thread::hardware_concurrency());
    for (std::size_t first = 0; first < runs.size(); first += wide) {
        const std::size_t last = std::min(runs.size(), first + wide);
        for (std::size_t k = first; k < last; ++k)
            runs[k].result = std::async(std::launch::async, hostrun::eqxhost,
                                        runs[k].args + " --memory-budget " + std::to_string(runs[k].budget),
                                        std::string("timeout 120 "));
        for (std::size_t k = first; k < last; ++k) {
            const hostrun::HostRun r = runs[k].result.get();
            SCOPED_TRACE(runs[k].args.substr(0, 40) + "... --memory-budget " + std::to_string(runs[k].budget));
            // (through `timeout`, a signal shows as 128 and its number)
            EXPECT_TRUE(r.code >= 0 && r.code < 128) << "ended by a signal: " << r.code << " " << r.err;
            if (r.code == eqxhost::ExitOk) {
                EXPECT_FALSE(r.out.empty());
                EXPECT_TRUE(r.err.empty()) << r.err;
                continue;
            }
            EXPECT_EQ(r.code, eqxhost::ExitOutput) << r.err;
            const std::string line = "eqxhost: the memory budget of " + std::to_string(runs[k].budget) + " MiB ran out while making the ";
            EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
}

// The budget's line as a user sees it, wherever the budget runs out: in the evaluator, which has
// words of its own for that, it names the evaluation; where the framework heap refused a block,
// it names the block, for the run borrows past the budget until it comes to where it can say so.
TEST(EqxhostBudget, TheLineNamesWhatWasBeingMadeAndWhatTheHeapRefused) {
    const std::string vessel = " VESSMOD --components WATER,METHANOL --value NURID=";
    const std::string more = " (--memory-budget MIB sets another)";
    const struct {
        std::string args, line;
    } cases[] = {
        {"eval" + vessel + "100 --memory-budget 19",
         "the memory budget of 19 MiB ran out while making the evaluation" + more},
        {"eval" + vessel + "100 --memory-budget 20",
         "the memory budget of 20 MiB ran out while making the evaluation" + more},
        {"eval" + vessel + "100 --json --memory-budget 20",
         "the memory budget of 20 MiB ran out while making the evaluation" + more},
        {"dump" + vessel + "20 --option VALIDPHASES=Vapor-Liquid --memory-budget 1",
         "the memory budget of 1 MiB ran out while making the block" + more +
             ": the framework heap refused the block of type VESSMOD (VESSMODFactory made none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const hostrun::HostRun r = hostrun::eqxhost(c.args, "timeout 120 ");
        EXPECT_EQ(r.code, eqxhost::ExitOutput);
        EXPECT_EQ(r.err, "eqxhost: " + c.line + "\n");
        EXPECT_TRUE(r.out.empty());
    }
}

// The budget is a whole number of MiB in decimal, as every other number of the command line;
// blanks around it do not count.
TEST(EqxhostBudget, TheBudgetIsAWholeNumberOfMiB) {
    for (const char* bad : {"0", "-5", "0x10", "1e3", "abc", "1048577", ""}) {
        SCOPED_TRACE(bad);
        eqxhost::HostOptions o;
        std::string error;
        EXPECT_EQ(eqxhost::parseArguments({"dump", "VESSMOD", "--memory-budget", bad}, o, error), eqxhost::Parsed::Error);
        EXPECT_NE(error.find("--memory-budget"), std::string::npos) << error;
    }
    eqxhost::HostOptions o;
    std::string error;
    EXPECT_EQ(eqxhost::parseArguments({"dump", "VESSMOD"}, o, error), eqxhost::Parsed::Run) << error;
    EXPECT_EQ(o.memoryBudgetMiB, eqxhost::kDefaultMemoryBudgetMiB);
    EXPECT_EQ(eqxhost::parseArguments({"dump", "VESSMOD", "--memory-budget", " 64 "}, o, error), eqxhost::Parsed::Run)
        << error;
    EXPECT_EQ(o.memoryBudgetMiB, 64);
}

// The framework heap's refusals under a spent budget take the paths a refused allocation
// always takes, and leave nothing behind: the next run in the same process, with the budget
// it sets, prints what a fresh process prints. (In this process only the framework heap is
// charged: the host's own operators are not linked into the tests.)
TEST(EqxhostBudget, ASpentBudgetFailsTheRunAndLeavesNothingBehind) {
    const std::string line = "dump VESSMOD --components WATER,METHANOL --option VALIDPHASES=Vapor-Liquid --value NURID=20";
    const hostrun::HostRun fresh = hostrun::eqxhost(line);
    ASSERT_EQ(fresh.code, 0) << fresh.err;
    const std::int64_t live = eqx::heapStats().liveBlocks;
    std::string out, error;
    EXPECT_EQ(eqxhost::runHost(options(line + " --memory-budget 1"), out, error), eqxhost::ExitOutput);
    EXPECT_EQ(error.rfind("the memory budget of 1 MiB ran out while making the ", 0), 0u) << error;
    EXPECT_NE(error.find(": the framework heap refused "), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(eqx::heapStats().liveBlocks, live);
    EXPECT_FALSE(eqx::memoryBudgetSpent());
    error.clear();
    EXPECT_EQ(eqxhost::runHost(options(line), out, error), eqxhost::ExitOk) << error;
    EXPECT_EQ(out, fresh.out);
}

// A type's factory that the framework heap refuses: the line names the refusal and the run
// fails as the heap's other refusals do (a build failure), not as a fault of the library.
TEST(EqxhostBudget, ABlockTheHeapRefusesFailsAsTheHeapsOtherRefusals) {
    const struct {
        std::string line, says;
    } cases[] = {
        {"dump ARTRXNCFG --components A,B", "the framework heap refused the block of type ARTRXNCFG (ARTRXNCFGFactory made none)"},
        {"dump VESSMOD --components A,B --structure RS1=artrxncfg",
         "the framework heap refused the block of type ARTRXNCFG (ARTRXNCFGFactory made none) (--structure RS1=ARTRXNCFG)"},
        {"script ARTRXNCFG --list", "the framework heap refused the block of type ARTRXNCFG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string out, error;
        const eqxhost::HostOptions o = options(c.line);
        eqx::failNthAllocation(1);  // the run's first framework allocation: the factory's block
        const int rc = eqxhost::runHost(o, out, error);
        EXPECT_FALSE(eqx::allocationFailurePending());
        eqx::failNthAllocation(0);
        EXPECT_EQ(rc, eqxhost::ExitBuild);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
