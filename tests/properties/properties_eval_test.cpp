// Residuals of each sub-model at a chosen point, and derivatives against finite differences,
// evaluated as the host does. A residual vanishes where the sub-model's variable holds the value
// of the routine it calls: the routines are asked for their values directly here, apart from the
// sub-models, and the simple ones (mole weights, the liquid's ideally mixed volumes) worked out
// by hand.
//
// Components (set on the flowsheet): W, the water, and A, a heavy organic that hardly mixes with
// it. Point: T = 75 C, P = 2 bar, composition W 0.2, A 0.8.

#include <cmath>

#include "procedures/support/routine_call.h"
#include "properties/props_fixture.h"

namespace propstest {
namespace {

constexpr double kT = 75.0;
constexpr double kP = 2.0;
constexpr double kXW = 0.2;
constexpr double kXA = 0.8;

eqx::ComponentData waterData() {
    eqx::ComponentData d;
    d.mw = 18.0;
    d.cpA = 3.35e-5;
    d.cpB = 6.9e-9;
    d.antA = 11.9645;
    d.antB = 3984.92;
    d.antC = 233.43;
    d.tc = 647.1;
    d.pc = 220.64;
    d.omega = 0.345;
    d.rho = 55.0;
    d.tRho = 25.0;
    d.expansion = 1e-3;
    d.hf = -0.241818;
    d.gf = -0.228572;
    return d;
}

eqx::ComponentData organicData() {
    eqx::ComponentData d;
    d.mw = 100.0;
    d.cpA = 2e-4;
    d.cpB = 1e-6;
    d.antA = 9.39;
    d.antB = 3096.5;
    d.antC = 219.5;
    d.tc = 600.0;
    d.pc = 30.0;
    d.omega = 0.3;
    d.rho = 10.0;
    d.tRho = 25.0;
    d.expansion = 1e-3;
    d.hf = -0.2;
    d.gf = -0.05;
    d.tauToWater = 4.0;
    d.tauFromWater = 6.0;
    d.alphaWater = 0.2;
    return d;
}

// Values worked out by hand: ideally mixed molar volumes that expand linearly from 25 C.
const double rhoW = 55 / (1 + 1e-3 * (kT - 25));  // 52.38
const double rhoA = 10 / (1 + 1e-3 * (kT - 25));  // 9.524
const double rhoLiq = 1 / (kXW / rhoW + kXA / rhoA);
const double mwMix = kXW * 18 + kXA * 100;  // 83.6

class Eval : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        auto& fs = eqx::Flowsheet::current();
        fs.setComponentData("W", waterData());
        fs.setComponentData("A", organicData());
        names.setOwnList([] {
            ZQ_StrSetValue v(nullptr);
            v.addText("W");
            v.addText("A");
            return v;
        }());
    }

    // The value of a Rigorix routine of (T, P, composition) at the point, called directly.
    double routine(const char* name, const std::vector<double>& x, double t = kT) {
        using namespace routinecall;
        const Result r = call("Rigorix", name, &names, {scalar(t), scalar(kP), array(x)}, {one()});
        EXPECT_EQ(r.fail, 0) << name << ": " << r.cause;
        return r.value();
    }
    double hLiquid(const std::vector<double>& x) { return routine("DE55RE_gpidlhx", x); }
    // Water's activity coefficient in a liquid x, from the activity routine.
    double waterGamma(const std::vector<double>& x) {
        using namespace routinecall;
        const Result r = call("Rigorix", "DE55RE_gpilax", &names, {scalar(kT), scalar(kP), array(x)}, {many(2)});
        EXPECT_EQ(r.fail, 0) << r.cause;
        return r.value(0, 0);
    }

    ZQ_COMPONENTLISTNAME names;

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
        const auto x = ev.currentPoint();
        eqx::EvalStatus s = ev.residuals(x, r);
        EXPECT_TRUE(s.ok()) << s.message;
        if (!s.ok()) return out;
        for (std::size_t i = 0; i < r.size(); ++i) out[ev.equationName(i)] = r[i];
        eqx::JacobianCheck check;
        s = ev.checkJacobian(x, check);
        EXPECT_TRUE(s.ok()) << s.message;
        EXPECT_GT(check.compared, 0);
        EXPECT_LT(check.maxRelError, 1e-5) << check.worst;
        return out;
    }

    static void expectNear(const std::map<std::string, double>& got, const std::map<std::string, double>& want) {
        for (const auto& [name, value] : want) {
            auto it = got.find(name);
            ASSERT_NE(it, got.end()) << name;
            EXPECT_NEAR(it->second, value, 1e-9 * std::max(1.0, std::fabs(value))) << name;
        }
    }
};

class EvalLiquid : public Eval, public ::testing::WithParamInterface<bool> {};

TEST_P(EvalLiquid, RigorousAndPolymer) {
    const bool polymer = GetParam();
    Config c = config("PROPS_LIQUID");
    if (polymer) c.members.emplace_back("POLYMERPROP", "Yes");
    ASSERT_EQ(run(c), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X");
    set("H", hLiquid({kXW, kXA}));
    set("RHO", rhoLiq + 1.0);  // off by one: the residual shows it
    set("MW", mwMix);
    set("RHOM", rhoLiq * mwMix);
    const auto r = evaluate();
    expectNear(r, {{polymer ? "ZQ_Eqn3[1]" : "Rig_enth_mol_liq[1]", 0.0},
                   {polymer ? "ZQ_Eqn4[1]" : "Rig_dens_mol_liq[1]", 1.0},
                   {"Rig_molweight[1]", 0.0},
                   {"Rig_dens_mass_liq", -1.0}});
}

INSTANTIATE_TEST_SUITE_P(PolymerSwitch, EvalLiquid, ::testing::Bool());

// The local routines read the parameter set that the liquid parameter routine fitted.
TEST_F(Eval, LiquidLocal) {
    ASSERT_EQ(run(config("PROPS_LIQUID", true)), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X");
    set("DSID", -1.0);  // names no set: the routine fits one
    set("DSID", parameterSet("Loc_Params[1]"));
    set("H", hLiquid({kXW, kXA}));  // at its fitting point the local model is the rigorous one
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
    element("X2", "W").SetCurrentValue(1.0);
    element("X2", "A").SetCurrentValue(0.0);
    set("LF1", 0.6);
    set("LF2", 0.4);
    set("L1FACTOR", 0.0);
    set("L2FACTOR", 0.0);
    set("ZFACTOR", 1.0);
    const double hl1 = hLiquid({kXW, kXA}), hl2 = hLiquid({1.0, 0.0});
    set("HL1", hl1);
    set("HL2", hl2);
    set("RHOL1", rhoLiq);
    set("RHOL2", rhoW);
    set("MWL1", mwMix);
    // the water K-value between free water and the organic liquid is water's activity there
    const double klw = waterGamma({kXW, kXA});
    EXPECT_GT(klw, 2.0);  // far from ideal: free water splits off
    set("KLW", klw + 0.5);
    set("RHOML1", rhoLiq * mwMix);
    set("RHOML2", rhoW * 18.01528);
    set("H", 0.6 * hl1 + 0.4 * hl2);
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
    expectNear(r, {{"Equilibrium4[1]", 1.0 - (1.0 + 0.4 + 0.3 - 0.5)}});
}

TEST_F(Eval, FreeWaterSplitLocal) {
    ASSERT_EQ(run(config("PROPS_LWE", true)), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X1");
    set("DSID", parameterSet("Loc_lwe_par[1]"));
    // at the fitting point the local values are the rigorous ones
    set("HL1", hLiquid({kXW, kXA}));
    set("RHOML1", rhoLiq * mwMix);
    set("MWL1", mwMix);
    set("RHOL1", rhoLiq);
    set("HL2", hLiquid({1.0, 0.0}));
    set("RHOML2", 18 * rhoW);
    set("RHOL2", 18 * rhoW / 18.01528);
    set("KLW", waterGamma({kXW, kXA}));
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
    ASSERT_EQ(run(config("PROPS_VAPOR")), 0);
    set("T", kT);
    set("P", kP);
    setComposition("Y");
    set("H", routine("DE55RE_gpidvhx", {kXW, kXA}));
    // the virial vapour is denser than the ideal gas; A, whose vapour pressure is 0.3 bar here,
    // makes it markedly so
    const double rho = routine("DE55RE_gpidvmx", {kXW, kXA}), ideal = kP / (8314.462618e-5 * (kT + 273.15));
    EXPECT_GT(rho, 1.05 * ideal);
    EXPECT_LT(rho, 1.25 * ideal);
    set("RHO", rho);
    set("MW", mwMix);
    expectNear(evaluate(), {{"Rig_enth_mol_vap[1]", 0.0}, {"Rig_dens_mol_vap[1]", 0.0}, {"Rig_molweight[1]", 0.0}});
}

TEST_F(Eval, Solid) {
    ASSERT_EQ(run(config("PROPS_SOLID")), 0);
    set("T", kT);
    set("P", kP);
    setComposition("X");
    // molecular components in a solid phase take their liquid's enthalpy and volume
    set("H", hLiquid({kXW, kXA}));
    set("RHO", rhoLiq);
    set("MW", mwMix);
    expectNear(evaluate(), {{"Rig_enth_mol_sol[1]", 0.0}, {"Rig_dens_mol_sol[1]", 0.0}, {"Rig_molweight[1]", 0.0}});
}

}  // namespace
}  // namespace propstest
