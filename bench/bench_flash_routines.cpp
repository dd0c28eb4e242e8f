// Cost of the stand-in flash and y = K x routines through their bindings, by number of
// components (water and n - 1 organics of spread volatility).
//
// FlashTP, FlashPH, FlashPV: one residual evaluation at a new point (the routine runs): the
// two-phase flash at T and P, at P and H, and at P and VF. The template differences these classes, so a Jacobian
// costs (solver inputs) further calls of the same price. The organics mix ideally with water.
// FlashTPWithWater: the same TP flash where every organic has an NRTL term with water (gamma
// of water about 5 to 10 in the organic liquid), so the liquid's gamma is iterated.
// FlashTPBrine: the TP flash of salt water where it boils, two-phase (2) and three-phase (3).
// FlashPHBrine, FlashPVBrine: the PH and PV flashes of salt water alone (0) and beside toluene (1).
// YkxResidualAndJacobian: residuals and Jacobian of the rigorous y = K x relation, one routine
// call with its own derivatives. Goal: flat per component squared (the Jacobian has n (3n + 2)
// entries).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/support/arg_binding.h"

namespace {

struct Mixture {
    ZQ_COMPONENTLISTNAME list;
    std::vector<std::unique_ptr<ZQ_REALVARIABLE>> vars;
    std::vector<ZQ_VarParam*> z;

    explicit Mixture(int n, bool withWater = false) {
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.reset();
        ZQ_SetValue names(ZQ_VK_SET);
        names.addText("WATER");
        for (int i = 1; i < n; ++i) {
            const std::string name = "ORGANIC" + std::to_string(i);
            eqx::ComponentData d;
            d.mw = 60.0 + 5.0 * i;
            d.cpA = 1e-4 + 2e-6 * i;
            d.rho = 10.0;
            d.antA = 9.5;
            d.antB = 2500.0 + 600.0 * i / n;
            d.antC = 220.0;
            if (withWater) {
                d.tauToWater = 1.0 + 0.5 * i / n;
                d.tauFromWater = 2.0;
                d.alphaWater = 0.3;
            }
            fs.setComponentData(name, d);
            names.addText(name);
        }
        list.setOwnList(names);
        for (int i = 0; i < n; ++i) z.push_back(var(i == 0 ? 0.02 : 0.98 / (n - 1)));
    }
    // Components of the built-in table with their feed fractions.
    Mixture(const std::vector<std::string>& components, const std::vector<double>& fractions) {
        eqx::Flowsheet::current().reset();
        ZQ_SetValue names(ZQ_VK_SET);
        for (const std::string& c : components) names.addText(c);
        list.setOwnList(names);
        for (double f : fractions) z.push_back(var(f));
    }
    ZQ_REALVARIABLE* var(double v) {
        vars.push_back(std::make_unique<ZQ_REALVARIABLE>(true));
        vars.back()->SetCurrentValue(v);
        return vars.back().get();
    }
    std::vector<ZQ_VarParam*> vector(double v) {
        std::vector<ZQ_VarParam*> r;
        for (std::size_t i = 0; i < z.size(); ++i) r.push_back(var(v));
        return r;
    }
};

using argbinding::bound;
using argbinding::vec;

void run(benchmark::State& state, ZQ_ProcedureType* p, ZQ_REALVARIABLE* moved, double base) {
    std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
    long i = 0;
    for (auto _ : state) {
        moved->SetCurrentValue(base + 1e-3 * static_cast<double>(++i % 7));  // a new point: the routine runs
        int pos = 0;
        if (p->EvaluateResiduals(r.data(), pos) != 0) state.SkipWithError("routine failed");
        benchmark::DoNotOptimize(r.data());
    }
    p->Release();
    state.SetItemsProcessed(state.iterations());
}

void flashTP(benchmark::State& state, bool withWater) {
    Mixture m(static_cast<int>(state.range(0)), withWater);
    auto* t = m.var(100.0);
    auto* p = argbinding::emitted<ZQProc_PFLASH>(&m.list, {bound(t), bound(m.var(1.0)), vec(m.z), vec(m.vector(0.1)),
                                                           vec(m.vector(0.1)), bound(m.var(0.5)), bound(m.var(0)),
                                                           bound(m.var(0))});
    run(state, p, t, 100.0);
}

void FlashTP(benchmark::State& state) { flashTP(state, false); }
void FlashTPWithWater(benchmark::State& state) { flashTP(state, true); }

void FlashPH(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Mixture m(n);
    // the enthalpy of the feed split at 100 C
    auto* tp = argbinding::emitted<ZQProc_PFLASH>(&m.list, {bound(m.var(100.0)), bound(m.var(1.0)), vec(m.z),
                                                            vec(m.vector(0)), vec(m.vector(0)), bound(m.var(0)),
                                                            bound(m.var(0)), bound(m.var(0))});
    std::vector<double> r(static_cast<std::size_t>(2 * n + 3));
    int pos = 0;
    if (tp->EvaluateResiduals(r.data(), pos) != 0) state.SkipWithError("no split at 100 C");
    tp->Release();
    const double vf = -r[static_cast<std::size_t>(2 * n)];
    auto* h = m.var(vf * -r[static_cast<std::size_t>(2 * n + 1)] + (1 - vf) * -r[static_cast<std::size_t>(2 * n + 2)]);
    auto* p = argbinding::emitted<ZQProc_PFLASHPH>(&m.list, {bound(m.var(1.0)), bound(h), vec(m.z), bound(m.var(80.0)),
                                                             bound(m.var(0.5)), vec(m.vector(0.1)), vec(m.vector(0.1)),
                                                             bound(m.var(0)), bound(m.var(0))});
    run(state, p, h, h->Real());
}

void FlashPV(benchmark::State& state) {
    Mixture m(static_cast<int>(state.range(0)));
    auto* vf = m.var(0.5);
    auto* p = argbinding::emitted<ZQProc_PFLASHPV>(&m.list, {bound(m.var(1.0)), bound(vf), vec(m.z), bound(m.var(80.0)),
                                                             vec(m.vector(0.1)), vec(m.vector(0.1)), bound(m.var(0)),
                                                             bound(m.var(0))});
    run(state, p, vf, 0.5);
}

// Salt water (water 0.98, NA+ and CL- 0.01 each) at 1 bar and 101 C, where it boils, by the
// two-phase flash (2) and the three-phase flash (3), which also tests its liquid for a second one.
void FlashTPBrine(benchmark::State& state) {
    Mixture m({"WATER", "NA+", "CL-"}, {0.98, 0.01, 0.01});
    auto* t = m.var(101.0);
    ZQ_ProcedureType* p = nullptr;
    if (state.range(0) == 2) {
        p = argbinding::emitted<ZQProc_PFLASH>(&m.list, {bound(t), bound(m.var(1.0)), vec(m.z), vec(m.vector(0.1)),
                                                         vec(m.vector(0.1)), bound(m.var(0.5)), bound(m.var(0)),
                                                         bound(m.var(0))});
    } else {
        ZQ_STRINGPARAMETER rigor(true), method(true), key(true);
        rigor.SetCurrentValue("FULL");
        method.SetCurrentValue("Density");
        p = argbinding::emitted<ZQProc_PFLASH3KC>(
            &m.list, {bound(t), bound(m.var(1.0)), vec(m.z), bound(&rigor), bound(&method), vec({&key}),
                      vec(m.vector(0.1)), vec(m.vector(0.1)), vec(m.vector(0.1)), bound(m.var(0.5)), bound(m.var(0)),
                      bound(m.var(0)), bound(m.var(0)), bound(m.var(0))});
        run(state, p, t, 101.0);
        return;
    }
    run(state, p, t, 101.0);
}

// The PH and PV flashes of feeds with ions, one residual evaluation at a new point: salt water
// (water 0.98, NA+ and CL- 0.01 each) alone (0) and beside toluene (1: water 0.68, toluene 0.3),
// at 1 bar, halfway between its bubble and dew points (PV at VF 0.5, PH at the H of the TP
// split at 101 C, or 95 C beside toluene).
Mixture brine(benchmark::State& state) {
    if (state.range(0) == 0) return Mixture({"WATER", "NA+", "CL-"}, {0.98, 0.01, 0.01});
    return Mixture({"WATER", "NA+", "CL-", "TOLUENE"}, {0.68, 0.01, 0.01, 0.3});
}

void FlashPHBrine(benchmark::State& state) {
    Mixture m = brine(state);
    const std::size_t n = m.z.size();
    auto* tp = argbinding::emitted<ZQProc_PFLASH>(&m.list, {bound(m.var(state.range(0) == 0 ? 101.0 : 95.0)),
                                                            bound(m.var(1.0)), vec(m.z), vec(m.vector(0)),
                                                            vec(m.vector(0)), bound(m.var(0)), bound(m.var(0)),
                                                            bound(m.var(0))});
    std::vector<double> r(2 * n + 3);
    int pos = 0;
    if (tp->EvaluateResiduals(r.data(), pos) != 0) state.SkipWithError("no split");
    tp->Release();
    const double vf = -r[2 * n];
    auto* h = m.var(vf * -r[2 * n + 1] + (1 - vf) * -r[2 * n + 2]);
    auto* p = argbinding::emitted<ZQProc_PFLASHPH>(&m.list, {bound(m.var(1.0)), bound(h), vec(m.z), bound(m.var(80.0)),
                                                             bound(m.var(0.5)), vec(m.vector(0.1)), vec(m.vector(0.1)),
                                                             bound(m.var(0)), bound(m.var(0))});
    run(state, p, h, h->Real());
}

void FlashPVBrine(benchmark::State& state) {
    Mixture m = brine(state);
    auto* vf = m.var(0.5);
    auto* p = argbinding::emitted<ZQProc_PFLASHPV>(&m.list, {bound(m.var(1.0)), bound(vf), vec(m.z), bound(m.var(80.0)),
                                                             vec(m.vector(0.1)), vec(m.vector(0.1)), bound(m.var(0)),
                                                             bound(m.var(0))});
    run(state, p, vf, 0.5);
}

void YkxResidualAndJacobian(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Mixture m(n);
    ZQ_STRINGPARAMETER phases(true);
    phases.SetCurrentValue("Vapor-Liquid");
    auto* t = m.var(90.0);
    auto* p = argbinding::emitted<ZQProc_PYKX>(&m.list, {vec(m.vector(0.3)), vec(m.z), vec(m.vector(1.0)),
                                                         argbinding::real(0.0), bound(t), bound(m.var(1.0)),
                                                         bound(&phases), vec(m.vector(0.0))});
    std::vector<double> r(static_cast<std::size_t>(n)), rows(static_cast<std::size_t>(n * (3 * n + 3)));
    long i = 0;
    for (auto _ : state) {
        t->SetCurrentValue(90.0 + 1e-3 * static_cast<double>(++i % 7));
        int pos = 0;
        p->EvaluateResiduals(r.data(), pos);
        pos = 0;
        p->EvaluateJacobian(rows.data(), pos);
        benchmark::DoNotOptimize(rows.data());
    }
    p->Release();
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * (3 * n + 2),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(FlashTP)->Arg(3)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashTPWithWater)->Arg(3)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashPH)->Arg(3)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashPV)->Arg(3)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashTPBrine)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashPHBrine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashPVBrine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(YkxResidualAndJacobian)->Arg(3)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);
