// The fixture types' assignments, the sub-models' statements and the exports.

#include "support/fixture.h"

#include "exports/export_type.h"

using namespace frame;

// ---- structures ---------------------------------------------------------------------------

void FX_REC::assignments(const Assignments& a) { a(K, 2.0, 1); }

void FX_ATTR::assignments(const Assignments& a) { a(CLASS, "PowerLaw", 1); }

void FX_BASECFG::hiddenSets(const HiddenSets& h) {
    h(ZQ_RXNLIST_SET1, range(1, NRXN.v()), 1);
    h(ZQ_RXNCLS_SET2, ZQ_IntSetValue("1\":2\""), 2);
}

void FX_BASECFG::assignments(const Assignments& a) {
    const ZQ_SetValue& names = RSET.contents();
    a(NRXN, names.SetSize(), 3);
    a(EPS, 0.5, 4);
    // The guard skips any key whose position lies past the end of RSET, so a hidden range longer
    // than the names assigns nothing for those keys instead of reading beyond the names.
    for (const SetKey i : keys(ZQ_RXNLIST_SET1.contents()))
        if (i.index() < names.SetSize()) a(find(RXNLIST, i.integer()), names.item(i.index()), 5);
    // COEF is a two-index array keyed by phase text and component text; every pair starts at 1.0.
    for (const SetKey ph : keys(PHASES.contents()))
        for (const SetKey c : keys(ComponentList.contents())) a(find(COEF, ph.text(), c.text()), 1.0, 6);
    // Each reaction and class key pair gets the key's own integer as its value, so the entry for
    // key 2 holds 2.
    for (const SetKey r : keys(names))
        for (const SetKey k : keys(ZQ_RXNCLS_SET2.contents())) a(find(RXNCLS, r.text(), k.integer()), k.integer(), 7);
    a(ACTIVE, names, 8);
}

// A record's member assigned by the structure that holds the record outranks the record's own.
void FX_CFG::assignments(const Assignments& a) {
    a(ID, "CFG", 1);
    // Every reaction's held record gets K = 3.0 here, against the 2.0 that FX_REC assigns itself.
    for (const SetKey r : keys(RSET.contents())) a(member(find(RXNPARAM, r.text()), &FX_REC::K), 3.0, 2);
}

// ---- sub-models ---------------------------------------------------------------------------

void FX_SUB::assignments(const Assignments& a) {
    a(RATE, 0.1, 1);
    const ZQ_SetValue& comps = ComponentList.contents();
    // Each mole fraction starts at one over the component count; with four components each X is
    // 0.25.
    for (const SetKey c : keys(comps)) a(find(X, c.text()), 1.0 / comps.SetSize(), 2);
}

template <class Pass>
void FX_SUB::statements(Pass& p) {
    FX_BASECFG* cfg = p.ref(CFG);
    // Without a resolved configuration reference the sub-model writes no statements at all.
    if (!cfg) return;
    const ZQ_SetValue& comps = ComponentList.contents();
    // The residual is RATE minus EPS times the externally linked T; with EPS 0.5 and T 25 that
    // drives RATE to 12.5.
    p.equation("Rate", 1, var(RATE) - var(cfg->EPS) * var(p.link(T)));
    p.connect(2, 2, X, p.link(Z), comps);
    // The sum runs over every phase of the configuration and every component, weighting ZP by the
    // configuration's COEF for that pair.
    p.equation(3, 3, sum(cfg->PHASES.contents(), comps, [&](SetKey ph, SetKey c) {
                         return var(p.at(ZP, ph.text(), c.text())) * var(p.at(cfg->COEF, ph.text(), c.text()));
                     }) - var(RATE));
}
FRAME_STATEMENTS(FX_SUB, statements)

void FX_SUBX::assignments(const Assignments& a) { a(GAIN, 2.0, 1); }

template <class Pass>
void FX_SUBX::statements(Pass& p) {
    // RATE here is the member inherited from FX_SUB, so GAIN is held at twice the sub-model's
    // rate.
    p.equation(1, 1, var(GAIN) - 2.0 * var(RATE));
}
FRAME_STATEMENTS(FX_SUBX, statements)

// ---- the model ----------------------------------------------------------------------------

void FX_VESSEL::hiddenSets(const HiddenSets& h) {
    // ZI gets one key more than there are components; three components give keys 1..4.
    h(ZQ_ZI_SET1, range(1, ComponentList.contents().SetSize() + 1), 1);
    h(ZQ_CFGS_SET1, range(1, NCFG.v()), 2);
    h(ZQ_SUBS_SET1, range(1, NCFG.v()), 3);
    h(ZQ_DETAIL_SET1, oneIf(oneOf(MODE.v(), {"Detailed", "Full"})), 4);
    h(ZQ_USR_SET2, range(1, 1), 5);
}

void FX_VESSEL::assignments(const Assignments& a) {
    a(T_MAX, 500.0, 6);
    a(GLOBALMODE, "On", 7);
    a(T, 25.0, 8);
    a(T.UPPER(), T_MAX, 9);
    const ZQ_SetValue& comps = ComponentList.contents();
    for (const SetKey c : keys(comps)) a(find(Z, c.text()), 1.0 / comps.SetSize(), 10);
    for (const SetKey i : keys(ZQ_ZI_SET1.contents())) a(find(ZI, i.integer()), 0.5, 11);
    a(SCALE, 1.0, 12);
    a(P.UPPER(), 100.0 / SCALE.v(), 13);  // a scale of 0 gives no bound and a message
    a(HOLDUP.SPEC(), ZQ_SPEC_INITIAL, 14);
    a(MAINCFG, "MAIN", 15);
    a(NURTYPE, range(1, NUR.v()), 16);
    for (const SetKey i : keys(ZQ_SUBS_SET1.contents())) {
        FX_SUB* s = find(SUBS, i.integer());
        a.handDown(find(CFGS, i.integer()), member(s, &FX_SUB::CFG), 17);
        a(member(s, &FX_SUB::ICFG), i.integer(), 18);
    }
    // The hand-down applies only when DETAIL has its element.
    a.handDown(MAINCFG, member(optional(DETAIL), &FX_SUB::CFG), 19);
    // Only the first column of the user array, (t, 1), receives MAINCFG.
    for (const SetKey t : keys(NURTYPE.contents())) a.handDown(MAINCFG, member(find(USR, t.integer(), 1), &FX_SUB::CFG), 20);
}

template <class Pass>
void FX_VESSEL::statements(Pass& p) {
    // Balances are written before reactions.
    balances(p);
    reactions(p);
}
FRAME_STATEMENTS(FX_VESSEL, statements)

// ---- exports ------------------------------------------------------------------------------

VESSMOD_EXPORT_TYPE(FXVESSEL, FX_VESSEL)
VESSMOD_EXPORT_TYPE(FXCFG, FX_CFG)
VESSMOD_EXPORT_TYPE(FXBASECFG, FX_BASECFG)

FRAME_DEFINE(FX_REC)
FRAME_DEFINE(FX_ATTR)
FRAME_DEFINE(FX_BASECFG)
FRAME_DEFINE(FX_CFG)
FRAME_DEFINE(FX_SUB)
FRAME_DEFINE(FX_SUBX)
FRAME_DEFINE(FX_VESSEL)
