// The two-phase flash sub-model's structure: counting and emission agree for every distinct
// configuration of the options and component lists of 0, 1 and 3 components; the frame
// (registration, description, type test, exports); the assignment pass and its records;
// option tests that ignore case; and the heap: nothing taken while counting, nothing kept
// when emission runs out.

#include <dlfcn.h>

#include <algorithm>

#include "eqxcore/heap.h"
#include "flash/flash2.h"
#include "properties/props_fixture.h"

namespace propstest {
namespace {

// ---- counting and emission ----------------------------------------------------------------

struct Flash2Config {
    std::string basis;    // FLASHBASIS
    std::string mode;     // PROPMODE
    bool polymer;         // POLYMERPROP "Yes"
    std::string effType;  // EFFTYPE
    std::string damping;  // PROPDAMPING
    int n;                // components
};

// Every configuration that selects other statements or binds other constants: the options a
// path does not test are left at their defaults.
std::vector<Flash2Config> distinctConfigurations() {
    std::vector<Flash2Config> all;
    for (int n : {0, 1, 3}) {
        for (const char* basis : {"Equation", "SmoothEquation"}) {
            for (const char* eff : {"Vaporization", "Murphree"}) {
                all.push_back({basis, "Rigorous", false, eff, "Off", n});
                all.push_back({basis, "Rigorous", true, eff, "Off", n});
                for (const char* damping : {"Off", "On"}) all.push_back({basis, "Local", false, eff, damping, n});
            }
        }
        for (const char* basis : {"Procedure", "ProcedurePH", "ProcedurePV", "ProcedureTV"})
            for (bool polymer : {false, true}) all.push_back({basis, "Rigorous", polymer, "Vaporization", "Off", n});
    }
    return all;
}

// The own equations of a path.
int ownEquations(const Flash2Config& c) {
    const int n = c.n;
    const bool smooth = c.basis == "SmoothEquation";
    if (c.basis != "Equation" && !smooth) return 3 * n + 14;
    if (c.mode == "Local" && !c.polymer) return 3 * n + 15 - (smooth ? 1 : 0);
    return (c.polymer ? 3 * n : 2 * n) + 14 - (smooth ? 1 : 0);
}

std::vector<std::string> componentNames(int n) {
    const std::vector<std::string> all{"BENZENE", "TOLUENE", "WATER"};
    return {all.begin(), all.begin() + n};
}

Config configOf(const Flash2Config& c) {
    Config config{"PROPS_FLASH2", componentNames(c.n), {{"GLOBALPROPMODE", c.mode}}, {}, "S1,S2"};
    config.members = {{"FLASHBASIS", c.basis}, {"EFFTYPE", c.effType}, {"PROPDAMPING", c.damping}};
    if (c.polymer) config.members.emplace_back("POLYMERPROP", "Yes");
    return config;
}

class Flash2Agreement : public PropsTest, public ::testing::WithParamInterface<Flash2Config> {};

TEST_P(Flash2Agreement, CountingAndEmissionGiveTheSameEquations) {
    const Flash2Config& c = GetParam();
    ASSERT_EQ(run(configOf(c)), 0);
    const auto& messages = eqx::Flowsheet::current().messages();
    EXPECT_TRUE(messages.empty()) << messages.front();
    const eqx::Instance& in = build.instances()[0];
    EXPECT_EQ(in.countResult, ownEquations(c));
    EXPECT_EQ(in.emitResult, in.countResult);
    EXPECT_EQ(as<ZQ_PROPS_FLASH2>().ownEquationCount(), ownEquations(c));
    // "Phase_fractions" alone in +9, "Required_VF" alone in +10, everything else in +11
    std::vector<int> groups;
    for (const eqx::Equation* e : equations()) groups.push_back(e->group);
    std::vector<int> expected(groups.size(), kBase + 11);
    expected[0] = kBase + 9;
    expected[1] = kBase + 10;
    EXPECT_EQ(groups, expected);
    // counting sets the limits once per written equation and once per procedure call
    std::vector<int> limits = m().tally().groups;
    ASSERT_GE(limits.size(), 2u);
    EXPECT_EQ(limits[0], kBase + 9);
    EXPECT_EQ(limits[1], kBase + 10);
    EXPECT_TRUE(std::all_of(limits.begin() + 2, limits.end(), [](int g) { return g == kBase + 11; }));
    EXPECT_EQ(m().patternEntriesWritten(), m().tally().nonZeroCalls + m().m_nNonZeros);
    EXPECT_EQ(as<ZQ_PROPS_FLASH2>().ownPatternCount(), m().patternEntriesWritten());
    // the final flag is 1 only for the local flash parameters
    for (const eqx::Equation* e : equations())
        if (auto* p = dynamic_cast<ZQ_ProcedureEquationType*>(e->object)) {
            EXPECT_EQ(p->flag(), e->name == "Loc_flash2_par[1]" ? 1 : 0) << e->name;
        }
}

std::string describe(const Flash2Config& c) {
    return c.basis + "_" + c.mode + (c.polymer ? "_Polymer" : "") + "_" + c.effType + "_Damping" + c.damping + "_n" +
           std::to_string(c.n);
}

[[maybe_unused]] void PrintTo(const Flash2Config& c, std::ostream* os) { *os << describe(c); }

INSTANTIATE_TEST_SUITE_P(Distinct, Flash2Agreement, ::testing::ValuesIn(distinctConfigurations()),
                         [](const ::testing::TestParamInfo<Flash2Config>& info) { return describe(info.param); });

// ---- the frame ----------------------------------------------------------------------------

class Flash2Frame : public PropsTest {};

TEST_F(Flash2Frame, FortyThreeMembersRegisterInDeclarationOrder) {
    const std::vector<std::string> expected{
        "ComponentList ZQ_COMPONENTLISTNAME -",
        "GLOBALFLASHBASIS Global<ZQ_FLASHMODE> Global flash calculation method",
        "GLOBALFLASHSMOOTHTOL Global<ZQ_FLASHSMOOTHTOL> Global tolerance for SmoothEquation flash",
        "GLOBALPROPDAMPING Global<ZQ_ONOFF> Flag for damping local property coefficients",
        "GLOBALPROPMODE Global<ZQ_PROPERTYMODE> Global property mode",
        "P_MAX Global<ZQ_REALPARAMETER> Pressure upper limit (bar)",
        "P_MIN Global<ZQ_REALPARAMETER> Pressure lower limit (bar)",
        "T_MAX Global<ZQ_REALPARAMETER> Temperature upper limit (C)",
        "T_MIN Global<ZQ_REALPARAMETER> Temperature lower limit (C)",
        "PROPMODE ZQ_PROPERTYMODE Property calculation method",
        "EFFTYPE ZQ_EFFICTYPE Efficiency type",
        "FLASHBASIS ZQ_FLASHMODE Basis for solving flash",
        "PROPDAMPING ZQ_ONOFF Local property damping flag",
        "FLASHSMOOTHTOL ZQ_FLASHSMOOTHTOL Tolerance for SmoothEquation Flash",
        "T ZQ_TEMPERATURE -",
        "P ZQ_PRESSURE -",
        "X ARRAY_S<ZQ_MOLEFRACTION> -",
        "Y ARRAY_S<ZQ_MOLEFRACTION> -",
        "Z ARRAY_S<ZQ_MOLEFRACTION> -",
        "LF ZQ_LIQFRACTION -",
        "VF ZQ_VAPFRACTION -",
        "VFR ZQ_VAPFRACTION_WIDE -",
        "H ZQ_ENTH_MOL -",
        "HL ZQ_ENTH_MOL_LIQ -",
        "HV ZQ_ENTH_MOL_VAP -",
        "RHOL ZQ_DENS_MOL_LIQ -",
        "RHOV ZQ_DENS_MOL_VAP -",
        "MWL ZQ_MOLWEIGHT -",
        "MWV ZQ_MOLWEIGHT -",
        "EFF ARRAY_S<ZQ_POS_SMALL> Component VLE efficiency",
        "YIN ARRAY_S<ZQ_MOLEFRACTION> -",
        "RESID ARRAY_S<ZQ_NOTYPE> -",
        "K ARRAY_S<ZQ_K_VALUE> -",
        "RHOML ZQ_DENS_MASS_LIQ -",
        "VFACTOR ZQ_PHASEFACTOR -",
        "LFACTOR ZQ_PHASEFACTOR -",
        "ZFACTOR ZQ_NOTYPE -",
        "DSID ZQ_NOTYPE -",
        "POLYMERPROP ZQ_YESNO -",
        "SEGMENTS ZQ_STRINGSET -",
        "ZMOMC ZQ_ZMOM_MASS -",
        "SFLOWC ARRAY_S<ZQ_SEG_MASS> -",
        "SMOMC ZQ_SMOM_MASS -",
        "VALIDPHASES ZQ_STRINGPARAMETER -",
    };
    ZQ_Container* c = create("PROPS_FLASH2");
    ASSERT_NE(c, nullptr);
    std::vector<std::string> got;
    for (const auto& r : c->registrations()) {
        got.push_back(memberLine(r));
        EXPECT_EQ(r.member->container(), c) << r.name;  // no owner: the instance itself
    }
    EXPECT_EQ(got, expected);
    c->Release();

    // with an owner every member registers in the owner, and procedures count there
    eqx::Flowsheet::current().setComponents({"BENZENE"});
    ZQ_PROPS_FLASH2 owner(false, nullptr);
    ZQ_PROPS_FLASH2 owned(true, &owner);
    EXPECT_EQ(owner.registrations().size(), 43u);  // the owner, built without, registered none of its own
    EXPECT_EQ(owner.registrations().back().member, &owned.VALIDPHASES);
    owner.resetCounting();
    owned.SetDims();
    ZQ_ModelType::m_stLastGroup = 40;
    // without the assignment pass POLYMERPROP holds its type's "Yes": the rigorous polymer path
    ASSERT_EQ(owned.SetUpEquations(), 3 * 1 + 14);
    EXPECT_EQ(owned.storedGroupBase(), 40);
    // the ten procedure calls' group limits on the owner, the written equations' on the instance
    EXPECT_EQ(owner.tally().groups, std::vector<int>(10, 51));
    EXPECT_EQ(owned.tally().groups, (std::vector<int>{49, 50, 51, 51, 51, 51, 51}));

    // with an empty component list the component arrays have no element, nor SFLOWC without segments
    ZQ_PROPS_FLASH2 empty(true, nullptr);
    eqx::Flowsheet::current().setComponents({});
    empty.SetDims();
    for (ZQ_ArrayBase* a : std::initializer_list<ZQ_ArrayBase*>{&empty.X, &empty.Y, &empty.Z, &empty.EFF, &empty.YIN,
                                                                &empty.RESID, &empty.K, &empty.SFLOWC})
        EXPECT_TRUE(a->elements().empty()) << a->Name();
}

// The four exports are found by their plain names; the compatibility record reads 6, 0.
TEST_F(Flash2Frame, ExportsCarryTheirPlainNames) {
    void* library = dlopen(VESSMOD_BIN_DIR "/libvessmod.so", RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    auto factory = reinterpret_cast<ZQ_Container* (*)()>(dlsym(library, "PROPS_FLASH2Factory"));
    auto info = reinterpret_cast<void* (*)()>(dlsym(library, "PROPS_FLASH2PropertyInfo"));
    auto* compatibility = static_cast<const int*>(dlsym(library, "_CompatibilityPROPS_FLASH2"));
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(compatibility, nullptr);
    EXPECT_NE(dlsym(library, "_JacDataPROPS_FLASH2"), nullptr);
    EXPECT_EQ(compatibility[0], 6);
    EXPECT_EQ(compatibility[1], 0);
    EXPECT_NE(info(), nullptr);
    EXPECT_EQ(info(), info());
    EXPECT_EQ(*static_cast<void**>(info()), nullptr);
    ZQ_Container* c = factory();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->refCount(), 1);
    EXPECT_EQ(c->registrations().size(), 44u);
    c->Release();
    dlclose(library);
}

// ---- assignments ----------------------------------------------------------------------------

class Flash2Assignments : public PropsTest {
protected:
    // The records of one assignment pass at level 7 with second number 3.
    std::vector<eqx::AssignmentRecord> onePass() {
        const std::size_t before = eqx::Flowsheet::current().assignmentLog().size();
        m().ExecuteAssignments(7, 3);
        const auto& log = eqx::Flowsheet::current().assignmentLog();
        return {log.begin() + static_cast<long>(before), log.end()};
    }
};

TEST_F(Flash2Assignments, RecordsValuesAndStatementNumbers) {
    ASSERT_EQ(run({"PROPS_FLASH2", {"A", "B"}, {}, {}, "S1"}), 0);
    const auto records = onePass();
    // (statement, target, value) of each record, in order
    std::vector<std::string> got;
    for (const auto& r : records) {
        EXPECT_EQ(r.level, 7);
        EXPECT_EQ(r.second, 3);
        got.push_back(std::to_string(r.statement) + " " + r.target + " " + r.value.toText());
    }
    const std::vector<std::string> expected{
        "1 GLOBALFLASHBASIS Equation", "2 GLOBALFLASHSMOOTHTOL 1e-06", "3 GLOBALPROPDAMPING Off",
        "4 GLOBALPROPMODE Rigorous",   "5 P_MAX 500",                  "6 P_MIN 1e-05",
        "7 T_MAX 9726.85",             "8 T_MIN -253.15",              "9 PROPMODE Rigorous",
        "10 EFFTYPE Vaporization",     "11 FLASHBASIS Equation",       "12 PROPDAMPING Off",
        "13 FLASHSMOOTHTOL 1e-06",     "14 T@LOWER -253.15",           "15 T@UPPER 9726.85",
        "16 P@LOWER 1e-05",            "17 P@UPPER 500",               "18 X(A) 0.5",
        "18 X(B) 0.5",                 "19 Y(A) 0.5",                  "19 Y(B) 0.5",
        "20 Z(A) 0.5",                 "20 Z(B) 0.5",                  "21 VFR@LOWER -1",
        "22 VFR@UPPER 2",              "23 EFF(A)@SPEC Fixed",             "23 EFF(B)@SPEC Fixed",
        "24 EFF(A) 1",                 "24 EFF(B) 1",                  "25 YIN(A) 0.5",
        "25 YIN(B) 0.5",               "26 RESID(A)@SPEC Fixed",           "26 RESID(B)@SPEC Fixed",
        "27 RESID(A) 0",               "27 RESID(B) 0",                "28 POLYMERPROP No",
        "29 SEGMENTS {S1}",            "30 VALIDPHASES Vapor-Liquid",
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(records.size(), 22u + 8u * 2u);
    // the bounds of VFR are handed over as integers
    for (const auto& r : records)
        if (r.statement == 21 || r.statement == 22) {
            EXPECT_EQ(r.value.kind(), ZQ_VK_INTEGER) << r.target;
        }
}

TEST_F(Flash2Assignments, FourComponentsStartEvenAndFixEfficienciesAndResiduals) {
    const std::vector<std::string> names{"A", "B", "C", "D"};
    ASSERT_EQ(run({"PROPS_FLASH2", names, {{"T_MIN", "-100"}}, {}, ""}), 0);
    auto& f = as<ZQ_PROPS_FLASH2>();
    for (const std::string& c : names) {
        for (auto* a : {&f.X, &f.Y, &f.Z, &f.YIN}) EXPECT_DOUBLE_EQ(a->Find(c)->Real(), 0.25) << a->Name() << c;
        EXPECT_DOUBLE_EQ(f.EFF.Find(c)->Real(), 1.0);
        EXPECT_EQ(f.EFF.Find(c)->specValue(), ZQ_SPEC_FIXED);
        EXPECT_DOUBLE_EQ(f.RESID.Find(c)->Real(), 0.0);
        EXPECT_EQ(f.RESID.Find(c)->specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(f.K.Find(c)->specValue(), ZQ_SPEC_FREE);
    }
    EXPECT_DOUBLE_EQ(f.VFR.ZQ_LOWERValue(), -1.0);
    EXPECT_DOUBLE_EQ(f.VFR.ZQ_UPPERValue(), 2.0);
    EXPECT_DOUBLE_EQ(f.T.ZQ_LOWERValue(), -100.0);
    EXPECT_DOUBLE_EQ(f.T.ZQ_UPPERValue(), 9726.85);
    EXPECT_DOUBLE_EQ(f.P.ZQ_LOWERValue(), 1e-5);
    EXPECT_DOUBLE_EQ(f.P.ZQ_UPPERValue(), 500.0);
    EXPECT_DOUBLE_EQ(f.T.Real(), 25.0);  // values nobody names keep their types' defaults
    EXPECT_DOUBLE_EQ(f.VFR.Real(), 0.5);
    EXPECT_STREQ(f.POLYMERPROP.v(), "No");
    EXPECT_STREQ(f.VALIDPHASES.v(), "Vapor-Liquid");
    EXPECT_TRUE(f.SEGMENTS.contents().empty());
    EXPECT_TRUE(f.SFLOWC.elements().empty());
    EXPECT_EQ(onePass().size(), 22u + 8u * 4u);
}

// The polymer switch read after statement 30: "yes" in any case assigns PROPMODE a second
// time, "Rigorous" over the global's "Local"; "No" leaves the one assignment from the global.
TEST_F(Flash2Assignments, PolymerSwitchAssignsTheModeASecondTime) {
    struct Case {
        const char* polymer;
        std::vector<std::string> modes;
    };
    for (const Case& k : {Case{"yes", {"Local", "Rigorous"}}, Case{"YES", {"Local", "Rigorous"}}, Case{"No", {"Local"}}}) {
        SCOPED_TRACE(k.polymer);
        ASSERT_EQ(run({"PROPS_FLASH2", {"A"}, {{"GLOBALPROPMODE", "Local"}}, {{"POLYMERPROP", k.polymer}}, ""}), 0);
        const auto records = onePass();
        std::vector<std::string> modes;
        for (const auto& r : records)
            if (r.target == "PROPMODE") modes.push_back(r.value.toText());
        EXPECT_EQ(modes, k.modes);
        EXPECT_EQ(records.size(), 22u + 8u + (k.modes.size() - 1));
        EXPECT_STREQ(as<ZQ_PROPS_FLASH2>().PROPMODE.v(), k.modes.back().c_str());
        TearDown();
        SetUp();
        build = eqx::Build{};
    }
}

// ---- structural tests ----------------------------------------------------------------------

class Flash2Branches : public PropsTest {
protected:
    // Counts and emits with the options as given, put in place after the assignment pass in
    // spellings the option lists would not let a user enter; the equation names.
    std::vector<std::string> names(const std::vector<std::pair<const char*, const char*>>& options, int* count = nullptr) {
        eqx::Flowsheet::current().setComponents({"BENZENE", "TOLUENE"});
        model = create("PROPS_FLASH2");
        build.addBlock(model);
        EXPECT_EQ(build.sweep(), 0);
        for (const auto& [name, value] : options)
            dynamic_cast<ZQ_VarParamProp*>(model->FindMember(name))->SetCurrentValue(value);
        const int counted = countAndEmit();
        if (count) *count = counted;
        std::vector<std::string> out;
        for (const eqx::Equation* e : equations()) out.push_back(e->name);
        model->Release();
        model = nullptr;
        build = eqx::Build{};
        return out;
    }
};

TEST_F(Flash2Branches, OptionTestsIgnoreCaseAndOtherValuesTakeTheLastBranch) {
    using Options = std::vector<std::pair<const char*, const char*>>;
    EXPECT_EQ(names({{"FLASHBASIS", "smoothequation"}}), names({{"FLASHBASIS", "SmoothEquation"}}));
    EXPECT_EQ(names({{"FLASHBASIS", "EQUATION"}, {"PROPMODE", "rigorous"}}), names({}));
    EXPECT_EQ(names({{"PROPMODE", "Rigorousness"}}), names({{"PROPMODE", "Local"}}));
    EXPECT_EQ(names({{"EFFTYPE", "murphree"}}), names({{"EFFTYPE", "anything"}}));
    EXPECT_EQ(names({{"POLYMERPROP", "no"}}), names({}));
    EXPECT_EQ(names({{"POLYMERPROP", "Maybe"}}), names({{"POLYMERPROP", "Yes"}}));
    EXPECT_EQ(names({{"FLASHBASIS", "procedureph"}, {"POLYMERPROP", ""}}),
              names({{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}}));
    // the damping flag changes the bound constant, never a count or a name
    const Options local{{"PROPMODE", "Local"}};
    EXPECT_EQ(names({{"PROPMODE", "Local"}, {"PROPDAMPING", "OFF"}}), names(local));
    EXPECT_EQ(names({{"PROPMODE", "Local"}, {"PROPDAMPING", "anything"}}), names(local));

    // a flash basis outside the list: the procedure form without a flash routine, n + 10
    int count = 0;
    const auto none = names({{"FLASHBASIS", "Bogus"}}, &count);
    EXPECT_EQ(count, 2 + 10);
    EXPECT_EQ(none, (std::vector<std::string>{"Phase_fractions", "Required_VF", "Equilibrium3[1]", "Equilibrium4[1]",
                                              "Equilibrium5", "Proc_dens_mol_liq[1]", "Proc_kvalues[1_1]",
                                              "Proc_kvalues[1_2]", "Proc_dens_mol_vap[1]", "Proc_mole_dens_liq",
                                              "Proc_MW_liq[1]", "Proc_MW_vap[1]"}));
}

// Which constant the damping flag binds: 0 only for "Off", in any case.
TEST_F(Flash2Branches, DampingFlagIsZeroOnlyForOff) {
    for (const auto& [damping, flag, id] :
         {std::tuple{"Off", 0, 355509616}, {"OFF", 0, 355509616}, {"On", 1, 355516896}, {"x", 1, 355516896}}) {
        SCOPED_TRACE(damping);
        ASSERT_EQ(run({"PROPS_FLASH2", {"BENZENE"}, {{"GLOBALPROPMODE", "Local"}}, {}, ""}), 0);
        dynamic_cast<ZQ_VarParamProp*>(model->FindMember("PROPDAMPING"))->SetCurrentValue(damping);
        ASSERT_EQ(countAndEmit(), 3 + 15);
        const auto all = equations();
        const auto par = *std::find_if(all.begin(), all.end(), [](const eqx::Equation* e) { return e->name == "Loc_flash2_par[1]"; });
        auto* peq = dynamic_cast<ZQ_ProcedureEquationType*>(par->object);
        EXPECT_EQ(peq->statementId(), id);
        std::vector<std::string> inputs, outputs;
        peq->procedure()->DescribeArguments(inputs, outputs);
        EXPECT_EQ(inputs.back(), std::to_string(flag));
        TearDown();
        SetUp();
        build = eqx::Build{};
    }
}

// ---- the heap -------------------------------------------------------------------------------

// Counting builds its procedure objects on the stack in every path.
TEST_F(PropsTest, Flash2CountingTakesNothingFromTheFrameworkHeap) {
    for (const Flash2Config& c : distinctConfigurations()) {
        if (c.n != 3) continue;
        SCOPED_TRACE(describe(c));
        ASSERT_EQ(run(configOf(c)), 0);
        ZQ_ModelType::m_stLastGroup = kBase;
        const auto before = eqx::heapStats().allocations;
        EXPECT_EQ(m().SetUpEquations(), ownEquations(c));
        EXPECT_EQ(eqx::heapStats().allocations, before);
        TearDown();
        SetUp();
        build = eqx::Build{};
    }
}

// Whichever heap block an emission needs is refused, the pass either recovers or stops with a
// negative result; it never hands over fewer equations than were counted and keeps nothing.
TEST_F(PropsTest, Flash2EmissionOutOfHeapLeaksNothing) {
    for (const Flash2Config& c : {Flash2Config{"Equation", "Local", false, "Murphree", "On", 2},
                                  Flash2Config{"ProcedurePH", "Rigorous", true, "Vaporization", "Off", 2}}) {
        SCOPED_TRACE(describe(c));
        ASSERT_EQ(run(configOf(c)), 0);
        ZQ_ModelType::m_stLastGroup = kBase;
        const int counted = m().SetUpEquations();
        std::vector<long long> rows(4096), cols(4096);
        m().clearEquations();
        const auto live = eqx::heapStats().liveBlocks;
        long long *r = rows.data(), *cc = cols.data();
        const auto first = eqx::heapStats().allocations;
        ASSERT_EQ(m().JacPattern(r, cc, nullptr), counted);
        const auto needed = eqx::heapStats().allocations - first;
        m().clearEquations();
        ASSERT_EQ(eqx::heapStats().liveBlocks, live);
        for (std::int64_t refused = 1; refused <= needed; ++refused) {
            r = rows.data();
            cc = cols.data();
            eqx::failNthAllocation(refused);
            const int result = m().JacPattern(r, cc, nullptr);
            eqx::failNthAllocation(0);
            EXPECT_TRUE(result < 0 || (result == counted && static_cast<int>(m().equations().size()) == counted))
                << "refused allocation " << refused << " gave " << result;
            m().clearEquations();
            EXPECT_EQ(eqx::heapStats().liveBlocks, live) << "refused allocation " << refused;
        }
        TearDown();
        SetUp();
        build = eqx::Build{};
    }
}

}  // namespace
}  // namespace propstest
