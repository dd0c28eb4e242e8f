// The configuration models: what belongs to one reaction-set configuration as a whole. The
// base carries the molar weights, catalyst data and heats of reaction; the derived model adds
// the activities, the per-reaction status, the optional heat-of-reaction sub-model and the
// equations that tie them together.

#include "reactions/config/config_models.h"

using namespace frame;


// ---- ZQ_ARTRXNBASECFGMODEL ----------------------------------------------------------------

void ZQ_ARTRXNBASECFGMODEL::assignments(const Assignments& a) {
    ZQ_ARTRXNBASECFG* cfg = deref(IRXNCFG);
    const ZQ_SetValue& rxns = contentsOf(cfg, &ZQ_ARTRXNBASECFG::RXNSET);
    const ZQ_SetValue& phases = contentsOf(cfg, &ZQ_ARTRXNBASECFG::ACTIVEPHASE);
    for (const SetKey r : keys(rxns)) a(upperOf(at(DHRXNREF, rxns, r.index())), 10000.0, 1);
    for (const SetKey r : keys(rxns)) a(at(DHRXNCORR, rxns, r.index()), 0.0, 2);
    for (const SetKey ph : keys(phases))
        for (const SetKey r : keys(rxns)) a(find(DHRXNCORRPHASE, ph.text(), r.text()), 0.0, 3);
    a(PROPOPTION, "Rigorous", 4);
    if (cfg) a(PROPOPTION, cfg->PROPOPTION, 5);
}

// No equations of its own; without its configuration the model means nothing.
template <class Pass>
void ZQ_ARTRXNBASECFGMODEL::statements(Pass& p) {
    p.ref(IRXNCFG);
}
FRAME_STATEMENTS(ZQ_ARTRXNBASECFGMODEL, statements)

// ---- ZQ_ARTRXNCFGMODEL --------------------------------------------------------------------

// The heat-of-reaction sub-model exists while the heat of reaction is asked for.
void ZQ_ARTRXNCFGMODEL::hiddenSets(const HiddenSets& h) {
    h(ZQ_CALCDHRXN_SET1, oneIf(is("Yes", CALCHEATOFREACTION.v())), 1);
}

void ZQ_ARTRXNCFGMODEL::assignments(const Assignments& a) {
    ZQ_ARTRXNBASECFG* cfg = deref(IRXNCFG);
    const ZQ_SetValue& classes = contentsOf(cfg, &ZQ_ARTRXNBASECFG::RXNACTDEF);
    for (const SetKey c : keys(classes)) a(specOf(at(RXNACT, classes, c.index())), ZQ_SPEC_FIXED, 2);
    // statements 3 and 4 are the same assignment, twice
    for (const int ordinal : {3, 4})
        for (const SetKey c : keys(classes)) a(at(RXNACT, classes, c.index()), find(cfg->RXNACT, c.text()), ordinal);
    a(HOMFRACREAC, 1, 5);
    a(HOMFRACREAC.SPEC(), ZQ_SPEC_FIXED, 6);
    if (cfg) a(CALCHEATOFREACTION, cfg->CALCHEATOFREACTION, 7);

    // The sub-model as this pass finds it: on the first pass after the heat of reaction is
    // switched on its set is still empty, and the next sweep hands it its inputs.
    ZQ_CALCDHRXN* dh = is("Yes", CALCHEATOFREACTION.v()) ? optional(CALCDHRXN) : nullptr;
    a.handDown(IRXNCFG, member(dh, &ZQ_CALCDHRXN::IRXNCFG), 8);
    if (cfg) a(member(dh, &ZQ_CALCDHRXN::PROPOPTION), cfg->PROPOPTION, 9);
    if (dh && cfg && is("Simple", cfg->PROPOPTION.v())) {
        const ZQ_SetValue& comps = ComponentList.contents();
        for (const SetKey c : keys(comps)) {
            a(find(dh->COMPPRIMARYPHASE, c.text()), at(COMPPRIMARYPHASE, comps, c.index()), 10);
            a(find(dh->CPMC, c.text()), at(CPMC, comps, c.index()), 11);
        }
    }
    if (cfg) a(POWMETHOD, cfg->POWMETHOD, 12);
    a(EPSPOW, 0.0001, 13);
    if (cfg) a(EPSPOW, cfg->EPSPOW, 14);
}

template <class Pass>
void ZQ_ARTRXNCFGMODEL::statements(Pass& p) {
    ZQ_ARTRXNBASECFG* cfg = p.ref(IRXNCFG);
    if (!cfg) return;
    // Each reaction's total activity: the product of the activities of its activity classes.
    const ZQ_SetValue& rxns = cfg->RXNSET.contents();
    for (const SetKey r : keys(rxns)) {
        ZQ_STRINGSET* classes = p.at(cfg->ACTIVEACT, r.text());
        if (!classes) return;
        p.equation(1, 31, var(p.at(TOTALACT, r.text())) -
                              product(classes->contents(), [&](const char* c) { return var(p.at(RXNACT, c)); }));
    }
    // With simple properties the heat-of-reaction sub-model takes the molar weights and the
    // temperature from here.
    if (!is("Simple", p.read(cfg->PROPOPTION)) || !is("Yes", p.read(CALCHEATOFREACTION))) return;
    ZQ_CALCDHRXN* dh = p.at(CALCDHRXN, 1);
    if (!dh) return;
    const ZQ_SetValue& comps = ComponentList.contents();
    for (const SetKey c : keys(comps))
        p.equation(2, 32, var(p.at(dh->MWC, c.text())) - var(at(MWS, comps, c.index())));
    p.equation(3, 32, var(dh->T) - var(T));
}
FRAME_STATEMENTS(ZQ_ARTRXNCFGMODEL, statements)

FRAME_DEFINE(ZQ_ARTRXNBASECFGMODEL)
FRAME_DEFINE(ZQ_ARTRXNCFGMODEL)
