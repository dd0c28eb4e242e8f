#pragma once
// The set-up of one model instance as the host runs it, timed per iteration: construct and
// register (the exported factory), SetDims, the assignment pass, the arrays' elements, counting,
// emission, release. Reported per emitted equation and per pattern entry; the counting pass must
// take nothing from the framework heap, so its allocations are reported as well.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "eqxcore/heap.h"
#include "eqxcore/model.h"

namespace benchsupport {

// `prepare` sets what the user would on the new instance before its passes run.
template <class Prepare>
void measureSetUp(benchmark::State& state, ZQ_Container* (*factory)(), Prepare prepare) {
    std::vector<long long> rows, cols;
    long long equations = 0;
    long long entries = 0;
    std::int64_t countingAllocations = 0;
    for (auto _ : state) {
        auto* model = dynamic_cast<ZQ_ModelType*>(factory());
        prepare(*model);
        model->SetDims();
        model->ExecuteAssignments(10000, 0);
        // the framework gives every array its elements once the sets are known
        for (const auto& r : model->registrations())
            if (auto* array = dynamic_cast<ZQ_ArrayBase*>(r.member)) array->sync();
        ZQ_ModelType::m_stLastGroup = 0;
        const std::int64_t before = eqx::heapStats().allocations;
        const int n = model->SetUpEquations();
        countingAllocations += eqx::heapStats().allocations - before;
        const std::size_t size = static_cast<std::size_t>(model->tally().nonZeroCalls + model->m_nNonZeros);
        rows.resize(size);
        cols.resize(size);
        long long* r = rows.data();
        long long* c = cols.data();
        model->clearEquations();
        model->setPatternWindow(r, r + size, 0);
        const int emitted = model->JacPattern(r, c, nullptr);
        if (emitted != n || r - rows.data() != static_cast<long>(size)) state.SkipWithError("emission and counting disagree");
        equations = emitted;
        entries = static_cast<long long>(size);
        model->Release();
    }
    state.counters["equations"] = static_cast<double>(equations);
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["time_per_equation"] = benchmark::Counter(
        static_cast<double>(equations), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["time_per_entry"] = benchmark::Counter(
        static_cast<double>(entries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["counting_heap_allocations"] =
        benchmark::Counter(static_cast<double>(countingAllocations), benchmark::Counter::kAvgIterations);
}

}  // namespace benchsupport
