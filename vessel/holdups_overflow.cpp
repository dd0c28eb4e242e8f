// Groups 213 to 225, statements 313 to 336.
//
// Holdups, feed accumulation and the overflows.

#include "procedures/vessel_procs.h"
#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::holdupsOverflow(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& feeds = IN_F.ConnectionSet.contents();
    // The holdups from the component holdups the balances carry: mass, the mixture's mole and
    // mass fractions (the divisor held at 1e-05 kmol or more, so an empty pot keeps them
    // defined), the phase and solid holdups.
    p.equation(313, 213, var(MM) - var(M) * var(MW));
    for (const SetKey i : keys(components))
        p.equation(314, 214, var(p.at(MMC, i)) - var(p.at(MC, i)) * var(p.at(MWC, i)));
    for (const SetKey i : keys(components))
        p.equation(315, 215, var(p.at(Z, i)) * max(var(M), 1e-05) - var(p.at(MC, i)));
    for (const SetKey i : keys(components))
        p.equation(316, 216, var(p.at(ZM_, i)) - var(p.at(Z, i)) * var(p.at(MWC, i)) / var(MW));
    p.equation(317, 217, var(M) - sum(components, [&](int k) { return var(p.at(MC, SetKey(components, k))); }));
    p.equation(318, 218, var(MV) - sum(components, [&](int k) { return var(p.at(MVC, SetKey(components, k))); }));
    p.equation(319, 219, var(ML) - sum(components, [&](int k) { return var(p.at(MLC, SetKey(components, k))); }));
    p.equation(320, 220, var(MMV) - var(MV) * var(MWV));
    p.equation(321, 221, var(MML) - var(ML) * var(MWL));
    for (const SetKey i : keys(components))
        p.equation(322, 222, var(p.at(MSC, i)) - var(SF) * var(M) * var(p.at(ZS, i)));
    p.equation(323, 223, var(MS) - sum(components, [&](int k) { return var(p.at(MSC, SetKey(components, k))); }));
    // The mass each feed has brought (the small term keeps its column in the Jacobian).
    for (const SetKey c : keys(feeds))
        p.equation(324, 224, der(p.at(FEED_ACC, c)) - (var(p.at(FM_FEED, c)) + 1e-20 * var(p.at(FEED_ACC, c))));

    // With a calculated pressure the overflow routine lets the vapour leave against the pot
    // pressure and the liquid against the pot volume; a phase set without the phase holds its
    // factor and its overflow at zero. With a fixed pressure nothing overflows, and each phase
    // the set has may leave whole.
    const char* phases = p.read(VALIDPHASES);
    if (is("Calculated", p.read(PRESTYPE))) {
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
    } else {
        if (oneOf(phases, {"Liquid-FreeWater", "Liquid-Only"})) p.equation(331, 225, residual(var(AV_V)));
        else p.equation(332, 225, -1.0 + var(AV_V));
        p.equation(333, 225, residual(var(FV_OVER)));
        if (oneOf(phases, {"Vapor-Only"})) p.equation(334, 225, residual(var(AV_L)));
        else p.equation(335, 225, -1.0 + var(AV_L));
        p.equation(336, 225, residual(var(FL_OVER)));
    }
}

FRAME_STATEMENTS(ZQ_VESSMOD, holdupsOverflow)
