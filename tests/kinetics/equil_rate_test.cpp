// The equilibrium rate model inside the reaction-set test block: its starting point against
// hand calculation in each form, the statement tree of each option, and the run-time pairs
// switching with the solution mode while the residuals are evaluated.

#include <algorithm>
#include <cmath>
#include <map>

#include "eqxcore/evaluator.h"
#include "eqxcore/routine_loader.h"
#include "kinetics/rate_fixture.h"

namespace ratetest {
namespace {

using Strings = std::vector<std::string>;

// R1 (A -> B, coefficients -1 and 1) of class "Equil" in `phase`, whose concentration type is
// of the same phase; the settings follow, record paths relative to the record.
ReactionSet equilCase(const std::string& phase, Pairs options, Pairs values) {
    ReactionSet s = equil();
    s.reactions[0].phase = phase;
    option(s, "RS1.ACTIVECONCTYPE(1,1)", phase);
    return with(s, options, values);
}

// Concentrations 2 and 0.5 in the converter, in a unit of factor 2 and offset 0.5.
const Pairs kConcentrations = {
    {"IRXNMODEL(1).DRVFORCE(1).CONC(A)", "2"}, {"IRXNMODEL(1).DRVFORCE(1).CONC(B)", "0.5"},
    {"CONCUNITCONV1", "2"}, {"CONCUNITCONV2", "0.5"}};

TEST_F(RateTest, EquilibriumConcentrationProductStartsFromTheFlooredConcentrations) {
    ASSERT_EQ(run(equilCase("Liquid", {{"CBASIS", "Partial pressure"}}, kConcentrations)), 0) << messages();
    // (2 - 0.5) / 2 and (0.5 - 0.5) / 2; the second is floored at 1e-35 in the product
    EXPECT_DOUBLE_EQ(valueOf(kEquil + ".CONCUSER(A)"), 0.75);
    EXPECT_DOUBLE_EQ(valueOf(kEquil + ".CONCUSER(B)"), 0.0);
    EXPECT_DOUBLE_EQ(valueOf(kEquil + ".CONCPROD"), (1 / 0.75) * 1e-35);
    // an offset above 0.001 on a partial-pressure basis moves the bound
    EXPECT_DOUBLE_EQ(valueOf(kEquil + ".CONCUSER(A)@LOWER"), -0.25);
    EXPECT_EQ(valueOf(kEquil + ".CONCPROD@LOWER"), 0.0);
    EXPECT_EQ(valueOf(kEquil + ".P_REF"), 1.01325);
    EXPECT_EQ(valueOf(kEquil + ".EPS"), 1e-8);
    EXPECT_EQ(valueOf(kEquil + ".SOLMODE"), 1.0);
    auto& m = model<ZQ_EQUILRXNRATE>(kEquil);
    EXPECT_EQ(m.ACTIVECOMPS.contents().items(), (Strings{"A", "B"}));
    EXPECT_STREQ(m.EQUILCALC.IRXNCFG.v(), "RS1");
    for (const char* c : {"A", "B", "C"}) {
        EXPECT_EQ(valueOf(kEquil + ".A(" + c + ")@SPEC"), ZQ_SPEC_FREE) << c;
        EXPECT_EQ(valueOf(kEquil + ".A(" + c + ")"), 0.0) << c;
        EXPECT_EQ(valueOf(kEquil + ".GAMMA(" + c + ")"), 1.0) << c;
        EXPECT_EQ(valueOf(kEquil + ".FUGA_COEFF_LIQ(" + c + ")"), 1.0) << c;
    }
}

TEST_F(RateTest, EquilibriumRoutineTermsStartFromTheGuardAdded) {
    ASSERT_EQ(run(equilCase("Liquid", {{"CBASIS", "Partial pressure"}, {"RS1.POWMETHOD", "Procedure"}}, kConcentrations)),
              0)
        << messages();
    // (c + 1e-35)^nu: a sum, not a floor
    EXPECT_DOUBLE_EQ(valueOf(kEquil + ".COMPDRVFORCETERM(A)"), 1 / 0.75);
    EXPECT_DOUBLE_EQ(valueOf(kEquil + ".COMPDRVFORCETERM(B)"), 1e-35);
    EXPECT_DOUBLE_EQ(valueOf(kEquil + ".CONCPROD"), (1 / 0.75) * 1e-35);
    EXPECT_EQ(logged(kEquil + ".CONCPROD", 19), valueOf(kEquil + ".CONCPROD"));
}

// In a gauge unit a concentration reaches zero and below (barg: offset and factor 1 bar in
// N/sqm): the routine's terms add the guard to it, whatever its sign, and raise the sum to the
// coefficient, -1 for the reactant A at 0 and 1 for the product B at -0.25.
TEST_F(RateTest, EquilibriumRoutineTermsAtGaugeConcentrationsAtOrBelowZero) {
    const Pairs gauge = {{"CBASIS", "Partial pressure"}, {"PRESUNIT", "barg"}, {"RS1.POWMETHOD", "Procedure"}};
    const Pairs concentrations = {{"IRXNMODEL(1).DRVFORCE(1).CONC(A)", "100000"},
                                  {"IRXNMODEL(1).DRVFORCE(1).CONC(B)", "75000"}};
    ASSERT_EQ(run(equilCase("Liquid", gauge, concentrations)), 0) << messages();
    EXPECT_EQ(valueOf(kEquil + ".CONCUSER(A)"), 0.0);
    EXPECT_EQ(valueOf(kEquil + ".CONCUSER(B)"), -0.25);
    EXPECT_EQ(logged(kEquil + ".COMPDRVFORCETERM(A)", 18), 1e35);
    EXPECT_EQ(logged(kEquil + ".COMPDRVFORCETERM(B)", 18), -0.25 + 1e-35);
    EXPECT_DOUBLE_EQ(logged(kEquil + ".CONCPROD", 19), 1e35 * -0.25);
}

TEST_F(RateTest, EquilibriumWithoutTheProductStartsFromTheConstant) {
    ASSERT_EQ(run(equilCase("Liquid", {}, {{"IRXNMODEL(1).KEQ(R1)", "3"}, {"RS1.CLSPARAM(1).EQUIL(1).USECONCPRODUCT", "false"}})),
              0)
        << messages();
    EXPECT_EQ(valueOf(kEquil + ".CONCPROD"), 3.0);
    // the bound stays with an offset of 0.001 or less
    EXPECT_EQ(valueOf(kEquil + ".CONCUSER(A)@LOWER"), 0.0);
}

// Rigorous equilibrium constants work on activities: the phase composition to start with.
TEST_F(RateTest, EquilibriumActivitiesStartFromThePhaseComposition) {
    ASSERT_EQ(run(equilCase("Liquid", {{"KEQMETHOD", "Rigorous"}},
                            {{"IRXNMODEL(1).Z(Liquid,A)", "0.2"}, {"IRXNMODEL(1).Z(Liquid,B)", "0.5"}})),
              0)
        << messages();
    EXPECT_EQ(valueOf(kEquil + ".A(A)"), 0.2);
    EXPECT_EQ(valueOf(kEquil + ".ZEQ(B)"), 0.5);
    EXPECT_DOUBLE_EQ(valueOf(kEquil + ".CONCPROD"), 0.5 / 0.2);
    release();
    // simple properties keep the concentration basis
    ASSERT_EQ(run(equilCase("Liquid", {{"KEQMETHOD", "Rigorous"}, {"RS1.PROPOPTION", "Simple"}},
                            {{"IRXNMODEL(1).Z(Liquid,A)", "0.2"}})),
              0)
        << messages();
    EXPECT_EQ(valueOf(kEquil + ".A(A)"), 0.0);
    EXPECT_EQ(names(model<ZQ_EQUILRXNRATE>(kEquil))[1], "ZQ_Eqn2");
}

// The statement tree of each option; the first of a pair is its THEN statement.
TEST_F(RateTest, EquilibriumStatementsOfEachOption) {
    const Strings pair{"SSEquilRate", "DynEquilRate"};
    auto join = [](std::initializer_list<Strings> parts) {
        Strings all;
        for (const Strings& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Strings solmode{"ZQ_Eqn1[1]"}, conc{"ZQ_Eqn2", "ZQ_Eqn2"}, zeq{"ZQ_Eqn6", "ZQ_Eqn6", "ZQ_Eqn6"};
    const Strings liqFug{"LiqFugCoef[1_1]", "LiqFugCoef[1_2]", "LiqFugCoef[1_3]", "LiqAct", "LiqAct"};
    const struct {
        const char* what;
        ReactionSet set;
        Strings names;
        Strings condition;
    } cases[] = {
        {"concentration product", equilCase("Liquid", {}, {}), join({solmode, conc, {"ZQ_Eqn3"}, pair}), {"ZQ_If11"}},
        {"routine terms", equilCase("Liquid", {{"RS1.POWMETHOD", "Procedure"}}, {}),
         join({solmode, conc, {"ZQ_Eqn4[1]", "ZQ_Eqn4[1]", "ZQ_Eqn5"}, pair}), {"ZQ_If11"}},
        {"no product", equilCase("Liquid", {}, {{"RS1.CLSPARAM(1).EQUIL(1).USECONCPRODUCT", "false"}}),
         join({solmode, conc, {"ZQ_Eqn20", "EquilRate"}}), {"ZQ_If14"}},
        {"liquid activities", equilCase("Liquid", {{"KEQMETHOD", "Rigorous"}}, {}),
         join({solmode, zeq, liqFug, {"ZQ_Eqn13"}, pair}), {"ZQ_If11"}},
        {"vapour activities by routine", equilCase("Vapor", {{"KEQMETHOD", "Rigorous"}, {"RS1.POWMETHOD", "Procedure"}}, {}),
         join({solmode, zeq, {"VapFugCoef[1_1]", "VapFugCoef[1_2]", "VapFugCoef[1_3]", "VapAct", "VapAct"},
               {"ZQ_Eqn14[1]", "ZQ_Eqn14[1]", "ZQ_Eqn15"}, pair}),
         {"ZQ_If11"}},
        {"electrolyte activities without product",
         equilCase("Liquid", {{"KEQMETHOD", "Rigorous"}, {"HASIONS", "Yes"}},
                   {{"RS1.CLSPARAM(1).EQUIL(1).USECONCPRODUCT", "false"}}),
         join({solmode, zeq, {"ActCoeff[1_1]", "ActCoeff[1_2]", "ActCoeff[1_3]", "ElecAct", "ElecAct"},
               {"ZQ_Eqn18", "EquilRateRig"}}),
         {"ZQ_If13"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.set), 0) << messages();
        auto& m = model<ZQ_EQUILRXNRATE>(kEquil);
        EXPECT_EQ(names(m), c.names);
        ASSERT_EQ(m.conditions().size(), 1u);
        EXPECT_EQ(m.conditions()[0].name, c.condition[0]);
        // the pair is one equation: the count has every statement but the ELSE one
        EXPECT_EQ(instance(kEquil).countResult, static_cast<int>(c.names.size()) - 1);
        const auto& last = m.equations().back();
        EXPECT_TRUE(last.hasElse);
        EXPECT_EQ(last.then.group, kBase + 64);
        EXPECT_EQ(m.equations().front().then.group, kBase + 62);
        EXPECT_EQ(eqx::programInfix(m.conditions()[0].program, &m), "abs((-1) + SOLMODE) < 1e-05");
        release();
    }
}

// Values past the option lists: a phase or ion flag in other letters, and an equilibrium
// method that is neither, which leaves the solution mode and the concentration relation.
TEST_F(RateTest, EquilibriumOtherSpellingsAndMethods) {
    ASSERT_EQ(run(equilCase("Liquid", {}, {{"RS1.CLSPARAM(1).EQUIL(1).USECONCPRODUCT", "false"}})), 0) << messages();
    auto& m = model<ZQ_EQUILRXNRATE>(kEquil);
    auto again = [&](const std::vector<std::pair<std::string, std::string>>& now) { return namesAfter(m, now); };
    EXPECT_EQ(again({{"RS1.RXNPARAM(R1).KEQMETHOD", "Table"}}), (Strings{"ZQ_Eqn1[1]", "ZQ_Eqn20", "EquilRate"}));
    EXPECT_EQ(again({{"RS1.RXNPARAM(R1).KEQMETHOD", "rigorous"}, {"RS1.RXNPARAM(R1).HASIONS", "maybe"}})[4],
              "ActCoeff[1_1]");
    EXPECT_EQ(again({{"RS1.RXNPARAM(R1).HASIONS", "no"}})[4], "LiqFugCoef[1_1]");
}

// ---- the solution mode --------------------------------------------------------------------

// A solution-mode routine that answers what the test says and counts its calls.
double g_mode = 1.0;
int g_calls = 0;
void fakeSolmode(double* work, long long*, double*, long long*, long long*, long long* outOffsets, long long* fail,
                 long long*, double*, long long*, double*, long long*, long long*, long long*) {
    ++g_calls;
    work[outOffsets[0] - 1] = g_mode;
    *fail = 0;
}

class SolutionMode : public RateTest {
protected:
    void SetUp() override {
        RateTest::SetUp();
        eqx::routines::installFake("thermix", "DE55RE_spsolmod", &fakeSolmode);
    }
    void TearDown() override {
        eqx::routines::removeFake("thermix", "DE55RE_spsolmod");
        RateTest::TearDown();
    }
    // The residuals of the model: the solution-mode equation, the final statement and whether
    // its THEN branch held.
    struct Rows {
        double solmode = 0, final = 0;
        bool steady = false;
    };
    Rows evaluate(eqx::Evaluator& ev) {
        std::vector<double> r;
        std::vector<std::uint8_t> branch;
        const eqx::EvalStatus s = ev.residuals(ev.currentPoint(), r, &branch);
        EXPECT_TRUE(s.ok()) << s.message;
        Rows out;
        bool first = true;
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (ev.rowPath(i) != kEquil) continue;
            if (first) out.solmode = r[i];
            first = false;
            out.final = r[i];
            out.steady = branch[i] != 0;
        }
        return out;
    }
};

// The condition reads SOLMODE, which the procedure equation ties to the routine's answer:
// at KEQ 2, CONCPROD 1.5, RATE 0.3 and the class's K 1000
//   steady state   KEQ - CONCPROD                             = 0.5
//   dynamic        RATE - K (KEQ - CONCPROD) / max(KEQ, 1e-5) = 0.3 - 1000 * 0.5 / 2 = -249.7
// and with KEQ below 1e-5 the divisor is 1e-5.
TEST_F(SolutionMode, TheRunTimePairSwitchesWithTheSolutionModeAskedAtEveryRequest) {
    // no heat of reaction: the stand-in routines know no component A
    ReactionSet s = equilCase("Liquid", {}, {{"IRXNMODEL(1).KEQ(R1)", "2"}, {"IRXNMODEL(1).RATE(R1)", "0.3"}});
    s.heat = "No";
    ASSERT_EQ(run(s), 0) << messages();
    auto& m = model<ZQ_EQUILRXNRATE>(kEquil);
    // the solution-mode call, the model's only one here: one equation, one Jacobian entry
    EXPECT_EQ(m.m_nNonZeros, 1);
    EXPECT_EQ(m.procCalls().size(), 1u);
    m.CONCPROD.SetCurrentValue(1.5);
    eqx::Evaluator ev;
    ASSERT_TRUE(ev.compile(build).ok());
    g_calls = 0;
    g_mode = 0.0;
    Rows rows = evaluate(ev);
    EXPECT_EQ(rows.solmode, 1.0 - 0.0);  // SOLMODE starts at 1: the steady state until solved
    EXPECT_TRUE(rows.steady);
    EXPECT_DOUBLE_EQ(rows.final, 0.5);
    // just inside and just outside the band around 1
    m.SOLMODE.SetCurrentValue(1 + 0.9e-5);
    EXPECT_TRUE(evaluate(ev).steady);
    m.SOLMODE.SetCurrentValue(1 - 1.1e-5);
    EXPECT_FALSE(evaluate(ev).steady);
    m.SOLMODE.SetCurrentValue(0.0);
    rows = evaluate(ev);
    EXPECT_EQ(rows.solmode, 0.0);
    EXPECT_FALSE(rows.steady);
    EXPECT_DOUBLE_EQ(rows.final, 0.3 - 1000 * 0.5 / 2);
    // no inputs: every residual request calls the routine, at the same point too
    EXPECT_EQ(g_calls, 4);
    evaluate(ev);
    EXPECT_EQ(g_calls, 5);
    // a constant below its floor divides by 1e-5
    auto* keq = dynamic_cast<ZQ_VarParamProp*>(find("IRXNMODEL(1).KEQ(R1)"));
    ASSERT_NE(keq, nullptr);
    keq->SetCurrentValue(-1.0);
    EXPECT_DOUBLE_EQ(evaluate(ev).final, 0.3 - 1000 * (-1 - 1.5) / 1e-5);
    // the derivatives of either branch agree with differences; the routine's row holds SOLMODE alone
    keq->SetCurrentValue(2.0);
    eqx::JacobianCheck check;
    ASSERT_TRUE(ev.checkJacobian(ev.currentPoint(), check).ok());
    EXPECT_LT(check.maxRelError, 1e-6) << check.worst;
    m.SOLMODE.SetCurrentValue(1.0);
    ASSERT_TRUE(ev.checkJacobian(ev.currentPoint(), check).ok());
    EXPECT_LT(check.maxRelError, 1e-6) << check.worst;
    std::vector<double> r;
    std::vector<std::vector<eqx::JacobianEntry>> jac;
    ASSERT_TRUE(ev.jacobian(ev.currentPoint(), r, jac).ok());
    for (std::size_t i = 0; i < r.size(); ++i)
        if (ev.equationName(i) == "ZQ_Eqn1[1]" && ev.rowPath(i) == kEquil) {
            ASSERT_EQ(jac[i].size(), 1u);
            EXPECT_EQ(jac[i][0].value, 1.0);
        }
}

}  // namespace
}  // namespace ratetest
