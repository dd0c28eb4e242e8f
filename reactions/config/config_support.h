#pragma once
// Helpers that several configuration records share: the specification and bounds of an
// element that may not exist, the forward and reverse driving-force coefficients, the
// adsorption terms, and the pressure-unit factors of partial-pressure concentrations.

#include "eqxcore/model.h"
#include "frame/assignments.h"
#include "frame/lookup.h"

namespace rxcfg {

// The specification and bounds of a variable looked up as an element: null (the statement
// is skipped) when the element does not exist.
inline ZQ_VarParamProp* specOf(ZQ_Variable* v) { return v ? v->SPEC() : nullptr; }
inline ZQ_VarParamProp* lowerOf(ZQ_Variable* v) { return v ? v->LOWER() : nullptr; }
inline ZQ_VarParamProp* upperOf(ZQ_Variable* v) { return v ? v->UPPER() : nullptr; }

// "1" and ":4": the integers 1 to 4 in the framework's list form.
inline ZQ_IntSetValue oneToFour() { return ZQ_IntSetValue("1\":4\""); }
inline ZQ_IntSetValue oneToTwo() { return ZQ_IntSetValue("1\":2\""); }

// AF to DR: each member's value (0, AR -10), its specification fixed, and its bounds -1e15
// and 1e15, four statements per member from `first` on, all real constants.
template <class R>
void driveCoefficients(R& r, const frame::Assignments& a, int first) {
    ZQ_REALVARIABLE* const members[] = {&r.AF, &r.BF, &r.CF, &r.DF, &r.AR, &r.BR, &r.CR, &r.DR};
    int k = first;
    for (ZQ_REALVARIABLE* m : members) {
        a(m, m == &r.AR ? -10.0 : 0.0, k++);
        a(m->SPEC(), ZQ_SPEC_FIXED, k++);
        a(m->LOWER(), -1e15, k++);
        a(m->UPPER(), 1e15, k++);
    }
}

// The adsorption terms of an LHHW reaction or a GLHHW class, statements 2 on: the number
// of terms, its term set, every coefficient (each statement a double loop of its own, the
// second index over the constant range 1 to 4; with bounds only where `boundCoefficients`),
// and the adsorption power fixed within 0 to 5. Returns the next ordinal.
template <class R>
int adsorptionTerms(R& r, const frame::Assignments& a, bool boundCoefficients) {
    using frame::keys;
    using frame::SetKey;
    int k = 2;
    a(r.NADSTERM, 1, k++);
    a(r.ADSTERMSET, frame::range(1, r.NADSTERM.v()), k++);
    const ZQ_IntSetValue columns = oneToFour();
    auto eachCoefficient = [&](auto&& statement) {
        for (const SetKey j : keys(r.ADSTERMSET.contents()))
            for (const SetKey m : keys(columns)) statement(frame::find(r.KADSCOEF, j.integer(), m.integer()));
    };
    const int value = k++, fixed = k++;
    eachCoefficient([&](ZQ_REALVARIABLE* c) { a(c, 0, value); });
    eachCoefficient([&](ZQ_REALVARIABLE* c) { a(specOf(c), ZQ_SPEC_FIXED, fixed); });
    if (boundCoefficients) {
        const int lower = k++, upper = k++;
        eachCoefficient([&](ZQ_REALVARIABLE* c) { a(lowerOf(c), -1e15, lower); });
        eachCoefficient([&](ZQ_REALVARIABLE* c) { a(upperOf(c), 1e15, upper); });
    }
    a(r.ADS_POWER, 0, k++);
    a(r.ADS_POWER.SPEC(), ZQ_SPEC_FIXED, k++);
    a(r.ADS_POWER.LOWER(), 0, k++);
    a(r.ADS_POWER.UPPER(), 5, k++);
    return k;
}

// The factors of a partial-pressure concentration in the user's pressure unit: the unit's
// size in N/m2 and its gauge offset. 1 and 0 first (statements `first` and `first` + 1);
// then, for the basis "Partial pressure" only, the first unit of the table that matches.
void pressureUnitFactors(const frame::Assignments& a, const ZQ_STRINGPARAMETER& basis, const ZQ_STRINGPARAMETER& unit,
                         ZQ_REALPARAMETER& size, ZQ_REALPARAMETER& offset, int first);

}  // namespace rxcfg
