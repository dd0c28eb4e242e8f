// The vessel's six routine-call sites and the four zero overflows: which are built under which
// options, in which order and group, with which arguments; counting and emission agreeing for
// every combination; elements that do not exist; refused allocations; golden dumps of a table
// of configurations through the host.

#include <algorithm>
#include <map>
#include <tuple>

#include "eqxcore/procedure.h"
#include "support/golden.h"
#include "support/host_run.h"
#include "vessel/vessel_fixture.h"

namespace vesseltest {
namespace {

using Names = std::vector<std::string>;

// The base name of a procedure equation ("ZQ_Eqn113[2_1]" gives "ZQ_Eqn113").
std::string baseName(const std::string& name) { return name.substr(0, name.find('[')); }

// The group offset of every equation name of the sites.
int groupOf(const std::string& base) {
    static const std::map<std::string, int> groups{
        {"ZQ_Eqn113", 188}, {"QCalc_User", 205}, {"ZQ_Eqn199", 207}, {"ZQ_Eqn300", 212}, {"ZQ_Eqn325", 225},
        {"ZQ_Eqn326", 225}, {"ZQ_Eqn327", 225},  {"ZQ_Eqn328", 225}, {"ZQ_Eqn329", 225}, {"ZQ_Eqn330", 225}};
    const auto it = groups.find(base);
    return it == groups.end() ? -1 : it->second;
}

struct Options {
    bool salts;
    const char* equilibrium;
    const char* mode;  // HTTRANSMODE
    const char* thermal;  // THERMALSPECSHORTCUT
    const char* pressure;
    const char* phases;
};

bool same(const char* a, const char* b) { return eqx::iequals(a, b); }

// The equations the sites give, by base name in order, worked out from the options alone.
Names expectedNames(const Options& o, int components, int feeds, int profiles) {
    Names e;
    auto add = [&](const char* name, int times) { e.insert(e.end(), static_cast<std::size_t>(times), name); };
    if (o.salts) add("ZQ_Eqn113", 2 * components + 1);
    if (same(o.mode, "Shortcut") && same(o.thermal, "User Subroutine")) add("QCalc_User", 1 + profiles);
    add("ZQ_Eqn199", components);
    if (same(o.equilibrium, "No") && o.salts) add("ZQ_Eqn300", feeds * (2 * components + 1));
    if (same(o.pressure, "Calculated")) {
        if (same(o.phases, "Liquid-FreeWater") || same(o.phases, "Liquid-Only")) {
            add("ZQ_Eqn325", 1);
            add("ZQ_Eqn326", 1);
        } else {
            add("ZQ_Eqn327", 2);
        }
        if (same(o.phases, "Vapor-Only")) {
            add("ZQ_Eqn328", 1);
            add("ZQ_Eqn329", 1);
        } else {
            add("ZQ_Eqn330", 2);
        }
    }
    return e;
}

// The equations of the sites among all the vessel emitted, by base name, and their groups.
void siteEquations(const Passes& r, Names& bases, std::vector<int>& groups) {
    for (std::size_t k = 0; k < r.names.size(); ++k) {
        const std::string base = baseName(r.names[k]);
        if (groupOf(base) < 0) continue;
        bases.push_back(base);
        groups.push_back(r.emittedGroups[k]);
    }
}

// The groups counting registers, from what a vessel emitted: one per equation, one per
// procedure call whatever its number of equations (the mole weights with no component have none).
std::vector<int> countedFromEmitted(const ZQ_VESSMOD& v, int base, int components) {
    std::vector<int> g;
    const ZQ_PtrVectorObject* call = nullptr;
    for (const auto& slot : v.equations()) {
        const ZQ_PtrVectorObject* p = slot.then.procedure;
        if (!p || p != call) g.push_back(slot.then.group - base);
        call = p;
    }
    // groups rise through the statements
    if (components == 0) g.insert(std::upper_bound(g.begin(), g.end(), 207), 207);
    return g;
}

class Sites : public VesselTest {
protected:
    // The user heat-flux vectors, sized by the assignment pass from their counts (the profile
    // values only for the user's routine). Options applied later without a sweep leave the
    // sets as they are.
    void userVectors(int integers, int reals, int profiles) {
        set(vessel->NINTQ, SUValue(integers));
        set(vessel->NRELQ, SUValue(reals));
        set(vessel->NPROFV, SUValue(profiles));
        set(vessel->THERMALSPECSHORTCUT, SUValue("User Subroutine"));
        sweep();
        swept.clear();
    }
    void apply(const Options& o) {
        set(vessel->INCLSALTS, SUValue(o.salts));
        set(vessel->PHASEEQUILIBRIUM, SUValue(o.equilibrium));
        set(vessel->HTTRANSMODE, SUValue(o.mode));
        set(vessel->THERMALSPECSHORTCUT, SUValue(o.thermal));
        set(vessel->PRESTYPE, SUValue(o.pressure));
        set(vessel->VALIDPHASES, SUValue(o.phases));
        // The optional sub-models and the profile vector follow these options; a sweep makes
        // them anew when one of them has changed.
        const std::string selection = std::string(o.salts ? "salts " : "") + o.equilibrium + " " + o.phases +
                                      (same(o.thermal, "User Subroutine") ? " user" : "");
        if (selection != swept) sweep();
        swept = selection;
    }
    std::string swept;
    // The procedure behind the first equation of a base name, with its arguments' names.
    ZQ_ProcedureType* procedureOf(const std::string& base, Names* inputs = nullptr, Names* outputs = nullptr) {
        for (const auto& slot : vessel->equations())
            if (baseName(slot.then.name) == base) {
                auto* p = dynamic_cast<ZQ_ProcedureType*>(slot.then.procedure);
                Names in, out;
                if (p) p->DescribeArguments(in, out);
                if (inputs) *inputs = in;
                if (outputs) *outputs = out;
                return p;
            }
        return nullptr;
    }
};

const char* const kPhases[] = {"Liquid-FreeWater", "Liquid-Only", "Solid-Only", "Vapor-Liquid",
                               "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid", "Vapor-Only", "vapor-only",
                               "LIQUID-ONLY"};
const char* const kPressures[] = {"Fixed", "Calculated", "calculated", "CALCULATED"};
const std::pair<const char*, const char*> kHeat[] = {
    {"Detailed", "Temperature"},         {"Shortcut", "Temperature"}, {"Shortcut", "Duty"},
    {"Shortcut", "Coolant temperature"}, {"Shortcut", "User Subroutine"}, {"Detailed", "User Subroutine"},
    {"shortcut", "user subroutine"}};
const char* const kEquilibria[] = {"Yes", "No", "no"};

// Every combination of the options the sites read, with 0 to 3 components and 0 to 2 feeds:
// counting and emission give the same equations, in the same groups, with as many pattern
// entries as non-zeros were counted; which equations come, and in which order and group,
// follows from the options alone.
TEST_F(Sites, CountingAndEmissionAgreeForEveryCombination) {
    const Names all{"WATER", "NACL", "METHANOL"};
    int combinations = 0;
    for (int n = 0; n <= 3; ++n)
        for (int feeds = 0; feeds <= 2; ++feeds) {
            Names feedNames;
            for (int f = 1; f <= feeds; ++f) feedNames.push_back("F" + std::to_string(f));
            make(Names(all.begin(), all.begin() + n), feedNames, {"D1"});
            const int profiles = n;  // a profile vector of a size of its own
            userVectors(2, 2, profiles);
            for (const bool salts : {false, true})
                for (const char* equilibrium : kEquilibria)
                    for (const char* phases : kPhases)
                        for (const auto& [mode, thermal] : kHeat)
                            for (const char* pressure : kPressures) {
                                const Options o{salts, equilibrium, mode, thermal, pressure, phases};
                                apply(o);
                                SCOPED_TRACE(std::to_string(n) + " components, " + std::to_string(feeds) + " feeds, " +
                                             (salts ? "salts, " : "") + equilibrium + ", " + mode + ", " + thermal + ", " +
                                             pressure + ", " + phases);
                                const Passes r = passes();
                                const Names expected = expectedNames(o, n, feeds, profiles);
                                ASSERT_GE(r.counted, 0) << messages();
                                ASSERT_EQ(r.emitted, r.counted) << messages();
                                EXPECT_TRUE(r.entriesAgree);
                                Names bases;
                                std::vector<int> emittedGroups;
                                siteEquations(r, bases, emittedGroups);
                                ASSERT_EQ(bases, expected);
                                std::vector<int> groups;
                                for (const auto& b : bases) groups.push_back(groupOf(b));
                                EXPECT_EQ(emittedGroups, groups);
                                EXPECT_EQ(r.countedGroups, countedFromEmitted(*vessel, kBase, n));
                                ++combinations;
                            }
        }
    EXPECT_TRUE(messages().empty()) << messages();
    EXPECT_EQ(combinations, 4 * 3 * 2 * 3 * 7 * 4 * 9);
}

// Each site binds its arguments in its order: the mixture and per-feed solid splits, the heat
// flux with its three vectors, the mole weights, the two overflows with their constants and
// the flowsheet globals.
TEST_F(Sites, EverySiteBindsItsArgumentsInOrder) {
    make({"WATER", "NACL"}, {"F1", "F2"});
    userVectors(1, 2, 3);
    apply({true, "No", "Shortcut", "User Subroutine", "Calculated", "Vapor-Liquid"});
    const Passes r = passes();
    ASSERT_EQ(r.emitted, r.counted) << messages();
    Names bases;
    std::vector<int> groups;
    siteEquations(r, bases, groups);
    ASSERT_EQ(bases.size(), 5u + 4 + 2 + 2 * 5 + 4) << messages();
    struct Site {
        const char* base;
        const char* routine;
        const char* library;
        int statement;
        int mode;
        Names inputs, outputs;
    };
    const Site sites[] = {
        {"ZQ_Eqn113", "DE55RE_sasolsplt", "Rigorix", 370192496, 0, {"Z(WATER)", "Z(NACL)", "INCLSALTS"},
         {"ZS(WATER)", "ZS(NACL)", "ZM(WATER)", "ZM(NACL)", "SF"}},
        {"QCalc_User", "DE55RE_spvmqflux_user", "Transix", 370203696, 50,
         {"BLOCKID", "T", "P", "Z(WATER)", "Z(NACL)", "M", "VF", "BETA", "RHOM", "HM", "MW", "VV", "VL", "VS", "T_HRS",
          "QINTPARM(1)", "QRELPARM(1)", "QRELPARM(2)", "NIQWK", "NRQWK"},
         {"Q", "PROFVAL(1)", "PROFVAL(2)", "PROFVAL(3)"}},
        {"ZQ_Eqn199", "DE55RE_gpizw0", "Rigorix", 370200560, 0, {}, {"MWC(WATER)", "MWC(NACL)"}},
        {"ZQ_Eqn300", "DE55RE_sasolsplt", "Rigorix", 370216464, 0,
         {"IN_F.CONNECTION(F1).Z(WATER)", "IN_F.CONNECTION(F1).Z(NACL)", "INCLSALTS"},
         {"ZS_NE(F1,WATER)", "ZS_NE(F1,NACL)", "ZM_NE(F1,WATER)", "ZM_NE(F1,NACL)", "SFNE(F1)"}},
        {"ZQ_Eqn327", "DE55RE_spchrx", "Thermix", 370217808, 5,
         {"1", "P", "F_MAX", "P_MIN", "P_MAX", "DEL_PL", "DEL_PU", "0"}, {"AV_V", "FV_OVER"}},
        {"ZQ_Eqn330", "DE55RE_spchrx", "Thermix", 370218032, 5,
         {"1", "VL", "F_MAX", "V_HEEL", "V", "DEL_VL", "DEL_VU", "1"}, {"AV_L", "FL_OVER"}},
    };
    for (const Site& s : sites) {
        SCOPED_TRACE(s.base);
        Names in, out;
        ZQ_ProcedureType* p = procedureOf(s.base, &in, &out);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->RoutineName(), s.routine);
        EXPECT_STREQ(p->RoutineLibrary(), s.library);
        EXPECT_EQ(p->modeValue(), s.mode);
        EXPECT_EQ(in, s.inputs);
        EXPECT_EQ(out, s.outputs);
        for (const auto& slot : vessel->equations())
            if (baseName(slot.then.name) == s.base) {
                auto* eq = dynamic_cast<ZQ_ProcedureEquationType*>(slot.then.object);
                ASSERT_NE(eq, nullptr);
                EXPECT_EQ(eq->statementId(), s.statement);
                EXPECT_EQ(eq->flag(), 0);
            }
    }
    // the second feed has its own solid split, bound to its own connection and row
    Names second;
    for (const auto& slot : vessel->equations())
        if (slot.then.name == "ZQ_Eqn300[3]") second.push_back(slot.then.name);
    EXPECT_EQ(second.size(), 2u);
    Names siteNames;
    for (const auto& name : r.names)
        if (groupOf(baseName(name)) >= 0) siteNames.push_back(name);
    EXPECT_EQ(siteNames[siteNames.size() - 5], "ZQ_Eqn300[3]");  // the second feed's SFNE(F2), before the overflows
}

// A vector element that does not exist is never bound: counting stops naming it and nothing
// is emitted for the statement; a count of 0 or less is an empty vector.
TEST_F(Sites, UserVectorsRunOverTheirCountsAndNameAMissingElement) {
    make({"WATER"});
    apply({false, "Yes", "Shortcut", "User Subroutine", "Fixed", "Vapor-Liquid"});
    struct Case {
        int integers, reals, profiles;  // the counts
        int integerSet, realSet, profileSet;  // what the hidden sets hold: 1 to this
        const char* missing;  // the element named, or null when the site binds
        int inputs, outputs;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, nullptr, 16, 1},  // 16 inputs with one component and empty vectors
        {-2, -1, -5, 0, 0, 0, nullptr, 16, 1},
        {2, 3, 1, 2, 3, 1, nullptr, 21, 2},
        {2, 0, 0, 0, 0, 0, "QINTPARM(1)", 0, 0},
        {1, 3, 0, 1, 2, 0, "QRELPARM(3)", 0, 0},
        {0, 0, 2, 0, 0, 1, "PROFVAL(2)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.integers) + " " + std::to_string(c.reals) + " " + std::to_string(c.profiles));
        eqx::Flowsheet::current().reset();  // its messages
        eqx::Flowsheet::current().setComponents({"WATER"});
        eqx::Flowsheet::current().checkEquationNames = true;
        set(vessel->NINTQ, SUValue(c.integers));
        set(vessel->NRELQ, SUValue(c.reals));
        set(vessel->NPROFV, SUValue(c.profiles));
        sweep();
        // sets out of step with their counts, as no sweep leaves them, and the arrays following them
        fill(vessel->ZQ_QINTPARM_SET1, frame::range(1, c.integerSet));
        fill(vessel->ZQ_QRELPARM_SET1, frame::range(1, c.realSet));
        fill(vessel->ZQ_PROFVAL_SET1, frame::range(1, c.profileSet));
        for (ZQ_ArrayBase* a : {static_cast<ZQ_ArrayBase*>(&vessel->QINTPARM), static_cast<ZQ_ArrayBase*>(&vessel->QRELPARM),
                                static_cast<ZQ_ArrayBase*>(&vessel->PROFVAL)})
            a->sync();
        const Passes r = passes();
        if (c.missing) {
            EXPECT_LT(r.counted, 0);
            EXPECT_NE(messages().find(std::string("ZQ_VESSMOD: statement QCalc_User binds ") + c.missing +
                                      ", which does not exist"),
                      std::string::npos)
                << messages();
            // emission alone stops at the same place and hands the statement nothing
            EXPECT_LT(emitAlone(), 0);
            EXPECT_EQ(procedureOf("QCalc_User"), nullptr);
            continue;
        }
        ASSERT_EQ(r.emitted, r.counted) << messages();
        Names bases;
        std::vector<int> groups;
        siteEquations(r, bases, groups);
        ASSERT_EQ(static_cast<int>(bases.size()), 1 + std::max(c.profiles, 0) + 1);
        Names in, out;
        ASSERT_NE(procedureOf("QCalc_User", &in, &out), nullptr);
        EXPECT_EQ(static_cast<int>(in.size()), c.inputs);
        EXPECT_EQ(static_cast<int>(out.size()), c.outputs);
    }
}

// Whichever allocation of an emission is refused, the pass either completes or stops with a
// negative result; it never hands over fewer equations than it counted and keeps nothing.
TEST_F(Sites, RefusedAllocationsStopEmissionCleanly) {
    make({"WATER", "NACL"}, {"F1", "F2"});
    userVectors(1, 2, 2);
    apply({true, "No", "Shortcut", "User Subroutine", "Calculated", "Vapor-Liquid"});
    const Passes full = passes();
    ASSERT_EQ(full.emitted, full.counted);
    vessel->clearEquations();
    const auto live = eqx::heapStats().liveBlocks;
    int failed = 0;
    bool clean = false;
    for (int refused = 1; !clean; ++refused) {
        ASSERT_LT(refused, 10000);
        long long* rp = rows.data();
        long long* cp = cols.data();
        vessel->clearEquations();
        vessel->setPatternWindow(rp, rp + rows.size(), 0);
        eqx::failNthAllocation(refused);
        const int result = vessel->JacPattern(rp, cp, nullptr);
        clean = eqx::allocationFailurePending();
        eqx::failNthAllocation(0);
        if (result < 0) {
            ++failed;
        } else {
            EXPECT_EQ(result, full.counted) << "refused allocation " << refused;
            EXPECT_EQ(static_cast<int>(vessel->equations().size()), full.counted);
        }
        vessel->clearEquations();
        EXPECT_EQ(eqx::heapStats().liveBlocks, live) << "refused allocation " << refused;
    }
    EXPECT_GT(failed, 0);
}

// A sub-model the heap cannot supply is not there (until the next sweep makes it); nothing
// of it is kept.
TEST_F(Sites, RefusedSubModelsAreAbsentAndLeakNothing) {
    const auto live = eqx::heapStats().liveBlocks;
    make({"WATER", "METHANOL"}, {"F1"});
    for (ZQ_Set* s : {&vessel->ZQ_PVAP_SET1, &vessel->ZQ_PFLASH2_SET1, &vessel->ZQ_PFLASH3_SET1,
                      &vessel->ZQ_PEFLASH2_SET1, &vessel->ZQ_PFLASH2NE_CONFEED_SET1, &vessel->ZQ_USR_SET2})
        fill(*s, frame::range(1, 1));
    set(vessel->NURTYPE, SUValue(frame::range(1, 1)));
    bool clean = false;
    for (int refused = 1; !clean; ++refused) {
        ASSERT_LT(refused, 1000);
        eqx::failNthAllocation(refused);
        for (const auto& r : vessel->registrations())
            if (auto* a = dynamic_cast<ZQ_ArrayBase*>(r.member)) a->sync();
        clean = eqx::allocationFailurePending();
        eqx::failNthAllocation(0);
        const int present = (vessel->PVAP.Find(1) != nullptr) + (vessel->PFLASH2.Find(1) != nullptr) +
                            (vessel->PFLASH3.Find(1) != nullptr) + (vessel->PEFLASH2.Find(1) != nullptr) +
                            (vessel->PFLASH2NE_CONFEED.Find(1, "F1") != nullptr) + (vessel->USR.Find(1, 1) != nullptr);
        EXPECT_EQ(present, 6) << "the look-up makes what the sweep could not";
        // empty the sets: every sub-model goes
        for (ZQ_Set* s : {&vessel->ZQ_PVAP_SET1, &vessel->ZQ_PFLASH2_SET1, &vessel->ZQ_PFLASH3_SET1,
                          &vessel->ZQ_PEFLASH2_SET1, &vessel->ZQ_PFLASH2NE_CONFEED_SET1, &vessel->ZQ_USR_SET2})
            fill(*s, frame::range(1, refused % 2));
        for (const auto& r : vessel->registrations())
            if (auto* a = dynamic_cast<ZQ_ArrayBase*>(r.member)) a->sync();
        for (ZQ_Set* s : {&vessel->ZQ_PVAP_SET1, &vessel->ZQ_PFLASH2_SET1, &vessel->ZQ_PFLASH3_SET1,
                          &vessel->ZQ_PEFLASH2_SET1, &vessel->ZQ_PFLASH2NE_CONFEED_SET1, &vessel->ZQ_USR_SET2})
            fill(*s, frame::range(1, 1));
        for (const auto& r : vessel->registrations())
            if (auto* a = dynamic_cast<ZQ_ArrayBase*>(r.member)) a->sync();
    }
    release();
    eqx::Flowsheet::current().reset();
    EXPECT_EQ(eqx::heapStats().liveBlocks, live);
}

// ---- golden dumps of the sites through the host ------------------------------------------

// The block's site equations in a text dump, without their indices (the statements before
// them move those) and without the block's counts, which the other statements make up.
std::string siteDump(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out;
    bool inBlock = false, inEquations = false, keep = false;
    while (std::getline(in, line)) {
        if (line.rfind("instance <block>", 0) == 0) inBlock = true;
        else if (line.rfind("instance ", 0) == 0) inBlock = false;
        if (inBlock && line == "  equations") inEquations = true;
        if (line.rfind("  counts", 0) == 0) inEquations = false;
        if (!inBlock || !inEquations) continue;
        if (line.rfind("    [", 0) == 0) {
            const std::string rest = line.substr(line.find("] ") + 2);
            keep = groupOf(baseName(rest.substr(0, rest.find(' ')))) >= 0;
            if (keep) out += "    " + rest + "\n";
        } else if (keep && line.rfind("      ", 0) == 0) {
            out += line + "\n";
        }
    }
    return out;
}

TEST(SitesGolden, ConfigurationsThroughTheHost) {
    const std::string salts = "dump VESSMOD --components WATER,NACL --value INCLSALTS=true ";
    const std::pair<const char*, std::string> cases[] = {
        {"defaults", "dump VESSMOD --components WATER,METHANOL,NACL"},
        {"no_components", "dump VESSMOD"},
        {"salts_no_feed", salts},
        {"salts_one_feed", salts + "--option PHASEEQUILIBRIUM=No --connect IN_F=F1"},
        {"salts_two_feeds", salts + "--option PHASEEQUILIBRIUM=no --connect IN_F=F1 --connect IN_F=F2"},
        {"salts_two_feeds_equilibrium", salts + "--connect IN_F=F1 --connect IN_F=F2"},
        {"two_feeds_no_salts", "dump VESSMOD --components WATER,NACL --option PHASEEQUILIBRIUM=No --connect IN_F=F1 "
                               "--connect IN_F=F2"},
        {"user_subroutine", "dump VESSMOD --components WATER,METHANOL --option HTTRANSMODE=Shortcut "
                            "--option \"THERMALSPECSHORTCUT=User Subroutine\" --value BLOCKID=B1"},
        {"user_subroutine_detailed", "dump VESSMOD --components WATER,METHANOL --option HTTRANSMODE=Detailed "
                                     "--option \"THERMALSPECSHORTCUT=User Subroutine\""},
        {"coolant_shortcut", "dump VESSMOD --components WATER --option HTTRANSMODE=Shortcut "
                             "--option \"THERMALSPECSHORTCUT=Coolant temperature\""},
        {"calculated_vapor_liquid", "dump VESSMOD --components WATER --option PRESTYPE=calculated"},
        {"calculated_liquid_only", "dump VESSMOD --components WATER --option PRESTYPE=CALCULATED "
                                   "--option VALIDPHASES=Liquid-Only"},
        {"calculated_liquid_freewater", "dump VESSMOD --components WATER --option PRESTYPE=Calculated "
                                        "--option VALIDPHASES=liquid-freewater"},
        {"calculated_vapor_only", "dump VESSMOD --components WATER --option PRESTYPE=Calculated "
                                  "--option VALIDPHASES=Vapor-Only"},
        {"calculated_solid_only", "dump VESSMOD --components WATER --option PRESTYPE=Calculated "
                                  "--option VALIDPHASES=Solid-Only"},
        {"fixed_vapor_only", "dump VESSMOD --components WATER --option VALIDPHASES=Vapor-Only"},
    };
    for (const auto& [file, line] : cases) {
        SCOPED_TRACE(line);
        const hostrun::HostRun r = hostrun::eqxhost(line);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        golden::expectMatches(std::string("vessel/sites_") + file + ".txt", siteDump(r.out));
    }
}

// The command line sizes the user vectors through their counts: the heat flux binds every
// real parameter NRELQ asks for.
TEST(SitesGolden, TheCommandLineSizesTheUserVectorsThroughTheirCounts) {
    const hostrun::HostRun r = hostrun::eqxhost(
        "dump VESSMOD --components WATER --option HTTRANSMODE=Shortcut --option \"THERMALSPECSHORTCUT=User Subroutine\" "
        "--value NRELQ=2 --value NINTQ=0");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("T_HRS, QRELPARM(1), QRELPARM(2), NIQWK"), std::string::npos) << siteDump(r.out);
}

}  // namespace
}  // namespace vesseltest
