// The generalised-LHHW adsorption and rate models and the equilibrium rate model through
// eqxhost, as a user runs them: inside RXNSETHOST with the configuration filled on the command
// line, the equation systems of a table of options held against golden dumps (members, names,
// groups, programs, conditions with their THEN and ELSE indices, procedure sites); each model
// alone; residuals at a chosen point against hand calculation, derivatives against
// differences; and the steady-state pair switching with a solution-mode library.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "kinetics/rate_fixture.h"
#include "support/golden.h"
#include "support/host_run.h"

namespace ratetest {
namespace {

using Json = eqxhost::Json;
using hostrun::eqxhost;
using hostrun::HostRun;

// The dump's sections of the given instances, in the dump's order.
std::string sections(const std::string& dump, const std::vector<std::string>& paths) {
    std::istringstream in(dump);
    std::string line, out;
    bool keep = false;
    while (std::getline(in, line)) {
        if (line.rfind("instance ", 0) == 0) {
            keep = false;
            for (const auto& p : paths) keep = keep || line.rfind("instance " + p + " : ", 0) == 0;
        } else if (line.rfind("system ", 0) == 0) {
            keep = false;
        }
        if (keep) out += line + "\n";
    }
    return out;
}

// ---- golden equation systems ----------------------------------------------------------------

struct GoldenCase {
    const char* file;
    ReactionSet set;
    std::vector<std::string> paths;
};

std::vector<GoldenCase> goldenCases() {
    const std::vector<std::string> glhhwPaths{kAds, kGlhhw};
    const std::vector<std::string> equilPaths{kEquil};
    return {
        // partial pressures in N/sqm, automatic reverse constant, two adsorption terms
        {"glhhw_automatic_nsqm",
         with(glhhw(false),
                      {{"RS1.RXNPARAM(R1).CBASIS", "Partial pressure"},
                       {"RS1.RXNPARAM(R1).REVERSIBLE", "Yes"},
                       {"RS1.CLSPARAM(1).GLHHW(1).CBASIS", "Partial pressure"},
                       {"RS1.ACTIVECONCTYPE(1,2)", "Partial pressure"}},
                      {{"RS1.RXNPARAM(R1).ACTIVECOMPS", "A,B"},
                       {"RS1.RXNPARAM(R1).ACTIVECOMPSREV", "C"},
                       {"RS1.CLSPARAM(1).GLHHW(1).NADSTERM", "2"},
                       {"RS1.CLSPARAM(1).GLHHW(1).ADSPARAM(1).ACTIVECOMPS", "A,B"},
                       {"RS1.CLSPARAM(1).GLHHW(1).ADSPARAM(2).ACTIVECOMPS", "B,C"}}),
         glhhwPaths},
        // reference temperature, user reverse constants, catalyst weight, routine power terms
        {"glhhw_user_catwt_procedure",
         with(glhhw(),
                      {{"RS1.RXNPARAM(R1).KMETHOD", "Reference"},
                       {"RS1.RXNPARAM(R1).REVERSIBLE", "Yes"},
                       {"RS1.RXNPARAM(R1).REVPARAMCALC", "User-Specified"},
                       {"RS1.RXNPARAM(R1).RBASIS", "Cat-Wt"},
                       {"RS1.POWMETHOD", "Procedure"}},
                      {{"RS1.RXNPARAM(R1).ACTIVECOMPSREV", "B"}}),
         glhhwPaths},
        // partial pressures in bar, irreversible, no adsorption term; no forward component
        {"glhhw_irreversible_bar_no_terms",
         with(glhhw(false),
                      {{"RS1.RXNPARAM(R1).CBASIS", "Partial pressure"}, {"RS1.RXNPARAM(R1).PRESUNIT", "bar"}},
                      {{"RS1.RXNPARAM(R1).ACTIVECOMPS", ""}}),
         glhhwPaths},
        // concentrations: the product by program, by routine, or none
        {"equil_concentration_product", equil(), equilPaths},
        {"equil_concentration_routine", with(equil(), {{"RS1.POWMETHOD", "Procedure"}}, {}), equilPaths},
        {"equil_concentration_no_product",
         with(equil(), {}, {{"RS1.CLSPARAM(1).EQUIL(1).USECONCPRODUCT", "false"}}), equilPaths},
        // activities: liquid fugacities with the product, vapour ones by routine, electrolyte without
        {"equil_liquid_activity_product", with(equil(), {{"RS1.RXNPARAM(R1).KEQMETHOD", "Rigorous"}}, {}),
         equilPaths},
        {"equil_vapour_activity_routine",
         [] {
             ReactionSet s = equil();
             s.reactions[0].phase = "Vapor";
             return with(s,
                                 {{"RS1.ACTIVECONCTYPE(1,1)", "Vapor"},
                                  {"RS1.RXNPARAM(R1).KEQMETHOD", "Rigorous"},
                                  {"RS1.POWMETHOD", "Procedure"}},
                                 {});
         }(),
         equilPaths},
        {"equil_electrolyte_no_product",
         with(equil(), {{"RS1.RXNPARAM(R1).KEQMETHOD", "Rigorous"}, {"RS1.RXNPARAM(R1).HASIONS", "Yes"}},
                      {{"RS1.CLSPARAM(1).EQUIL(1).USECONCPRODUCT", "false"}}),
         equilPaths},
    };
}

class RateGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(RateGolden, EquationSystemMatches) {
    const GoldenCase& g = GetParam();
    const HostRun r = eqxhost(rxnset::commandLine("dump", g.set));
    ASSERT_EQ(r.code, 0) << r.err;
    golden::expectMatches(std::string("kinetics/glhhw_equil/") + g.file + ".txt", sections(r.out, g.paths));
}

INSTANTIATE_TEST_SUITE_P(Options, RateGolden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.file); });

// ---- each model alone -------------------------------------------------------------------------

// Without a holder the configuration reference names nothing: the build stops before anything
// is emitted, names it, and still prints the instance with every member.
TEST(RateModelsAlone, StopNamingTheConfigurationAndPrintTheirInstance) {
    const struct {
        const char* type;
        std::size_t members;  // the component list and the model's own
    } cases[] = {{"GLHHWCLSDIST", 26}, {"GLHHWRXNRATE", 37}, {"EQUILRXNRATE", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const HostRun r = eqxhost(std::string("dump ") + c.type + " --components A,B --json");
        EXPECT_EQ(r.code, 5);
        EXPECT_NE(r.err.find(std::string("ZQ_") + c.type + ": structure reference IRXNCFG (\"\") does not resolve"),
                  std::string::npos)
            << r.err;
        const Json d = Json::parse(r.out);
        const auto& block = d["instances"][0];
        EXPECT_EQ(block["description"], std::string("Model ") + c.type + "\tV12");
        EXPECT_TRUE(block["equations"].empty());
        EXPECT_LT(block["counts"]["local"].get<int>(), 0);
        EXPECT_EQ(block["members"].size(), c.members);
    }
}

// Inside the block, what an equation needs and the tables do not supply fails the count naming
// it: a subclass without its adsorption model, a stoichiometric coefficient the reaction's
// phase does not give a component.
TEST(RateModelsInTheBlock, MissingRecordsFailTheCountNamingThem) {
    // The command line of the equilibrium reaction without B's stoichiometry.
    std::vector<std::string> withoutB;
    for (const std::string& word : rxnset::arguments(equil())) {
        if (word.rfind("RS1.CSTOICH(Liquid,B).", 0) == 0) withoutB.pop_back();  // and its flag
        else withoutB.push_back(word);
    }
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"subclass", rxnset::arguments(with(glhhw(), {}, {{"RS1.RXNCLS(R1,2)", "2"}})),
         "ZQ_GLHHWRXNRATE at " + kGlhhw + ": element IRXNMODEL(1).CLSDIST(1).GLHHW(2) does not exist"},
        {"coefficient", withoutB,
         "ZQ_EQUILRXNRATE at " + kEquil + ": element RS1.CSTOICH(Liquid,B).COEF(R1) does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rxnset::Result r = hostline::run("dump", c.args);
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        const Json* in = rxnset::instance(r.doc, c.what == std::string("subclass") ? kGlhhw : kEquil);
        ASSERT_NE(in, nullptr);
        EXPECT_TRUE((*in)["equations"].empty());
    }
}

// An adsorption species of the class's terms that is not a component of the block is a species
// of the class's reaction, which is then off; the class's adsorption model is laid out all the
// same, finds no concentration of it and fails the count naming it.
TEST(RateModelsInTheBlock, AnAdsorptionSpeciesOutsideTheBlockFailsTheCountNamingIt) {
    ReactionSet s = glhhw();
    value(s, "RS1.CLSPARAM(1).GLHHW(1).ADSPARAM(1).ACTIVECOMPS", "D");
    const rxnset::Result r = rxnset::run("dump", s);
    EXPECT_EQ(r.code, eqxhost::ExitBuild);
    EXPECT_NE(r.error.find("ZQ_GLHHWCLSDIST at " + kAds + ": element IRXNMODEL(1).DRVFORCE(1).CONC(D) does not exist"),
              std::string::npos)
        << r.error;
    const Json* rd = rxnset::instance(r.doc, "IRXNMODEL(1).RXNDIST(R1)");
    ASSERT_NE(rd, nullptr);
    EXPECT_TRUE(rxnset::elements(*rd, "GLHHW").empty());
    EXPECT_EQ(rxnset::instance(r.doc, kGlhhw), nullptr);
}

// ---- residuals at a chosen point ----------------------------------------------------------------

// The residuals of one instance by equation name, in order.
std::map<std::string, std::vector<double>> residualsOf(const Json& doc, const std::string& path) {
    std::map<std::string, std::vector<double>> out;
    for (const auto& e : doc["residuals"])
        if (e["path"] == path) out[e["name"].get<std::string>()].push_back(e["value"].get<double>());
    return out;
}

// R1 forward on A (exponent 2), reverse on B (exponent 1), automatic reverse constant; class 1
// with one term on A (exponent 1, coefficients 0.5, -100, 0, 0, power 2). The point:
//   T 50 C (Tk 323.15); converter CONC(A) 2, CONC(B) 0.5 (molarity: factor 1, offset 0)
//   rate model  K 0.7, CONCUSER(A) 1.5, CONCUSER(B) 0.4, COMPDRVFORCETERM(A) 2,
//               DRVFORCETERM 3, DFC 1.2, DFCREV 0.5, KREV 0.2, KEQ 3,
//               COMPDRVFORCETERMREV(B) 0.3, DRVFORCETERMREV 0.1, RATE 2, RATEUNITCONV 1e-3
//   adsorption  LNKADS(1) 0.3, KADS(1) 1.2, CONCUSER(A) 1.8, ADSCOMPDRVFORCETERM(1,A) 0.9,
//               ADSEXPRESS 1.5 (ADSSCALE 1: not partial pressures)
TEST(RateModelsEvaluated, GlhhwResidualsMatchHandCalculation) {
    ReactionSet s = glhhw();
    s.heat = "No";  // the stand-in routines know no component A
    const std::string rate = kGlhhw + ".", ads = kAds + ".";
    s = with(s, {{"RS1.RXNPARAM(R1).REVERSIBLE", "Yes"}},
                     {{"RS1.RXNPARAM(R1).EXPONENT(A)", "2"},
                      {"RS1.RXNPARAM(R1).ACTIVECOMPSREV", "B"},
                      {"RS1.RXNPARAM(R1).EXPONENTREV(B)", "1"},
                      {"RS1.RXNPARAM(R1).PRE_EXP", "2"},
                      {"RS1.RXNPARAM(R1).TEMP_EXP", "0.5"},
                      {"RS1.RXNPARAM(R1).ACT_ENERGY", "0.01"},
                      {"RS1.RXNPARAM(R1).RATEUNITCONV", "1e-3"},
                      {"RS1.CLSPARAM(1).GLHHW(1).ADSPARAM(1).EXPONENT(A)", "1"},
                      {"RS1.CLSPARAM(1).GLHHW(1).KADSCOEF(1,1)", "0.5"},
                      {"RS1.CLSPARAM(1).GLHHW(1).KADSCOEF(1,2)", "-100"},
                      {"RS1.CLSPARAM(1).GLHHW(1).ADS_POWER", "2"},
                      {"IRXNMODEL(1).T", "50"},
                      {"IRXNMODEL(1).DRVFORCE(1).CONC(A)", "2"},
                      {"IRXNMODEL(1).DRVFORCE(1).CONC(B)", "0.5"},
                      {"IRXNMODEL(1).K(R1)", "0.7"},
                      {"IRXNMODEL(1).KREV(R1)", "0.2"},
                      {"IRXNMODEL(1).KEQ(R1)", "3"},
                      {"IRXNMODEL(1).DRVFORCETERM(R1)", "3"},
                      {"IRXNMODEL(1).DRVFORCETERMREV(R1)", "0.1"},
                      {"IRXNMODEL(1).RATE(R1)", "2"}});
    for (const auto& [p, v] : std::vector<std::pair<std::string, std::string>>{
             {rate + "CONCUSER(A)", "1.5"},         {rate + "CONCUSER(B)", "0.4"},
             {rate + "COMPDRVFORCETERM(A)", "2"},   {rate + "DFC", "1.2"},
             {rate + "DFCREV", "0.5"},              {rate + "COMPDRVFORCETERMREV(B)", "0.3"},
             {ads + "LNKADS(1)", "0.3"},            {ads + "KADS(1)", "1.2"},
             {ads + "CONCUSER(A)", "1.8"},          {ads + "ADSCOMPDRVFORCETERM(1,A)", "0.9"},
             {ads + "ADSEXPRESS", "1.5"}})
        value(s, p, v);
    const rxnset::Result r = rxnset::run("eval", s);
    ASSERT_EQ(r.code, 0) << r.error;
    const double tk = 323.15;
    auto near = [](double actual, double expected) { EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))); };
    auto rr = residualsOf(r.doc, kGlhhw);
    near(rr["RateConstant"].at(0), 0.7 - (2 * std::sqrt(tk)) * std::exp((-1e6 * 0.01) / (8.31433 * tk)));
    ASSERT_EQ(rr["ConcU"].size(), 2u);
    near(rr["ConcU"][0], 1.5 - 2);
    near(rr["ConcU"][1], 0.4 - 0.5);
    near(rr["ZQ_Eqn7"].at(0), 1 - 2 / (1.5 * 1.5));
    near(rr["DFTerm"].at(0), 3 - (1.0 / 1 * 1.2) * 2);
    near(rr["ZQ_Eqn13"].at(0), -1 + 1.2);
    near(rr["ZQ_Eqn14"].at(0), -1 + 0.5);
    near(rr["ZQ_Eqn15"].at(0), 0.2 * 3 - 0.7);
    near(rr["ZQ_Eqn16"].at(0), 1 - 0.3 / 0.4);
    near(rr["DFTermrev"].at(0), 0.1 - (1.0 / 1 * 0.5) * 0.3);
    near(rr["ReactionRate"].at(0), 2 * 1.5 - (1.0 / 1 * 3600) * (1e-3 * (0.7 * 3 - 0.2 * 0.1)));
    auto ra = residualsOf(r.doc, kAds);
    near(ra["LnKadsTerm"].at(0), 0.3 - ((0.5 + -100 / tk) + (0 * std::log(tk) + 0 * tk)));
    near(ra["KadsTerm"].at(0), 1.2 - std::exp(0.3));
    near(ra["ZQ_Eqn3"].at(0), 1.8 - (2 - 0) / 1);
    near(ra["ZQ_Eqn4"].at(0), 1 - 0.9 / 1.8);
    near(ra["AdsExpressTerm"].at(0), 1.5 - (1 / 1.0) * std::pow(1.2 * 0.9, 2));
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << r.doc["jacobian_check"]["worst"];
    EXPECT_GT(r.doc["jacobian_check"]["compared"].get<long long>(), 0);
}

// The same with routine power terms: each term's residual is its output less max(c, EPSPOW)^e.
TEST(RateModelsEvaluated, RoutinePowerTermsMatchTheirClosedForm) {
    ReactionSet s = glhhw();
    s.heat = "No";
    s = with(s, {{"RS1.POWMETHOD", "Procedure"}},
                     {{"RS1.RXNPARAM(R1).EXPONENT(A)", "2"}, {"RS1.CLSPARAM(1).GLHHW(1).ADSPARAM(1).EXPONENT(A)", "0.5"}});
    value(s, kGlhhw + ".CONCUSER(A)", "1.5");
    value(s, kGlhhw + ".COMPDRVFORCETERM(A)", "2");
    value(s, kAds + ".CONCUSER(A)", "4");
    value(s, kAds + ".ADSCOMPDRVFORCETERM(1,A)", "1.5");
    const rxnset::Result r = rxnset::run("eval", s);
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_NEAR(residualsOf(r.doc, kGlhhw)["ZQ_Eqn8[1]"].at(0), 2 - 1.5 * 1.5, 1e-12);
    EXPECT_NEAR(residualsOf(r.doc, kAds)["ZQ_Eqn5[1]"].at(0), 1.5 - std::sqrt(4.0), 1e-12);
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << r.doc["jacobian_check"]["worst"];
}

// The equilibrium model at KEQ 2, RATE 0.3, CONCUSER(A) 2, CONCUSER(B) 0.5, CONCPROD 1.5 and
// the class's K 1000: the stand-in's solution mode 1 holds the steady state; the test
// library, answering VESSMOD_TEST_SOLMODE, with SOLMODE at that answer, the rate.
TEST(RateModelsEvaluated, EquilibriumPairSwitchesWithTheSolutionModeLibrary) {
    ReactionSet s = equil();
    s.heat = "No";
    const std::string m = kEquil + ".";
    s = with(s, {}, {{"IRXNMODEL(1).KEQ(R1)", "2"},
                             {"IRXNMODEL(1).RATE(R1)", "0.3"},
                             {"IRXNMODEL(1).DRVFORCE(1).CONC(A)", "2"},
                             {"IRXNMODEL(1).DRVFORCE(1).CONC(B)", "0.5"}});
    value(s, m + "CONCUSER(A)", "2");
    value(s, m + "CONCUSER(B)", "0.5");
    value(s, m + "CONCPROD", "1.5");
    const std::string args = rxnset::commandLine("eval", s) + " --json";
    const std::string bin = VESSMOD_BIN_DIR;

    const HostRun steady = eqxhost(args, "EQX_ROUTINE_PATH=" + bin + " ");
    ASSERT_EQ(steady.code, 0) << steady.err;
    auto rs = residualsOf(Json::parse(steady.out), kEquil);
    EXPECT_EQ(rs["ZQ_Eqn1[1]"].at(0), 0.0);  // SOLMODE 1 less the routine's 1
    EXPECT_EQ(rs["ZQ_Eqn2"], (std::vector<double>{0.0, 0.0}));
    EXPECT_DOUBLE_EQ(rs["ZQ_Eqn3"].at(0), 1.5 - std::pow(2.0, -1) * std::pow(0.5, 1));
    EXPECT_DOUBLE_EQ(rs["SSEquilRate"].at(0), 2 - 1.5);
    EXPECT_EQ(rs.count("DynEquilRate"), 0u);

    const std::string library = "EQX_ROUTINE_PATH=" + bin + "/solmode:" + bin + " ";
    const HostRun unsolved = eqxhost(args, library + "VESSMOD_TEST_SOLMODE=0.25 ");
    ASSERT_EQ(unsolved.code, 0) << unsolved.err;
    EXPECT_EQ(residualsOf(Json::parse(unsolved.out), kEquil)["ZQ_Eqn1[1]"].at(0), 1 - 0.25);

    value(s, m + "SOLMODE", "0.25");
    const HostRun dynamic = eqxhost(rxnset::commandLine("eval", s) + " --json", library + "VESSMOD_TEST_SOLMODE=0.25 ");
    ASSERT_EQ(dynamic.code, 0) << dynamic.err;
    const Json d = Json::parse(dynamic.out);
    auto rd = residualsOf(d, kEquil);
    EXPECT_EQ(rd["ZQ_Eqn1[1]"].at(0), 0.0);
    EXPECT_DOUBLE_EQ(rd["DynEquilRate"].at(0), 0.3 - 1000 * (2 - 1.5) / 2);
    EXPECT_EQ(rd.count("SSEquilRate"), 0u);
    EXPECT_LT(d["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << d["jacobian_check"]["worst"];
}

}  // namespace
}  // namespace ratetest
