// The vessel's assignment pass: the records of one pass and the members it leaves, for a table
// of configurations, held against golden files; the protocol of the pass (levels, ordinals,
// both hidden-set sweeps, the globals it assigns); the sub-models each phase setting selects;
// the defaults computed from other members; the phase-layout chain; the controlled feed; the
// hand-downs into references that do not resolve; where procedure counts go.

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "eqxhost/dump.h"
#include "eqxhost/paths.h"
#include "support/golden.h"
#include "support/host_run.h"
#include "vessel/vessel_fixture.h"

namespace vesseltest {
namespace {

using Names = std::vector<std::string>;
using Records = std::vector<eqx::AssignmentRecord>;

constexpr int kTop = 10000;  // the level the framework gives a block

const char* kindOf(const SUValue& v) {
    switch (v.kind()) {
        case ZQ_VK_REAL: return "real";
        case ZQ_VK_INTEGER: return "int";
        case ZQ_VK_TEXT: return "text";
        case ZQ_VK_LOGICAL: return "logical";
        case ZQ_VK_SPEC: return "spec";
        case ZQ_VK_SET: return "set";
        default: return "?";
    }
}

// One record as a line: ordinal, target, kind and value, and the status when the value did
// not replace the target's (1: a user's value kept its place).
std::string line(const eqx::AssignmentRecord& r) {
    std::string s = std::to_string(r.statement) + " " + r.target + " := " + kindOf(r.value) + " " + r.value.toText();
    if (r.status != 0) s += "  [status " + std::to_string(r.status) + "]";
    return s;
}

class VesselAssignments : public VesselTest {
protected:
    // The records of one pass of the vessel, run again on the settled vessel.
    Records onePass(int level = kTop, int second = 0, int* status = nullptr) {
        auto& fs = eqx::Flowsheet::current();
        const std::size_t from = fs.assignmentLog().size();
        const int s = vessel->ExecuteAssignments(level, second);
        if (status) *status = s;
        return Records(fs.assignmentLog().begin() + static_cast<long>(from), fs.assignmentLog().end());
    }
    // The records of a target in one pass, in order.
    static Records of(const Records& all, const std::string& target) {
        Records out;
        for (const auto& r : all)
            if (r.target == target) out.push_back(r);
        return out;
    }
    static std::vector<int> ordinals(const Records& all) {
        std::vector<int> out;
        for (const auto& r : all) out.push_back(r.statement);
        return out;
    }
    // The sub-model instances the sweeps made, "PATH TYPE", in the build's order.
    Names subModels() {
        eqx::Build build;
        build.addBlock(vessel);
        EXPECT_EQ(build.sweep(), 0);
        Names out;
        for (const auto& in : build.instances())
            if (in.path.find('(') != std::string::npos) out.push_back(in.path + " " + in.object->TypeName());
        return out;
    }
    static double real(ZQ_VarParamProp* p) { return p ? p->Real() : -999.0; }
    static int specification(ZQ_Variable* v) { return v ? v->specValue() : -1; }

public:
    // A global structure of type T under `name`, released with the test.
    template <class T>
    T* structure(const std::string& name) {
        T* s = new T(true, nullptr);
        s->AddRef();
        structures.push_back(s);
        eqx::Flowsheet::current().registerStructure(name, s);
        return s;
    }
protected:
    void TearDown() override {
        release();
        for (ZQ_Container* s : structures) s->Release();
        structures.clear();
        VesselTest::TearDown();
    }
    std::vector<ZQ_Container*> structures;
};

// ---- golden records and members ------------------------------------------------------------

struct Configuration {
    const char* file;
    Names feeds, draws;
    std::function<void(VesselAssignments&, ZQ_VESSMOD&)> before;  // options, structures
    std::function<void(ZQ_VESSMOD&)> after;                          // on elements the sweep made
};

class AssignmentGolden : public VesselAssignments {
protected:
    // The block's member lines as the host dumps them, and the specification of every array
    // element that is a variable (the dump shows only their values).
    Names memberLines() {
        eqx::Build build;
        build.addBlock(vessel);
        EXPECT_EQ(build.sweep(), 0);
        std::istringstream in(eqxhost::dumpText(eqxhost::dumpDocument("VESSMOD", build)));
        Names out;
        std::string text;
        bool members = false;
        while (std::getline(in, text)) {
            if (text.rfind("instance ", 0) == 0) members = false;
            if (text == "  equations") members = false;
            if (members) out.push_back(text);
            if (text == "  members" && out.empty()) members = true;
        }
        for (const auto& r : vessel->registrations())
            if (auto* a = dynamic_cast<ZQ_ArrayBase*>(r.member))
                for (const auto& e : a->elements())
                    if (auto* v = dynamic_cast<ZQ_Variable*>(e.object))
                        out.push_back("    " + r.name + "(" + e.key + ")  spec=" + std::to_string(v->specValue()));
        return out;
    }
    // The elements of the vessel's sub-model arrays.
    Names elementsOfArrays() {
        Names out;
        for (const auto& s : subModels())
            if (s.find('.') == std::string::npos) out.push_back(s);
        return out;
    }
    std::string report(const Names& baseline) {
        std::string out = "messages\n";
        for (const auto& m : eqx::Flowsheet::current().messages()) out += "  " + m + "\n";
        out += "sub-models\n";
        for (const auto& s : elementsOfArrays()) out += "  " + s + "\n";
        // The globals' statements are the same in every configuration: the defaults' file has them.
        out += "records of one pass\n";
        const bool all = baseline.empty();
        for (const auto& r : onePass())
            if (all || r.statement > 157) out += "  " + line(r) + "\n";
        out += all ? "members\n" : "members that differ from the defaults' file\n";
        const std::set<std::string> same(baseline.begin(), baseline.end());
        for (const auto& m : memberLines())
            if (!same.count(m)) out += m + "\n";
        return out;
    }
};

void option(ZQ_VarParamProp& m, const char* value) { ASSERT_EQ(m.AssignUser(SUValue(value)), 0) << value; }

// A phase setting with one user-kinetics element and one reaction set active in the vapour
// and the first liquid, so that the layout statements of the setting show.
Configuration phases(const char* file, const char* validPhases) {
    return {file, {}, {},
            [validPhases](VesselAssignments& t, ZQ_VESSMOD& v) {
                ASSERT_EQ(t.structure<ZQ_ARTRXNCFG>("CFG1")->ACTIVEPHASE.AssignUser(SUValue("Vapor,Liquid1")), 0);
                option(v.VALIDPHASES, validPhases);
                ASSERT_EQ(v.NURID.AssignUser(SUValue(1)), 0);
                ASSERT_EQ(v.NRXNCFG.AssignUser(SUValue(1)), 0);
             },
            [](ZQ_VESSMOD& v) { option(*v.IRXNCFG.Find(1), "CFG1"); }};
}

const std::vector<Configuration>& configurations() {
    static const std::vector<Configuration> table{
        {"assign_defaults", {}, {}, nullptr, nullptr},
        phases("assign_vapor_only", "Vapor-Only"),
        phases("assign_liquid_only", "Liquid-Only"),
        phases("assign_liquid_freewater", "Liquid-FreeWater"),
        phases("assign_vapor_liquid", "Vapor-Liquid"),
        phases("assign_vapor_liquid_freewater", "Vapor-Liquid-FreeWater"),
        phases("assign_vapor_liquid_liquid", "vapor-liquid-liquid"),
        phases("assign_solid_only", "Solid-Only"),
        // the bulk phases and the feed flashes, one per feed
        {"assign_no_equilibrium", {"F1"}, {}, [](VesselAssignments&, ZQ_VESSMOD& v) { option(v.PHASEEQUILIBRIUM, "No"); },
         nullptr},
        // the electrolyte flash of a liquid, with the chemistry the component list names
        {"assign_true_components", {}, {},
         [](VesselAssignments& t, ZQ_VESSMOD& v) {
             eqx::Flowsheet::current().setComponentOption("CHEMISTRY", SUValue(ZQ_StrSetValue("G\"")));
             t.structure<ZQ_CHEMISTRY>("Chemistry.G");
             option(v.VALIDPHASES, "Liquid-Only");
             option(v.TRUECOMPS, "yes");
         },
         nullptr},
        // the vent open to a calculated pressure: the temperature follows the energy holdup
        {"assign_calculated_vent", {}, {},
         [](VesselAssignments&, ZQ_VESSMOD& v) {
             std::string error;
             ASSERT_NE(eqx::connectPort(&v, "OUT_V", "", error), nullptr) << error;
             option(v.PRESTYPE, "Calculated");
         },
         nullptr},
        // three feeds taking no inlet flow, the second (named in another case) controlled, and a draw
        {"assign_salts_feeds", {"F1", "F2", "F3"}, {"D1"},
         [](VesselAssignments&, ZQ_VESSMOD& v) {
             ASSERT_EQ(v.INCLSALTS.AssignUser(SUValue(true)), 0);
             option(v.PCFEED, "f2");
         },
         [](ZQ_VESSMOD& v) {
             for (const char* f : {"F1", "F2", "F3"}) ASSERT_EQ(v.USEINLETFEEDFLOW.Find(f)->AssignUser(SUValue(false)), 0);
         }},
        // two reaction sets, active in {Vapor, Liquid} and in {Liquid2}, and two user-kinetics elements
        {"assign_reactions", {}, {},
         [](VesselAssignments& t, ZQ_VESSMOD& v) {
             ASSERT_EQ(t.structure<ZQ_ARTRXNCFG>("CFG1")->ACTIVEPHASE.AssignUser(SUValue("Vapor,Liquid")), 0);
             ASSERT_EQ(t.structure<ZQ_ARTRXNCFG>("CFG2")->ACTIVEPHASE.AssignUser(SUValue("Liquid2")), 0);
             ASSERT_EQ(v.NRXNCFG.AssignUser(SUValue(2)), 0);
             ASSERT_EQ(v.NURID.AssignUser(SUValue(2)), 0);
             option(v.BLOCKID, "B1");
             ASSERT_EQ(v.V.AssignUser(SUValue(2.5)), 0);
         },
         [](ZQ_VESSMOD& v) {
             option(*v.IRXNCFG.Find(1), "CFG1");
             option(*v.IRXNCFG.Find(2), "CFG2");
         }},
        // a configuration and a chemistry named but not there: nothing is handed on from them
        {"assign_unresolved", {}, {},
         [](VesselAssignments& t, ZQ_VESSMOD& v) {
             eqx::Flowsheet::current().setComponentOption("CHEMISTRY", SUValue(ZQ_StrSetValue("H\"")));
             ASSERT_EQ(t.structure<ZQ_ARTRXNCFG>("CFG2")->ACTIVEPHASE.AssignUser(SUValue("Vapor,Liquid1")), 0);
             option(v.TRUECOMPS, "Yes");
             ASSERT_EQ(v.NRXNCFG.AssignUser(SUValue(2)), 0);
         },
         [](ZQ_VESSMOD& v) {
             option(*v.IRXNCFG.Find(1), "NOPE");
             option(*v.IRXNCFG.Find(2), "CFG2");
         }},
    };
    return table;
}

TEST_F(AssignmentGolden, RecordsAndMembersOfEachConfiguration) {
    Names baseline;
    for (const Configuration& c : configurations()) {
        SCOPED_TRACE(c.file);
        eqx::Flowsheet::current().reset();
        make({"WATER", "METHANOL"}, c.feeds, c.draws);
        if (c.before) c.before(*this, *vessel);
        sweep();
        if (c.after) {
            c.after(*vessel);
            sweep();
        }
        golden::expectMatches(std::string("vessel/") + c.file + ".txt", report(baseline));
        if (baseline.empty()) baseline = memberLines();
        release();
        for (ZQ_Container* s : structures) s->Release();
        structures.clear();
    }
}


// ---- the protocol of the pass ----------------------------------------------------------------

// Called with level L and second number a: every value carries (a, L, ordinal); the globals come
// first in ordinal order, then the hidden sets (sweep 0), the vessel's own statements in ordinal
// order, the hidden sets again (sweep 1); the base's status is returned.
TEST_F(VesselAssignments, OnePassCarriesItsNumbersAndRunsItsBlocksInOrder) {
    make({"WATER", "METHANOL"}, {"F1"});
    int status = -99;
    const Records r = onePass(500, 7, &status);
    EXPECT_EQ(status, 0);
    for (const auto& x : r) {
        EXPECT_EQ(x.level, 500) << x.target;
        EXPECT_EQ(x.second, 7) << x.target;
    }
    std::vector<int> globals, sweep0, own, sweep1;
    for (const auto& x : r) {
        const bool hidden = x.target.find("#pass") != std::string::npos;
        if (hidden) (x.target.find("#pass0") != std::string::npos ? sweep0 : sweep1).push_back(x.statement);
        else (x.statement <= 157 ? globals : own).push_back(x.statement);
    }
    std::vector<int> oneTo157(157), sets(25);
    for (int k = 0; k < 157; ++k) oneTo157[static_cast<std::size_t>(k)] = k + 1;
    for (int k = 0; k < 25; ++k) sets[static_cast<std::size_t>(k)] = 158 + k;
    EXPECT_EQ(globals, oneTo157);
    EXPECT_EQ(sweep0, sets);
    EXPECT_EQ(sweep1, sets);
    EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
    EXPECT_EQ(own.front(), 183);
    EXPECT_EQ(own.back(), 513);
    // the blocks do not interleave: the first sweep right after the globals, the second last
    const auto firstSweep0 = std::find_if(r.begin(), r.end(), [](const auto& x) { return x.statement == 158; });
    ASSERT_NE(firstSweep0, r.end());
    EXPECT_EQ(firstSweep0 - r.begin(), 157);
    EXPECT_EQ(r.back().target, "ZQ_L2COMP_SET1#pass1");
}

// Two vessels give the flowsheet's globals the same values under the same ordinals: the
// linked objects, shared, are assigned, an empty set included.
TEST_F(VesselAssignments, TheGlobalsAreTheFlowsheetsOwnObjects) {
    make({"WATER"});
    ZQ_VESSMOD* other = dynamic_cast<ZQ_VESSMOD*>(Factory());
    ASSERT_NE(other, nullptr);
    other->SetDims();
    const Records first = onePass();
    auto& fs = eqx::Flowsheet::current();
    const std::size_t from = fs.assignmentLog().size();
    other->ExecuteAssignments(kTop, 0);
    const Records second(fs.assignmentLog().begin() + static_cast<long>(from), fs.assignmentLog().begin() + static_cast<long>(from) + 157);
    for (std::size_t k = 0; k < 157; ++k) {
        EXPECT_EQ(second[k].target, first[k].target);
        EXPECT_EQ(second[k].statement, first[k].statement);
        EXPECT_EQ(second[k].value.toText(), first[k].value.toText());
    }
    EXPECT_EQ(vessel->BAR_TO_N_M2.GlobalLink(), other->BAR_TO_N_M2.GlobalLink());
    EXPECT_EQ(fs.findGlobal("BAR_TO_N_M2"), vessel->BAR_TO_N_M2.GlobalLink());
    EXPECT_EQ(vessel->BAR_TO_N_M2->v(), 100000.0);
    EXPECT_EQ(vessel->TAMB->specValue(), ZQ_SPEC_FIXED);
    EXPECT_EQ(vessel->GLOBALMAX_SITES->specValue(), ZQ_SPEC_FREE);
    const Records empty = of(first, "CAUSR1COMPS");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].value.isSet());
    EXPECT_EQ(empty[0].value.Set().SetSize(), 0);
    other->Release();
}

// ---- optional sub-models ---------------------------------------------------------------------

// Which optional sub-models each phase setting selects, by phase equilibrium and true
// components; letter case does not matter.
TEST_F(VesselAssignments, EachPhaseSettingSelectsItsSubModels) {
    const Names bulk{"PFLASH2NE_CHRGFEED", "PFLASH2NE_CONFEED"};
    auto plus = [](Names a, const Names& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* phases;
        Names apparent, trueComponents, noEquilibrium;
    };
    const Case cases[] = {
        {"Vapor-Only", {"PVAP"}, {"PVAP"}, plus({"PVAPBULK"}, bulk)},
        {"liquid-only", {"PLIQ"}, {"PELIQ"}, plus({"PLIQBULK"}, bulk)},
        {"Vapor-Liquid", {"PFLASH2"}, {"PEFLASH2"}, plus({"PVAPBULK", "PLIQBULK"}, bulk)},
        {"Liquid-FreeWater", {"PLIQW"}, {"PLIQW"}, plus({"PLIQBULK", "PLIQ1BULK", "PLIQ2BULK"}, bulk)},
        {"Vapor-Liquid-FreeWater", {"PFLASH3"}, {"PFLASH3"}, plus({"PLIQBULK", "PLIQ1BULK", "PLIQ2BULK"}, bulk)},
        {"VAPOR-LIQUID-LIQUID", {"PFLASH3"}, {"PFLASH3"}, plus({"PLIQBULK", "PLIQ1BULK", "PLIQ2BULK"}, bulk)},
        {"Solid-Only", {}, {}, plus({"PLIQBULK"}, bulk)},
    };
    const char* const arrays[] = {"PVAP",     "PLIQ",      "PELIQ",     "PFLASH2",           "PEFLASH2",
                                  "PLIQW",    "PFLASH3",   "PSOL",      "PVAPBULK",          "PLIQBULK",
                                  "PLIQ1BULK", "PLIQ2BULK", "PFLASH2NE_CHRGFEED", "PFLASH2NE_CONFEED"};
    make({"WATER"}, {"F1"});
    for (const Case& c : cases)
        for (const auto& [equilibrium, truecomps] :
             {std::pair{"Yes", "No"}, std::pair{"yes", "yEs"}, std::pair{"No", "Yes"}}) {
            SCOPED_TRACE(std::string(c.phases) + " " + equilibrium + " " + truecomps);
            option(vessel->VALIDPHASES, c.phases);
            option(vessel->PHASEEQUILIBRIUM, equilibrium);
            option(vessel->TRUECOMPS, truecomps);
            sweep();
            Names present;
            for (const char* a : arrays)
                if (!dynamic_cast<ZQ_ArrayBase*>(vessel->FindMember(a))->elements().empty()) present.push_back(a);
            const Names& expected = std::string(equilibrium) == "No" ? c.noEquilibrium
                                    : std::string(truecomps) == "No" ? c.apparent
                                                                     : c.trueComponents;
            EXPECT_EQ(present, expected);
        }
    // the solid follows the salts alone
    option(vessel->VALIDPHASES, "Solid-Only");
    option(vessel->PHASEEQUILIBRIUM, "Yes");
    ASSERT_EQ(vessel->INCLSALTS.AssignUser(SUValue(true)), 0);
    sweep();
    EXPECT_EQ(vessel->PSOL.currentKeys(), (Names{"1"}));
    EXPECT_EQ(vessel->PFLASH2NE_CONFEED.currentKeys(), Names{});
}

// The profile values exist for the user's heat-flux routine only, one per NPROFV, each an
// initial value 0; the reaction-set arrays follow NRXNCFG.
TEST_F(VesselAssignments, UserSizedArraysFollowTheirCounts) {
    make({"WATER"});
    ASSERT_EQ(vessel->NPROFV.AssignUser(SUValue(3)), 0);
    sweep();
    EXPECT_EQ(vessel->ZQ_PROFVAL_SET1.contents().items(), Names{});
    option(vessel->THERMALSPECSHORTCUT, "User Subroutine");
    sweep();
    EXPECT_EQ(vessel->ZQ_PROFVAL_SET1.contents().items(), (Names{"1", "2", "3"}));
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(specification(vessel->PROFVAL.Find(j)), ZQ_SPEC_INITIAL);
        EXPECT_EQ(real(vessel->PROFVAL.Find(j)), 0.0);
    }
    EXPECT_EQ(vessel->ZQ_IRXNMODEL_SET1.contents().items(), Names{});
    ASSERT_EQ(vessel->NRXNCFG.AssignUser(SUValue(2)), 0);
    sweep();
    for (ZQ_Set* s : {&vessel->ZQ_IRXNCFG_SET1, &vessel->ZQ_IRXNCFGMODEL_SET1, &vessel->ZQ_IRXNMODEL_SET1,
                      &vessel->ZQ_VCOMP_SET1, &vessel->ZQ_LCOMP_SET1, &vessel->ZQ_L1COMP_SET1, &vessel->ZQ_L2COMP_SET1})
        EXPECT_EQ(s->contents().items(), (Names{"1", "2"})) << s->Name();
}

// ---- defaults that follow other values -------------------------------------------------------

// The computed defaults read the values as they stand when their statements run: the user's,
// the globals' and those the pass assigned just before.
TEST_F(VesselAssignments, ComputedDefaultsFollowTheValuesTheyRead) {
    make({"A", "B", "C", "D"}, {"F1"});
    EXPECT_DOUBLE_EQ(real(&vessel->VR), 1.0472);
    EXPECT_DOUBLE_EQ(real(&vessel->CONEHEIGHT), 0.5);
    EXPECT_DOUBLE_EQ(real(&vessel->P_VENTOPEN), 1.1 * 1.1);
    EXPECT_DOUBLE_EQ(real(&vessel->TIMESCALER), 3600.0);
    ASSERT_EQ(vessel->V.AssignUser(SUValue(2.0)), 0);
    ASSERT_EQ(vessel->D.AssignUser(SUValue(3.0)), 0);
    ASSERT_EQ(vessel->P.AssignUser(SUValue(2.0)), 0);
    eqx::Flowsheet::current().presetGlobal("F_MAX", SUValue(500.0));
    eqx::Flowsheet::current().presetGlobal("GLOBALTIMESCALER", SUValue(60.0));
    sweep();
    EXPECT_DOUBLE_EQ(real(&vessel->VR), 2.0);
    EXPECT_DOUBLE_EQ(real(&vessel->CONEHEIGHT), 1.5);
    EXPECT_DOUBLE_EQ(real(&vessel->P_VENTOPEN), 2.2);
    EXPECT_DOUBLE_EQ(real(&vessel->P_VENTCLOSE), 2.2);
    EXPECT_DOUBLE_EQ(real(&vessel->PC_FM_MAX), 500.0);
    EXPECT_DOUBLE_EQ(real(&vessel->TIMESCALER), 60.0);
    // four components: a quarter each, the solid and moisture splits an integer 0
    const Records r = onePass();
    for (const char* target : {"Z(C)", "ZM_(C)", "X(C)", "Y(C)", "X1(C)", "X2(C)", "X_NE(F1,C)", "Y_NE(F1,C)",
                               "ZS_NE(F1,C)", "ZM_NE(F1,C)"}) {
        const Records x = of(r, target);
        ASSERT_EQ(x.size(), 1u) << target;
        EXPECT_EQ(x[0].value.kind(), ZQ_VK_REAL) << target;
        EXPECT_EQ(x[0].value.Real(), 0.25) << target;
    }
    for (const char* target : {"ZS(C)", "ZM(C)"}) {
        const Records x = of(r, target);
        ASSERT_EQ(x.size(), 1u) << target;
        EXPECT_EQ(x[0].value.kind(), ZQ_VK_INTEGER) << target;
        EXPECT_EQ(x[0].value.Integer(), 0) << target;
    }
}

// Only the shortcut model with a temperature specification and a calculated pressure frees the
// temperature and makes the energy holdup rate-initial.
TEST_F(VesselAssignments, TheTemperatureIsFreedOnlyByShortcutTemperatureAndCalculatedPressure) {
    make({"WATER"});
    struct Case {
        const char *mode, *thermal, *pressure;
        bool freed;
    };
    const Case cases[] = {
        {"Shortcut", "Temperature", "Calculated", true}, {"shortcut", "TEMPERATURE", "calculated", true},
        {"Detailed", "Temperature", "Calculated", false}, {"Shortcut", "Duty", "Calculated", false},
        {"Shortcut", "Temperature", "Fixed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.thermal + " " + c.pressure);
        option(vessel->HTTRANSMODE, c.mode);
        option(vessel->THERMALSPECSHORTCUT, c.thermal);
        option(vessel->PRESTYPE, c.pressure);
        const Records r = onePass();
        const Records t = of(r, "T@SPEC"), e = of(r, "E@SPEC");
        ASSERT_EQ(t.size(), c.freed ? 1u : 0u);
        ASSERT_EQ(e.size(), c.freed ? 1u : 0u);
        if (!c.freed) continue;
        EXPECT_EQ(t[0].statement, 431);
        EXPECT_EQ(t[0].value.Integer(), ZQ_SPEC_FREE);
        EXPECT_EQ(e[0].statement, 432);
        EXPECT_EQ(e[0].value.Integer(), ZQ_SPEC_RATEINITIAL);
    }
}

// ---- the phase layouts -----------------------------------------------------------------------

TEST(PhaseLayout, TheFirstMatchIgnoringCaseDecides) {
    using L = ZQ_VESSMOD::PhaseLayout;
    const std::pair<const char*, L> cases[] = {
        {"Vapor-Only", L::VaporOnly},
        {"VAPOR-ONLY", L::VaporOnly},
        {"Liquid-Only", L::LiquidOnly},
        {"Liquid-FreeWater", L::LiquidFreeWater},
        {"liquid-freewater", L::LiquidFreeWater},
        {"Vapor-Liquid", L::VaporLiquid},
        {"Vapor-Liquid-FreeWater", L::ThreePhase},
        {"Vapor-Liquid-Liquid", L::ThreePhase},
        {"vapor-liquid-liquid", L::ThreePhase},
        {"Solid-Only", L::None},
        {"", L::None},
        {"Vapor", L::None},
        {"Vapor-Liquid ", L::None},
    };
    for (const auto& [text, layout] : cases) EXPECT_EQ(ZQ_VESSMOD::phaseLayout(text), layout) << '"' << text << '"';
}

// Each layout sets the flags of its own phases only, from the configuration's active phases,
// whatever their letter case; the other flags keep their 0.
TEST_F(VesselAssignments, TheReactionSetFlagsFollowTheLayout) {
    ASSERT_EQ(structure<ZQ_ARTRXNCFG>("CFG")->ACTIVEPHASE.AssignUser(SUValue("vapor,Liquid2,LIQUID")), 0);
    make({"WATER"});
    ASSERT_EQ(vessel->NRXNCFG.AssignUser(SUValue(1)), 0);
    sweep();
    option(*vessel->IRXNCFG.Find(1), "CFG");
    struct Case {
        const char* phases;
        int v, l, l1, l2;
    };
    const Case cases[] = {
        {"Vapor-Only", 1, 0, 0, 0},       {"Liquid-Only", 0, 1, 0, 0},
        {"Liquid-FreeWater", 0, 1, 0, 1}, {"Vapor-Liquid", 1, 1, 0, 0},
        {"Vapor-Liquid-Liquid", 1, 1, 0, 1}, {"Solid-Only", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phases);
        option(vessel->VALIDPHASES, c.phases);
        sweep();
        EXPECT_EQ(vessel->VCOMP.Find(1)->v(), c.v);
        EXPECT_EQ(vessel->LCOMP.Find(1)->v(), c.l);
        EXPECT_EQ(vessel->L1COMP.Find(1)->v(), c.l1);
        EXPECT_EQ(vessel->L2COMP.Find(1)->v(), c.l2);
    }
}

// ---- the controlled feed ---------------------------------------------------------------------

// The connection PCFEED names exactly, else its one match ignoring case; none when it names
// none, or two that differ only in case.
TEST_F(VesselAssignments, TheControlledFeedIsOneConnection) {
    make({"WATER"}, {"Feed", "FEED", "F3"});
    const std::pair<const char*, int> cases[] = {
        {"Feed", 0}, {"FEED", 1}, {"F3", 2}, {"f3", 2}, {"feed", -1}, {"", -1}, {"F4", -1}, {"F", -1},
    };
    for (const auto& [pcfeed, position] : cases) EXPECT_EQ(vessel->controlledFeed(pcfeed), position) << pcfeed;

    // the feeds that take no inlet flow have their mass flow given, but for the controlled one
    for (const char* f : {"Feed", "FEED", "F3"}) ASSERT_EQ(vessel->USEINLETFEEDFLOW.Find(f)->AssignUser(SUValue(false)), 0);
    const std::pair<const char*, std::vector<int>> specs[] = {
        {"feed", {4, 4, 4}},  // two connections match ignoring case: no feed is controlled
        {"FEED", {4, 1, 4}},
        {"f3", {4, 4, 1}},
    };
    for (const auto& [pcfeed, expected] : specs) {
        SCOPED_TRACE(pcfeed);
        option(vessel->PCFEED, pcfeed);
        sweep();
        std::vector<int> got;
        for (const char* f : {"Feed", "FEED", "F3"}) got.push_back(specification(vessel->FM_FEED.Find(f)));
        EXPECT_EQ(got, expected);
    }
    // a feed that takes its inlet's flow keeps it free
    ASSERT_EQ(vessel->USEINLETFEEDFLOW.Find("Feed")->AssignUser(SUValue(true)), 0);
    sweep();
    EXPECT_EQ(specification(vessel->FM_FEED.Find("Feed")), ZQ_SPEC_FREE);
}

// ---- references that do not resolve ----------------------------------------------------------

// A reaction set or chemistry named but not there: its name goes nowhere and no phase flag is
// read from it; the rest of the pass runs as usual.
TEST_F(VesselAssignments, NothingIsHandedOnFromAReferenceThatDoesNotResolve) {
    eqx::Flowsheet::current().setComponentOption("CHEMISTRY", SUValue(ZQ_StrSetValue("H\"")));
    ASSERT_EQ(structure<ZQ_ARTRXNCFG>("CFG2")->ACTIVEPHASE.AssignUser(SUValue("Vapor")), 0);
    make({"WATER"});
    option(vessel->TRUECOMPS, "Yes");
    ASSERT_EQ(vessel->NRXNCFG.AssignUser(SUValue(2)), 0);
    sweep();
    option(*vessel->IRXNCFG.Find(1), "NOPE");
    option(*vessel->IRXNCFG.Find(2), "CFG2");
    sweep();
    EXPECT_STREQ(vessel->IRXNCFGMODEL.Find(1)->IRXNCFG.String(), "");
    EXPECT_STREQ(vessel->IRXNMODEL.Find(1)->IRXNCFG.String(), "");
    EXPECT_EQ(vessel->IRXNMODEL.Find(1)->ICFG.v(), 1);
    EXPECT_STREQ(vessel->IRXNMODEL.Find(2)->IRXNCFG.String(), "CFG2");
    EXPECT_EQ(vessel->IRXNMODEL.Find(2)->ICFG.v(), 2);
    EXPECT_EQ(vessel->VCOMP.Find(1)->v(), 0);
    EXPECT_EQ(vessel->VCOMP.Find(2)->v(), 1);
    const Records r = onePass();
    for (const auto& x : r) {
        if (x.statement >= 441 && x.statement <= 466) {
            EXPECT_EQ(x.target.find("(1)"), std::string::npos) << line(x);
        }
    }
    // the vessel's own reference takes the chemistry's name all the same; the flash gets none
    EXPECT_STREQ(vessel->CHEMISTRYNAME.String(), "Chemistry.H");
    ZQ_PROPS_EFLASH* flash = vessel->PEFLASH2.Find(1);
    ASSERT_NE(flash, nullptr);
    EXPECT_STREQ(flash->VALIDPHASES.v(), "Vapor-Liquid");
    EXPECT_STREQ(flash->CHEMISTRYNAME.v(), "");
    EXPECT_TRUE(of(r, "PEFLASH2(1).CHEMISTRYNAME").empty());
}

// ---- counting --------------------------------------------------------------------------------

// Procedure counts go to the owner when it is a model, else to the vessel itself.
TEST_F(VesselAssignments, ProcedureCountsGoToAnOwningModelElseToTheVessel) {
    eqx::Flowsheet::current().setComponents({"WATER"});
    ZQ_GENERICMODEL owner(true, nullptr);
    ZQ_VESSMOD held(true, &owner);
    // a phase setting without sub-models: this vessel is dimensioned by hand, and no sweep
    // dimensions sub-models for it
    ASSERT_EQ(held.VALIDPHASES.AssignUser(SUValue("Solid-Only")), 0);
    held.SetDims();
    held.ExecuteAssignments(kTop, 0);
    ZQ_ModelType::m_stLastGroup = 3000;
    ASSERT_GE(held.SetUpEquations(), 0) << messages();
    // the component mole weights, group 207, are counted on the owner
    EXPECT_NE(std::find(owner.tally().groups.begin(), owner.tally().groups.end(), 3207), owner.tally().groups.end());
    EXPECT_EQ(std::find(held.tally().groups.begin(), held.tally().groups.end(), 3207), held.tally().groups.end());

    make({"WATER"});
    ZQ_ModelType::m_stLastGroup = 3000;
    ASSERT_GE(vessel->SetUpEquations(), 0) << messages();
    EXPECT_EQ(vessel->owner(), nullptr);
    EXPECT_NE(std::find(vessel->tally().groups.begin(), vessel->tally().groups.end(), 3207),
              vessel->tally().groups.end());
    EXPECT_EQ(vessel->storedGroupBase(), 3000);
}

// ---- through the host ------------------------------------------------------------------------

TEST(VesselHost, APlainLiquidOnlyVesselBuildsWithoutMessages) {
    const hostrun::HostRun run =
        hostrun::eqxhost("dump VESSMOD --components WATER,METHANOL --option VALIDPHASES=Liquid-Only --json");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const auto doc = nlohmann::ordered_json::parse(run.out);
    EXPECT_TRUE(doc["messages"].empty()) << doc["messages"];
    Names paths;
    for (const auto& in : doc["instances"]) paths.push_back(in["path"]);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "PLIQ(1)"), paths.end());
}

}  // namespace
}  // namespace vesseltest
