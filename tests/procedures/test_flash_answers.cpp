// Every two- and three-phase flash routine, through its binding, over feeds of the routines'
// own components and specifications at and beside the phase boundaries: a call either fails
// or its answer meets what it was given, balances the feed, sums as the phases present must,
// and its phases are in equilibrium by the K-value routine, the fugacity routines (f_V = f_L)
// and the activity routine (gamma = phi_L(x) / phi_L(pure)). Bubble and dew points, PH at a
// saturated enthalpy and TP everywhere must succeed.
//
// In-process as well: the flashes' own check of an answer (flash::meetsSpecification) turns
// down a point off its specification, off its balance or off equilibrium.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/flash_model.h"
#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/reaction_support_procs.h"
#include "procedures/support/arg_binding.h"
#include "procedures/support/test_procs.h"

namespace proctest {
namespace {

using argbinding::Arg;
using argbinding::bound;
using argbinding::vec;

// Which pair a flash is given, as flash() reads it: TP gives temperature and pressure, PH gives
// pressure and enthalpy, PV gives pressure and vapour fraction, and TV gives temperature and
// vapour fraction.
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

// three selects the three-phase classes and adds a second liquid. polymer selects the polymer
// classes and binds its own three extra inputs in place of the three-phase settings.
struct Form {
    Given given;
    bool three, polymer;
};

// One routine answer in the flashes' output order, with the fractions the equations read.
struct Answer {
    // status stays -1 until a routine has been evaluated, and on a non-zero status every other
    // field keeps its zero. lf1 is never read from the routine; it is derived as 1 - vf - lf2.
    int status = -1;
    double t = 0, p = 0, vf = 0, lf1 = 0, lf2 = 0, hv = 0, hl[2] = {};
    std::vector<double> y, x[2];
};

// p is the pressure at which this feed's bubble, dew, TP and PH points are taken.
struct Feed {
    const char* label;
    std::vector<std::string> names;
    std::vector<double> z;
    double p;
};

struct FlashAnswers : ProcedureTest {
    ZQ_COMPONENTLISTNAME* cl = nullptr;
    std::size_t n = 0;
    // The three-phase, non-polymer flashes bind these as text inputs. SetUp sets rigor and
    // liqMethod; key keeps the value it was made with and is bound as a one-element vector.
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
        // Builds and binds a P against the current list cl. The fixture takes ownership, so
        // TearDown releases it.
        P* p = argbinding::emitted<P>(cl, args);
        owned.push_back(p);
        std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
        int pos = 0;
        status = p->EvaluateResiduals(r.data(), pos);
        // Each output value is taken as the bound output variable's current value less its
        // residual. The outputs sit right after the bound inputs in m_ppElements.
        for (std::size_t k = 0; k < r.size(); ++k) r[k] = p->m_ppElements[p->m_nBoundInputs + k]->Real() - r[k];
        return r;
    }

    // The flash of a form at the given pair (a, b), searching from `start` where it searches.
    Answer flash(const Form& f, double a, double b, const std::vector<double>& z, double start) {
        // The argument order must match the flash classes' argument lists. It is the given pair
        // and the feed, then the polymer or three-phase extras, then the trailing scalars and
        // vectors bound to fresh variables.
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
        if (f.given != Given::TP) args.push_back(bound(var(start)));
        if (f.given == Given::PH) args.push_back(bound(var(0.5)));
        for (int k = 0; k < phases; ++k) args.push_back(vec(vars(std::vector<double>(n, 0.3))));
        if (f.given == Given::TP) args.push_back(bound(var(0.5)));
        if (f.three) args.push_back(bound(var(0.2)));
        for (int k = 0; k < phases; ++k) args.push_back(bound(var(0.0)));

        Answer r;
        std::vector<double> v;
        switch (f.given) {
// Each class is a separate type, so the macro expands to one case per given pair. Inside each
// case, the three and polymer flags choose among that pair's four classes.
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
        // On failure the answer carries only the status.
        if (r.status != 0) return r;
        std::size_t k = 0;
        // Outputs are read in the routines' order. Example for a two-phase PH with n = 2: v = {T,
        // VF, y1, y2, x1, x2, HV, HL}. PV starts with T, and TV starts with P. TP reads neither
        // and finds VF after the compositions.
        r.t = f.given == Given::TP || f.given == Given::TV ? a : v[k++];
        r.p = f.given == Given::TV ? v[k++] : (f.given == Given::TP ? b : a);
        if (f.given == Given::PH) r.vf = v[k++];
        // For PV and TV the vapour fraction is the given b itself.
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
        // Two-phase answers keep lf2 at 0, so there lf1 is 1 - vf.
        r.lf1 = 1.0 - r.vf - r.lf2;
        return r;
    }

    // which selects ZQProc_PFUGA_VAP (0), ZQProc_PFUGA_LIQ (1) or ZQProc_PACT_COEFF_LIQ (2), each
    // with a zeroed output vector. Any other value returns an empty vector, and the status check
    // then fails.
    std::vector<double> coefficients(int which, double t, double p, const std::vector<double>& x) {
        const std::vector<Arg> args{bound(var(t)), bound(var(p)), vec(vars(x)), vec(vars(std::vector<double>(n, 0.0)))};
        int status = -1;
        std::vector<double> r;
        if (which == 0) r = routineValues<ZQProc_PFUGA_VAP>(args, status);
        if (which == 1) r = routineValues<ZQProc_PFUGA_LIQ>(args, status);
        if (which == 2) r = routineValues<ZQProc_PACT_COEFF_LIQ>(args, status);
        EXPECT_EQ(status, 0);
        return r;
    }

    // x is bound as two vectors and the output starts at 1.0 per component. The answer comes back
    // per component in the order of x.
    std::vector<double> kValues(double t, double p, const std::vector<double>& x) {
        int status = -1;
        const auto r = routineValues<ZQProc_PKVALUES>({bound(var(t)), bound(var(p)), vec(vars(x)), vec(vars(x)),
                                                       vec(vars(std::vector<double>(n, 1.0)))},
                                                      status);
        EXPECT_EQ(status, 0);
        return r;
    }

    // Everything a successful answer must meet, each relation computed here from the routines.
    void expectSound(const Form& f, const Answer& r, const std::vector<double>& z, double given) {
        // tol is relative throughout: each check scales it by the quantities compared. The only
        // absolute floor is 1e-14 in the balance, for a zero feed fraction.
        const double tol = 1e-9;
        const int liquids = f.three ? 2 : 1;
        const double frac[3] = {r.vf, r.lf1, r.lf2};
        for (int j = 0; j <= liquids; ++j) {
            EXPECT_GE(frac[j], -tol) << "fraction " << j;
            EXPECT_LE(frac[j], 1 + tol) << "fraction " << j;
        }
        double zs = 0;
        for (double zi : z) zs += zi;
        // Component balance: vapour plus liquid holdings, each weighted by its phase fraction,
        // must give back z[i].
        for (std::size_t i = 0; i < n; ++i) {
            double held = r.vf * r.y[i] + r.lf1 * r.x[0][i];
            if (f.three) held += r.lf2 * r.x[1][i];
            EXPECT_NEAR(held, z[i], tol * z[i] + 1e-14) << "balance of component " << i;
        }
        const std::vector<double>* phases[3] = {&r.y, &r.x[0], &r.x[1]};
        for (int j = 0; j <= liquids; ++j) {
            double s = 0;
            for (double c : *phases[j]) s += c;
            // A present phase must sum to the feed total. An absent one, with a fraction at most
            // tol, may hold any composition whose sum does not exceed it.
            if (frac[j] > tol) {
                EXPECT_NEAR(s, zs, tol * zs) << "sum of present phase " << j;
            } else {
                EXPECT_LE(s, zs * (1 + tol)) << "sum of absent phase " << j;
            }
        }
        // Only PH checks the mixture enthalpy against the given value, with the tolerance scaled
        // by the largest magnitude involved.
        if (f.given == Given::PH) {
            double h = r.vf * r.hv + r.lf1 * r.hl[0] + r.lf2 * r.hl[1];
            EXPECT_NEAR(h, given, tol * std::max({std::fabs(given), std::fabs(r.hv), std::fabs(r.hl[0])}));
        }
        // equilibrium of every liquid with the vapour: K-values, fugacities, activity
        const std::vector<double> phiV = coefficients(0, r.t, r.p, r.y);
        for (int l = 0; l < liquids; ++l) {
            const std::vector<double>& x = r.x[l];
            const std::vector<double> k = kValues(r.t, r.p, x);
            const std::vector<double> phiL = coefficients(1, r.t, r.p, x);
            const std::vector<double> gamma = coefficients(2, r.t, r.p, x);
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_NEAR(r.y[i], k[i] * x[i], tol * (r.y[i] + k[i] * x[i])) << "y = K x, liquid " << l + 1 << ", " << i;
                EXPECT_NEAR(phiV[i] * r.y[i], phiL[i] * x[i], tol * phiV[i] * r.y[i]) << "f_V = f_L, " << i;
                std::vector<double> pure(n, 0.0);
                pure[i] = 1.0;
                // The pure liquid coefficient of component i comes from a composition of i alone.
                // This costs one extra routine call per component per liquid.
                const double phiPure = coefficients(1, r.t, r.p, pure)[i];
                EXPECT_NEAR(gamma[i], phiL[i] / phiPure, 1e-12 * gamma[i]) << "gamma, " << i;
            }
        }
    }
};

// Binary and ternary feeds, including ones with water and alcohols, each flashed at its own
// pressure.
const Feed kFeeds[] = {
    {"ideal binary", {"BENZENE", "TOLUENE"}, {0.2, 0.8}, 1.01325},
    {"water with an aromatic", {"WATER", "BENZENE"}, {0.5, 0.5}, 1.01325},
    {"water with two aromatics", {"WATER", "BENZENE", "TOLUENE"}, {0.4, 0.3, 0.3}, 0.9},
    {"water with an alcohol", {"WATER", "METHANOL"}, {0.6, 0.4}, 1.01325},
    {"alcohol, aromatic and water", {"ETHANOL", "BENZENE", "WATER"}, {0.3, 0.3, 0.4}, 1.01325},
};

TEST_F(FlashAnswers, EveryFormMeetsItsSpecificationOrFailsForEveryCombination) {
    for (const Feed& feed : kFeeds) {
        use(feed.names);
        for (bool three : {false, true})
            for (bool polymer : {false, true}) {
                SCOPED_TRACE(testing::Message() << feed.label << (three ? ", three phases" : ", two phases")
                                                << (polymer ? ", polymer" : ""));
                const Form pv{Given::PV, three, polymer}, tv{Given::TV, three, polymer}, tp{Given::TP, three, polymer},
                    ph{Given::PH, three, polymer};
                // the bubble and dew points at the feed's pressure
                const Answer bubble = flash(pv, feed.p, 0.0, feed.z, 25.0);
                const Answer dew = flash(pv, feed.p, 1.0, feed.z, 25.0);
                ASSERT_EQ(bubble.status, 0) << "bubble point";
                ASSERT_EQ(dew.status, 0) << "dew point";
                expectSound(pv, bubble, feed.z, 0.0);
                expectSound(pv, dew, feed.z, 1.0);
                ASSERT_LT(bubble.t, dew.t);
                const double tMid = 0.5 * (bubble.t + dew.t);

                // The values come within 1e-9 of each end. Only the exact ends must succeed; the
                // rest may fail, but any success must be sound. TV is taken at tMid and searched
                // from 1.0.
                for (double vf : {0.0, 1e-9, 0.3, 0.7, 1 - 1e-9, 1.0}) {
                    for (const Form& f : {pv, tv}) {
                        SCOPED_TRACE(testing::Message() << givenName(f.given) << " VF " << vf);
                        const Answer r = f.given == Given::PV ? flash(f, feed.p, vf, feed.z, 25.0)
                                                              : flash(f, tMid, vf, feed.z, 1.0);
                        if (vf == 0.0 || vf == 1.0) {
                            EXPECT_EQ(r.status, 0) << "a bubble or dew point";
                        }
                        if (r.status == 0) expectSound(f, r, feed.z, vf);
                    }
                }
                // TP at and beside the boundaries
                for (double t : {bubble.t, dew.t})
                    for (double dt : {-1e-9, 0.0, 1e-9}) {
                        SCOPED_TRACE(testing::Message() << "TP at " << t + dt);
                        const Answer r = flash(tp, t + dt, feed.p, feed.z, 0.0);
                        ASSERT_EQ(r.status, 0);
                        expectSound(tp, r, feed.z, 0.0);
                    }
                // PH at the saturated liquid's and vapour's enthalpies and between
                auto enthalpy = [](const Answer& a) { return a.vf * a.hv + a.lf1 * a.hl[0] + a.lf2 * a.hl[1]; };
                // hb and hd are the mixture enthalpies of the bubble and dew answers. Of the three
                // interpolated points, only the midpoint w = 0.5 is allowed to fail.
                const double hb = enthalpy(bubble), hd = enthalpy(dew);
                for (double w : {0.0, 0.5, 1.0}) {
                    const double h = (1 - w) * hb + w * hd;
                    SCOPED_TRACE(testing::Message() << "PH at " << h);
                    const Answer r = flash(ph, feed.p, h, feed.z, 25.0);
                    if (w != 0.5) {
                        EXPECT_EQ(r.status, 0) << "a saturated enthalpy";
                    }
                    if (r.status == 0) expectSound(ph, r, feed.z, h);
                }
            }
    }
}

// ---- the flashes' own check ---------------------------------------------------------------

TEST_F(FlashAnswers, TheCheckTurnsDownAnAnswerOffItsSpecification) {
    using routines::flash::Specification;
    // A benzene-toluene feed at 104 and 1.01325 must split into two phases, with beta[0] asserted
    // between 0.1 and 0.9. That gives a point that meets TP, PV and PH specifications alike.
    routines::flash::Mixture m;
    for (const char* name : {"BENZENE", "TOLUENE"}) m.data.push_back(routines::thermo::builtinComponent(name));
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
    // The same split is read as a PV answer with its own vapour fraction and as a PH answer with
    // the flash's enthalpy.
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
             // Worked example: with l = beta1 / beta0, moving d between components in the vapour
             // and d / l back in the liquid changes each holding by beta0*d - beta1*d/l = beta0*d
             // - beta0*d = 0. Only equilibrium breaks.
             const double d = 1e-6;
             s.comp[0][0] += d, s.comp[0][1] -= d;
             const double l = s.beta[1] / s.beta[0];
             s.comp[1][0] -= d / l, s.comp[1][1] += d / l;
         }},
        {"a fraction outside 0 to 1", [](routines::flash::Split& s) { s.beta[0] = -0.1; }},
        {"a value not finite", [](routines::flash::Split& s) { s.comp[1][1] = std::nan(""); }},
    };
    for (const Fault& fault : faults) {
        // Each fault is applied to its own copy of the good split, so faults never add up.
        routines::flash::Split bad = good;
        fault.apply(bad);
        EXPECT_FALSE(routines::flash::meetsSpecification(m, z, bad, tp)) << fault.what;
    }
}

}  // namespace
}  // namespace proctest
