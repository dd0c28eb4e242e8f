// Set-up cost of the two-phase flash sub-model: construct and register (the exported factory),
// the four passes, release; at 10, 50 and 200 components, on the rigorous path (the y = K x
// relation one vector call with n (3n + 3) pattern entries) and on the local Murphree path (one
// relation object per component). Reported per emitted equation and per pattern entry: the
// work grows with the entries, so the time per entry should stay flat while the entries grow
// quadratically. The counting pass must take nothing from the framework heap.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxcore/model.h"

extern "C" ZQ_Container* PROPS_FLASH2Factory();

namespace {

enum Path : int { Rigorous = 0, LocalMurphree = 1 };

void setUpFlowsheet(int n, Path path) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("C" + std::to_string(i + 1));
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    fs.loggingAssignments = false;
    fs.setComponents(names);
    if (path == LocalMurphree) fs.presetGlobal("GLOBALPROPMODE", SUValue("Local"));
}

void Flash2SetUp(benchmark::State& state) {
    const Path path = static_cast<Path>(state.range(1));
    setUpFlowsheet(static_cast<int>(state.range(0)), path);
    std::vector<long long> rows, cols;
    long long equations = 0;
    long long entries = 0;
    std::int64_t countingAllocations = 0;
    for (auto _ : state) {
        auto* model = dynamic_cast<ZQ_ModelType*>(PROPS_FLASH2Factory());
        if (path == LocalMurphree)
            dynamic_cast<ZQ_VarParamProp*>(model->FindMember("EFFTYPE"))->AssignUser(SUValue("Murphree"));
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
    state.SetLabel(path == Rigorous ? "rigorous" : "local Murphree");
}

BENCHMARK(Flash2SetUp)
    ->ArgNames({"n", "path"})
    ->ArgsProduct({{10, 50, 200}, {Rigorous, LocalMurphree}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
