// The stand-in flash, K-value and y = K x routines through their bindings, at equilibrium
// points that the tests compute themselves by relations: Rachford-Rice with K from the K-value
// routine, iterated on the liquid; the phases' enthalpies and densities from the property
// routines. Hexane and octane are set on the flowsheet, with NRTL terms towards water that make
// them nearly immiscible with it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"
#include "procedures/support/arg_binding.h"
#include "procedures/support/procedure_classes.h"

namespace proctest {
namespace {

using argbinding::Arg;
using argbinding::bound;
using argbinding::integer;
using argbinding::name;
using argbinding::real;
using argbinding::vec;

// Per-component constants that SetUp copies field by field into eqx::ComponentData. cpC is not
// carried here and is always set to 0. The last two fields are the only ones that differ between
// the organics in how they treat water.
struct Data {
    const char* name;
    double mw, cpA, cpB, rho, antA, antB, antC;
    double tauToWater, tauFromWater;  // NRTL with water, alpha 0.2
};
// Water's taus to and from itself are 0, so among these three only hexane and octane carry an
// interaction with water.
const Data kWater{"WATER", 18.015, 3.35e-5, 6.9e-9, 55.3, 11.9645, 3984.92, 233.43, 0.0, 0.0};
const Data kHexane{"HEXANE", 86.18, 1.4e-4, 2.0e-7, 7.6, 9.2124, 2696.7, 224.41, 4.8, 7.8};
const Data kOctane{"OCTANE", 114.23, 1.9e-4, 2.5e-7, 6.1, 9.311, 3113.1, 209.155, 5.2, 8.6};

// Compares the names rather than addresses, because use copies the Data values into comps and a
// copy of kWater must still count as water.
bool isWater(const Data& d) { return std::string(d.name) == kWater.name; }

// A vapour-liquid point: T, P, the feed, the split and the K it was found with.
struct Point {
    // hv and hl are molar enthalpies from the vapour and liquid property routines; h is their
    // average weighted by vf and 1 - vf, the total that a PH flash is given.
    double t = 0, p = 0, vf = 0, hv = 0, hl = 0, h = 0;
    // All four have one entry per component, in the order of z. k is evaluated at the final x, so
    // y[i] = k[i] x[i] holds exactly.
    std::vector<double> z, x, y, k;
};

// ---- fixture ----------------------------------------------------------------------------------

struct FlashRoutines : ProcedureTest {
    // Mirrors the list given to use, in the same order, so comps[i] lines up with element i of
    // every vector bound to a routine; massDensity relies on this.
    std::vector<Data> comps;
    // Set by use (or directly, in FailuresSetTheFlag) and handed to every binding that make
    // creates, so use must come before the first make.
    ZQ_COMPONENTLISTNAME* cl = nullptr;
    // Bound by pointer into the bindings, so a binding reads the value these hold when it is
    // evaluated. A test that changes liqMethod sets it back afterwards.
    ZQ_STRINGPARAMETER validPhases{true}, rigor{true}, liqMethod{true};
    // Keeps every string parameter made by keyNames alive as long as the fixture, since the
    // bindings hold only raw pointers to them.
    std::vector<std::unique_ptr<ZQ_STRINGPARAMETER>> texts;

    void SetUp() override {
        ProcedureTest::SetUp();
        // From here on each binding calls the actual routine, so the test's numbers come from the
        // libraries' thermodynamics.
        eqx::routines::clearFakes();  // the real libraries, found through EQX_ROUTINE_PATH
        // Data for all three components goes on the flowsheet whatever list a test later picks; a
        // name not set here, such as UNOBTAINIUM, has none.
        for (const Data& d : {kWater, kHexane, kOctane}) {
            eqx::ComponentData c;
            c.mw = d.mw;
            c.cpA = d.cpA;
            c.cpB = d.cpB;
            c.cpC = 0.0;
            c.rho = d.rho;
            c.antA = d.antA;
            c.antB = d.antB;
            c.antC = d.antC;
            c.tauToWater = d.tauToWater;
            c.tauFromWater = d.tauFromWater;
            // Every component gets alpha 0.2, water included, whose taus are 0.
            c.alphaWater = 0.2;
            eqx::Flowsheet::current().setComponentData(d.name, c);
        }
        validPhases.SetCurrentValue("Vapor-Liquid");
        rigor.SetCurrentValue("FULL");
        liqMethod.SetCurrentValue("Density");
    }

    // Replaces both comps and the component list used by later makes. Bindings made before the
    // call keep the list they were made with.
    void use(const std::vector<Data>& c) {
        comps = c;
        std::vector<std::string> names;
        for (const Data& d : c) names.push_back(d.name);
        cl = list(names);
    }

    // One variable per value, in order, so a vector argument has as many elements as v.
    std::vector<ZQ_VarParam*> vars(const std::vector<double>& v) {
        std::vector<ZQ_VarParam*> r;
        for (double x : v) r.push_back(var(x));
        return r;
    }
    // n variables, all starting at v.
    std::vector<ZQ_VarParam*> vars(std::size_t n, double v) { return vars(std::vector<double>(n, v)); }

    // One string parameter per entry. An empty entry leaves the parameter unset rather than
    // setting it to "", which is how the tests leave element "0" blank.
    std::vector<ZQ_VarParam*> keyNames(const std::vector<std::string>& values) {
        std::vector<ZQ_VarParam*> r;
        for (const auto& v : values) {
            texts.push_back(std::make_unique<ZQ_STRINGPARAMETER>(true));
            if (!v.empty()) texts.back()->SetCurrentValue(v.c_str());
            r.push_back(texts.back().get());
        }
        return r;
    }

    template <class P>
    P* make(const std::vector<Arg>& args) {
        // Emitted against the current list cl and kept in owned so the binding outlives the call.
        P* p = argbinding::emitted<P>(cl, args);
        owned.push_back(p);
        return p;
    }

    // The routine's value of every output element: the output variable less the residual.
    template <class P>
    std::vector<double> routineValues(P* p, int* status = nullptr) {
        // One slot per output element; EvaluateResiduals writes from index pos onward.
        std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
        int pos = 0;
        // With a status pointer the caller inspects the result itself, which FailuresSetTheFlag
        // needs. Without one, anything but 0 fails the test, but the values are still returned.
        const int s = p->EvaluateResiduals(r.data(), pos);
        if (status) *status = s;
        else EXPECT_EQ(s, 0) << P::kClassName;
        // The outputs follow the bound inputs in m_ppElements, so element m_nBoundInputs + k is
        // output k. For example, an output variable at 0.5 with residual -0.1 gives a routine
        // value of 0.6.
        for (std::size_t k = 0; k < r.size(); ++k) r[k] = p->m_ppElements[p->m_nBoundInputs + k]->Real() - r[k];
        return r;
    }

    // Every residual of a binding whose output variables hold the point.
    template <class P>
    void expectZeroResiduals(P* p, double tol = 1e-9) {
        // Unlike routineValues, this does not recover the routine's values; it checks that the
        // variables already hold them.
        std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
        int pos = 0;
        ASSERT_EQ(p->EvaluateResiduals(r.data(), pos), 0) << P::kClassName;
        // The tolerance is absolute, so it suits outputs of order 1 such as fractions and
        // K-values.
        for (std::size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(r[k], 0.0, tol) << P::kClassName << " output " << k;
    }

    // ---- the relations the points are computed from, through the routines ----

    std::vector<double> kValues(double t, double p, const std::vector<double>& x) {
        // x fills the Y slot as well, and K starts at 1. The caller reads the routine's K-values
        // from the returned outputs, one per component, in list order.
        return routineValues(make<ZQProc_PKVALUES>({bound(var(t)), bound(var(p)), vec(vars(x)), vec(vars(x)),
                                                    vec(vars(x.size(), 1.0))}));
    }
    double hVapour(double t, double p, const std::vector<double>& y) {
        // Only the first output, the molar enthalpy, is returned; the output variable starts at 0.
        return routineValues(make<ZQProc_PENTH_MOL_VAP>({bound(var(t)), bound(var(p)), vec(vars(y)), bound(var(0))}))[0];
    }
    double hLiquid(double t, double p, const std::vector<double>& x) {
        return routineValues(make<ZQProc_PENTH_MOL_LIQ>({bound(var(t)), bound(var(p)), vec(vars(x)), bound(var(0))}))[0];
    }
    // Mass density of a liquid: the molar density routine's times the mole weight.
    double massDensity(double t, double p, const std::vector<double>& x) {
        // Mean mole weight from comps, which must be in the order of x.
        double mw = 0;
        for (std::size_t i = 0; i < x.size(); ++i) mw += x[i] * comps[i].mw;
        return mw * routineValues(make<ZQProc_PDENS_MOL_LIQ>({bound(var(t)), bound(var(p)), vec(vars(x)), bound(var(0))}))[0];
    }

    // A vapour-liquid point by bisection on the Rachford-Rice sum with K of the liquid from
    // the K-value routine, iterated on the liquid until K no longer changes.
    Point twoPhasePoint(double t, double p, const std::vector<double>& z) {
        // The result is a fixed point of two relations: the Rachford-Rice root for the K of the
        // current liquid, and the liquid that root gives. The K routine is the only thermodynamics
        // used.
        Point pt;
        pt.t = t;
        pt.p = p;
        pt.z = z;
        const std::size_t n = z.size();
        // The first K is evaluated at the feed as the liquid.
        pt.x = z;
        for (int outer = 0; outer < 500; ++outer) {
            pt.k = kValues(t, p, pt.x);
            // The Rachford-Rice sum f(v) = sum z (K - 1) / (1 + v (K - 1)). Example: z = {0.5,
            // 0.5} and K = {2, 0.5} give f(0) = 0.25 and f(1) = -0.25. The root is v = 0.5, where
            // 0.5/1.5 equals 0.25/0.75.
            auto rr = [&](double v) {
                double s = 0.0;
                for (std::size_t i = 0; i < n; ++i) s += z[i] * (pt.k[i] - 1) / (1 + v * (pt.k[i] - 1));
                return s;
            };
            double lo = 0.0, hi = 1.0;
            // The sum is positive at 0 and negative at 1 only between the bubble and dew points.
            // These checks flag a case whose T and P leave a single phase.
            EXPECT_GT(rr(lo), 0.0);
            EXPECT_LT(rr(hi), 0.0);
            // Keeps f(lo) > 0 > f(hi). Two hundred halvings shrink the unit bracket well below a
            // double's resolution near any root, so the midpoint is the root to round-off.
            for (int it = 0; it < 200; ++it) (rr(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
            pt.vf = 0.5 * (lo + hi);
            double change = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                // Material balance of the liquid for the new split. The largest change in any
                // component decides convergence; 1e-15 is close to round-off for fractions below
                // 1.
                const double x = z[i] / (1 + pt.vf * (pt.k[i] - 1));
                change = std::max(change, std::fabs(x - pt.x[i]));
                pt.x[i] = x;
            }
            // Without water K does not depend on x, so the second pass sees no change and the loop
            // ends. With water it runs until the liquid settles or the 500 passes are used up.
            if (change < 1e-15) break;
        }
        // The K of the last pass was computed from the previous liquid, so K is taken again at the
        // final x to make y = K x consistent with the stored x.
        pt.k = kValues(t, p, pt.x);
        pt.y.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) pt.y[i] = pt.k[i] * pt.x[i];
        pt.hv = hVapour(t, p, pt.y);
        pt.hl = hLiquid(t, p, pt.x);
        // Molar enthalpy of the whole feed at the split, used later as the PH flash's
        // specification.
        pt.h = pt.vf * pt.hv + (1 - pt.vf) * pt.hl;
        return pt;
    }
};

// The routine values of a flash, in output order, against the expected list.
void expectValues(const std::vector<double>& got, const std::vector<double>& want, const char* what, double tol = 1e-9) {
    ASSERT_EQ(got.size(), want.size()) << what;
    // Relative for expected values above 1 in magnitude, absolute below, so enthalpies and
    // fractions share one tol.
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol * std::max(1.0, std::fabs(want[k]))) << what << " output " << k;
}

// Joins the pieces end to end, in the order listed, to build an expected output vector.
std::vector<double> concat(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> r;
    for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// ---- two phases ----------------------------------------------------------------------------

struct TwoPhaseCase {
    // The components, the T and P of a point, and a feed in list order.
    std::vector<Data> comps;
    double t, p;
    std::vector<double> z;
};

TEST_F(FlashRoutines, EveryFormAgreesAtAVapourLiquidPointAndTheFlashesFindIt) {
    // Two cases, one with water and one without.
    const TwoPhaseCase cases[] = {
        {{kHexane, kOctane}, 100.0, 1.0, {0.4, 0.6}},  // no water: Raoult
        {{kWater, kOctane}, 120.0, 1.0, {0.03, 0.97}},  // water in the one-liquid range
    };
    for (const TwoPhaseCase& c : cases) {
        SCOPED_TRACE(c.comps[0].name);
        use(c.comps);
        const std::size_t n = c.comps.size();
        const Point pt = twoPhasePoint(c.t, c.p, c.z);
        // A split well inside (0, 1), so that every form sees two real phases and the VF-specified
        // flashes have a unique answer.
        ASSERT_GT(pt.vf, 0.05);
        ASSERT_LT(pt.vf, 0.95);
        if (isWater(c.comps[0])) {
            ASSERT_LT(pt.x[0], 0.02);  // one liquid, little water in it
            ASSERT_GT(pt.k[0], 10.0);  // gamma of water, not Raoult
        }

        // LF is the liquid fraction that the two-phase parameter fit takes; HV and HL are the
        // point's enthalpies.
        auto *T = var(pt.t), *P = var(pt.p), *LF = var(1 - pt.vf), *HV = var(pt.hv), *HL = var(pt.hl);
        auto Z = vars(pt.z), X = vars(pt.x), Y = vars(pt.y), K = vars(pt.k);
        // Every efficiency is 1, so zero residuals with YIN at an arbitrary 0.3 rely on the
        // efficiency-weighted forms reducing to y = K x.
        auto EFF = vars(n, 1.0), YIN = vars(n, 0.3), RESID = vars(n, 0.0);
        // The polymer arguments' values are arbitrary. The test expects the polymer forms to give
        // the same K and y as the plain ones at this point.
        auto *zmom = var(1.5), *smom = var(2.5);
        const auto segs = vars({0.2, 0.8});
        // Inserted, in this order, right after X in each polymer form's arguments.
        const Arg polymer[] = {bound(zmom), vec(segs), bound(smom)};

        // the equation forms, rigorous and polymer
        expectZeroResiduals(make<ZQProc_PKVALUES>({bound(T), bound(P), vec(X), vec(Y), vec(K)}));
        // The polymer K-value form takes the three polymer arguments between X and Y.
        expectZeroResiduals(make<ZQProc_PKVALUESP_MOL>(
            {bound(T), bound(P), vec(X), polymer[0], polymer[1], polymer[2], vec(Y), vec(K)}));
        expectZeroResiduals(make<ZQProc_PYKX>(
            {vec(Y), vec(X), vec(EFF), real(0.0), bound(T), bound(P), bound(&validPhases), vec(RESID)}));
        expectZeroResiduals(make<ZQProc_PYKXP>({vec(Y), vec(X), vec(EFF), real(0.0), bound(T), bound(P), polymer[0],
                                                polymer[1], polymer[2], bound(&validPhases), vec(RESID)}));
        expectZeroResiduals(make<ZQProc_PYKX_MURPHREE>(
            {vec(Y), vec(X), vec(EFF), real(0.0), vec(YIN), bound(T), bound(P), bound(&validPhases), vec(RESID)}));

        // the local forms, from a set fitted at the point
        auto* DSID = var(0.0);
        // Fits a local parameter set at the point from T, P, the phases, LF, K and the enthalpies,
        // plus four constants and the integer 0 as given. DSID receives the set's number.
        auto* par = make<ZQProc_PFLASH2_PAR>({bound(T), bound(P), vec(X), vec(Y), bound(LF), vec(K), bound(HL), bound(HV),
                                              bound(var(700)), bound(var(0.03)), bound(var(100)), bound(var(90)),
                                              integer(0), bound(DSID)});
        // Precall(true) must succeed before the fit's outputs exist.
        ASSERT_EQ(par->Precall(true), 0);
        // The fitted set's number is written into DSID, so the fit's own residual becomes zero and
        // the local forms can name the set.
        DSID->SetCurrentValue(routineValues(par)[0]);
        expectZeroResiduals(par);
        // Liquid 1 of the set; the two-phase fit has only that one (see FailuresSetTheFlag).
        expectZeroResiduals(make<ZQProc_PKVALUESL>({bound(T), bound(P), bound(DSID), integer(1), vec(K)}));
        // The local y = K x forms take one component at a time: scalar Y, X, EFF and RESID
        // elements and the component's name.
        for (std::size_t i = 0; i < n; ++i) {
            expectZeroResiduals(make<ZQProc_PYKXL>({bound(Y[i]), bound(X[i]), bound(EFF[i]), real(0.0), bound(T),
                                                    bound(P), name(c.comps[i].name), bound(DSID), integer(1),
                                                    bound(RESID[i])}));
            expectZeroResiduals(make<ZQProc_PYKX_MURPHREEL>({bound(Y[i]), bound(X[i]), bound(EFF[i]), real(0.0),
                                                             bound(YIN[i]), bound(T), bound(P), name(c.comps[i].name),
                                                             bound(DSID), integer(1), bound(RESID[i])}));
        }

        // the flash routines find the point from other starting values in their outputs
        const std::vector<double> tp = concat({pt.y, pt.x, {pt.vf, pt.hv, pt.hl}});
        // Expected output orders: PH reports T and VF before the phases, PV reports T, and TV
        // reports P.
        const std::vector<double> ph = concat({{pt.t, pt.vf}, pt.y, pt.x, {pt.hv, pt.hl}});
        const std::vector<double> pv = concat({{pt.t}, pt.y, pt.x, {pt.hv, pt.hl}});
        const std::vector<double> tv = concat({{pt.p}, pt.y, pt.x, {pt.hv, pt.hl}});
        auto* VF = var(pt.vf);
        auto* H = var(pt.h);
        std::vector<Arg> args;
        // Y, X, VF, HV, HL
        args = {bound(T), bound(P), vec(Z), vec(vars(n, 0.5)), vec(vars(n, 0.5)), bound(var(0.5)), bound(var(0)),
                bound(var(0))};
        expectValues(routineValues(make<ZQProc_PFLASH>(args)), tp, "TP");
        // The polymer TP flash takes the polymer triple right after Z (index 3) and returns the
        // same outputs.
        args.insert(args.begin() + 3, polymer, polymer + 3);
        expectValues(routineValues(make<ZQProc_PFLASHP_MOL>(args)), tp, "TP polymer");
        // T or P first, then the rest
        auto search = [&](ZQ_VarParam* a, ZQ_VarParam* b, double start, bool withVF, bool poly) {
            std::vector<Arg> r{bound(a), bound(b), vec(Z)};
            if (poly) r.insert(r.end(), polymer, polymer + 3);
            r.push_back(bound(var(start)));
            if (withVF) r.push_back(bound(var(0.5)));
            for (const Arg& o : {vec(vars(n, 0.5)), vec(vars(n, 0.5)), bound(var(0.0)), bound(var(0.0))}) r.push_back(o);
            return r;
        };
        for (bool poly : {false, true}) {
            SCOPED_TRACE(poly ? "polymer" : "plain");
            // PH starts 30 C below the point, PV 40 C above, and TV at 5 bar against the point's
            // 1, so each search has to move to reach the point.
            expectValues(poly ? routineValues(make<ZQProc_PFLASHPHP>(search(P, H, pt.t - 30, true, poly)))
                              : routineValues(make<ZQProc_PFLASHPH>(search(P, H, pt.t - 30, true, poly))),
                         ph, "PH");
            expectValues(poly ? routineValues(make<ZQProc_PFLASHPVP>(search(P, VF, pt.t + 40, false, poly)))
                              : routineValues(make<ZQProc_PFLASHPV>(search(P, VF, pt.t + 40, false, poly))),
                         pv, "PV");
            expectValues(poly ? routineValues(make<ZQProc_PFLASHTVP>(search(T, VF, 5.0, false, poly)))
                              : routineValues(make<ZQProc_PFLASHTV>(search(T, VF, 5.0, false, poly))),
                         tv, "TV");
        }
    }
}

// ---- three phases --------------------------------------------------------------------------

std::vector<double> slice(const std::vector<double>& v, std::size_t from, std::size_t n) {
    // Copies n elements starting at from; from + n must not exceed v's size.
    return {v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n)};
}

// One TP flash with water, hexane and octane gives the point; every other form and flash is then
// checked against it.
TEST_F(FlashRoutines, ThreePhaseFlashAndEveryFormAgreeAtAWaterAndTwoOrganicsPoint) {
    use({kWater, kHexane, kOctane});
    const std::size_t n = 3;
    auto *T = var(75.0), *P = var(1.0);
    auto Z = vars({0.4, 0.3, 0.3});
    const std::vector<double> z{0.4, 0.3, 0.3};
    auto keysNone = keyNames({""});  // the element "0" alone, left blank
    // Y X1 X2 VF LF2 HV HL1 HL2
    auto tpOutputs = [&] {
        return std::vector<Arg>{vec(vars(n, 0.3)), vec(vars(n, 0.3)), vec(vars(n, 0.3)), bound(var(0.3)),
                                bound(var(0.3)), bound(var(0)), bound(var(0)), bound(var(0))};
    };
    auto kcArgs = [&](const std::vector<ZQ_VarParam*>& keys) {
        std::vector<Arg> a{bound(T), bound(P), vec(Z), bound(&rigor), bound(&liqMethod), vec(keys)};
        for (const Arg& o : tpOutputs()) a.push_back(o);
        return a;
    };
    // Output layout: Y, X1 and X2 (3n values), then VF, LF2, HV, HL1 and HL2. With n = 3, VF is
    // v[9], LF2 v[10], HV v[11], HL1 v[12] and HL2 v[13]. LF1 is not reported; it is 1 - VF - LF2.
    const std::vector<double> v = routineValues(make<ZQProc_PFLASH3KC>(kcArgs(keysNone)));
    const std::vector<double> y = slice(v, 0, n), x1 = slice(v, n, n), x2 = slice(v, 2 * n, n);
    const double vf = v[3 * n], lf2 = v[3 * n + 1], lf1 = 1 - vf - lf2;
    const double hv = v[3 * n + 2], hl1 = v[3 * n + 3], hl2 = v[3 * n + 4];

    // three phases, each summing to 1, balancing the feed, in equilibrium with one another
    ASSERT_GT(vf, 0.01);
    ASSERT_GT(lf1, 0.01);
    ASSERT_GT(lf2, 0.01);
    double sy = 0, s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sy += y[i];
        s1 += x1[i];
        s2 += x2[i];
        // Each component's feed is split among the three phases by their fractions.
        EXPECT_NEAR(vf * y[i] + lf1 * x1[i] + lf2 * x2[i], z[i], 1e-12);
    }
    EXPECT_NEAR(sy, 1.0, 1e-12);
    EXPECT_NEAR(s1, 1.0, 1e-12);
    EXPECT_NEAR(s2, 1.0, 1e-12);
    // The K of each liquid is taken separately. Equilibrium means both give the same vapour,
    // checked to a tolerance relative to y.
    const std::vector<double> k1 = kValues(75.0, 1.0, x1), k2 = kValues(75.0, 1.0, x2);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(y[i], k1[i] * x1[i], 1e-11 * y[i]);
        EXPECT_NEAR(y[i], k2[i] * x2[i], 1e-11 * y[i]);
    }
    // liquid 2 is the denser one: here the water
    EXPECT_GT(massDensity(75.0, 1.0, x2), massDensity(75.0, 1.0, x1));
    EXPECT_GT(x2[0], 0.9);
    // the phases' enthalpies are the property routines'
    EXPECT_NEAR(hv, hVapour(75.0, 1.0, y), 1e-14);
    EXPECT_NEAR(hl1, hLiquid(75.0, 1.0, x1), 1e-14);
    EXPECT_NEAR(hl2, hLiquid(75.0, 1.0, x2), 1e-14);

    // "Key components": liquid 2 is the one richer in hexane, the organic liquid
    liqMethod.SetCurrentValue("Key components");
    // With key components, liquid 2 is the one richer in the key, hexane. So the expected list
    // swaps the liquids: x2 comes first, LF1 fills the LF2 slot, and HL2 comes before HL1.
    const std::vector<double> byKeys = routineValues(make<ZQProc_PFLASH3KC>(kcArgs(keyNames({"", "hexane"}))));
    expectValues(byKeys, concat({y, x2, x1, {vf, lf1, hv, hl2, hl1}}), "key components");
    // Restored because keysNone and the later bindings expect density ordering.
    liqMethod.SetCurrentValue("Density");

    // every equation form, rigorous, polymer and local, for both liquids
    auto Y = vars(y), X1 = vars(x1), X2 = vars(x2), K1 = vars(k1), K2 = vars(k2);
    auto *VF = var(vf), *LF1 = var(lf1), *LF2 = var(lf2), *HV = var(hv), *HL1 = var(hl1), *HL2 = var(hl2);
    // The LOCKs start at 0; H is the point's total enthalpy for the PH flashes.
    auto *LOCK1 = var(0.0), *LOCK2 = var(0.0), *DSID = var(0.0), *H = var(vf * hv + lf1 * hl1 + lf2 * hl2);
    auto EFF = vars(n, 1.0), YIN = vars(n, 0.2), RESID = vars(n, 0.0);
    auto *zmom = var(1.0), *smom = var(2.0);
    const auto segs = vars({0.5});
    // Each row holds one liquid's X, K and LOCK, the three arguments that differ between liquids.
    // LOCK takes the place that real(0.0) held in the two-phase forms.
    const Arg liquids[2][3] = {{vec(X1), vec(K1), bound(LOCK1)}, {vec(X2), vec(K2), bound(LOCK2)}};
    for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(l + 1);
        const Arg &X = liquids[l][0], &K = liquids[l][1], &LOCK = liquids[l][2];
        expectZeroResiduals(make<ZQProc_PKVALUES>({bound(T), bound(P), X, vec(Y), K}));
        expectZeroResiduals(make<ZQProc_PKVALUESP_MOL>(
            {bound(T), bound(P), X, bound(zmom), vec(segs), bound(smom), vec(Y), K}));
        expectZeroResiduals(make<ZQProc_PYKX>(
            {vec(Y), X, vec(EFF), LOCK, bound(T), bound(P), bound(&validPhases), vec(RESID)}));
        expectZeroResiduals(make<ZQProc_PYKXP>({vec(Y), X, vec(EFF), LOCK, bound(T), bound(P), bound(zmom), vec(segs),
                                                bound(smom), bound(&validPhases), vec(RESID)}));
        expectZeroResiduals(make<ZQProc_PYKX_MURPHREE>(
            {vec(Y), X, vec(EFF), LOCK, vec(YIN), bound(T), bound(P), bound(&validPhases), vec(RESID)}));
    }
    // The three-phase fit takes both liquids and the vapour with their fractions, K and
    // enthalpies, eight constants, the integer 1, and the liquid method and keys. It outputs the
    // set number and the two LOCKs.
    auto* par = make<ZQProc_PFLASH3KC_PAR>(
        {bound(T), bound(P), vec(X1), vec(X2), vec(Y), bound(LF1), bound(LF2), vec(K1), vec(K2), bound(HL1), bound(HL2),
         bound(HV), bound(var(650)), bound(var(990)), bound(var(7)), bound(var(54)), bound(var(0.04)), bound(var(95)),
         bound(var(18.5)), bound(var(60)), integer(1), bound(&liqMethod), vec(keysNone), bound(DSID), bound(LOCK1),
         bound(LOCK2)});
    ASSERT_EQ(par->Precall(true), 0);
    const std::vector<double> fitted = routineValues(par);
    // The test expects the fit to return 0 for both LOCK outputs at this point, matching the LOCK
    // variables' value.
    EXPECT_EQ(fitted[1], 0.0);
    EXPECT_EQ(fitted[2], 0.0);
    DSID->SetCurrentValue(fitted[0]);
    expectZeroResiduals(par);
    // Pointers to each liquid's X variables, so the per-component loop can index them by liquid.
    const std::vector<ZQ_VarParam*>* xs[2] = {&X1, &X2};
    for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(l + 1);
        // liquids[l][1] is that liquid's K; the set is asked for liquid l + 1.
        expectZeroResiduals(make<ZQProc_PKVALUESL>({bound(T), bound(P), bound(DSID), integer(l + 1), liquids[l][1]}));
        for (std::size_t i = 0; i < n; ++i) {
            ZQ_VarParam* x = (*xs[l])[i];
            ZQ_VarParam* lock = l == 0 ? LOCK1 : LOCK2;
            expectZeroResiduals(make<ZQProc_PYKXL>({bound(Y[i]), bound(x), bound(EFF[i]), bound(lock), bound(T), bound(P),
                                                    name(comps[i].name), bound(DSID), integer(l + 1), bound(RESID[i])}));
            expectZeroResiduals(make<ZQProc_PYKX_MURPHREEL>({bound(Y[i]), bound(x), bound(EFF[i]), bound(lock),
                                                             bound(YIN[i]), bound(T), bound(P), name(comps[i].name),
                                                             bound(DSID), integer(l + 1), bound(RESID[i])}));
        }
    }

    // the other flashes find the point: the polymer form at T and P, and PH, PV, TV in both forms
    const std::vector<double> tail{lf2, hv, hl1, hl2};
    {
        std::vector<Arg> a{bound(T), bound(P), vec(Z), bound(zmom), vec(segs), bound(smom)};
        for (const Arg& o : tpOutputs()) a.push_back(o);
        // The polymer TP flash is expected to give the key-component flash's whole output vector
        // v.
        expectValues(routineValues(make<ZQProc_PFLASH3P_MOL>(a)), v, "TP polymer");
    }
    // Non-polymer searches take rigor, liqMethod and keysNone where the polymer ones take the
    // triple. VF starts at 0.1 and the enthalpies at 0.
    auto search = [&](ZQ_VarParam* a, ZQ_VarParam* b, double start, bool withVF, bool poly) {
        std::vector<Arg> r{bound(a), bound(b), vec(Z)};
        if (poly) r.insert(r.end(), {bound(zmom), vec(segs), bound(smom)});
        else r.insert(r.end(), {bound(&rigor), bound(&liqMethod), vec(keysNone)});
        r.push_back(bound(var(start)));
        if (withVF) r.push_back(bound(var(0.5)));
        for (const Arg& o : {vec(vars(n, 0.3)), vec(vars(n, 0.3)), vec(vars(n, 0.3)), bound(var(0.1)), bound(var(0)),
                             bound(var(0)), bound(var(0))})
            r.push_back(o);
        return r;
    };
    const std::vector<double> ph = concat({{75.0, vf}, y, x1, x2, tail});
    const std::vector<double> pv = concat({{75.0}, y, x1, x2, tail});
    const std::vector<double> tv = concat({{1.0}, y, x1, x2, tail});
    for (bool poly : {false, true}) {
        SCOPED_TRACE(poly ? "polymer" : "key components");
        // PH starts at 20 C, PV at 130 C, and TV at 0.1 bar against the point's 75 C and 1 bar.
        expectValues(poly ? routineValues(make<ZQProc_PFLASH3PHP>(search(P, H, 20.0, true, poly)))
                          : routineValues(make<ZQProc_PFLASH3PHKC>(search(P, H, 20.0, true, poly))),
                     ph, "PH");
        expectValues(poly ? routineValues(make<ZQProc_PFLASH3PVP>(search(P, VF, 130.0, false, poly)))
                          : routineValues(make<ZQProc_PFLASH3PVKC>(search(P, VF, 130.0, false, poly))),
                     pv, "PV");
        expectValues(poly ? routineValues(make<ZQProc_PFLASH3TVP>(search(T, VF, 0.1, false, poly)))
                          : routineValues(make<ZQProc_PFLASH3TVKC>(search(T, VF, 0.1, false, poly))),
                     tv, "TV");
    }
}

// ---- single phases -------------------------------------------------------------------------

TEST_F(FlashRoutines, OutsideTheTwoPhaseRangeTheFlashesGiveTheEquationFormsAnswer) {
    // Hexane and octane only: K depends on T and P alone, so the single-phase answers follow from
    // K directly.
    const std::vector<double> z{0.4, 0.6};
    // Y X VF HV HL of a flash at T and P
    auto tpFlash = [&](double t, double p) {
        return routineValues(make<ZQProc_PFLASH>({bound(var(t)), bound(var(p)), vec(vars(z)), vec(vars(2, 0.5)),
                                                  vec(vars(2, 0.5)), bound(var(0.5)), bound(var(0)), bound(var(0))}));
    };
    use({kHexane, kOctane});
    {
        SCOPED_TRACE("subcooled: VF = 0, X = Z, Y = K Z");
        // Output layout for two components: Y at 0-1, X at 2-3, VF at 4, HV at 5 and HL at 6.
        const auto v = tpFlash(20.0, 1.0);
        const auto k = kValues(20.0, 1.0, z);
        // The reported vapour is K Z with K taken at the feed as the liquid, and its enthalpy is
        // taken at that composition.
        const std::vector<double> y{k[0] * z[0], k[1] * z[1]};
        expectValues(v, {y[0], y[1], z[0], z[1], 0.0, hVapour(20.0, 1.0, y), hLiquid(20.0, 1.0, z)}, "subcooled", 1e-12);
    }
    {
        SCOPED_TRACE("superheated: VF = 1, Y = Z, X = Z / K");
        const auto v = tpFlash(200.0, 1.0);
        const auto k = kValues(200.0, 1.0, z);  // no water: K does not depend on the liquid
        EXPECT_NEAR(v[4], 1.0, 1e-14);
        expectValues(slice(v, 0, 4), {z[0], z[1], z[0] / k[0], z[1] / k[1]}, "superheated", 1e-12);
    }
    {
        SCOPED_TRACE("bubble and dew points of the PV flash");
        // Returns the T that the PV flash finds at 1 bar for a given VF, starting from 25 C.
        auto pvT = [&](double vf) {
            return routineValues(make<ZQProc_PFLASHPV>({bound(var(1.0)), bound(var(vf)), vec(vars(z)), bound(var(25.0)),
                                                        vec(vars(2, 0.5)), vec(vars(2, 0.5)), bound(var(0)),
                                                        bound(var(0))}))[0];
        };
        // Bisection on [0, 300] C that lowers hi where f > 0, so it needs f increasing in T. Both
        // sums below grow with T as K rises.
        auto solveT = [](const std::function<double(double)>& f) {
            double lo = 0.0, hi = 300.0;
            for (int i = 0; i < 200; ++i) (f(0.5 * (lo + hi)) > 0 ? hi : lo) = 0.5 * (lo + hi);
            return 0.5 * (lo + hi);
        };
        // At the bubble point the incipient vapour K z sums to 1.
        const double bubble = solveT([&](double t) {
            const auto k = kValues(t, 1.0, z);
            return z[0] * k[0] + z[1] * k[1] - 1;
        });
        // At the dew point the incipient liquid z / K sums to 1.
        const double dew = solveT([&](double t) {
            const auto k = kValues(t, 1.0, z);
            return 1 - z[0] / k[0] - z[1] / k[1];
        });
        EXPECT_NEAR(pvT(0.0), bubble, 1e-9);
        EXPECT_NEAR(pvT(1.0), dew, 1e-9);
    }
    {
        SCOPED_TRACE("superheated with water: X is the incipient liquid, X K(X) = Z");
        use({kWater, kOctane});
        const auto v = tpFlash(250.0, 1.0);
        EXPECT_NEAR(v[4], 1.0, 1e-14);
        // The reported liquid, positions 2 and 3 of the outputs.
        const std::vector<double> x = slice(v, 2, 2);
        const auto k = kValues(250.0, 1.0, x);
        EXPECT_NEAR(x[0] * k[0], z[0], 1e-12 * z[0]);
        EXPECT_NEAR(x[1] * k[1], z[1], 1e-12 * z[1]);
        // The test expects this incipient liquid's fractions to sum to less than 1.
        EXPECT_LT(x[0] + x[1], 1.0);
    }
}

// A feed of one component in a longer list: the phase-fraction problem is degenerate (every
// phase has the same single equation), and the flash must still settle on one phase.
TEST_F(FlashRoutines, FeedsOfOneComponentSettleOnOnePhase) {
    use({kWater, kHexane, kOctane});
    auto flash3 = [&](double t, double p, const std::vector<double>& z) {
        // A fresh blank key list for each flash.
        auto keys = keyNames({""});
        return routineValues(make<ZQProc_PFLASH3KC>(
            {bound(var(t)), bound(var(p)), vec(vars(z)), bound(&rigor), bound(&liqMethod), vec(keys), vec(vars(3, 0.3)),
             vec(vars(3, 0.3)), vec(vars(3, 0.3)), bound(var(0.3)), bound(var(0.3)), bound(var(0)), bound(var(0)),
             bound(var(0))}));
    };
    {
        SCOPED_TRACE("octane at 0 C, 0.3 bar: liquid");
        // Output layout: Y(3), X1(3), X2(3), then VF at 9 and LF2 at 10. Pure liquid octane is
        // expected in both liquid slots, no vapour or second-liquid fraction, and a vapour slot of
        // K times 1 for octane.
        const auto v = flash3(0.0, 0.3, {0, 0, 1});
        const auto k = kValues(0.0, 0.3, {0, 0, 1});
        expectValues(slice(v, 0, 11), {0, 0, k[2], 0, 0, 1, 0, 0, 1, 0, 0}, "liquid", 1e-12);
    }
    {
        SCOPED_TRACE("water at 105 C, 1 bar: vapour; the PH flash finds 105 C again");
        const auto v = flash3(105.0, 1.0, {1, 0, 0});
        // VF is 1 and the vapour is all water.
        EXPECT_NEAR(v[9], 1.0, 1e-14);
        EXPECT_NEAR(v[0], 1.0, 1e-14);
        auto* H = var(v[11]);  // HV
        // The two-phase PH flash with three components, starting at 20 C with VF 0.5. It must come
        // back to 105 C and report VF 1 at ph[1].
        const auto ph = routineValues(make<ZQProc_PFLASHPH>({bound(var(1.0)), bound(H), vec(vars({1, 0, 0})),
                                                             bound(var(20.0)), bound(var(0.5)), vec(vars(3, 0.3)),
                                                             vec(vars(3, 0.3)), bound(var(0)), bound(var(0))}));
        EXPECT_NEAR(ph[0], 105.0, 1e-9);
        EXPECT_NEAR(ph[1], 1.0, 1e-12);
    }
}

// Over a sweep of feeds (one to three components present, water from none to all), T and P,
// every flash at T and P succeeds and the PH, PV and TV flashes find that T or P again.
TEST_F(FlashRoutines, TheFlashesFindEveryPointOfASweepAgain) {
    // A TP flash at each point gives an enthalpy and a VF. The search flashes must then return the
    // point's T (PH, PV) or P (TV).
    use({kWater, kHexane, kOctane});
    const std::size_t n = 3;
    auto keys = keyNames({""});
    auto kc = [&]() { return std::vector<Arg>{bound(&rigor), bound(&liqMethod), vec(keys)}; };
    auto outs3 = [&](bool flashTP) {
        std::vector<Arg> o{vec(vars(n, 0.3)), vec(vars(n, 0.3)), vec(vars(n, 0.3))};
        // TP takes five scalar starts (VF, LF2, HV, HL1, HL2). The searches take four after the
        // start of their unknown, and PH gets its VF start inserted separately.
        for (int k = flashTP ? 0 : 1; k < 5; ++k) o.push_back(bound(var(0.2)));
        return o;
    };
    int cases = 0;
    // 5 water fractions, 3 hexane splits and 2 pressures. T runs over 13 values, 0 to 240 C in
    // steps of 20, which stay exact in binary. That makes 390 cases.
    for (double zw : {0.0, 0.01, 0.4, 0.99, 1.0})
        for (double hexane : {0.0, 0.5, 1.0})
            for (double p : {0.3, 4.0})
                for (double t = 0.0; t <= 240.0; t += 20.0) {
                    SCOPED_TRACE(testing::Message() << "water " << zw << ", hexane " << hexane << ", " << p << " bar, " << t << " C");
                    // Water takes zw and the rest is split by the hexane fraction, so a feed can
                    // hold one, two or three components.
                    auto Z = vars({zw, (1 - zw) * hexane, (1 - zw) * (1 - hexane)});
                    std::vector<Arg> a{bound(var(t)), bound(var(p)), vec(Z)};
                    for (const auto& parts : {kc(), outs3(true)}) a.insert(a.end(), parts.begin(), parts.end());
                    int status = 0;
                    const auto v = routineValues(make<ZQProc_PFLASH3KC>(a), &status);
                    ASSERT_EQ(status, 0);
                    const double vf = v[3 * n], lf2 = v[3 * n + 1];
                    // Total enthalpy with LF1 = 1 - VF - LF2, using the layout shown in the
                    // three-phase test.
                    const double h = vf * v[3 * n + 2] + (1 - vf - lf2) * v[3 * n + 3] + lf2 * v[3 * n + 4];
                    // T first among the outputs of the PH and PV flashes, P of the TV flash
                    auto search = [&](ZQ_VarParam* a1, ZQ_VarParam* a2, double start) {
                        std::vector<Arg> r{bound(a1), bound(a2), vec(Z)};
                        for (const auto& parts : {kc(), std::vector<Arg>{bound(var(start))}, outs3(false)})
                            r.insert(r.end(), parts.begin(), parts.end());
                        return r;
                    };
                    // PH starts 13 C above the point, PV 17 C below, and TV at three times P.
                    std::vector<Arg> ph = search(var(p), var(h), t + 13.0);
                    // Index 7 is right after the T start at index 6: a1, a2, Z, the three
                    // key-component arguments, then the start.
                    ph.insert(ph.begin() + 7, bound(var(0.5)));  // VF follows T
                    EXPECT_NEAR(routineValues(make<ZQProc_PFLASH3PHKC>(ph))[0], t, 1e-7);
                    // At VF 0 or 1 a VF specification picks a bubble or dew point rather than the
                    // flash's T or P. So PV and TV are checked only at a true split.
                    if (vf > 1e-6 && vf < 1 - 1e-6) {
                        EXPECT_NEAR(routineValues(make<ZQProc_PFLASH3PVKC>(search(var(p), var(vf), t - 17.0)))[0], t, 1e-7);
                        EXPECT_NEAR(routineValues(make<ZQProc_PFLASH3TVKC>(search(var(t), var(vf), 3.0 * p)))[0], p, 1e-9);
                    }
                    ++cases;
                }
    EXPECT_EQ(cases, 5 * 3 * 2 * 13);
}

// ---- derivatives ---------------------------------------------------------------------------

// The routine's derivative rows against central differences of the residuals by every solver
// input but a parameter-set number, which names a set and has no neighbours: its entries are 0.
template <class P>
void expectRowsMatchDifferences(P* p, const ZQ_VarParam* setNumber = nullptr, double tol = 1e-6) {
    SCOPED_TRACE(P::kClassName);
    // Each output has nS + 1 derivative entries. The first is by the output variable itself and
    // must be 1 (the residual is the variable less the routine's value); then one follows per
    // solver input, in element order.
    const int nOut = static_cast<int>(p->m_nOutputElements), nS = p->m_nSolverInputs;
    std::vector<double> rows(static_cast<std::size_t>(nOut * (nS + 1)));
    int pos = 0;
    ASSERT_EQ(p->EvaluateJacobian(rows.data(), pos), 0);
    std::vector<ZQ_VarParam*> solver;
    // Solver inputs are the bound inputs that are solver variables; their count must match
    // m_nSolverInputs for the columns to line up.
    for (int k = 0; k < p->m_nBoundInputs; ++k)
        if (p->m_ppElements[k]->IsSolverVariable()) solver.push_back(p->m_ppElements[k]);
    ASSERT_EQ(static_cast<int>(solver.size()), nS);
    std::vector<double> plus(static_cast<std::size_t>(nOut)), minus(plus);
    for (int c = 0; c < nS; ++c) {
        ZQ_VarParam* e = solver[static_cast<std::size_t>(c)];
        if (e == setNumber) {
            for (int k = 0; k < nOut; ++k) EXPECT_EQ(rows[static_cast<std::size_t>(k * (nS + 1) + 1 + c)], 0.0);
            continue;
        }
        // The step is relative above 1 in magnitude, absolute below. For example, T = 80 gives h =
        // 8e-5, and x = 0.03 gives h = 1e-6.
        const double x = e->Real(), h = 1e-6 * std::max(1.0, std::fabs(x));
        e->SetCurrentValue(x + h);
        pos = 0;
        ASSERT_EQ(p->EvaluateResiduals(plus.data(), pos), 0);
        e->SetCurrentValue(x - h);
        pos = 0;
        ASSERT_EQ(p->EvaluateResiduals(minus.data(), pos), 0);
        // Restored before comparing, so later columns are differenced about the same point.
        e->SetCurrentValue(x);
        for (int k = 0; k < nOut; ++k) {
            const double fd = (plus[static_cast<std::size_t>(k)] - minus[static_cast<std::size_t>(k)]) / (2 * h);
            const double row = rows[static_cast<std::size_t>(k * (nS + 1) + 1 + c)];
            EXPECT_NEAR(row, fd, tol * std::max(1.0, std::fabs(fd))) << "output " << k << ", input " << c;
        }
    }
    for (int k = 0; k < nOut; ++k) EXPECT_EQ(rows[static_cast<std::size_t>(k * (nS + 1))], 1.0);
}

TEST_F(FlashRoutines, OwnDerivativesMatchDifferences) {
    use({kWater, kHexane, kOctane});
    // Arbitrary values, not an equilibrium point; the derivatives only need the residuals to be
    // smooth there.
    auto *T = var(80.0), *P = var(1.2), *LOCK = var(0.05), *DSID = var(0.0);
    auto X1 = vars({0.03, 0.4, 0.57}), X2 = vars({0.95, 0.03, 0.02}), Y = vars({0.3, 0.5, 0.2});
    auto EFF = vars({0.9, 0.8, 0.7}), YIN = vars({0.1, 0.2, 0.3}), K = vars(3, 1.0), RESID = vars(3, 0.0);
    std::vector<Arg> parArgs{bound(T), bound(P), vec(X1), vec(X2), vec(Y)};
    // Fifteen slots after Y follow the three-phase fit's layout: LF1, LF2, K1 and K2 (indices 2
    // and 3, the vectors), the enthalpies, then eight constants, all 1 here.
    for (int i = 0; i < 15; ++i) parArgs.push_back(i == 2 || i == 3 ? vec(vars(3, 1.0)) : bound(var(1.0)));
    // The integer 0, the liquid method and keys, then the set number and two LOCK outputs,
    // starting at 0.
    for (const Arg& a : {integer(0), bound(&liqMethod), vec(keyNames({""})), bound(DSID), bound(var(0)), bound(var(0))})
        parArgs.push_back(a);
    auto* par = make<ZQProc_PFLASH3KC_PAR>(parArgs);
    ASSERT_EQ(par->Precall(true), 0);
    DSID->SetCurrentValue(routineValues(par)[0]);

    expectRowsMatchDifferences(make<ZQProc_PKVALUES>({bound(T), bound(P), vec(X1), vec(Y), vec(K)}));
    // Liquid 2 of the three-phase set. DSID's column must be 0.
    expectRowsMatchDifferences(make<ZQProc_PKVALUESL>({bound(T), bound(P), bound(DSID), integer(2), vec(K)}), DSID);
    expectRowsMatchDifferences(
        make<ZQProc_PYKX>({vec(Y), vec(X1), vec(EFF), bound(LOCK), bound(T), bound(P), bound(&validPhases), vec(RESID)}));
    expectRowsMatchDifferences(make<ZQProc_PYKX_MURPHREE>(
        {vec(Y), vec(X1), vec(EFF), bound(LOCK), vec(YIN), bound(T), bound(P), bound(&validPhases), vec(RESID)}));
    // The local y = K x form is checked on liquid 2 with X2, and the Murphree form on liquid 1
    // with X1.
    for (int i : {0, 1}) {
        expectRowsMatchDifferences(make<ZQProc_PYKXL>({bound(Y[i]), bound(X2[i]), bound(EFF[i]), bound(LOCK), bound(T),
                                                       bound(P), name(comps[i].name), bound(DSID), integer(2),
                                                       bound(RESID[i])}),
                                   DSID);
        expectRowsMatchDifferences(make<ZQProc_PYKX_MURPHREEL>({bound(Y[i]), bound(X1[i]), bound(EFF[i]), bound(LOCK),
                                                                bound(YIN[i]), bound(T), bound(P), name(comps[i].name),
                                                                bound(DSID), integer(1), bound(RESID[i])}),
                                   DSID);
    }
}

// The flashes are differenced by the template: converged to round-off, their forward
// differences agree with central ones.
TEST_F(FlashRoutines, DifferencedFlashesAreSmooth) {
    use({kWater, kHexane, kOctane});
    auto Z = vars({0.4, 0.3, 0.3});
    auto *T = var(75.0), *P = var(1.0);
    auto three = [&] {
        return std::vector<Arg>{vec(vars(3, 0.3)), vec(vars(3, 0.3)), vec(vars(3, 0.3)), bound(var(0.3)), bound(var(0.3)),
                                bound(var(0)), bound(var(0)), bound(var(0))};
    };
    std::vector<Arg> args{bound(T), bound(P), vec(Z), bound(&rigor), bound(&liqMethod), vec(keyNames({""}))};
    for (const Arg& o : three()) args.push_back(o);
    auto* tp3 = make<ZQProc_PFLASH3KC>(args);
    const std::vector<double> v = routineValues(tp3);
    // v[10] is LF2: the point must have three phases for the three-phase flash's derivatives to be
    // tested there.
    ASSERT_GT(v[10], 0.01);  // LF2: three phases
    // A looser tolerance, since each residual of a differenced flash includes a converged solve.
    expectRowsMatchDifferences(tp3, nullptr, 1e-4);

    // Total enthalpy from VF v[9], LF2 v[10] and the enthalpies v[11] to v[13], the specification
    // of the PH flash below.
    const double h = v[9] * v[11] + (1 - v[9] - v[10]) * v[12] + v[10] * v[13];
    // Starts at 60 C with VF 0.3, away from the point.
    args = {bound(P), bound(var(h)), vec(Z), bound(&rigor), bound(&liqMethod), vec(keyNames({""})), bound(var(60)),
            bound(var(0.3)), vec(vars(3, 0.3)), vec(vars(3, 0.3)), vec(vars(3, 0.3)), bound(var(0.3)), bound(var(0)),
            bound(var(0)), bound(var(0))};
    expectRowsMatchDifferences(make<ZQProc_PFLASH3PHKC>(args), nullptr, 1e-4);

    // Created before the two-phase flash runs and given its value once w is known. The PH binding
    // reads H when it is evaluated.
    auto* H = var(0.0);
    // T is shared with tp3, which is not evaluated again. 90 C is where the two-phase flash of
    // this feed splits.
    T->SetCurrentValue(90.0);
    // Outputs for three components: Y at 0-2, X at 3-5, VF at 6, HV at 7 and HL at 8.
    auto* tp2 = make<ZQProc_PFLASH>({bound(T), bound(P), vec(Z), vec(vars(3, 0.3)), vec(vars(3, 0.3)), bound(var(0.5)),
                                     bound(var(0)), bound(var(0))});
    const std::vector<double> w = routineValues(tp2);
    ASSERT_GT(w[6], 0.01);
    ASSERT_LT(w[6], 0.99);
    H->SetCurrentValue(w[6] * w[7] + (1 - w[6]) * w[8]);
    expectRowsMatchDifferences(tp2, nullptr, 1e-4);
    expectRowsMatchDifferences(make<ZQProc_PFLASHPH>({bound(P), bound(H), vec(Z), bound(var(60)), bound(var(0.5)),
                                                      vec(vars(3, 0.3)), vec(vars(3, 0.3)), bound(var(0)),
                                                      bound(var(0))}),
                               nullptr, 1e-4);
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(FlashRoutines, FailuresSetTheFlag) {
    use({kHexane, kOctane});
    auto Z = vars({0.4, 0.6});
    auto failed = [&](auto* p) {
        int s = 0;
        routineValues(p, &s);
        // A failure shows as the kRoutineFailed status from EvaluateResiduals, not as an exception
        // or assertion.
        return s == ZQ_ProcedureType::kRoutineFailed;
    };
    // PH flashes at an enthalpy that no temperature of the search range reaches
    for (double h : {5.0, -5.0}) {
        EXPECT_TRUE(failed(make<ZQProc_PFLASHPH>({bound(var(1.0)), bound(var(h)), vec(Z), bound(var(25)), bound(var(0.5)),
                                                  vec(vars(2, 0.5)), vec(vars(2, 0.5)), bound(var(0)), bound(var(0))})));
        // The polymer three-phase PH flash with an empty segment vector.
        EXPECT_TRUE(failed(make<ZQProc_PFLASH3PHP>(
            {bound(var(1.0)), bound(var(h)), vec(Z), bound(var(1)), vec({}), bound(var(1)), bound(var(25)),
             bound(var(0.5)), vec(vars(2, 0.5)), vec(vars(2, 0.5)), vec(vars(2, 0.5)), bound(var(0)), bound(var(0)),
             bound(var(0)), bound(var(0))})));
    }
    // a vapour fraction outside 0 to 1
    EXPECT_TRUE(failed(make<ZQProc_PFLASHPV>({bound(var(1.0)), bound(var(1.5)), vec(Z), bound(var(25.0)),
                                              vec(vars(2, 0.5)), vec(vars(2, 0.5)), bound(var(0)), bound(var(0))})));
    // an unknown liquid identification method, a key component that is not in the list
    auto kc = [&](const char* method, const std::vector<std::string>& keys) {
        // Leaves liqMethod set for the next call; each call sets its own method first.
        liqMethod.SetCurrentValue(method);
        return make<ZQProc_PFLASH3KC>({bound(var(75)), bound(var(1)), vec(Z), bound(&rigor), bound(&liqMethod),
                                       vec(keyNames(keys)), vec(vars(2, 0.3)), vec(vars(2, 0.3)), vec(vars(2, 0.3)),
                                       bound(var(0.3)), bound(var(0.3)), bound(var(0)), bound(var(0)), bound(var(0))});
    };
    // The method name is expected to match regardless of case, and the key HEXANE is in the list.
    EXPECT_FALSE(failed(kc("key COMPONENTS", {"", "HEXANE"})));
    EXPECT_TRUE(failed(kc("Volume", {""})));
    EXPECT_TRUE(failed(kc("Density", {"", "BENZENE"})));
    // a component without data
    cl = list({"HEXANE", "UNOBTAINIUM"});
    EXPECT_TRUE(failed(make<ZQProc_PKVALUES>({bound(var(50)), bound(var(1)), vec(Z), vec(Z), vec(vars(2, 1))})));
    EXPECT_TRUE(failed(make<ZQProc_PFLASH>({bound(var(50)), bound(var(1)), vec(Z), vec(vars(2, 0.5)), vec(vars(2, 0.5)),
                                            bound(var(0.5)), bound(var(0)), bound(var(0))})));
    // an unknown parameter set, a component or a liquid that the set does not have
    use({kHexane, kOctane});
    auto* DSID = var(0.0);
    // The two-phase fit with the integer 1, giving one liquid in the set.
    auto* par = make<ZQProc_PFLASH2_PAR>({bound(var(90)), bound(var(1)), vec(Z), vec(Z), bound(var(0.5)), vec(vars(2, 1)),
                                          bound(var(0)), bound(var(0)), bound(var(700)), bound(var(0.03)), bound(var(100)),
                                          bound(var(90)), integer(1), bound(DSID)});
    ASSERT_EQ(par->Precall(true), 0);
    DSID->SetCurrentValue(routineValues(par)[0]);
    auto kLocal = [&](ZQ_VarParam* set, int liquid) {
        return make<ZQProc_PKVALUESL>({bound(var(90)), bound(var(1)), bound(set), integer(liquid), vec(vars(2, 1))});
    };
    auto yLocal = [&](const char* component) {
        return make<ZQProc_PYKXL>({bound(var(0.5)), bound(var(0.5)), bound(var(1)), real(0.0), bound(var(90)),
                                   bound(var(1)), name(component), bound(DSID), integer(1), bound(var(0))});
    };
    // The fitted set works for its liquid 1. The component name "octane" is expected to match
    // regardless of case.
    EXPECT_FALSE(failed(kLocal(DSID, 1)));
    EXPECT_FALSE(failed(yLocal("octane")));
    // A set number that no fit has produced.
    EXPECT_TRUE(failed(kLocal(var(1e9), 1)));
    EXPECT_TRUE(failed(kLocal(DSID, 2)));  // fitted for one liquid only
    EXPECT_TRUE(failed(kLocal(DSID, 3)));
    // Benzene has data elsewhere but was not part of this set's list.
    EXPECT_TRUE(failed(yLocal("BENZENE")));
}

}  // namespace
}  // namespace proctest
