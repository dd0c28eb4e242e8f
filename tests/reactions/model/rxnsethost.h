#pragma once
// A test-only block that holds one reaction set the way the vessel holds each of its own: a
// reference to the configuration, and over the index {1} one configuration model and one
// reaction-set model, both handed that configuration, the reaction-set model with ICFG 1.
// It has no equations of its own.

#include "frame/frame.h"
#include "reactions/config/config_models.h"

class RXNSETHOST : public frame::Frame<RXNSETHOST, ZQ_GENERICMODEL> {
    FRAME_TYPE(RXNSETHOST)
#define FRAME_ROWS "reactions/model/rxnsethost.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};
