// Stand-in rigorous routines of the reaction sub-models: activity and fugacity coefficients,
// standard Gibbs energies and equilibrium constants, vapour pressures and the pH of a liquid.
//
//   activity coefficient   ln g_i = a(T) (1 - x_i)^2, a(T) = 150 K / T_K (one Margules
//                          constant for every pair);
//   liquid fugacity        phi_i = Psat_i(T) / P (Raoult's reference: the K-value data);
//   vapour fugacity        ln phi_i = B_i(T) P / (R T_K), B_i the van der Waals second virial
//                          coefficient of common/routine_support.h;
//   Gibbs energy           G_i(T) of common/routine_support.h, from the vapour enthalpy's
//                          heat-capacity data and the formation values of the component table;
//   equilibrium constant   K = exp(-sum nu_i G_i(T) 1e6 / (R T_K)), R = 8.31433 kJ/kmol/K, the
//                          flowsheet's: so K agrees with the one a model forms from G_i itself.

#include <cmath>
#include <cstring>

#include "common/liquid_model.h"
#include "common/routine_support.h"

using routines::Args;
using routines::Components;

namespace {

constexpr double kMargules = 150.0;        // K
constexpr double kWaterKgPerMol = 0.018015;

double kelvin(double t) { return t + routines::kZeroCelsius; }

// (T, P, X -> one value per component): the composition and the output run over the current
// component list; own derivatives need the element counts of exactly that shape.
bool perComponentShape(const Args& a, Components& comps) {
    const long long nc = a.inDims[0];
    if (a.outDims[0] != nc || !comps.load(nc) || !(kelvin(a.in(0)) > 0.0)) return false;
    return !a.wantsDerivatives() || (a.nOut == nc && a.nIn == nc + 2);
}

}  // namespace

// Liquid activity coefficients (T, P, X -> GAMMA).
EQX_ROUTINE void DE55RE_gpilax(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    Components comps;
    if (!perComponentShape(a, comps)) return;
    const double margules = kMargules / kelvin(a.in(0));
    const double* x = a.inArray(2);
    for (long long i = 0; i < comps.size(); ++i) a.outArray(0)[i] = std::exp(margules * (1.0 - x[i]) * (1.0 - x[i]));
    *fail = 0;
}

// Liquid fugacity coefficients (T, P, X -> FUGA_COEFF_LIQ), with derivatives.
EQX_ROUTINE void DE55RE_gpidlfu(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    Components comps;
    const double p = a.in(1);
    if (!perComponentShape(a, comps) || !(p > 0.0)) return;
    const long long nc = comps.size();
    for (long long i = 0; i < nc; ++i) {
        double dT;
        const double ps = routines::vapourPressure(comps[i], a.in(0), &dT);
        a.outArray(0)[i] = ps / p;
        if (a.wantsDerivatives()) {
            a.derivative(i, 0) = dT / p;
            a.derivative(i, 1) = -ps / (p * p);
            for (long long j = 0; j < nc; ++j) a.derivative(i, 2 + j) = 0.0;
        }
    }
    *fail = 0;
}

// Vapour fugacity coefficients (T, P, Y -> FUGA_COEFF_VAP), with derivatives.
EQX_ROUTINE void DE55RE_gpidvfu(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    Components comps;
    if (!perComponentShape(a, comps)) return;
    const long long nc = comps.size();
    const double t = a.in(0), p = a.in(1), tk = kelvin(t);
    const double r = routines::kGasConstant;
    for (long long i = 0; i < nc; ++i) {
        double dB;
        const double b = routines::secondVirial(comps[i], t, &dB);
        const double phi = std::exp(b * p / (r * tk));
        a.outArray(0)[i] = phi;
        if (a.wantsDerivatives()) {
            a.derivative(i, 0) = phi * p / r * (dB / tk - b / (tk * tk));
            a.derivative(i, 1) = phi * b / (r * tk);
            for (long long j = 0; j < nc; ++j) a.derivative(i, 2 + j) = 0.0;
        }
    }
    *fail = 0;
}

// Ideal-gas molar Gibbs energies (TEQ, ZEQ -> G_0), GJ/kmol; the composition does not enter.
EQX_ROUTINE void DE55RE_gpizgx_idlgas(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    if (a.outDims[0] != nc || !comps.load(nc) || !(kelvin(a.in(0)) > 0.0)) return;
    for (long long i = 0; i < nc; ++i) a.outArray(0)[i] = routines::standardGibbs(comps[i], a.in(0));
    *fail = 0;
}

// Equilibrium constant of one reaction (TEQ, STOIC_COEF -> KEQ).
EQX_ROUTINE void DE55RE_gpikeq_elec(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    Components comps;
    double lnK;
    if (!comps.load(a.inDims[0]) || !(kelvin(a.in(0)) > 0.0)) return;
    if (!routines::lnEquilibriumConstant(comps, a.inArray(1), a.in(0), lnK)) return;
    a.out(0) = std::exp(lnK);
    *fail = 0;
}

// Vapour pressures (T -> PSAT), bar; 0 for ions and salts.
EQX_ROUTINE void DE55RE_gpizp0(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.outDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    for (long long i = 0; i < nc; ++i) a.outArray(0)[i] = routines::vapourPressure(comps[i], a.in(0));
    *fail = 0;
}

// pH of a liquid (T, P, X -> PH). The acid in excess over base, m = (x_H+ - x_OH-) / (x_w M_w)
// mol/kg (0 without water), and water's own ions give [H+] = m / 2 + sqrt(m^2 / 4 + Kw(T)),
// with pKw(T) = 4470.99 K / T_K - 6.0875 + 0.01706 T_K / K; pH = -log10 [H+]. A liquid without
// H+ and OH- is neutral: pH = pKw / 2 (7.00 at 25 C).
EQX_ROUTINE void DE55RE_gpiph(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    const double tk = kelvin(a.in(0));
    if (!comps.load(nc) || !(tk > 0.0)) return;
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    const double* x = a.inArray(2);
    const long long w = routines::liquid::waterIndex();
    double excess = 0.0;
    for (long long i = 0; i < nc; ++i) {
        const char* name = list->item(static_cast<int>(i)).c_str();
        if (eqx::iequals(name, "H+")) excess += x[i];
        else if (eqx::iequals(name, "OH-")) excess -= x[i];
    }
    const double xw = w >= 0 ? x[w] : 0.0;
    const double m = xw > 0.0 ? excess / (xw * kWaterKgPerMol) : 0.0;
    const double kw = std::pow(10.0, -(4470.99 / tk - 6.0875 + 0.01706 * tk));
    // the root of h^2 - m h - Kw = 0, in the form that loses no digits for either sign of m
    const double root = std::sqrt(m * m / 4 + kw);
    const double h = m >= 0.0 ? m / 2 + root : kw / (root - m / 2);
    if (!(h > 0.0)) return;
    a.out(0) = -std::log10(h);
    *fail = 0;
}
