// What the vessel's assignment pass hands down to its sub-models and structures: the phase
// setting and chemistry of the electrolyte flashes, the identity of every user-kinetics
// element, each reaction-set model's configuration with the phases it is active in, and the
// phase layout and first values of every user-kinetics element.
//
// A name handed on from a structure reference goes only where the vessel's own reference
// names a structure; what the vessel reads through such a reference is read only then.

#include "vessel/vessmod.h"

using namespace frame;

using Layout = ZQ_VESSMOD::PhaseLayout;

ZQ_VESSMOD::PhaseLayout ZQ_VESSMOD::phaseLayout(const char* validPhases) {
    if (is("Vapor-Only", validPhases)) return Layout::VaporOnly;
    if (is("Liquid-Only", validPhases)) return Layout::LiquidOnly;
    if (is("Liquid-FreeWater", validPhases)) return Layout::LiquidFreeWater;
    if (is("Vapor-Liquid", validPhases)) return Layout::VaporLiquid;
    if (oneOf(validPhases, {"Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"})) return Layout::ThreePhase;
    return Layout::None;
}

namespace {

// A reaction set's flag for one phase of a layout: 1 under the first ordinal when the
// configuration is active in that phase, else 0 under the second.
struct PhaseFlag {
    Layout layout;
    ZQ_ARRAY_I<ZQ_INTEGERPARAMETER> ZQ_VESSMOD::*flags;
    const char* phase;
    int active;
    int inactive;
};

constexpr PhaseFlag kPhaseFlags[] = {
    {Layout::VaporOnly, &ZQ_VESSMOD::VCOMP, "Vapor", 441, 442},
    {Layout::LiquidOnly, &ZQ_VESSMOD::LCOMP, "Liquid", 443, 444},
    {Layout::LiquidOnly, &ZQ_VESSMOD::L1COMP, "Liquid1", 445, 446},
    {Layout::LiquidFreeWater, &ZQ_VESSMOD::LCOMP, "Liquid", 447, 448},
    {Layout::LiquidFreeWater, &ZQ_VESSMOD::L1COMP, "Liquid1", 449, 450},
    {Layout::LiquidFreeWater, &ZQ_VESSMOD::L2COMP, "Liquid2", 451, 452},
    {Layout::VaporLiquid, &ZQ_VESSMOD::VCOMP, "Vapor", 453, 454},
    {Layout::VaporLiquid, &ZQ_VESSMOD::LCOMP, "Liquid", 455, 456},
    {Layout::VaporLiquid, &ZQ_VESSMOD::L1COMP, "Liquid1", 457, 458},
    {Layout::ThreePhase, &ZQ_VESSMOD::VCOMP, "Vapor", 459, 460},
    {Layout::ThreePhase, &ZQ_VESSMOD::LCOMP, "Liquid", 461, 462},
    {Layout::ThreePhase, &ZQ_VESSMOD::L1COMP, "Liquid1", 463, 464},
    {Layout::ThreePhase, &ZQ_VESSMOD::L2COMP, "Liquid2", 465, 466},
};

// A first value handed to a user-kinetics element: a constant, or a vessel member as it
// stands when the statement runs.
struct Given {
    Given(double c) : constant(c) {}
    Given(const ZQ_VarParamProp& m) : member(&m) {}
    void assign(const Assignments& a, ZQ_VarParamProp* target, int ordinal) const {
        if (member) a(target, member, ordinal);
        else a(target, constant, ordinal);
    }
    double constant = 0.0;
    const ZQ_VarParamProp* member = nullptr;
};

// A composition copied component by component into the element's array of the same name.
using Composition = ZQ_ARRAY_S<ZQ_MOLEFRACTION>;
struct Copy {
    Composition ZQ_VESSMOD::*from = nullptr;
    Composition ZQ_USERREACTION::*to = nullptr;
};
constexpr Copy kX{&ZQ_VESSMOD::X, &ZQ_USERREACTION::X};
constexpr Copy kY{&ZQ_VESSMOD::Y, &ZQ_USERREACTION::Y};
constexpr Copy kX1{&ZQ_VESSMOD::X1, &ZQ_USERREACTION::X1};
constexpr Copy kX2{&ZQ_VESSMOD::X2, &ZQ_USERREACTION::X2};

// The reactor phase type and first values of a user-kinetics element for one layout, in
// statement order from `first`: NRTY, V, LF, VF, BETA, VV, VL, then the compositions.
struct UserLayout {
    Layout layout;
    int nrty;
    Given v, lf, vf, beta, vv, vl;
    Copy compositions[3];
    int first;
};

}  // namespace

void ZQ_VESSMOD::handDowns(const Assignments& a) {
    const char* phases = VALIDPHASES.v();
    const bool electrolyte = is("Yes", TRUECOMPS.v()) && is("Yes", PHASEEQUILIBRIUM.v());
    // The electrolyte flash of a selected layout takes the vessel's phases and its chemistry.
    auto electrolyteFlash = [&](ZQ_ARRAY_I<ZQ_PROPS_EFLASH>& array, const char* layout, int first) {
        if (!(is(layout, phases) && electrolyte)) return;
        ZQ_PROPS_EFLASH* flash = find(array, 1);
        a(member(flash, &ZQ_PROPS_EFLASH::VALIDPHASES), VALIDPHASES, first);
        a.handDown(CHEMISTRYNAME, member(flash, &ZQ_PROPS_EFLASH::CHEMISTRYNAME), first + 1);
    };
    electrolyteFlash(PELIQ, "Liquid-Only", 421);
    electrolyteFlash(PEFLASH2, "Vapor-Liquid", 423);

    // Every user-kinetics element knows the block it serves.
    const ZQ_SetValue& types = NURTYPE.contents();
    const ZQ_IntSetValue one("1\"");
    for (const SetKey t : keys(types))
        for (const SetKey m : keys(one)) a(member(find(USR, t.integer(), m.integer()), &ZQ_USERREACTION::MODTYPE), MODTYPE, 425);
    for (const SetKey t : keys(types))
        for (const SetKey m : keys(one)) a(member(find(USR, t.integer(), m.integer()), &ZQ_USERREACTION::BLOCKID), BLOCKID, 426);
}

void ZQ_VESSMOD::reactionSets(const Assignments& a) {
    a(NRXNCFG, 0, 433);
    auto clear = [&](ZQ_ARRAY_I<ZQ_INTEGERPARAMETER>& flags, int ordinal) {
        for (int j = 1; j <= NRXNCFG.v(); ++j) a(find(flags, j), 0, ordinal);
    };
    clear(VCOMP, 434);
    clear(LCOMP, 435);
    clear(L1COMP, 436);
    clear(L2COMP, 437);

    // Each reaction-set model works on the configuration the vessel names under its index,
    // and the vessel notes which of its phases that configuration is active in.
    const Layout layout = phaseLayout(VALIDPHASES.v());
    for (int j = 1; j <= NRXNCFG.v(); ++j) {
        ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNCFG>* reference = find(IRXNCFG, j);
        ZQ_ARTRXNMODEL* model = find(IRXNMODEL, j);
        a.handDown(reference, member(find(IRXNCFGMODEL, j), &ZQ_ARTRXNCFGMODEL::IRXNCFG), 438);
        a.handDown(reference, member(model, &ZQ_ARTRXNMODEL::IRXNCFG), 439);
        a(member(model, &ZQ_ARTRXNMODEL::ICFG), j, 440);
        ZQ_ARTRXNCFG* configuration = reference ? deref(*reference) : nullptr;
        if (!configuration) continue;
        const ZQ_SetValue& active = configuration->ACTIVEPHASE.contents();
        for (const PhaseFlag& f : kPhaseFlags) {
            if (f.layout != layout) continue;
            const bool in = active.containsCI(f.phase);
            a(find(this->*f.flags, j), in ? 1 : 0, in ? f.active : f.inactive);
        }
    }
}

void ZQ_VESSMOD::userKineticsLayout(const Assignments& a) {
    const UserLayout layouts[] = {
        {Layout::VaporOnly, 1, V, 0.0, 1.0, 0.0, VV, 0.0, {}, 468},
        {Layout::LiquidOnly, 1, VL, 1.0, 0.0, 1.0, 0.0, VL, {}, 475},
        {Layout::LiquidFreeWater, 2, V, 1.0, 0.0, BETA, 0.0, VL, {kX1, kX2}, 482},
        {Layout::VaporLiquid, 2, V, LF, VF, 1.0, VV, VL, {kX, kY}, 491},
        {Layout::ThreePhase, 3, V, LF, VF, BETA, VV, VL, {kX1, kX2, kY}, 500},
    };
    const Layout layout = phaseLayout(VALIDPHASES.v());
    const UserLayout* chosen = nullptr;
    for (const UserLayout& l : layouts)
        if (l.layout == layout) chosen = &l;

    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& types = NURTYPE.contents();
    for (const SetKey t : keys(types)) {
        ZQ_USERREACTION* user = find(USR, t.integer(), 1);
        a(member(user, &ZQ_USERREACTION::VALIDPHASES), VALIDPHASES, 467);
        if (!chosen || !user) continue;
        int ordinal = chosen->first;
        a(user->NRTY, chosen->nrty, ordinal++);
        chosen->v.assign(a, &user->V, ordinal++);
        chosen->lf.assign(a, &user->LF, ordinal++);
        chosen->vf.assign(a, &user->VF, ordinal++);
        chosen->beta.assign(a, &user->BETA, ordinal++);
        chosen->vv.assign(a, &user->VV, ordinal++);
        chosen->vl.assign(a, &user->VL, ordinal++);
        for (const Copy& c : chosen->compositions) {
            if (!c.from) break;
            for (const SetKey i : keys(components))
                a(find(user->*c.to, i.str()), at(this->*c.from, components, i.index()), ordinal);
            ++ordinal;
        }
    }
}
