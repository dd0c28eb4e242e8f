// Type classes: every shared type's answers against an independent table, sharing of answer
// objects between members and with parent types, valid lists, first use from many threads,
// the attribute lookups of integer types with a list, and heap behaviour.

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "eqxcore/heap.h"
#include "types/option_types.h"
#include "types/variable_types.h"

using vessmod::inherit;

namespace {

// Test-only integer types made by the same macros the sub-model families use.
VESSMOD_LISTED_INTEGER_TYPE_DECL(ZQ_TEST_LISTED_INT);
// A listed integer type whose own default is 2, with a list given in the macro's text form. The
// IntegerTypes tests read the default through Integer() and the list through ZQ_DefaultVALID and
// VALID.
VESSMOD_LISTED_INTEGER_TYPE_DEF(ZQ_TEST_LISTED_INT, 2, R"(1":3")")
VESSMOD_LISTED_INTEGER_TYPE_DECL(ZQ_TEST_LISTED_INT_NODEFAULT);
// Same list as above, but the default is inherit, so ZQ_DefaultVALUE must hand back the root
// integer kind's very object. UnansweredDefaultsFallBackToTheRootKind checks this by pointer.
VESSMOD_LISTED_INTEGER_TYPE_DEF(ZQ_TEST_LISTED_INT_NODEFAULT, inherit, R"(1":3")")
VESSMOD_INTEGER_TYPE_DECL(ZQ_TEST_PLAIN_INT);
// An integer type with no list and an own default of 7. It shows that the plain macro gives the
// type its own name and starting value.
VESSMOD_INTEGER_TYPE_DEF(ZQ_TEST_PLAIN_INT, 7)

// Test-only variable types that nothing but the first-use test ever constructs, so their
// answers are first asked for by the racing threads.
VESSMOD_VARIABLE_TYPE_DECL(ZQ_TEST_FIRST_USE_BASE, ZQ_REALVARIABLE);
// Base type with every answer of its own, in the table's column order: value 3, lower -7, upper
// 11, quantity, unit, row and column. The threaded test expects members to start from 3, -7 and
// 11.
VESSMOD_VARIABLE_TYPE_DEF(ZQ_TEST_FIRST_USE_BASE, ZQ_REALVARIABLE, 3, -7, 11, "Length", "m", 17, 1)
VESSMOD_VARIABLE_TYPE_DECL(ZQ_TEST_FIRST_USE, ZQ_TEST_FIRST_USE_BASE);
// Only the lower bound (-2) is the derived type's own; everything else is inherit. The threaded
// test therefore expects the value and upper objects of both types to be the base's very objects,
// and the lower objects to differ.
VESSMOD_VARIABLE_TYPE_DEF(ZQ_TEST_FIRST_USE, ZQ_TEST_FIRST_USE_BASE,
                          inherit, -2, inherit, inherit, inherit, inherit, inherit)

std::vector<std::string> items(const ZQ_Value* v) { return v->Set().items(); }

// ---- expected answers of the shared types ----------------------------------------------

// Where an answer comes from: an object (or constant) of the type's own, the parent type's
// very answer, or the root kind's own answer because neither type nor parent gives one.
enum class From { own, parent, root };
// Tag type: passing inh as a second element of a cell's braces picks Cell's template constructor,
// which marks the answer as the parent's.
struct Inherited {};
constexpr Inherited inh;
// Tag type: passing dash picks Cell(Dash), which leaves the cell at From::root with no number or
// text.
struct Dash {};
constexpr Dash dash;

// One expected answer. The from field decides which check runs: own, parent and root each compare
// differently in expectObjectAnswer and expectIntAnswer. A non-null text marks a text answer;
// otherwise number holds it.
struct Cell {
    From from = From::root;
    double number = 0;
    const char* text = nullptr;  // set for text answers
    // A dash cell says nothing about the value itself. It only requires that the answer be
    // whatever the root kind answers.
    Cell(Dash) {}
    Cell(double n) : from(From::own), number(n) {}
    // Needed for the many literal 0 cells in the tables: 0 converts equally well to double and, as
    // a null pointer constant, to const char*. Without an exact int overload a cell like the lower
    // bound 0 of ZQ_AREA would be ambiguous.
    Cell(int n) : Cell(static_cast<double>(n)) {}
    Cell(const char* t) : from(From::own), text(t) {}
    // {x, inh} first builds the cell exactly as x would, so the value must still equal x. It then
    // records From::parent, so the object must also be the parent's very object.
    template <class T>
    Cell(T v, Inherited) : Cell(v) { from = From::parent; }
};

// One row per shared type. Description defaults to dash and valid to empty, so variable rows can
// end after the column cell. Real-parameter rows add a description, and option rows add only the
// list.
struct TypeRow {
    const char* name;
    // When this names a tabled type, expectRow takes the root kind from that type's own parent.
    // The root is looked up just one level up, so a tabled parent must itself hang directly under
    // a root kind.
    const char* parent;  // a shared type or the root kind
    Cell value, lower, upper, quantity, unit, row, col;
    Cell description = dash;
    // Compared element by element with both ZQ_DefaultVALID and the member's validList, so order
    // and duplicates matter.
    std::vector<std::string> valid = {};  // options only, in stored order
};

// Every option hangs directly under ZQ_STRINGPARAMETER and leaves bounds, quantity, unit, row,
// column and description to the root. Only the default value and the list are its own.
TypeRow option(const char* name, Cell value, std::vector<std::string> valid) {
    return {name, "ZQ_STRINGPARAMETER", value, dash, dash, dash, dash, dash, dash, dash, std::move(valid)};
}

// The shared types, alphabetical. A plain cell is the type's own answer; {x, inh} is x
// answered through the parent type, with the parent's very object; dash leaves the answer
// to the root kind.
// Variables: type, parent, default value, lower and upper bound, physical quantity, base
// unit, unit-table row and column.
// clang-format off
const TypeRow kVariableTypes[] = {
    {"ZQ_AREA",             "ZQ_REALVARIABLE", 1,           0,             1e6,          "Area",                  "m2",               1,         1},
    {"ZQ_CAT_FRACTION",     "ZQ_REALVARIABLE", 0,           0,             1,            dash,                    dash,               dash,      dash},
    {"ZQ_CONC_MASS",        "ZQ_REALVARIABLE", 10,          0,             5e5,          "MassConcentration",     "kg/m3",            58,        1},
    {"ZQ_CONC_MOLE",        "ZQ_REALVARIABLE", 0.5,         0,             5000,         "MolarConcentration",    "kmol/m3",          64,        1},
    {"ZQ_CONSTANT",         "ZQ_REALVARIABLE", 1,           0,             1e12,         dash,                    dash,               dash,      dash},
    {"ZQ_CONTROL_SIGNAL",   "ZQ_REALVARIABLE", 1,           -1e9,          1e9,          dash,                    dash,               dash,      dash},
    {"ZQ_DENS_MASS",        "ZQ_REALVARIABLE", 1000,        1e-30,         5e7,          "MassDensity",           "kg/m3",            3,         1},
    {"ZQ_DENS_MASS_LIQ",    "ZQ_DENS_MASS",    {1000, inh}, {1e-30, inh},  {5e7, inh},   {"MassDensity", inh},    {"kg/m3", inh},     {3, inh},  {1, inh}},
    {"ZQ_DENS_MASS_SOL",    "ZQ_DENS_MASS",    2000,        250,           {5e7, inh},   {"MassDensity", inh},    {"kg/m3", inh},     {3, inh},  {1, inh}},
    {"ZQ_DENS_MASS_VAP",    "ZQ_DENS_MASS",    1,           {1e-30, inh},  1000,         {"MassDensity", inh},    {"kg/m3", inh},     {3, inh},  {1, inh}},
    {"ZQ_DENS_MOL",         "ZQ_REALVARIABLE", 20,          1e-30,         5000,         "MolarDensity",          "kmol/m3",          37,        1},
    {"ZQ_DENS_MOL_LIQ",     "ZQ_DENS_MOL",     {20, inh},   0.001,         {5000, inh},  {"MolarDensity", inh},   {"kmol/m3", inh},   {37, inh}, {1, inh}},
    {"ZQ_DENS_MOL_SOL",     "ZQ_DENS_MOL",     {20, inh},   0.1,           {5000, inh},  {"MolarDensity", inh},   {"kmol/m3", inh},   {37, inh}, {1, inh}},
    {"ZQ_DENS_MOL_VAP",     "ZQ_DENS_MOL",     0.01,        {1e-30, inh},  250,          {"MolarDensity", inh},   {"kmol/m3", inh},   {37, inh}, {1, inh}},
    {"ZQ_ENERGY_ACT",       "ZQ_REALVARIABLE", 1,           -1e9,          1e9,          "MolarEnthalpy",         "GJ/kmol",          39,        11},
    {"ZQ_ENTHFLOW",         "ZQ_REALVARIABLE", 1,           -1e5,          1e5,          "HeatFlow",              "GJ/hr",            13,        5},
    {"ZQ_ENTH_MASS",        "ZQ_REALVARIABLE", 0.5,         -1000,         1000,         "MassEnthalpy",          "MJ/kg",            40,        10},
    {"ZQ_ENTH_MOL",         "ZQ_REALVARIABLE", 0.05,        -1000,         1000,         "MolarEnthalpy",         "GJ/kmol",          39,        11},
    {"ZQ_ENTH_MOL_LIQ",     "ZQ_ENTH_MOL",     0.025,       -1000,         1000,         {"MolarEnthalpy", inh},  {"GJ/kmol", inh},   {39, inh}, {11, inh}},
    {"ZQ_ENTH_MOL_SOL",     "ZQ_ENTH_MOL",     0.025,       -10,           10,           {"MolarEnthalpy", inh},  {"GJ/kmol", inh},   {39, inh}, {11, inh}},
    {"ZQ_ENTH_MOL_VAP",     "ZQ_ENTH_MOL",     0.06,        -1000,         1000,         {"MolarEnthalpy", inh},  {"GJ/kmol", inh},   {39, inh}, {11, inh}},
    {"ZQ_ENTR_MOL",         "ZQ_REALVARIABLE", 0,           -10000,        10000,        "MolarEntropy",          "kJ/kmol/K",        15,        7},
    {"ZQ_ENTR_MOL_LIQ",     "ZQ_ENTR_MOL",     {0, inh},    {-10000, inh}, {10000, inh}, {"MolarEntropy", inh},   {"kJ/kmol/K", inh}, {15, inh}, {7, inh}},
    {"ZQ_ENTR_MOL_SOL",     "ZQ_ENTR_MOL",     {0, inh},    {-10000, inh}, {10000, inh}, {"MolarEntropy", inh},   {"kJ/kmol/K", inh}, {15, inh}, {7, inh}},
    {"ZQ_ENTR_MOL_VAP",     "ZQ_ENTR_MOL",     {0, inh},    {-10000, inh}, {10000, inh}, {"MolarEntropy", inh},   {"kJ/kmol/K", inh}, {15, inh}, {7, inh}},
    {"ZQ_FLOW_MASS",        "ZQ_REALVARIABLE", 1000,        0,             1e10,         "MassFlow",              "kg/hr",            10,        3},
    {"ZQ_FLOW_MOL",         "ZQ_REALVARIABLE", 10,          0,             1e10,         "MoleFlow",              "kmol/hr",          11,        3},
    {"ZQ_FLOW_MOL_",        "ZQ_FLOW_MOL",     {10, inh},   -1e30,         1e30,         {"MoleFlow", inh},       {"kmol/hr", inh},   {11, inh}, {3, inh}},
    {"ZQ_FLOW_MOL_LIQ",     "ZQ_FLOW_MOL",     10,          0,             1e10,         {"MoleFlow", inh},       {"kmol/hr", inh},   {11, inh}, {3, inh}},
    {"ZQ_FLOW_MOL_VAP",     "ZQ_FLOW_MOL",     10,          0,             1e10,         {"MoleFlow", inh},       {"kmol/hr", inh},   {11, inh}, {3, inh}},
    {"ZQ_FLOW_VOL",         "ZQ_REALVARIABLE", 1,           0,             1e12,         "VolumetricFlow",        "m3/hr",            12,        7},
    {"ZQ_FRACTION",         "ZQ_REALVARIABLE", 0.5,         0,             1,            dash,                    dash,               dash,      dash},
    {"ZQ_GIBBS_MOL",        "ZQ_REALVARIABLE", 0.05,        -1000,         1000,         "MolarEnthalpy",         "GJ/kmol",          39,        11},
    {"ZQ_GIBBS_MOL_VAP",    "ZQ_GIBBS_MOL",    0.05,        -1000,         1000,         "MolarEnthalpy",         "GJ/kmol",          39,        11},
    {"ZQ_HEAT_REACT",       "ZQ_REALVARIABLE", 1,           -100,          100,          "HeatOfReaction",        "GJ/m3/hr",         122,       6},
    {"ZQ_HEAT_TRANS_COEFF", "ZQ_REALVARIABLE", 1,           0,             1000,         "HeatTransferCoeff",     "kW/m2/K",          16,        7},
    {"ZQ_HOLDUP_HEAT",      "ZQ_REALVARIABLE", 1,           -1e10,         1e10,         "Energy",                "GJ",               5,         7},
    {"ZQ_HOLDUP_MASS",      "ZQ_REALVARIABLE", 2.5,         0,             1e10,         "Mass",                  "kg",               18,        1},
    {"ZQ_HOLDUP_MASS_LIQ",  "ZQ_HOLDUP_MASS",  2.5,         0,             1e10,         {"Mass", inh},           {"kg", inh},        {18, inh}, {1, inh}},
    {"ZQ_HOLDUP_MASS_VAP",  "ZQ_HOLDUP_MASS",  2.5,         0,             1e10,         {"Mass", inh},           {"kg", inh},        {18, inh}, {1, inh}},
    {"ZQ_HOLDUP_MOL",       "ZQ_REALVARIABLE", 2.5,         0,             1e10,         "Moles",                 "kmol",             51,        1},
    {"ZQ_HOLDUP_MOL_LIQ",   "ZQ_HOLDUP_MOL",   2.5,         0,             1e10,         {"Moles", inh},          {"kmol", inh},      {51, inh}, {1, inh}},
    {"ZQ_HOLDUP_MOL_VAP",   "ZQ_HOLDUP_MOL",   2.5,         0,             1e10,         {"Moles", inh},          {"kmol", inh},      {51, inh}, {1, inh}},
    {"ZQ_K_VALUE",          "ZQ_REALVARIABLE", 1,           1e-14,         1e30,         dash,                    dash,               dash,      dash},
    {"ZQ_LENGTH",           "ZQ_REALVARIABLE", 1,           0,             5e6,          "Length",                "m",                17,        1},
    {"ZQ_LIQFRACTION",      "ZQ_FRACTION",     {0.5, inh},  {0, inh},      {1, inh},     "MoleFraction",          "kmol/kmol",        85,        1},
    {"ZQ_MASS",             "ZQ_REALVARIABLE", 10,          0,             1e10,         "Mass",                  "kg",               18,        1},
    {"ZQ_MASSFRACTION",     "ZQ_FRACTION",     {0.5, inh},  {0, inh},      {1, inh},     "MassFraction",          "kg/kg",            85,        1},
    {"ZQ_MOLALITY",         "ZQ_REALVARIABLE", 1,           0,             1e30,         "MolesPerMass",          "mol/kg",           0,         0},
    {"ZQ_MOLEFRACTION",     "ZQ_FRACTION",     {0.5, inh},  {0, inh},      {1, inh},     "MoleFraction",          "kmol/kmol",        85,        1},
    {"ZQ_MOLWEIGHT",        "ZQ_REALVARIABLE", 75,          1e-5,          1e10,         "MolarWeight",           "kg/kmol",          0,         0},
    {"ZQ_NOTYPE",           "ZQ_REALVARIABLE", 1,           -1e30,         1e30,         dash,                    dash,               dash,      dash},
    {"ZQ_PH",               "ZQ_REALVARIABLE", 7,           -5,            20,           dash,                    dash,               dash,      dash},
    {"ZQ_PHASEFACTOR",      "ZQ_REALVARIABLE", 0,           0,             1,            dash,                    dash,               dash,      dash},
    {"ZQ_POSITIVE",         "ZQ_REALVARIABLE", 1,           1e-9,          1e9,          dash,                    dash,               dash,      dash},
    {"ZQ_POS_LARGE",        "ZQ_POSITIVE",     {1, inh},    0,             1e30,         dash,                    dash,               dash,      dash},
    {"ZQ_POS_SMALL",        "ZQ_POSITIVE",     {1, inh},    0,             500,          dash,                    dash,               dash,      dash},
    {"ZQ_PRESSURE",         "ZQ_REALVARIABLE", 1,           1e-30,         5e6,          "Pressure",              "bar",              20,        5},
    {"ZQ_RATIO_",           "ZQ_REALVARIABLE", 1,           0,             1000,         dash,                    dash,               dash,      dash},
    {"ZQ_REACTION",         "ZQ_REALVARIABLE", 10,          -1e20,         1e20,         "MolarReactionRate",     "kmol/hr/m3",       123,       3},
    {"ZQ_SEG_MASS",         "ZQ_REALVARIABLE", 10,          0,             1e8,          dash,                    dash,               dash,      dash},
    {"ZQ_SMOM_MASS",        "ZQ_REALVARIABLE", 10,          0,             1e8,          dash,                    dash,               dash,      dash},
    {"ZQ_SOLFRACTION",      "ZQ_FRACTION",     {0.5, inh},  {0, inh},      {1, inh},     "MoleFraction",          "kmol/kmol",        85,        1},
    {"ZQ_TEMPERATURE",      "ZQ_REALVARIABLE", 25,          -246,          5000,         "Temperature",           "C",                22,        4},
    {"ZQ_TEMP_DIFF",        "ZQ_REALVARIABLE", 10,          -10000,        10000,        "TemperatureDifference", "C",                31,        4},
    {"ZQ_TIMESEC",          "ZQ_REALVARIABLE", 1,           0,             1e8,          "TimeSec",               "s",                24,        1},
    {"ZQ_TIME_",            "ZQ_REALVARIABLE", 0.0001,      0,             1e8,          "Time",                  "hr",               24,        2},
    {"ZQ_VAPFRACTION",      "ZQ_FRACTION",     {0.5, inh},  {0, inh},      {1, inh},     "MoleFraction",          "kmol/kmol",        85,        1},
    {"ZQ_VAPFRACTION_WIDE", "ZQ_FRACTION",     0.5,         -1,            1001,         "MoleFraction",          "kmol/kmol",        85,        1},
    {"ZQ_VOLUME",           "ZQ_REALVARIABLE", 10,          0,             1e10,         "Volume",                "m3",               27,        1},
    {"ZQ_VOL_MOL",          "ZQ_REALVARIABLE", 0.05,        0.0002,        1e30,         "MolarVolume",           "m3/kmol",          43,        1},
    {"ZQ_ZMOM_MASS",        "ZQ_REALVARIABLE", 0.01,        0,             1e5,          dash,                    dash,               dash,      dash},
};

// Real parameters: the variables' columns and the description.
const TypeRow kRealParameterTypes[] = {
    {"ZQ_CPMASSPARAM", "ZQ_REALPARAMETER", 1, 1e-30, 1e10, "MassHeatCapacity", "kJ/kg/K", 49, 6, dash},
    {"ZQ_FLASHSMOOTHTOL", "ZQ_REALPARAMETER", 1e-6, 0, 0.1, dash, dash, dash, dash, dash},
    {"ZQ_TIMESCALERPARAMETER", "ZQ_REALPARAMETER", 3600, 1e-9, 1e9, dash, dash, dash, dash,
        "Seconds per model time unit"},
};

// Options: type, default value, valid items in stored order.
const TypeRow kOptionTypes[] = {
    option("ZQ_ARTRXNSTATUS", "On", {"Off", "On"}),
    option("ZQ_CBASISDEF", "Molarity", {"Activity", "Fugacity", "Mass concentration", "Mass fraction",
        "Molal gamma", "Molality", "Molarity", "Mole fraction", "Mole gamma", "Partial pressure"}),
    option("ZQ_COMPONENTS", dash, {}),
    option("ZQ_CTYPETYPE", "VLE", {"Dis", "Ion", "Salt", "VLE"}),
    option("ZQ_DISTTYPES", "MWD", {"CLD", "MWD"}),
    option("ZQ_EFFICTYPE", "Vaporization", {"Murphree", "Vaporization"}),
    option("ZQ_FLASHMODE", "Equation", {"Equation", "Procedure", "ProcedurePH", "ProcedurePV",
        "ProcedureTV", "SmoothEquation"}),
    option("ZQ_GEOMETRYSPECPARAM_VESSMOD", "LD", {"DV", "LD", "LV"}),
    option("ZQ_HEADTYPEPARAM_VESSMOD", "Elliptical", {"Conical", "Elliptical", "Flat", "Hemispherical",
        "Torispherical"}),
    option("ZQ_KMETHODDEF", "Standard", {"Reference", "Standard"}),
    option("ZQ_LIQIDMETHODPARAM", "Density", {"Density", "Key components"}),
    option("ZQ_MODELDETAILPARAM_VESSMOD", "Detailed", {"Detailed", "Shortcut"}),
    option("ZQ_ONOFF", "Off", {"Off", "On"}),
    option("ZQ_ORIENTATIONPARAM_VESSMOD", "Vertical", {"Horizontal", "Vertical"}),
    option("ZQ_POLKINETICSMETHOD", "Procedure", {"Equation", "Procedure"}),
    option("ZQ_POWMETHODDEF", "Standard", {"Procedure", "Standard"}),
    option("ZQ_PRESOPTTYPE", "Fixed", {"Calculated", "Fixed"}),
    option("ZQ_PRESUNITDEF", "N/sqm", {"atm", "atmg", "bar", "barg", "in-water", "kg/sqcm", "kg/sqcmg",
        "kPa", "lbf/sqft", "mbar", "mm-water", "mmHg", "N/sqm", "psi", "psig", "torr"}),
    option("ZQ_PRIMARYPHASETYPE", "Liquid", {"Liquid", "Solid", "Vapor"}),
    option("ZQ_PROPERTYMODE", "Rigorous", {"Local", "Rigorous"}),
    option("ZQ_PROPMODETYPE", "Rigorous", {"Rigorous", "Simple"}),
    option("ZQ_RATEUNITCATWTDEF", "kmol/kg-s", {"kmol/kg-hr", "kmol/kg-s", "lbmol/lb-hr", "mol/gm-s"}),
    option("ZQ_RATEUNITVOLDEF", "kmol/cum-s", {"kmol/cum-hr", "kmol/cum-s", "lbmol/cuft-hr", "mol/cc-s"}),
    option("ZQ_RBASISDEF", "Reac-Vol", {"Cat-Wt", "Reac-Vol"}),
    option("ZQ_RPHASEVAL", "L", {"L", "L1", "L2", "V"}),
    option("ZQ_RXNPHASEDEF", "Vapor", {"Liquid", "Liquid1", "Liquid2", "Vapor"}),
    option("ZQ_RXNSTATUSDEF", "On", {"Off", "On"}),
    option("ZQ_RXN_FORMTYPE", "SmallK", {"BigK", "SmallK"}),
    option("ZQ_RXN_TYPETYPE", "Equil", {"Dis", "Equil", "Salt"}),
    option("ZQ_STATUSTYPE", "On", {"Off", "On"}),
    option("ZQ_STATUSTYPE_CHEMISTRY", "On", {"Off", "On"}),
    option("ZQ_THERMALSPECSHORTCUTTYPE_VESSMOD", "Temperature", {"Coolant temperature", "Duty",
        "Temperature", "User Subroutine"}),
    option("ZQ_VALIDFWPHASETYPE", "Vapor-Liquid", {"Liquid-FreeWater", "Liquid-Only", "Solid-Only",
        "Vapor-Liquid", "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid", "Vapor-Only"}),
    option("ZQ_VALIDPHASETYPE", "Vapor-Liquid", {"Liquid-Only", "Solid-Only", "Vapor-Liquid",
        "Vapor-Liquid-Liquid", "Vapor-Only"}),
    option("ZQ_YESNO", "Yes", {"No", "Yes"}),
};

// Every shared type and the three root kinds, by name: how to build one and how to tell
// whether an object is one.
struct Factory {
    // With initialise true the new member starts from the type's answers, which expectRow checks
    // through its attributes. With false the object serves only to ask for answer objects.
    std::unique_ptr<ZQ_Type> (*make)(bool initialise);
    // A dynamic_cast test, so an object also counts as an instance of every base type along its
    // chain.
    bool (*isa)(const ZQ_Type*);
};
// One constexpr Factory per class. Both lambdas capture nothing, so they convert to the plain
// function pointers Factory holds.
template <class T>
constexpr Factory factory{[](bool initialise) { return std::unique_ptr<ZQ_Type>(new T(initialise)); },
                          [](const ZQ_Type* t) { return dynamic_cast<const T*>(t) != nullptr; }};
// Pairs the stringised class name with that class's factory, so a map key can never name a
// different class than it builds.
#define F(T) {#T, factory<T>}
// Keyed by name and holding the three root kinds as well, so expectRow can build a row's parent
// and root kind from names alone. Being a std::map, iteration runs in name order.
const std::map<std::string_view, Factory> kFactories = {
    F(ZQ_AREA), F(ZQ_ARTRXNSTATUS), F(ZQ_CAT_FRACTION), F(ZQ_CBASISDEF), F(ZQ_COMPONENTS),
    F(ZQ_CONC_MASS), F(ZQ_CONC_MOLE), F(ZQ_CONSTANT), F(ZQ_CONTROL_SIGNAL), F(ZQ_CPMASSPARAM),
    F(ZQ_CTYPETYPE), F(ZQ_DENS_MASS), F(ZQ_DENS_MASS_LIQ), F(ZQ_DENS_MASS_SOL), F(ZQ_DENS_MASS_VAP),
    F(ZQ_DENS_MOL), F(ZQ_DENS_MOL_LIQ), F(ZQ_DENS_MOL_SOL), F(ZQ_DENS_MOL_VAP), F(ZQ_DISTTYPES),
    F(ZQ_EFFICTYPE), F(ZQ_ENERGY_ACT), F(ZQ_ENTHFLOW), F(ZQ_ENTH_MASS), F(ZQ_ENTH_MOL),
    F(ZQ_ENTH_MOL_LIQ), F(ZQ_ENTH_MOL_SOL), F(ZQ_ENTH_MOL_VAP), F(ZQ_ENTR_MOL), F(ZQ_ENTR_MOL_LIQ),
    F(ZQ_ENTR_MOL_SOL), F(ZQ_ENTR_MOL_VAP), F(ZQ_FLASHMODE), F(ZQ_FLASHSMOOTHTOL), F(ZQ_FLOW_MASS),
    F(ZQ_FLOW_MOL), F(ZQ_FLOW_MOL_), F(ZQ_FLOW_MOL_LIQ), F(ZQ_FLOW_MOL_VAP), F(ZQ_FLOW_VOL),
    F(ZQ_FRACTION), F(ZQ_GEOMETRYSPECPARAM_VESSMOD), F(ZQ_GIBBS_MOL), F(ZQ_GIBBS_MOL_VAP),
    F(ZQ_HEADTYPEPARAM_VESSMOD), F(ZQ_HEAT_REACT), F(ZQ_HEAT_TRANS_COEFF), F(ZQ_HOLDUP_HEAT),
    F(ZQ_HOLDUP_MASS), F(ZQ_HOLDUP_MASS_LIQ), F(ZQ_HOLDUP_MASS_VAP), F(ZQ_HOLDUP_MOL),
    F(ZQ_HOLDUP_MOL_LIQ), F(ZQ_HOLDUP_MOL_VAP), F(ZQ_KMETHODDEF), F(ZQ_K_VALUE), F(ZQ_LENGTH),
    F(ZQ_LIQFRACTION), F(ZQ_LIQIDMETHODPARAM), F(ZQ_MASS), F(ZQ_MASSFRACTION),
    F(ZQ_MODELDETAILPARAM_VESSMOD), F(ZQ_MOLALITY), F(ZQ_MOLEFRACTION), F(ZQ_MOLWEIGHT),
    F(ZQ_NOTYPE), F(ZQ_ONOFF), F(ZQ_ORIENTATIONPARAM_VESSMOD), F(ZQ_PH), F(ZQ_PHASEFACTOR),
    F(ZQ_POLKINETICSMETHOD), F(ZQ_POSITIVE), F(ZQ_POS_LARGE), F(ZQ_POS_SMALL), F(ZQ_POWMETHODDEF),
    F(ZQ_PRESOPTTYPE), F(ZQ_PRESSURE), F(ZQ_PRESUNITDEF), F(ZQ_PRIMARYPHASETYPE),
    F(ZQ_PROPERTYMODE), F(ZQ_PROPMODETYPE), F(ZQ_RATEUNITCATWTDEF), F(ZQ_RATEUNITVOLDEF),
    F(ZQ_RATIO_), F(ZQ_RBASISDEF), F(ZQ_REACTION), F(ZQ_REALPARAMETER), F(ZQ_REALVARIABLE),
    F(ZQ_RPHASEVAL), F(ZQ_RXNPHASEDEF), F(ZQ_RXNSTATUSDEF), F(ZQ_RXN_FORMTYPE), F(ZQ_RXN_TYPETYPE),
    F(ZQ_SEG_MASS), F(ZQ_SMOM_MASS), F(ZQ_SOLFRACTION), F(ZQ_STATUSTYPE),
    F(ZQ_STATUSTYPE_CHEMISTRY), F(ZQ_STRINGPARAMETER), F(ZQ_TEMPERATURE), F(ZQ_TEMP_DIFF),
    F(ZQ_THERMALSPECSHORTCUTTYPE_VESSMOD), F(ZQ_TIMESCALERPARAMETER), F(ZQ_TIMESEC), F(ZQ_TIME_),
    F(ZQ_VALIDFWPHASETYPE), F(ZQ_VALIDPHASETYPE), F(ZQ_VAPFRACTION), F(ZQ_VAPFRACTION_WIDE),
    F(ZQ_VOLUME), F(ZQ_VOL_MOL), F(ZQ_YESNO), F(ZQ_ZMOM_MASS),
};
#undef F
// clang-format on

std::vector<const TypeRow*> allTypeRows() {
    // Pointers into the static tables, valid for the whole program. Order is variables, then real
    // parameters, then options.
    std::vector<const TypeRow*> rows;
    for (const auto& r : kVariableTypes) rows.push_back(&r);
    for (const auto& r : kRealParameterTypes) rows.push_back(&r);
    for (const auto& r : kOptionTypes) rows.push_back(&r);
    return rows;
}

// The three kinds with no table row. Any other parent name must have a row, or rowOf throws.
bool isRootKind(std::string_view name) {
    return name == "ZQ_REALVARIABLE" || name == "ZQ_REALPARAMETER" || name == "ZQ_STRINGPARAMETER";
}

// Linear search over a freshly built row list. The comparison is by text because one side is a
// string_view.
const TypeRow& rowOf(std::string_view name) {
    for (const TypeRow* r : allTypeRows())
        if (r->name == name) return *r;
    // Reached only for a name that has no row, such as a parent that is neither tabled nor a root
    // kind.
    throw std::out_of_range(std::string(name));
}

// A value (an answer object or a member's current value) against its cell; a root cell is
// checked against the root kind's answer.
void expectHolds(const SUValue& got, const Cell& c, const SUValue& rootAnswer) {
    // A root cell has no number or text of its own, so the value must match the root kind's answer
    // in both kind and text form.
    if (c.from == From::root) {
        EXPECT_EQ(got.kind(), rootAnswer.kind());
        EXPECT_EQ(got.toText(), rootAnswer.toText());
    } else if (c.text) {
        EXPECT_EQ(got.kind(), ZQ_VK_TEXT);
        EXPECT_STREQ(got.String(), c.text);
    } else {
        EXPECT_EQ(got.kind(), ZQ_VK_REAL);
        EXPECT_EQ(got.Real(), c.number);  // exact: each number is the double nearest its text
    }
}

using ObjectAnswer = ZQ_Value* (ZQ_Type::*)() const;
// Ties one object-valued column of the table to the ZQ_Type member function that answers it. Each
// row's expected cell is reached through a pointer-to-member.
struct ObjectColumn {
    const char* op;
    Cell TypeRow::*cell;
    ObjectAnswer get;
    const char* attribute;  // the member attribute that starts from the answer
};
// The five answers that come back as objects, so identity (own, parent's or root's) can be checked
// by pointer. Quantity and unit have no starting attribute.
const ObjectColumn kObjectColumns[] = {
    {"ZQ_DefaultVALUE", &TypeRow::value, &ZQ_Type::ZQ_DefaultVALUE, "VALUE"},
    {"ZQ_DefaultLOWER", &TypeRow::lower, &ZQ_Type::ZQ_DefaultLOWER, "LOWER"},
    {"ZQ_DefaultUPPER", &TypeRow::upper, &ZQ_Type::ZQ_DefaultUPPER, "UPPER"},
    {"ZQ_DefaultPHYSICALQUANTITY", &TypeRow::quantity, &ZQ_Type::ZQ_DefaultPHYSICALQUANTITY, nullptr},
    {"ZQ_DefaultBASEUOMNAME", &TypeRow::unit, &ZQ_Type::ZQ_DefaultBASEUOMNAME, nullptr},
};

using IntAnswer = int (ZQ_Type::*)() const;
// Integer answers cannot be told apart by identity, so for these the parent and root cases are
// checked by value only.
struct IntColumn {
    const char* op;
    Cell TypeRow::*cell;
    IntAnswer get;
};
const IntColumn kIntColumns[] = {
    {"ZQ_PQRow", &TypeRow::row, &ZQ_Type::ZQ_PQRow},
    {"ZQ_PQCol", &TypeRow::col, &ZQ_Type::ZQ_PQCol},
};

// One answer object against its cell: whose object it is, then what it holds.
void expectObjectAnswer(const ZQ_Value* got, const Cell& cell, const ZQ_Value* fromParent, const ZQ_Value* fromRoot) {
    // An own answer must be a non-null object distinct from both the parent's and the root's, with
    // no flags set and not ranked. A parent or root answer must be that very pointer.
    switch (cell.from) {
        case From::own:
            ASSERT_NE(got, nullptr);
            EXPECT_NE(got, fromParent);
            EXPECT_NE(got, fromRoot);
            EXPECT_EQ(got->flags(), 0u);
            EXPECT_FALSE(got->ranked());
            break;
        case From::parent: EXPECT_EQ(got, fromParent); break;
        case From::root: EXPECT_EQ(got, fromRoot); break;
    }
    // The content check needs the root's answer for dash cells, so it is skipped when either
    // pointer is null. An own answer has already been asserted non-null above.
    if (got != nullptr && fromRoot != nullptr) expectHolds(*got, cell, *fromRoot);
}

// A parent cell must match both the tabled number and the parent's answer. For example,
// ZQ_DENS_MASS_LIQ's row {3, inh} requires 3 and requires ZQ_DENS_MASS to answer 3 too.
void expectIntAnswer(int got, const Cell& cell, int fromParent, int fromRoot) {
    if (cell.from == From::root) {
        EXPECT_EQ(got, fromRoot);
        return;
    }
    EXPECT_EQ(got, cell.number);
    if (cell.from == From::parent) {
        EXPECT_EQ(got, fromParent);
    }
}

// Checks one row end to end: class identity, the five object answers and their starting
// attributes, the two integer answers, the description and, for options, the list. listObjects
// carries list pointers across rows so sharing between types is caught.
void expectRow(const TypeRow& r, std::set<const ZQ_Value*>& listObjects) {
    ASSERT_TRUE(kFactories.contains(r.name));
    ASSERT_TRUE(kFactories.contains(r.parent));
    // ZQ_AREA's parent is already a root kind, so it is used directly. ZQ_DENS_MASS_LIQ's parent
    // ZQ_DENS_MASS is tabled, so the root becomes ZQ_DENS_MASS's parent, ZQ_REALVARIABLE.
    const std::string_view rootName = isRootKind(r.parent) ? r.parent : rowOf(r.parent).parent;
    const auto member = kFactories.at(r.name).make(true);
    // A second object of the same type: comparing its answers with the member's proves the answers
    // belong to the type, not to each object.
    const auto other = kFactories.at(r.name).make(false);
    const auto parent = kFactories.at(r.parent).make(false);
    const auto root = kFactories.at(rootName).make(false);
    EXPECT_STREQ(member->TypeName(), r.name);

    // The object is of its own type, its parent and its root kind, and of no other.
    for (const auto& [name, f] : kFactories)
        EXPECT_EQ(f.isa(member.get()), name == r.name || name == r.parent || name == rootName) << name;

    // For a direct child of a root kind, parent and root are the same class, so the own and root
    // checks compare against equal objects.
    for (const auto& c : kObjectColumns) {
        SCOPED_TRACE(c.op);
        const Cell& cell = r.*c.cell;
        const ZQ_Value* got = (member.get()->*c.get)();
        EXPECT_EQ(got, (other.get()->*c.get)());  // one object per type, not per member
        const ZQ_Value* fromRoot = (root.get()->*c.get)();
        expectObjectAnswer(got, cell, (parent.get()->*c.get)(), fromRoot);
        // A member built with initialise true starts from the answer.
        const ZQ_VarParamProp* attr = c.attribute ? member->attribute(c.attribute) : nullptr;
        // Reads the member's VALUE, LOWER or UPPER and checks it against the same cell. This shows
        // a member built with initialise true starts from the type's answers.
        if (attr != nullptr && fromRoot != nullptr) expectHolds(attr->v(), cell, *fromRoot);
    }
    for (const auto& c : kIntColumns) {
        SCOPED_TRACE(c.op);
        // Each integer answer is compared with the cell's number and with what the parent and root
        // objects return.
        expectIntAnswer((member.get()->*c.get)(), r.*c.cell, (parent.get()->*c.get)(), (root.get()->*c.get)());
    }
    // Root case uses EXPECT_EQ on const char*, which compares pointers: the member must return the
    // root's very string. Only ZQ_TIMESCALERPARAMETER has its own description, compared by
    // content.
    if (r.description.from == From::root) {
        EXPECT_EQ(member->ZQ_DefaultDESCRIPTION(), root->ZQ_DefaultDESCRIPTION());
    } else {
        EXPECT_STREQ(member->ZQ_DefaultDESCRIPTION(), r.description.text);
    }

    // Options: the list in its stored order, in an object of the type's own, sorted ignoring
    // case and holding the default; the member carries it as its VALID.
    auto* option = dynamic_cast<ZQ_STRINGPARAMETER*>(member.get());
    // Rows that are not string parameters end here, since only those carry a list.
    if (option == nullptr) return;
    const ZQ_Value* valid = option->ZQ_DefaultVALID();
    ASSERT_NE(valid, nullptr);
    // The list object belongs to the type: shared by all its objects and never the root kind's.
    EXPECT_EQ(valid, dynamic_cast<ZQ_STRINGPARAMETER&>(*other).ZQ_DefaultVALID());
    EXPECT_NE(valid, dynamic_cast<ZQ_STRINGPARAMETER&>(*root).ZQ_DefaultVALID());
    // listObjects lives across the whole test, so a list object reused by two option types fails
    // on the second of them.
    EXPECT_TRUE(listObjects.insert(valid).second) << "list object shared with another type";
    const auto list = items(valid);
    EXPECT_EQ(list, r.valid);
    ASSERT_NE(option->validList(), nullptr);
    EXPECT_EQ(option->validList()->items(), r.valid);
    // Adjacent pairs must be strictly ascending ignoring case, so duplicates also fail. In
    // ZQ_PRESUNITDEF, "mmHg" comes before "N/sqm", which case-sensitive order would reverse. An
    // empty list, as for ZQ_COMPONENTS, runs no pairs.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(eqx::icompare(list[i - 1].c_str(), list[i].c_str()), 0) << list[i - 1] << " / " << list[i];
    // Only an own default must appear in the list. ZQ_COMPONENTS has a dash default and an empty
    // list, so it is skipped.
    if (r.value.from == From::own) {
        EXPECT_NE(std::find(list.begin(), list.end(), r.value.text), list.end()) << r.value.text;
    }
}

// Walks every row: 72 variables, 3 real parameters and 35 options. The names set catches a row
// listed twice, and the final count catches a table that lost or gained rows.
TEST(SharedTypes, EveryTypeAnswersItsTableRowWithOwnInheritedOrRootObjects) {
    std::set<std::string_view> names;
    std::set<const ZQ_Value*> listObjects;
    for (const TypeRow* r : allTypeRows()) {
        SCOPED_TRACE(r->name);
        EXPECT_TRUE(names.insert(r->name).second);
        expectRow(*r, listObjects);
    }
    EXPECT_EQ(names.size(), 110u);
}

// The library declares exactly the types of the table: none missing, none extra.
TEST(SharedTypes, TheLibraryDeclaresExactlyTheTabledTypes) {
    // Each of the library's X-macro lists calls NAME_OF once per type. The variadic parameter
    // swallows whatever other arguments a list passes, so only the name is kept.
    std::set<std::string> declared, tabled;
#define NAME_OF(NAME, ...) declared.insert(#NAME);
    VESSMOD_SHARED_VARIABLE_TYPES(NAME_OF)
    VESSMOD_SHARED_OPTION_TYPES(NAME_OF)
    VESSMOD_SHARED_REALPARAM_TYPES(NAME_OF)
#undef NAME_OF
    for (const TypeRow* r : allTypeRows()) tabled.insert(r->name);
    // Set equality fails on a name the library declares but the table lacks, and on a tabled name
    // the library does not declare.
    EXPECT_EQ(declared, tabled);
}

// Every thread must get the same answer objects however the first uses interleave. Value and upper
// are the base's for both types, while lower is the derived type's own for even threads.
TEST(SharedTypes, FirstUseFromManyThreadsGivesEveryMemberTheSameAnswerObjects) {
    // Half the threads build members of the derived type, half of its parent, all at once:
    // the parent's default value is first asked for through both.
    constexpr int kThreads = 16;
    // What one thread saw: the three answer pointers and the member's starting value, lower and
    // upper.
    struct Seen {
        const ZQ_Value *value = nullptr, *lower = nullptr, *upper = nullptr;
        double start = 0, startLower = 0, startUpper = 0;
    };
    // One slot per thread, each written only by its own thread. join below makes every write
    // visible before the checks read them.
    std::vector<Seen> seen(kThreads);
    // Every thread blocks in arrive_and_wait until all have arrived, so the constructions and
    // first answer requests start together rather than one by one.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            std::unique_ptr<ZQ_Variable> v;
            if (i % 2 == 0) v = std::make_unique<ZQ_TEST_FIRST_USE>(true);
            else v = std::make_unique<ZQ_TEST_FIRST_USE_BASE>(true);
            // The pointers are the type's answers; the reals are what this member actually started
            // from.
            seen[static_cast<std::size_t>(i)] = {v->ZQ_DefaultVALUE(), v->ZQ_DefaultLOWER(), v->ZQ_DefaultUPPER(),
                                                 v->Real(), v->LOWER()->Real(), v->UPPER()->Real()};
        });
    for (auto& th : threads) th.join();

    // Built only after join, so any answer objects they return were set up by the racing threads.
    // Matching pointers means every thread got the same ones.
    const ZQ_TEST_FIRST_USE derived(false);
    const ZQ_TEST_FIRST_USE_BASE base(false);
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        const Seen& s = seen[static_cast<std::size_t>(i)];
        // The cast gives both branches of the conditional the common type const ZQ_Type&, so lower
        // is checked against each thread's own type.
        const ZQ_Type& t = i % 2 == 0 ? static_cast<const ZQ_Type&>(derived) : base;
        EXPECT_EQ(s.value, base.ZQ_DefaultVALUE());
        EXPECT_EQ(s.lower, t.ZQ_DefaultLOWER());
        EXPECT_EQ(s.upper, base.ZQ_DefaultUPPER());
        EXPECT_EQ(s.start, 3);
        // Even threads built the derived type, whose own lower is -2; odd threads built the base,
        // with -7.
        EXPECT_EQ(s.startLower, i % 2 == 0 ? -2 : -7);
        EXPECT_EQ(s.startUpper, 11);
    }
    // Confirms the derived type's lower really is its own object and not the base's.
    EXPECT_NE(derived.ZQ_DefaultLOWER(), base.ZQ_DefaultLOWER());
}

// ---- integer types ----------------------------------------------------------------------

TEST(IntegerTypes, ListedTypePutsValidAheadOfTheRootAttributes) {
    // A default-constructed listed integer already holds its default 2 and answers the list in
    // stored order.
    ZQ_TEST_LISTED_INT t;
    EXPECT_EQ(t.Integer(), 2);
    EXPECT_EQ(items(t.ZQ_DefaultVALID()), (std::vector<std::string>{"1", "2", "3"}));

    // VALID returns the same property on every call and is also reachable by name. Name lookup
    // ignores case, and "VALUE" names the object itself.
    ZQ_VarParamProp* valid = t.VALID();
    ASSERT_NE(valid, nullptr);
    EXPECT_EQ(t.VALID(), valid);
    EXPECT_EQ(t.FindProperty("VALID"), valid);
    EXPECT_EQ(t.FindProperty("vaLid"), valid);
    EXPECT_EQ(t.FindProperty("VALUE"), &t);

    // Ids: 1 is VALID, then the root kind's ids shifted by one.
    ZQ_INTEGERPARAMETER plain(true);
    // Id 1 is VALID, id 2 the object itself (its VALUE), id 3 LOWER.
    EXPECT_EQ(t.FindPropertyById(1), valid);
    EXPECT_EQ(t.FindPropertyById(2), &t);
    EXPECT_EQ(t.FindPropertyById(3), t.FindProperty("LOWER"));
    ASSERT_NE(t.FindPropertyById(3), nullptr);
    // For each root attribute, the listed type's id is the root's plus one. If the root kind maps
    // "LOWER" to 2, the listed type must map it to 3.
    for (const char* name : {"VALUE", "LOWER", "UPPER"}) {
        SCOPED_TRACE(name);
        int rootId = 0, ownId = 0;
        plain.PropertyNameToId(name, rootId);
        t.PropertyNameToId(name, ownId);
        EXPECT_EQ(ownId, rootId + 1);
    }
    int validId = 0;
    // Lookup of VALID by a mixed-case name also works and gives id 1.
    t.PropertyNameToId("Valid", validId);
    EXPECT_EQ(validId, 1);

    // The list exists from construction on, so the framework checks host values against it.
    ZQ_TEST_LISTED_INT fresh;
    ASSERT_NE(fresh.validList(), nullptr);
    EXPECT_EQ(fresh.validList()->SetSize(), 3);
    EXPECT_LT(fresh.AssignUser(SUValue("4")), 0);
    EXPECT_EQ(fresh.AssignUser(SUValue("3")), 0);
    EXPECT_EQ(fresh.Integer(), 3);
}

// The inherit default gives the root integer kind's very default object. The plain integer type
// keeps its own default 7 and its own type name.
TEST(IntegerTypes, UnansweredDefaultsFallBackToTheRootKind) {
    const ZQ_TEST_LISTED_INT_NODEFAULT noDefault;
    EXPECT_EQ(noDefault.ZQ_DefaultVALUE(), ZQ_INTEGERPARAMETER(false).ZQ_DefaultVALUE());
    const ZQ_TEST_PLAIN_INT plain;
    EXPECT_EQ(plain.Integer(), 7);
    EXPECT_STREQ(plain.TypeName(), "ZQ_TEST_PLAIN_INT");
}

// ---- heap -------------------------------------------------------------------------------

TEST(TypeClassHeap, DeletingFreesTheObjectThroughTheFrameworkHeapInPlaceDoesNot) {
    // Snapshots the framework heap, builds and destroys one ZQ_TEMPERATURE, and checks that no
    // block is left live. It returns how many allocations and frees happened in between.
    auto lifecycle = [](bool onHeap) {
        const eqx::HeapStats before = eqx::heapStats();
        if (onHeap) {
            ZQ_Type* t = new ZQ_TEMPERATURE(true);
            delete t;
        } else {
            // Stack storage sized and aligned for the object. Placement new uses no heap for the
            // object itself, and the explicit destructor call ends its life without delete.
            alignas(ZQ_TEMPERATURE) unsigned char storage[sizeof(ZQ_TEMPERATURE)];
            auto* t = new (storage) ZQ_TEMPERATURE(true);
            t->~ZQ_TEMPERATURE();
        }
        const eqx::HeapStats after = eqx::heapStats();
        EXPECT_EQ(after.liveBlocks, before.liveBlocks);
        return std::pair{after.allocations - before.allocations, after.frees - before.frees};
    };
    // The in-place run measures whatever construction and destruction allocate internally, so the
    // heap run can be compared against it.
    const auto inPlace = lifecycle(false);
    const auto heap = lifecycle(true);
    // new and delete must add exactly one allocation and one free, the object's own block, on the
    // framework heap that heapStats counts.
    EXPECT_EQ(heap.first, inPlace.first + 1);
    EXPECT_EQ(heap.second, inPlace.second + 1);
}

}  // namespace
