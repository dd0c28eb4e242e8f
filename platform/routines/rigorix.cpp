// Stand-in rigorous property routines: ideal gas with polynomial heat capacity for the
// vapour, ideal mixing of pure-component molar volumes for condensed phases.

#include <cmath>

#include "common/routine_support.h"

using routines::Args;
using routines::Components;

namespace {

// Ideal-gas molar density P / (R T) and its derivatives by T and P.
void idealGasDensity(double t, double p, double& rho, double& dT, double& dP) {
    const double tk = t + routines::kZeroCelsius;
    rho = p / (routines::kGasConstant * tk);
    dT = -rho / tk;
    dP = 1.0 / (routines::kGasConstant * tk);
}

}  // namespace

// Vapour molar density (T, P, Y -> RHO), with derivatives.
EQX_ROUTINE void DE55RE_gpidvmx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc) || a.in(0) + routines::kZeroCelsius <= 0.0) return;
    double rho, dT, dP;
    idealGasDensity(a.in(0), a.in(1), rho, dT, dP);
    a.out(0) = rho;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = dP;
        for (long long i = 0; i < nc; ++i) a.derivative(0, 2 + i) = 0.0;
    }
    *fail = 0;
}

// Vapour molar enthalpy (T, P, Y -> H) relative to the liquid at 25 C, with derivatives.
EQX_ROUTINE void DE55RE_gpidvhx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    routines::mixtureOfT(a, fail, routines::enthalpyIdealGas, routines::cpIdeal);
}

// Polymer vapour molar density (T, P, Y, ZMOMC, SFLOWC, SMOMC -> RHO): segments do not change
// an ideal gas.
EQX_ROUTINE void DE55RE_gpipdenv(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    Components comps;
    if (!comps.load(a.inDims[0]) || a.in(0) + routines::kZeroCelsius <= 0.0) return;
    double rho, dT, dP;
    idealGasDensity(a.in(0), a.in(1), rho, dT, dP);
    a.out(0) = rho;
    *fail = 0;
}

// Polymer vapour molar enthalpy (T, P, Y, ZMOMC, SFLOWC, SMOMC -> H): the ideal-gas mixture
// value; segment moments carry no enthalpy of their own here.
EQX_ROUTINE void DE55RE_gpipenthv(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    routines::mixtureOfT(a, fail, routines::enthalpyIdealGas, routines::cpIdeal);
}

// Mixture mole weight (Y -> MW).
EQX_ROUTINE void DE55RE_gpi0wx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    const double* y = a.inArray(0);
    double mw = 0.0;
    for (long long i = 0; i < nc; ++i) mw += y[i] * comps[i].mw;
    a.out(0) = mw;
    *fail = 0;
}

// Solid molar density (T, P, X -> RHO): ideal mixing of molar volumes; a solid is taken 15 %
// denser than its liquid.
EQX_ROUTINE void DE55RE_gpismx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    const double* x = a.inArray(2);
    double volume = 0.0;
    for (long long i = 0; i < nc; ++i) volume += x[i] / (1.15 * comps[i].rhoLiq);
    if (!(volume > 0.0)) return;
    a.out(0) = 1.0 / volume;
    *fail = 0;
}

// Solid molar enthalpy (T, P, X -> H) relative to the solid at 25 C, with the constant term
// of the ideal-gas heat capacity as the solid's.
EQX_ROUTINE void DE55RE_gpisex(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    const double* x = a.inArray(2);
    double h = 0.0;
    for (long long i = 0; i < nc; ++i) h += x[i] * comps[i].cpA * (a.in(0) - routines::kReferenceT);
    a.out(0) = h;
    *fail = 0;
}
