// Salt water through the host, as a user evaluates it: the two- and three-phase flash models and
// a vessel whose phases are a vapour and two liquids evaluate a brine with their derivatives, and
// both models agree on it (one liquid). Its boiling point lies above water's by what its osmotic
// coefficient gives. States beside toluene where the flash once found no split evaluate too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "eqxhost/eval_document.h"
#include "flash/host_flash.h"

namespace {

using hostflash::feed;
using hostflash::flashOf;
using hostflash::HostFlash;
using hostflash::kJacobianTolerance;
using hostflash::kModels;

const std::vector<std::string> kBrine{"WATER", "NA+", "CL-"};
const std::vector<double> kBrineFeed{0.98, 0.01, 0.01};

TEST(Brines, BothFlashModelsEvaluateABrineAlikeWithTheirDerivatives) {
    // at 25 C and 1 bar all liquid; at 1 bar from its bubble point to mostly vapour
    const HostFlash tp[2] = {flashOf(kModels[0], kBrine, "Procedure", feed(kBrine, kBrineFeed, {{"T", 25}, {"P", 1}})),
                             flashOf(kModels[1], kBrine, "Procedure", feed(kBrine, kBrineFeed, {{"T", 25}, {"P", 1}}))};
    for (const HostFlash& r : tp) {
        ASSERT_EQ(r.code, 0) << r.error;
        EXPECT_LT(r.maxRelError, kJacobianTolerance);
    }
    EXPECT_EQ(tp[0].out[6], 0.0) << "VF";  // Y, X (three each), VF of the two-phase statement
    EXPECT_EQ(tp[1].out[9], 0.0) << "VF";  // Y, X1, X2, VF of the three-phase one
    for (double vf : {0.0, 0.1, 0.5, 0.9}) {
        SCOPED_TRACE(vf);
        const HostFlash two = flashOf(kModels[0], kBrine, "ProcedurePV", feed(kBrine, kBrineFeed, {{"T", 25}, {"P", 1}, {"VF", vf}}));
        const HostFlash three = flashOf(kModels[1], kBrine, "ProcedurePV", feed(kBrine, kBrineFeed, {{"T", 25}, {"P", 1}, {"VF", vf}}));
        ASSERT_EQ(two.code, 0) << two.error;
        ASSERT_EQ(three.code, 0) << three.error;
        EXPECT_NEAR(three.out[0], two.out[0], 1e-7) << "T";
        EXPECT_LT(two.maxRelError, kJacobianTolerance);
        EXPECT_LT(three.maxRelError, kJacobianTolerance);
        if (vf == 0.0) {
            // 0.567 mol/kg: water's own boiling point at 1 bar (99.63 C) plus Kb 2 m phi, about
            // 0.51 K; the molality keeps rising as water boils off
            EXPECT_NEAR(two.out[0], 100.145, 0.01);
        }
    }
}

TEST(Brines, AVesselOfAVapourAndTwoLiquidsEvaluatesABrine) {
    std::vector<std::string> args{"eval", "VESSMOD", "--components", "WATER,NA+,CL-", "--connect", "IN_F=FEED",
                                  "--connect", "OUT_D=DRAW", "--option", "VALIDPHASES=Vapor-Liquid-Liquid", "--json"};
    const std::pair<const char*, const char*> values[] = {{"PFLASH3(1).Z(WATER)", "0.98"}, {"PFLASH3(1).Z(NA+)", "0.01"},
                                                          {"PFLASH3(1).Z(CL-)", "0.01"},   {"PFLASH3(1).P", "1"},
                                                          {"PFLASH3(1).T", "25"}};
    for (const auto& [name, value] : values) args.insert(args.end(), {"--value", std::string(name) + "=" + value});
    eqxhost::HostOptions options;
    std::string parseError, out, error;
    ASSERT_EQ(eqxhost::parseArguments(args, options, parseError), eqxhost::Parsed::Run) << parseError;
    ASSERT_EQ(eqxhost::runHost(options, out, error), 0) << error;
    const eqxhost::Json doc = eqxhost::Json::parse(out);
    EXPECT_GT(doc["jacobian_check"]["compared"].get<int>(), 100);
    EXPECT_LT(doc["jacobian_check"]["max_rel_error"].get<double>(), kJacobianTolerance);
}

// States between answers where the TP flash once found no split (a drop of concentrated brine
// with its salt beside toluene's vapour; 1 mol/kg salt water at its boiling point beside
// toluene, where toluene's own liquid forms): both flash models and a vessel of a vapour and two
// liquids evaluate them with their derivatives.
TEST(Brines, StatesBetweenAnswersEvaluateWithTheirDerivatives) {
    const std::vector<std::string> drop{"NA+", "NACL", "TOLUENE", "CL-", "WATER"};
    const HostFlash two = flashOf(kModels[0], drop, "Procedure",
                                  feed(drop,
                                       {0.061505117680722615, 0.0010748582821294621, 0.12531958465966886,
                                        0.061505117680722615, 0.75059532169675647},
                                       {{"T", 213.24338332770492}, {"P", 2.9601975525612105}}));
    ASSERT_EQ(two.code, 0) << two.error;
    EXPECT_LT(two.maxRelError, kJacobianTolerance);
    EXPECT_GT(two.out[10], 0.5) << "VF";  // Y, X (five each), VF
    const std::vector<std::string> beside{"WATER", "TOLUENE", "NA+", "CL-"};
    const std::vector<double> z{0.296791926208568, 0.6925144944866586, 0.005346789652386692, 0.005346789652386692};
    const HostFlash three = flashOf(kModels[1], beside, "Procedure", feed(beside, z, {{"T", 120}, {"P", 2}}));
    ASSERT_EQ(three.code, 0) << three.error;
    EXPECT_LT(three.maxRelError, kJacobianTolerance);
    EXPECT_GT(three.out[13], 0.01) << "LF2";  // Y, X1, X2 (four each), VF, LF2: both liquids present
    EXPECT_GT(1.0 - three.out[12] - three.out[13], 0.01) << "LF1";

    std::vector<std::string> args{"eval",      "VESSMOD",       "--components", "WATER,TOLUENE,NA+,CL-",
                                  "--connect", "IN_F=FEED",     "--connect",    "OUT_D=DRAW",
                                  "--option",  "VALIDPHASES=Vapor-Liquid-Liquid", "--global", "GLOBALFLASHBASIS=Procedure",
                                  "--json"};
    for (std::size_t i = 0; i < beside.size(); ++i)
        args.insert(args.end(), {"--value", "PFLASH3(1).Z(" + beside[i] + ")=" + hostflash::number(z[i])});
    args.insert(args.end(), {"--value", "PFLASH3(1).P=2", "--value", "PFLASH3(1).T=120"});
    eqxhost::HostOptions options;
    std::string parseError, out, error;
    ASSERT_EQ(eqxhost::parseArguments(args, options, parseError), eqxhost::Parsed::Run) << parseError;
    ASSERT_EQ(eqxhost::runHost(options, out, error), 0) << error;
    EXPECT_LT(eqxhost::Json::parse(out)["jacobian_check"]["max_rel_error"].get<double>(), kJacobianTolerance);
}

}  // namespace
