// The generalised-LHHW adsorption model inside the reaction-set test block: its assignments
// against hand calculation, the class's concentration type, its equations for two
// overlapping adsorption terms, and counting against emission for every structural choice.

#include <cmath>
#include <map>
#include <tuple>

#include "kinetics/rate_fixture.h"

namespace ratetest {
namespace {

// Class 1 in the liquid on partial pressures in N/sqm, with the terms {A, B} and {B, C} (or
// none) and the adsorption power 2; concentration types 1 (liquid molarity) and 2 (liquid
// partial pressure).
ReactionSet twoTerms(bool terms = true) {
    ReactionSet s = glhhw(false);
    s.concTypes = {{"Liquid", "Molarity"}, {"Liquid", "Partial pressure"}};
    const std::string rec = "RS1.CLSPARAM(1).GLHHW(1).";
    option(s, rec + "CBASIS", "Partial pressure");
    option(s, rec + "PRESUNIT", "N/sqm");
    if (!terms) {
        value(s, rec + "NADSTERM", "0");
        return s;
    }
    value(s, rec + "NADSTERM", "2");
    value(s, rec + "ADSPARAM(1).ACTIVECOMPS", "A,B");
    value(s, rec + "ADSPARAM(2).ACTIVECOMPS", "B,C");
    value(s, rec + "ADSPARAM(1).EXPONENT(A)", "1");
    value(s, rec + "ADSPARAM(1).EXPONENT(B)", "0.5");
    value(s, rec + "ADSPARAM(2).EXPONENT(B)", "1");
    value(s, rec + "ADSPARAM(2).EXPONENT(C)", "2");
    const char* k1[] = {"1", "-300", "0.1", "0.001"};
    const char* k2[] = {"-2", "600", "0", "0"};
    for (int c = 0; c < 4; ++c) {
        value(s, rec + "KADSCOEF(1," + std::to_string(c + 1) + ")", k1[c]);
        value(s, rec + "KADSCOEF(2," + std::to_string(c + 1) + ")", k2[c]);
    }
    value(s, rec + "ADS_POWER", "2");
    return s;
}

using Strings = std::vector<std::string>;

// With partial pressures in N/sqm each term's scale is its constant at 25 C and the
// expression's scale the expression there with every partial pressure at 1 bar.
TEST_F(RateTest, AdsorptionScalesAreTheExpressionAtTwentyFiveCelsiusAndOneBar) {
    ASSERT_EQ(run(twoTerms()), 0) << messages();
    auto& ads = model<ZQ_GLHHWCLSDIST>(kAds);
    const double tr = 25 + 273.15;
    const double k1 = std::exp((1 + -300 / tr) + (0.1 * std::log(tr) + 0.001 * tr));
    const double k2 = std::exp(-2 + 600 / tr);
    EXPECT_NEAR(valueOf(kAds + ".KADTERMSCALE(1)"), k1, 1e-12 * k1);
    EXPECT_NEAR(valueOf(kAds + ".KADTERMSCALE(2)"), k2, 1e-12 * k2);
    // term 1: 1e5^(1 + 0.5), term 2: 1e5^(1 + 2); squared
    const double scale = std::pow(k1 * std::pow(1e5, 1.5) + k2 * 1e15, 2);
    EXPECT_NEAR(valueOf(kAds + ".ADSSCALE"), scale, 1e-12 * scale);
    EXPECT_EQ(ads.ADSSCALE.SPEC()->v().Integer(), ZQ_SPEC_FIXED);
    EXPECT_EQ(ads.ADSTERMSET.contents().items(), (Strings{"1", "2"}));
    EXPECT_EQ(ads.ACTIVECOMPS.contents().items(), (Strings{"A", "B", "C"}));
    // The power terms of each term's own components are free; the others stay fixed at 1.
    const struct {
        const char* key;
        int specification;
    } terms[] = {{"1,A", ZQ_SPEC_FREE}, {"1,B", ZQ_SPEC_FREE}, {"1,C", ZQ_SPEC_FIXED},
                 {"2,A", ZQ_SPEC_FIXED}, {"2,B", ZQ_SPEC_FREE}, {"2,C", ZQ_SPEC_FREE}};
    for (const auto& t : terms) {
        const std::string path = kAds + ".ADSCOMPDRVFORCETERM(" + t.key + ")";
        EXPECT_EQ(valueOf(path), 1.0) << path;
        EXPECT_EQ(valueOf(path + "@SPEC"), t.specification) << path;
        EXPECT_EQ(valueOf(path + "@LOWER"), 0.0) << path;
    }
    for (const char* c : {"A", "B", "C"}) EXPECT_EQ(valueOf(kAds + ".CONCUSER(" + c + ")@LOWER"), 0.0) << c;
    EXPECT_EQ(ads.ICLSCONCTYPE.v(), 2);
    EXPECT_EQ(valueOf(kAds + ".BAR_TO_N_M2"), 100000.0);
    EXPECT_EQ(valueOf(kAds + ".C_TO_K"), 273.15);
}

// The statements by ordinal: each carries its number, the integer constants stay integers.
TEST_F(RateTest, AdsorptionAssignmentsCarryTheirOrdinals) {
    ReactionSet s = twoTerms();
    option(s, "RS1.CLSPARAM(1).GLHHW(1).PRESUNIT", "barg");
    ASSERT_EQ(run(s), 0) << messages();
    // The last statement that reached each target, and the kind of its value.
    std::map<std::string, std::pair<int, int>> last;
    for (const auto& r : eqx::Flowsheet::current().assignmentLog())
        if (r.target.rfind(kAds + ".", 0) == 0 && r.status == 0)
            last[r.target.substr(kAds.size() + 1)] = {r.statement, r.value.kind()};
    const struct {
        const char* target;
        int statement, kind;
    } expected[] = {
        {"ADSTERMSET", 3, ZQ_VK_SET},
        {"ACTIVECOMPS", 4, ZQ_VK_SET},
        {"ICLSCONCTYPE", 6, ZQ_VK_INTEGER},
        {"ADSSCALE@SPEC", 7, ZQ_VK_SPEC},
        {"KADTERMSCALE(1)@SPEC", 9, ZQ_VK_SPEC},
        {"ADSCOMPDRVFORCETERM(2,A)@SPEC", 11, ZQ_VK_SPEC},
        {"ADSCOMPDRVFORCETERM(2,A)", 12, ZQ_VK_REAL},
        {"ADSCOMPDRVFORCETERM(2,A)@LOWER", 13, ZQ_VK_INTEGER},
        // not in N/sqm: the integer 1, and the expression's scale 1.0
        {"KADTERMSCALE(2)", 15, ZQ_VK_INTEGER},
        // barg has an offset: the bound keeps the gauge pressure's absolute value at or above zero
        {"CONCUSER(B)@LOWER", 16, ZQ_VK_REAL},
        {"ADSCOMPDRVFORCETERM(2,B)@SPEC", 17, ZQ_VK_SPEC},
        {"ADSSCALE", 19, ZQ_VK_REAL},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.target);
        ASSERT_EQ(last.count(e.target), 1u);
        EXPECT_EQ(last[e.target].first, e.statement);
        EXPECT_EQ(last[e.target].second, e.kind);
    }
    EXPECT_EQ(valueOf(kAds + ".KADTERMSCALE(2)"), 1.0);
    EXPECT_EQ(valueOf(kAds + ".ADSSCALE"), 1.0);
    // barg: CONCUNITCONV1 1e5 and CONCUNITCONV2 1.01325e5
    const double c1 = valueOf("RS1.CLSPARAM(1).GLHHW(1).CONCUNITCONV1");
    const double c2 = valueOf("RS1.CLSPARAM(1).GLHHW(1).CONCUNITCONV2");
    ASSERT_GT(c2, 0.001);
    EXPECT_DOUBLE_EQ(valueOf(kAds + ".CONCUSER(B)@LOWER"), -c2 / c1);
}

// A unit offset of 0.001 or less leaves the bound at zero; only a partial-pressure basis has one.
TEST_F(RateTest, AdsorptionBoundMovesOnlyForAnOffsetAboveOneThousandth) {
    for (const auto& [basis, offset, bound] : std::vector<std::tuple<std::string, std::string, double>>{
             {"Partial pressure", "0.001", 0.0}, {"Partial pressure", "0.002", -0.002 / 4}, {"Molarity", "0.002", 0.0}}) {
        SCOPED_TRACE(basis + " " + offset);
        ReactionSet s = twoTerms();
        option(s, "RS1.CLSPARAM(1).GLHHW(1).CBASIS", basis);
        value(s, "RS1.CLSPARAM(1).GLHHW(1).CONCUNITCONV1", "4");
        value(s, "RS1.CLSPARAM(1).GLHHW(1).CONCUNITCONV2", offset);
        option(s, "RS1.ACTIVECONCTYPE(2,2)", basis);
        ASSERT_EQ(run(s), 0) << messages();
        EXPECT_DOUBLE_EQ(valueOf(kAds + ".CONCUSER(A)@LOWER"), bound);
        release();
    }
}

// Two terms: the constants per term, one conversion per active component, one power term per
// pair of a term and its own component, and the expression, whose product of term 1 holds A
// and B only.
TEST_F(RateTest, AdsorptionEquationsForTwoOverlappingTerms) {
    ASSERT_EQ(run(twoTerms()), 0) << messages();
    auto& ads = model<ZQ_GLHHWCLSDIST>(kAds);
    EXPECT_EQ(names(ads), (Strings{"LnKadsTerm", "KadsTerm", "LnKadsTerm", "KadsTerm", "ZQ_Eqn3", "ZQ_Eqn3", "ZQ_Eqn3",
                                   "ZQ_Eqn4", "ZQ_Eqn4", "ZQ_Eqn4", "ZQ_Eqn4", "AdsExpressTerm"}));
    std::vector<int> groups;
    for (const auto& slot : ads.equations()) groups.push_back(slot.then.group - kBase);
    EXPECT_EQ(groups, (std::vector<int>{35, 35, 35, 35, 36, 36, 36, 37, 37, 37, 37, 38}));
    const auto& expr = ads.equations().back().then;
    EXPECT_EQ(eqx::programInfix(expr.program, &ads),
              "ADSEXPRESS - ((1 / ADSSCALE) * (sum(KADS(1) * prod(ADSCOMPDRVFORCETERM(1,A), ADSCOMPDRVFORCETERM(1,B)), "
              "KADS(2) * prod(ADSCOMPDRVFORCETERM(2,B), ADSCOMPDRVFORCETERM(2,C)))^RS1.CLSPARAM(1).GLHHW(1).ADS_POWER))");
    // the conversions read the class's concentration type, the liquid's partial pressures
    EXPECT_EQ(eqx::programInfix(ads.equations()[4].then.program, &ads),
              "CONCUSER(A) - ((IRXNMODEL(1).DRVFORCE(2).CONC(A) - RS1.CLSPARAM(1).GLHHW(1).CONCUNITCONV2) / "
              "RS1.CLSPARAM(1).GLHHW(1).CONCUNITCONV1)");
    // T and C_TO_K three times each in the logarithm of a constant
    const int counted = countAgain(ads);
    EXPECT_EQ(counted, 12);
    EXPECT_EQ(ads.tally().nonZeroCalls, 2 * (11 + 2) + 3 * 4 + 4 * 3 + (2 + 1 + 2 + 1 + 2 + 1));
}

// Without terms the expression is 1: one equation with the one non-zero ADSEXPRESS.
TEST_F(RateTest, AdsorptionWithoutTermsIsOne) {
    ASSERT_EQ(run(twoTerms(false)), 0) << messages();
    auto& ads = model<ZQ_GLHHWCLSDIST>(kAds);
    EXPECT_EQ(names(ads), (Strings{"ZQ_Eqn6"}));
    EXPECT_EQ(ads.equations()[0].then.group, kBase + 38);
    EXPECT_EQ(countAgain(ads), 1);
    EXPECT_EQ(ads.tally().nonZeroCalls, 1);
    EXPECT_TRUE(ads.ACTIVECOMPS.contents().empty());
    EXPECT_EQ(valueOf(kAds + ".ADSSCALE"), 1.0);
    EXPECT_EQ(valueOf(kAds + ".ADSSCALE@SPEC"), ZQ_SPEC_FIXED);
}

// Every matching concentration type assigns, so the last in set order is the class's.
TEST_F(RateTest, AdsorptionTakesTheLastMatchingConcentrationType) {
    ReactionSet s = twoTerms();
    value(s, "RS1.NCONCTYPE", "3");
    option(s, "RS1.ACTIVECONCTYPE(3,1)", "LIQUID");
    option(s, "RS1.ACTIVECONCTYPE(3,2)", "partial PRESSURE");
    ASSERT_EQ(run(s), 0) << messages();
    auto& ads = model<ZQ_GLHHWCLSDIST>(kAds);
    EXPECT_EQ(ads.ICLSCONCTYPE.v(), 3);
    EXPECT_NE(eqx::programInfix(ads.equations()[4].then.program, &ads).find("DRVFORCE(3).CONC(A)"), std::string::npos);
}

// No concentration type of the class's phase and basis: the conversions cannot be written, and
// a type left from an earlier pass is not taken in its place. Without terms none is needed.
TEST_F(RateTest, AdsorptionWithoutItsConcentrationTypeFailsNamingTheClass) {
    ReactionSet s = twoTerms();
    option(s, "RS1.ACTIVECONCTYPE(2,2)", "Mole fraction");
    EXPECT_EQ(run(s), frame::kMissing);
    EXPECT_NE(messages().find("ZQ_GLHHWCLSDIST at " + kAds +
                              ": class 1 subclass 1: no concentration type of the configuration has its phase (Liquid) "
                              "and basis (Partial pressure)"),
              std::string::npos)
        << messages();
    EXPECT_TRUE(model<ZQ_GLHHWCLSDIST>(kAds).equations().empty());
    release();

    s = twoTerms(false);
    option(s, "RS1.ACTIVECONCTYPE(2,2)", "Mole fraction");
    EXPECT_EQ(run(s), 0) << messages();
    release();

    // A type found once and lost afterwards.
    ASSERT_EQ(run(twoTerms()), 0) << messages();
    auto& ads = model<ZQ_GLHHWCLSDIST>(kAds);
    ASSERT_EQ(ads.ICLSCONCTYPE.v(), 2);
    setInPlace(*block, {{"RS1.ACTIVECONCTYPE(2,2)", "Molarity"}});
    EXPECT_EQ(countAgain(ads), frame::kMissing);
    EXPECT_NE(messages().find("no concentration type of the configuration has its phase"), std::string::npos);
}

}  // namespace
}  // namespace ratetest
