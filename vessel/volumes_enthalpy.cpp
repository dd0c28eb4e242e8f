// Groups 193 to 200, statements 151 to 172.
//
// Volumes, mixture enthalpy and the temperature trackers.

#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::volumesEnthalpy(Pass& p) {
    const auto phases = [&] { return p.read(VALIDPHASES); };

    // No catalyst: the active volume is the pot's.
    p.equation(151, 193, residual(var(VCAT)));
    p.equation(152, 194, var(VACT) + (var(VCAT) - var(V)));
    // The pot is the vapour's, the liquid's, or shared by the two.
    if (is("Vapor-Only", phases())) {
        p.equation(153, 195, var(V) - (var(VV) + var(VCAT)));
        p.equation(154, 195, var(VV) * var(RHOV) - var(M));
        p.equation(155, 195, residual(var(VL)));
    } else if (oneOf(phases(), {"Liquid-FreeWater", "Liquid-Only"})) {
        p.equation(156, 195, var(V) - (var(VL) + var(VCAT)));
        p.equation(157, 195, var(VL) * var(RHOL) - var(M));
        p.equation(158, 195, residual(var(VV)));
    } else {
        p.equation(159, 195, var(V) - (var(VV) + var(VL) + var(VCAT)));
        p.equation(160, 195, var(VV) * var(RHOV) - var(M) * var(VF));
        p.equation(161, 195, var(VL) * var(RHOL) - var(M) * var(LF));
    }
    p.equation(162, 196, residual(var(VS)));

    // The mixture's molar enthalpy from its phases.
    if (is("Vapor-Only", phases())) {
        p.equation(163, 197, var(H) - var(HV));
    } else if (is("Liquid-Only", phases())) {
        p.equation(164, 197, var(H) - var(HL));
    } else if (is("Liquid-FreeWater", phases())) {
        p.equation(165, 197, var(HL) - (var(BETA) * var(HL1) + (1 - var(BETA)) * var(HL2)));
        p.equation(166, 197, var(H) - var(HL));
    } else if (is("Vapor-Liquid", phases())) {
        p.equation(167, 197, var(H) - (var(LF) * var(HL) + var(VF) * var(HV)));
    } else if (oneOf(phases(), {"Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"})) {
        p.equation(168, 197, var(HL) - (var(BETA) * var(HL1) + (1 - var(BETA)) * var(HL2)));
        p.equation(169, 197, var(H) - (var(LF) * var(HL) + var(VF) * var(HV)));
    }
    // The specific enthalpy in MJ/kg from the molar one in GJ/kmol.
    p.equation(170, 198, var(HM) - var(H) * 1000 / var(MW));

    // TMAX rises to a higher temperature and TMIN falls to a lower one, each at the gain times
    // the difference, per model time unit; otherwise they stay.
    p.equation(171, 199, der(TMAX) - max(var(K_TEMPLIM) * (var(T) - var(TMAX)), 0));
    p.equation(172, 200, der(TMIN) - min(var(K_TEMPLIM) * (var(T) - var(TMIN)), 0));
}

FRAME_STATEMENTS(ZQ_VESSMOD, volumesEnthalpy)
