/*
 * Reads integer arguments from the work array, reports refusals to the host, checks argument and
 * derivative element counts, and computes ln K of a liquid reaction from pure-component Gibbs
 * energies. whyNoEquilibriumConstant re-runs lnEquilibriumConstant's checks in the same order, so
 * that it names the first cause of failure.
 */
#include "common/routine_support.h"

#include <cmath>
#include <cstring>

#include "eqxcore/routine_loader.h"
#include "eqxcore/value.h"

namespace routines {

long long Args::inInteger(int k) const {
    long long v;
    // Offsets are 1-based; memcpy reads the word's bytes as an integer without aliasing the
    // double.
    std::memcpy(&v, work + inOffsets[k] - 1, sizeof v);
    return v;
}

void refuse(const std::string& cause) { eqx::routines::reportFailureCause(cause); }

bool elementsAre(const char* what, long long have, const char* against, long long need) {
    if (have == need) return true;
    refuse(std::string("the ") + what + " has " + std::to_string(have) + " elements, the " + against + " " +
           std::to_string(need));
    return false;
}

bool derivativesFit(const Args& a, long long nOut, long long nIn) {
    // When no derivatives are asked for, the counts are not checked at all.
    if (!a.wantsDerivatives() || (a.nOut == nOut && a.nIn == nIn)) return true;
    refuse("derivatives were asked for " + std::to_string(a.nOut) + " output by " + std::to_string(a.nIn) +
           " input elements; the routine has " + std::to_string(nOut) + " by " + std::to_string(nIn));
    return false;
}

bool lnEquilibriumConstant(const Components& comps, const double* nu, double t, double& lnK) {
    double dg = 0.0;
    for (long long i = 0; i < comps.size(); ++i) {
        // Skipping zero coefficients keeps a component absent from the reaction from failing it.
        if (nu[i] == 0.0) continue;
        thermo::D2 g;
        if (!thermo::liquidGibbs(comps[i], t, g)) return false;
        dg += nu[i] * g.v;
    }
    // G in GJ/kmol times 1e6 gives kJ/kmol, matching R; dg = 0.01 at 25 C gives ln K = -1e4 /
    // (8.31433 × 298.15) ≈ -4.03.
    lnK = -dg * 1e6 / (kGasConstantFlowsheet * (t + kZeroCelsius));
    return std::isfinite(lnK) && lnK <= 700.0;  // exp(700) is still finite
}

std::string whyNoEquilibriumConstant(const Components& comps, const double* nu, double t) {
    for (long long i = 0; i < comps.size(); ++i) {
        thermo::D2 g;
        if (nu[i] != 0.0 && !thermo::liquidGibbs(comps[i], t, g)) return thermo::whyNoPureLiquid(comps[i], i, t);
    }
    for (long long i = 0; i < comps.size(); ++i)
        if (!std::isfinite(nu[i]))
            return "the stoichiometric coefficient of component " + std::to_string(i + 1) + " is " +
                   thermo::causeNumber(nu[i]);
    double lnK = 0.0;
    lnEquilibriumConstant(comps, nu, t, lnK);
    if (lnK > 700.0)
        return "the equilibrium constant at " + thermo::causeNumber(t) + " C is too large to hold (ln K = " +
               thermo::causeNumber(lnK) + ")";
    // Reached when ln K is NaN or infinitely negative.
    return "the equilibrium constant has no value at " + thermo::causeNumber(t) + " C";
}

}  // namespace routines
