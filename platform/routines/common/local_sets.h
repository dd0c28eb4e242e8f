#pragma once
// The parameter sets of the local property models, kept by the Localix library. A parameter
// routine fits a set at the current state and returns its number (DSID); the local property
// routines then work from the set alone, without a component list. One registry serves every
// parameter routine of the library, so a number never names two sets.

#include <string>
#include <utility>
#include <vector>

#include "common/routine_support.h"
#include "common/thermo.h"
#include "eqxcore/value.h"

namespace routines::local {

// Per component, the enthalpies of the vapour (at the fitting pressure) and the liquid at the
// fitting temperature and their heat capacities there, from the rigorous model; the local
// routines extrapolate them linearly in T.
struct ParameterSet {
    long long id = 0;
    double t = kReferenceT;                  // fitting temperature, C
    double p = 1.0;                          // fitting pressure, bar
    std::vector<double> hVapour, cpVapour;   // per component, GJ/kmol and GJ/kmol/K
    std::vector<double> hLiquid, cpLiquid;
    std::vector<double> virial;              // second virial coefficients at t, m3/kmol
    std::vector<eqx::ComponentData> data;    // the components' data when fitted
    std::vector<std::string> names;          // the components' names, in list order
    std::vector<double> liquid[2];           // fitted compositions of liquid 1 and 2 (empty: none)
    std::vector<double> vapour;              // fitted composition of the vapour (empty: none)
    long long water = -1;                    // index of the free-water component, or -1
};

// The most recent sets; older ones are forgotten, and their numbers then fail.
constexpr std::size_t kKeptSets = 64;

// The sets and the next number; a new build starts both afresh, so that numbers (which
// models hold as variable values) come out the same in every build of a process.
struct Registry {
    unsigned long long build = 0;
    long long nextId = 1;
    std::vector<ParameterSet> sets;
};

inline Registry& registry() {
    static Registry r;
    const unsigned long long now = eqx::Flowsheet::current().buildGeneration();
    if (r.build != now) {
        r.build = now;
        r.nextId = 1;
        r.sets.clear();
    }
    return r;
}

inline std::vector<ParameterSet>& sets() { return registry().sets; }

inline const ParameterSet* findSet(double id) {
    for (const ParameterSet& s : sets())
        if (static_cast<double>(s.id) == id) return &s;
    return nullptr;
}

// A set of that number fitted for nc components.
inline const ParameterSet* findSet(double id, long long nc) {
    const ParameterSet* s = findSet(id);
    return s && static_cast<long long>(s->hVapour.size()) == nc ? s : nullptr;
}

// A set from the current components at temperature t and pressure p; x and y (either may be
// null) are its liquid 1 and its vapour. False where the rigorous model has no value there.
inline bool fitSet(const Components& comps, double t, double p, const double* x, const double* y, ParameterSet& s) {
    s = ParameterSet{};
    s.t = t;
    s.p = p;
    for (long long i = 0; i < comps.size(); ++i) {
        const thermo::D2 hv = thermo::vapourEnthalpy(comps[i], t, p);
        thermo::D2 hl;
        if (!thermo::liquidEnthalpy(comps[i], t, hl)) return false;
        s.hVapour.push_back(hv.v);
        s.cpVapour.push_back(hv.t);
        s.hLiquid.push_back(hl.v);
        s.cpLiquid.push_back(hl.t);
        s.virial.push_back(thermo::secondVirial(comps[i], t).v);
        s.data.push_back(comps[i]);
        if (x) s.liquid[0].push_back(x[i]);
        if (y) s.vapour.push_back(y[i]);
    }
    if (const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList())
        if (list->SetSize() == comps.size()) s.names = list->items();
    return true;
}

// Why fitSet has no set at t: a component whose pure liquid has no value there.
inline std::string whyNoFit(const Components& comps, double t) {
    std::string why = "the rigorous model has no value";
    for (long long i = 0; i < comps.size(); ++i) {
        thermo::D2 hl;
        if (!thermo::liquidEnthalpy(comps[i], t, hl)) {
            why = thermo::whyNoPureLiquid(comps[i], i, t);
            break;
        }
    }
    return "no parameter set can be fitted at " + eqx::formatReal(t) + " C: " + why;
}

// Why no set answers to a number (of nc components, where given).
inline std::string noSet(double id, long long nc = -1) {
    return "no parameter set " + eqx::formatReal(id) + (nc < 0 ? "" : " of " + std::to_string(nc) + " components") +
           " is kept";
}

// Keeps the set under a new number and returns the number.
inline double addSet(ParameterSet s) {
    Registry& r = registry();
    s.id = r.nextId++;
    auto& all = r.sets;
    if (all.size() >= kKeptSets) all.erase(all.begin());
    all.push_back(std::move(s));
    return static_cast<double>(all.back().id);
}

// A new set fitted at (t, p, x, y), or 0 (no set) where it cannot be fitted.
inline double makeSet(const Components& comps, double t, double p, const double* x = nullptr,
                      const double* y = nullptr) {
    ParameterSet s;
    return fitSet(comps, t, p, x, y, s) ? addSet(std::move(s)) : 0.0;
}

}  // namespace routines::local
