#pragma once
// Equation pieces that the vapour-liquid and the vapour-liquid-liquid flash sub-models write
// alike: the smoothed phase factor, the phase factors' common output held at 1, and a
// liquid's molar density from its mass density and mole weight.

#include "frame/expressions.h"

namespace flash {

// F - 0.5 ((F - f) + sqrt((F - f)^2 + tol)): as tol goes to zero, F = max(F - f, 0), so
// either the phase fraction f or its factor F is zero.
inline auto smoothedFactor(ZQ_VarParamProp& factor, ZQ_VarParamProp& fraction, ZQ_VarParamProp& tolerance) {
    using frame::var;
    return var(factor) - 0.5 * ((var(factor) - var(fraction)) +
                                frame::sqrt(frame::sq(var(factor) - var(fraction)) + var(tolerance)));
}

// -1 + ZFACTOR: the phase-factor routines' common output is 1.
inline auto unitFactor(ZQ_VarParamProp& zfactor) { return -1.0 + frame::var(zfactor); }

// 0.05 RHOML / MWL - 0.05 RHOL: both sides scaled by one twentieth.
inline auto moleDensity(ZQ_VarParamProp& massDensity, ZQ_VarParamProp& moleWeight, ZQ_VarParamProp& molarDensity) {
    using frame::var;
    return 0.05 * var(massDensity) / var(moleWeight) - 0.05 * var(molarDensity);
}

}  // namespace flash
