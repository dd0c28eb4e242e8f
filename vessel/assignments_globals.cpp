// The defaults of the 155 flowsheet globals the vessel links, one statement each in the order
// of the links (statements 1 to 157): the linked flowsheet-wide object is assigned, never a
// member of the vessel, so every vessel of a flowsheet gives the same globals the same values.

#include <initializer_list>

#include "vessel/vessmod.h"

using namespace frame;

namespace {

// A set of texts, as the framework builds one from a list text; no items is the empty set,
// which is assigned like any other.
SUValue texts(std::initializer_list<const char*> items) {
    // The set starts with no list text, and each item is then added in the order given, so
    // texts({}) returns a set to which nothing was added.
    ZQ_SetValue set = ZQ_StrSetValue(nullptr);
    // Items are added one at a time in the order of the initializer list.
    for (const char* item : items) set.addText(item);
    // The set is wrapped in an SUValue so that it can sit in a GlobalDefault beside the scalar,
    // text and specification values.
    return SUValue(set);
}

// One statement on a global: its value goes to the linked object, a specification to the
// linked variable's SPEC.
struct GlobalDefault {
    // This is a reference to the vessel's link, not to the global itself. The object behind it is
    // looked up only when assign runs, so the statement reaches whatever flowsheet-wide object the
    // link names at that moment.
    ZQ_GlobalBase& link;
    // The value is built implicitly from whatever the table gives: a text, a double, an int, a
    // bool, a set from texts, or a specification constant such as ZQ_SPEC_FREE. Only the
    // ZQ_VK_SPEC kind changes where it is assigned.
    SUValue value;
    // This is the statement number handed to the Assignments callback, not a position in the
    // table. GLOBALMAX_SITES takes 61 and 62, and TAMB takes 120 and 121, which is how 155 globals
    // fill 157 statements.
    int ordinal;

    // The statement is issued through the callback `a`. Nothing is stored in the vessel.
    void assign(const Assignments& a) const {
        // The linked object is fetched on every call, so no pointer outlives a single statement.
        ZQ_VarParam* object = link.linkedObject();
        // A value of any kind other than a specification goes straight to the linked object; the
        // call's void result is returned only to end the method early.
        if (value.kind() != ZQ_VK_SPEC) return a(object, value, ordinal);
        // A specification belongs to a variable's SPEC. If the linked object is not a ZQ_Variable,
        // or the pointer is null, dynamic_cast gives null.
        auto* variable = dynamic_cast<ZQ_Variable*>(object);
        // In that case the statement is still issued with a null target and its ordinal, not
        // skipped.
        a(variable ? variable->SPEC() : nullptr, value, ordinal);
    }
};

}  // namespace

// Gives every linked global its default by issuing one statement per table entry through the
// caller's Assignments.
void ZQ_VESSMOD::leadingAssignments(const Assignments& a) {
    // The table is rebuilt on each call because its entries hold references to the links and
    // freshly built SUValues. Its order is the statement order: each entry's ordinal is one more
    // than the entry before it, from 1 to 157.
    const GlobalDefault defaults[] = {
        {ZQ_TIMEUNIT, "Hours", 1},
        {ADVERSION, "10.2", 2},
        {ZQ_RUNMODE, "Steady State", 3},
        {ASEFLOW_SCALE, 1e-09, 4},
        {ASSFLOW_SCALE, 1e-06, 5},
        {ASSMOM_SCALE, 0.001, 6},
        {ASTMOM_SCALE, 1000.0, 7},
        {ATTSET, texts({"FRAGFLOW", "HTHFLOW", "LCB", "LSMOM", "SCB", "SMOM", "TMOM", "ZMOM"}), 8},
        {BAR_TO_N_M2, 100000.0, 9},
        {BARM3_TO_GJ, 0.0001, 10},
        {C_TO_K, 273.15, 11},
        {CATATTSET, texts({"CDSFLOW", "CPSFLOW"}), 12},
        {CATSITEATTSET, texts({"CIONFLOW", "CISFLOW", "CVSFLOW", "P0FLOW", "PT0FLOW"}), 13},
        {CAUSR1COMPS, texts({}), 14},
        {CAUSR2COMPS, texts({}), 15},
        {CAUSR3COMPS, texts({}), 16},
        {CAUSR4COMPS, texts({}), 17},
        {CAUSR5COMPS, texts({}), 18},
        {CAUSRACOMPS, texts({}), 19},
        {CAUSRATTS,
         texts({"ELEM1", "ELEM10", "ELEM2", "ELEM3", "ELEM4", "ELEM5", "ELEM6", "ELEM7", "ELEM8", "ELEM9"}), 20},
        {CAUSRBCOMPS, texts({}), 21},
        {CAUSRCCOMPS, texts({}), 22},
        {CAUSRDCOMPS, texts({}), 23},
        {CAUSRECOMPS, texts({}), 24},
        {CDSFLOW_SCALE, 1e-06, 25},
        {CIONFLOW_SCALE, 1e-09, 26},
        {CIS_FLOW_SCALE, 0.001, 27},
        {CISFLOW_SCALE, 1e-06, 28},
        {CPSFLOW_SCALE, 1e-06, 29},
        {CPW, 75.4425, 30},
        {CVSFLOW_SCALE, 1e-06, 31},
        {DEL_FL, -0.005, 32},
        {DEL_FU, -0.005, 33},
        {DEL_PL, 0.0001, 34},
        {DEL_PU, 5.0, 35},
        {DEL_VL, -0.005, 36},
        {DEL_VU, -0.005, 37},
        {DELTA_T, 5.0, 38},
        {DISTRIBUTION, "Off", 39},
        {DISTTYPE, "MWD", 40},
        {DPMAX, 5000.0, 41},
        {DPMIN, 0.0, 42},
        {DSEFLOW_SCALE, 1e-09, 43},
        {DSSFLOW_SCALE, 1e-06, 44},
        {DSSMOM_SCALE, 0.001, 45},
        {DSTMOM_SCALE, 1000.0, 46},
        {EPS, 1e-05, 47},
        {F_MAX, 1000000.0, 48},
        {F_MIN, 0.0, 49},
        {FRAGFLOW_SCALE, 1e-06, 50},
        {G, 9.80665, 51},
        {GENANALATTS,
         texts({"ELEM1", "ELEM10", "ELEM11", "ELEM12", "ELEM13", "ELEM14", "ELEM15", "ELEM16", "ELEM17", "ELEM18",
                "ELEM19", "ELEM2", "ELEM20", "ELEM3", "ELEM4", "ELEM5", "ELEM6", "ELEM7", "ELEM8", "ELEM9"}),
         52},
        {GENANALCOMPS, texts({}), 53},
        {GJ_S_TO_KW, 1000000.0, 54},
        {GJ_TO_BARM3, 10000.0, 55},
        {GJ_TO_KJ, 1000000.0, 56},
        {GLOBALFLASHBASIS, "Equation", 57},
        {GLOBALFLASHSMOOTHTOL, 1e-06, 58},
        {GLOBALLIQHEAD, "No", 59},
        {GLOBALLLSTABILITYCHECK, "On", 60},
        {GLOBALMAX_SITES, 1.0, 61},
        {GLOBALMAX_SITES, ZQ_SPEC_FREE, 62},
        {GLOBALPDEREVERSE, "Yes", 63},
        {GLOBALPDRIVEN, false, 64},
        {GLOBALPOLMETHOD, "Procedure", 65},
        {GLOBALPROPDAMPING, "Off", 66},
        {GLOBALPROPMODE, "Rigorous", 67},
        {GLOBALRFLOW, false, 68},
        {GLOBALRFLOWCOL, false, 69},
        {GLOBALSTREAMCLASS, "CONVEN", 70},
        {GLOBALTIMESCALER, 3600.0, 71},
        {GPC, "On", 72},
        {HR_TO_S, 3600.0, 73},
        {HTHFLOW_SCALE, 0.001, 74},
        {J_TO_GJ, 1e-09, 75},
        {KG_TO_N, 9.80665, 76},
        {KMOLE_TO_MOLE, 1000.0, 77},
        {KTC, 100.0, 78},
        {KW_TO_GJ_HR, 0.0036, 79},
        {KW_TO_W, 1000.0, 80},
        {LARGE, 1e+30, 81},
        {LCB_SCALE, 0.001, 82},
        {LEFLOW_SCALE, 1e-06, 83},
        {LSFLOW_SCALE, 1e-06, 84},
        {LSMOM_SCALE, 0.001, 85},
        {LSTMOM_SCALE, 1000.0, 86},
        {M_TO_MM, 1000.0, 87},
        {MMH2O_TO_N_M2, 9.80665, 88},
        {MWW, 18.01528, 89},
        {N_M2_TO_BAR, 1e-05, 90},
        {NINTERVALSCI, 10, 91},
        {NINTERVALSNC, 10, 92},
        {NPTSMWD, 100, 93},
        {ONE, 1.0, 94},
        {P0FLOW_SCALE, 1e-09, 95},
        {P_MAX, 500.0, 96},
        {P_MIN, 1e-05, 97},
        {P_STD, 1.01325, 98},
        {PI, 3.141593, 99},
        {POLYMERSTREAMATTS, "No", 100},
        {PROPFILTER, 0.0001, 101},
        {PROXANALATTS, texts({"ASH", "FC", "MOISTURE", "VM"}), 102},
        {PROXANALCOMPS, texts({}), 103},
        {PT0FLOW_SCALE, 1e-09, 104},
        {R, 8.31433, 105},
        {SATFLOW_SCALE, 0.001, 106},
        {SCB_SCALE, 0.001, 107},
        {SEGATTSET, texts({"CIS-FLOW", "LEFLOW", "LSFLOW", "SFLOW", "TDBFLOW", "TRANSFLO", "XFLOW"}), 108},
        {SFLOW_SCALE, 0.001, 109},
        {SITEATTSET,
         texts({"ASSMOM", "ASTMOM", "DSSMOM", "DSTMOM", "LSSMOM", "LSTMOM", "SATFLOW", "SLCB", "SSCB", "SSMOM", "STMOM",
                "SZMOM"}),
         110},
        {SITESEGATTSET, texts({"ASEFLOW", "ASSFLOW", "DSEFLOW", "DSSFLOW", "LSEFLOW", "LSSFLOW", "SSFLOW"}), 111},
        {SMOM_SCALE, 1.0, 112},
        {STRAVAIL, texts({"Liquid", "Solid", "Vapor"}), 113},
        {STREAMCLASSSET, texts({"CONVEN", "MCINCPSD", "MIXCINC", "MIXCIPSD", "MIXCISLD", "MIXNC", "MIXNCPSD"}), 114},
        {SULFANALATTS, texts({"ORGANIC", "PYRITIC", "SULFATE"}), 115},
        {SULFANALCOMPS, texts({}), 116},
        {T_MAX, 9726.85, 117},
        {T_MIN, -253.15, 118},
        {T_STD, 15.55561, 119},
        {TAMB, 10.0, 120},
        {TAMB, ZQ_SPEC_FIXED, 121},
        {TDBFLOW_SCALE, 0.001, 122},
        {TMOM_SCALE, 1000.0, 123},
        {TOL_MCP, 1e-10, 124},
        {TRANSFLO_SCALE, 0.001, 125},
        {UCF1, 3600.0, 126},
        {UCF2, 1000.0, 127},
        {UCF3, 100000.0, 128},
        {UCF4, 10000.0, 129},
        {UCF5, 1e-09, 130},
        {UCF6, 0.0036, 131},
        {UCF7, 9.80665, 132},
        {UCF8, 1e-05, 133},
        {UCF9, 9.80665, 134},
        {UCF12, 273.15, 135},
        {UCF13, 0.0001, 136},
        {UCF15, 1000.0, 137},
        {UCF16, 1000000.0, 138},
        {UCF18, 1000000.0, 139},
        {UEC1, 9.80665, 140},
        {UEC3, 0.50031, 141},
        {UEC4, 8.31433, 142},
        {UEC5, 0.555, 143},
        {UEC6, 1.2747e-08, 144},
        {UEC7, 0.2104, 145},
        {ULTANALATTS, texts({"ASH", "CARBON", "CHLORINE", "HYDROGEN", "NITROGEN", "OXYGEN", "SULFUR"}), 146},
        {ULTANALCOMPS, texts({}), 147},
        {UPDATEVERSION, 13.2, 148},
        {UPPER, 100000, 149},
        {V_HEEL, -0.001, 150},
        {VCONST, 27.3, 151},
        {VCONST2, 0.00214, 152},
        {VCONST5, 0.00241, 153},
        {WATERID, "Water", 154},
        {XFLOW_SCALE, 0.001, 155},
        {ZERO, 0.0, 156},
        {ZMOM_SCALE, 0.001, 157},
    };
    // Entries are assigned strictly in table order, so a global's value comes before its
    // specification. For example, GLOBALMAX_SITES is first set to 1.0 under statement 61, and then
    // its SPEC is set to ZQ_SPEC_FREE under 62. Likewise TAMB takes 10.0 under 120 and then
    // ZQ_SPEC_FIXED under 121.
    for (const GlobalDefault& d : defaults) d.assign(a);
}
