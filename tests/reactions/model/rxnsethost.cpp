/*
 * Makes IRXNCFGMODEL and IRXNMODEL one element each over {1}, hands both of them the block's
 * IRXNCFG, and sets the reaction-set model's ICFG to 1.
 */
#include "reactions/model/rxnsethost.h"

#include "exports/export_type.h"

using namespace frame;

void RXNSETHOST::hiddenSets(const HiddenSets& h) {
    h(ZQ_IRXNCFGMODEL_SET1, range(1, 1), 1);
    h(ZQ_IRXNMODEL_SET1, range(1, 1), 2);
}

void RXNSETHOST::assignments(const Assignments& a) {
    a.handDown(IRXNCFG, member(find(IRXNCFGMODEL, 1), &ZQ_ARTRXNCFGMODEL::IRXNCFG), 3);
    ZQ_ARTRXNMODEL* set = find(IRXNMODEL, 1);
    a.handDown(IRXNCFG, member(set, &ZQ_ARTRXNMODEL::IRXNCFG), 4);
    a(member(set, &ZQ_ARTRXNMODEL::ICFG), 1, 5);
}

VESSMOD_EXPORT_TYPE(RXNSETHOST, RXNSETHOST)

FRAME_DEFINE(RXNSETHOST)
