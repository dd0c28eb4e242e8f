#pragma once
// The batch vessel ZQ_VESSMOD, the block the host creates through the library's unprefixed
// entry points: a batch charge, optional continuous feeds, a vent, a condensed-phase draw and
// the final product, with its holdups, heating and phase behaviour, and its optional
// property, flash, user-kinetics and reaction-set sub-models as arrays over hidden index sets.
//
// Its members, their registration, array sizing and destruction come from vessel/vessmod.rows.
// Its statements are split by topic, one file each (connections_1.cpp to outlets.cpp), and
// `statements` (vessmod.cpp) walks the topics in the order of their groups.
//
// Numbering. An equation statement carries a number n and a group g: p.equation(n, g, ...),
// p.connect(n, g, ...), p.procedure(proc<...>, {n, g, id, flag}, ...). Its equations are named
// ZQ_Eqn<n> (a procedure's take it as their base name) and lie in group base + g, base being
// the vessel's group base (the dump shows the absolute group and g as its offset). A few
// statements carry a label instead (EnergyBalance, QCalc_...); a run-time condition k is named
// ZQ_If<k>. The groups run from 76 to 240 and the numbers from 1 to 379, both rising from topic
// to topic: each group belongs to one topic, each number to one statement, and the first line
// of each topic file gives its range of both. A new statement takes a number that no other
// statement uses (the vessel's tests check names, and report one that two statements give).
// The assignment pass numbers its statements by their ordinals, a(member, value, n): 1 to 157
// the globals' defaults (assignments_globals.cpp), 158 to 182 the hidden sets, 183 to 517 the
// rest, in the ranges that assignments() lists.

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
    // Topics of the assignment pass, in statement order, and their files.
    void ownDefaults(const frame::Assignments& a);          // assignments.cpp
    void phaseDefaults(const frame::Assignments& a);        // assignments.cpp
    void handDowns(const frame::Assignments& a);            // assignments_handdown.cpp
    void optionSpecifications(const frame::Assignments& a); // assignments.cpp
    void reactionSets(const frame::Assignments& a);         // assignments_handdown.cpp
    void userKineticsLayout(const frame::Assignments& a);   // assignments_handdown.cpp
    void finalSpecifications(const frame::Assignments& a);  // assignments.cpp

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

    // The topics of the statements, in the order of their groups, and their files.
    template <class Pass>
    void connectionsI(Pass& p);  // connections_1.cpp
    template <class Pass>
    void connectionsII(Pass& p);  // connections_2.cpp
    template <class Pass>
    void solidsPhasesMixture(Pass& p);  // solids_phases_mixture.cpp
    template <class Pass>
    void volumesEnthalpy(Pass& p);  // volumes_enthalpy.cpp
    template <class Pass>
    void ventPressure(Pass& p);  // vent_pressure.cpp
    template <class Pass>
    void heatInput(Pass& p);  // heat_input.cpp
    template <class Pass>
    void reactionConnections(Pass& p);  // reactions.cpp
    template <class Pass>
    void reactionRates(Pass& p);  // reactions.cpp
    template <class Pass>
    void feeds(Pass& p);  // feeds.cpp
    template <class Pass>
    void holdupsOverflow(Pass& p);  // holdups_overflow.cpp
    template <class Pass>
    void balances(Pass& p);  // balances.cpp
    template <class Pass>
    void outlets(Pass& p);  // outlets.cpp
};
