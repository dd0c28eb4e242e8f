// Stand-in electrolyte routines: molar entropies of the liquid, a salt phase and the vapour,
// and the residual of one chemistry reaction. Entropies in kJ/kmol/K, zero for the liquid at
// 25 C and 1.01325 bar, with no mixing term (so no logarithm of a mole fraction):
//   liquid, salt   S = sum x_i s_i(T),            s_i = integral of cp_i / T_K from 25 C;
//   vapour         S = sum y_i (s_i(T) + dhvap_i / 298.15 K) - R ln(P / 1.01325 bar).
// Reaction residual, ideal in mole fractions:
//   R = prod_{nu>0} a_i^nu - K(T) prod_{nu<0} a_i^-nu,  a_i = x_i, 1 for a component of type
//   "Salt"; ln K = -sum nu_i G_i(T) 1e6 / (R T_K) as for the equilibrium-constant routine; the
//   salt-saturation form takes K (1 - SFACTOR).

#include <cctype>
#include <cmath>
#include <cstring>

#include "common/routine_support.h"

using routines::Args;
using routines::Components;

namespace {

constexpr double kKilo = 1e6;  // GJ to kJ

// (T, P, X -> S): sum x_i s_i(T) plus what each component adds, with derivatives by T, P and
// each x_i when the class takes them.
template <class Extra>
void entropy(const Args& a, long long* fail, Extra extra) {
    const long long nc = a.inDims[0];
    Components comps;
    const double t = a.in(0), tk = t + routines::kZeroCelsius;
    if (!comps.load(nc) || !(tk > 0.0)) return;
    if (a.wantsDerivatives() && (a.nIn != nc + 2 || a.nOut != 1)) return;
    const double* x = a.inArray(2);
    double s = 0.0, dT = 0.0;
    for (long long i = 0; i < nc; ++i) {
        const double si = (routines::entropyIdealGasChange(comps[i], t) + extra(comps[i])) * kKilo;
        s += x[i] * si;
        dT += x[i] * routines::cpIdeal(comps[i], t) / tk * kKilo;
        if (a.wantsDerivatives()) a.derivative(0, 2 + i) = si;
    }
    a.out(0) = s;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

// A component type as the chemistry holds it: a 40-character field, blank-padded.
bool isSalt(const char* field) {
    const char* salt = "Salt";
    int k = 0;
    for (; k < 4; ++k)
        if (std::toupper(static_cast<unsigned char>(field[k])) != std::toupper(static_cast<unsigned char>(salt[k])))
            return false;
    for (; k < 40; ++k)
        if (field[k] != ' ' && field[k] != '\0') return false;
    return true;
}

// (T, P, X, CTYPE, STOIC [, SFACTOR] -> EQRESID). The chemistry's list must be the flash's.
void reactionResidual(const Args& a, long long* fail, bool saltForm) {
    const long long nc = a.inDims[0];
    Components comps;
    const double t = a.in(0);
    if (a.inDims[1] != nc || a.inDims[2] != nc || !comps.load(nc) || !(t + routines::kZeroCelsius > 0.0)) return;
    const double* x = a.inArray(2);
    const char* types = a.inText(3);
    const double* nu = a.inArray(4);
    double lnK;
    if (!routines::lnEquilibriumConstant(comps, nu, t, lnK)) return;
    double products = 1.0, reactants = 1.0;
    for (long long i = 0; i < nc; ++i) {
        if (nu[i] == 0.0 || isSalt(types + 40 * i)) continue;
        if (nu[i] > 0.0) products *= std::pow(x[i], nu[i]);
        else reactants *= std::pow(x[i], -nu[i]);
    }
    const double k = std::exp(lnK) * (saltForm ? 1.0 - a.in(5) : 1.0);
    a.out(0) = products - k * reactants;
    *fail = 0;
}

}  // namespace

EQX_ROUTINE void DE55RE_gpidlsx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    entropy(a, fail, [](const eqx::ComponentData&) { return 0.0; });
}

EQX_ROUTINE void DE55RE_gpissx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    entropy(a, fail, [](const eqx::ComponentData&) { return 0.0; });
}

// The vapour's pressure term is added to the liquid-referenced sum.
EQX_ROUTINE void DE55RE_gpidvsx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const double p = a.in(1);
    if (!(p > 0.0)) return;
    entropy(a, fail, [](const eqx::ComponentData& c) { return c.dhvap / routines::kReferenceTK; });
    if (*fail != 0) return;
    a.out(0) -= routines::kGasConstantFlowsheet * std::log(p / routines::kAtmosphere);
    if (a.wantsDerivatives()) a.derivative(0, 1) = -routines::kGasConstantFlowsheet / p;
}

EQX_ROUTINE void DE55RE_gppEqResid(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    reactionResidual(a, fail, false);
}

EQX_ROUTINE void DE55RE_gppSaltResid(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    reactionResidual(a, fail, true);
}
