// Residuals of each sub-model at a chosen point against a hand calculation from the stand-in
// routines' model, and derivatives against finite differences, evaluated as the host does.
//
// Components (set on the flowsheet): W, the water (mw 18, cp 8e-5 GJ/kmol/K, heat of
// vaporisation 0.044 GJ/kmol, liquid density 55 kmol/m3) and A (mw 100, cp 2e-4 + 1e-6 T,
// 0.03, 10). Point: T = 75 C, P = 2 bar, composition W 0.2, A 0.8.

#include <cmath>

#include "properties/props_fixture.h"

namespace propstest {
namespace {

// Temperatures are in Celsius: the hand values integrate heat capacity from 25, and the vapour
// density converts with 273.15.
constexpr double kT = 75.0;
constexpr double kP = 2.0;
constexpr double kXW = 0.2;
constexpr double kXA = 0.8;

// Hand values at the point.
const double hLiqW = 8e-5 * (kT - 25);                                     // integral of cp
// Enthalpy of A integrates cp = 2e-4 + 1e-6 T from 25 to kT, giving 0.01 + 0.0025 = 0.0125. With
// hLiqW = 0.004, the mixture hLiq is 0.2*0.004 + 0.8*0.0125 = 0.0108.
const double hLiqA = 2e-4 * (kT - 25) + 0.5e-6 * (kT * kT - 25 * 25);
const double hLiq = kXW * hLiqW + kXA * hLiqA;
// Liquid density falls by 0.1 percent per degree above 25 from the component's tabled value, so
// here it is 55 * 0.95.
const double rhoW = 55 * (1 - 1e-3 * (kT - 25));                           // 52.25
const double rhoA = 10 * (1 - 1e-3 * (kT - 25));                           // 9.5
// Mixture density adds the components' molar volumes: 0.2/52.25 + 0.8/9.5 = 0.0880, so rhoLiq is
// about 11.36.
const double rhoLiq = 1 / (kXW / rhoW + kXA / rhoA);
const double mwMix = kXW * 18 + kXA * 100;                                  // 83.6
// The water K-value exponent is (4 - 0.5) * 0.8 * 0.8 = 2.24. Tests that set KLW off by 0.5 expect
// a residual of 0.5.
const double klw = std::exp((4 - 0.01 * (kT - 25)) * (1 - kXW) * (1 - kXW));  // exp(2.24)
// local models: heat capacities frozen at the fitting temperature (the point itself)
const double hLocal = kXW * 8e-5 * (kT - 25) + kXA * (2e-4 + 1e-6 * kT) * (kT - 25);

// Each test runs one configuration, sets the model's members to the hand values and compares named
// residuals. hLocal differs from hLiq because it freezes A's cp at 75, giving 0.0118 against
// 0.0108.
class Eval : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        auto& fs = eqx::Flowsheet::current();
        // The first six fields are the header's molecular weight, cp coefficients, heat of
        // vaporisation and liquid density; the hand values use no field after those.
        fs.setComponentData("W", {18.0, 8e-5, 0.0, 0.0, 0.044, 55.0, 11.96, 3984.9, 233.4});
        fs.setComponentData("A", {100.0, 2e-4, 1e-6, 0.0, 0.03, 10.0, 9.39, 3096.5, 219.5});
    }

    // Globals always name W as the water, and local mode adds GLOBALPROPMODE to the same list.
    // Members and the trailing string stay empty here.
    Config config(const std::string& type, bool local = false) {
        Config c{type, {"W", "A"}, {{"WATERID", "W"}}, {}, ""};
        if (local) c.globals.emplace_back("GLOBALPROPMODE", "Local");
        return c;
    }

    ZQ_VarParam& member(const char* name) { return *dynamic_cast<ZQ_VarParam*>(model->FindMember(name)); }
    ZQ_VarParam& element(const char* array, const char* key) {
        return *dynamic_cast<ZQ_VarParam*>(dynamic_cast<ZQ_BASE_S*>(model->FindMember(array))->FindElement(key));
    }
    void set(const char* name, double x) { member(name).SetCurrentValue(x); }
    void setComposition(const char* array) {
        element(array, "W").SetCurrentValue(kXW);
        element(array, "A").SetCurrentValue(kXA);
    }

    // The number of the parameter set the named call's routine returns at the current point.
    double parameterSet(const char* call) {
        for (const eqx::Equation* e : equations())
            if (e->name == call) {
                auto* p = dynamic_cast<ZQ_ProcedureEquationType*>(e->object)->procedure();
                double r[1];
                int pos = 0;
                EXPECT_GE(p->EvaluateResiduals(r, pos), 0);
                return p->OutputVar(0)->Real() - r[0];
            }
        // An unknown name records a nonfatal failure and yields set 0.
        ADD_FAILURE() << "no call " << call;
        return 0;
    }

    // Residuals by equation name at the members' current values; the Jacobian checked
    // against central differences.
    std::map<std::string, double> evaluate() {
        std::map<std::string, double> out;
        eqx::Evaluator ev;
        EXPECT_TRUE(ev.compile(build).ok());
        std::vector<double> r;
        // The point is read from the members' current values after compiling, which is why tests
        // set every member before calling and can call again after changing one.
        const auto x = ev.currentPoint();
        eqx::EvalStatus s = ev.residuals(x, r);
        EXPECT_TRUE(s.ok()) << s.message;
        // On failure the map stays empty, so each expected name then fails in expectNear.
        if (!s.ok()) return out;
        for (std::size_t i = 0; i < r.size(); ++i) out[ev.equationName(i)] = r[i];
        eqx::JacobianCheck check;
        s = ev.checkJacobian(x, check);
        EXPECT_TRUE(s.ok()) << s.message;
        // compared must be positive so that a check with no compared entries cannot pass, and
        // worst names the entry with the largest relative error.
        EXPECT_GT(check.compared, 0);
        EXPECT_LT(check.maxRelError, 1e-5) << check.worst;
        return out;
    }

    static void expectNear(const std::map<std::string, double>& got, const std::map<std::string, double>& want) {
        for (const auto& [name, value] : want) {
            auto it = got.find(name);
            // A missing name ends only this helper, not the test.
            ASSERT_NE(it, got.end()) << name;
            // Tolerance is 1e-9 absolute for values up to 1 in magnitude and 1e-9 relative above
            // that.
            EXPECT_NEAR(it->second, value, 1e-9 * std::max(1.0, std::fabs(value))) << name;
        }
    }
};

// The bool parameter switches POLYMERPROP on.
class EvalLiquid : public Eval, public ::testing::WithParamInterface<bool> {};

TEST_P(EvalLiquid, RigorousAndPolymer) {
    const bool polymer = GetParam();
    Config c = config("PROPS_LIQUID");
    if (polymer) c.members.emplace_back("POLYMERPROP", "Yes");
    ASSERT_EQ(run(c), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X");
    set("H", hLiq);
    set("RHO", rhoLiq + 1.0);  // off by one: the residual shows it
    set("MW", mwMix);
    set("RHOM", rhoLiq * mwMix);
    // RHO is one above rhoLiq while RHOM still matches rhoLiq. The molar density residual is
    // therefore 1.0, and the mass density equation shows -1.0 with the opposite sign.
    const auto r = evaluate();
    // With the polymer switch, the enthalpy and molar density equations carry generic names, while
    // molecular weight and mass density keep the rigorous ones.
    expectNear(r, {{polymer ? "ZQ_Eqn3[1]" : "Rig_enth_mol_liq[1]", 0.0},
                   {polymer ? "ZQ_Eqn4[1]" : "Rig_dens_mol_liq[1]", 1.0},
                   {"Rig_molweight[1]", 0.0},
                   {"Rig_dens_mass_liq", -1.0}});
}

INSTANTIATE_TEST_SUITE_P(PolymerSwitch, EvalLiquid, ::testing::Bool());

// The local routines read the parameter set that the liquid parameter routine fitted.
TEST_F(Eval, LiquidLocal) {
    // DSID is first set to -1 so the parameter routine fits a set at this point, then to the
    // number it returns, which zeroes Loc_Params.
    ASSERT_EQ(run(config("PROPS_LIQUID", true)), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X");
    set("DSID", -1.0);  // names no set: the routine fits one
    set("DSID", parameterSet("Loc_Params[1]"));
    set("H", hLocal);
    set("RHOM", rhoLiq * mwMix);
    set("MW", mwMix);
    set("RHO", rhoLiq);
    expectNear(evaluate(), {{"Loc_Params[1]", 0.0},
                            {"Loc_enth_mol_liq[1]", 0.0},
                            {"Loc_dens_mass_liq[1]", 0.0},
                            {"Loc_molweight[1]", 0.0},
                            {"Loc_dens_mol_liq", 0.0}});
}

TEST_F(Eval, FreeWaterSplitRigorous) {
    ASSERT_EQ(run(config("PROPS_LWE")), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X1");
    // The second liquid is pure water, so its enthalpy and density are set to water's own hand
    // values.
    element("X2", "W").SetCurrentValue(1.0);
    element("X2", "A").SetCurrentValue(0.0);
    set("LF1", 0.6);
    set("LF2", 0.4);
    set("L1FACTOR", 0.0);
    set("L2FACTOR", 0.0);
    set("ZFACTOR", 1.0);
    set("HL1", hLiq);
    set("HL2", hLiqW);
    set("RHOL1", rhoLiq);
    set("RHOL2", rhoW);
    set("MWL1", mwMix);
    set("KLW", klw + 0.5);
    set("RHOML1", rhoLiq * mwMix);
    set("RHOML2", rhoW * 18.01528);
    set("H", 0.6 * hLiq + 0.4 * hLiqW);
    // Only the K-value residual is nonzero. The others hold because every member was set from the
    // same hand values, with H as the 0.6/0.4 blend of the two phase enthalpies.
    expectNear(evaluate(), {{"Equilibrium3[1]", 0.0},
                            {"Equilibrium4[1]", 0.0},
                            {"Equilibrium5", 0.0},
                            {"Rig_enth_mol_liq2[1]", 0.0},
                            {"Rig_dens_mol_liq2[1]", 0.0},
                            {"Rig_molweight1[1]", 0.0},
                            {"Rig_mole_dens_liq1", 0.0},
                            {"Rig_mole_dens_liq2", 0.0},
                            {"Rig_enth_mol_liq1[1]", 0.0},
                            {"Rig_dens_mol_liq1[1]", 0.0},
                            {"Rig_klwvalues[1]", 0.5},
                            {"Enth_constraint", 0.0},
                            {"Phase_fractions", 0.0},
                            {"Equilibrium2", (0.0 + 1.0) - (0.0 + 1.0)},
                            {"FW_constraint", 0.0}});
}

// A phase that is absent (fraction 0) with a positive factor satisfies the routine as well;
// a phase present with a positive factor does not.
TEST_F(Eval, PhaseFactorRoutine) {
    // Other members keep whatever the run left, since only the two phase-factor equations are
    // compared.
    ASSERT_EQ(run(config("PROPS_LWE")), 0);
    set("LF1", 1.0);
    set("L1FACTOR", 0.0);
    set("LF2", 0.0);
    set("L2FACTOR", 0.3);
    set("ZFACTOR", 1.0);
    auto r = evaluate();
    expectNear(r, {{"Equilibrium3[1]", 0.0}, {"Equilibrium4[1]", 0.0}});
    set("LF2", 0.4);
    r = evaluate();
    // With LF2 at 0.4, the expected residual works out to 1.0 - 1.2 = -0.2.
    expectNear(r, {{"Equilibrium4[1]", 1.0 - (1.0 + 0.4 + 0.3 - 0.5)}});
}

// Here the water phase's mass density uses mw 18 while RHOL2 divides it by 18.01528, so RHOL2 is
// about 52.21 rather than rhoW.
TEST_F(Eval, FreeWaterSplitLocal) {
    ASSERT_EQ(run(config("PROPS_LWE", true)), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X1");
    set("DSID", parameterSet("Loc_lwe_par[1]"));
    set("HL1", hLocal);
    set("RHOML1", rhoLiq * mwMix);
    set("MWL1", mwMix);
    set("RHOL1", rhoLiq);
    set("HL2", 8e-5 * (kT - 25));
    set("RHOML2", 18 * rhoW);
    set("RHOL2", 18 * rhoW / 18.01528);
    set("KLW", klw);
    expectNear(evaluate(), {{"Loc_lwe_par[1]", 0.0},
                            {"Loc_enth_mol_liq1[1]", 0.0},
                            {"Loc_dens_mass_liq1[1]", 0.0},
                            {"Loc_molewt_liq1[1]", 0.0},
                            {"Loc_mole_dens_liq1", 0.0},
                            {"Loc_enth_mol_liq2[1]", 0.0},
                            {"Loc_dens_mass_liq2[1]", 0.0},
                            {"Loc_mole_dens_liq2", 0.0},
                            {"Loc_klwvalues[1]", 0.0}});
}

TEST_F(Eval, Vapour) {
    // Vapour enthalpy adds each component's heat of vaporisation to its liquid enthalpy. Density
    // is ideal gas with R in bar m3/(kmol K): 2 / (0.083145 * 348.15) is about 0.0691.
    ASSERT_EQ(run(config("PROPS_VAPOR")), 0);
    set("T", kT);
    set("P", kP);
    setComposition("Y");
    set("H", kXW * (0.044 + hLiqW) + kXA * (0.03 + hLiqA));
    set("RHO", kP / (8314.462618e-5 * (kT + 273.15)));
    set("MW", mwMix);
    expectNear(evaluate(), {{"Rig_enth_mol_vap[1]", 0.0}, {"Rig_dens_mol_vap[1]", 0.0}, {"Rig_molweight[1]", 0.0}});
}

TEST_F(Eval, Solid) {
    // Solid values use only the constant cp term, giving 0.2*0.004 + 0.8*0.01 = 0.0088, and 1.15
    // times each tabled liquid density with no temperature term, giving 13.75.
    ASSERT_EQ(run(config("PROPS_SOLID")), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X");
    set("H", kXW * 8e-5 * (kT - 25) + kXA * 2e-4 * (kT - 25));
    set("RHO", 1 / (kXW / (1.15 * 55) + kXA / (1.15 * 10)));
    set("MW", mwMix);
    expectNear(evaluate(), {{"Rig_enth_mol_sol[1]", 0.0}, {"Rig_dens_mol_sol[1]", 0.0}, {"Rig_molweight[1]", 0.0}});
}

}  // namespace
}  // namespace propstest
