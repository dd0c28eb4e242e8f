#pragma once
// A host command line as the tests write it, one string of blank-separated words, read into
// the host's options the way eqxhost reads its arguments.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "eqxcore/heap.h"
#include "eqxhost/driver.h"
#include "eqxhost/dump.h"

namespace hostline {

inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

inline eqxhost::HostOptions options(const std::string& line) {
    eqxhost::HostOptions o;
    std::string error;
    EXPECT_EQ(eqxhost::parseArguments(words(line), o, error), eqxhost::Parsed::Run) << error;
    return o;
}

// The same command for a shell: every word quoted (element keys come in parentheses).
inline std::string quoted(const std::string& command, const std::vector<std::string>& args) {
    std::string line = command;
    for (const auto& w : args) line += " '" + w + "'";
    return line;
}

struct InProcess {
    int code = -1;
    std::string out, error;
    eqxhost::Json doc;
};

// Runs the host's command in this process (so heap sweeps and traces reach it); the JSON
// document when asked.
inline InProcess run(const std::string& command, const std::vector<std::string>& args, bool json = true) {
    std::vector<std::string> all{command};
    all.insert(all.end(), args.begin(), args.end());
    if (json) all.push_back("--json");
    eqxhost::HostOptions o;
    InProcess r;
    if (eqxhost::parseArguments(all, o, r.error) != eqxhost::Parsed::Run) return r;
    r.code = eqxhost::runHost(o, r.out, r.error);
    if (json && !r.out.empty()) r.doc = eqxhost::Json::parse(r.out);
    return r;
}

// Every framework allocation of a run refused in turn, the first, the second, ... up to a run
// that the refusal no longer reaches: each run either fails with a message or prints exactly
// what the undisturbed run prints, and leaves the heap as it found it. A refusal must never
// pass unnoticed into a report that looks like a good one, and a pass it stopped says that the
// storage ran out rather than give its status code. Returns the number of runs that said so.
inline int expectRefusedAllocationsHarmless(const eqxhost::HostOptions& o) {
    std::string undisturbed, error;
    int outOfStorage = 0;
    EXPECT_EQ(eqxhost::runHost(o, undisturbed, error), eqxhost::ExitOk) << error;
    if (!error.empty()) return 0;
    const std::int64_t live = eqx::heapStats().liveBlocks;
    int failed = 0;
    bool clean = false;
    for (int n = 1; n < 1000000 && !clean; ++n) {
        eqx::failNthAllocation(n);
        std::string out;
        error.clear();
        const int rc = eqxhost::runHost(o, out, error);
        clean = eqx::allocationFailurePending();
        eqx::failNthAllocation(0);
        bool harmless = true;
        if (rc == eqxhost::ExitOk) {
            harmless = out == undisturbed;
            EXPECT_TRUE(harmless) << "allocation " << n << " refused: the run succeeded with another report";
        } else {
            ++failed;
            harmless = !error.empty() && !clean;
            EXPECT_FALSE(error.empty()) << "allocation " << n << " refused";
            EXPECT_FALSE(clean) << "a run without a refused allocation failed: " << error;
            EXPECT_EQ(error.find("with -6"), std::string::npos) << error;
            if (error.find(" stopped: the storage ran out") != std::string::npos) ++outOfStorage;
        }
        EXPECT_EQ(eqx::heapStats().liveBlocks, live) << "allocation " << n << " refused: blocks left on the heap";
        if (!harmless || eqx::heapStats().liveBlocks != live) return outOfStorage;
    }
    EXPECT_TRUE(clean) << "the sweep did not reach a run without a refusal";
    EXPECT_GT(failed, 0);
    return outOfStorage;
}

// The same for a command and its arguments, as run() takes them.
inline int expectRefusedAllocationsHarmless(const std::string& command, const std::vector<std::string>& args,
                                            bool json = true) {
    std::vector<std::string> all{command};
    all.insert(all.end(), args.begin(), args.end());
    if (json) all.push_back("--json");
    eqxhost::HostOptions o;
    std::string error;
    EXPECT_EQ(eqxhost::parseArguments(all, o, error), eqxhost::Parsed::Run) << error;
    if (!error.empty()) return 0;
    return expectRefusedAllocationsHarmless(o);
}

// An instance of a dump by its path, or null.
inline const eqxhost::Json* instance(const eqxhost::Json& doc, const std::string& path) {
    for (const auto& i : doc["instances"])
        if (i["path"] == path) return &i;
    return nullptr;
}

// A member of an instance by name, or null.
inline const eqxhost::Json* memberOf(const eqxhost::Json& in, const std::string& name) {
    for (const auto& m : in["members"])
        if (m["name"] == name) return &m;
    return nullptr;
}

}  // namespace hostline
