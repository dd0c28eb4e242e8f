#pragma once
// The rate sub-models of one reaction and the class-level adsorption sub-model: the
// configuration reference that the distribution models hand down, the subclass number, and the
// links that bind to the distribution models' members. The power-law and LHHW rates state their
// equations (reactions/kinetics/powerlaw_rate.cpp, lhhw_rate.cpp, with what both share in
// rate_terms.h); the other types' statements and equations come with their own kinetics.

#include "frame/frame.h"
#include "reactions/config/structures.h"
#include "reactions/support/calckeq.h"
#include "reactions/support/support_types.h"
#include "types/types.h"

class ZQ_ARTRXNCFGMODEL;
class ZQ_ARTCLSDISTUNION;
class ZQ_MF2CONC;

namespace kinetics {
// An empty set, sized over while nothing better exists; never filled.
VESSMOD_API ZQ_Set& noSet();
// A set of the record of a rate sub-model's reaction, for sizing an array over it: an empty
// set while there is no such record.
template <class M>
ZQ_Set& recordSet(M& m, ZQ_STRINGSET ZQ_ARTRXNPARAMUNION::*set) {
    ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(m);
    return rp ? static_cast<ZQ_Set&>(rp->*set) : noSet();
}
// The component list of the configuration a reference names, for sizing an array over it: an
// empty set while the reference names none.
VESSMOD_API ZQ_Set& configComponents(ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNCFG>& cfg);
}  // namespace kinetics

// The rate of one reaction of class "PowerLaw"; the optional element of the distribution
// model's POWERLAW. States the rate constant, the concentrations in the reaction's own units,
// the component power terms and driving forces, and the rate.
class VESSMOD_API ZQ_POWERLAWRXNRATE : public frame::Frame<ZQ_POWERLAWRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_POWERLAWRXNRATE)
#define FRAME_ROWS "reactions/kinetics/powerlawrxnrate.rows"
#include "frame/rows.h"
    void leadingAssignments(const frame::Assignments& a);
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// The rate of one reaction of class "LHHW"; the optional element of the distribution model's
// LHHW. A power-law rate divided by an adsorption expression.
class VESSMOD_API ZQ_LHHWRXNRATE : public frame::Frame<ZQ_LHHWRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_LHHWRXNRATE)
#define FRAME_ROWS "reactions/kinetics/lhhwrxnrate.rows"
#include "frame/rows.h"
    void leadingAssignments(const frame::Assignments& a);
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// The rate of one reaction of class "GLHHW"; the optional element of the distribution model's
// GLHHW: a power-law driving force over the adsorption expression of the reaction's class and
// subclass, with its equilibrium-constant sub-model when the reverse constant is automatic.
class VESSMOD_API ZQ_GLHHWRXNRATE : public frame::Frame<ZQ_GLHHWRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_GLHHWRXNRATE)
#define FRAME_ROWS "reactions/kinetics/glhhwrxnrate.rows"
#include "frame/rows.h"
    void leadingAssignments(const frame::Assignments& a);
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// The rate of one reaction of class "Equil"; the optional element of the distribution model's
// EQUIL.
// It holds the reaction at equilibrium in a steady-state run and drives its rate by the
// distance from equilibrium otherwise, on concentrations or on activities.
class VESSMOD_API ZQ_EQUILRXNRATE : public frame::Frame<ZQ_EQUILRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_EQUILRXNRATE)
#define FRAME_ROWS "reactions/kinetics/equilrxnrate.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// The rate of one reaction of class "Custom"; the optional element of the distribution model's
// CUSTOM. It writes the rate in the power-law frame, times CUSTOMTERM (fixed at 1), and on
// request of the reaction's custom record the phase quantities a user's rate expression can
// refer to (reactions/kinetics/custom_rate*.cpp).
class VESSMOD_API ZQ_CUSTOMRXNRATE : public frame::Frame<ZQ_CUSTOMRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_CUSTOMRXNRATE)
#define FRAME_ROWS "reactions/kinetics/customrxnrate.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);

    // Products over the reaction record's forward active components, in set order, leaving out
    // the one at position `skip` (none when negative or past the end): BAR_TO_N_M2^EXPONENT(i),
    // and the current COMPDRVFORCETERM(i). Not a number while a factor does not exist.
    double PressureUnitScale(int skip);
    double DrivingForceProduct(int skip);

private:
    // Topics of the statements: the phase quantities, then the rate of a "Custom" reaction.
    template <class Pass>
    void phaseQuantities(Pass& p, ZQ_ARTRXNPARAMUNION& rp);
    template <class Pass>
    void rate(Pass& p, ZQ_ARTRXNPARAMUNION& rp);
};

// The adsorption expression of one subclass of a "GLHHW" class; an element of the class
// distribution model's GLHHW. Every generalised-LHHW rate of that class and subclass divides
// by its ADSEXPRESS, scaled by ADSSCALE.
class VESSMOD_API ZQ_GLHHWCLSDIST : public frame::Frame<ZQ_GLHHWCLSDIST, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_GLHHWCLSDIST)
#define FRAME_ROWS "reactions/kinetics/glhhwclsdist.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
    // The adsorption record CLSPARAM(ICLS).GLHHW(ISUBCLS) of the configuration, or null.
    ZQ_GLHHWCLSPARAM* classRecord();
};

// The links above name the reaction-set models' types; whoever builds these models needs them whole.
#include "reactions/config/config_models.h"
