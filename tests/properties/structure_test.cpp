// Counting and emission agree for every combination of type, property mode, polymer switch,
// flash basis and component list; the frame (factory, registration, description, type test);
// the assignment pass; and the failure paths (no water component, an exhausted heap).

#include <algorithm>
#include <tuple>

#include "eqxcore/heap.h"
#include "properties/props_fixture.h"

namespace propstest {
namespace {

// ---- counting and emission ----------------------------------------------------------------

// The inputs that decide a sub-model's structure: its type, the effective property mode (the
// polymer switch overrides a local global mode), the flash basis (only the free-water split
// reads it; "smoothequation" checks that the test ignores case) and the component list.
enum class Mode { Rigorous, Local, Polymer };

struct Combination {
    std::string type;
    Mode mode;
    std::string flashBasis;
    std::vector<std::string> components;
};

// Every distinct combination, once.
std::vector<Combination> distinctCombinations() {
    std::vector<Combination> all;
    const std::vector<std::vector<std::string>> lists{{}, {"WATER"}, {"TOLUENE", "WATER", "BENZENE"}};
    for (const char* type : {"PROPS_VAPOR", "PROPS_LIQUID", "PROPS_SOLID", "PROPS_LWE"}) {
        const bool solid = std::string(type) == "PROPS_SOLID";  // no polymer form
        const bool split = std::string(type) == "PROPS_LWE";    // the only one with a flash basis
        for (Mode mode : {Mode::Rigorous, Mode::Local, Mode::Polymer})
            for (const char* basis : {"Equation", "SmoothEquation", "smoothequation"})
                for (const auto& comps : lists)
                    if (!(solid && mode == Mode::Polymer) && (split || std::string(basis) == "Equation"))
                        all.push_back({type, mode, basis, comps});
    }
    return all;
}

// The equation count each sub-model must give.
int expectedCount(const Combination& c) {
    const long n = static_cast<long>(c.components.size());
    const bool local = c.mode == Mode::Local;
    if (c.type == "PROPS_VAPOR") return local ? 4 : 3;
    if (c.type == "PROPS_LIQUID") return local ? 5 : 4;
    if (c.type == "PROPS_SOLID") return 3;
    const bool smooth = eqx::iequals(c.flashBasis, "SmoothEquation");
    return static_cast<int>(n + 5 + (smooth ? 2 : 3) + (n - 1) + (local ? 9 : 8));
}

class Agreement : public PropsTest, public ::testing::WithParamInterface<Combination> {};

TEST_P(Agreement, CountingAndEmissionGiveTheSameEquations) {
    const Combination& c = GetParam();
    Config config{c.type, c.components, {{"WATERID", "WATER"}, {"GLOBALFLASHBASIS", c.flashBasis}}, {}, "S1,S2"};
    if (c.mode != Mode::Rigorous) config.globals.emplace_back("GLOBALPROPMODE", "Local");
    if (c.mode == Mode::Polymer) config.members.emplace_back("POLYMERPROP", "Yes");
    const int status = run(config);
    const auto& messages = eqx::Flowsheet::current().messages();
    std::string text;
    for (const auto& s : messages) text += s + "\n";

    if (c.type == "PROPS_LWE" && c.components.empty()) {
        // no water to split off: a clean failure before anything is counted
        EXPECT_LT(status, 0);
        EXPECT_LT(build.instances()[0].countResult, 0);
        EXPECT_FALSE(build.instances()[0].emitted);
        EXPECT_TRUE(m().equations().empty());
        return;
    }
    ASSERT_EQ(status, 0) << text;
    EXPECT_TRUE(messages.empty()) << text;
    const eqx::Instance& in = build.instances()[0];
    EXPECT_EQ(in.countResult, expectedCount(c));
    EXPECT_EQ(in.emitResult, in.countResult);
    std::vector<int> emittedGroups;
    for (const eqx::Equation* e : equations()) emittedGroups.push_back(e->group);
    EXPECT_EQ(m().tally().groups, emittedGroups);
    EXPECT_EQ(m().patternEntriesWritten(), m().tally().nonZeroCalls + m().m_nNonZeros);
    EXPECT_EQ(build.totalNonZeros(), m().patternEntriesWritten());
}

std::string describe(const Combination& c) {
    const char* mode = c.mode == Mode::Rigorous ? "_Rigorous" : c.mode == Mode::Local ? "_Local" : "_Polymer";
    return c.type.substr(6) + mode + "_" + c.flashBasis + "_n" + std::to_string(c.components.size());
}

std::string combinationName(const ::testing::TestParamInfo<Combination>& info) { return describe(info.param); }

// Readable parameters in test listings.
[[maybe_unused]] void PrintTo(const Combination& c, std::ostream* os) { *os << describe(c); }

INSTANTIATE_TEST_SUITE_P(Distinct, Agreement, ::testing::ValuesIn(distinctCombinations()), combinationName);

// ---- the frame ----------------------------------------------------------------------------

class Frame : public PropsTest {};

TEST_F(Frame, FactoryDescriptionAndTypeTest) {
    for (const char* type : {"PROPS_VAPOR", "PROPS_LIQUID", "PROPS_SOLID", "PROPS_LWE", "PROPS_FLASH2"}) {
        ZQ_Container* c = create(type);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->refCount(), 1);
        const std::string description = std::string("Model ") + type + "\tV12";
        EXPECT_EQ(c->ZQ_DefaultDESCRIPTION(), description);
        EXPECT_EQ(std::string(c->TypeName()), std::string("ZQ_") + type);
        std::string lower = description;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(c->ContainerDerivesFrom(lower.c_str()));
        EXPECT_TRUE(c->ContainerDerivesFrom("Model GENERICMODEL\tV12"));  // the base's answer
        EXPECT_FALSE(c->ContainerDerivesFrom((std::string("Model ") + type).c_str()));
        EXPECT_FALSE(c->ContainerDerivesFrom(nullptr));
        double r[1] = {7.0};
        EXPECT_EQ(c->Residuals(r, 0, 1), 0);
        EXPECT_EQ(c->Jacobian(r, 0, 1), 0);
        EXPECT_EQ(r[0], 7.0);
        c->Release();
    }
}

TEST_F(Frame, MembersRegisterInDeclarationOrderInTheirRegistrant) {
    using Lines = std::vector<std::string>;
    const Lines limits{"P_MAX Global<ZQ_REALPARAMETER> Pressure upper limit (bar)",
                       "P_MIN Global<ZQ_REALPARAMETER> Pressure lower limit (bar)",
                       "T_MAX Global<ZQ_REALPARAMETER> Temperature upper limit (C)",
                       "T_MIN Global<ZQ_REALPARAMETER> Temperature lower limit (C)"};
    // the base's component list comes first, then the globals and the property mode
    Lines phase{"ComponentList ZQ_COMPONENTLISTNAME -", "GLOBALPROPMODE Global<ZQ_PROPERTYMODE> Global property mode"};
    phase.insert(phase.end(), limits.begin(), limits.end());
    phase.insert(phase.end(), {"PROPMODE ZQ_PROPERTYMODE Property calculation method", "T ZQ_TEMPERATURE -",
                               "P ZQ_PRESSURE -"});
    const Lines polymer{"POLYMERPROP ZQ_YESNO -", "SEGMENTS ZQ_STRINGSET -", "ZMOMC ZQ_ZMOM_MASS -",
                        "SFLOWC ARRAY_S<ZQ_SEG_MASS> -", "SMOMC ZQ_SMOM_MASS -"};
    auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    Lines lwe{"ComponentList ZQ_COMPONENTLISTNAME -",
              "GLOBALFLASHBASIS Global<ZQ_FLASHMODE> Global flash calculation method",
              "GLOBALFLASHSMOOTHTOL Global<ZQ_FLASHSMOOTHTOL> Global tolerance for SmoothEquation flash",
              "GLOBALPROPMODE Global<ZQ_PROPERTYMODE> Global property mode",
              "MWW Global<ZQ_REALPARAMETER> -"};
    lwe.insert(lwe.end(), limits.begin(), limits.end());
    lwe.insert(lwe.end(),
               {"WATERID Global<ZQ_STRINGPARAMETER> Water component ID",
                "PROPMODE ZQ_PROPERTYMODE Physical property calculation method",
                "FLASHBASIS ZQ_FLASHMODE Basis for solving flash",
                "FLASHSMOOTHTOL ZQ_FLASHSMOOTHTOL Tolerance for SmoothEquation Flash", "T ZQ_TEMPERATURE -",
                "P ZQ_PRESSURE -", "X1 ARRAY_S<ZQ_MOLEFRACTION> -", "X2 ARRAY_S<ZQ_MOLEFRACTION> -",
                "Z ARRAY_S<ZQ_MOLEFRACTION> -", "LF1 ZQ_FRACTION -", "LF2 ZQ_FRACTION -", "H ZQ_ENTH_MOL -",
                "HL1 ZQ_ENTH_MOL_LIQ -", "HL2 ZQ_ENTH_MOL_LIQ -", "RHOL1 ZQ_DENS_MOL_LIQ -",
                "RHOL2 ZQ_DENS_MOL_LIQ -", "MWL1 ZQ_MOLWEIGHT -", "MWL2 ZQ_MOLWEIGHT -",
                "EFF ZQ_POS_SMALL Water equilibrium efficiency", "KLW ZQ_K_VALUE -", "RHOML1 ZQ_DENS_MASS_LIQ -",
                "RHOML2 ZQ_DENS_MASS_LIQ -", "L1FACTOR ZQ_PHASEFACTOR -", "L2FACTOR ZQ_PHASEFACTOR -",
                "ZFACTOR ZQ_NOTYPE -", "DSID ZQ_NOTYPE -"});
    lwe.insert(lwe.end(), polymer.begin(), polymer.end());
    const std::pair<const char*, Lines> types[] = {
        {"PROPS_VAPOR", join({phase,
                              {"Y ARRAY_S<ZQ_MOLEFRACTION> -", "H ZQ_ENTH_MOL_VAP -", "RHO ZQ_DENS_MOL_VAP -",
                               "MW ZQ_MOLWEIGHT -", "DSID ZQ_NOTYPE -"},
                              polymer})},
        {"PROPS_LIQUID", join({phase,
                               {"X ARRAY_S<ZQ_MOLEFRACTION> -", "H ZQ_ENTH_MOL_LIQ -", "RHO ZQ_DENS_MOL_LIQ -",
                                "MW ZQ_MOLWEIGHT -", "RHOM ZQ_DENS_MASS_LIQ -", "DSID ZQ_NOTYPE -"},
                               polymer})},
        {"PROPS_SOLID", join({phase,
                              {"X ARRAY_S<ZQ_MOLEFRACTION> -", "H ZQ_ENTH_MOL_SOL -", "RHO ZQ_DENS_MOL_SOL -",
                               "MW ZQ_MOLWEIGHT -"}})},
        {"PROPS_LWE", lwe},
    };
    for (const auto& [type, expected] : types) {
        SCOPED_TRACE(type);
        ZQ_Container* c = create(type);
        ASSERT_NE(c, nullptr);
        Lines got;
        for (const auto& r : c->registrations()) {
            got.push_back(memberLine(r));
            EXPECT_EQ(r.member->container(), c) << r.name;
        }
        EXPECT_EQ(got, expected);
        c->Release();
    }

    // without initialisation nothing registers; with an owner, members register in the owner
    ZQ_PROPS_LWE bare(false, nullptr);
    EXPECT_TRUE(bare.registrations().empty());
    ZQ_PROPS_VAPOR owner(true, nullptr);
    const std::size_t before = owner.registrations().size();
    ZQ_PROPS_SOLID owned(true, &owner);
    EXPECT_EQ(owner.registrations().size(), before + 12);
    EXPECT_EQ(owner.registrations().back().member, &owned.MW);
}

// An owned instance counts its procedure calls on the owner but emits into itself.
TEST_F(Frame, ProceduresCountOnTheOwningModel) {
    eqx::Flowsheet::current().setComponents({"WATER"});
    ZQ_PROPS_VAPOR owner(false, nullptr);
    ZQ_PROPS_SOLID solid(false, &owner);
    owner.resetCounting();
    solid.SetDims();
    ZQ_ModelType::m_stLastGroup = 40;
    ASSERT_EQ(solid.SetUpEquations(), 3);
    EXPECT_EQ(owner.tally().groups, (std::vector<int>{64, 65, 66}));
    EXPECT_TRUE(solid.tally().groups.empty());
    EXPECT_EQ(solid.m_nNonZeros, 4 + 4 + 2);  // (T, P, X) + output, twice; X + output
    long long rows[16], cols[16];
    long long *r = rows, *c = cols;
    solid.clearEquations();
    EXPECT_EQ(solid.JacPattern(r, c, nullptr), 3);
    EXPECT_EQ(solid.equations().size(), 3u);
    EXPECT_EQ(r - rows, 10);
}

// ---- structural branches --------------------------------------------------------------------

// The property mode and the polymer switch are read ignoring case, and any polymer value but
// "No" means the polymer routines; the values are put in place after the assignment pass, in
// spellings the option lists would not let a user enter.
struct BranchCase {
    std::string type;
    const char* mode;
    const char* polymer;
    const char* branch;  // "rigorous", "polymer" or "local"
};

std::vector<BranchCase> branchCases() {
    struct Values {
        const char* mode;
        const char* polymer;
        const char* branch;
    };
    const Values values[] = {
        {"rigorous", "no", "rigorous"},  {"RIGOROUS", "NO", "rigorous"}, {"rigorous", "yes", "polymer"},
        {"Rigorous", "Maybe", "polymer"}, {"rigorous", "", "polymer"},    {"local", "No", "local"},
        {"local", "yes", "local"},        {"", "No", "local"},            {"Rigorousness", "No", "local"},
    };
    std::vector<BranchCase> all;
    for (const char* type : {"PROPS_VAPOR", "PROPS_LIQUID", "PROPS_LWE"})
        for (const Values& v : values) all.push_back({type, v.mode, v.polymer, v.branch});
    return all;
}

class PropsBranches : public PropsTest, public ::testing::WithParamInterface<BranchCase> {
protected:
    // Counts and emits with PROPMODE and POLYMERPROP as given; the names of the equations
    // after the last one every branch shares.
    std::vector<std::string> branch(const std::string& type, const char* mode, const char* polymer) {
        eqx::Flowsheet::current().setComponents({"WATER", "TOLUENE"});
        model = create(type);
        build.addBlock(model);
        EXPECT_EQ(build.sweep(), 0);
        dynamic_cast<ZQ_VarParamProp*>(model->FindMember("PROPMODE"))->SetCurrentValue(mode);
        dynamic_cast<ZQ_VarParamProp*>(model->FindMember("POLYMERPROP"))->SetCurrentValue(polymer);
        const int emitted = countAndEmit();
        std::vector<std::string> names;
        std::vector<int> groups;
        for (const eqx::Equation* e : equations()) {
            names.push_back(e->name);
            groups.push_back(e->group);
        }
        EXPECT_EQ(static_cast<int>(names.size()), emitted);
        EXPECT_EQ(m().tally().groups, groups);
        if (type == "PROPS_LWE") {
            const auto shared = std::find(names.begin(), names.end(), "FW_constraint");
            EXPECT_NE(shared, names.end());
            if (shared != names.end()) names.erase(names.begin(), shared + 1);
        }
        return names;
    }
};

TEST_P(PropsBranches, ModeAndPolymerSwitchIgnoreCase) {
    using Names = std::vector<std::string>;
    static const std::map<std::string, std::map<std::string, Names>> expected{
        {"PROPS_VAPOR",
         {{"rigorous", {"Rig_enth_mol_vap[1]", "Rig_dens_mol_vap[1]", "Rig_molweight[1]"}},
          {"polymer", {"ZQ_Eqn3[1]", "ZQ_Eqn4[1]", "Rig_molweight[1]"}},
          {"local", {"Loc_vapor_par[1]", "Loc_enth_mol_vap[1]", "Loc_dens_mol_vap[1]", "Rig_molweight[1]"}}}},
        {"PROPS_LIQUID",
         {{"rigorous", {"Rig_enth_mol_liq[1]", "Rig_dens_mol_liq[1]", "Rig_molweight[1]", "Rig_dens_mass_liq"}},
          {"polymer", {"ZQ_Eqn3[1]", "ZQ_Eqn4[1]", "Rig_molweight[1]", "Rig_dens_mass_liq"}},
          {"local", {"Loc_Params[1]", "Loc_enth_mol_liq[1]", "Loc_dens_mass_liq[1]", "Loc_molweight[1]",
                     "Loc_dens_mol_liq"}}}},
        {"PROPS_LWE",
         {{"rigorous", {"Rig_enth_mol_liq2[1]", "Rig_dens_mol_liq2[1]", "Rig_molweight1[1]", "Rig_mole_dens_liq1",
                        "Rig_mole_dens_liq2", "Rig_enth_mol_liq1[1]", "Rig_dens_mol_liq1[1]", "Rig_klwvalues[1]"}},
          {"polymer", {"Rig_enth_mol_liq2[1]", "Rig_dens_mol_liq2[1]", "Rig_molweight1[1]", "Rig_mole_dens_liq1",
                       "Rig_mole_dens_liq2", "ZQ_Eqn21[1]", "ZQ_Eqn22[1]", "ZQ_Eqn23[1]"}},
          {"local", {"Loc_lwe_par[1]", "Loc_enth_mol_liq1[1]", "Loc_dens_mass_liq1[1]", "Loc_molewt_liq1[1]",
                     "Loc_mole_dens_liq1", "Loc_enth_mol_liq2[1]", "Loc_dens_mass_liq2[1]", "Loc_mole_dens_liq2",
                     "Loc_klwvalues[1]"}}}},
    };
    const BranchCase& k = GetParam();
    EXPECT_EQ(branch(k.type, k.mode, k.polymer), expected.at(k.type).at(k.branch));
}

INSTANTIATE_TEST_SUITE_P(Cases, PropsBranches, ::testing::ValuesIn(branchCases()),
                         [](const ::testing::TestParamInfo<BranchCase>& info) {
                             return info.param.type.substr(6) + "_" + std::to_string(info.index % 9);
                         });

// ---- assignments ----------------------------------------------------------------------------

class Assignments : public PropsTest {};

TEST_F(Assignments, GlobalsBoundsAndStartingComposition) {
    ASSERT_EQ(run({"PROPS_LWE", {"A", "WATER", "B", "C"}, {{"WATERID", "WATER"}}, {}, ""}), 0);
    auto& lwe = as<ZQ_PROPS_LWE>();
    EXPECT_DOUBLE_EQ(lwe.T.ZQ_LOWERValue(), -253.15);
    EXPECT_DOUBLE_EQ(lwe.T.ZQ_UPPERValue(), 9726.85);
    EXPECT_DOUBLE_EQ(lwe.P.ZQ_LOWERValue(), 1e-5);
    EXPECT_DOUBLE_EQ(lwe.P.ZQ_UPPERValue(), 500.0);
    EXPECT_DOUBLE_EQ(lwe.T.Real(), 25.0);  // the value itself is never assigned
    for (auto* array : {&lwe.X1, &lwe.X2, &lwe.Z})
        for (const char* c : {"A", "WATER", "B", "C"}) EXPECT_DOUBLE_EQ(array->Find(c)->Real(), 0.25);
    EXPECT_DOUBLE_EQ(lwe.MWL2.Real(), 18.01528);
    EXPECT_EQ(lwe.EFF.specValue(), ZQ_SPEC_FIXED);
    EXPECT_DOUBLE_EQ(lwe.EFF.Real(), 1.0);
    EXPECT_STREQ(lwe.FLASHBASIS.v(), "Equation");
    EXPECT_DOUBLE_EQ(lwe.FLASHSMOOTHTOL.Real(), 1e-6);
    EXPECT_STREQ(lwe.POLYMERPROP.v(), "No");
    // the assignment records carry the level and the statement ordinal
    bool seen = false;
    for (const auto& rec : eqx::Flowsheet::current().assignmentLog())
        if (rec.target == "MWL2") {
            EXPECT_EQ(rec.statement, 20);
            EXPECT_EQ(rec.level, build.instances()[0].level);
            seen = true;
        }
    EXPECT_TRUE(seen);
}

TEST_F(Assignments, GlobalValuesAtTheTimeTheStatementRuns) {
    ASSERT_EQ(run({"PROPS_VAPOR", {"WATER"}, {{"T_MIN", "-10"}, {"P_MAX", "20"}, {"GLOBALPROPMODE", "Local"}}, {},
                   "S1,S2,S3"}),
              0);
    auto& vap = as<ZQ_PROPS_VAPOR>();
    EXPECT_DOUBLE_EQ(vap.T.ZQ_LOWERValue(), -10.0);
    EXPECT_DOUBLE_EQ(vap.P.ZQ_UPPERValue(), 20.0);
    EXPECT_STREQ(vap.PROPMODE.v(), "Local");
    EXPECT_EQ(vap.SEGMENTS.contents().items(), (std::vector<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(vap.SFLOWC.elements().size(), 3u);
}

// "yes" in any case makes the mode rigorous whatever the global says; the free-water split
// copies no segment set.
class PolymerSwitch : public PropsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PolymerSwitch, ForcesRigorousMode) {
    const std::string type = GetParam();
    ASSERT_EQ(run({type, {"WATER"}, {{"GLOBALPROPMODE", "Local"}}, {{"POLYMERPROP", "yes"}}, "S1"}), 0);
    auto* mode = dynamic_cast<ZQ_STRINGPARAMETER*>(model->FindMember("PROPMODE"));
    EXPECT_STREQ(mode->v(), "Rigorous");
    auto* segments = dynamic_cast<ZQ_STRINGSET*>(model->FindMember("SEGMENTS"));
    EXPECT_EQ(segments->contents().SetSize(), type == "PROPS_LWE" ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Types, PolymerSwitch, ::testing::Values("PROPS_VAPOR", "PROPS_LIQUID", "PROPS_LWE"));

TEST_F(Assignments, EmptyComponentListAssignsNoComposition) {
    ASSERT_EQ(run({"PROPS_LIQUID", {}, {}, {}, ""}), 0);
    EXPECT_TRUE(as<ZQ_PROPS_LIQUID>().X.elements().empty());
    for (const auto& rec : eqx::Flowsheet::current().assignmentLog()) EXPECT_NE(rec.statement, 11);
    // the composition argument is still opened, with no elements
    EXPECT_EQ(build.instances()[0].countResult, 4);
}

// ---- failures --------------------------------------------------------------------------------

class Failures : public PropsTest {};

TEST_F(Failures, WaterMustBeAComponent) {
    ASSERT_LT(run({"PROPS_LWE", {"TOLUENE", "BENZENE"}, {}, {}, ""}), 0);
    EXPECT_LT(build.instances()[0].countResult, 0);
    EXPECT_TRUE(m().equations().empty());
    EXPECT_EQ(m().tally().nonZeroCalls, 0);
    bool reported = false;
    for (const auto& s : eqx::Flowsheet::current().messages())
        reported = reported || s.find("WATERID \"Water\" names no component") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Two components that match WATERID ignoring case, neither exactly: the split cannot choose,
// and says so naming both.
TEST_F(Failures, AmbiguousWaterComponentIsNamed) {
    ASSERT_LT(run({"PROPS_LWE", {"WATER", "BENZENE", "water"}, {}, {}, ""}), 0);
    EXPECT_TRUE(m().equations().empty());
    const auto& messages = eqx::Flowsheet::current().messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "PROPS_LWE: WATERID \"Water\" is ambiguous: it matches WATER and water ignoring case; "
                        "no equations for the block"),
              messages.end());
}

// A global of another kind under a name the split links gives no link: it is reported by
// name and nothing is counted, instead of being read through a null link.
class OtherKindGlobal : public PropsTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(OtherKindGlobal, IsReportedByNameAndNothingIsCounted) {
    const auto [global, says] = GetParam();
    ZQ_Global<ZQ_LOGICALPARAMETER> other;
    other.AddProperty(nullptr, global, nullptr, 0, false);
    ASSERT_NE(other.GlobalLink(), nullptr);
    ASSERT_LT(run({"PROPS_LWE", {"WATER", "TOLUENE"}, {}, {}, ""}), 0);
    EXPECT_LT(build.instances()[0].countResult, 0);
    EXPECT_TRUE(m().equations().empty());
    const auto& messages = eqx::Flowsheet::current().messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), says), messages.end());
    // statements that read the missing global were skipped, not read through it
    if (std::string(global) == "MWW") {
        EXPECT_EQ(as<ZQ_PROPS_LWE>().MWL2.provenance(), ZQ_Provenance::TypeDefault);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Globals, OtherKindGlobal,
    ::testing::Values(std::pair{"MWW", "ZQ_PROPS_LWE: global link MWW does not resolve"},
                      std::pair{"WATERID", "PROPS_LWE: the global link WATERID does not resolve; no equations for the block"}));

// WATERID spelled in another case names the same element for the water equation and keeps
// it out of the zero-fraction equations.
TEST_F(Failures, WaterFoundIgnoringCaseIsExcludedFromFreeWaterZeros) {
    ASSERT_EQ(run({"PROPS_LWE", {"TOLUENE", "WATER"}, {}, {}, ""}), 0);  // WATERID "Water"
    int zeros = 0;
    for (const eqx::Equation* e : equations())
        if (e->name == "FW_constraint") {
            ++zeros;
            EXPECT_EQ(eqx::programInfix(e->program, model), "X2(TOLUENE)");
        }
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(build.instances()[0].countResult, 2 * 2 + 15);
}

// Whichever of the heap blocks an emission needs is refused, the pass either recovers or
// stops with a negative result; it never hands over fewer equations than were counted, and
// keeps nothing it made. Refusing the procedure object itself always stops it.
TEST_F(Failures, ExhaustedHeapStopsEmission) {
    eqx::Flowsheet::current().setComponents({"WATER", "TOLUENE"});
    for (int refused = 1; refused <= 6; ++refused) {
        ZQ_PROPS_LIQUID liquid(true, nullptr);
        eqx::Build b;
        b.addBlock(&liquid);
        ASSERT_EQ(b.sweep(), 0);
        ZQ_ModelType::m_stLastGroup = 0;
        ASSERT_EQ(liquid.SetUpEquations(), 4);
        const auto live = eqx::heapStats().liveBlocks;
        long long rows[64], cols[64];
        long long *r = rows, *c = cols;
        liquid.clearEquations();
        eqx::failNthAllocation(refused);
        const int result = liquid.JacPattern(r, c, nullptr);
        eqx::failNthAllocation(0);
        if (refused == 1) {
            EXPECT_LT(result, 0);
        }
        EXPECT_TRUE(result < 0 || (result == 4 && liquid.equations().size() == 4u)) << "refused allocation " << refused
                                                                                   << " gave " << result;
        liquid.clearEquations();
        EXPECT_EQ(eqx::heapStats().liveBlocks, live) << "refused allocation " << refused;
    }
}

// Counting builds its procedure objects on the stack: in every mode it takes nothing from the
// framework heap, however many components there are.
class CountingHeap : public PropsTest,
                     public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(CountingHeap, TakesNothingFromTheFrameworkHeap) {
    const auto [type, mode] = GetParam();
    ASSERT_EQ(run({type, {"WATER", "TOLUENE", "BENZENE"}, {{"GLOBALPROPMODE", mode}}, {}, ""}), 0);
    ZQ_ModelType::m_stLastGroup = kBase;
    const auto before = eqx::heapStats().allocations;
    EXPECT_GT(m().SetUpEquations(), 0);
    EXPECT_EQ(eqx::heapStats().allocations, before);
}

INSTANTIATE_TEST_SUITE_P(TypesAndModes, CountingHeap,
                         ::testing::Combine(::testing::Values("PROPS_VAPOR", "PROPS_LIQUID", "PROPS_SOLID", "PROPS_LWE"),
                                            ::testing::Values("Rigorous", "Local")));

}  // namespace
}  // namespace propstest
