// The vessel's script answer and the order of its statement topics.

#include "vessel/vessmod.h"

#include "vessel/script_registry.h"

const char16_t* ZQ_VESSMOD::Script(const char16_t* name, int flag) { return vessmod::ScriptRegistry(name, flag); }

// One walk for both passes, the topics in the order of their groups (vessmod.h: numbering).
template <class Pass>
void ZQ_VESSMOD::statements(Pass& p) {
    connectionsI(p);
    connectionsII(p);
    solidsPhasesMixture(p);
    volumesEnthalpy(p);
    ventPressure(p);
    heatInput(p);
    reactionConnections(p);
    reactionRates(p);
    feeds(p);
    holdupsOverflow(p);
    balances(p);
    outlets(p);
}

FRAME_STATEMENTS(ZQ_VESSMOD, statements)

FRAME_DEFINE(ZQ_VESSMOD)
