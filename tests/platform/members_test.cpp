#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "corvex/corvex.h"
#include "eqxcore/flowsheet.h"
#include "support/test_option.h"

namespace {

class Members : public ::testing::Test {
protected:
    void SetUp() override { eqx::Flowsheet::current().reset(); }
};

TEST_F(Members, StatementPrecedenceFollowsLevelsAndUserValuesWin) {
    ZQ_REALVARIABLE x(true);
    EXPECT_EQ(x.Real(), 1.0);  // root default
    ZQ_Value low(5.0, 0, 100, 1);
    ZQ_Value high(7.0, 0, 200, 1);
    ZQ_Value sameLater(8.0, 0, 200, 2);
    EXPECT_EQ(x.Assign(&low), 0);
    EXPECT_EQ(x.Assign(&high), 0);
    EXPECT_EQ(x.Assign(&low), 1);  // a lower level never replaces a higher one
    EXPECT_EQ(x.Real(), 7.0);
    EXPECT_EQ(x.Assign(&sameLater), 0);  // the later statement of one level wins
    EXPECT_EQ(x.Real(), 8.0);
    EXPECT_EQ(x.assignedLevel(), 200);
    EXPECT_EQ(x.assignedStatement(), 2);

    ASSERT_EQ(x.AssignUser(SUValue("3.5")), 0);
    EXPECT_EQ(x.Assign(&high), 1);
    EXPECT_EQ(x.Real(), 3.5);
    EXPECT_FALSE(x.IsDefaultAssignment());

    // An unranked value (trial or write-back) sets the current value only.
    ZQ_Value trial(9.0, 0x3E000000u);
    EXPECT_EQ(x.Assign(&trial), 0);
    EXPECT_EQ(x.Real(), 9.0);
    EXPECT_EQ(x.provenance(), ZQ_Provenance::User);
}

TEST_F(Members, StaleStatementValuesYieldToAnyLevelInTheNextSweep) {
    ZQ_REALVARIABLE x(true);
    ZQ_Value high(7.0, 0, 200, 1);
    ZQ_Value low(5.0, 0, 100, 1);
    x.Assign(&high);
    x.markAllStale();
    EXPECT_EQ(x.Assign(&low), 0);
    EXPECT_EQ(x.Real(), 5.0);
}

TEST_F(Members, KindConversionsAndMismatches) {
    ZQ_INTEGERPARAMETER i(true);
    ZQ_Value r(3.0, 0, 1, 1);
    EXPECT_EQ(i.Assign(&r), 0);
    EXPECT_EQ(i.Integer(), 3);
    ZQ_Value frac(3.7, 0, 1, 2);
    i.Assign(&frac);
    EXPECT_EQ(i.Integer(), 3);  // truncated and reported
    EXPECT_FALSE(eqx::Flowsheet::current().messages().empty());

    ZQ_REALVARIABLE x(true);
    ZQ_Value text("abc", 0, 1, 1);
    EXPECT_LT(x.Assign(&text), 0);
    ZQ_Value spec(4, 0, 1, 2);  // an integer 4 is a fixed specification
    EXPECT_EQ(x.SPEC()->Assign(&spec), 0);
    EXPECT_EQ(x.specValue(), ZQ_SPEC_FIXED);
    ZQ_Value three(3, 0, 1, 3);
    EXPECT_LT(x.SPEC()->Assign(&three), 0);

    auto& log = eqx::Flowsheet::current().assignmentLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().status, -1);
}

class TwoChoices : public ZQ_STRINGPARAMETER {
public:
    explicit TwoChoices(bool init) : ZQ_STRINGPARAMETER(false) { if (init) InitializeSystemAttributes(); }
    ZQ_Value* ZQ_DefaultVALUE() const override { static ZQ_Value v("No", 0u); return &v; }
    ZQ_Value* ZQ_DefaultVALID() const override { static ZQ_Value v(ZQ_StrSetValue("No\"Yes\""), 0u); return &v; }
};

TEST_F(Members, HostOptionValuesMustBeValidAndTakeTheListSpelling) {
    TwoChoices o(true);
    EXPECT_STREQ(o.v(), "No");
    EXPECT_EQ(o.AssignUser(SUValue("yes")), 0);
    EXPECT_STREQ(o.v(), "Yes");
    EXPECT_EQ(o.AssignUser(SUValue("Maybe")), -2);
    EXPECT_STREQ(o.v(), "Yes");
    // An option without a list takes any host value.
    ZQ_STRINGPARAMETER free(true);
    EXPECT_EQ(free.AssignUser(SUValue("anything")), 0);
}

TEST_F(Members, RootIntegerAttributesHaveFixedIds) {
    ZQ_INTEGERPARAMETER i(true);
    int id = 0;
    i.PropertyNameToId("upper", id);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(i.FindPropertyById(1), &i);
    EXPECT_EQ(i.FindPropertyById(2), i.FindProperty("LOWER"));
    EXPECT_EQ(i.FindPropertyById(9), nullptr);
}

TEST_F(Members, HeapFailureMakesFactoriesReturnNull) {
    eqx::failNthAllocation(1);
    ZQ_REALVARIABLE* v = new ZQ_REALVARIABLE(true);
    EXPECT_EQ(v, nullptr);
    eqx::failNthAllocation(0);
    const auto before = eqx::heapStats();
    auto* w = new ZQ_REALVARIABLE(true);
    ASSERT_NE(w, nullptr);
    delete w;
    const auto after = eqx::heapStats();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_GT(after.allocations, before.allocations);
}

TEST_F(Members, GlobalsAreSharedAndKindChecked) {
    ZQ_GENERICMODEL holder(true, nullptr);
    ZQ_Global<ZQ_REALPARAMETER> a, b;
    ZQ_Global<ZQ_STRINGPARAMETER> wrong;
    a.AddProperty(&holder, "R", nullptr, 0, false);
    ZQ_GENERICMODEL other(true, nullptr);
    b.AddProperty(&other, "R", nullptr, 0, false);
    wrong.AddProperty(&other, "r2", nullptr, 0, false);
    ASSERT_NE(a.GlobalLink(), nullptr);
    EXPECT_EQ(a.GlobalLink(), b.GlobalLink());
    EXPECT_EQ(a.GlobalLink()->Real(), 0.0);  // type default of the linked kind
    eqx::Flowsheet::current().presetGlobal("R", SUValue("8.31433"));
    ZQ_Value stmt(1.0, 0, 10000, 1);
    a.GlobalLink()->Assign(&stmt);
    EXPECT_DOUBLE_EQ(b.GlobalLink()->Real(), 8.31433);  // the host's value stays

    ZQ_Global<ZQ_STRINGPARAMETER> clash;
    clash.AddProperty(&other, "R", nullptr, 0, false);
    // Registered twice under one name in one container: reported; and as the global exists
    // with another kind, the link resolves to null.
    const auto& messages = eqx::Flowsheet::current().messages();
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [](const std::string& m) { return m.find("registered twice") != std::string::npos; }),
              messages.end());
    EXPECT_EQ(clash.GlobalLink(), nullptr);
    eqx::Flowsheet::current().reset();
}

constexpr char kModeType[] = "ZQ_TESTMODE";
constexpr char kModeDefault[] = "Fast";
constexpr char kModeValid[] = "Fast\"Slow\"";
using TestMode = TestOption<kModeType, kModeDefault, kModeValid>;

// A value the host gave a global that the global does not take is reported, naming the values
// it takes where it has a list: when the global is made after the value was given, and when it
// exists already. The global keeps its own value.
TEST_F(Members, APresetValueAGlobalRefusesIsReportedWithItsList) {
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.presetGlobal("MODE", SUValue("Bogus"));
    fs.presetGlobal("LIMIT", SUValue("warm"));
    ZQ_GENERICMODEL holder(true, nullptr);
    ZQ_Global<TestMode> mode;
    ZQ_Global<ZQ_REALPARAMETER> limit;
    mode.AddProperty(&holder, "MODE", nullptr, 0, false);
    limit.AddProperty(&holder, "LIMIT", nullptr, 0, false);
    ASSERT_NE(mode.GlobalLink(), nullptr);
    ASSERT_NE(limit.GlobalLink(), nullptr);
    fs.presetGlobal("mode", SUValue("Quick"));
    EXPECT_STREQ(mode.GlobalLink()->String(), "Fast");
    EXPECT_EQ(fs.messages(), (std::vector<std::string>{"value \"Bogus\" of global MODE is not one of: Fast, Slow",
                                                       "value \"warm\" does not fit global LIMIT",
                                                       "value \"Quick\" of global mode is not one of: Fast, Slow"}));
    fs.reset();
}

}  // namespace
