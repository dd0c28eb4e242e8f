// The two-phase flash evaluated by the host at vapour-liquid points that the flash routine at
// T and P returns and the test checks by relations (the phases balance the feed and sum to 1,
// the vapour fraction is inside): one without water, where K hardly depends on the liquid, and
// one of water with toluene in the one-liquid range, where water's activity coefficient is
// large; and the PV flash's point of water boiling at 1 atm, alone and beside methanol at 0
// (one component on its plateau, where the TP form leaves VF free). Every equation form (exact and smoothed; rigorous, local and polymer properties;
// plain and Murphree efficiencies) and the flash routine forms give zero residuals there,
// so y = K x holds by the K-value and y = K x routines and the flash's enthalpies are the
// property routines'; the smoothed conditions give the values a hand calculation gives; the
// Jacobian agrees with finite differences. A PH flash that cannot reach its enthalpy fails the
// evaluation, naming its equation and routine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "flash/host_flash.h"

namespace {

constexpr double kSmoothTolerance = 0.01;

using hostflash::number;

struct Case {
    const char* label;
    std::vector<std::string> comps;
    std::vector<double> mw;  // of the routines' component table
    double t, p;
    std::vector<double> z;
    double vf = -1.0;  // where given, the point is the PV flash's at P and this VF (T its start)
};

[[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

struct Evaluation {
    int code = -1;
    std::string error;
    std::map<std::string, std::vector<double>> residuals;  // by name, in order
    std::size_t count = 0;
    double maxRelError = 1.0;
    std::string worst;
    int compared = 0;
};

Evaluation evaluate(const std::vector<std::string>& args) {
    Evaluation e;
    eqxhost::HostOptions options;
    std::string parseError;
    if (eqxhost::parseArguments(args, options, parseError) != eqxhost::Parsed::Run) {
        ADD_FAILURE() << parseError;
        return e;
    }
    std::string out;
    e.code = eqxhost::runHost(options, out, e.error);
    if (e.code != 0) return e;
    const eqxhost::Json j = eqxhost::Json::parse(out);
    for (const auto& r : j["residuals"]) {
        e.residuals[r["name"].get<std::string>()].push_back(r["value"].get<double>());
        ++e.count;
    }
    e.maxRelError = j["jacobian_check"]["max_rel_error"].get<double>();
    e.worst = j["jacobian_check"]["worst"].get<std::string>();
    e.compared = j["jacobian_check"]["compared"].get<int>();
    return e;
}

std::vector<std::string> optionsOf(const std::string& basis, const std::string& properties, const std::string& eff) {
    std::vector<std::string> o{"--option", "FLASHBASIS=" + basis, "--option", "EFFTYPE=" + eff,
                               "--global", "GLOBALFLASHSMOOTHTOL=" + number(kSmoothTolerance)};
    if (properties == "Local") o.insert(o.end(), {"--option", "PROPMODE=Local"});
    if (properties == "Polymer")
        o.insert(o.end(), {"--option", "POLYMERPROP=Yes", "--component-option", "SEGMENTS=S1,S2"});
    return o;
}

// The point: the flash routine's split at T and P, then every property variable as the
// property routines of each mode give it (a procedure equation's residual is its output less
// the routine's value), the mole weights by hand.
class Flash2Eval : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        const std::size_t n = c.comps.size();
        values = {{"T", c.t}, {"P", c.p}, {"VF", 0.5}, {"HV", 0.0}, {"HL", 0.0}};
        for (std::size_t i = 0; i < n; ++i) {
            values[element("Z", i)] = c.z[i];
            values[element("X", i)] = values[element("Y", i)] = 0.5;
        }
        const bool byVF = c.vf >= 0.0;
        if (byVF) values["VF"] = c.vf;
        Evaluation e = evaluate(commandLine(optionsOf(byVF ? "ProcedurePV" : "Procedure", "Rigorous", "Vaporization")));
        ASSERT_EQ(e.code, 0) << e.error;
        auto routine = [&](const std::string& equation, std::size_t k, const std::string& variable) {
            ASSERT_TRUE(e.residuals.count(equation)) << equation;
            values[variable] -= e.residuals.at(equation)[k];
        };
        // TP: Y, X, VF, HV, HL; PV: T, Y, X, HV, HL
        const std::string statement = byVF ? "Proc_flashPV[" : "Proc_flash[";
        const int first = byVF ? 2 : 1;
        if (byVF) routine(statement + "1]", 0, "T");
        for (std::size_t i = 0; i < n; ++i) {
            routine(statement + std::to_string(first) + "_" + std::to_string(i + 1) + "]", 0, element("Y", i));
            routine(statement + std::to_string(first + 1) + "_" + std::to_string(i + 1) + "]", 0, element("X", i));
        }
        if (!byVF) routine(statement + "3]", 0, "VF");
        routine(statement + std::to_string(first + 2 + (byVF ? 0 : 1)) + "]", 0, "HV");
        routine(statement + std::to_string(first + 3 + (byVF ? 0 : 1)) + "]", 0, "HL");
        vf = values["VF"];
        ASSERT_GT(vf, 0.05);
        ASSERT_LT(vf, 0.95);
        double sy = 0, sx = 0, mwl = 0, mwv = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double y = values[element("Y", i)], x = values[element("X", i)];
            EXPECT_NEAR(vf * y + (1 - vf) * x, c.z[i], 1e-12) << c.comps[i];
            sy += y;
            sx += x;
            mwl += x * c.mw[i];
            mwv += y * c.mw[i];
            values[element("K", i)] = x > 0 ? y / x : 1.0;  // a component at 0: the K-value routine's, below
            values[element("YIN", i)] = 0.3;  // the Murphree relation at efficiency 1 does not read it
        }
        EXPECT_NEAR(sy, 1.0, 1e-12);
        EXPECT_NEAR(sx, 1.0, 1e-12);
        if (c.comps[0] == "WATER" && !byVF) {
            ASSERT_LT(values["X(WATER)"], 0.02);   // one liquid, little water in it
            ASSERT_GT(values["K(WATER)"], 10.0);   // gamma of water, not Raoult
        }
        if (std::find(c.z.begin(), c.z.end(), 0.0) != c.z.end()) {
            e = evaluate(commandLine(optionsOf(byVF ? "ProcedurePV" : "Procedure", "Rigorous", "Vaporization")));
            ASSERT_EQ(e.code, 0) << e.error;
            for (std::size_t i = 0; i < n; ++i)
                if (c.z[i] == 0.0) routine("Proc_kvalues[1_" + std::to_string(i + 1) + "]", 0, element("K", i));
        }
        values["LF"] = 1 - vf;
        values["VFR"] = vf;
        values["MWL"] = mwl;
        values["MWV"] = mwv;
        values["VFACTOR"] = values["LFACTOR"] = 0.0;
        values["ZFACTOR"] = 1.0;
        values["H"] = vf * values["HV"] + (1 - vf) * values["HL"];

        // the rigorous densities; the local mode's own properties, fitted at the point
        values["RHOV"] = values["RHOL"] = 1.0;
        e = evaluate(commandLine(optionsOf("Equation", "Rigorous", "Vaporization")));
        ASSERT_EQ(e.code, 0) << e.error;
        routine("Rig_dens_mol_vap[1]", 0, "RHOV");
        routine("Rig_dens_mol_liq[1]", 0, "RHOL");
        values["RHOML"] = values["RHOL"] * mwl;
        // the local set starts as a copy of the rigorous one; `routine` fills `values`
        local = values;
        std::swap(values, local);
        values["RHOML"] = 1.0;
        e = evaluate(commandLine(optionsOf("Equation", "Local", "Vaporization")));
        ASSERT_EQ(e.code, 0) << e.error;
        routine("Loc_enth_mol_vap[1]", 0, "HV");
        routine("Loc_enth_mol_liq[1]", 0, "HL");
        routine("Loc_dens_mol_vap[1]", 0, "RHOV");
        routine("Loc_dens_mass_liq[1]", 0, "RHOML");
        values["RHOL"] = values["RHOML"] / mwl;
        values["H"] = vf * values["HV"] + (1 - vf) * values["HL"];
        std::swap(values, local);
    }

    std::string element(const char* array, std::size_t i) const {
        return std::string(array) + "(" + GetParam().comps[i] + ")";
    }

    // The host's command line at the point.
    std::vector<std::string> commandLine(const std::vector<std::string>& options) const {
        const Case& c = GetParam();
        std::string names;
        for (const std::string& d : c.comps) names += (names.empty() ? "" : ",") + d;
        std::vector<std::string> args{"eval", "PROPS_FLASH2", "--components", names, "--json"};
        for (const auto& [name, x] : values) {
            args.push_back("--value");
            args.push_back(name + "=" + number(x));
        }
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    std::map<std::string, double> values, local;  // the point with rigorous, with local properties
    double vf = 0.0;
};

TEST_P(Flash2Eval, EveryFormIsSolvedAtTheConvergedPoint) {
    const std::size_t n = GetParam().comps.size();
    struct Form {
        std::string basis, properties, eff;
    };
    std::vector<Form> forms;
    for (const char* basis : {"Equation", "SmoothEquation"})
        for (const char* properties : {"Rigorous", "Local", "Polymer"})
            for (const char* eff : {"Vaporization", "Murphree"}) forms.push_back({basis, properties, eff});
    for (const char* basis : {"Procedure", "ProcedurePH", "ProcedurePV", "ProcedureTV"})
        for (const char* properties : {"Rigorous", "Polymer"})
            // on a plateau VF is free at its T: the TP form gives one end of it
            if (GetParam().vf < 0.0 || std::string(basis) != "Procedure") forms.push_back({basis, properties, "Vaporization"});

    for (const Form& f : forms) {
        SCOPED_TRACE(f.basis + " " + f.properties + " " + f.eff);
        const bool local = f.properties == "Local";
        if (local) std::swap(values, this->local);
        const Evaluation e = evaluate(commandLine(optionsOf(f.basis, f.properties, f.eff)));
        if (local) std::swap(values, this->local);
        ASSERT_EQ(e.code, 0) << e.error;
        const bool smooth = f.basis == "SmoothEquation";
        const std::size_t expected = f.basis.rfind("Procedure", 0) == 0 ? 3 * n + 14
                                     : local                           ? 3 * n + 15 - (smooth ? 1 : 0)
                                                                       : (f.properties == "Polymer" ? 3 * n : 2 * n) +
                                                                             14 - (smooth ? 1 : 0);
        EXPECT_EQ(e.count, expected);
        for (const auto& [name, values] : e.residuals) {
            if (smooth && (name == "Equilibrium3" || name == "Equilibrium4")) continue;
            for (double r : values) EXPECT_LT(std::fabs(r), 1e-9) << name << " = " << r;
        }
        if (smooth) {
            // F - 0.5 ((F - f) + sqrt((F - f)^2 + tol)) with the factor F at 0
            auto hand = [](double f) { return -0.5 * (-f + std::sqrt(f * f + kSmoothTolerance)); };
            ASSERT_EQ(e.residuals.count("Equilibrium3"), 1u);
            EXPECT_NEAR(e.residuals.at("Equilibrium3")[0], hand(1 - vf), 1e-15);
            EXPECT_NEAR(e.residuals.at("Equilibrium4")[0], hand(vf), 1e-15);
        }
        EXPECT_GT(e.compared, 0);
        // The flash and polymer routines are differenced forward by the procedure template,
        // whose step of 1e-6 leaves a truncation error of about 1e-6 times the curvature: small
        // for the properties, larger for the polymer K of a little water in a liquid (its
        // activity coefficient curves steeply there) and for a split that moves with the
        // enthalpy.
        const bool flashRoutine = f.basis.rfind("Procedure", 0) == 0;
        const double tolerance = flashRoutine ? 1e-3 : (f.properties == "Polymer" ? 1e-4 : 1e-5);
        EXPECT_LT(e.maxRelError, tolerance) << e.worst;
    }
}

// Far above any vapour's enthalpy the PH flash finds no temperature: the evaluation fails with
// the equation and the routine named.
TEST_P(Flash2Eval, UnreachableEnthalpyFailsThePhFlash) {
    std::vector<std::string> args = commandLine({"--option", "FLASHBASIS=ProcedurePH"});
    args.insert(args.end(), {"--value", "H=50"});
    const Evaluation e = evaluate(args);
    EXPECT_EQ(e.code, eqxhost::ExitEval);
    EXPECT_NE(e.error.find("Proc_flashPH"), std::string::npos) << e.error;
    EXPECT_NE(e.error.find("DE55RE_gpi2ph"), std::string::npos) << e.error;
}

// ---- phase boundaries and jumps, through the host ----------------------------------------

using hostflash::evalFlash;
using hostflash::feed;
using hostflash::HostFlash;

// The balance of a two-phase answer (Y and X from `from` on) at vapour fraction vf.
void expectBalanced(const std::vector<double>& out, std::size_t from, double vf, const std::vector<double>& z) {
    const std::size_t n = z.size();
    ASSERT_GE(out.size(), from + 2 * n);
    double sy = 0, sx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double y = out[from + i], x = out[from + n + i];
        EXPECT_NEAR(vf * y + (1 - vf) * x, z[i], 1e-9 * z[i]) << "component " << i;
        sy += y;
        sx += x;
    }
    if (vf > 0) {
        EXPECT_NEAR(sy, 1.0, 1e-9);
    }
    if (vf < 1) {
        EXPECT_NEAR(sx, 1.0, 1e-9);
    }
}

// An ideal binary's dew point by the PV flash from below it; the TP flash on both sides of it
// and at it; PH at the saturated vapour's enthalpy from any starting T finds it again.
TEST(Flash2Boundaries, DewPointOfAnIdealBinaryByEveryForm) {
    const std::vector<std::string> comps{"BENZENE", "TOLUENE"};
    const std::vector<double> z{0.2, 0.8};
    const double p = 1.01325;
    const HostFlash dew = evalFlash("PROPS_FLASH2", comps, "ProcedurePV", feed(comps, z, {{"T", 90}, {"P", p}, {"VF", 1}}),
                                    "Proc_flashPV", {"T", "Y", "X", "HV", "HL"});
    ASSERT_EQ(dew.code, 0) << dew.error;
    const double td = dew.out[0];
    expectBalanced(dew.out, 1, 1.0, z);
    EXPECT_GT(td, 100.0);
    EXPECT_LT(td, 115.0);
    // TP: one vapour from the dew point up, two phases below it
    for (double dt : {2e-10, 0.0, -1e-9, -1e-3}) {
        SCOPED_TRACE(dt);
        const HostFlash tp = evalFlash("PROPS_FLASH2", comps, "Procedure", feed(comps, z, {{"T", td + dt}, {"P", p}}),
                                       "Proc_flash", {"Y", "X", "VF", "HV", "HL"});
        ASSERT_EQ(tp.code, 0) << tp.error;
        const double vf = tp.out[4];
        expectBalanced(tp.out, 0, vf, z);
        if (dt > 0) {
            EXPECT_EQ(vf, 1.0);
        }
        if (dt < -1e-6) {
            EXPECT_LT(vf, 1.0);
        }
        EXPECT_GT(vf, 1.0 - 1e-3);
    }
    // the saturated vapour's enthalpy: the dew point again, from every start
    const double hv = dew.out[5];
    for (double start : {20.0, 90.0, td, 150.0, 400.0}) {
        SCOPED_TRACE(start);
        const HostFlash ph = evalFlash("PROPS_FLASH2", comps, "ProcedurePH",
                                       feed(comps, z, {{"T", start}, {"P", p}, {"H", hv}}), "Proc_flashPH",
                                       {"T", "VF", "Y", "X", "HV", "HL"});
        ASSERT_EQ(ph.code, 0) << ph.error;
        EXPECT_NEAR(ph.out[0], td, 1e-6);
        EXPECT_NEAR(ph.out[1], 1.0, 1e-9);
        expectBalanced(ph.out, 2, ph.out[1], z);
    }
    // the three-phase forms on a feed without water
    for (const char* basis : {"ProcedurePV", "ProcedureTV"})
        for (double vf : {0.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << basis << " VF " << vf);
            const bool byT = std::string(basis) == "ProcedureTV";
            const HostFlash r = evalFlash("PROPS_FLASH3", comps, basis,
                                          feed(comps, z, {{"T", byT ? 100.0 : 90.0}, {"P", p}, {"VF", vf}}),
                                          byT ? "Proc_flashTVKC" : "Proc_flashPVKC",
                                          {byT ? "P" : "T", "Y", "X1", "X2", "LF2", "HV", "HL1", "HL2"});
            ASSERT_EQ(r.code, 0) << r.error;
            expectBalanced(r.out, 1, vf, z);
            if (!byT && vf == 1.0) {
                EXPECT_NEAR(r.out[0], td, 1e-9);  // the same dew point as the two-phase flash's
            }
        }
}

// Where the TP flash's VF(T) jumps from one split of one liquid to another (water with
// benzene, which the two-phase model keeps in one liquid), no T gives a VF in between: the
// two-phase PV flash either returns the TP flash's own split at its T, or fails naming the
// jump; it never returns a split of one liquid that its TP form does not. Water with benzene
// and toluene at 0.9 bar: every vapour fraction from 0 to 1.
TEST(Flash2Boundaries, PvFlashesAcrossJumpsAgreeWithTheTpFlashOrNameTheJump) {
    struct Mixture {
        std::vector<std::string> comps;
        std::vector<double> z;
        double p;
    };
    int failures = 0;
    for (const Mixture& m : {Mixture{{"WATER", "BENZENE"}, {0.5, 0.5}, 1.01325},
                             Mixture{{"WATER", "BENZENE", "TOLUENE"}, {0.4, 0.3, 0.3}, 0.9}})
        for (int k = 0; k <= 10; ++k) {
            const double vf = 0.1 * k;
            SCOPED_TRACE(testing::Message() << m.comps.size() << " components, VF " << vf);
            const HostFlash r = evalFlash("PROPS_FLASH2", m.comps, "ProcedurePV",
                                          feed(m.comps, m.z, {{"T", 60}, {"P", m.p}, {"VF", vf}}), "Proc_flashPV",
                                          {"T", "Y", "X", "HV", "HL"});
            if (r.code != 0) {
                ++failures;
                EXPECT_NE(r.error.find("the TP flash's VF goes from"), std::string::npos) << r.error;
                continue;
            }
            expectBalanced(r.out, 1, vf, m.z);
            const HostFlash tp = evalFlash("PROPS_FLASH2", m.comps, "Procedure", feed(m.comps, m.z, {{"T", r.out[0]}, {"P", m.p}}),
                                           "Proc_flash", {"Y", "X", "VF", "HV", "HL"});
            ASSERT_EQ(tp.code, 0) << tp.error;
            const std::size_t n = m.z.size();
            EXPECT_NEAR(tp.out[2 * n], vf, 1e-9);
            for (std::size_t i = 0; i < 2 * n; ++i) EXPECT_NEAR(tp.out[i], r.out[1 + i], 1e-9) << "composition " << i;
        }
    // the one-liquid splits of both feeds change branch inside the two-phase range
    EXPECT_GT(failures, 2);
    EXPECT_LT(failures, 12);
}

// Water with benzene or toluene, 0.3/0.7 at 1 atm: at the bubble point the TP flash's VF jumps
// from 0 to about a half at one T. The PV flash at VF 0 answers there, and the host's evaluation
// with it: no VF lies below 0, and the usual step of 1e-6 in VF lies inside the jump, so its
// column comes from a shorter step, below the jump. The host's own check differences the other
// columns.
TEST(Flash2Boundaries, BubblePointsAtAJumpEvaluate) {
    struct Row {
        const char* other;
        double bubble;  // C
        double above;   // the TP flash's VF just above it
    };
    const double p = 1.01325;
    const std::vector<double> z{0.3, 0.7};
    for (const Row& row : {Row{"BENZENE", 53.2472, 0.4948}, Row{"TOLUENE", 61.532, 0.3688}}) {
        SCOPED_TRACE(row.other);
        const std::vector<std::string> comps{"WATER", row.other};
        const HostFlash r = evalFlash("PROPS_FLASH2", comps, "ProcedurePV", feed(comps, z, {{"T", 25}, {"P", p}, {"VF", 0}}),
                                      "Proc_flashPV", {"T", "Y", "X", "HV", "HL"});
        ASSERT_EQ(r.code, 0) << r.error;
        const double tb = r.out[0];
        EXPECT_NEAR(tb, row.bubble, 1e-3);
        expectBalanced(r.out, 1, 0.0, z);
        EXPECT_GT(r.compared, 0);
        EXPECT_LT(r.maxRelError, 1e-3);
        // the jump: the TP flash's VF at the point, and within 1e-6 K above it
        for (const auto& [dt, vf] : {std::pair{0.0, 0.0}, std::pair{1e-6, row.above}}) {
            const HostFlash tp = evalFlash("PROPS_FLASH2", comps, "Procedure", feed(comps, z, {{"T", tb + dt}, {"P", p}}),
                                           "Proc_flash", {"Y", "X", "VF", "HV", "HL"});
            ASSERT_EQ(tp.code, 0) << tp.error;
            EXPECT_NEAR(tp.out[4], vf, 1e-4) << "at " << dt << " K above";
        }
    }
}

// A flash basis outside its valid list never reaches the model through the host, whether it
// is given to the model or to the flowsheet's global.
TEST(Flash2Host, FlashBasisOutsideItsListIsRefused) {
    for (const auto& setting : {std::vector<std::string>{"--option", "FLASHBASIS=Bogus"},
                                std::vector<std::string>{"--global", "GLOBALFLASHBASIS=Bogus"}}) {
        std::vector<std::string> args{"dump", "PROPS_FLASH2", "--components", "BENZENE"};
        args.insert(args.end(), setting.begin(), setting.end());
        const Evaluation e = evaluate(args);
        EXPECT_EQ(e.code, eqxhost::ExitSetting) << setting[1];
        EXPECT_NE(e.error.find("Bogus"), std::string::npos) << e.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Points, Flash2Eval,
                         ::testing::Values(Case{"NoWater", {"BENZENE", "TOLUENE"}, {78.114, 92.141}, 100.0, 1.2, {0.5, 0.5}},
                                           Case{"WaterInOneLiquid", {"WATER", "TOLUENE"}, {18.015, 92.141}, 110.0, 1.3,
                                                {0.03, 0.97}},
                                           // one component boiling: its plateau at 1 atm, halfway
                                           Case{"WaterBoiling", {"WATER"}, {18.015}, 25.0, 1.01325, {1.0}, 0.4},
                                           // and with a component at 0 in the list
                                           Case{"WaterBoilingBesideNoMethanol", {"WATER", "METHANOL"}, {18.015, 32.042}, 25.0,
                                                1.01325, {1.0, 0.0}, 0.4}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
