// Stand-in user kinetics and component enthalpy routines.
//
// Every rate routine computes the same simple kinetics, whatever block convention it is
// called in: each reaction r runs first order in its first reactant j (the first component
// with a negative coefficient), r_r = k z_j, with k the first entry of DBLKREAL (1 when the
// array is empty); the rate of component i is sum_r COEF(i, r) r_r. A reaction without a
// reactant does not run.

#include <cmath>
#include <string>

#include "common/routine_support.h"

using routines::Args;

namespace {

// Where the composition and the common block lie for one convention: the argument index of
// Z, the number of further compositions after it.
struct Layout {
    int z;
    int extraCompositions;
};

void rates(const Args& a, long long* fail, Layout layout) {
    const long long nc = a.inDims[0];
    const int coefArg = layout.z + layout.extraCompositions + 2;  // Z, extras, F, COEF
    const int dblkrealArg = coefArg + 2;
    const int dimCoef = 1 + layout.extraCompositions;  // dimension entries before COEF's
    const long long coefRows = a.inDims[dimCoef];
    const long long reactions = a.inDims[dimCoef + 1];
    const long long nReal = a.inDims[dimCoef + 3];
    if (!routines::elementsAre("column of coefficients", coefRows, "composition", nc) ||
        !routines::elementsAre("output", a.outDims[0], "composition", nc))
        return;
    const double* z = a.inArray(layout.z);
    const double* coef = a.inArray(coefArg);
    const double k = nReal > 0 ? a.inArray(dblkrealArg)[0] : 1.0;
    double* rate = a.outArray(0);
    for (long long i = 0; i < nc; ++i) rate[i] = 0.0;
    for (long long r = 0; r < reactions; ++r) {
        const double* column = coef + r * nc;
        long long j = 0;
        while (j < nc && !(column[j] < 0.0)) ++j;
        if (j == nc) continue;
        const double rr = k * z[j];
        for (long long i = 0; i < nc; ++i) rate[i] += column[i] * rr;
    }
    *fail = 0;
}

}  // namespace

EQX_ROUTINE void DE55RE_spvmusr(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    rates(a, fail, {4, 0});
}
EQX_ROUTINE void DE55RE_sptrckuser(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    rates(a, fail, {6, 0});
}
EQX_ROUTINE void DE55RE_sprkusr(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    rates(a, fail, {6, 0});
}
EQX_ROUTINE void DE55RE_sprkusr1(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    rates(a, fail, {8, 0});
}
EQX_ROUTINE void DE55RE_sprkusr2(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    rates(a, fail, {8, 2});
}
EQX_ROUTINE void DE55RE_sprkusr3(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    rates(a, fail, {8, 3});
}
EQX_ROUTINE void DE55RE_sptxusr(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    rates(a, fail, {13, 0});
}

// Molar enthalpy of every component (T, P, phase flag -> H per component): the rigorous
// liquid's (flag 0) or vapour's (flag 1), on the datum of every other enthalpy routine.
EQX_ROUTINE void DE55RE_spenth_molar(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.outDims[0];
    routines::Components comps;
    if (!comps.load(nc)) return;
    const double t = a.in(0), p = a.in(1);
    const long long phase = a.inInteger(2);
    if (phase != 0 && phase != 1)
        return routines::refuse("phase flag " + std::to_string(phase) + " is neither 0 (liquid) nor 1 (vapour)");
    if (!routines::thermo::physicalState(t, p)) return;
    double* h = a.outArray(0);
    for (long long i = 0; i < nc; ++i) {
        routines::thermo::D2 hi;
        if (phase == 1) hi = routines::thermo::vapourEnthalpy(comps[i], t, p);
        else if (!routines::thermo::liquidEnthalpy(comps[i], t, hi))
            return routines::refuse(routines::thermo::whyNoPureLiquid(comps[i], i, t));
        h[i] = hi.v;
    }
    *fail = 0;
}
