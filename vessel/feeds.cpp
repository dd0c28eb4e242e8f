// Groups 211 and 212, statements 294 to 312.
//
// Continuous feeds and the flash of each feed without phase equilibrium.

#include <string>

#include "frame/lists.h"
#include "procedures/phase_property_procs.h"
#include "procedures/vessel_procs.h"
#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::feeds(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& connections = IN_F.ConnectionSet.contents();

    // Every feed's mole weight and mass flow; its molar flow is the connection's, but for the
    // feed the pressure controller drives and for feeds whose mass flow is given instead.
    const int controlled = controlledFeed(p.read(PCFEED));
    for (const SetKey c : keys(connections)) {
        ZQ_MATERIALPORT* port = p.at(IN_F.CONNECTION, c);
        if (!port) return;
        // The feed's fractions go to routines and balances by position among the vessel's
        // components: a feed listing other components, or the same in another order, would
        // pair them wrongly.
        const ZQ_SetValue& own = port->ComponentList.contents();
        if (!sameList(own, components)) {
            p.missing("IN_F connection " + c.str() + " lists the components " + listed(own) +
                      ", not the vessel's " + listed(components));
            return;
        }
        p.procedure(proc<ZQProc_PMOLWEIGHT>, {294, 211, 370214672, 0},
                    [&](Binder& b) { b.array(port->Z, own)(p.at(MW_FEED, c)); });
        p.equation(295, 211, var(p.at(FM_FEED, c)) - var(p.at(F_FEED, c)) * var(p.at(MW_FEED, c)));
        if (c.index() != controlled)
            if (ZQ_LOGICALPARAMETER* inletFlow = p.at(USEINLETFEEDFLOW, c); inletFlow && p.read(*inletFlow))
                p.equation(296, 211, var(p.at(F_FEED, c)) - var(port->F) * var(port->AV));
    }

    // Without phase equilibrium every feed is flashed on its own, and enters the vessel's
    // vapour and liquid apart.
    if (!is("No", p.read(PHASEEQUILIBRIUM))) return;
    for (const SetKey c : keys(connections))
        p.equation(297, 212, var(p.at(FV_NE, c)) - var(p.at(VFNE, c)) * var(p.at(F_FEED, c)));
    for (const SetKey c : keys(connections))
        p.equation(298, 212, var(p.at(FL_NE, c)) - var(p.at(LFNE, c)) * var(p.at(F_FEED, c)));
    for (const SetKey c : keys(connections))
        p.equation(299, 212, var(p.at(IN_F.CONNECTION, c), &ZQ_MATERIALPORT::H) - var(p.at(H_NE, c)));
    if (connections.SetSize() == 0) return;
    for (const SetKey c : keys(connections)) {
        ZQ_MATERIALPORT* port = p.at(IN_F.CONNECTION, c);
        if (!port) return;
        // With salts, first into its solid part and the moisture, from the connection's
        // composition; without, no solid.
        if (p.read(INCLSALTS)) {
            p.procedure(proc<ZQProc_PSOLSPLT>, {300, 212, 370216464, 0}, [&](Binder& b) {
                b.array(port->Z, port->ComponentList.contents())(INCLSALTS);
                b.row(ZS_NE, c.str(), components).row(ZM_NE, c.str(), components)(p.at(SFNE, c.text()));
            });
        } else {
            p.equation(301, 212, residual(var(p.at(SFNE, c))));
            for (const SetKey i : keys(components)) p.equation(302, 212, residual(var(p.at(ZS_NE, c, i))));
        }
        // The feed's own flash at its temperature, pressure and composition.
        ZQ_PROPS_FLASH2* flash = p.at(PFLASH2NE_CONFEED, 1, c.str());
        if (!flash) return;
        p.connect(303, 212, &flash->T, &port->T);
        p.connect(304, 212, &flash->P, &port->P);
        const Common common(flash->ComponentList.contents(), port->ComponentList.contents());
        p.connect(305, 212, flash->Z, port->Z, common);
        for (const SetKey i : keys(components)) {
            p.equation(306, 212, var(p.at(flash->Y, i)) - var(p.at(Y_NE, c, i)));
            p.equation(307, 212, var(p.at(flash->X, i)) - var(p.at(X_NE, c, i)));
        }
        p.connect(308, 212, &flash->HL, p.at(HL_NE, c));
        p.connect(309, 212, &flash->HV, p.at(HV_NE, c));
        p.connect(310, 212, &flash->H, p.at(H_NE, c));
        p.connect(311, 212, &flash->LF, p.at(LFNE, c));
        p.connect(312, 212, &flash->VF, p.at(VFNE, c));
    }
}

FRAME_STATEMENTS(ZQ_VESSMOD, feeds)
