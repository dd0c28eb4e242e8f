// Electrolyte flash statements 46 to 55: the split of the salt-free fluid into vapour and
// liquid, each phase present or without slack, the flash condition and the vapour-liquid
// equilibrium of every component.

#include "flash/eflash.h"
#include "flash/flash_shared.h"
#include "procedures/flash3_procs.h"
#include "procedures/liquid_property_procs.h"

using namespace frame;

// Writes the vapour-liquid split of the electrolyte flash, and writes nothing unless VALIDPHASES
// reads Vapor-Liquid. VF1 and LF1 rescale VF and LF to the two fluid phases. Each phase gets its
// factor from the phase-factor routine under the Equation basis, or from the smoothed form
// otherwise. The plain or Murphree VLE routine, chosen by EFFTYPE, then ties Y to X for each
// component.
template <class Pass>
void ZQ_PROPS_EFLASH::vapourLiquidSplit(Pass& p) {
    if (!is("Vapor-Liquid", p.read(VALIDPHASES))) return;
    const ZQ_SetValue& components = ComponentList.contents();
    auto x = [&](int k) { return var(at(X, components, k)); };
    auto y = [&](int k) { return var(at(Y, components, k)); };

    p.equation("Required_VF", 8, var(VFR) - ((var(VF) - var(VFACTOR)) + var(LFACTOR)));
    // VF1 is the vapour share of vapour plus liquid; VF 0.3 and LF 0.5 give VF1 = 0.375, and the
    // next statement gives LF1 = 0.625.
    p.equation("Vapor_Fraction", 8, var(VF1) - var(VF) / (var(VF) + var(LF)));
    p.equation("Liquid_Fraction", 8, var(LF1) + (-1.0 + var(VF1)));

    if (is("Equation", p.read(FLASHBASIS))) {
        p.procedure(proc<ZQProc_PPHASEFAC>, {"LFactorEq", 8, 205612976, 0}, [&](Binder& b) { b(LF1)(LFACTOR)(ZFACTOR); });
        p.procedure(proc<ZQProc_PPHASEFAC>, {"VFactorEq", 8, 205610400, 0}, [&](Binder& b) { b(VF1)(VFACTOR)(ZFACTOR); });
    } else {
        p.equation("Vapor_Factor", 8, flash::smoothedFactor(VFACTOR, VF1, FLASHSMOOTHTOL));
        p.equation("Liquid_Factor", 8, flash::smoothedFactor(LFACTOR, LF1, FLASHSMOOTHTOL));
    }

    p.equation("Flash", 8, (sum(components, y) + var(VFACTOR)) - (sum(components, x) + var(LFACTOR)));

    // the lock value of the liquid is 0 here
    auto relation = [&](Binder& b) -> Binder& {
        return b.array(Y, components).array(X, components).array(EFF, components).constant(0.0);
    };
    if (is("Vaporization", p.read(EFFTYPE)))
        p.procedure(proc<ZQProc_PYKX>, {"VLE", 8, 205612528, 0},
                    [&](Binder& b) { relation(b)(T)(P)(VALIDPHASES).array(RESID, components); });
    else
        p.procedure(proc<ZQProc_PYKX_MURPHREE>, {"VLE_Murphree", 8, 205607040, 0},
                    [&](Binder& b) { relation(b).array(YIN, components)(T)(P)(VALIDPHASES).array(RESID, components); });
}
FRAME_STATEMENTS(ZQ_PROPS_EFLASH, vapourLiquidSplit)
