// Continuous feeds and the flash of each feed without phase equilibrium (groups 211 and 212).

#include "procedures/vessel_procs.h"
#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::feeds(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& connections = IN_F.ConnectionSet.contents();
    // Without phase equilibrium every feed is taken apart on its own: with salts, first into
    // its solid part and the moisture, from the connection's composition.
    if (!is("No", p.read(PHASEEQUILIBRIUM)) || connections.SetSize() == 0) return;
    for (const SetKey c : keys(connections)) {
        if (!p.read(INCLSALTS)) continue;
        ZQ_MATERIALPORT* port = p.at(IN_F.CONNECTION, c.text());
        if (!port) return;
        p.procedure(proc<ZQProc_PSOLSPLT>, {300, 212, 370216464, 0}, [&](Binder& b) {
            b.array(port->Z, port->ComponentList.contents())(INCLSALTS);
            b.row(ZS_NE, c.str(), components).row(ZM_NE, c.str(), components)(p.at(SFNE, c.text()));
        });
    }
}

FRAME_STATEMENTS(ZQ_VESSMOD, feeds)
