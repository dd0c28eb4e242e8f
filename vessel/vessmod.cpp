// The vessel's script answer and the order of its statement topics.

#include "vessel/vessmod.h"

#include "vessel/script_registry.h"

const char16_t* ZQ_VESSMOD::Script(const char16_t* name, int flag) { return vessmod::ScriptRegistry(name, flag); }

// One walk for both passes. The groups from 76 to 240 belong to the topics in this order.
template <class Pass>
void ZQ_VESSMOD::statements(Pass& p) {
    connectionsI(p);         // 76 to 134
    connectionsII(p);        // 135 to 187
    solidsPhasesMixture(p);  // 188 to 192
    volumesEnthalpy(p);      // 193 to 200
    ventPressure(p);         // 201 to 204
    heatInput(p);            // 205 to 207
    reactionConnections(p);  // 208 and 209
    reactionRates(p);        // 210
    feeds(p);                // 211 and 212
    holdupsOverflow(p);      // 213 to 225
    balances(p);             // 226 to 228
    outlets(p);              // 229 to 240
}

FRAME_STATEMENTS(ZQ_VESSMOD, statements)

FRAME_DEFINE(ZQ_VESSMOD)
