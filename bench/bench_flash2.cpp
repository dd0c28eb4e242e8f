// Set-up cost of the two-phase flash sub-model at 10, 50 and 200 components, on the rigorous
// path (the y = K x relation one vector call with n (3n + 3) pattern entries) and on the local
// Murphree path (one relation object per component). The work grows with the pattern entries,
// so the time per entry should stay flat while the entries grow quadratically.

#include <string>
#include <vector>

#include "bench/set_up_passes.h"
#include "eqxcore/flowsheet.h"

extern "C" ZQ_Container* PROPS_FLASH2Factory();

namespace {

enum Path : int { Rigorous = 0, LocalMurphree = 1 };

void Flash2SetUp(benchmark::State& state) {
    const Path path = static_cast<Path>(state.range(1));
    eqx::Flowsheet& fs = bench::freshFlowsheet({}, state.range(0), 1);
    if (path == LocalMurphree) fs.presetGlobal("GLOBALPROPMODE", SUValue("Local"));
    bench::measureSetUp(state, PROPS_FLASH2Factory, [&](ZQ_ModelType& model) {
        if (path == LocalMurphree)
            dynamic_cast<ZQ_VarParamProp*>(model.FindMember("EFFTYPE"))->AssignUser(SUValue("Murphree"));
    });
    state.SetLabel(path == Rigorous ? "rigorous" : "local Murphree");
}

BENCHMARK(Flash2SetUp)
    ->ArgNames({"n", "path"})
    ->ArgsProduct({{10, 50, 200}, {Rigorous, LocalMurphree}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
