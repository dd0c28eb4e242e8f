// The vessel's site equations evaluated through the stand-in routine libraries: residuals
// against a hand calculation of each routine (mole weights from the component table, the
// salt split, the smooth overflow characteristic, the jacket law of the user heat flux), and
// Jacobians against finite differences.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "eqxhost/dump.h"
#include "eqxhost/eval_document.h"
#include "support/host_run.h"
#include "vessel/vessel_fixture.h"

namespace vesseltest {
namespace {

using Residuals = std::map<std::string, double>;

// Residuals by equation name, and the Jacobian check, of one evaluation document.
struct Evaluation {
    Residuals residuals;
    double maxRelError = 1.0;
    int compared = 0;
};

Evaluation read(const nlohmann::ordered_json& doc) {
    Evaluation e;
    for (const auto& r : doc["residuals"])
        if (r["path"] == "") e.residuals[r["name"].get<std::string>()] = r["value"].get<double>();
    e.maxRelError = doc["jacobian_check"]["max_rel_error"].get<double>();
    e.compared = doc["jacobian_check"]["compared"].get<int>();
    return e;
}

// The stand-in overflow characteristic by hand: 3u^2 - 2u^3 of u = (x - (xmax - dl)) / (dl + du).
double opening(double x, double xmax, double dl, double du) {
    const double u = (x - (xmax - dl)) / (dl + du);
    return 3 * u * u - 2 * u * u * u;
}

// Mole weights of the component table.
constexpr double kWater = 18.015, kSalt = 58.443;

TEST(VesselEval, SiteResidualsMatchTheHandCalculation) {
    const hostrun::HostRun run = hostrun::eqxhost(
        "eval VESSMOD --components WATER,NACL --connect IN_F=F1 --value INCLSALTS=true --option PHASEEQUILIBRIUM=No "
        "--value 'Z(WATER)=0.7' --value 'Z(NACL)=0.3' --value 'MWC(WATER)=20' --value 'MWC(NACL)=50' "
        "--value 'ZS(WATER)=0.1' --value 'ZS(NACL)=0.8' --value 'ZM(WATER)=0.9' --value 'ZM(NACL)=0.05' --value SF=0.25 "
        "--value 'IN_F.CONNECTION(F1).Z(WATER)=0.6' --value 'IN_F.CONNECTION(F1).Z(NACL)=0.4' "
        "--option PRESTYPE=Calculated --value P=5.2 --global F_MAX=100 --global P_MAX=5 --global DEL_PL=0.5 "
        "--global DEL_PU=1 --value VL=9.5 --value V=10 --global DEL_VL=1 --global DEL_VU=1 --value AV_V=0.5 "
        "--value FV_OVER=40 --value AV_L=0.1 --value FL_OVER=2 --option HTTRANSMODE=Shortcut "
        "--option 'THERMALSPECSHORTCUT=User Subroutine' --value Q=1.5 --json");
    ASSERT_EQ(run.code, 0) << run.err;
    const Evaluation e = read(nlohmann::ordered_json::parse(run.out));

    // a procedure equation's residual is its bound output less the routine's value
    const double av = opening(5.2, 5, 0.5, 1), al = opening(9.5, 10, 1, 1);
    const Residuals expected{
        // the mixture split: NACL the solid, SF = 0.3
        {"ZQ_Eqn113[1_1]", 0.1 - 0.0},
        {"ZQ_Eqn113[1_2]", 0.8 - 1.0},
        {"ZQ_Eqn113[2_1]", 0.9 - 0.7 / 0.7},
        {"ZQ_Eqn113[2_2]", 0.05 - 0.0},
        {"ZQ_Eqn113[3]", 0.25 - 0.3},
        // the heat flux without real parameters gives no duty
        {"QCalc_User[1]", 1.5},
        {"ZQ_Eqn199[1_1]", 20 - kWater},
        {"ZQ_Eqn199[1_2]", 50 - kSalt},
        // the feed's split: SF = 0.4 against the elements' defaults 0.5
        {"ZQ_Eqn300[1_1]", 0.5 - 0.0},
        {"ZQ_Eqn300[1_2]", 0.5 - 1.0},
        {"ZQ_Eqn300[2_1]", 0.5 - 1.0},
        {"ZQ_Eqn300[2_2]", 0.5 - 0.0},
        {"ZQ_Eqn300[3]", 0.5 - 0.4},
        // the overflows: u = 0.7 / 1.5 on the vapour side, 0.25 on the liquid side
        {"ZQ_Eqn327[1]", 0.5 - av},
        {"ZQ_Eqn327[2]", 40 - 100 * av},
        {"ZQ_Eqn330[1]", 0.1 - al},
        {"ZQ_Eqn330[2]", 2 - 100 * al},
    };
    EXPECT_NEAR(al, 0.15625, 1e-15);
    // the sites' equations, and no others of theirs, among the block's
    std::size_t sites = 0;
    for (const auto& [name, value] : e.residuals)
        for (const char* base : {"ZQ_Eqn113[", "QCalc_User[", "ZQ_Eqn199[", "ZQ_Eqn300[", "ZQ_Eqn327[", "ZQ_Eqn330["})
            sites += name.rfind(base, 0) == 0;
    ASSERT_EQ(sites, expected.size());
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(e.residuals.count(name)) << name;
        EXPECT_NEAR(e.residuals.at(name), value, 1e-12) << name;
    }
    EXPECT_GT(e.compared, 0);
    // the check covers the sub-models the options select as well (the solid's and the bulk
    // phases' property routines), whose differences are a little coarser
    EXPECT_LT(e.maxRelError, 1e-5);
}

// The zero overflows of a phase set without the phase: the factor and the overflow themselves.
TEST(VesselEval, ZeroOverflowsAreTheirOwnResiduals) {
    for (const char* phases : {"Liquid-Only", "Vapor-Only"}) {
        SCOPED_TRACE(phases);
        const hostrun::HostRun run = hostrun::eqxhost(
            std::string("eval VESSMOD --components WATER --option PRESTYPE=Calculated --option VALIDPHASES=") + phases +
            " --global DEL_PL=1 --global DEL_PU=1 --global DEL_VL=1 --global DEL_VU=1 --value AV_V=0.25 "
            "--value FV_OVER=3 --value AV_L=0.75 --value FL_OVER=4 --json");
        ASSERT_EQ(run.code, 0) << run.err;
        const Evaluation e = read(nlohmann::ordered_json::parse(run.out));
        if (std::string(phases) == "Liquid-Only") {
            EXPECT_EQ(e.residuals.at("ZQ_Eqn325"), 0.25);
            EXPECT_EQ(e.residuals.at("ZQ_Eqn326"), 3.0);
        } else {
            EXPECT_EQ(e.residuals.at("ZQ_Eqn328"), 0.75);
            EXPECT_EQ(e.residuals.at("ZQ_Eqn329"), 4.0);
        }
        EXPECT_LT(e.maxRelError, 1e-6);
    }
}

// The vessel's own globals give the liquid side negative half-widths (DEL_VL = DEL_VU =
// -0.005): the band is taken by size, 0.005 m3 on either side of V, and the vent's 0.0001 below
// and 5 bar above P_MAX. Every phase set evaluates there, with the liquid volume below, inside
// and above the band.
TEST(VesselEval, OverflowsAtTheVesselsDefaultGlobals) {
    const double v = 10.0, pMax = 500.0, fMax = 1e6;
    // half-widths by size: |DEL_VL| = |DEL_VU| = 0.005, DEL_PL = 0.0001, DEL_PU = 5
    auto liquidOpening = [&](double vl) {
        const double u = std::clamp((vl - (v - 0.005)) / 0.01, 0.0, 1.0);
        return 3 * u * u - 2 * u * u * u;
    };
    const double p = 501.0, uV = (p - (pMax - 0.0001)) / 5.0001, av = 3 * uV * uV - 2 * uV * uV * uV;
    for (const char* phases : {"Vapor-Liquid", "Vapor-Only", "Liquid-Only", "Liquid-FreeWater",
                               "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid", "Solid-Only"})
        for (double vl : {9.99, 9.998, 10.02}) {  // below, inside and above the band
            SCOPED_TRACE(testing::Message() << phases << ", VL " << vl);
            char values[256];
            std::snprintf(values, sizeof values,
                          " --value V=%.17g --value VL=%.17g --value P=%.17g --value AV_V=0.5 --value FV_OVER=7 "
                          "--value AV_L=0.25 --value FL_OVER=3 --json",
                          v, vl, p);
            const hostrun::HostRun run = hostrun::eqxhost(
                std::string("eval VESSMOD --components WATER,METHANOL --option PRESTYPE=Calculated --option VALIDPHASES=") +
                phases + values);
            ASSERT_EQ(run.code, 0) << run.err;
            const Evaluation e = read(nlohmann::ordered_json::parse(run.out));
            const bool vapour = std::string(phases).find("Vapor") == 0 || std::string(phases) == "Solid-Only";
            const bool liquid = std::string(phases) != "Vapor-Only";
            if (vapour) {
                EXPECT_NEAR(e.residuals.at("ZQ_Eqn327[1]"), 0.5 - av, 1e-12);
                EXPECT_NEAR(e.residuals.at("ZQ_Eqn327[2]"), 7 - fMax * av, 1e-12 * fMax);
            }
            if (liquid) {
                const double al = liquidOpening(vl);
                EXPECT_NEAR(e.residuals.at("ZQ_Eqn330[1]"), 0.25 - al, 1e-12);
                EXPECT_NEAR(e.residuals.at("ZQ_Eqn330[2]"), 3 - fMax * al, 1e-12 * fMax);
            }
            EXPECT_GT(e.compared, 0);
            EXPECT_LT(e.maxRelError, 1e-5);
        }
}

// A band of zero width is a step at P_MAX: closed below, open from P_MAX on.
TEST(VesselEval, OverflowBandOfZeroWidthIsAStep) {
    for (double p : {4.9, 5.0, 5.1}) {
        char values[160];
        std::snprintf(values, sizeof values, " --value P=%.17g --value AV_V=0.25 --value FV_OVER=0 --json", p);
        const hostrun::HostRun run = hostrun::eqxhost(
            "eval VESSMOD --components WATER --option PRESTYPE=Calculated --option VALIDPHASES=Vapor-Only "
            "--global P_MAX=5 --global F_MAX=10 --global DEL_PL=0 --global DEL_PU=0" + std::string(values));
        ASSERT_EQ(run.code, 0) << run.err;
        const Evaluation e = read(nlohmann::ordered_json::parse(run.out));
        const double open = p >= 5.0 ? 1.0 : 0.0;
        EXPECT_EQ(e.residuals.at("ZQ_Eqn327[1]"), 0.25 - open) << p;
        EXPECT_EQ(e.residuals.at("ZQ_Eqn327[2]"), -10 * open) << p;
        if (p != 5.0) {
            EXPECT_LT(e.maxRelError, 1e-5) << p;  // no derivative across the step itself
        }
    }
}

// The user heat flux with its parameters (which the command line cannot size yet): a jacket
// of UA = QRELPARM(1) kW/K at Tc = QRELPARM(2) gives Q = UA (Tc - T) GJ/hr, and every profile
// value is T.
class VesselHeatFlux : public VesselTest {};

TEST_F(VesselHeatFlux, JacketLawAndProfilesByHand) {
    ZQ_VESSMOD& v = make({"WATER", "METHANOL"});
    set(v.HTTRANSMODE, SUValue("Shortcut"));
    set(v.THERMALSPECSHORTCUT, SUValue("User Subroutine"));
    set(v.NINTQ, SUValue(1));
    set(v.NRELQ, SUValue(2));
    set(v.NPROFV, SUValue(2));
    fill(v.ZQ_QINTPARM_SET1, frame::range(1, 1));
    fill(v.ZQ_QRELPARM_SET1, frame::range(1, 2));
    fill(v.ZQ_PROFVAL_SET1, frame::range(1, 2));
    sweep();
    set(*v.QRELPARM.Find(1), SUValue(10.0));
    set(*v.QRELPARM.Find(2), SUValue(80.0));
    set(*v.QINTPARM.Find(1), SUValue(3.0));
    set(*v.PROFVAL.Find(1), SUValue(20.0));
    set(*v.PROFVAL.Find(2), SUValue(30.0));
    set(v.T, SUValue(25.0));
    set(v.Q, SUValue(1.5));
    eqx::Build build;
    build.addBlock(vessel);
    ASSERT_EQ(build.run(), 0) << messages();
    eqxhost::Json doc;
    std::string error;
    ASSERT_EQ(eqxhost::evalDocument(build, doc, error), 0) << error;
    const Evaluation e = read(doc);
    const double q = 10.0 * (80.0 - 25.0) * 3600.0 / 1e6;
    EXPECT_NEAR(q, 1.98, 1e-12);
    EXPECT_NEAR(e.residuals.at("QCalc_User[1]"), 1.5 - q, 1e-12);
    EXPECT_NEAR(e.residuals.at("QCalc_User[2_1]"), 20.0 - 25.0, 1e-12);
    EXPECT_NEAR(e.residuals.at("QCalc_User[2_2]"), 30.0 - 25.0, 1e-12);
    EXPECT_GT(e.compared, 0);
    // the check covers the sub-models the options select as well (the solid's and the bulk
    // phases' property routines), whose differences are a little coarser
    EXPECT_LT(e.maxRelError, 1e-5);
}

}  // namespace
}  // namespace vesseltest
