// Set-up cost of the three-phase flash per emitted equation and per pattern entry: construct
// and register (the exported factory), the four passes, release; in the rigorous and local
// equation forms and the routine form, at 10, 50 and 200 components. A constant time per
// pattern entry across the sizes shows growth linear in the pattern entries. The counting pass
// must take nothing from the framework heap: its allocations are reported per pass.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/set_up_passes.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxcore/model.h"

extern "C" ZQ_Container* PROPS_FLASH3Factory();

namespace {

const char* const kForms[] = {"Equation", "Local", "Procedure"};

void setUp(int n, int form) {
    eqx::Flowsheet& fs = bench::freshFlowsheet({}, n);
    fs.presetGlobal("GLOBALFLASHBASIS", SUValue(form == 2 ? "Procedure" : "Equation"));
    fs.presetGlobal("GLOBALPROPMODE", SUValue(form == 1 ? "Local" : "Rigorous"));
}

void Flash3SetUp(benchmark::State& state) {
    const int form = static_cast<int>(state.range(1));
    setUp(static_cast<int>(state.range(0)), form);
    state.SetLabel(kForms[form]);
    std::vector<long long> rows, cols;
    long long equations = 0, entries = 0;
    std::int64_t countingAllocations = 0;
    for (auto _ : state) {
        auto* model = dynamic_cast<ZQ_ModelType*>(PROPS_FLASH3Factory());
        // the framework's sweeps: sizing, assignments, every array brought in line with its sets
        eqx::Build build;
        build.addBlock(model);
        build.sweep();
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
        if (emitted != n || r - rows.data() != static_cast<long long>(size))
            state.SkipWithError("emission and counting disagree");
        equations = emitted;
        entries = r - rows.data();
        model->Release();
    }
    state.counters["equations"] = static_cast<double>(equations);
    state.counters["pattern_entries"] = static_cast<double>(entries);
    state.counters["time_per_equation"] = benchmark::Counter(
        static_cast<double>(equations), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["time_per_entry"] = benchmark::Counter(
        static_cast<double>(entries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["counting_heap_allocations"] =
        benchmark::Counter(static_cast<double>(countingAllocations), benchmark::Counter::kAvgIterations);
}

BENCHMARK(Flash3SetUp)->ArgsProduct({{10, 50, 200}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace
