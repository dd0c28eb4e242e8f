// The flash routines evaluated by the host where the phase rule leaves no freedom: one
// component boils at its saturation temperature for every vapour fraction, a feed with zeros and
// one with a trace of 1e-6 or 1e-8 answer continuously with it, water with benzene splits three
// ways at one temperature; a dew point is where the TP flash's first liquid appears; an answer
// past the virial vapour's range and a state that is not physical are refused, naming why. The
// searches answer from starts across the range, and every phase present sums like the feed. The
// host checks every Jacobian against its own differences.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "flash/host_flash.h"

namespace {

using hostflash::feed;
using hostflash::flashOf;
using hostflash::HostFlash;
using hostflash::kJacobianTolerance;
using hostflash::kModels;
using hostflash::Model;


// Pure water at 1 atm boils at its saturation temperature, the model's 99.999 C (handbook
// 100 C): PV gives it for every VF, TV gives 1 atm back there, PH between the saturated liquid's
// and vapour's enthalpies gives it with VF = (H - HL) / (HV - HL). The same with methanol in the
// list at 0, in both models and both property modes.
TEST(FlashPlateaus, OneComponentBoilsAtItsSaturationTemperatureInEveryForm) {
    const double p = 1.01325;
    for (const Model& m : kModels)
        for (const char* mode : {"Rigorous", "Local"})
            for (const auto& [comps, z] : {std::pair<std::vector<std::string>, std::vector<double>>{{"WATER"}, {1.0}},
                                           {{"WATER", "METHANOL"}, {1.0, 0.0}}}) {
                SCOPED_TRACE(testing::Message() << m.name << " " << mode << ", " << comps.size() << " components");
                double tSat = 0.0, hv = 0.0, hl = 0.0;
                for (double vf : {0.0, 0.5, 1.0}) {
                    const HostFlash r = flashOf(m, comps, "ProcedurePV", feed(comps, z, {{"T", 25}, {"P", p}, {"VF", vf}}), mode);
                    ASSERT_EQ(r.code, 0) << vf << ": " << r.error;
                    if (tSat == 0.0) tSat = r.out[0];
                    EXPECT_NEAR(r.out[0], tSat, 1e-9) << vf;
                    EXPECT_NEAR(r.out[1], 1.0, 1e-12) << "Y(WATER)";
                    EXPECT_NEAR(r.out[1 + comps.size()], 1.0, 1e-12) << "X(WATER)";
                    EXPECT_GT(r.compared, 0);
                    EXPECT_LT(r.maxRelError, kJacobianTolerance) << vf;
                    hv = r.out[r.out.size() - (m.three ? 3 : 2)];
                    hl = r.out[r.out.size() - (m.three ? 2 : 1)];
                }
                EXPECT_NEAR(tSat, 100.0, 0.2);
                const HostFlash tv = flashOf(m, comps, "ProcedureTV", feed(comps, z, {{"T", tSat}, {"P", 1.0}, {"VF", 0.5}}), mode);
                ASSERT_EQ(tv.code, 0) << tv.error;
                EXPECT_NEAR(tv.out[0], p, 1e-9 * p);
                EXPECT_LT(tv.maxRelError, kJacobianTolerance);
                const double h = hl + 0.3 * (hv - hl);
                const HostFlash ph = flashOf(m, comps, "ProcedurePH", feed(comps, z, {{"T", 25}, {"P", p}, {"H", h}}), mode);
                ASSERT_EQ(ph.code, 0) << ph.error;
                EXPECT_NEAR(ph.out[0], tSat, 1e-9);
                EXPECT_NEAR(ph.out[1], 0.3, 1e-9) << "VF";
                EXPECT_LT(ph.maxRelError, kJacobianTolerance);
            }
}

// Benzene with 1e-6 and 1e-8 toluene: the PV flash at its bubble point, halfway and at its dew
// point answers, continuously with pure benzene's boiling point (80.1 C at 1 atm), and with
// derivatives that the host's differences confirm.
TEST(FlashPlateaus, ANearlyPureFeedAnswersContinuouslyWithThePureOne) {
    const std::vector<std::string> comps{"BENZENE", "TOLUENE"};
    const HostFlash pure = flashOf(kModels[0], comps, "ProcedurePV", feed(comps, {1.0, 0.0}, {{"T", 25}, {"P", 1.01325}, {"VF", 0.5}}));
    ASSERT_EQ(pure.code, 0) << pure.error;
    for (const Model& m : kModels)
        for (double trace : {1e-6, 1e-8})
            for (double vf : {0.0, 0.5, 1.0}) {
                SCOPED_TRACE(testing::Message() << m.name << ", toluene " << trace << ", VF " << vf);
                const HostFlash r =
                    flashOf(m, comps, "ProcedurePV", feed(comps, {1.0 - trace, trace}, {{"T", 25}, {"P", 1.01325}, {"VF", vf}}));
                ASSERT_EQ(r.code, 0) << r.error;
                // toluene raises the boiling point by about 40 K per unit of its mole fraction
                EXPECT_GT(r.out[0], pure.out[0]);
                EXPECT_LT(r.out[0] - pure.out[0], 100.0 * trace);
                EXPECT_LT(r.maxRelError, kJacobianTolerance);
            }
}

// Water with benzene 0.3/0.7 at 1 atm, three phases: a vapour and two liquids at the model's
// three-phase temperature (68.88 C) for every VF the plateau spans, one liquid beyond it.
TEST(FlashPlateaus, WaterWithBenzeneSplitsThreeWaysAtOneTemperature) {
    const std::vector<std::string> comps{"WATER", "BENZENE"};
    double plateau = 0.0;
    for (double vf : {0.0, 0.3, 0.5, 0.9}) {
        SCOPED_TRACE(vf);
        const HostFlash r = flashOf(kModels[1], comps, "ProcedurePV", feed(comps, {0.3, 0.7}, {{"T", 25}, {"P", 1.01325}, {"VF", vf}}));
        ASSERT_EQ(r.code, 0) << r.error;
        if (plateau == 0.0) plateau = r.out[0];
        EXPECT_NEAR(r.out[0], plateau, 1e-7);
        const double lf2 = r.out[7], lf1 = 1.0 - vf - lf2;
        EXPECT_GT(lf1, 0.0);
        EXPECT_GT(lf2, 0.0);
        EXPECT_LT(r.maxRelError, kJacobianTolerance);
    }
    EXPECT_NEAR(plateau, 68.881, 1e-3);
    const HostFlash beyond =
        flashOf(kModels[1], comps, "ProcedurePV", feed(comps, {0.3, 0.7}, {{"T", 25}, {"P", 1.01325}, {"VF", 0.999}}));
    ASSERT_EQ(beyond.code, 0) << beyond.error;
    EXPECT_GT(beyond.out[0], plateau + 0.1);
}

// Water with benzene at 16.2 bar, two phases: the dew point is where the TP flash's first
// liquid appears on cooling, 180.82 C, from any start; the TP flash there has no liquid, 0.01 K
// below it one.
TEST(FlashPlateaus, TheDewPointIsWhereTheTpFlashsFirstLiquidAppears) {
    const std::vector<std::string> comps{"WATER", "BENZENE"};
    const std::vector<double> z{0.3058972976164529, 0.6941027023835471};
    const double p = 16.21039383680392;
    for (double start : {25.0, 147.92}) {
        const HostFlash dew = flashOf(kModels[0], comps, "ProcedurePV", feed(comps, z, {{"T", start}, {"P", p}, {"VF", 1}}));
        ASSERT_EQ(dew.code, 0) << dew.error;
        EXPECT_NEAR(dew.out[0], 180.82, 0.01) << "from " << start;
        for (double dt : {0.0, -0.01}) {
            const HostFlash tp = flashOf(kModels[0], comps, "Procedure", feed(comps, z, {{"T", dew.out[0] + dt}, {"P", p}}));
            ASSERT_EQ(tp.code, 0) << tp.error;
            const double vf = tp.out[4];
            if (dt == 0.0) {
                EXPECT_NEAR(vf, 1.0, 1e-9);
            } else {
                EXPECT_LT(vf, 1.0 - 1e-4);
            }
        }
    }
}

// Gases with no water, or a trace of it: the routine's answer and the derivatives that its
// difference steps (a trace of 1e-6 where there was none) form. Nitrogen and oxygen boil at their
// handbook temperatures at 1 atm (-195.8 C and -183.0 C), halfway through for VF 0.5; the TP
// flash of nitrogen with 1e-8 water at -150 C condenses the water as a liquid of 1e-8.
TEST(FlashPlateaus, GasesWithATraceOfWaterOrNoneEvaluateWithTheirDerivatives) {
    struct Gas {
        const char* name;
        double boils;  // C at 1 atm; NaN where the model's liquid is past the handbook's solid
    };
    const Gas gases[] = {{"NITROGEN", -195.8}, {"OXYGEN", -183.0}, {"CO2", std::nan("")}};
    for (const Model& m : kModels)
        for (const Gas& g : gases)
            for (double water : {0.0, 1e-8}) {
                SCOPED_TRACE(testing::Message() << m.name << " " << g.name << " with water " << water);
                const std::vector<std::string> comps{g.name, "WATER"};
                const HostFlash r = flashOf(m, comps, "ProcedurePV",
                                            feed(comps, {1.0 - water, water}, {{"T", 25}, {"P", 1.01325}, {"VF", 0.5}}));
                ASSERT_EQ(r.code, 0) << r.error;
                if (!std::isnan(g.boils)) {
                    EXPECT_NEAR(r.out[0], g.boils, 0.2);
                }
                EXPECT_GT(r.compared, 0);
                EXPECT_LT(r.maxRelError, kJacobianTolerance);
            }
    const std::vector<std::string> comps{"NITROGEN", "WATER"};
    for (const Model& m : kModels) {
        SCOPED_TRACE(m.name);
        const HostFlash tp = flashOf(m, comps, "Procedure", feed(comps, {1.0 - 1e-8, 1e-8}, {{"T", -150}, {"P", 1.01325}}));
        ASSERT_EQ(tp.code, 0) << tp.error;
        EXPECT_NEAR(tp.out[m.three ? 6 : 4], 1.0 - 1e-8, 1e-10) << "VF";
        EXPECT_LT(tp.maxRelError, kJacobianTolerance);
    }
}

// Refusals through the host: one line naming the equation, the routine and the cause.
TEST(FlashPlateaus, ARefusedFlashSaysWhy) {
    struct Row {
        const char* what;
        std::vector<std::string> comps;
        std::vector<double> z;
        const char* basis;
        std::map<std::string, double> given;
        const char* cause;
    };
    const Row rows[] = {
        {"no pressure", {"WATER", "METHANOL"}, {0.5, 0.5}, "Procedure", {{"P", 0}}, "pressure 0 bar is not above zero"},
        {"below absolute zero", {"WATER", "METHANOL"}, {0.5, 0.5}, "Procedure", {{"T", -300}, {"P", 1}},
         "temperature -300 C is not above absolute zero"},
        // nitrogen with water at 285.53 C: the TP flash is all vapour to 250 bar and has a liquid
        // at 300; the first dew pressure between lies past the virial vapour's range
        {"the first dew pressure past the virial vapour",
         {"NITROGEN", "WATER"},
         {0.537, 0.463},
         "ProcedureTV",
         {{"T", 285.53}, {"VF", 1}, {"P", 1}},
         "past the virial equation's range"},
        {"a feed of which nothing evaporates", {"NACL"}, {1.0}, "ProcedureTV", {{"T", 95.292}, {"VF", 0.5}, {"P", 1}},
         "no component of the feed evaporates, so no pressure gives VF 0.5 at 95.292 C"},
        // a search says what it searched and where the model has no answer: a state inside each
        // stretch, not its edge
        {"no T gives VF 0.3, and below 189.521 C the vapour is past the virial range",
         {"NITROGEN", "OXYGEN", "CO2", "WATER"},
         {0.7, 0.2, 0.09, 0.01},
         "ProcedurePV",
         {{"T", 75}, {"P", 228}, {"VF", 0.3}},
         "gives VF 0.3 at 228 bar (all vapour, past the dew point at 189.521 C); below -166.148 C the model has no "
         "answer: no split converged at -176.148 C and 228 bar; from -166.148 to 189.521 C the model has no answer: "
         "the vapour at 185 C"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const HostFlash run = flashOf(kModels[0], r.comps, r.basis, feed(r.comps, r.z, r.given));
        EXPECT_EQ(run.code, eqxhost::ExitEval);
        EXPECT_NE(run.error.find("Rigorix:DE55RE_gpi2"), std::string::npos) << run.error;
        EXPECT_NE(run.error.find(r.cause), std::string::npos) << run.error;
        EXPECT_EQ(run.error.find("at 189.521 C and"), std::string::npos) << run.error;
    }
}

// The searches from starts across the range, with the host's differences of every derivative.
// Nitrogen by its enthalpy at 53.6 bar: its liquid is past its critical temperature from
// -146.95 C and its vapour past the virial equation's range up to about -115 C; from below that
// stretch and from above it the answer is 1.90 C. Nitrogen with 1e-6 water at -80.16 C has VF 1
// below 0.961 bar and again above 15.93 bar, a water-rich liquid between: from every start one of
// the two is its dew pressure. The vapour's composition is the feed's, so that the vapour's own
// statements have values at the start.
TEST(FlashSearches, AnswerFromEveryStartWithTheirDerivatives) {
    for (const Model& m : kModels) {
        SCOPED_TRACE(m.name);
        const std::vector<std::string> n2{"NITROGEN"};
        for (double start : {-163.49, -100.0, 25.0, 100.0}) {
            const HostFlash r = flashOf(m, n2, "ProcedurePH",
                                        feed(n2, {1.0}, {{"T", start}, {"P", 53.59721268327774},
                                                         {"H", -0.0010507915911194179}, {"Y(NITROGEN)", 1.0}}));
            ASSERT_EQ(r.code, 0) << "from " << start << ": " << r.error;
            EXPECT_NEAR(r.out[0], 1.90005, 1e-5) << "from " << start;
            EXPECT_GT(r.compared, 0);
            EXPECT_LT(r.maxRelError, kJacobianTolerance) << "from " << start;
        }
        const std::vector<std::string> wn{"WATER", "NITROGEN"};
        for (double start : {0.0214, 0.5, 5.0, 12.0, 15.0, 20.0}) {
            const HostFlash r = flashOf(m, wn, "ProcedureTV",
                                        feed(wn, {1e-6, 0.999999},
                                             {{"T", -80.16448482462643}, {"VF", 1}, {"P", start}, {"Y(WATER)", 1e-6},
                                              {"Y(NITROGEN)", 0.999999}}));
            ASSERT_EQ(r.code, 0) << "from " << start << ": " << r.error;
            EXPECT_TRUE(std::fabs(r.out[0] - 0.960971) < 1e-5 || std::fabs(r.out[0] - 15.9273) < 1e-3)
                << "from " << start << ": " << r.out[0];
            EXPECT_GT(r.compared, 0);
            EXPECT_LT(r.maxRelError, kJacobianTolerance) << "from " << start;
        }
    }
}

// Every phase present sums like the feed, however little of it: carbon dioxide with 1e-8 water at
// 0.256 bar, three phases, VF 0.999999999, where the TP flash's VF jumps at -108.31 C. An answer
// whose water-rich liquid, present at 1e-9 of the feed, summed to 0.944 is no answer: the flash
// answers with phases that sum like the feed or refuses, naming why.
TEST(FlashSearches, APhasePresentAtATraceSumsLikeTheFeed) {
    const std::vector<std::string> comps{"WATER", "CO2"};
    const double vf = 0.999999999;
    const HostFlash r = flashOf(kModels[1], comps, "ProcedurePV",
                                feed(comps, {1e-08, 0.99999998999999995},
                                     {{"T", 203.84649758556282}, {"P", 0.25610464936887856}, {"VF", vf},
                                      {"X1(WATER)", 1e-08}, {"X1(CO2)", 0.99999999}}));
    if (r.code != 0) {
        EXPECT_EQ(r.code, eqxhost::ExitEval);
        EXPECT_NE(r.error.find("Rigorix:DE55RE_gpi3pvkc reported a failure: "), std::string::npos) << r.error;
        return;
    }
    // T, Y, X1, X2, LF2: each phase with a fraction sums to 1
    const double lf2 = r.out[7], fractions[3] = {vf, 1.0 - vf - lf2, lf2};
    for (int j = 0; j < 3; ++j) {
        const double sum = r.out[1 + 2 * j] + r.out[2 + 2 * j];
        if (fractions[j] > 1e-14) {
            EXPECT_NEAR(sum, 1.0, 1e-9) << "phase " << j << ", present at " << fractions[j];
        }
    }
}

}  // namespace
