// Set-up cost of the free-water split sub-model per emitted equation: construct and register
// (the exported factory), the four passes, release. A constant time per equation across
// 10, 50 and 200 components shows linear growth. The counting pass must take nothing from
// the framework heap: its allocations are reported per pass.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/set_up_passes.h"
#include "eqxcore/flowsheet.h"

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
    bench::SetUpTally tally;
    for (auto _ : state) {
        auto* model = dynamic_cast<ZQ_ModelType*>(PROPS_LWEFactory());
        model->SetDims();
        model->ExecuteAssignments(10000, 0);
        if (!bench::countAndEmit(*model, rows, cols, tally)) state.SkipWithError("emission and counting disagree");
        model->Release();
    }
    bench::reportSetUp(state, tally);
}

BENCHMARK(LweSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
