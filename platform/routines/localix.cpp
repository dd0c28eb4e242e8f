// Stand-in local property routines. A parameter routine (vapour or liquid) fits a local model
// at the current state and returns the number of the parameter set it made; the local
// property routines then work from that set alone, without a component list. A set holds,
// per component, the heat of vaporisation and the heat capacity at the fitting temperature.
// Sets are refreshed only by pre- and post-calls (or when the preset number is unknown), so a
// residual call at a valid set returns that set's number unchanged.

#include <cmath>
#include <vector>

#include "common/local_sets.h"
#include "common/routine_support.h"

using routines::Args;
using routines::Components;

namespace {

// The sets live in the library's one registry (common/local_sets.h), shared with the local
// liquid and free-water routines.
using routines::local::findSet;
using routines::local::makeSet;
using routines::local::ParameterSet;
using routines::local::sets;

// (T, P, composition -> DSID). The output word holds the preset current DSID.
void parameterRoutine(const Args& a, long long* fail) {
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    const double preset = a.out(0);
    const bool refresh = a.callType == 1 || a.callType == 2 || !findSet(preset, nc);
    a.out(0) = refresh ? makeSet(comps, a.in(0), a.inArray(2)) : preset;
    *fail = 0;
}

}  // namespace

EQX_ROUTINE void DE55RE_gplvpr(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    parameterRoutine(a, fail);
}

EQX_ROUTINE void DE55RE_gpllpr(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    parameterRoutine(a, fail);
}

// Local vapour molar density (T, P, DSID -> RHO): ideal gas, with derivatives.
EQX_ROUTINE void DE55RE_gppvmx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const double tk = a.in(0) + routines::kZeroCelsius;
    if (tk <= 0.0) return;
    bool known = false;
    for (const ParameterSet& s : sets()) known = known || static_cast<double>(s.id) == a.in(2);
    if (!known) return;
    const double rho = a.in(1) / (routines::kGasConstant * tk);
    a.out(0) = rho;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = -rho / tk;
        a.derivative(0, 1) = 1.0 / (routines::kGasConstant * tk);
        a.derivative(0, 2) = 0.0;
    }
    *fail = 0;
}

// Local vapour molar enthalpy (T, P, Y, DSID -> H): H = sum y_i (dhvap_i + cp_i (T - 25)) with
// the set's constant heat capacities, with derivatives.
EQX_ROUTINE void DE55RE_gppvex(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    const ParameterSet* s = findSet(a.in(3), nc);
    if (!s) return;
    const double dt = a.in(0) - routines::kReferenceT;
    const double* y = a.inArray(2);
    double h = 0.0, dT = 0.0;
    for (long long i = 0; i < nc; ++i) {
        h += y[i] * (s->dhvap[i] + s->cp[i] * dt);
        dT += y[i] * s->cp[i];
    }
    a.out(0) = h;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
        for (long long i = 0; i < nc; ++i) a.derivative(0, 2 + i) = s->dhvap[i] + s->cp[i] * dt;
        a.derivative(0, 2 + nc) = 0.0;
    }
    *fail = 0;
}
