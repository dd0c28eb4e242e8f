#include "common/routine_support.h"

#include <cmath>
#include <cstring>

#include "eqxcore/routine_loader.h"
#include "eqxcore/value.h"

namespace routines {

long long Args::inInteger(int k) const {
    long long v;
    std::memcpy(&v, work + inOffsets[k] - 1, sizeof v);
    return v;
}

bool lnEquilibriumConstant(const Components& comps, const double* nu, double t, double& lnK) {
    double dg = 0.0;
    for (long long i = 0; i < comps.size(); ++i) {
        if (nu[i] == 0.0) continue;
        thermo::D2 g;
        if (!thermo::liquidGibbs(comps[i], t, g)) return false;
        dg += nu[i] * g.v;
    }
    lnK = -dg * 1e6 / (kGasConstantFlowsheet * (t + kZeroCelsius));
    return std::isfinite(lnK) && lnK <= 700.0;  // exp(700) is still finite
}

}  // namespace routines
