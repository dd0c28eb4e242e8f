#pragma once
// The one thermodynamic model of the stand-in routine libraries. Every routine that returns a
// property reads it from here, so a property asked through two routines agrees.
//
// Units: temperature C (T_K = T + 273.15 where absolute), pressure bar, molar enthalpy and
// Gibbs energy GJ/kmol, entropy and heat capacity GJ/kmol/K, molar density kmol/m3.
//
// Datum: the elements at 25 C and 1 bar. A component's reference state carries its formation
// enthalpy and Gibbs energy at 25 C and its own heat capacity: the ideal gas at 1 bar for a
// molecular component, the dissolved ion at 1 mol/kg for an ion, the crystal for a salt.
// A pure component's entropy is its entropy of formation, (hf - gf) / 298.15 K at 25 C, so
// G = H - T S holds for every pure phase. A mixture's entropy adds the entropy of mixing that
// its components' chemical potentials imply (see the mixture entropies below), so that its
// H - T S is sum x_i mu_i with the mu_i of the phase's fugacities.
//
// Vapour: the second virial equation, Z = 1 + B P / (R T), B of each component from its
// critical point and acentric factor (Pitzer's correlation), B of a mixture the
// mole-fraction-weighted sum (Lewis's rule), so ln phi_i = B_i P / (R T).
//
// Liquid of a molecular component: its Gibbs energy is the saturated vapour's,
// G_L(T) = G_V(T, Psat(T)), Psat by Antoine. So vapour and liquid of a pure component are in
// equilibrium exactly on its vapour-pressure curve, and the heat of vaporisation
// HV - HL = R T^2 dlnPsat/dT (1 + B Psat / (R T)) and the liquid heat capacity follow from
// the curve (Clapeyron's relation). The liquid's enthalpy does not depend on pressure.
//
// Liquid mixture: molecular components mix by NRTL with one pair term per component with
// water (the component that the flowsheet global "WATERID" names), read from the component's
// table row; every other pair mixes ideally. The interaction parameters do not depend on
// temperature, so mixing is athermal: the liquid's enthalpy is the mole-fraction-weighted sum
// of its components'. Ions follow an extended Debye-Hueckel law on the molality scale,
// ln gamma_i = -A(T) z_i^2 sqrt(I) / (1 + sqrt(I)) + b_i I, m_i = x_i / (x_w M_w), and the
// components that are no ions mix on the liquid's mole fractions without its ions; water takes
// the Gibbs-Duhem counterpart of the ions' terms (its osmotic coefficient), so that every
// chemical potential of the liquid is the slope of one Gibbs energy.
// Phase equilibrium: f_V = phi_i y_i P = f_L = gamma_i x_i Psat_i phi_i(Psat_i), so
// K_i = gamma_i Psat_i exp(B_i (Psat_i - P) / (R T)) / P; ions and salts never enter the
// vapour (K = 0).

#include <cstddef>
#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"

namespace routines::thermo {

constexpr double kZeroCelsius = 273.15;
constexpr double kReferenceT = 25.0;                    // C
constexpr double kReferenceTK = kZeroCelsius + kReferenceT;
constexpr double kReferenceP = 1.0;                     // bar, of the formation data
constexpr double kGasConstant = 8.314462618e-6;         // GJ / (kmol K)
constexpr double kGasConstantBar = 0.08314462618;       // bar m3 / (kmol K)
constexpr double kBarM3 = 1e-4;                         // GJ per bar m3
constexpr int kMaxComponents = 512;

using eqx::ComponentData;
using eqx::ComponentKind;

inline bool volatileComponent(const ComponentData& c) { return c.kind == ComponentKind::Molecular; }

// ---- a value with its first and second derivatives by temperature -------------------------
struct D2 {
    double v = 0.0, t = 0.0, tt = 0.0;
};

// ---- pure component ------------------------------------------------------------------------

// The reference state (see above): enthalpy, entropy and Gibbs energy, each with its
// derivatives by T.
D2 referenceEnthalpy(const ComponentData& c, double t);
D2 referenceEntropy(const ComponentData& c, double t);
D2 referenceGibbs(const ComponentData& c, double t);

// ln Psat (bar) by Antoine with its derivatives; false where T + C <= 0 or the component is
// not volatile.
bool lnVapourPressure(const ComponentData& c, double t, D2& lnp);
// Psat (bar), 0 for a component that is not volatile or a temperature below the curve's
// range; the slope in dT when asked.
double vapourPressure(const ComponentData& c, double t, double* dT = nullptr);

// Second virial coefficient (m3/kmol) with its derivatives; 0 for ions and salts.
D2 secondVirial(const ComponentData& c, double t);

// Pure vapour at (t, p): enthalpy H° + (B - T B') P, entropy S° - R ln(P / 1 bar) - B' P, and
// ln phi = B P / (R T); derivatives by T in .t, by P in dP.
D2 vapourEnthalpy(const ComponentData& c, double t, double p, double* dP = nullptr);
D2 vapourEntropy(const ComponentData& c, double t, double p, double* dP = nullptr);
double lnFugacityCoefficient(const ComponentData& c, double t, double p, double* dT = nullptr, double* dP = nullptr);

// Pure liquid (molecular components: from the saturated vapour; ions and salts: their
// reference state). Enthalpy with .t the liquid heat capacity. False where the vapour
// pressure has no value at t.
bool liquidGibbs(const ComponentData& c, double t, D2& g);
bool liquidEnthalpy(const ComponentData& c, double t, D2& h);
bool liquidEntropy(const ComponentData& c, double t, D2& s);

// Pure solid: a salt's reference state; a molecular component or an ion takes its liquid's
// (the table holds no fusion data).
bool solidEnthalpy(const ComponentData& c, double t, D2& h);
bool solidEntropy(const ComponentData& c, double t, D2& s);

// Molar density of the component's liquid (or a salt's crystal) at t, kmol/m3, from its
// reference density and linear volume expansion; false where not positive.
bool condensedDensity(const ComponentData& c, double t, double& rho, double* dT = nullptr);
// Of a molecular component or ion in a solid phase: a salt's crystal, any other its liquid.
bool solidDensity(const ComponentData& c, double t, double& rho, double* dT = nullptr);

// ---- mixtures ------------------------------------------------------------------------------

// The components of a phase and the place of water among them.
struct Mixture {
    std::vector<const ComponentData*> data;
    long long water = -1;

    long long size() const { return static_cast<long long>(data.size()); }
    const ComponentData& operator[](long long i) const { return *data[static_cast<std::size_t>(i)]; }

    // Each component's NRTL pair with water: tau towards water and from it, and
    // G = exp(-alpha tau) of both (zero taus and unit G for water itself and for components
    // that are not molecular). Made on first use and kept while the components and the water
    // index stay, since a flash asks for activity coefficients at every step.
    struct WaterPair {
        double tauTo = 0.0, tauFrom = 0.0, gTo = 1.0, gFrom = 1.0;
    };
    const std::vector<WaterPair>& waterPairs() const;
    // The current component list of n components; false, with the cause reported to the
    // host, when there is no current list, it has another size or no components, or a
    // component is unknown.
    bool fromCurrentList(long long n);

private:
    mutable std::vector<WaterPair> m_pairs;
    mutable long long m_pairsWater = -2;
};

// A state a routine can answer at: a finite temperature above absolute zero (t in C), a
// finite pressure above zero; false, with the cause reported to the host, elsewhere.
bool physicalTemperature(double t);
bool physicalPressure(double p);
bool physicalState(double t, double p);

// ln gamma of every component of a liquid of (possibly unnormalised) mole fractions x at t, each
// on the scale of its reference state: a_i = gamma_i x_i (x_i of the whole liquid) for a
// component that is no ion, a_i = gamma_i m_i / (1 mol/kg) for an ion. Every ln a_i is the slope
// of one Gibbs energy (thermo.cpp), so sum x_i d ln a_i = 0. Derivatives when asked: dT[i], and
// dx[i * n + j] = d ln gamma_i / d x_j. The result does not depend on the scale of x. False
// where a fraction or their sum is not finite; ions without water have no molality, and their
// coefficients are then left at 0 (the callers refuse such a liquid).
bool lnActivityCoefficients(const Mixture& m, double t, const double* x, double* lng, double* dT = nullptr,
                            double* dx = nullptr);
// The same on the mole-fraction scale for every component (a_i = gamma_i x_i, an ion's gamma
// times m_i / x_i), the scale on which a flash compares its liquids' chemical potentials. False
// also for ions without water.
bool lnMoleFractionActivityCoefficients(const Mixture& m, double t, const double* x, double* lng,
                                        double* dT = nullptr, double* dx = nullptr);

// Molality (mol/kg) of a component i in a liquid x: x_i / (x_w M_w); false without water.
bool molality(const Mixture& m, long long i, const double* x, double& mi);
// The ionic strength I = 1/2 sum z_i^2 m_i and J = 1/2 sum b_i m_i (mol/kg) of a liquid x, 0
// without water.
struct IonicSums {
    double ionic = 0.0, b = 0.0;
};
IonicSums ionicSums(const Mixture& m, const double* x);
// ln gamma (molality scale) of an ion, in the liquid or a trace of it, at the liquid's sums.
double ionLnGamma(const ComponentData& ion, double t, const IonicSums& sums);

// K_i at (t, p) given ln gamma_i: gamma_i Psat_i exp(B_i (Psat_i - P) / (R T)) / P, with
// d ln K / dT (less the activity's) and d ln K / dP; K = 0 (and both 0) for components that
// are not volatile. False where Psat has no value.
bool kValue(const ComponentData& c, double t, double p, double lnGamma, double& k, double& dlnT, double& dlnP);

// Phase enthalpies of (possibly unnormalised) compositions: the sum of x_i times the pure
// component's. Derivatives by T (and P for the vapour) when asked.
bool vapourMixtureEnthalpy(const Mixture& m, const double* y, double t, double p, double& h, double* dT = nullptr,
                           double* dP = nullptr);
bool liquidMixtureEnthalpy(const Mixture& m, const double* x, double t, double& h, double* dT = nullptr);

// Phase entropies of (possibly unnormalised) compositions, with derivatives by T (and P for
// the vapour) and each fraction when asked (dy, dx may be null). The vapour mixes ideally
// (Lewis's rule gives each fugacity coefficient independent of the composition):
//   S_V = sum y_i S_i(T, P) - R sum y_i ln(y_i / Y),  Y = sum y_i.
// The liquid's entropy is that of its chemical potentials mu_i = G_i(T) + R T ln a_i and of
// its enthalpy, which takes no heat of mixing: S_L = sum x_i S_i(T) - R sum x_i ln a_i, with
// a_i = gamma_i x_i / X for a molecular component or a salt (pure-liquid, crystal
// reference) and a_i = gamma_i m_i / (1 mol/kg) for an ion (molality scale). With NRTL's
// temperature-independent parameters its excess part is -G^E / T. A fraction at or below zero
// adds nothing; the slope by a zero fraction, whose limit is infinite, is the slope at the
// smallest positive fraction a double holds. The liquid refuses ions without water (no
// molality).
bool vapourMixtureEntropy(const Mixture& m, const double* y, double t, double p, double& s, double* dT = nullptr,
                          double* dP = nullptr, double* dy = nullptr);
bool liquidMixtureEntropy(const Mixture& m, const double* x, double t, double& s, double* dT = nullptr,
                          double* dx = nullptr);

// Molar density of a vapour: P / (R T + B_mix P), with derivatives by T, P and each y_i (dy
// may be null). False where R T + B_mix P <= 0 (beyond the virial equation).
bool vapourDensity(const Mixture& m, const double* y, double t, double p, double& rho, double* dT = nullptr,
                   double* dP = nullptr, double* dy = nullptr);
// Molar density of a liquid: ideal mixing of molar volumes, with derivatives by T and each x_i
// (dx may be null). False where a volume is not positive.
bool liquidDensity(const Mixture& m, const double* x, double t, double& rho, double* dT = nullptr,
                   double* dx = nullptr);

// ---- the model's range ---------------------------------------------------------------------
// The second virial equation describes a vapour up to about half its critical density; the
// critical volume of a mixture is its molecular components' mole-fraction-weighted sum (Kay's
// rule), each Zc R Tc / Pc with Pitzer's Zc = 0.2905 - 0.085 omega. The highest pressure (bar)
// at which the vapour y (possibly unnormalised) holds at t: R T / (2 Vc - B); infinite for a
// vapour of no molecular component.
double virialPressureLimit(const Mixture& m, const double* y, double t);
// The temperature (C) up to which a liquid x (possibly unnormalised) is one: its molecular
// components' mole-fraction-weighted critical temperature (Kay's rule), so that a solute
// past its own critical point stays one; infinite for a liquid of no molecular component.
double liquidTemperatureLimit(const Mixture& m, const double* x);

// ---- why there is no value -----------------------------------------------------------------
// The causes that routines report where the functions above have no value, so that one
// condition reads the same in every routine; a component is named by its 1-based place in its
// list. They only form the text: the functions above stay silent, because a flash's search
// meets states without a value as steps of its own and says itself why it ends.

// A number as the causes write it (six significant digits).
std::string causeNumber(double x);
// A state as the causes write it: "25 C and 1 bar".
std::string causeState(double t, double p);
// "the mole fraction of component i+1 is x".
std::string fractionIs(long long i, double x);
// "the vapour pressure of component i+1 has no value at t C".
std::string noVapourPressure(long long i, double t);
// Why the pure liquid of component i (its Gibbs energy, enthalpy, entropy) has no value at t.
std::string whyNoPureLiquid(const ComponentData& c, long long i, double t);
// Of component i, an ion: "... ions in a liquid without <water> have no molality".
std::string noMolality(long long i);
// Why molality() of component i in x has no value: no water in the liquid, or a fraction
// that is not finite.
std::string whyNoMolality(const Mixture& m, long long i, const double* x);
// The first of n mole fractions that is not finite ("the mole fraction of component 2 is
// nan"), or "" where all are.
std::string nonFiniteFraction(const double* x, long long n);
// Why lnActivityCoefficients has no value for x: a fraction or their sum is not finite.
std::string whyNoActivityCoefficients(const Mixture& m, const double* x);
// "the activity coefficient of component i+1 has no finite value at t C".
std::string noFiniteActivityCoefficient(long long i, double t);
// Why condensedDensity (solidDensity where solid) of component i has no value at t.
std::string noCondensedDensity(long long i, double t, bool solid = false);
// Why the ideally mixed molar volumes of x give no density at t (liquidDensity, or a solid
// phase's where solid): a component's density, a fraction, or the mixture's molar volume.
std::string whyNoCondensedMixtureDensity(const Mixture& m, const double* x, double t, bool solid = false);
// Why vapourDensity has no value: a fraction, or R T + B P not positive.
std::string whyNoVapourDensity(const Mixture& m, const double* y, double t, double p);
// Why a phase property (e.g. "vapour enthalpy") summed over the fractions x is not finite at
// `state` (e.g. "25 C and 1 bar"): a fraction, or the property itself at that state.
std::string whyNotFinite(const char* property, const double* x, long long n, const std::string& state);
// Why liquidMixtureEntropy has no value at t.
std::string whyNoLiquidEntropy(const Mixture& m, const double* x, double t);
// Why there is no water component in the current list (waterData() is null).
std::string whyNoWater();

// ---- water ---------------------------------------------------------------------------------

// The name of the water component: the global "WATERID", "Water" when it is not set.
const char* waterName();
// The water component's place in the current component list, or -1.
long long waterIndex();
// The data of the water component of the current list, or null.
const ComponentData* waterData();

// ---- component data ------------------------------------------------------------------------

// The built-in data of a common component by name (ignoring case), or null.
const ComponentData* builtinComponent(const char* name);
// The data of a component by name: data set on the flowsheet first, then the built-in table.
const ComponentData* componentByName(const std::string& name);

}  // namespace routines::thermo
