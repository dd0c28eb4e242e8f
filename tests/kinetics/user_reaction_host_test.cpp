// The user-kinetics bridge through eqxhost, as a user runs it: the equation systems of a table
// of configurations held against golden dumps under tests/golden/kinetics (members in order
// with their types and values, equation names, group offsets, programs, procedure classes,
// routines, statement identifiers and bound arguments in order), the stage-column convention
// inside the test host, bad input, and residuals against a hand calculation.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "support/golden.h"
#include "support/host_line.h"
#include "support/host_run.h"

namespace {

const std::string kBin = VESSMOD_BIN_DIR;
const std::string kTestModel = " --library " + kBin + "/libtestmodel.so";

using hostrun::eqxhost;
using hostrun::HostRun;

// ---- golden equation systems -----------------------------------------------------------------

struct GoldenCase {
    const char* file;
    std::string args;
};

const std::string kAlone = "dump USERREACTION --components WATER,METHANOL";
// The test host, which sets USR(1,1) to the stage-column convention.
const std::string kHeld = "dump URHOST" + kTestModel + " --components WATER,METHANOL";
// Three reactions: a liquid one without a user heat, a vapour one with, a second-liquid one.
const std::string kReactions =
    " --value NR=3 --option 'RPHASE(2)=V' --option 'RPHASE(3)=L2' --option 'USERHOR(2)=Yes'"
    " --value 'COEF(WATER,1)=-1' --value 'COEF(METHANOL,1)=1' --value 'COEF(METHANOL,2)=-2'";
// Data vectors of different lengths, one empty.
const std::string kData = " --value NBINT=2 --value NBREL=1 --value NINT=1 --value NREL=0";

const std::vector<GoldenCase>& goldenCases() {
    static const std::vector<GoldenCase> t{
        // the stirred tank: each DOFLASH x VALIDPHASES row of its routine table
        {"tankrx_defaults", kAlone},
        {"tankrx_doflash", kAlone + " --value DOFLASH=true --option VALIDPHASES=Liquid-Only"},
        {"tankrx_vapor_only", kAlone + " --option VALIDPHASES=Vapor-Only"},
        {"tankrx_liquid_only", kAlone + " --option VALIDPHASES=Liquid-Only"},
        {"tankrx_liquid_freewater", kAlone + " --option VALIDPHASES=Liquid-FreeWater"},
        {"tankrx_vapor_liquid_freewater", kAlone + " --option VALIDPHASES=Vapor-Liquid-FreeWater"},
        {"tankrx_vapor_liquid_liquid", kAlone + " --option VALIDPHASES=vapor-liquid-liquid"},
        {"tankrx_solid_only", kAlone + " --option VALIDPHASES=Solid-Only"},
        // KBASE 1 with mixed reaction phases and user heats, and data vectors
        {"tankrx_kbase1_reactions", kAlone + " --component-option KBASE=1 --option MODTYPE=tankrx" + kReactions + kData},
        // KBASE that is not a number: like any KBASE other than 1
        {"tankrx_kbase_text", kAlone + " --component-option KBASE=abc --value NR=2"},
        // an exported steady-state model: QTOT = 0 alone, whatever KBASE
        {"exported_steady_state", kAlone + " --component-option KBASE=1 --value NR=2 --option ISEXPORTEDSSMODEL=Yes"},
        // the other conventions
        {"tuberx", kAlone + " --option MODTYPE=TUBERX --component-option KBASE=1 --value NR=1 --value NCTYPE=2" + kData},
        {"vessmod", kAlone + " --option MODTYPE=VESSMOD --value NR=1 --value 'COEF(WATER,1)=-1'"},
        // the stage column inside the test host: every holdup form
        {"traycol_volume_mass", kHeld + " --option 'USR(1,1).DISTI_IHVBAS=2'"},
        {"traycol_mass_moles", kHeld + " --option 'USR(1,1).DISTI_IHLBAS=2' --option 'USR(1,1).DISTI_IHVBAS=3'"},
        {"traycol_moles_volume", kHeld + " --option 'USR(1,1).DISTI_IHLBAS=3' --value 'USR(1,1).NR=1'"},
    };
    return t;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, EquationSystemMatches) {
    const GoldenCase& g = GetParam();
    const HostRun r = eqxhost(g.args);
    ASSERT_EQ(r.code, 0) << r.err;
    golden::expectMatches(std::string("kinetics/user_reaction/") + g.file + ".txt", r.out);
}

INSTANTIATE_TEST_SUITE_P(Configurations, Golden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.file); });

// ---- failures --------------------------------------------------------------------------------

// The stage-column holdups need the vessel's links: alone, the build stops before anything is
// emitted, names the link, and still prints what it built.
TEST(UserReactionHost, StageColumnAloneNamesTheMissingLinkAndEmitsNothing) {
    const HostRun r = eqxhost(kAlone + " --option MODTYPE=TRAYCOL --json");
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.err.find("ZQ_USERREACTION: external link ML does not resolve"), std::string::npos) << r.err;
    const eqxhost::Json d = eqxhost::Json::parse(r.out);
    const auto& block = d["instances"][0];
    EXPECT_EQ(block["type"], "ZQ_USERREACTION");
    EXPECT_TRUE(block["equations"].empty());
    EXPECT_LT(block["counts"]["local"].get<int>(), 0);
    EXPECT_EQ(block["members"].size(), 88u);  // the component list and the 87 members
}

// A value outside an option's list, integer options included, is refused with exit 4.
TEST(UserReactionHost, ValuesOutsideTheListsAreRefused) {
    const struct {
        std::string args, says;
    } cases[] = {
        {" --option MODTYPE=BATCH", "MODTYPE"},
        {" --option CTYPE=Cold", "CTYPE"},
        {" --value NRTY=4", "NRTY"},
        {" --value DISTI_IHLBAS=0", "DISTI_IHLBAS"},
        {" --option VALIDPHASES=Liquid-Liquid", "VALIDPHASES"},
        {" --value NR=2 --option 'RPHASE(1)=S'", "RPHASE(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const HostRun r = eqxhost(kAlone + c.args);
        EXPECT_EQ(r.code, 4);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// ---- evaluation ------------------------------------------------------------------------------

using Json = eqxhost::Json;

// The residual of a named equation in an eval report (NaN when there is none).
double residualOf(const Json& report, const std::string& path, const std::string& name) {
    for (const auto& row : report["residuals"])
        if (row["path"] == path && row["name"] == name) return row["value"].get<double>();
    ADD_FAILURE() << "no residual " << path << " " << name;
    return std::nan("");
}

Json evaluate(const std::string& args) {
    const HostRun r = eqxhost("eval " + args + " --json");
    EXPECT_EQ(r.code, 0) << r.err;
    if (r.code != 0) return Json::object();
    const Json d = Json::parse(r.out);
    EXPECT_LT(d["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << d["jacobian_check"];
    EXPECT_GT(d["jacobian_check"]["compared"].get<int>(), 0);
    return d;
}

// The stand-in routines run every reaction first order in its first reactant, with the rate
// constant DBLKREAL(1): with COEF(WATER,1) = -1, COEF(METHANOL,1) = 2, DBLKREAL(1) = 0.5 and
// Z(WATER) = 0.4 the reaction runs at 0.2, so the routine's rates are -0.2 and 0.4 whichever
// convention it is called in, and the rate equations leave RATE (10 each) less those.
TEST(UserReactionHost, EveryConventionPassesItsArgumentsWhereItsRoutineReadsThem) {
    const std::string state =
        "NR=1 COEF(WATER,1)=-1 COEF(METHANOL,1)=2 NBREL=1 DBLKREAL(1)=0.5 Z(WATER)=0.4 Z(METHANOL)=0.6";
    const struct {
        std::string settings;  // options and values of the bridge, by path
        std::string call;
        bool held;
    } cases[] = {
        {"DOFLASH=true", "ZQ_Eqn1", false},
        {"VALIDPHASES=Vapor-Only", "ZQ_Eqn2", false},
        {"VALIDPHASES=Liquid-Only", "ZQ_Eqn3", false},
        {"VALIDPHASES=Liquid-FreeWater", "ZQ_Eqn4", false},
        {"VALIDPHASES=Vapor-Liquid", "ZQ_Eqn5", false},
        {"VALIDPHASES=Vapor-Liquid-Liquid", "ZQ_Eqn6", false},
        {"MODTYPE=TUBERX", "TubeRx_UserReac", false},
        {"MODTYPE=VESSMOD", "Vessmod_UserReac", false},
        {"", "TrayCol_UserReac", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string prefix = c.held ? "USR(1,1)." : "";
        std::string args = c.held ? "URHOST" + kTestModel : std::string("USERREACTION");
        args += " --components WATER,METHANOL";
        std::istringstream items(state + " " + c.settings);
        for (std::string item; items >> item;) args += " --value '" + prefix + item + "'";
        const Json d = evaluate(args);
        const std::string path = c.held ? "USR(1,1)" : "";
        EXPECT_NEAR(residualOf(d, path, c.call + "[1_1]"), 10.0 - -0.2, 1e-12);
        EXPECT_NEAR(residualOf(d, path, c.call + "[1_2]"), 10.0 - 0.4, 1e-12);
    }
}

// The heat of reaction with KBASE 1, with the component enthalpies at T_STD = 15.55561 C against
// the handbook: the NIST formation enthalpies (liquid water -285.83, methanol -239.2; gases
// -241.83, -201.0 kJ/mol) carried down 9.44 K by the heat capacities (liquids 75.4 and 80.0,
// gases 33.6 and 43.2 J/mol/K); the vapours at 1 atm lie below the ideal gases by up to a
// kJ/mol.
TEST(UserReactionHost, HeatOfReactionResidualsMatchAHandCalculation) {
    const Json d = evaluate(
        "USERREACTION --components WATER,METHANOL --component-option KBASE=1 --value NR=2"
        " --option 'RPHASE(2)=V' --option 'USERHOR(2)=Yes' --value 'COEF(WATER,1)=-1' --value 'COEF(METHANOL,1)=1'"
        " --value 'COEF(WATER,2)=1' --value 'COEF(METHANOL,2)=-2' --value NBREL=1 --value 'DBLKREAL(1)=0.5'"
        " --value 'Z(WATER)=0.3' --value 'Z(METHANOL)=0.7' --value 'RATE(WATER)=0.1' --value 'RATE(METHANOL)=-0.4'"
        " --value 'RATEU(2)=3' --value 'HL(WATER)=0.2' --value 'HL(METHANOL)=0.3' --value 'HV(WATER)=0.4'"
        " --value 'HV(METHANOL)=0.1' --value 'QH(2)=0.2' --value 'QHR(2)=0.7'");
    const double dt = 15.55561 - 25.0;
    const double hlWater = (-285.83 + 75.4e-3 * dt) * 1e-3, hlMethanol = (-239.2 + 80.0e-3 * dt) * 1e-3;
    const double hvWater = (-241.83 + 33.6e-3 * dt) * 1e-3, hvMethanol = (-201.0 + 43.2e-3 * dt) * 1e-3;
    // reaction 1 runs in WATER at 0.5 x 0.3, reaction 2 in METHANOL at 0.5 x 0.7
    const double r1 = 0.15, r2 = 0.35;
    const struct {
        const char* name;
        double value;
        double tolerance = 1e-12;
    } expected[] = {
        {"ZQ_Eqn5[1_1]", 0.1 - (-r1 + r2)},
        {"ZQ_Eqn5[1_2]", -0.4 - (r1 - 2 * r2)},
        {"ZQ_Eqn18", 10.0 - (0.1 - 0.4)},  // RATEU(1) - sum of RATE, the first of two
        {"ZQ_Eqn19[1_1]", 0.2 - hlWater, 6e-4},
        {"ZQ_Eqn19[1_2]", 0.3 - hlMethanol, 6e-4},
        {"ZQ_Eqn20[1_1]", 0.4 - (hvWater - 0.5e-3), 0.6e-3},
        {"ZQ_Eqn20[1_2]", 0.1 - (hvMethanol - 0.5e-3), 0.6e-3},
        {"ZQ_Eqn22", 0.05 - (-0.2 + 0.3)},  // QPROP(1) from the liquid enthalpies
        {"ZQ_Eqn23", 0.05},                 // QH(1): no heat of reaction from the user
        {"ZQ_Eqn21", 0.05 - (0.4 - 2 * 0.1)},  // QPROP(2) from the vapour enthalpies
        {"ZQ_Eqn26", 1.0 - (0.05 * 10.0 + 0.2 * 3.0)},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_NEAR(residualOf(d, "", e.name), e.value, e.tolerance);
    }
    // both reactions' RATEU and heat equations, in reaction order
    std::vector<double> rateu, heat;
    for (const auto& row : d["residuals"]) {
        if (row["name"] == "ZQ_Eqn18") rateu.push_back(row["value"].get<double>());
        if (row["name"] == "ZQ_Eqn24") heat.push_back(row["value"].get<double>());
    }
    ASSERT_EQ(rateu.size(), 2u);
    EXPECT_NEAR(rateu[1], 3.0 - (0.1 - 0.4), 1e-12);
    ASSERT_EQ(heat.size(), 2u);
    EXPECT_NEAR(heat[0], 0.0 - (0.05 + 0.05), 1e-12);  // QHR(1) - (QPROP(1) + QH(1))
    EXPECT_NEAR(heat[1], 0.7 - (0.05 + 0.2), 1e-12);
}

// The stage holdups from the test host's defaults: ML = MV = 2.5 kmol, RHOL = 20 kmol/m3,
// MWV = 75 kg/kmol, both ratios 1, and DISTR_HLDLIQ = DISTR_HLDVAP = 1.
TEST(UserReactionHost, StageHoldupsReadTheVesselsMembers) {
    const Json d = evaluate("URHOST" + kTestModel + " --components WATER,METHANOL --option 'USR(1,1).DISTI_IHVBAS=2'"
                            " --value ML=3");
    EXPECT_NEAR(residualOf(d, "USR(1,1)", "ZQ_Eqn11"), 1.0 - 3.0 / 20.0 * 1.0, 1e-12);
    EXPECT_NEAR(residualOf(d, "USR(1,1)", "ZQ_Eqn15"), 1.0 - 2.5 * 75.0 * 1.0, 1e-12);
}

// ---- the framework heap ------------------------------------------------------------------------

// Every framework allocation of a run is refused in turn, from the factory's first on: each
// run either fails with a message or prints exactly what an undisturbed run prints, nothing
// crashes, and every run leaves the heap as it found it.
TEST(UserReactionHost, RefusedAllocationsFailTheRunOrChangeNothingAndLeakNothing) {
    for (const std::string& line : std::vector<std::string>{
             "dump USERREACTION --components WATER,METHANOL --component-option KBASE=1 --value NR=2 --value NBINT=1 --json",
             "eval USERREACTION --components WATER,METHANOL --option MODTYPE=TUBERX --value NR=1 --json",
             "eval URHOST --library " + kBin + "/libtestmodel.so --components WATER,METHANOL --json",
         }) {
        SCOPED_TRACE(line);
        hostline::expectRefusedAllocationsHarmless(hostline::options(line));
    }
}

}  // namespace
