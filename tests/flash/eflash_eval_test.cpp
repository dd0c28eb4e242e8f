// `eqxhost eval` on the electrolyte flash: residuals of the entropy and reaction routines and
// of written equations against hand calculations from the stand-in routines' component data,
// and the Jacobian against finite differences, on the salt example and on an equilibrium
// reaction.

#include <cmath>
#include <map>

#include "flash/eflash_fixture.h"

namespace eflashtest {
namespace {

// Each equation name's residual (the first of a name that repeats).
std::map<std::string, double> residuals(const eqxhost::Json& doc) {
    std::map<std::string, double> out;
    for (const auto& r : doc["residuals"]) out.emplace(r["name"].get<std::string>(), r["value"].get<double>());
    return out;
}

eqxhost::Json evaluated(const std::string& line) {
    const HostRun r = host("eval PROPS_EFLASH " + line + " --json");
    EXPECT_EQ(r.code, 0) << r.error;
    return r.code == 0 ? eqxhost::Json::parse(r.out) : eqxhost::Json::object();
}

// Component data of the stand-in table: heat capacity a + b t (GJ/kmol/K, t in C).
constexpr double kWaterA = 3.35e-5, kWaterB = 6.9e-9, kIonCp = 7.53e-5, kSaltCp = 5.05e-5;
constexpr double kZero = 273.15, kT0 = 298.15, kR = 8.31433;

// Entropy change from 25 C to t of a heat capacity a + b t, in kJ/kmol/K.
double entropyChange(double a, double b, double t) {
    return ((a - b * kZero) * std::log((t + kZero) / kT0) + b * (t - 25.0)) * 1e6;
}

// Gibbs energy of formation of an ion on the mole-fraction scale, GJ/kmol.
double ionGibbs(double molal) { return molal + 8.314462618e-6 * kT0 * std::log(1000.0 / 18.015); }

// NACL -> NA+ + CL- at 50 C with entropy: the liquid (WATER, NA+, CL- at 1/4, NACL zeroed),
// the vapour (WATER at 1/2, the rest zeroed) and the salt phase (NACL alone).
TEST(EflashEval, SaltExampleWithEntropy) {
    const eqxhost::Json doc = evaluated(kSalt + " --option ENTROPYCALCULATION=Yes --value T=50 --value SF(1)=0.1");
    const auto r = residuals(doc);
    const double sWater = entropyChange(kWaterA, kWaterB, 50.0), sIon = entropyChange(kIonCp, 0.0, 50.0);
    EXPECT_NEAR(r.at("Rig_entr_mol_liq[1]"), -0.25 * (sWater + 2.0 * sIon), 1e-9);
    EXPECT_NEAR(r.at("Rig_entr_mol_vap[1]"), -(0.5 * (sWater + 0.04401e6 / kT0) - kR * std::log(1.0 / 1.01325)), 1e-9);
    EXPECT_NEAR(r.at("Rig_entr_mol_salt[1]"), -entropyChange(kSaltCp, 0.0, 50.0), 1e-9);
    // ZFACTOR less the phase factor 1 + SF + SFACTOR - sqrt(SF^2 + SFACTOR^2) = 1
    EXPECT_NEAR(r.at("ZQ_Eqn36[1]"), 1.0 - (1.0 + 0.1 + 0.0 - 0.1), 1e-12);
    // LSF - (LF + SF): 1 - (1 + 0.1)
    EXPECT_NEAR(r.at("Mole_liq_salt"), -0.1, 1e-12);
    EXPECT_LT(doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << doc["jacobian_check"];
    EXPECT_GT(doc["jacobian_check"]["compared"].get<int>(), 150);
}

// The salt residual at 25 C: x(NA+) x(CL-) - K (1 - SFACTOR), the salt's activity 1.
TEST(EflashEval, SaltEquilibriumAt25C) {
    const eqxhost::Json doc =
        evaluated(kSalt + " --value SF(1)=0.1 --value SFACTOR(1)=0.25 --value X(NA+)=0.2 --value X(CL-)=0.3");
    const double dg = ionGibbs(-0.26191) + ionGibbs(-0.13123) - (-0.38414);
    const double k = std::exp(-dg * 1e6 / (kR * kT0));
    EXPECT_NEAR(residuals(doc).at("SaltEquilibrium[1]"), -(0.2 * 0.3 - k * (1.0 - 0.25)), 1e-12);
    EXPECT_LT(doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << doc["jacobian_check"];
}

// WATER <-> H+ + OH- at 25 C, near its equilibrium: x(H+) x(OH-) - K x(WATER).
TEST(EflashEval, EquilibriumReaction) {
    const eqxhost::Json doc = evaluated(kWater + " --value X(H+)=1e-8 --value X(OH-)=2e-8 --value X(WATER)=0.9");
    const double dg = ionGibbs(0.0) + ionGibbs(-0.15724) - (-0.22859);
    const double k = std::exp(-dg * 1e6 / (kR * kT0));
    const double expected = -(1e-8 * 2e-8 - k * 0.9);
    EXPECT_NEAR(residuals(doc).at("Equilibrium[1]"), expected, 1e-6 * std::fabs(expected));
    EXPECT_LT(doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << doc["jacobian_check"];
    EXPECT_GT(doc["jacobian_check"]["compared"].get<int>(), 100);
}

}  // namespace
}  // namespace eflashtest
