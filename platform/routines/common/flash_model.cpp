// The flash model's properties as the routines read them (K-values, phase enthalpies and
// densities), the routines' text fields, the relation y = K x and local parameter sets.

#include "common/flash_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/flash_internal.h"
#include "eqxcore/routine_loader.h"

namespace routines::flash {

using detail::text;

// The mixture holds pointers to the elements of s.data, so s must outlive it and s.data must not
// grow or be reassigned while it is in use.
Mixture mixtureOfSet(const local::ParameterSet& s) {
    Mixture m;
    for (const eqx::ComponentData& c : s.data) m.data.push_back(&c);
    m.water = s.water;
    return m;
}

bool kValues(const Mixture& m, double t, double p, const double* x, double* k, double* dlnT, double* dlnP,
             double* dlnX) {
    const std::size_t n = static_cast<std::size_t>(m.size());
    std::vector<double> lng(n), gT(n);
    // lnActivityCoefficients writes d ln gamma_i / d x_j straight into dlnX. Psat and the Poynting
    // factor do not depend on x, so those are already d ln K / d x.
    if (!thermo::lnActivityCoefficients(m, t, x, lng.data(), gT.data(), dlnX)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        double lnT, lnP;
        // kValue's lnT is the temperature slope at fixed gamma. The total slope below adds ln
        // gamma's own T slope, gT.
        if (!thermo::kValue(*m.data[i], t, p, lng[i], k[i], lnT, lnP)) return false;
        if (dlnT) dlnT[i] = lnT + (k[i] > 0.0 ? gT[i] : 0.0);
        if (dlnP) dlnP[i] = lnP;
        if (dlnX && !(k[i] > 0.0))
            for (std::size_t j = 0; j < n; ++j) dlnX[i * n + j] = 0.0;
    }
    return true;
}

double vapourEnthalpy(const Mixture& m, const double* y, double t, double p) {
    double h;
    // A failed property call yields NaN rather than false, so callers must test the value itself.
    return thermo::vapourMixtureEnthalpy(m, y, t, p, h) ? h : std::nan("");
}

double liquidEnthalpy(const Mixture& m, const double* x, double t) {
    double h;
    return thermo::liquidMixtureEnthalpy(m, x, t, h) ? h : std::nan("");
}

bool liquidMassDensity(const Mixture& m, const double* x, double t, double& rhom) {
    double sum = 0.0, mw = 0.0;
    // The composition is normalised first, so x = {1, 1} reads as {0.5, 0.5}. Writing !(sum > 0.0)
    // also turns down a NaN sum.
    for (long long i = 0; i < m.size(); ++i) sum += x[i];
    if (!(sum > 0.0)) return false;
    std::vector<double> xn(static_cast<std::size_t>(m.size()));
    for (long long i = 0; i < m.size(); ++i) {
        xn[static_cast<std::size_t>(i)] = x[i] / sum;
        mw += xn[static_cast<std::size_t>(i)] * m[i].mw;
    }
    double rho;
    if (!thermo::liquidDensity(m, xn.data(), t, rho)) return false;
    // rho is molar density, so multiplying by the mean molar mass mw gives mass per volume.
    rhom = mw * rho;
    return rhom > 0.0;
}

// ---- routine fields, the relation y = K x, local parameter sets ----------------------------

std::string fieldText(const char* field) {
    // A field is a fixed 40 characters with no terminator promised. Trailing blanks and NULs are
    // trimmed from the end, then the text is cut at any NUL left inside. For example, "AB\0 C"
    // followed by blanks becomes "AB".
    std::size_t n = 40;
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
    std::string s(field, n);
    const std::size_t nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

bool liquidRule(const char* method, const char* keyFields, long long n, bool& byKeys, std::vector<long long>& keys) {
    const std::string rule = fieldText(method);
    if (eqx::iequals(rule, "Density")) byKeys = false;
    else if (eqx::iequals(rule, "Key components")) byKeys = true;
    else {
        eqx::routines::reportFailureCause("liquid identification method \"" + rule +
                                          "\" is neither \"Density\" nor \"Key components\"");
        return false;
    }
    // With no current list, the loop never runs, so any named key is reported unknown.
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    // The key fields lie back to back, 40 characters each.
    for (long long k = 0; k < n; ++k, keyFields += 40) {
        const std::string name = fieldText(keyFields);
        if (name.empty() || name == "0") continue;
        long long found = -1;
        // Names match ignoring case, and the first match in the list wins.
        for (int i = 0; list && i < list->SetSize() && found < 0; ++i)
            if (eqx::iequals(list->item(i), name)) found = i;
        if (found < 0) {
            eqx::routines::reportFailureCause("key component " + name + " is not in the component list");
            return false;
        }
        keys.push_back(found);
    }
    return true;
}

std::string noVapourPressureCause(const Mixture& m, double t) {
    // Only volatile components are checked, and the first one without a vapour pressure at t is
    // named.
    for (long long i = 0; i < m.size(); ++i) {
        thermo::D2 lnp;
        if (thermo::volatileComponent(m[i]) && !thermo::lnVapourPressure(m[i], t, lnp)) return thermo::noVapourPressure(i, t);
    }
    return {};
}

std::string noKValuesCause(const Mixture& m, double t) {
    const std::string why = noVapourPressureCause(m, t);
    return !why.empty() ? why : "no K-values at " + text(t) + " C: an activity coefficient has no value";
}

bool relationResiduals(const Args& a, const Mixture& m, const Relation& r, const RelationColumns* columns,
                       double* out) {
    const long long nc = m.size();
    const std::size_t n = static_cast<std::size_t>(nc);
    std::vector<double> k(n), dlnT(n), dlnP(n), dlnX(columns ? n * n : 0);
    if (!kValues(m, r.t, r.p, r.x, k.data(), dlnT.data(), dlnP.data(), columns ? dlnX.data() : nullptr)) {
        eqx::routines::reportFailureCause(noKValuesCause(m, r.t));
        return false;
    }
    // LOCK scales K multiplicatively, so LOCK = 0 leaves it unchanged.
    const double lock1 = 1.0 + r.lock;
    for (long long i = 0; i < nc; ++i) {
        const std::size_t I = static_cast<std::size_t>(i);
        const double yin = r.yin ? r.yin[i] : 0.0;
        const double kx = lock1 * k[I] * r.x[i];
        out[i] = r.y[i] - yin - r.eff[i] * (kx - yin);
        if (!columns) continue;
        // Every input column of row i is zeroed first, so that inputs the relation does not
        // involve read 0.
        for (long long e = 0; e < a.nIn; ++e) a.derivative(i, e) = 0.0;
        a.derivative(i, columns->y + i) = 1.0;
        a.derivative(i, columns->x + i) = -r.eff[i] * lock1 * k[I];
        for (long long j = 0; j < nc; ++j) a.derivative(i, columns->x + j) += -r.eff[i] * kx * dlnX[I * n + static_cast<std::size_t>(j)];
        a.derivative(i, columns->eff + i) = -(kx - yin);
        // The derivative by LOCK is d((1 + LOCK) K x) / dLOCK = K x, scaled by -EFF.
        a.derivative(i, columns->lock) = -r.eff[i] * k[I] * r.x[i];
        // The derivative by YIN is -1 + EFF, because YIN appears once alone and once inside the
        // bracket.
        if (columns->yin >= 0) a.derivative(i, columns->yin + i) = r.eff[i] - 1.0;
        a.derivative(i, columns->t) = -r.eff[i] * kx * dlnT[I];
        a.derivative(i, columns->p) = -r.eff[i] * kx * dlnP[I];
    }
    // Finiteness is checked only after the loop, so the derivative rows are already written when
    // this returns false.
    for (long long i = 0; i < nc; ++i)
        if (!std::isfinite(out[i])) {
            eqx::routines::reportFailureCause("the residual of y = K x of component " + std::to_string(i + 1) +
                                              " is not finite");
            return false;
        }
    return true;
}

bool localKValue(const local::ParameterSet& s, long long component, long long liquid, double t, double p, double& k,
                 double& dlnT, double& dlnP) {
    const long long n = static_cast<long long>(s.data.size());
    const std::string set = "parameter set " + std::to_string(s.id);
    if (component < 0 || component >= n) {
        eqx::routines::reportFailureCause("the component is not one of " + set);
        return false;
    }
    if (liquid != 1 && liquid != 2) {
        eqx::routines::reportFailureCause("liquid " + std::to_string(liquid) + " is neither 1 nor 2");
        return false;
    }
    // Liquid 1 or 2 selects index 0 or 1. A liquid the set was not fitted for is stored with the
    // wrong length and is refused below.
    const std::vector<double>& fitted = s.liquid[liquid - 1];
    if (static_cast<long long>(fitted.size()) != n) {
        eqx::routines::reportFailureCause(set + " was fitted without a liquid " + std::to_string(liquid));
        return false;
    }
    if (!thermo::physicalState(t, p)) return false;
    const Mixture m = mixtureOfSet(s);
    std::vector<double> all(static_cast<std::size_t>(n)), lnT(all.size()), lnP(all.size());
    // gamma is frozen at the set's fitted composition, not at the caller's, so only T and P move
    // K.
    if (!kValues(m, t, p, fitted.data(), all.data(), lnT.data(), lnP.data())) {
        eqx::routines::reportFailureCause(noKValuesCause(m, t));
        return false;
    }
    k = all[static_cast<std::size_t>(component)];
    dlnT = lnT[static_cast<std::size_t>(component)];
    dlnP = lnP[static_cast<std::size_t>(component)];
    // A zero K (a component that never evaporates) is refused even though kValues succeeded.
    if (k > 0.0) return true;
    eqx::routines::reportFailureCause("component " + std::to_string(component + 1) + " of " + set +
                                      " never evaporates: its K is 0");
    return false;
}

long long setComponent(const local::ParameterSet& s, const std::string& name) {
    // This is a linear scan; the first name matching without regard to case is returned.
    for (std::size_t i = 0; i < s.names.size(); ++i)
        if (eqx::iequals(s.names[i], name)) return static_cast<long long>(i);
    return -1;
}

}  // namespace routines::flash
