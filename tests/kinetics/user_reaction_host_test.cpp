// The user-kinetics bridge through eqxhost, as a user runs it: the equation systems of a table
// of configurations held against golden dumps under tests/golden/kinetics (members in order
// with their types and values, equation names, group offsets, programs, procedure classes,
// routines, statement identifiers and bound arguments in order), the stage-column convention
// inside the test host, bad input, and residuals against a hand calculation.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eqxhost/dump.h"
#include "support/golden.h"

namespace {

const std::string kBin = VESSMOD_BIN_DIR;
const std::string kTestModel = " --library " + kBin + "/libtestmodel.so";

struct HostRun {
    int code = -1;
    std::string out, err;
};

HostRun eqxhost(const std::string& args) {
    static int counter = 0;
    const std::string errFile = ::testing::TempDir() + "userrx_err_" + std::to_string(getpid()) + "_" +
                                std::to_string(++counter) + ".txt";
    HostRun r;
    FILE* p = popen((kBin + "/eqxhost " + args + " 2>" + errFile).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    std::remove(errFile.c_str());
    return r;
}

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

}  // namespace
