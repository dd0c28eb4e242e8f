// The searching flash routines evaluated by the host where users met a refusal that the model
// answers: an enthalpy of zero on the formation datum, a narrow window of answers beyond a
// stretch where the model has none, a bubble pressure at the edge of such a stretch, and VF just
// short of 1 for nitrogen beside no water. Each answers with derivatives the host's own
// differences confirm.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash/host_flash.h"

namespace {

using hostflash::feed;
using hostflash::flashOf;
using hostflash::HostFlash;
using hostflash::kJacobianTolerance;
using hostflash::kModels;

// Methanol with benzene 1:1 at 1 bar: its enthalpy is 0 (and 1e-9 GJ/kmol) as a vapour at
// 534.003 C, where H is as small as its round-off scale and no smaller.
TEST(FlashSearchesByHost, AnEnthalpyOfZeroOnTheFormationDatumAnswers) {
    const std::vector<std::string> comps{"METHANOL", "BENZENE"};
    for (double h : {0.0, 1e-9, -1e-9}) {
        SCOPED_TRACE(h);
        const HostFlash r =
            flashOf(kModels[0], comps, "ProcedurePH", feed(comps, {0.5, 0.5}, {{"T", 25}, {"P", 1}, {"H", h}}));
        ASSERT_EQ(r.code, 0) << r.error;
        EXPECT_NEAR(r.out[0], 534.003, 1e-3);
        EXPECT_EQ(r.out[1], 1.0) << "VF";
        EXPECT_GT(r.compared, 0);
        EXPECT_LT(r.maxRelError, kJacobianTolerance);
    }
}

// Windows the searches stepped over, started where users started them: air with carbon dioxide
// at 97.4 bar, whose vapour lies past the virial equation's range from -41.8 C down to where it
// condenses into a liquid past its critical temperature by Kay's rule (-122.4 C), answers at
// -141.78 C, inside the window of liquids from -146.2 to -122.4 C; brine beside toluene at
// 170.8 C boils at 35.4273 bar, where its TP flash's split leaves a stretch of vapours past the
// virial equation's range for a liquid alone.
TEST(FlashSearchesByHost, AWindowOfAnswersBesideAStretchWithoutAnswersIsFound) {
    {
        // Without water in the list: the host's differences would add it, and with any water, one
        // liquid of air forms a vapour (2e-6 of the feed beside 1e-6 of water) past the virial
        // equation's range there, so that the window closes.
        SCOPED_TRACE("air with carbon dioxide by its enthalpy at 97.4 bar");
        const std::vector<std::string> comps{"NITROGEN", "OXYGEN", "CO2"};
        const std::vector<double> z{0.35111926306078939, 0.60793445202902296, 0.040946284910187619};
        const HostFlash r = flashOf(kModels[0], comps, "ProcedurePH",
                                    feed(comps, z,
                                         {{"T", 347.24785890059195},
                                          {"P", 97.36658169577305},
                                          {"H", -0.027038619260043032}}));
        ASSERT_EQ(r.code, 0) << r.error;
        EXPECT_NEAR(r.out[0], -141.7755, 1e-4);
        EXPECT_EQ(r.out[1], 0.0) << "VF";
        EXPECT_GT(r.compared, 0);
        // the incipient vapour's enthalpy curves sharply beside the mixture's critical region:
        // its forward difference by H is 2.4e-3 off the host's central one
        EXPECT_LT(r.maxRelError, 1e-2);
        // With water in the list at 0 the flash answers at the point all the same; the column of
        // its derivative by water has none, and the refusal says so rather than that the flash
        // asked failed.
        const std::vector<std::string> withWater{"NITROGEN", "OXYGEN", "CO2", "WATER"};
        const HostFlash w = flashOf(kModels[0], withWater, "ProcedurePH",
                                    feed(withWater, {z[0], z[1], z[2], 0.0},
                                         {{"T", 347.24785890059195},
                                          {"P", 97.36658169577305},
                                          {"H", -0.027038619260043032}}));
        EXPECT_EQ(w.code, 6);
        EXPECT_NE(w.error.find("no derivative by Z(WATER) at 0: the routine answers there, but at 1e-06 and at every "
                               "shorter step within its bounds it has none (no temperature"),
                  std::string::npos)
            << w.error;
    }
    {
        SCOPED_TRACE("brine beside toluene at its bubble pressure");
        const std::vector<std::string> comps{"WATER", "ETHANOL", "H+", "TOLUENE", "CL-"};
        const std::vector<double> z{0.57249457219381605, 1.4803622033569049e-05, 0.0020777074873558135,
                                    0.42333520920943873, 0.0020777074873558135};
        const HostFlash r = flashOf(kModels[0], comps, "ProcedureTV",
                                    feed(comps, z, {{"T", 170.79144021056209}, {"P", 0.00097061597841312621}, {"VF", 0}}));
        ASSERT_EQ(r.code, 0) << r.error;
        EXPECT_NEAR(r.out[0], 35.4273, 1e-4);
        EXPECT_LT(r.maxRelError, kJacobianTolerance);
    }
}

// Nitrogen beside no water at -200 C boils at 0.599187 bar for VF 1 - 1e-8 and 1 - 1e-9 in both
// models; the host's differences add water, 1e-10 of the feed, which the three-phase model
// holds in a water-rich liquid beside the nitrogen-rich one on the three-phase plateau.
TEST(FlashSearchesByHost, VFJustShortOfOneBesideNoWaterAnswersInBothModels) {
    const std::vector<std::string> comps{"NITROGEN", "WATER"};
    for (const hostflash::Model& m : kModels)
        for (double vf : {0.99999999, 0.999999999}) {
            SCOPED_TRACE(testing::Message() << m.name << ", VF " << vf);
            const HostFlash r =
                flashOf(m, comps, "ProcedureTV", feed(comps, {1.0, 0.0}, {{"T", -200}, {"P", 0.0261}, {"VF", vf}}));
            ASSERT_EQ(r.code, 0) << r.error;
            EXPECT_NEAR(r.out[0], 0.599187, 1e-6);
            EXPECT_GT(r.compared, 0);
            EXPECT_LT(r.maxRelError, kJacobianTolerance);
        }
}

}  // namespace
