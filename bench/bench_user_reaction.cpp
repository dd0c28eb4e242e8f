// Set-up cost of the user-kinetics bridge per emitted equation: the stirred tank with KBASE 1
// and five reactions; construct and register (the exported factory), the assignment sweeps,
// counting, emission, release. The routine calls bind every input to every rate, so the
// pattern grows with the square of the component count; the time per pattern entry shows
// whether the set-up is linear in the work it describes. The counting pass must take nothing
// from the framework heap: its allocations are reported per pass.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/set_up_passes.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"

extern "C" ZQ_Container* USERREACTIONFactory();

namespace {

void flowsheet(int n) {
    eqx::Flowsheet& fs = bench::freshFlowsheet({}, n, 1);
    ZQ_SetValue kbase = ZQ_StrSetValue("1\"");
    fs.setComponentOption("KBASE", SUValue(kbase));
}

void UserReactionSetUp(benchmark::State& state) {
    flowsheet(static_cast<int>(state.range(0)));
    std::vector<long long> rows, cols;
    bench::SetUpTally tally;
    for (auto _ : state) {
        auto* model = dynamic_cast<ZQ_ModelType*>(USERREACTIONFactory());
        dynamic_cast<ZQ_VarParamProp*>(model->FindMember("NR"))->AssignUser(SUValue(5));
        eqx::Build build;
        build.addBlock(model);
        build.sweep();
        if (!bench::countAndEmit(*model, rows, cols, tally)) state.SkipWithError("emission and counting disagree");
        model->Release();
    }
    bench::reportSetUp(state, tally);
}

BENCHMARK(UserReactionSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
