// Set-up cost of the free-water split sub-model per emitted equation. A constant time per
// equation across 10, 50 and 200 components shows linear growth.

#include <string>
#include <vector>

#include "bench/set_up_passes.h"
#include "eqxcore/flowsheet.h"

extern "C" ZQ_Container* PROPS_LWEFactory();

namespace {

void LweSetUp(benchmark::State& state) {
    eqx::Flowsheet& fs = bench::freshFlowsheet({"WATER"}, state.range(0));
    fs.presetGlobal("WATERID", SUValue("WATER"));
    bench::measureSetUp(state, PROPS_LWEFactory, [](ZQ_ModelType&) {});
}

BENCHMARK(LweSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
