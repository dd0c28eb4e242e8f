#pragma once
// The heat-of-reaction and concentration sub-models of a reaction set, as far as their holders
// use them: the members that the configuration and reaction-set models assign or equate, and
// the links that bind to those models' members. Their own statements and equations come with
// the equilibrium, heat and concentration models.

#include "frame/frame.h"
#include "reactions/config/structures.h"
#include "types/types.h"

class ZQ_ARTRXNCFGMODEL;

// Heats of reaction of one configuration; the optional element of the configuration model's
// CALCDHRXN.
class VESSMOD_API ZQ_CALCDHRXN : public frame::Frame<ZQ_CALCDHRXN, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_CALCDHRXN)
#define FRAME_ROWS "reactions/support/calcdhrxn.rows"
#include "frame/rows.h"
};

// Concentration of one phase in one basis; an element of the reaction-set model's DRVFORCE.
class VESSMOD_API ZQ_MF2CONC : public frame::Frame<ZQ_MF2CONC, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_MF2CONC)
#define FRAME_ROWS "reactions/support/mf2conc.rows"
#include "frame/rows.h"
};

// Feeds each concentration converter from its phase; held by value by the reaction-set model.
class VESSMOD_API ZQ_CALCCONC : public frame::Frame<ZQ_CALCCONC, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_CALCCONC)
#define FRAME_ROWS "reactions/support/calcconc.rows"
#include "frame/rows.h"
};

// The links above name the configuration models' type; whoever builds these models needs it whole.
#include "reactions/config/config_models.h"
