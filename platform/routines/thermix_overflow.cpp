// Stand-in overflow characteristic.

#include "common/routine_support.h"

// (SCALE, X, F_MAX, -, XMAX, DL, DU, SIDE -> AV, F_OVER), the same for the vapour side
// (X = P, XMAX = P_MAX) and the liquid side (X = VL, XMAX = V): the overflow opens smoothly as
// X rises from XMAX - DL to XMAX + DU,
//   AV = 3 u^2 - 2 u^3 of u = (X - (XMAX - DL)) / (DL + DU), u clipped to [0, 1],
//   F_OVER = SCALE F_MAX AV,
// with its derivatives. Inputs 4 and 8 do not enter. DL + DU <= 0 fails.
EQX_ROUTINE void DE55RE_spchrx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const double scale = a.in(0), x = a.in(1), fmax = a.in(2), xmax = a.in(4), dl = a.in(5), du = a.in(6);
    const double width = dl + du;
    if (!(width > 0.0)) return;
    if (a.wantsDerivatives() && (a.nIn != 8 || a.nOut != 2)) return;
    double u = (x - (xmax - dl)) / width;
    const bool inside = u > 0.0 && u < 1.0;
    u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
    const double av = u * u * (3.0 - 2.0 * u);
    a.out(0) = av;
    a.out(1) = scale * fmax * av;
    if (a.wantsDerivatives()) {
        const double slope = inside ? 6.0 * u * (1.0 - u) : 0.0;  // dAV/du
        double dAV[8] = {};
        dAV[1] = slope / width;
        dAV[4] = -slope / width;
        dAV[5] = slope * (1.0 - u) / width;
        dAV[6] = -slope * u / width;
        for (int e = 0; e < 8; ++e) {
            a.derivative(0, e) = dAV[e];
            a.derivative(1, e) = scale * fmax * dAV[e];
        }
        a.derivative(1, 0) = fmax * av;
        a.derivative(1, 2) = scale * av;
    }
    *fail = 0;
}
