// Set-up cost of the free-water split sub-model per emitted equation: construct and register
// (the exported factory), the four passes, release. A constant time per equation across
// 10, 50 and 200 components shows linear growth. The counting pass must take nothing from
// the framework heap: its allocations are reported per pass.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxcore/model.h"

extern "C" ZQ_Container* PROPS_LWEFactory();

namespace {

void components(int n) {
    std::vector<std::string> names{"WATER"};
    for (int i = 1; i < n; ++i) names.push_back("C" + std::to_string(i));
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    fs.loggingAssignments = false;
    fs.setComponents(names);
    fs.presetGlobal("WATERID", SUValue("WATER"));
}

void LweSetUp(benchmark::State& state) {
    components(static_cast<int>(state.range(0)));
    std::vector<long long> rows, cols;
    long long equations = 0;
    std::int64_t countingAllocations = 0;
    for (auto _ : state) {
        auto* model = dynamic_cast<ZQ_ModelType*>(PROPS_LWEFactory());
        model->SetDims();
        model->ExecuteAssignments(10000, 0);
        ZQ_ModelType::m_stLastGroup = 0;
        const std::int64_t before = eqx::heapStats().allocations;
        const int n = model->SetUpEquations();
        countingAllocations += eqx::heapStats().allocations - before;
        const std::size_t entries = static_cast<std::size_t>(model->tally().nonZeroCalls + model->m_nNonZeros);
        rows.resize(entries);
        cols.resize(entries);
        long long* r = rows.data();
        long long* c = cols.data();
        model->clearEquations();
        model->setPatternWindow(r, r + entries, 0);
        const int emitted = model->JacPattern(r, c, nullptr);
        if (emitted != n) state.SkipWithError("emission and counting disagree");
        equations = emitted;
        model->Release();
    }
    state.counters["equations"] = static_cast<double>(equations);
    state.counters["time_per_equation"] =
        benchmark::Counter(static_cast<double>(equations), benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
    state.counters["counting_heap_allocations"] =
        benchmark::Counter(static_cast<double>(countingAllocations), benchmark::Counter::kAvgIterations);
}

BENCHMARK(LweSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
