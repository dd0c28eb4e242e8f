// Set-up cost of the electrolyte flash per emitted equation and per pattern entry: construct
// and register (the exported factory), bind its arrays to the chemistry, run its assignments,
// count, emit, release; over a salt chemistry (NACL -> NA+ + CL-) with further components.
// Constant figures across 10, 50 and 200 components show linear growth. The counting pass
// must take nothing from the framework heap: its allocations are reported per pass.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/set_up_passes.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "flash/eflash.h"

extern "C" ZQ_Container* CHEMISTRYFactory();
extern "C" ZQ_Container* PROPS_EFLASHFactory();

namespace {

// The flowsheet's components and the chemistry ELEC over them, its lists derived.
ZQ_CHEMISTRY* chemistry(int n) {
    eqx::Flowsheet& fs = bench::freshFlowsheet({"WATER", "NA+", "CL-", "NACL"}, n);
    auto* chem = dynamic_cast<ZQ_CHEMISTRY*>(CHEMISTRYFactory());
    fs.registerStructure("ELEC", chem);
    eqx::Build structures;
    chem->NRXN.AssignUser(SUValue("1"));
    chem->NSRXN.AssignUser(SUValue("1"));
    structures.sweep();
    frame::find(chem->RXN_TYPE, 1)->AssignUser(SUValue("Salt"));
    frame::find(chem->REAC, 1)->AssignUser(SUValue("NACL"));
    frame::find(chem->PROD, 1)->AssignUser(SUValue("NA+,CL-"));
    frame::find(chem->CTYPE, "NACL")->AssignUser(SUValue("Salt"));
    frame::find(chem->CTYPE, "NA+")->AssignUser(SUValue("Ion"));
    frame::find(chem->CTYPE, "CL-")->AssignUser(SUValue("Ion"));
    frame::find(chem->CSALT, "NACL")->AssignUser(SUValue(1));
    frame::find(chem->STOIC, 1, "NACL")->AssignUser(SUValue(-1.0));
    frame::find(chem->STOIC, 1, "NA+")->AssignUser(SUValue(1.0));
    frame::find(chem->STOIC, 1, "CL-")->AssignUser(SUValue(1.0));
    structures.sweep();
    return chem;
}

void EflashSetUp(benchmark::State& state) {
    ZQ_CHEMISTRY* chem = chemistry(static_cast<int>(state.range(0)));
    bench::measureSetUp(state, PROPS_EFLASHFactory, [](ZQ_ModelType& model) {
        auto& flash = dynamic_cast<ZQ_PROPS_EFLASH&>(model);
        flash.CHEMISTRYNAME.AssignUser(SUValue("ELEC"));
        for (ZQ_YESNO* option : {&flash.ENTROPYCALCULATION, &flash.MATERIALBALANCE, &flash.ENERGYBALANCE})
            option->AssignUser(SUValue("Yes"));
        // the first assignments hand the name to CHEM; the arrays follow the chemistry after them
        flash.SetDims();
        flash.ExecuteAssignments(10000, 0);
    });
    chem->Release();
    eqx::Flowsheet::current().reset();
}

BENCHMARK(EflashSetUp)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
