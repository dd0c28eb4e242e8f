// The user-kinetics bridge inside the test process: its frame and option types, the KBASE
// conversion, its assignment pass, counting and emission in agreement for every combination
// of its structural options, its structural tests ignoring case, the shapes of its routine
// arguments, the owner as counting host, and the framework heap.

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "eqxcore/heap.h"
#include "eqxcore/procedure.h"
#include "procedures/user_kinetics_procs.h"
#include "support/ur_host.h"
#include "user_reaction_fixture.h"

namespace urtest {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// ---- frame and option types -------------------------------------------------------------------

TEST_F(UserReactionTest, FactoryDescriptionAndTypeTest) {
    // The factory hands back an instance holding one reference, which the test gives up with
    // Release at the end; the instance is not added to a build.
    ZQ_Container* c = USERREACTIONFactory();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->refCount(), 1);
    EXPECT_STREQ(c->ZQ_DefaultDESCRIPTION(), "Model USERREACTION\tV12");
    EXPECT_STREQ(c->TypeName(), "ZQ_USERREACTION");
    // The match ignores case but takes the whole description, tab and version included, and the
    // base model's description also matches.
    EXPECT_TRUE(c->ContainerDerivesFrom("model userreaction\tv12"));
    EXPECT_TRUE(c->ContainerDerivesFrom("Model GENERICMODEL\tV12"));
    EXPECT_FALSE(c->ContainerDerivesFrom("Model USERREACTION"));  // a prefix goes to the base
    EXPECT_FALSE(c->ContainerDerivesFrom("Model USERREACTION\tV12 and more"));
    // r starts at 7.0 so a write from either call would show; both calls return 0 and leave it as
    // it was.
    double r[1] = {7.0};
    EXPECT_EQ(c->Residuals(r, 0, 1), 0);
    EXPECT_EQ(c->Jacobian(r, 0, 1), 0);
    EXPECT_EQ(r[0], 7.0);
    // the component list, then the 87 members, each hidden set right before the array it sizes
    const auto& regs = c->registrations();
    ASSERT_EQ(regs.size(), 88u);
    // Each of the four data arrays sits directly after its hidden ZQ_<name>_SET1 registration,
    // which std::prev reads in registration order.
    for (const char* array : {"DBLKREAL", "DBLKINT", "DRINT", "DRREAL"}) {
        const auto at = std::find_if(regs.begin(), regs.end(), [&](const auto& x) { return x.name == array; });
        ASSERT_NE(at, regs.end());
        EXPECT_EQ(std::prev(at)->name, std::string("ZQ_") + array + "_SET1");
    }
    // Every registration, the component list included, reports the factory's container as its
    // owner.
    for (const auto& reg : regs) EXPECT_EQ(reg.member->container(), c) << reg.name;
    c->Release();
}

// What a new instance reports before any assignment pass.
TEST_F(UserReactionTest, ANewInstanceHoldsItsTypesDefaults) {
    // The one-component list is in place before the instance is made; it lives on the stack, so
    // nothing here calls Release.
    eqx::Flowsheet::current().setComponents({"WATER"});
    ZQ_USERREACTION u(true, nullptr);
    EXPECT_STREQ(u.MODTYPE.v(), "TANKRX");
    EXPECT_STREQ(u.CTYPE.v(), "Adiabatic");
    EXPECT_EQ(u.DISTI_IHLBAS.v(), 1);
    EXPECT_EQ(u.DISTI_IHVBAS.v(), 1);
    EXPECT_EQ(u.NRTY.v(), 0);  // no default of its own: the framework's, outside 1 to 3
    EXPECT_STREQ(u.VALIDPHASES.v(), "Vapor-Liquid");
    EXPECT_STREQ(u.ISEXPORTEDSSMODEL.v(), "Yes");
    EXPECT_FALSE(u.DOFLASH.v());
    // REACTIONS becomes a two-element integer set, and SetDims followed by sync gives USERHOR one
    // element per reaction, each starting at its default "Yes".
    ZQ_Value two(ZQ_IntSetValue(1, 2), 0u);
    u.REACTIONS.Assign(&two);
    u.SetDims();
    u.USERHOR.sync();
    ASSERT_EQ(u.USERHOR.elements().size(), 2u);
    for (int i : {1, 2}) EXPECT_STREQ(u.USERHOR.Find(i)->v(), "Yes");
    EXPECT_EQ(u.RATE.elements().size(), 0u);  // elements come with the sweeps

    // Reads the text items of a VALID set in their stored order, so each comparison below checks
    // order as well as content.
    auto items = [](const ZQ_Value* v) { return v->Set().items(); };
    using Items = std::vector<std::string>;
    EXPECT_EQ(items(u.MODTYPE.ZQ_DefaultVALID()), (Items{"TANKRX", "TRAYCOL", "TUBERX", "VESSMOD"}));
    EXPECT_EQ(items(u.CTYPE.ZQ_DefaultVALID()), (Items{"Adiabatic", "Co-Cool", "Counter-Cool", "TCool-Spec"}));
    EXPECT_EQ(items(u.NRTY.ZQ_DefaultVALID()), (Items{"1", "2", "3"}));
    EXPECT_EQ(items(u.DISTI_IHLBAS.ZQ_DefaultVALID()), (Items{"1", "2", "3"}));
    // every member of a type shares its type's answer objects
    EXPECT_EQ(u.DISTI_IHLBAS.ZQ_DefaultVALID(), u.DISTI_IHVBAS.ZQ_DefaultVALID());
    EXPECT_EQ(u.DISTI_IHLBAS.ZQ_DefaultVALUE(), u.DISTI_IHVBAS.ZQ_DefaultVALUE());
    // NRTY shares the plain integer parameter's VALUE object, which is why its default is 0,
    // outside its own list of 1 to 3.
    EXPECT_EQ(u.NRTY.ZQ_DefaultVALUE(), ZQ_INTEGERPARAMETER(false).ZQ_DefaultVALUE());
}

// The integer options answer the attribute VALID themselves, ahead of the integer
// parameter's own attributes.
TEST_F(UserReactionTest, IntegerOptionsAnswerValidThemselves) {
    ZQ_USERREACTION u(false, nullptr);
    ZQ_INTEGERPARAMETER plain(true);
    // The same checks run on a holdup-basis option and on NRTY, both listed integer parameters.
    for (vessmod::ListedIntegerParameter* option :
         std::initializer_list<vessmod::ListedIntegerParameter*>{&u.DISTI_IHLBAS, &u.NRTY}) {
        SCOPED_TRACE(option->TypeName());
        // Property lookup by name ignores case: "valid" and "VALID" return the same object.
        auto* valid = dynamic_cast<ZQ_VarParamProp*>(option->FindProperty("valid"));
        ASSERT_NE(valid, nullptr);
        EXPECT_EQ(valid->v().Set().items(), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(option->FindProperty("VALID"), valid);
        // VALID takes id 1, so every id of the integer parameter moves up by one, and its VALUE
        // (id 2 here) is the option object itself.
        EXPECT_EQ(option->FindPropertyById(1), valid);
        EXPECT_EQ(option->FindPropertyById(2), option);  // the integer parameter's attribute 1, VALUE
        EXPECT_EQ(option->FindPropertyById(2), option->FindProperty("VALUE"));
        // PropertyNameToId reports the id through its second argument, 1 for VALID.
        int count = 0;
        option->PropertyNameToId("VALID", count);
        EXPECT_EQ(count, 1);
        // Even a name neither type knows gets the plain parameter's id plus one, so the shift
        // applies to every name.
        for (const char* name : {"VALUE", "NOSUCH"}) {
            int own = 0, root = 0;
            option->PropertyNameToId(name, own);
            plain.PropertyNameToId(name, root);
            EXPECT_EQ(own, root + 1) << name;
        }
        // host values are checked against the list
        EXPECT_LT(option->AssignUser(SUValue(4)), 0);
        EXPECT_EQ(option->AssignUser(SUValue(3)), 0);
        // 4 is outside {1, 2, 3} and returns a negative status; 3 is accepted and Integer reads it
        // back.
        EXPECT_EQ(option->Integer(), 3);
    }
}

// ---- KBASE ------------------------------------------------------------------------------------

TEST(UserReactionKbase, ConvertsAsAtoiWithoutItsOverflow) {
    // textToInt works like atoi: it skips leading blanks, takes one sign and reads digits up to
    // the first non-digit. So "  \t-12x" gives -12, "1.9" gives 1, and "- 3" gives 0 because a
    // blank follows the sign. Text with no number still counts as fitting, with 0.
    const struct {
        const char* text;
        int value;
        bool fits;
    } texts[] = {
        {"1", 1, true},           {"2", 2, true},           {"abc", 0, true},
        {"", 0, true},            {"  \t-12x", -12, true}, {"+7", 7, true},
        {"1.9", 1, true},         {"- 3", 0, true},        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},            {"2147483648", 0, false},
        {"-2147483649", 0, false}, {"99999999999999999999999", 0, false},
    };
    // out starts at -99 so each case shows what is written, including the 0 written when the text
    // overflows.
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        int out = -99;
        EXPECT_EQ(userrx::textToInt(t.text, out), t.fits);
        EXPECT_EQ(out, t.value);
    }

    // Builds a text set whose items keep the order given.
    auto textSet = [](std::initializer_list<const char*> items) {
        ZQ_SetValue s = ZQ_StrSetValue(nullptr);
        for (const char* i : items) s.addText(i);
        return SUValue(s);
    };
    // The integer set holds 5 and then 1; the expected 5 shows that the first element in insertion
    // order is used, not the smallest.
    ZQ_SetValue integers = ZQ_IntSetValue(nullptr);
    integers.addInteger(5);
    integers.addInteger(1);
    ZQ_SetValue wide = ZQ_IntSetValue(nullptr);
    // 3000000000 is above INT_MAX (2147483647), so converting it reports no fit and writes 0.
    wide.addInteger(3000000000LL);
    const struct {
        const char* what;
        SUValue value;
        int result;
        bool fits;
    } values[] = {
        {"a text set: its first text", textSet({"2", "1"}), 2, true},
        {"a text set whose first text is no number", textSet({"abc", "1"}), 0, true},
        {"an integer set: its first element", SUValue(integers), 5, true},
        {"an integer set out of range", SUValue(wide), 0, false},
        {"an empty set", SUValue(ZQ_SetValue(ZQ_VK_SET)), 0, true},
        {"a text", SUValue("1"), 1, true},
        {"an integer", SUValue(1), 1, true},
        {"an integer out of range", SUValue(3000000000LL), 0, false},
        {"a real", SUValue(1.0), 0, true},
        {"nothing", SUValue(), 0, true},
    };
    // optionInteger converts a text set's first text with textToInt and takes an integer set's
    // first element. An empty set, a real or no value gives 0 and still reports success.
    for (const auto& v : values) {
        SCOPED_TRACE(v.what);
        int out = -99;
        EXPECT_EQ(userrx::optionInteger(v.value, out), v.fits);
        EXPECT_EQ(out, v.result);
    }
}

TEST_F(UserReactionTest, KbaseOutOfRangeIsZeroAndSaid) {
    // 4294967297 does not fit in an int, so the run still succeeds, KBASE is set to 0 and a
    // message says so.
    ASSERT_EQ(run({{"WATER"}, "4294967297", {{"NR", "1"}}, false}), 0);
    EXPECT_EQ(ur().KBASE.v(), 0);
    EXPECT_NE(messages().find("ZQ_USERREACTION: the component-list option KBASE ({4294967297}) does not fit in an "
                              "integer; KBASE is 0"),
              std::string::npos)
        << messages();
    // like any KBASE but 1: no enthalpy calls
    for (const eqx::Equation* e : equations()) EXPECT_EQ(e->name.find("ZQ_Eqn19"), std::string::npos);
}

// ---- assignments ------------------------------------------------------------------------------

// The last statement that reached each target, from the assignment log, with its status (0
// applied, 1 a value of higher rank kept).
std::map<std::string, std::pair<int, int>> lastStatements() {
    // Later log records for a target overwrite earlier ones in the map, so each target keeps the
    // last statement that reached it.
    std::map<std::string, std::pair<int, int>> out;
    for (const auto& r : eqx::Flowsheet::current().assignmentLog()) out[r.target] = {r.statement, r.status};
    return out;
}

TEST_F(UserReactionTest, AssignmentsCarryTheirOrdinals) {
    // KBASE 1, two reactions with a user heat for the second, and each data vector of length 1, so
    // statements 15 to 18 have an element to reach.
    ASSERT_EQ(run({{"WATER", "METHANOL"},
                   "1",
                   {{"NR", "2"}, {"USERHOR(2)", "Yes"}, {"NBREL", "1"}, {"NBINT", "1"}, {"NINT", "1"}, {"NREL", "1"}},
                   false}),
              0);
    // A target carries its attribute after @ and a pass after #; statements missing from the map,
    // such as 39, 41 to 43 and 45, are not checked here.
    const std::map<std::string, int> expected{
        {"P_STD", 1},
        {"T_MAX", 2},
        {"T_MIN", 3},
        {"T_STD", 4},
        {"UCF1", 5},
        {"ZQ_DBLKREAL_SET1#pass0", 6},
        {"ZQ_DBLKINT_SET1#pass1", 7},
        {"ZQ_DRINT_SET1#pass0", 8},
        {"ZQ_DRREAL_SET1#pass1", 9},
        {"UOM", 10},
        {"REACTIONS", 11},
        {"BLOCKID", 12},
        {"USERHOR(1)", 13},
        {"STAGENUMBER", 14},
        {"DBLKREAL(1)@SPEC", 15},
        {"DBLKINT(1)@SPEC", 16},
        {"DRINT(1)@SPEC", 17},
        {"DRREAL(1)@SPEC", 18},
        {"T@UPPER", 19},
        {"T@LOWER", 20},
        {"COEF(METHANOL,2)@SPEC", 21},
        {"COEF(METHANOL,2)", 22},
        {"PROPCALC", 23},
        {"V_REAC_FR", 24},
        {"VOIDAGE@SPEC", 25},
        {"VOIDAGE", 26},
        {"RHOM_CAT@SPEC", 27},
        {"RHOM_CAT", 28},
        {"TCOOL@SPEC", 29},
        {"TCOOL", 30},
        {"DISTR_TIMLIQ@SPEC", 31},
        {"DISTR_TIMVAP@SPEC", 32},
        {"VAPHOLDRAT@SPEC", 33},
        {"VAPHOLDRAT", 34},
        {"LIQHOLDRAT@SPEC", 35},
        {"LIQHOLDRAT", 36},
        {"ISEXPORTEDSSMODEL", 37},
        {"KBASE", 38},
        {"QHR(2)", 40},
        {"IVALIDPHASES", 44},
        {"QHR(1)@SPEC", 46},
        {"QHR(2)@SPEC", 47},
        {"QH(2)@SPEC", 48},
    };
    const auto got = lastStatements();
    for (const auto& [target, statement] : expected) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(got.count(target));
        // Status 0 means the statement's value was applied.
        EXPECT_EQ(got.at(target), std::make_pair(statement, 0));
    }
    // the host's value stands above statement 13
    EXPECT_EQ(got.at("USERHOR(2)"), std::make_pair(13, 1));
    // Statement 13 reached USERHOR(2) but was kept below the host's value, which stays "Yes".
    EXPECT_STREQ(ur().USERHOR.Find(2)->v(), "Yes");
}

// Which heats are solved for, and the bounds of T from the globals' values at the time.
TEST_F(UserReactionTest, HeatSpecificationsFollowKbaseUserHeatsAndTheExportedForm) {
    const int kFree = ZQ_SPEC_FREE, kFixed = ZQ_SPEC_FIXED;
    const struct {
        const char* what;
        std::string kbase;
        Settings settings;
        std::vector<int> qhr, qh;
    } cases[] = {
        {"KBASE 1: the user's heat stays fixed", "1", {{"USERHOR(2)", "Yes"}}, {kFree, kFixed}, {kFree, kFree}},
        {"KBASE not 1: every QHR fixed", "2", {{"USERHOR(2)", "Yes"}}, {kFixed, kFixed}, {kFree, kFree}},
        {"exported steady state: as the types give them", "1",
         {{"ISEXPORTEDSSMODEL", "Yes"}, {"QH(2)@SPEC", "Fixed"}}, {kFixed, kFixed}, {kFree, kFixed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s = c.settings;
        // NR=2 goes first so QHR, QH and USERHOR have two elements after a sweep; run retries the
        // paths that are not yet resolvable over its four rounds.
        s.insert(s.begin(), {"NR", "2"});
        ASSERT_EQ(run({{"WATER"}, c.kbase, s, false}), 0);
        for (int i : {1, 2}) {
            // For the KBASE 1 case, QHR(1) is free because reaction 1 has no user heat, and QHR(2)
            // stays fixed because USERHOR(2) is Yes.
            EXPECT_EQ(ur().QHR.Find(i)->specValue(), c.qhr[i - 1]) << "QHR(" << i << ")";
            EXPECT_EQ(ur().QH.Find(i)->specValue(), c.qh[i - 1]) << "QH(" << i << ")";
            // In every case QHR keeps the value 0.
            EXPECT_DOUBLE_EQ(ur().QHR.Find(i)->Real(), 0.0);
        }
        // TearDown, SetUp and a fresh Build clear the released block, the flowsheet and the build,
        // so each case runs from an empty start.
        TearDown();
        SetUp();
        build = eqx::Build{};
    }

    // The globals are preset before the run, so the bounds statements on T (19 and 20) read 400
    // and -20.
    eqx::Flowsheet::current().presetGlobal("T_MAX", SUValue(400.0));
    eqx::Flowsheet::current().presetGlobal("T_MIN", SUValue(-20.0));
    // With no KBASE and no settings, every data vector has length 0, which the loop below checks
    // against statements 15 to 18.
    ASSERT_EQ(run({{"WATER"}, "", {}, false}), 0);
    EXPECT_DOUBLE_EQ(ur().T.ZQ_UPPERValue(), 400.0);
    EXPECT_DOUBLE_EQ(ur().T.ZQ_LOWERValue(), -20.0);
    // data vectors of length 0 assign nothing
    for (const auto& r : eqx::Flowsheet::current().assignmentLog())
        EXPECT_TRUE(r.statement < 15 || r.statement > 18) << r.target;
}

// The phase code: only for the stirred tank without its own flash; an unknown phase set
// assigns nothing; the model's tests ignore case.
TEST_F(UserReactionTest, PhaseCodeOnlyForTheStirredTankWithoutItsOwnFlash) {
    // The host sets IVALIDPHASES to 9; since that ranks above the model's statements, the member
    // stays 9 after every pass.
    ASSERT_EQ(run({{"WATER"}, "", {{"IVALIDPHASES", "9"}}, false}), 0);  // the host's value ranks above
    ZQ_USERREACTION& u = ur();
    const struct {
        const char* modtype;
        bool flash;
        const char* phases;
        int code;  // 0: not assigned
    } cases[] = {
        {"tankrx", false, "vapor-only", 1},         {"TankRx", false, "LIQUID-ONLY", 2},
        {"TANKRX", false, "liquid-liquid", 3},      {"TANKRX", false, "Liquid-FreeWater", 3},
        {"TANKRX", false, "Vapor-Liquid", 4},       {"TANKRX", false, "vapor-liquid-freewater", 5},
        {"TANKRX", false, "Vapor-Liquid-Liquid", 5}, {"TANKRX", false, "Solid-Only", 0},
        {"TANKRX", true, "Vapor-Liquid", 0},        {"TUBERX", false, "Vapor-Liquid", 0},
        {"TANKRXX", false, "Vapor-Liquid", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.modtype) + " " + c.phases + (c.flash ? " with flash" : ""));
        // The values are written directly, bypassing the option lists, so case variants and
        // unlisted spellings reach the assignment pass.
        u.MODTYPE.SetCurrentValue(c.modtype);
        u.VALIDPHASES.SetCurrentValue(c.phases);
        u.DOFLASH.SetCurrentValue(SUValue(c.flash));
        // The log's length is noted first so only records made by this pass are read.
        const std::size_t from = eqx::Flowsheet::current().assignmentLog().size();
        u.ExecuteAssignments(10, 0);
        int assigned = 0;
        const auto& log = eqx::Flowsheet::current().assignmentLog();
        for (std::size_t k = from; k < log.size(); ++k)
            if (log[k].target == "IVALIDPHASES") {
                // Each code comes from its own statement, numbered 40 plus the code: code 3 comes
                // from statement 43.
                EXPECT_EQ(log[k].statement, 40 + log[k].value.Integer());
                assigned = log[k].value.Integer();
            }
        // Code 0 means no record: Solid-Only, DOFLASH true, TUBERX, and "TANKRXX", which is
        // compared whole and so does not count as TANKRX.
        EXPECT_EQ(assigned, c.code);
        EXPECT_EQ(u.IVALIDPHASES.v(), 9);
    }
}

// ---- counting and emission --------------------------------------------------------------------

struct Combination {
    std::string host;   // MODTYPE
    bool flash;         // DOFLASH
    std::string phases;  // VALIDPHASES
    // The values given to DISTI_IHLBAS and DISTI_IHVBAS, each 1 to 3.
    int liquidBasis, vapourBasis;
    // An empty string leaves the component-list option KBASE unset.
    std::string kbase;
    bool exported;
    // NR is 0 or 3.
    int reactions;
    bool data;
};

// There are 19 host rows: one with flash, seven phase sets, TUBERX, nine TRAYCOL basis pairs and
// VESSMOD. Each runs with 3 KBASE values, both exported forms, 2 reaction counts and with or
// without data, giving 456 combinations.
std::vector<Combination> everyCombination() {
    std::vector<Combination> hosts;
    hosts.push_back({"TANKRX", true, "Vapor-Liquid", 1, 1, "", false, 0, false});
    for (const char* ph : {"Vapor-Only", "Liquid-Only", "Liquid-FreeWater", "Vapor-Liquid", "Vapor-Liquid-FreeWater",
                           "Vapor-Liquid-Liquid", "Solid-Only"})
        hosts.push_back({"TANKRX", false, ph, 1, 1, "", false, 0, false});
    hosts.push_back({"TUBERX", false, "Vapor-Liquid", 1, 1, "", false, 0, false});
    for (int l : {1, 2, 3})
        for (int v : {1, 2, 3}) hosts.push_back({"TRAYCOL", false, "Vapor-Liquid", l, v, "", false, 0, false});
    hosts.push_back({"VESSMOD", false, "Vapor-Liquid", 1, 1, "", false, 0, false});
    std::vector<Combination> all;
    for (const Combination& h : hosts)
        for (const char* kbase : {"", "1", "abc"})
            for (bool exported : {false, true})
                for (int nr : {0, 3})
                    for (bool data : {false, true}) {
                        Combination c = h;
                        c.kbase = kbase;
                        c.exported = exported;
                        c.reactions = nr;
                        c.data = data;
                        all.push_back(c);
                    }
    return all;
}

// The equation count each combination must give, for m components; of three reactions the
// second has a user heat of reaction.
int expectedCount(const Combination& c, int m) {
    // The convention's own part: m for the tank unless it is Solid-Only without a flash, m + 2 for
    // the tube and the stage column, m for VESSMOD.
    int host = 0;
    if (c.host == "TANKRX") host = c.flash || c.phases != "Solid-Only" ? m : 0;
    if (c.host == "TUBERX") host = 2 + m;
    if (c.host == "TRAYCOL") host = m + 2;
    if (c.host == "VESSMOD") host = m;
    // The exported form adds only QTOT = 0 to the convention's part.
    if (c.exported) return host + 1;
    const int r = c.reactions;
    const int noUserHeat = r > 0 ? r - 1 : 0;
    // For example, TANKRX Vapor-Liquid with m = 3, r = 3 and KBASE 1 gives 3 + 3 + (6 + 3 + 2 + 3)
    // + 1 = 21; with any other KBASE it gives 3 + 3 + 3 + 1 = 10.
    return host + r + (c.kbase == "1" ? 2 * m + r + noUserHeat + r : r) + 1;
}

std::string describe(const Combination& c) {
    std::string s = c.host + (c.flash ? "_flash" : "") + "_" + c.phases + "_" + std::to_string(c.liquidBasis) +
                    std::to_string(c.vapourBasis) + "_kbase" + (c.kbase.empty() ? "none" : c.kbase) +
                    (c.exported ? "_exported" : "") + "_nr" + std::to_string(c.reactions) + (c.data ? "_data" : "");
    // gtest parameter names allow only letters, digits and underscores, so the hyphens in phase
    // names are replaced.
    std::replace(s.begin(), s.end(), '-', '_');
    return s;
}

class Agreement : public UserReactionTest, public ::testing::WithParamInterface<Combination> {};

// Inside the test host, whose vessel links every convention can read.
TEST_P(Agreement, CountingAndEmissionGiveTheSameEquations) {
    const Combination& c = GetParam();
    Settings s{{"MODTYPE", c.host},
               {"DOFLASH", c.flash ? "true" : "false"},
               {"VALIDPHASES", c.phases},
               {"DISTI_IHLBAS", std::to_string(c.liquidBasis)},
               {"DISTI_IHVBAS", std::to_string(c.vapourBasis)},
               {"ISEXPORTEDSSMODEL", c.exported ? "Yes" : "No"},
               {"NR", std::to_string(c.reactions)}};
    // With reactions, the second has a user heat and is a vapour reaction, and the third is L1,
    // matching expectedCount's rule for the second reaction.
    if (c.reactions > 0) s.insert(s.end(), {{"USERHOR(2)", "Yes"}, {"RPHASE(2)", "V"}, {"RPHASE(3)", "L1"}});
    if (c.data) s.insert(s.end(), {{"NBINT", "2"}, {"NBREL", "1"}, {"NINT", "3"}, {"NREL", "1"}});
    const std::vector<std::string> components{"WATER", "METHANOL", "ETHANOL"};
    // held is true: the bridge runs as USR(1,1) of the test host, with three components.
    ASSERT_EQ(run({components, c.kbase, s, true}), 0) << messages();
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty()) << messages();
    const eqx::Instance& in = instance();
    EXPECT_EQ(in.countResult, expectedCount(c, 3));
    EXPECT_EQ(in.emitResult, in.countResult);
    // The bridge's own count agrees with the count the build recorded.
    EXPECT_EQ(ur().ownEquationCount(), in.countResult);
    std::vector<int> groups;
    // Groups are taken relative to kBase, the base the fixture pins.
    for (const eqx::Equation* e : equations()) groups.push_back(e->group - kBase);
    EXPECT_EQ(static_cast<int>(groups.size()), in.countResult);
    std::vector<int> counted;
    for (int g : ur().tally().groups) counted.push_back(g - kBase);
    // procedure calls set their group once for all their equations
    std::vector<int> distinctEmitted = groups;
    // std::unique drops only adjacent repeats, so this compares the order in which groups change
    // rather than a set of groups.
    distinctEmitted.erase(std::unique(distinctEmitted.begin(), distinctEmitted.end()), distinctEmitted.end());
    std::vector<int> distinctCounted = counted;
    distinctCounted.erase(std::unique(distinctCounted.begin(), distinctCounted.end()), distinctCounted.end());
    EXPECT_EQ(distinctCounted, distinctEmitted);
    // Every emitted equation lies in group base + 27 or base + 28, and groups never go back down.
    EXPECT_TRUE(std::all_of(groups.begin(), groups.end(), [](int g) { return g == 27 || g == 28; }));
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
    // The entries written equal the procedure non-zeros plus the bridge's own, the same sum
    // emitAgain sizes its buffers with.
    EXPECT_EQ(ur().patternEntriesWritten(), ur().tally().nonZeroCalls + ur().m_nNonZeros);
    EXPECT_EQ(ur().ownPatternCount(), ur().patternEntriesWritten());
}

INSTANTIATE_TEST_SUITE_P(Every, Agreement, ::testing::ValuesIn(everyCombination()),
                         [](const ::testing::TestParamInfo<Combination>& info) { return describe(info.param); });

// ---- structural tests ignore case ---------------------------------------------------------------

// Values put in place after the sweeps, in spellings the option lists would not let a host
// enter; the names of the equations each pass then gives.
class Branches : public UserReactionTest {
protected:
    // Paths resolve relative to the bridge; integer members take the value through std::stoi and
    // the others as text. Values persist from one call to the next.
    std::vector<std::string> names(const Settings& now) {
        for (const auto& [path, value] : now) {
            std::string error;
            auto* m = dynamic_cast<ZQ_VarParamProp*>(eqxhost::resolvePath(&ur(), path, error));
            EXPECT_NE(m, nullptr) << path;
            if (m && m->valueKind() == ZQ_VK_INTEGER) m->SetCurrentValue(SUValue(std::stoi(value)));
            else if (m) m->SetCurrentValue(value.c_str());
        }
        // Counting and emission run again and must give the same result before names are read.
        const int counted = countAgain();
        EXPECT_EQ(emitAgain(), counted);
        std::vector<std::string> out;
        for (const eqx::Equation* e : equations())
            if (out.empty() || out.back() != e->name) out.push_back(e->name);
        return out;
    }
};

TEST_F(Branches, HostTestsIgnoreCaseAndUnknownValuesGiveNoStatement) {
    // One component, KBASE 1, two reactions with a user heat on the second, inside the test host,
    // so each call has a single [1_1] equation.
    ASSERT_EQ(run({{"WATER"}, "1", {{"NR", "2"}, {"USERHOR(2)", "Yes"}}, true}), 0) << messages();
    using Names = std::vector<std::string>;
    // Adjacent repeats collapse, so ZQ_Eqn18 and ZQ_Eqn24 stand for both reactions, while ZQ_Eqn22
    // appears twice because reaction 1's ZQ_Eqn23 lies between the two.
    const Names heat{"ZQ_Eqn18", "ZQ_Eqn19[1_1]", "ZQ_Eqn20[1_1]", "ZQ_Eqn22", "ZQ_Eqn23", "ZQ_Eqn22",
                     "ZQ_Eqn24", "ZQ_Eqn26"};
    auto with = [&](Names head) {
        head.insert(head.end(), heat.begin(), heat.end());
        return head;
    };
    // The lowercase spelling still selects the tube convention and its two extra equations ahead
    // of the routine call.
    EXPECT_EQ(names({{"MODTYPE", "tuberx"}}), with({"ZQ_Eqn7", "ZQ_Eqn8", "TubeRx_UserReac[1_1]"}));
    EXPECT_EQ(names({{"MODTYPE", "Vessmod"}}), with({"Vessmod_UserReac[1_1]"}));
    // Holdup bases outside 1 to 3 add no holdup equation; at 853 liquid basis 3 adds ZQ_Eqn13,
    // while vapour basis -1 adds nothing.
    EXPECT_EQ(names({{"MODTYPE", "Traycol"}, {"DISTI_IHLBAS", "0"}, {"DISTI_IHVBAS", "4"}}),
              with({"TrayCol_UserReac[1_1]"}));
    EXPECT_EQ(names({{"MODTYPE", "TRAYCOL"}, {"DISTI_IHLBAS", "3"}, {"DISTI_IHVBAS", "-1"}}),
              with({"TrayCol_UserReac[1_1]", "ZQ_Eqn13"}));
    // An unknown MODTYPE gives no convention statement, leaving only the heat equations.
    EXPECT_EQ(names({{"MODTYPE", "batch"}}), heat);
    EXPECT_EQ(names({{"MODTYPE", "tankRX"}, {"VALIDPHASES", "liquid-liquid"}}), with({"ZQ_Eqn4[1_1]"}));
    // MODTYPE stays tankRX from the call before, so only the phase set changes here.
    EXPECT_EQ(names({{"VALIDPHASES", "VAPOR-LIQUID-LIQUID"}}), with({"ZQ_Eqn6[1_1]"}));
    // "Liquid" is no phase set the tank knows, so there is no rate call.
    EXPECT_EQ(names({{"VALIDPHASES", "Liquid"}}), heat);
    // reaction options: "v" takes the vapour enthalpies, "no" adds QH = 0 (settings stay)
    EXPECT_EQ(names({{"VALIDPHASES", "vapor-liquid"}, {"RPHASE(1)", "v"}, {"USERHOR(2)", "no"}}),
              (Names{"ZQ_Eqn5[1_1]", "ZQ_Eqn18", "ZQ_Eqn19[1_1]", "ZQ_Eqn20[1_1]", "ZQ_Eqn21", "ZQ_Eqn23", "ZQ_Eqn22",
                     "ZQ_Eqn23", "ZQ_Eqn24", "ZQ_Eqn26"}));
    // any exported form but "No" leaves QTOT = 0 alone
    EXPECT_EQ(names({{"ISEXPORTEDSSMODEL", "maybe"}}), (Names{"ZQ_Eqn5[1_1]", "ZQ_Eqn27"}));
    // Lowercase "no" counts as No, and KBASE 2 replaces the KBASE 1 enthalpy chain with ZQ_Eqn25.
    EXPECT_EQ(names({{"ISEXPORTEDSSMODEL", "no"}, {"KBASE", "2"}}),
              (Names{"ZQ_Eqn5[1_1]", "ZQ_Eqn18", "ZQ_Eqn25", "ZQ_Eqn26"}));
}

// ---- routine arguments ------------------------------------------------------------------------

// The procedure object of an emitted call, by the name of one of its equations.
template <class Proc>
Proc* procedureOf(const std::vector<const eqx::Equation*>& eqs, const std::string& name) {
    // Returns the first equation with that name whose object is a procedure equation, cast to
    // Proc; if none matches or the cast fails, the result is null.
    for (const eqx::Equation* e : eqs)
        if (e->name == name)
            if (auto* pe = dynamic_cast<ZQ_ProcedureEquationType*>(e->object)) return dynamic_cast<Proc*>(pe->procedure());
    return nullptr;
}

// Copies the call's dimension list, dimensionEntries values long.
std::vector<long long> dimensions(const auto* proc) {
    return std::vector<long long>(proc->dimensionList(), proc->dimensionList() + proc->dimensionEntries());
}

TEST_F(UserReactionTest, ArraysAreSizedFromTheirSetsAndSizeParameters) {
    // no reactions, no data: COEF (2, 0) and data vectors of length 0, still passed
    ASSERT_EQ(run({{"WATER", "METHANOL"}, "", {}, false}), 0);
    // Without settings the tank runs Vapor-Liquid, so its rates come from ZQ_Eqn5.
    auto* call = procedureOf<ZQProc_PRKUSR2>(equations(), "ZQ_Eqn5[1_1]");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(dimensions(call), (std::vector<long long>{2, 2, 2, 2, 0, 0, 0, 0, 0, 2}));
    // Clears the block, the flowsheet and the build before the second configuration.
    TearDown();
    SetUp();
    build = eqx::Build{};

    // VESSMOD with two reactions, NBINT 3, NBREL 1 and NREL 2; NINT keeps its default.
    ASSERT_EQ(run({{"WATER", "METHANOL"},
                   "",
                   {{"NR", "2"}, {"NBINT", "3"}, {"NBREL", "1"}, {"NREL", "2"}, {"MODTYPE", "VESSMOD"}},
                   false}),
              0);
    auto* vm = procedureOf<ZQProc_PVMUSR>(equations(), "Vessmod_UserReac[1_2]");
    ASSERT_NE(vm, nullptr);
    // The fourth entry follows NBINT: 3 here, and 1 after the rebinding below.
    EXPECT_EQ(dimensions(vm), (std::vector<long long>{2, 2, 2, 3, 1, 0, 2, 2}));
    std::vector<std::string> in, out;
    vm->DescribeArguments(in, out);
    // COEF component by component within each reaction, then the data vectors in index order
    const std::vector<std::string> coef(in.begin() + 7, in.begin() + 17);
    // in[7] to in[16]: COEF by component within each reaction, then DBLKINT(1..3), DBLKREAL(1) and
    // the two work arrays.
    EXPECT_EQ(coef, (std::vector<std::string>{"COEF(WATER,1)", "COEF(METHANOL,1)", "COEF(WATER,2)",
                                              "COEF(METHANOL,2)", "DBLKINT(1)", "DBLKINT(2)", "DBLKINT(3)",
                                              "DBLKREAL(1)", "INTWORK", "RELWORK"}));
    // The outputs are the component rates only.
    EXPECT_EQ(out, (std::vector<std::string>{"RATE(WATER)", "RATE(METHANOL)"}));

    // A vector runs over 1 to its size parameter as it is when bound, whatever its set holds:
    // shorter binds fewer elements; longer names elements that do not exist and stops the pass.
    ZQ_USERREACTION& u = ur();
    // Only the size parameter changes, while DBLKINT's set keeps three elements.
    u.NBINT.SetCurrentValue(SUValue(1));
    ASSERT_GT(countAgain(), 0);
    ASSERT_GT(emitAgain(), 0);
    vm = procedureOf<ZQProc_PVMUSR>(equations(), "Vessmod_UserReac[1_1]");
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(dimensions(vm), (std::vector<long long>{2, 2, 2, 1, 1, 0, 2, 2}));
    // 5 is more than the three elements, so binding reaches DBLKINT(4); counting returns a
    // negative result and names it.
    u.NBINT.SetCurrentValue(SUValue(5));
    EXPECT_LT(countAgain(), 0);
    EXPECT_NE(messages().find("ZQ_USERREACTION: statement Vessmod_UserReac binds DBLKINT(4), which does not exist"),
              std::string::npos)
        << messages();
}

// ---- the procedure host -------------------------------------------------------------------------

// An instance with an owning model counts its calls on the owner's group limits; its written
// equations, and the procedure equations it emits, are its own.
TEST_F(UserReactionTest, AnOwningModelCountsTheCallsAndTheInstanceKeepsItsEquations) {
    eqx::Flowsheet::current().setComponents({"WATER", "METHANOL", "ETHANOL"});
    // The instance gets the host as its owning model, so counting goes to the owner's limits.
    UR_HOST owner(false, nullptr);
    ZQ_USERREACTION u(false, &owner);
    u.SetDims();
    u.MODTYPE.SetCurrentValue("VESSMOD");
    // Both tallies are reset, since counting writes to the owner's tally as well as the
    // instance's.
    owner.resetCounting();
    u.resetCounting();
    // With a last group of 40, the owner counts the call in group 67 (40 + 27) and the instance
    // its own equation in 68 (40 + 28), the same offsets Agreement checks.
    ZQ_ModelType::m_stLastGroup = 40;
    ASSERT_EQ(u.SetUpEquations(), 4);  // three rates and QTOT = 0 (not exported yet: "Yes")
    EXPECT_EQ(owner.tally().groups, (std::vector<int>{67}));
    EXPECT_EQ(u.tally().groups, (std::vector<int>{68}));
    long long rows[128], cols[128];
    long long *r = rows, *c = cols;
    u.clearEquations();
    ASSERT_EQ(u.JacPattern(r, c, nullptr), 4);
    EXPECT_TRUE(owner.equations().empty());
    ASSERT_EQ(u.equations().size(), 4u);
    // The first three equations belong to the one procedure call: their host is the instance, and
    // their group is the owner's 67.
    for (int k = 0; k < 3; ++k) {
        auto* pe = dynamic_cast<ZQ_ProcedureEquationType*>(u.equations()[static_cast<std::size_t>(k)].then.object);
        ASSERT_NE(pe, nullptr);
        EXPECT_EQ(pe->host(), &u);
        EXPECT_EQ(u.equations()[static_cast<std::size_t>(k)].then.group, 67);
    }
    EXPECT_EQ(u.procCalls().size(), 1u);
    // The fourth is QTOT = 0, written by the instance itself.
    EXPECT_EQ(u.equations()[3].then.name, "ZQ_Eqn27");
}

// ---- the framework heap ---------------------------------------------------------------------------

TEST_F(UserReactionTest, CountingTakesNothingFromTheFrameworkHeap) {
    // Each convention runs inside the test host with KBASE 1, three reactions and data vectors.
    for (const char* host : {"TANKRX", "TUBERX", "TRAYCOL", "VESSMOD"}) {
        SCOPED_TRACE(host);
        ASSERT_EQ(run({{"WATER", "METHANOL", "ETHANOL"},
                       "1",
                       {{"MODTYPE", host}, {"NR", "3"}, {"NBINT", "2"}, {"NREL", "1"}},
                       true}),
                  0);
        // Counting again must not change the framework heap's allocation count.
        const auto before = eqx::heapStats().allocations;
        EXPECT_GT(countAgain(), 0);
        EXPECT_EQ(eqx::heapStats().allocations, before);
        TearDown();
        SetUp();
        build = eqx::Build{};
    }
}

// A factory the heap refuses returns null and makes nothing.
TEST_F(UserReactionTest, AFactoryWithoutStorageReturnsNull) {
    // The live-block count is noted first; refusing the first allocation lets the factory make
    // nothing.
    const auto live = eqx::heapStats().liveBlocks;
    eqx::failNthAllocation(1);
    ZQ_Container* c = USERREACTIONFactory();
    // Refusal is switched off before the assertions, so they do not meet a refused heap.
    eqx::failNthAllocation(0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(eqx::heapStats().liveBlocks, live);
}

// Whichever heap block an emission needs is refused, the pass either completes or stops with
// a negative result; it never hands over fewer equations than were counted and keeps nothing
// it made. Refusing a procedure object itself always stops it.
TEST_F(UserReactionTest, ExhaustedHeapStopsEmission) {
    ASSERT_EQ(run({{"WATER", "METHANOL"}, "1", {{"NR", "1"}}, false}), 0);
    ZQ_USERREACTION& u = ur();
    const int counted = instance().countResult;
    // The 1st to 12th allocation of an emission is refused in turn; if the pass needs fewer blocks
    // than the number refused, nothing is refused and it completes.
    for (int refused = 1; refused <= 12; ++refused) {
        SCOPED_TRACE(refused);
        u.clearEquations();
        const auto live = eqx::heapStats().liveBlocks;
        eqx::failNthAllocation(refused);
        const int result = emitAgain();
        eqx::failNthAllocation(0);
        // Refusing the first allocation always stops the pass with a negative result.
        if (refused == 1) {
            EXPECT_LT(result, 0);
        }
        // A pass that succeeds must hand over exactly the counted equations, never fewer.
        EXPECT_TRUE(result < 0 || (result == counted && u.equations().size() == static_cast<std::size_t>(counted)))
            << result;
        // Equations from a successful pass are cleared before measuring, so the live-block count
        // must return to its starting value.
        u.clearEquations();
        EXPECT_EQ(eqx::heapStats().liveBlocks, live);
    }
}

}  // namespace
}  // namespace urtest
