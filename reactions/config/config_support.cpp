#include "reactions/config/config_support.h"

namespace rxcfg {

namespace {

// A pressure unit: its size in N/m2, and its gauge offset (one bar, not one atmosphere). The
// sizes given as whole numbers for "N/sqm" and "mbar" are handed over as integers; "torr" and
// "mmHg" keep their two different sizes.
struct PressureRow {
    const char* unit;
    double size;
    double offset;  // 0: an absolute unit
    bool integral;
};
constexpr PressureRow kPressureUnits[] = {
    {"N/sqm", 1, 0, true},
    {"psi", 6894.7573, 0, false},
    {"atm", 101325, 0, false},
    {"lbf/sqft", 47.880259, 0, false},
    {"bar", 100000, 0, false},
    {"torr", 133.32237, 0, false},
    {"in-water", 249.0889, 0, false},
    {"kg/sqcm", 98066.5, 0, false},
    {"mmHg", 133.3223684, 0, false},
    {"kPa", 1000, 0, false},
    {"mm-water", 9.80665, 0, false},
    {"mbar", 100, 0, true},
    {"psig", 6894.7573, 100000, false},
    {"atmg", 101325, 100000, false},
    {"barg", 100000, 100000, false},
    {"kg/sqcmg", 98066.5, 100000, false},
};

}  // namespace

// Absolute units take one ordinal each, in table order; gauge units two (size, then offset)
// after them.
void pressureUnitFactors(const frame::Assignments& a, const ZQ_STRINGPARAMETER& basis, const ZQ_STRINGPARAMETER& unit,
                         ZQ_REALPARAMETER& size, ZQ_REALPARAMETER& offset, int first) {
    a(size, 1.0, first);
    a(offset, 0.0, first + 1);
    if (!frame::is("Partial pressure", basis.v())) return;
    int ordinal = first + 2;
    for (const PressureRow& row : kPressureUnits) {
        const int sizeOrdinal = ordinal++;
        const int offsetOrdinal = row.offset != 0 ? ordinal++ : 0;
        if (!frame::is(row.unit, unit.v())) continue;
        a(size, row.integral ? SUValue(static_cast<int>(row.size)) : SUValue(row.size), sizeOrdinal);
        if (offsetOrdinal) a(offset, row.offset, offsetOrdinal);
        return;
    }
}

}  // namespace rxcfg
