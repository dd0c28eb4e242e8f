// Groups 226 to 228, statements 337 to 348 and EnergyBalance.
//
// Component and energy balances. Every flow and rate is per hour, so the holdups' time
// derivatives, taken per model time unit of TIMESCALER seconds, are scaled by 3600/TIMESCALER.

#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::balances(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& feeds = IN_F.ConnectionSet.contents();
    const ZQ_SetValue& draws = OUT_D.ConnectionSet.contents();
    const auto perHour = [&] { return 3600 / var(TIMESCALER); };
    using Port = ZQ_MATERIALPORT;
    // What the draws take of component i, each at its own factor AV.
    const auto drawn = [&](const SetKey& i) {
        return sum(draws, [&, i](int k) {
            Port* d = drawPort(p, k);
            return var(d, &Port::AV) * var(d, &Port::F) * var(p.at(member(d, &Port::Z), i));
        });
    };
    // What the vent takes of component i.
    const auto vented = [&](const SetKey& i) { return var(FV_VENT) * var(AV_V) * var(p.at(Y, i)); };

    if (is("Yes", p.read(PHASEEQUILIBRIUM))) {
        // One balance per component on its total holdup; with true components on MCP, which
        // the chemistry's generation ties to MC, the feeds counted at their factor AV as well.
        for (const SetKey i : keys(components)) {
            if (is("Yes", p.read(TRUECOMPS))) {
                const auto fed = sum(feeds, [&, i](int k) {
                    Port* f = feedPort(p, k);
                    return var(f, &Port::AV) * var(p.at(F_FEED, SetKey(feeds, k))) * var(p.at(member(f, &Port::Z), i));
                });
                p.equation(337, 226,
                           -(fed - der(p.at(MCP, i)) * perHour() - vented(i) - drawn(i) + var(p.at(TRATE, i)) -
                             var(FV_OVER) * var(p.at(Y, i)) - var(FL_OVER) * var(p.at(X, i)) +
                             var(p.link(KTC)) * var(M) * var(p.at(RATEELEC, i))));
                p.equation(338, 226,
                           var(p.at(MC, i)) - (var(p.at(MCP, i)) * (1.0 + var(p.at(RATEELEC, i))) +
                                               var(p.link(TOL_MCP)) * var(p.at(RATEELEC, i))));
            } else {
                const auto fed = sum(feeds, [&, i](int k) {
                    return var(p.at(F_FEED, SetKey(feeds, k))) * var(p.at(member(feedPort(p, k), &Port::Z), i));
                });
                p.equation(339, 226,
                           var(FL_OVER) * var(p.at(X, i)) +
                               (var(FV_OVER) * var(p.at(Y, i)) -
                                (fed - der(p.at(MC, i)) * perHour() - vented(i) - drawn(i) + var(p.at(TRATE, i)))));
            }
        }
        // The phase holdups follow from the phase split.
        for (const SetKey i : keys(components))
            p.equation(340, 226, var(p.at(MVC, i)) - var(M) * var(VF) * var(p.at(Y, i)));
        for (const SetKey i : keys(components))
            p.equation(341, 226, var(p.at(MLC, i)) - var(M) * var(LF) * var(p.at(X, i)));
    } else {
        // Each phase holds its own components, and the feeds enter split by their own flash.
        for (const SetKey i : keys(components))
            p.equation(342, 226, var(p.at(MC, i)) - (var(p.at(MVC, i)) + var(p.at(MLC, i))));
        for (const SetKey i : keys(components))
            p.equation(343, 226, var(p.at(Y, i)) * max(var(MV), 1e-05) - var(p.at(MVC, i)));
        for (const SetKey i : keys(components))
            p.equation(344, 226, var(p.at(X, i)) * max(var(ML), 1e-05) - var(p.at(MLC, i)));
        for (const SetKey i : keys(components)) {
            const auto vapour = sum(feeds, [&, i](int k) {
                const SetKey c(feeds, k);
                return var(p.at(FV_NE, c)) * var(p.at(Y_NE, c, i));
            });
            p.equation(345, 226,
                       var(FV_OVER) * var(p.at(Y, i)) -
                           (vapour - der(p.at(MVC, i)) * perHour() - vented(i) + var(p.at(VRATE, i))));
            const auto liquid = sum(feeds, [&, i](int k) {
                const SetKey c(feeds, k);
                return var(p.at(FL_NE, c)) * var(p.at(X_NE, c, i));
            });
            const auto drawnWhole = sum(draws, [&, i](int k) {
                Port* d = drawPort(p, k);
                return var(d, &Port::F) * var(p.at(member(d, &Port::Z), i));
            });
            p.equation(346, 226,
                       var(FL_OVER) * var(p.at(X, i)) -
                           (liquid - der(p.at(MLC, i)) * perHour() - drawnWhole + var(p.at(LRATE, i))));
        }
    }

    // The energy holdup: the enthalpy at a fixed pressure, the internal energy at a calculated one.
    if (is("fixed", p.read(PRESTYPE))) p.equation(347, 227, var(E) - var(M) * var(H));
    else p.equation(348, 227, var(E) + (var(p.link(UCF13)) * var(P) * var(V) - var(M) * var(H)));

    const auto fedHeat = sum(feeds, [&](int k) {
        return var(p.at(F_FEED, SetKey(feeds, k))) * var(feedPort(p, k), &Port::H);
    });
    const auto drawnHeat = sum(draws, [&](int k) {
        Port* d = drawPort(p, k);
        return var(d, &Port::AV) * var(d, &Port::F) * var(d, &Port::H);
    });
    p.equation("EnergyBalance", 228,
               var(FL_OVER) * var(HL) +
                   (var(FV_OVER) * var(HV) - (fedHeat - der(E) * perHour() + var(Q) -
                                              var(FV_VENT) * var(AV_V) * var(HV) - drawnHeat + var(QREACT))));
}

FRAME_STATEMENTS(ZQ_VESSMOD, balances)
