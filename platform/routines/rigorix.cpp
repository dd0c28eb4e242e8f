// Stand-in rigorous property routines of the vapour and the solid; the model is
// common/thermo.h.

#include <cmath>
#include <string>

#include "common/routine_support.h"
#include "common/thermo.h"

using routines::Args;
namespace thermo = routines::thermo;

namespace {

// (T, P, Y, ... -> RHO): the virial vapour, with derivatives by T, P and Y when asked.
void vapourDensity(const Args& a, long long* fail) {
    const long long nc = a.inDims[0];
    thermo::Mixture m;
    if (!m.fromCurrentList(nc) || !thermo::physicalState(a.in(0), a.in(1))) return;
    const bool want = a.wantsDerivatives();
    double rho, dT, dP;
    if (!thermo::vapourDensity(m, a.inArray(2), a.in(0), a.in(1), rho, &dT, &dP, want ? &a.derivative(0, 2) : nullptr))
        return routines::refuse(thermo::whyNoVapourDensity(m, a.inArray(2), a.in(0), a.in(1)));
    a.out(0) = rho;
    if (want) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = dP;
    }
    *fail = 0;
}

// (T, P, Y, ... -> H), with derivatives when asked.
void vapourEnthalpy(const Args& a, long long* fail) {
    const long long nc = a.inDims[0];
    thermo::Mixture m;
    const double t = a.in(0), p = a.in(1);
    if (!m.fromCurrentList(nc) || !thermo::physicalState(t, p)) return;
    const double* y = a.inArray(2);
    double h, dT, dP;
    if (!thermo::vapourMixtureEnthalpy(m, y, t, p, h, &dT, &dP))
        return routines::refuse(thermo::whyNotFinite("vapour enthalpy", y, nc, thermo::causeState(t, p)));
    a.out(0) = h;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = dP;
        for (long long i = 0; i < nc; ++i) a.derivative(0, 2 + i) = thermo::vapourEnthalpy(m[i], t, p).v;
    }
    *fail = 0;
}

}  // namespace

// Vapour molar density (T, P, Y -> RHO), with derivatives.
EQX_ROUTINE_CALLING(DE55RE_gpidvmx, vapourDensity(a, fail))

// Vapour molar enthalpy (T, P, Y -> H), with derivatives.
EQX_ROUTINE_CALLING(DE55RE_gpidvhx, vapourEnthalpy(a, fail))

// Polymer vapour molar density (T, P, Y, ZMOMC, SFLOWC, SMOMC -> RHO): segments do not change
// the vapour.
EQX_ROUTINE_CALLING(DE55RE_gpipdenv, vapourDensity(a, fail))

// Polymer vapour molar enthalpy (T, P, Y, ZMOMC, SFLOWC, SMOMC -> H): segment moments carry no
// enthalpy of their own here.
EQX_ROUTINE_CALLING(DE55RE_gpipenthv, vapourEnthalpy(a, fail))

// Mixture mole weight (Y -> MW).
EQX_ROUTINE void DE55RE_gpi0wx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    thermo::Mixture m;
    if (!m.fromCurrentList(nc)) return;
    const double* y = a.inArray(0);
    double mw = 0.0;
    for (long long i = 0; i < nc; ++i) mw += y[i] * m[i].mw;
    a.out(0) = mw;
    *fail = 0;
}

// Solid molar density (T, P, X -> RHO): ideal mixing of molar volumes, a salt's crystal's, any
// other component's liquid's.
EQX_ROUTINE void DE55RE_gpismx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    thermo::Mixture m;
    if (!m.fromCurrentList(nc) || !thermo::physicalState(a.in(0), a.in(1))) return;
    const double* x = a.inArray(2);
    double volume = 0.0;
    for (long long i = 0; i < nc; ++i) {
        double rho;
        if (!thermo::solidDensity(m[i], a.in(0), rho))
            return routines::refuse(thermo::noCondensedDensity(i, a.in(0), true));
        volume += x[i] / rho;
    }
    if (!(volume > 0.0)) return routines::refuse(thermo::whyNoCondensedMixtureDensity(m, x, a.in(0), true));
    a.out(0) = 1.0 / volume;
    *fail = 0;
}

// Solid molar enthalpy (T, P, X -> H).
EQX_ROUTINE void DE55RE_gpisex(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    thermo::Mixture m;
    if (!m.fromCurrentList(nc) || !thermo::physicalState(a.in(0), a.in(1))) return;
    const double* x = a.inArray(2);
    double h = 0.0;
    for (long long i = 0; i < nc; ++i) {
        thermo::D2 hi;
        if (!thermo::solidEnthalpy(m[i], a.in(0), hi))
            return routines::refuse(thermo::whyNoPureLiquid(m[i], i, a.in(0)));
        h += x[i] * hi.v;
    }
    a.out(0) = h;
    *fail = 0;
}
