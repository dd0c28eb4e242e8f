// Stand-in electrolyte routines: molar entropies of the liquid, a salt phase and the vapour,
// and the residual of one chemistry reaction. The model is common/thermo.h. Entropies in
// kJ/kmol/K, from the components' entropies of formation: the vapour's and the liquid's add
// their entropy of mixing (the liquid's with its activity coefficients, ions on the molality
// scale), so that H - T S is the sum of x_i mu_i with the mu_i of the phase's fugacities. A
// salt phase is a mixture of crystals, which form no solution: the mole-fraction-weighted sum
// of its components' (a molecular component's or an ion's the liquid's).
// Reaction residual, in activities:
//   R = prod_{nu>0} a_i^nu - K(T) prod_{nu<0} a_i^-nu, a_i = gamma_i m_i for an ion (molality
//   scale), gamma_i x_i for a molecular component (water included), 1 for a component of type
//   "Salt"; ln K = -sum nu_i G_i(T) 1e6 / (R T_K) as for the equilibrium-constant routine; the
//   salt-saturation form takes K (1 - SFACTOR).

#include <cctype>
#include <cmath>
#include <cstring>

#include <string>
#include <vector>

#include "common/routine_support.h"
#include "common/thermo.h"

using routines::Args;
using routines::Components;
namespace thermo = routines::thermo;

namespace {

constexpr double kKilo = 1e6;  // GJ to kJ

// (T, P, X -> S) of a phase: mixture(comps, x, t, p, s, dT, dP, dx) gives the entropy in
// GJ/kmol/K with its slopes (dx null when the derivatives are not asked for), or false having
// reported why it has none.
template <class Mixing>
void mixtureEntropy(const Args& a, long long* fail, Mixing mixture) {
    const long long nc = a.inDims[0];
    Components comps;
    const double t = a.in(0), p = a.in(1);
    if (!comps.load(nc) || !thermo::physicalState(t, p)) return;
    const bool want = a.wantsDerivatives();
    if (!routines::derivativesFit(a, 1, nc + 2)) return;
    double s, dT = 0.0, dP = 0.0;
    double* dx = want ? &a.derivative(0, 2) : nullptr;
    if (!mixture(comps, a.inArray(2), t, p, s, dT, dP, dx)) return;
    a.out(0) = s * kKilo;
    if (want) {
        a.derivative(0, 0) = dT * kKilo;
        a.derivative(0, 1) = dP * kKilo;
        for (long long i = 0; i < nc; ++i) dx[i] *= kKilo;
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
    Components m;
    const double t = a.in(0);
    if (!routines::elementsAre("list of component types", a.inDims[1], "composition", nc) ||
        !routines::elementsAre("list of stoichiometric coefficients", a.inDims[2], "composition", nc) ||
        !m.load(nc) || !thermo::physicalState(t, a.in(1)))
        return;
    const double* x = a.inArray(2);
    const char* types = a.inText(3);
    const double* nu = a.inArray(4);
    double lnK;
    if (!routines::lnEquilibriumConstant(m, nu, t, lnK))
        return routines::refuse(routines::whyNoEquilibriumConstant(m, nu, t));
    std::vector<double> lng(static_cast<std::size_t>(nc));
    if (!thermo::lnActivityCoefficients(m, t, x, lng.data()))
        return routines::refuse(thermo::whyNoActivityCoefficients(m, x));
    double products = 1.0, reactants = 1.0;
    for (long long i = 0; i < nc; ++i) {
        if (nu[i] == 0.0 || isSalt(types + 40 * i)) continue;
        double amount = x[i];
        if (m[i].kind == eqx::ComponentKind::Ion && !thermo::molality(m, i, x, amount))
            return routines::refuse(thermo::whyNoMolality(m, i, x));
        const double activity = std::exp(lng[static_cast<std::size_t>(i)]) * amount;
        if (nu[i] > 0.0) products *= std::pow(activity, nu[i]);
        else reactants *= std::pow(activity, -nu[i]);
    }
    const double k = std::exp(lnK) * (saltForm ? 1.0 - a.in(5) : 1.0);
    a.out(0) = products - k * reactants;
    if (!std::isfinite(a.out(0))) {
        std::string why = thermo::nonFiniteFraction(x, nc);
        if (why.empty() && saltForm && !std::isfinite(a.in(5)))
            why = "the salt-saturation factor SFACTOR is " + thermo::causeNumber(a.in(5));
        if (why.empty()) why = "the residual of the reaction has no value at " + thermo::causeNumber(t) + " C";
        return routines::refuse(why);
    }
    *fail = 0;
}

}  // namespace

EQX_ROUTINE void DE55RE_gpidlsx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    mixtureEntropy(a, fail,
                   [](const Components& m, const double* x, double t, double, double& s, double& dT, double& dP,
                      double* dx) {
                       dP = 0.0;  // the liquid's entropy does not depend on pressure
                       if (thermo::liquidMixtureEntropy(m, x, t, s, &dT, dx)) return true;
                       routines::refuse(thermo::whyNoLiquidEntropy(m, x, t));
                       return false;
                   });
}

EQX_ROUTINE void DE55RE_gpissx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    mixtureEntropy(a, fail,
                   [](const Components& m, const double* x, double t, double, double& s, double& dT, double& dP,
                      double* dx) {
                       // the salt phase's components do not mix, and a solid's entropy does not
                       // depend on pressure
                       s = dT = dP = 0.0;
                       for (long long i = 0; i < m.size(); ++i) {
                           thermo::D2 si;
                           if (!thermo::solidEntropy(m[i], t, si)) {
                               routines::refuse(thermo::whyNoPureLiquid(m[i], i, t));
                               return false;
                           }
                           s += x[i] * si.v;
                           dT += x[i] * si.t;
                           if (dx) dx[i] = si.v;
                       }
                       return true;
                   });
}

EQX_ROUTINE void DE55RE_gpidvsx(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    mixtureEntropy(a, fail,
                   [](const Components& m, const double* y, double t, double p, double& s, double& dT, double& dP,
                      double* dy) {
                       if (thermo::vapourMixtureEntropy(m, y, t, p, s, &dT, &dP, dy)) return true;
                       routines::refuse(thermo::whyNotFinite("vapour entropy", y, m.size(), thermo::causeState(t, p)));
                       return false;
                   });
}

EQX_ROUTINE void DE55RE_gppEqResid(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    reactionResidual(a, fail, false);
}

EQX_ROUTINE void DE55RE_gppSaltResid(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    reactionResidual(a, fail, true);
}
