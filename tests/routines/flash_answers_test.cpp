// Every two- and three-phase flash routine, through its binding, over feeds of one to five
// of the routines' own components (each pure one, one not zero of several, traces of 1e-6 and
// 1e-8, water with benzene on both sides of and at its heterogeneous azeotrope, ethanol with
// water at and beside its azeotrope, a gas-rich feed, a component near its critical point) and
// specifications across and at the phase boundaries. The TP form is scanned across them; where
// it brackets the VF or H asked, the PV, TV and PH forms must answer. An answer meets what it
// was given, balances the feed, sums as the phases present must, and its phases are in
// equilibrium by the K-value routine, the fugacity routines (f_V = f_L) and the activity
// routine (gamma = phi_L(x) / phi_L(pure)); repeated as a TP flash at its T (or P) it is the TP
// flash's split (or, on a plateau, the TP flash's VF or H passes the value asked there); started
// from its own answer the flash returns it again. A refusal says why.
//
// In-process as well: the flashes' own check of an answer (flash::meetsSpecification) turns
// down a point off its specification, off its balance, off equilibrium (an incipient phase's
// too), with an absent phase that would form, or unstable. The model's range lies where the
// handbook's critical constants put it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/flash_model.h"
#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/reaction_support_procs.h"
#include "procedures/support/arg_binding.h"
#include "procedures/support/procedure_classes.h"
#include "routines/mixture.h"

namespace proctest {
namespace {

using argbinding::Arg;
using argbinding::bound;
using argbinding::vec;

enum class Given { TP, PH, PV, TV };
const char* givenName(Given g) {
    switch (g) {
        case Given::TP: return "TP";
        case Given::PH: return "PH";
        case Given::PV: return "PV";
        case Given::TV: return "TV";
    }
    return "?";
}

struct Form {
    Given given;
    bool three, polymer;
};

// One routine answer in the flashes' output order, with the fractions the equations read.
struct Answer {
    int status = -1;
    std::string cause;
    double t = 0, p = 0, vf = 0, lf1 = 0, lf2 = 0, hv = 0, hl[2] = {};
    std::vector<double> y, x[2];
};

struct Feed {
    const char* label;
    std::vector<std::string> names;
    std::vector<double> z;
    double p;  // of the TP, PV and PH flashes
    // Water with a component it hardly dissolves: the two-phase model keeps them in one liquid,
    // whose splits change branch, so that its TP flash's VF and H jump where no split of the
    // model lies between.
    bool branches = false;
    // where between the bubble and dew points the TV flashes are tried: a gas's dew point with
    // a trace of water at the middle lies below the pressures they search
    double tvAt = 0.5;
};

// The size an enthalpy is compared on: that asked, the phases', and no less than what a heat
// capacity of 30 J/mol/K takes up from absolute zero to 300 K (0.009 GJ/kmol), so that H = 0 on
// the formation datum is compared as any other.
double enthalpyScale(double given, const Answer& r) {
    return std::max({std::fabs(given), std::fabs(r.hv), std::fabs(r.hl[0]), 0.009});
}

struct FlashAnswers : ProcedureTest {
    ZQ_COMPONENTLISTNAME* cl = nullptr;
    std::size_t n = 0;
    ZQ_STRINGPARAMETER rigor{true}, liqMethod{true}, key{true};

    void SetUp() override {
        ProcedureTest::SetUp();
        eqx::routines::clearFakes();  // the real libraries, found through EQX_ROUTINE_PATH
        rigor.SetCurrentValue("FULL");
        liqMethod.SetCurrentValue("Density");
    }

    void use(const std::vector<std::string>& names) {
        cl = list(names);
        n = names.size();
    }

    std::vector<ZQ_VarParam*> vars(const std::vector<double>& v) {
        std::vector<ZQ_VarParam*> r;
        for (double x : v) r.push_back(var(x));
        return r;
    }

    template <class P>
    std::vector<double> routineValues(const std::vector<Arg>& args, int& status) {
        P* p = argbinding::emitted<P>(cl, args);
        owned.push_back(p);
        std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
        int pos = 0;
        status = p->EvaluateResiduals(r.data(), pos);
        for (std::size_t k = 0; k < r.size(); ++k) r[k] = p->m_ppElements[p->m_nBoundInputs + k]->Real() - r[k];
        return r;
    }

    // The flash of a form at the given pair (a, b), searching from `start` where it searches.
    Answer flash(const Form& f, double a, double b, const std::vector<double>& z, double start) {
        std::vector<Arg> args{bound(var(a)), bound(var(b)), vec(vars(z))};
        if (f.polymer) {
            args.push_back(bound(var(1.0)));
            args.push_back(vec(vars({0.5})));
            args.push_back(bound(var(2.0)));
        } else if (f.three) {
            args.push_back(bound(&rigor));
            args.push_back(bound(&liqMethod));
            args.push_back(vec({&key}));
        }
        const int phases = f.three ? 3 : 2;
        // the outputs at 0 (but the start of a search), so that the routine's value, the
        // variable's less the residual, keeps every digit of a trace's mole fraction
        if (f.given != Given::TP) args.push_back(bound(var(start)));
        if (f.given == Given::PH) args.push_back(bound(var(0.0)));
        for (int k = 0; k < phases; ++k) args.push_back(vec(vars(std::vector<double>(n, 0.0))));
        if (f.given == Given::TP) args.push_back(bound(var(0.0)));
        if (f.three) args.push_back(bound(var(0.0)));
        for (int k = 0; k < phases; ++k) args.push_back(bound(var(0.0)));

        Answer r;
        std::vector<double> v;
        eqx::routines::clearFailureCause();
        switch (f.given) {
#define FLASH_FORM(G, TWO, TWOP, THREE, THREEP)                                                                 \
    case Given::G:                                                                                              \
        v = f.three ? (f.polymer ? routineValues<THREEP>(args, r.status) : routineValues<THREE>(args, r.status)) \
                    : (f.polymer ? routineValues<TWOP>(args, r.status) : routineValues<TWO>(args, r.status));   \
        break;
            FLASH_FORM(TP, ZQProc_PFLASH, ZQProc_PFLASHP_MOL, ZQProc_PFLASH3KC, ZQProc_PFLASH3P_MOL)
            FLASH_FORM(PH, ZQProc_PFLASHPH, ZQProc_PFLASHPHP, ZQProc_PFLASH3PHKC, ZQProc_PFLASH3PHP)
            FLASH_FORM(PV, ZQProc_PFLASHPV, ZQProc_PFLASHPVP, ZQProc_PFLASH3PVKC, ZQProc_PFLASH3PVP)
            FLASH_FORM(TV, ZQProc_PFLASHTV, ZQProc_PFLASHTVP, ZQProc_PFLASH3TVKC, ZQProc_PFLASH3TVP)
#undef FLASH_FORM
        }
        if (r.status != 0) {
            r.cause = eqx::routines::failureCause();
            return r;
        }
        std::size_t k = 0;
        r.t = f.given == Given::TP || f.given == Given::TV ? a : v[k++];
        r.p = f.given == Given::TV ? v[k++] : (f.given == Given::TP ? b : a);
        if (f.given == Given::PH) r.vf = v[k++];
        if (f.given == Given::PV || f.given == Given::TV) r.vf = b;
        auto take = [&](std::vector<double>& c) {
            c.assign(v.begin() + static_cast<long>(k), v.begin() + static_cast<long>(k + n));
            k += n;
        };
        take(r.y);
        take(r.x[0]);
        if (f.three) take(r.x[1]);
        if (f.given == Given::TP) r.vf = v[k++];
        if (f.three) r.lf2 = v[k++];
        r.hv = v[k++];
        r.hl[0] = v[k++];
        if (f.three) r.hl[1] = v[k++];
        r.lf1 = 1.0 - r.vf - r.lf2;
        return r;
    }

    std::vector<double> coefficients(int which, double t, double p, const std::vector<double>& x) {
        const std::vector<Arg> args{bound(var(t)), bound(var(p)), vec(vars(x)), vec(vars(std::vector<double>(n, 0.0)))};
        int status = -1;
        std::vector<double> r;
        if (which == 0) r = routineValues<ZQProc_PFUGA_VAP>(args, status);
        if (which == 1) r = routineValues<ZQProc_PFUGA_LIQ>(args, status);
        if (which == 2) r = routineValues<ZQProc_PACT_COEFF_LIQ>(args, status);
        EXPECT_EQ(status, 0) << eqx::routines::failureCause();
        return r;
    }

    std::vector<double> kValues(double t, double p, const std::vector<double>& x) {
        int status = -1;
        const auto r = routineValues<ZQProc_PKVALUES>({bound(var(t)), bound(var(p)), vec(vars(x)), vec(vars(x)),
                                                       vec(vars(std::vector<double>(n, 0.0)))},
                                                      status);
        EXPECT_EQ(status, 0);
        return r;
    }

    // Everything a successful answer must meet, each relation computed here from the routines.
    void expectSound(const Form& f, const Answer& r, const std::vector<double>& z, double given) {
        const double tol = 1e-9;
        const int liquids = f.three ? 2 : 1;
        const double frac[3] = {r.vf, r.lf1, r.lf2};
        for (int j = 0; j <= liquids; ++j) {
            EXPECT_GE(frac[j], -tol) << "fraction " << j;
            EXPECT_LE(frac[j], 1 + tol) << "fraction " << j;
        }
        double zs = 0;
        for (double zi : z) zs += zi;
        for (std::size_t i = 0; i < n; ++i) {
            double held = r.vf * r.y[i] + r.lf1 * r.x[0][i];
            if (f.three) held += r.lf2 * r.x[1][i];
            EXPECT_NEAR(held, z[i], tol * z[i] + 1e-14) << "balance of component " << i;
        }
        // every phase present, however little of it (a fraction past the round-off of 1 - VF - LF2),
        // sums like the feed
        const std::vector<double>* phases[3] = {&r.y, &r.x[0], &r.x[1]};
        for (int j = 0; j <= liquids; ++j) {
            double s = 0;
            for (double c : *phases[j]) s += c;
            if (frac[j] > 1e-14) {
                EXPECT_NEAR(s, zs, tol * zs) << "sum of phase " << j << ", present at " << frac[j];
            } else {
                EXPECT_LE(s, zs * (1 + tol)) << "sum of absent phase " << j;
            }
        }
        if (f.given == Given::PH) {
            double h = r.vf * r.hv + r.lf1 * r.hl[0] + r.lf2 * r.hl[1];
            EXPECT_NEAR(h, given, tol * enthalpyScale(given, r));
        }
        // equilibrium of every liquid with the vapour: K-values, fugacities, activity
        const std::vector<double> phiV = coefficients(0, r.t, r.p, r.y);
        bool withIons = false;
        for (std::size_t i = 0; i < n; ++i) withIons = withIons || kValues(r.t, r.p, r.x[0])[i] == 0.0;
        for (int l = 0; l < liquids; ++l) {
            const std::vector<double>& x = r.x[l];
            const std::vector<double> k = kValues(r.t, r.p, x);
            const std::vector<double> phiL = coefficients(1, r.t, r.p, x);
            const std::vector<double> gamma = coefficients(2, r.t, r.p, x);
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_NEAR(r.y[i], k[i] * x[i], tol * (r.y[i] + k[i] * x[i])) << "y = K x, liquid " << l + 1 << ", " << i;
                // an ion never enters the vapour, and beside one a pure liquid has no molality
                if (k[i] == 0.0) continue;
                EXPECT_NEAR(phiV[i] * r.y[i], phiL[i] * x[i], tol * phiV[i] * r.y[i]) << "f_V = f_L, " << i;
                if (withIons) continue;
                std::vector<double> pure(n, 0.0);
                pure[i] = 1.0;
                const double phiPure = coefficients(1, r.t, r.p, pure)[i];
                EXPECT_NEAR(gamma[i], phiL[i] / phiPure, 1e-12 * gamma[i]) << "gamma, " << i;
            }
        }
    }
};

// The model's heterogeneous azeotrope of water with benzene at 1 atm (its vapour, at 68.88 C)
// and ethanol's azeotrope with water (78.15 C), as the three-phase and two-phase flashes find
// them.
constexpr double kWaterAtTheHeteroazeotrope = 0.2955568263;
constexpr double kEthanolAtTheAzeotrope = 0.8932988431;

const Feed kFeeds[] = {
    {"water", {"WATER"}, {1.0}, 1.01325},
    {"methanol", {"METHANOL"}, {1.0}, 1.01325},
    {"ethanol", {"ETHANOL"}, {1.0}, 0.5},
    {"benzene", {"BENZENE"}, {1.0}, 1.01325},
    {"toluene", {"TOLUENE"}, {1.0}, 2.0},
    {"nitrogen", {"NITROGEN"}, {1.0}, 1.01325},
    {"oxygen", {"OXYGEN"}, {1.0}, 1.01325},
    {"carbon dioxide near its critical point", {"CO2"}, {1.0}, 70.0},
    {"water of water and methanol", {"WATER", "METHANOL"}, {1.0, 0.0}, 1.01325},
    {"toluene of three", {"BENZENE", "TOLUENE", "WATER"}, {0.0, 0.7, 0.0}, 0.5},
    {"benzene with 1e-6 toluene", {"BENZENE", "TOLUENE"}, {1.0 - 1e-6, 1e-6}, 1.01325},
    {"benzene with 1e-8 toluene", {"BENZENE", "TOLUENE"}, {1.0 - 1e-8, 1e-8}, 1.01325},
    {"water with 1e-8 methanol", {"WATER", "METHANOL"}, {1.0, 1e-8}, 1.01325},
    {"water with 1e-6 nitrogen", {"WATER", "NITROGEN"}, {1.0, 1e-6}, 1.01325, true},
    {"ideal binary", {"BENZENE", "TOLUENE"}, {0.2, 0.8}, 1.01325},
    {"water with benzene, the water side", {"WATER", "BENZENE"}, {0.5, 0.5}, 1.01325, true},
    {"water with benzene at the heteroazeotrope", {"WATER", "BENZENE"},
     {kWaterAtTheHeteroazeotrope, 1.0 - kWaterAtTheHeteroazeotrope}, 1.01325, true},
    {"water with benzene, the benzene side", {"WATER", "BENZENE"}, {0.2, 0.8}, 1.01325, true},
    {"water with two aromatics", {"WATER", "BENZENE", "TOLUENE"}, {0.4, 0.3, 0.3}, 0.9, true},
    {"water with an alcohol", {"WATER", "METHANOL"}, {0.6, 0.4}, 1.01325},
    {"ethanol with water at the azeotrope", {"ETHANOL", "WATER"}, {kEthanolAtTheAzeotrope, 1.0 - kEthanolAtTheAzeotrope},
     1.01325},
    {"ethanol with water beside the azeotrope", {"ETHANOL", "WATER"}, {0.892, 0.108}, 1.01325},
    {"ethanol with water, the other side", {"ETHANOL", "WATER"}, {0.8945, 0.1055}, 1.01325},
    {"alcohol, aromatic and water", {"ETHANOL", "BENZENE", "WATER"}, {0.3, 0.3, 0.4}, 1.01325, true},
    {"a gas-rich feed", {"NITROGEN", "WATER", "BENZENE"}, {0.8, 0.15, 0.05}, 5.0, true},
    {"carbon dioxide with methanol near its critical point", {"CO2", "METHANOL"}, {0.95, 0.05}, 60.0},
    {"five components", {"NITROGEN", "CO2", "WATER", "METHANOL", "TOLUENE"}, {0.05, 0.1, 0.4, 0.25, 0.2}, 2.0, true},
    // gases with no water, a trace of it or a little more: a phase of 1e-8 is a split like any other
    {"nitrogen beside no water", {"NITROGEN", "WATER"}, {1.0, 0.0}, 1.01325},
    {"nitrogen with 1e-8 water", {"NITROGEN", "WATER"}, {1.0 - 1e-8, 1e-8}, 1.01325, true, 0.9},
    {"nitrogen with 1e-6 water", {"NITROGEN", "WATER"}, {1.0 - 1e-6, 1e-6}, 1.01325, true, 0.9},
    {"oxygen beside no water", {"OXYGEN", "WATER"}, {1.0, 0.0}, 0.1},
    {"oxygen with 1e-8 water", {"OXYGEN", "WATER"}, {1.0 - 1e-8, 1e-8}, 0.1, true, 0.9},
    {"oxygen with 1e-6 water", {"OXYGEN", "WATER"}, {1.0 - 1e-6, 1e-6}, 5.0, true, 0.9},
    {"carbon dioxide beside no water", {"CO2", "WATER"}, {1.0, 0.0}, 1.01325},
    {"carbon dioxide with 1e-8 water", {"CO2", "WATER"}, {1.0 - 1e-8, 1e-8}, 10.0, true, 0.9},
    {"carbon dioxide with 1e-6 water", {"CO2", "WATER"}, {1.0 - 1e-6, 1e-6}, 1.01325, true, 0.9},
    // water with ions, which never evaporate: no dew point
    {"water with sodium chloride", {"WATER", "NA+", "CL-"}, {0.98, 0.01, 0.01}, 1.01325},
    {"water with its own ions", {"WATER", "H+", "OH-"}, {0.99, 0.005, 0.005}, 1.01325},
};

// VF extended past the phase boundaries, as the flashes search it: below the bubble point the
// incipient vapour's sum less 1, above the dew point 2 less the incipient liquid's sum.
double extendedVF(const Answer& a, const std::vector<double>& z, bool three) {
    double zs = 0, ys = 0, xs = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
        zs += z[i];
        ys += a.y[i];
    }
    for (int l = 0; l < (three ? 2 : 1); ++l) {
        double s = 0;
        for (double x : a.x[l]) s += x;
        xs = std::max(xs, s);
    }
    if (a.vf <= 0.0) return ys / zs - 1.0;
    if (a.vf >= 1.0) return 2.0 - xs / zs;
    return a.vf;
}
double enthalpyOf(const Answer& a) { return a.vf * a.hv + a.lf1 * a.hl[0] + a.lf2 * a.hl[1]; }
// A refusal for a state outside the model's range.
bool outOfRange(const std::string& cause) {
    return cause.find("range") != std::string::npos || cause.find("critical temperature") != std::string::npos;
}

TEST_F(FlashAnswers, EveryFormMeetsItsSpecificationOrFailsForEveryCombination) {
    int answers = 0, plateaus = 0, jumps = 0;
    for (const Feed& feed : kFeeds) {
        use(feed.names);
        bool pure = true;
        for (std::size_t i = 1; i < n; ++i) pure = pure && feed.z[i] == 0.0;
        for (bool three : {false, true}) {
            SCOPED_TRACE(testing::Message() << feed.label << (three ? ", three phases" : ", two phases"));
            const Form pv{Given::PV, three, false}, tv{Given::TV, three, false}, tp{Given::TP, three, false},
                ph{Given::PH, three, false};
            auto measured = [&](const Answer& a, Given g) { return g == Given::PH ? enthalpyOf(a) : extendedVF(a, feed.z, three); };

            // The TP form on a grid in T (or P), each point sound: where its VF (or H) passes a
            // value between two neighbours, the other forms must find it.
            struct Scan {
                std::vector<double> at;
                std::vector<Answer> tp;
            };
            auto scan = [&](bool byP, double fixed, double from, double to, const std::vector<double>& extra) {
                Scan sc;
                for (int k = 0; k <= 12; ++k)
                    sc.at.push_back(byP ? from * std::pow(to / from, k / 12.0) : from + (to - from) * k / 12.0);
                sc.at.insert(sc.at.end(), extra.begin(), extra.end());
                std::sort(sc.at.begin(), sc.at.end());
                for (double v : sc.at) {
                    SCOPED_TRACE(testing::Message() << "TP at " << (byP ? "P " : "T ") << v);
                    const Answer r = byP ? flash(tp, fixed, v, feed.z, 0.0) : flash(tp, v, fixed, feed.z, 0.0);
                    EXPECT_TRUE(r.status == 0 || outOfRange(r.cause)) << r.cause;
                    if (r.status == 0) expectSound(tp, r, feed.z, 0.0);
                    sc.tp.push_back(r);
                }
                return sc;
            };
            auto brackets = [&](const Scan& sc, Given g, double target) {
                for (std::size_t k = 0; k + 1 < sc.tp.size(); ++k) {
                    if (sc.tp[k].status != 0 || sc.tp[k + 1].status != 0) continue;
                    const double a = measured(sc.tp[k], g) - target, b = measured(sc.tp[k + 1], g) - target;
                    if (a * b <= 0.0) return true;
                }
                return false;
            };

            // One call of a form: it answers where the scan brackets its specification, and an
            // answer is the TP form's own split there (or a plateau's), found again from itself.
            // The T (or P) of the answer, NaN for a refusal.
            auto one = [&](const Form& f, double given, double target, const Scan& sc, double start) {
                SCOPED_TRACE(testing::Message() << givenName(f.given) << " at " << given << ", " << target << " from "
                                                << start);
                const bool byP = f.given == Given::TV;
                const Answer r = flash(f, given, target, feed.z, start);
                if (r.status != 0) {
                    EXPECT_FALSE(r.cause.empty()) << "a refusal names its cause";
                    if (brackets(sc, f.given, target) && !outOfRange(r.cause)) {
                        // only where one-liquid splits change branch may the TP form jump over it,
                        // or its own split at the value be one that a second liquid would split
                        const bool jump = r.cause.find("goes from") != std::string::npos;
                        const bool unstable = r.cause.find("but is no answer") != std::string::npos &&
                                              r.cause.find("not stable") != std::string::npos;
                        EXPECT_TRUE(!three && feed.branches && (jump || unstable)) << "the TP form brackets it: " << r.cause;
                        jumps += jump;
                    }
                    return std::nan("");
                }
                ++answers;
                expectSound(f, r, feed.z, target);
                const double scale =
                    f.given == Given::PH ? enthalpyScale(target, r) : 1.0;
                EXPECT_NEAR(measured(r, f.given), target, 1e-9 * scale) << "at its phase boundary";
                const double open = byP ? r.p : r.t;
                auto tpAt = [&](double v) { return byP ? flash(tp, r.t, v, feed.z, 0.0) : flash(tp, v, r.p, feed.z, 0.0); };
                const Answer same = tpAt(open);
                EXPECT_EQ(same.status, 0) << same.cause;
                if (same.status != 0) return open;
                if (std::fabs(measured(same, f.given) - target) <= 1e-9 * scale) {
                    EXPECT_NEAR(same.vf, r.vf, 1e-8);
                    for (std::size_t i = 0; i < n; ++i) {
                        EXPECT_NEAR(same.y[i], r.y[i], 1e-8) << "y of " << i;
                        EXPECT_NEAR(same.x[0][i], r.x[0][i], 1e-8) << "x of " << i;
                    }
                } else {
                    // a plateau: across its T (or P) the TP form's VF or H passes the value asked
                    ++plateaus;
                    const double d = byP ? 1e-8 * open : 1e-6;
                    const Answer below = tpAt(open - d), above = tpAt(open + d);
                    EXPECT_EQ(below.status, 0) << below.cause;
                    EXPECT_EQ(above.status, 0) << above.cause;
                    if (below.status == 0 && above.status == 0) {
                        EXPECT_LE((measured(below, f.given) - target) * (measured(above, f.given) - target), 0.0)
                            << "the TP form gives " << measured(same, f.given) << " at " << open;
                    }
                }
                const Answer again = flash(f, given, target, feed.z, open);
                EXPECT_EQ(again.status, 0) << again.cause;
                if (again.status != 0) return open;
                EXPECT_NEAR(byP ? again.p : again.t, open, 1e-9 * std::max(1.0, std::fabs(open))) << "from its own answer";
                // H is met to 1e-9 of its scale: on a plateau VF is known to that over the heat
                // of vaporisation (27 times as much for carbon dioxide, whose H is large beside it)
                const double vfKnown = f.given == Given::PH ? 2e-9 * scale / std::fabs(r.hv - r.hl[0]) : 0.0;
                EXPECT_NEAR(again.vf, r.vf, 1e-9 + vfKnown);
                for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(again.y[i], r.y[i], 1e-9) << "y of " << i;
                return open;
            };
            // The same call from starts across the range, each whose own state the TP form
            // answers: an answer from one is an answer from all. Where VF passes the value twice
            // (a trace of water that evaporates again at high pressure), each start may find
            // either; every answer is checked on its own.
            auto check = [&](const Form& f, double given, double target, const Scan& sc,
                             const std::vector<double>& starts) {
                const bool byP = f.given == Given::TV;
                bool answered = false, refused = false;
                for (double start : starts) {
                    // the first start is tried whatever its state: one outside the range moves
                    const Answer own =
                        byP ? flash(tp, given, start, feed.z, 0.0) : flash(tp, start, given, feed.z, 0.0);
                    if (own.status != 0 && start != starts.front()) continue;
                    const bool got = !std::isnan(one(f, given, target, sc, start));
                    answered = answered || got;
                    refused = refused || !got;
                }
                EXPECT_FALSE(answered && refused) << givenName(f.given) << " at " << given << ", " << target
                                                  << ": an answer from some starts, none from others";
            };

            // the bubble and dew points at the feed's pressure (one T for a pure component); a
            // feed with ions has no dew point
            bool dries = true;
            for (const std::string& name : feed.names)
                dries = dries && routines::thermo::volatileComponent(*routines::thermo::builtinComponent(name.c_str()));
            const Answer bubble = flash(pv, feed.p, 0.0, feed.z, 25.0);
            const Answer dew = flash(pv, feed.p, 1.0, feed.z, 25.0);
            ASSERT_EQ(bubble.status, 0) << bubble.cause;
            ASSERT_EQ(dew.status, dries ? 0 : ZQ_ProcedureType::kRoutineFailed) << dew.cause;
            if (pure) {
                EXPECT_NEAR(bubble.t, dew.t, 1e-9 * std::fabs(dew.t));
            } else if (dries) {
                EXPECT_LT(bubble.t, dew.t);
            }
            const double tb = bubble.t, td = dries ? dew.t : tb + 30.0;
            const Scan byT = scan(false, feed.p, tb - 15.0, td + 15.0, {tb - 1e-7, tb, tb + 1e-7, td - 1e-7, td, td + 1e-7});
            const std::vector<double> fractions{0.0, 1e-9, 0.3, 0.5, 0.7, 1 - 1e-9, 1.0};
            const std::vector<double> temperatures{25.0, tb - 60.0, td + 150.0};
            for (double vf : fractions) check(pv, feed.p, vf, byT, temperatures);
            const Answer atTd = dries ? dew : flash(tp, td, feed.p, feed.z, 0.0);
            ASSERT_EQ(atTd.status, 0) << atTd.cause;
            const double hb = enthalpyOf(bubble), hd = enthalpyOf(atTd);
            for (double w : {-0.1, 0.0, 1e-6, 0.3, 0.5, 0.7, 1.0 - 1e-6, 1.0, 1.1})
                check(ph, feed.p, hb + w * (hd - hb), byT, temperatures);
            // an enthalpy of zero on the formation datum, an ordinary stream
            check(ph, feed.p, 0.0, byT, temperatures);

            // TV at a T between the points: where a pure component boils at the feed's P (a feed
            // with ions: 5 K above its bubble point)
            const double t = pure ? tb : (dries ? tb + feed.tvAt * (td - tb) : tb + 5.0);
            const Answer tvBubble = flash(tv, t, 0.0, feed.z, 1.0), tvDew = flash(tv, t, 1.0, feed.z, 1.0);
            ASSERT_EQ(tvDew.status, dries ? 0 : ZQ_ProcedureType::kRoutineFailed) << tvDew.cause;
            std::vector<double> near;
            if (dries) near = {tvDew.p, tvDew.p * (1 - 1e-9)};
            if (tvBubble.status == 0) {
                near.insert(near.end(), {tvBubble.p, tvBubble.p * (1 + 1e-9)});
            } else {
                // the bubble pressure lies past the virial equation's range
                EXPECT_TRUE(dries && outOfRange(tvBubble.cause)) << tvBubble.cause;
            }
            const double pLow = dries ? 0.7 * tvDew.p : 0.3 * tvBubble.p;
            const Scan byP = scan(true, t, pLow, 1.3 * (tvBubble.status == 0 ? tvBubble.p : 3.0 * tvDew.p), near);
            const std::vector<double> pressures{1.0, 0.1 * pLow, 30.0 * pLow};
            for (double vf : fractions) check(tv, t, vf, byP, pressures);
        }
    }
    // every kind of answer was met
    EXPECT_GT(answers, 1000);
    EXPECT_GT(plateaus, 100);
    EXPECT_GT(jumps, 0);
}

// The commands of users who met a failure or a wrong answer, through the routines.
TEST_F(FlashAnswers, ThePlateausAndDewPointsUsersAskedFor) {
    {
        SCOPED_TRACE("water with benzene 0.3/0.7 at 1 atm, three phases: the plateau at one T, then one liquid");
        use({"WATER", "BENZENE"});
        const Form pv{Given::PV, true, false};
        const std::vector<double> z{0.3, 0.7};
        double plateau = 0.0;
        for (double vf : {0.0, 0.1, 0.5, 0.9, 0.95}) {
            const Answer r = flash(pv, 1.01325, vf, z, 25.0);
            ASSERT_EQ(r.status, 0) << vf << ": " << r.cause;
            if (plateau == 0.0) plateau = r.t;
            EXPECT_NEAR(r.t, plateau, 1e-7) << vf;
            EXPECT_GT(r.lf2, 0.0) << vf;
        }
        EXPECT_NEAR(plateau, 68.881, 1e-3);
        const Answer beyond = flash(pv, 1.01325, 0.999, z, 25.0);
        ASSERT_EQ(beyond.status, 0) << beyond.cause;
        EXPECT_GT(beyond.t, plateau + 0.1);
        EXPECT_NEAR(std::min(beyond.lf1, beyond.lf2), 0.0, 1e-12) << "one liquid";
    }
    {
        SCOPED_TRACE("water with benzene at 16.2 bar, two phases: the dew point where the first liquid appears");
        use({"WATER", "BENZENE"});
        const std::vector<double> z{0.3058972976164529, 0.6941027023835471};
        const double p = 16.21039383680392;
        for (double start : {25.0, 147.92, 300.0}) {
            const Answer dew = flash({Given::PV, false, false}, p, 1.0, z, start);
            ASSERT_EQ(dew.status, 0) << dew.cause;
            EXPECT_NEAR(dew.t, 180.82, 0.01) << "from " << start;
            // just below it the TP flash has a liquid, at it none
            EXPECT_LT(flash({Given::TP, false, false}, dew.t - 0.01, p, z, 0.0).vf, 1.0);
            EXPECT_EQ(flash({Given::TP, false, false}, dew.t + 1e-9, p, z, 0.0).vf, 1.0);
        }
    }
    {
        // The three-phase plateau of nitrogen with a trace of water: a water-rich liquid of about
        // 1e-10 of the feed holds the water beside the nitrogen-rich liquid, its fraction set by
        // the water's balance, for VF 1 - 1e-8 and 1 - 1e-9 alike.
        SCOPED_TRACE("nitrogen with 1e-10 water at -200 C, three phases: VF just short of 1");
        use({"NITROGEN", "WATER"});
        const std::vector<double> z{1.0, 1e-10};
        for (double vf : {0.99999999, 0.999999999}) {
            const Answer r = flash({Given::TV, true, false}, -200.0, vf, z, 0.0261);
            ASSERT_EQ(r.status, 0) << vf << ": " << r.cause;
            expectSound({Given::TV, true, false}, r, z, vf);
            EXPECT_NEAR(r.p, 0.59489, 1e-5) << vf;
            EXPECT_GT(std::min(r.lf1, r.lf2), 0.0) << vf << ": two liquids";
        }
    }
    {
        SCOPED_TRACE("ethanol with water beside the azeotrope: bubble and dew points");
        use({"ETHANOL", "WATER"});
        for (double x : {0.892, 0.893, 0.894, 0.8945}) {
            const std::vector<double> z{x, 1 - x};
            const Answer bubble = flash({Given::PV, false, false}, 1.01325, 0.0, z, 25.0);
            const Answer dew = flash({Given::PV, false, false}, 1.01325, 1.0, z, 25.0);
            ASSERT_EQ(bubble.status, 0) << x << ": " << bubble.cause;
            ASSERT_EQ(dew.status, 0) << x << ": " << dew.cause;
            EXPECT_NEAR(bubble.t, 78.145, 1e-3);
            EXPECT_LE(bubble.t, dew.t);
            EXPECT_LT(dew.t - bubble.t, 1e-4);
        }
    }
}

// Feeds that random checks of the routines found refused where the TP form has an answer, or
// answered with a split the TP form does not give: each answers with the TP form's own split
// at its T (or P), or is refused naming why.
TEST_F(FlashAnswers, TheFeedsRandomChecksFound) {
    struct Row {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> z;
        Form form;
        double a, b, start;
        double open;        // the T (or P) of the answer; NaN where there is none
        const char* cause;  // of the refusal
    };
    const Form tp2{Given::TP, false, false}, tp3{Given::TP, true, false}, pv2{Given::PV, false, false},
        pv3{Given::PV, true, false}, tv2{Given::TV, false, false}, tv3{Given::TV, true, false}, ph3{Given::PH, true, false};
    const double none = std::nan("");
    const Row rows[] = {
        // Searched across splits that the TP form itself turns down as not stable (a second
        // liquid that the three-way split did not converge to): an answer is bracketed by the
        // TP form's own answers.
        {"a trace of ethanol in water with oxygen, three phases, at its bubble point",
         {"ETHANOL", "WATER", "OXYGEN"}, {1e-10, 0.77547996342033076, 0.22452003647966923}, pv3, 25.795889209891385,
         0.0, 0.0, -133.9596, ""},
        // a start outside the model's range (the vapour of water at -150 C and 26 bar) moves until
        // the TP form answers
        {"the same from -150 C", {"ETHANOL", "WATER", "OXYGEN"}, {1e-10, 0.77547996342033076, 0.22452003647966923}, pv3,
         25.795889209891385, 0.0, -150.0, -133.9596, ""},
        // An oxygen-rich liquid forms beside the water with hydroxide and boils at 20 bar close to
        // oxygen's own boiling point: the three-phase bubble point is its plateau's lower end.
        {"water, oxygen and hydroxide from 300 C, three phases: the oxygen-rich liquid boils",
         {"WATER", "OXYGEN", "OH-"}, {0.6793, 0.1067, 0.2139}, pv3, 20.0, 0.0, 300.0, -139.6909, ""},
        // With one liquid the oxygen would dissolve in the water only below -152.451 C, where the
        // model has no answer: the vapour lies past the virial equation's range down to -167.121 C,
        // and below no split converges.
        {"the same, two phases: one liquid", {"WATER", "OXYGEN", "OH-"}, {0.6793, 0.1067, 0.2139}, pv2, 20.0, 0.0,
         300.0, none,
         "gives VF 0 at 20 bar (VF 0.0951694 at -151.887 C); below -167.121 C the model has no answer: no split "
         "converged at -177.121 C and 20 bar; from -167.121 to -152.451 C the model has no answer: the vapour at -155 C"},
        // The first crossing of VF 1 (one branch of the one-liquid splits ending) is a vapour that
        // a water-rich liquid would split: the dew point lies past it, on the other branch.
        {"a dew point past a branch's end", {"ETHANOL", "WATER", "OXYGEN", "TOLUENE", "METHANOL"},
         {0.0, 0.99727770771656166, 0.91130589668457562, 0.966287681758487, 0.35034385184274647}, pv2,
         0.16407810249816163, 1.0, 25.0, 33.7297, ""},
        // A vapour about to appear beside two liquids: Newton's steps again on the three phases.
        {"a three-phase bubble point of five components", {"CO2", "ETHANOL", "TOLUENE", "WATER", "METHANOL"},
         {0.20548299146409829, 0.87220605600157841, 0.28452349426299217, 0.7468639642473095, 0.12623843756593764}, pv3,
         1.1335625646880831, 0.0, 25.0, -43.3924, ""},
        // Trial liquids of the stability test that an ion or a trace drives past the doubles.
        {"a vapour with a trace of nitrogen at 365 C", {"TOLUENE", "WATER", "ETHANOL", "NITROGEN"},
         {0.22287712337181367, 0.91387471878948723, 0.67319807381646257, 1e-8}, tp2, 365.0133195, 0.15524398, 0.0,
         365.0133195, ""},
        {"oxygen over a liquid of hydroxide", {"OXYGEN", "OH-", "WATER"},
         {0.99983119652585961, 0.90492162043785207, 0.67750539992378167}, tp3, -125.45, 3.0151910079097823, 0.0,
         -125.45, ""},
        // Two liquids of one composition are one liquid, no three-phase split. So much hydroxide
        // takes heat as it cools (its heat capacity is negative): H falls with T above -50 C, and
        // the H of -125.45 C is met again at 20.0 C, the answer nearer the start.
        {"the same by its enthalpy", {"OXYGEN", "OH-", "WATER"},
         {0.99983119652585961, 0.90492162043785207, 0.67750539992378167}, ph3, 3.0151910079097823,
         -0.40158378227314018, 25.0, 19.9979, ""},
        // An enthalpy of zero on the formation datum: a vapour at 534.003 C, three phases too.
        {"methanol with benzene by an enthalpy of zero at 1 bar", {"METHANOL", "BENZENE"}, {0.5, 0.5}, ph3, 1.0, 0.0,
         25.0, 534.0032, ""},
        {"the same by its enthalpy from -100 C", {"OXYGEN", "OH-", "WATER"},
         {0.99983119652585961, 0.90492162043785207, 0.67750539992378167}, ph3, 3.0151910079097823,
         -0.40158378227314018, -100.0, -125.45, ""},
        // An ion that a liquid holds none of to the doubles' precision is still a split.
        {"two liquids of which one holds no ions", {"WATER", "OH-", "CL-", "TOLUENE"},
         {0.54221746419021166, 0.28760185145018707, 0.062319920808844478, 0.36691494613914377}, tp3, 178.25,
         15.825381881616545, 0.0, 178.25, ""},
        // A liquid short of its bubble point is no answer for VF 0: the answer is where the vapour
        // about to appear sums like the feed.
        {"a three-phase bubble point beside toluene", {"OH-", "TOLUENE", "WATER", "OXYGEN"},
         {0.49450417290236526, 0.53516054673488489, 0.73672898761780314, 0.0}, pv3, 22.540895576782958, 0.0, 25.0,
         233.9314, ""},
        // VF falls with P, then rises again where water's vapour fugacity coefficient at 109 K
        // makes it volatile: the dew point lies the other way from the start.
        {"nitrogen with 1e-8 water at -164 C: the dew pressure above the start", {"NITROGEN", "WATER"}, {1.0, 1e-8}, tv2,
         -164.16816399654664, 1.0, 1.0, 9.72077, ""},
        // The plateau's fit at the TP form's jump lies past the virial equation's range.
        {"a three-phase plateau in P past the range", {"WATER", "TOLUENE", "BENZENE"},
         {0.44614242066944348, 0.082579990209115994, 1e-8}, tv3, 240.36335585090444, 0.3, 1.0, none,
         "virial equation's range"},
        {"a feed of which nothing evaporates", {"NACL"}, {1.0}, tv2, 95.292, 0.5, 1.0, none,
         "no component of the feed evaporates, so no pressure gives VF 0.5 at 95.292 C"},
        // a refusal shows the VF it saw as what it is, never as the value asked
        {"a vapour whose dew pressure lies past the range", {"NITROGEN"}, {1.0}, tv2, 300.0, 1.0, 1.0, none,
         "gives VF 1 at 300 C (all vapour, past the dew point at 294.479 bar)"},
        {"traces whose dew pressure lies below the range", {"METHANOL", "NITROGEN", "OXYGEN", "ETHANOL", "BENZENE"},
         {1e-8, 0.40414085983000814, 0.47411967468993171, 1e-8, 0.0}, tv2, -156.09130879404546, 1.0, 1.0, none,
         "gives VF 1 at -156.091 C (VF 0.99999998336957108 at 1e-06 bar)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        use(row.names);
        const Answer r = flash(row.form, row.a, row.b, row.z, row.start);
        const bool three = row.form.three;
        if (std::isnan(row.open)) {
            EXPECT_EQ(r.status, ZQ_ProcedureType::kRoutineFailed);
            EXPECT_NE(r.cause.find(row.cause), std::string::npos) << r.cause;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.cause;
        if (r.status != 0) continue;
        expectSound(row.form, r, row.z, row.b);
        const bool byP = row.form.given == Given::TV;
        const double open = byP ? r.p : r.t;
        EXPECT_NEAR(open, row.open, 1e-3 * std::max(1.0, std::fabs(row.open)));
        if (row.form.given == Given::TP) continue;
        // the TP form's own split there
        const Answer same = flash(three ? tp3 : tp2, r.t, r.p, row.z, 0.0);
        EXPECT_EQ(same.status, 0) << same.cause;
        if (same.status != 0) continue;
        const double got = row.form.given == Given::PH ? enthalpyOf(same) : extendedVF(same, row.z, three);
        EXPECT_NEAR(got, row.b, 1e-9 * std::max(1.0, std::fabs(row.b)));
        EXPECT_NEAR(same.lf2, r.lf2, 1e-8);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(same.y[i], r.y[i], 1e-8) << "y of " << i;
            for (int l = 0; l < (three ? 2 : 1); ++l) EXPECT_NEAR(same.x[l][i], r.x[l][i], 1e-8) << "x of " << i;
        }
    }
}

// Specifications started from T (or P) across the range, from every start whose own state the
// TP form answers and from those it does not (which move until it does): the same answer from
// each, or where VF passes the value asked twice (a trace that evaporates again at high
// pressure), one of the two. The search passes over what the model does not answer (a liquid
// past its critical temperature, a vapour past the virial equation's range, a TP flash without a
// split) as over a crossing that is no answer, and steps over no stretch where the specification
// is met. Each row was refused from some starts.
TEST_F(FlashAnswers, EveryStartInsideTheRangeGivesOneAnswer) {
    // the form, the T (or P) of each answer, a feed and the form's pair (a, b)
    struct Row {
        const char* what;
        Form form;
        std::vector<double> answers;
        std::vector<std::string> names;
        std::vector<double> z;
        double a, b;
    };
    const Form ph2{Given::PH, false, false}, ph3{Given::PH, true, false}, pv2{Given::PV, false, false},
        pv3{Given::PV, true, false}, tv2{Given::TV, false, false}, tv3{Given::TV, true, false};
    const std::vector<std::string> n2{"NITROGEN"}, wn{"WATER", "NITROGEN"};
    const Row rows[] = {
        // the liquid past its critical temperature from -146.95 C, the vapour past the virial
        // range up to about -115 C, then a vapour whose H rises to the value at 1.90 C
        {"nitrogen by its enthalpy at 53.6 bar", ph2, {1.90005}, n2, {1.0}, 53.59721268327774, -0.0010507915911194179},
        {"the same, three phases", ph3, {1.90005}, n2, {1.0}, 53.59721268327774, -0.0010507915911194179},
        // VF 1 below 0.961 bar and again above 15.93 (a water-rich liquid between): a step from
        // 0.7 to 38.7 bar would pass over the liquid
        {"nitrogen with 1e-6 water at -80.16 C, its dew pressures", tv2, {0.960971, 15.9273}, wn, {1e-6, 0.999999},
         -80.16448482462643, 1.0},
        {"the same, three phases", tv3, {0.960971, 15.9273}, wn, {1e-6, 0.999999}, -80.16448482462643, 1.0},
        // the liquid just below the bubble point holds 1e-6 of the feed from 1e-6 bar up, and
        // VF 1 lies between 12.37 and 16.59 bar only
        {"nitrogen with 1e-6 water at -160 C, its dew pressures", tv2, {12.3706, 16.5901}, {"NITROGEN", "WATER"},
         {0.999999, 1e-6}, -160.0, 1.0},
        {"carbon dioxide with benzene by its enthalpy at 98.4 bar", ph2, {370.8365}, {"CO2", "BENZENE"},
         {0.76524745898605351, 0.23475254101394655}, 98.36900304549874, -0.2611363214600118},
        {"carbon dioxide by its enthalpy at 91.3 bar", ph2, {620.1894}, {"CO2"}, {0.15809054594947419},
         91.34097604077823, -0.057589278820944549},
        {"1e-6 of oxygen by its enthalpy at 67.3 bar", ph2, {497.8991}, {"OXYGEN"}, {1e-6}, 67.268090509600057,
         1.43541844507353e-08},
        {"nitrogen with toluene at 63.7 bar, three phases", pv3, {213.4611}, {"NITROGEN", "TOLUENE"},
         {0.014222385871598518, 0.31629231956702114}, 63.671171728035176, 0.031072172630392039},
        {"ethanol, carbon dioxide and methanol at 94.7 bar", pv2, {94.0251}, {"ETHANOL", "CO2", "METHANOL"},
         {0.60558164515449542, 0.72353864185151018, 0.0039437959976985964}, 94.72519128269289, 0.024825453342746995},
        {"five components with traces at 41.4 bar", pv2, {180.7897}, {"BENZENE", "CO2", "WATER", "OXYGEN", "TOLUENE"},
         {0.34651440635229153, 1e-6, 0.6866113077714574, 0.15348703910056052, 1e-8}, 41.378212390826313,
         0.60164781407961054},
        {"traces in nitrogen at -110.9 C", tv2, {0.128767, 8.06880}, {"ETHANOL", "METHANOL", "OXYGEN", "NITROGEN"},
         {1e-8, 1e-6, 1e-6, 0.39929944022565433}, -110.89559090673539, 0.99999815878193588},
        {"nitrogen, toluene and benzene at 97.2 C", tv2, {32.2327, 63.0140}, {"NITROGEN", "TOLUENE", "BENZENE"},
         {0.75984866205711699, 0.5274664284287498, 0.73298334575541246}, 97.239417306985132, 0.39772094205718911},
        // VF dips below the value asked between 49.90 and 59.40 bar, between two steps of the
        // search that lie above it; from 100 bar (past the range) it starts at 60.65 bar
        {"a trace of methanol, nitrogen and benzene at 110.5 C, three phases", tv3, {49.8970, 59.3995},
         {"METHANOL", "NITROGEN", "BENZENE"}, {1e-08, 0.6135227120664688, 0.87483391174584924}, 110.47179419171252,
         0.45857134293241808},
        // only a vapour above about 625 C lies inside the range: starts below move up to it
        {"toluene with nitrogen by its enthalpy at 125.7 bar", ph2, {965.4116}, {"TOLUENE", "NITROGEN"},
         {0.76357330856097583, 0.3070631788998146}, 125.74837778048484, 0.20033472392684012},
        // and at 207 bar only above 992.5 C: the start moves to the end of the range
        {"the same at 207 bar", ph2, {997.0}, {"TOLUENE", "NITROGEN"}, {0.76357330856097583, 0.3070631788998146},
         207.0, 0.205666488525},
        // H 0 (and 1e-9) as a vapour at 534.003 C: an answer's H is measured on a scale that does
        // not vanish with H
        {"methanol with benzene by an enthalpy of zero at 1 bar", ph2, {534.00315}, {"METHANOL", "BENZENE"},
         {0.5, 0.5}, 1.0, 0.0},
        {"the same by H 1e-9", ph2, {534.00315}, {"METHANOL", "BENZENE"}, {0.5, 0.5}, 1.0, 1e-9},
        // the vapour past the virial equation's range from -41.78 C down, then a liquid past its
        // critical temperature by Kay's rule from -122.40 C: the answer lies in the window of
        // liquids below, down to -146.21 C, which a step of 40 K passes over
        {"air with carbon dioxide by its enthalpy at 97.4 bar", ph2, {-141.77549},
         {"NITROGEN", "OXYGEN", "CO2", "WATER"}, {0.35111926306078939, 0.60793445202902296, 0.040946284910187619, 0.0},
         97.36658169577305, -0.027038619260043032},
        // VF 0 where the TP flash's split jumps from a vapour past the virial equation's range
        // (from 32.08 bar up) to a liquid alone, at its bubble pressure
        {"brine beside toluene at 170.8 C, its bubble pressure", tv2, {35.427284},
         {"WATER", "ETHANOL", "H+", "TOLUENE", "CL-"},
         {0.57249457219381605, 1.4803622033569049e-05, 0.0020777074873558135, 0.42333520920943873,
          0.0020777074873558135},
         170.79144021056209, 0.0},
    };
    const std::vector<double> temperatures{-250, -200, -160, -120, -80, -40, 0, 25, 60, 100, 150, 250, 400, 700},
        pressures{1e-5, 1e-3, 0.02, 0.1, 0.5, 1, 5, 15, 40, 100, 300};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        use(row.names);
        const bool byP = row.form.given == Given::TV;
        const Form tp{Given::TP, row.form.three, false};
        for (double start : byP ? pressures : temperatures) {
            SCOPED_TRACE(testing::Message() << "from " << start);
            const Answer own = byP ? flash(tp, row.a, start, row.z, 0.0) : flash(tp, start, row.a, row.z, 0.0);
            const Answer r = flash(row.form, row.a, row.b, row.z, start);
            ASSERT_EQ(r.status, 0) << (own.status == 0 ? "a start that evaluates: " : "") << r.cause;
            expectSound(row.form, r, row.z, row.b);
            const double open = byP ? r.p : r.t;
            const bool known = std::any_of(row.answers.begin(), row.answers.end(), [&](double v) {
                return std::fabs(open - v) <= 1e-5 * std::max(1.0, std::fabs(v));
            });
            EXPECT_TRUE(known) << "answers " << open;
        }
    }
}

// ---- the flashes' own check ---------------------------------------------------------------

using routinetest::mixtureOf;

TEST_F(FlashAnswers, TheCheckTurnsDownAnAnswerOffItsSpecification) {
    using routines::flash::Specification;
    const routines::flash::Mixture m = mixtureOf({"BENZENE", "TOLUENE"});
    const double z[2] = {0.2, 0.8};
    routines::flash::Flash f(m, z, 1);
    Specification tp;
    tp.t = 104.0;
    tp.p = 1.01325;
    ASSERT_TRUE(f.solve(tp, 0.0));
    const routines::flash::Split good = f.split();
    ASSERT_GT(good.beta[0], 0.1);
    ASSERT_LT(good.beta[0], 0.9);
    EXPECT_TRUE(routines::flash::meetsSpecification(m, z, good, tp));

    // the same point as the answer of PV and PH flashes
    Specification pv{Specification::Kind::PV, 0.0, tp.p, 0.0, good.beta[0]};
    EXPECT_TRUE(routines::flash::meetsSpecification(m, z, good, pv));
    Specification ph{Specification::Kind::PH, 0.0, tp.p, f.enthalpy(), 0.0};
    EXPECT_TRUE(routines::flash::meetsSpecification(m, z, good, ph));

    // a search that stopped where VF jumps: the split's own VF is not the one asked
    pv.vf += 1e-6;
    EXPECT_FALSE(routines::flash::meetsSpecification(m, z, good, pv));
    ph.h += 1e-6 * std::fabs(ph.h);
    EXPECT_FALSE(routines::flash::meetsSpecification(m, z, good, ph));
    Specification otherT = tp;
    otherT.t += 1e-9;
    EXPECT_FALSE(routines::flash::meetsSpecification(m, z, good, otherT));

    struct Fault {
        const char* what;
        void (*apply)(routines::flash::Split&);
    };
    const Fault faults[] = {
        {"a fraction moved: the balance breaks", [](routines::flash::Split& s) { s.beta[0] += 1e-7; }},
        {"a vapour off its balance", [](routines::flash::Split& s) { s.comp[0][0] *= 1 + 1e-7; }},
        {"both phases moved along the balance, off equilibrium",
         [](routines::flash::Split& s) {
             const double d = 1e-6;
             s.comp[0][0] += d, s.comp[0][1] -= d;
             const double l = s.beta[1] / s.beta[0];
             s.comp[1][0] -= d / l, s.comp[1][1] += d / l;
         }},
        {"a fraction outside 0 to 1", [](routines::flash::Split& s) { s.beta[0] = -0.1; }},
        {"a value not finite", [](routines::flash::Split& s) { s.comp[1][1] = std::nan(""); }},
    };
    for (const Fault& fault : faults) {
        routines::flash::Split bad = good;
        fault.apply(bad);
        EXPECT_FALSE(routines::flash::meetsSpecification(m, z, bad, tp)) << fault.what;
    }

    // A liquid short of its bubble point is no answer for VF 0, however little short (1e-7 K:
    // its first vapour sums to 1 - 2.8e-9), nor a vapour just past its dew point one for VF 1;
    // the refusal shows the sum to the digits that set it below what the check asks.
    for (double vf : {0.0, 1.0}) {
        const Specification atBoundary{Specification::Kind::PV, 0.0, tp.p, 0.0, vf};
        routines::flash::Flash boundary(m, z, 1);
        ASSERT_TRUE(boundary.solve(atBoundary, 25.0)) << boundary.cause();
        for (double dt : {1e-7, 1e-6, 1e-5}) {
            SCOPED_TRACE(testing::Message() << (vf == 0.0 ? "short of the bubble point by " : "past the dew point by ")
                                            << dt << " K");
            routines::flash::Flash beside(m, z, 1);
            const Specification there{Specification::Kind::TP, boundary.t() + (vf == 0.0 ? -dt : dt), tp.p, 0.0, 0.0};
            ASSERT_TRUE(beside.solve(there, 0.0)) << beside.cause();
            ASSERT_EQ(beside.fraction(0), vf);
            routines::flash::Refusal why;
            EXPECT_FALSE(routines::flash::meetsSpecification(m, z, beside.split(), atBoundary, nullptr, &why));
            const std::size_t at = why.cause.find("sums to ");
            EXPECT_NE(at, std::string::npos) << why.cause;
            if (at != std::string::npos) {
                EXPECT_LT(std::stod(why.cause.substr(at + 8)), 1.0 - routines::flash::kAnswerTolerance) << why.cause;
            }
        }
    }
}

// Every refusal of the check names the state of the split it turns down and what fails there:
// the phase, the component, and the two values compared, each to as many digits as tell them
// apart.
TEST_F(FlashAnswers, TheCheckSaysWhereAndWhatFails) {
    using routines::flash::Specification;
    using routines::flash::Split;
    using Kind = Specification::Kind;
    const routines::flash::Mixture m = mixtureOf({"BENZENE", "TOLUENE"});
    const double z[2] = {0.2, 0.8};
    const Specification tp{Kind::TP, 104.0, 1.01325, 0.0, 0.0};
    routines::flash::Flash f(m, z, 1);
    ASSERT_TRUE(f.solve(tp, 0.0)) << f.cause();
    const Split good = f.split();
    const double vf = good.beta[0], h = f.enthalpy();
    struct Row {
        const char* what;
        Specification spec;
        void (*apply)(Split&);
        std::vector<std::string> says;  // beside the state
    };
    const auto none = [](Split&) {};
    const Row rows[] = {
        {"a VF off the one asked", {Kind::PV, 0.0, tp.p, 0.0, vf + 1e-6}, none, {"the split", "has VF ", ", where ", " was asked"}},
        {"an H off the one asked", {Kind::PH, 0.0, tp.p, h * (1 + 1e-6), 0.0}, none, {"the split", "has H ", " was asked"}},
        {"another T", {Kind::TP, 104.000000001, tp.p, 0.0, 0.0}, none, {"is not at the T asked (104.000000001 C)"}},
        {"a fraction outside 0 to 1", tp, [](Split& s) { s.beta[0] = -0.1; },
         {"the fraction of the vapour", "is -0.1, outside 0 to 1"}},
        {"a value not finite", tp, [](Split& s) { s.comp[1][1] = std::nan(""); },
         {"the mole fraction of component 2 in the liquid", "nan"}},
        {"a vapour off its balance", tp, [](Split& s) { s.comp[0][0] *= 1 + 1e-7; },
         {"the phases", "do not balance the feed in component 1 (they hold 0.2000000", ", the feed 0.2)"}},
        {"both phases moved along the balance, off equilibrium", tp,
         [](Split& s) {
             const double d = 1e-6, l = s.beta[1] / s.beta[0];
             s.comp[0][0] += d, s.comp[0][1] -= d;
             s.comp[1][0] -= d / l, s.comp[1][1] += d / l;
         },
         {"the vapour and the liquid", "are not in equilibrium in component 1 (y ", ", K x "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Split bad = good;
        row.apply(bad);
        routines::flash::Refusal why;
        ASSERT_FALSE(routines::flash::meetsSpecification(m, z, bad, row.spec, nullptr, &why));
        EXPECT_NE(why.cause.find(" at 104 C and 1.01325 bar"), std::string::npos) << why.cause;
        for (const std::string& part : row.says) EXPECT_NE(why.cause.find(part), std::string::npos) << why.cause;
    }
}

// An incipient phase is checked as a present one: at a bubble point the vapour that would
// form, at a dew point the liquid, in the three-phase model the second liquid that is absent.
TEST_F(FlashAnswers, TheCheckTurnsDownAnIncipientPhaseOffEquilibrium) {
    using routines::flash::Specification;
    using Kind = Specification::Kind;
    const routines::flash::Mixture m = mixtureOf({"WATER", "METHANOL"});
    const double z[2] = {0.6, 0.4};
    struct Boundary {
        const char* what;
        int liquids;
        double vf;
        int phase;  // the incipient one
    };
    for (const Boundary& b : {Boundary{"bubble point: the vapour", 1, 0.0, 0}, Boundary{"dew point: the liquid", 1, 1.0, 1},
                              Boundary{"three phases at the bubble point: the vapour", 2, 0.0, 0},
                              Boundary{"three phases at the bubble point: the second liquid", 2, 0.0, 2}}) {
        SCOPED_TRACE(b.what);
        routines::flash::Flash f(m, z, b.liquids);
        const Specification pv{Kind::PV, 0.0, 1.01325, 0.0, b.vf};
        ASSERT_TRUE(f.solve(pv, 25.0)) << f.cause();
        const routines::flash::Split good = f.split();
        ASSERT_TRUE(routines::flash::meetsSpecification(m, z, good, pv));
        // moved along its sum: no balance or sum sees it, only its equilibrium with the rest
        routines::flash::Split moved = good;
        moved.comp[b.phase][0] *= 1 + 1e-6;
        moved.comp[b.phase][1] -= moved.comp[b.phase][0] - good.comp[b.phase][0];
        routines::flash::Refusal why;
        EXPECT_FALSE(routines::flash::meetsSpecification(m, z, moved, pv, nullptr, &why));
        EXPECT_NE(why.cause.find("equilibrium"), std::string::npos) << why.cause;
    }
}

// An absent phase sums to no more than the feed: where it would sum to more, it forms. A
// liquid-only answer of the TP flash, moved to another T with its vapour in equilibrium with it
// there (y = K x by the K-value routine), still balances the feed (the vapour has no amount), its
// liquid still sums like the feed and y = K x holds: 5 K lower it is the answer there, 5 K higher,
// past the bubble point, its vapour sums to more than the feed and the TP flash there has a
// vapour. Fed as fractions and as amounts summing to 2.
TEST_F(FlashAnswers, TheCheckTurnsDownAnAbsentPhaseThatWouldForm) {
    using routines::flash::Specification;
    using Kind = Specification::Kind;
    const routines::flash::Mixture m = mixtureOf({"WATER", "METHANOL"});
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "the feed scaled by " << scale);
        const double z[2] = {0.6 * scale, 0.4 * scale};
        routines::flash::Flash bubble(m, z, 1);
        ASSERT_TRUE(bubble.solve({Kind::PV, 0.0, 1.01325, 0.0, 0.0}, 25.0)) << bubble.cause();
        const Specification below{Kind::TP, bubble.t() - 1.0, 1.01325, 0.0, 0.0};
        routines::flash::Flash liquid(m, z, 1);
        ASSERT_TRUE(liquid.solve(below, 0.0)) << liquid.cause();
        ASSERT_EQ(liquid.fraction(0), 0.0);
        for (double dt : {-5.0, 5.0}) {
            SCOPED_TRACE(testing::Message() << "moved by " << dt << " K");
            const Specification tp{Kind::TP, below.t + dt, below.p, 0.0, 0.0};
            routines::flash::Split moved = liquid.split();
            moved.t = tp.t;
            std::vector<double> k(2);
            ASSERT_TRUE(routines::flash::kValues(m, tp.t, tp.p, moved.comp[1].data(), k.data()));
            for (std::size_t i = 0; i < 2; ++i) moved.comp[0][i] = k[i] * moved.comp[1][i];
            const double vapourSum = (moved.comp[0][0] + moved.comp[0][1]) / scale;
            routines::flash::Flash there(m, z, 1);
            ASSERT_TRUE(there.solve(tp, 0.0)) << there.cause();
            routines::flash::Refusal why;
            const bool met = routines::flash::meetsSpecification(m, z, moved, tp, nullptr, &why);
            if (dt < 0.0) {
                EXPECT_LT(vapourSum, 1.0);
                EXPECT_EQ(there.fraction(0), 0.0);
                EXPECT_TRUE(met) << why.cause;
            } else {
                EXPECT_GT(vapourSum, 1.0);
                EXPECT_GT(there.fraction(0), 0.0);
                EXPECT_FALSE(met);
                EXPECT_NE(why.cause.find("does not sum as the feed does"), std::string::npos) << why.cause;
            }
        }
    }
}

// A phase present sums like the feed however little of it there is, and a split whose VF lies
// within round-off of 0 or 1 is at the phase boundary, where the phase about to appear sums like
// the feed. Benzene with toluene 0.2/0.8 at 1 atm, 1 K short of its bubble point and 1 K past
// its dew point: y = K x holds between the phase present and the incipient one, which sums to
// less than the feed. Given a vapour of 5e-17 as a VF 0 answer, a liquid of 1e-16 as a VF 1
// answer, or a liquid of 5e-10 beside the vapour as a TP answer, each balances the feed and is in
// equilibrium, and none is an answer.
TEST_F(FlashAnswers, TheCheckHoldsEveryPhaseToItsSumAndTheBoundaryToItsOwn) {
    using routines::flash::Specification;
    using Kind = Specification::Kind;
    const routines::flash::Mixture m = mixtureOf({"BENZENE", "TOLUENE"});
    const double z[2] = {0.2, 0.8}, p = 1.01325;
    routines::flash::Flash bubble(m, z, 1), dew(m, z, 1);
    ASSERT_TRUE(bubble.solve({Kind::PV, 0.0, p, 0.0, 0.0}, 25.0)) << bubble.cause();
    ASSERT_TRUE(dew.solve({Kind::PV, 0.0, p, 0.0, 1.0}, 25.0)) << dew.cause();
    routines::flash::Flash liquid(m, z, 1), vapour(m, z, 1);
    const Specification below{Kind::TP, bubble.t() - 1.0, p, 0.0, 0.0}, above{Kind::TP, dew.t() + 1.0, p, 0.0, 0.0};
    ASSERT_TRUE(liquid.solve(below, 0.0)) << liquid.cause();
    ASSERT_TRUE(vapour.solve(above, 0.0)) << vapour.cause();
    ASSERT_EQ(liquid.fraction(0), 0.0);
    ASSERT_EQ(vapour.fraction(0), 1.0);
    auto sum = [](const std::vector<double>& c) { return c[0] + c[1]; };
    ASSERT_LT(sum(liquid.split().comp[0]), 0.99);
    ASSERT_LT(sum(vapour.split().comp[1]), 0.99);
    EXPECT_TRUE(routines::flash::meetsSpecification(m, z, liquid.split(), below));
    EXPECT_TRUE(routines::flash::meetsSpecification(m, z, vapour.split(), above));

    // The boundary is as wide as the round-off of VF, a few eps: a VF asked (or the split's)
    // inside it is the boundary, one past it leaves a phase present, however little.
    const double eps = std::numeric_limits<double>::epsilon();
    struct Case {
        const char* what;
        const routines::flash::Split& from;
        Specification spec;
        double beta0, beta1;
        const char* cause;
    };
    const Specification pv0{Kind::PV, 0.0, p, 0.0, 0.0}, pv1{Kind::PV, 0.0, p, 0.0, 1.0};
    const Specification pvShortOf1{Kind::PV, 0.0, p, 0.0, 1.0 - 4.0 * eps}, pvPast0{Kind::PV, 0.0, p, 0.0, 4.0 * eps};
    const Specification pvAwayFrom1{Kind::PV, 0.0, p, 0.0, 1.0 - 1e-13}, pvAwayFrom0{Kind::PV, 0.0, p, 0.0, 1e-13};
    const Case cases[] = {
        {"a vapour of round-off as the bubble point", liquid.split(), pv0, 5e-17, 1.0 - 5e-17,
         "short of its bubble point"},
        {"a liquid of round-off as the dew point", vapour.split(), pv1, 1.0 - 1e-16, 1e-16, "past its dew point"},
        {"a liquid of 5e-10 beside the vapour", vapour.split(), above, 1.0 - 5e-10, 5e-10,
         "present at 5e-10 of the feed, sums to 0."},
        // the split's own VF off the boundary by more than round-off, the VF asked at it
        {"VF 1 asked, a vapour alone of VF 1 - 1e-13", vapour.split(), pv1, 1.0 - 1e-13, 0.0, "past its dew point"},
        {"VF 0 asked, a liquid alone of VF 1e-13", liquid.split(), pv0, 1e-13, 0.0, "short of its bubble point"},
        // a VF asked within round-off of the boundary
        {"VF 1 - 4 eps asked, a vapour alone", vapour.split(), pvShortOf1, 1.0 - 4.0 * eps, 0.0, "past its dew point"},
        {"VF 4 eps asked, a liquid alone", liquid.split(), pvPast0, 4.0 * eps, 0.0, "short of its bubble point"},
        // past it: a liquid of 1e-13 of the feed is present
        {"VF 1 - 1e-13 asked, a vapour alone", vapour.split(), pvAwayFrom1, 1.0 - 1e-13, 0.0,
         "does not sum as the feed does"},
        {"VF 1e-13 asked, a liquid alone", liquid.split(), pvAwayFrom0, 1e-13, 0.0, "does not sum as the feed does"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        routines::flash::Split s = c.from;
        s.beta[0] = c.beta0;
        s.beta[1] = c.beta1;
        routines::flash::Refusal why;
        EXPECT_FALSE(routines::flash::meetsSpecification(m, z, s, c.spec, nullptr, &why));
        EXPECT_NE(why.cause.find(c.cause), std::string::npos) << why.cause;
    }

    // The routine's own: water, benzene and its ions at 0.186 bar, three phases, VF 0, where the
    // TP form's VF jumps from 0 to 0.52 at 28.71 C. Its split below the jump, with a vapour of
    // 5.6e-17 summing to 0.979 of the feed, was an answer; a VF 0 answer's vapour sums like the feed.
    use({"WATER", "BENZENE", "H+", "OH-"});
    const std::vector<double> brine{0.4483552435405386, 0.4245144383475648, 0.05, 0.05};
    const Answer r = flash({Given::PV, true, false}, 0.1862653928274129, 0.0, brine, 25.0);
    if (r.status == 0) {
        const double zs = brine[0] + brine[1] + brine[2] + brine[3];
        EXPECT_NEAR(r.y[0] + r.y[1] + r.y[2] + r.y[3], zs, 1e-9 * zs) << "the vapour at the bubble point";
    } else {
        EXPECT_NE(r.cause.find("goes from 0 to 0.517436 at 28.7149 C"), std::string::npos) << r.cause;
    }
}

// Where the model could split further, an answer that does not is unstable: one liquid of water
// with benzene where two form (also just inside the gap), the vapour alone where a liquid of
// lower Gibbs energy than its incipient one forms. The two-phase model keeps one liquid, which it
// cannot split.
TEST_F(FlashAnswers, TheCheckTurnsDownAnAnswerThatWouldSplitFurther) {
    using routines::flash::Specification;
    using Kind = Specification::Kind;
    const routines::flash::Mixture m = mixtureOf({"WATER", "BENZENE"});
    {
        const double z[2] = {0.5, 0.5};
        const Specification tp{Kind::TP, 25.0, 1.01325, 0.0, 0.0};
        routines::flash::Flash two(m, z, 1), three(m, z, 2);
        ASSERT_TRUE(two.solve(tp, 0.0)) << two.cause();
        ASSERT_TRUE(three.solve(tp, 0.0)) << three.cause();
        ASSERT_GT(three.fraction(2), 0.1);
        // the two-phase model's one liquid as an answer of the three-phase model
        routines::flash::Split one = two.split();
        one.liquids = 2;
        one.comp[2] = one.comp[1];
        routines::flash::Refusal why;
        EXPECT_FALSE(routines::flash::meetsSpecification(m, z, one, tp, nullptr, &why));
        EXPECT_NE(why.cause.find("not stable"), std::string::npos) << why.cause;
        EXPECT_TRUE(routines::flash::meetsSpecification(m, z, two.split(), tp));
        // the same liquid given as two liquids of one composition is still one liquid
        routines::flash::Split halves = one;
        halves.beta[2] = halves.beta[1] = 0.5 * one.beta[1];
        EXPECT_FALSE(routines::flash::meetsSpecification(m, z, halves, tp, nullptr, &why));
        EXPECT_NE(why.cause.find("not stable"), std::string::npos) << why.cause;

        // Just inside the gap: benzene 1e-4 and 1e-6 (relatively) past its solubility in water,
        // the model's, from the water-rich liquid of its three-phase flash. One liquid there is
        // not the answer of the three-phase model; just below the solubility it is.
        const int waterRich = three.x(1)[0] > three.x(2)[0] ? 1 : 2;
        const double solubility = three.x(waterRich)[1] / (three.x(waterRich)[0] + three.x(waterRich)[1]);
        EXPECT_NEAR(solubility, 4.1e-4, 0.6e-4) << "the handbook's (IUPAC-NIST solubility series)";
        for (double past : {1e-4, 1e-6, -1e-4}) {
            SCOPED_TRACE(testing::Message() << "benzene " << past << " past its solubility");
            const double xb = solubility * (1.0 + past), near[2] = {1.0 - xb, xb};
            routines::flash::Flash single(m, near, 1);
            ASSERT_TRUE(single.solve(tp, 0.0)) << single.cause();
            ASSERT_EQ(single.fraction(0), 0.0);
            routines::flash::Split alone = single.split();
            alone.liquids = 2;
            alone.comp[2] = alone.comp[1];
            routines::flash::Refusal reason;
            const bool met = routines::flash::meetsSpecification(m, near, alone, tp, nullptr, &reason);
            EXPECT_EQ(met, past < 0.0) << reason.cause;
            if (past > 0.0) {
                EXPECT_NE(reason.cause.find("not stable"), std::string::npos) << reason.cause;
            }
        }
    }
    {
        // water with benzene at 16.2 bar and 170 C: liquid forms on cooling from 180.8 C, rich
        // in benzene; the vapour alone with its water-rich incipient liquid is not the answer
        const double z[2] = {0.3058972976164529, 0.6941027023835471};
        const Specification tp{Kind::TP, 170.0, 16.21039383680392, 0.0, 0.0};
        routines::flash::Flash f(m, z, 1);
        ASSERT_TRUE(f.solve(tp, 0.0)) << f.cause();
        ASSERT_GT(f.fraction(1), 0.1);
        routines::flash::Split vapour = f.split();
        vapour.beta[0] = 1.0;
        vapour.beta[1] = 0.0;
        vapour.comp[0].assign(z, z + 2);
        // an incipient liquid richer in water: y = K(x) x, summing to less than 1
        std::vector<double>& x = vapour.comp[1];
        x = {0.99, 0.01};
        std::vector<double> k(2);
        for (int it = 0; it < 200; ++it) {
            ASSERT_TRUE(routines::flash::kValues(m, tp.t, tp.p, x.data(), k.data()));
            for (int i = 0; i < 2; ++i) x[static_cast<std::size_t>(i)] = z[i] / k[static_cast<std::size_t>(i)];
        }
        ASSERT_LT(x[0] + x[1], 1.0);
        routines::flash::Refusal why;
        EXPECT_FALSE(routines::flash::meetsSpecification(m, z, vapour, tp, nullptr, &why));
        EXPECT_NE(why.cause.find("not stable"), std::string::npos) << why.cause;
    }
}

// A salt, an acid or a base dissolved in water is one liquid with it, in both models: alone, beside
// an alcohol, or beside an aromatic that forms a liquid of its own. Wherever the two-phase flash
// answers, the three-phase flash answers too; where no second liquid forms, with the same split,
// and where the aromatic's liquid forms, the ions stay with the water (that liquid holds them at
// its own little water's molality). Both answers are sound (expectSound), and the ions' chemical
// potentials are equal in two liquids (equal fugacities).
TEST_F(FlashAnswers, BrinesAreOneLiquidInBothModelsForEveryCombination) {
    struct Electrolyte {
        const char* what;
        const char *cation, *anion;
    };
    struct Solvent {
        const char* what;
        const char* other;  // nullptr: water alone
        double share;       // of the solvent
    };
    const Electrolyte electrolytes[] = {{"NaCl", "NA+", "CL-"}, {"HCl", "H+", "CL-"}, {"NaOH", "NA+", "OH-"}};
    const Solvent solvents[] = {{"water", nullptr, 0.0},          {"water and benzene", "BENZENE", 0.4},
                                {"water and toluene", "TOLUENE", 0.4}, {"water and methanol", "METHANOL", 0.2},
                                {"water and ethanol", "ETHANOL", 0.2}};
    const Form tp2{Given::TP, false, false}, tp3{Given::TP, true, false}, pv2{Given::PV, false, false},
        pv3{Given::PV, true, false};
    int answered = 0;
    for (const Electrolyte& e : electrolytes)
        for (const Solvent& solvent : solvents)
            for (double each : {1e-5, 1e-3, 0.05}) {
                std::vector<std::string> names{"WATER", e.cation, e.anion};
                const double rest = 1.0 - 2.0 * each;
                std::vector<double> z{rest * (1.0 - solvent.share), each, each};
                if (solvent.other) {
                    names.push_back(solvent.other);
                    z.push_back(rest * solvent.share);
                }
                use(names);
                struct Spec {
                    const Form *two, *three;
                    double a, b;
                };
                std::vector<Spec> specs;
                for (double p : {1.0, 10.0}) {
                    for (double t : {0.0, 25.0, 60.0, 100.0, 150.0, 200.0}) specs.push_back({&tp2, &tp3, t, p});
                    for (double vf : {0.0, 0.1, 0.5, 0.9, 0.97}) specs.push_back({&pv2, &pv3, p, vf});
                }
                for (const Spec& spec : specs) {
                    SCOPED_TRACE(std::string(e.what) + " " + std::to_string(each) + " in " + solvent.what + ", " +
                                 givenName(spec.two->given) + " " + std::to_string(spec.a) + ", " +
                                 std::to_string(spec.b));
                    const Answer two = flash(*spec.two, spec.a, spec.b, z, 50.0);
                    const Answer three = flash(*spec.three, spec.a, spec.b, z, 50.0);
                    if (two.status != 0) continue;
                    ++answered;
                    EXPECT_EQ(three.status, 0) << three.cause;
                    if (three.status != 0) continue;
                    expectSound(*spec.two, two, z, spec.b);
                    expectSound(*spec.three, three, z, spec.b);
                    const bool split = three.lf1 > 1e-9 && three.lf2 > 1e-9;
                    if (!split) {
                        const double lf1 = three.lf1 > 1e-9 ? three.lf1 : three.lf2;
                        const std::vector<double>& x = three.lf1 > 1e-9 ? three.x[0] : three.x[1];
                        EXPECT_NEAR(three.t, two.t, 1e-7 * std::max(1.0, std::fabs(two.t)));
                        EXPECT_NEAR(three.vf, two.vf, 1e-8);
                        EXPECT_NEAR(lf1, two.lf1, 1e-8);
                        for (std::size_t i = 0; i < n; ++i) {
                            EXPECT_NEAR(three.y[i], two.y[i], 1e-8) << "y of " << names[i];
                            if (lf1 > 1e-9) {
                                EXPECT_NEAR(x[i], two.x[0][i], 1e-8) << "x of " << names[i];
                            }
                        }
                        continue;
                    }
                    // two liquids: the ions stay with the water, at equal fugacities
                    EXPECT_TRUE(solvent.other && solvent.share > 0.3) << "a second liquid of " << solvent.what;
                    const int watery = three.x[0][0] > three.x[1][0] ? 0 : 1;
                    const double lf[2] = {three.lf1, three.lf2};
                    const std::vector<double> phi1 = coefficients(1, three.t, three.p, three.x[0]);
                    const std::vector<double> phi2 = coefficients(1, three.t, three.p, three.x[1]);
                    for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
                        EXPECT_GT(lf[watery] * three.x[watery][i], 0.99 * z[i]) << names[i] << " with the water";
                        EXPECT_NEAR(phi1[i] * three.x[0][i], phi2[i] * three.x[1][i], 1e-8 * phi1[i] * three.x[0][i])
                            << "fugacity of " << names[i];
                    }
                }
            }
    // Most of the table has an answer (885 of its 990 specifications: the two-phase model's one
    // liquid beside an aromatic jumps between branches, and near dryness the liquid of the most
    // concentrated feeds is past water's critical temperature).
    EXPECT_GT(answered, 800);
}

// Two liquids close to their critical point (a component whose NRTL pair with water, the same
// both ways, lies just past the point where a liquid of equal parts splits): the three-phase
// flash finds both, less than 1e-2 apart in composition, and mirror images of each other, as
// the pair is; the two-phase flash keeps one liquid.
TEST_F(FlashAnswers, TwoLiquidsCloseToTheirCriticalPointAreTwo) {
    eqx::ComponentData d = *routines::thermo::builtinComponent("METHANOL");
    d.tauToWater = d.tauFromWater = 1.2802;  // the critical point lies at 1.28018 for alpha 0.3
    d.alphaWater = 0.3;
    eqx::Flowsheet::current().setComponentData("SPLITTING", d);
    use({"WATER", "SPLITTING"});
    const std::vector<double> z{0.5, 0.5};
    const Form three{Given::TP, true, false}, two{Given::TP, false, false};
    const Answer r = flash(three, 25.0, 1.0, z, 0.0);
    ASSERT_EQ(r.status, 0) << r.cause;
    expectSound(three, r, z, 0.0);
    EXPECT_GT(r.lf1, 0.4);
    EXPECT_GT(r.lf2, 0.4);
    const double apart = std::fabs(r.x[0][0] - r.x[1][0]);
    EXPECT_GT(apart, 1e-3);
    EXPECT_LT(apart, 1e-2);
    EXPECT_NEAR(r.x[0][0], r.x[1][1], 1e-7) << "mirror images";
    const Answer one = flash(two, 25.0, 1.0, z, 0.0);
    ASSERT_EQ(one.status, 0) << one.cause;
    EXPECT_EQ(one.x[0][0], 0.5);
}

// Every refusal names its cause: a state that is not physical, an answer that does not exist,
// one outside the model's range (the virial vapour past half its critical density, a liquid past
// its critical temperature, present or about to form), and the routines' other refusals.
TEST_F(FlashAnswers, EveryRefusalNamesItsCause) {
    struct Row {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> z;
        Form form;
        double a, b, start;
        const char* cause;
    };
    const Form tp{Given::TP, false, false}, tp3{Given::TP, true, false}, pv{Given::PV, false, false},
        ph{Given::PH, true, false}, tv{Given::TV, false, false}, tv3{Given::TV, true, false};
    const double nan = std::nan("");
    const std::vector<std::string> wm{"WATER", "METHANOL"}, nw{"NITROGEN", "WATER"}, cm{"CO2", "METHANOL"},
        wc{"WATER", "CO2"}, cn{"CO2", "NITROGEN"};
    const Row rows[] = {
        {"below absolute zero", wm, {0.5, 0.5}, tp, -300.0, 1.0, 0.0, "temperature -300 C is not above absolute zero"},
        {"no pressure", wm, {0.5, 0.5}, tp3, 25.0, 0.0, 0.0, "pressure 0 bar is not above zero"},
        {"a pressure not finite", wm, {0.5, 0.5}, pv, nan, 0.5, 25.0, "pressure nan bar is not above zero"},
        {"a vapour fraction past 1", wm, {0.5, 0.5}, pv, 1.0, 1.5, 25.0, "vapour fraction 1.5 is outside 0 to 1"},
        {"a negative amount", wm, {0.5, -0.1}, tp, 25.0, 1.0, 0.0, "mole fraction of component 2 is -0.1"},
        {"ions beside ethanol, without water", {"NA+", "CL-", "ETHANOL", "WATER"}, {0.1, 0.1, 0.8, 0.0}, tp, 25.0, 1.0,
         0.0, "the feed holds ions but no water"},
        {"the same, three phases, by PV", {"NA+", "CL-", "ETHANOL"}, {0.1, 0.1, 0.8}, Form{Given::PV, true, false},
         1.0, 0.5, 25.0, "the feed holds ions but no water"},
        {"an enthalpy no temperature reaches", wm, {0.5, 0.5}, ph, 1.0, 5.0, 25.0, "no temperature from"},
        {"the first dew pressure past the virial vapour", nw, {0.537, 0.463}, tv, 285.53, 1.0, 1.0,
         "virial equation's range"},
        {"the same, three phases", nw, {0.537, 0.463}, tv3, 285.53, 1.0, 1.0, "virial equation's range"},
        {"a vapour at 2000 bar", nw, {0.537, 0.463}, tp, 285.53, 2000.0, 0.0, "virial equation's range"},
        {"a liquid of carbon dioxide past its critical temperature", cm, {0.95, 0.05}, tp, 45.0, 100.0, 0.0,
         "past its critical temperature"},
        // A base of 400 mol/kg beside methanol: the tangent-plane test's trials from it run past
        // the doubles, and no distance of a liquid of lower Gibbs energy is known.
        {"a liquid whose stability test has no value", {"NA+", "WATER", "METHANOL", "OH-"},
         {0.4673913901125032, 0.0651980206219068, 1.919915308670232e-05, 0.4673913901125032}, tp3, -28.355471647564546,
         0.6649050817390051, 0.0, "the tangent-plane test at -28.3555 C and 0.664905 bar has no value"},
        // An incipient phase is inside the range or there is no answer. Water with carbon dioxide
        // at 250 C boils at 199.5 bar, inside the range of carbon dioxide's vapour (208 bar), but
        // the vapour that would form there holds only to 187 bar; carbon dioxide with nitrogen
        // at 78 bar would condense at 32.5 C into a liquid whose critical temperature by Kay's
        // rule is 30.4 C. From either side of the boundary.
        {"a bubble pressure whose vapour lies past the virial equation's range", wc, {0.9944, 0.0056}, tv, 250.0, 0.0,
         1.0, "virial equation's range"},
        {"the same bubble pressure, searched from above", wc, {0.9944, 0.0056}, tv, 250.0, 0.0, 200.0,
         "virial equation's range"},
        {"a dew point whose liquid lies past its critical temperature", cn, {0.98, 0.02}, pv, 78.0, 1.0, 25.0,
         "past its critical temperature"},
        {"the same dew point, searched from above", cn, {0.98, 0.02}, pv, 78.0, 1.0, 100.0,
         "the liquid at 32.5251 C and 78 bar is past its critical temperature by Kay's rule (30.4285 C)"},
        // A search that finds no answer says what it searched, what the TP form gave, and where the
        // model has none, naming a state inside each stretch: air with a little carbon dioxide and
        // water at 228 bar is all vapour from 189.521 C up, its vapour below lies past the virial
        // equation's range down to -166.148 C, and below no split converges.
        {"no T gives VF 0.3, and below 189.521 C the model has no answer", {"NITROGEN", "OXYGEN", "CO2", "WATER"},
         {0.7, 0.2, 0.09, 0.01}, pv, 228.0, 0.3, 75.0,
         "no temperature from -223.43 to 1000 C gives VF 0.3 at 228 bar (all vapour, past the dew point at 189.521 "
         "C); below -166.148 C the model has no answer: no split converged at -176.148 C and 228 bar; from -166.148 to "
         "189.521 C the model has no answer: the vapour at 185 C"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        use(r.names);
        const Answer a = flash(r.form, r.a, r.b, r.z, r.start);
        EXPECT_EQ(a.status, ZQ_ProcedureType::kRoutineFailed);
        EXPECT_NE(a.cause.find(r.cause), std::string::npos) << a.cause;
        // the edge where the answers end is inside the range, not past it
        EXPECT_EQ(a.cause.find("at 189.521 C and"), std::string::npos) << a.cause;
    }
    // the K-value routine, the three-phase flash's liquid rule, the local flash routines
    use(wm);
    auto failure = [&](auto* p) {
        eqx::routines::clearFailureCause();
        int status = 0;
        std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
        int pos = 0;
        status = p->EvaluateResiduals(r.data(), pos);
        owned.push_back(p);
        EXPECT_EQ(status, ZQ_ProcedureType::kRoutineFailed);
        return eqx::routines::failureCause();
    };
    EXPECT_NE(failure(argbinding::emitted<ZQProc_PKVALUES>(cl, {bound(var(-300.0)), bound(var(1.0)), vec(vars({0.5, 0.5})),
                                                               vec(vars({0.5, 0.5})), vec(vars({0.0, 0.0}))}))
                  .find("not above absolute zero"),
              std::string::npos);
    liqMethod.SetCurrentValue("Volume");
    EXPECT_NE(failure(argbinding::emitted<ZQProc_PFLASH3KC>(
                  cl, {bound(var(25.0)), bound(var(1.0)), vec(vars({0.5, 0.5})), bound(&rigor), bound(&liqMethod),
                       vec({&key}), vec(vars({0, 0})), vec(vars({0, 0})), vec(vars({0, 0})), bound(var(0)),
                       bound(var(0)), bound(var(0)), bound(var(0)), bound(var(0))}))
                  .find("\"Volume\" is neither"),
              std::string::npos);
    EXPECT_NE(failure(argbinding::emitted<ZQProc_PKVALUESL>(cl, {bound(var(25.0)), bound(var(1.0)), bound(var(1e9)),
                                                                argbinding::integer(1), vec(vars({0.0, 0.0}))}))
                  .find("no parameter set 1e+09"),
              std::string::npos);
}

// The model's range where the handbook puts it. A vapour holds to half its critical density,
// P = R T / (2 Vc - B): Vc by Kay's rule over Zc R Tc / Pc with Pitzer's Zc = 0.2905 - 0.085
// omega, B by Lewis's rule over Pitzer's correlation (Abbott's form), each from the critical
// constants of Poling, Prausnitz and O'Connell (The Properties of Gases and Liquids, 5th ed.,
// appendix A). The TP flash answers a vapour at 0.99 of that pressure and refuses it at 1.01,
// for pure vapours and mixtures, whatever the feed's sum. And the flashes answer up to 1000 C.
TEST_F(FlashAnswers, TheRangeEndsWhereTheHandbookPutsIt) {
    struct Critical {
        const char* name;
        double tc, pc, omega;  // K, bar
    };
    const Critical handbook[] = {{"WATER", 647.14, 220.64, 0.344},  {"METHANOL", 512.64, 80.97, 0.565},
                                 {"BENZENE", 562.05, 48.95, 0.210}, {"NITROGEN", 126.20, 33.98, 0.037},
                                 {"CO2", 304.12, 73.74, 0.225}};
    const double r = 0.08314462618;  // bar m3 / (kmol K)
    auto halfCriticalDensity = [&](const std::vector<std::string>& names, const std::vector<double>& y, double t) {
        const double tk = t + 273.15;
        double sum = 0.0, vc = 0.0, b = 0.0;
        for (double v : y) sum += v;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Critical* c = nullptr;
            for (const Critical& h : handbook)
                if (names[i] == h.name) c = &h;
            if (!c) {
                ADD_FAILURE() << names[i] << " has no critical constants here";
                return 0.0;
            }
            const double rtp = r * c->tc / c->pc, tr = tk / c->tc;
            vc += y[i] / sum * (0.2905 - 0.085 * c->omega) * rtp;
            const double b0 = 0.083 - 0.422 / std::pow(tr, 1.6), b1 = 0.139 - 0.172 / std::pow(tr, 4.2);
            b += y[i] / sum * rtp * (b0 + c->omega * b1);
        }
        return r * tk / (2.0 * vc - b);
    };
    // The TP flash of a feed (scaled by 0.5, 1 and 2) answers a vapour at (tIn, pIn) and refuses
    // it at (tOut, pOut) with a cause that names the range.
    const Form tp{Given::TP, false, false};
    auto border = [&](const char* what, const std::vector<std::string>& names, const std::vector<double>& z0,
                      double tIn, double pIn, double tOut, double pOut, const char* cause) {
        use(names);
        for (double scale : {0.5, 1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << what << ", the feed scaled by " << scale);
            std::vector<double> z = z0;
            for (double& v : z) v *= scale;
            const Answer inside = flash(tp, tIn, pIn, z, 0.0);
            ASSERT_EQ(inside.status, 0) << inside.cause;
            EXPECT_EQ(inside.vf, 1.0);
            const Answer outside = flash(tp, tOut, pOut, z, 0.0);
            EXPECT_EQ(outside.status, ZQ_ProcedureType::kRoutineFailed);
            EXPECT_NE(outside.cause.find(cause), std::string::npos) << outside.cause;
        }
    };
    struct Vapour {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> y;
        double t;  // C
    };
    const Vapour vapours[] = {
        {"water", {"WATER"}, {1.0}, 500.0},
        {"methanol", {"METHANOL"}, {1.0}, 400.0},
        {"benzene", {"BENZENE"}, {1.0}, 500.0},
        {"nitrogen", {"NITROGEN"}, {1.0}, 285.53},
        {"carbon dioxide", {"CO2"}, {1.0}, 100.0},
        {"nitrogen with water", {"NITROGEN", "WATER"}, {0.537, 0.463}, 285.53},
        {"nitrogen, carbon dioxide and water", {"NITROGEN", "CO2", "WATER"}, {0.5, 0.2, 0.3}, 300.0},
    };
    for (const Vapour& v : vapours) {
        const double limit = halfCriticalDensity(v.names, v.y, v.t);
        border(v.what, v.names, v.y, v.t, 0.99 * limit, v.t, 1.01 * limit, "virial equation's range");
    }
    border("nitrogen by 1000 C", {"NITROGEN"}, {1.0}, 999.0, 1.0, 1000.5, 1.0, "past the flashes' range");
    border("water by 1000 C", {"WATER"}, {1.0}, 999.0, 1.0, 1000.5, 1.0, "past the flashes' range");
}

}  // namespace
}  // namespace proctest
