// The model frame on its fixture types: descriptions and derives-from tests on every root
// kind and up a chain of generated bases; declaration, registration and destruction order
// from the row files; the assignment pass with its levels, hidden-set sweeps, hand-downs and
// guard; the passes' checked look-ups and self-checks; emission repeated.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxhost/dump.h"
#include "frame/probe.h"

FRAME_DEFINE(PROBE)

namespace {

using Names = std::vector<std::string>;

Names registeredNames(const ZQ_Container& c) {
    Names out;
    for (const auto& r : c.registrations()) out.push_back(r.name);
    return out;
}

bool reported(const std::string& text) {
    const auto& m = eqx::Flowsheet::current().messages();
    return std::find(m.begin(), m.end(), text) != m.end();
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fs = eqx::Flowsheet::current();
        fs.reset();
        fs.checkEquationNames = true;
        fs.setComponents({"WATER", "METHANOL"});
        probe::lifeLog().clear();
    }
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) (*it)->Release();
        eqx::Flowsheet::current().reset();
    }

    template <class T>
    T* make() {
        T* t = new T(true, nullptr);
        t->AddRef();
        owned.push_back(t);
        return t;
    }
    // A configuration registered as a global structure, with its phases and reactions.
    FX_CFG* configuration(const std::string& name, const char* phases, const char* reactions) {
        FX_CFG* c = make<FX_CFG>();
        eqx::Flowsheet::current().registerStructure(name, c);
        EXPECT_EQ(c->PHASES.AssignUser(SUValue(phases)), 0);
        EXPECT_EQ(c->RSET.AssignUser(SUValue(reactions)), 0);
        return c;
    }
    // The fixture model in full: configuration MAIN, one configuration sub-model on C1, two
    // user types, the detail sub-model and one product stream.
    FX_VESSEL* fullFixture() {
        configuration("MAIN", "Vapor,Liquid", "R1,R2");
        configuration("C1", "Vapor", "");
        FX_VESSEL* v = make<FX_VESSEL>();
        EXPECT_EQ(v->MODE.AssignUser(SUValue("Full")), 0);
        EXPECT_EQ(v->NCFG.AssignUser(SUValue(1)), 0);
        EXPECT_EQ(v->NUR.AssignUser(SUValue(2)), 0);
        v->PRODUCTS.CreateConnectionPort("S1", 0);
        build.addBlock(v);
        build.sweep();
        EXPECT_EQ(frame::find(v->CFGS, 1)->AssignUser(SUValue("C1")), 0);
        return v;
    }
    const eqx::Instance& instance(const ZQ_Container* c) {
        for (const auto& in : build.instances())
            if (in.object == c) return in;
        ADD_FAILURE() << "no instance";
        return build.instances().front();
    }

    std::vector<ZQ_Container*> owned;
    eqx::Build build;
};

// ---- description and derives-from ------------------------------------------------------------

TEST_F(FrameTest, DescriptionsFollowTheRootKindAndDerivationAsksTheBasesInTurn) {
    FX_CFG* cfg = make<FX_CFG>();
    FX_SUBX* subx = make<FX_SUBX>();
    ZQ_MATERIALPORT* port = make<ZQ_MATERIALPORT>();
    EXPECT_STREQ(cfg->ZQ_DefaultDESCRIPTION(), "Structure FX_CFG\tV12");
    EXPECT_STREQ(static_cast<FX_BASECFG*>(cfg)->FX_BASECFG::ZQ_DefaultDESCRIPTION(), "Structure FX_BASECFG\tV12");
    EXPECT_STREQ(subx->ZQ_DefaultDESCRIPTION(), "Model FX_SUBX\tV12");
    EXPECT_STREQ(port->ZQ_DefaultDESCRIPTION(), "Port MATERIALPORT\tV12");
    EXPECT_STREQ(cfg->TypeName(), "ZQ_FX_CFG");
    EXPECT_EQ(cfg->ZQ_DefaultDESCRIPTION(), cfg->ZQ_DefaultDESCRIPTION());  // one constant text

    const struct {
        ZQ_Container* type;
        const char* asked;
        bool answer;
    } cases[] = {
        {cfg, "Structure FX_CFG\tV12", true},
        {cfg, "structure fx_cfg\tv12", true},
        {cfg, "Structure FX_BASECFG\tV12", true},
        {cfg, "Structure FX_ATTR\tV12", true},
        {cfg, "Structure GENERICSTRUCTURE\tV12", true},
        {cfg, "Structure FX_REC\tV12", false},
        {cfg, "Structure FX_CFG V12", false},
        {cfg, "Structure FX_CFG", false},
        {cfg, nullptr, false},
        {subx, "Model FX_SUB\tV12", true},
        {subx, "MODEL FX_SUBX\tV12", true},
        {subx, "Model GENERICMODEL\tV12", true},
        {subx, "Structure FX_SUBX\tV12", false},
        {port, "Port MAINPORT\tV12", true},
        {port, "Port GENERICPORT\tV12", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "null");
        EXPECT_EQ(c.type->ContainerDerivesFrom(c.asked), c.answer);
    }
}

TEST_F(FrameTest, ReferencesAcceptTheirTypeAndTypesDerivedFromIt) {
    FX_CFG* cfg = make<FX_CFG>();
    FX_BASECFG* base = make<FX_BASECFG>();
    FX_REC* rec = make<FX_REC>();
    ZQ_GLOBALSTRUCTUREREFNAME<FX_BASECFG> toBase;
    ZQ_GLOBALSTRUCTUREREFNAME<FX_CFG> toCfg;
    EXPECT_TRUE(toBase.IsStructureOfType(cfg));
    EXPECT_TRUE(toBase.IsStructureOfType(base));
    EXPECT_FALSE(toCfg.IsStructureOfType(base));
    EXPECT_FALSE(toCfg.IsStructureOfType(rec));
    // CreateStructure builds a registered instance of the reference's type, without a reference taken
    ZQ_ModelType* created = toCfg.CreateStructure();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->refCount(), 0);
    EXPECT_TRUE(created->FindMember("RXNPARAM"));
    delete created;
}

// ---- members: order of declaration, registration and destruction -----------------------------

TEST_F(FrameTest, RowsDecideConstructionRegistrationAndReverseDestruction) {
    {
        PROBE p(true, nullptr);
        // rows in order; the hidden set after its array; the deferred row where it stands
        EXPECT_EQ(probe::lifeLog(), (Names{"+1", "+2", "+3", "+4", "+5"}));
        // the hidden set registered right before its array, D where its REGISTER row is
        EXPECT_EQ(registeredNames(p), (Names{"ComponentList", "A", "ZQ_V_SET1", "V", "E", "D", "Z", "G", "X", "R", "IN", "OUT"}));
        const auto& regs = p.registrations();
        auto named = [&](const char* n) {
            return *std::find_if(regs.begin(), regs.end(), [&](const auto& r) { return r.name == n; });
        };
        EXPECT_EQ(named("D").description, "registered after E");
        EXPECT_FALSE(named("ZQ_V_SET1").hasDescription);
        EXPECT_EQ(named("IN").direction, ZQ_DIR_INLET);
        EXPECT_EQ(named("OUT").direction, ZQ_DIR_OUTLET);
        EXPECT_EQ(named("Z").direction, ZQ_DIR_MEMBER);
        EXPECT_EQ(named("G").member->memberKind(), ZQ_MemberKind::Global);
        EXPECT_EQ(named("X").member->memberKind(), ZQ_MemberKind::External);
        EXPECT_EQ(named("R").member->memberKind(), ZQ_MemberKind::Structure);
        // a port held as a member registers its own members in itself, and is told its host port type
        EXPECT_EQ(p.IN.FindMember("AV"), &p.IN.AV);
        EXPECT_EQ(p.IN.hostPortType(), ZQ_HOSTPORT_DEFAULT);
        probe::lifeLog().clear();
    }
    EXPECT_EQ(probe::lifeLog(), (Names{"-5", "-4", "-3", "-2", "-1"}));
}

TEST_F(FrameTest, RegistrationGoesToTheOwnerOrNowhere) {
    PROBE quiet(false, nullptr);
    EXPECT_TRUE(quiet.registrations().empty());
    EXPECT_EQ(quiet.A.container(), nullptr);

    ZQ_GENERICMODEL holder(false, nullptr);
    FX_CFG owned(true, &holder);
    EXPECT_EQ(registeredNames(owned), (Names{"ComponentList"}));  // the root's own registration
    EXPECT_EQ(owned.owner(), &holder);
    EXPECT_EQ(holder.FindMember("RXNPARAM"), &owned.RXNPARAM);  // its own level
    EXPECT_EQ(holder.FindMember("RSET"), &owned.RSET);          // its base's
    EXPECT_EQ(holder.FindMember("CLASS"), &owned.CLASS);        // the base's base
    // every level keeps the owner
    EXPECT_EQ(static_cast<FX_ATTR&>(owned).FX_ATTR::owner(), &holder);
}

TEST_F(FrameTest, StructureChainRegistersEachLevelAfterItsBase) {
    FX_CFG* cfg = make<FX_CFG>();
    EXPECT_EQ(registeredNames(*cfg), (Names{"ComponentList", "CLASS", "PHASES", "RSET", "NRXN", "ZQ_RXNLIST_SET1", "RXNLIST",
                                            "COEF", "ZQ_RXNCLS_SET2", "RXNCLS", "ACTIVE", "EPS", "DUMMY", "ID", "RXNPARAM"}));
    // a structure held by value is built registered, with no owner
    EXPECT_EQ(cfg->DUMMY.FindMember("K"), &cfg->DUMMY.K);
    EXPECT_EQ(cfg->DUMMY.owner(), nullptr);
}

// ---- the assignment pass ---------------------------------------------------------------------

TEST_F(FrameTest, AssignmentsRunBaseFirstOneLevelDownWithHiddenSetsBeforeAndAfter) {
    FX_CFG* cfg = make<FX_CFG>();
    ASSERT_EQ(cfg->RSET.AssignUser(SUValue("R1,R2,R3")), 0);
    cfg->SetDims();
    auto& fs = eqx::Flowsheet::current();
    ASSERT_EQ(cfg->ExecuteAssignments(500, 7), 0);
    struct Record {
        std::string target;
        int level, statement;
    };
    std::vector<Record> got;
    for (const auto& r : fs.assignmentLog())
        if (r.target.find('(') == std::string::npos) got.push_back({r.target, r.level, r.statement});
    const std::vector<Record> expected{
        {"CLASS", 498, 1},                  // FX_ATTR, two levels down
        {"ZQ_RXNLIST_SET1#pass0", 499, 1},  // FX_BASECFG: hidden sets, then the rest, then again
        {"ZQ_RXNCLS_SET2#pass0", 499, 2},
        {"NRXN", 499, 3},
        {"EPS", 499, 4},
        {"ACTIVE", 499, 8},
        {"ZQ_RXNLIST_SET1#pass1", 499, 1},
        {"ZQ_RXNCLS_SET2#pass1", 499, 2},
        {"ID", 500, 1},  // FX_CFG
    };
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(got[i].target, expected[i].target);
        EXPECT_EQ(got[i].level, expected[i].level);
        EXPECT_EQ(got[i].statement, expected[i].statement);
    }
    // the first sweep sized the list from the count before the statements, the second after
    EXPECT_EQ(fs.assignmentLog()[1].value.Set().SetSize(), 0);
    EXPECT_EQ(cfg->ZQ_RXNLIST_SET1.contents().items(), (Names{"1", "2", "3"}));
    EXPECT_EQ(cfg->ZQ_RXNCLS_SET2.contents().items(), (Names{"1", "2"}));
    EXPECT_EQ(cfg->NRXN.v(), 3);
    for (const auto& r : fs.assignmentLog()) EXPECT_EQ(r.second, 7) << r.target;
}

// A base whose assignments fail stops nothing: every block of the level runs, in its order,
// and the base's status is what the pass returns.
struct FailingRoot : ZQ_GENERICMODEL {
    FailingRoot(bool initialise, ZQ_Container* owner) : ZQ_GENERICMODEL(initialise, owner) {}
    int ExecuteAssignments(int, int) override { return -3; }
};
class ON_FAILING_BASE : public frame::Frame<ON_FAILING_BASE, FailingRoot> {
    FRAME_TYPE(ON_FAILING_BASE)
    Names ran;
    void leadingAssignments(const frame::Assignments&) { ran.push_back("leading"); }
    void hiddenSets(const frame::HiddenSets& h) { ran.push_back("sets " + std::to_string(h.pass())); }
    void assignments(const frame::Assignments&) { ran.push_back("own"); }
};
FRAME_DEFINE(ON_FAILING_BASE)

TEST_F(FrameTest, AFailingBaseStopsNothingAndItsStatusIsReturned) {
    ON_FAILING_BASE* t = make<ON_FAILING_BASE>();
    EXPECT_EQ(t->ExecuteAssignments(10, 0), -3);
    EXPECT_EQ(t->ran, (Names{"leading", "sets 0", "own", "sets 1"}));
}

TEST_F(FrameTest, ATypeWithoutStatementsReturnsItsBasesResult) {
    // FX_REC's base answers 0; a level that only calls the base returns what the base returned
    FX_REC* rec = make<FX_REC>();
    EXPECT_EQ(rec->ExecuteAssignments(10, 0), 0);
    EXPECT_EQ(rec->K.Real(), 2.0);
    EXPECT_EQ(rec->K.assignedLevel(), 10);
}

TEST_F(FrameTest, ANonFiniteValueIsStoredNowhereAndReported) {
    configuration("MAIN", "Vapor", "R1");
    FX_VESSEL* v = make<FX_VESSEL>();
    ASSERT_EQ(v->SCALE.AssignUser(SUValue(0.0)), 0);
    build.addBlock(v);
    build.sweep();
    EXPECT_EQ(v->P.ZQ_UPPERValue(), 1e30);  // the type's own bound is kept
    EXPECT_TRUE(reported("ZQ_FX_VESSEL: statement 13 gives inf for P@UPPER; nothing is stored"));
}

TEST_F(FrameTest, HandDownsPutTheNameIntoTheChildsReferenceAndCreateNothing) {
    FX_VESSEL* v = fullFixture();
    ASSERT_EQ(build.run(), 0) << eqx::Flowsheet::current().messages().front();
    FX_SUB* sub = frame::find(v->SUBS, 1);
    FX_SUB* detail = frame::optional(v->DETAIL);
    ASSERT_TRUE(sub && detail);
    EXPECT_STREQ(sub->CFG.String(), "C1");
    EXPECT_EQ(sub->CFG.assignedLevel(), instance(v).level);  // the parent's level
    EXPECT_EQ(sub->CFG.assignedStatement(), 17);               // and ordinal
    EXPECT_STREQ(detail->CFG.String(), "MAIN");
    EXPECT_STREQ(frame::find(v->USR, 2, 1)->CFG.String(), "MAIN");
    EXPECT_EQ(eqx::Flowsheet::current().structures().size(), 2u);
}

TEST_F(FrameTest, AParentReferenceThatNamesNothingHandsNothingDown) {
    FX_VESSEL* lone = make<FX_VESSEL>();
    ASSERT_EQ(lone->NCFG.AssignUser(SUValue(1)), 0);
    ASSERT_EQ(lone->MODE.AssignUser(SUValue("Detailed")), 0);
    build.addBlock(lone);
    build.sweep();
    EXPECT_STREQ(frame::find(lone->SUBS, 1)->CFG.String(), "");     // CFGS(1) empty
    EXPECT_STREQ(frame::optional(lone->DETAIL)->CFG.String(), "");  // MAINCFG "MAIN", no such structure
    EXPECT_TRUE(eqx::Flowsheet::current().structures().empty());
}

// ---- the passes --------------------------------------------------------------------------------

TEST_F(FrameTest, EachLevelCountsItsOwnEquationsAfterItsBase) {
    FX_VESSEL* v = fullFixture();
    ASSERT_EQ(build.run(), 0) << eqx::Flowsheet::current().messages().front();
    for (const auto& m : eqx::Flowsheet::current().messages()) ADD_FAILURE() << m;
    FX_SUBX* user = frame::find(v->USR, 1, 1);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->tally().localCount, 5);
    EXPECT_EQ(user->ownEquationCount(), 1);
    EXPECT_EQ(static_cast<FX_SUB*>(user)->FX_SUB::ownEquationCount(), 4);
    EXPECT_EQ(user->storedGroupBase(), user->groupBase());
    // the base's equations come first, each level's groups on its own group base
    const auto& eqs = user->equations();
    ASSERT_EQ(eqs.size(), 5u);
    EXPECT_EQ(eqs[0].then.name, "Rate");
    EXPECT_EQ(eqs[4].then.name, "ZQ_Eqn1");
    EXPECT_EQ(eqs[4].then.group, user->storedGroupBase() + 1);
    // a structure counts nothing of its own and returns its base's count
    FX_CFG* main = dynamic_cast<FX_CFG*>(eqx::Flowsheet::current().structure("MAIN"));
    EXPECT_EQ(main->tally().localCount, 0);
    EXPECT_EQ(main->ownPatternCount(), 0);
}

TEST_F(FrameTest, TwoRunTimeConditionsInARowShareNoIndex) {
    FX_VESSEL* v = fullFixture();
    ASSERT_EQ(build.run(), 0);
    const auto& conds = v->conditions();
    ASSERT_EQ(conds.size(), 2u);
    EXPECT_EQ(conds[0].name, "ZQ_If6");
    EXPECT_EQ(conds[1].name, "ZQ_If9");
    EXPECT_EQ(conds[0].firstThen, conds[0].lastThen);
    EXPECT_EQ(conds[1].firstThen, conds[0].lastThen + 1);
    EXPECT_EQ(conds[1].lastThen, conds[1].firstThen + 1);
    for (int q = conds[0].firstThen; q <= conds[1].lastThen; ++q) {
        const auto& slot = v->equations()[static_cast<std::size_t>(q)];
        EXPECT_TRUE(slot.hasElse) << q;
        EXPECT_EQ(slot.condition, q == conds[0].firstThen ? 0 : 1);
    }
    EXPECT_EQ(v->equations()[static_cast<std::size_t>(conds[1].firstThen)].otherwise.name, "ZQ_Eqn12");
    EXPECT_EQ(v->tally().conditionals, 4);
    EXPECT_EQ(v->emittedConditionals(), 4);
}

TEST_F(FrameTest, EmittingOneInstanceTwiceGivesTheSameSystem) {
    FX_VESSEL* v = fullFixture();
    ASSERT_EQ(build.run(), 0);
    const eqx::Instance& in = instance(v);
    const std::string first = eqxhost::instanceJson(in).dump();
    const long long entries = v->patternEntriesWritten();
    const auto offset = static_cast<std::size_t>(
        std::find(build.patternRows().begin(), build.patternRows().end(), in.firstRow) - build.patternRows().begin());
    std::vector<long long> rows(static_cast<std::size_t>(entries)), cols(rows.size());
    long long* r = rows.data();
    long long* c = cols.data();
    v->clearEquations();
    v->setPatternWindow(r, r + entries, in.firstRow);
    EXPECT_EQ(v->JacPattern(r, c, nullptr), in.emitResult);
    EXPECT_EQ(eqxhost::instanceJson(in).dump(), first);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), build.patternRows().begin() + static_cast<long>(offset)));
    EXPECT_TRUE(std::equal(cols.begin(), cols.end(), build.patternCols().begin() + static_cast<long>(offset)));
}

TEST_F(FrameTest, CountingTakesNothingFromTheFrameworkHeap) {
    FX_VESSEL* v = fullFixture();
    ASSERT_EQ(build.run(), 0);
    ZQ_ModelType::m_stLastGroup = 0;
    const auto before = eqx::heapStats().allocations;
    EXPECT_EQ(v->SetUpEquations(), instance(v).countResult);
    EXPECT_EQ(eqx::heapStats().allocations, before);
}

TEST_F(FrameTest, AnArraySizedThroughAReferenceIsEmptyWhileItNamesNothing) {
    FX_VESSEL* v = make<FX_VESSEL>();
    build.addBlock(v);
    build.sweep();  // MAINCFG "MAIN", but no such structure
    EXPECT_TRUE(v->RRATE.elements().empty());
    configuration("MAIN", "Vapor", "R1,R2");
    build.sweep();
    EXPECT_EQ(v->RRATE.currentKeys(), (Names{"R1", "R2"}));
}

// A statement that needs what is missing: one message naming the model and the thing, a
// negative count, nothing emitted; the same seen only by emission stops emission.
struct MissingCase {
    probe::Fault fault;
    const char* message;
    bool counted;  // counting succeeds, emission fails
};

class Missing : public FrameTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(Missing, StopsThePassWithOneMessage) {
    const MissingCase& c = GetParam();
    ZQ_Global<ZQ_STRINGPARAMETER> other;
    if (c.fault == probe::Fault::MissingGlobal) {
        // a global of another kind under the same name: the link gives null
        other.AddProperty(nullptr, "G", nullptr, 0, false);
        ASSERT_NE(other.GlobalLink(), nullptr);
    }
    PROBE p(true, nullptr);
    p.fault = c.fault;
    build.addBlock(&p);
    EXPECT_LT(build.run(), 0);
    const eqx::Instance& in = build.instances().front();
    EXPECT_EQ(in.countResult >= 0, c.counted);
    EXPECT_EQ(in.emitted, c.counted);
    int own = 0;
    for (const auto& m : eqx::Flowsheet::current().messages())
        if (m.rfind("ZQ_PROBE: ", 0) == 0) ++own;
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(reported(c.message));
    if (!c.counted) {
        EXPECT_TRUE(p.equations().empty());
        EXPECT_EQ(p.tally().localCount, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, Missing,
    ::testing::Values(
        MissingCase{probe::Fault::MissingElement, "ZQ_PROBE: element Z(NOPE) does not exist", false},
        MissingCase{probe::Fault::NullOperand, "ZQ_PROBE: statement ZQ_Eqn4 has an operand that does not exist", false},
        MissingCase{probe::Fault::MissingArgument, "ZQ_PROBE: statement ZQ_Eqn6 binds V(1), which does not exist", false},
        MissingCase{probe::Fault::MissingGlobal, "ZQ_PROBE: global link G does not resolve", false},
        MissingCase{probe::Fault::NullOnEmission, "ZQ_PROBE: statement ZQ_Eqn5 has an operand that does not exist", true}));

// A test-mode check: one equation name from two statements is reported; one statement in a
// loop is not.
class NameCheck : public FrameTest, public ::testing::WithParamInterface<std::tuple<bool, probe::Fault>> {};

TEST_P(NameCheck, OneNameFromTwoStatementsIsReportedInTestMode) {
    const auto [checking, fault] = GetParam();
    eqx::Flowsheet::current().checkEquationNames = checking;
    PROBE p(true, nullptr);
    p.fault = fault;
    build.addBlock(&p);
    EXPECT_EQ(build.run(), 0);
    const auto& m = eqx::Flowsheet::current().messages();
    const bool said = std::any_of(m.begin(), m.end(), [](const std::string& s) {
        return s.rfind("ZQ_PROBE: equation name ZQ_Eqn7 comes from two statements (", 0) == 0;
    });
    EXPECT_EQ(said, checking && fault == probe::Fault::SameName);
    EXPECT_EQ(m.size(), said ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, NameCheck,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(probe::Fault::None, probe::Fault::SameName)));

// ---- look-up helpers ---------------------------------------------------------------------------

TEST_F(FrameTest, SetsAndElements) {
    using namespace frame;
    ZQ_SetValue a = ZQ_StrSetValue("A\"B\"C\"");
    ZQ_SetValue b = ZQ_StrSetValue("C\"A\"D\"");
    const Common common(a, b);
    EXPECT_EQ(common.set().items(), (Names{"A", "C"}));  // in the first set's order
    a.clear();                                            // the intersection owns its elements
    Names walked;
    for (const SetKey k : keys(common)) walked.push_back(std::to_string(k.index()) + k.str());
    EXPECT_EQ(walked, (Names{"0A", "1C"}));

    EXPECT_TRUE(oneOf("detailed", {"Detailed", "Full"}));
    EXPECT_FALSE(oneOf("Simple", {"Detailed", "Full"}));
    EXPECT_FALSE(oneOf(nullptr, {"Detailed"}));

    FX_VESSEL* v = make<FX_VESSEL>();
    build.addBlock(v);
    build.sweep();
    EXPECT_EQ(optional(v->DETAIL), nullptr);  // "Simple": the 0..1 array is empty
    EXPECT_EQ(find(v->Z, "METHANOL"), v->Z.Find("METHANOL"));
    EXPECT_EQ(find(v->ZI, 3), v->ZI.Find(3));
    EXPECT_EQ(find(v->ZI, 4), nullptr);
    ASSERT_EQ(v->MODE.AssignUser(SUValue("Detailed")), 0);
    build.sweep();
    EXPECT_NE(optional(v->DETAIL), nullptr);
    EXPECT_EQ(member(optional(v->DETAIL), &FX_SUB::RATE), &optional(v->DETAIL)->RATE);
    EXPECT_EQ(member(static_cast<FX_SUB*>(nullptr), &FX_SUB::RATE), nullptr);
}

// A statement walking a set finds each element by position while the array is in step with
// the set, by key otherwise; a key the array does not hold stops the pass with the element named.
TEST_F(FrameTest, AWalkedSetFindsItsElementsInStepOrNot) {
    using namespace frame;
    FX_VESSEL* v = make<FX_VESSEL>();
    build.addBlock(v);
    build.sweep();
    CountPass p(*v, 0, 0);
    const ZQ_SetValue reversed = ZQ_StrSetValue("METHANOL\"WATER\"");
    for (const ZQ_SetValue* s : {&v->ComponentList.contents(), &reversed})
        for (const SetKey c : keys(*s)) {
            ASSERT_NE(p.at(v->Z, c), nullptr);
            EXPECT_EQ(p.at(v->Z, c), v->Z.Find(c.text()));
        }
    EXPECT_EQ(p.at(static_cast<decltype(v->Z)*>(nullptr), SetKey(reversed, 0)), nullptr);
    EXPECT_FALSE(p.failed());  // a missing array was reported where it was looked up
    const ZQ_SetValue other = ZQ_StrSetValue("WATER\"ETHANOL\"");
    EXPECT_EQ(p.at(v->Z, SetKey(other, 1)), nullptr);
    EXPECT_TRUE(p.failed());
    EXPECT_TRUE(reported("ZQ_FX_VESSEL: element Z(ETHANOL) does not exist"));
}

// A name in a set: the item equal to it, else its one match ignoring case; two matches that
// differ only in case and no exact one find nothing, and say which two.
TEST_F(FrameTest, ANameStandsWhereItIsExactlyElseWhereItIsTheOneCaseInsensitiveMatch) {
    const ZQ_SetValue set = ZQ_StrSetValue("Feed\"FEED\"F3\"f4\"");
    struct Case {
        const char* name;
        int position, first, second;
    };
    const Case cases[] = {
        {"Feed", 0, -1, -1}, {"FEED", 1, -1, -1}, {"f3", 2, 2, -1}, {"F4", 3, 3, -1},
        {"feed", -1, 0, 1},  {"F5", -1, -1, -1},  {"", -1, -1, -1}, {nullptr, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        const frame::Match m = frame::match(set, c.name);
        EXPECT_EQ(m.position, c.position);
        EXPECT_EQ(m.first, c.first);
        EXPECT_EQ(m.second, c.second);
        EXPECT_EQ(m.ambiguous(), c.second >= 0);
    }
    EXPECT_EQ(frame::match(ZQ_SetValue(ZQ_VK_SET), "A").position, -1);
}

// What a reference names and the sets and attributes of instances that may not exist: an
// empty reference names nothing without a message, and every answer for none is empty or null.
TEST_F(FrameTest, ReferencesAndMembersThatMayNotExist) {
    using namespace frame;
    FX_SUB* s = make<FX_SUB>();
    EXPECT_EQ(deref(s->CFG), nullptr);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty());
    EXPECT_TRUE(contentsOf(deref(s->CFG), &FX_BASECFG::PHASES).empty());
    FX_CFG* c = configuration("MAIN", "Vapor,Liquid", "R1");
    ASSERT_EQ(s->CFG.AssignUser(SUValue("MAIN")), 0);
    EXPECT_EQ(deref(s->CFG), c);
    EXPECT_EQ(contentsOf(deref(s->CFG), &FX_BASECFG::PHASES).items(), (Names{"Vapor", "Liquid"}));

    ZQ_REALVARIABLE* none = nullptr;
    EXPECT_EQ(lowerOf(none), nullptr);
    EXPECT_EQ(upperOf(none), nullptr);
    EXPECT_EQ(specOf(none), nullptr);
    EXPECT_EQ(lowerOf(&s->RATE), s->RATE.LOWER());
    EXPECT_EQ(upperOf(&s->RATE), s->RATE.UPPER());
    EXPECT_EQ(specOf(&s->RATE), s->RATE.SPEC());
}

// Sets are held by address while a list is visited or walked: a temporary one does not compile.
template <class F>
concept TakesTemporarySet = requires(F f, const ZQ_SetValue& s) { frame::sum(s * s, f); };
template <class F>
concept TakesTemporaryCommon = requires(F f, const ZQ_SetValue& s) { frame::sum(frame::Common(s, s), f); };
auto anyTerm = [](const char*) { return frame::Real{{}, 1.0}; };
static_assert(!TakesTemporarySet<decltype(anyTerm)>);
static_assert(!TakesTemporaryCommon<decltype(anyTerm)>);
template <class S>
concept WalksTemporarySet = requires(const S& s) { frame::keys(s * s); };
template <class S>
concept WalksSet = requires(const S& s) { frame::keys(s); };
static_assert(!WalksTemporarySet<ZQ_SetValue>);
static_assert(WalksSet<ZQ_SetValue>);

}  // namespace
