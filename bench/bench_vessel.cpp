// Set-up cost of the batch vessel. The whole vessel as a flowsheet holds it (its defaults, two
// continuous feeds, a draw and the vent): from the exported factory to emission and release,
// per emitted equation at 5, 20, 100 and 1000 components. And with every routine-call site built
// (salts, feeds without phase equilibrium, the user heat flux, a calculated pressure): its
// exported factory (429 members built and registered), the two connections, the framework's
// sweeps (SetDims binding its 90 arrays, the assignment pass, the arrays growing their
// elements), counting, emission and release. The cost per member and array element shows
// whether the set-up grows linearly with the component count; the counting pass must take
// nothing from the framework heap: its allocations are reported per pass. And the set-up at
// the largest counts of user parameters and user-kinetics elements the host takes.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bench/set_up_passes.h"
#include "corvex/corvex.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "frame/frame.h"

extern "C" ZQ_Container* Factory();

namespace {

void flowsheet(int n) {
    bench::freshFlowsheet({}, n, 1);
}

void set(ZQ_Container& block, const char* name, const SUValue& value) {
    dynamic_cast<ZQ_VarParamProp*>(block.FindMember(name))->AssignUser(value);
}

// Members and array elements of the block: what its set-up builds.
long long membersAndElements(const ZQ_Container& block) {
    long long n = 0;
    for (const auto& r : block.registrations()) {
        ++n;
        if (const auto* a = dynamic_cast<const ZQ_ArrayBase*>(r.member)) n += static_cast<long long>(a->elements().size());
    }
    return n;
}

// A vessel as the host builds one: factory, connections (port and connection name), what
// `prepare` sets, the sweeps.
template <class Prepare>
ZQ_ModelType* made(std::initializer_list<std::pair<const char*, const char*>> connections, Prepare prepare) {
    std::string error;
    ZQ_Container* block = Factory();
    for (const auto& [port, name] : connections) eqx::connectPort(block, port, name, error);
    prepare(*block);
    auto* model = dynamic_cast<ZQ_ModelType*>(block);
    eqx::Build sweeps;
    sweeps.addBlock(model);
    sweeps.sweep();
    return model;
}

// Two feeds and the options that build every routine-call site.
ZQ_ModelType* build() {
    return made({{"IN_F", "F1"}, {"IN_F", "F2"}}, [](ZQ_Container& block) {
        set(block, "INCLSALTS", SUValue(true));
        set(block, "PHASEEQUILIBRIUM", SUValue("No"));
        set(block, "HTTRANSMODE", SUValue("Shortcut"));
        set(block, "THERMALSPECSHORTCUT", SUValue("User Subroutine"));
        set(block, "PRESTYPE", SUValue("Calculated"));
    });
}

// The whole vessel as a flowsheet holds it: the defaults, two feeds, a draw, the vent.
ZQ_ModelType* buildWhole() {
    return made({{"IN_F", "F1"}, {"IN_F", "F2"}, {"OUT_D", "D1"}, {"OUT_V", ""}}, [](ZQ_Container&) {});
}

void perMemberOrElement(benchmark::State& state, long long built) {
    state.counters["members_and_elements"] = static_cast<double>(built);
    state.counters["time_per_member_or_element"] = benchmark::Counter(
        static_cast<double>(built), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The whole set-up of vessels that `make` builds, once before the loop too: the flowsheet's
// globals that the passes reach are made on first use, as the vessel's assignment pass will
// make them all before counting. Returns the members and elements one vessel has.
long long timeSetUp(benchmark::State& state, ZQ_ModelType* (*make)()) {
    flowsheet(static_cast<int>(state.range(0)));
    std::vector<long long> rows, cols;
    bench::SetUpTally warm, tally;
    ZQ_ModelType* first = make();
    bench::countAndEmit(*first, rows, cols, warm);
    const long long built = membersAndElements(*first);
    first->Release();
    for (auto _ : state) {
        ZQ_ModelType* model = make();
        if (!bench::countAndEmit(*model, rows, cols, tally)) state.SkipWithError("emission and counting disagree");
        model->Release();
    }
    bench::reportSetUp(state, tally);
    return built;
}

// The whole vessel's set-up, from the factory to emission and release, per emitted equation.
void VesselWholeSetUp(benchmark::State& state) { timeSetUp(state, buildWhole); }

void VesselSetUp(benchmark::State& state) { perMemberOrElement(state, timeSetUp(state, build)); }

// Its two parts apart: building (factory to sweeps), which grows with the members and
// elements, and the two passes, which grow with the pattern (the solid split's every output
// depends on every component).
void VesselBuild(benchmark::State& state) {
    flowsheet(static_cast<int>(state.range(0)));
    long long built = 0;
    for (auto _ : state) {
        ZQ_ModelType* model = build();
        built = membersAndElements(*model);
        model->Release();
    }
    perMemberOrElement(state, built);
}

void VesselPasses(benchmark::State& state) {
    flowsheet(static_cast<int>(state.range(0)));
    std::vector<long long> rows, cols;
    bench::SetUpTally warm, tally;
    ZQ_ModelType* model = build();
    bench::countAndEmit(*model, rows, cols, warm);
    for (auto _ : state)
        if (!bench::countAndEmit(*model, rows, cols, tally)) state.SkipWithError("emission and counting disagree");
    bench::reportSetUp(state, tally);
    model->Release();
}

// The sweeps at the largest counts the host takes, and at a tenth of them: user parameters
// (NINTQ and NRELQ, each a vector of single values) and user-kinetics elements (NURID, each a
// sub-model), with one component. The time per member or element from the tenth to the largest
// shows how the set-up grows with a count: the index sets grow linearly, but an array finds an
// element by its key by walking its elements, and the assignments look up each element once.
template <class Prepare>
void timeCount(benchmark::State& state, Prepare prepare) {
    flowsheet(1);
    long long built = 0;
    for (auto _ : state) {
        ZQ_ModelType* model = made({}, [&](ZQ_Container& block) { prepare(block, SUValue(static_cast<int>(state.range(0)))); });
        built = membersAndElements(*model);
        model->Release();
    }
    perMemberOrElement(state, built);
}

void VesselUserParameters(benchmark::State& state) {
    timeCount(state, [](ZQ_Container& block, const SUValue& n) {
        set(block, "NINTQ", n);
        set(block, "NRELQ", n);
    });
}

void VesselUserKinetics(benchmark::State& state) {
    timeCount(state, [](ZQ_Container& block, const SUValue& n) { set(block, "NURID", n); });
}

BENCHMARK(VesselWholeSetUp)->Arg(5)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(VesselSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(VesselBuild)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(VesselPasses)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(VesselUserParameters)->Arg(frame::kMostValues / 10)->Arg(frame::kMostValues)->Unit(benchmark::kMillisecond);
BENCHMARK(VesselUserKinetics)->Arg(frame::kMostModels / 10)->Arg(frame::kMostModels)->Unit(benchmark::kMillisecond);

}  // namespace
