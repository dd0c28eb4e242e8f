#pragma once
// A test-only block that holds one equilibrium-constant sub-model the way a rate sub-model
// does: the optional element of EQUILCALC, always present here, handed the block's
// configuration, with exactly the ten members its links reach. The class-distribution and
// configuration-model arrays stay empty (nothing of the sub-model reads them); KEQ and LNKEQ
// run over the configuration's reactions with the reaction-set model's bounds. No equations.

#include "frame/frame.h"
#include "reactions/support/support_models.h"

class KEQHOST : public frame::Frame<KEQHOST, ZQ_GENERICMODEL> {
    FRAME_TYPE(KEQHOST)
#define FRAME_ROWS "reactions/model/keqhost.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};
