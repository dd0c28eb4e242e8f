// The chemistry's assignment pass: defaults of its inputs, the tolerances, and the lists it
// derives from the stoichiometry.

#include "flash/chemistry.h"

#include <cmath>
#include <string>

#include "eqxcore/flowsheet.h"

using namespace frame;

namespace {

const ZQ_SetValue kNoIntegers(ZQ_VK_SET | ZQ_VK_INTEGER);
const ZQ_SetValue kNoTexts(ZQ_VK_SET | ZQ_VK_TEXT);

// The component types a salt reaction leaves out of its lists.
bool solidLike(const char* type) { return is("Salt", type) || is("Dis", type); }

// The values of one row of a name array over the names of a list, without the empty text.
template <class Array>
ZQ_SetValue collected(Array& a, int j, const ZQ_SetValue& names) {
    ZQ_SetValue set = kNoTexts;
    for (const SetKey i : keys(names))
        if (const ZQ_STRINGPARAMETER* e = find(a, j, i.text())) set.addText(e->String());
    set -= "";
    return set;
}

}  // namespace

void ZQ_CHEMISTRY::assignments(const Assignments& a) {
    a(NRXN, kNoIntegers, 1);
    a(NSRXN, kNoIntegers, 2);
    a(METHOD.VALID(), ZQ_StrSetValue("Log\"NoLog\""), 3);
    a(METHOD, "NoLog", 4);
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& reactions = NRXN.contents();
    for (int k = 0; k < components.SetSize(); ++k) a(at(CSALT, components, k), 0, 5);
    for (const SetKey j : keys(reactions))
        for (const SetKey i : keys(components)) a(find(STOIC, j.integer(), i.text()), 0, 6);
    for (const SetKey j : keys(reactions)) a(find(REAC, j.integer()), kNoTexts, 7);
    for (const SetKey j : keys(reactions)) a(find(PROD, j.integer()), kNoTexts, 8);
    a(ESCALE, 1.0, 9);
    a(XTOL, 1e-30, 10);
    a(XTOL2, XTOL.v() * XTOL.v(), 11);
    a(STOL, 0.001, 12);
    // A tolerance of zero or less has no logarithm and no inverse.
    if (XTOL.v() > 0.0) {
        a(ALOG, std::log(XTOL.v()), 13);
        a(DLOG, 1.0 / XTOL.v(), 14);
    }
    reactionLists(a);

    for (const SetKey j : keys(reactions))
        for (const SetKey i : keys(components)) a(find(GENARRAY, j.integer(), i.text()), 0, 27);
    for (int k = 0; k < components.SetSize(); ++k) {
        const char* i = components.item(k).c_str();
        ZQ_SetValue taking = kNoIntegers;
        for (const SetKey j : keys(reactions)) {
            const ZQ_STRINGSET* reactants = find(REAC, j.integer());
            const ZQ_STRINGSET* products = find(PROD, j.integer());
            ZQ_INTEGERPARAMETER* g = find(GENARRAY, j.integer(), i);
            if (reactants && products && (reactants->contents().containsCI(i) || products->contents().containsCI(i)))
                a(g, j.integer(), 28);
            if (g) taking.addInteger(g->v());
        }
        taking -= "0";
        a(at(RXNSET, components, k), taking, 29);
    }
}

// Statements 15 to 26: per reaction, the reactants and the products whose coefficient is 1 or
// 2 in magnitude, by name; a salt reaction leaves out its salt and dissolving components.
// A listed name that is no component has no coefficient: it is reported and passed over.
void ZQ_CHEMISTRY::reactionLists(const Assignments& a) {
    struct Side {
        ZQ_ARRAY_I<ZQ_STRINGSET>& names;
        ZQ_ARRAY_IS<ZQ_STRINGPARAMETER>& ones;
        ZQ_ARRAY_IS<ZQ_STRINGPARAMETER>& twos;
        ZQ_ARRAY_I<ZQ_STRINGSET>& list1;
        ZQ_ARRAY_I<ZQ_STRINGSET>& list2;
        int ordinal;  // of the first statement on this side
        const char* what;
    };
    const Side sides[] = {{REAC, R1ARRAY, R2ARRAY, R1, R2, 15, "REAC"}, {PROD, P1ARRAY, P2ARRAY, P1, P2, 21, "PROD"}};
    for (const SetKey j : keys(NRXN.contents())) {
        const ZQ_RXN_TYPETYPE* type = find(RXN_TYPE, j.integer());
        const bool salt = type && is("Salt", type->v());
        for (const Side& s : sides) {
            const ZQ_STRINGSET* names = find(s.names, j.integer());
            if (!names) continue;
            for (const SetKey i : keys(names->contents())) {
                const ZQ_REALPARAMETER* nu = find(STOIC, j.integer(), i.text());
                if (!nu) {
                    eqx::Flowsheet::current().report(where(*this) + ": " + s.what + "(" + j.str() + ") names " + i.str() +
                                                     ", which is not in the component list; it is passed over");
                    continue;
                }
                const double c = std::fabs(nu->v());
                auto* target = c == 1.0 ? &s.ones : c == 2.0 ? &s.twos : nullptr;
                if (!target) continue;
                const int ordinal = s.ordinal + (c == 2.0 ? 2 : 0);
                if (!salt) {
                    a(find(*target, j.integer(), i.text()), i.text(), ordinal + 1);
                } else {
                    const ZQ_CTYPETYPE* ct = find(CTYPE, i.text());
                    if (ct && !solidLike(ct->v())) a(find(*target, j.integer(), i.text()), i.text(), ordinal);
                }
            }
            // R1 and R2 (19, 20) after the reactants; P1 and P2 (25, 26) after the products.
            const int listOrdinal = s.ordinal + 4;
            a(find(s.list1, j.integer()), collected(s.ones, j.integer(), names->contents()), listOrdinal);
            a(find(s.list2, j.integer()), collected(s.twos, j.integer(), names->contents()), listOrdinal + 1);
        }
    }
}

FRAME_DEFINE(ZQ_CHEMISTRY)
