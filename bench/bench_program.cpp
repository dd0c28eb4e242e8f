// Residual evaluation of a stored equation program against the same equation compiled as C++.
// The equation has the shape most of the library's equations have: a balance of a variable
// against a component sum of products, H - sum_i x_i * cp_i * (T - 25).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "eqxcore/evaluator.h"

namespace {

// The x and cp arrays below are initialised with exactly four elements each, so changing this
// count means changing those initialiser lists too.
constexpr int kComponents = 4;

// Holds the equation's variables, its stored program and one evaluation point. The stored and the
// compiled form both read that same point by column number, so their results can be compared.
struct Fixture {
    ZQ_REALVARIABLE H{true}, T{true};
    ZQ_REALVARIABLE x[kComponents] = {ZQ_REALVARIABLE(true), ZQ_REALVARIABLE(true), ZQ_REALVARIABLE(true), ZQ_REALVARIABLE(true)};
    ZQ_REALPARAMETER cp[kComponents] = {ZQ_REALPARAMETER(true), ZQ_REALPARAMETER(true), ZQ_REALPARAMETER(true), ZQ_REALPARAMETER(true)};
    eqx::ColumnIndex columns;
    eqx::Program program;
    std::vector<double> point, stack, scratch, grad;
    // Column numbers, as the compiled C++ reads them.
    int cH = 0, cT = 0, cx[kComponents] = {}, ccp[kComponents] = {};

    Fixture() {
        using eqx::Token;
        auto op = [](int c) { return Token{Token::Op, c, 0.0, nullptr}; };
        auto var = [](ZQ_VarParamProp& e) { return Token{Token::Var, 0, 0.0, &e}; };
        // The prefix stream is Minus H Sum, then Times x Times cp Minus T 25 for each component,
        // then End. This gives H - sum x_i * (cp_i * (T - 25)).
        std::vector<Token> prefix = {op(EOp_Minus), var(H), op(EOp_Sum)};
        for (int i = 0; i < kComponents; ++i) {
            for (Token t : {op(EOp_Times), var(x[i]), op(EOp_Times), var(cp[i]), op(EOp_Minus), var(T),
                            Token{Token::Real, 0, 25.0, nullptr}})
                prefix.push_back(t);
        }
        prefix.push_back(op(EOp_End));
        // Compiling assigns each referenced variable its column in columns. If it fails, no
        // benchmark can run, so the process aborts.
        if (!eqx::Program::compile(prefix, columns, program).ok()) std::abort();
        cH = columns.columnOfElement(&H);
        cT = columns.columnOfElement(&T);
        for (int i = 0; i < kComponents; ++i) {
            cx[i] = columns.columnOfElement(&x[i]);
            ccp[i] = columns.columnOfElement(&cp[i]);
        }
        // Every column starts at zero and is then filled. Worked example: with T = 80, T - 25 =
        // 55, and the terms are 0.165, 0.66, 1.375 and 2.31, which sum to 4.51. The residual is
        // therefore 1.7 - 4.51 = -2.81.
        point.assign(columns.size(), 0.0);
        point[static_cast<std::size_t>(cH)] = 1.7;
        point[static_cast<std::size_t>(cT)] = 80.0;
        for (int i = 0; i < kComponents; ++i) {
            point[static_cast<std::size_t>(cx[i])] = 0.1 + 0.2 * i;
            point[static_cast<std::size_t>(ccp[i])] = 0.03 + 0.01 * i;
        }
        // The working arrays are sized once from the program's own figures, outside the timed
        // loops.
        stack.assign(program.stackDepth(), 0.0);
        scratch.assign(program.scratchSize(), 0.0);
        grad.assign(program.localColumns().size(), 0.0);
    }

    double stored() { return program.value(point.data(), stack.data()); }

    double compiled() const {
        const double* v = point.data();
        double s = 0.0;
        for (int i = 0; i < kComponents; ++i) s += v[cx[i]] * (v[ccp[i]] * (v[cT] - 25.0));
        return v[cH] - s;
    }
};

void BM_StoredProgram(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // Passing the point through DoNotOptimize on each pass keeps the compiler from hoisting
        // the evaluation out of the loop.
        benchmark::DoNotOptimize(f.point.data());
        benchmark::DoNotOptimize(f.stored());
    }
}
BENCHMARK(BM_StoredProgram);

void BM_CompiledCxx(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.point.data());
        benchmark::DoNotOptimize(f.compiled());
    }
}
BENCHMARK(BM_CompiledCxx);

// Both forms timed side by side in one run; the counter is the slowdown of the stored form.
void BM_StoredOverCompiledRatio(benchmark::State& state) {
    Fixture f;
    using Clock = std::chrono::steady_clock;
    // Timing 4096 calls between two clock reads spreads the clock's own cost. Each counter divides
    // its total by iterations times kBatch.
    constexpr int kBatch = 4096;
    double storedNs = 0.0, compiledNs = 0.0, check = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(f.point.data());
            benchmark::DoNotOptimize(check = f.stored());
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(f.point.data());
            benchmark::DoNotOptimize(check = f.compiled());
        }
        auto t2 = Clock::now();
        storedNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        compiledNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    if (std::abs(f.stored() - f.compiled()) > 1e-12) state.SkipWithError("stored and compiled forms disagree");
    state.counters["stored_ns"] = storedNs / (static_cast<double>(state.iterations()) * kBatch);
    state.counters["compiled_ns"] = compiledNs / (static_cast<double>(state.iterations()) * kBatch);
    // The guard leaves the ratio at 0 rather than dividing by zero when the compiled batches
    // measured no time.
    state.counters["ratio"] = compiledNs > 0.0 ? storedNs / compiledNs : 0.0;
}
BENCHMARK(BM_StoredOverCompiledRatio);

// The exact gradient of the same program, for scale.
void BM_StoredProgramGradient(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.point.data());
        // The gradient uses scratch as working space and writes one derivative per local column
        // into grad.
        benchmark::DoNotOptimize(f.program.gradient(f.point.data(), f.scratch.data(), f.grad.data()));
    }
}
BENCHMARK(BM_StoredProgramGradient);

}  // namespace
