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

    // ---- the assignment pass (vessel/assignments*.cpp) ----
    // The flowsheet globals' defaults, once, before the first hidden-set sweep.
    void leadingAssignments(const frame::Assignments& a);
    // The hidden index sets of the optional sub-models and user-sized arrays, in both sweeps.
    void hiddenSets(const frame::HiddenSets& h);
    // The vessel's defaults, bounds and specifications and what it hands to its sub-models
    // and structures, in statement order.
    void assignments(const frame::Assignments& a);

    // The inlet connection the pressure controller manipulates, as a position in
    // IN_F.ConnectionSet: the connection `pcfeed` names exactly, else the only one it names
    // ignoring case; -1 when it names none (or two, ignoring case): then no feed is controlled.
    // The assignment pass and the equations both decide by it, so they agree on one feed.
    int controlledFeed(const char* pcfeed) const;

    // The phase layouts by VALIDPHASES, the first that matches (letter case ignored): the
    // reaction-set phase flags and the user-kinetics layout choose their statements by it.
    // "Solid-Only", and anything else, has none.
    enum class PhaseLayout { VaporOnly, LiquidOnly, LiquidFreeWater, VaporLiquid, ThreePhase, None };
    static PhaseLayout phaseLayout(const char* validPhases);

private:
    // Topics of the assignment pass, in statement order.
    void ownDefaults(const frame::Assignments& a);           // 183 to 342
    void phaseDefaults(const frame::Assignments& a);         // 343 to 420
    void handDowns(const frame::Assignments& a);             // 421 to 426
    void optionSpecifications(const frame::Assignments& a);  // 427 to 432
    void reactionSets(const frame::Assignments& a);          // 433 to 466
    void userKineticsLayout(const frame::Assignments& a);    // 467 to 509
    void finalSpecifications(const frame::Assignments& a);   // 510 to 517

    // The port of the k-th connection of the inlet or the draw multiport, in its set's order;
    // null, and the pass stopped naming it, when it does not exist.
    template <class Pass>
    ZQ_MATERIALPORT* feedPort(Pass& p, int k) {
        return p.at(IN_F.CONNECTION, frame::SetKey(IN_F.ConnectionSet.contents(), k));
    }
    template <class Pass>
    ZQ_MATERIALPORT* drawPort(Pass& p, int k) {
        return p.at(OUT_D.CONNECTION, frame::SetKey(OUT_D.ConnectionSet.contents(), k));
    }

    // The topics of the statements, in the order of their groups.
    template <class Pass>
    void connectionsI(Pass& p);  // groups 76 to 134
    template <class Pass>
    void connectionsII(Pass& p);  // groups 135 to 187
    template <class Pass>
    void solidsPhasesMixture(Pass& p);  // groups 188 to 192
    template <class Pass>
    void volumesEnthalpy(Pass& p);  // groups 193 to 200
    template <class Pass>
    void ventPressure(Pass& p);  // groups 201 to 204
    template <class Pass>
    void heatInput(Pass& p);  // groups 205 to 207
    template <class Pass>
    void reactionConnections(Pass& p);  // groups 208 and 209
    template <class Pass>
    void reactionRates(Pass& p);  // group 210
    template <class Pass>
    void feeds(Pass& p);  // groups 211 and 212
    template <class Pass>
    void holdupsOverflow(Pass& p);  // groups 213 to 225
    template <class Pass>
    void balances(Pass& p);  // groups 226 to 228
    template <class Pass>
    void outlets(Pass& p);  // groups 229 to 240
};
