// Residuals of the concentration, equilibrium-constant and heat-of-reaction sub-models against
// hand calculation, and their Jacobians against finite differences, as the host evaluates them.

#include <cmath>
#include <cstdio>
#include <tuple>

#include "procedures/support/routine_call.h"
#include "reactions/support.h"

namespace {

using rxnset::Result;
using rxnset::run;
using support::add;
using support::ReactionSet;

// The residuals of an evaluation, or a failure.
std::map<std::string, std::vector<double>> evaluate(const ReactionSet& s, Result& r) {
    r = run("eval", s);
    EXPECT_EQ(r.code, 0) << r.error;
    return support::residuals(r.doc);
}

// A number as text that reads back to the same double.
std::string exact(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

double only(const std::map<std::string, std::vector<double>>& res, const std::string& key, std::size_t k = 0) {
    const auto it = res.find(key);
    if (it == res.end() || it->second.size() <= k) {
        ADD_FAILURE() << "no residual " << key << " [" << k << "]";
        return std::nan("");
    }
    return it->second[k];
}

// Partial pressure in N/m2 at P = 2 bar and Z = 0.25: 0.25 * 2 * 100000 = 50000; molality in
// mol per kg of water, falling back to molarity without water; activity at the reference
// pressure: the fugacity coefficient times the mole fraction.
TEST(SupportEval, ConcentrationsAgainstHandCalculation) {
    ReactionSet s = support::liquidAndVapour();
    s.heat = "No";
    s.concTypes = {{"Vapor", "Partial pressure"}, {"Liquid", "Molality"}, {"Vapor", "Activity"}};
    const std::string c1 = "IRXNMODEL(1).DRVFORCE(1).", c2 = "IRXNMODEL(1).DRVFORCE(2).", c3 = "IRXNMODEL(1).DRVFORCE(3).";
    add(s, "--value",
        {"IRXNMODEL(1).P=2", c1 + "Z(WATER)=0.25", c1 + "Z(METHANOL)=0.25", c1 + "Z(ETHANOL)=0.25",
         c1 + "CONC(WATER)=50000", c1 + "CONC(METHANOL)=0",
         // molality: Z(WATER) 0.5, MWS(WATER) 18
         "IRXNCFGMODEL(1).MWS(WATER)=18", c2 + "Z(WATER)=0.5", c2 + "Z(METHANOL)=0.2", c2 + "CONC(METHANOL)=10",
         c2 + "RHO=20",
         // activity at P = P_REF
         c3 + "FUGA_COEFF_VAP(ETHANOL)=0.9", c3 + "Z(ETHANOL)=0.3", c3 + "CONC(ETHANOL)=0"});
    Result r;
    auto res = evaluate(s, r);
    EXPECT_NEAR(only(res, "IRXNMODEL(1).DRVFORCE(1) ZQ_Eqn6", 0), 50000 - 50000, 1e-9);
    EXPECT_NEAR(only(res, "IRXNMODEL(1).DRVFORCE(1) ZQ_Eqn6", 1), 0 - 50000, 1e-9);
    // 10 - 0.2 * 1000 / (0.5 * 18)
    EXPECT_NEAR(only(res, "IRXNMODEL(1).DRVFORCE(2) ZQ_Eqn4", 1), 10 - 200.0 / 9.0, 1e-9);
    // the driver: the converter's mole fraction against the phase's (1/3 at the start)
    EXPECT_NEAR(only(res, "IRXNMODEL(1).IDRVFORCE ZQ_Eqn2", 0), 0.25 - 1.0 / 3.0, 1e-12);

    // Without water the same converter gives the molarity: 10 - 0.2 * 20.
    add(s, "--value", {c2 + "Z(WATER)=0"});
    res = evaluate(s, r);
    EXPECT_NEAR(only(res, "IRXNMODEL(1).DRVFORCE(2) ZQ_Eqn5", 1), 10 - 0.2 * 20, 1e-12);
    EXPECT_EQ(res.count("IRXNMODEL(1).DRVFORCE(2) ZQ_Eqn4"), 0u);

    // At P = P_REF: 0 - 0.9 * 0.3.
    add(s, "--value", {"IRXNMODEL(1).P=1.01325"});
    res = evaluate(s, r);
    EXPECT_NEAR(only(res, "IRXNMODEL(1).DRVFORCE(3) ZQ_Eqn18", 2), -0.9 * 0.3, 1e-12);
}

// Every concentration form at once, the coefficient routines included: the Jacobian against
// finite differences. The activity coefficients are differenced by the framework itself, so
// the comparison is of two differences there.
TEST(SupportEval, ConcentrationJacobiansAgainstFiniteDifferences) {
    ReactionSet s = support::liquidAndVapour();
    s.heat = "No";
    s.concTypes = {{"Liquid", "Mole fraction"}, {"Liquid", "Mass fraction"}, {"Liquid", "Molality"},
                   {"Vapor", "Partial pressure"}, {"Liquid", "Mass concentration"}, {"Liquid", "Mole gamma"},
                   {"Liquid", "Molal gamma"},     {"Vapor", "Fugacity"}, {"Liquid", "Fugacity"},
                   {"Vapor", "Activity"},         {"Liquid", "Activity"}};
    add(s, "--value", {"IRXNMODEL(1).T=60", "IRXNMODEL(1).P=3"});
    Result r;
    evaluate(s, r);
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << r.doc["jacobian_check"];
    EXPECT_GT(r.doc["jacobian_check"]["compared"].get<long long>(), 150);

    // The fugacity routines return their own derivatives: exact against the differences (at a
    // pressure low enough that the fugacities in N/m2 leave the differences their digits).
    s.concTypes = {{"Vapor", "Fugacity"}, {"Liquid", "Fugacity"}, {"Vapor", "Activity"}, {"Liquid", "Activity"}};
    add(s, "--value", {"IRXNMODEL(1).P=0.05"});
    evaluate(s, r);
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << r.doc["jacobian_check"];
}

// The correlation at TEQ = T + DTEQ = 100 C: ln K = C1 + C2 / Tk + C3 ln Tk + C4 Tk, capped at
// 35, and K = exp(ln K) capped at 1e15 (exp 35 is about 1.6e15).
TEST(SupportEval, CorrelationAndItsCaps) {
    ReactionSet s = support::equilibrium({"METHANOL", "ETHANOL"}, "Correlation", "No");
    const std::string rec = "RS1.RXNPARAM(R1).";
    add(s, "--value",
        {"T=100", rec + "DTEQ(1)=5", rec + "KEQCOEF(1,1)=10", rec + "KEQCOEF(1,2)=-2000", rec + "KEQCOEF(1,3)=1.5",
         rec + "KEQCOEF(1,4)=0.001", "LNKEQ(R1)=0", "KEQ(R1)=0"});
    Result r;
    auto res = evaluate(s, r);
    const double tk = 100 + 273.15;  // TEQ starts at T
    EXPECT_NEAR(only(res, "EQUILCALC(1) ZQ_Eqn1"), 100 - (100 + 5), 1e-12);
    EXPECT_NEAR(only(res, "EQUILCALC(1) LnKeqTermCorr"), 0 - (10 - 2000 / tk + 1.5 * std::log(tk) + 0.001 * tk), 1e-12);
    EXPECT_NEAR(only(res, "EQUILCALC(1) KeqTermCorr"), 0 - 1.0, 1e-12);
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << r.doc["jacobian_check"];

    // A correlation of 40 gives ln K = 35; ln K = 35 gives K = 1e15; ln K just under ln 1e15
    // is not capped.
    const struct {
        double c1, lnk, lnkResidual, keqResidual;
    } caps[] = {{40, 1, 1 - 35.0, -std::exp(1.0)}, {0, 35, 35 - 0.0, -1e15}, {0, 34.5, 34.5, -std::exp(34.5)}};
    for (const auto& c : caps) {
        ReactionSet t = support::equilibrium({"METHANOL", "ETHANOL"}, "Correlation", "No");
        add(t, "--value", {rec + "KEQCOEF(1,1)=" + exact(c.c1), "LNKEQ(R1)=" + exact(c.lnk), "KEQ(R1)=0"});
        res = evaluate(t, r);
        EXPECT_NEAR(only(res, "EQUILCALC(1) LnKeqTermCorr"), c.lnkResidual, 1e-12) << c.c1;
        EXPECT_NEAR(only(res, "EQUILCALC(1) KeqTermCorr"), c.keqResidual, 1e-9 * std::fabs(c.keqResidual)) << c.lnk;
    }
}

// Without ions ln K = -sum(nu G0) 1e6 / (R Tk) from the ideal gases' Gibbs routine; with them K
// comes from the electrolyte routine, whose molecular components stand as pure liquids. The two
// constants differ by the pure liquids' fugacities (in bar), f_i = Psat_i phi_i(Psat_i):
// K_elec = K_gas prod f_i^-nu_i.
TEST(SupportEval, BothRigorousFormsDifferByThePureLiquidsFugacities) {
    const std::vector<std::string> comps{"WATER", "METHANOL", "ETHANOL"};
    const double t = 150, tk = t + 273.15;
    ReactionSet ideal = support::equilibrium(comps, "Rigorous", "No");
    add(ideal, "--value", {"T=150", "EQUILCALC(1).G_0(WATER)=0", "EQUILCALC(1).G_0(METHANOL)=0",
                           "EQUILCALC(1).G_0(ETHANOL)=0", "EQUILCALC(1).DG_0=0", "LNKEQ(R1)=0"});
    Result r;
    auto res = evaluate(ideal, r);
    // G0 residual = 0 - G0 from the routine
    const double gMethanol = -only(res, "EQUILCALC(1) ZQ_Eqn4[1_2]"), gEthanol = -only(res, "EQUILCALC(1) ZQ_Eqn4[1_3]");
    EXPECT_NE(gMethanol, gEthanol);
    // DG_0 = sum G0 nu over the reactants and products: G0 of 0 at the point, so 0
    EXPECT_NEAR(only(res, "EQUILCALC(1) ZQ_Eqn5"), 0, 1e-12);
    // ln K of DG_0 = 0 is 0
    EXPECT_NEAR(only(res, "EQUILCALC(1) LnKeqTermRig"), 0, 1e-12);
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << r.doc["jacobian_check"];
    const double lnK = -(gEthanol - gMethanol) * 1e6 / (8.31433 * tk);

    // DG_0 at the routine's energies gives that ln K through the model's own equation.
    add(ideal, "--value", {"EQUILCALC(1).DG_0=" + exact(gEthanol - gMethanol)});
    res = evaluate(ideal, r);
    EXPECT_NEAR(only(res, "EQUILCALC(1) LnKeqTermRig"), 0 - lnK, 1e-9);

    ReactionSet electrolyte = support::equilibrium(comps, "Rigorous", "Yes");
    add(electrolyte, "--value",
        {"T=150", "EQUILCALC(1).STOIC_COEF(METHANOL)=-1", "EQUILCALC(1).STOIC_COEF(ETHANOL)=1", "KEQ(R1)=0"});
    res = evaluate(electrolyte, r);
    // KEQ residual = 0 - K from the routine
    const double k = -only(res, "EQUILCALC(1) LnKeqTermRigElec[1]");
    // the liquids' fugacities from the vapour-pressure and vapour fugacity routines
    ZQ_COMPONENTLISTNAME cl;
    ZQ_StrSetValue names(nullptr);
    for (const char* c : {"METHANOL", "ETHANOL"}) names.addText(c);
    cl.setOwnList(names);
    using namespace routinecall;
    const routinecall::Result ps = call("Rigorix", "DE55RE_gpizp0", &cl, {scalar(t)}, {many(2)});
    ASSERT_EQ(ps.fail, 0) << ps.cause;
    double f[2];
    for (int i = 0; i < 2; ++i) {
        const routinecall::Result phi =
            call("Rigorix", "DE55RE_gpidvfu", &cl, {scalar(t), scalar(ps.value(0, i)), array({0.5, 0.5})}, {many(2)});
        ASSERT_EQ(phi.fail, 0) << phi.cause;
        f[i] = ps.value(0, i) * phi.value(0, i);
    }
    // the liquids' Gibbs energies carry R T ln f with the model's R, K the flowsheet's
    const double lnKElec = lnK + (8.314462618 / 8.31433) * (std::log(f[0]) - std::log(f[1]));
    EXPECT_NEAR(k, std::exp(lnKElec), 1e-9 * std::exp(lnKElec));
    EXPECT_GT(k, std::exp(lnK));  // methanol, the more volatile, is the reactant
    // the coefficients are the configuration's; the component outside the reaction has none
    EXPECT_NEAR(only(res, "EQUILCALC(1) ZQ_Eqn7", 0), -1 - -1, 1e-12);
    EXPECT_NEAR(only(res, "EQUILCALC(1) ZQ_Eqn8"), 0, 1e-12);
    // The electrolyte routine gives no derivatives: the framework differences an exponential
    // of the coefficients, and the check differences it again.
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-4) << r.doc["jacobian_check"];
}

// The configuration model with its heat of reaction: R1 consumes two METHANOL in the liquid.
ReactionSet heatOfReaction(const std::string& propOption) {
    ReactionSet s = support::liquidAndVapour();
    s.block = "ARTRXNCFGMODEL";
    s.propOption = propOption;
    add(s, "--value", {"RS1.CSTOICH(Liquid,METHANOL).COEF(R1)=-2", "RS1.RXNPARAM(R1).DHRXNREF=-0.08"});
    return s;
}

// Simple properties: 1e6 times the mixture's enthalpy in GJ/kmol against its sensible heat
// from TREF_DH (25 C) to T in kJ/kmol; the property part of the heat of reaction; the
// configuration's reference heat and the heat of reaction for simple properties.
TEST(SupportEval, HeatOfReactionAgainstHandCalculation) {
    ReactionSet s = heatOfReaction("Simple");
    const std::string d = "CALCDHRXN(1).";
    add(s, "--value",
        {d + "T=75", d + "ZREAC(R1,METHANOL)=1", d + "CPMC(METHANOL)=2.5", d + "MWC(METHANOL)=32", d + "HREAC(R1)=0.005",
         d + "SUMREAC(R1)=-1", d + "HPROD(R1)=0.03", d + "SUMPROD(R1)=1", d + "DHPROP(R1)=0.1", "DHRXNREF(R1)=0.2",
         "HREACTION(R1)=0.3", "DHRXNCORRPHASE(Liquid,R1)=0.01"});
    Result r;
    const auto res = evaluate(s, r);
    const std::string m = "CALCDHRXN(1) ";
    EXPECT_NEAR(only(res, m + "ZQ_Eqn1"), -1 - -2, 1e-12);                   // SUMREAC - nu(METHANOL)
    EXPECT_NEAR(only(res, m + "ZQ_Eqn3"), 1 - -2.0 / -1.0, 1e-12);           // ZREAC - nu / SUMREAC
    EXPECT_NEAR(only(res, m + "ZQ_Eqn13"), 1e6 * 0.005 - 1 * 2.5 * 32 * (75 - 25), 1e-9);
    EXPECT_NEAR(only(res, m + "ZQ_Eqn15"), 0.1 - (0.005 * -1 + 0.03 * 1), 1e-12);
    EXPECT_NEAR(only(res, m + "ZQ_Eqn16"), 0.2 - -0.08, 1e-12);
    EXPECT_NEAR(only(res, m + "ZQ_Eqn17"), 0.3 - (0.2 + 0.1), 1e-12);
    EXPECT_NEAR(only(res, m + "ZQ_Eqn18"), 0, 1e-12);                        // DHRXNCORR starts at 0
    EXPECT_NEAR(only(res, m + "ZQ_Eqn23"), 0.01 - 0, 1e-12);
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << r.doc["jacobian_check"];

    // Rigorous properties: the enthalpy routines at the reaction's reference state.
    evaluate(heatOfReaction("Rigorous"), r);
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << r.doc["jacobian_check"];
    EXPECT_GT(r.doc["routine_calls"].get<long long>(), 0);
}

// 2 METHANOL -> ETHANOL + WATER with rigorous properties and a calculated heat of reaction, at
// its reference state (25 C): the heat of reaction is the formation enthalpies' (NIST: gases
// -201.0, -234.8, -241.83 kJ/mol, so -74.6; liquids -239.2, -277.6, -285.83, so -85.0), carried
// by the sub-model's own equations into the configuration's reference heat.
TEST(SupportEval, CalculatedHeatOfReactionFromRigorousPropertiesMatchesFormationData) {
    for (const auto& [phase, handbook, tolerance] :
         {std::tuple{"Vapor", -0.0746, 0.003}, std::tuple{"Liquid", -0.0850, 0.005}}) {
        SCOPED_TRACE(phase);
        ReactionSet s = support::liquidAndVapour();
        s.block = "ARTRXNCFGMODEL";
        s.propOption = "Rigorous";
        s.reactions[0].products.push_back("WATER");
        const std::string d = "CALCDHRXN(1).";
        add(s, "--value",
            {"RS1.CSTOICH(Liquid,METHANOL).COEF(R1)=-2", "RS1.CSTOICH(Liquid,ETHANOL).COEF(R1)=1",
             "RS1.CSTOICH(Liquid,WATER).COEF(R1)=1", d + "SUMREAC(R1)=-2", d + "SUMPROD(R1)=2",
             d + "ZREAC(R1,METHANOL)=1", d + "ZPROD(R1,ETHANOL)=0.5", d + "ZPROD(R1,WATER)=0.5", d + "HREAC(R1)=0",
             d + "HPROD(R1)=0"});
        add(s, "--option", {"RS1.RXNPARAM(R1).DHOPT=Calculated", std::string("RS1.RXNPARAM(R1).PHASE_DH=") + phase});
        // HREAC and HPROD at 0: the enthalpy residuals give the routines' values (R1's first)
        Result r;
        auto res = evaluate(s, r);
        const bool vapour = std::string(phase) == "Vapor";
        const std::string m = "CALCDHRXN(1) ";
        const double hReac = -only(res, m + (vapour ? "ZQ_Eqn9[1]" : "ZQ_Eqn11[1]"));
        const double hProd = -only(res, m + (vapour ? "ZQ_Eqn10[1]" : "ZQ_Eqn12[1]"));
        const double dh = hReac * -2 + hProd * 2;
        EXPECT_NEAR(dh, handbook, tolerance);

        // at those values the sub-model's equations carry the heat to the configuration's
        add(s, "--value",
            {d + "HREAC(R1)=" + exact(hReac), d + "HPROD(R1)=" + exact(hProd), d + "DHPROP(R1)=" + exact(dh),
             "DHRXNREF(R1)=" + exact(dh)});
        res = evaluate(s, r);
        for (const char* e : {"ZQ_Eqn15", "ZQ_Eqn21"}) EXPECT_NEAR(only(res, m + e), 0.0, 1e-12) << e;
        EXPECT_NEAR(only(res, m + (vapour ? "ZQ_Eqn9[1]" : "ZQ_Eqn11[1]")), 0.0, 1e-12);
        EXPECT_NEAR(only(res, m + (vapour ? "ZQ_Eqn10[1]" : "ZQ_Eqn12[1]")), 0.0, 1e-12);
        EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6) << r.doc["jacobian_check"];
    }
}

}  // namespace
