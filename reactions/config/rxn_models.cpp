// The reaction-set model: its base holds the state of the reacting mixture and the results
// that the block and the sub-models exchange; the model itself hands the configuration down to
// its distribution and concentration sub-models and writes each phase's molar weight, each
// species' net generation and the heat-of-reaction correction to the duty.

#include "reactions/config/config_models.h"

using namespace frame;


// ---- ZQ_ARTRXNBASEMODEL -------------------------------------------------------------------

// Starting points and bounds; the phase loop is the outer one wherever two loops nest.
void ZQ_ARTRXNBASEMODEL::assignments(const Assignments& a) {
    ZQ_ARTRXNBASECFG* cfg = deref(IRXNCFG);
    const ZQ_SetValue& phases = contentsOf(cfg, &ZQ_ARTRXNBASECFG::ACTIVEPHASE);
    const ZQ_SetValue& rxns = contentsOf(cfg, &ZQ_ARTRXNBASECFG::RXNSET);
    const ZQ_SetValue& comps = ComponentList.contents();
    for (const SetKey ph : keys(phases))
        for (const SetKey c : keys(comps)) a(find(Z, ph.text(), c.text()), 1.0 / comps.SetSize(), 1);
    for (const SetKey ph : keys(phases)) a(at(HOLDUP, phases, ph.index()), 0.0, 2);
    for (const SetKey ph : keys(phases)) a(upperOf(at(HOLDUP, phases, ph.index())), 1.01, 3);
    for (const SetKey ph : keys(phases)) a(specOf(at(CATEFF, phases, ph.index())), ZQ_SPEC_FIXED, 4);
    for (const SetKey ph : keys(phases)) a(at(CATEFF, phases, ph.index()), 1.0, 5);
    for (const SetKey r : keys(rxns)) a(at(KREV, rxns, r.index()), 0.0, 6);
    for (const SetKey r : keys(rxns)) a(lowerOf(at(KEQ, rxns, r.index())), 0, 7);
    for (const SetKey r : keys(rxns)) a(upperOf(at(KEQ, rxns, r.index())), 1e15, 8);
    for (const SetKey r : keys(rxns)) a(lowerOf(at(LNKEQ, rxns, r.index())), -35.0, 9);
    for (const SetKey r : keys(rxns)) a(upperOf(at(LNKEQ, rxns, r.index())), 35.0, 10);
    for (const SetKey r : keys(rxns)) a(at(DRVFORCETERMREV, rxns, r.index()), 0.0, 11);
    for (const SetKey r : keys(rxns)) a(at(RATE, rxns, r.index()), 0.0, 12);
    for (const SetKey ph : keys(phases))
        for (const SetKey c : keys(comps)) a(find(COMPRATE, ph.text(), c.text()), 0.0, 13);
    a(QRXNCORR, 0.0, 14);
    for (const SetKey ph : keys(phases)) a(at(QRXNCORRPHASE, phases, ph.index()), 0.0, 15);
    a(QREACTION, 1.5, 16);
    a(QREACTION.SPEC(), ZQ_SPEC_FIXED, 17);
}

// No equations of its own; without its configuration the model means nothing.
template <class Pass>
void ZQ_ARTRXNBASEMODEL::statements(Pass& p) {
    p.ref(IRXNCFG);
}
FRAME_STATEMENTS(ZQ_ARTRXNBASEMODEL, statements)

// ---- ZQ_ARTRXNMODEL -----------------------------------------------------------------------

// The sub-models' identities: the phase and basis of each concentration converter, the
// configuration for every sub-model, the class of each class model, and name, class, subclass
// and concentration type of each reaction model.
void ZQ_ARTRXNMODEL::assignments(const Assignments& a) {
    ZQ_ARTRXNBASECFG* cfg = deref(IRXNCFG);
    if (!cfg) return;
    for (const SetKey i : keys(cfg->CONCTYPESET.contents())) {
        ZQ_MF2CONC* conv = find(DRVFORCE, i.integer());
        a(member(conv, &ZQ_MF2CONC::CBASIS), find(cfg->ACTIVECONCTYPE, i.integer(), 2), 1);
        a(member(conv, &ZQ_MF2CONC::PHASE), find(cfg->ACTIVECONCTYPE, i.integer(), 1), 2);
    }
    a.handDown(IRXNCFG, &IDRVFORCE.IRXNCFG, 3);
    const ZQ_SetValue& classes = cfg->CLSSET.contents();
    for (const SetKey c : keys(classes)) a.handDown(IRXNCFG, member(find(CLSDIST, c.integer()), &ZQ_ARTCLSDISTUNION::IRXNCFG), 4);
    const ZQ_SetValue& rxns = cfg->RXNSET.contents();
    for (const SetKey r : keys(rxns)) a.handDown(IRXNCFG, member(at(RXNDIST, rxns, r.index()), &ZQ_ARTRXNDISTUNION::IRXNCFG), 5);
    for (const SetKey c : keys(classes)) {
        ZQ_ARTCLSDISTUNION* cd = find(CLSDIST, c.integer());
        a(member(cd, &ZQ_ARTCLSDISTUNION::ICLS), c.integer(), 6);
        a(member(cd, &ZQ_ARTCLSDISTUNION::ICLSCONCTYPE), find(cfg->CLSCONCTYPE, c.integer()), 7);
    }
    // A list position that names no reaction of the set reaches no reaction model.
    for (const SetKey l : keys(cfg->RXNLISTSET.contents())) {
        ZQ_STRINGPARAMETER* name = find(cfg->RXNLIST, l.integer());
        if (!name) continue;
        const char* r = name->v();
        ZQ_ARTRXNDISTUNION* rd = find(RXNDIST, r);
        a(member(rd, &ZQ_ARTRXNDISTUNION::IRXN), r, 8);
        a(member(rd, &ZQ_ARTRXNDISTUNION::ICLS), find(cfg->RXNCLS, r, 1), 9);
        a(member(rd, &ZQ_ARTRXNDISTUNION::ISUBCLS), find(cfg->RXNCLS, r, 2), 10);
        a(member(rd, &ZQ_ARTRXNDISTUNION::IRXNCONCTYPE), find(cfg->RXNCONCTYPE, r), 11);
    }
}

template <class Pass>
void ZQ_ARTRXNMODEL::statements(Pass& p) {
    ZQ_ARTRXNBASECFG* cfg = p.ref(IRXNCFG);
    ZQ_INTEGERPARAMETER& icfg = ICFG;
    ZQ_ARTRXNCFGMODEL* cm = cfg ? p.at(p.link(IRXNCFGMODEL), p.read(icfg)) : nullptr;
    if (!cm) return;
    const ZQ_SetValue& phases = cfg->ACTIVEPHASE.contents();
    const ZQ_SetValue& rxns = cfg->RXNSET.contents();
    const ZQ_SetValue& comps = ComponentList.contents();

    // The mean molar weight of each phase, from the molar weights of the components that the
    // configuration model knows.
    const Common known(comps, cm->ComponentList.contents());
    for (const SetKey ph : keys(phases))
        p.equation(1, 73,
                   var(p.at(MW, ph.text())) * sum(comps, [&](const char* c) { return var(p.at(Z, ph.text(), c)); }) -
                       sum(known, [&](const char* c) { return var(p.at(cm->MWS, c)) * var(p.at(Z, ph.text(), c)); }));

    // The net generation of each species in each phase, from the rates of the reactions it
    // takes part in.
    for (const SetKey c : keys(comps))
        for (const SetKey ph : keys(phases)) {
            ZQ_CSTOICHPARAM* stoich = p.at(cfg->CSTOICH, ph.text(), c.text());
            if (!stoich) return;
            p.equation(2, 74,
                       var(p.at(COMPRATE, ph.text(), c.text())) -
                           var(cm->HOMFRACREAC) * var(p.at(HOLDUP, ph.text())) *
                               sum(stoich->ACTIVERXN.contents(), [&](const char* r) {
                                   return var(p.at(cm->TOTALACT, r)) * var(p.at(RATE, r)) * var(p.at(stoich->COEF, r));
                               }));
        }

    // The heat-of-reaction correction to the duty, per phase and in total; none without a
    // heat of reaction.
    if (is("Yes", p.read(cm->CALCHEATOFREACTION))) {
        for (const SetKey ph : keys(phases))
            p.equation(3, 75, var(p.at(QRXNCORRPHASE, ph.text())) - sum(rxns, [&](const char* r) {
                                  return var(p.at(cm->DHRXNCORRPHASE, ph.text(), r)) * var(p.at(RATE, r)) *
                                         var(p.at(HOLDUP, ph.text()));
                              }));
        p.equation(4, 75, var(QRXNCORR) - sum(phases, [&](const char* ph) { return var(p.at(QRXNCORRPHASE, ph)); }));
    } else {
        for (const SetKey ph : keys(phases)) p.equation(5, 75, residual(var(p.at(QRXNCORRPHASE, ph.text()))));
        p.equation(6, 75, residual(var(QRXNCORR)));
    }
}
FRAME_STATEMENTS(ZQ_ARTRXNMODEL, statements)

FRAME_DEFINE(ZQ_ARTRXNBASEMODEL)
FRAME_DEFINE(ZQ_ARTRXNMODEL)
