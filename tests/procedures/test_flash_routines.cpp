// The stand-in flash, K-value and y = K x routines through their bindings, at equilibrium
// points that the tests compute themselves from the model the routines share: K = gamma Psat /
// P with Antoine vapour pressures and one Margules term between water and the rest,
// ln gamma_w = A (1 - x_w)^2, ln gamma_i = A x_w^2, A = 4 - 0.01 (T - 25).

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/support/arg_binding.h"
#include "procedures/support/test_procs.h"

namespace proctest {
namespace {

using argbinding::Arg;
using argbinding::bound;
using argbinding::integer;
using argbinding::name;
using argbinding::real;
using argbinding::vec;

// ---- the test's own model -------------------------------------------------------------------

struct Data {
    // Molar weight, two heat-capacity coefficients, heat of vaporisation, liquid density and three
    // Antoine constants; SetUp copies every field except the name into the flowsheet's component
    // data.
    const char* name;
    double mw, cpA, cpB, dhvap, rho, antA, antB, antC;
};
// The same three records feed both the test's model and the flowsheet in SetUp, so the routines
// and the expected points always work from identical constants.
const Data kWater{"WATER", 18.015, 3.35e-5, 6.9e-9, 0.04401, 55.3, 11.9645, 3984.92, 233.43};
const Data kHexane{"HEXANE", 86.18, 1.4e-4, 2.0e-7, 0.0317, 7.6, 9.2124, 2696.7, 224.41};
const Data kOctane{"OCTANE", 114.23, 1.9e-4, 2.5e-7, 0.0414, 6.1, 9.311, 3113.1, 209.155};

// Water is recognised only by its name, so any record named "WATER" gets the activity terms
// whatever its other values.
bool isWater(const Data& d) { return std::string(d.name) == kWater.name; }

// Natural-log Antoine form, Psat = exp(A - B / (T + C)).
double psat(const Data& d, double t) { return std::exp(d.antA - d.antB / (t + d.antC)); }
// The Margules coefficient falls linearly with temperature: 4.0 at T = 25, 3.05 at T = 120.
double activityA(double t) { return 4.0 - 0.01 * (t - 25.0); }
// Enthalpy is measured from the liquid at 25, so at T = 25 the ideal gas holds exactly dhvap and
// the liquid 0; the 625 is 25 squared.
double hIdealGas(const Data& d, double t) { return d.dhvap + d.cpA * (t - 25.0) + d.cpB / 2 * (t * t - 625.0); }
double hLiquid(const Data& d, double t) { return hIdealGas(d, t) - d.dhvap; }

// K of every component of a liquid whose water mole fraction is xw (no water: Raoult).
std::vector<double> kValues(const std::vector<Data>& comps, double t, double p, double xw) {
    // Without water every ln gamma stays 0 and K reduces to Psat / P.
    const bool water = std::any_of(comps.begin(), comps.end(), isWater);
    std::vector<double> k;
    for (const Data& d : comps) {
        double lng = 0.0;
        // At xw = 0 water gets gamma = exp(A), about 21 at T = 120, while the other components
        // keep gamma = 1.
        if (water) lng = isWater(d) ? activityA(t) * (1 - xw) * (1 - xw) : activityA(t) * xw * xw;
        k.push_back(std::exp(lng) * psat(d, t) / p);
    }
    return k;
}

// comps and x are parallel; a list without water gives 0, which matches how kValues treats it.
double waterFraction(const std::vector<Data>& comps, const std::vector<double>& x) {
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (isWater(comps[i])) return x[i];
    return 0.0;
}

// vf is the vapour fraction, hv and hl the phase enthalpies and h their vf-weighted mixture; z, x,
// y and k hold one entry per component.
struct Point {
    double t = 0, p = 0, vf = 0, hv = 0, hl = 0, h = 0;
    std::vector<double> z, x, y, k;
};

// A vapour-liquid point by bisection on the Rachford-Rice sum, iterated on the liquid's water
// fraction.
Point twoPhasePoint(const std::vector<Data>& comps, double t, double p, const std::vector<double>& z) {
    Point pt;
    pt.t = t;
    pt.p = p;
    pt.z = z;
    const std::size_t n = comps.size();
    // The first pass assumes water at infinite dilution in the liquid.
    double xw = 0.0;
    // Fixed point: K from the current xw, the vapour fraction from those K, then a new xw from the
    // resulting liquid; it stops when xw repeats exactly or after 200 passes.
    for (int outer = 0; outer < 200; ++outer) {
        pt.k = kValues(comps, t, p, xw);
        // The Rachford-Rice sum falls as v rises, so a positive value at 0 and a negative one at 1
        // put its single root inside (0, 1), i.e. two phases.
        auto rr = [&](double v) {
            double s = 0.0;
            for (std::size_t i = 0; i < n; ++i) s += z[i] * (pt.k[i] - 1) / (1 + v * (pt.k[i] - 1));
            return s;
        };
        double lo = 0.0, hi = 1.0;
        // EXPECT rather than ASSERT, so a one-phase case is reported while the passes continue.
        EXPECT_GT(rr(lo), 0.0);
        EXPECT_LT(rr(hi), 0.0);
        // Each step moves lo up when the midpoint sum is still positive (the root lies above it)
        // and moves hi down otherwise; 200 halvings shrink the interval below double resolution.
        for (int it = 0; it < 200; ++it) (rr(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
        pt.vf = 0.5 * (lo + hi);
        pt.x.assign(n, 0.0);
        pt.y.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            // Liquid from the material balance, x = z / (1 + V (K - 1)); the vapour follows as y =
            // K x.
            pt.x[i] = z[i] / (1 + pt.vf * (pt.k[i] - 1));
            pt.y[i] = pt.k[i] * pt.x[i];
        }
        const double next = waterFraction(comps, pt.x);
        // Exact equality works because bisection ends on the same doubles once xw stops changing.
        if (next == xw) break;
        xw = next;
    }
    // Recomputed from the final liquid, so k belongs to the returned x even when the loop ends by
    // count.
    pt.k = kValues(comps, t, p, waterFraction(comps, pt.x));
    for (std::size_t i = 0; i < n; ++i) {
        pt.hv += pt.y[i] * hIdealGas(comps[i], t);
        pt.hl += pt.x[i] * hLiquid(comps[i], t);
    }
    // Molar mixture enthalpy, vapour fraction times hv plus liquid fraction times hl.
    pt.h = pt.vf * pt.hv + (1 - pt.vf) * pt.hl;
    return pt;
}

// ---- fixture ----------------------------------------------------------------------------------

struct FlashRoutines : ProcedureTest {
    // Set by use(); cl is the matching component list that make passes to every binding.
    std::vector<Data> comps;
    ZQ_COMPONENTLISTNAME* cl = nullptr;
    // Text parameters filled in SetUp; only validPhases is passed to the bindings here.
    ZQ_STRINGPARAMETER validPhases{true}, rigor{true}, liqMethod{true};
    // unique_ptr keeps each string parameter at a fixed address while the vector grows, so the
    // pointers handed to bindings stay valid.
    std::vector<std::unique_ptr<ZQ_STRINGPARAMETER>> texts;

    void SetUp() override {
        ProcedureTest::SetUp();
        eqx::routines::clearFakes();  // the real libraries, found through EQX_ROUTINE_PATH
        for (const Data& d : {kWater, kHexane, kOctane}) {
            eqx::ComponentData c;
            c.mw = d.mw;
            c.cpA = d.cpA;
            c.cpB = d.cpB;
            c.cpC = 0.0;
            c.dhvap = d.dhvap;
            c.rhoLiq = d.rho;
            c.antA = d.antA;
            c.antB = d.antB;
            c.antC = d.antC;
            // Registers each component under its name so the routines see the same constants as
            // the test's model.
            eqx::Flowsheet::current().setComponentData(d.name, c);
        }
        validPhases.SetCurrentValue("Vapor-Liquid");
        rigor.SetCurrentValue("FULL");
        liqMethod.SetCurrentValue("Density");
    }

    // Must run before make, which builds every binding on cl.
    void use(const std::vector<Data>& c) {
        comps = c;
        std::vector<std::string> names;
        for (const Data& d : c) names.push_back(d.name);
        cl = list(names);
    }

    std::vector<ZQ_VarParam*> vars(const std::vector<double>& v) {
        std::vector<ZQ_VarParam*> r;
        for (double x : v) r.push_back(var(x));
        return r;
    }
    std::vector<ZQ_VarParam*> vars(std::size_t n, double v) { return vars(std::vector<double>(n, v)); }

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
        // The binding is recorded in the base fixture's owned list.
        P* p = argbinding::emitted<P>(cl, args);
        owned.push_back(p);
        return p;
    }

    // The routine's value of every output element: the output variable less the residual.
    template <class P>
    std::vector<double> routineValues(P* p, int* status = nullptr) {
        // One slot per output element, filled by EvaluateResiduals from position 0.
        std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
        int pos = 0;
        const int s = p->EvaluateResiduals(r.data(), pos);
        // When the caller asks for the status it checks it itself; otherwise a non-zero status
        // fails here.
        if (status) *status = s;
        else EXPECT_EQ(s, 0) << P::kClassName;
        // Output variables follow the bound inputs in m_ppElements and each residual is variable
        // minus routine value, so subtracting gives the routine value: variable 0.5, residual 0.2,
        // routine 0.3.
        for (std::size_t k = 0; k < r.size(); ++k) r[k] = p->m_ppElements[p->m_nBoundInputs + k]->Real() - r[k];
        return r;
    }

    // Every residual of a binding whose output variables hold the point.
    template <class P>
    void expectZeroResiduals(P* p, double tol = 1e-9) {
        std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
        int pos = 0;
        // ASSERT returns only from this helper, so the caller goes on to the next binding.
        ASSERT_EQ(p->EvaluateResiduals(r.data(), pos), 0) << P::kClassName;
        for (std::size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(r[k], 0.0, tol) << P::kClassName << " output " << k;
    }
};

// The routine values of a flash, in output order, against the expected list.
void expectValues(const std::vector<double>& got, const std::vector<double>& want, const char* what, double tol = 1e-9) {
    ASSERT_EQ(got.size(), want.size()) << what;
    // Relative tolerance for values above 1 in magnitude and absolute tolerance below, so mole
    // fractions near 0 are not held to a vanishing bound.
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol * std::max(1.0, std::fabs(want[k]))) << what << " output " << k;
}

std::vector<double> concat(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> r;
    for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// ---- two phases ----------------------------------------------------------------------------

struct TwoPhaseCase {
    std::vector<Data> comps;
    double t, p;
    std::vector<double> z;
};

// Each case must give a genuine two-phase point, checked before any binding is built.
TEST_F(FlashRoutines, EveryFormAgreesAtAVapourLiquidPointAndTheFlashesFindIt) {
    const TwoPhaseCase cases[] = {
        {{kHexane, kOctane}, 100.0, 1.0, {0.4, 0.6}},  // no water: Raoult
        {{kWater, kOctane}, 120.0, 1.0, {0.03, 0.97}},  // water in the one-liquid range
    };
    for (const TwoPhaseCase& c : cases) {
        SCOPED_TRACE(c.comps[0].name);
        use(c.comps);
        const std::size_t n = c.comps.size();
        const Point pt = twoPhasePoint(c.comps, c.t, c.p, c.z);
        ASSERT_GT(pt.vf, 0.05);
        ASSERT_LT(pt.vf, 0.95);
        // The liquid stays below 2% water, within the single-liquid range the two-phase forms
        // cover.
        ASSERT_LT(waterFraction(c.comps, pt.x), 0.02);
        if (isWater(c.comps[0])) {
            // Raoult's K for water would be far lower; a K above 10 shows the activity term was
            // applied.
            ASSERT_GT(pt.k[0], 10.0);  // gamma of water, not Raoult
        }

        // LF is the liquid fraction, 1 - vf.
        auto *T = var(pt.t), *P = var(pt.p), *LF = var(1 - pt.vf), *HV = var(pt.hv), *HL = var(pt.hl);
        auto Z = vars(pt.z), X = vars(pt.x), Y = vars(pt.y), K = vars(pt.k);
        // Unit efficiency makes the Murphree and efficiency forms collapse to y = K x, so an
        // arbitrary inlet YIN of 0.3 leaves their residuals at zero.
        auto EFF = vars(n, 1.0), YIN = vars(n, 0.3), RESID = vars(n, 0.0);
        auto *zmom = var(1.5), *smom = var(2.5);
        const auto segs = vars({0.2, 0.8});
        // The test's model has no term for these polymer arguments, so the expected point is the
        // same with or without them.
        const Arg polymer[] = {bound(zmom), vec(segs), bound(smom)};

        // the equation forms, rigorous and polymer
        expectZeroResiduals(make<ZQProc_PKVALUES>({bound(T), bound(P), vec(X), vec(Y), vec(K)}));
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
        // A local-model set fitted at the point; DSID is its single output.
        auto* par = make<ZQProc_PFLASH2_PAR>({bound(T), bound(P), vec(X), vec(Y), bound(LF), vec(K), bound(HL), bound(HV),
                                              bound(var(700)), bound(var(0.03)), bound(var(100)), bound(var(90)),
                                              integer(0), bound(DSID)});
        // Precall must succeed before the residuals are evaluated.
        ASSERT_EQ(par->Precall(true), 0);
        // Storing the routine's own DSID in the output variable is what lets the next check expect
        // a zero residual.
        DSID->SetCurrentValue(routineValues(par)[0]);
        expectZeroResiduals(par);
        // The local forms read the set fitted above through DSID.
        expectZeroResiduals(make<ZQProc_PKVALUESL>({bound(T), bound(P), bound(DSID), integer(1), vec(K)}));
        // The local y = K x forms take one component at a time, named explicitly.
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
        // Expected outputs in each flash's order: PH gives T and VF first, PV gives T, and TV
        // gives P, each followed by Y, X, HV and HL.
        const std::vector<double> ph = concat({{pt.t, pt.vf}, pt.y, pt.x, {pt.hv, pt.hl}});
        const std::vector<double> pv = concat({{pt.t}, pt.y, pt.x, {pt.hv, pt.hl}});
        const std::vector<double> tv = concat({{pt.p}, pt.y, pt.x, {pt.hv, pt.hl}});
        auto* VF = var(pt.vf);
        auto* H = var(pt.h);
        std::vector<Arg> args;
        // Y, X, VF, HV, HL
        args = {bound(T), bound(P), vec(Z), vec(vars(n, 0.5)), vec(vars(n, 0.5)), bound(var(0.5)), bound(var(0)),
                bound(var(0))};
        // Every output starts away from the point (fractions 0.5, enthalpies 0), so matching
        // values show the flash solved it.
        expectValues(routineValues(make<ZQProc_PFLASH>(args)), tp, "TP");
        // The polymer arguments go right after T, P and Z, at index 3.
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
            // PH starts 30 below the point's temperature.
            expectValues(poly ? routineValues(make<ZQProc_PFLASHPHP>(search(P, H, pt.t - 30, true, poly)))
                              : routineValues(make<ZQProc_PFLASHPH>(search(P, H, pt.t - 30, true, poly))),
                         ph, "PH");
            // PV starts 40 above the point's temperature.
            expectValues(poly ? routineValues(make<ZQProc_PFLASHPVP>(search(P, VF, pt.t + 40, false, poly)))
                              : routineValues(make<ZQProc_PFLASHPV>(search(P, VF, pt.t + 40, false, poly))),
                         pv, "PV");
            // TV starts from a pressure of 5.0 instead of the point's.
            expectValues(poly ? routineValues(make<ZQProc_PFLASHTVP>(search(T, VF, 5.0, false, poly)))
                              : routineValues(make<ZQProc_PFLASHTV>(search(T, VF, 5.0, false, poly))),
                         tv, "TV");
        }
    }
}

}  // namespace
}  // namespace proctest
