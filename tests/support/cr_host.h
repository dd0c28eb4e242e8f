#pragma once
// A test-only holder of one custom rate model, standing in for the reaction's distribution
// model and the reaction-set model above it: it owns every member the rate model's links reach
// (state, per-phase and per-reaction arrays, one concentration converter, one configuration
// model) and the rate model as CUSTOM(1), and hands its configuration down to both sub-models
// (library testmodel, type CRHOST). The reaction is named on the holder's IRXN.

#include "frame/frame.h"
#include "reactions/config/config_models.h"

class CR_HOST : public frame::Frame<CR_HOST, ZQ_GENERICMODEL> {
    FRAME_TYPE(CR_HOST)
#define FRAME_ROWS "support/cr_host.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};
