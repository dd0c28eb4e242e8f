// The built-in component table of the stand-in routine libraries: rounded handbook values.

#include "common/thermo.h"

#include <cctype>
#include <cstring>

#include "eqxcore/value.h"

namespace routines::thermo {
namespace {

struct NamedComponent {
    const char* name;
    ComponentData data;
};

// The fields of a row, grouped as the model reads them. Rows name every field (designated
// initialisers, in declaration order), so a value cannot land in another field unseen.

// The reference state's heat capacity, GJ/kmol/K: a + b T + c T^2, T in C (c only where the
// curve bends over the range it is used in).
struct HeatCapacity {
    double a, b, c = 0.0;
};
// ln(Psat/bar) = a - b / (T + c), T in C.
struct Antoine {
    double a, b, c;
};
// For the second virial coefficient: Tc (K), Pc (bar), acentric factor.
struct Critical {
    double tc, pc, omega;
};
// The liquid's (a salt: the crystal's) molar density, kmol/m3, at tRho (C), and its volume
// expansion, 1/K.
struct Density {
    double rho, tRho, expansion;
};
// Enthalpy and Gibbs energy of formation of the reference state at 25 C and 1 bar, GJ/kmol.
struct Formation {
    double hf, gf;
};
// The NRTL pair of component i with water w, in NRTL's terms (tau_ji = (g_ji - g_ii) / R T, a
// molecule j about a central i; G_ji = exp(-alpha tau_ji)): tauToWater is tau_iw, tauFromWater
// is tau_wi, alpha the pair's non-randomness. Infinitely dilute in water, ln gamma_i = tau_wi +
// tau_iw G_iw; water infinitely dilute in i, ln gamma_w = tau_iw + tau_wi G_wi. Zero taus: ideal.
struct WaterPair {
    double tauToWater = 0.0, tauFromWater = 0.0, alpha = 0.3;
};

// A molecular component (it has a vapour; its reference state is the ideal gas). Its mole
// weight is in kg/kmol.
//
// The water pairs reproduce infinite-dilution activity coefficients at 25 C: methanol in water
// 2.2, water in methanol 1.65 (and so the bubble points of methanol-water at 1 atm within 1 K);
// ethanol in water 5.0, water in ethanol 2.6 (the azeotrope near x = 0.9 at 78.2 C); benzene in
// water 2440, water in benzene 365 (solubilities x 4.2e-4 and 2.9e-3); toluene in water 9900,
// water in toluene 490 (1.0e-4 and 2.1e-3); of the gases, Henry constants in water at 25 C of
// 8.65e4 bar (nitrogen), 4.26e4 bar (oxygen) and 1670 bar (carbon dioxide), gamma Psat
// phi(Psat) with the extrapolated vapour pressures.
struct Molecular {
    const char* name;
    double mw;
    HeatCapacity cp;  // of the ideal gas
    Antoine antoine;
    Critical critical;
    Density liquid;
    Formation formation;  // of the ideal gas
    WaterPair water{};
};

NamedComponent molecular(const Molecular& r) {
    ComponentData d;
    d.mw = r.mw;
    d.cpA = r.cp.a;
    d.cpB = r.cp.b;
    d.cpC = r.cp.c;
    d.antA = r.antoine.a;
    d.antB = r.antoine.b;
    d.antC = r.antoine.c;
    d.tc = r.critical.tc;
    d.pc = r.critical.pc;
    d.omega = r.critical.omega;
    d.rho = r.liquid.rho;
    d.tRho = r.liquid.tRho;
    d.expansion = r.liquid.expansion;
    d.hf = r.formation.hf;
    d.gf = r.formation.gf;
    d.tauToWater = r.water.tauToWater;
    d.tauFromWater = r.water.tauFromWater;
    d.alphaWater = r.water.alpha;
    d.kind = ComponentKind::Molecular;
    return {r.name, d};
}

// An ion: its reference state is the dissolved ion in its standard state (1 mol/kg). The
// Debye-Hueckel term b (kg/mol) is fitted so that sodium chloride saturates at 6.2 mol/kg at
// 25 C and 6.6 at 100 C. An ion takes the molar volume of the water it dissolves in.
struct Ion {
    const char* name;
    double mw;
    double charge;
    Formation formation;
    double cp;  // standard partial molar heat capacity, GJ/kmol/K
    double debyeHueckelB;
};

NamedComponent ion(const Ion& r) {
    ComponentData d;
    d.mw = r.mw;
    d.cpA = r.cp;
    d.cpB = d.cpC = 0.0;
    d.tc = d.pc = d.omega = 0.0;
    d.rho = 55.345;
    d.tRho = 25.0;
    d.expansion = 5.4e-4;
    d.hf = r.formation.hf;
    d.gf = r.formation.gf;
    d.kind = ComponentKind::Ion;
    d.charge = r.charge;
    d.ionB = r.debyeHueckelB;
    return {r.name, d};
}

// A salt: its reference state is the crystal, whose density is given at 25 C.
struct Salt {
    const char* name;
    double mw;
    double cp;  // the crystal's heat capacity, GJ/kmol/K
    double rho;
    double expansion;
    Formation formation;
};

NamedComponent salt(const Salt& r) {
    ComponentData d;
    d.mw = r.mw;
    d.cpA = r.cp;
    d.cpB = d.cpC = 0.0;
    d.tc = d.pc = d.omega = 0.0;
    d.rho = r.rho;
    d.tRho = 25.0;
    d.expansion = r.expansion;
    d.hf = r.formation.hf;
    d.gf = r.formation.gf;
    d.kind = ComponentKind::Salt;
    return {r.name, d};
}

// clang-format off
const NamedComponent kTable[] = {
    molecular({.name = "WATER", .mw = 18.015,
               .cp = {.a = 3.35e-5, .b = 6.9e-9},
               .antoine = {.a = 11.9645, .b = 3984.92, .c = 233.43},
               .critical = {.tc = 647.1, .pc = 220.64, .omega = 0.345},
               .liquid = {.rho = 55.345, .tRho = 25.0, .expansion = 5.4e-4},
               .formation = {.hf = -0.241818, .gf = -0.228572}}),
    molecular({.name = "METHANOL", .mw = 32.042,
               .cp = {.a = 4.20e-5, .b = 8.5e-8},
               .antoine = {.a = 11.9868, .b = 3643.31, .c = 239.73},
               .critical = {.tc = 512.6, .pc = 80.97, .omega = 0.565},
               .liquid = {.rho = 24.55, .tRho = 25.0, .expansion = 1.28e-3},
               .formation = {.hf = -0.20094, .gf = -0.16224},
               .water = {.tauToWater = -0.3098, .tauFromWater = 1.1399, .alpha = 0.3}}),
    molecular({.name = "ETHANOL", .mw = 46.069,
               .cp = {.a = 6.10e-5, .b = 1.6e-7},
               .antoine = {.a = 12.2704, .b = 3782.89, .c = 230.30},
               .critical = {.tc = 513.9, .pc = 61.48, .omega = 0.649},
               .liquid = {.rho = 17.04, .tRho = 25.0, .expansion = 1.24e-3},
               .formation = {.hf = -0.23495, .gf = -0.16785},
               .water = {.tauToWater = -0.0588, .tauFromWater = 1.6599, .alpha = 0.3}}),
    molecular({.name = "BENZENE", .mw = 78.114,
               .cp = {.a = 7.40e-5, .b = 3.3e-7},
               .antoine = {.a = 9.2807, .b = 2788.51, .c = 220.79},
               .critical = {.tc = 562.0, .pc = 48.98, .omega = 0.210},
               .liquid = {.rho = 11.184, .tRho = 25.0, .expansion = 1.32e-3},
               .formation = {.hf = 0.08293, .gf = 0.12966},
               .water = {.tauToWater = 4.0925, .tauFromWater = 5.9948, .alpha = 0.2}}),
    // toluene's cp from 25 C to 230 C within 0.2 J/mol/K (103.7, 140.1 and 171.4 J/mol/K at
    // 298.15, 400 and 500 K)
    molecular({.name = "TOLUENE", .mw = 92.141,
               .cp = {.a = 9.40e-5, .b = 3.9e-7, .c = -2.19e-10},
               .antoine = {.a = 9.3935, .b = 3096.52, .c = 219.48},
               .critical = {.tc = 591.8, .pc = 41.06, .omega = 0.264},
               .liquid = {.rho = 9.358, .tRho = 25.0, .expansion = 1.24e-3},
               .formation = {.hf = 0.05017, .gf = 0.12220},
               .water = {.tauToWater = 4.5122, .tauFromWater = 7.3699, .alpha = 0.2}}),
    molecular({.name = "NITROGEN", .mw = 28.013,
               .cp = {.a = 2.91e-5, .b = 1.0e-9},
               .antoine = {.a = 8.3341, .b = 588.72, .c = 266.55},
               .critical = {.tc = 126.2, .pc = 33.98, .omega = 0.037},
               .liquid = {.rho = 28.78, .tRho = -195.8, .expansion = 6.0e-3},
               .formation = {.hf = 0.0, .gf = 0.0},
               .water = {.tauToWater = 3.2778, .tauFromWater = 3.4799, .alpha = 0.2}}),
    molecular({.name = "OXYGEN", .mw = 31.999,
               .cp = {.a = 2.93e-5, .b = 4.0e-9},
               .antoine = {.a = 8.7874, .b = 734.55, .c = 266.70},
               .critical = {.tc = 154.6, .pc = 50.43, .omega = 0.022},
               .liquid = {.rho = 35.66, .tRho = -183.0, .expansion = 4.2e-3},
               .formation = {.hf = 0.0, .gf = 0.0},
               .water = {.tauToWater = 3.4341, .tauFromWater = 2.9977, .alpha = 0.2}}),
    molecular({.name = "CO2", .mw = 44.010,
               .cp = {.a = 3.60e-5, .b = 4.2e-8},
               .antoine = {.a = 10.7234, .b = 1922.80, .c = 268.22},
               .critical = {.tc = 304.1, .pc = 73.83, .omega = 0.225},
               .liquid = {.rho = 23.45, .tRho = -20.0, .expansion = 3.9e-3},
               .formation = {.hf = -0.39351, .gf = -0.39436},
               .water = {.tauToWater = 1.8677, .tauFromWater = 2.5117, .alpha = 0.3}}),
    ion({.name = "NA+", .mw = 22.990, .charge = 1.0,
         .formation = {.hf = -0.24012, .gf = -0.261905}, .cp = 46.4e-6, .debyeHueckelB = 0.133}),
    ion({.name = "CL-", .mw = 35.453, .charge = -1.0,
         .formation = {.hf = -0.167159, .gf = -0.131228}, .cp = -136.4e-6, .debyeHueckelB = 0.133}),
    ion({.name = "H+", .mw = 1.008, .charge = 1.0,
         .formation = {.hf = 0.0, .gf = 0.0}, .cp = 0.0, .debyeHueckelB = 0.133}),
    ion({.name = "OH-", .mw = 17.007, .charge = -1.0,
         .formation = {.hf = -0.22999, .gf = -0.15724}, .cp = -148.5e-6, .debyeHueckelB = 0.133}),
    salt({.name = "NACL", .mw = 58.443, .cp = 50.5e-6, .rho = 37.045, .expansion = 1.2e-4,
          .formation = {.hf = -0.411153, .gf = -0.384138}}),
};
// clang-format on

}  // namespace

const ComponentData* builtinComponent(const char* name) {
    // every routine call looks its components up: the rows' names are upper case, so a first
    // letter that differs rules a row out at once, and a name as written matches at once
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (const NamedComponent& c : kTable)
        if (c.name[0] == first && (std::strcmp(c.name, name) == 0 || eqx::iequals(c.name, name))) return &c.data;
    return nullptr;
}

}  // namespace routines::thermo
