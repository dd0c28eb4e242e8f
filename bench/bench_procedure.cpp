// Cost of the procedure layer around a routine call.
//
// ProcedureResidual vs DirectCall: one residual evaluation of a 20-component vapour enthalpy
// through its procedure (pack, compare, bracket, call, check, write the residual) against a
// direct call of the same stand-in routine on a prepared work array (bracketed too: the
// routine needs the current component list). Goal: at most 1.5 times.
//
// The stand-in routine spends most of its time finding component data by name, so the same
// pair is also measured with a light routine (a weighted sum over the composition, the same
// arguments): LightProcedureResidual vs LightDirectCall shows the layer's own cost.
//
// SkippedCall vs PackOnly: a residual evaluation at an unchanged point (no routine call)
// against packing and comparing its inputs alone. Goal: little more.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "eqxcore/routine_loader.h"
#include "procedures/phase_property_procs.h"

// A light procedure class of the vapour enthalpy's shape; at global scope, where its one
// instantiation is made.
ZQ_PROC_CLASS(ZQProc_BENCH_LIGHT, "BENCH_light", "BenchLib", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_BENCH_LIGHT)
    ZQ_PROC_ARGUMENTS(zq_args::in("T", 0, zq_args::kReal, 1), zq_args::in("P", 0, zq_args::kReal, 1),
                      zq_args::in("Y", 1, zq_args::kReal, 1), zq_args::out("H", 0))
ZQ_PROC_END
ZQ_PROC_INSTANTIATE(ZQProc_BENCH_LIGHT)

namespace {

constexpr int kComponents = 20;

// H = sum (i + 1) y_i + T, with the same arguments as the vapour enthalpy routine.
void lightEnthalpy(double* work, long long* inDims, double*, long long*, long long* inOffsets, long long* outOffsets,
                   long long* fail, long long*, double*, long long*, double*, long long*, long long*, long long*) {
    const double* y = work + inOffsets[2] - 1;
    double h = work[inOffsets[0] - 1];
    for (long long i = 0; i < inDims[0]; ++i) h += static_cast<double>(i + 1) * y[i];
    work[outOffsets[0] - 1] = h;
    *fail = 0;
}


template <class Proc>
struct Setup {
    ZQ_COMPONENTLISTNAME list;
    std::vector<std::unique_ptr<ZQ_REALVARIABLE>> vars;
    ZQ_REALVARIABLE *t, *p, *h;
    std::vector<ZQ_VarParam*> y;
    Proc* proc = nullptr;

    ZQ_REALVARIABLE* var(double v) {
        vars.push_back(std::make_unique<ZQ_REALVARIABLE>(true));
        vars.back()->SetCurrentValue(v);
        return vars.back().get();
    }

    Setup() {
        eqx::Flowsheet::current().reset();
        ZQ_StrSetValue names(nullptr);
        const char* common[] = {"WATER", "METHANOL", "ETHANOL", "BENZENE", "TOLUENE", "NITROGEN", "OXYGEN", "CO2"};
        for (int i = 0; i < kComponents; ++i) {
            std::string n = i < 8 ? common[i] : "COMP" + std::to_string(i);
            names.addText(n);
            if (i >= 8) eqx::Flowsheet::current().setComponentData(n, eqx::ComponentData{});
        }
        list.setOwnList(names);
        t = var(150.0);
        p = var(3.0);
        h = var(0.0);
        for (int i = 0; i < kComponents; ++i) y.push_back(var(1.0 / kComponents));
        eqx::routines::installFake("BenchLib", "BENCH_light", &lightEnthalpy);
        proc = new Proc(false, 0, &list);
        for (int pass = 0; pass < 2; ++pass) {
            proc->AddArgument(t);
            proc->AddArgument(p);
            proc->BeginArrayArgument();
            proc->SetDimension(kComponents);
            for (auto* e : y) proc->AddElement(e);
            proc->AddArgument(h);
            proc->EndConstruction();
        }
    }
    ~Setup() { proc->Release(); }
};

template <class Proc>
void ProcedureResidual(benchmark::State& state) {
    Setup<Proc> s;
    double r[1];
    double x = 150.0;
    for (auto _ : state) {
        x = x == 150.0 ? 150.5 : 150.0;  // a new point every time: the routine must run
        s.t->SetCurrentValue(x);
        int pos = 0;
        if (s.proc->EvaluateResiduals(r, pos) < 0) state.SkipWithError("routine failed");
        benchmark::DoNotOptimize(r[0]);
    }
}

template <class Proc>
void DirectCall(benchmark::State& state) {
    Setup<Proc> s;
    DLLFunction* f = nullptr;
    if (eqx::routines::resolve(Proc::kLibrary, Proc::kRoutine, &f) < 0) {
        state.SkipWithError("routine library not found");
        return;
    }
    auto routine = ZQ_ProcedureType::GetProcedureAddress(f);
    std::vector<double> work(kComponents + 3, 1.0 / kComponents);
    long long inDims[2] = {kComponents, 0};
    long long offsets[4] = {1, 2, 3, 3 + kComponents};
    long long routineLong = 0, routineInt = 0, nOut = 1, nIn = kComponents + 2, fail = 1;
    long long callType = Proc::ReturnsDerivatives() ? 4 : 0;
    double reals[16] = {};
    std::vector<double> derivatives(static_cast<std::size_t>(nIn), 0.0);
    work[1] = 3.0;
    double x = 150.0;
    for (auto _ : state) {
        x = x == 150.0 ? 150.5 : 150.0;
        work[0] = x;
        fail = 1;
        s.list.BeginPropertiesCall();
        routine(work.data(), inDims, work.data(), inDims + 1, offsets, offsets + 3, &fail, &routineLong, reals,
                &routineInt, derivatives.data(), &nOut, &nIn, &callType);
        s.list.EndPropertiesCall();
        if (fail != 0) state.SkipWithError("routine failed");
        benchmark::DoNotOptimize(work[static_cast<std::size_t>(kComponents) + 2]);
    }
}

void SkippedCall(benchmark::State& state) {
    Setup<ZQProc_PENTH_MOL_VAP> s;
    double r[1];
    int pos = 0;
    s.proc->EvaluateResiduals(r, pos);
    long long before = ZQ_ProcedureType::routineCallCount();
    for (auto _ : state) {
        pos = 0;
        s.proc->EvaluateResiduals(r, pos);
        benchmark::DoNotOptimize(r[0]);
    }
    if (ZQ_ProcedureType::routineCallCount() != before) state.SkipWithError("an unchanged point called the routine");
}

void PackOnly(benchmark::State& state) {
    Setup<ZQProc_PENTH_MOL_VAP> s;
    double r[1];
    int pos = 0;
    s.proc->EvaluateResiduals(r, pos);
    for (auto _ : state) {
        s.proc->PackInputs();
        benchmark::DoNotOptimize(s.proc->m_bCallNeeded);
    }
}

BENCHMARK(ProcedureResidual<ZQProc_PENTH_MOL_VAP>)->Name("ProcedureResidual");
BENCHMARK(DirectCall<ZQProc_PENTH_MOL_VAP>)->Name("DirectCall");
BENCHMARK(ProcedureResidual<ZQProc_BENCH_LIGHT>)->Name("LightProcedureResidual");
BENCHMARK(DirectCall<ZQProc_BENCH_LIGHT>)->Name("LightDirectCall");
BENCHMARK(SkippedCall);
BENCHMARK(PackOnly);

}  // namespace
