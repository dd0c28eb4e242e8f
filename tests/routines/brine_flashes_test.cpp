// TP flashes of feeds with ions, in both models. Scanned in small steps of T and of P: where a
// flash answers on both sides of a state and its answer moves smoothly across it, the flash
// answers there too (a refusal between two neighbours that agree is a split the flash failed to
// find, such as a drop of brine beside a vapour of the rest or a brine at its boiling point
// beside an organic liquid). And the states that random
// checks found refused, or answered with one liquid where an organic liquid of lower Gibbs energy
// forms beside the brine: each answers, its phases balanced and in equilibrium by the model's
// K-values and activities.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/flash_internal.h"
#include "common/flash_model.h"
#include "common/thermo.h"
#include "routines/mixture.h"

namespace {

namespace flash = routines::flash;
namespace thermo = routines::thermo;
using Kind = flash::Specification::Kind;

// A divalent ion as a user's data may give one (the table's ions all carry one charge): calcium,
// its b four times the table's ions' as the extended law has it (b / z^2 the same for all).
const eqx::ComponentData& calcium() {
    static const eqx::ComponentData d = [] {
        eqx::ComponentData c = *thermo::builtinComponent("NA+");
        c.mw = 40.078;
        c.charge = 2.0;
        c.ionB = 4.0 * c.ionB;
        return c;
    }();
    return d;
}

// The table's components, and CA++ as above.
flash::Mixture mixtureOf(const std::vector<std::string>& names) {
    flash::Mixture m = routinetest::mixtureOf(names);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == "CA++") m.data[i] = &calcium();
    return m;
}

struct Point {
    bool answered = false;
    double vf = 0.0, liquid[2] = {};  // the liquids' fractions, the larger first
    std::string cause;
};

// Two answers `steps` steps apart are one kind of split, moving little between them: the same
// phases present, every fraction within 0.05 a step.
bool smooth(const Point& a, const Point& b, std::size_t steps) {
    auto present = [](double f) { return f > 1e-9; };
    const double most = 0.05 * static_cast<double>(steps);
    if (present(a.vf) != present(b.vf) || std::fabs(a.vf - b.vf) > most) return false;
    for (int l = 0; l < 2; ++l)
        if (present(a.liquid[l]) != present(b.liquid[l]) || std::fabs(a.liquid[l] - b.liquid[l]) > most) return false;
    return true;
}

struct Scan {
    const char *cation, *anion;
    const char* other;  // beside the brine, or nullptr
    double share;       // the other's share of the molecular components
    double molality;    // mol/kg
    bool byP;           // else by T
    double fixed, from, to, step;
};

// A brine of the given molality (of its cation), beside its share of another component.
std::vector<double> feedOf(const Scan& s, double waterMw) {
    const double water = 1.0 - s.share;
    const double ions = s.molality * waterMw * 1e-3 * water;
    const double charge = std::string(s.cation) == "CA++" ? 2.0 : 1.0;
    std::vector<double> z{water, ions, charge * ions};
    if (s.other) z.push_back(s.share);
    double sum = 0.0;
    for (double v : z) sum += v;
    for (double& v : z) v /= sum;
    return z;
}

TEST(BrineFlashes, NoStateIsRefusedBetweenNeighboursThatAgree) {
    // 1 K from -50 C to 380 C, and 0.02 bar where a brine boils beside toluene; salt, acid and base
    // (whose ions the model treats alike) from 0.001 to 6 mol/kg, alone and beside an aromatic or an
    // alcohol, and calcium chloride beside the aromatics: 8,166 flashes.
    const Scan scans[] = {
        {"NA+", "CL-", nullptr, 0.0, 1.0, false, 1.0, -50.0, 380.0, 1.0},
        {"NA+", "CL-", "TOLUENE", 0.4, 0.001, false, 1.0, -50.0, 380.0, 1.0},
        {"H+", "CL-", "BENZENE", 0.4, 3.0, false, 3.0, -50.0, 380.0, 1.0},
        {"NA+", "OH-", "TOLUENE", 0.4, 6.0, false, 10.0, -50.0, 380.0, 1.0},
        {"H+", "CL-", "METHANOL", 0.2, 0.001, false, 3.0, -50.0, 380.0, 1.0},
        {"NA+", "OH-", "ETHANOL", 0.2, 0.1, false, 1.0, -50.0, 380.0, 1.0},
        {"NA+", "CL-", "BENZENE", 0.4, 0.1, false, 0.3, -50.0, 380.0, 1.0},
        {"CA++", "CL-", "TOLUENE", 0.4, 0.5, false, 1.0, -50.0, 380.0, 1.0},
        {"CA++", "CL-", "BENZENE", 0.4, 0.5, false, 5.0, -50.0, 380.0, 1.0},
        {"NA+", "CL-", "TOLUENE", 0.7, 1.0, true, 120.0, 1.5, 2.5, 0.02},
        {"H+", "CL-", "TOLUENE", 0.7, 1.0, true, 120.0, 1.5, 2.5, 0.02},
        {"NA+", "OH-", "TOLUENE", 0.7, 1.0, true, 120.0, 1.5, 2.5, 0.02},
        {"NA+", "CL-", "TOLUENE", 0.7, 4.8, true, 99.0, 0.7, 1.7, 0.02},
    };
    const double waterMw = thermo::builtinComponent("WATER")->mw;
    int points = 0, answered = 0;
    for (const Scan& s : scans)
        for (int liquids : {1, 2}) {
            std::vector<std::string> names{"WATER", s.cation, s.anion};
            if (s.other) names.push_back(s.other);
            const flash::Mixture m = mixtureOf(names);
            const std::vector<double> z = feedOf(s, waterMw);
            std::vector<double> at;
            std::vector<Point> scan;
            const int count = static_cast<int>(std::lround((s.to - s.from) / s.step)) + 1;
            for (int k = 0; k < count; ++k) {
                const double v = s.from + k * s.step;
                const flash::Specification tp{Kind::TP, s.byP ? s.fixed : v, s.byP ? v : s.fixed, 0.0, 0.0};
                flash::Flash f(m, z.data(), liquids);
                Point p;
                p.answered = f.solve(tp, 0.0);
                if (p.answered) {
                    p.vf = f.fraction(0);
                    p.liquid[0] = f.fraction(1);
                    p.liquid[1] = liquids == 2 ? f.fraction(2) : 0.0;
                    if (p.liquid[1] > p.liquid[0]) std::swap(p.liquid[0], p.liquid[1]);
                } else {
                    p.cause = f.cause();
                }
                at.push_back(v);
                scan.push_back(p);
            }
            for (std::size_t k = 0; k < scan.size(); ++k) {
                ++points;
                answered += scan[k].answered ? 1 : 0;
                if (scan[k].answered || k == 0) continue;
                // the refusals from here to the next answer, between two answers that agree
                std::size_t next = k;
                while (next < scan.size() && !scan[next].answered) ++next;
                if (!scan[k - 1].answered || next == scan.size() || !smooth(scan[k - 1], scan[next], next - k + 1)) continue;
                std::ostringstream where;
                where << (s.cation) << s.anion << " " << s.molality << " mol/kg"
                      << (s.other ? std::string(" beside ") + s.other : std::string(" alone")) << ", "
                      << (liquids == 2 ? "three" : "two") << " phases, " << (s.byP ? "P " : "T ") << at[k];
                ADD_FAILURE() << where.str() << " refused between answers at " << at[k - 1] << " and " << at[next]
                              << ": " << scan[k].cause;
            }
        }
    // where the rest lie: past the liquid's critical temperature, near 380 C
    EXPECT_GT(answered, 0.97 * points);
}

// A liquid holds its ions at no charge, and so does every trial liquid of the tangent-plane test
// from a liquid that does: beside a divalent ion the trials' steps alone would charge them. A
// brine of calcium and sodium chloride holding more toluene than it dissolves: the trial of
// lowest distance, toluene's own liquid with a trace of the brine, is neutral to round-off.
TEST(BrineFlashes, TheTrialLiquidOfABrineWithADivalentIonIsNeutral) {
    const flash::Mixture m = mixtureOf({"WATER", "CA++", "CL-", "NA+", "TOLUENE"});
    const std::vector<double> brine{0.85, 0.02, 0.05, 0.01, 0.07};
    std::vector<double> trial;
    EXPECT_LT(flash::detail::lowestTangentPlaneDistance(m, 80.0, brine, 0.0, &trial), -1.0);
    ASSERT_EQ(trial.size(), brine.size());
    EXPECT_GT(trial[4], 0.9 * flash::detail::sumOf(trial)) << "toluene's liquid";
    double charge = 0.0, scale = 0.0;
    for (std::size_t i = 1; i <= 3; ++i) {
        charge += m[static_cast<long long>(i)].charge * trial[i];
        scale += std::fabs(m[static_cast<long long>(i)].charge * trial[i]);
    }
    EXPECT_GT(scale, 0.0) << "ions in the trial";
    EXPECT_LE(std::fabs(charge), 1e-12 * scale);
}

// The answer of a TP flash holds together apart from how the flash found it: its phases balance
// the feed and each present one sums to 1; every liquid present, and the first where none is, is
// in equilibrium with the vapour (y = K(x) x, the model's K-values); two liquids have equal
// chemical potentials (x gamma on the mole-fraction scale) in every component they both hold.
void expectSound(const flash::Mixture& m, const std::vector<double>& z, const flash::Flash& f, int liquids) {
    const std::size_t n = z.size();
    const double t = f.t(), p = f.p();
    const double* phase[3] = {f.y(), f.x(1), liquids == 2 ? f.x(2) : nullptr};
    for (std::size_t i = 0; i < n; ++i) {
        double held = 0.0;
        for (int j = 0; j <= liquids; ++j) held += f.fraction(j) * phase[j][i];
        EXPECT_NEAR(held, z[i], 1e-9 * z[i] + 1e-15) << "balance of component " << i + 1;
    }
    for (int j = 0; j <= liquids; ++j) {
        if (!(f.fraction(j) > 0.0)) continue;
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) sum += phase[j][i];
        EXPECT_NEAR(sum, 1.0, 1e-9) << "sum of phase " << j;
    }
    std::vector<double> k(n), lng[2] = {std::vector<double>(n), std::vector<double>(n)};
    for (int l = 1; l <= liquids; ++l) {
        if (l == 2 && !(f.fraction(2) > 0.0)) continue;
        ASSERT_TRUE(flash::kValues(m, t, p, phase[l], k.data()));
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(f.y()[i], k[i] * phase[l][i], 1e-9 * (f.y()[i] + k[i] * phase[l][i]) + 1e-300)
                << "y = K x of component " << i + 1 << ", liquid " << l;
        ASSERT_TRUE(thermo::lnMoleFractionActivityCoefficients(m, t, phase[l], lng[l - 1].data()));
    }
    if (!(liquids == 2 && f.fraction(1) > 0.0 && f.fraction(2) > 0.0)) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(f.x(1)[i] > 0.0 && f.x(2)[i] > 0.0)) continue;
        EXPECT_NEAR(std::log(f.x(1)[i]) + lng[0][i], std::log(f.x(2)[i]) + lng[1][i], 1e-9)
            << "potential of component " << i + 1;
    }
}

TEST(BrineFlashes, TheStatesRandomChecksFoundAnswer) {
    struct Row {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> z;
        double t, p;
        int liquids;
        bool twoLiquids;  // the answer holds two liquids
    };
    const Row rows[] = {
        // A drop of concentrated brine beside a vapour of the rest: Newton's steps reached the
        // potentials only to the round-off of the drop's amounts taken as the rest of the feed.
        {"a drop of brine with its salt beside toluene's vapour", {"NA+", "NACL", "TOLUENE", "CL-", "WATER"},
         {0.061505117680722615, 0.0010748582821294621, 0.12531958465966886, 0.061505117680722615, 0.75059532169675647},
         213.24338332770492, 2.9601975525612105, 1, false},
        {"a brine of 4 mol/kg nearly dry beside benzene's vapour", {"WATER", "BENZENE", "NA+", "CL-"},
         {0.83940141190695261, 0.0034183146515814919, 0.078590136720732937, 0.078590136720732937}, 321.1660781505791,
         0.016965237773611124, 1, false},
        // Beside the vapour alone only the components that enter it move the split: an ion's
        // steep gamma there kept substitution from ever settling, and the flash from splitting.
        {"a vapour of toluene over a drop of base", {"WATER", "TOLUENE", "NA+", "OH-"},
         {0.16467220997340182, 0.8341935162271491, 0.0005671368997245669, 0.0005671368997245669}, 136.1960986053659,
         2.3641962372450798, 2, false},
        {"a vapour of benzene and gases over a drop of base", {"WATER", "NITROGEN", "NA+", "OXYGEN", "BENZENE", "OH-"},
         {0.002573743103563135, 0.3924586117558648, 2.3560710260231747e-05, 0.0007462093646710189, 0.6041743143553807,
          2.3560710260231747e-05},
         259.67699409961307, 72.73878105958741, 2, false},
        // Three-way splits from the phases found beside the trial liquid, by Newton's descent on
        // the Gibbs energy; close to its minimum G no longer resolves the drop a step foretells.
        {"toluene, brine and acid with gases", {"OXYGEN", "CL-", "CO2", "TOLUENE", "H+", "NA+", "WATER"},
         {6.199716318072118e-05, 0.06843375621764941, 0.0003571980064540673, 0.6311210314870265,
          0.0006385714784069513, 0.06779518473924245, 0.23159226090804005},
         103.81487375517455, 3.357497501403457, 2, true},
        {"aromatics, ethanol and acid with base at -58 C", {"H+", "BENZENE", "TOLUENE", "OH-", "ETHANOL", "WATER"},
         {0.20790503647349567, 0.00921312977446038, 6.793142310679383e-05, 0.20790503647349567, 6.194930522385662e-05,
          0.5748469165502177},
         -58.27399572118491, 0.06141855346589148, 2, true},
        // Newton's root beside brines of hundreds of mol/kg, from which substitution runs away.
        {"aromatics and oxygen over acid and base", {"OH-", "TOLUENE", "BENZENE", "H+", "OXYGEN", "WATER"},
         {0.01881241797836904, 0.3320537032825, 0.13070087719580117, 0.01881241797836904, 0.4959195978844681,
          0.003700985680492673},
         70.12190882416124, 0.9276631956223838, 2, true},
        {"benzene beside a base of 280 mol/kg", {"WATER", "METHANOL", "CO2", "OH-", "OXYGEN", "NA+", "BENZENE"},
         {0.07956439216429809, 0.04422620573341728, 4.673357305706321e-06, 0.2657417591219272, 8.985630797583163e-06,
          0.2657417591219272, 0.34471222487032693},
         26.093596187889872, 7.758420625508427, 2, true},
        // A mixed liquid that the brine displaces, beside which toluene's own liquid forms.
        {"toluene and brine with carbon dioxide at 232 C", {"CO2", "CL-", "WATER", "TOLUENE", "NA+"},
         {0.0022902787137788192, 0.006968825522299232, 0.3707340594519746, 0.6130380107896483, 0.006968825522299232},
         232.0, 27.588215851533118, 2, true},
        // An aromatic's liquid beside a brine whose organics are mostly alcohol or salt: the
        // tangent-plane test's organic-rich trial, made of the brine's own organics, missed it.
        {"benzene beside acid, base and alcohols at -48 C", {"H+", "BENZENE", "ETHANOL", "METHANOL", "WATER", "OH-"},
         {0.25499879811133147, 0.020644764400560685, 0.0013348763425891752, 0.12383409335621967, 0.3441886696779677,
          0.25499879811133147},
         -48.51126578836022, 0.02271262974902832, 2, true},
        {"toluene beside salt water, acid and methanol at -44 C",
         {"TOLUENE", "NA+", "WATER", "CL-", "CO2", "METHANOL", "H+"},
         {0.03819616725350966, 0.09458602403295938, 0.31998095586644204, 0.25220119023162485, 0.01022874504690497,
          0.12719175136989372, 0.1576151661986655},
         -44.2657366259229, 0.23752549382324614, 2, true},
        {"benzene beside brine with its salt and gases at 225 C",
         {"NA+", "OXYGEN", "BENZENE", "CO2", "CL-", "H+", "WATER", "NACL"},
         {0.05945514016299446, 0.19325541087516385, 0.4090249728882999, 0.04031174705769612, 0.059527397579895426,
          7.225741690096623e-05, 0.2323272721175079, 0.006025801901541228},
         225.45341089892338, 58.064676136627604, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const flash::Mixture m = mixtureOf(row.names);
        flash::Flash f(m, row.z.data(), row.liquids);
        const bool answered = f.solve({Kind::TP, row.t, row.p, 0.0, 0.0}, 0.0);
        EXPECT_TRUE(answered) << f.cause();
        if (!answered) continue;
        expectSound(m, row.z, f, row.liquids);
        if (row.liquids == 2) {
            EXPECT_EQ(f.fraction(1) > 1e-9 && f.fraction(2) > 1e-9, row.twoLiquids);
        }
    }
}

}  // namespace
