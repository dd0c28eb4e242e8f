// The power-law rate of one reaction: the rate constant from its Arrhenius parameters, the
// concentrations of the active components in the reaction's own units, each component's power
// term, the forward and (for a reversible reaction) reverse driving forces, and the rate on a
// reactor-volume or catalyst-mass basis.

#include "reactions/kinetics/rate_terms.h"

using namespace frame;
using kinetics::Reads;

// Statements 1 to 4: the unit constants (BAR_TO_N_M2, C_TO_K, HR_TO_S, R) that the rate constant,
// the pascal scale and the rate below read.
void ZQ_POWERLAWRXNRATE::leadingAssignments(const Assignments& a) { kinetics::unitConstants(a, *this); }

// EQUILCALC_SET1 gets one element only for a reversible reaction with automatic reverse
// parameters, else none; handToEquilibrium then hands IRXNCFG to that element.
void ZQ_POWERLAWRXNRATE::hiddenSets(const HiddenSets& h) {
    h(ZQ_EQUILCALC_SET1, oneIf(kinetics::automaticReverse(rxcfg::reactionRecord(*this))), 5);
}

void ZQ_POWERLAWRXNRATE::assignments(const Assignments& a) {
    // Defaults made before the record is read; the forward driving force is later assigned from
    // DFC.
    a(DFC, 1.0, 6);
    a(DFCREV, 0.0, 7);
    kinetics::handToEquilibrium(a, *this, 8);
    ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(*this);
    const ZQ_SetValue& forward = contentsOf(rp, &ZQ_ARTRXNPARAMUNION::ACTIVECOMPS);
    const ZQ_SetValue& reverse = contentsOf(rp, &ZQ_ARTRXNPARAMUNION::ACTIVECOMPSREV);
    for (const SetKey c : keys(forward)) a(lowerOf(at(COMPDRVFORCETERM, forward, c.index())), 0, 9);
    for (const SetKey c : keys(reverse)) a(lowerOf(at(COMPDRVFORCETERMREV, reverse, c.index())), 0, 10);
    // The own set is the union of forward and reverse components, so the CONCUSER bounds below
    // reach only components of a found record.
    if (rp) a(ACTIVECOMPS, forward + reverse, 11);
    const ZQ_SetValue& own = ACTIVECOMPS.contents();
    for (const SetKey c : keys(own)) a(lowerOf(at(CONCUSER, own, c.index())), 0, 12);
    a(DRVSCALE.SPEC(), ZQ_SPEC_FIXED, 13);
    a(DRVSCALE, 1.0, 14);
    if (!rp) return;  // everything below reads the reaction's record

    const char* name = kinetics::reactionName(*this);
    // assignRateConstant uses ordinals 15 to 17 (Standard, Reference, other) and
    // assignUserConcentrations uses 18 and 19.
    kinetics::assignRateConstant(a, *this, *rp, 15);
    kinetics::assignUserConcentrations(a, *this, *rp, 18);
    kinetics::assignPowerTerms(a, *this, forward, COMPDRVFORCETERM, rp->EXPONENT, 20);
    // For partial pressures in N/sqm, DRVSCALE is the product of BAR_TO_N_M2^exponent; exponents 1
    // and 2 give 1e5 × 1e10 = 1e15. Driving forces are divided by it and the rate multiplies it
    // back.
    if (kinetics::pressureInPascal(rp->CBASIS.v(), rp->PRESUNIT.v())) {
        Reads r;
        const double scale = kinetics::pascalScale(r, *this, forward, rp->EXPONENT);
        if (r.ok()) a(DRVSCALE, scale, 21);
    } else {
        a(DRVSCALE, 1.0, 22);
    }
    // The forward driving force starts from the DFC of statement 6, before the reverse block.
    kinetics::assignDrivingForce(a, *this, kinetics::element(DRVFORCETERM, name), DFC, forward, COMPDRVFORCETERM, 23);
    if (is("Yes", rp->REVERSIBLE.v())) {
        // The reverse block takes ordinals 24 to 31. A missing POWERLAW element 1 skips the
        // user-specified constants, but KREV = K is still assigned.
        kinetics::assignReverse(a, *this, *rp, find(rp->POWERLAW, 1), 24);
    } else {
        // Irreversible: KREV and the reverse driving force are 0, so the net driving force reduces
        // to K DRVFORCETERM.
        a(DFC, 1.0, 32);
        a(kinetics::element(DRVFORCETERMREV, name), 0.0, 33);
        a(kinetics::element(KREV, name), 0.0, 34);
    }

    const char* phase = rp->PHASE.v();
    const char* basis = rp->RBASIS.v();
    // One Reads serves the whole rate: any unresolved value leaves RATE unassigned.
    Reads r;
    const double net = kinetics::netDrivingForce(r, *this, name);
    if (is("Reac-Vol", basis)) {
        const double rate = (r(HR_TO_S) * r(rp->RATEUNITCONV)) * (r(DRVSCALE) * net);
        if (r.ok()) a(kinetics::element(RATE, name), rate, 35);
    } else if (is("Cat-Wt", basis)) {
        // The 1e-5 keeps a zero holdup from dividing by zero. The rate is scaled by catalyst mass
        // per volume and the phase's CATEFF.
        const double rate = ((1 / (1e-5 + r(kinetics::element(HOLDUP, phase)))) * r(HR_TO_S)) *
                            ((r(rp->RATEUNITCONV) * r(DRVSCALE)) *
                             (kinetics::catalyst(r, *this) * (r(kinetics::element(CATEFF, phase)) * net)));
        if (r.ok()) a(kinetics::element(RATE, name), rate, 36);
    }
}

template <class Pass>
void ZQ_POWERLAWRXNRATE::statements(Pass& p) {
    kinetics::Rate<Pass, ZQ_POWERLAWRXNRATE> r(p, *this);
    // Without the reaction's record no statement is made.
    if (!r.rp) return;
    ZQ_ARTRXNPARAMUNION& rp = *r.rp;

    r.rateConstant(41);
    r.userConcentrations(6, 42);

    // Forward power terms: the residual is scaled by the concentration basis, for partial
    // pressures and fugacities by the unit's own scale.
    const ZQ_SetValue& forward = rp.ACTIVECOMPS.contents();
    for (const SetKey i : keys(forward)) {
        ZQ_REALVARIABLE* term = p.at(COMPDRVFORCETERM, i.text());
        ZQ_REALVARIABLE* user = p.at(CONCUSER, i.text());
        ZQ_REALVARIABLE* exponent = p.at(rp.EXPONENT, i.text());
        // A non-Standard POWMETHOD computes the term by routine; continue skips the equation.
        if (!r.standardPowers()) {
            r.powerRoutine({9, 43, 355565504, 0}, user, exponent, term);
            continue;
        }
        // The 1e-35 floor keeps the base positive for zero or negative concentrations.
        auto power = [&] { return pow(max(var(user), 1e-35), var(exponent)); };
        if (oneOf(p.read(rp.CBASIS), {"Partial pressure", "Fugacity"}))
            p.equation(7, 43, -(0.001 * (var(rp.CONCUNITCONV1) * (var(term) - power()))));
        else
            p.equation(8, 43, -(100 * (var(term) - power())));
    }
    r.drivingForce("DFTerm", 44, DRVFORCETERM, DFC, forward, COMPDRVFORCETERM);

    // r.reverse uses statements 14 to 18, so the irreversible branch numbers from 20.
    if (is("Yes", p.read(rp.REVERSIBLE))) {
        r.reverse(rp.POWERLAW, 14, 45, 355559680);
    } else {
        p.equation(20, 45, -1.0 + var(DFC));
        p.equation(21, 45, residual(var(r.of(DRVFORCETERMREV))));
        p.equation(22, 45, residual(var(r.of(KREV))));
    }

    const char* basis = p.read(rp.RBASIS);
    // DRVSCALE restores the scale divided out of the driving forces.
    if (is("Reac-Vol", basis)) {
        p.equation("ReactionRate", 46,
                   var(r.of(RATE)) - (var(p.link(HR_TO_S)) * var(rp.RATEUNITCONV)) * (var(DRVSCALE) * r.net()));
    } else if (is("Cat-Wt", basis)) {
        ZQ_ARTRXNCFGMODEL* cm = r.configModel();
        // RATE is multiplied by HOLDUP here instead of divided, so no 1e-5 guard is needed.
        p.equation("ReactionRate", 46,
                   var(r.of(RATE)) * var(r.inPhase(HOLDUP)) -
                       (var(p.link(HR_TO_S)) * var(rp.RATEUNITCONV)) *
                           ((var(DRVSCALE) * (1.0 - var(cm, &ZQ_ARTRXNCFGMODEL::BEDVOIDAGE))) *
                            ((var(cm, &ZQ_ARTRXNCFGMODEL::CATDENSITY) * var(r.inPhase(CATEFF))) * r.net())));
    } else {
        // Any other basis gets no rate equation; the counting pass reports it.
        r.noRateEquation(basis);
    }
}
FRAME_STATEMENTS(ZQ_POWERLAWRXNRATE, statements)

FRAME_DEFINE(ZQ_POWERLAWRXNRATE)
