// The kinetic parameter records: driving-force coefficients of power-law and generalised-LHHW
// reactions, the LHHW record with its adsorption terms, the class record with its
// generalised-LHHW and equilibrium class records, and the equilibrium records.

#include "reactions/config/config_support.h"
#include "reactions/config/structures.h"

using namespace frame;
using rxcfg::lowerOf;
using rxcfg::specOf;
using rxcfg::upperOf;

// ---- driving-force coefficients -----------------------------------------------------------

void ZQ_POWERLAWRXNPARAM::assignments(const Assignments& a) { rxcfg::driveCoefficients(*this, a, 1); }

// Shares the driving-force coefficient statements of the power-law record, numbered from ordinal
// 1.
void ZQ_GLHHWRXNPARAM::assignments(const Assignments& a) { rxcfg::driveCoefficients(*this, a, 1); }

// ---- LHHW record and adsorption terms -----------------------------------------------------

void ZQ_LHHWRXNPARAM::hiddenSets(const HiddenSets& h) { h(ZQ_KADSCOEF_SET2, rxcfg::oneToFour(), 1); }

void ZQ_LHHWRXNPARAM::assignments(const Assignments& a) {
    // adsorptionTerms returns the next free ordinal, so the driving-force statements are numbered
    // after the adsorption terms and no two statements share an ordinal.
    const int next = rxcfg::adsorptionTerms(*this, a, true);
    rxcfg::driveCoefficients(*this, a, next);
}

void ZQ_ADSPARAM::assignments(const Assignments& a) {
    // Each statement below runs as a loop of its own over the active components.
    auto each = [&](auto&& statement) {
        for (const SetKey c : keys(ACTIVECOMPS.contents())) statement(find(EXPONENT, c.text()));
    };
    // Each exponent defaults to 0, is fixed, and is bounded to [-5, 5].
    each([&](ZQ_REALVARIABLE* e) { a(e, 0, 1); });
    each([&](ZQ_REALVARIABLE* e) { a(specOf(e), ZQ_SPEC_FIXED, 2); });
    each([&](ZQ_REALVARIABLE* e) { a(lowerOf(e), -5, 3); });
    each([&](ZQ_REALVARIABLE* e) { a(upperOf(e), 5, 4); });
}

// ---- class records ------------------------------------------------------------------------

void ZQ_ARTCLSPARAMUNION::hiddenSets(const HiddenSets& h) {
    // Only a "GLHHW" class has subclasses: NSUBCLS of 3 gives the set 1..3, and any other class
    // gives an empty set.
    h(ZQ_GLHHW_SET1, range(1, is("GLHHW", RXNCLASS.v()) ? NSUBCLS.v() : 0), 1);
    h(ZQ_EQUIL_SET1, oneIf(is("Equil", RXNCLASS.v())), 2);
}

void ZQ_ARTCLSPARAMUNION::assignments(const Assignments& a) {
    // Ordinals continue from the two hidden-set statements, so assignments start at 3.
    a(NSUBCLS, 1, 3);
    // The default, the lower bound and the upper bound of NSUBCLS all start at 1.
    a(static_cast<ZQ_VarParamProp*>(NSUBCLS.FindProperty("LOWER")), 1, 4);
    a(static_cast<ZQ_VarParamProp*>(NSUBCLS.FindProperty("UPPER")), 1, 5);
}

void ZQ_GLHHWCLSPARAM::hiddenSets(const HiddenSets& h) { h(ZQ_KADSCOEF_SET2, rxcfg::oneToFour(), 1); }

void ZQ_GLHHWCLSPARAM::assignments(const Assignments& a) {
    const int next = rxcfg::adsorptionTerms(*this, a, false);
    // The pressure-unit statements are numbered after the adsorption terms.
    rxcfg::pressureUnitFactors(a, CBASIS, PRESUNIT, CONCUNITCONV1, CONCUNITCONV2, next);
}

// ---- equilibrium class record -------------------------------------------------------------

void ZQ_EQUILCLSPARAM::assignments(const Assignments& a) {
    a(USEDISTINCTSSRATEEQN, "No", 1);
    a(USECONCPRODUCT, true, 2);
    a(K.SPEC(), ZQ_SPEC_FIXED, 3);
    // Statement 4 gives K a plain default; statement 5 or 6 then picks 1000 or 100000 by
    // USECONCPRODUCT, which defaults to true, so K stays 1000 unless that flag is set false.
    a(K, 1000.0, 4);
    if (USECONCPRODUCT.v()) a(K, 1000.0, 5);
    else a(K, 100000.0, 6);
}

FRAME_DEFINE(ZQ_POWERLAWRXNPARAM)
FRAME_DEFINE(ZQ_GLHHWRXNPARAM)
FRAME_DEFINE(ZQ_LHHWRXNPARAM)
FRAME_DEFINE(ZQ_ADSPARAM)
FRAME_DEFINE(ZQ_ARTCLSPARAMUNION)
FRAME_DEFINE(ZQ_GLHHWCLSPARAM)
FRAME_DEFINE(ZQ_EQUILRXNPARAM)
FRAME_DEFINE(ZQ_EQUILCLSPARAM)
