// Set-up cost of the custom rate model per emitted equation: the block RXNSETHOST holding one
// reaction of class "Custom" whose custom record asks for every phase quantity (20 equations
// per component), created, swept, counted and emitted, then released, at 10, 50 and 200
// components. A constant time per equation shows linear growth. The rate model's counting must
// take nothing from the framework heap; the allocations of a second counting pass are reported.

#include <benchmark/benchmark.h>

#include <string>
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

// One custom reaction C0 -> C1 driven by C0 and C1, with a custom variable of each kind that
// asks for something, in each phase.
std::vector<Setting> customReaction() {
    std::vector<Setting> s{{Setting::Option, "IRXNCFG", "RS1"}};
    const std::pair<const char*, const char*> values[] = {
        {"RS1.RXNSET", "R1"},
        {"RS1.NCLS", "1"},
        {"RS1.ACTIVECLS(1)", "Custom"},
        {"RS1.NCONCTYPE", "1"},
        {"RS1.ACTIVECONCTYPE(1,1)", "Liquid"},
        {"RS1.ACTIVECONCTYPE(1,2)", "Molarity"},
        {"RS1.CLSCONCTYPE(1)", "1"},
        {"RS1.RXNLIST(1)", "R1"},
        {"RS1.RXNCLS(R1,1)", "1"},
        {"RS1.RXNCLS(R1,2)", "1"},
        {"RS1.RXNCONCTYPE(R1)", "1"},
        {"RS1.CALCHEATOFREACTION", "No"},
        {"RS1.RXNPARAM(R1).PHASE", "Liquid"},
        {"RS1.RXNPARAM(R1).REACTANTS", "C0"},
        {"RS1.RXNPARAM(R1).PRODUCTS", "C1"},
        {"RS1.RXNPARAM(R1).ACTIVECOMPS", "C0,C1"},
        {"RS1.CSTOICH(Liquid,C0).ACTIVERXN", "R1"},
        {"RS1.CSTOICH(Liquid,C0).COEF(R1)", "-1"},
        {"RS1.CSTOICH(Liquid,C1).ACTIVERXN", "R1"},
        {"RS1.CSTOICH(Liquid,C1).COEF(R1)", "1"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).VARNAMELIST", "PS,PA,FL,G1,H2,XS"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(PS).VARTYPE", "Saturation Pressure"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(PA).VARTYPE", "Partial Pressure"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(FL).VARTYPE", "Fugacity"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(FL).VARPHASE", "Liquid"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(G1).VARTYPE", "Mole-Gamma"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(G1).VARPHASE", "Liquid1"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(H2).VARTYPE", "pH"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(H2).VARPHASE", "Liquid2"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(XS).VARTYPE", "Mole Fraction"},
        {"RS1.RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(XS).VARPHASE", "Liquid+Solid"},
    };
    for (const auto& [path, value] : values) s.push_back({Setting::Value, path, value});
    return s;
}

// Settles the configuration's records on a first block: each setting once its path exists.
bool settle(const std::vector<Setting>& settings) {
    ZQ_Container* probe = RXNSETHOSTFactory();
    std::vector<bool> done(settings.size(), false);
    std::size_t applied = 0;
    eqx::Build b;
    b.addBlock(probe);
    for (int round = 0; round < 8 && applied < settings.size(); ++round, b.sweep())
        for (std::size_t i = 0; i < settings.size(); ++i) {
            std::string error;
            if (done[i] || !eqxhost::resolvePath(probe, settings[i].name, error)) continue;
            if (eqxhost::applySetting(probe, settings[i], error) < 0) break;
            done[i] = true;
            ++applied;
        }
    probe->Release();
    return applied == settings.size();
}

void CustomRateSetUp(benchmark::State& state) {
    eqx::Flowsheet& fs = bench::freshFlowsheet({}, state.range(0));
    ZQ_Container* cfg = ARTRXNCFGFactory();
    fs.registerStructure("RS1", dynamic_cast<ZQ_ModelType*>(cfg));
    if (!settle(customReaction())) state.SkipWithError("the configuration cannot be set");

    long long equations = 0, rateEquations = 0;
    std::int64_t countingAllocations = 0;
    for (auto _ : state) {
        ZQ_Container* block = RXNSETHOSTFactory();
        dynamic_cast<RXNSETHOST*>(block)->IRXNCFG.AssignUser(SUValue("RS1"));
        eqx::Build b;
        b.addBlock(block);
        if (b.run() < 0) state.SkipWithError("the build failed");
        equations = b.totalEquations();
        state.PauseTiming();
        for (const eqx::Instance& in : b.instances())
            if (auto* rate = dynamic_cast<ZQ_CUSTOMRXNRATE*>(in.object)) {
                const std::int64_t before = eqx::heapStats().allocations;
                rateEquations = rate->SetUpEquations();
                countingAllocations += eqx::heapStats().allocations - before;
            }
        state.ResumeTiming();
        block->Release();
    }
    cfg->Release();
    fs.reset();
    using benchmark::Counter;
    state.counters["equations"] = static_cast<double>(equations);
    state.counters["rate_model_equations"] = static_cast<double>(rateEquations);
    state.counters["time_per_equation"] =
        Counter(static_cast<double>(equations), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["counting_heap_allocations"] = Counter(static_cast<double>(countingAllocations), Counter::kAvgIterations);
}

BENCHMARK(CustomRateSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
