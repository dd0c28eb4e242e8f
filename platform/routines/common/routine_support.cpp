#include "common/routine_support.h"

#include <cmath>
#include <cstring>

#include "eqxcore/routine_loader.h"
#include "eqxcore/value.h"

namespace routines {
namespace {

struct NamedComponent {
    const char* name;
    eqx::ComponentData data;
};

// Per component: mw, cp a, b, c (GJ/kmol/K, T in C), dhvap at 25 C, liquid molar density,
// Antoine A, B, C (ln P/bar = A - B / (T + C)), enthalpy and Gibbs energy of formation at
// 25 C. Rounded handbook values; enough for consistent tests.
//
// Ions and salts never enter the vapour: they have no vapour pressure (their Antoine
// constants give 2e-22 bar, so a routine that reads them anyway sees none) and no heat of
// vaporisation. An ion takes liquid water's heat capacity and molar density, and its
// formation values are those of the dissolved ion; its Gibbs energy is moved from the
// 1 mol/kg standard state to the mole-fraction scale: g_x = g_m + R T0 ln(1000 / 18.015).
NamedComponent gas(const char* name, double mw, double cpA, double cpB, double dhvap, double rho, double antA,
                   double antB, double antC, double hf, double gf) {
    return {name, {mw, cpA, cpB, 0.0, dhvap, rho, antA, antB, antC, hf, gf, false, true}};
}

NamedComponent ion(const char* name, double mw, double hf, double gMolal) {
    const double shift = kGasConstantEnergy * (kZeroCelsius + kReferenceT) * std::log(1000.0 / 18.015);
    return {name, {mw, 7.53e-5, 0.0, 0.0, 0.0, 55.3, -50.0, 0.0, kZeroCelsius, hf, gMolal + shift, false, false}};
}

NamedComponent salt(const char* name, double mw, double cp, double rho, double hf, double gf) {
    return {name, {mw, cp, 0.0, 0.0, 0.0, rho, -50.0, 0.0, kZeroCelsius, hf, gf, true, false}};
}

const NamedComponent kTable[] = {
    gas("WATER", 18.015, 3.35e-5, 6.9e-9, 0.04401, 55.3, 11.9645, 3984.92, 233.43, -0.24182, -0.22859),
    gas("METHANOL", 32.042, 4.20e-5, 8.5e-8, 0.03727, 24.5, 11.9868, 3643.31, 239.73, -0.20094, -0.16224),
    gas("ETHANOL", 46.069, 6.10e-5, 1.6e-7, 0.04236, 17.1, 12.2704, 3782.89, 230.30, -0.23495, -0.16785),
    gas("BENZENE", 78.114, 7.40e-5, 3.3e-7, 0.03375, 11.2, 9.2807, 2788.51, 220.79, 0.08288, 0.12966),
    gas("TOLUENE", 92.141, 9.40e-5, 3.9e-7, 0.03801, 9.4, 9.3935, 3096.52, 219.48, 0.05017, 0.12220),
    gas("NITROGEN", 28.013, 2.91e-5, 1.0e-9, 0.00560, 28.8, 8.3341, 588.72, 266.55, 0.0, 0.0),
    gas("OXYGEN", 31.999, 2.93e-5, 4.0e-9, 0.00682, 35.7, 8.7874, 734.55, 266.70, 0.0, 0.0),
    gas("CO2", 44.010, 3.60e-5, 4.2e-8, 0.01630, 22.6, 10.7234, 1922.80, 268.22, -0.39351, -0.39437),
    ion("NA+", 22.990, -0.24012, -0.26191),
    ion("CL-", 35.453, -0.16716, -0.13123),
    ion("H+", 1.008, 0.0, 0.0),
    ion("OH-", 17.007, -0.22999, -0.15724),
    salt("NACL", 58.443, 5.05e-5, 37.04, -0.41115, -0.38414),
};

}  // namespace

long long Args::inInteger(int k) const {
    long long v;
    std::memcpy(&v, work + inOffsets[k] - 1, sizeof v);
    return v;
}

const eqx::ComponentData* builtinComponent(const char* name) {
    for (const NamedComponent& c : kTable)
        if (eqx::iequals(c.name, name)) return &c.data;
    return nullptr;
}

bool Components::load(long long n) {
    m_n = 0;
    if (n > kMaxComponents) {
        eqx::routines::reportFailureCause(std::to_string(n) + " components; the stand-in routine libraries take at most " +
                                          std::to_string(kMaxComponents));
        return false;
    }
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    if (!list || n < 0 || list->SetSize() != n) return false;
    const eqx::Flowsheet& fs = eqx::Flowsheet::current();
    for (long long i = 0; i < n; ++i) {
        const std::string& name = list->item(static_cast<int>(i));
        const eqx::ComponentData* d = fs.componentData(name);
        if (!d) d = builtinComponent(name.c_str());
        if (!d) {
            eqx::routines::reportFailureCause("no data for component " + name);
            return false;
        }
        m_data[i] = d;
    }
    m_n = n;
    return true;
}

double cpIdeal(const eqx::ComponentData& c, double t) { return c.cpA + c.cpB * t + c.cpC * t * t; }

namespace {
double cpIntegral(const eqx::ComponentData& c, double t) {
    auto integral = [&](double x) { return c.cpA * x + c.cpB * x * x / 2 + c.cpC * x * x * x / 3; };
    return integral(t) - integral(kReferenceT);
}
}  // namespace

double enthalpyIdealGas(const eqx::ComponentData& c, double t) { return c.dhvap + cpIntegral(c, t); }

double entropyIdealGasChange(const eqx::ComponentData& c, double t) {
    // cp as a polynomial in T_K: alpha + beta T_K + gamma T_K^2
    const double z = kZeroCelsius;
    const double alpha = c.cpA - c.cpB * z + c.cpC * z * z;
    const double beta = c.cpB - 2.0 * c.cpC * z;
    const double gamma = c.cpC;
    const double t1 = kReferenceTK, t2 = t + z;
    return alpha * std::log(t2 / t1) + beta * (t2 - t1) + gamma / 2 * (t2 * t2 - t1 * t1);
}

double vapourPressure(const eqx::ComponentData& c, double t, double* dT) {
    if (!c.hasVapourPressure) {
        if (dT) *dT = 0.0;
        return 0.0;
    }
    const double p = std::exp(c.antA - c.antB / (t + c.antC));
    if (dT) *dT = p * c.antB / ((t + c.antC) * (t + c.antC));
    return p;
}

double standardGibbs(const eqx::ComponentData& c, double t, double* dT) {
    const double h = c.hf + cpIntegral(c, t);
    const double s = (c.hf - c.gf) / kReferenceTK + entropyIdealGasChange(c, t);
    if (dT) *dT = -s;
    return h - (t + kZeroCelsius) * s;
}

bool lnEquilibriumConstant(const Components& comps, const double* nu, double t, double& lnK) {
    double dg = 0.0;
    for (long long i = 0; i < comps.size(); ++i)
        if (nu[i] != 0.0) dg += nu[i] * standardGibbs(comps[i], t);
    lnK = -dg * 1e6 / (kGasConstantFlowsheet * (t + kZeroCelsius));
    return std::isfinite(lnK) && lnK <= 700.0;  // exp(700) is still finite
}

double secondVirial(const eqx::ComponentData& c, double t, double* dT) {
    const double b = 1.0 / c.rhoLiq;
    const double energy = c.dhvap - kGasConstantEnergy * kReferenceTK;
    const double a = (energy > 0.0 ? energy : 0.0) * b;
    const double rt = kGasConstantEnergy * (t + kZeroCelsius);
    if (dT) *dT = a * kGasConstantEnergy / (rt * rt);
    return b - a / rt;
}

}  // namespace routines
