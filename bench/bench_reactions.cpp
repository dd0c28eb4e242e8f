// Set-up cost of one reaction set per emitted equation: the block RXNSETHOST (a configuration
// model and a reaction-set model on one configuration) created, swept, counted and emitted,
// then released, at 10, 50 and 200 components. ReactionSetSetUp: two reactions, one in the
// liquid and one in the vapour, so the reaction-set model writes 2 (C + 2) + 1 equations and
// the configuration one stoichiometry record per phase and component. RateSetUp: one
// power-law reaction with its rate sub-model, two concentration types (liquid molarities and
// mole fractions) and the heat of reaction on simple properties. A constant time
// per equation shows linear growth. Counting must take nothing from the framework heap; the
// allocations of a second counting pass over the built tree are reported.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// A configuration's settings in the host's order, as its --value and --option give them.
struct Settings {
    std::vector<Setting> s;
    void val(const std::string& n, const std::string& v) { s.push_back({Setting::Value, n, v}); }
    void opt(const std::string& n, const std::string& v) { s.push_back({Setting::Option, n, v}); }
    // The reactions, one power-law class, liquid molarities as concentration type 1.
    void head(const std::string& reactions) {
        opt("IRXNCFG", "RS1");
        val("RS1.RXNSET", reactions);
        val("RS1.NCLS", "1");
        opt("RS1.ACTIVECLS(1)", "PowerLaw");
        opt("RS1.ACTIVECONCTYPE(1,1)", "Liquid");
        opt("RS1.ACTIVECONCTYPE(1,2)", "Molarity");
        val("RS1.CLSCONCTYPE(1)", "1");
    }
    // Reaction n at list position k, of class 1 and concentration type 1: the reactants
    // (coefficient -1) give the products (+1) in `phase`.
    void reaction(int k, const std::string& n, const std::string& phase, const std::vector<std::string>& reactants,
                  const std::vector<std::string>& products) {
        opt("RS1.RXNLIST(" + std::to_string(k) + ")", n);
        val("RS1.RXNCLS(" + n + ",1)", "1");
        val("RS1.RXNCLS(" + n + ",2)", "1");
        val("RS1.RXNCONCTYPE(" + n + ")", "1");
        opt("RS1.RXNPARAM(" + n + ").PHASE", phase);
        std::string from, to;
        for (const auto& c : reactants) from += (from.empty() ? "" : ",") + c;
        for (const auto& c : products) to += (to.empty() ? "" : ",") + c;
        val("RS1.RXNPARAM(" + n + ").REACTANTS", from);
        val("RS1.RXNPARAM(" + n + ").PRODUCTS", to);
        for (const auto* side : {&reactants, &products})
            for (const auto& c : *side) {
                val("RS1.CSTOICH(" + phase + "," + c + ").ACTIVERXN", n);
                val("RS1.CSTOICH(" + phase + "," + c + ").COEF(" + n + ")", side == &reactants ? "-1" : "1");
            }
    }
};

// Two reactions, C0 -> C1 in the liquid and C1 -> C2 in the vapour, one concentration type.
std::vector<Setting> reactionSet(const std::vector<std::string>& comps) {
    Settings s;
    s.head("R1,R2");
    s.val("RS1.NCONCTYPE", "1");
    s.reaction(1, "R1", "Liquid", {comps[0]}, {comps[1]});
    s.reaction(2, "R2", "Vapor", {comps[1]}, {comps[2]});
    return s.s;
}

// One power-law reaction C0 + C1 -> C2 in the liquid with both reactants active, two
// concentration types, the heat of reaction on simple properties.
std::vector<Setting> rateSet(const std::vector<std::string>& comps) {
    Settings s;
    s.head("R1");
    s.val("RS1.NCONCTYPE", "2");
    s.opt("RS1.ACTIVECONCTYPE(2,1)", "Liquid");
    s.opt("RS1.ACTIVECONCTYPE(2,2)", "Mole fraction");
    s.opt("RS1.PROPOPTION", "Simple");
    s.opt("RS1.CALCHEATOFREACTION", "Yes");
    s.reaction(1, "R1", "Liquid", {comps[0], comps[1]}, {comps[2]});
    s.opt("RS1.RXNPARAM(R1).ACTIVECOMPS", comps[0] + "," + comps[1]);
    return s.s;
}

// Builds the block on a configuration of `settings` over `state.range(0)` components, per iteration.
void setUp(benchmark::State& state, std::vector<Setting> (*settings)(const std::vector<std::string>&)) {
    std::vector<std::string> comps;
    for (int i = 0; i < state.range(0); ++i) comps.push_back("C" + std::to_string(i));
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    fs.loggingAssignments = false;
    fs.setComponents(comps);
    ZQ_Container* cfg = ARTRXNCFGFactory();
    fs.registerStructure("RS1", dynamic_cast<ZQ_ModelType*>(cfg));
    {
        ZQ_Container* probe = RXNSETHOSTFactory();
        if (!configure(probe, settings(comps))) state.SkipWithError("the configuration cannot be set");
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

void ReactionSetSetUp(benchmark::State& state) { setUp(state, reactionSet); }
void RateSetUp(benchmark::State& state) { setUp(state, rateSet); }

BENCHMARK(ReactionSetSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(RateSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
