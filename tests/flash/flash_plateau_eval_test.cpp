// The flash routines evaluated by the host where the phase rule leaves no freedom: one
// component boils at its saturation temperature for every vapour fraction, a feed with zeros and
// one with a trace of 1e-6 or 1e-8 answer continuously with it, water with benzene splits three
// ways at one temperature; a dew point is where the TP flash's first liquid appears; an answer
// past the virial vapour's range and a state that is not physical are refused, naming why. The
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
        {"a feed of which nothing evaporates", {"H+"}, {1.0}, "ProcedureTV", {{"T", 95.292}, {"VF", 0.5}, {"P", 1}},
         "no component of the feed evaporates, so no pressure gives VF 0.5 at 95.292 C"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const HostFlash run = flashOf(kModels[0], r.comps, r.basis, feed(r.comps, r.z, r.given));
        EXPECT_EQ(run.code, eqxhost::ExitEval);
        EXPECT_NE(run.error.find("Rigorix:DE55RE_gpi2"), std::string::npos) << run.error;
        EXPECT_NE(run.error.find(r.cause), std::string::npos) << run.error;
    }
}

}  // namespace
