// The two-phase flash evaluated by the host at converged vapour-liquid points that the test
// computes itself (support/flash_point.h): one without water, where every component follows
// Raoult's law, and one of water with toluene in the one-liquid range, where water's activity
// coefficient is large. Every equation form (exact and smoothed; rigorous, local and polymer
// properties; plain and Murphree efficiencies) and all four flash routine forms give zero
// residuals there; the smoothed conditions give the values a hand calculation gives; the
// Jacobian agrees with finite differences. A PH flash that cannot reach its enthalpy fails the
// evaluation, naming its equation and routine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "support/flash_point.h"

namespace {

using namespace flashpoint;

constexpr double kGasConstant = 8314.462618e-5;  // bar m3 / (kmol K)
constexpr double kSmoothTolerance = 0.01;

std::string number(double x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

struct Case {
    const char* label;
    std::vector<Data> comps;
    double t, p;
    std::vector<double> z;
};

[[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

// The properties at a point, by hand: rigorous (ideal gas, ideal liquid mixing) and local
// (heat capacities frozen at the fitting temperature, which is the point's).
struct Properties {
    double hv, hl, rhov, rhol, rhoml, mwl, mwv;
};

Properties properties(const Case& c, const Point& pt, bool local) {
    Properties r{};
    double volume = 0.0;
    for (std::size_t i = 0; i < c.comps.size(); ++i) {
        const Data& d = c.comps[i];
        const double cp = d.cpA + d.cpB * pt.t;
        r.hv += pt.y[i] * (local ? d.dhvap + cp * (pt.t - 25) : hIdealGas(d, pt.t));
        r.hl += pt.x[i] * (local ? cp * (pt.t - 25) : hLiquid(d, pt.t));
        volume += pt.x[i] / (d.rho * (1 - 1e-3 * (pt.t - 25)));
        r.mwl += pt.x[i] * d.mw;
        r.mwv += pt.y[i] * d.mw;
    }
    r.rhov = pt.p / (kGasConstant * (pt.t + 273.15));
    r.rhol = 1.0 / volume;
    r.rhoml = massDensity(c.comps, pt.x, pt.t);
    return r;
}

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

class Flash2Eval : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        pt = twoPhasePoint(c.comps, c.t, c.p, c.z);
        ASSERT_GT(pt.vf, 0.05);
        ASSERT_LT(pt.vf, 0.95);
        if (isWater(c.comps[0])) {
            ASSERT_LT(waterFraction(c.comps, pt.x), 0.02);  // one liquid
            ASSERT_GT(pt.k[0], 10.0);                        // gamma of water, not Raoult
        }
    }

    // The host's command line at the point, with the properties of the given kind.
    std::vector<std::string> commandLine(bool local, const std::vector<std::string>& options) {
        const Case& c = GetParam();
        std::string names;
        for (const Data& d : c.comps) names += (names.empty() ? "" : ",") + std::string(d.name);
        std::vector<std::string> args{"eval", "PROPS_FLASH2", "--components", names, "--json"};
        auto value = [&](const std::string& name, double x) {
            args.push_back("--value");
            args.push_back(name + "=" + number(x));
        };
        const Properties pr = properties(c, pt, local);
        value("T", pt.t);
        value("P", pt.p);
        value("VF", pt.vf);
        value("LF", 1 - pt.vf);
        value("VFR", pt.vf);
        value("H", pt.vf * pr.hv + (1 - pt.vf) * pr.hl);
        value("HV", pr.hv);
        value("HL", pr.hl);
        value("RHOV", pr.rhov);
        value("RHOL", pr.rhol);
        value("RHOML", pr.rhoml);
        value("MWL", pr.mwl);
        value("MWV", pr.mwv);
        value("VFACTOR", 0.0);
        value("LFACTOR", 0.0);
        value("ZFACTOR", 1.0);
        for (std::size_t i = 0; i < c.comps.size(); ++i) {
            const std::string n = c.comps[i].name;
            value("Z(" + n + ")", pt.z[i]);
            value("X(" + n + ")", pt.x[i]);
            value("Y(" + n + ")", pt.y[i]);
            value("K(" + n + ")", pt.k[i]);
            value("YIN(" + n + ")", 0.3);  // the Murphree relation at efficiency 1 does not read it
        }
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    Point pt;
};

std::vector<std::string> optionsOf(const std::string& basis, const std::string& properties, const std::string& eff) {
    std::vector<std::string> o{"--option", "FLASHBASIS=" + basis, "--option", "EFFTYPE=" + eff,
                               "--global", "GLOBALFLASHSMOOTHTOL=" + number(kSmoothTolerance)};
    if (properties == "Local") o.insert(o.end(), {"--option", "PROPMODE=Local"});
    if (properties == "Polymer")
        o.insert(o.end(), {"--option", "POLYMERPROP=Yes", "--component-option", "SEGMENTS=S1,S2"});
    return o;
}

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
        for (const char* properties : {"Rigorous", "Polymer"}) forms.push_back({basis, properties, "Vaporization"});

    for (const Form& f : forms) {
        SCOPED_TRACE(f.basis + " " + f.properties + " " + f.eff);
        const bool local = f.properties == "Local";
        const Evaluation e = evaluate(commandLine(local, optionsOf(f.basis, f.properties, f.eff)));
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
            EXPECT_NEAR(e.residuals.at("Equilibrium3")[0], hand(1 - pt.vf), 1e-15);
            EXPECT_NEAR(e.residuals.at("Equilibrium4")[0], hand(pt.vf), 1e-15);
        }
        EXPECT_GT(e.compared, 0);
        // The flash and polymer routines are differenced forward by the procedure template,
        // whose step of 1e-6 leaves a truncation error of about 1e-6 times the curvature: small
        // for the properties, larger for a split that moves with the enthalpy.
        const bool flashRoutine = f.basis.rfind("Procedure", 0) == 0;
        EXPECT_LT(e.maxRelError, flashRoutine ? 1e-3 : 1e-5) << e.worst;
    }
}

// Far above any vapour's enthalpy the PH flash finds no temperature: the evaluation fails with
// the equation and the routine named.
TEST_P(Flash2Eval, UnreachableEnthalpyFailsThePhFlash) {
    std::vector<std::string> args = commandLine(false, {"--option", "FLASHBASIS=ProcedurePH"});
    args.insert(args.end(), {"--value", "H=50"});
    const Evaluation e = evaluate(args);
    EXPECT_EQ(e.code, eqxhost::ExitEval);
    EXPECT_NE(e.error.find("Proc_flashPH"), std::string::npos) << e.error;
    EXPECT_NE(e.error.find("DE55RE_gpi2ph"), std::string::npos) << e.error;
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
                         ::testing::Values(Case{"NoWater", {kBenzene, kToluene}, 100.0, 1.2, {0.5, 0.5}},
                                           Case{"WaterInOneLiquid", {kWater, kToluene}, 110.0, 1.3, {0.03, 0.97}}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
