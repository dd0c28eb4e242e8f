// Stand-in phase-factor routine.

#include <cmath>

#include "common/routine_support.h"

// (LF, LFACTOR -> ZFACTOR) = 1 + LF + F - sqrt(LF^2 + F^2): 1 exactly when LF >= 0, F >= 0 and
// LF F = 0 (the phase exists with factor 0, or is absent), with derivatives. At LF = F = 0,
// where the root has no derivative, the derivatives of the approach along LF = F are used.
EQX_ROUTINE void DE55RE_spphasef(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const double lf = a.in(0);
    const double f = a.in(1);
    const double r = std::sqrt(lf * lf + f * f);
    a.out(0) = 1.0 + lf + f - r;
    if (a.wantsDerivatives()) {
        const double half = 1.0 - std::sqrt(0.5);
        a.derivative(0, 0) = r > 0.0 ? 1.0 - lf / r : half;
        a.derivative(0, 1) = r > 0.0 ? 1.0 - f / r : half;
    }
    *fail = 0;
}
