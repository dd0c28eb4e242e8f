#pragma once
// The two-phase flash sub-model: splits a mixture of given T, P and composition Z (or H or VF
// in place of T or P) into one vapour and one liquid with their fractions, compositions,
// K-values and properties. The split is written as equations (exact or smoothed phase
// existence) or as one flash routine call, as FLASHBASIS says; the properties come from the
// rigorous, local or polymer routines, as PROPMODE and POLYMERPROP say.

#include "frame/frame.h"
#include "types/types.h"

class VESSMOD_API ZQ_PROPS_FLASH2 : public frame::Frame<ZQ_PROPS_FLASH2, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_PROPS_FLASH2)
#define FRAME_ROWS "flash/flash2.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);

private:
    template <class Pass>
    void equationForm(Pass& p);
    template <class Pass>
    void procedureForm(Pass& p);
};
