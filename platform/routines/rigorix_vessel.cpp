// Stand-in rigorous routines of the vessel: component mole weights and the split of a mixture
// into its solid part (the salts of the component table) and the rest.

#include "common/routine_support.h"

using routines::Args;
using routines::Components;

// Component mole weights (-> MWC), kg/kmol.
EQX_ROUTINE void DE55RE_gpizw0(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.outDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    for (long long i = 0; i < nc; ++i) a.outArray(0)[i] = comps[i].mw;
    *fail = 0;
}

// Solid split (Z, INCLSALTS -> ZS, ZM, SF), with derivatives. With INCLSALTS true the solid
// fraction is SF = sum of z over the solids, the solid composition ZS = z / SF on the solids
// and the moisture composition ZM = z / (1 - SF) on the rest, each 0 elsewhere and 0 where
// its phase is absent (SF = 0, SF = 1). With INCLSALTS false: SF = 0, ZS = 0, ZM = z.
EQX_ROUTINE void DE55RE_sasolsplt(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const long long nc = a.inDims[0];
    Components comps;
    if (!routines::elementsAre("solid composition", a.outDims[0], "composition", nc) ||
        !routines::elementsAre("moisture composition", a.outDims[1], "composition", nc) || !comps.load(nc) ||
        !routines::derivativesFit(a, 2 * nc + 1, nc + 1))
        return;
    const double* z = a.inArray(0);
    const bool salts = a.inInteger(1) != 0;
    double sf = 0.0;
    if (salts)
        for (long long i = 0; i < nc; ++i)
            if (comps[i].kind == eqx::ComponentKind::Salt) sf += z[i];
    const double rest = 1.0 - sf;
    double* zs = a.outArray(0);
    double* zm = a.outArray(1);
    // outputs: ZS 0 .. nc-1, ZM nc .. 2nc-1, SF 2nc; inputs: z 0 .. nc-1, INCLSALTS nc
    if (a.wantsDerivatives())
        for (long long o = 0; o < 2 * nc + 1; ++o)
            for (long long e = 0; e <= nc; ++e) a.derivative(o, e) = 0.0;
    for (long long i = 0; i < nc; ++i) {
        const bool solid = salts && comps[i].kind == eqx::ComponentKind::Salt;
        zs[i] = solid && sf != 0.0 ? z[i] / sf : 0.0;
        zm[i] = !solid && rest != 0.0 ? z[i] / rest : 0.0;
        if (!a.wantsDerivatives()) continue;
        if (solid) a.derivative(2 * nc, i) = 1.0;
        for (long long j = 0; j < nc; ++j) {
            const double solidJ = salts && comps[j].kind == eqx::ComponentKind::Salt ? 1.0 : 0.0;
            if (solid && sf != 0.0) a.derivative(i, j) = (i == j ? 1.0 / sf : 0.0) - z[i] * solidJ / (sf * sf);
            if (!solid && rest != 0.0) a.derivative(nc + i, j) = (i == j ? 1.0 / rest : 0.0) + z[i] * solidJ / (rest * rest);
        }
    }
    a.out(2) = sf;
    *fail = 0;
}
