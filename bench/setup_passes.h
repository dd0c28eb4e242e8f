#pragma once
// The counting and emission passes of a prepared instance as the framework runs them, for the
// set-up benchmarks: count, size the pattern from the count, emit; and the figures they report
// (time per emitted equation and per pattern entry, framework-heap allocations of counting).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "eqxcore/heap.h"
#include "eqxcore/model.h"

namespace bench {

class SetUpPasses {
public:
    // Counts and emits; false when the two disagree.
    bool run(ZQ_ModelType& model) {
        ZQ_ModelType::m_stLastGroup = 0;
        const std::int64_t before = eqx::heapStats().allocations;
        const int n = model.SetUpEquations();
        m_countingAllocations += eqx::heapStats().allocations - before;
        const std::size_t size = static_cast<std::size_t>(model.tally().nonZeroCalls + model.m_nNonZeros);
        m_rows.resize(size);
        m_cols.resize(size);
        long long* r = m_rows.data();
        long long* c = m_cols.data();
        model.clearEquations();
        model.setPatternWindow(r, r + size, 0);
        const int emitted = model.JacPattern(r, c, nullptr);
        m_equations = emitted;
        m_entries = model.patternEntriesWritten();
        return n >= 0 && emitted == n;
    }

    void report(benchmark::State& state) const {
        using benchmark::Counter;
        state.counters["equations"] = static_cast<double>(m_equations);
        state.counters["pattern_entries"] = static_cast<double>(m_entries);
        state.counters["time_per_equation"] =
            Counter(static_cast<double>(m_equations), Counter::kIsIterationInvariantRate | Counter::kInvert);
        state.counters["time_per_pattern_entry"] =
            Counter(static_cast<double>(m_entries), Counter::kIsIterationInvariantRate | Counter::kInvert);
        state.counters["counting_heap_allocations"] =
            Counter(static_cast<double>(m_countingAllocations), Counter::kAvgIterations);
    }

private:
    std::vector<long long> m_rows, m_cols;
    long long m_equations = 0;
    long long m_entries = 0;
    std::int64_t m_countingAllocations = 0;
};

}  // namespace bench
