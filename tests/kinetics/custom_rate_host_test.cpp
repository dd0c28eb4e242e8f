// The custom rate model through the host, in the reaction-set test block RXNSETHOST: the rate
// model and its custom variables held against golden dumps over a table of its options (members
// and values, equation names, group offsets, programs, procedure classes, routines, statement
// identifiers and bound arguments), the model on its own, bad input, residuals against hand
// calculation at a chosen point and at the starting point, the Jacobian against finite
// differences, and refused heap blocks.

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

#include "custom_rate_fixture.h"
#include "support/host_run.h"
#include "support/golden.h"

namespace crtest {
namespace {

using Json = eqxhost::Json;

Reaction basic() {
    Reaction r;
    r.active = {{"WATER", "1"}, {"METHANOL", "2"}};
    r.reverse = {{"ETHANOL", "1"}};
    r.record = {{"PRE_EXP", "2"}, {"ACT_ENERGY", "0.01"}, {"TEMP_EXP", "0.5"}, {"TREF", "30"}, {"RATEUNITCONV", "2"}};
    r.block = {{"T", "50"}, {"P", "2"}, {"DRVFORCE(1).CONC(WATER)", "2"}, {"DRVFORCE(1).CONC(METHANOL)", "3"},
               {"DRVFORCE(1).CONC(ETHANOL)", "4"}};
    return r;
}

// The rate model's part of a text dump: its instance and those below it, with the group base
// written as G, so that the file does not follow the number of instances before it.
std::string ratePart(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out;
    bool keep = false;
    const std::regex base(R"(group base \d+)"), group(R"(group \d+ \(\+(\d+)\))");
    while (std::getline(in, line)) {
        if (line.rfind("instance ", 0) == 0) {
            const std::string path = line.substr(9, line.find(' ', 9) - 9);
            keep = path == kRate || path.rfind(kRate + ".", 0) == 0;
        } else if (line.empty() || line == "messages") {
            if (keep) out += "\n";
            keep = false;
            continue;
        }
        if (!keep) continue;
        line = std::regex_replace(line, base, "group base G");
        out += std::regex_replace(line, group, "group G+$1") + "\n";
    }
    return out;
}

// ---- golden equation systems -------------------------------------------------------------------

struct GoldenCase {
    const char* file;
    Reaction reaction;
};

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    cases.push_back({"molarity_standard", basic()});
    Reaction pp = basic();
    pp.basis = "Partial pressure";
    pp.record.insert(pp.record.end(), {{"KMETHOD", "Reference"}, {"RBASIS", "Cat-Wt"}});
    cases.push_back({"partial_pressure_reference_cat_wt", pp});
    Reaction bar = basic();
    bar.basis = "Partial pressure";
    bar.record.emplace_back("PRESUNIT", "bar");
    cases.push_back({"partial_pressure_bar", bar});
    Reaction fugacity = basic();
    fugacity.basis = "Fugacity";
    fugacity.config = {{"POWMETHOD", "Procedure"}, {"EPSPOW", "0.002"}};
    cases.push_back({"fugacity_power_procedure", fugacity});
    Reaction every = basic();
    every.vars = everyRequest();
    every.record.emplace_back("CUSTOM(1).OUTPUTVARNAME", "RATE");
    cases.push_back({"every_request", every});
    Reaction none = basic();
    none.active.clear();
    none.reverse.clear();
    none.vars = {{"TK", "Temperature", "", ""}};
    cases.push_back({"no_active_components", none});
    return cases;
}

TEST(CustomRateHost, EquationSystemsMatchGolden) {
    for (const GoldenCase& g : goldenCases()) {
        SCOPED_TRACE(g.file);
        const hostrun::HostRun r = hostrun::eqxhost(hostLine("dump", g.reaction));
        ASSERT_EQ(r.code, 0) << hostLine("dump", g.reaction);
        const std::string part = ratePart(r.out);
        ASSERT_NE(part.find("instance " + kRate + " : ZQ_CUSTOMRXNRATE"), std::string::npos);
        golden::expectMatches(std::string("kinetics/custom_rate/") + g.file + ".txt", part);
    }
}

// The rate model in its place: the distribution model holds it under CUSTOM(1), hands it the
// configuration, and both passes agree throughout the block.
TEST(CustomRateHost, TheDistributionModelHoldsTheRateModel) {
    Reaction r = basic();
    r.vars = everyRequest();
    const RunResult h = runHost("dump", r);
    ASSERT_EQ(h.code, 0) << h.error;
    const Json* dist = instance(h.doc, "IRXNMODEL(1).RXNDIST(R1)");
    ASSERT_NE(dist, nullptr);
    EXPECT_EQ((*memberOf(*dist, "CUSTOM"))["elements"], Json::array({"1"}));
    const Json* rate = instance(h.doc, kRate);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ((*rate)["description"], "Model CUSTOMRXNRATE\tV12");
    EXPECT_EQ((*memberOf(*rate, "IRXNCFG"))["value"], "RS1");
    EXPECT_EQ((*rate)["counts"]["equations"], 74);
    for (const auto& in : h.doc["instances"]) EXPECT_EQ(in["counts"]["equations"], in["counts"]["local"]) << in["path"];
    // the custom variables without a component carry the empty one, outside its list; said, not refused
    for (const auto& m : h.doc["messages"]) {
        const std::string text = m.get<std::string>();
        EXPECT_NE(text.find(".VARCOMP is not in its valid list"), std::string::npos) << text;
    }
}

// ---- the model on its own ----------------------------------------------------------------------

TEST(CustomRateHost, AloneItFailsNamingTheMissingConfigurationAndStillShowsItself) {
    const hostrun::HostRun text = hostrun::eqxhost("dump CUSTOMRXNRATE --components WATER,METHANOL");
    EXPECT_EQ(text.code, eqxhost::ExitBuild);
    golden::expectMatches("kinetics/custom_rate/alone.txt", text.out);
    const hostrun::HostRun r = hostrun::eqxhost("dump CUSTOMRXNRATE --components WATER,METHANOL --json");
    EXPECT_EQ(r.code, eqxhost::ExitBuild);
    const Json doc = Json::parse(r.out);
    ASSERT_EQ(doc["instances"].size(), 1u);
    const Json& in = doc["instances"][0];
    EXPECT_EQ(in["description"], "Model CUSTOMRXNRATE\tV12");
    EXPECT_EQ(in["members"].size(), 108u);
    EXPECT_TRUE(in["equations"].empty());
    ASSERT_FALSE(doc["messages"].empty());
    EXPECT_EQ(doc["messages"][0], "ZQ_CUSTOMRXNRATE: structure reference IRXNCFG (\"\") does not resolve");
    // its own assignments still ran: the unit constants, the fixed scale and custom term
    EXPECT_EQ((*memberOf(in, "HR_TO_S"))["value"], 3600);
    EXPECT_EQ((*memberOf(in, "DRVSCALE"))["spec"], ZQ_SPEC_FIXED);
    EXPECT_EQ((*memberOf(in, "CUSTOMTERM"))["value"], 1);
}

// ---- bad input ----------------------------------------------------------------------------------

TEST(CustomRateHost, ValuesOutsideTheirListsAreRefused) {
    for (const auto& [path, value] : Settings{{"RXNPARAM(R1).KMETHOD", "Bogus"},
                                              {"RXNPARAM(R1).RBASIS", "Per-Area"},
                                              {"POWMETHOD", "Fast"},
                                              {"RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(PA).VARTYPE", "Colour"}}) {
        SCOPED_TRACE(path);
        Reaction r = basic();
        r.vars = {{"PA", "Partial Pressure", "", "WATER"}};
        r.config.emplace_back(path, value);
        const RunResult h = runHost("dump", r);
        EXPECT_EQ(h.code, eqxhost::ExitSetting);
        EXPECT_NE(h.error.find(value), std::string::npos) << h.error;
    }
}

// ---- evaluation ---------------------------------------------------------------------------------

// Residuals by path and name, each name's values in order.
std::map<std::string, std::vector<double>> residuals(const Json& doc) {
    std::map<std::string, std::vector<double>> out;
    for (const auto& e : doc["residuals"])
        if (e["path"] == kRate) out[e["name"].get<std::string>()].push_back(e["value"].get<double>());
    return out;
}

const double kTk = 50 + 273.15;
// K of "Standard": PRE_EXP Tk^TEMP_EXP exp(-1e6 ACT_ENERGY / (R Tk))
const double kRateConstant = 2 * std::sqrt(kTk) * std::exp(-1e6 * 0.01 / (8.31433 * kTk));
// The rate per reactor volume at the starting point: 3600 RATEUNITCONV K DRVSCALE DF, DRVSCALE DF = 2 * 3^2.
const double kRate = 3600 * 2 * kRateConstant * 18;

// A rate near its equation's solution, so that finite differences are not swamped by a large
// residual.
std::string near(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// At a chosen point, against the equations written out by hand:
//   ZQ_Eqn1(WATER)   CONCUSER - (CONC - 0) / 1          = 1.5 - 2              = -0.5
//   RateConstant     K - PRE_EXP Tk^0.5 exp(...)        = 0.7 - kRateConstant
//   ZQ_Eqn31(WATER)  -(100 (TERM - CONCUSER^1))         = -(100 (2.5 - 1.5))   = -100
//   ZQ_Eqn31(METH.)  -(100 (TERM - 3^2))                = -(100 (10 - 9))      = -100
//   DFTerm           DF - (1/DRVSCALE) DFC TERM TERM    = 5 - 2.5 * 10         = -20
//   ZQ_Eqn34         -1 + DFC                           = 0
//   ZQ_Eqn35, 36     DRVFORCETERMREV, KREV              = 0.25, 0.5
//   ReactionRate     RATE - 3600 RATEUNITCONV (DRVSCALE K DF) CUSTOMTERM
//                                                       = 100 - 3600 * 2 * 0.7 * 5 = -25100
TEST(CustomRateHost, ResidualsAtAChosenPoint) {
    Reaction r = basic();
    r.block.insert(r.block.end(), {{"CUSTOM(1).CONCUSER(WATER)", "1.5"},
                                   {"K(R1)", "0.7"},
                                   {"CUSTOM(1).COMPDRVFORCETERM(WATER)", "2.5"},
                                   {"CUSTOM(1).COMPDRVFORCETERM(METHANOL)", "10"},
                                   {"DRVFORCETERM(R1)", "5"},
                                   {"DRVFORCETERMREV(R1)", "0.25"},
                                   {"KREV(R1)", "0.5"},
                                   {"RATE(R1)", "100"}});
    const RunResult h = runHost("eval", r);
    ASSERT_EQ(h.code, 0) << h.error;
    auto res = residuals(h.doc);
    ASSERT_EQ(res["ZQ_Eqn1"].size(), 3u);
    EXPECT_NEAR(res["ZQ_Eqn1"][0], -0.5, 1e-12);
    EXPECT_NEAR(res["ZQ_Eqn1"][1], 0, 1e-12);
    EXPECT_NEAR(res["ZQ_Eqn1"][2], 0, 1e-12);  // the reverse-only component
    EXPECT_NEAR(res["RateConstant"].at(0), 0.7 - kRateConstant, 1e-12);
    ASSERT_EQ(res["ZQ_Eqn31"].size(), 2u);
    EXPECT_NEAR(res["ZQ_Eqn31"][0], -100, 1e-9);
    EXPECT_NEAR(res["ZQ_Eqn31"][1], -100, 1e-9);
    EXPECT_NEAR(res["DFTerm"].at(0), -20, 1e-12);
    EXPECT_EQ(res["ZQ_Eqn34"].at(0), 0);
    EXPECT_EQ(res["ZQ_Eqn35"].at(0), 0.25);
    EXPECT_EQ(res["ZQ_Eqn36"].at(0), 0.5);
    EXPECT_NEAR(res["ReactionRate"].at(0), -25100, 1e-9);
    EXPECT_LT(h.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << h.doc["jacobian_check"];
    EXPECT_GT(h.doc["jacobian_check"]["compared"].get<long long>(), 0);
}

// At the starting point the assignment pass makes, every equation but the rate's holds; the
// rate's residual is RATE - 3600 RATEUNITCONV K (2 * 3^2) with the reaction-set model's RATE 0.
// In partial pressures in N/sqm the scaled rate constant and the scaled power terms hold too.
TEST(CustomRateHost, ResidualsAtTheStartingPoint) {
    for (const char* basis : {"Molarity", "Partial pressure"}) {
        SCOPED_TRACE(basis);
        Reaction r = basic();
        r.basis = basis;
        const RunResult h = runHost("eval", r);
        ASSERT_EQ(h.code, 0) << h.error;
        const bool pp = std::string(basis) == "Partial pressure";
        for (const auto& [name, values] : residuals(h.doc)) {
            if (name == "ReactionRate") continue;
            for (double v : values) EXPECT_NEAR(v, 0, 1e-12 * std::max(1.0, kRateConstant)) << name;
        }
        auto res = residuals(h.doc);
        EXPECT_EQ(res.count(pp ? "RateConstantP" : "RateConstant"), 1u);
        EXPECT_EQ(res.count(pp ? "ZQ_Eqn30" : "ZQ_Eqn31"), 1u);
        // DRVSCALE cancels: the driving force is divided by it, the rate multiplied
        EXPECT_NEAR(res["ReactionRate"].at(0), -kRate, 1e-12 * kRate);
    }
}

// The phase quantities: the equations written out by hand, and the routines against each other
// and the handbook (the liquid's fugacity coefficient is gamma Psat phi(Psat) / P, water's
// phi(Psat) at 50 C being 0.996 by the steam tables; liquid 2, pure water, is neutral,
// pH = pKw / 2 with Harned and Owen's pKw).
TEST(CustomRateHost, PhaseQuantitiesAtAChosenPoint) {
    Reaction r = basic();
    r.vars = everyRequest();
    r.block.insert(r.block.end(), {{"RATE(R1)", near(kRate)},
                                   {"CUSTOM(1).Y(WATER)", "0.3"},
                                   {"CUSTOM(1).X(WATER)", "0.2"},
                                   {"CUSTOM(1).PHIL(WATER)", "0.4"},
                                   {"CUSTOM(1).ACT_COEFF(WATER)", "1.2"},
                                   {"CUSTOM(1).X2(WATER)", "1"},
                                   {"CUSTOM(1).X2(METHANOL)", "0"},
                                   {"CUSTOM(1).X2(ETHANOL)", "0"}});
    const RunResult h = runHost("eval", r);
    ASSERT_EQ(h.code, 0) << h.error;
    auto res = residuals(h.doc);
    // PARTIALPRESSURE - Y P, FUGL - PHIL P X, GAMMA - X ACT_COEFF (other elements at their defaults)
    ASSERT_EQ(res["ZQ_Eqn3"].size(), 3u);
    EXPECT_NEAR(res["ZQ_Eqn3"][0], 1 - 0.3 * 2, 1e-12);
    EXPECT_NEAR(res["ZQ_Eqn3"][1], 1 - 0.5 * 2, 1e-12);
    EXPECT_NEAR(res["ZQ_Eqn5"].at(0), 1 - 0.4 * 2 * 0.2, 1e-12);
    EXPECT_NEAR(res["ZQ_Eqn15"].at(0), 1 - 0.2 * 1.2, 1e-12);
    EXPECT_NEAR(res["ZQ_Eqn17"].at(1), 1 - 0.5 * 1, 1e-12);
    // the vapour pressures' residuals give the routine's Psat; the liquid fugacity routine's is Psat / P
    ASSERT_EQ(res["ZQ_Eqn2[1_1]"].size(), 1u);
    const double psat = 1 - res["ZQ_Eqn2[1_1]"][0];  // PSAT(WATER) starts at 1
    EXPECT_GT(psat, 0);
    const double gamma = 1.2 - res["ZQ_Eqn14[1_1]"].at(0);  // ACT_COEFF(WATER) starts at 1.2
    const double phiL = 0.4 - res["ZQ_Eqn4[1_1]"].at(0);    // PHIL(WATER) starts at 0.4
    // water among the alcohols: above 1, below its infinite-dilution coefficient in ethanol
    EXPECT_GT(gamma, 1.0);
    EXPECT_LT(gamma, 2.6);
    EXPECT_NEAR(phiL * 2 / (gamma * psat), 0.996, 0.003);
    const double pkw = 4470.99 / kTk - 6.0875 + 0.01706 * kTk;
    EXPECT_NEAR(res["ZQ_Eqn24[1]"].at(0), 7 - pkw / 2, 0.03);
    EXPECT_EQ(res.count("ZQ_Eqn22[1]"), 1u);
    EXPECT_EQ(res.count("ZQ_Eqn23[1]"), 1u);
    // the pH routine gives no derivatives: the framework differences it and the check again
    EXPECT_LT(h.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << h.doc["jacobian_check"];
}

// Power terms by routine and the catalyst-weight rate, against finite differences.
TEST(CustomRateHost, JacobianOfRoutinePowerTermsAndCatalystWeightRate) {
    Reaction r = basic();
    r.config = {{"POWMETHOD", "Procedure"}};
    r.record.emplace_back("RBASIS", "Cat-Wt");
    // RATE HOLDUP = 3600 RATEUNITCONV (DRVSCALE (1 - BEDVOIDAGE)) (CATDENSITY CATEFF K DF), with the
    // configuration model's BEDVOIDAGE 0 and CATDENSITY 2000; a small RATEUNITCONV keeps the
    // reaction set's own residuals small as well
    r.record.emplace_back("RATEUNITCONV", "1e-8");
    const double rate = 3600 * 1e-8 * kRateConstant * 18 * 2000 * 0.9 / 0.4;
    r.block.insert(r.block.end(), {{"HOLDUP(Liquid)", "0.4"}, {"CATEFF(Liquid)", "0.9"}, {"RATE(R1)", near(rate + 3)}});
    const RunResult h = runHost("eval", r);
    ASSERT_EQ(h.code, 0) << h.error;
    auto res = residuals(h.doc);
    ASSERT_EQ(res["ZQ_Eqn32[1]"].size(), 2u);
    // the routine's power terms at the starting point: max(c, EPSPOW)^e = c^e
    for (double v : res["ZQ_Eqn32[1]"]) EXPECT_NEAR(v, 0, 1e-12);
    EXPECT_NEAR(res["ReactionRate"].at(0), 3 * 0.4, 1e-9 * rate);
    EXPECT_LT(h.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << h.doc["jacobian_check"];
}

// ---- the framework heap -------------------------------------------------------------------------

// Every framework allocation of a build refused in turn, up to a run that no refusal reaches:
// the run either fails with a message or prints what an undisturbed run prints, and nothing is
// left on the heap.
// (Every procedure site's own refusals are tested on the model alone: two here keep it short.)
TEST(CustomRateHost, RefusedAllocationsFailTheBuildOrChangeNothing) {
    Reaction r = basic();
    r.components = {"WATER", "METHANOL"};
    r.reverse.clear();
    std::erase_if(r.block, [](const auto& s) { return s.first.find("ETHANOL") != std::string::npos; });
    r.vars = {{"H2", "pH", "Liquid2", ""}};
    r.config = {{"POWMETHOD", "Procedure"}};
    hostline::expectRefusedAllocationsHarmless("dump", hostArguments(r), false);
}

}  // namespace
}  // namespace crtest
