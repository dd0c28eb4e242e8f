// Stand-in user heat-flux routine of the vessel.

#include "common/routine_support.h"

// (BLOCKID, T, P, Z, M, VF, BETA, RHOM, HM, MW, VV, VL, VS, T_HRS, QINTPARM, QRELPARM, NIQWK,
// NRQWK -> Q, PROFVAL): a jacket at temperature Tc = QRELPARM(2) with the conductance
// UA = QRELPARM(1) in kW/K, Q = UA (Tc - T) in GJ/hr, 0 when fewer than two real parameters
// are given; every profile value is T. The post-call after a step does the same and changes
// no input.
EQX_ROUTINE void DE55RE_spvmqflux_user(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    constexpr double kKWToGJPerHour = 3600.0 / 1e6;
    // dimension entries: Z, QINTPARM, QRELPARM; the output's: PROFVAL
    const long long nReal = a.inDims[2];
    const long long nProfile = a.outDims[0];
    const double t = a.in(1);
    if (!routines::thermo::physicalState(t, a.in(2))) return;
    const double* real = a.inArray(15);
    a.out(0) = nReal >= 2 ? real[0] * (real[1] - t) * kKWToGJPerHour : 0.0;
    for (long long i = 0; i < nProfile; ++i) a.outArray(1)[i] = t;
    *fail = 0;
}
