// Groups 208 to 210, statements 200 to 293.
//
// Reaction sets and user kinetics: the vessel hands its state to the models that compute
// reaction rates and takes their rates back.
//
// Each reaction set i (1 to NRXNCFG) has a configuration model, which takes the component
// mole weights, and a reaction-set model, which takes temperature, pressure and, for each
// phase its configuration is active in and the vessel's phase setting maps onto a phase of
// its own, that phase's density, composition and share of the pot volume. Each user-kinetics
// element USR(u, 1) takes the reaction volume fraction, the holdup and the phase layout. The
// rates come back per unit volume from the reaction sets and per element from the user
// kinetics; with reactions disabled the vessel reacts not at all.

#include "vessel/vessmod.h"

using namespace frame;

namespace {

using Layout = ZQ_VESSMOD::PhaseLayout;
using Composition = ZQ_ARRAY_S<ZQ_MOLEFRACTION>;

// The phase a reaction set may be active in, and the vessel phase that serves it under one
// phase layout: its density, composition and volume, the volume's share of the pot capped
// at 1 where a vapour shares the pot with the liquids.
struct ServedPhase {
    Layout layout;
    const char* key;
    int first;  // the density statement; the composition and holdup follow
    ZQ_VarParamProp& density;
    Composition& composition;
    ZQ_VarParamProp& volume;
    bool capped;
};

// What a phase quantity of a user-kinetics element is tied to: a vessel member, or 0 or 1.
struct Tie {
    Tie(int c) : constant(c) {}
    Tie(ZQ_VarParamProp& m) : own(&m) {}
    int constant = 0;
    ZQ_VarParamProp* own = nullptr;
};

// A composition of a user-kinetics element and the vessel's composition it follows.
struct CompositionTie {
    Composition ZQ_USERREACTION::*field = nullptr;
    Composition* own = nullptr;
};

// A user-kinetics element's phase layout under one vessel layout: V, LF, VF, BETA, VV, VL in
// statement order from `first`, then its compositions.
struct UserLayout {
    Layout layout;
    int first;
    Tie v, lf, vf, beta, vv, vl;
    CompositionTie compositions[3];
};

}  // namespace

template <class Pass>
void ZQ_VESSMOD::reactionConnections(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const Layout layout = phaseLayout(p.read(VALIDPHASES));

    // Under "Liquid-Only" and "Vapor-Liquid" the one liquid serves "Liquid1" as well.
    const ServedPhase served[] = {
        {Layout::VaporOnly, "Vapor", 203, RHOV, Z, VV, false},
        {Layout::LiquidOnly, "Liquid", 206, RHOL, Z, VL, false},
        {Layout::LiquidOnly, "Liquid1", 209, RHOL, Z, VL, false},
        {Layout::LiquidFreeWater, "Liquid", 212, RHOL, X, VL, false},
        {Layout::LiquidFreeWater, "Liquid1", 215, RHOL1, X1, VL1, false},
        {Layout::LiquidFreeWater, "Liquid2", 218, RHOL2, X2, VL2, false},
        {Layout::VaporLiquid, "Vapor", 221, RHOV, Y, VV, false},
        {Layout::VaporLiquid, "Liquid", 224, RHOL, X, VL, true},
        {Layout::VaporLiquid, "Liquid1", 227, RHOL, X, VL, true},
        {Layout::ThreePhase, "Vapor", 230, RHOV, Y, VV, false},
        {Layout::ThreePhase, "Liquid", 233, RHOL, X, VL, true},
        {Layout::ThreePhase, "Liquid1", 236, RHOL1, X1, VL1, true},
        {Layout::ThreePhase, "Liquid2", 239, RHOL2, X2, VL2, true},
    };
    const Common everyComponent(components, components);
    const ZQ_IntSetValue sets = range(1, p.read(NRXNCFG));
    for (const SetKey i : keys(sets)) {
        // A reaction set whose configuration the vessel cannot reach stops the passes here.
        ZQ_ARTRXNCFG* configuration = p.ref(p.at(IRXNCFG, i));
        ZQ_ARTRXNCFGMODEL* cfgModel = p.at(IRXNCFGMODEL, i);
        ZQ_ARTRXNMODEL* model = p.at(IRXNMODEL, i);
        if (!configuration || !cfgModel || !model) return;

        const Common weights(cfgModel->ComponentList.contents(), components);
        p.connect(200, 208, cfgModel->MWS, MWC, weights);
        p.connect(201, 208, &model->T, &T);
        p.connect(202, 208, &model->P, &P);
        const ZQ_SetValue& active = configuration->ACTIVEPHASE.contents();
        for (const ServedPhase& s : served) {
            if (s.layout != layout || !active.containsCI(s.key)) continue;
            p.equation(s.first, 208, var(p.at(model->RHO, s.key)) - var(s.density));
            for (const SetKey c : keys(everyComponent))
                p.equation(s.first + 1, 208, var(p.at(model->Z, s.key, c.text())) - var(p.at(s.composition, c)));
            ZQ_FRACTION* holdup = p.at(model->HOLDUP, s.key);
            if (s.capped) p.equation(s.first + 2, 208, var(holdup) - min(var(s.volume) / var(V), 1));
            else p.equation(s.first + 2, 208, var(holdup) - var(s.volume) / var(V));
        }
    }

    const UserLayout layouts[] = {
        {Layout::VaporOnly, 245, V, 0, 1, 0, VV, 0, {}},
        {Layout::LiquidOnly, 251, VL, 1, 0, 1, 0, VL, {}},
        {Layout::LiquidFreeWater, 257, V, 1, 0, BETA, 0, VL,
         {{&ZQ_USERREACTION::X1, &X1}, {&ZQ_USERREACTION::X2, &X2}}},
        {Layout::VaporLiquid, 265, V, LF, VF, 1, VV, VL, {{&ZQ_USERREACTION::X, &X}, {&ZQ_USERREACTION::Y, &Y}}},
        {Layout::ThreePhase, 273, V, LF, VF, BETA, VV, VL,
         {{&ZQ_USERREACTION::X1, &X1}, {&ZQ_USERREACTION::X2, &X2}, {&ZQ_USERREACTION::Y, &Y}}},
    };
    const UserLayout* chosen = nullptr;
    for (const UserLayout& l : layouts)
        if (l.layout == layout) chosen = &l;

    for (const SetKey u : keys(NURTYPE.contents())) {
        ZQ_USERREACTION* user = p.at(USR, u.integer(), 1);
        if (!user) return;
        p.connect(242, 209, &user->V_REAC_FR, &V_REAC_FR);
        p.connect(243, 209, &user->F, &M);
        p.equation(244, 209, -1.0 + var(user->PROPCALC));
        if (!chosen) continue;
        int n = chosen->first;
        const std::pair<ZQ_VarParamProp*, const Tie*> ties[] = {
            {&user->V, &chosen->v},   {&user->LF, &chosen->lf}, {&user->VF, &chosen->vf},
            {&user->BETA, &chosen->beta}, {&user->VV, &chosen->vv}, {&user->VL, &chosen->vl},
        };
        for (const auto& [field, tie] : ties) {
            if (tie->own) p.equation(n++, 209, var(field) - var(tie->own));
            else if (tie->constant == 0) p.equation(n++, 209, residual(var(field)));
            else p.equation(n++, 209, -1.0 + var(field));
        }
        for (const CompositionTie& c : chosen->compositions)
            if (c.field) p.connect(n++, 209, user->*c.field, *c.own, components);
    }
}

FRAME_STATEMENTS(ZQ_VESSMOD, reactionConnections)

template <class Pass>
void ZQ_VESSMOD::reactionRates(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    if (!is("No", p.read(DISABLEREACS))) {
        for (const SetKey c : keys(components)) p.equation(292, 210, residual(var(p.at(TRATE, c))));
        p.equation(293, 210, residual(var(QREACT)));
        return;
    }

    // The reaction sets' rates per unit volume, over every phase of every set as its
    // configuration lists them, also phases the vessel does not map: the vapour and liquid
    // sums take a whole set or, by its switch, terms of value zero.
    const ZQ_IntSetValue sets = range(1, p.read(NRXNCFG));
    auto phasesOf = [&](const SetKey& i) -> const ZQ_SetValue& {
        return contentsOf(p.ref(p.at(IRXNCFG, i)), &ZQ_ARTRXNCFG::ACTIVEPHASE);
    };
    auto rate = [&](const SetKey& i, const SetKey& ph, const SetKey& c) {
        return var(p.at(p.at(IRXNMODEL, i), &ZQ_ARTRXNMODEL::COMPRATE, ph.text(), c.text()));
    };
    const bool userKinetics = p.read(NURID) > 0;
    for (const SetKey c : keys(components)) {
        p.equation("VRateArteq", 210, var(p.at(VRATEART, c)) - var(VV) * sum(sets, phasesOf, [&](SetKey i, SetKey ph) {
                                          return rate(i, ph, c) * var(p.at(VCOMP, i));
                                      }));
        p.equation("LRateArteq", 210, var(p.at(LRATEART, c)) - var(VL) * sum(sets, phasesOf, [&](SetKey i, SetKey ph) {
                                          return rate(i, ph, c) * var(p.at(LCOMP, i));
                                      }));
        p.equation(284, 210, var(p.at(RATEART, c)) - var(V) * sum(sets, phasesOf, [&](SetKey i, SetKey ph) {
                                 return rate(i, ph, c);
                             }));
        if (userKinetics)
            p.equation(285, 210, var(p.at(RATEUSR, c)) - sum(NURTYPE.contents(), [&](SetKey u) {
                                     return var(p.at(member(p.at(USR, u.integer(), 1), &ZQ_USERREACTION::RATE), c));
                                 }));
        else
            p.equation(286, 210, residual(var(p.at(RATEUSR, c))));
    }
    p.connect(287, 210, VRATE, VRATEART, components);
    p.connect(288, 210, LRATE, LRATEART, components);
    const Common twice(components, components);
    const Common thrice(twice, components);
    for (const SetKey c : keys(thrice))
        p.equation(289, 210, var(p.at(TRATE, c)) - (var(p.at(RATEART, c)) + var(p.at(RATEUSR, c))));
    p.equation(290, 210, var(QREACTART) - sum(sets, [&](SetKey i) {
                             return var(member(p.at(IRXNMODEL, i), &ZQ_ARTRXNMODEL::QRXNCORR));
                         }) * var(V));
    p.connect(291, 210, &QREACT, &QREACTART);
}

FRAME_STATEMENTS(ZQ_VESSMOD, reactionRates)
