// The built-in component table of the stand-in routine libraries: rounded handbook values.

#include "common/thermo.h"

#include "eqxcore/value.h"

namespace routines::thermo {
namespace {

struct NamedComponent {
    const char* name;
    ComponentData data;
};

struct Water {
    double tauTo, tauFrom, alpha;
};
constexpr Water kIdealWithWater{0.0, 0.0, 0.3};

// A molecular component: mole weight; ideal-gas cp a, b (GJ/kmol/K, T in C; a curvature c
// where given by withCurvature); Antoine A, B, C
// (ln P/bar, T in C); Tc (K), Pc (bar), acentric factor; liquid molar density (kmol/m3) at
// tRho (C) and its volume expansion (1/K); ideal-gas formation enthalpy and Gibbs energy at
// 25 C and 1 bar (GJ/kmol); NRTL parameters with water.
//
// The water parameters reproduce infinite-dilution activity coefficients at 25 C: methanol
// in water 2.2, water in methanol 1.65 (and so the bubble points of methanol-water at 1 atm
// within 1 K); ethanol in water 5.0, water in ethanol 2.6 (the azeotrope near x = 0.9 at
// 78.2 C); benzene in water 2440, water in benzene 365 (solubilities x 4.2e-4 and 2.9e-3);
// toluene in water 9900, water in toluene 490 (1.0e-4 and 2.1e-3); of the gases, Henry
// constants in water at 25 C of 8.65e4 bar (nitrogen), 4.26e4 bar (oxygen) and 1670 bar (carbon
// dioxide), gamma Psat phi(Psat) with the extrapolated vapour pressures.
NamedComponent molecular(const char* name, double mw, double cpA, double cpB, double antA, double antB, double antC,
                         double tc, double pc, double omega, double rho, double tRho, double expansion, double hf,
                         double gf, Water w) {
    ComponentData d;
    d.mw = mw;
    d.cpA = cpA;
    d.cpB = cpB;
    d.cpC = 0.0;
    d.antA = antA;
    d.antB = antB;
    d.antC = antC;
    d.tc = tc;
    d.pc = pc;
    d.omega = omega;
    d.rho = rho;
    d.tRho = tRho;
    d.expansion = expansion;
    d.hf = hf;
    d.gf = gf;
    d.tauToWater = w.tauTo;
    d.tauFromWater = w.tauFrom;
    d.alphaWater = w.alpha;
    d.kind = ComponentKind::Molecular;
    return {name, d};
}

// A molecular component whose ideal-gas cp bends over the range it is used in: the term c T^2.
NamedComponent withCurvature(NamedComponent c, double cpC) {
    c.data.cpC = cpC;
    return c;
}

// An ion: mole weight, charge, formation values of the dissolved ion in its standard state
// (1 mol/kg), its standard partial molar heat capacity (GJ/kmol/K), and its Debye-Hueckel
// term b (kg/mol), fitted so that sodium chloride saturates at 6.2 mol/kg at 25 C and 6.6 at
// 100 C. An ion takes the molar volume of the water it dissolves in.
NamedComponent ion(const char* name, double mw, double charge, double hf, double gf, double cp, double b) {
    ComponentData d;
    d.mw = mw;
    d.cpA = cp;
    d.cpB = d.cpC = 0.0;
    d.tc = d.pc = d.omega = 0.0;
    d.rho = 55.345;
    d.tRho = 25.0;
    d.expansion = 5.4e-4;
    d.hf = hf;
    d.gf = gf;
    d.kind = ComponentKind::Ion;
    d.charge = charge;
    d.ionB = b;
    return {name, d};
}

// A salt: mole weight, the crystal's heat capacity, molar density and thermal expansion, and
// its formation values.
NamedComponent salt(const char* name, double mw, double cp, double rho, double expansion, double hf, double gf) {
    ComponentData d;
    d.mw = mw;
    d.cpA = cp;
    d.cpB = d.cpC = 0.0;
    d.tc = d.pc = d.omega = 0.0;
    d.rho = rho;
    d.tRho = 25.0;
    d.expansion = expansion;
    d.hf = hf;
    d.gf = gf;
    d.kind = ComponentKind::Salt;
    return {name, d};
}

const NamedComponent kTable[] = {
    molecular("WATER", 18.015, 3.35e-5, 6.9e-9, 11.9645, 3984.92, 233.43, 647.1, 220.64, 0.345, 55.345, 25.0, 5.4e-4,
              -0.241818, -0.228572, kIdealWithWater),
    molecular("METHANOL", 32.042, 4.20e-5, 8.5e-8, 11.9868, 3643.31, 239.73, 512.6, 80.97, 0.565, 24.55, 25.0, 1.28e-3,
              -0.20094, -0.16224, {-0.3098, 1.1399, 0.3}),
    molecular("ETHANOL", 46.069, 6.10e-5, 1.6e-7, 12.2704, 3782.89, 230.30, 513.9, 61.48, 0.649, 17.04, 25.0, 1.24e-3,
              -0.23495, -0.16785, {-0.0588, 1.6599, 0.3}),
    molecular("BENZENE", 78.114, 7.40e-5, 3.3e-7, 9.2807, 2788.51, 220.79, 562.0, 48.98, 0.210, 11.184, 25.0, 1.32e-3,
              0.08293, 0.12966, {4.0925, 5.9948, 0.2}),
    // toluene's cp from 25 C to 230 C within 0.2 J/mol/K (103.7, 140.1 and 171.4 J/mol/K at
    // 298.15, 400 and 500 K)
    withCurvature(molecular("TOLUENE", 92.141, 9.40e-5, 3.9e-7, 9.3935, 3096.52, 219.48, 591.8, 41.06, 0.264, 9.358,
                            25.0, 1.24e-3, 0.05017, 0.12220, {4.5122, 7.3699, 0.2}),
                  -2.19e-10),
    molecular("NITROGEN", 28.013, 2.91e-5, 1.0e-9, 8.3341, 588.72, 266.55, 126.2, 33.98, 0.037, 28.78, -195.8, 6.0e-3,
              0.0, 0.0, {3.2778, 3.4799, 0.2}),
    molecular("OXYGEN", 31.999, 2.93e-5, 4.0e-9, 8.7874, 734.55, 266.70, 154.6, 50.43, 0.022, 35.66, -183.0, 4.2e-3,
              0.0, 0.0, {3.4341, 2.9977, 0.2}),
    molecular("CO2", 44.010, 3.60e-5, 4.2e-8, 10.7234, 1922.80, 268.22, 304.1, 73.83, 0.225, 23.45, -20.0, 3.9e-3,
              -0.39351, -0.39436, {1.8677, 2.5117, 0.3}),
    ion("NA+", 22.990, 1.0, -0.24012, -0.261905, 46.4e-6, 0.133),
    ion("CL-", 35.453, -1.0, -0.167159, -0.131228, -136.4e-6, 0.133),
    ion("H+", 1.008, 1.0, 0.0, 0.0, 0.0, 0.133),
    ion("OH-", 17.007, -1.0, -0.22999, -0.15724, -148.5e-6, 0.133),
    salt("NACL", 58.443, 50.5e-6, 37.045, 1.2e-4, -0.411153, -0.384138),
};

}  // namespace

const ComponentData* builtinComponent(const char* name) {
    for (const NamedComponent& c : kTable)
        if (eqx::iequals(c.name, name)) return &c.data;
    return nullptr;
}

}  // namespace routines::thermo
