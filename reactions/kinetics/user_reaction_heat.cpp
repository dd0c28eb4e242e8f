// The user-kinetics bridge's heat of reaction, after the host call in both passes: per-reaction
// rates, the heats of reaction (from the component enthalpies at standard conditions when the
// component list's KBASE is 1) and the duty they give. All in group base + 28.
//
// RATEU(r) is the sum of all component rates for every reaction r, so with several reactions
// QTOT is not the true heat duty of the reactions.

#include "procedures/user_kinetics_procs.h"
#include "reactions/kinetics/user_reaction.h"

using namespace frame;

namespace {
constexpr int kHeatGroup = 28;

// The element of a reaction-indexed option for the k-th reaction; null, with the pass
// stopped, when it does not exist.
template <class Pass, class Array>
typename Array::Element* reactionOption(Pass& p, Array& a, const ZQ_SetValue& reactions, int k) {
    if (auto* e = at(a, reactions, k)) return e;
    return p.at(a, reactions.item(k));
}
}  // namespace

template <class Pass>
void ZQ_USERREACTION::heatOfReaction(Pass& p) {
    if (!is("No", p.read(ISEXPORTEDSSMODEL))) {
        p.equation(27, kHeatGroup, residual(var(QTOT)));
        return;
    }
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& reactions = REACTIONS.contents();
    const int nr = reactions.SetSize();

    for (int r = 0; r < nr; ++r)
        p.equation(18, kHeatGroup,
                   var(at(RATEU, reactions, r)) - sum(components, [&](int c) { return var(at(RATE, components, c)); }));

    if (p.read(KBASE) == 1) {
        ZQ_VarParam* tStd = p.link(T_STD);
        ZQ_VarParam* pStd = p.link(P_STD);
        p.procedure(proc<ZQProc_PENTH_MOLAR>, {19, kHeatGroup, 207668592, 0},
                    [&](Binder& b) { b(tStd)(pStd).constant(0).array(HL, components); });
        p.procedure(proc<ZQProc_PENTH_MOLAR>, {20, kHeatGroup, 207670160, 0},
                    [&](Binder& b) { b(tStd)(pStd).constant(1).array(HV, components); });
        for (int r = 0; r < nr; ++r) {
            const ZQ_RPHASEVAL* phase = reactionOption(p, RPHASE, reactions, r);
            const ZQ_YESNO* byUser = reactionOption(p, USERHOR, reactions, r);
            if (!phase || !byUser) return;
            // From the vapour enthalpies for a vapour reaction, else from the liquid ones.
            auto& h = is("V", p.read(*phase)) ? HV : HL;
            p.equation(is("V", p.read(*phase)) ? 21 : 22, kHeatGroup,
                       var(at(QPROP, reactions, r)) - sum(components, [&](int c) {
                           return var(at(h, components, c)) * var(at(COEF, components, c, reactions, r));
                       }));
            if (is("No", p.read(*byUser))) p.equation(23, kHeatGroup, residual(var(at(QH, reactions, r))));
        }
        for (int r = 0; r < nr; ++r)
            p.equation(24, kHeatGroup,
                       var(at(QHR, reactions, r)) - (var(at(QPROP, reactions, r)) + var(at(QH, reactions, r))));
    } else {
        for (int r = 0; r < nr; ++r)
            p.equation(25, kHeatGroup, var(at(QHR, reactions, r)) - var(at(QH, reactions, r)));
    }
    p.equation(26, kHeatGroup, var(QTOT) - sum(reactions, [&](int r) {
                                   return var(at(QH, reactions, r)) * var(at(RATEU, reactions, r));
                               }));
}
FRAME_STATEMENTS(ZQ_USERREACTION, heatOfReaction)
