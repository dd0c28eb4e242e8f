// The generalised-LHHW rate model inside the reaction-set test block: its starting point
// against hand calculation, the equilibrium-constant sub-model it holds, and the equations of
// each structural branch.

#include <algorithm>
#include <cmath>
#include <map>

#include "kinetics/rate_fixture.h"

namespace ratetest {
namespace {

using Strings = std::vector<std::string>;
constexpr double kGas = 8.31433;

// R1 forward on A and B (exponents 1 and 2) and reversible on B (exponent 1), with its rate
// constant data; the reaction's own settings follow.
ReactionSet rateCase(Pairs options, Pairs values) {
    ReactionSet s = with(glhhw(), {},
                         {{"ACTIVECOMPS", "A,B"},
                          {"EXPONENT(A)", "1"},
                          {"EXPONENT(B)", "2"},
                          {"PRE_EXP", "2"},
                          {"TEMP_EXP", "0.5"},
                          {"ACT_ENERGY", "0.01"},
                          {"IRXNMODEL(1).T", "60"}});
    return with(s, options, values);
}

// Partial pressures in N/sqm, reversible with automatic reverse parameters, per reactor volume.
TEST_F(RateTest, GlhhwRateStartsFromItsHandValuesWithAutomaticReverseParameters) {
    ASSERT_EQ(run(rateCase({{"CBASIS", "Partial pressure"}, {"PRESUNIT", "N/sqm"}, {"REVERSIBLE", "Yes"}},
                           {{"ACTIVECOMPSREV", "B"}, {"EXPONENTREV(B)", "1"}})),
              0)
        << messages();
    const double tk = 60 + 273.15;
    const double k = 2 * std::pow(tk, 0.5) * std::exp(-1e4 / (kGas * tk));
    EXPECT_NEAR(valueOf("IRXNMODEL(1).K(R1)"), k, 1e-12 * k);
    // BAR_TO_N_M2 to the sum of the forward exponents, fixed
    EXPECT_DOUBLE_EQ(valueOf(kGlhhw + ".DRVSCALE"), 1e15);
    EXPECT_EQ(valueOf(kGlhhw + ".DRVSCALE@SPEC"), ZQ_SPEC_FIXED);
    // the concentrations in N/sqm are the converter's partial pressures (factor 1, offset 0)
    const double ca = valueOf("IRXNMODEL(1).DRVFORCE(1).CONC(A)"), cb = valueOf("IRXNMODEL(1).DRVFORCE(1).CONC(B)");
    EXPECT_DOUBLE_EQ(valueOf(kGlhhw + ".CONCUSER(A)"), ca);
    EXPECT_DOUBLE_EQ(valueOf(kGlhhw + ".CONCUSER(B)"), cb);
    EXPECT_DOUBLE_EQ(valueOf(kGlhhw + ".COMPDRVFORCETERM(A)"), 1e-35 + ca);
    EXPECT_DOUBLE_EQ(valueOf(kGlhhw + ".COMPDRVFORCETERM(B)"), std::pow(1e-35 + cb, 2));
    EXPECT_DOUBLE_EQ(valueOf(kGlhhw + ".COMPDRVFORCETERMREV(B)"), 1e-35 + cb);
    const double force = (1e-35 + ca) * std::pow(1e-35 + cb, 2) / 1e15;
    const double reverse = (1e-35 + cb) / 1e15;
    EXPECT_DOUBLE_EQ(valueOf("IRXNMODEL(1).DRVFORCETERM(R1)"), force);
    EXPECT_EQ(valueOf(kGlhhw + ".DFC"), 1.0);
    EXPECT_EQ(valueOf(kGlhhw + ".DFCREV"), 1.0);
    // The reaction-set model's own starting points (KREV, DRVFORCETERMREV and RATE 0) rank
    // above the rate model's: its statements compute from the values they find.
    const double keq = valueOf("IRXNMODEL(1).KEQ(R1)");
    const double krev = k / (1e-5 + keq);
    EXPECT_NEAR(logged("IRXNMODEL(1).KREV(R1)", 28), krev, 1e-12 * krev);
    EXPECT_DOUBLE_EQ(logged("IRXNMODEL(1).DRVFORCETERMREV(R1)", 30), reverse);
    EXPECT_EQ(valueOf("IRXNMODEL(1).KREV(R1)"), 0.0);
    EXPECT_EQ(valueOf("IRXNMODEL(1).DRVFORCETERMREV(R1)"), 0.0);
    const double a = valueOf(kAds + ".ADSEXPRESS"), s = valueOf(kAds + ".ADSSCALE");
    const double conv = valueOf("RS1.RXNPARAM(R1).RATEUNITCONV");
    const double rate = (1 / (1e-5 + a)) * (1e15 / s) * (3600 * conv * (k * force - 0 * 0));
    EXPECT_NEAR(logged("IRXNMODEL(1).RATE(R1)", 34), rate, 1e-9 * std::fabs(rate));
    // the equilibrium constant's sub-model, on the same configuration
    auto& m = model<ZQ_GLHHWRXNRATE>(kGlhhw);
    EXPECT_EQ(m.ZQ_EQUILCALC_SET1.contents().items(), (Strings{"1"}));
    EXPECT_STREQ(model<ZQ_CALCKEQ>(kGlhhw + ".EQUILCALC(1)").IRXNCFG.v(), "RS1");
    EXPECT_EQ(m.ACTIVECOMPS.contents().items(), (Strings{"A", "B"}));
}

// Reference temperature, user-specified reverse parameters, per catalyst weight: the driving
// force was formed with the DFC of 1, before the correlation replaced it.
TEST_F(RateTest, GlhhwRateStartsFromItsHandValuesWithUserReverseParameters) {
    ASSERT_EQ(run(rateCase({{"KMETHOD", "Reference"},
                            {"REVERSIBLE", "Yes"},
                            {"REVPARAMCALC", "User-Specified"},
                            {"RBASIS", "Cat-Wt"}},
                           {{"TREF", "50"},
                            {"ACTIVECOMPSREV", "C"},
                            {"EXPONENTREV(C)", "0.5"},
                            {"GLHHW(1).AF", "1"},
                            {"GLHHW(1).BF", "-100"},
                            {"GLHHW(1).CF", "0.2"},
                            {"GLHHW(1).DF", "0.001"},
                            {"GLHHW(1).AR", "-1"},
                            {"GLHHW(1).BR", "50"},
                            {"IRXNMODEL(1).HOLDUP(Liquid)", "0.5"},
                            {"IRXNMODEL(1).CATEFF(Liquid)", "0.9"},
                            {"IRXNCFGMODEL(1).BEDVOIDAGE", "0.4"},
                            {"IRXNCFGMODEL(1).CATDENSITY", "1500"}})),
              0)
        << messages();
    const double tk = 60 + 273.15, tr = 50 + 273.15;
    const double k = 2 * std::pow(tk / tr, 0.5) * std::exp(-((1e6 * 0.01 / kGas) * (1 / tk - 1 / tr)));
    EXPECT_NEAR(valueOf("IRXNMODEL(1).K(R1)"), k, 1e-12 * k);
    EXPECT_EQ(valueOf(kGlhhw + ".DRVSCALE"), 1.0);  // molarity: no scale
    const double dfc = std::exp(1 + -100 / tk + (0.2 * std::log(tk) + 0.001 * tk));
    const double dfcrev = std::exp(-1 + 50 / tk);
    EXPECT_NEAR(valueOf(kGlhhw + ".DFC"), dfc, 1e-12 * dfc);
    EXPECT_NEAR(valueOf(kGlhhw + ".DFCREV"), dfcrev, 1e-12 * dfcrev);
    EXPECT_NEAR(logged("IRXNMODEL(1).KREV(R1)", 25), k, 1e-12 * k);
    const double ca = valueOf(kGlhhw + ".CONCUSER(A)"), cb = valueOf(kGlhhw + ".CONCUSER(B)"),
                 cc = valueOf(kGlhhw + ".CONCUSER(C)");
    const double force = (1e-35 + ca) * std::pow(1e-35 + cb, 2);  // times the DFC of statement 6
    const double reverse = dfcrev * std::sqrt(1e-35 + cc);
    EXPECT_DOUBLE_EQ(valueOf("IRXNMODEL(1).DRVFORCETERM(R1)"), force);
    EXPECT_DOUBLE_EQ(logged("IRXNMODEL(1).DRVFORCETERMREV(R1)", 30), reverse);
    // KREV and DRVFORCETERMREV as the reaction-set model keeps them: 0
    const double a = valueOf(kAds + ".ADSEXPRESS"), s = valueOf(kAds + ".ADSSCALE");
    const double conv = valueOf("RS1.RXNPARAM(R1).RATEUNITCONV");
    const double rate = (1 / (1e-5 + a * 0.5)) * (1 / s) * 3600 * conv * (1 - 0.4) * 1500 * 0.9 * (k * force - 0 * 0);
    EXPECT_NEAR(logged("IRXNMODEL(1).RATE(R1)", 35), rate, 1e-9 * std::fabs(rate));
    // no equilibrium constant is needed
    EXPECT_TRUE(model<ZQ_GLHHWRXNRATE>(kGlhhw).ZQ_EQUILCALC_SET1.contents().empty());
    EXPECT_EQ(model<ZQ_GLHHWRXNRATE>(kGlhhw).ACTIVECOMPS.contents().items(), (Strings{"A", "B", "C"}));
}

// Partial pressures in a unit other than N/sqm need no scale: DRVSCALE stays 1 whatever the
// exponents (1 and 2 here), and the forward driving force is the product of its terms.
TEST_F(RateTest, GlhhwRateInAnotherPressureUnitIsNotScaled) {
    ASSERT_EQ(run(rateCase({{"CBASIS", "Partial pressure"}, {"PRESUNIT", "bar"}}, {})), 0) << messages();
    EXPECT_EQ(valueOf(kGlhhw + ".DRVSCALE"), 1.0);
    EXPECT_EQ(valueOf(kGlhhw + ".DRVSCALE@SPEC"), ZQ_SPEC_FIXED);
    const double ca = valueOf(kGlhhw + ".CONCUSER(A)"), cb = valueOf(kGlhhw + ".CONCUSER(B)");
    EXPECT_DOUBLE_EQ(ca, valueOf("IRXNMODEL(1).DRVFORCE(1).CONC(A)") / 100000);  // in bar
    EXPECT_DOUBLE_EQ(valueOf("IRXNMODEL(1).DRVFORCETERM(R1)"), (1e-35 + ca) * std::pow(1e-35 + cb, 2));
}

// An irreversible reaction: no reverse constant or force, DFCREV keeps the 0 it starts from.
TEST_F(RateTest, GlhhwRateOfAnIrreversibleReaction) {
    ASSERT_EQ(run(rateCase({{"REVERSIBLE", "No"}}, {})), 0) << messages();
    EXPECT_EQ(valueOf(kGlhhw + ".DFC"), 1.0);
    EXPECT_EQ(valueOf(kGlhhw + ".DFCREV"), 0.0);
    EXPECT_EQ(valueOf("IRXNMODEL(1).KREV(R1)"), 0.0);
    EXPECT_EQ(valueOf("IRXNMODEL(1).DRVFORCETERMREV(R1)"), 0.0);
    EXPECT_TRUE(model<ZQ_GLHHWRXNRATE>(kGlhhw).EQUILCALC.elements().empty());
    // The statements by ordinal, with their kinds of value.
    std::map<std::string, std::pair<int, int>> last;
    for (const auto& r : eqx::Flowsheet::current().assignmentLog())
        if (r.level == instance(kGlhhw).level) last[r.target] = {r.statement, r.value.kind()};
    const std::pair<std::string, std::pair<int, int>> expected[] = {
        {kGlhhw + ".DFCREV", {7, ZQ_VK_REAL}},
        {kGlhhw + ".COMPDRVFORCETERM(A)@LOWER", {8, ZQ_VK_INTEGER}},
        {kGlhhw + ".ACTIVECOMPS", {10, ZQ_VK_SET}},
        {kGlhhw + ".CONCUSER(B)@LOWER", {11, ZQ_VK_INTEGER}},
        {kGlhhw + ".DRVSCALE@SPEC", {12, ZQ_VK_SPEC}},
        {kGlhhw + ".DRVSCALE", {13, ZQ_VK_REAL}},
        {"IRXNMODEL(1).K(R1)", {15, ZQ_VK_REAL}},
        {kGlhhw + ".CONCUSER(A)", {19, ZQ_VK_REAL}},
        {kGlhhw + ".COMPDRVFORCETERM(B)", {20, ZQ_VK_REAL}},
        {"IRXNMODEL(1).DRVFORCETERM(R1)", {22, ZQ_VK_REAL}},
        {kGlhhw + ".DFC", {31, ZQ_VK_REAL}},
        {"IRXNMODEL(1).KREV(R1)", {33, ZQ_VK_REAL}},
        {"IRXNMODEL(1).RATE(R1)", {34, ZQ_VK_REAL}},
    };
    for (const auto& [target, e] : expected) {
        SCOPED_TRACE(target);
        ASSERT_EQ(last.count(target), 1u);
        EXPECT_EQ(last[target], e);
    }
}

// A statement whose value is not finite stores nothing and is reported: a unit factor of zero,
// an equilibrium constant that cancels the guard of the reverse constant's divisor.
TEST_F(RateTest, GlhhwRateStoresNoValueThatIsNotFinite) {
    ASSERT_EQ(run(rateCase({{"REVERSIBLE", "Yes"}}, {{"IRXNMODEL(1).KEQ(R1)", "-1e-5"}, {"CONCUNITCONV1", "0"}})), 0)
        << messages();
    const std::string who = "ZQ_GLHHWRXNRATE at " + kGlhhw + ": statement ";
    EXPECT_NE(messages().find(who + "19 gives inf for " + kGlhhw + ".CONCUSER(A); nothing is stored"), std::string::npos)
        << messages();
    EXPECT_NE(messages().find(who + "28 gives inf for IRXNMODEL(1).KREV(R1); nothing is stored"), std::string::npos)
        << messages();
    EXPECT_TRUE(std::isfinite(valueOf(kGlhhw + ".CONCUSER(A)")));
    EXPECT_TRUE(std::isnan(logged("IRXNMODEL(1).KREV(R1)", 28)));  // never handed to the member
    // the equations keep their programs
    EXPECT_EQ(names(model<ZQ_GLHHWRXNRATE>(kGlhhw))[1], "ConcU");
}

// The equations of each branch: the rate constant's form, the reverse block and the rate's basis.
TEST_F(RateTest, GlhhwRateEquationsOfEachBranch) {
    const Strings forward{"ConcU", "ConcU", "ZQ_Eqn7", "ZQ_Eqn7", "DFTerm"};
    auto with = [&](const char* constant, Strings tail) {
        Strings all{constant};
        all.insert(all.end(), forward.begin(), forward.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Strings zeroReverse{"ZQ_Eqn19", "ZQ_Eqn20", "ZQ_Eqn21", "ReactionRate"};
    const struct {
        const char* what;
        ReactionSet set;
        Strings names;
    } cases[] = {
        {"molarity", rateCase({}, {}), with("RateConstant", zeroReverse)},
        {"N/sqm", rateCase({{"CBASIS", "Partial pressure"}}, {}), with("RateConstantP", zeroReverse)},
        {"bar", rateCase({{"CBASIS", "Partial pressure"}, {"PRESUNIT", "bar"}}, {}), with("RateConstant", zeroReverse)},
        {"reference N/sqm", rateCase({{"KMETHOD", "Reference"}, {"CBASIS", "Partial pressure"}}, {}),
         with("RateConstantP", zeroReverse)},
        {"automatic", rateCase({{"REVERSIBLE", "Yes"}}, {{"ACTIVECOMPSREV", "C"}}),
         {"RateConstant", "ConcU", "ConcU", "ConcU", "ZQ_Eqn7", "ZQ_Eqn7", "DFTerm", "ZQ_Eqn13", "ZQ_Eqn14", "ZQ_Eqn15",
          "ZQ_Eqn16", "DFTermrev", "ReactionRate"}},
        {"user-specified, no reverse components",
         rateCase({{"REVERSIBLE", "Yes"}, {"REVPARAMCALC", "User-Specified"}, {"RBASIS", "Cat-Wt"}},
                  {{"ACTIVECOMPSREV", ""}}),
         with("RateConstant", {"DFConst", "DFConstRev", "RateConstantRev", "DFTermrev", "ReactionRate"})},
        {"procedure",
         rateCase({{"REVERSIBLE", "Yes"}, {"RS1.POWMETHOD", "Procedure"}}, {{"ACTIVECOMPSREV", "A"}}),
         {"RateConstant", "ConcU", "ConcU", "ZQ_Eqn8[1]", "ZQ_Eqn8[1]", "DFTerm", "ZQ_Eqn13", "ZQ_Eqn14", "ZQ_Eqn15",
          "ZQ_Eqn17[1]", "DFTermrev", "ReactionRate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.set), 0) << messages();
        auto& m = model<ZQ_GLHHWRXNRATE>(kGlhhw);
        EXPECT_EQ(names(m), c.names);
        // groups 56 to 61 in order, the reverse block in 60
        std::vector<int> groups;
        for (const auto& slot : m.equations()) groups.push_back(slot.then.group - kBase);
        EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
        EXPECT_EQ(groups.front(), 56);
        EXPECT_EQ(groups.back(), 61);
        release();
    }
}

// Values past the option lists: any other rate-constant method fixes K at zero, any other rate
// basis writes no rate; the tests ignore case.
TEST_F(RateTest, GlhhwRateOtherMethodsAndBases) {
    ASSERT_EQ(run(rateCase({}, {})), 0) << messages();
    auto& m = model<ZQ_GLHHWRXNRATE>(kGlhhw);
    auto again = [&](const std::vector<std::pair<std::string, std::string>>& now) { return namesAfter(m, now); };
    const Strings tail{"ZQ_Eqn19", "ZQ_Eqn20", "ZQ_Eqn21"};
    Strings expected{"RateConstant", "ConcU", "ConcU", "ZQ_Eqn7", "ZQ_Eqn7", "DFTerm"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(again({{"RS1.RXNPARAM(R1).KMETHOD", "Arrhenius"}, {"RS1.RXNPARAM(R1).RBASIS", "Cat-Area"}}), expected);
    EXPECT_EQ(eqx::programInfix(m.equations()[0].then.program, &m), "IRXNMODEL(1).K(R1)");
    EXPECT_EQ(m.equations()[0].then.program[0].op, 1);
    expected.push_back("ReactionRate");
    EXPECT_EQ(again({{"RS1.RXNPARAM(R1).RBASIS", "cat-wt"}, {"RS1.RXNPARAM(R1).REVERSIBLE", "yes-ish"}}), expected);
    // K's starting point for any other method is the integer 0 (statement 17)
    m.ExecuteAssignments(instance(kGlhhw).level, 0);
    EXPECT_EQ(valueOf("IRXNMODEL(1).K(R1)"), 0.0);
    const auto& log = eqx::Flowsheet::current().assignmentLog();
    const auto k = std::find_if(log.rbegin(), log.rend(), [](const auto& r) { return r.target == "IRXNMODEL(1).K(R1)"; });
    ASSERT_NE(k, log.rend());
    EXPECT_EQ(k->statement, 17);
    EXPECT_EQ(k->value.kind(), ZQ_VK_INTEGER);
}

}  // namespace
}  // namespace ratetest
