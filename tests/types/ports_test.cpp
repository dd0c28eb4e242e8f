// Stream ports: registration, derivation by description, the assignment pass with its levels
// and precedence, the empty equation frame, and the material multiports.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/dump.h"
#include "support/golden.h"
#include "types/ports.h"

namespace {

// Resets the flowsheet before and after each test, so that components, preset globals, the
// assignment log and messages never carry from one test into the next.
class Ports : public ::testing::Test {
protected:
    void SetUp() override { eqx::Flowsheet::current().reset(); }
    void TearDown() override { eqx::Flowsheet::current().reset(); }
    // Ports size Z from this list, and the assignment pass splits composition over it.
    static void components(const std::vector<std::string>& names) { eqx::Flowsheet::current().setComponents(names); }
};

TEST_F(Ports, MaterialPortRegistersBaseThenOwnMembersInDeclarationOrder) {
    ZQ_MATERIALPORT port(true, nullptr);
    struct Expected {
        const char* name;
        const char* description;  // null: registered without one
    };
    // The two base members come first, without descriptions, then the material port's own members
    // in declaration order; AV is registered without a description.
    const Expected expected[] = {
        {"ComponentList", nullptr},
        {"IsConnected", nullptr},
        {"F", "Molar flow rate"},
        {"Z", "Mole fractions"},
        {"T", "Temperature"},
        {"P", "Pressure"},
        {"H", "Molar enthalpy"},
        {"V", "Molar Volume"},
        {"T_MAX", "Temperature upper limit (C)"},
        {"T_MIN", "Temperature lower limit (C)"},
        {"AV", nullptr},
    };
    const auto& regs = port.registrations();
    ASSERT_EQ(regs.size(), std::size(expected));
    for (std::size_t i = 0; i < regs.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(regs[i].name, expected[i].name);
        EXPECT_EQ(regs[i].hasDescription, expected[i].description != nullptr);
        if (expected[i].description) {
            EXPECT_EQ(regs[i].description, expected[i].description);
        }
        // Every member of this port registers with direction 0.
        EXPECT_EQ(regs[i].direction, 0);
    }
    EXPECT_EQ(port.FindMember("T"), &port.T);
    EXPECT_EQ(port.FindMember("T_MAX"), &port.T_MAX);
    EXPECT_STREQ(port.TypeName(), "ZQ_MATERIALPORT");

    // Built without initialisation nothing registers; with an owner, members go to the owner.
    ZQ_MATERIALPORT quiet(false, nullptr);
    // Built with false, the port registers nothing.
    EXPECT_TRUE(quiet.registrations().empty());
    ZQ_GENERICMODEL owner(false, nullptr);
    // With an owner the members register there: the owner finds F and H, but the port itself finds
    // no F.
    ZQ_MAINPORT owned(true, &owner);
    EXPECT_EQ(owner.FindMember("F"), &owned.F);
    EXPECT_EQ(owner.FindMember("H"), &owned.H);
    EXPECT_EQ(owned.FindMember("F"), nullptr);
}

TEST_F(Ports, DerivesFromEveryDescriptionUpItsChainIgnoringCase) {
    ZQ_MAINPORT main(false, nullptr);
    ZQ_MOLEFRACTIONPORT mole(false, nullptr);
    ZQ_MATERIALPORT material(false, nullptr);
    struct Case {
        const char* name;
        bool main, mole, material;
    };
    // A description matches a port when it names any type up its chain, with letter case ignored.
    // The main port matches all four types. The material port matches only its own type and the
    // generic one. A description without the tab and version matches none, and so does a model's
    // description.
    const Case cases[] = {
        {"port mainport\tv12", true, true, true},
        {"Port MOLEFRACTIONPORT\tV12", false, true, true},
        {"Port MATERIALPORT\tV12", false, false, true},
        {"Port GENERICPORT\tV12", true, true, true},
        {"Port MATERIALPORT", false, false, false},
        {"Model VESSMOD\tV12", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(main.ContainerDerivesFrom(c.name), c.main);
        EXPECT_EQ(mole.ContainerDerivesFrom(c.name), c.mole);
        EXPECT_EQ(material.ContainerDerivesFrom(c.name), c.material);
    }
    EXPECT_STREQ(mole.ZQ_DefaultDESCRIPTION(), "Port MOLEFRACTIONPORT\tV12");
}

TEST_F(Ports, AssignmentPassSplitsCompositionAndBoundsTemperatureByTheGlobals) {
    components({"A", "B", "C", "D"});
    ZQ_MATERIALPORT port(true, nullptr);
    port.SetDims();
    // Runs at level 500, and the 7 comes back as each log entry's second.
    ASSERT_EQ(port.ExecuteAssignments(500, 7), 0);

    // Every statement in the order made: MAINPORT's run two levels below the material
    // port's, the middle port has none, and the material port's read the globals back.
    struct Record {
        const char* target;
        double value;
        int level, statement;
    };
    // Four components give 1 / 4 = 0.25 each at level 498. The material port's five statements
    // follow at level 500, and T's bounds copy the T_MAX and T_MIN globals.
    const Record expected[] = {
        {"Z(A)", 0.25, 498, 1},          {"Z(B)", 0.25, 498, 1},         {"Z(C)", 0.25, 498, 1},
        {"Z(D)", 0.25, 498, 1},          {"T_MAX", 9726.85, 500, 1},     {"T_MIN", -253.15, 500, 2},
        {"AV", 1.0, 500, 3},             {"T@UPPER", 9726.85, 500, 4},   {"T@LOWER", -253.15, 500, 5},
    };
    const auto& log = eqx::Flowsheet::current().assignmentLog();
    ASSERT_EQ(log.size(), std::size(expected));
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(log[i].target, expected[i].target);
        EXPECT_EQ(log[i].value.Real(), expected[i].value);
        EXPECT_EQ(log[i].level, expected[i].level);
        EXPECT_EQ(log[i].statement, expected[i].statement);
        EXPECT_EQ(log[i].second, 7);
        EXPECT_EQ(log[i].status, 0);
    }

    // The values took: wider bounds than the type's own -246 and 5000.
    for (const char* c : {"A", "B", "C", "D"}) EXPECT_EQ(port.Z.Find(c)->Real(), 0.25) << c;
    EXPECT_EQ(port.T.UPPER()->Real(), 9726.85);
    EXPECT_EQ(port.T.LOWER()->Real(), -253.15);
    EXPECT_EQ(port.AV.Real(), 1.0);
    EXPECT_EQ(port.T_MAX->Real(), 9726.85);
}

TEST_F(Ports, HostValueOfAGlobalOutranksTheStatementAndBoundsT) {
    components({"A"});
    // A preset T_MAX of 400 outranks the statement's 9726.85 and passes into T's upper bound;
    // T_MIN isn't preset, so it keeps -253.15.
    eqx::Flowsheet::current().presetGlobal("T_MAX", SUValue(400.0));
    ZQ_MATERIALPORT port(true, nullptr);
    port.SetDims();
    port.ExecuteAssignments(500, 0);
    EXPECT_EQ(port.T_MAX->Real(), 400.0);
    EXPECT_EQ(port.T.UPPER()->Real(), 400.0);
    EXPECT_EQ(port.T.LOWER()->Real(), -253.15);
    // A lone component gets the whole 1.0.
    EXPECT_EQ(port.Z.Find("A")->Real(), 1.0);
}

TEST_F(Ports, NoComponentsAssignNoComposition) {
    ZQ_MATERIALPORT port(true, nullptr);
    port.SetDims();
    EXPECT_EQ(port.ExecuteAssignments(500, 0), 0);
    // With no components, Z has neither keys nor elements. The log then holds only the five
    // statements that don't depend on them.
    EXPECT_TRUE(port.Z.currentKeys().empty());
    EXPECT_TRUE(port.Z.elements().empty());
    EXPECT_EQ(port.AV.Real(), 1.0);
    std::vector<std::string> targets;
    for (const auto& r : eqx::Flowsheet::current().assignmentLog()) targets.push_back(r.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"T_MAX", "T_MIN", "AV", "T@UPPER", "T@LOWER"}));
}

TEST_F(Ports, FullBuildAddsNoEquationsAndKeepsTheGroupBase) {
    components({"A", "B"});
    ZQ_MATERIALPORT port(true, nullptr);
    eqx::Build build;
    build.addBlock(&port, "S1");
    // Pins the group base of the unnamed group to 4000; the port keeps it even though it writes no
    // equations.
    build.pinGroupBase("", 4000);
    EXPECT_EQ(build.run(), 0);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty());
    ASSERT_EQ(build.instances().size(), 1u);
    const eqx::Instance& in = build.instances()[0];
    // Both the counting and the emitting pass return 0 for this port.
    EXPECT_EQ(in.countResult, 0);
    EXPECT_EQ(in.emitResult, 0);
    EXPECT_EQ(port.tally().localCount, 0);
    EXPECT_EQ(port.storedGroupBase(), 4000);
    EXPECT_EQ(port.ownEquationCount(), 0);
    EXPECT_EQ(port.ownPatternCount(), 0);
    EXPECT_TRUE(port.equations().empty());
    EXPECT_EQ(build.totalEquations(), 0);
    // The build ran the assignments as well: two components give Z(B) = 1 / 2 = 0.5.
    EXPECT_EQ(port.Z.Find("B")->Real(), 0.5);
}

// The whole port as the host dumps it: members with their answers and values, no equations.
TEST_F(Ports, MaterialPortDumpMatchesGolden) {
    components({"A", "B"});
    // Presetting T_MIN to -40 changes T_MIN and T's lower bound, so the golden file holds that
    // value rather than -253.15.
    eqx::Flowsheet::current().presetGlobal("T_MIN", SUValue(-40.0));
    ZQ_MATERIALPORT port(true, nullptr);
    eqx::Build build;
    build.addBlock(&port);
    build.pinGroupBase("", 4000);
    ASSERT_EQ(build.run(), 0);
    golden::expectMatches("types/materialport.txt", eqxhost::dumpText(eqxhost::dumpDocument("MATERIALPORT", build)));
}

TEST_F(Ports, MultiportConnectionsAreMaterialPortsCountedAfterTheMultiportItself) {
    components({"A", "B"});
    ZQ_ZQ_MIMATERIALPORT inlet;
    // A new multiport counts only itself; each connection port adds one more.
    EXPECT_EQ(inlet.PortCount(), 1);
    EXPECT_EQ(inlet.FindMember("CONNECTION"), &inlet.CONNECTION);
    const auto& regs = inlet.registrations();
    const auto connection = std::find_if(regs.begin(), regs.end(), [](const auto& r) { return r.name == "CONNECTION"; });
    ASSERT_NE(connection, regs.end());
    EXPECT_TRUE(connection->hasDescription);
    EXPECT_EQ(connection->description, "Active Multiport connections");
    EXPECT_EQ(connection->direction, 0);
    EXPECT_FALSE(connection->flag);
    EXPECT_TRUE(inlet.ConnectionSet.contents().items().empty());

    // Each new connection is added to the connection names, in order; asking for a known
    // name again gives its port back and adds nothing.
    ZQ_MATERIALPORT* s1 = inlet.CreateConnectionPort("S1", 0);
    EXPECT_EQ(inlet.ConnectionSet.contents().items(), (std::vector<std::string>{"S1"}));
    ZQ_MATERIALPORT* s2 = inlet.CreateConnectionPort("S2", 0);
    EXPECT_EQ(inlet.ConnectionSet.contents().items(), (std::vector<std::string>{"S1", "S2"}));
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    EXPECT_NE(s1, s2);
    // Asking for S1 again gives back the same port and adds no name.
    EXPECT_EQ(inlet.CreateConnectionPort("S1", 0), s1);
    EXPECT_EQ(inlet.ConnectionSet.contents().items(), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(inlet.FindConnectionPort("S1"), s1);
    EXPECT_EQ(inlet.FindConnectionPort("S2"), s2);
    // A connection's port is a complete material port that registered its own members.
    EXPECT_EQ(s1->FindMember("AV"), &s1->AV);
    // A connection port has no owner, which is why it finds its own AV.
    EXPECT_EQ(s1->owner(), nullptr);
    // The multiport itself plus S1 and S2 makes 3.
    EXPECT_EQ(inlet.PortCount(), 3);

    int index = 0;
    // Index 0 names the multiport itself and is set to -1. Index 2 gives S2 and comes back as 1,
    // its place among the connections counted from zero.
    EXPECT_EQ(inlet.GetPort(index), &inlet);
    EXPECT_EQ(index, -1);
    index = 2;
    EXPECT_EQ(inlet.GetPort(index), s2);
    EXPECT_EQ(index, 1);

    ZQ_ZQ_MOMATERIALPORT outlet;
    // The outlet multiport also starts with a count of 1.
    EXPECT_EQ(outlet.PortCount(), 1);
}

}  // namespace
