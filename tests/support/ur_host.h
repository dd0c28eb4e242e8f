#pragma once
// A test-only host of the user-kinetics bridge, standing in for the vessel: it owns the
// holdups, mole weights and densities that the bridge's external links reach, and one
// element USR(1,1) of a two-index sub-model array, which it sets to the stage-column
// convention (library testmodel, type URHOST).

#include "frame/frame.h"
#include "reactions/kinetics/user_reaction.h"

class UR_HOST : public frame::Frame<UR_HOST, ZQ_GENERICMODEL> {
    FRAME_TYPE(UR_HOST)
#define FRAME_ROWS "support/ur_host.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};
