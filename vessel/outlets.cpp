// Groups 229 to 240, statements 350 to 379.
//
// The streams that leave the vessel and the cumulative amounts fed, drawn and vented. The
// accumulators' derivatives are per model time unit, unscaled; those of the draw and the vent
// carry a vanishing term of their own value, which keeps their columns in the Jacobian.

#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::outlets(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& feeds = IN_F.ConnectionSet.contents();
    const ZQ_SetValue& draws = OUT_D.ConnectionSet.contents();
    using Port = ZQ_MATERIALPORT;

    // Every draw takes the liquid at the vessel's state, its mass flow given.
    for (const SetKey c : keys(draws)) {
        Port* d = p.at(OUT_D.CONNECTION, c);
        if (!d) return;
        p.connect(350, 229, &d->T, &T);
        p.connect(351, 229, &d->P, &P);
        p.equation(352, 229, var(d->F) - var(p.at(FL_DRAW, c)) / var(MWL));
        const Common common(d->ComponentList.contents(), components);
        p.connect(353, 229, d->Z, X, common);
        p.connect(354, 229, &d->H, &HL);
        p.equation(355, 229, -1.0 + var(d->V) * var(RHOL));
        p.connect(356, 229, &d->AV, &AV_L);
        p.equation(357, 229, der(p.at(FL_DRAW_ACC, c)) - (var(p.at(FL_DRAW, c)) + 1e-20 * var(p.at(FL_DRAW_ACC, c))));
    }

    // The vent takes the vapour, when it is connected.
    if (p.read(OUT_V.IsConnected)) {
        p.connect(358, 230, &OUT_V.T, &T);
        p.connect(359, 230, &OUT_V.P, &P);
        p.connect(360, 230, &OUT_V.F, &FV_VENT);
        const Common common(OUT_V.ComponentList.contents(), components);
        p.connect(361, 230, OUT_V.Z, Y, common);
        p.connect(362, 230, &OUT_V.H, &HV);
        p.equation(363, 230, -1.0 + var(OUT_V.V) * var(RHOV));
        p.connect(364, 230, &OUT_V.AV, &AV_V);
        for (const SetKey i : keys(components)) {
            p.equation(365, 230, var(p.at(FC_VENT, i)) - var(FV_VENT) * var(AV_V) * var(p.at(Y, i)));
            p.equation(366, 230,
                       der(p.at(MC_VENT, i)) - (var(OUT_V.F) * var(p.at(Y, i)) * var(OUT_V.AV) +
                                                1e-20 * var(p.at(MC_VENT, i))));
        }
        for (const SetKey i : keys(components))
            p.equation(367, 230, var(p.at(FMC_VENT, i)) - var(p.at(FC_VENT, i)) * var(p.at(MWC, i)));
        p.equation(368, 230,
                   der(E_VENT) - (var(OUT_V.F) * var(OUT_V.H) * var(OUT_V.AV) + 1e-20 * var(E_VENT)));
    }

    // What the feeds have brought and the draws and the vent have taken.
    for (const SetKey i : keys(components)) {
        p.equation(369, 231, der(p.at(MC_FEED, i)) - sum(feeds, [&](int k) {
                                 Port* f = feedPort(p, k);
                                 return var(f, &Port::F) * var(p.at(member(f, &Port::Z), i));
                             }));
        p.equation(370, 231,
                   der(p.at(MC_PROD, i)) - (sum(draws,
                                                [&](int k) {
                                                    Port* d = drawPort(p, k);
                                                    return var(d, &Port::F) * var(d, &Port::AV) *
                                                           var(p.at(member(d, &Port::Z), i));
                                                }) +
                                            var(FV_VENT) * var(AV_V) * var(p.at(Y, i))));
    }
    p.equation(371, 232, der(E_FEED) - sum(feeds, [&](int k) {
                             return var(p.at(F_FEED, SetKey(feeds, k))) * var(feedPort(p, k), &Port::H);
                         }));
    p.equation(372, 233, der(E_PROD) - (var(FV_VENT) * var(AV_V) * var(HV) + sum(draws, [&](int k) {
                                            Port* d = drawPort(p, k);
                                            return var(d, &Port::F) * var(d, &Port::AV) * var(d, &Port::H);
                                        })));

    // The product: the whole contents at the vessel's state, discharged over DISCHARGETIME.
    p.connect(373, 234, &CHRG_P.T, &T);
    p.connect(374, 235, &CHRG_P.P, &P);
    p.equation(375, 236, var(CHRG_P.F) - var(M) / var(DISCHARGETIME));
    const Common common(CHRG_P.ComponentList.contents(), components);
    p.connect(376, 237, CHRG_P.Z, Z, common);
    p.connect(377, 238, &CHRG_P.H, &H);
    p.equation(378, 239, -1.0 + var(CHRG_P.V) * var(RHO));
    p.equation(379, 240, -1.0 + var(CHRG_P.AV));
}

FRAME_STATEMENTS(ZQ_VESSMOD, outlets)
