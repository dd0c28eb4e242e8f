// Cost of the type-class answers once built, relative to the framework's own root answer,
// and the cost of building a typed member relative to a bare root-kind member. Read the
// results as ratios within one run.

#include <benchmark/benchmark.h>

#include "types/option_types.h"
#include "types/variable_types.h"

namespace {

// Calls through the dispatch table as the framework does; the pointer is laundered so the
// compiler cannot devirtualise.
template <class T>
void answer(benchmark::State& state, ZQ_Value* (ZQ_Type::*op)() const) {
    T object(true);
    ZQ_Type* member = &object;
    (member->*op)();  // the first call builds the answer; measure the ones after it
    for (auto _ : state) {
        benchmark::DoNotOptimize(member);
        benchmark::DoNotOptimize((member->*op)());
    }
}

void BM_RootKindValue(benchmark::State& s) { answer<ZQ_REALVARIABLE>(s, &ZQ_Type::ZQ_DefaultVALUE); }
void BM_OwnValue(benchmark::State& s) { answer<ZQ_TEMPERATURE>(s, &ZQ_Type::ZQ_DefaultVALUE); }
void BM_InheritedValue(benchmark::State& s) { answer<ZQ_DENS_MASS_LIQ>(s, &ZQ_Type::ZQ_DefaultVALUE); }
void BM_RootQuantityOfUntypedQuantity(benchmark::State& s) {
    answer<ZQ_NOTYPE>(s, &ZQ_Type::ZQ_DefaultPHYSICALQUANTITY);
}

void BM_OptionValidList(benchmark::State& state) {
    ZQ_PRESUNITDEF option(true);
    ZQ_STRINGPARAMETER* member = &option;
    member->ZQ_DefaultVALID();
    for (auto _ : state) {
        benchmark::DoNotOptimize(member);
        benchmark::DoNotOptimize(member->ZQ_DefaultVALID());
    }
}

template <class T>
void construct(benchmark::State& state) {
    { T warm(true); }
    for (auto _ : state) {
        T member(true);
        benchmark::DoNotOptimize(&member);
    }
}

void BM_ConstructRootVariable(benchmark::State& s) { construct<ZQ_REALVARIABLE>(s); }
void BM_ConstructTypedVariable(benchmark::State& s) { construct<ZQ_DENS_MASS_LIQ>(s); }
void BM_ConstructRootOption(benchmark::State& s) { construct<ZQ_STRINGPARAMETER>(s); }
void BM_ConstructTypedOption(benchmark::State& s) { construct<ZQ_PRESUNITDEF>(s); }

}  // namespace

BENCHMARK(BM_RootKindValue);
BENCHMARK(BM_OwnValue);
BENCHMARK(BM_InheritedValue);
BENCHMARK(BM_RootQuantityOfUntypedQuantity);
BENCHMARK(BM_OptionValidList);
BENCHMARK(BM_ConstructRootVariable);
BENCHMARK(BM_ConstructTypedVariable);
BENCHMARK(BM_ConstructRootOption);
BENCHMARK(BM_ConstructTypedOption);
