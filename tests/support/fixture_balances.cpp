// FX_VESSEL, first topic: balances over its ports, two run-time conditions in a row, and a
// procedure bound to elements 1..n of an integer-indexed array.

#include "procedures/phase_property_procs.h"
#include "support/fixture.h"

using namespace frame;

template <class Pass>
void FX_VESSEL::balances(Pass& p) {
    const ZQ_SetValue& comps = ComponentList.contents();
    const ZQ_SetValue& outs = PRODUCTS.ConnectionSet.contents();
    // The component fractions Z must add up to one.
    p.equation(1, 1, sum(comps, [&](const char* c) { return var(p.at(Z, c)); }) - 1.0);
    p.equation("HoldupBalance", 2,
               der(HOLDUP) - (var(FEED.F) - sum(outs, [&](const char* s) { return var(p.at(FOUT, s)); })));
    for (const SetKey s : keys(outs))
        p.equation(3, 3, var(p.at(FOUT, s.text())) - var(p.at(PRODUCTS.CONNECTION, s.text()), &ZQ_MATERIALPORT::F));
    p.connect(4, 4, &FEED.T, &T);
    p.equation(5, 5, var(P) - var(LOCAL.K) * var(FEED.P));
    // The branch is chosen at run time from T: above 100 the feed enthalpy equals T, otherwise it
    // equals 2 T.
    p.runtimeIf(6, greater(var(T), 100.0), [&] { p.equation(7, 7, var(FEED.H) - var(T)); },
                [&] { p.equation(8, 8, var(FEED.H) - 2.0 * var(T)); });
    p.runtimeIf(
        9, less(var(P), 1.0),
        [&] {
            p.equation(10, 10, var(FEED.V) - 1.0);
            p.equation(11, 11, var(FEED.AV) - 0.5);
        },
        [&] {
            p.equation(12, 12, var(FEED.V) - var(P));
            p.equation(13, 13, var(FEED.AV) - 1.0);
        });
    // The procedure binds ZI elements 1..n with n the component count, so the extra last element
    // of ZI stays out of it.
    p.procedure(proc<ZQProc_PMOLWEIGHT>, {14, 14, 1014, 0}, [&](Binder& b) { b.upTo(ZI, comps.SetSize())(MWI); });
}
FRAME_STATEMENTS(FX_VESSEL, balances)
