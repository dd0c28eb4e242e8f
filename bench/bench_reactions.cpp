// Set-up cost of one reaction set per emitted equation: the block RXNSETHOST (a configuration
// model and a reaction-set model on one configuration) created, swept, counted and emitted,
// then released, at 10, 50 and 200 components; a constant time per equation shows linear
// growth. Counting must take nothing from the framework heap; the allocations of a second
// counting pass over the built tree are reported.
//
// ReactionSetSetUp: two reactions, one in the liquid and one in the vapour, and the liquid's
// molarity; the reaction-set model writes 2 (C + 2) + 1 equations, the configuration one
// stoichiometry record per phase and component, and the sub-models their own (the rigorous
// heats of reaction, one converter and its driver).
// ReactionSupportSetUp: one power-law reaction in the liquid with two concentration types (the
// liquid's molarity and mass fraction) and the heat of reaction with simple properties, so that
// the concentration converters, their driver and the heat of reaction carry the set-up.
// RateSetUp: the same with the reaction's reactant active, so that its rate sub-model states a
// concentration, a power term and driving force of its own.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/set_up_passes.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxhost/paths.h"
#include "reactions/model/rxnsethost.h"

extern "C" ZQ_Container* ARTRXNCFGFactory();
extern "C" ZQ_Container* RXNSETHOSTFactory();

namespace {

using eqxhost::Setting;

// The settings of the configuration, applied as the host applies them: each as soon as its
// path exists, with a sweep between rounds.
bool configure(ZQ_Container* block, const std::vector<Setting>& settings) {
    std::vector<bool> done(settings.size(), false);
    for (int round = 0; round < 8; ++round) {
        eqx::Build b;
        b.addBlock(block);
        b.sweep();
        bool all = true;
        for (std::size_t i = 0; i < settings.size(); ++i) {
            if (done[i]) continue;
            std::string error;
            if (!eqxhost::resolvePath(block, settings[i].name, error)) {
                all = false;
                continue;
            }
            if (eqxhost::applySetting(block, settings[i], error) < 0) return false;
            done[i] = true;
        }
        if (all) return true;
    }
    return false;
}

// The shape of a reaction set: its reactions (the first from component 0 to 1 in the liquid,
// the second from 1 to 2 in the vapour), its concentration types and its property option.
struct Shape {
    int reactions;
    std::vector<std::pair<std::string, std::string>> concTypes;
    std::string propOption;
    bool activeReactant = false;  // the first reaction's reactant drives its rate
};

std::vector<Setting> reactionSet(const std::vector<std::string>& comps, const Shape& shape) {
    std::vector<Setting> s;
    auto val = [&](const std::string& n, const std::string& v) { s.push_back({Setting::Value, n, v}); };
    auto opt = [&](const std::string& n, const std::string& v) { s.push_back({Setting::Option, n, v}); };
    opt("IRXNCFG", "RS1");
    val("RS1.RXNSET", shape.reactions == 1 ? "R1" : "R1,R2");
    val("RS1.NCLS", "1");
    opt("RS1.ACTIVECLS(1)", "PowerLaw");
    val("RS1.NCONCTYPE", std::to_string(shape.concTypes.size()));
    for (std::size_t k = 0; k < shape.concTypes.size(); ++k) {
        opt("RS1.ACTIVECONCTYPE(" + std::to_string(k + 1) + ",1)", shape.concTypes[k].first);
        opt("RS1.ACTIVECONCTYPE(" + std::to_string(k + 1) + ",2)", shape.concTypes[k].second);
    }
    val("RS1.CLSCONCTYPE(1)", "1");
    if (!shape.propOption.empty()) opt("RS1.PROPOPTION", shape.propOption);
    const struct {
        const char* name;
        const char* phase;
        std::string from, to;
    } rxns[] = {{"R1", "Liquid", comps[0], comps[1]}, {"R2", "Vapor", comps[1], comps[2]}};
    int position = 0;
    for (int k = 0; k < shape.reactions; ++k) {
        const auto& r = rxns[k];
        const std::string n = r.name;
        opt("RS1.RXNLIST(" + std::to_string(++position) + ")", n);
        val("RS1.RXNCLS(" + n + ",1)", "1");
        val("RS1.RXNCLS(" + n + ",2)", "1");
        val("RS1.RXNCONCTYPE(" + n + ")", "1");
        opt("RS1.RXNPARAM(" + n + ").PHASE", r.phase);
        val("RS1.RXNPARAM(" + n + ").REACTANTS", r.from);
        val("RS1.RXNPARAM(" + n + ").PRODUCTS", r.to);
        val(std::string("RS1.CSTOICH(") + r.phase + "," + r.from + ").ACTIVERXN", n);
        val(std::string("RS1.CSTOICH(") + r.phase + "," + r.from + ").COEF(" + n + ")", "-1");
        val(std::string("RS1.CSTOICH(") + r.phase + "," + r.to + ").ACTIVERXN", n);
        val(std::string("RS1.CSTOICH(") + r.phase + "," + r.to + ").COEF(" + n + ")", "1");
    }
    if (shape.activeReactant) opt("RS1.RXNPARAM(R1).ACTIVECOMPS", comps[0]);
    return s;
}

void setUp(benchmark::State& state, const Shape& shape) {
    std::vector<std::string> comps;
    for (int i = 0; i < state.range(0); ++i) comps.push_back("C" + std::to_string(i));
    eqx::Flowsheet& fs = bench::freshFlowsheet(comps, state.range(0));
    ZQ_Container* cfg = ARTRXNCFGFactory();
    fs.registerStructure("RS1", dynamic_cast<ZQ_ModelType*>(cfg));
    {
        ZQ_Container* probe = RXNSETHOSTFactory();
        if (!configure(probe, reactionSet(comps, shape))) state.SkipWithError("the configuration cannot be set");
        probe->Release();
    }

    long long equations = 0;
    std::int64_t countingAllocations = 0;
    for (auto _ : state) {
        ZQ_Container* block = RXNSETHOSTFactory();
        dynamic_cast<RXNSETHOST*>(block)->IRXNCFG.AssignUser(SUValue("RS1"));
        eqx::Build b;
        b.addBlock(block);
        if (b.run() < 0) {
            state.SkipWithError("the build failed");
            block->Release();
            break;
        }
        equations = b.totalEquations();
        state.PauseTiming();
        const std::int64_t before = eqx::heapStats().allocations;
        for (const eqx::Instance& in : b.instances())
            if (auto* m = dynamic_cast<ZQ_ModelType*>(in.object)) m->SetUpEquations();
        countingAllocations += eqx::heapStats().allocations - before;
        state.ResumeTiming();
        block->Release();
    }
    cfg->Release();
    fs.reset();
    state.counters["equations"] = static_cast<double>(equations);
    state.counters["time_per_equation"] =
        benchmark::Counter(static_cast<double>(equations),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["counting_heap_allocations"] =
        benchmark::Counter(static_cast<double>(countingAllocations), benchmark::Counter::kAvgIterations);
}

void ReactionSetSetUp(benchmark::State& state) { setUp(state, {2, {{"Liquid", "Molarity"}}, ""}); }
void ReactionSupportSetUp(benchmark::State& state) {
    setUp(state, {1, {{"Liquid", "Molarity"}, {"Liquid", "Mass fraction"}}, "Simple"});
}

BENCHMARK(ReactionSetSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
void RateSetUp(benchmark::State& state) {
    setUp(state, {1, {{"Liquid", "Molarity"}, {"Liquid", "Mass fraction"}}, "Simple", true});
}

BENCHMARK(ReactionSupportSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(RateSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
