// The flash routines where one narrow state shows what the wide tables pass over: Newton's steps
// on a Hessian whose diagonal has no finite value, the phases of a split summing to the feed to
// round-off, and a VF just short of 1 whose split is not stable.

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/flash_model.h"
#include "routines/mixture.h"
#include "support/host_run.h"

namespace {

namespace flash = routines::flash;
using Kind = flash::Specification::Kind;

using routinetest::mixtureOf;

// Benzene's vapour pressure at -217 C, 4e-316 bar, is below the smallest normal double, and so
// are its K and its amount in the vapour: where Newton's steps are taken there, the reciprocal of
// that amount, on the diagonal of the Gibbs energy's Hessian, is infinite, and they give up (a
// shift of an infinite diagonal never makes a step); the flash answers with such a vapour. Each
// flash runs in a child process under an alarm, so that one that never returns fails instead of
// holding up the tests; the child says what it found.
TEST(FlashFaultsDeathTest, NewtonStepsGiveUpWhereTheHessianHasNoFiniteDiagonal) {
    const auto& benzene = *routines::thermo::builtinComponent("BENZENE");
    ASSERT_GT(routines::thermo::vapourPressure(benzene, -217.0), 0.0);
    ASSERT_LT(routines::thermo::vapourPressure(benzene, -217.0), DBL_MIN);
    struct Row {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> z;
        int liquids;
    };
    const Row rows[] = {
        {"water, benzene and nitrogen, two phases", {"WATER", "BENZENE", "NITROGEN"}, {0.3, 0.3, 0.4}, 1},
        {"the same, three phases", {"WATER", "BENZENE", "NITROGEN"}, {0.3, 0.3, 0.4}, 2},
        {"carbon dioxide, benzene, nitrogen and water", {"CO2", "BENZENE", "NITROGEN", "WATER"},
         {0.25, 0.25, 0.25, 0.25}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const flash::Mixture m = mixtureOf(row.names);
        const flash::Specification tp{Kind::TP, -217.0, 0.005, 0.0, 0.0};
        // an answer with a vapour whose benzene is below the smallest normal double
        auto answers = [&] {
            flash::Flash f(m, row.z.data(), row.liquids);
            if (!f.solve(tp, 0.0)) {
                std::fprintf(stderr, "refused: %s", f.cause().c_str());
                return false;
            }
            std::fprintf(stderr, "VF %.17g, the vapour's benzene %.17g", f.fraction(0), f.y()[1]);
            return f.fraction(0) > 0.1 && f.y()[1] < DBL_MIN;
        };
        EXPECT_EXIT(
            {
                alarm(20);
                std::_Exit(answers() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// Beside a trace of water a liquid's ions have a molality of 1e9 mol/kg and the water's activity
// falls below the doubles: Newton's steps meet a Hessian whose diagonal has no finite value too.
// Each flash ends, with an answer or a refusal that says why, within the alarm.
TEST(FlashFaultsDeathTest, FlashesOfIonsBesideATraceOfWaterEnd) {
    struct Row {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> z;
        double t, p;
    };
    const Row rows[] = {
        {"chloride with methanol and nitrogen", {"WATER", "NITROGEN", "METHANOL", "CL-"},
         {1e-08, 0.23740279385137508, 0.65989042793719499, 0.8600163093826112}, -10.375709321367111,
         38.279905315099583},
        {"hydroxide with oxygen", {"WATER", "OH-", "OXYGEN"}, {1e-08, 0.75020120284904357, 0.84821991513493666},
         -6.4694357244299567, 0.42047937779514849},
    };
    for (const Row& row : rows)
        for (int liquids : {1, 2}) {
            SCOPED_TRACE(std::string(row.what) + (liquids == 2 ? ", three phases" : ", two phases"));
            const flash::Mixture m = mixtureOf(row.names);
            const flash::Specification tp{Kind::TP, row.t, row.p, 0.0, 0.0};
            auto ends = [&] {
                flash::Flash f(m, row.z.data(), liquids);
                const bool answered = f.solve(tp, 0.0);
                std::fprintf(stderr, "%s", answered ? "answered" : ("refused: " + f.cause()).c_str());
                return answered || !f.cause().empty();
            };
            EXPECT_EXIT(
                {
                    alarm(20);
                    std::_Exit(ends() ? 0 : 1);
                },
                testing::ExitedWithCode(0), "");
        }
}

// The user's command whose TP flash of benzene, oxygen, water and hydrogen ions never returned
// (an ion driven out of a liquid: its amount there has no reciprocal either): it ends, with an
// answer or a refusal that says why. The timeout turns a run that never ends into a failure.
TEST(FlashFaults, TheFlashWithIonsThatNeverReturnedEnds) {
    const hostrun::HostRun r = hostrun::eqxhost(
        "eval PROPS_FLASH3 --components BENZENE,OXYGEN,WATER,H+ --global GLOBALFLASHBASIS=Procedure "
        "--value T=-67.495564598790835 --value P=16.32562306036861 --value 'Z(BENZENE)=0.8350721176828545' "
        "--value 'Z(OXYGEN)=0.21321992536517931' --value 'Z(WATER)=0.69968441587887575' "
        "--value 'Z(H+)=0.81231137346960469'",
        "timeout 60 ");
    EXPECT_TRUE(r.code == 0 || (r.code == 6 && !r.err.empty())) << "exit " << r.code << ": " << r.err;
}

// The split of a vapour and one liquid is Rachford and Rice's root to round-off: each phase of
// a TP flash sums to the feed within a few tens of round-offs, across the two-phase range of
// mixtures whose K-values lie far apart (ethanol or benzene with nitrogen, where a root known to
// 1e-12 leaves sums off by 1e-12), and for a user's feed with hydroxide, where a liquid's gamma
// follows such an error and its substitution never settles.
TEST(FlashFaults, ThePhasesOfATPFlashSumToTheFeedToRoundOff) {
    struct Row {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> z;
        double p, tFrom, tTo;
    };
    const Row rows[] = {
        {"ethanol with nitrogen", {"ETHANOL", "NITROGEN"}, {0.7, 0.3}, 1.0, -100.0, 20.0},
        {"benzene with nitrogen", {"BENZENE", "NITROGEN"}, {0.7, 0.3}, 1.0, -100.0, 60.0},
        {"oxygen, water, nitrogen and hydroxide", {"OXYGEN", "WATER", "NITROGEN", "OH-"},
         {0.83473123568386121, 0.33501063754250704, 0.28535828261698104, 0.92517883865910622}, 1.0728929469813266,
         260.95916878452516, 260.95916878452516},
    };
    for (const Row& row : rows) {
        const flash::Mixture m = mixtureOf(row.names);
        double feed = 0.0;
        for (double v : row.z) feed += v;
        int split = 0;
        for (double t = row.tFrom; t <= row.tTo; t += 2.0) {
            SCOPED_TRACE(testing::Message() << row.what << " at " << t << " C");
            flash::Flash f(m, row.z.data(), 1);
            ASSERT_TRUE(f.solve({Kind::TP, t, row.p, 0.0, 0.0}, 0.0)) << f.cause();
            if (!(f.fraction(0) > 0.0 && f.fraction(0) < 1.0)) continue;
            ++split;
            for (int phase = 0; phase <= 1; ++phase) {
                const double* c = phase == 0 ? f.y() : f.x(1);
                double sum = 0.0;
                for (std::size_t i = 0; i < row.z.size(); ++i) sum += c[i];
                EXPECT_NEAR(sum / feed, 1.0, 1e-14) << "phase " << phase;
            }
        }
        EXPECT_GT(split, 0) << row.what;
    }
}

// A VF just short of 1 at which the two-phase model's split is one that a second liquid would
// split (water with benzene at its heteroazeotrope, at 1 atm or at the T the split is at) has
// no answer: the refusal names that split and why it is none, with the VF as asked. VF changes
// there by round-off between the ends of the search's final bracket, which is no jump.
TEST(FlashFaults, AVFWhoseSplitIsNotStableIsRefusedForThat) {
    const flash::Mixture m = mixtureOf({"WATER", "BENZENE"});
    const double z[2] = {0.2955568263, 0.7044431737};
    const flash::Specification specs[] = {{Kind::PV, 0.0, 1.01325, 0.0, 0.999999999},
                                          {Kind::TV, 68.88106153288382, 0.0, 0.0, 0.999999999}};
    for (const flash::Specification& spec : specs) {
        SCOPED_TRACE(spec.kind == Kind::PV ? "PV" : "TV");
        flash::Flash f(m, z, 1);
        ASSERT_FALSE(f.solve(spec, spec.kind == Kind::PV ? 25.0 : 1.0));
        EXPECT_NE(f.cause().find("VF 0.999999999"), std::string::npos) << f.cause();
        EXPECT_NE(f.cause().find("not stable"), std::string::npos) << f.cause();
        EXPECT_EQ(f.cause().find("goes from"), std::string::npos) << f.cause();
    }
}

}  // namespace
