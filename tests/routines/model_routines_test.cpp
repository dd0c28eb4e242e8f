// The stand-in routines behind the reaction support, kinetics, electrolyte and vessel
// bindings, through their bindings and the real routine libraries: values against handbook
// values and relations between the routines, own derivatives against differences of the residuals.

#include <cmath>
#include <limits>
#include <type_traits>

#include "procedures/electrolyte_procs.h"
#include "procedures/kinetics_procs.h"
#include "procedures/phase_property_procs.h"
#include "procedures/reaction_support_procs.h"
#include "procedures/support/procedure_classes.h"
#include "procedures/vessel_procs.h"

namespace proctest {
namespace {

constexpr double kR = 8.31433;             // kJ/kmol/K, the flowsheet's
constexpr double kRgj = 8.314462618e-6;    // GJ/kmol/K
constexpr double kT0 = 298.15;

struct RoutineValues : ProcedureTest {
    void SetUp() override {
        ProcedureTest::SetUp();
        eqx::routines::clearFakes();  // the real libraries, found through EQX_ROUTINE_PATH
    }

    // An emission construction: the binding runs twice, each time closed.
    template <class P, class Bind>
    P* build(Bind bind, ZQ_COMPONENTLISTNAME* cl = nullptr) {
        P* p;
        if constexpr (std::is_constructible_v<P, bool, int, ZQ_COMPONENTLISTNAME*>) p = new P(false, P::kMode, cl);
        else p = new P(false, P::kMode);
        owned.push_back(p);
        for (int pass = 0; pass < 2; ++pass) {
            bind(*p);
            p->EndConstruction();
        }
        EXPECT_FALSE(p->bindingFailed());
        return p;
    }

    static void vector(ZQ_DynamicProcExtensions& p, const std::vector<ZQ_VarParam*>& v) {
        p.BeginArrayArgument();
        p.SetDimension(static_cast<int>(v.size()));
        for (auto* e : v) p.AddElement(e);
    }

    std::vector<ZQ_VarParam*> vars(std::initializer_list<double> values) {
        std::vector<ZQ_VarParam*> out;
        for (double x : values) out.push_back(var(x));
        return out;
    }

    // The routine's outputs, read off the residuals with every output variable at 0.
    static std::vector<double> outputs(ZQ_ProcedureType* p, int n, int expectedStatus = 0) {
        std::vector<double> r(static_cast<std::size_t>(n), 0.0);
        int pos = 0;
        EXPECT_EQ(p->EvaluateResiduals(r.data(), pos), expectedStatus);
        for (double& x : r) x = -x;
        return r;
    }

    // The Jacobian rows against central differences of the residuals over the given columns
    // (the solver-variable inputs, in binding order).
    static void expectRowsMatchDifferences(ZQ_ProcedureType* p, const std::vector<ZQ_VarParam*>& columns, int nOut,
                                           double tolerance = 1e-6) {
        const int width = static_cast<int>(columns.size()) + 1;
        std::vector<double> rows(static_cast<std::size_t>(nOut * width));
        int pos = 0;
        ASSERT_EQ(p->EvaluateJacobian(rows.data(), pos), 0);
        ASSERT_EQ(pos, nOut * width);
        for (int c = 0; c < width - 1; ++c) {
            ZQ_VarParam* v = columns[static_cast<std::size_t>(c)];
            const double x = v->Real();
            const double h = 1e-6 * std::max(1.0, std::fabs(x));
            std::vector<double> up(static_cast<std::size_t>(nOut)), down(static_cast<std::size_t>(nOut));
            int q = 0;
            v->SetCurrentValue(x + h);
            ASSERT_EQ(p->EvaluateResiduals(up.data(), q), 0);
            q = 0;
            v->SetCurrentValue(x - h);
            ASSERT_EQ(p->EvaluateResiduals(down.data(), q), 0);
            v->SetCurrentValue(x);
            for (int o = 0; o < nOut; ++o) {
                const double fd = (up[static_cast<std::size_t>(o)] - down[static_cast<std::size_t>(o)]) / (2 * h);
                EXPECT_NEAR(rows[static_cast<std::size_t>(o * width + 1 + c)], fd, tolerance * (1.0 + std::fabs(fd)))
                    << "output " << o << ", column " << c;
            }
        }
    }
};

// ---- coefficients --------------------------------------------------------------------------

TEST_F(RoutineValues, ActivityAndFugacityCoefficients) {
    auto* cl = list({"WATER", "METHANOL"});
    auto *t = var(50.0), *p = var(2.0);
    auto x = vars({0.3, 0.7});
    std::vector<ZQ_VarParam*> out{var(0), var(0)};
    auto bind = [&](auto& proc) {
        proc.AddArgument(t);
        proc.AddArgument(p);
        vector(proc, x);
        vector(proc, out);
    };
    auto* activity = build<ZQProc_PACT_COEFF_LIQ>(bind, cl);
    auto* liquid = build<ZQProc_PFUGA_LIQ>(bind, cl);
    auto* vapour = build<ZQProc_PFUGA_VAP>(bind, cl);
    auto* psatProc = build<ZQProc_PVAP_PRESSURES>(
        [&](auto& proc) {
            proc.AddArgument(t);
            vector(proc, vars({0, 0}));
        },
        cl);
    const auto gamma = outputs(activity, 2), phiL = outputs(liquid, 2), psat = outputs(psatProc, 2);
    // water and methanol both deviate positively from Raoult's law, the minor one the more
    EXPECT_GT(gamma[0], 1.0);
    EXPECT_GT(gamma[1], 1.0);
    EXPECT_GT(gamma[0], gamma[1]);
    // phi_i P = gamma_i Psat_i phi_i(Psat_i): the liquid's fugacity is the saturated vapour's
    // times its activity coefficient
    for (int i = 0; i < 2; ++i) {
        p->SetCurrentValue(psat[static_cast<std::size_t>(i)]);
        const double phiSat = outputs(vapour, 2)[static_cast<std::size_t>(i)];
        EXPECT_NEAR(phiL[static_cast<std::size_t>(i)] * 2.0, gamma[static_cast<std::size_t>(i)] *
                                                                 psat[static_cast<std::size_t>(i)] * phiSat,
                    1e-12);
    }
    p->SetCurrentValue(2.0);
    expectRowsMatchDifferences(activity, {t, p, x[0], x[1]}, 2);
    expectRowsMatchDifferences(liquid, {t, p, x[0], x[1]}, 2);

    // the vapour's ln phi_i is Z_i - 1 of the pure vapour at (T, P), the density routine's Z
    auto phiV = outputs(vapour, 2);
    auto* rho = var(0);
    for (int i = 0; i < 2; ++i) {
        auto y = vars({i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0});
        auto* dens = build<ZQProc_PDENS_MOL_VAP>(
            [&](auto& proc) {
                proc.AddArgument(t);
                proc.AddArgument(p);
                vector(proc, y);
                proc.AddArgument(rho);
            },
            cl);
        const double z = 2.0 / (outputs(dens, 1)[0] * 0.08314462618 * 323.15);
        EXPECT_NEAR(std::log(phiV[static_cast<std::size_t>(i)]), z - 1.0, 1e-12);
        EXPECT_LT(phiV[static_cast<std::size_t>(i)], 1.0);  // attraction lowers the fugacity
    }
    expectRowsMatchDifferences(vapour, {t, p, x[0], x[1]}, 2);
}

// ---- Gibbs energies and equilibrium constants ----------------------------------------------

TEST_F(RoutineValues, GibbsEnergiesAndBothRigorousEquilibriumConstantsAgree) {
    // 2 METHANOL = ETHANOL + WATER
    auto* cl = list({"METHANOL", "ETHANOL", "WATER"});
    auto *teq = var(25.0), *p = var(1e-9);
    auto zeq = vars({1.0 / 3, 1.0 / 3, 1.0 / 3});
    auto nu = vars({-2, 1, 1});
    auto g = vars({0, 0, 0});
    auto* k = var(0);
    auto* gibbsProc = build<ZQProc_PGIBBS_MOL_IDLGAS>(
        [&](auto& pr) {
            pr.AddArgument(teq);
            vector(pr, zeq);
            vector(pr, g);
        },
        cl);
    auto* keq = build<ZQProc_PKEQ_ELEC>(
        [&](auto& pr) {
            pr.AddArgument(teq);
            vector(pr, nu);
            pr.AddArgument(k);
        },
        cl);
    auto* psatProc = build<ZQProc_PVAP_PRESSURES>(
        [&](auto& pr) {
            pr.AddArgument(teq);
            vector(pr, vars({0, 0, 0}));
        },
        cl);
    std::vector<ZQ_VarParam*> phi{var(0), var(0), var(0)};
    auto* fugacity = build<ZQProc_PFUGA_VAP>(
        [&](auto& pr) {
            pr.AddArgument(teq);
            pr.AddArgument(p);
            vector(pr, zeq);
            vector(pr, phi);
        },
        cl);
    auto* h = var(0);
    auto* enthalpy = build<ZQProc_PENTH_MOL_VAP>(
        [&](auto& pr) {
            pr.AddArgument(teq);
            pr.AddArgument(p);
            vector(pr, zeq);
            pr.AddArgument(h);
        },
        cl);

    // at 25 C the ideal gases' Gibbs energies of formation (NIST: -162.3, -167.9, -228.6 kJ/mol)
    auto g25 = outputs(gibbsProc, 3);
    EXPECT_NEAR(g25[0], -0.1623, 2e-4);
    EXPECT_NEAR(g25[1], -0.1679, 2e-4);
    EXPECT_NEAR(g25[2], -0.2286, 2e-4);

    for (double t : {25.0, 80.0, 250.0}) {
        SCOPED_TRACE(t);
        const double tk = t + 273.15;
        teq->SetCurrentValue(t);
        const auto gt = outputs(gibbsProc, 3);
        // Gibbs-Helmholtz: d(G/T)/dT = -H/T^2, with H the ideal gas's (the vapour at a vanishing
        // pressure) of the same component
        const double step = 1e-3;
        for (int i = 0; i < 3; ++i) {
            auto over = [&](double x) {
                teq->SetCurrentValue(x);
                return outputs(gibbsProc, 3)[static_cast<std::size_t>(i)] / (x + 273.15);
            };
            const double slope = (over(t + step) - over(t - step)) / (2 * step);
            teq->SetCurrentValue(t);
            std::vector<double> pure(3, 0.0);
            pure[static_cast<std::size_t>(i)] = 1.0;
            for (int j = 0; j < 3; ++j) zeq[static_cast<std::size_t>(j)]->SetCurrentValue(pure[static_cast<std::size_t>(j)]);
            const double hi = outputs(enthalpy, 1)[0];
            EXPECT_NEAR(slope, -hi / (tk * tk), 1e-7 * std::fabs(hi) / (tk * tk));
        }
        for (auto* z : zeq) z->SetCurrentValue(1.0 / 3);
        // the liquid reaction's constant is the ideal gases' over the pure liquids' fugacities,
        // Psat_i phi_i(Psat_i) (in bar)
        const auto ps = outputs(psatProc, 3);
        double lnFugacities = 0.0;
        const double n[3] = {-2, 1, 1};
        for (int i = 0; i < 3; ++i) {
            p->SetCurrentValue(ps[static_cast<std::size_t>(i)]);
            lnFugacities += n[i] * std::log(ps[static_cast<std::size_t>(i)] * outputs(fugacity, 3)[static_cast<std::size_t>(i)]);
        }
        p->SetCurrentValue(1e-9);
        const double lnKGas = -(-2 * gt[0] + gt[1] + gt[2]) * 1e6 / (kR * tk);
        const double lnK = lnKGas - (kRgj * 1e6 / kR) * lnFugacities;
        EXPECT_NEAR(std::log(outputs(keq, 1)[0]), lnK, 1e-9 * std::fabs(lnK) + 1e-12);
    }
}

TEST_F(RoutineValues, IonFormationValuesStandOnTheMolalityScale) {
    // NACL(s) = NA+ + CL-: K = a_Na a_Cl on the molality scale, about 37.7 from the NBS tables
    // (delta G = -9.0 kJ/mol), and (gamma m)^2 at saturation, 6.15 mol/kg with gamma near 1.0
    auto* cl = list({"NACL", "NA+", "CL-"});
    auto* k = var(0);
    auto* keq = build<ZQProc_PKEQ_ELEC>(
        [&](auto& p) {
            p.AddArgument(var(25.0));
            vector(p, vars({-1, 1, 1}));
            p.AddArgument(k);
        },
        cl);
    EXPECT_NEAR(outputs(keq, 1)[0], 37.7, 1.5);
}

// ---- vapour pressures, pH, solution mode --------------------------------------------------

TEST_F(RoutineValues, VapourPressuresLeaveIonsAndSaltsWithoutOne) {
    auto* cl = list({"WATER", "NA+", "NACL"});
    auto* psatProc = build<ZQProc_PVAP_PRESSURES>(
        [&](auto& p) {
            p.AddArgument(var(100.0));
            vector(p, vars({0, 0, 0}));
        },
        cl);
    auto ps = outputs(psatProc, 3);
    EXPECT_NEAR(ps[0], 1.01325, 0.005);  // water boils at 100 C
    EXPECT_EQ(ps[1], 0.0);
    EXPECT_EQ(ps[2], 0.0);
}

TEST_F(RoutineValues, PhOfNeutralAcidAndBasicWater) {
    // pKw of Harned and Owen's fit to the handbook values
    auto pKw = [](double tk) { return 4470.99 / tk - 6.0875 + 0.01706 * tk; };
    auto* cl = list({"WATER", "H+", "OH-", "CL-", "NA+"});
    auto* t = var(25.0);
    auto x = vars({1, 0, 0, 0, 0});
    auto* ph = build<ZQProc_PPH>(
        [&](auto& p) {
            p.AddArgument(t);
            p.AddArgument(var(1.0));
            vector(p, x);
            p.AddArgument(var(0));
        },
        cl);
    EXPECT_NEAR(outputs(ph, 1)[0], pKw(298.15) / 2, 0.03);
    t->SetCurrentValue(60.0);  // neutral water is more acid when hot
    EXPECT_NEAR(outputs(ph, 1)[0], pKw(333.15) / 2, 0.03);
    EXPECT_LT(outputs(ph, 1)[0], 6.6);

    // 1e-3 mol/kg of HCl: x_H = x_Cl = 1e-3 M_w x_w; pH = -log10(gamma m) with the handbook's
    // mean activity coefficient 0.965 (Robinson and Stokes)
    t->SetCurrentValue(25.0);
    const double m = 1e-3, xh = m * 0.018015 / (1 + 2 * m * 0.018015);
    const double pm = 3.0 - std::log10(0.965);
    x[0]->SetCurrentValue(1 - 2 * xh);
    x[1]->SetCurrentValue(xh);
    x[3]->SetCurrentValue(xh);
    EXPECT_NEAR(outputs(ph, 1)[0], pm, 0.002);
    // the same of NaOH
    x[1]->SetCurrentValue(0.0);
    x[3]->SetCurrentValue(0.0);
    x[2]->SetCurrentValue(xh);
    x[4]->SetCurrentValue(xh);
    EXPECT_NEAR(outputs(ph, 1)[0], pKw(298.15) - pm, 0.03);
}

TEST_F(RoutineValues, SolutionModeAnswersSteadyStateAtEveryRequest) {
    auto* mode = var(0);
    auto* proc = build<ZQProc_PSOLMODE>([&](auto& p) { p.AddArgument(mode); });
    const long long before = ZQ_ProcedureType::routineCallCount();
    EXPECT_EQ(outputs(proc, 1)[0], 1.0);
    EXPECT_EQ(outputs(proc, 1)[0], 1.0);
    EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), before + 2);
}

// ---- the power term -------------------------------------------------------------------------

TEST_F(RoutineValues, PowerTermAndItsDerivatives) {
    auto *c = var(2.0), *e = var(1.5), *eps = var(1e-8), *term = var(0);
    eps->setSolverOverride(0);
    auto* proc = build<ZQProc_PPOW>([&](auto& p) {
        for (auto* v : {c, e, eps, term}) p.AddArgument(v);
    });
    EXPECT_NEAR(outputs(proc, 1)[0], std::pow(2.0, 1.5), 1e-14);
    expectRowsMatchDifferences(proc, {c, e}, 1);
}

// ---- electrolyte entropies and reaction residuals -------------------------------------------

// Entropies of formation, kJ/kmol/K: the handbook's absolute entropies less their elements'
// (NBS tables; elements: C 5.74, H2 130.68, O2 205.15, Na 51.3, Cl2 223.08 J/mol/K).
TEST_F(RoutineValues, EntropiesAgainstHandbookValues) {
    auto* cl = list({"WATER", "METHANOL", "NACL"});
    auto *t = var(25.0), *p = var(1.0);
    auto x = vars({1.0, 0.0, 0.0});
    auto bind = [&](auto& proc) {
        proc.AddArgument(t);
        proc.AddArgument(p);
        vector(proc, x);
        proc.AddArgument(var(0));
    };
    auto* liquid = build<ZQProc_PENTR_MOL_LIQ>(bind, cl);
    auto* solid = build<ZQProc_PENTR_MOL_SOL>(bind, cl);
    auto* vapour = build<ZQProc_PENTR_MOL_VAP>(bind, cl);
    auto pure = [&](int i) {
        for (int j = 0; j < 3; ++j) x[static_cast<std::size_t>(j)]->SetCurrentValue(i == j ? 1.0 : 0.0);
    };
    pure(0);
    EXPECT_NEAR(outputs(liquid, 1)[0], 69.95 - 130.68 - 205.15 / 2, 1.0);   // water, liquid
    EXPECT_NEAR(outputs(vapour, 1)[0], 188.84 - 130.68 - 205.15 / 2, 1.0);  // water, ideal gas at 1 bar
    pure(1);
    EXPECT_NEAR(outputs(liquid, 1)[0], 126.8 - 5.74 - 2 * 130.68 - 205.15 / 2, 1.5);   // methanol
    EXPECT_NEAR(outputs(vapour, 1)[0], 239.9 - 5.74 - 2 * 130.68 - 205.15 / 2, 1.5);  // methanol
    pure(2);
    EXPECT_NEAR(outputs(solid, 1)[0], 72.1 - 51.3 - 223.08 / 2, 0.5);  // the NaCl crystal

    // A salt phase is a mixture of crystals, which form no solution: its entropy is the
    // mole-fraction-weighted sum of its components' (a molecular component taking its
    // liquid's). The vapour gains the ideal-gas entropy of mixing, -R sum y ln y; the liquid's
    // mixing also carries its activity coefficients, the excess entropy -R sum x ln gamma of
    // interactions that do not vary with temperature.
    t->SetCurrentValue(80.0);
    p->SetCurrentValue(3.0);
    std::vector<double> sL, sV;
    for (int i = 0; i < 2; ++i) {
        pure(i);
        sL.push_back(outputs(liquid, 1)[0]);
        sV.push_back(outputs(vapour, 1)[0]);
    }
    x[0]->SetCurrentValue(0.4);
    x[1]->SetCurrentValue(0.6);
    x[2]->SetCurrentValue(0.0);
    std::vector<ZQ_VarParam*> gammas{var(0), var(0), var(0)};
    auto* activity = build<ZQProc_PACT_COEFF_LIQ>(
        [&](auto& proc) {
            proc.AddArgument(t);
            proc.AddArgument(p);
            vector(proc, x);
            vector(proc, gammas);
        },
        cl);
    const std::vector<double> g = outputs(activity, 3);
    const double r = kRgj * 1e6;  // kJ/kmol/K
    EXPECT_NEAR(outputs(solid, 1)[0], 0.4 * sL[0] + 0.6 * sL[1], 1e-9);
    EXPECT_NEAR(outputs(vapour, 1)[0], 0.4 * sV[0] + 0.6 * sV[1] - r * (0.4 * std::log(0.4) + 0.6 * std::log(0.6)),
                1e-9);
    EXPECT_NEAR(outputs(liquid, 1)[0],
                0.4 * sL[0] + 0.6 * sL[1] - r * (0.4 * std::log(0.4 * g[0]) + 0.6 * std::log(0.6 * g[1])), 1e-9);
    // derivatives where every fraction is positive (at a zero one the slope's limit is infinite)
    x[1]->SetCurrentValue(0.55);
    x[2]->SetCurrentValue(0.05);
    expectRowsMatchDifferences(liquid, {t, p, x[0], x[1], x[2]}, 1);
    expectRowsMatchDifferences(vapour, {t, p, x[0], x[1], x[2]}, 1);
}

struct Chemistry : RoutineValues {
    std::vector<std::unique_ptr<ZQ_STRINGPARAMETER>> types;
    std::vector<std::unique_ptr<ZQ_REALPARAMETER>> stoic;
    std::vector<ZQ_VarParam*> ctype, nu;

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

// The residuals in activities: gamma m for the ions with the activity routine's gamma, 1 for a
// component of type "Salt", and K from the equilibrium-constant routine.
TEST_F(Chemistry, SaltAndEquilibriumResidualsAgreeWithTheActivityAndConstantRoutines) {
    // NACL = NA+ + CL- in water
    auto* cl = list({"WATER", "NA+", "CL-", "NACL"});
    chemistry({"VLE", "Ion", "Ion", "salt"}, {0, 1, 1, -1});
    auto x = vars({0.8, 0.08, 0.08, 0.04});
    auto *t = var(25.0), *sf = var(0.3), *p = var(1.0);
    auto inputs = [&](auto& pr) {
        pr.AddArgument(t);
        pr.AddArgument(p);
        vector(pr, x);
        vector(pr, ctype);
        vector(pr, nu);
    };
    auto* saltResid = build<ZQProc_PSALTRESID>(
        [&](auto& pr) {
            inputs(pr);
            pr.AddArgument(sf);
            pr.AddArgument(var(0));
        },
        cl);
    auto* eqResid = build<ZQProc_PEQRESID>(
        [&](auto& pr) {
            inputs(pr);
            pr.AddArgument(var(0));
        },
        cl);
    auto* activity = build<ZQProc_PACT_COEFF_LIQ>(
        [&](auto& pr) {
            pr.AddArgument(t);
            pr.AddArgument(p);
            vector(pr, x);
            vector(pr, vars({0, 0, 0, 0}));
        },
        cl);
    auto* keq = build<ZQProc_PKEQ_ELEC>(
        [&](auto& pr) {
            pr.AddArgument(t);
            vector(pr, nu);
            pr.AddArgument(var(0));
        },
        cl);
    const auto gamma = outputs(activity, 4);
    const double k = outputs(keq, 1)[0];
    const double m = 0.08 / (0.8 * 0.018015);  // mol/kg
    const double ions = gamma[1] * m * gamma[2] * m;
    EXPECT_NEAR(outputs(saltResid, 1)[0], ions - k * (1 - 0.3), 1e-9 * k);
    EXPECT_NEAR(outputs(eqResid, 1)[0], ions - k, 1e-9 * k);

    // a salt that is not of type "Salt" takes its activity as a molecular component's, gamma x
    types[3]->SetCurrentValue("VLE");
    EXPECT_NEAR(outputs(eqResid, 1)[0], ions - k * gamma[3] * 0.04, 1e-9 * k);
}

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
    outputs(proc, 1, ZQ_ProcedureType::kRoutineFailed);
}

// ---- the vessel's routines ----------------------------------------------------------------

TEST_F(RoutineValues, ComponentMoleWeights) {
    auto* proc = build<ZQProc_PMOLWEIGHTS>([&](auto& p) { vector(p, vars({0, 0})); }, list({"WATER", "NACL"}));
    EXPECT_EQ(outputs(proc, 2), (std::vector<double>{18.015, 58.443}));
}

TEST_F(RoutineValues, SolidSplitAndItsDerivatives) {
    auto* cl = list({"WATER", "NACL", "NA+"});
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
    const std::vector<double> expected{0, 1, 0, 0.6 / 0.7, 0, 0.1 / 0.7, 0.3};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(split[i], expected[i], 1e-15) << i;
    expectRowsMatchDifferences(proc, z, 7);

    salts.SetCurrentValue(SUValue(false));
    EXPECT_EQ(outputs(proc, 7), (std::vector<double>{0, 0, 0, 0.6, 0.3, 0.1, 0}));
    expectRowsMatchDifferences(proc, z, 7);

    // all solid, and no solid at all: nothing is divided by zero
    salts.SetCurrentValue(SUValue(true));
    z[0]->SetCurrentValue(0.0);
    z[1]->SetCurrentValue(1.0);
    z[2]->SetCurrentValue(0.0);
    EXPECT_EQ(outputs(proc, 7), (std::vector<double>{0, 1, 0, 0, 0, 0, 1}));
    z[0]->SetCurrentValue(1.0);
    z[1]->SetCurrentValue(0.0);
    EXPECT_EQ(outputs(proc, 7), (std::vector<double>{0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(RoutineValues, OverflowCharacteristicAndItsDerivatives) {
    // vapour side: P, F_MAX, P_MIN, P_MAX, DEL_PL, DEL_PU
    auto *p = var(4.9), *fmax = var(100), *pmin = var(1), *pmax = var(5), *dl = var(0.2), *du = var(0.2);
    auto *av = var(0), *f = var(0);
    auto* proc = build<ZQProc_PCHAIRX>([&](auto& c) {
        c.AddArgument(1.0);
        for (auto* v : {p, fmax, pmin, pmax, dl, du}) c.AddArgument(v);
        c.AddArgument(0);
        c.AddArgument(av);
        c.AddArgument(f);
    });
    // u = (4.9 - 4.8) / 0.4 = 0.25: AV = 3 u^2 - 2 u^3
    auto at = outputs(proc, 2);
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
    EXPECT_NEAR(at[0], 0.5, 1e-12);
    EXPECT_NEAR(at[1], 50.0, 1e-12);
    expectRowsMatchDifferences(proc, {p, fmax, pmin, pmax, dl, du}, 2);
    p->SetCurrentValue(4.9);
    EXPECT_EQ(outputs(proc, 2), (std::vector<double>{0, 0}));

    // A band of zero width is a step at P_MAX, flat on both sides.
    dl->SetCurrentValue(0.0);
    du->SetCurrentValue(0.0);
    for (double x : {4.999, 5.0, 5.001}) {
        p->SetCurrentValue(x);
        const double open = x >= 5.0 ? 1.0 : 0.0;
        EXPECT_EQ(outputs(proc, 2), (std::vector<double>{open, 100 * open})) << x;
    }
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
    EXPECT_EQ(outputs(proc, 2), (std::vector<double>{1, 100}));
}

TEST_F(RoutineValues, UserHeatFluxAndItsPostCall) {
    auto* cl = list({"WATER"});
    ZQ_STRINGPARAMETER block{true};
    ZQ_INTEGERPARAMETER nint{true}, nreal{true};
    auto* t = var(50.0);
    auto real = vars({2.0, 80.0});  // UA = 2 kW/K, Tc = 80 C
    auto* q = var(0);
    auto profile = vars({0, 0, 0});
    auto bind = [&](auto& p, const std::vector<ZQ_VarParam*>& parameters) {
        p.AddArgument(&block);
        p.AddArgument(t);
        for (int i = 0; i < 1; ++i) p.AddArgument(var(1.0));  // P
        vector(p, vars({1.0}));                               // Z
        for (int i = 0; i < 10; ++i) p.AddArgument(var(1.0));  // M ... T_HRS
        vector(p, vars({}));                                   // QINTPARM
        vector(p, parameters);                                 // QRELPARM
        p.AddArgument(&nint);
        p.AddArgument(&nreal);
        p.AddArgument(q);
        vector(p, profile);
    };
    auto* proc = build<ZQProc_PVMQFLUX_USER>([&](auto& p) { bind(p, real); }, cl);
    // Q = UA (Tc - T) = 2 kW/K x 30 K = 60 kW = 0.216 GJ/hr
    EXPECT_EQ(outputs(proc, 4), (std::vector<double>{0.216, 50, 50, 50}));
    const long long before = ZQ_ProcedureType::routineCallCount();
    EXPECT_EQ(proc->Postcall(true), 0);
    EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), before + 1);
    EXPECT_EQ(t->Real(), 50.0);

    auto* one = build<ZQProc_PVMQFLUX_USER>([&](auto& p) { bind(p, {real[0]}); }, cl);
    EXPECT_EQ(outputs(one, 4), (std::vector<double>{0, 50, 50, 50}));
}

}  // namespace
}  // namespace proctest
