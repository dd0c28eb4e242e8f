// Stand-in thermodynamic helper routines ("Thermix" and "thermix" load this one library).

#include <cmath>
#include <string>

#include "common/routine_support.h"

// Power term of one component's driving force (16-argument form): inputs concentration c,
// exponent e and the smoothing floor eps; output max(c, eps)^e, with its derivatives written
// at the entries named by the row and column lists.
EQX_ROUTINE void EQX13_spPow(long long* callType, double* work, long long* inDims, double* workOut, long long* outDims,
                             long long* inOffsets, long long* outOffsets, long long* routineLong, double* routineReals,
                             long long* routineInt, long long* nDerivatives, long long* derivRows, long long* derivCols,
                             long long* scratch, double* derivatives, long long* fail) {
    (void)inDims, (void)workOut, (void)outDims, (void)routineLong, (void)routineReals, (void)routineInt, (void)scratch;
    *fail = 1;
    const double c = work[inOffsets[0] - 1];
    const double e = work[inOffsets[1] - 1];
    const double eps = work[inOffsets[2] - 1];
    const double base = c > eps ? c : eps;
    if (!(base > 0.0)) {
        routines::refuse("the power term has no value: the larger of the concentration (" +
                         routines::thermo::causeNumber(c) + ") and its floor (" + routines::thermo::causeNumber(eps) +
                         ") is not positive");
        return;
    }
    const double term = std::pow(base, e);
    work[outOffsets[0] - 1] = term;
    if (*callType == 4 && derivatives && derivRows && derivCols) {
        const double slope = e * std::pow(base, e - 1.0);
        const double byInput[3] = {c > eps ? slope : 0.0, term * std::log(base), c > eps ? 0.0 : slope};
        for (long long k = 0; k < *nDerivatives; ++k) {
            const long long col = derivCols[k];
            derivatives[k] = (derivRows[k] == 1 && col >= 1 && col <= 3) ? byInput[col - 1] : 0.0;
        }
    }
    *fail = 0;
}

// Solution mode (-> SOLMODE): 1, a steady-state run.
EQX_ROUTINE void DE55RE_spsolmod(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    a.out(0) = 1.0;
    *fail = 0;
}
