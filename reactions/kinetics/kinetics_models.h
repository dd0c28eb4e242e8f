#pragma once
// The rate sub-models of one reaction and the class-level adsorption sub-model, as far as their
// holders use them: the configuration reference that the distribution models hand down, the
// subclass number, and the links that bind to the distribution models' members. Their own
// statements and equations come with the kinetics of each type.

#include "frame/frame.h"
#include "reactions/config/structures.h"
#include "reactions/support/support_types.h"
#include "types/types.h"

class ZQ_ARTRXNCFGMODEL;
class ZQ_ARTCLSDISTUNION;
class ZQ_MF2CONC;

// The rate of one reaction of class "PowerLaw"; the optional element of the distribution
// model's POWERLAW.
class VESSMOD_API ZQ_POWERLAWRXNRATE : public frame::Frame<ZQ_POWERLAWRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_POWERLAWRXNRATE)
#define FRAME_ROWS "reactions/kinetics/powerlawrxnrate.rows"
#include "frame/rows.h"
};

// The rate of one reaction of class "LHHW"; the optional element of the distribution model's LHHW.
class VESSMOD_API ZQ_LHHWRXNRATE : public frame::Frame<ZQ_LHHWRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_LHHWRXNRATE)
#define FRAME_ROWS "reactions/kinetics/lhhwrxnrate.rows"
#include "frame/rows.h"
};

// The rate of one reaction of class "GLHHW"; the optional element of the distribution model's
// GLHHW.
class VESSMOD_API ZQ_GLHHWRXNRATE : public frame::Frame<ZQ_GLHHWRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_GLHHWRXNRATE)
#define FRAME_ROWS "reactions/kinetics/glhhwrxnrate.rows"
#include "frame/rows.h"
};

// The rate of one reaction of class "Equil"; the optional element of the distribution model's
// EQUIL.
class VESSMOD_API ZQ_EQUILRXNRATE : public frame::Frame<ZQ_EQUILRXNRATE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_EQUILRXNRATE)
#define FRAME_ROWS "reactions/kinetics/equilrxnrate.rows"
#include "frame/rows.h"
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

    // The reaction record IRXNCFG.RXNPARAM(IRXN), looked up afresh; null while the reference,
    // the link or the element does not exist.
    ZQ_ARTRXNPARAMUNION* reactionRecord();
    // Products over the reaction record's forward active components, in set order, leaving out
    // the one at position `skip` (none when negative or past the end): BAR_TO_N_M2^EXPONENT(i),
    // and the current COMPDRVFORCETERM(i). Not a number while a factor does not exist.
    double PressureUnitScale(int skip);
    double DrivingForceProduct(int skip);

private:
    // A set of the reaction record, or an empty one while there is none.
    ZQ_Set& recordSet(ZQ_STRINGSET ZQ_ARTRXNPARAMUNION::*set);
    // Topics of the statements: the phase quantities, then the rate of a "Custom" reaction.
    template <class Pass>
    void phaseQuantities(Pass& p, ZQ_ARTRXNPARAMUNION& rp);
    template <class Pass>
    void rate(Pass& p, ZQ_ARTRXNPARAMUNION& rp);
};

// The adsorption expression of one subclass of a "GLHHW" class; an element of the class
// distribution model's GLHHW.
class VESSMOD_API ZQ_GLHHWCLSDIST : public frame::Frame<ZQ_GLHHWCLSDIST, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_GLHHWCLSDIST)
#define FRAME_ROWS "reactions/kinetics/glhhwclsdist.rows"
#include "frame/rows.h"
};

// The links above name the reaction-set models' types; whoever builds these models needs them whole.
#include "reactions/config/config_models.h"
