// The stand-in routines behind the reaction support, kinetics, electrolyte and vessel
// bindings, through their bindings and the real routine libraries: values against hand
// calculation, own derivatives against differences of the residuals.

#include <cmath>
#include <limits>
#include <type_traits>

#include "procedures/electrolyte_procs.h"
#include "procedures/kinetics_procs.h"
#include "procedures/reaction_support_procs.h"
#include "procedures/support/test_procs.h"
#include "procedures/vessel_procs.h"

namespace proctest {
namespace {

// Gas constant used for ln K. Formation energies are in GJ/kmol, so the expected values multiply
// them by 1e6 before dividing by kR T. At 25 C, kR * kT0 is about 2478.9 kJ/kmol.
constexpr double kR = 8.31433;             // kJ/kmol/K, the flowsheet's
// Pairs with pressures in bar and a virial coefficient in m3/kmol, so B P / (kRbar T_K) comes out
// dimensionless.
constexpr double kRbar = 0.08314462618;    // bar m3/kmol/K
// The same constant in GJ/kmol/K, for terms added straight onto GJ/kmol energies: the molality
// shift and the virial attraction term.
constexpr double kRgj = 8.314462618e-6;    // GJ/kmol/K
// Reference temperature in kelvin. Every property integral below starts here, so at 25 C they all
// vanish.
constexpr double kT0 = 298.15;

// One component's constants as the hand calculations use them. cpA and cpB give a heat capacity
// linear in Celsius temperature, and antA to antC give the Antoine form of psat. hf and gf feed
// gibbs(), and rho and dhvap feed the virial estimate.
struct Data {
    double cpA, cpB, dhvap, rho, antA, antB, antC, hf, gf;
};
// The component table's rows, as its comments give them
const Data kWater{3.35e-5, 6.9e-9, 0.04401, 55.3, 11.9645, 3984.92, 233.43, -0.24182, -0.22859};
const Data kMethanol{4.20e-5, 8.5e-8, 0.03727, 24.5, 11.9868, 3643.31, 239.73, -0.20094, -0.16224};
const Data kEthanol{6.10e-5, 1.6e-7, 0.04236, 17.1, 12.2704, 3782.89, 230.30, -0.23495, -0.16785};

// Takes kelvin but evaluates the line in Celsius, so at 25 C the value is cpA + 25 cpB.
double cp(const Data& d, double tk) { return d.cpA + d.cpB * (tk - 273.15); }

// Simpson's rule, 2000 intervals.
template <class F>
double integrate(F f, double a, double b) {
    // Simpson's rule needs an even count of intervals, so n must stay even.
    const int n = 2000;
    const double h = (b - a) / n;
    double s = f(a) + f(b);
    // Interior weights alternate, 4 at odd i and 2 at even i, and the two ends carry weight 1.
    for (int i = 1; i < n; ++i) s += f(a + i * h) * (i % 2 ? 4 : 2);
    return s * h / 3;
}

double entropyChange(const Data& d, double t) {
    // Integrates cp / T from kT0 to the Celsius argument taken to kelvin. At t = 25 both limits
    // are 298.15, so h is 0 and the result is exactly 0.
    return integrate([&](double tk) { return cp(d, tk) / tk; }, kT0, t + 273.15);
}

// G = H - T S with H = hf + integral of cp, S = (hf - gf) / T0 + integral of cp / T.
double gibbs(const Data& d, double t) {
    const double h = d.hf + integrate([&](double tk) { return cp(d, tk); }, kT0, t + 273.15);
    const double s = (d.hf - d.gf) / kT0 + entropyChange(d, t);
    // At t = 25 both integrals are 0, so G = hf - 298.15 (hf - gf) / 298.15 = gf. That is why the
    // 25 C check compares against the formation values directly.
    return h - (t + 273.15) * s;
}

// Antoine form with a natural exponent and t in Celsius. The pressure test reads the result as
// bar.
double psat(const Data& d, double t) { return std::exp(d.antA - d.antB / (t + d.antC)); }

// Fixture that builds procedures the way the emitted model does, then reads their routines'
// results back through residuals and Jacobian rows.
struct RoutineValues : ProcedureTest {
    void SetUp() override {
        ProcedureTest::SetUp();
        eqx::routines::clearFakes();  // the real libraries, found through EQX_ROUTINE_PATH
    }

    // An emission construction: the binding runs twice, each time closed.
    template <class P, class Bind>
    P* build(Bind bind, ZQ_COMPONENTLISTNAME* cl = nullptr) {
        // Classes whose constructor also takes a component list get cl as a third argument. The
        // rest get only false and their kMode.
        P* p;
        if constexpr (std::is_constructible_v<P, bool, int, ZQ_COMPONENTLISTNAME*>) p = new P(false, P::kMode, cl);
        else p = new P(false, P::kMode);
        owned.push_back(p);
        // Each pass rebinds the same arguments and closes construction. The binding is checked for
        // failure only after the second pass.
        for (int pass = 0; pass < 2; ++pass) {
            bind(*p);
            p->EndConstruction();
        }
        EXPECT_FALSE(p->bindingFailed());
        return p;
    }

    // Passes a list as one array argument in this order: open it, fix its dimension, then add the
    // elements in order. An empty list gives dimension 0.
    static void vector(ZQ_DynamicProcExtensions& p, const std::vector<ZQ_VarParam*>& v) {
        p.BeginArrayArgument();
        p.SetDimension(static_cast<int>(v.size()));
        for (auto* e : v) p.AddElement(e);
    }

    // One fresh variable per value, in the order given.
    std::vector<ZQ_VarParam*> vars(std::initializer_list<double> values) {
        std::vector<ZQ_VarParam*> out;
        for (double x : values) out.push_back(var(x));
        return out;
    }

    // The routine's outputs, read off the residuals with every output variable at 0.
    static std::vector<double> outputs(ZQ_ProcedureType* p, int n, int expectedStatus = 0) {
        // Each residual is written at pos. With every output variable at 0, negating a residual
        // gives the routine's value, for instance gamma rather than -gamma.
        std::vector<double> r(static_cast<std::size_t>(n), 0.0);
        int pos = 0;
        // The status is checked, but the values are returned either way, so the failure tests call
        // this only for the check.
        EXPECT_EQ(p->EvaluateResiduals(r.data(), pos), expectedStatus);
        for (double& x : r) x = -x;
        return r;
    }

    // The Jacobian rows against central differences of the residuals over the given columns
    // (the solver-variable inputs, in binding order).
    static void expectRowsMatchDifferences(ZQ_ProcedureType* p, const std::vector<ZQ_VarParam*>& columns, int nOut,
                                           double tolerance = 1e-6) {
        // Each Jacobian row has one leading entry before the columns for the listed inputs, and
        // that entry is not compared. For PPOW with columns {c, e}, width is 3 and pos must end at
        // 3.
        const int width = static_cast<int>(columns.size()) + 1;
        std::vector<double> rows(static_cast<std::size_t>(nOut * width));
        int pos = 0;
        ASSERT_EQ(p->EvaluateJacobian(rows.data(), pos), 0);
        ASSERT_EQ(pos, nOut * width);
        for (int c = 0; c < width - 1; ++c) {
            ZQ_VarParam* v = columns[static_cast<std::size_t>(c)];
            const double x = v->Real();
            // The step scales with the value and is never below 1e-6. For example, x = 80 gives h
            // = 8e-5.
            const double h = 1e-6 * std::max(1.0, std::fabs(x));
            std::vector<double> up(static_cast<std::size_t>(nOut)), down(static_cast<std::size_t>(nOut));
            int q = 0;
            // Residuals are taken at x + h and x - h. q is reset between the two calls because
            // each call advances it.
            v->SetCurrentValue(x + h);
            ASSERT_EQ(p->EvaluateResiduals(up.data(), q), 0);
            q = 0;
            v->SetCurrentValue(x - h);
            ASSERT_EQ(p->EvaluateResiduals(down.data(), q), 0);
            // The value is restored before comparing, so the next column and the test's later
            // checks start from the original point.
            v->SetCurrentValue(x);
            for (int o = 0; o < nOut; ++o) {
                const double fd = (up[static_cast<std::size_t>(o)] - down[static_cast<std::size_t>(o)]) / (2 * h);
                // Row o, column c sits at o * width + 1 + c. The tolerance is relative to the
                // difference, with an absolute floor of tolerance where the difference is near 0.
                EXPECT_NEAR(rows[static_cast<std::size_t>(o * width + 1 + c)], fd, tolerance * (1.0 + std::fabs(fd)))
                    << "output " << o << ", column " << c;
            }
        }
    }
};

// ---- coefficients --------------------------------------------------------------------------

TEST_F(RoutineValues, ActivityAndFugacityCoefficients) {
    auto* cl = list({"WATER", "METHANOL"});
    // T is in Celsius and P in bar. The expected values below use 323.15 K for 50 C.
    auto *t = var(50.0), *p = var(2.0);
    auto x = vars({0.3, 0.7});
    // Two output variables at 0, one per component, which outputs() reads back.
    std::vector<ZQ_VarParam*> out{var(0), var(0)};
    // The same binding serves all three classes, and each build runs it twice more on the same
    // variables.
    auto bind = [&](auto& proc) {
        proc.AddArgument(t);
        proc.AddArgument(p);
        vector(proc, x);
        vector(proc, out);
    };

    // ln gamma_i = (150 K / T_K) (1 - x_i)^2
    const double a = 150.0 / 323.15;
    // a is about 0.464. x = 0.3 gives (1 - 0.3)^2 = 0.49 and x = 0.7 gives 0.09, so water's gamma
    // is about exp(0.227) = 1.26.
    auto gamma = outputs(build<ZQProc_PACT_COEFF_LIQ>(bind, cl), 2);
    EXPECT_NEAR(gamma[0], std::exp(a * 0.49), 1e-14);
    EXPECT_NEAR(gamma[1], std::exp(a * 0.09), 1e-14);

    // phi_i = Psat_i / P
    auto* liquid = build<ZQProc_PFUGA_LIQ>(bind, cl);
    auto phiL = outputs(liquid, 2);
    EXPECT_NEAR(phiL[0], psat(kWater, 50) / 2, 1e-14);  // about 0.0616: water boils near 50 C at 0.12 bar
    EXPECT_NEAR(phiL[1], psat(kMethanol, 50) / 2, 1e-14);
    // The composition columns are included even though the expected phi does not use x. Their rows
    // must then match differences near 0.
    expectRowsMatchDifferences(liquid, {t, p, x[0], x[1]}, 2);

    // ln phi_i = B_i P / (R T_K), B = b - a / (R T_K), b = 1 / rho, a = (dhvap - R 298.15) b
    auto virial = [](const Data& d, double tk) {
        // b is a molar volume in m3/kmol. The attraction term subtracts R T0 from dhvap, both in
        // GJ/kmol, which is why kRgj appears here rather than kR.
        const double b = 1.0 / d.rho;
        return b - (d.dhvap - kRgj * kT0) * b / (kRgj * tk);
    };
    auto* vapour = build<ZQProc_PFUGA_VAP>(bind, cl);
    auto phiV = outputs(vapour, 2);
    // For water, B is about 0.0181 (1 - 15.46) = -0.261 m3/kmol, so ln phi = -0.261 * 2 / 26.87,
    // about -0.0195.
    EXPECT_NEAR(phiV[0], std::exp(virial(kWater, 323.15) * 2.0 / (kRbar * 323.15)), 1e-14);
    EXPECT_NEAR(phiV[1], std::exp(virial(kMethanol, 323.15) * 2.0 / (kRbar * 323.15)), 1e-14);
    EXPECT_LT(phiV[0], 1.0);  // attraction lowers the fugacity
    expectRowsMatchDifferences(vapour, {t, p, x[0], x[1]}, 2);
}

// ---- Gibbs energies and equilibrium constants ----------------------------------------------

TEST_F(RoutineValues, GibbsEnergiesAndBothRigorousEquilibriumConstantsAgree) {
    // 2 METHANOL = ETHANOL + WATER
    auto* cl = list({"METHANOL", "ETHANOL", "WATER"});
    // The first check is at 25 C, where the gibbs() integrals vanish and the results equal gf.
    auto* teq = var(25.0);
    auto zeq = vars({1.0 / 3, 1.0 / 3, 1.0 / 3});
    // Stoichiometry in list order: two methanol consumed, one ethanol and one water formed.
    auto nu = vars({-2, 1, 1});
    auto g = vars({0, 0, 0});
    auto* k = var(0);
    auto* gibbsProc = build<ZQProc_PGIBBS_MOL_IDLGAS>(
        [&](auto& p) {
            p.AddArgument(teq);
            vector(p, zeq);
            vector(p, g);
        },
        cl);
    auto* keq = build<ZQProc_PKEQ_ELEC>(
        [&](auto& p) {
            p.AddArgument(teq);
            vector(p, nu);
            p.AddArgument(k);
        },
        cl);

    // at 25 C the formation values themselves
    auto g25 = outputs(gibbsProc, 3);
    // Compared to 1e-15 because at 25 C the routine must return the formation values themselves.
    EXPECT_NEAR(g25[0], -0.16224, 1e-15);
    EXPECT_NEAR(g25[1], -0.16785, 1e-15);
    EXPECT_NEAR(g25[2], -0.22859, 1e-15);
    // Delta G = -0.16785 - 0.22859 + 2 * 0.16224 = -0.07196 GJ/kmol, so ln K = 71960 / 2478.9,
    // about 29.0.
    const double lnK25 = -(-0.16785 - 0.22859 + 2 * 0.16224) * 1e6 / (kR * kT0);
    EXPECT_NEAR(std::log(outputs(keq, 1)[0]), lnK25, 1e-9);

    // Two temperatures away from 25 C, where the cp integrals no longer vanish.
    for (double t : {80.0, 250.0}) {
        SCOPED_TRACE(t);
        // Both procedures read this one variable, so a single assignment moves both.
        teq->SetCurrentValue(t);
        auto gt = outputs(gibbsProc, 3);
        EXPECT_NEAR(gt[0], gibbs(kMethanol, t), 1e-10);
        EXPECT_NEAR(gt[1], gibbs(kEthanol, t), 1e-10);
        EXPECT_NEAR(gt[2], gibbs(kWater, t), 1e-10);
        // the ideal-gas form: ln K = -(sum nu G) GJ_TO_KJ / (R T_K), as the sub-model states it
        const double lnK = -(-2 * gt[0] + gt[1] + gt[2]) * 1e6 / (kR * (t + 273.15));
        // The tolerance is relative to ln K, which grows with the temperature terms.
        EXPECT_NEAR(std::log(outputs(keq, 1)[0]), lnK, 1e-10 * std::fabs(lnK));
    }
}

TEST_F(RoutineValues, IonFormationValuesStandOnTheMoleFractionScale) {
    // NACL(s) = NA+ + CL-: from the dissolved ions' 1 mol/kg values, K is about 37 on
    // that scale and 0.012 on the mole-fraction scale
    auto* cl = list({"NACL", "NA+", "CL-"});
    auto* k = var(0);
    auto* keq = build<ZQProc_PKEQ_ELEC>(
        [&](auto& p) {
            p.AddArgument(var(25.0));
            vector(p, vars({-1, 1, 1}));
            p.AddArgument(k);
        },
        cl);
    // Moves an ion's molal formation value onto the mole-fraction scale. ln(1000 / 18.015) = ln
    // 55.51, about 4.017, so the shift is about 0.00996 GJ/kmol, added once per dissolved ion.
    const double shift = kRgj * kT0 * std::log(1000.0 / 18.015);
    // On the molal scale Delta G is -0.009 GJ/kmol, which gives K = exp(3.63), about 37.7.
    const double dgMolal = -0.26191 - 0.13123 + 0.38414;
    EXPECT_NEAR(std::exp(-dgMolal * 1e6 / (kR * kT0)), 37.0, 1.0);
    // With both ions shifted, Delta G becomes about +0.0109 GJ/kmol and ln K about -4.40, hence
    // 0.0121 within 2e-4. The salt gets no shift.
    const double expected = std::exp(-(dgMolal + 2 * shift) * 1e6 / (kR * kT0));
    EXPECT_NEAR(outputs(keq, 1)[0], expected, 1e-12);
    EXPECT_NEAR(expected, 0.0121, 2e-4);
}

// ---- vapour pressures, pH, solution mode --------------------------------------------------

TEST_F(RoutineValues, VapourPressuresLeaveIonsAndSaltsWithoutOne) {
    // Only water has Antoine constants here. The ion and the salt must give exactly 0, not merely
    // a small value.
    auto* cl = list({"WATER", "NA+", "NACL"});
    auto* psatProc = build<ZQProc_PVAP_PRESSURES>(
        [&](auto& p) {
            p.AddArgument(var(100.0));
            vector(p, vars({0, 0, 0}));
        },
        cl);
    auto ps = outputs(psatProc, 3);
    EXPECT_NEAR(ps[0], psat(kWater, 100), 1e-14);
    EXPECT_NEAR(ps[0], 1.01325, 0.005);  // water boils at 100 C
    EXPECT_EQ(ps[1], 0.0);
    EXPECT_EQ(ps[2], 0.0);
}

TEST_F(RoutineValues, PhOfNeutralAcidAndBasicWater) {
    // pKw as a function of kelvin. At 298.15 it is 13.995, so neutral pH is 6.997, within 0.005 of
    // 7.
    auto pKw = [](double tk) { return 4470.99 / tk - 6.0875 + 0.01706 * tk; };
    auto* cl = list({"WATER", "H+", "OH-", "CL-", "NA+"});
    auto* t = var(25.0);
    auto x = vars({1, 0, 0, 0, 0});
    auto* ph = build<ZQProc_PPH>(
        [&](auto& p) {
            p.AddArgument(t);
            p.AddArgument(var(1.0));
            vector(p, x);
            // The last argument is the single pH output.
            p.AddArgument(var(0));
        },
        cl);
    EXPECT_NEAR(outputs(ph, 1)[0], pKw(298.15) / 2, 1e-12);
    EXPECT_NEAR(pKw(298.15) / 2, 7.0, 0.005);
    t->SetCurrentValue(60.0);  // neutral water is more acid when hot
    EXPECT_NEAR(outputs(ph, 1)[0], pKw(333.15) / 2, 1e-12);
    // pKw(333.15) is about 13.02, giving a neutral pH of about 6.51.
    EXPECT_LT(outputs(ph, 1)[0], 6.6);

    // 1e-3 mol/kg of HCl: x_H = x_Cl = 1e-3 M_w x_w
    t->SetCurrentValue(25.0);
    // Per kg of water there are 55.51 mol of water and m mol each of H+ and Cl-. So x_H = m /
    // (55.51 + 2 m) = m M_w / (1 + 2 m M_w), about 1.8014e-5.
    const double m = 1e-3, xh = m * 0.018015 / (1 + 2 * m * 0.018015);
    // Water takes the rest so the fractions sum to 1. Reaching exactly pH 3 requires the routine
    // to turn x_H back into molality through x_w.
    x[0]->SetCurrentValue(1 - 2 * xh);
    x[1]->SetCurrentValue(xh);
    x[3]->SetCurrentValue(xh);
    // -log10(1e-3) = 3.
    EXPECT_NEAR(outputs(ph, 1)[0], 3.0, 1e-6);
    // the same of NaOH
    x[1]->SetCurrentValue(0.0);
    x[3]->SetCurrentValue(0.0);
    x[2]->SetCurrentValue(xh);
    x[4]->SetCurrentValue(xh);
    // pOH is 3, so pH = 13.995 - 3, about 10.99.
    EXPECT_NEAR(outputs(ph, 1)[0], pKw(298.15) - 3.0, 1e-6);
}

TEST_F(RoutineValues, SolutionModeAnswersSteadyStateAtEveryRequest) {
    // The single argument is the output, and it reads 1 whatever its starting value.
    auto* mode = var(0);
    auto* proc = build<ZQProc_PSOLMODE>([&](auto& p) { p.AddArgument(mode); });
    // The count must rise by one per request, so no value may be cached between evaluations.
    const long long before = ZQ_ProcedureType::routineCallCount();
    EXPECT_EQ(outputs(proc, 1)[0], 1.0);
    EXPECT_EQ(outputs(proc, 1)[0], 1.0);
    EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), before + 2);
}

// ---- the power term -------------------------------------------------------------------------

TEST_F(RoutineValues, PowerTermAndItsDerivatives) {
    // The expected value is c^e = 2^1.5, about 2.828.
    auto *c = var(2.0), *e = var(1.5), *eps = var(1e-8), *term = var(0);
    // Overriding eps leaves it out of the solver-variable inputs. So the Jacobian row has columns
    // for c and e only, and the difference check lists just those two.
    eps->setSolverOverride(0);
    auto* proc = build<ZQProc_PPOW>([&](auto& p) {
        for (auto* v : {c, e, eps, term}) p.AddArgument(v);
    });
    EXPECT_NEAR(outputs(proc, 1)[0], std::pow(2.0, 1.5), 1e-14);
    expectRowsMatchDifferences(proc, {c, e}, 1);
}

// ---- electrolyte entropies and reaction residuals -------------------------------------------

TEST_F(RoutineValues, EntropiesAgainstHandCalculation) {
    // 80 C and 3 bar. The expectations convert the GJ-based integrals to kJ/kmol/K with 1e6.
    auto* cl = list({"WATER", "METHANOL"});
    auto *t = var(80.0), *p = var(3.0);
    auto x = vars({0.4, 0.6});
    auto bind = [&](auto& proc) {
        proc.AddArgument(t);
        proc.AddArgument(p);
        vector(proc, x);
        proc.AddArgument(var(0));
    };
    // Pure-component entropy changes from 25 C to 80 C. The liquid expectation is their
    // mole-fraction average, with no log x term.
    const double sw = entropyChange(kWater, 80) * 1e6, sm = entropyChange(kMethanol, 80) * 1e6;
    auto* liquid = build<ZQProc_PENTR_MOL_LIQ>(bind, cl);
    EXPECT_NEAR(outputs(liquid, 1)[0], 0.4 * sw + 0.6 * sm, 1e-9);
    expectRowsMatchDifferences(liquid, {t, p, x[0], x[1]}, 1);

    // The solid class gets the same binding and the same expected value as the liquid.
    auto* salt = build<ZQProc_PENTR_MOL_SOL>(bind, cl);
    EXPECT_NEAR(outputs(salt, 1)[0], 0.4 * sw + 0.6 * sm, 1e-9);

    auto* vapour = build<ZQProc_PENTR_MOL_VAP>(bind, cl);
    // Each component adds dhvap / T0 for vaporising at the reference. The pressure term is -R ln(P
    // / 1.01325 bar), which at 3 bar is -8.314 * 1.0855, about -9.03.
    const double sv = 0.4 * (sw + 0.04401e6 / kT0) + 0.6 * (sm + 0.03727e6 / kT0) - kR * std::log(3.0 / 1.01325);
    EXPECT_NEAR(outputs(vapour, 1)[0], sv, 1e-9);
    expectRowsMatchDifferences(vapour, {t, p, x[0], x[1]}, 1);

    // at 25 C and 1 atm the liquid is the reference and the vapour lies dhvap / T above it
    t->SetCurrentValue(25.0);
    p->SetCurrentValue(1.01325);
    // At 25 C and 1 atm both integrals and the log term are 0, so the liquid gives exactly 0 and
    // the vapour keeps only its dhvap / T0 part.
    EXPECT_NEAR(outputs(liquid, 1)[0], 0.0, 1e-12);
    EXPECT_NEAR(outputs(vapour, 1)[0], (0.4 * 0.04401 + 0.6 * 0.03727) * 1e6 / kT0, 1e-9);
}

// Keeps the chemistry's type and stoichiometry parameters alive for the whole test. ctype and nu
// hold raw pointers into them, which stay valid because the vectors own the objects through
// unique_ptr, so growth moves only the pointers.
struct Chemistry : RoutineValues {
    std::vector<std::unique_ptr<ZQ_STRINGPARAMETER>> types;
    std::vector<std::unique_ptr<ZQ_REALPARAMETER>> stoic;
    std::vector<ZQ_VarParam*> ctype, nu;

    // Appends, so a second call would extend the same chemistry. The two lists may differ in
    // length, which the failure test relies on.
    void chemistry(std::initializer_list<const char*> t, std::initializer_list<double> s) {
        for (const char* c : t) {
            types.push_back(std::make_unique<ZQ_STRINGPARAMETER>(true));
            types.back()->SetCurrentValue(c);
            ctype.push_back(types.back().get());
        }
        for (double v : s) {
            stoic.push_back(std::make_unique<ZQ_REALPARAMETER>(true));
            stoic.back()->SetCurrentValue(v);
            nu.push_back(stoic.back().get());
        }
    }
};

TEST_F(Chemistry, SaltAndEquilibriumResidualsAgainstHandCalculation) {
    // NACL = NA+ + CL- in water; the salt has activity 1
    auto* cl = list({"WATER", "NA+", "CL-", "NACL"});
    // The types line up with the component list. The expectations below treat the lowercase "salt"
    // as the salt type, and water's coefficient of 0 drops it out of the product.
    chemistry({"VLE", "Ion", "Ion", "salt"}, {0, 1, 1, -1});
    auto x = vars({0.8, 0.08, 0.08, 0.04});
    // sf scales K by (1 - sf) in the salt residual, as the expectation below shows.
    auto *t = var(25.0), *sf = var(0.3);
    auto inputs = [&](auto& p) {
        p.AddArgument(t);
        p.AddArgument(var(1.0));
        vector(p, x);
        vector(p, ctype);
        vector(p, nu);
    };
    auto* saltResid = build<ZQProc_PSALTRESID>(
        [&](auto& p) {
            inputs(p);
            p.AddArgument(sf);
            p.AddArgument(var(0));
        },
        cl);
    auto* eqResid = build<ZQProc_PEQRESID>(
        [&](auto& p) {
            inputs(p);
            p.AddArgument(var(0));
        },
        cl);
    const double shift = kRgj * kT0 * std::log(1000.0 / 18.015);
    // This is the same shifted Delta G as in the ion test, so k is about 0.0122. Only the two ions
    // are shifted.
    const double k = std::exp(-((-0.26191 + shift) + (-0.13123 + shift) + 0.38414) * 1e6 / (kR * kT0));
    // The product of ion fractions minus K (1 - sf): 0.0064 - 0.0122 * 0.7, about -0.0022.
    EXPECT_NEAR(outputs(saltResid, 1)[0], 0.08 * 0.08 - k * (1 - 0.3), 1e-12);
    // Without sf, and with salt activity 1: 0.0064 - 0.0122, about -0.0058.
    EXPECT_NEAR(outputs(eqResid, 1)[0], 0.08 * 0.08 - k, 1e-12);

    // a salt that is not of type "Salt" takes its mole fraction as activity
    types[3]->SetCurrentValue("VLE");
    // The salt's coefficient of -1 puts its activity, now its mole fraction 0.04, on the K side.
    EXPECT_NEAR(outputs(eqResid, 1)[0], 0.08 * 0.08 - k * 0.04, 1e-12);
}

// Two types for three components. The binding still succeeds, and the failure shows only when the
// routine runs.
TEST_F(Chemistry, AChemistryOfAnotherLengthFails) {
    auto* cl = list({"WATER", "NA+", "CL-"});
    chemistry({"VLE", "Ion"}, {0, 1, 1});
    auto* proc = build<ZQProc_PEQRESID>(
        [&](auto& p) {
            p.AddArgument(var(25.0));
            p.AddArgument(var(1.0));
            vector(p, vars({0.9, 0.05, 0.05}));
            vector(p, ctype);
            vector(p, nu);
            p.AddArgument(var(0));
        },
        cl);
    // Only the status matters here, and the values are discarded.
    outputs(proc, 1, ZQ_ProcedureType::kRoutineFailed);
}

// ---- the vessel's routines ----------------------------------------------------------------

TEST_F(RoutineValues, ComponentMoleWeights) {
    // Two outputs, one per component. They are compared exactly, so the routine must return these
    // weights unchanged.
    auto* proc = build<ZQProc_PMOLWEIGHTS>([&](auto& p) { vector(p, vars({0, 0})); }, list({"WATER", "NACL"}));
    EXPECT_EQ(outputs(proc, 2), (std::vector<double>{18.015, 58.443}));
}

TEST_F(RoutineValues, SolidSplitAndItsDerivatives) {
    auto* cl = list({"WATER", "NACL", "NA+"});
    // A stack parameter passed by address. Flipping it between evaluations changes the split
    // without rebuilding.
    ZQ_LOGICALPARAMETER salts{true};
    salts.SetCurrentValue(SUValue(true));
    auto z = vars({0.6, 0.3, 0.1});
    auto* proc = build<ZQProc_PSOLSPLT>(
        [&](auto& p) {
            vector(p, z);
            p.AddArgument(&salts);
            vector(p, vars({0, 0, 0}));
            vector(p, vars({0, 0, 0}));
            p.AddArgument(var(0));
        },
        cl);
    // ZS, ZM, SF
    auto split = outputs(proc, 7);
    // The outputs are the solid composition, the remaining composition and the solid fraction.
    // With salts on, NACL (0.3) is the solid, so SF = 0.3, ZS = (0, 1, 0) and the rest is
    // renormalised by 0.7.
    const std::vector<double> expected{0, 1, 0, 0.6 / 0.7, 0, 0.1 / 0.7, 0.3};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(split[i], expected[i], 1e-15) << i;
    expectRowsMatchDifferences(proc, z, 7);

    // With salts off nothing is solid: ZS and SF are 0 and ZM is z unchanged.
    salts.SetCurrentValue(SUValue(false));
    EXPECT_EQ(outputs(proc, 7), (std::vector<double>{0, 0, 0, 0.6, 0.3, 0.1, 0}));
    expectRowsMatchDifferences(proc, z, 7);

    // all solid, and no solid at all: nothing is divided by zero
    salts.SetCurrentValue(SUValue(true));
    z[0]->SetCurrentValue(0.0);
    z[1]->SetCurrentValue(1.0);
    z[2]->SetCurrentValue(0.0);
    // For z = (0, 1, 0), SF is 1 and ZM stays all 0 instead of being divided by 0.
    EXPECT_EQ(outputs(proc, 7), (std::vector<double>{0, 1, 0, 0, 0, 0, 1}));
    z[0]->SetCurrentValue(1.0);
    z[1]->SetCurrentValue(0.0);
    // For z = (1, 0, 0), SF is 0 and ZS stays all 0.
    EXPECT_EQ(outputs(proc, 7), (std::vector<double>{0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(RoutineValues, OverflowCharacteristicAndItsDerivatives) {
    // vapour side: P, F_MAX, P_MIN, P_MAX, DEL_PL, DEL_PU
    auto *p = var(4.9), *fmax = var(100), *pmin = var(1), *pmax = var(5), *dl = var(0.2), *du = var(0.2);
    auto *av = var(0), *f = var(0);
    // The first argument is a constant 1.0, and the integer 0 sits between the six inputs and the
    // two outputs. pmin is listed as a column even though no expected value depends on it.
    auto* proc = build<ZQProc_PCHAIRX>([&](auto& c) {
        c.AddArgument(1.0);
        for (auto* v : {p, fmax, pmin, pmax, dl, du}) c.AddArgument(v);
        c.AddArgument(0);
        c.AddArgument(av);
        c.AddArgument(f);
    });
    // u = (4.9 - 4.8) / 0.4 = 0.25: AV = 3 u^2 - 2 u^3
    auto at = outputs(proc, 2);
    // 3 (0.0625) - 2 (0.015625) = 0.15625, and F is F_MAX times AV.
    EXPECT_NEAR(at[0], 0.15625, 1e-12);
    EXPECT_NEAR(at[1], 15.625, 1e-12);
    expectRowsMatchDifferences(proc, {p, fmax, pmin, pmax, dl, du}, 2);

    p->SetCurrentValue(4.7);  // below the band: closed
    EXPECT_EQ(outputs(proc, 2), (std::vector<double>{0, 0}));
    p->SetCurrentValue(5.3);  // above it: fully open
    EXPECT_EQ(outputs(proc, 2), (std::vector<double>{1, 100}));

    // Half-widths count by size, as the vessel's own negative defaults need: 0.1 below and
    // 0.3 above P_MAX give u = (4.9 - 4.9) / 0.4 = 0 at 4.9 and 0.5 at 5.1.
    dl->SetCurrentValue(-0.1);
    du->SetCurrentValue(-0.3);
    p->SetCurrentValue(5.1);
    at = outputs(proc, 2);
    // u = (5.1 - 4.9) / 0.4 = 0.5, where 3 u^2 - 2 u^3 = 0.5.
    EXPECT_NEAR(at[0], 0.5, 1e-12);
    EXPECT_NEAR(at[1], 50.0, 1e-12);
    expectRowsMatchDifferences(proc, {p, fmax, pmin, pmax, dl, du}, 2);
    // This is the band's lower end, where u = 0 and both outputs are 0.
    p->SetCurrentValue(4.9);
    EXPECT_EQ(outputs(proc, 2), (std::vector<double>{0, 0}));

    // A band of zero width is a step at P_MAX, flat on both sides.
    dl->SetCurrentValue(0.0);
    du->SetCurrentValue(0.0);
    for (double x : {4.999, 5.0, 5.001}) {
        p->SetCurrentValue(x);
        // P exactly at P_MAX counts as open.
        const double open = x >= 5.0 ? 1.0 : 0.0;
        EXPECT_EQ(outputs(proc, 2), (std::vector<double>{open, 100 * open})) << x;
    }
    // 5.001 lies on the flat open side, so every row must match differences of 0.
    p->SetCurrentValue(5.001);
    expectRowsMatchDifferences(proc, {p, fmax, pmin, pmax, dl, du}, 2);

    // Only inputs that are not finite fail.
    for (ZQ_REALVARIABLE* v : {p, dl, du, pmax}) {
        const double keep = v->Real();
        v->SetCurrentValue(std::numeric_limits<double>::infinity());
        outputs(proc, 2, ZQ_ProcedureType::kRoutineFailed);
        v->SetCurrentValue(std::nan(""));
        outputs(proc, 2, ZQ_ProcedureType::kRoutineFailed);
        v->SetCurrentValue(keep);
    }
    // After restoring, p is 5.001 with zero widths, so the outputs are fully open again.
    EXPECT_EQ(outputs(proc, 2), (std::vector<double>{1, 100}));
}

TEST_F(RoutineValues, UserHeatFluxAndItsPostCall) {
    auto* cl = list({"WATER"});
    // Stack parameters passed by address and left at their initial values.
    ZQ_STRINGPARAMETER block{true};
    ZQ_INTEGERPARAMETER nint{true}, nreal{true};
    auto* t = var(50.0);
    auto real = vars({2.0, 80.0});  // UA = 2 kW/K, Tc = 80 C
    auto* q = var(0);
    auto profile = vars({0, 0, 0});
    // Takes the real-parameter list as an argument, so the same layout can be bound with two
    // parameters or with one.
    auto bind = [&](auto& p, const std::vector<ZQ_VarParam*>& parameters) {
        p.AddArgument(&block);
        p.AddArgument(t);
        for (int i = 0; i < 1; ++i) p.AddArgument(var(1.0));  // P
        vector(p, vars({1.0}));                               // Z
        for (int i = 0; i < 10; ++i) p.AddArgument(var(1.0));  // M ... T_HRS
        // An empty integer-parameter list binds as an array of dimension 0.
        vector(p, vars({}));                                   // QINTPARM
        vector(p, parameters);                                 // QRELPARM
        p.AddArgument(&nint);
        p.AddArgument(&nreal);
        p.AddArgument(q);
        // Three profile outputs follow Q, so outputs() reads four values.
        vector(p, profile);
    };
    auto* proc = build<ZQProc_PVMQFLUX_USER>([&](auto& p) { bind(p, real); }, cl);
    // Q = UA (Tc - T) = 2 kW/K x 30 K = 60 kW = 0.216 GJ/hr
    EXPECT_EQ(outputs(proc, 4), (std::vector<double>{0.216, 50, 50, 50}));
    // Postcall must make exactly one routine call, return 0 and leave T at 50.
    const long long before = ZQ_ProcedureType::routineCallCount();
    EXPECT_EQ(proc->Postcall(true), 0);
    EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), before + 1);
    EXPECT_EQ(t->Real(), 50.0);

    // Only UA is passed. The expected Q is then 0, while the profile still reports T.
    auto* one = build<ZQProc_PVMQFLUX_USER>([&](auto& p) { bind(p, {real[0]}); }, cl);
    EXPECT_EQ(outputs(one, 4), (std::vector<double>{0, 50, 50, 50}));
}

}  // namespace
}  // namespace proctest
