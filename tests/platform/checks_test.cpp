// The framework's own checks of what a model emits, and the bookkeeping of the sweeps.

#include <gtest/gtest.h>

#include <algorithm>

#include "corvex/corvex.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "frame/passes.h"
#include "support/testmodel.h"

namespace {

using namespace frame;

// Looks for a substring anywhere in the current flowsheet's messages. A short fragment therefore
// matches inside a longer message, and an empty message list gives false.
bool reported(const std::string& part) {
    const auto& m = eqx::Flowsheet::current().messages();
    return std::any_of(m.begin(), m.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

// A model that can be told to emit something its counting did not describe.
class Faulty : public ZQ_GENERICMODEL {
public:
    // Each fault alters only what the emitting pass produces, so counting always sees the clean
    // model. ShortElse drops D, LongElse adds E, and UncountedGroup puts F in group 7 instead of
    // the counted 6.
    enum class Fault { None, ShortElse, LongElse, UncountedGroup };
    explicit Faulty(Fault f) : ZQ_GENERICMODEL(true, nullptr), fault(f) { X.AddProperty(this, "X", nullptr, 0, false); }
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model FAULTY\tV12"; }

    template <class Pass>
    void statements(Pass& p) {
        // The fault conditions below are gated on this flag, taken from the pass type. A pass
        // whose type does not report emitting runs the clean statements.
        const bool emitting = Pass::emitting;
        // Without a fault, both branches hold two equations (A, B against C, D). ShortElse leaves
        // ELSE with one and LongElse gives it three, which the expected messages name as fewer or
        // more ELSE than THEN.
        p.runtimeIf("ZQ_If1", greater(var(X), 0.0),
                    [&] {
                        p.equation("A", 1, var(X) - 1.0);
                        p.equation("B", 2, var(X) - 2.0);
                    },
                    [&] {
                        p.equation("C", 3, var(X) - 3.0);
                        if (!(emitting && fault == Fault::ShortElse)) p.equation("D", 4, var(X) - 4.0);
                        if (emitting && fault == Fault::LongElse) p.equation("E", 5, var(X) - 5.0);
                    });
        p.equation("F", emitting && fault == Fault::UncountedGroup ? 7 : 6, var(X));
    }
    int SetUpEquations() override {
        int n = ZQ_GENERICMODEL::SetUpEquations();
        // The last group number after the base class's setup is kept so that JacPattern's pass
        // numbers groups from the same start. JacPattern therefore depends on SetUpEquations
        // having run first.
        base = m_stLastGroup;
        CountPass p(*this, n, base);
        statements(p);
        return SetLocalEqnCount(p.count());
    }
    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override {
        ResetExpressions();
        // The emitting pass starts from the count the base class's JacPattern returns. This is
        // then compared against what the counting pass produced.
        EmitPass p(*this, ZQ_GENERICMODEL::JacPattern(rows, cols, eqs), base, rows, cols);
        statements(p);
        return p.count();
    }

    ZQ_REALVARIABLE X{true};
    Fault fault;
    int base = 0;
};

class Checks : public ::testing::Test {
protected:
    void SetUp() override { eqx::Flowsheet::current().reset(); }
    void TearDown() override { eqx::Flowsheet::current().reset(); }
};

struct FaultCase {
    Faulty::Fault fault;
    const char* says;  // null: nothing to report
};

class EmissionChecks : public Checks, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(EmissionChecks, EmissionThatDiffersFromCountingIsReported) {
    const FaultCase& c = GetParam();
    Faulty model(c.fault);
    eqx::Build b;
    b.addBlock(&model);
    b.run();
    if (c.says) {
        EXPECT_TRUE(reported(c.says)) << c.says;
    } else {
        // With no fault expected, every message is an error, and each is reported as its own
        // failure.
        for (const auto& m : eqx::Flowsheet::current().messages()) ADD_FAILURE() << m;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, EmissionChecks,
                         ::testing::Values(FaultCase{Faulty::Fault::None, nullptr},
                                           FaultCase{Faulty::Fault::ShortElse, "fewer ELSE than THEN"},
                                           FaultCase{Faulty::Fault::LongElse, "more ELSE than THEN"},
                                           FaultCase{Faulty::Fault::UncountedGroup, "which counting never opened"}));

TEST_F(Checks, EverySweepLetsStatementsReassertGlobalsAndDerivatives) {
    ZQ_GENERICMODEL holder(true, nullptr);
    ZQ_Global<ZQ_REALPARAMETER> g;
    g.AddProperty(&holder, "G", nullptr, 0, false);
    ZQ_Value high(500.0, 0, 10000, 1);
    g.GlobalLink()->Assign(&high);
    eqx::Build b;
    b.addBlock(&holder);
    // After the sweep, the level-10000 statement is no longer asserted, so the level-9900 one
    // below returns 0 and takes effect.
    b.sweep();
    // The enclosing level stopped asserting its value: a lower level's statement now applies.
    ZQ_Value low(9.0, 0, 9900, 1);
    EXPECT_EQ(g.GlobalLink()->Assign(&low), 0);
    EXPECT_EQ(g.GlobalLink()->Real(), 9.0);

    ZQ_REALVARIABLE x(true);
    ZQ_Value dHigh(2.0, 0, 10000, 1), dLow(3.0, 0, 100, 1);
    x.DERIVATIVE()->Assign(&dHigh);
    // markAllStale gives a derivative the same treatment outside a build: the level-10000 value
    // yields to one at level 100.
    x.markAllStale();
    EXPECT_EQ(x.DERIVATIVE()->Assign(&dLow), 0);
}

TEST_F(Checks, TimeDerivativesTakeTheirVariablesColumnFlagged) {
    auto& fs = eqx::Flowsheet::current();
    fs.setComponents({"A"});
    TM_CFG cfg(true, nullptr);
    fs.registerStructure("MAIN", &cfg);  // its equation uses HOLDUP itself
    TM_VESSEL vessel(true, nullptr);
    eqx::Build b;
    b.addBlock(&vessel);
    ASSERT_EQ(b.run(), 0);
    const long long holdup = eqx::Build::columnOf(&vessel.HOLDUP);
    const auto& cols = b.patternCols();
    // The vessel's time derivative of HOLDUP is the column with bit 62 set. Its own equation uses
    // HOLDUP plainly, so the unflagged column must also appear exactly once.
    EXPECT_EQ(std::count(cols.begin(), cols.end(), holdup | (1LL << 62)), 1);
    EXPECT_EQ(std::count(cols.begin(), cols.end(), holdup), 1);
}

class TwoChoices : public ZQ_STRINGPARAMETER {
public:
    explicit TwoChoices(bool init) : ZQ_STRINGPARAMETER(false) { if (init) InitializeSystemAttributes(); }
    ZQ_Value* ZQ_DefaultVALUE() const override { static ZQ_Value v("No", 0u); return &v; }
    ZQ_Value* ZQ_DefaultVALID() const override { static ZQ_Value v(ZQ_StrSetValue("No\"Yes\""), 0u); return &v; }
};

TEST_F(Checks, StatementValuesOutsideTheListAreKeptAndReported) {
    TwoChoices o(true);
    // "yes" differs from the list item "Yes" only in case and is taken without a message. "Maybe"
    // is in no spelling and is kept as given but reported.
    ZQ_Value yes("yes", 0, 1, 1);
    EXPECT_EQ(o.Assign(&yes), 0);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty());
    ZQ_Value maybe("Maybe", 0, 1, 2);
    EXPECT_EQ(o.Assign(&maybe), 0);
    EXPECT_STREQ(o.v(), "Maybe");
    EXPECT_TRUE(reported("Maybe"));
}

TEST_F(Checks, AMemberTakesOneFrameworkAllocationSoARefusalLeavesNothingHalfBuilt) {
    const auto before = eqx::heapStats();
    auto* v = new ZQ_REALVARIABLE(true);
    ASSERT_NE(v, nullptr);
    // A variable costs exactly one allocation. Failing the first allocation must therefore make
    // new return null with no block left behind. Passing 0 afterwards lets later allocations
    // succeed before live blocks are compared with the starting count.
    EXPECT_EQ(eqx::heapStats().allocations - before.allocations, 1);
    delete v;
    eqx::failNthAllocation(1);
    EXPECT_EQ(new ZQ_REALVARIABLE(true), nullptr);
    eqx::failNthAllocation(0);
    EXPECT_EQ(eqx::heapStats().liveBlocks, before.liveBlocks);
}

}  // namespace
