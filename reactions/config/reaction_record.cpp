// The per-reaction record: defaults, bounds and specifications of its kinetic constants and
// exponents, which kinetic-type record it holds, the reference phase of its heat of reaction,
// and the factors that turn its rate and pressure units into the library's.

#include <span>

#include "reactions/config/config_support.h"
#include "reactions/config/structures.h"

using namespace frame;
using rxcfg::lowerOf;
using rxcfg::specOf;
using rxcfg::upperOf;

namespace {

// A unit and its size in the library's unit; the sizes given as whole numbers are handed
// over as integers.
struct UnitRow {
    const char* unit;
    double size;
    bool integral;
    SUValue value() const { return integral ? SUValue(static_cast<int>(size)) : SUValue(size); }
};

// The size of a volumetric rate unit in kmol/m3/s, and of a catalyst-mass rate unit in
// kmol/kg/s; "per hour" is 0.00027777778, to eight significant digits.
constexpr UnitRow kVolumeRateUnits[] = {
    {"kmol/cum-s", 1, true},
    {"lbmol/cuft-hr", 0.004449573, false},
    {"kmol/cum-hr", 0.00027777778, false},
    {"mol/cc-s", 1000, false},
};
constexpr UnitRow kMassRateUnits[] = {
    {"kmol/kg-s", 1, true},
    {"lbmol/lb-hr", 0.00027777778, false},
    {"kmol/kg-hr", 0.00027777778, false},
    {"mol/gm-s", 1, false},
};

}  // namespace

bool ZQ_ARTRXNPARAMUNION::needsEquilibriumConstant() {
    return (is("Yes", REVERSIBLE.v()) && is("Automatic", REVPARAMCALC.v())) || is("Equil", RXNCLASS.v());
}

// The correlation serves the equilibrium constant when asked for, and always under the
// configuration's simple property option.
bool ZQ_ARTRXNPARAMUNION::needsCorrelation() {
    const ZQ_STRINGPARAMETER* option = PROPOPTION.ExternalLink();
    return is("Correlation", KEQMETHOD.v()) || (option && is("Simple", option->v()));
}

void ZQ_ARTRXNPARAMUNION::hiddenSets(const HiddenSets& h) {
    const bool keq = needsEquilibriumConstant();
    h(ZQ_KEQCOEF_SET1, oneIf(keq && needsCorrelation()), 1);
    h(ZQ_KEQCOEF_SET2, rxcfg::oneToFour(), 2);
    h(ZQ_DTEQ_SET1, oneIf(keq), 3);
    h(ZQ_POWERLAW_SET1, oneIf(is("PowerLaw", RXNCLASS.v())), 4);
    h(ZQ_LHHW_SET1, oneIf(is("LHHW", RXNCLASS.v())), 5);
    h(ZQ_GLHHW_SET1, oneIf(is("GLHHW", RXNCLASS.v())), 6);
    h(ZQ_EQUIL_SET1, oneIf(is("Equil", RXNCLASS.v())), 7);
    h(ZQ_CUSTOM_SET1, oneIf(is("Custom", RXNCLASS.v())), 8);
}

void ZQ_ARTRXNPARAMUNION::assignments(const Assignments& a) {
    // rate-constant parameters
    a(REVERSIBLE, "No", 9);
    a(ISUBCLS, 1, 10);
    a(PRE_EXP.SPEC(), ZQ_SPEC_FIXED, 11);
    a(PRE_EXP, 0, 12);
    a(PRE_EXP.LOWER(), 0, 13);
    a(ACT_ENERGY.SPEC(), ZQ_SPEC_FIXED, 14);
    a(ACT_ENERGY, 0, 15);
    a(TEMP_EXP.SPEC(), ZQ_SPEC_FIXED, 16);
    a(TEMP_EXP, 0, 17);
    a(TEMP_EXP.LOWER(), -10, 18);
    a(TEMP_EXP.UPPER(), 10, 19);
    a(TREF.SPEC(), ZQ_SPEC_FIXED, 20);
    a(TREF, 25, 21);

    // forward exponents, each statement a loop of its own
    auto eachExponent = [&](ZQ_STRINGSET& names, auto& array, auto&& statement) {
        for (const SetKey c : keys(names.contents())) statement(find(array, c.text()));
    };
    eachExponent(ACTIVECOMPS, EXPONENT, [&](ZQ_REALVARIABLE* e) { a(specOf(e), ZQ_SPEC_FIXED, 22); });
    eachExponent(ACTIVECOMPS, EXPONENT, [&](ZQ_REALVARIABLE* e) { a(e, 1, 23); });
    eachExponent(ACTIVECOMPS, EXPONENT, [&](ZQ_REALVARIABLE* e) { a(lowerOf(e), -5, 24); });
    eachExponent(ACTIVECOMPS, EXPONENT, [&](ZQ_REALVARIABLE* e) { a(upperOf(e), 5, 25); });

    // reverse components and exponents
    if (is("Yes", REVERSIBLE.v()) && !is("Equil", RXNCLASS.v()))
        a(ACTIVECOMPSREV, REACTANTS.contents() + PRODUCTS.contents() + ACTIVECOMPS.contents(), 26);
    eachExponent(ACTIVECOMPSREV, EXPONENTREV, [&](ZQ_REALVARIABLE* e) { a(specOf(e), ZQ_SPEC_FIXED, 27); });
    eachExponent(ACTIVECOMPSREV, EXPONENTREV, [&](ZQ_REALVARIABLE* e) { a(e, 0, 28); });
    eachExponent(ACTIVECOMPSREV, EXPONENTREV, [&](ZQ_REALVARIABLE* e) { a(lowerOf(e), -5, 29); });
    eachExponent(ACTIVECOMPSREV, EXPONENTREV, [&](ZQ_REALVARIABLE* e) { a(upperOf(e), 5, 30); });

    // equilibrium-constant coefficients and temperature approach, each statement a loop of
    // its own over the sets the conditions give now
    const bool keq = needsEquilibriumConstant();
    const ZQ_IntSetValue rows = oneIf(keq && needsCorrelation());
    const ZQ_IntSetValue columns = rxcfg::oneToFour();
    auto eachCoefficient = [&](auto&& statement) {
        for (const SetKey i : keys(rows))
            for (const SetKey j : keys(columns)) statement(find(KEQCOEF, i.integer(), j.integer()));
    };
    eachCoefficient([&](ZQ_REALVARIABLE* c) { a(c, 0, 31); });
    eachCoefficient([&](ZQ_REALVARIABLE* c) { a(specOf(c), ZQ_SPEC_FIXED, 32); });
    eachCoefficient([&](ZQ_REALVARIABLE* c) { a(lowerOf(c), -1e15, 33); });
    eachCoefficient([&](ZQ_REALVARIABLE* c) { a(upperOf(c), 1e15, 34); });
    const ZQ_IntSetValue approach = oneIf(keq);
    for (const SetKey i : keys(approach)) a(find(DTEQ, i.integer()), 0.0, 35);
    for (const SetKey i : keys(approach)) a(specOf(find(DTEQ, i.integer())), ZQ_SPEC_FIXED, 36);

    // heat-of-reaction reference
    a(TREF_DH.SPEC(), ZQ_SPEC_FIXED, 37);
    a(TREF_DH, 25.0, 38);
    a(PREF_DH.SPEC(), ZQ_SPEC_FIXED, 39);
    a(PREF_DH, 1.01325, 40);
    a(PHASE_DH, "Vapor", 41);
    if (SUValue(ZQ_StrSetValue("Liquid\"Liquid1\"Liquid2\"")) >= PHASE.v()) a(PHASE_DH, "Liquid", 42);
    else a(PHASE_DH, "Vapor", 43);
    a(DHOPT, "Calculated", 44);
    a(DHRXNREF.SPEC(), ZQ_SPEC_FIXED, 45);
    a(HASIONS, "No", 46);

    // rate unit: the table of the rate basis
    a(RATEUNITCONV.SPEC(), ZQ_SPEC_FIXED, 47);
    a(RATEUNITCONV, 1.0, 48);
    const bool volumetric = is("Reac-Vol", RBASIS.v());
    const char* rateUnit = volumetric ? RATEUNITVOL.v() : RATEUNITCATWT.v();
    const int firstRow = volumetric ? 49 : 53;
    const std::span<const UnitRow> table = volumetric ? std::span(kVolumeRateUnits) : std::span(kMassRateUnits);
    int row = 0;
    for (const UnitRow& u : table) {
        if (is(u.unit, rateUnit)) {
            a(RATEUNITCONV, u.value(), firstRow + row);
            break;
        }
        ++row;
    }

    // pressure unit of partial-pressure concentrations
    rxcfg::pressureUnitFactors(a, CBASIS, PRESUNIT, CONCUNITCONV1, CONCUNITCONV2, 57);
}

FRAME_DEFINE(ZQ_ARTRXNPARAMUNION)
