#pragma once
// The concentration, equilibrium-constant and heat-of-reaction sub-models of a reaction set:
// each concentration converter turns the mole fractions of one phase into concentrations in
// one of ten bases, the driver feeds every converter the state of its phase, and the
// heat-of-reaction sub-model gives the configuration model its heats of reaction.

#include "frame/frame.h"
#include "reactions/config/structures.h"
#include "reactions/support/calckeq.h"
#include "reactions/support/support_types.h"
#include "types/types.h"

class ZQ_ARTRXNCFGMODEL;

// Heats of reaction of one configuration; the optional element of the configuration model's
// CALCDHRXN.
class VESSMOD_API ZQ_CALCDHRXN : public frame::Frame<ZQ_CALCDHRXN, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_CALCDHRXN)
#define FRAME_ROWS "reactions/support/calcdhrxn.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// Concentration of one phase in one basis; an element of the reaction-set model's DRVFORCE.
class VESSMOD_API ZQ_MF2CONC : public frame::Frame<ZQ_MF2CONC, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_MF2CONC)
#define FRAME_ROWS "reactions/support/mf2conc.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// Feeds each concentration converter from its phase; held by value by the reaction-set model.
class VESSMOD_API ZQ_CALCCONC : public frame::Frame<ZQ_CALCCONC, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_CALCCONC)
#define FRAME_ROWS "reactions/support/calcconc.rows"
#include "frame/rows.h"
    template <class Pass>
    void statements(Pass& p);
};

// The links above name the configuration models' type; whoever builds these models needs it whole.
#include "reactions/config/config_models.h"
