#include "common/routine_support.h"

#include <cstring>

#include "eqxcore/routine_loader.h"
#include "eqxcore/value.h"

namespace routines {
namespace {

struct NamedComponent {
    const char* name;
    eqx::ComponentData data;
};

// mw, cp a, b, c (GJ/kmol/K, T in C), dhvap at 25 C, liquid molar density, Antoine A, B, C
// (ln P/bar = A - B / (T + C)). Rounded handbook values; enough for consistent tests.
const NamedComponent kTable[] = {
    {"WATER", {18.015, 3.35e-5, 6.9e-9, 0.0, 0.04401, 55.3, 11.9645, 3984.92, 233.43}},
    {"METHANOL", {32.042, 4.20e-5, 8.5e-8, 0.0, 0.03727, 24.5, 11.9868, 3643.31, 239.73}},
    {"ETHANOL", {46.069, 6.10e-5, 1.6e-7, 0.0, 0.04236, 17.1, 12.2704, 3782.89, 230.30}},
    {"BENZENE", {78.114, 7.40e-5, 3.3e-7, 0.0, 0.03375, 11.2, 9.2807, 2788.51, 220.79}},
    {"TOLUENE", {92.141, 9.40e-5, 3.9e-7, 0.0, 0.03801, 9.4, 9.3935, 3096.52, 219.48}},
    {"NITROGEN", {28.013, 2.91e-5, 1.0e-9, 0.0, 0.00560, 28.8, 8.3341, 588.72, 266.55}},
    {"OXYGEN", {31.999, 2.93e-5, 4.0e-9, 0.0, 0.00682, 35.7, 8.7874, 734.55, 266.70}},
    {"CO2", {44.010, 3.60e-5, 4.2e-8, 0.0, 0.01630, 22.6, 10.7234, 1922.80, 268.22}},
};

}  // namespace

long long Args::inInteger(int k) const {
    long long v;
    std::memcpy(&v, work + inOffsets[k] - 1, sizeof v);
    return v;
}

const eqx::ComponentData* builtinComponent(const char* name) {
    for (const NamedComponent& c : kTable)
        if (eqx::iequals(c.name, name)) return &c.data;
    return nullptr;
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
    const eqx::Flowsheet& fs = eqx::Flowsheet::current();
    for (long long i = 0; i < n; ++i) {
        const std::string& name = list->item(static_cast<int>(i));
        const eqx::ComponentData* d = fs.componentData(name);
        if (!d) d = builtinComponent(name.c_str());
        if (!d) {
            eqx::routines::reportFailureCause("no data for component " + name);
            return false;
        }
        m_data[i] = d;
    }
    m_n = n;
    return true;
}

double cpIdeal(const eqx::ComponentData& c, double t) { return c.cpA + c.cpB * t + c.cpC * t * t; }

double enthalpyIdealGas(const eqx::ComponentData& c, double t) {
    auto integral = [&](double x) { return c.cpA * x + c.cpB * x * x / 2 + c.cpC * x * x * x / 3; };
    return c.dhvap + integral(t) - integral(kReferenceT);
}

}  // namespace routines
