/*
 * Declares one class per row of VESSMOD_SHARED_VARIABLE_TYPES by running the table through a
 * one-off macro that keeps the name and parent. The definitions expand the same table through
 * VESSMOD_VARIABLE_TYPE_DEF, so editing a row changes both together. Because each class names its
 * parent, an inherit cell is resolved by walking up the rows: ZQ_DENS_MASS_LIQ asks ZQ_DENS_MASS
 * for every answer and receives 1000, 1e-30, 5e7, MassDensity, kg/m3, row 3 and column 1.
 * ZQ_FLOW_MOL_ takes ZQ_FLOW_MOL's default of 10 but owns its bounds of -1e30 and 1e30.
 */
#pragma once
// The shared variable types: one row per type, in name order (a parent always comes before
// the types derived from it). Columns: type, parent, default value, lower bound, upper bound,
// physical quantity, base unit, unit-table row, unit-table column. `inherit` leaves the
// answer to the parent type (or to ZQ_REALVARIABLE).
//
// Some derived types repeat their parent's values on purpose: they answer with objects of
// their own, distinct from the parent's.

#include "types/type_class.h"

// clang-format off
#define VESSMOD_SHARED_VARIABLE_TYPES(X) \
    X(ZQ_AREA,             ZQ_REALVARIABLE, 1,       0,       1e6,     "Area",                  "m2",         1,       1)       \
    X(ZQ_CAT_FRACTION,     ZQ_REALVARIABLE, 0,       0,       1,       inherit,                 inherit,      inherit, inherit) \
    X(ZQ_CONC_MASS,        ZQ_REALVARIABLE, 10,      0,       5e5,     "MassConcentration",     "kg/m3",      58,      1)       \
    X(ZQ_CONC_MOLE,        ZQ_REALVARIABLE, 0.5,     0,       5000,    "MolarConcentration",    "kmol/m3",    64,      1)       \
    X(ZQ_CONSTANT,         ZQ_REALVARIABLE, 1,       0,       1e12,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_CONTROL_SIGNAL,   ZQ_REALVARIABLE, 1,       -1e9,    1e9,     inherit,                 inherit,      inherit, inherit) \
    X(ZQ_DENS_MASS,        ZQ_REALVARIABLE, 1000,    1e-30,   5e7,     "MassDensity",           "kg/m3",      3,       1)       \
    X(ZQ_DENS_MASS_LIQ,    ZQ_DENS_MASS,    inherit, inherit, inherit, inherit,                 inherit,      inherit, inherit) \
    X(ZQ_DENS_MASS_SOL,    ZQ_DENS_MASS,    2000,    250,     inherit, inherit,                 inherit,      inherit, inherit) \
    X(ZQ_DENS_MASS_VAP,    ZQ_DENS_MASS,    1,       inherit, 1000,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_DENS_MOL,         ZQ_REALVARIABLE, 20,      1e-30,   5000,    "MolarDensity",          "kmol/m3",    37,      1)       \
    X(ZQ_DENS_MOL_LIQ,     ZQ_DENS_MOL,     inherit, 0.001,   inherit, inherit,                 inherit,      inherit, inherit) \
    X(ZQ_DENS_MOL_SOL,     ZQ_DENS_MOL,     inherit, 0.1,     inherit, inherit,                 inherit,      inherit, inherit) \
    X(ZQ_DENS_MOL_VAP,     ZQ_DENS_MOL,     0.01,    inherit, 250,     inherit,                 inherit,      inherit, inherit) \
    X(ZQ_ENERGY_ACT,       ZQ_REALVARIABLE, 1,       -1e9,    1e9,     "MolarEnthalpy",         "GJ/kmol",    39,      11)      \
    X(ZQ_ENTHFLOW,         ZQ_REALVARIABLE, 1,       -1e5,    1e5,     "HeatFlow",              "GJ/hr",      13,      5)       \
    X(ZQ_ENTH_MASS,        ZQ_REALVARIABLE, 0.5,     -1000,   1000,    "MassEnthalpy",          "MJ/kg",      40,      10)      \
    X(ZQ_ENTH_MOL,         ZQ_REALVARIABLE, 0.05,    -1000,   1000,    "MolarEnthalpy",         "GJ/kmol",    39,      11)      \
    X(ZQ_ENTH_MOL_LIQ,     ZQ_ENTH_MOL,     0.025,   -1000,   1000,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_ENTH_MOL_SOL,     ZQ_ENTH_MOL,     0.025,   -10,     10,      inherit,                 inherit,      inherit, inherit) \
    X(ZQ_ENTH_MOL_VAP,     ZQ_ENTH_MOL,     0.06,    -1000,   1000,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_ENTR_MOL,         ZQ_REALVARIABLE, 0,       -10000,  10000,   "MolarEntropy",          "kJ/kmol/K",  15,      7)       \
    X(ZQ_ENTR_MOL_LIQ,     ZQ_ENTR_MOL,     inherit, inherit, inherit, inherit,                 inherit,      inherit, inherit) \
    X(ZQ_ENTR_MOL_SOL,     ZQ_ENTR_MOL,     inherit, inherit, inherit, inherit,                 inherit,      inherit, inherit) \
    X(ZQ_ENTR_MOL_VAP,     ZQ_ENTR_MOL,     inherit, inherit, inherit, inherit,                 inherit,      inherit, inherit) \
    X(ZQ_FLOW_MASS,        ZQ_REALVARIABLE, 1000,    0,       1e10,    "MassFlow",              "kg/hr",      10,      3)       \
    X(ZQ_FLOW_MOL,         ZQ_REALVARIABLE, 10,      0,       1e10,    "MoleFlow",              "kmol/hr",    11,      3)       \
    X(ZQ_FLOW_MOL_,        ZQ_FLOW_MOL,     inherit, -1e30,   1e30,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_FLOW_MOL_LIQ,     ZQ_FLOW_MOL,     10,      0,       1e10,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_FLOW_MOL_VAP,     ZQ_FLOW_MOL,     10,      0,       1e10,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_FLOW_VOL,         ZQ_REALVARIABLE, 1,       0,       1e12,    "VolumetricFlow",        "m3/hr",      12,      7)       \
    X(ZQ_FRACTION,         ZQ_REALVARIABLE, 0.5,     0,       1,       inherit,                 inherit,      inherit, inherit) \
    X(ZQ_GIBBS_MOL,        ZQ_REALVARIABLE, 0.05,    -1000,   1000,    "MolarEnthalpy",         "GJ/kmol",    39,      11)      \
    X(ZQ_GIBBS_MOL_VAP,    ZQ_GIBBS_MOL,    0.05,    -1000,   1000,    "MolarEnthalpy",         "GJ/kmol",    39,      11)      \
    X(ZQ_HEAT_REACT,       ZQ_REALVARIABLE, 1,       -100,    100,     "HeatOfReaction",        "GJ/m3/hr",   122,     6)       \
    X(ZQ_HEAT_TRANS_COEFF, ZQ_REALVARIABLE, 1,       0,       1000,    "HeatTransferCoeff",     "kW/m2/K",    16,      7)       \
    X(ZQ_HOLDUP_HEAT,      ZQ_REALVARIABLE, 1,       -1e10,   1e10,    "Energy",                "GJ",         5,       7)       \
    X(ZQ_HOLDUP_MASS,      ZQ_REALVARIABLE, 2.5,     0,       1e10,    "Mass",                  "kg",         18,      1)       \
    X(ZQ_HOLDUP_MASS_LIQ,  ZQ_HOLDUP_MASS,  2.5,     0,       1e10,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_HOLDUP_MASS_VAP,  ZQ_HOLDUP_MASS,  2.5,     0,       1e10,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_HOLDUP_MOL,       ZQ_REALVARIABLE, 2.5,     0,       1e10,    "Moles",                 "kmol",       51,      1)       \
    X(ZQ_HOLDUP_MOL_LIQ,   ZQ_HOLDUP_MOL,   2.5,     0,       1e10,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_HOLDUP_MOL_VAP,   ZQ_HOLDUP_MOL,   2.5,     0,       1e10,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_K_VALUE,          ZQ_REALVARIABLE, 1,       1e-14,   1e30,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_LENGTH,           ZQ_REALVARIABLE, 1,       0,       5e6,     "Length",                "m",          17,      1)       \
    X(ZQ_LIQFRACTION,      ZQ_FRACTION,     inherit, inherit, inherit, "MoleFraction",          "kmol/kmol",  85,      1)       \
    X(ZQ_MASS,             ZQ_REALVARIABLE, 10,      0,       1e10,    "Mass",                  "kg",         18,      1)       \
    X(ZQ_MASSFRACTION,     ZQ_FRACTION,     inherit, inherit, inherit, "MassFraction",          "kg/kg",      85,      1)       \
    X(ZQ_MOLALITY,         ZQ_REALVARIABLE, 1,       0,       1e30,    "MolesPerMass",          "mol/kg",     0,       0)       \
    X(ZQ_MOLEFRACTION,     ZQ_FRACTION,     inherit, inherit, inherit, "MoleFraction",          "kmol/kmol",  85,      1)       \
    X(ZQ_MOLWEIGHT,        ZQ_REALVARIABLE, 75,      1e-5,    1e10,    "MolarWeight",           "kg/kmol",    0,       0)       \
    X(ZQ_NOTYPE,           ZQ_REALVARIABLE, 1,       -1e30,   1e30,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_PH,               ZQ_REALVARIABLE, 7,       -5,      20,      inherit,                 inherit,      inherit, inherit) \
    X(ZQ_PHASEFACTOR,      ZQ_REALVARIABLE, 0,       0,       1,       inherit,                 inherit,      inherit, inherit) \
    X(ZQ_POSITIVE,         ZQ_REALVARIABLE, 1,       1e-9,    1e9,     inherit,                 inherit,      inherit, inherit) \
    X(ZQ_POS_LARGE,        ZQ_POSITIVE,     inherit, 0,       1e30,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_POS_SMALL,        ZQ_POSITIVE,     inherit, 0,       500,     inherit,                 inherit,      inherit, inherit) \
    X(ZQ_PRESSURE,         ZQ_REALVARIABLE, 1,       1e-30,   5e6,     "Pressure",              "bar",        20,      5)       \
    X(ZQ_RATIO_,           ZQ_REALVARIABLE, 1,       0,       1000,    inherit,                 inherit,      inherit, inherit) \
    X(ZQ_REACTION,         ZQ_REALVARIABLE, 10,      -1e20,   1e20,    "MolarReactionRate",     "kmol/hr/m3", 123,     3)       \
    X(ZQ_SEG_MASS,         ZQ_REALVARIABLE, 10,      0,       1e8,     inherit,                 inherit,      inherit, inherit) \
    X(ZQ_SMOM_MASS,        ZQ_REALVARIABLE, 10,      0,       1e8,     inherit,                 inherit,      inherit, inherit) \
    X(ZQ_SOLFRACTION,      ZQ_FRACTION,     inherit, inherit, inherit, "MoleFraction",          "kmol/kmol",  85,      1)       \
    X(ZQ_TEMPERATURE,      ZQ_REALVARIABLE, 25,      -246,    5000,    "Temperature",           "C",          22,      4)       \
    X(ZQ_TEMP_DIFF,        ZQ_REALVARIABLE, 10,      -10000,  10000,   "TemperatureDifference", "C",          31,      4)       \
    X(ZQ_TIMESEC,          ZQ_REALVARIABLE, 1,       0,       1e8,     "TimeSec",               "s",          24,      1)       \
    X(ZQ_TIME_,            ZQ_REALVARIABLE, 0.0001,  0,       1e8,     "Time",                  "hr",         24,      2)       \
    X(ZQ_VAPFRACTION,      ZQ_FRACTION,     inherit, inherit, inherit, "MoleFraction",          "kmol/kmol",  85,      1)       \
    X(ZQ_VAPFRACTION_WIDE, ZQ_FRACTION,     0.5,     -1,      1001,    "MoleFraction",          "kmol/kmol",  85,      1)       \
    X(ZQ_VOLUME,           ZQ_REALVARIABLE, 10,      0,       1e10,    "Volume",                "m3",         27,      1)       \
    X(ZQ_VOL_MOL,          ZQ_REALVARIABLE, 0.05,    0.0002,  1e30,    "MolarVolume",           "m3/kmol",    43,      1)       \
    X(ZQ_ZMOM_MASS,        ZQ_REALVARIABLE, 0.01,    0,       1e5,     inherit,                 inherit,      inherit, inherit)
// clang-format on

#define VESSMOD_DECLARE_VARIABLE_ROW(NAME, PARENT, ...) VESSMOD_VARIABLE_TYPE_DECL(NAME, PARENT);
// Emits the declarations in table order. A class can only derive from a complete class, so a row
// whose parent appears later fails to compile. The helper adds the semicolon that closes each
// class, since the DECL macro ends at the brace. The value columns reach the helper through
// __VA_ARGS__ and are dropped, so cells such as inherit need not resolve here. The helper is
// undefined right after, so it does not reach files that include this one.
VESSMOD_SHARED_VARIABLE_TYPES(VESSMOD_DECLARE_VARIABLE_ROW)
#undef VESSMOD_DECLARE_VARIABLE_ROW
