// Stand-in local property routines. A parameter routine (vapour or liquid) fits a local model
// at the current state and returns the number of the parameter set it made; the local
// property routines then work from that set alone, without a component list. A set holds,
// per component, the rigorous vapour and liquid enthalpies and heat capacities at the fitting
// state, and extrapolates them linearly in T.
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

// (T, P, composition -> DSID). The output word holds the preset current DSID. The composition
// is the vapour's for the vapour's parameters.
void parameterRoutine(const Args& a, long long* fail, bool vapour) {
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc) || !routines::thermo::physicalState(a.in(0), a.in(1))) return;
    const double preset = a.out(0);
    const bool refresh = a.callType == 1 || a.callType == 2 || !findSet(preset, nc);
    const double id = refresh ? makeSet(comps, a.in(0), a.in(1), a.inArray(2), vapour ? a.inArray(2) : nullptr) : preset;
    if (id == 0.0) return routines::refuse(routines::local::whyNoFit(comps, a.in(0)));
    a.out(0) = id;
    *fail = 0;
}

}  // namespace

EQX_ROUTINE void DE55RE_gplvpr(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    parameterRoutine(a, fail, true);
}

EQX_ROUTINE void DE55RE_gpllpr(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    parameterRoutine(a, fail, false);
}

// Local vapour molar density (T, P, DSID -> RHO): the virial vapour of the set's fitted vapour
// (of its one composition where it was fitted without a vapour) with its coefficients at the
// fitting temperature, with derivatives.
EQX_ROUTINE void DE55RE_gppvmx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const double tk = a.in(0) + routines::kZeroCelsius, p = a.in(1);
    const ParameterSet* s = routines::local::findSet(a.in(2));
    if (!s) return routines::refuse(routines::local::noSet(a.in(2)));
    if (!routines::thermo::physicalState(a.in(0), p)) return;
    double b = 0.0;
    const std::vector<double>& z = s->vapour.empty() ? s->liquid[0] : s->vapour;
    for (std::size_t i = 0; i < z.size() && i < s->virial.size(); ++i) b += z[i] * s->virial[i];
    const double v = routines::kGasConstant * tk / p + b;
    if (!(v > 0.0)) {
        routines::thermo::Mixture m;
        for (const eqx::ComponentData& c : s->data) m.data.push_back(&c);
        return routines::refuse(routines::thermo::whyNoVapourDensity(m, z.data(), a.in(0), p));
    }
    const double rho = 1.0 / v;
    a.out(0) = rho;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = -rho * rho * routines::kGasConstant / p;
        a.derivative(0, 1) = rho * rho * routines::kGasConstant * tk / (p * p);
        a.derivative(0, 2) = 0.0;
    }
    *fail = 0;
}

// Local vapour molar enthalpy (T, P, Y, DSID -> H) = sum y_i (h_i + cp_i (T - T_fit)), with
// derivatives.
EQX_ROUTINE void DE55RE_gppvex(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    const ParameterSet* s = findSet(a.in(3), nc);
    if (!s) return routines::refuse(routines::local::noSet(a.in(3), nc));
    if (!routines::thermo::physicalState(a.in(0), a.in(1))) return;
    const double dt = a.in(0) - s->t;
    const double* y = a.inArray(2);
    double h = 0.0, dT = 0.0;
    for (long long i = 0; i < nc; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        h += y[i] * (s->hVapour[I] + s->cpVapour[I] * dt);
        dT += y[i] * s->cpVapour[I];
    }
    a.out(0) = h;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
        for (long long i = 0; i < nc; ++i)
            a.derivative(0, 2 + i) = s->hVapour[static_cast<std::size_t>(i)] + s->cpVapour[static_cast<std::size_t>(i)] * dt;
        a.derivative(0, 2 + nc) = 0.0;
    }
    *fail = 0;
}
