/*
 * Exercises a test vessel model from a shared fixture through the framework's pipeline: member
 * registration, a build that assigns values and creates sub-models, equation counting and
 * emission, multiport connections and host port connections. A test may call build(), which runs
 * one eqx::Build over the vessel and keeps the instance list it produced, so later checks can read
 * paths and per-instance results. Equation programs are compared as text from programText, which
 * turns each token into a kind-prefixed word in program order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "support/testmodel_fixture.h"

namespace {

// Collects member names in the order the container recorded them, so registration order can be
// compared as one vector.
std::vector<std::string> registeredNames(const ZQ_Container& c) {
    std::vector<std::string> out;
    for (const auto& r : c.registrations()) out.push_back(r.name);
    return out;
}

// Renders an equation program as space-separated tokens: operators by their code, reals through
// eqx::formatReal, integers cut to int, variables by path, and derivatives by the path of the
// attribute they are taken of. An operator 20 followed by variable P renders as "op:20 var:P".
std::string programText(const eqx::Equation& e) {
    std::string s;
    for (const auto& t : e.program) {
        if (!s.empty()) s += ' ';
        switch (t.kind) {
            case eqx::Token::Op: s += "op:" + std::to_string(t.op); break;
            case eqx::Token::Real: s += "real:" + eqx::formatReal(t.value); break;
            case eqx::Token::Int: s += "int:" + std::to_string(static_cast<int>(t.value)); break;
            case eqx::Token::Var: s += "var:" + t.elem->path(); break;
            case eqx::Token::Der: s += "der:" + t.elem->attributeOf()->path(); break;
        }
    }
    return s;
}

class TestModel : public TestModelFixture {
protected:
    // Runs a fresh build over the vessel alone and returns its status; tests treat 0 as success
    // and a negative value as failure. The instance list is copied out before the Build goes out
    // of scope, so it can be inspected afterwards.
    int build() {
        eqx::Build b;
        b.addBlock(vessel);
        int r = b.run();
        instances = b.instances();
        return r;
    }
    // Finds the slot whose then-branch, or else-branch when it has one, carries the name. It
    // returns null when none does, so callers assert before dereferencing.
    const eqx::EquationSlot* slotNamed(const ZQ_ModelType& m, const std::string& name) {
        for (const auto& s : m.equations())
            if (s.then.name == name || (s.hasElse && s.otherwise.name == name)) return &s;
        return nullptr;
    }

    // Instances of the most recent build(), in the order the build listed them.
    std::vector<eqx::Instance> instances;
};

// Inherited members register before the vessel's own; entry 3 is T, whose registered description
// is checked.
TEST_F(TestModel, RegistersBaseMembersFirstThenOwnInDeclarationOrder) {
    EXPECT_EQ(registeredNames(*vessel),
              (std::vector<std::string>{"ComponentList", "T_MAX", "MODE", "T", "P", "HOLDUP", "Z", "ZQ_SUB_SET1", "SUB",
                                        "CFG", "FEED", "OUTS"}));
    EXPECT_EQ(registeredNames(vessel->FEED), (std::vector<std::string>{"ComponentList", "IsConnected", "F", "T"}));
    EXPECT_EQ(registeredNames(vessel->OUTS),
              (std::vector<std::string>{"ComponentList", "IsConnected", "ConnectionSet", "CONNECTION"}));
    EXPECT_EQ(vessel->FEED.Direction(), 4);
    EXPECT_STREQ(vessel->registrations()[3].member->registeredDescription(), "Temperature");
    EXPECT_EQ(vessel->refCount(), 1);
    // A vessel constructed with false registers nothing.
    TM_VESSEL quiet(false, nullptr);
    EXPECT_TRUE(quiet.registrations().empty());
}

TEST_F(TestModel, AssignmentsCarryLevelAndStatementAndArraysFollowTheirSets) {
    ASSERT_EQ(build(), 0) << eqx::Flowsheet::current().messages().front();
    ASSERT_NE(vessel->Z.Find("A"), nullptr);
    EXPECT_DOUBLE_EQ(vessel->Z.Find("A")->Real(), 0.5);
    EXPECT_EQ(vessel->Z.Find("A")->assignedLevel(), 10000);
    EXPECT_EQ(vessel->Z.Find("A")->assignedStatement(), 3);
    // C is not in the component list, so Z has no element for it.
    EXPECT_EQ(vessel->Z.Find("C"), nullptr);
    EXPECT_DOUBLE_EQ(vessel->T.ZQ_UPPERValue(), 500.0);
    EXPECT_EQ(vessel->HOLDUP.specValue(), ZQ_SPEC_INITIAL);
    EXPECT_DOUBLE_EQ(cfg->K.Real(), 2.0);
    EXPECT_EQ(vessel->SUB.elements().size(), 0u);  // "Simple": no sub-model

    // The component list shrinks: the stale element is no longer found, and goes at the next sweep.
    eqx::Flowsheet::current().setComponents({"B"});
    // After the list drops A, lookup misses A at once, but the element count still includes it: 2
    // before the next build sweeps it out, 1 after.
    EXPECT_EQ(vessel->Z.Find("A"), nullptr);
    EXPECT_EQ(vessel->Z.elements().size(), 2u);
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(vessel->Z.elements().size(), 1u);
    EXPECT_DOUBLE_EQ(vessel->Z.Find("B")->Real(), 1.0);
    EXPECT_EQ(vessel->Z.Find("a"), nullptr);
}

TEST_F(TestModel, OptionBranchCreatesTheSubModelAndItsExternalLinkResolves) {
    // Setting MODE to "detailed" takes the option branch that creates SUB(1), whose T links out to
    // the vessel's own T.
    ASSERT_EQ(vessel->MODE.AssignUser(SUValue("detailed")), 0);
    ASSERT_EQ(build(), 0);
    TM_SUB* sub = vessel->SUB.Find(1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->T.ExternalLink(), &vessel->T);
    EXPECT_EQ(sub->path(), "SUB(1)");
    EXPECT_EQ(sub->Q.path(), "SUB(1).Q");
    std::vector<std::string> paths;
    for (const auto& in : instances) paths.push_back(in.path);
    // Global structures first, then the block depth first: array elements before ports.
    EXPECT_EQ(paths, (std::vector<std::string>{"MAIN", "", "SUB(1)", "FEED", "OUTS"}));
    const auto* eq = slotNamed(*vessel, "ZQ_Eqn4");
    ASSERT_NE(eq, nullptr);
    // The vessel's equation names SUB(1).Q, so a sub-model's variables are reachable from the
    // parent's program.
    EXPECT_EQ(programText(eq->then), "op:20 var:P op:22 var:SUB(1).Q real:10");
    ASSERT_EQ(sub->equations().size(), 1u);
    EXPECT_EQ(programText(sub->equations()[0].then), "op:20 var:SUB(1).Q op:21 real:2 var:T");
}

TEST_F(TestModel, CountingAndEmissionAgreeOnEquationsGroupsAndPattern) {
    ASSERT_EQ(build(), 0);
    const auto& fs = eqx::Flowsheet::current();
    for (const auto& m : fs.messages()) ADD_FAILURE() << m;
    // Groups are compared relative to the vessel's base, so the checks do not depend on where the
    // build placed the vessel's groups.
    const int base = vessel->groupBase();
    const auto& eqs = vessel->equations();
    // sum, holdup balance, P in the simple branch, holdup from the structure, the conditioned pair
    ASSERT_EQ(eqs.size(), 5u);
    EXPECT_EQ(eqs[0].then.name, "ZQ_Eqn1");
    EXPECT_EQ(programText(eqs[0].then), "op:20 op:44 var:Z(A) var:Z(B) op:0 real:1");
    EXPECT_EQ(eqs[1].then.name, "HoldupBalance");
    EXPECT_EQ(eqs[1].then.group - base, 2);
    EXPECT_EQ(programText(eqs[1].then), "op:20 der:HOLDUP op:20 var:FEED.F op:44 op:0");
    EXPECT_EQ(eqs[2].then.name, "ZQ_Eqn5");
    EXPECT_EQ(programText(eqs[3].then), "op:20 var:HOLDUP op:21 var:MAIN.K var:FEED.F");
    const auto& cond = eqs[4];
    ASSERT_TRUE(cond.hasElse);
    EXPECT_EQ(cond.then.name, "ZQ_Eqn8");
    EXPECT_EQ(cond.otherwise.name, "ZQ_Eqn9");
    EXPECT_EQ(cond.then.group - base, 8);
    EXPECT_EQ(cond.otherwise.group - base, 9);
    ASSERT_EQ(vessel->conditions().size(), 1u);
    const auto& c = vessel->conditions()[0];
    EXPECT_EQ(c.name, "ZQ_If7");
    // The condition covers one equation only: its first and last then-index are both 4.
    EXPECT_EQ(c.firstThen, 4);
    EXPECT_EQ(c.lastThen, 4);
    EXPECT_EQ(c.program.size(), 3u);
    // Two AddConditional calls for one equation index, and the condition's operands are not counted.
    EXPECT_EQ(vessel->tally().conditionals, 2);
    EXPECT_EQ(vessel->tally().localCount, 5);
    EXPECT_EQ(vessel->tally().groupLimitCalls, 6);
    // Every nonzero the counting pass announced is written by emission; a mismatch would mean the
    // two passes walked the statements differently.
    EXPECT_EQ(vessel->patternEntriesWritten(), vessel->tally().nonZeroCalls);
}

TEST_F(TestModel, MultiportConnectionsEnterTheBalance) {
    vessel->OUTS.CreateConnectionPort("S1", 0);
    vessel->OUTS.CreateConnectionPort("S2", 0);
    ASSERT_EQ(build(), 0);
    // Two connections plus the multiport itself make three ports. GetPort(0) returns the multiport
    // and sets the index to -1, while index 2 reaches the second connection.
    EXPECT_EQ(vessel->OUTS.PortCount(), 3);
    int index = 0;
    EXPECT_EQ(vessel->OUTS.GetPort(index), &vessel->OUTS);
    EXPECT_EQ(index, -1);
    index = 2;
    EXPECT_EQ(vessel->OUTS.GetPort(index), vessel->OUTS.FindConnectionPort("S2"));
    const auto* balance = slotNamed(*vessel, "HoldupBalance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(programText(balance->then),
              "op:20 der:HOLDUP op:20 var:FEED.F op:44 var:OUTS.CONNECTION(S1).F var:OUTS.CONNECTION(S2).F op:0");
}

TEST_F(TestModel, HostConnectionsMarkPortsConnected) {
    std::string error;
    // Port names match ignoring case: "feed" finds FEED.
    EXPECT_EQ(eqx::connectPort(vessel, "feed", "", error), &vessel->FEED);
    EXPECT_TRUE(vessel->FEED.IsConnected.v());
    ZQ_GENERICPORT* s1 = eqx::connectPort(vessel, "OUTS", "S1", error);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1, vessel->OUTS.FindConnectionPort("S1"));
    EXPECT_TRUE(s1->IsConnected.v());
    // Connecting with a connection name marks only that connection as connected, not the
    // multiport, and records the name in ConnectionSet.
    EXPECT_FALSE(vessel->OUTS.IsConnected.v());
    EXPECT_EQ(vessel->OUTS.ConnectionSet.contents().items(), (std::vector<std::string>{"S1"}));
    // A user value: no statement can disconnect it.
    ZQ_Value off(false, 0, 10000, 1);
    EXPECT_EQ(s1->IsConnected.Assign(&off), 1);

    // Each bad request returns null and leaves a message containing the listed fragment. T is a
    // variable, not a port, so it is reported like an unknown name.
    const struct {
        const char* port;
        const char* connection;
        const char* says;
    } bad[] = {
        {"NOPE", "", "no port"},
        {"OUTS", "", "needs a connection name"},
        {"FEED", "S9", "takes no connection name"},
        {"T", "", "no port"},
    };
    for (const auto& b : bad) {
        // Cleared so that each case's fragment is searched for in its own message only.
        error.clear();
        EXPECT_EQ(eqx::connectPort(vessel, b.port, b.connection, error), nullptr) << b.port;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

// A statement that reads through a reference the framework cannot resolve does not crash and
// is not dropped quietly: the count fails with one message of the model's own, and nothing
// of the vessel is emitted.
TEST_F(TestModel, MissingStructureFailsTheCountWithOneMessage) {
    ASSERT_EQ(vessel->CFG.AssignUser(SUValue("NOSUCH")), 0);
    EXPECT_LT(build(), 0);
    // The vessel's own instance records the failed count and that nothing was emitted for it.
    const auto block = std::find_if(instances.begin(), instances.end(), [&](const auto& in) { return in.object == vessel; });
    ASSERT_NE(block, instances.end());
    EXPECT_LT(block->countResult, 0);
    EXPECT_FALSE(block->emitted);
    EXPECT_TRUE(vessel->equations().empty());
    int reports = 0;
    for (const auto& m : eqx::Flowsheet::current().messages())
        if (m.rfind("ZQ_TM_VESSEL: ", 0) == 0) {
            ++reports;
            EXPECT_EQ(m, "ZQ_TM_VESSEL: structure reference CFG (\"NOSUCH\") does not resolve");
        }
    EXPECT_EQ(reports, 1);
}

}  // namespace
