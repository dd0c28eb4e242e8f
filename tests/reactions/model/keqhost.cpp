/*
 * Makes EQUILCALC one element over {1}, hands its sub-model the block's IRXNCFG, and then, over
 * each reaction in that configuration's RXNSET, bounds KEQ to 0 to 1e15 and LNKEQ to ±35.
 */
#include "reactions/model/keqhost.h"

#include "exports/export_type.h"

using namespace frame;

void KEQHOST::hiddenSets(const HiddenSets& h) { h(ZQ_EQUILCALC_SET1, range(1, 1), 1); }

void KEQHOST::assignments(const Assignments& a) {
    a.handDown(IRXNCFG, member(find(EQUILCALC, 1), &ZQ_CALCKEQ::IRXNCFG), 2);
    // The reactions are read through the handed-down reference, after statement 2.
    const ZQ_SetValue& rxns = contentsOf(deref(IRXNCFG), &ZQ_ARTRXNBASECFG::RXNSET);
    for (const SetKey r : keys(rxns)) a(lowerOf(at(KEQ, rxns, r.index())), 0, 3);
    for (const SetKey r : keys(rxns)) a(upperOf(at(KEQ, rxns, r.index())), 1e15, 4);
    for (const SetKey r : keys(rxns)) a(lowerOf(at(LNKEQ, rxns, r.index())), -35.0, 5);
    for (const SetKey r : keys(rxns)) a(upperOf(at(LNKEQ, rxns, r.index())), 35.0, 6);
}

VESSMOD_EXPORT_TYPE(KEQHOST, KEQHOST)

FRAME_DEFINE(KEQHOST)
