// Stand-in rigorous routines of the reaction sub-models: activity and fugacity coefficients,
// standard Gibbs energies and equilibrium constants, vapour pressures and the pH of a liquid.
// The model is common/thermo.h:
//
//   activity coefficient   the liquid's own (NRTL with water; ions by Debye-Hueckel, molality
//                          scale), the ones every flash and K-value routine uses;
//   liquid fugacity        phi_i = gamma_i Psat_i phi_i(Psat_i) / P, so that f_L = f_V at every
//                          phase equilibrium; for an ion, whose standard state is 1 mol/kg at
//                          1 bar, phi_i = gamma_i / (x_w M_w) (1 bar / P), so that
//                          phi_i x_i P / 1 bar is its activity gamma_i m_i;
//   vapour fugacity        ln phi_i = B_i(T) P / (R T_K);
//   ideal-gas Gibbs energy G_i(T) of the reference state (an ion's and a salt's their own);
//   equilibrium constant   K = exp(-sum nu_i G_i(T) 1e6 / (R T_K)) with the Gibbs energies of
//                          liquid and electrolyte reactions: the pure liquid of a molecular
//                          component, the dissolved ion, the salt's crystal; R = 8.31433
//                          kJ/kmol/K, the flowsheet's.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/routine_support.h"
#include "eqxcore/routine_loader.h"
#include "common/thermo.h"

using routines::Args;
using routines::Components;
namespace thermo = routines::thermo;

namespace {

double kelvin(double t) { return t + routines::kZeroCelsius; }

// (T, P, X -> one value per component): the composition and the output run over the current
// component list; own derivatives need the element counts of exactly that shape. False, with
// the cause reported, elsewhere.
bool perComponentShape(const Args& a, thermo::Mixture& m) {
    const long long nc = a.inDims[0];
    if (!routines::elementsAre("output", a.outDims[0], "composition", nc) || !m.fromCurrentList(nc) ||
        !thermo::physicalState(a.in(0), a.in(1)))
        return false;
    return routines::derivativesFit(a, nc, nc + 2);
}

// Why the liquid has no pH.
std::string noPH() { return std::string("a liquid without ") + thermo::waterName() + " has no pH"; }

}  // namespace

// Liquid activity coefficients (T, P, X -> GAMMA), with derivatives.
EQX_ROUTINE void DE55RE_gpilax(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    thermo::Mixture m;
    if (!perComponentShape(a, m)) return;
    const long long nc = m.size();
    const std::size_t n = static_cast<std::size_t>(nc);
    std::vector<double> lng(n), dT(n), dx(n * n);
    const bool want = a.wantsDerivatives();
    if (!thermo::lnActivityCoefficients(m, a.in(0), a.inArray(2), lng.data(), dT.data(), want ? dx.data() : nullptr))
        return routines::refuse(thermo::whyNoActivityCoefficients(m, a.inArray(2)));
    for (long long i = 0; i < nc; ++i) {
        const double g = std::exp(lng[static_cast<std::size_t>(i)]);
        if (!std::isfinite(g)) return routines::refuse(thermo::noFiniteActivityCoefficient(i, a.in(0)));
        a.outArray(0)[i] = g;
        if (!want) continue;
        a.derivative(i, 0) = g * dT[static_cast<std::size_t>(i)];
        a.derivative(i, 1) = 0.0;
        for (long long j = 0; j < nc; ++j) a.derivative(i, 2 + j) = g * dx[static_cast<std::size_t>(i * nc + j)];
    }
    *fail = 0;
}

// Liquid fugacity coefficients (T, P, X -> FUGA_COEFF_LIQ), with derivatives.
EQX_ROUTINE void DE55RE_gpidlfu(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    thermo::Mixture m;
    if (!perComponentShape(a, m)) return;
    const long long nc = m.size();
    const std::size_t n = static_cast<std::size_t>(nc);
    const double t = a.in(0), p = a.in(1), tk = kelvin(t);
    const double* x = a.inArray(2);
    std::vector<double> lng(n), gT(n), gx(n * n);
    const bool want = a.wantsDerivatives();
    if (!thermo::lnActivityCoefficients(m, t, x, lng.data(), gT.data(), want ? gx.data() : nullptr))
        return routines::refuse(thermo::whyNoActivityCoefficients(m, x));
    const long long w = m.water;
    for (long long i = 0; i < nc; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        double lnPhi, dT = gT[I];  // ln phi and its slope by T
        long long perWater = -1;    // an ion's reference divides by x_w
        if (thermo::volatileComponent(m[i])) {
            thermo::D2 lnp;
            if (!thermo::lnVapourPressure(m[i], t, lnp)) return routines::refuse(thermo::noVapourPressure(i, t));
            const thermo::D2 b = thermo::secondVirial(m[i], t);
            const double rt = thermo::kGasConstantBar * tk, ps = std::exp(lnp.v);
            lnPhi = lng[I] + lnp.v + b.v * ps / rt - std::log(p);
            dT += lnp.t + (b.t * ps + b.v * ps * lnp.t) / rt - b.v * ps / (rt * tk);
        } else if (m[i].kind == eqx::ComponentKind::Ion) {
            if (w < 0 || !(x[w] > 0.0)) return routines::refuse(thermo::whyNoMolality(m, i, x));
            lnPhi = lng[I] - std::log(x[w] * m[w].mw * 1e-3) + std::log(thermo::kReferenceP / p);
            perWater = w;
        } else {
            lnPhi = lng[I] + std::log(thermo::kReferenceP / p);
        }
        const double phi = std::exp(lnPhi);
        if (!std::isfinite(phi))
            return routines::refuse("the liquid fugacity coefficient of component " + std::to_string(i + 1) +
                                    " has no finite value at " + thermo::causeState(t, p));
        a.outArray(0)[i] = phi;
        if (!want) continue;
        a.derivative(i, 0) = phi * dT;
        a.derivative(i, 1) = -phi / p;
        for (long long j = 0; j < nc; ++j) a.derivative(i, 2 + j) = phi * gx[I * n + static_cast<std::size_t>(j)];
        if (perWater >= 0) a.derivative(i, 2 + perWater) -= phi / x[perWater];
    }
    *fail = 0;
}

// Vapour fugacity coefficients (T, P, Y -> FUGA_COEFF_VAP), with derivatives.
EQX_ROUTINE void DE55RE_gpidvfu(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    thermo::Mixture m;
    if (!perComponentShape(a, m)) return;
    const long long nc = m.size();
    const double t = a.in(0), p = a.in(1);
    for (long long i = 0; i < nc; ++i) {
        double dT, dP;
        const double phi = std::exp(thermo::lnFugacityCoefficient(m[i], t, p, &dT, &dP));
        a.outArray(0)[i] = phi;
        if (a.wantsDerivatives()) {
            a.derivative(i, 0) = phi * dT;
            a.derivative(i, 1) = phi * dP;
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
    if (!routines::elementsAre("output", a.outDims[0], "composition", nc) || !comps.load(nc) ||
        !thermo::physicalTemperature(a.in(0)))
        return;
    for (long long i = 0; i < nc; ++i) a.outArray(0)[i] = thermo::referenceGibbs(comps[i], a.in(0)).v;
    *fail = 0;
}

// Equilibrium constant of one reaction (TEQ, STOIC_COEF -> KEQ).
EQX_ROUTINE void DE55RE_gpikeq_elec(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    Components comps;
    double lnK;
    if (!comps.load(a.inDims[0]) || !thermo::physicalTemperature(a.in(0))) return;
    if (!routines::lnEquilibriumConstant(comps, a.inArray(1), a.in(0), lnK))
        return routines::refuse(routines::whyNoEquilibriumConstant(comps, a.inArray(1), a.in(0)));
    a.out(0) = std::exp(lnK);
    *fail = 0;
}

// Vapour pressures (T -> PSAT), bar; 0 for ions and salts.
EQX_ROUTINE void DE55RE_gpizp0(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.outDims[0];
    Components comps;
    if (!comps.load(nc) || !thermo::physicalTemperature(a.in(0))) return;
    for (long long i = 0; i < nc; ++i) a.outArray(0)[i] = thermo::vapourPressure(comps[i], a.in(0));
    *fail = 0;
}

// pH of a liquid (T, P, X -> PH): -log10(gamma_H+ m_H+). The acid in excess over base,
// m = (x_H+ - x_OH-) / (x_w M_w) mol/kg, and water's own ions give
// gamma_H+ gamma_OH- m_H+ (m_H+ - m) = Kw(T) a_w, Kw from the same Gibbs energies as every
// equilibrium constant, the gammas by Debye-Hueckel at the liquid's ionic strength. A liquid
// without water has no pH.
EQX_ROUTINE void DE55RE_gpiph(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    thermo::Mixture m;
    const double t = a.in(0), tk = kelvin(t);
    if (!m.fromCurrentList(nc) || !thermo::physicalState(t, a.in(1))) return;
    if (m.water < 0) return routines::refuse(noPH());
    const double* x = a.inArray(2);
    const double xw = x[m.water];
    if (!(xw > 0.0)) return routines::refuse(std::isnan(xw) ? thermo::fractionIs(m.water, xw) : noPH());
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    const eqx::ComponentData* hplus = thermo::builtinComponent("H+");
    const eqx::ComponentData* ohminus = thermo::builtinComponent("OH-");
    double excess = 0.0;
    long long hIndex = -1, ohIndex = -1;  // their places in the list, where they are in it
    for (long long i = 0; i < nc; ++i) {
        const char* name = list->item(static_cast<int>(i)).c_str();
        if (eqx::iequals(name, "H+")) {
            excess += x[i];
            hplus = &m[i];
            hIndex = i;
        } else if (eqx::iequals(name, "OH-")) {
            excess -= x[i];
            ohminus = &m[i];
            ohIndex = i;
        }
    }
    std::vector<double> lng(static_cast<std::size_t>(nc));
    if (!thermo::lnActivityCoefficients(m, t, x, lng.data()))
        return routines::refuse(thermo::whyNoActivityCoefficients(m, x));
    thermo::D2 gw, gh, goh;
    // the built-in ions always have one; data set on the flowsheet may make them molecular
    if (!thermo::liquidGibbs(m[m.water], t, gw))
        return routines::refuse(thermo::whyNoPureLiquid(m[m.water], m.water, t));
    if (!thermo::liquidGibbs(*hplus, t, gh)) return routines::refuse(thermo::whyNoPureLiquid(*hplus, hIndex, t));
    if (!thermo::liquidGibbs(*ohminus, t, goh)) return routines::refuse(thermo::whyNoPureLiquid(*ohminus, ohIndex, t));
    const double lnKw = -(gh.v + goh.v - gw.v) * 1e6 / (routines::kGasConstantFlowsheet * tk);
    const thermo::IonicSums sums = thermo::ionicSums(m, x);
    const double lnGammaH = thermo::ionLnGamma(*hplus, t, sums), lnGammaOH = thermo::ionLnGamma(*ohminus, t, sums);
    const double waterActivity = xw * std::exp(lng[static_cast<std::size_t>(m.water)]);
    const double product = std::exp(lnKw - lnGammaH - lnGammaOH) * waterActivity;  // m_H+ m_OH-
    const double excessMolal = excess / (xw * m[m.water].mw * 1e-3);
    // the root of h^2 - m h - product = 0, in the form that loses no digits for either sign of m
    const double root = std::sqrt(excessMolal * excessMolal / 4 + product);
    const double h = excessMolal >= 0.0 ? excessMolal / 2 + root : product / (root - excessMolal / 2);
    if (!(h > 0.0) || !std::isfinite(h)) {
        const std::string fraction = thermo::nonFiniteFraction(x, nc);
        if (!fraction.empty()) return routines::refuse(fraction);
        return routines::refuse("the molality of H+ in the liquid has no positive finite value at " +
                                thermo::causeNumber(t) + " C");
    }
    a.out(0) = -(std::log(h) + lnGammaH) / std::log(10.0);
    *fail = 0;
}
