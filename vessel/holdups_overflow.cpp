// Holdups, feed accumulation and the overflows (groups 213 to 225).

#include "procedures/vessel_procs.h"
#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::holdupsOverflow(Pass& p) {
    // With a calculated pressure the overflow routine lets the vapour leave against the pot
    // pressure and the liquid against the pot volume; a phase set without the phase holds its
    // factor and its overflow at zero.
    if (is("Calculated", p.read(PRESTYPE))) {
        const char* phases = p.read(VALIDPHASES);
        if (oneOf(phases, {"Liquid-FreeWater", "Liquid-Only"})) {
            p.equation(325, 225, residual(var(AV_V)));
            p.equation(326, 225, residual(var(FV_OVER)));
        } else {
            p.procedure(proc<ZQProc_PCHAIRX>, {327, 225, 370217808, 0}, [&](Binder& b) {
                b.constant(1.0)(P)(p.link(F_MAX))(p.link(P_MIN))(p.link(P_MAX))(p.link(DEL_PL))(p.link(DEL_PU));
                b.constant(0)(AV_V)(FV_OVER);
            });
        }
        if (is("Vapor-Only", phases)) {
            p.equation(328, 225, residual(var(AV_L)));
            p.equation(329, 225, residual(var(FL_OVER)));
        } else {
            p.procedure(proc<ZQProc_PCHAIRX>, {330, 225, 370218032, 0}, [&](Binder& b) {
                b.constant(1.0)(VL)(p.link(F_MAX))(p.link(V_HEEL))(V)(p.link(DEL_VL))(p.link(DEL_VU));
                b.constant(1)(AV_L)(FL_OVER);
            });
        }
    }
}

FRAME_STATEMENTS(ZQ_VESSMOD, holdupsOverflow)
