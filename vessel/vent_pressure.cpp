// Groups 201 to 204, statements 173 to 185, run-time conditions 21 and 22.
//
// The vent, the bookkeeping over the inlets, the pressure controller and the cumulative duty.

#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::ventPressure(Pass& p) {
    // The vent: nothing leaves while OUT_V is not connected. At a fixed pressure a proportional
    // controller on the vapour fraction sets the flow, limited to 0..FNMAX holdups per hour; at
    // a calculated pressure a valve opens at P_VENTOPEN and closes at P_VENTCLOSE. The valve's
    // state VENT_ISOPEN ramps over 0.1 % of the pressure about the set pressure it is heading
    // for, so the switch of "ZQ_If22" at 0.5 lies just above that pressure.
    if (p.read(OUT_V.IsConnected)) {
        if (is("Fixed", p.read(PRESTYPE))) {
            p.equation(173, 201,
                       var(FV_VENT) -
                           min(var(FNMAX), max(0, 3600 * (var(VFC_GAIN) * (var(VF) - var(VFC_SP))))) * var(MM) /
                               var(MWV));
        } else {
            p.runtimeIf(
                21, less(var(P), max(var(P_VENTOPEN), var(P_VENTCLOSE))),
                [&] { p.equation(174, 201, residual(var(FV_VENT))); },
                [&] {
                    p.equation(175, 201,
                               var(FV_VENT) - var(K_VENT) * (var(P) - min(var(P_VENTOPEN), var(P_VENTCLOSE))) *
                                                  var(VENT_ISOPEN));
                });
            p.runtimeIf(
                22, greater(var(VENT_ISOPEN), 0.5),
                [&] {
                    p.equation(176, 201,
                               var(VENT_ISOPEN) - min(max(0, 1000.0 * (var(P) - var(P_VENTCLOSE)) / var(P)), 1));
                },
                [&] {
                    p.equation(177, 201,
                               var(VENT_ISOPEN) - min(max(0, 1000.0 * (var(P) - var(P_VENTOPEN)) / var(P)), 1));
                });
        }
    } else {
        p.equation(178, 201, residual(var(FV_VENT)));
    }

    // Every inlet connection's state reaches one equation, so that none of them is left out of
    // the system the host solves.
    const ZQ_SetValue& feeds = IN_F.ConnectionSet.contents();
    p.equation(179, 202, var(PORTDUMMY) - var(TESTINGDLL) * sum(feeds, [&](int k) {
                             ZQ_MATERIALPORT* port = feedPort(p, k);
                             return var(port, &ZQ_MATERIALPORT::T) + var(port, &ZQ_MATERIALPORT::P) +
                                    (var(port, &ZQ_MATERIALPORT::V) + var(port, &ZQ_MATERIALPORT::F));
                         }));

    // The pressure controller drives the mass flow of the one feed PCFEED names, when the
    // pressure is calculated: the gain per pascal and second, the time constants in seconds,
    // the pressure filtered over an hour, the output limited to 0..PC_FM_MAX.
    const int controlled = controlledFeed(p.read(PCFEED));
    if (controlled >= 0 && is("Calculated", p.read(PRESTYPE))) {
        ZQ_REALPARAMETER* barToPa = p.link(BAR_TO_N_M2);
        ZQ_REALPARAMETER* hourToS = p.link(HR_TO_S);
        const auto perHour = [&] { return 3600 / var(TIMESCALER); };
        p.equation(180, 203,
                   var(PC_PROPTERM) - var(PC_GAIN) * var(barToPa) * (var(hourToS) * (var(P) - var(PC_SP))));
        p.equation(181, 203,
                   0.0002777777777777778 * (var(PC_INTTIME) * der(PC_INTTERM) * perHour()) -
                       var(PC_GAIN) * var(barToPa) * (var(hourToS) * (var(P) - var(PC_SP))));
        p.equation(182, 203, der(PC_PV) * perHour() + (var(PC_PV) - var(P)));
        p.equation(183, 203,
                   var(PC_DERIVTERM) - var(PC_GAIN) * var(barToPa) *
                                           (var(hourToS) * (0.0002777777777777778 * var(PC_DERTIME)) *
                                            (der(PC_PV) * perHour())));
        p.equation(184, 203,
                   var(p.at(FM_FEED, SetKey(feeds, controlled))) -
                       min(max(var(PC_PROPTERM) + var(PC_INTTERM) + var(PC_DERIVTERM), 0), var(PC_FM_MAX)));
    }

    // The heating duty accumulates per hour.
    p.equation(185, 204, der(QCUM) * (3600 / var(TIMESCALER)) - var(Q));
}

FRAME_STATEMENTS(ZQ_VESSMOD, ventPressure)
