#pragma once
// The shared option types (string parameters with a fixed list of valid values) and the
// shared real-parameter types.

#include "types/type_class.h"

// Options: type, default value, valid-list text. Each item of the text is followed by one
// double quote; items stand in ascending order ignoring ASCII case, and the default is one
// of them. ZQ_COMPONENTS has no list and leaves its default to the framework: its holders
// supply values in their own assignment passes.
// clang-format off
#define VESSMOD_SHARED_OPTION_TYPES(X) \
    X(ZQ_ARTRXNSTATUS,                    "On",           R"(Off"On")") \
    X(ZQ_CBASISDEF,                       "Molarity",     R"(Activity"Fugacity"Mass concentration"Mass fraction"Molal gamma"Molality"Molarity"Mole fraction"Mole gamma"Partial pressure")") \
    X(ZQ_COMPONENTS,                      inherit,        nullptr) \
    X(ZQ_CTYPETYPE,                       "VLE",          R"(Dis"Ion"Salt"VLE")") \
    X(ZQ_DISTTYPES,                       "MWD",          R"(CLD"MWD")") \
    X(ZQ_EFFICTYPE,                       "Vaporization", R"(Murphree"Vaporization")") \
    X(ZQ_FLASHMODE,                       "Equation",     R"(Equation"Procedure"ProcedurePH"ProcedurePV"ProcedureTV"SmoothEquation")") \
    X(ZQ_GEOMETRYSPECPARAM_VESSMOD,       "LD",           R"(DV"LD"LV")") \
    X(ZQ_HEADTYPEPARAM_VESSMOD,           "Elliptical",   R"(Conical"Elliptical"Flat"Hemispherical"Torispherical")") \
    X(ZQ_KMETHODDEF,                      "Standard",     R"(Reference"Standard")") \
    X(ZQ_LIQIDMETHODPARAM,                "Density",      R"(Density"Key components")") \
    X(ZQ_MODELDETAILPARAM_VESSMOD,        "Detailed",     R"(Detailed"Shortcut")") \
    X(ZQ_ONOFF,                           "Off",          R"(Off"On")") \
    X(ZQ_ORIENTATIONPARAM_VESSMOD,        "Vertical",     R"(Horizontal"Vertical")") \
    X(ZQ_POLKINETICSMETHOD,               "Procedure",    R"(Equation"Procedure")") \
    X(ZQ_POWMETHODDEF,                    "Standard",     R"(Procedure"Standard")") \
    X(ZQ_PRESOPTTYPE,                     "Fixed",        R"(Calculated"Fixed")") \
    X(ZQ_PRESUNITDEF,                     "N/sqm",        R"(atm"atmg"bar"barg"in-water"kg/sqcm"kg/sqcmg"kPa"lbf/sqft"mbar"mm-water"mmHg"N/sqm"psi"psig"torr")") \
    X(ZQ_PRIMARYPHASETYPE,                "Liquid",       R"(Liquid"Solid"Vapor")") \
    X(ZQ_PROPERTYMODE,                    "Rigorous",     R"(Local"Rigorous")") \
    X(ZQ_PROPMODETYPE,                    "Rigorous",     R"(Rigorous"Simple")") \
    X(ZQ_RATEUNITCATWTDEF,                "kmol/kg-s",    R"(kmol/kg-hr"kmol/kg-s"lbmol/lb-hr"mol/gm-s")") \
    X(ZQ_RATEUNITVOLDEF,                  "kmol/cum-s",   R"(kmol/cum-hr"kmol/cum-s"lbmol/cuft-hr"mol/cc-s")") \
    X(ZQ_RBASISDEF,                       "Reac-Vol",     R"(Cat-Wt"Reac-Vol")") \
    X(ZQ_RPHASEVAL,                       "L",            R"(L"L1"L2"V")") \
    X(ZQ_RXNPHASEDEF,                     "Vapor",        R"(Liquid"Liquid1"Liquid2"Vapor")") \
    X(ZQ_RXNSTATUSDEF,                    "On",           R"(Off"On")") \
    X(ZQ_RXN_FORMTYPE,                    "SmallK",       R"(BigK"SmallK")") \
    X(ZQ_RXN_TYPETYPE,                    "Equil",        R"(Dis"Equil"Salt")") \
    X(ZQ_STATUSTYPE,                      "On",           R"(Off"On")") \
    X(ZQ_STATUSTYPE_CHEMISTRY,            "On",           R"(Off"On")") \
    X(ZQ_THERMALSPECSHORTCUTTYPE_VESSMOD, "Temperature",  R"(Coolant temperature"Duty"Temperature"User Subroutine")") \
    X(ZQ_VALIDFWPHASETYPE,                "Vapor-Liquid", R"(Liquid-FreeWater"Liquid-Only"Solid-Only"Vapor-Liquid"Vapor-Liquid-FreeWater"Vapor-Liquid-Liquid"Vapor-Only")") \
    X(ZQ_VALIDPHASETYPE,                  "Vapor-Liquid", R"(Liquid-Only"Solid-Only"Vapor-Liquid"Vapor-Liquid-Liquid"Vapor-Only")") \
    X(ZQ_YESNO,                           "Yes",          R"(No"Yes")")

// Real parameters: type, default value, lower bound, upper bound, physical quantity, base
// unit, unit-table row, unit-table column, description.
#define VESSMOD_SHARED_REALPARAM_TYPES(X) \
    X(ZQ_CPMASSPARAM,         1,    1e-30, 1e10, "MassHeatCapacity", "kJ/kg/K", 49,      6,       inherit) \
    X(ZQ_FLASHSMOOTHTOL,      1e-6, 0,     0.1,  inherit,            inherit,   inherit, inherit, inherit) \
    X(ZQ_TIMESCALERPARAMETER, 3600, 1e-9,  1e9,  inherit,            inherit,   inherit, inherit, "Seconds per model time unit")
// clang-format on

#define VESSMOD_DECLARE_OPTION_ROW(NAME, ...) VESSMOD_OPTION_TYPE_DECL(NAME);
VESSMOD_SHARED_OPTION_TYPES(VESSMOD_DECLARE_OPTION_ROW)
#undef VESSMOD_DECLARE_OPTION_ROW

#define VESSMOD_DECLARE_REALPARAM_ROW(NAME, ...) VESSMOD_REALPARAM_TYPE_DECL(NAME);
VESSMOD_SHARED_REALPARAM_TYPES(VESSMOD_DECLARE_REALPARAM_ROW)
#undef VESSMOD_DECLARE_REALPARAM_ROW
