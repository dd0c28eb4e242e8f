// Set-up cost of the user-kinetics bridge per emitted equation: the stirred tank with KBASE 1
// and five reactions; construct and register (the exported factory), the assignment sweeps,
// counting, emission, release. The routine calls bind every input to every rate, so the
// pattern grows with the square of the component count; the time per pattern entry shows
// whether the set-up is linear in the work it describes. The counting pass must take nothing
// from the framework heap: its allocations are reported per pass.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxcore/model.h"

extern "C" ZQ_Container* USERREACTIONFactory();

namespace {

void flowsheet(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back("C" + std::to_string(i));
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    fs.loggingAssignments = false;
    fs.setComponents(names);
    ZQ_SetValue kbase = ZQ_StrSetValue("1\"");
    fs.setComponentOption("KBASE", SUValue(kbase));
}

void UserReactionSetUp(benchmark::State& state) {
    flowsheet(static_cast<int>(state.range(0)));
    std::vector<long long> rows, cols;
    long long equations = 0, entries = 0;
    std::int64_t countingAllocations = 0;
    for (auto _ : state) {
        auto* model = dynamic_cast<ZQ_ModelType*>(USERREACTIONFactory());
        dynamic_cast<ZQ_VarParamProp*>(model->FindMember("NR"))->AssignUser(SUValue(5));
        eqx::Build build;
        build.addBlock(model);
        build.sweep();
        ZQ_ModelType::m_stLastGroup = 0;
        const std::int64_t before = eqx::heapStats().allocations;
        const int n = model->SetUpEquations();
        countingAllocations += eqx::heapStats().allocations - before;
        const auto size = static_cast<std::size_t>(model->tally().nonZeroCalls + model->m_nNonZeros);
        rows.resize(size);
        cols.resize(size);
        long long* r = rows.data();
        long long* c = cols.data();
        model->clearEquations();
        model->setPatternWindow(r, r + size, 0);
        const int emitted = model->JacPattern(r, c, nullptr);
        if (emitted != n || model->patternEntriesWritten() != static_cast<long long>(size))
            state.SkipWithError("emission and counting disagree");
        equations = emitted;
        entries = static_cast<long long>(size);
        model->Release();
    }
    state.counters["equations"] = static_cast<double>(equations);
    state.counters["pattern_entries"] = static_cast<double>(entries);
    state.counters["time_per_equation"] =
        benchmark::Counter(static_cast<double>(equations), benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
    state.counters["time_per_entry"] =
        benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    state.counters["counting_heap_allocations"] =
        benchmark::Counter(static_cast<double>(countingAllocations), benchmark::Counter::kAvgIterations);
}

BENCHMARK(UserReactionSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
