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

bool Components::load(long long n) {
    m_n = 0;
    if (n > kMaxComponents) {
        eqx::routines::reportFailureCause(std::to_string(n) + " components; the stand-in routine libraries take at most " +
                                          std::to_string(kMaxComponents));
        return false;
    }
    const ZQ_SetValue* list = eqx::Flowsheet::current().currentPropertiesList();
    if (!list || n < 0 || list->SetSize() != n) return false;
    for (long long i = 0; i < n; ++i) {
        const std::string& name = list->item(static_cast<int>(i));
        const eqx::ComponentData* d = thermo::componentByName(name);
        if (!d) {
            eqx::routines::reportFailureCause("no data for component " + name);
            return false;
        }
        m_data[i] = d;
    }
    m_n = n;
    return true;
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
