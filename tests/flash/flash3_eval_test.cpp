// The three-phase flash evaluated by the host (`eqxhost eval`) through the stand-in routine
// libraries. The test finds a water, benzene and toluene point with three phases from the
// key-component flash routine, checks by its own hand calculation that the point is one
// (K = gamma Psat / P with Antoine vapour pressures and one Margules term between water and
// the rest, ln gamma_w = A (1 - x_w)^2, ln gamma_i = A x_w^2, A = 4 - 0.01 (T - 25); every
// phase sums to 1 and the phases balance the feed), then evaluates every flash basis there:
// the residuals vanish but for the smoothed phase conditions, whose value the test computes,
// and every Jacobian matches finite differences. A point off equilibrium gives the written
// equations' residuals by hand.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "eqxhost/dump.h"

namespace flash3test {
namespace {

const std::string kBin = VESSMOD_BIN_DIR;

struct Data {
    const char* name;
    double mw, cpA, cpB, dhvap, rho, antA, antB, antC;
};
// the stand-in libraries' built-in components
const Data kComps[] = {
    {"WATER", 18.015, 3.35e-5, 6.9e-9, 0.04401, 55.3, 11.9645, 3984.92, 233.43},
    {"BENZENE", 78.114, 7.40e-5, 3.3e-7, 0.03375, 11.2, 9.2807, 2788.51, 220.79},
    {"TOLUENE", 92.141, 9.40e-5, 3.9e-7, 0.03801, 9.4, 9.3935, 3096.52, 219.48},
};
constexpr int kN = 3;
constexpr double kT = 75.0, kP = 0.9;
const double kZ[kN] = {0.4, 0.3, 0.3};

double psat(const Data& d, double t) { return std::exp(d.antA - d.antB / (t + d.antC)); }
double kValue(int i, double t, double p, double xw) {
    const double a = 4.0 - 0.01 * (t - 25.0);
    const double lng = i == 0 ? a * (1 - xw) * (1 - xw) : a * xw * xw;
    return std::exp(lng) * psat(kComps[i], t) / p;
}
double hIdealGas(const Data& d, double t) { return d.dhvap + d.cpA * (t - 25.0) + d.cpB / 2 * (t * t - 625.0); }

// One run of the host: residuals by equation name in order, and the Jacobian check.
struct HostRun {
    int exit = -1;
    std::string text;
    std::vector<std::pair<std::string, double>> residuals;
    double maxRelError = 1.0;
    int compared = 0;
    std::vector<double> of(const std::string& name) const {
        std::vector<double> r;
        for (const auto& [n, v] : residuals)
            if (n == name) r.push_back(v);
        return r;
    }
};

HostRun host(const std::string& arguments) {
    const std::string cmd = kBin + "/eqxhost eval PROPS_FLASH3 --components WATER,BENZENE,TOLUENE " + arguments +
                            " --json 2>&1";
    HostRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.text.append(buf, n);
    const int status = pclose(p);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.exit != 0) return run;
    const eqxhost::Json j = eqxhost::Json::parse(run.text);
    for (const auto& r : j["residuals"]) run.residuals.emplace_back(r["name"].get<std::string>(), r["value"].get<double>());
    run.maxRelError = j["jacobian_check"]["max_rel_error"].get<double>();
    run.compared = j["jacobian_check"]["compared"].get<int>();
    return run;
}

// "--value 'NAME=VALUE'" for every entry, values written to round trip.
std::string values(const std::map<std::string, double>& v) {
    std::string s;
    char buf[64];
    for (const auto& [name, x] : v) {
        std::snprintf(buf, sizeof buf, "%.17g", x);
        s += " --value '" + name + "=" + buf + "'";
    }
    return s;
}

std::string element(const char* array, int i) { return std::string(array) + "(" + kComps[i].name + ")"; }

// The point: the phases and fractions the key-component flash routine returns at T, P, Z,
// and every other variable as the equations require it.
class Flash3Eval : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::map<std::string, double> start{{"T", kT}, {"P", kP}, {"VF", 0.5}, {"LF2", 0.5}, {"HV", 0.0},
                                            {"HL1", 0.0}, {"HL2", 0.0}};
        for (int i = 0; i < kN; ++i) {
            start[element("Z", i)] = kZ[i];
            for (const char* a : {"Y", "X1", "X2"}) start[element(a, i)] = 0.3;
        }
        const HostRun r = host("--global GLOBALFLASHBASIS=Procedure" + values(start));
        ASSERT_EQ(r.exit, 0) << r.text;
        // the routine's value is the variable's less the residual
        point = start;
        const char* arrays[] = {"Y", "X1", "X2"};
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < kN; ++i) {
                const auto v = r.of("Proc_flashKC[" + std::to_string(a + 1) + "_" + std::to_string(i + 1) + "]");
                ASSERT_EQ(v.size(), 1u);
                point[element(arrays[a], i)] = start[element(arrays[a], i)] - v[0];
            }
        const char* scalars[] = {"VF", "LF2", "HV", "HL1", "HL2"};
        for (int k = 0; k < 5; ++k) point[scalars[k]] = start[scalars[k]] - r.of("Proc_flashKC[" + std::to_string(k + 4) + "]")[0];
        double& vf = point["VF"];
        double& lf2 = point["LF2"];
        point["LF1"] = 1.0 - vf - lf2;
        point["VFR"] = vf;
        point["H"] = vf * point["HV"] + point["LF1"] * point["HL1"] + lf2 * point["HL2"];
        for (const char* f : {"VFACTOR", "L1FACTOR", "L2FACTOR", "LOCK1", "LOCK2"}) point[f] = 0.0;
        point["ZFACTOR"] = 1.0;
        point["DSID"] = 1.0;  // the number of the first parameter set a build fits
        // properties by hand: mole weights, ideal mixing of liquid volumes (0.1 % per K from
        // 25 C), the ideal-gas vapour density, K = y / x
        const char* liquids[] = {"X1", "X2"};
        for (int l = 0; l < 2; ++l) {
            double mw = 0, volume = 0;
            for (int i = 0; i < kN; ++i) {
                const double x = point[element(liquids[l], i)];
                mw += x * kComps[i].mw;
                volume += x / (kComps[i].rho * (1 - 1e-3 * (kT - 25)));
                point[element(l == 0 ? "K1" : "K2", i)] = point[element("Y", i)] / x;
            }
            const std::string n = std::to_string(l + 1);
            point["MWL" + n] = mw;
            point["RHOL" + n] = 1 / volume;
            point["RHOML" + n] = mw / volume;
        }
        double mwv = 0;
        for (int i = 0; i < kN; ++i) mwv += point[element("Y", i)] * kComps[i].mw;
        point["MWV"] = mwv;
        point["RHOV"] = kP / (8314.462618e-5 * (kT + 273.15));
    }

    static std::map<std::string, double> point;
};
std::map<std::string, double> Flash3Eval::point;

TEST_F(Flash3Eval, TheRoutinesPointHasThreePhasesInEquilibriumByHand) {
    const auto& p = point;
    const double vf = p.at("VF"), lf1 = p.at("LF1"), lf2 = p.at("LF2");
    ASSERT_GT(vf, 0.05);
    ASSERT_GT(lf1, 0.05);
    ASSERT_GT(lf2, 0.05);
    double sy = 0, s1 = 0, s2 = 0, hv = 0, hl1 = 0, hl2 = 0;
    const double xw1 = p.at("X1(WATER)"), xw2 = p.at("X2(WATER)");
    for (int i = 0; i < kN; ++i) {
        const double y = p.at(element("Y", i)), x1 = p.at(element("X1", i)), x2 = p.at(element("X2", i));
        sy += y;
        s1 += x1;
        s2 += x2;
        EXPECT_NEAR(vf * y + lf1 * x1 + lf2 * x2, kZ[i], 1e-12);
        EXPECT_NEAR(y, kValue(i, kT, kP, xw1) * x1, 1e-10) << kComps[i].name;
        EXPECT_NEAR(y, kValue(i, kT, kP, xw2) * x2, 1e-10) << kComps[i].name;
        hv += y * hIdealGas(kComps[i], kT);
        hl1 += x1 * (hIdealGas(kComps[i], kT) - kComps[i].dhvap);
        hl2 += x2 * (hIdealGas(kComps[i], kT) - kComps[i].dhvap);
    }
    EXPECT_NEAR(sy, 1.0, 1e-12);
    EXPECT_NEAR(s1, 1.0, 1e-12);
    EXPECT_NEAR(s2, 1.0, 1e-12);
    EXPECT_NEAR(p.at("HV"), hv, 1e-14);
    EXPECT_NEAR(p.at("HL1"), hl1, 1e-14);
    EXPECT_NEAR(p.at("HL2"), hl2, 1e-14);
    // an organic liquid 1 and the denser water liquid 2
    EXPECT_LT(xw1, 0.1);
    EXPECT_GT(xw2, 0.9);
}

struct BasisCase {
    const char* basis;
    const char* propmode;
    double jacobianTolerance;
};

class AtThePoint : public Flash3Eval, public ::testing::WithParamInterface<BasisCase> {};

// At the point every residual vanishes but the smoothed phase conditions', which hold
// -0.5 (-f + sqrt(f^2 + tol)) for a factor 0 and a fraction f, and the local enthalpies'; the
// Jacobian matches finite differences.
TEST_P(AtThePoint, ResidualsVanishAtThePointAndTheJacobianMatches) {
    const BasisCase& c = GetParam();
    const HostRun r = host(std::string("--global GLOBALFLASHBASIS=") + c.basis + " --global GLOBALPROPMODE=" + c.propmode +
                       " --option KEYCOMPS=WATER" + values(point));
    ASSERT_EQ(r.exit, 0) << r.text;
    ASSERT_FALSE(r.residuals.empty());
    const std::map<std::string, double> smoothed{{"Equilibrium5", point.at("LF1")},
                                                 {"Equilibrium6", point.at("LF2")},
                                                 {"Equilibrium7", point.at("VF")}};
    const bool smooth = std::string(c.basis) == "SmoothEquation";
    // The local enthalpies take each heat capacity at the fitting temperature, the point's:
    // h = cp(T) (T - 25) against the integral a (T - 25) + b/2 (T^2 - 25^2), so each residual
    // is -sum w_i b_i (T - 25)^2 / 2 over the phase's composition w.
    std::map<std::string, double> local;
    if (std::string(c.propmode) == "Local") {
        const std::pair<const char*, const char*> phases[] = {
            {"Loc_enth_mol_vap[1]", "Y"}, {"Loc_enth_mol_liq1[1]", "X1"}, {"Loc_enth_mol_liq2[1]", "X2"}};
        for (const auto& [name, array] : phases) {
            double r = 0;
            for (int i = 0; i < kN; ++i) r -= point.at(element(array, i)) * kComps[i].cpB * (kT - 25) * (kT - 25) / 2;
            local[name] = r;
        }
    }
    for (const auto& [name, value] : r.residuals) {
        if (local.count(name)) {
            EXPECT_NEAR(value, local.at(name), 1e-12) << name;
        } else if (smooth && smoothed.count(name)) {
            const double f = smoothed.at(name);
            EXPECT_NEAR(value, -0.5 * (-f + std::sqrt(f * f + 1e-6)), 1e-15) << name;
            EXPECT_LT(value, -1e-7) << name;  // not zero: the smoothing shows
        } else {
            EXPECT_NEAR(value, 0.0, 1e-9) << name;
        }
    }
    EXPECT_GT(r.compared, 0);
    EXPECT_LT(r.maxRelError, c.jacobianTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Bases, AtThePoint,
    ::testing::Values(BasisCase{"Equation", "Rigorous", 1e-6}, BasisCase{"SmoothEquation", "Rigorous", 1e-6},
                      BasisCase{"Equation", "Local", 1e-6}, BasisCase{"Procedure", "Rigorous", 1e-4},
                      BasisCase{"ProcedurePH", "Rigorous", 1e-4}, BasisCase{"ProcedurePV", "Rigorous", 1e-4},
                      BasisCase{"ProcedureTV", "Rigorous", 1e-4}),
    [](const ::testing::TestParamInfo<BasisCase>& info) {
        return std::string(info.param.basis) + "_" + info.param.propmode;
    });

// Off the point by 0.01 in VF: the written equations' residuals by hand.
TEST_F(Flash3Eval, WrittenEquationsOffThePoint) {
    auto moved = point;
    moved["VF"] += 0.01;
    const HostRun r = host("--global GLOBALFLASHBASIS=Equation" + values(moved));
    ASSERT_EQ(r.exit, 0) << r.text;
    EXPECT_NEAR(r.of("Phase_fractions")[0], -0.01, 1e-12);
    EXPECT_NEAR(r.of("Required_VF")[0], -0.01, 1e-12);
    EXPECT_NEAR(r.of("Enth_constraint")[0], -0.01 * point.at("HV"), 1e-12);
    const auto comp = r.of("Comp_constraint");
    ASSERT_EQ(comp.size(), 3u);
    for (int i = 0; i < kN; ++i) EXPECT_NEAR(comp[i], -0.01 * point.at(element("Y", i)), 1e-12);
    // the phase-factor routine still gives 1: the vapour is present with factor 0
    EXPECT_NEAR(r.of("Equilibrium7[1]")[0], 0.0, 1e-12);
    EXPECT_NEAR(r.of("Equilibrium8")[0], 0.0, 1e-15);
    EXPECT_LT(r.maxRelError, 1e-6);
}

// A flash basis outside the option's valid list is refused before anything is built: one
// line and the setting's exit code.
TEST(Flash3Host, AFlashBasisOutsideItsListIsRefused) {
    const HostRun r = host("--option FLASHBASIS=Flash");
    EXPECT_EQ(r.exit, 4);
    EXPECT_EQ(r.text.find('\n'), r.text.size() - 1) << r.text;
    EXPECT_NE(r.text.find("FLASHBASIS"), std::string::npos) << r.text;
}

}  // namespace
}  // namespace flash3test
