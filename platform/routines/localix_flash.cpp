// Stand-in local flash routines: the two- and three-phase flash parameter routines, the local
// K-values and the y = K x relations (rigorous and local, plain and Murphree) with their
// exact derivatives. The model is common/flash_model.h; a local form takes K from its
// parameter set, gamma frozen at the set's fitted liquid 1 or 2. The damping flag and the
// valid-phases text are read and not used.

#include <cmath>
#include <string>
#include <utility>

#include "common/flash_model.h"
#include "common/local_sets.h"
#include "common/routine_support.h"
#include "eqxcore/routine_loader.h"

using routines::Args;
using routines::Components;
namespace flash = routines::flash;
namespace local = routines::local;

namespace {

// The preset set number, or a new set fitted at the liquids x1 (and x2) and the vapour y when
// the framework asks at a pre- or post-call or the preset number names no set of these
// components; 0 where no set can be fitted.
double keepOrFit(const Args& a, const Components& comps, const double* x1, const double* x2, const double* y) {
    const double preset = a.out(0);
    if (a.callType != 1 && a.callType != 2 && local::findSet(preset, comps.size())) return preset;
    if (!routines::thermo::physicalState(a.in(0), a.in(1))) return 0.0;
    local::ParameterSet s;
    if (!local::fitSet(comps, a.in(0), a.in(1), x1, y, s)) {
        routines::refuse(local::whyNoFit(comps, a.in(0)));
        return 0.0;
    }
    s.water = routines::thermo::waterIndex();
    if (x2) s.liquid[1].assign(x2, x2 + comps.size());
    return local::addSet(std::move(s));
}

// One component's relation from a parameter set (y, x, eff, lock, [yin,] T, P, name, DSID,
// liquid): residual and exact derivatives. `yin` is the argument of YIN, or -1.
void localRelation(const Args& a, long long* fail, int yin) {
    const int t = yin < 0 ? 4 : 5;
    const local::ParameterSet* s = local::findSet(a.in(t + 3));
    if (!s) {
        eqx::routines::reportFailureCause(local::noSet(a.in(t + 3)));
        return;
    }
    const long long i = flash::setComponent(*s, flash::fieldText(a.inText(t + 2)));
    double k, dlnT, dlnP;
    if (!flash::localKValue(*s, i, a.inInteger(t + 4), a.in(t), a.in(t + 1), k, dlnT, dlnP)) return;
    const double y = a.in(0), x = a.in(1), eff = a.in(2), lock1 = 1.0 + a.in(3);
    const double y0 = yin < 0 ? 0.0 : a.in(yin);
    const double kx = lock1 * k * x;
    a.out(0) = y - y0 - eff * (kx - y0);
    if (!std::isfinite(a.out(0))) {
        eqx::routines::reportFailureCause("the residual of y = K x is not finite");
        return;
    }
    if (a.wantsDerivatives()) {
        for (long long e = 0; e < a.nIn; ++e) a.derivative(0, e) = 0.0;
        a.derivative(0, 0) = 1.0;
        a.derivative(0, 1) = -eff * lock1 * k;
        a.derivative(0, 2) = -(kx - y0);
        a.derivative(0, 3) = -eff * k * x;
        if (yin >= 0) a.derivative(0, yin) = eff - 1.0;
        a.derivative(0, t) = -eff * kx * dlnT;
        a.derivative(0, t + 1) = -eff * kx * dlnP;
    }
    *fail = 0;
}

// The rigorous relation over the component list: (Y, X, EFF, LOCK, [YIN,] T, P, VALIDPHASES
// -> RESID), with derivatives.
void rigorousRelation(const Args& a, long long* fail, bool murphree) {
    const long long nc = a.inDims[0];
    flash::Mixture m;
    if (!m.fromCurrentList(nc)) return;
    const int t = murphree ? 5 : 4;
    const flash::Relation r{a.inArray(0), a.inArray(1),  a.inArray(2), murphree ? a.inArray(4) : nullptr,
                            a.in(3),      a.in(t),      a.in(t + 1)};
    // input elements: Y, X, EFF (nc each), LOCK, [YIN (nc),] T, P, VALIDPHASES
    const long long afterLock = 3 * nc + 1 + (murphree ? nc : 0);
    const flash::RelationColumns columns{0, nc, 2 * nc, 3 * nc, murphree ? 3 * nc + 1 : -1, afterLock, afterLock + 1};
    if (routines::thermo::physicalState(r.t, r.p) &&
        flash::relationResiduals(a, m, r, a.wantsDerivatives() ? &columns : nullptr, a.outArray(0)))
        *fail = 0;
}

}  // namespace

// Two-phase flash parameters (T, P, X, Y, LF, K, HL, HV, RHOML, RHOV, MWL, MWV, damping ->
// DSID): a set fitted at the liquid X.
EQX_ROUTINE void DE55RE_gpl2pf(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    Components comps;
    if (!comps.load(a.inDims[0])) return;
    const double id = keepOrFit(a, comps, a.inArray(2), nullptr, a.inArray(3));
    if (id == 0.0) return;
    a.out(0) = id;
    if (a.wantsDerivatives())
        for (long long e = 0; e < a.nIn; ++e) a.derivative(0, e) = 0.0;
    *fail = 0;
}

// Three-phase flash parameters (T, P, X1, X2, Y, LF1, LF2, K1, K2, HL1, HL2, HV, RHOML1,
// RHOML2, RHOL1, RHOL2, RHOV, MWL1, MWL2, MWV, damping, LIQIDMETHOD, KEYCOMPSA -> DSID, LOCK1,
// LOCK2): a set fitted at both liquids; the locks are 0.
EQX_ROUTINE void DE55RE_gpl3pfkc(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    Components comps;
    if (!comps.load(a.inDims[0])) return;
    // the set is fitted whichever rule tells the liquids apart, as long as it is a known one
    bool byKeys = false;
    std::vector<long long> keys;
    if (!flash::liquidRule(a.inText(21), a.inText(22), a.inDims[5], byKeys, keys)) return;
    const double id = keepOrFit(a, comps, a.inArray(2), a.inArray(3), a.inArray(4));
    if (id == 0.0) return;
    a.out(0) = id;
    a.out(1) = 0.0;
    a.out(2) = 0.0;
    if (a.wantsDerivatives())
        for (long long o = 0; o < 3; ++o)
            for (long long e = 0; e < a.nIn; ++e) a.derivative(o, e) = 0.0;
    *fail = 0;
}

// Local K-values (T, P, DSID, liquid -> K over the set's components), with derivatives.
EQX_ROUTINE void DE55RE_gpp0kx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.outDims[0];
    const local::ParameterSet* s = local::findSet(a.in(2), nc);
    if (!s) {
        eqx::routines::reportFailureCause(local::noSet(a.in(2), nc));
        return;
    }
    const double t = a.in(0), p = a.in(1);
    const long long liquid = a.inInteger(3);
    double* k = a.outArray(0);
    for (long long i = 0; i < nc; ++i) {
        double dlnT, dlnP;
        if (!flash::localKValue(*s, i, liquid, t, p, k[i], dlnT, dlnP)) return;
        if (!a.wantsDerivatives()) continue;
        a.derivative(i, 0) = k[i] * dlnT;
        a.derivative(i, 1) = k[i] * dlnP;
        a.derivative(i, 2) = 0.0;
        a.derivative(i, 3) = 0.0;
    }
    *fail = 0;
}

EQX_ROUTINE_CALLING(DE55RE_spykxD, rigorousRelation(a, fail, false))

EQX_ROUTINE_CALLING(DE55RE_spykx_murphreeD, rigorousRelation(a, fail, true))

// (y, x, eff, lock, T, P, name, DSID, liquid -> resid).
EQX_ROUTINE_CALLING(DE55RE_spykxl, localRelation(a, fail, -1))

// (y, x, eff, lock, yin, T, P, name, DSID, liquid -> resid).
EQX_ROUTINE_CALLING(DE55RE_spykx_murphreel, localRelation(a, fail, 4))
