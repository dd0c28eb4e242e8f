// Stand-in overflow characteristic.

#include <cmath>
#include <string>

#include "common/routine_support.h"

// (SCALE, X, F_MAX, -, XMAX, DL, DU, SIDE -> AV, F_OVER), the same for the vapour side
// (X = P, XMAX = P_MAX) and the liquid side (X = VL, XMAX = V): the overflow opens smoothly as
// X rises through a band of |DL| below and |DU| above XMAX,
//   AV = 3 u^2 - 2 u^3 of u = (X - (XMAX - |DL|)) / (|DL| + |DU|), u clipped to [0, 1],
//   F_OVER = SCALE F_MAX AV,
// with its derivatives. The half-widths are taken by size because the hosts' defaults give
// them either sign (the liquid side's are negative). A band of zero width is a step at XMAX:
// closed below, open from XMAX on, with derivative 0 on both sides. At a half-width of zero
// its derivative is the one from above. Inputs 4 and 8 do not enter; non-finite inputs fail.
EQX_ROUTINE void DE55RE_spchrx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const double scale = a.in(0), x = a.in(1), fmax = a.in(2), xmax = a.in(4), dl = a.in(5), du = a.in(6);
    const char* names[] = {"SCALE", "X", "F_MAX", "XMAX", "DL", "DU"};
    const double inputs[] = {scale, x, fmax, xmax, dl, du};
    for (int k = 0; k < 6; ++k)
        if (!std::isfinite(inputs[k]))
            return routines::refuse(std::string("the overflow's input ") + names[k] + " is " +
                                    routines::thermo::causeNumber(inputs[k]));
    if (!routines::derivativesFit(a, 2, 8)) return;
    const double below = std::fabs(dl), above = std::fabs(du);
    const double width = below + above;
    double u = 0.0, slope = 0.0;  // slope: dAV/du inside the band
    if (width > 0.0) {
        u = (x - (xmax - below)) / width;
        if (u > 0.0 && u < 1.0) slope = 6.0 * u * (1.0 - u);
        u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
    } else {
        u = x >= xmax ? 1.0 : 0.0;
    }
    const double av = u * u * (3.0 - 2.0 * u);
    a.out(0) = av;
    a.out(1) = scale * fmax * av;
    if (!std::isfinite(a.out(1)))
        return routines::refuse("the overflow flow SCALE F_MAX AV has no finite value (" +
                                routines::thermo::causeNumber(scale) + " times " + routines::thermo::causeNumber(fmax) +
                                " times " + routines::thermo::causeNumber(av) + ")");
    if (a.wantsDerivatives()) {
        const double signL = dl < 0.0 ? -1.0 : 1.0, signU = du < 0.0 ? -1.0 : 1.0;
        double dAV[8] = {};
        if (slope != 0.0) {
            dAV[1] = slope / width;
            dAV[4] = -slope / width;
            dAV[5] = slope * signL * (1.0 - u) / width;
            dAV[6] = -slope * signU * u / width;
        }
        for (int e = 0; e < 8; ++e) {
            a.derivative(0, e) = dAV[e];
            a.derivative(1, e) = scale * fmax * dAV[e];
        }
        a.derivative(1, 0) = fmax * av;
        a.derivative(1, 2) = scale * av;
    }
    *fail = 0;
}
