// Binding, work-array layout, the calling forms and the call/skip rules.

#include <cmath>
#include <cstring>
#include <limits>

#include "procedures/support/procedure_classes.h"

namespace proctest {
namespace {

using Binding = ProcedureTest;

// Binds T, P, a four-component Z and output H through makeTPZ, then checks the work layout, the
// arguments of the residual call and its result.
TEST_F(Binding, WorkedExampleLayoutAndCallForm) {
    auto* cl = list({"A", "B", "C", "D"});
    auto *t = var(300), *p = var(2), *h = var(0);
    std::vector<ZQ_VarParam*> z{var(0.1), var(0.2), var(0.3), var(0.4)};
    auto* proc = makeTPZ<ZQProc_TEST_TPZ>(t, p, z, h, cl);

    // offsets b, b+1, b+2, b+2+nc with b = 1; nc + 3 words of which nc + 2 are inputs
    EXPECT_EQ(proc->ArgumentOffset(0), 0);
    // The stored offsets run one above ArgumentOffset: argument 0 reports 0 but stores 1, so the
    // table handed to the routine is one-based.
    EXPECT_EQ(*proc->ArgumentOffsetAddress(0), 1);
    EXPECT_EQ(*proc->ArgumentOffsetAddress(1), 2);
    EXPECT_EQ(*proc->ArgumentOffsetAddress(2), 3);
    EXPECT_EQ(*proc->ArgumentOffsetAddress(3), 7);
    // T, P, four Z words and H: 1 + 1 + 4 + 1 = 7 words; H, the only output word, sits at stored
    // offset 7.
    EXPECT_EQ(proc->words(), 7);
    EXPECT_EQ(proc->m_nOutputWords, 1);
    // Only Z has dimensions, so a single entry holds nc = 4 and the output's dimensions start at
    // entry 1, just past the inputs' entries.
    EXPECT_EQ(proc->dimensionEntries(), 1);
    EXPECT_EQ(proc->dimensionList()[0], 4);
    EXPECT_EQ(proc->firstOutputDimension(), 1);
    // Six inputs, T, P and four Z elements, all bound, with H as the one output element.
    EXPECT_EQ(proc->m_nBoundInputs, 6);
    EXPECT_EQ(proc->m_nInputElements, 6);
    EXPECT_EQ(proc->m_nOutputElements, 1);
    EXPECT_EQ(proc->m_nSolverInputs, 6);
    std::vector<ZQ_VarParam*> expected{t, p, z[0], z[1], z[2], z[3], h};
    // Elements are stored inputs first in binding order, then the output, matching the order of
    // the words.
    EXPECT_EQ(std::vector<ZQ_VarParam*>(proc->m_ppElements, proc->m_ppElements + 7), expected);

    fake().behaviour = linearTPZ;
    double r[1];
    int pos = 0;
    ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
    ASSERT_EQ(fake().calls.size(), 1u);
    const Call& c = fake().calls[0];
    // Call type 0 is a residual call, and the fail flag is preset to 1 before the routine runs.
    EXPECT_EQ(c.callType, 0);
    EXPECT_EQ(c.failPreset, 1);
    // Inputs and outputs share one work array; outputs are found through the offsets from argument
    // 3 on.
    EXPECT_EQ(c.work, proc->m_pWork);
    EXPECT_EQ(c.workOut, proc->m_pWork);
    EXPECT_EQ(c.inDims, proc->dimensionList());
    EXPECT_EQ(c.outDims, proc->dimensionList() + 1);
    EXPECT_EQ(c.inOffsets, proc->ArgumentOffsetAddress(0));
    EXPECT_EQ(c.outOffsets, proc->ArgumentOffsetAddress(3));
    EXPECT_EQ(c.nInEl, 6);
    EXPECT_EQ(c.nOutEl, 1);
    // The mode given at construction is passed through as the routine's integer argument.
    EXPECT_EQ(c.routineInt, ZQProc_TEST_TPZ::kMode);
    // arguments 8 and 9 hand on the framework's number by its address and its array as it is
    EXPECT_EQ(c.routineLong, &proc->m_routineLong);
    ASSERT_NE(proc->m_pRoutineReals, nullptr);
    EXPECT_EQ(c.routineReals, proc->m_pRoutineReals);
    EXPECT_EQ(c.derivatives, proc->m_pRoutineDerivatives);
    // the call is bracketed with the procedure's component list, and only the call
    EXPECT_EQ(c.currentList, (std::vector<std::string>{"A", "B", "C", "D"}));
    // Once the call returns, the flowsheet's current list is cleared again.
    EXPECT_EQ(eqx::Flowsheet::current().currentPropertiesList(), nullptr);
    // The fake's linear output here is 2*300 + 3*2 + 1*0.1 + 2*0.2 + 3*0.3 + 4*0.4 = 609; H holds
    // 0, so the residual is 0 - 609.
    const double hand = 2 * 300 + 3 * 2 + 0.1 + 2 * 0.2 + 3 * 0.3 + 4 * 0.4;
    EXPECT_DOUBLE_EQ(r[0], 0.0 - hand);
    // One residual written, so the position advances from 0 to 1.
    EXPECT_EQ(pos, 1);
}

// A class with every kind: text and integer scalars, an integer constant, a matrix, a text
// vector, a real constant, a scalar and a vector output.
struct MixedFixture : ProcedureTest {
    ZQ_STRINGPARAMETER id{true};
    ZQ_INTEGERPARAMETER n{true};
    std::vector<ZQ_VarParam*> m, names, b;
    std::vector<std::unique_ptr<ZQ_STRINGPARAMETER>> texts;
    ZQ_VarParam* a = nullptr;
    ZQProc_TEST_MIXED* proc = nullptr;

    // Builds a mixed procedure over a rows x cols matrix, nNames text names and nB outputs. Every
    // element is created once, then bound in two passes, each closed with EndConstruction, so both
    // passes see the same objects.
    void build(int rows, int cols, int nNames, int nB, const char* idText = "BLOCK1") {
        id.SetCurrentValue(idText);
        // A negative integer checks that the sign survives packing into its word.
        n.SetCurrentValue(-1.0);
        for (int i = 0; i < rows * cols; ++i) m.push_back(var(10 + i));
        for (int i = 0; i < nNames; ++i) {
            texts.push_back(std::make_unique<ZQ_STRINGPARAMETER>(true));
            // Names N0, N1 and so on give each text field a known content.
            texts.back()->SetCurrentValue(("N" + std::to_string(i)).c_str());
            names.push_back(texts.back().get());
        }
        a = var(0);
        for (int i = 0; i < nB; ++i) b.push_back(var(0));
        proc = new ZQProc_TEST_MIXED(false, 0);
        owned.push_back(proc);
        for (int pass = 0; pass < 2; ++pass) {
            proc->AddArgument(&id);
            proc->AddArgument(&n);
            proc->AddArgument(7);
            proc->BeginArrayArgument();
            proc->SetDimension(rows);
            proc->SetDimension(cols);
            for (auto* e : m) proc->AddElement(e);  // first index fastest
            proc->BeginArrayArgument();
            proc->SetDimension(nNames);
            for (auto* e : names) proc->AddElement(e);
            proc->AddArgument(2.5);
            proc->AddArgument(a);
            proc->BeginArrayArgument();
            proc->SetDimension(nB);
            for (auto* e : b) proc->AddElement(e);
            proc->EndConstruction();
        }
    }
};

TEST_F(MixedFixture, EveryKindPacksInItsPlace) {
    build(2, 3, 2, 3, "A_VERY_LONG_BLOCK_IDENTIFIER_THAT_EXCEEDS_FORTY_CHARS");
    // words: ID 5, N 1, K 1, M 6, NAMES 10, X 1 -> inputs 24; A 1, B 3
    const long long expectOffsets[] = {0, 5, 6, 7, 13, 23, 24, 25};
    // Offsets accumulate word counts: 0, then 5 after ID, 6, 7, 13 after six matrix words, 23
    // after two 5-word names, 24, 25.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(proc->ArgumentOffset(i), expectOffsets[i]) << i;
    // 24 input words plus A's 1 and B's 3 give 28.
    EXPECT_EQ(proc->words(), 28);
    EXPECT_EQ(proc->dimensionEntries(), 4);
    // Three input dimension entries (rows, cols, nNames) come before B's, so the output's
    // dimensions start at entry 3.
    EXPECT_EQ(proc->firstOutputDimension(), 3);
    // Each constant counts as one input element: ID, N, K, six M, two names and X make 12.
    EXPECT_EQ(proc->m_nInputElements, 1 + 1 + 1 + 6 + 2 + 1);
    // Bound inputs leave out the two constants K and X, so 12 - 2 = 10, and arguments 2 and 5 are
    // not bound.
    EXPECT_EQ(proc->m_nBoundInputs, 10);
    EXPECT_EQ(proc->m_nOutputElements, 4);
    EXPECT_FALSE(proc->IsBoundArgument(2));
    EXPECT_FALSE(proc->IsBoundArgument(5));

    double r[4];
    int pos = 0;
    ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
    ASSERT_EQ(fake().calls.size(), 1u);
    const Call& c = fake().calls[0];
    EXPECT_EQ(c.outDims, proc->dimensionList() + 3);
    EXPECT_EQ(c.outDims[0], 3);
    // a text longer than a field is cut to 40 characters; the next word is untouched
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&word(c, 0)), 40),
              std::string("A_VERY_LONG_BLOCK_IDENTIFIER_THAT_EXCEED"));
    long long nWord;
    std::memcpy(&nWord, &word(c, 1), sizeof nWord);
    // The work array is addressed as doubles, so integer words are copied out bytewise into 64-bit
    // integers; N's -1 fills its whole word.
    EXPECT_EQ(nWord, -1);
    long long kWord;
    std::memcpy(&kWord, &word(c, 2), sizeof kWord);
    EXPECT_EQ(kWord, 7);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(word(c, 3, i), 10 + i);
    const char* namesField = reinterpret_cast<const char*>(&word(c, 4));
    // Each name fills its own 40-character field padded with spaces, and the fields follow one
    // another.
    EXPECT_EQ(std::string(namesField, 40), "N0" + std::string(38, ' '));
    EXPECT_EQ(std::string(namesField + 40, 40), "N1" + std::string(38, ' '));
    EXPECT_EQ(word(c, 5), 2.5);
    // Four residuals, for A and three B elements, move the position to 4.
    EXPECT_EQ(pos, 4);

    // what dumps show: bound elements in binding order, constants as their values
    std::vector<std::string> inputs, outputs;
    proc->DescribeArguments(inputs, outputs);
    // Twelve inputs are listed, with constants shown as their values: K as 7 and X as 2.5.
    ASSERT_EQ(inputs.size(), 12u);
    EXPECT_EQ(inputs[2], "7");
    EXPECT_EQ(inputs[11], "2.5");
    EXPECT_EQ(outputs.size(), 4u);
}

TEST_F(MixedFixture, EmptySetsTakeNoWordsAndMakeNoEquations) {
    // Zero rows, zero names and zero B elements.
    build(0, 3, 0, 0);
    EXPECT_EQ(proc->ArgumentOffset(3), proc->ArgumentOffset(4));  // empty matrix
    EXPECT_EQ(proc->ArgumentOffset(4), proc->ArgumentOffset(5));  // empty text vector
    // Only A remains as an output element.
    EXPECT_EQ(proc->m_nOutputElements, 1);
    // Only ID and N are bound inputs, because the empty matrix and name vector add no elements.
    EXPECT_EQ(proc->m_nBoundInputs, 2);
}

TEST_F(Binding, BindingPastTheTablesIsRefusedNotWritten) {
    auto* cl = list({"A"});
    auto* proc = new ZQProc_TEST_TPZ(false, 7, cl);
    owned.push_back(proc);
    auto *t = var(1), *h = var(0);
    for (int pass = 0; pass < 2; ++pass) {
        proc->AddArgument(t);
        proc->AddArgument(t);
        proc->BeginArrayArgument();
        proc->SetDimension(1);
        proc->SetDimension(1);  // one dimension too many
        proc->AddElement(t);
        proc->AddArgument(h);
        proc->AddArgument(h);  // one argument too many
        proc->EndConstruction();
    }
    // Overrunning the dimension or argument tables marks the procedure failed instead of writing
    // past them. Evaluation then returns ZQ_kBadBinding without calling the routine.
    EXPECT_TRUE(proc->bindingFailed());
    double r[1];
    int pos = 0;
    EXPECT_EQ(proc->EvaluateResiduals(r, pos), ZQ_kBadBinding);
    EXPECT_TRUE(fake().calls.empty());
}

// The skip rule, for residual calls, pre-calls and post-calls.
struct SkipRule : ProcedureTest {
    ZQ_REALVARIABLE *t = nullptr, *p = nullptr, *h = nullptr;
    std::vector<ZQ_VarParam*> z;
    ZQProc_TEST_PAR* proc = nullptr;

    // Every test starts with T = 300, P = 1, H = 42 and two Z values of 0.5. The fake adds 1 to
    // the output word on any call but a pre-call, and writes 5 to the first derivative entry
    // whenever a derivative array is passed.
    void SetUp() override {
        ProcedureTest::SetUp();
        t = var(300);
        p = var(1);
        h = var(42);
        z = {var(0.5), var(0.5)};
        proc = makeTPZ<ZQProc_TEST_PAR>(t, p, z, h, list({"A", "B"}));
        fake().behaviour = [](Call& c, long long&) {
            if (c.callType != 1) outWord(c, 0) += 1.0;  // sees the preset output
            if (c.derivatives) c.derivatives[0] = 5.0;
        };
    }
    // Runs one residual evaluation and returns its status; the residual values are not inspected.
    int residual() {
        double r[1];
        int pos = 0;
        return proc->EvaluateResiduals(r, pos);
    }
    std::size_t calls() const { return fake().calls.size(); }
};

TEST_F(SkipRule, UnchangedInputsSkipChangedOrNaNInputsCall) {
    ASSERT_EQ(residual(), 0);
    EXPECT_EQ(fake().calls.back().callType, 0);
    EXPECT_EQ(outWord(fake().calls.back(), 0), 43.0);  // preset with the output's value, then +1
    // The inputs match the last call of the same type, so the routine is not called again.
    ASSERT_EQ(residual(), 0);
    EXPECT_EQ(calls(), 1u);
    t->SetCurrentValue(301.0);
    residual();
    EXPECT_EQ(calls(), 2u);
    t->SetCurrentValue(301.0);  // same value again
    residual();
    EXPECT_EQ(calls(), 2u);
    t->SetCurrentValue(std::numeric_limits<double>::quiet_NaN());
    residual();
    residual();
    EXPECT_EQ(calls(), 4u);  // NaN never compares equal
}

TEST_F(SkipRule, AlwaysCallAndProceduresWithoutInputsNeverSkip) {
    // The third switch forces a call every time, so two identical evaluations make two calls.
    ZQ_ProcedureType::SetTestSwitches(false, false, true);
    residual();
    residual();
    EXPECT_EQ(calls(), 2u);

    // A procedure with only an output has no inputs to compare, so both its evaluations call the
    // routine, bringing the total to 2 + 2 = 4.
    ZQ_ProcedureType::SetTestSwitches(false, false, false);
    auto* noin = new ZQProc_TEST_NOIN(false, 0);
    owned.push_back(noin);
    auto* y = var(0);
    for (int pass = 0; pass < 2; ++pass) {
        noin->AddArgument(y);
        noin->EndConstruction();
    }
    double r[1];
    for (int i = 0; i < 2; ++i) {
        int pos = 0;
        noin->EvaluateResiduals(r, pos);
    }
    EXPECT_EQ(calls(), 4u);
}

TEST_F(SkipRule, PreAndPostCalls) {
    // Call type 1 is a pre-call.
    ASSERT_EQ(proc->Precall(true), 0);
    EXPECT_EQ(fake().calls.back().callType, 1);
    EXPECT_EQ(proc->m_pRoutineDerivatives[0], 5.0);  // routine wrote it
    ASSERT_EQ(proc->Precall(true), 0);                 // right after a pre-call: skipped,
    EXPECT_EQ(calls(), 1u);
    EXPECT_EQ(proc->m_pRoutineDerivatives[0], 5.0);  // and the array is not cleared
    residual();
    EXPECT_EQ(calls(), 2u);  // a residual call after a pre-call is a new type
    fake().behaviour = [](Call& c, long long&) {
        EXPECT_EQ(c.derivatives[0], 0.0);  // cleared before a pre-call that runs
    };
    proc->Precall(true);  // unchanged inputs, still called
    EXPECT_EQ(calls(), 3u);

    ASSERT_EQ(proc->Postcall(true), 0);
    // Call type 2 is a post-call.
    EXPECT_EQ(fake().calls.back().callType, 2);
    proc->Postcall(true);
    EXPECT_EQ(calls(), 4u);  // post-call right after a post-call: skipped

    // A routine that sets its fail flag makes the residual return kRoutineFailed; the post-call
    // after it is skipped, so the count stays at 5.
    fake().behaviour = [](Call&, long long& fail) { fail = 1; };
    t->SetCurrentValue(310.0);
    EXPECT_EQ(residual(), ZQ_ProcedureType::kRoutineFailed);
    EXPECT_EQ(proc->Postcall(true), 0);  // after a failed call: skipped
    EXPECT_EQ(calls(), 5u);
}

TEST_F(SkipRule, PreAndPostCallsNeverWriteBack) {
    ZQ_ProcedureType::SetTestSwitches(false, true, false);
    fake().behaviour = [](Call& c, long long&) { word(c, 0) = 999.0; };
    proc->Precall(true);
    proc->Postcall(true);
    // Pre- and post-calls wrote 999 into T's work word, yet T keeps 300; only the residual call
    // copies the word back into T.
    EXPECT_EQ(t->Real(), 300.0);
    residual();
    EXPECT_EQ(t->Real(), 999.0);  // a values call does
}

TEST_F(Binding, LoadAndCheckFailures) {
    auto* cl = list({"A"});
    auto *t = var(1), *p = var(1), *h = var(5);
    std::vector<ZQ_VarParam*> z{var(1)};
    auto* proc = makeTPZ<ZQProc_TEST_TPZ>(t, p, z, h, cl);
    double r[1] = {-7.0};
    int pos = 0;
    auto& fs = eqx::Flowsheet::current();

    struct Case {
        const char* what;
        std::function<void()> arrange;
        int status;
        bool called;
        bool bracketed;
    };
    // The cases run in order and depend on one another. The routine is removed, then installed
    // with a null address, then installed again, so the later cases find it.
    const Case cases[] = {
        {"library missing", [] { eqx::routines::removeFake(kLib, "TEST_tpz"); }, ZQ_ProcedureType::kLibraryMissing, false, false},
        {"null address", [] { eqx::routines::installFake(kLib, "TEST_tpz", static_cast<eqx::routines::RawFunction>(nullptr)); },
         ZQ_ProcedureType::kRoutineMissing, false, false},
        {"routine failed", [] {
             eqx::routines::installFake(kLib, "TEST_tpz", &fake14);
             fake().behaviour = [](Call&, long long& fail) { fail = 1; };
         }, ZQ_ProcedureType::kRoutineFailed, true, true},
        {"non-finite output", [] { fake().behaviour = [](Call& c, long long&) { outWord(c, 0) = INFINITY; }; },
         ZQ_ProcedureType::kNonFiniteOutput, true, true},
        {"found once installed", [] { fake().behaviour = linearTPZ; }, 0, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.arrange();
        const std::size_t before = fake().calls.size();
        const int begins = fs.propertiesBegins;
        // Changing T each time defeats the skip rule, so every case that finds the routine calls
        // it.
        t->SetCurrentValue(t->Real() + 1);  // make a call needed
        pos = 0;
        EXPECT_EQ(proc->EvaluateResiduals(r, pos), k.status);
        // The position advances by the one output even when evaluation fails.
        EXPECT_EQ(pos, 1);
        EXPECT_EQ(fake().calls.size() - before, k.called ? 1u : 0u);
        EXPECT_EQ(fs.propertiesBegins - begins, k.bracketed ? 1 : 0);
        // Begin and end of the properties bracket stay balanced on every outcome, and the bracket
        // is entered only when the routine is actually called.
        EXPECT_EQ(fs.propertiesBegins, fs.propertiesEnds);
        if (k.status < 0) {
            // A failing evaluation leaves the residual array at -7.
            EXPECT_EQ(r[0], -7.0);  // nothing written
        }
    }
}

TEST_F(Binding, SixteenArgumentFormWithPatternLists) {
    auto *c = var(2.0), *e = var(3.0), *eps = var(1e-8), *term = var(0);
    auto* proc = new ZQProc_TEST_L4(false, 3);  // a mode that shows in argument 10
    owned.push_back(proc);
    for (int pass = 0; pass < 2; ++pass) {
        proc->AddArgument(c);
        proc->AddArgument(e);
        proc->AddArgument(eps);
        proc->AddArgument(term);
        proc->EndConstruction();
    }
    // The fake computes C to the power E and sets each derivative entry to 10 times its column
    // number.
    fake().behaviour = [](Call& k, long long&) {
        outWord(k, 0) = std::pow(word(k, 0), word(k, 1));
        for (long long j = 0; j < k.nDerivatives; ++j) k.derivatives[j] = 10.0 * static_cast<double>(k.derivCols[j]);
    };
    double rows[4];
    int pos = 0;
    // The first row entry, 1.0, belongs to the output; the three negated derivative entries
    // follow.
    ASSERT_EQ(proc->EvaluateJacobian(rows, pos), 0);
    ASSERT_EQ(fake().calls.size(), 1u);
    const Call& k = fake().calls[0];
    // Call type 4 is a Jacobian call.
    EXPECT_EQ(k.callType, 4);
    EXPECT_EQ(k.failPreset, 1);
    EXPECT_EQ(k.work, proc->m_pWork);
    EXPECT_EQ(k.workOut, proc->m_pWork);
    EXPECT_EQ(k.inDims, proc->dimensionList());
    EXPECT_EQ(k.outDims, proc->dimensionList());  // no array arguments: both address the spare entry
    EXPECT_EQ(k.inOffsets, proc->ArgumentOffsetAddress(0));
    EXPECT_EQ(k.outOffsets, proc->ArgumentOffsetAddress(3));
    EXPECT_EQ(k.routineLong, &proc->m_routineLong);
    ASSERT_NE(proc->m_pRoutineReals, nullptr);
    EXPECT_EQ(k.routineReals, proc->m_pRoutineReals);
    EXPECT_EQ(k.routineInt, 3);
    EXPECT_EQ(k.nDerivativesAt, &proc->m_nRoutineDerivatives);
    EXPECT_EQ(k.derivatives, proc->m_pRoutineDerivatives);
    // argument 14 is a word of the routine's own, none of the other arguments
    ASSERT_NE(k.scratch, nullptr);
    const std::vector<const void*> others{k.callTypeAt, k.work,      k.inDims,        k.inOffsets,   k.outOffsets,
                                          k.routineLong, k.routineReals, k.routineIntAt, k.nDerivativesAt,
                                          k.derivRows, k.derivCols, k.derivatives,   k.failAt};
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_NE(static_cast<const void*>(k.scratch), others[i]) << i;
    ASSERT_EQ(k.nDerivatives, 3);
    ASSERT_NE(k.derivRows, nullptr);
    // Three derivative entries, all in row 1, for columns 1, 2 and 3: one for each input, C, E and
    // EPS.
    EXPECT_EQ(std::vector<long long>(k.derivRows, k.derivRows + 3), (std::vector<long long>{1, 1, 1}));
    EXPECT_EQ(std::vector<long long>(k.derivCols, k.derivCols + 3), (std::vector<long long>{1, 2, 3}));
    // the rows are the negated routine derivatives
    EXPECT_EQ(std::vector<double>(rows, rows + 4), (std::vector<double>{1.0, -10.0, -20.0, -30.0}));
    double r[1];
    pos = 0;
    ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
    EXPECT_EQ(fake().calls.size(), 1u);  // same point, same call type: served
    // 2 to the power 3 is 8 and TERM holds 0, so the residual is 0 - 8.
    EXPECT_DOUBLE_EQ(r[0], 0.0 - 8.0);
}

TEST_F(Binding, OwnDerivativesSkipTheEntriesOfConstants) {
    auto *e = var(3.0), *eps = var(1e-8), *term = var(0);
    auto* proc = new ZQProc_TEST_L4(false, 0);
    owned.push_back(proc);
    for (int pass = 0; pass < 2; ++pass) {
        proc->AddArgument(2.0);  // a constant takes the first derivative entry
        proc->AddArgument(e);
        proc->AddArgument(eps);
        proc->AddArgument(term);
        proc->EndConstruction();
    }
    fake().behaviour = [](Call& k, long long&) {
        for (long long j = 0; j < k.nDerivatives; ++j) k.derivatives[j] = 10.0 * static_cast<double>(k.derivCols[j]);
    };
    double rows[3];
    int pos = 0;
    ASSERT_EQ(proc->EvaluateJacobian(rows, pos), 0);
    // The constant's entry, column 1, gives no row: after the 1.0 only columns 2 and 3 appear, as
    // -20 and -30.
    EXPECT_EQ(std::vector<double>(rows, rows + 3), (std::vector<double>{1.0, -20.0, -30.0}));
}

TEST(ConstProcValue, KindsConvertAndTextsStayInTheirField) {
    ConstProcValue v;
    v = 3;
    EXPECT_EQ(v.Real(), 3.0);
    v = 2.75;
    // Reading 2.75 as an integer gives 2.
    EXPECT_EQ(v.Integer(), 2);
    // A null text reads as an empty string and as zero.
    v = static_cast<const char*>(nullptr);
    EXPECT_STREQ(v.String(), "");
    EXPECT_EQ(v.Real(), 0.0);
    const std::string longText(60, 'x');
    v = longText.c_str();
    // A 60-character text is cut to the 40-character field.
    EXPECT_EQ(std::strlen(v.String()), 40u);
}

}  // namespace
}  // namespace proctest
