// The configuration structures: the base tables of a reaction set (counts, counting sets and
// the settings the configuration model takes over) and the configuration's join of its tables
// with its class and reaction records.
//
// The assignments never fail over tables that do not agree with each other: a look-up that
// finds no element skips the statement it feeds (or that element of its loop), and the next
// sweep of the build catches up once the element exists. Two disagreements would still build a
// wrong reaction set without a word, so counting stops on them: a class whose table entry names
// no kinetic type (its reactions would get no rate sub-model), and a listed reaction whose class
// number names no class (it would keep its record's own type, whatever the tables say).

#include <string>

#include "eqxcore/flowsheet.h"
#include "reactions/config/config_support.h"
#include "reactions/config/structures.h"

using namespace frame;

// ---- ZQ_ARTRXNBASECFG -------------------------------------------------------------------------

void ZQ_ARTRXNBASECFG::hiddenSets(const HiddenSets& h) {
    h(ZQ_RXNLIST_SET1, range(1, NRXN.v()), 1);
    h(ZQ_ACTIVECLS_SET1, range(1, NCLS.v()), 2);
    h(ZQ_RXNCLS_SET2, rxcfg::oneToTwo(), 3);
    h(ZQ_ACTIVECONCTYPE_SET1, range(1, NCONCTYPE.v()), 4);
    h(ZQ_ACTIVECONCTYPE_SET2, rxcfg::oneToTwo(), 5);
}

void ZQ_ARTRXNBASECFG::assignments(const Assignments& a) {
    a(ARTVERSION, "20.0", 6);
    a(CLSSET, range(1, NCLS.v()), 7);
    a(CONCTYPESET, range(1, NCONCTYPE.v()), 8);
    a(NRXN, RXNSET.contents().SetSize(), 9);
    a(RXNLISTSET, range(1, NRXN.v()), 10);
    for (const SetKey c : keys(RXNACTDEF.contents())) a(find(RXNACT, c.text()), 1, 11);
    for (const SetKey c : keys(RXNACTDEF.contents())) a(rxcfg::specOf(find(RXNACT, c.text())), ZQ_SPEC_FIXED, 12);
    a(PROPOPTION, "Rigorous", 13);
    a(CALCHEATOFREACTION, "Yes", 14);
    a(EPSPOW, 1e-4, 15);
    a(REACTIONSVALID, true, 16);
}

// ---- ZQ_ARTRXNCFG -----------------------------------------------------------------------------

namespace {

// The union of the component sets of the adsorption terms of a record (an LHHW reaction's or
// a GLHHW class's), in term order; terms whose record does not exist yet add nothing.
template <class R>
ZQ_SetValue adsorptionComponents(R& r) {
    ZQ_SetValue out = ZQ_StrSetValue(nullptr);
    for (const SetKey k : keys(r.ADSTERMSET.contents()))
        if (ZQ_ADSPARAM* term = find(r.ADSPARAM, k.integer())) out += term->ACTIVECOMPS.contents();
    return out;
}

// A class's kinetic type as the class table gives it, or null while the table gives none
// (no entry, or an empty one): a record keeps its own type until the table names one.
ZQ_STRINGPARAMETER* givenType(ZQ_STRINGPARAMETER* type) { return type && *type->v() ? type : nullptr; }

}  // namespace

bool ZQ_ARTRXNCFG::reactionComponents(ZQ_ARTRXNPARAMUNION& rec, const char* reaction, ZQ_SetValue& out,
                                      int& ordinal) {
    out = rec.REACTANTS.contents();
    out += rec.PRODUCTS.contents();
    out += rec.ACTIVECOMPS.contents();
    out += rec.ACTIVECOMPSREV.contents();
    const char* kind = rec.RXNCLASS.v();
    if (is("LHHW", kind)) {
        ZQ_LHHWRXNPARAM* lhhw = optional(rec.LHHW);
        if (!lhhw) return false;
        out += adsorptionComponents(*lhhw);
        ordinal = 5;
        return true;
    }
    if (!is("GLHHW", kind)) {
        ordinal = 7;
        return true;
    }
    // A generalised-LHHW rate divides by the adsorption expression of its own class and
    // subclass, so only that class's terms concern the reaction; without it (another kind of
    // class, or no record of the subclass) the reaction's component set stays as it is.
    ZQ_INTEGERPARAMETER* cls = find(RXNCLS, reaction, 1);
    ZQ_ARTCLSPARAMUNION* clsRec = cls ? find(CLSPARAM, cls->v()) : nullptr;
    if (!clsRec || !is("GLHHW", clsRec->RXNCLASS.v())) return false;
    ZQ_GLHHWCLSPARAM* sub = find(clsRec->GLHHW, rec.ISUBCLS.v());
    if (!sub) return false;
    out += adsorptionComponents(*sub);
    ordinal = 6;
    return true;
}

ZQ_SetValue ZQ_ARTRXNCFG::reactionPhases() {
    ZQ_SetValue phases = ZQ_StrSetValue(nullptr);
    for (const SetKey r : keys(RXNSET.contents()))
        if (ZQ_ARTRXNPARAMUNION* rec = find(RXNPARAM, r.text())) phases.addText(rec->PHASE.v());
    return phases;
}

void ZQ_ARTRXNCFG::reverseExponents(const Assignments& a) {
    for (const SetKey r : keys(RXNSET.contents())) {
        ZQ_ARTRXNPARAMUNION* rec = find(RXNPARAM, r.text());
        if (!rec || !is("Yes", rec->REVERSIBLE.v()) || !is("Automatic", rec->REVPARAMCALC.v()) ||
            is("Equil", rec->RXNCLASS.v()))
            continue;
        const SUValue species(rec->REACTANTS.contents() + rec->PRODUCTS.contents());
        const SUValue active(rec->ACTIVECOMPS.contents());
        for (const SetKey c : keys(rec->ACTIVECOMPSREV.contents())) {
            const bool p = (species >= c.text()) != 0;
            const bool act = (active >= c.text()) != 0;
            ZQ_REALVARIABLE* e = act ? find(rec->EXPONENT, c.text()) : nullptr;
            ZQ_CSTOICHPARAM* stoich = p ? find(CSTOICH, rec->PHASE.v(), c.text()) : nullptr;
            ZQ_REALVARIABLE* s = stoich ? find(stoich->COEF, r.text()) : nullptr;
            // a forward exponent or coefficient that should be there and is not: wait for it
            if ((act && !e) || (p && !s)) continue;
            ZQ_REALVARIABLE* target = find(rec->EXPONENTREV, c.text());
            if (p && act) a(target, e->Real() + s->Real(), 9);
            else if (p) a(target, s->Real(), 10);
            else if (act) a(target, e->Real(), 11);
            else a(target, 0.0, 12);
        }
    }
}

void ZQ_ARTRXNCFG::assignments(const Assignments& a) {
    a(ID, "ART", 1);
    for (const SetKey i : keys(CLSSET.contents()))
        a(member(find(CLSPARAM, i.integer()), &ZQ_ARTCLSPARAMUNION::RXNCLASS), givenType(find(ACTIVECLS, i.integer())), 2);
    for (const SetKey j : keys(RXNLISTSET.contents())) {
        ZQ_STRINGPARAMETER* name = find(RXNLIST, j.integer());
        if (!name) continue;
        ZQ_ARTRXNPARAMUNION* rec = find(RXNPARAM, name->v());
        ZQ_INTEGERPARAMETER* cls = find(RXNCLS, name->v(), 1);
        a(member(rec, &ZQ_ARTRXNPARAMUNION::RXNCLASS), cls ? givenType(find(ACTIVECLS, cls->v())) : nullptr, 3);
        a(member(rec, &ZQ_ARTRXNPARAMUNION::ISUBCLS), find(RXNCLS, name->v(), 2), 4);
    }
    for (const SetKey j : keys(RXNLISTSET.contents())) {
        ZQ_STRINGPARAMETER* name = find(RXNLIST, j.integer());
        ZQ_ARTRXNPARAMUNION* rec = name ? find(RXNPARAM, name->v()) : nullptr;
        if (!rec) continue;
        ZQ_SetValue components;
        int ordinal = 0;
        if (reactionComponents(*rec, name->v(), components, ordinal)) a(rec->RXNCOMPS, components, ordinal);
    }
    a(ACTIVEPHASE, reactionPhases(), 8);
    reverseExponents(a);
}

int ZQ_ARTRXNCFG::checkStructure() {
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    int status = 0;
    auto problem = [&](const std::string& what) {
        fs.report(where(*this) + ": " + what);
        status = kMissing;
    };
    std::string kinds;
    for (const char* k : rxcfg::kKineticTypes) kinds += std::string(kinds.empty() ? "" : ", ") + k;
    // An empty entry gives no type, and is no error: its records keep their own.
    for (const SetKey i : keys(CLSSET.contents())) {
        const ZQ_STRINGPARAMETER* type = find(ACTIVECLS, i.integer());
        if (!type || !*type->v()) continue;
        bool known = false;
        for (const char* k : rxcfg::kKineticTypes) known = known || is(k, type->v());
        if (!known)
            problem("class " + i.str() + ": ACTIVECLS(" + i.str() + ") \"" + type->v() +
                    "\" is none of the kinetic types " + kinds);
    }
    // A list position that names no reaction of the set reaches no reaction; it is passed over.
    const ZQ_SetValue& classes = CLSSET.contents();
    for (const SetKey j : keys(RXNLISTSET.contents())) {
        const ZQ_STRINGPARAMETER* name = find(RXNLIST, j.integer());
        if (!name || !find(RXNPARAM, name->v())) continue;
        const ZQ_INTEGERPARAMETER* cls = find(RXNCLS, name->v(), 1);
        const int number = cls ? cls->v() : 0;
        if (!classes.contains(std::to_string(number)))
            problem("reaction " + std::string(name->v()) + ": its class number RXNCLS(" + name->v() + ",1) = " +
                    std::to_string(number) + " names no class (NCLS is " + std::to_string(NCLS.v()) + ")");
    }
    return status;
}

FRAME_DEFINE(ZQ_ARTRXNATTRDEF)
FRAME_DEFINE(ZQ_RXNCLSDEFSTRUCT)
FRAME_DEFINE(ZQ_ARTRXNBASECFG)
FRAME_DEFINE(ZQ_ARTRXNCFG)
