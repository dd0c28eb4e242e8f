// `eqxhost eval` on the electrolyte flash: residuals of the entropy and reaction routines
// against handbook values and of written equations against hand calculations, and the Jacobian
// against finite differences, on the salt example and on an equilibrium reaction.

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

constexpr double kMw = 0.018015;  // kg/mol of water

// The mole fractions of water and of each ion of a NaCl solution of molality m (mol/kg).
std::pair<double, double> naclSolution(double m) {
    const double xw = 1.0 / (1.0 + 2.0 * m * kMw);
    return {xw, m * kMw * xw};
}

std::string fractions(const std::vector<std::pair<const char*, double>>& x) {
    std::string words;
    char buf[96];
    for (const auto& [name, v] : x) {
        std::snprintf(buf, sizeof buf, " --value X(%s)=%.17g", name, v);
        words += buf;
    }
    return words;
}

// NACL -> NA+ + CL- at 50 C with entropy: the liquid a NaCl solution of 6.9 mol/kg (WATER 0.8,
// NA+ and CL- 0.1), the vapour (WATER at 1/2, the rest zeroed) and the salt phase (NACL alone).
// Entropies of formation in kJ/kmol/K from the NBS tables (absolute entropies less the
// elements': water liquid 69.91 and gas 188.83, Na+ 59.0, Cl- 56.5, NaCl 72.1; H2 130.68, O2
// 205.15, Na 51.3, Cl2 223.08; an ion's formation also makes or takes a half H2 and an H+),
// carried to 50 C by the heat capacities (water liquid 75.3, gas 33.6, Na+ 46.4, Cl- -136.4,
// NaCl 50.5 J/mol/K), the vapour at 1 bar less its small virial part. The liquid adds its
// entropy of mixing, -R (x_w ln x_w + sum x_ion ln m_ion) with the ions on the molality scale
// of their standard state and activity coefficients near 1 at this molality (NaCl's mean one
// is 0.99 at 6 mol/kg, Robinson and Stokes); the vapour, water alone, adds none.
TEST(EflashEval, SaltExampleWithEntropy) {
    const eqxhost::Json doc = evaluated(kSalt + " --option ENTROPYCALCULATION=Yes --value T=50 --value SF(1)=0.1" +
                                        fractions({{"WATER", 0.8}, {"NA+", 0.1}, {"CL-", 0.1}, {"NACL", 0.0}}));
    const auto r = residuals(doc);
    const double heat = std::log(323.15 / 298.15);
    const double water = 69.91 - 130.68 - 205.15 / 2 + 75.3 * heat;
    const double sodium = 59.0 - 51.3 + 130.68 / 2 + 46.4 * heat;
    const double chloride = 56.5 - 223.08 / 2 - 130.68 / 2 - 136.4 * heat;
    const double steam = 188.83 - 130.68 - 205.15 / 2 + 33.6 * heat;
    const double salt = 72.1 - 51.3 - 223.08 / 2 + 50.5 * heat;
    const double molality = 0.1 / (0.8 * kMw), gasConstant = 8.314462618;  // kJ/kmol/K
    const double mixing = -gasConstant * (0.8 * std::log(0.8) + 0.2 * std::log(molality));
    EXPECT_NEAR(r.at("Rig_entr_mol_liq[1]"), -(0.8 * water + 0.1 * (sodium + chloride) + mixing), 1.0);
    EXPECT_NEAR(r.at("Rig_entr_mol_vap[1]"), -0.5 * steam, 1.0);
    EXPECT_NEAR(r.at("Rig_entr_mol_salt[1]"), -salt, 0.5);
    // ZFACTOR less the phase factor 1 + SF + SFACTOR - sqrt(SF^2 + SFACTOR^2) = 1
    EXPECT_NEAR(r.at("ZQ_Eqn36[1]"), 1.0 - (1.0 + 0.1 + 0.0 - 0.1), 1e-12);
    // LSF - (LF + SF): 1 - (1 + 0.1)
    EXPECT_NEAR(r.at("Mole_liq_salt"), -0.1, 1e-12);
    EXPECT_LT(doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << doc["jacobian_check"];
    EXPECT_GT(doc["jacobian_check"]["compared"].get<int>(), 150);
}

// The salt residual at 25 C, K (1 - SFACTOR) - a_Na a_Cl with the salt's activity 1: it changes
// sign at NaCl's solubility, 6.15 mol/kg (CRC Handbook), within 5 %; and SFACTOR takes its share
// of K, 37.7 on the molality scale (NBS tables: delta G = -9.0 kJ/mol).
TEST(EflashEval, SaltEquilibriumAt25C) {
    auto at = [](double m, double sfactor) {
        const auto [xw, xi] = naclSolution(m);
        char sf[64];
        std::snprintf(sf, sizeof sf, " --value SFACTOR(1)=%.17g", sfactor);
        return evaluated(kSalt + " --value SF(1)=0.1" + sf +
                         fractions({{"WATER", xw}, {"NA+", xi}, {"CL-", xi}, {"NACL", 0.0}}));
    };
    const eqxhost::Json under = at(0.95 * 6.15, 0.0), over = at(1.05 * 6.15, 0.0), shared = at(1.05 * 6.15, 0.25);
    const double rUnder = residuals(under).at("SaltEquilibrium[1]"), rOver = residuals(over).at("SaltEquilibrium[1]");
    EXPECT_GT(rUnder, 0.0);  // undersaturated: the salt would dissolve
    EXPECT_LT(rOver, 0.0);   // supersaturated: it would crystallise
    const double k = (rOver - residuals(shared).at("SaltEquilibrium[1]")) / 0.25;
    EXPECT_NEAR(k, 37.7, 1.5);
    for (const auto* doc : {&under, &over})
        EXPECT_LT((*doc)["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << (*doc)["jacobian_check"];
}

// WATER <-> H+ + OH- at 25 C: K a_w - a_H a_OH, with molal activities. Neutral water holds
// 1e-7 mol/kg of each ion (pKw 14.00, CRC Handbook), so the residual nearly vanishes there and
// is -3e-14 (kg/mol)^2 at twice as much of each (within the handbook's and the dilute activity
// coefficients' 0.1 in pKw).
TEST(EflashEval, EquilibriumReaction) {
    auto at = [](double m) {
        const double xi = m * kMw;
        return evaluated(kWater + fractions({{"WATER", 1.0 - 2.0 * xi}, {"H+", xi}, {"OH-", xi}}));
    };
    const eqxhost::Json neutral = at(1e-7), doubled = at(2e-7);
    EXPECT_NEAR(residuals(neutral).at("Equilibrium[1]"), 0.0, 0.26e-14);
    EXPECT_NEAR(residuals(doubled).at("Equilibrium[1]"), -3e-14, 0.26e-14);
    EXPECT_LT(doubled["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << doubled["jacobian_check"];
    EXPECT_GT(doubled["jacobian_check"]["compared"].get<int>(), 100);
}

}  // namespace
}  // namespace eflashtest
