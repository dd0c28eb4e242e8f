// Groups 205 to 207, statements 186 to 199 and the QCalc_ labels.
//
// Heat input and temperature control, the pot's volume or pressure, the component mole
// weights.

#include "procedures/vessel_procs.h"
#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::heatInput(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    // The duty, by the shortcut's thermal specification; the detailed mode has none.
    if (is("Shortcut", p.read(HTTRANSMODE))) {
        const char* thermal = p.read(THERMALSPECSHORTCUT);
        if (is("Temperature", thermal)) {
            if (is("Calculated", p.read(PRESTYPE))) {
                // With the pressure free the temperature is held and the energy balance gives the duty.
                p.equation(186, 205, var(T) - var(TR));
            } else {
                // A PID controller on the temperature, its time constants in seconds (so its
                // derivatives are per second: divided by the seconds per model time unit), the
                // temperature filtered over 1e-05 s; the duty is its output per kilogram held.
                const auto perSecond = [&] { return 1 / var(TIMESCALER); };
                p.equation(187, 205, var(TC_PROPTERM) - var(TC_GAIN) * (var(T) - var(TR)));
                p.equation(188, 205,
                           var(TC_INTTIME) * der(TC_INTTERM) * perSecond() - var(TC_GAIN) * (var(T) - var(TR)));
                p.equation(189, 205, 1e-05 * (der(TC_PV) * perSecond()) + (var(TC_PV) - var(T)));
                p.equation(190, 205,
                           var(TC_DERIVTERM) - var(TC_GAIN) * var(TC_DERTIME) * (der(TC_PV) * perSecond()));
                p.equation("QCalc_TC", 205,
                           -(var(Q) + 0.001 * (var(MM) * (var(TC_PROPTERM) + var(TC_INTTERM) + var(TC_DERIVTERM)) *
                                               var(p.link(KW_TO_GJ_HR)))));
            }
        } else if (is("Duty", thermal)) {
            p.equation("QCalc_Duty", 205, var(Q) - var(QR));
        } else if (is("Coolant temperature", thermal)) {
            p.equation("QCalc_Cool", 205,
                       var(Q) - var(UCOOL) * var(ACOOL) * ((var(TCOOL) - var(T)) * var(p.link(KW_TO_GJ_HR))));
        } else if (is("User Subroutine", thermal)) {
            // The clock of hours the user's routine reads.
            p.equation(194, 205, -1.0 + der(T_HRS) * (3600 / var(TIMESCALER)));
            // The user's heat-flux routine gives the duty. Its parameter and profile vectors
            // run over 1 to their counts as they stand now; a count of 0 or less is an empty
            // vector.
            p.procedure(proc<ZQProc_PVMQFLUX_USER>, {"QCalc_User", 205, 370203696, 0}, [&](Binder& b) {
                b(BLOCKID)(T)(P).array(Z, components)(M)(VF)(BETA)(RHOM)(HM)(MW)(VV)(VL)(VS)(T_HRS);
                b.upTo(QINTPARM, p.read(NINTQ)).upTo(QRELPARM, p.read(NRELQ))(NIQWK)(NRQWK);
                b(Q).upTo(PROFVAL, p.read(NPROFV));
            });
        }
    } else {
        p.equation(196, 205, residual(var(Q)));
    }

    // A calculated pressure leaves the volume given; otherwise the pressure is.
    if (is("Calculated", p.read(PRESTYPE))) p.equation(197, 206, var(V) - var(VR));
    else p.equation(198, 206, var(P) - var(PR));

    // The component mole weights, in every vessel.
    p.procedure(proc<ZQProc_PMOLWEIGHTS>, {199, 207, 370200560, 0}, [&](Binder& b) { b.array(MWC, components); });
}

FRAME_STATEMENTS(ZQ_VESSMOD, heatInput)
