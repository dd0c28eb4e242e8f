// Input write-back, finite-difference and own-derivative Jacobians.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "eqxcore/routine_loader.h"
#include "procedures/phase_property_procs.h"
#include "procedures/support/procedure_classes.h"
#include "procedures/user_kinetics_procs.h"

namespace proctest {
namespace {

struct RecordingController : ZQ_IncrementalUpdate {
    std::vector<ZQ_VarParam*> changed;
    std::vector<ZQ_VarParam*> declined;
    void VariableChanged(ZQ_VarParam* e, int flag) override {
        EXPECT_EQ(flag, 0);
        changed.push_back(e);
    }
    bool IsColumnNeeded(ZQ_VarParam* e) override {
        for (auto* d : declined)
            if (d == e) return false;
        return true;
    }
};

// ---- write-back ---------------------------------------------------------------------------

struct WriteBack : ProcedureTest {
    RecordingController controller;
    ZQ_STRINGPARAMETER id{true};
    ZQ_INTEGERPARAMETER n{true};
    std::vector<std::unique_ptr<ZQ_STRINGPARAMETER>> texts;
    std::vector<ZQ_VarParam*> m, names;
    ZQProc_TEST_MIXED* proc = nullptr;

    void SetUp() override {
        ProcedureTest::SetUp();
        // write-back on, and every evaluation calls the routine
        ZQ_ProcedureType::SetTestSwitches(false, true, true);
        ZQ_ProcedureType::SetDefaultUpdateController(&controller);
        id.SetCurrentValue("ABC");
        id.setSolverOverride(1);
        n.SetCurrentValue(3.0);
        n.setSolverOverride(1);
        for (int i = 0; i < 2; ++i) m.push_back(var(1.0 + i));
        for (const char* t : {"X1", "X2"}) {
            texts.push_back(std::make_unique<ZQ_STRINGPARAMETER>(true));
            texts.back()->SetCurrentValue(t);
            texts.back()->setSolverOverride(1);
            names.push_back(texts.back().get());
        }
        proc = new ZQProc_TEST_MIXED(false, 0);
        owned.push_back(proc);
        auto *a = var(0), *b = var(0);
        for (int pass = 0; pass < 2; ++pass) {
            proc->AddArgument(&id);
            proc->AddArgument(&n);
            proc->AddArgument(0);  // a constant before bound arguments
            proc->BeginArrayArgument();
            proc->SetDimension(2);
            proc->SetDimension(1);
            for (auto* e : m) proc->AddElement(e);
            proc->BeginArrayArgument();
            proc->SetDimension(2);
            for (auto* e : names) proc->AddElement(e);
            proc->AddArgument(1.5);
            proc->AddArgument(a);
            proc->BeginArrayArgument();
            proc->SetDimension(1);
            proc->AddElement(b);
            proc->EndConstruction();
        }
    }
    // Runs one values call whose routine applies `change` to the input words.
    void callWith(std::function<void(Call&)> change) {
        fake().behaviour = [change](Call& c, long long&) { change(c); };
        controller.changed.clear();
        double r[2];
        int pos = 0;
        ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
    }
    static void setText(Call& c, int arg, int element, const char* text) {
        char* f = reinterpret_cast<char*>(&word(c, arg)) + 40 * element;
        std::memset(f, ' ', 40);
        std::memcpy(f, text, std::strlen(text));
    }
    static void setInteger(Call& c, int arg, long long v) { std::memcpy(&word(c, arg), &v, sizeof v); }
};

TEST_F(WriteBack, UnchangedInputsAreLeftAlone) {
    callWith([](Call&) {});
    EXPECT_TRUE(controller.changed.empty());
    m[0]->SetCurrentValue(0.0);
    callWith([](Call& c) { word(c, 3, 0) = -0.0; });  // equal to 0.0
    EXPECT_TRUE(controller.changed.empty());
    EXPECT_FALSE(std::signbit(m[0]->Real()));
}

TEST_F(WriteBack, EachKindIsComparedWithItsOwnElement) {
    struct Case {
        const char* what;
        std::function<void(Call&)> change;
        std::function<bool()> check;
        std::vector<ZQ_VarParam*> reported;
    };
    const Case cases[] = {
        {"real", [](Call& c) { word(c, 3, 1) = 2.6; }, [&] { return m[1]->Real() == 2.6; }, {m[1]}},
        {"integer beyond 32 bits", [](Call& c) { setInteger(c, 1, (1LL << 32) + 3); },
         [&] { return n.Real() == 4294967299.0 && n.Integer() == INT32_MAX; }, {&n}},
        {"text same but padded", [](Call& c) { setText(c, 0, 0, "ABC"); }, [&] { return std::string(id.String()) == "ABC"; }, {}},
        {"text differing in case", [](Call& c) { setText(c, 0, 0, "abc"); }, [&] { return std::string(id.String()) == "abc"; }, {&id}},
        {"blank text skipped, next element paired", [](Call& c) { setText(c, 4, 0, ""); setText(c, 4, 1, "Y2"); },
         [&] { return std::string(names[0]->String()) == "X1" && std::string(names[1]->String()) == "Y2"; }, {names[1]}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        callWith(k.change);
        EXPECT_TRUE(k.check());
        EXPECT_EQ(controller.changed, k.reported);
    }
}

TEST_F(WriteBack, OnlySolverVariablesWithTheFlagAreWritten) {
    m[1]->setSolverOverride(0);
    callWith([](Call& c) {
        word(c, 3, 1) = 7.0;  // not a solver variable
        word(c, 5) = 9.0;     // a constant
    });
    EXPECT_EQ(m[1]->Real(), 2.0);
    EXPECT_TRUE(controller.changed.empty());
    ZQ_ProcedureType::SetTestSwitches(false, false, true);
    m[1]->setSolverOverride(-1);
    callWith([](Call& c) { word(c, 3, 1) = 7.0; });
    EXPECT_EQ(m[1]->Real(), 2.0);  // the framework does not ask for write-back
}

TEST_F(WriteBack, DefaultAssignmentsTakeAnUnrankedAssignmentUserValuesTheCurrentValue) {
    m[1]->AssignUser(SUValue(2.0));
    callWith([](Call& c) {
        word(c, 3, 0) = 5.5;
        word(c, 3, 1) = 6.5;
    });
    EXPECT_EQ(m[0]->Real(), 5.5);
    EXPECT_EQ(m[0]->provenance(), ZQ_Provenance::TypeDefault);
    EXPECT_EQ(m[1]->Real(), 6.5);
    EXPECT_EQ(m[1]->provenance(), ZQ_Provenance::User);
    EXPECT_EQ(controller.changed, (std::vector<ZQ_VarParam*>{m[0], m[1]}));
}

// A bound argument that is never written back still owns its entries of the element list:
// the scalar after it is compared with its own variable, not with one of the vector's.
using WriteBackPairing = ProcedureTest;

TEST_F(WriteBackPairing, ASkippedVectorKeepsTheNextScalarPaired) {
    RecordingController controller;
    ZQ_ProcedureType::SetTestSwitches(false, true, true);
    ZQ_ProcedureType::SetDefaultUpdateController(&controller);
    std::vector<ZQ_VarParam*> v{var(1.0), var(2.0), var(3.0)};
    auto *s = var(5.0), *y = var(0.0);
    auto* proc = new ZQProc_TEST_SKIP(false, 0);
    owned.push_back(proc);
    for (int pass = 0; pass < 2; ++pass) {
        proc->BeginArrayArgument();
        proc->SetDimension(3);
        for (auto* e : v) proc->AddElement(e);
        proc->AddArgument(s);
        proc->AddArgument(y);
        proc->EndConstruction();
    }
    struct Case {
        const char* what;
        double vector[3];  // what the routine leaves in V's words
        double scalar;     // and in S's word
        double expectS;
    };
    const Case cases[] = {
        {"both changed", {11.0, 12.0, 13.0}, 9.0, 9.0},
        {"only the vector changed", {21.0, 22.0, 23.0}, 9.0, 9.0},
        {"scalar changed back", {1.0, 2.0, 3.0}, 4.0, 4.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fake().behaviour = [&k](Call& c, long long&) {
            for (int i = 0; i < 3; ++i) word(c, 0, i) = k.vector[i];
            word(c, 1) = k.scalar;
        };
        const double before = s->Real();
        controller.changed.clear();
        double r[1];
        int pos = 0;
        ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
        EXPECT_EQ(s->Real(), k.expectS);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)]->Real(), 1.0 + i) << "V element " << i;
        EXPECT_EQ(controller.changed,
                  before == k.expectS ? std::vector<ZQ_VarParam*>{} : std::vector<ZQ_VarParam*>{s});
    }
}

// Which inputs of a real binding reach their variables is its argument table's business:
// the solid density leaves T and P alone, the solid enthalpy writes them back, and the
// per-component molar enthalpy writes nothing, even where the framework allows write-back.
TEST_F(WriteBackPairing, RealBindingsWriteBackWhatTheirTablesSay) {
    RecordingController controller;
    ZQ_ProcedureType::SetTestSwitches(false, true, false);
    ZQ_ProcedureType::SetDefaultUpdateController(&controller);
    auto* cl = list({"A", "B"});
    // Binds T, P and the composition to a solid property class, T_STD, P_STD and the phase
    // flag to the molar enthalpy; gives the bound input elements in element-list order.
    auto solid = [&](auto* proc, std::vector<ZQ_VarParam*>& inputs) -> ZQ_ProcedureType* {
        inputs = {var(25.0), var(1.0), var(0.4), var(0.6)};
        auto* output = var(0.0);
        for (int pass = 0; pass < 2; ++pass) {
            proc->AddArgument(inputs[0]);
            proc->AddArgument(inputs[1]);
            proc->BeginArrayArgument();
            proc->SetDimension(2);
            proc->AddElement(inputs[2]);
            proc->AddElement(inputs[3]);
            proc->AddArgument(output);
            proc->EndConstruction();
        }
        return proc;
    };
    auto molar = [&](std::vector<ZQ_VarParam*>& inputs) -> ZQ_ProcedureType* {
        auto* proc = new ZQProc_PENTH_MOLAR(false, ZQProc_PENTH_MOLAR::kMode, cl);
        inputs = {var(25.0), var(1.0)};
        std::vector<ZQ_VarParam*> h{var(0.0), var(0.0)};
        for (int pass = 0; pass < 2; ++pass) {
            proc->AddArgument(inputs[0]);
            proc->AddArgument(inputs[1]);
            proc->AddArgument(1);  // the phase flag, a constant
            proc->BeginArrayArgument();
            proc->SetDimension(2);
            for (auto* e : h) proc->AddElement(e);
            proc->EndConstruction();
        }
        return proc;
    };
    struct Case {
        const char* cls;
        std::vector<bool> written;  // per bound input element
        std::function<ZQ_ProcedureType*(std::vector<ZQ_VarParam*>&)> make;
    };
    const Case cases[] = {
        {"ZQProc_PDENS_MOL_SOL_PK", {false, false, true, true},
         [&](auto& in) { return solid(new ZQProc_PDENS_MOL_SOL_PK(false, 0, cl), in); }},
        {"ZQProc_PENTH_MOL_SOL_PK", {true, true, true, true},
         [&](auto& in) { return solid(new ZQProc_PENTH_MOL_SOL_PK(false, 0, cl), in); }},
        {"ZQProc_PENTH_MOLAR", {false, false}, molar},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cls);
        std::vector<ZQ_VarParam*> inputs;
        ZQ_ProcedureType* proc = k.make(inputs);
        owned.push_back(proc);
        ASSERT_STREQ(proc->Name(), k.cls);
        eqx::routines::installFake(proc->RoutineLibrary(), proc->RoutineName(), &fake14);
        // the routine moves every input word it received
        fake().behaviour = [](Call& c, long long&) {
            for (long long w = c.inOffsets[0] - 1; w < c.outOffsets[0] - 1; ++w) c.work[w] += 1.0;
        };
        std::vector<double> before;
        for (auto* e : inputs) before.push_back(e->Real());
        controller.changed.clear();
        double r[2];
        int pos = 0;
        ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
        ASSERT_EQ(inputs.size(), k.written.size());
        std::vector<ZQ_VarParam*> reported;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(inputs[i]->Real(), before[i] + (k.written[i] ? 1.0 : 0.0)) << "input element " << i;
            if (k.written[i]) reported.push_back(inputs[i]);
        }
        EXPECT_EQ(controller.changed, reported);
    }
}

// ---- Jacobian -----------------------------------------------------------------------------

struct Jacobian : ProcedureTest {
    ZQ_REALVARIABLE *t = nullptr, *p = nullptr, *h = nullptr;
    std::vector<ZQ_VarParam*> z;

    template <class P>
    P* make(int nc = 2) {
        t = var(300);
        p = var(2);
        h = var(0);
        z.clear();
        std::vector<std::string> names;
        for (int i = 0; i < nc; ++i) {
            z.push_back(var(0.25 * (i + 1)));
            names.push_back("C" + std::to_string(i));
        }
        return makeTPZ<P>(t, p, z, h, list(names));
    }
    // A procedure of one component whose only column is Z, at x within [lower, upper].
    ZQProc_TEST_TPZ* oneColumn(double x, double lower, double upper) {
        auto* proc = make<ZQProc_TEST_TPZ>(1);
        t->setSolverOverride(0);
        p->setSolverOverride(0);
        auto* e = static_cast<ZQ_REALVARIABLE*>(z[0]);
        e->SetCurrentValue(x);
        e->LOWER()->SetCurrentValue(lower);
        e->UPPER()->SetCurrentValue(upper);
        return proc;
    }
    static std::vector<double> jacobian(ZQ_ProcedureType* proc, int rowLength, int* status = nullptr) {
        std::vector<double> rows(static_cast<std::size_t>(rowLength) + 2, -77.0);  // guard entries after the row
        int pos = 0;
        int s = proc->EvaluateJacobian(rows.data(), pos);
        if (status) *status = s;
        EXPECT_EQ(pos, rowLength);
        EXPECT_EQ(rows[static_cast<std::size_t>(rowLength)], -77.0);
        rows.resize(static_cast<std::size_t>(rowLength));
        return rows;
    }
};

TEST_F(Jacobian, DifferencesOnceThenServesTheCache) {
    auto* proc = make<ZQProc_TEST_TPZ>();
    fake().behaviour = linearTPZ;
    auto rows = jacobian(proc, 5);
    ASSERT_EQ(rows.size(), 5u);
    const double expected[] = {1.0, -2.0, -3.0, -1.0, -2.0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(rows[static_cast<std::size_t>(i)], expected[i], 1e-6) << i;
    EXPECT_EQ(fake().calls.size(), 1u + 4u);  // base point, one per column
    EXPECT_EQ(t->Real(), 300.0);              // restored
    EXPECT_EQ(jacobian(proc, 5), rows);
    double r[1];
    int pos = 0;
    proc->EvaluateResiduals(r, pos);
    EXPECT_EQ(fake().calls.size(), 5u);  // the base point's outputs were put back
    EXPECT_DOUBLE_EQ(r[0], -(600 + 6 + 0.25 + 1.0));
    t->SetCurrentValue(301);
    jacobian(proc, 5);
    EXPECT_EQ(fake().calls.size(), 10u);
}

TEST_F(Jacobian, OwnDerivativesComeFromTheRoutine) {
    auto* proc = make<ZQProc_TEST_OWN>();
    fake().behaviour = linearTPZ;
    double r[1];
    int pos = 0;
    ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);  // the derivative cache is made here
    EXPECT_EQ(fake().calls.back().callType, 4);
    auto rows = jacobian(proc, 5);
    EXPECT_EQ(rows, (std::vector<double>{1.0, -2.0, -3.0, -1.0, -2.0}));
    EXPECT_EQ(fake().calls.size(), 1u);
}

TEST_F(Jacobian, StepBoundsAndClamp) {
    struct Case {
        double x, lower, upper;
        double trial;     // the value the routine sees
        double slope;     // d(output)/dx of the fake
        double expected;  // the row entry
    };
    const double big = 1e300, clamp = 1.79769313486231e308;
    const Case cases[] = {
        {0.5, -1e30, 1e30, 0.5 + 1e-6, 1.0, -1.0},
        {1.0, -1e30, 1e30, 1.0 + 1e-6, 1.0, -1.0},
        {-250.0, -1e30, 1e30, -250.0 + 2.5e-4, 1.0, -1.0},
        {10.0, 0.0, 10.000001, 10.0 - 1e-5, 1.0, -1.0},
        {2e-8, 0.0, 1e-7, 1e-7, 1.0, -1.0},
        {9e-8, 0.0, 1e-7, 0.0, 1.0, -1.0},
        {5e-8, 0.0, 1e-7, 1e-7, 1.0, -1.0},       // equal distances: the upper bound
        {0.0, 0.0, 1e-9, 1e-9, big / 1e-9, -clamp},
        {0.0, 0.0, 1e-9, 1e-9, -big / 1e-9, clamp},
        {3.0, 3.0, 3.0, 3.0, 1.0, 0.0},          // no room: 0.0 and no call
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        fake() = Fake{};
        auto* proc = oneColumn(k.x, k.lower, k.upper);
        auto* x = static_cast<ZQ_REALVARIABLE*>(z[0]);
        const double base = k.x, slope = k.slope;
        std::vector<double> seen;
        fake().behaviour = [base, slope, big, &seen](Call& c, long long&) {
            seen.push_back(word(c, 2));
            const double d = word(c, 2) - base;
            outWord(c, 0) = d == 0.0 ? 0.0 : (std::fabs(slope) > 1e200 ? (slope > 0 ? big : -big) : slope * d);
        };
        // sized with T and P as solver variables, so C = 3; only Z's column is differenced
        auto rows = jacobian(proc, 4);
        const bool moved = k.trial != k.x;
        ASSERT_EQ(fake().calls.size(), moved ? 2u : 1u);
        if (moved) {
            EXPECT_NEAR(seen[1], k.trial, 1e-12 * std::max(1.0, std::fabs(k.trial)));
        }
        // the step the routine saw and the step divided by are one and the same, so the entry
        // is exact; a clamped entry is the clamp value itself, not the largest double
        EXPECT_EQ(rows[1], k.expected);
        // T and P stopped being solver variables after sizing: the row keeps its length and
        // the columns no input fills are zero
        EXPECT_EQ(rows[2], 0.0);
        EXPECT_EQ(rows[3], 0.0);
        EXPECT_EQ(x->Real(), k.x);
    }
}

// A routine that answers only on part of the line through the point: where the usual step finds
// no answer, the column comes from the other side, then from steps ten times shorter on both
// sides, down to 1e-4 of the usual step, never past a bound; where none answers, the evaluation
// fails as the usual step did.
TEST_F(Jacobian, ColumnsWhoseUsualStepHasNoAnswer) {
    struct Case {
        const char* what;
        double x, lower, upper;
        double from, to;              // the routine answers for Z within [from, to]
        std::vector<double> trials;   // the values of Z the routine sees after the point
        bool answered;
    };
    const double inf = 1e30;
    const Case cases[] = {
        {"the usual step answers", 0.5, -inf, inf, -inf, inf, {0.5 + 1e-6}, true},
        {"no answer above: the step below", 0.5, -inf, inf, -inf, 0.5, {0.5 + 1e-6, 0.5 - 1e-6}, true},
        {"a large input, no answer below", -250.0, -inf, inf, -250.0, inf, {-250.0 + 2.5e-4}, true},
        {"a large input, no answer above", -250.0, -inf, inf, -inf, -250.0, {-250.0 + 2.5e-4, -250.0 - 2.5e-4}, true},
        {"at a lower bound, answers only within 2e-9 above it", 0.0, 0.0, 1.0, 0.0, 2e-9, {1e-6, 1e-7, 1e-8, 1e-9}, true},
        {"at an upper bound, answers only within 3e-8 below it", 10.0, 0.0, 10.0, 10.0 - 3e-8, 10.0,
         {10.0 - 1e-5, 10.0 - 1e-6, 10.0 - 1e-7, 10.0 - 1e-8}, true},
        {"free, answers only within 3e-8 below", 0.5, -inf, inf, 0.5 - 3e-8, 0.5,
         {0.5 + 1e-6, 0.5 - 1e-6, 0.5 + 1e-7, 0.5 - 1e-7, 0.5 + 1e-8, 0.5 - 1e-8}, true},
        // the usual step reaches the farther bound; the other side's steps lie below the nearer
        {"bounds on both sides", 0.5, 0.5 - 2e-8, 0.5 + 5e-7, 0.5 - 2e-8, 0.5 + 1e-8, {0.5 + 5e-7, 0.5 + 5e-8, 0.5 + 5e-9}, true},
        {"no answer off the point", 0.5, -inf, inf, 0.5, 0.5,
         {0.5 + 1e-6, 0.5 - 1e-6, 0.5 + 1e-7, 0.5 - 1e-7, 0.5 + 1e-8, 0.5 - 1e-8, 0.5 + 1e-9, 0.5 - 1e-9, 0.5 + 1e-10,
          0.5 - 1e-10},
         false},
        {"answers only closer than the shortest step", 0.5, 0.0, 1.0, 0.5 - 5e-11, 0.5 + 5e-11,
         {0.5 + 1e-6, 0.5 - 1e-6, 0.5 + 1e-7, 0.5 - 1e-7, 0.5 + 1e-8, 0.5 - 1e-8, 0.5 + 1e-9, 0.5 - 1e-9, 0.5 + 1e-10,
          0.5 - 1e-10},
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fake() = Fake{};
        auto* proc = oneColumn(k.x, k.lower, k.upper);
        auto* x = static_cast<ZQ_REALVARIABLE*>(z[0]);
        std::vector<double> seen;
        // H = -4 (Z - x): exact at every step, since the fake's step is the template's
        fake().behaviour = [&k, &seen](Call& c, long long& fail) {
            const double w = word(c, 2);
            seen.push_back(w);
            if (w < k.from || w > k.to) fail = 1;
            outWord(c, 0) = -4.0 * (w - k.x);
        };
        int status = 0;
        auto rows = jacobian(proc, 4, &status);
        ASSERT_GE(seen.size(), 1u);
        EXPECT_EQ(seen[0], k.x);
        ASSERT_EQ(seen.size(), 1 + k.trials.size());
        for (std::size_t i = 0; i < k.trials.size(); ++i) {
            EXPECT_NEAR(seen[i + 1], k.trials[i], 1e-13 * std::max(1.0, std::fabs(k.x))) << "trial " << i;
            EXPECT_GE(seen[i + 1], k.lower) << "trial " << i;
            EXPECT_LE(seen[i + 1], k.upper) << "trial " << i;
        }
        EXPECT_EQ(x->Real(), k.x);
        if (k.answered) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(rows[1], 4.0);
            EXPECT_FALSE(proc->derivativesStale());
            // served from the cache, with no further call
            EXPECT_EQ(jacobian(proc, 4), rows);
            EXPECT_EQ(fake().calls.size(), seen.size());
        } else {
            EXPECT_EQ(status, ZQ_ProcedureType::kRoutineFailed);
            EXPECT_EQ(rows[1], 0.0);
            EXPECT_TRUE(proc->derivativesStale());
        }
    }
}

TEST_F(Jacobian, DeclinedAndFailedColumns) {
    auto* proc = make<ZQProc_TEST_TPZ>();
    RecordingController controller;
    controller.declined = {p};
    proc->SetUpdateController(&controller);
    // the column of Z(C1) fails
    fake().behaviour = [](Call& c, long long& fail) {
        linearTPZ(c, fail);
        if (word(c, 2, 1) != 0.5) fail = 1;
    };
    int status = 0;
    auto rows = jacobian(proc, 5, &status);
    EXPECT_EQ(status, ZQ_ProcedureType::kRoutineFailed);
    EXPECT_NEAR(rows[1], -2.0, 1e-6);
    EXPECT_EQ(rows[2], 0.0);  // declined: no call
    EXPECT_NEAR(rows[3], -1.0, 1e-6);
    EXPECT_EQ(rows[4], 0.0);  // failed: zero, never stale garbage
    // the failed column's usual step, the other side, and four shorter steps on each side
    EXPECT_EQ(fake().calls.size(), 1u + 2u + 10u);
    EXPECT_TRUE(proc->derivativesStale());
    // a failed column is not served later as a success: the next request differences again
    fake().behaviour = linearTPZ;
    rows = jacobian(proc, 5, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(rows[4], -2.0, 1e-6);
    EXPECT_FALSE(proc->derivativesStale());
}

// A column that fails is told by its own cause, not by one of an earlier column whose usual step
// failed before its other side answered, and as the derivative it is: the routine answered at the
// point itself.
TEST_F(Jacobian, AFailedColumnIsToldByItsOwnCause) {
    auto* proc = make<ZQProc_TEST_TPZ>();
    fake().behaviour = [](Call& c, long long& fail) {
        linearTPZ(c, fail);
        if (word(c, 0) > 300.0) {
            eqx::routines::reportFailureCause("no answer above 300");
            fail = 1;
        }
        if (word(c, 2, 1) != 0.5) {
            eqx::routines::reportFailureCause("no answer off Z(C2) = 0.5");
            fail = 1;
        }
    };
    eqx::routines::clearFailureCause();
    int status = 0;
    auto rows = jacobian(proc, 5, &status);
    EXPECT_EQ(status, ZQ_ProcedureType::kRoutineFailed);
    EXPECT_NEAR(rows[1], -2.0, 1e-6) << "T from below";
    EXPECT_EQ(eqx::routines::failureCause(),
              "no derivative by an input at 0.5: the routine answers there, but at 0.500001 and at every shorter "
              "step within its bounds it has none (no answer off Z(C2) = 0.5)");
}

TEST_F(Jacobian, AFailedBasePointServesTheZeroFilledCache) {
    auto* proc = make<ZQProc_TEST_TPZ>();
    fake().behaviour = [](Call&, long long& fail) { fail = 1; };
    int status = 0;
    auto rows = jacobian(proc, 5, &status);
    EXPECT_EQ(status, ZQ_ProcedureType::kRoutineFailed);
    EXPECT_EQ(rows, (std::vector<double>{1.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(fake().calls.size(), 1u);
}

TEST_F(Jacobian, SeveralOutputsShareColumnsAndAreServedFromTheCache) {
    // MIXED: ID, N (no solver variables), K constant, M (2 x 1), NAMES (none), X constant;
    // outputs A and B (2): A = 2 M0 + 3 M1, B0 = 5 M0, B1 = 7 M1 + K
    ZQ_STRINGPARAMETER id{true};
    ZQ_INTEGERPARAMETER n{true};
    std::vector<ZQ_VarParam*> m{var(1.0), var(2.0)}, outs{var(0), var(0), var(0)};
    auto* proc = new ZQProc_TEST_MIXED(false, 0);
    owned.push_back(proc);
    for (int pass = 0; pass < 2; ++pass) {
        proc->AddArgument(&id);
        proc->AddArgument(&n);
        proc->AddArgument(4);
        proc->BeginArrayArgument();
        proc->SetDimension(2);
        proc->SetDimension(1);
        for (auto* e : m) proc->AddElement(e);
        proc->BeginArrayArgument();
        proc->SetDimension(0);
        proc->AddArgument(0.5);
        proc->AddArgument(outs[0]);
        proc->BeginArrayArgument();
        proc->SetDimension(2);
        proc->AddElement(outs[1]);
        proc->AddElement(outs[2]);
        proc->EndConstruction();
    }
    fake().behaviour = [](Call& c, long long&) {
        long long k;
        std::memcpy(&k, &word(c, 2), sizeof k);
        outWord(c, 0) = 2 * word(c, 3, 0) + 3 * word(c, 3, 1);
        outWord(c, 1, 0) = 5 * word(c, 3, 0);
        outWord(c, 1, 1) = 7 * word(c, 3, 1) + static_cast<double>(k);
    };
    const std::vector<double> expected{1, -2, -3, 1, -5, 0, 1, 0, -7};
    auto rows = jacobian(proc, 9);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(rows[i], expected[i], 1e-6) << i;
    const auto calls = fake().calls.size();
    EXPECT_EQ(jacobian(proc, 9), rows);  // from the cache, row by row
    EXPECT_EQ(fake().calls.size(), calls);
}

// Also where a column needs several trial values: a routine with no answer above the point.
TEST_F(Jacobian, TrialValuesLeaveNoTrace) {
    const std::function<void(Call&, long long&)> behaviours[] = {
        linearTPZ,
        [](Call& c, long long& fail) {
            linearTPZ(c, fail);
            if (word(c, 0) > 300.0 || word(c, 1) > 2.0 || word(c, 2, 0) > 0.25 || word(c, 2, 1) > 0.5) fail = 1;
        },
    };
    for (const auto& behaviour : behaviours) {
        auto* proc = make<ZQProc_TEST_TPZ>();
        t->AssignUser(SUValue(300.0));
        ZQ_Value ranked(0.25, 0, 5, 3);
        z[0]->Assign(&ranked);
        const ZQ_Provenance pBefore = p->provenance();
        const auto logBefore = eqx::Flowsheet::current().assignmentLog().size();
        fake().behaviour = behaviour;
        int status = -99;
        auto rows = jacobian(proc, 5, &status);
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(rows[1], -2.0, 1e-6);
        EXPECT_EQ(eqx::Flowsheet::current().assignmentLog().size(), logBefore);
        EXPECT_EQ(t->provenance(), ZQ_Provenance::User);
        EXPECT_EQ(t->Real(), 300.0);
        EXPECT_EQ(p->provenance(), pBefore);
        EXPECT_EQ(p->Real(), 2.0);
        EXPECT_EQ(z[0]->provenance(), ZQ_Provenance::Statement);
        EXPECT_EQ(z[0]->assignedLevel(), 5);
        EXPECT_EQ(z[0]->assignedStatement(), 3);
        EXPECT_EQ(z[0]->Real(), 0.25);
    }
}

}  // namespace
}  // namespace proctest
