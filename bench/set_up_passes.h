#pragma once
// The counting and emission passes of one model as the framework runs them, for the set-up
// benchmarks: counting's framework-heap allocations are tallied, and emission writes into
// pattern buffers sized from the count. The counters are reported the same way by every
// set-up benchmark; measureSetUp times a whole instance's set-up as the host runs it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxcore/model.h"

namespace bench {

// A new flowsheet of `n` components, `names` first and then "C<k>" for each index k (plus
// `offset`), that does not log its assignments.
inline eqx::Flowsheet& freshFlowsheet(std::vector<std::string> names, long long n, int offset = 0) {
    for (auto k = static_cast<long long>(names.size()); k < n; ++k) names.push_back("C" + std::to_string(k + offset));
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    fs.loggingAssignments = false;
    fs.setComponents(names);
    return fs;
}

struct SetUpTally {
    long long equations = 0;  // of the last run
    long long entries = 0;    // pattern entries of the last run
    std::int64_t countingAllocations = 0;  // over all runs
};

// Counts and emits a model whose assignments have run; false when the two passes disagree.
inline bool countAndEmit(ZQ_ModelType& model, std::vector<long long>& rows, std::vector<long long>& cols,
                         SetUpTally& tally) {
    ZQ_ModelType::m_stLastGroup = 0;
    const std::int64_t before = eqx::heapStats().allocations;
    const int counted = model.SetUpEquations();
    tally.countingAllocations += eqx::heapStats().allocations - before;
    const auto entries = static_cast<std::size_t>(model.tally().nonZeroCalls + model.m_nNonZeros);
    rows.resize(entries);
    cols.resize(entries);
    long long* r = rows.data();
    long long* c = cols.data();
    model.clearEquations();
    model.setPatternWindow(r, r + entries, 0);
    const int emitted = model.JacPattern(r, c, nullptr);
    tally.equations = emitted;
    tally.entries = static_cast<long long>(entries);
    return emitted == counted && model.patternEntriesWritten() == static_cast<long long>(entries);
}

// Equations and pattern entries of a run, the time per equation and per entry, and the
// framework-heap allocations of one counting pass.
inline void reportSetUp(benchmark::State& state, const SetUpTally& tally) {
    using benchmark::Counter;
    state.counters["equations"] = static_cast<double>(tally.equations);
    state.counters["pattern_entries"] = static_cast<double>(tally.entries);
    state.counters["time_per_equation"] =
        Counter(static_cast<double>(tally.equations), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["time_per_entry"] =
        Counter(static_cast<double>(tally.entries), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["counting_heap_allocations"] =
        Counter(static_cast<double>(tally.countingAllocations), Counter::kAvgIterations);
}

// The set-up of one model instance as the host runs it, timed per iteration: construct and
// register (the exported factory), SetDims, the assignment pass, the arrays' elements, counting,
// emission, release. `prepare` sets what the user would on the new instance first.
template <class Prepare>
void measureSetUp(benchmark::State& state, ZQ_Container* (*factory)(), Prepare prepare) {
    std::vector<long long> rows, cols;
    SetUpTally tally;
    for (auto _ : state) {
        auto* model = dynamic_cast<ZQ_ModelType*>(factory());
        prepare(*model);
        model->SetDims();
        model->ExecuteAssignments(10000, 0);
        // the framework gives every array its elements once the sets are known
        for (const auto& r : model->registrations())
            if (auto* array = dynamic_cast<ZQ_ArrayBase*>(r.member)) array->sync();
        if (!countAndEmit(*model, rows, cols, tally)) state.SkipWithError("emission and counting disagree");
        model->Release();
    }
    reportSetUp(state, tally);
}

}  // namespace bench
