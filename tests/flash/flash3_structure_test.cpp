// The three-phase flash's frame (factory, registration, description, array sizing), its
// assignment pass, counting against emission over every combination of its options, its
// structural tests ignoring case, the owning model that receives procedure counts, and an
// exhausted heap.

#include <algorithm>
#include <cctype>
#include <map>

#include "eqxcore/heap.h"
#include "flash/flash3_fixture.h"

extern "C" const int _CompatibilityPROPS_FLASH3[2];
extern "C" const char _JacDataPROPS_FLASH3[];
extern "C" void* PROPS_FLASH3PropertyInfo();

namespace flash3test {
namespace {

using Names = std::vector<std::string>;

// ---- the frame ------------------------------------------------------------------------------

TEST_F(Flash3Test, FactoryDescriptionTypeTestAndExports) {
    model = PROPS_FLASH3Factory();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->refCount(), 1);
    EXPECT_EQ(flash().owner(), nullptr);
    EXPECT_STREQ(model->ZQ_DefaultDESCRIPTION(), "Model PROPS_FLASH3\tV12");
    EXPECT_STREQ(model->TypeName(), "ZQ_PROPS_FLASH3");
    EXPECT_TRUE(model->ContainerDerivesFrom("model props_flash3\tv12"));
    EXPECT_TRUE(model->ContainerDerivesFrom("Model GENERICMODEL\tV12"));  // the base's answer
    EXPECT_FALSE(model->ContainerDerivesFrom("PROPS_FLASH3"));
    double r[2] = {3.0, 4.0};
    EXPECT_EQ(model->Residuals(r, 1, 2), 0);
    EXPECT_EQ(model->Jacobian(r, 1, 2), 0);
    EXPECT_EQ(r[0], 3.0);
}

TEST(Flash3Exports, CompatibilityRecordAndPropertyInfo) {
    EXPECT_EQ(_CompatibilityPROPS_FLASH3[0], 6);
    EXPECT_EQ(_CompatibilityPROPS_FLASH3[1], 0);
    void* info = PROPS_FLASH3PropertyInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, PROPS_FLASH3PropertyInfo());
    EXPECT_EQ(*static_cast<void**>(info), nullptr);
    EXPECT_NE(_JacDataPROPS_FLASH3[0], '\0');
}

TEST_F(Flash3Test, MembersRegisterInTheirOrderWithTheHiddenSetBeforeItsArray) {
    model = PROPS_FLASH3Factory();
    const Names expected{"ComponentList", "GLOBALFLASHBASIS", "GLOBALFLASHSMOOTHTOL", "GLOBALLLSTABILITYCHECK",
                         "GLOBALPROPDAMPING", "GLOBALPROPMODE", "P_MAX", "P_MIN", "T_MAX", "T_MIN", "PROPMODE",
                         "EFFTYPE", "FLASHBASIS", "RIGOR", "PROPDAMPING", "FLASHSMOOTHTOL", "LLSTABILITYCHECK",
                         "KEYCOMPS", "ZQ_KEYCOMPSA_SET1", "KEYCOMPSA", "LIQIDMETHOD", "VALIDPHASES", "T", "P", "X1",
                         "X2", "Y", "Z", "LF1", "LF2", "VF", "VFR", "H", "HL1", "HL2", "HV", "RHOL1", "RHOL2", "RHOV",
                         "MWL1", "MWL2", "MWV", "EFF1", "EFF2", "YIN", "RESID", "K1", "K2", "RHOML1", "RHOML2",
                         "LOCK1", "LOCK2", "VFACTOR", "L1FACTOR", "L2FACTOR", "ZFACTOR", "DSID", "POLYMERPROP",
                         "SEGMENTS", "ZMOMC", "SFLOWC", "SMOMC"};
    Names got, described;
    for (const auto& r : model->registrations()) {
        got.push_back(r.name);
        if (r.hasDescription) described.push_back(r.name);
        EXPECT_EQ(r.member->container(), model) << r.name;
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(described, (Names{"GLOBALFLASHBASIS", "GLOBALFLASHSMOOTHTOL", "GLOBALLLSTABILITYCHECK",
                                "GLOBALPROPDAMPING", "GLOBALPROPMODE", "P_MAX", "P_MIN", "T_MAX", "T_MIN", "PROPMODE",
                                "EFFTYPE", "FLASHBASIS", "PROPDAMPING", "FLASHSMOOTHTOL", "LLSTABILITYCHECK",
                                "KEYCOMPS", "LIQIDMETHOD", "EFF1", "EFF2"}));
    EXPECT_STREQ(model->FindMember("GLOBALLLSTABILITYCHECK")->registeredDescription(),
                 "Check for liquid-liquid stability - requires tearing = Update");
    // declared before its index set, registered after it
    auto& f = flash();
    EXPECT_LT(static_cast<void*>(&f.KEYCOMPSA), static_cast<void*>(&f.ZQ_KEYCOMPSA_SET1));

    // without initialisation nothing registers; with an owner, members register in the owner
    ZQ_PROPS_FLASH3 bare(false, nullptr);
    EXPECT_TRUE(bare.registrations().empty());
    ZQ_PROPS_FLASH3 owned(true, model);
    EXPECT_EQ(model->registrations().size(), expected.size() + 61);
    EXPECT_EQ(model->registrations().back().member, &owned.SMOMC);
}

TEST_F(Flash3Test, ArraysFollowTheirSets) {
    ASSERT_EQ(run({{}, {}, {{"SEGMENTS", ""}}}), 0) << messages();
    auto& f = flash();
    // an empty component list: no component element, the key-component array still has "0"
    for (ZQ_ArrayBase* a : std::initializer_list<ZQ_ArrayBase*>{&f.X1, &f.X2, &f.Y, &f.Z, &f.EFF1, &f.EFF2, &f.YIN,
                                                                &f.RESID, &f.K1, &f.K2, &f.SFLOWC})
        EXPECT_TRUE(a->elements().empty()) << a->Name();
    EXPECT_EQ(f.KEYCOMPSA.currentKeys(), Names{"0"});
    EXPECT_EQ(f.KEYCOMPSA.indexSet(0), &f.ZQ_KEYCOMPSA_SET1);
    EXPECT_EQ(f.SFLOWC.indexSet(0), &f.SEGMENTS);
    EXPECT_TRUE(f.SEGMENTS.contents().empty());  // the holder's to fill
    // the key-component element "0" holds the empty text
    EXPECT_STREQ(f.KEYCOMPSA.Find("0")->v(), "");
}

// ---- assignments ----------------------------------------------------------------------------

TEST_F(Flash3Test, AssignmentsGiveDefaultsBoundsStartingValuesAndFixedQuantities) {
    ASSERT_EQ(run({{"A", "B", "C", "D"}, {}, {}}), 0) << messages();
    auto& f = flash();
    for (auto* array : {&f.X1, &f.X2, &f.Y, &f.Z})
        for (const char* c : {"A", "B", "C", "D"}) EXPECT_DOUBLE_EQ(array->Find(c)->Real(), 0.25);
    for (const char* c : {"A", "B", "C", "D"}) {
        EXPECT_DOUBLE_EQ(f.YIN.Find(c)->Real(), 0.5);
        for (auto* eff : {&f.EFF1, &f.EFF2}) {
            EXPECT_DOUBLE_EQ(eff->Find(c)->Real(), 1.0);
            EXPECT_EQ(eff->Find(c)->specValue(), ZQ_SPEC_FIXED);
        }
        EXPECT_DOUBLE_EQ(f.RESID.Find(c)->Real(), 0.0);
        EXPECT_EQ(f.RESID.Find(c)->specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(f.K1.Find(c)->specValue(), ZQ_SPEC_FREE);
    }
    EXPECT_DOUBLE_EQ(f.VFR.ZQ_LOWERValue(), -1.0);
    EXPECT_DOUBLE_EQ(f.VFR.ZQ_UPPERValue(), 1001.0);
    EXPECT_DOUBLE_EQ(f.T.ZQ_LOWERValue(), -253.15);
    EXPECT_DOUBLE_EQ(f.T.ZQ_UPPERValue(), 9726.85);
    EXPECT_DOUBLE_EQ(f.P.ZQ_LOWERValue(), 1e-5);
    EXPECT_DOUBLE_EQ(f.P.ZQ_UPPERValue(), 500.0);
    EXPECT_STREQ(f.RIGOR.v(), "FULL");
    EXPECT_STREQ(f.VALIDPHASES.v(), "Vapor-Liquid-Liquid");
    EXPECT_STREQ(f.LLSTABILITYCHECK.v(), "On");  // the global's default, not the type's "Off"
    EXPECT_STREQ(f.PROPDAMPING.v(), "Off");
    EXPECT_STREQ(f.PROPMODE.v(), "Rigorous");
    EXPECT_STREQ(f.FLASHBASIS.v(), "Equation");
    EXPECT_STREQ(f.EFFTYPE.v(), "Vaporization");
    EXPECT_STREQ(f.LIQIDMETHOD.v(), "Density");
    EXPECT_STREQ(f.POLYMERPROP.v(), "No");
    EXPECT_DOUBLE_EQ(f.FLASHSMOOTHTOL.Real(), 1e-6);
    EXPECT_EQ(f.ZQ_KEYCOMPSA_SET1.contents().items(), Names{"0"});
}

// The statements of one call in order: the globals once, the key-component set before and
// after the others, every statement with its ordinal; 27 + m + 10 NC values in all, one more
// when POLYMERPROP is "Yes".
TEST_F(Flash3Test, OneAssignmentPassHandsOverItsStatementsInOrder) {
    struct Case {
        Names components;
        std::string keys;
        bool polymer;
    };
    for (const Case& k : {Case{{"A", "B", "C"}, "", false}, Case{{"A", "B", "C"}, "B,C", false},
                          Case{{"A"}, "A,Q", true}, Case{{}, "", false}}) {
        SCOPED_TRACE(std::to_string(k.components.size()) + " components, keys " + k.keys);
        Settings members;
        if (!k.keys.empty()) members.emplace_back("KEYCOMPS", k.keys);
        if (k.polymer) members.emplace_back("POLYMERPROP", "yes");
        ASSERT_EQ(run({k.components, {}, members}), 0) << messages();
        auto& fs = eqx::Flowsheet::current();
        const std::size_t before = fs.assignmentLog().size();
        ASSERT_EQ(model->ExecuteAssignments(7, 3), 0);
        const std::vector<eqx::AssignmentRecord> log(fs.assignmentLog().begin() + static_cast<long>(before),
                                                    fs.assignmentLog().end());
        const int nc = static_cast<int>(k.components.size());
        const ZQ_SetValue keys = textSet(k.keys);
        const int m = keys.SetSize();
        EXPECT_EQ(static_cast<int>(log.size()), 27 + m + 10 * nc + (k.polymer ? 1 : 0));
        std::vector<int> ordinals;
        for (const auto& r : log) {
            EXPECT_EQ(r.level, 7) << r.target;
            EXPECT_EQ(r.second, 3) << r.target;
            if (ordinals.empty() || ordinals.back() != r.statement) ordinals.push_back(r.statement);
        }
        std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
        if (m > 0) expected.push_back(19);
        for (int s = 20; s <= 30; ++s)
            if (nc > 0 || s < 25 || s > 28) expected.push_back(s);
        for (int s = 31; s <= 36 && nc > 0; ++s) expected.push_back(s);
        expected.push_back(37);
        if (k.polymer) expected.push_back(38);
        expected.push_back(10);
        EXPECT_EQ(ordinals, expected);
        EXPECT_EQ(log[9].target, "ZQ_KEYCOMPSA_SET1#pass0");
        EXPECT_EQ(log.back().target, "ZQ_KEYCOMPSA_SET1#pass1");
        // the key components' elements hold their own names; "0" is never assigned
        Names keysSeen;
        for (const auto& r : log)
            if (r.statement == 19) keysSeen.push_back(r.target + "=" + r.value.String());
        Names keysWanted;
        for (const auto& key : keys.items()) keysWanted.push_back("KEYCOMPSA(" + key + ")=" + key);
        EXPECT_EQ(keysSeen, keysWanted);
        Names set{"0"};
        for (const auto& key : keys.items()) set.push_back(key);
        EXPECT_EQ(flash().ZQ_KEYCOMPSA_SET1.contents().items(), set);
        EXPECT_EQ(flash().KEYCOMPSA.currentKeys(), set);
        TearDown();
        SetUp();
    }
}

TEST_F(Flash3Test, OptionsFollowTheGlobalsAndPolymerPropertiesAreRigorous) {
    ASSERT_EQ(run({{"A"},
                   {{"GLOBALPROPMODE", "Local"}, {"T_MIN", "-100"}, {"P_MAX", "20"}, {"GLOBALLLSTABILITYCHECK", "Off"},
                    {"GLOBALPROPDAMPING", "On"}, {"GLOBALFLASHSMOOTHTOL", "0.001"}, {"GLOBALFLASHBASIS", "ProcedureTV"}},
                   {}}),
              0)
        << messages();
    auto& f = flash();
    EXPECT_STREQ(f.PROPMODE.v(), "Local");
    EXPECT_STREQ(f.LLSTABILITYCHECK.v(), "Off");
    EXPECT_STREQ(f.PROPDAMPING.v(), "On");
    EXPECT_STREQ(f.FLASHBASIS.v(), "ProcedureTV");
    EXPECT_DOUBLE_EQ(f.FLASHSMOOTHTOL.Real(), 0.001);
    EXPECT_DOUBLE_EQ(f.T.ZQ_LOWERValue(), -100.0);
    EXPECT_DOUBLE_EQ(f.P.ZQ_UPPERValue(), 20.0);
    TearDown();
    SetUp();
    ASSERT_EQ(run({{"A"}, {{"GLOBALPROPMODE", "Local"}}, {{"POLYMERPROP", "yes"}}}), 0) << messages();
    EXPECT_STREQ(flash().PROPMODE.v(), "Rigorous");
}

// ---- counting and emission --------------------------------------------------------------

struct Combination {
    std::string basis, mode, polymer, stability, damping, efficiency;
    int n;
    std::string keys;
};

// The own equations of a configuration, n components.
int expectedCount(const Combination& c) {
    const int n = c.n;
    const bool form = eqx::iequals(c.basis, "Equation") || eqx::iequals(c.basis, "SmoothEquation");
    if (!form) return 5 * n + 20;
    const int exact = eqx::iequals(c.basis, "Equation") ? 1 : 0;
    if (!eqx::iequals(c.mode, "Rigorous")) return 5 * n + 22 + exact;
    const bool parameters = eqx::iequals(c.polymer, "No") && eqx::iequals(c.stability, "On");
    return 5 * n + 21 + exact + (parameters ? 1 : 0);
}

std::string describe(const Combination& c) {
    return c.basis + "_" + c.mode + "_Poly" + c.polymer + "_LL" + c.stability + "_Damp" + c.damping + "_" + c.efficiency +
           "_n" + std::to_string(c.n) + "_keys" + std::to_string(textSet(c.keys).SetSize());
}

class Flash3Agreement : public Flash3Test, public ::testing::WithParamInterface<std::string> {};

// Every combination of the other options under one flash basis: the count each path must
// give, and emission equal to counting in count, order, groups and non-zeros.
TEST_P(Flash3Agreement, CountingAndEmissionGiveTheSameEquations) {
    const std::vector<std::vector<std::string>> lists{{"A", "B", "C"}, {}, {"WATER"}};
    int checked = 0;
    for (const char* mode : {"Rigorous", "Local"})
        for (const char* polymer : {"No", "Yes"})
            for (const char* stability : {"On", "Off"})
                for (const char* damping : {"Off", "On"})
                    for (const char* efficiency : {"Vaporization", "Murphree"})
                        for (const auto& comps : lists)
                            for (const char* keys : {"", "A,C"}) {
                                const Combination c{GetParam(), mode, polymer, stability, damping, efficiency,
                                                    static_cast<int>(comps.size()), keys};
                                SCOPED_TRACE(describe(c));
                                Settings members{{"PROPMODE", mode},       {"POLYMERPROP", polymer},
                                                 {"LLSTABILITYCHECK", stability}, {"PROPDAMPING", damping},
                                                 {"EFFTYPE", efficiency},  {"SEGMENTS", "S1,S2"}};
                                if (*keys) members.emplace_back("KEYCOMPS", keys);
                                ASSERT_EQ(run({comps, {{"GLOBALFLASHBASIS", c.basis}}, members}), 0) << messages();
                                EXPECT_EQ(messages(), "");
                                const eqx::Instance& in = build.instances()[0];
                                EXPECT_EQ(in.countResult, expectedCount(c));
                                EXPECT_EQ(flash().ownEquationCount(), expectedCount(c));
                                EXPECT_EQ(in.emitResult, in.countResult);
                                EXPECT_EQ(static_cast<int>(equations().size()), in.countResult);
                                // counting sets the group once per written equation and once per
                                // procedure call, whatever its number of equations
                                std::vector<int> groups, perCall;
                                const ZQ_PtrVectorObject* call = nullptr;
                                for (const eqx::Equation* e : equations()) {
                                    groups.push_back(e->group);
                                    if (!e->procedure || e->procedure != call) perCall.push_back(e->group);
                                    call = e->procedure;
                                }
                                // (a call without components to walk sets its group and has no equation)
                                if (c.n > 0) {
                                    EXPECT_EQ(flash().tally().groups, perCall);
                                }
                                EXPECT_EQ(flash().patternEntriesWritten(),
                                          flash().tally().nonZeroCalls + flash().m_nNonZeros);
                                EXPECT_EQ(flash().ownPatternCount(), flash().patternEntriesWritten());
                                // "Phase_fractions" and "Required_VF" first, in their own groups
                                ASSERT_GE(groups.size(), 2u);
                                EXPECT_EQ(groups[0], kBase + 21);
                                EXPECT_EQ(groups[1], kBase + 22);
                                for (std::size_t i = 2; i < groups.size(); ++i) EXPECT_EQ(groups[i], kBase + 23);
                                ++checked;
                                TearDown();
                                SetUp();
                            }
    EXPECT_EQ(checked, 2 * 2 * 2 * 2 * 2 * 3 * 2);
}

INSTANTIATE_TEST_SUITE_P(EveryBasis, Flash3Agreement,
                         ::testing::Values("Equation", "SmoothEquation", "smoothequation", "EQUATION", "Procedure",
                                           "ProcedurePH", "procedureph", "ProcedurePV", "ProcedureTV"));

// ---- structural tests ---------------------------------------------------------------------

// Option values put in place after the assignment pass, in spellings the valid lists would not
// let a user enter: every test ignores case and a value matching no literal takes the last
// branch. Returns the names emitted.
class Flash3Branches : public Flash3Test {
protected:
    Names branch(const Settings& options) {
        eqx::Flowsheet::current().setComponents({"A", "B"});
        model = PROPS_FLASH3Factory();
        build.addBlock(model);
        EXPECT_EQ(build.sweep(), 0);
        for (const auto& [name, value] : options)
            dynamic_cast<ZQ_VarParamProp*>(model->FindMember(name.c_str()))->SetCurrentValue(value.c_str());
        flash().resetCounting();
        ZQ_ModelType::m_stLastGroup = kBase;
        const int counted = flash().SetUpEquations();
        std::vector<long long> rows(4096), cols(4096);
        long long *r = rows.data(), *c = cols.data();
        flash().clearEquations();
        EXPECT_EQ(flash().JacPattern(r, c, nullptr), counted);
        Names got = names();
        EXPECT_EQ(static_cast<int>(got.size()), counted);
        TearDown();
        SetUp();
        return got;
    }
    static bool has(const Names& n, const std::string& name) { return std::find(n.begin(), n.end(), name) != n.end(); }
};

TEST_F(Flash3Branches, OptionTestsIgnoreCaseAndOtherValuesTakeTheLastBranch) {
    // a basis that is neither form nor routine: no flash routine and no enthalpy balance
    Names n = branch({{"FLASHBASIS", "Flash"}});
    EXPECT_EQ(n.size(), 2u * 2 + 14);
    EXPECT_FALSE(has(n, "Enth_constraint"));
    EXPECT_TRUE(has(n, "Equilibrium8"));
    EXPECT_TRUE(has(n, "Proc_MW_vap[1]"));
    // "ProcedurePH" in any case: the PH routine, H an input, no enthalpy balance
    n = branch({{"FLASHBASIS", "PROCEDUREPH"}});
    EXPECT_TRUE(has(n, "Proc_flashPHKC[1]"));
    EXPECT_FALSE(has(n, "Enth_constraint"));
    n = branch({{"FLASHBASIS", "procedure"}, {"POLYMERPROP", "maybe"}});
    EXPECT_TRUE(has(n, "Enth_constraint"));
    EXPECT_TRUE(has(n, "Proc_flashPol[4]"));
    EXPECT_TRUE(has(n, "ZQ_Eqn83[1]"));
    // the equation form: smoothed factors, the local block for any mode but "Rigorous"
    n = branch({{"FLASHBASIS", "SMOOTHEQUATION"}, {"PROPMODE", "rigorousness"}, {"EFFTYPE", "vaporization"}});
    EXPECT_TRUE(has(n, "Equilibrium5"));
    EXPECT_FALSE(has(n, "Equilibrium8"));
    EXPECT_TRUE(has(n, "Loc_Equilibrium1a[1]"));
    EXPECT_EQ(n.size(), 5u * 2 + 22);
    n = branch({{"PROPMODE", "RIGOROUS"}, {"LLSTABILITYCHECK", "on"}, {"POLYMERPROP", "no"}, {"EFFTYPE", "murphree"}});
    EXPECT_TRUE(has(n, "Loc_flash3_par[3]"));
    EXPECT_TRUE(has(n, "Rig_Equilibrium2b[1_2]"));
    n = branch({{"LLSTABILITYCHECK", "Maybe"}});
    EXPECT_TRUE(has(n, "ZQ_Eqn16"));
    EXPECT_TRUE(has(n, "ZQ_Eqn17"));
    EXPECT_FALSE(has(n, "Loc_flash3_par[1]"));
    // polymer with Murphree: the relations written out, all of liquid 1 first
    n = branch({{"POLYMERPROP", "Yes"}, {"EFFTYPE", "Other"}});
    const auto first44 = std::find(n.begin(), n.end(), "ZQ_Eqn44");
    EXPECT_EQ(std::count(n.begin(), n.end(), "ZQ_Eqn43"), 2);
    EXPECT_EQ(std::count(n.begin(), n.end(), "ZQ_Eqn44"), 2);
    EXPECT_EQ(std::find(first44, n.end(), "ZQ_Eqn43"), n.end());
}

// The local relations come per component, liquid 1 then liquid 2; the damping flag and the
// statement identifier follow PROPDAMPING.
TEST_F(Flash3Test, LocalRelationsInterleaveAndDampingPicksTheFlagAndIdentifier) {
    for (const char* damping : {"Off", "On"}) {
        ASSERT_EQ(run({{"A", "B", "C"}, {{"GLOBALPROPMODE", "Local"}, {"GLOBALPROPDAMPING", damping}}, {}}), 0)
            << messages();
        Names relations;
        for (const eqx::Equation* e : equations()) {
            if (e->name.rfind("Loc_Equilibrium", 0) == 0) {
                auto* proc = dynamic_cast<ZQ_ProcedureEquationType*>(e->object)->procedure();
                relations.push_back(e->name + " " + proc->m_ppElements[0]->path());
            }
            if (e->name == "Loc_flash3_par[1]") {
                auto* eq = dynamic_cast<ZQ_ProcedureEquationType*>(e->object);
                EXPECT_EQ(eq->statementId(), std::string(damping) == "Off" ? 357723312 : 357723872);
                EXPECT_EQ(eq->flag(), 1);
            }
        }
        EXPECT_EQ(relations, (Names{"Loc_Equilibrium1a[1] Y(A)", "Loc_Equilibrium2a[1] Y(A)", "Loc_Equilibrium1a[1] Y(B)",
                                    "Loc_Equilibrium2a[1] Y(B)", "Loc_Equilibrium1a[1] Y(C)", "Loc_Equilibrium2a[1] Y(C)"}));
        TearDown();
        SetUp();
    }
}

// An owned instance counts its procedure calls on the owning model but its written equations
// and emission on itself.
TEST_F(Flash3Test, ProceduresCountOnTheOwningModel) {
    eqx::Flowsheet::current().setComponents({"A", "B"});
    ZQ_PROPS_FLASH3 owner(false, nullptr);
    ZQ_PROPS_FLASH3 owned(true, &owner);
    owned.SetDims();
    ASSERT_EQ(owned.ExecuteAssignments(10, 0), 0);
    owner.resetCounting();
    owned.resetCounting();
    ZQ_ModelType::m_stLastGroup = 40;
    ASSERT_EQ(owned.SetUpEquations(), 5 * 2 + 23);
    EXPECT_EQ(owned.storedGroupBase(), 40);
    // written: Phase_fractions, Required_VF, Enth_constraint, 2 Comp_constraint, Equilibrium3, 4, 8,
    // the two mole densities; procedures: the three phase factors, the stability routine and 13 more
    EXPECT_EQ(owned.tally().groups, (std::vector<int>{61, 62, 63, 63, 63, 63, 63, 63, 63, 63}));
    EXPECT_EQ(owner.tally().groups.size(), 3u + 1 + 5 + 4 + 2 + 2);
    for (int g : owner.tally().groups) EXPECT_EQ(g, 63);
    EXPECT_GT(owned.m_nNonZeros, 0);
    EXPECT_EQ(owner.m_nNonZeros, 0);
    std::vector<long long> rows(2048), cols(2048);
    long long *r = rows.data(), *c = cols.data();
    owned.clearEquations();
    EXPECT_EQ(owned.JacPattern(r, c, nullptr), 5 * 2 + 23);
    EXPECT_EQ(owned.equations().size(), 33u);
    EXPECT_EQ(r - rows.data(), owned.tally().nonZeroCalls + owned.m_nNonZeros);
}

// Counting builds its procedure objects on the stack and takes nothing from the framework heap.
TEST_F(Flash3Test, CountingTakesNothingFromTheFrameworkHeap) {
    for (const char* basis : {"Equation", "Procedure"})
        for (const char* mode : {"Rigorous", "Local"}) {
            SCOPED_TRACE(std::string(basis) + " " + mode);
            ASSERT_EQ(run({{"A", "B", "C"}, {{"GLOBALFLASHBASIS", basis}, {"GLOBALPROPMODE", mode}}, {{"KEYCOMPS", "A"}}}),
                      0);
            ZQ_ModelType::m_stLastGroup = kBase;
            const auto before = eqx::heapStats().allocations;
            EXPECT_GT(flash().SetUpEquations(), 0);
            EXPECT_EQ(eqx::heapStats().allocations, before);
            TearDown();
            SetUp();
        }
}

// Whichever heap block an emission needs is refused, the pass either recovers or stops with a
// negative result; it never hands over fewer equations than it counted and keeps nothing it
// made. Refusing the first procedure object stops it.
TEST_F(Flash3Test, ExhaustedHeapStopsEmissionAndLeaksNothing) {
    eqx::Flowsheet::current().setComponents({"A", "B"});
    for (int refused = 1; refused <= 12; ++refused) {
        ZQ_PROPS_FLASH3 f(true, nullptr);
        eqx::Build b;
        b.addBlock(&f);
        ASSERT_EQ(b.sweep(), 0);
        ZQ_ModelType::m_stLastGroup = 0;
        const int counted = f.SetUpEquations();
        ASSERT_EQ(counted, 33);
        const auto live = eqx::heapStats().liveBlocks;
        std::vector<long long> rows(2048), cols(2048);
        long long *r = rows.data(), *c = cols.data();
        f.clearEquations();
        eqx::failNthAllocation(refused);
        const int result = f.JacPattern(r, c, nullptr);
        eqx::failNthAllocation(0);
        if (refused == 1) {
            EXPECT_LT(result, 0);
        }
        EXPECT_TRUE(result < 0 || (result == counted && f.equations().size() == 33u))
            << "refused allocation " << refused << " gave " << result;
        f.clearEquations();
        EXPECT_EQ(eqx::heapStats().liveBlocks, live) << "refused allocation " << refused;
    }
    // a factory on an empty heap gives null and constructs nothing
    const auto live = eqx::heapStats().liveBlocks;
    eqx::failNthAllocation(1);
    EXPECT_EQ(PROPS_FLASH3Factory(), nullptr);
    eqx::failNthAllocation(0);
    EXPECT_EQ(eqx::heapStats().liveBlocks, live);
}

}  // namespace
}  // namespace flash3test
