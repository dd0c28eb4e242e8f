// The vessel's statements of groups 201 to 207 and 211 to 240: the vent and its run-time
// conditions, the inlet bookkeeping, the pressure controller, the cumulative duty, the heat
// options, the pot's volume or pressure, the mole weights, the feeds and their flash, the
// holdups and overflows, the balances, the outlets and the cumulative amounts.
//
// Which equations come under which options is worked out here from the statement tables alone
// and held against both passes for every combination of the options they read; golden files
// hold the programs of a table of configurations that emits every statement at least once.

#include <map>

#include <nlohmann/json.hpp>

#include "eqxcore/evaluator.h"
#include "eqxcore/procedure.h"
#include "support/golden.h"
#include "support/host_run.h"
#include "vessel/vessel_fixture.h"

namespace vesseltest {
namespace {

using Names = std::vector<std::string>;

// The groups of these statements; 208 to 210 (the reaction statements) lie between them.
bool ours(int offset) { return (offset >= 201 && offset <= 207) || (offset >= 211 && offset <= 240); }

struct Config {
    const char* phases = "Vapor-Liquid";
    const char* equilibrium = "Yes";
    const char* trueComponents = "No";
    const char* pressure = "Fixed";
    const char* mode = "Detailed";  // HTTRANSMODE
    const char* thermal = "Temperature";  // THERMALSPECSHORTCUT
    bool salts = false;
    bool vent = false;  // OUT_V connected
    int feeds = 0;      // IN_F connections F1, F2, ...
    bool draw = false;  // the OUT_D connection D1
    const char* pcfeed = "";
    int profiles = 0;  // NPROFV
};

std::string describe(const Config& c) {
    return std::string(c.phases) + ", equilibrium " + c.equilibrium + ", true components " + c.trueComponents +
           ", " + c.pressure + ", " + c.mode + "/" + c.thermal + (c.salts ? ", salts" : "") +
           (c.vent ? ", vent" : "") + ", " + std::to_string(c.feeds) + " feeds" + (c.draw ? ", a draw" : "") +
           ", PCFEED \"" + c.pcfeed + "\"";
}

// The equations of these groups in emission order, from the statement tables.
std::vector<Expected> expectedEquations(const Config& c, int nc) {
    std::vector<Expected> e;
    auto add = [&](const std::string& name, int group, int times = 1) {
        for (int k = 0; k < times; ++k) e.push_back({name, group});
    };
    auto eqn = [](int n) { return "ZQ_Eqn" + std::to_string(n); };
    auto statements = [&](int first, int last, int group) {
        for (int n = first; n <= last; ++n) add(eqn(n), group);
    };
    auto procedure = [&](const std::string& name, int group, int outputs) {
        for (int k = 0; k < outputs; ++k) e.push_back({name, group, true});
    };
    const bool calculated = same(c.pressure, "Calculated");
    const bool equilibrium = same(c.equilibrium, "Yes");
    const int n = c.feeds;
    int controlled = -1;  // the feed PCFEED names, ignoring case (the names differ in more than case)
    for (int f = 0; f < n; ++f)
        if (same(c.pcfeed, ("F" + std::to_string(f + 1)).c_str())) controlled = f;

    // vent, inlets, controller, cumulative duty
    if (c.vent && calculated) {
        add("ZQ_Eqn174/ZQ_Eqn175", 201);
        add("ZQ_Eqn176/ZQ_Eqn177", 201);
    } else {
        add(eqn(c.vent ? 173 : 178), 201);
    }
    add(eqn(179), 202);
    if (controlled >= 0 && calculated) statements(180, 184, 203);
    add(eqn(185), 204);
    // heat
    if (same(c.mode, "Shortcut")) {
        if (same(c.thermal, "Temperature")) {
            if (calculated) {
                add(eqn(186), 205);
            } else {
                statements(187, 190, 205);
                add("QCalc_TC", 205);
            }
        } else if (same(c.thermal, "Duty")) {
            add("QCalc_Duty", 205);
        } else if (same(c.thermal, "Coolant temperature")) {
            add("QCalc_Cool", 205);
        } else if (same(c.thermal, "User Subroutine")) {
            add(eqn(194), 205);
            procedure("QCalc_User", 205, 1 + c.profiles);
        }
    } else {
        add(eqn(196), 205);
    }
    add(eqn(calculated ? 197 : 198), 206);
    procedure(eqn(199), 207, nc);
    // feeds (every USEINLETFEEDFLOW true)
    for (int f = 0; f < n; ++f) {
        procedure(eqn(294), 211, 1);
        add(eqn(295), 211);
        if (f != controlled) add(eqn(296), 211);
    }
    if (!equilibrium) {
        add(eqn(297), 212, n);
        add(eqn(298), 212, n);
        add(eqn(299), 212, n);
        for (int f = 0; f < n; ++f) {
            if (c.salts) {
                procedure(eqn(300), 212, 2 * nc + 1);
            } else {
                add(eqn(301), 212);
                add(eqn(302), 212, nc);
            }
            add(eqn(303), 212);
            add(eqn(304), 212);
            add(eqn(305), 212, nc);
            for (int i = 0; i < nc; ++i) {
                add(eqn(306), 212);
                add(eqn(307), 212);
            }
            statements(308, 312, 212);
        }
    }
    // holdups
    add(eqn(313), 213);
    add(eqn(314), 214, nc);
    add(eqn(315), 215, nc);
    add(eqn(316), 216, nc);
    for (int s = 317; s <= 321; ++s) add(eqn(s), s - 100);
    add(eqn(322), 222, nc);
    add(eqn(323), 223);
    add(eqn(324), 224, n);
    // overflows
    const bool noVapour = among(c.phases, {"Liquid-FreeWater", "Liquid-Only"});
    const bool noLiquid = same(c.phases, "Vapor-Only");
    if (calculated) {
        if (noVapour) statements(325, 326, 225);
        else procedure(eqn(327), 225, 2);
        if (noLiquid) statements(328, 329, 225);
        else procedure(eqn(330), 225, 2);
    } else {
        add(eqn(noVapour ? 331 : 332), 225);
        add(eqn(333), 225);
        add(eqn(noLiquid ? 334 : 335), 225);
        add(eqn(336), 225);
    }
    // balances
    if (equilibrium) {
        for (int i = 0; i < nc; ++i) {
            if (same(c.trueComponents, "Yes")) {
                statements(337, 338, 226);
            } else {
                add(eqn(339), 226);
            }
        }
        add(eqn(340), 226, nc);
        add(eqn(341), 226, nc);
    } else {
        add(eqn(342), 226, nc);
        add(eqn(343), 226, nc);
        add(eqn(344), 226, nc);
        for (int i = 0; i < nc; ++i) statements(345, 346, 226);
    }
    add(eqn(calculated ? 348 : 347), 227);
    add("EnergyBalance", 228);
    // outlets and cumulative amounts
    if (c.draw) {
        statements(350, 352, 229);
        add(eqn(353), 229, nc);
        statements(354, 357, 229);
    }
    if (c.vent) {
        statements(358, 360, 230);
        add(eqn(361), 230, nc);
        statements(362, 364, 230);
        for (int i = 0; i < nc; ++i) statements(365, 366, 230);
        add(eqn(367), 230, nc);
        add(eqn(368), 230);
    }
    for (int i = 0; i < nc; ++i) statements(369, 370, 231);
    add(eqn(371), 232);
    add(eqn(372), 233);
    for (int s = 373; s <= 379; ++s) add(eqn(s), s - 139, s == 376 ? nc : 1);
    return e;
}

class VentToOutlets : public VesselTest {
protected:
    static inline const Names kComponents{"WATER", "METHANOL", "NACL"};

    // The vessel of a configuration, with the sub-models and user vectors its assignment
    // pass sizes.
    void configure(const Config& c, const Names& components = kComponents) {
        Names feeds;
        for (int f = 1; f <= c.feeds; ++f) feeds.push_back("F" + std::to_string(f));
        make(components, feeds, c.draw ? Names{"D1"} : Names{});
        if (c.vent) {
            std::string error;
            ASSERT_NE(eqx::connectPort(vessel, "OUT_V", "", error), nullptr) << error;
        }
        set(vessel->VALIDPHASES, SUValue(c.phases));
        set(vessel->PHASEEQUILIBRIUM, SUValue(c.equilibrium));
        set(vessel->TRUECOMPS, SUValue(c.trueComponents));
        set(vessel->PRESTYPE, SUValue(c.pressure));
        set(vessel->HTTRANSMODE, SUValue(c.mode));
        set(vessel->THERMALSPECSHORTCUT, SUValue(c.thermal));
        set(vessel->INCLSALTS, SUValue(c.salts));
        set(vessel->PCFEED, SUValue(c.pcfeed));
        set(vessel->NPROFV, SUValue(c.profiles));
        set(vessel->NRELQ, SUValue(1));
        sweep();
    }

    // The equation indices of these groups: the name (THEN/ELSE under a run-time condition)
    // and group offset.
    std::vector<Expected> emitted() const { return emittedIn(ours); }

    // These groups' equations as text: the index (from the first equation of group 201, and
    // again from that of group 211, so that the statements of other groups do not move it),
    // name, group offset, and the program token for token or the procedure with its bound
    // arguments; an ELSE equation under its THEN; then the conditions with their indices.
    std::string render() const {
        std::string out;
        const auto& slots = vessel->equations();
        int first201 = -1, first211 = -1;
        for (std::size_t q = 0; q < slots.size(); ++q) {
            const int g = slots[q].then.group - kBase;
            if (g >= 201 && first201 < 0) first201 = static_cast<int>(q);
            if (g >= 211 && first211 < 0) first211 = static_cast<int>(q);
        }
        auto line = [&](const eqx::Equation& e, int index, const std::string& branch) {
            const int offset = e.group - kBase;
            return "[" + std::to_string(index) + "] " + e.name + " +" + std::to_string(offset) + branch +
                   equationText(e, vessel) + "\n";
        };
        for (std::size_t q = 0; q < slots.size(); ++q) {
            const int g = slots[q].then.group - kBase;
            if (!ours(g)) continue;
            const int index = static_cast<int>(q) - (g >= 211 ? first211 : first201);
            const bool conditional = slots[q].condition >= 0;
            out += line(slots[q].then, index, conditional ? " then" : "");
            if (slots[q].otherwise.present) out += line(slots[q].otherwise, index, " else");
        }
        for (const eqx::Condition& c : vessel->conditions()) {
            out += "condition " + c.name + " then [" + std::to_string(c.firstThen - first201) + ".." +
                   std::to_string(c.lastThen - first201) + "]";
            for (const std::string& t : eqx::programTokens(c.program, vessel)) out += " " + t;
            out += "\n";
        }
        return out;
    }
};

const std::pair<const char*, const char*> kHeat[] = {{"Detailed", "Temperature"},
                                                     {"Shortcut", "Temperature"},
                                                     {"Shortcut", "Duty"},
                                                     {"Shortcut", "Coolant temperature"},
                                                     {"Shortcut", "User Subroutine"}};

// Every combination of the options these statements read, with and without two feeds (the
// second controlled, named in another letter case), with and without a draw: counting and emission give the
// same equations in the same groups, every program operand counted once and the condition
// operands not; which equations come, in which order and group, follows from the statement
// tables; a second emission repeats the first.
TEST_F(VentToOutlets, CountingAndEmissionAgreeForEveryCombination) {
    struct Balance {
        const char* equilibrium;
        const char* trueComponents;
    };
    const Balance balances[] = {{"Yes", "No"}, {"Yes", "Yes"}, {"No", "No"}};
    int combinations = 0;
    for (const char* phases : {"Vapor-Only", "Liquid-Only", "Vapor-Liquid"})
        for (const Balance& b : balances)
            for (const char* pressure : {"Fixed", "Calculated"})
                for (const auto& [mode, thermal] : kHeat)
                    for (const bool salts : {false, true})
                        for (const bool vent : {false, true})
                            for (const int feeds : {0, 2})
                                for (const bool draw : {false, true}) {
                                    const Config c{phases, b.equilibrium, b.trueComponents, pressure, mode, thermal,
                                                   salts,  vent,          feeds,            draw,     "f2", 2};
                                    SCOPED_TRACE(describe(c));
                                    configure(c);
                                    const Passes r = expectAgreement(expectedEquations(c, 3), ours);
                                    ASSERT_FALSE(HasFailure());
                                    const int conditionals = vent && same(pressure, "Calculated") ? 4 : 0;
                                    EXPECT_EQ(vessel->tally().conditionals, conditionals);
                                    EXPECT_EQ(vessel->emittedConditionals(), conditionals);
                                    expectPassesRepeat(r, [&] { return render(); });
                                    ++combinations;
                                }
    EXPECT_EQ(combinations, 3 * 3 * 2 * 5 * 2 * 2 * 2 * 2);
    EXPECT_TRUE(messages().empty()) << messages();
}

// The configurations of the golden files: together they emit every statement of these groups
// at least once.
TEST_F(VentToOutlets, GoldenPrograms) {
    const std::pair<const char*, Config> cases[] = {
        {"vented_calculated_vapor_only",
         {.phases = "Vapor-Only", .pressure = "Calculated", .vent = true, .feeds = 2, .draw = true, .pcfeed = "F1"}},
        {"vented_fixed_true_components_temperature_controller",
         {.phases = "Liquid-Only", .trueComponents = "Yes", .mode = "Shortcut", .vent = true, .feeds = 1}},
        {"calculated_temperature_liquid_only",
         {.phases = "Liquid-Only", .pressure = "calculated", .mode = "Shortcut"}},
        {"no_equilibrium_salts_duty",
         {.equilibrium = "No", .mode = "Shortcut", .thermal = "Duty", .salts = true, .feeds = 2, .draw = true}},
        {"no_equilibrium_coolant_vapor_only",
         {.phases = "Vapor-Only", .equilibrium = "no", .mode = "Shortcut", .thermal = "Coolant temperature",
          .feeds = 1}},
        {"user_heat_flux", {.mode = "shortcut", .thermal = "user subroutine", .profiles = 2}},
    };
    std::map<std::string, int> seen;
    for (const auto& [file, c] : cases) {
        SCOPED_TRACE(file);
        configure(c, {"WATER", "NACL"});
        const Passes r = passes();
        ASSERT_GE(r.counted, 0) << messages();
        ASSERT_EQ(r.emitted, r.counted) << messages();
        golden::expectMatches(std::string("vessel/vent_to_outlets_") + file + ".txt", render());
        for (const auto& slot : vessel->equations()) {
            ++seen[baseName(slot.then.name)];
            if (slot.otherwise.present) ++seen[slot.otherwise.name];
        }
    }
    for (int n = 173; n <= 379; ++n) {
        if (n == 200) n = 294;  // the reaction statements lie between
        const std::map<int, std::string> labels{
            {191, "QCalc_TC"}, {192, "QCalc_Duty"}, {193, "QCalc_Cool"}, {195, "QCalc_User"}, {349, "EnergyBalance"}};
        const std::string name = labels.count(n) ? labels.at(n) : "ZQ_Eqn" + std::to_string(n);
        EXPECT_GT(seen[name], 0) << name;
    }
}

// The controlled feed is the connection PCFEED names exactly, or its one match ignoring case;
// a feed whose mass flow is given instead takes no flow from its connection either.
TEST_F(VentToOutlets, TheControlledFeedAndGivenMassFlowsTakeNoInletFlow) {
    struct Case {
        Names feeds;
        const char* pcfeed;
        const char* controlled;  // the FM_FEED element of "ZQ_Eqn184", or null for no controller
        Names withInletFlow;     // the F_FEED elements of "ZQ_Eqn296"
    };
    const Case cases[] = {
        {{"F1", "F2"}, "f2", "FM_FEED(F2)", {"F_FEED(F1)"}},
        {{"F1", "F2"}, "", nullptr, {"F_FEED(F1)", "F_FEED(F2)"}},
        {{"F1", "F2"}, "F3", nullptr, {"F_FEED(F1)", "F_FEED(F2)"}},
        {{"Fa", "FA"}, "FA", "FM_FEED(FA)", {"F_FEED(Fa)"}},  // exact before ignoring case
        {{"Fa", "FA"}, "fa", nullptr, {"F_FEED(Fa)", "F_FEED(FA)"}},  // two matches ignoring case: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("PCFEED ") + c.pcfeed);
        make({"WATER"}, c.feeds);
        set(vessel->PRESTYPE, SUValue("Calculated"));
        set(vessel->PCFEED, SUValue(c.pcfeed));
        sweep();
        const Passes r = passes();
        ASSERT_EQ(r.emitted, r.counted) << messages();
        std::string controller;
        Names inletFlow;
        for (const auto& slot : vessel->equations()) {
            const eqx::Equation& e = slot.then;
            if (e.name == "ZQ_Eqn184") controller = eqx::operandName(e.program.at(1).elem, vessel);
            if (e.name == "ZQ_Eqn296") inletFlow.push_back(eqx::operandName(e.program.at(1).elem, vessel));
        }
        EXPECT_EQ(controller, c.controlled ? c.controlled : "");
        EXPECT_EQ(inletFlow, c.withInletFlow);
    }
    // the first feed's mass flow given, the second controlled: neither takes its inlet's flow
    make({"WATER"}, {"F1", "F2"});
    set(vessel->PRESTYPE, SUValue("Calculated"));
    set(vessel->PCFEED, SUValue("F2"));
    set(*vessel->USEINLETFEEDFLOW.Find("F1"), SUValue(false));
    sweep();
    const Passes r = passes();
    ASSERT_EQ(r.emitted, r.counted) << messages();
    EXPECT_EQ(std::count(r.names.begin(), r.names.end(), "ZQ_Eqn296"), 0);
    EXPECT_EQ(std::count(r.names.begin(), r.names.end(), "ZQ_Eqn295"), 2);
    EXPECT_EQ(std::count(r.names.begin(), r.names.end(), "ZQ_Eqn184"), 1);
    EXPECT_EQ(vessel->FM_FEED.Find("F1")->specValue(), ZQ_SPEC_FIXED);
}

// A feed whose component list is not the vessel's, in names or order, would have its fractions
// paired with the wrong components: counting stops naming the connection, and emission alone
// stops as well. Letter case does not make a name another.
TEST_F(VentToOutlets, AFeedListingOtherComponentsStopsCounting) {
    for (const char* own : {"METHANOL\"WATER\"", "WATER\"", "WATER\"METHANOL\"ETHANOL\""}) {
        SCOPED_TRACE(own);
        eqx::Flowsheet::current().reset();
        make({"WATER", "METHANOL"}, {"F1", "F2"});
        vessel->IN_F.CONNECTION.Find("F2")->ComponentList.setOwnList(ZQ_StrSetValue(own));
        sweep();
        const Passes r = passes();
        EXPECT_LT(r.counted, 0);
        EXPECT_NE(messages().find("ZQ_VESSMOD: IN_F connection F2 lists the components {"), std::string::npos)
            << messages();
        EXPECT_NE(messages().find("not the vessel's {WATER, METHANOL}"), std::string::npos) << messages();
        EXPECT_LT(emitAlone(), 0);
    }
    // the vessel's names in other letter cases are the same names
    eqx::Flowsheet::current().reset();
    make({"WATER", "METHANOL"}, {"F1", "F2"});
    vessel->IN_F.CONNECTION.Find("F2")->ComponentList.setOwnList(ZQ_StrSetValue("water\"Methanol\""));
    sweep();
    const Passes r = passes();
    EXPECT_GT(r.counted, 0) << messages();
    EXPECT_EQ(r.emitted, r.counted) << messages();
}

// ---- through the host ----------------------------------------------------------------------

struct Host {
    int code = -1;
    nlohmann::ordered_json doc;
    std::string err;
};
Host host(const std::string& args) {
    const hostrun::HostRun run = hostrun::eqxhost(args);
    Host h;
    h.code = run.code;
    h.err = run.err;
    if (run.code == 0) h.doc = nlohmann::ordered_json::parse(run.out);
    return h;
}

// As many equations as unknowns for the configurations meant to be square: phase equilibrium
// in apparent components, one or two phases, either pressure, every heat option, salts or
// not, the vent and a draw connected or not, reactions disabled or not.
TEST(VentToOutletsHost, SystemCountsAreEqualForTheSquareConfigurations) {
    const Names phaseSets{"Vapor-Only", "Liquid-Only", "Vapor-Liquid"};
    int row = 0;
    for (const std::string& phases : phaseSets)
        for (const char* pressure : {"Fixed", "Calculated"})
            for (const auto& [mode, thermal] : kHeat) {
                const bool salts = row % 2 == 1, reactions = row / 3 % 2 == 1;
                // The vent of a liquid-only pot has no vapour density, a condensed-phase draw
                // from a vapour-only pot no liquid density: those two are not square.
                const bool vent = row / 2 % 2 == 1 && phases != "Liquid-Only";
                const bool draw = row / 4 % 2 == 1 && phases != "Vapor-Only";
                ++row;
                const std::string line = "dump VESSMOD --json --components WATER,METHANOL,NACL --option VALIDPHASES=" +
                                         phases + " --option PRESTYPE=" + pressure + " --option HTTRANSMODE=" + mode +
                                         " --option 'THERMALSPECSHORTCUT=" + thermal + "' --value INCLSALTS=" +
                                         (salts ? "true" : "false") + (vent ? " --connect OUT_V" : "") +
                                         (draw ? " --connect OUT_D=D1" : "") + " --option DISABLEREACS=" +
                                         (reactions ? "No" : "Yes");
                SCOPED_TRACE(line);
                const Host h = host(line);
                ASSERT_EQ(h.code, 0) << h.err;
                const auto& system = h.doc["system"];
                EXPECT_EQ(system["unknowns"].get<int>(), system["equations"].get<int>());
            }
    EXPECT_EQ(row, 30);
}

// The configurations that are not square as written: no phase equilibrium, the free-water and
// three-phase sets, "Solid-Only", true components without an electrolyte flash, a draw from a
// vapour-only pot and the vent of a liquid-only one. With three components, since the
// free-water set's equations outnumber its unknowns by the number of components less two.
TEST(VentToOutletsHost, SystemCountsDifferForTheConfigurationsNotSquare) {
    const char* const configurations[] = {
        "--option PHASEEQUILIBRIUM=No",
        "--option VALIDPHASES=Liquid-FreeWater",
        "--option VALIDPHASES=Vapor-Liquid-FreeWater",
        "--option VALIDPHASES=Vapor-Liquid-Liquid",
        "--option VALIDPHASES=Solid-Only",
        "--option VALIDPHASES=Vapor-Only --option TRUECOMPS=Yes",
        "--option VALIDPHASES=Vapor-Only --connect OUT_D=D1",
        "--option VALIDPHASES=Liquid-Only --connect OUT_V",
    };
    for (const char* configuration : configurations) {
        const std::string line = std::string("dump VESSMOD --json --components WATER,METHANOL,BENZENE ") + configuration;
        SCOPED_TRACE(line);
        const Host h = host(line);
        ASSERT_EQ(h.code, 0) << h.err;
        const auto& system = h.doc["system"];
        EXPECT_NE(system["unknowns"].get<int>(), system["equations"].get<int>());
    }
    for (const auto& [components, surplus] :
         {std::pair{"WATER", -1}, std::pair{"WATER,METHANOL", 0}, std::pair{"WATER,METHANOL,BENZENE", 1}}) {
        const Host h = host(std::string("dump VESSMOD --json --option VALIDPHASES=Liquid-FreeWater --components ") +
                            components);
        ASSERT_EQ(h.code, 0) << h.err;
        const auto& system = h.doc["system"];
        EXPECT_EQ(system["equations"].get<int>() - system["unknowns"].get<int>(), surplus) << components;
    }
}

// A discharge time of zero makes the product flow infinite: the evaluation fails naming the
// equation, and nothing crashes.
TEST(VentToOutletsHost, AZeroDischargeTimeFailsTheEvaluationNamingTheEquation) {
    const Host h = host("eval VESSMOD --components WATER --value DISCHARGETIME=0 --json");
    EXPECT_EQ(h.code, 6);
    EXPECT_NE(h.err.find("ZQ_Eqn375"), std::string::npos) << h.err;
    EXPECT_NE(h.err.find("non-finite"), std::string::npos) << h.err;
}

}  // namespace
}  // namespace vesseltest
