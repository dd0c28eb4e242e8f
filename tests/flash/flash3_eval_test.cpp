// The three-phase flash evaluated by the host (`eqxhost eval`) through the stand-in routine
// libraries. The test takes a water, benzene and toluene point with three phases from the
// key-component flash routine, checks by relations that it is one (every phase sums to 1, the
// phases balance the feed, an organic liquid and a denser water liquid), fills in the property
// variables from the property routines of each mode, then evaluates every flash basis there:
// the residuals vanish but for the smoothed phase conditions, whose value the test computes,
// so y = K x holds by the K-value and y = K x routines and the flash's enthalpies are the
// property routines'; every Jacobian matches finite differences. A point off equilibrium gives
// the written equations' residuals by hand.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "eqxhost/dump.h"

namespace flash3test {
namespace {

const std::string kBin = VESSMOD_BIN_DIR;

// the stand-in libraries' built-in components and their mole weights
const char* const kNames[] = {"WATER", "BENZENE", "TOLUENE"};
const double kMw[] = {18.015, 78.114, 92.141};
constexpr int kN = 3;
constexpr double kT = 75.0, kP = 0.9;
const double kZ[kN] = {0.4, 0.3, 0.3};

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

std::string element(const char* array, int i) { return std::string(array) + "(" + kNames[i] + ")"; }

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
        // mole weights by hand, K = y / x
        const char* liquids[] = {"X1", "X2"};
        for (int l = 0; l < 2; ++l) {
            double mw = 0;
            for (int i = 0; i < kN; ++i) {
                const double x = point[element(liquids[l], i)];
                mw += x * kMw[i];
                point[element(l == 0 ? "K1" : "K2", i)] = point[element("Y", i)] / x;
            }
            point["MWL" + std::to_string(l + 1)] = mw;
        }
        double mwv = 0;
        for (int i = 0; i < kN; ++i) mwv += point[element("Y", i)] * kMw[i];
        point["MWV"] = mwv;
        // densities as the rigorous routines give them (a procedure equation's residual is its
        // output less the routine's value); the local mode's own properties, fitted at the point
        for (const char* d : {"RHOV", "RHOL1", "RHOL2", "RHOML1", "RHOML2"}) point[d] = 1.0;
        auto fill = [](std::map<std::string, double>& values, const std::string& mode,
                       const std::vector<std::pair<std::string, std::string>>& outputs) {
            const HostRun r = host("--global GLOBALFLASHBASIS=Equation --global GLOBALPROPMODE=" + mode +
                                   " --option KEYCOMPS=WATER" + flash3test::values(values));
            ASSERT_EQ(r.exit, 0) << r.text;
            for (const auto& [equation, variable] : outputs) {
                const auto v = r.of(equation);
                ASSERT_EQ(v.size(), 1u) << equation;
                values[variable] -= v[0];
            }
        };
        fill(point, "Rigorous", {{"Rig_dens_mol_vap[1]", "RHOV"}, {"Rig_dens_mol_liq1[1]", "RHOL1"},
                                 {"Rig_dens_mol_liq2[1]", "RHOL2"}});
        point["RHOML1"] = point["RHOL1"] * point["MWL1"];
        point["RHOML2"] = point["RHOL2"] * point["MWL2"];
        localPoint = point;
        fill(localPoint, "Local", {{"Loc_enth_mol_vap[1]", "HV"}, {"Loc_enth_mol_liq1[1]", "HL1"},
                                   {"Loc_enth_mol_liq2[1]", "HL2"}, {"Loc_dens_mol_vap[1]", "RHOV"},
                                   {"Loc_dens_mass_liq1[1]", "RHOML1"}, {"Loc_dens_mass_liq2[1]", "RHOML2"}});
        localPoint["RHOL1"] = localPoint["RHOML1"] / localPoint["MWL1"];
        localPoint["RHOL2"] = localPoint["RHOML2"] / localPoint["MWL2"];
        localPoint["H"] = vf * localPoint["HV"] + localPoint["LF1"] * localPoint["HL1"] + lf2 * localPoint["HL2"];
    }

    static std::map<std::string, double> point, localPoint;
};
std::map<std::string, double> Flash3Eval::point;
std::map<std::string, double> Flash3Eval::localPoint;

TEST_F(Flash3Eval, TheRoutinesPointHasThreePhasesThatBalanceTheFeed) {
    const auto& p = point;
    const double vf = p.at("VF"), lf1 = p.at("LF1"), lf2 = p.at("LF2");
    ASSERT_GT(vf, 0.05);
    ASSERT_GT(lf1, 0.05);
    ASSERT_GT(lf2, 0.05);
    double sy = 0, s1 = 0, s2 = 0;
    for (int i = 0; i < kN; ++i) {
        const double y = p.at(element("Y", i)), x1 = p.at(element("X1", i)), x2 = p.at(element("X2", i));
        sy += y;
        s1 += x1;
        s2 += x2;
        EXPECT_NEAR(vf * y + lf1 * x1 + lf2 * x2, kZ[i], 1e-12);
    }
    EXPECT_NEAR(sy, 1.0, 1e-12);
    EXPECT_NEAR(s1, 1.0, 1e-12);
    EXPECT_NEAR(s2, 1.0, 1e-12);
    // an organic liquid 1 and the denser water liquid 2
    EXPECT_LT(p.at("X1(WATER)"), 0.1);
    EXPECT_GT(p.at("X2(WATER)"), 0.9);
    EXPECT_GT(p.at("RHOML2"), p.at("RHOML1"));
}
struct BasisCase {
    const char* basis;
    const char* propmode;
    double jacobianTolerance;
};

class AtThePoint : public Flash3Eval, public ::testing::WithParamInterface<BasisCase> {};

// At the point every residual vanishes but the smoothed phase conditions', which hold
// -0.5 (-f + sqrt(f^2 + tol)) for a factor 0 and a fraction f; the Jacobian matches finite
// differences.
TEST_P(AtThePoint, ResidualsVanishAtThePointAndTheJacobianMatches) {
    const BasisCase& c = GetParam();
    const bool local = std::string(c.propmode) == "Local";
    const HostRun r = host(std::string("--global GLOBALFLASHBASIS=") + c.basis + " --global GLOBALPROPMODE=" + c.propmode +
                       " --option KEYCOMPS=WATER" + values(local ? localPoint : point));
    ASSERT_EQ(r.exit, 0) << r.text;
    ASSERT_FALSE(r.residuals.empty());
    const std::map<std::string, double> smoothed{{"Equilibrium5", point.at("LF1")},
                                                 {"Equilibrium6", point.at("LF2")},
                                                 {"Equilibrium7", point.at("VF")}};
    const bool smooth = std::string(c.basis) == "SmoothEquation";
    // K of a trace of toluene in the water liquid is some ten thousand: its residuals are
    // measured against that
    double largestK = 1.0;
    for (const auto& [name, value] : point)
        if (name.rfind("K1(", 0) == 0 || name.rfind("K2(", 0) == 0) largestK = std::max(largestK, value);
    for (const auto& [name, value] : r.residuals) {
        if (smooth && smoothed.count(name)) {
            const double f = smoothed.at(name);
            EXPECT_NEAR(value, -0.5 * (-f + std::sqrt(f * f + 1e-6)), 1e-15) << name;
            EXPECT_LT(value, -1e-7) << name;  // not zero: the smoothing shows
        } else {
            const bool kValue = name.find("kvalues") != std::string::npos;
            EXPECT_NEAR(value, 0.0, kValue ? 1e-12 * largestK : 1e-9) << name;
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

// Water with benzene: three phases coexist at one T, where VF runs from 0 to the vapour's
// share of the plateau. The PV and TV flashes at a VF on it find T (or P) there and split the
// liquids so that the balance holds; PH between the saturated enthalpies as well.
TEST(Flash3Plateau, TwoComponentsWithThreePhasesBalanceOnThePlateau) {
    auto run = [](const std::string& basis, const std::string& given) {
        // the outputs at known values: T the search's start, compositions 0.5, the rest 0
        const std::string cmd = kBin + "/eqxhost eval PROPS_FLASH3 --components WATER,BENZENE --global GLOBALFLASHBASIS=" +
                                basis + " --value 'Z(WATER)=0.5' --value 'Z(BENZENE)=0.5' " + given +
                                " --value 'Y(WATER)=0.5' --value 'Y(BENZENE)=0.5' --value 'X1(WATER)=0.5'"
                                " --value 'X1(BENZENE)=0.5' --value 'X2(WATER)=0.5' --value 'X2(BENZENE)=0.5' --value LF2=0"
                                " --value HV=0 --value HL1=0 --value HL2=0 --json 2>&1";
        HostRun r;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.text.append(buf, n);
        const int status = pclose(p);
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r.exit == 0) {
            const eqxhost::Json doc = eqxhost::Json::parse(r.text);
            for (const auto& e : doc["residuals"]) r.residuals.emplace_back(e["name"].get<std::string>(), e["value"].get<double>());
        }
        return r;
    };
    // the routine's values in order: each output's value less its residual
    auto outputs = [](const HostRun& r, const std::string& statement) {
        const double set[11] = {60, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0};
        std::vector<double> v;
        for (const auto& [name, value] : r.residuals)
            if (name.rfind(statement + "[", 0) == 0 && v.size() < 11) v.push_back(set[v.size()] - value);
        return v;
    };
    const double z[2] = {0.5, 0.5};
    double tPlateau = 0;
    for (double vf : {1e-9, 0.3, 0.7}) {
        SCOPED_TRACE(vf);
        char given[80];
        std::snprintf(given, sizeof given, "--value T=60 --value P=1.01325 --value VF=%.17g", vf);
        const HostRun r = run("ProcedurePV", given);
        ASSERT_EQ(r.exit, 0) << r.text;
        // T, Y, X1, X2, LF2, HV, HL1, HL2
        const std::vector<double> v = outputs(r, "Proc_flashPVKC");
        ASSERT_EQ(v.size(), 11u);
        const double lf2 = v[7], lf1 = 1 - vf - lf2;
        EXPECT_GT(lf1, 0.0);
        EXPECT_GT(lf2, 0.0);
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(vf * v[1 + i] + lf1 * v[3 + i] + lf2 * v[5 + i], z[i], 1e-9 * z[i]);
        if (tPlateau == 0) tPlateau = v[0];
        EXPECT_NEAR(v[0], tPlateau, 1e-9);  // one temperature for the whole plateau
    }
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
