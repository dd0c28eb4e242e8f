#pragma once
// The type classes that only the reaction-set configuration uses: its option types and the
// integer type of its three counts. Rows as in the type library (types/option_types.h).

#include "types/type_class.h"

// Options: type, default value, valid-list text (every item followed by one double quote,
// ascending ignoring ASCII case). The phase of a custom variable may be left empty, so its
// list starts with the empty item; the component of a custom variable has no list of its
// own until its structure gives it the component list.
// clang-format off
#define VESSMOD_RXNCFG_OPTION_TYPES(X) \
    X(ZQ_RXNCLASSDEF_RXNCLSDEFSTRUCT,         "PowerLaw",           R"(Custom"Equil"GLHHW"LHHW"PowerLaw")") \
    X(ZQ_ARTRXNPHASE,                         "Vapor",              R"(Liquid"Vapor")") \
    X(ZQ_DHOPTTYPE_ARTRXNPARAMUNION,          "Calculated",         R"(Calculated"Not-Calculated"User-Specified")") \
    X(ZQ_KEQMETHODDEF_ARTRXNPARAMUNION,       "Correlation",        R"(Correlation"Rigorous")") \
    X(ZQ_REVPARAMCALCTYPE_ARTRXNPARAMUNION,   "Automatic",          R"(Automatic"User-Specified")") \
    X(ZQ_RATEVALIDPARAM_CUSTOMRXNPARAM,       "Not validated",      R"(Invalid"Not validated"Valid")") \
    X(ZQ_CUSTOMVARTYPEPARAM_CUSTOMVARSTRUCT,  "Reaction Parameter", \
      R"(Catalyst Mass"Concentration"Cross Area"Fugacity"Holdup Volume"Intermediate Variable"Mass Concentration"Mass Flowrate"Mass Fraction"Molality"Molarity"Mole Flowrate"Mole Fraction"Mole-Gamma"Partial Pressure"pH"Pressure"Reaction Parameter"Saturation Pressure"Temperature"Time"True Molar Concentration"Volume Flowrate")") \
    X(ZQ_CUSTOMVARPHASEPARAM_CUSTOMVARSTRUCT, "",                   R"("Liquid"Liquid+Solid"Liquid1"Liquid2"Vapor")") \
    X(ZQ_CUSTOMVARCOMPPARAM_CUSTOMVARSTRUCT,  inherit,              nullptr)

// Integer parameters: type, default value.
#define VESSMOD_RXNCFG_INTEGER_TYPES(X) \
    X(ZQ_INTEGERPARAMETER0_ARTRXNBASECFG, 0)
// clang-format on

#define VESSMOD_DECLARE_RXNCFG_OPTION_ROW(NAME, ...) VESSMOD_OPTION_TYPE_DECL(NAME);
VESSMOD_RXNCFG_OPTION_TYPES(VESSMOD_DECLARE_RXNCFG_OPTION_ROW)
#undef VESSMOD_DECLARE_RXNCFG_OPTION_ROW

#define VESSMOD_DECLARE_RXNCFG_INTEGER_ROW(NAME, ...) VESSMOD_INTEGER_TYPE_DECL(NAME);
VESSMOD_RXNCFG_INTEGER_TYPES(VESSMOD_DECLARE_RXNCFG_INTEGER_ROW)
#undef VESSMOD_DECLARE_RXNCFG_INTEGER_ROW
