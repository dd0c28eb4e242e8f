#pragma once
// The batch vessel ZQ_VESSMOD, the block the host creates through the library's unprefixed
// entry points: a batch charge, optional continuous feeds, a vent, a condensed-phase draw and
// the final product, with its holdups, heating and phase behaviour, and its optional
// property, flash, user-kinetics and reaction-set sub-models as arrays over hidden index sets.
//
// Its members, their registration, array sizing and destruction come from vessel/vessmod.rows.
// Its statements are split by topic, one file each, walked in the order of their groups.

#include "flash/chemistry.h"
#include "flash/eflash.h"
#include "flash/flash2.h"
#include "flash/flash3.h"
#include "frame/frame.h"
#include "properties/property_models.h"
#include "reactions/config/config_models.h"
#include "reactions/config/structures.h"
#include "reactions/kinetics/user_reaction.h"
#include "types/ports.h"
#include "types/types.h"

class VESSMOD_API ZQ_VESSMOD : public frame::Frame<ZQ_VESSMOD, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_VESSMOD)
#define FRAME_ROWS "vessel/vessmod.rows"
#include "frame/rows.h"

    // The vessel alone answers the host's script requests, from its script table.
    const char16_t* Script(const char16_t* name, int flag) override;

    template <class Pass>
    void statements(Pass& p);

private:
    // The topics of the statements, in the order of their groups.
    template <class Pass>
    void solidsPhasesMixture(Pass& p);  // groups 188 to 192
    template <class Pass>
    void heatInput(Pass& p);  // groups 205 to 207
    template <class Pass>
    void feeds(Pass& p);  // groups 211 and 212
    template <class Pass>
    void holdupsOverflow(Pass& p);  // groups 213 to 225
};
