// The custom-kinetics records (the request flags a custom rate expression implies, and one
// custom variable's component list and units) and the component stoichiometry record.

#include "reactions/config/config_support.h"
#include "reactions/config/structures.h"

using namespace frame;

// ---- custom variable ----------------------------------------------------------------------

void ZQ_CUSTOMVARSTRUCT::assignments(const Assignments& a) {
    // The custom variable's component may be any component of the list.
    a(VARCOMP.VALID(), ComponentList.contents(), 1);
    a(VARVALUE.SPEC(), ZQ_SPEC_FIXED, 2);
    // Temperature gets "C" and the three pressure kinds get "bar". Every other kind gets no units.
    // Each outcome has its own ordinal.
    if (is("Temperature", VARTYPE.v())) a(VARUNITS, "C", 3);
    else if (SUValue(ZQ_StrSetValue("Partial Pressure\"Pressure\"Saturation Pressure\"")) >= VARTYPE.v())
        a(VARUNITS, "bar", 4);
    else a(VARUNITS, "", 5);
}

// ---- custom-kinetics record ---------------------------------------------------------------

namespace {

using Flag = ZQ_LOGICALPARAMETER ZQ_CUSTOMRXNPARAM::*;

// What a custom variable of each kind asks the rate model to compute, with the ordinals of
// the statements that set the flags, in the order of comparison.
struct KindRow {
    const char* kind;
    // There are up to three flags per kind. Rows that list fewer leave the trailing entries null.
    Flag flags[3];
    // The flags take consecutive ordinals from here. For example, "Partial Pressure" sets
    // CALCULATEPP at 28, VAPORPHASE at 29 and MOLEFRACCOMPNEEDED at 30, so the next row starts at
    // 31.
    int first;
};
const KindRow kKinds[] = {
    {"Fugacity", {&ZQ_CUSTOMRXNPARAM::CALCULATEPHI, &ZQ_CUSTOMRXNPARAM::MOLEFRACCOMPNEEDED}, 24},
    {"Mole-Gamma", {&ZQ_CUSTOMRXNPARAM::CALCULATEGAMMA, &ZQ_CUSTOMRXNPARAM::MOLEFRACCOMPNEEDED}, 26},
    {"Partial Pressure",
     {&ZQ_CUSTOMRXNPARAM::CALCULATEPP, &ZQ_CUSTOMRXNPARAM::VAPORPHASE, &ZQ_CUSTOMRXNPARAM::MOLEFRACCOMPNEEDED}, 28},
    {"Saturation Pressure", {&ZQ_CUSTOMRXNPARAM::CALCULATEPSAT}, 31},
    {"Molarity", {&ZQ_CUSTOMRXNPARAM::MOLARCOMPNEEDED}, 32},
    {"Molality", {&ZQ_CUSTOMRXNPARAM::MOLALCOMPNEEDED}, 33},
    {"Mole Fraction", {&ZQ_CUSTOMRXNPARAM::MOLEFRACCOMPNEEDED}, 34},
    {"Mass Fraction", {&ZQ_CUSTOMRXNPARAM::MASSFRACCOMPNEEDED}, 35},
    {"Mass Concentration", {&ZQ_CUSTOMRXNPARAM::MASSCONCCOMPNEEDED}, 36},
    {"True Molar Concentration", {&ZQ_CUSTOMRXNPARAM::TRUECONCNEEDED}, 37},
    {"pH", {&ZQ_CUSTOMRXNPARAM::CALCULATEPH, &ZQ_CUSTOMRXNPARAM::MOLEFRACCOMPNEEDED}, 38},
    {"Mass Flowrate", {&ZQ_CUSTOMRXNPARAM::MASSFLOWNEEDED}, 40},
    {"Mole Flowrate", {&ZQ_CUSTOMRXNPARAM::MOLARFLOWNEEDED}, 41},
    {"Volume Flowrate", {&ZQ_CUSTOMRXNPARAM::VOLUMEFLOWNEEDED}, 42},
    {"Holdup Volume", {&ZQ_CUSTOMRXNPARAM::VOLUMEHOLDUPNEEDED}, 43},
    {"Cross Area", {&ZQ_CUSTOMRXNPARAM::XAREANEEDED}, 44},
    {"Catalyst Mass", {&ZQ_CUSTOMRXNPARAM::CATALYSTMASSNEEDED}, 45},
    {"Time", {&ZQ_CUSTOMRXNPARAM::TIMENEEDED}, 46},
};

struct PhaseRow {
    const char* phase;
    Flag flag;
};
// Each phase's ordinal is kFirstPhaseOrdinal plus its row index. For example, Liquid2 gets 49 and
// Liquid+Solid gets 51.
const PhaseRow kPhases[] = {
    {"Liquid", &ZQ_CUSTOMRXNPARAM::LIQUIDPHASE},   {"Liquid1", &ZQ_CUSTOMRXNPARAM::L1PHASE},
    {"Liquid2", &ZQ_CUSTOMRXNPARAM::L2PHASE},      {"Vapor", &ZQ_CUSTOMRXNPARAM::VAPORPHASE},
    {"Liquid+Solid", &ZQ_CUSTOMRXNPARAM::SLPHASE},
};
constexpr int kFirstPhaseOrdinal = 47;

}  // namespace

// Every flag starts false and is set only by a variable that asks for it, so a flag follows
// the variables present at each pass.
void ZQ_CUSTOMRXNPARAM::assignments(const Assignments& a) {
    const Flag all[] = {&ZQ_CUSTOMRXNPARAM::CALCULATEPSAT,      &ZQ_CUSTOMRXNPARAM::CALCULATEPP,
                        &ZQ_CUSTOMRXNPARAM::CALCULATEPHI,       &ZQ_CUSTOMRXNPARAM::CALCULATEGAMMA,
                        &ZQ_CUSTOMRXNPARAM::CALCULATEPH,        &ZQ_CUSTOMRXNPARAM::MOLARCOMPNEEDED,
                        &ZQ_CUSTOMRXNPARAM::MOLALCOMPNEEDED,    &ZQ_CUSTOMRXNPARAM::MOLEFRACCOMPNEEDED,
                        &ZQ_CUSTOMRXNPARAM::MASSFRACCOMPNEEDED, &ZQ_CUSTOMRXNPARAM::MASSCONCCOMPNEEDED,
                        &ZQ_CUSTOMRXNPARAM::CATALYSTMASSNEEDED, &ZQ_CUSTOMRXNPARAM::XAREANEEDED,
                        &ZQ_CUSTOMRXNPARAM::TRUECONCNEEDED,     &ZQ_CUSTOMRXNPARAM::MASSFLOWNEEDED,
                        &ZQ_CUSTOMRXNPARAM::MOLARFLOWNEEDED,    &ZQ_CUSTOMRXNPARAM::VOLUMEFLOWNEEDED,
                        &ZQ_CUSTOMRXNPARAM::VOLUMEHOLDUPNEEDED, &ZQ_CUSTOMRXNPARAM::TIMENEEDED,
                        &ZQ_CUSTOMRXNPARAM::LIQUIDPHASE,        &ZQ_CUSTOMRXNPARAM::L1PHASE,
                        &ZQ_CUSTOMRXNPARAM::L2PHASE,            &ZQ_CUSTOMRXNPARAM::SLPHASE,
                        &ZQ_CUSTOMRXNPARAM::VAPORPHASE};
    // The 23 resets take ordinals 1 to 23, which is why the kind ordinals begin at 24.
    int ordinal = 1;
    for (Flag f : all) a(this->*f, false, ordinal++);

    for (const SetKey name : keys(VARNAMELIST.contents())) {
        ZQ_CUSTOMVARSTRUCT* var = find(CUSTOMVARS, name.text());
        // A name in VARNAMELIST without a CUSTOMVARS record sets nothing on this pass.
        if (!var) continue;
        // Only the first matching kind applies. Kinds absent from the table, such as "Temperature"
        // or "Reaction Parameter", set no kind flag.
        for (const KindRow& row : kKinds) {
            if (!is(row.kind, var->VARTYPE.v())) continue;
            int k = row.first;
            for (Flag f : row.flags)
                if (f) a(this->*f, true, k++);
            // VAPORPHASE can be set twice: at 29 by a partial-pressure variable and at 50 by a
            // vapour-phase one.
            break;
        }
        int k = kFirstPhaseOrdinal;
        for (const PhaseRow& row : kPhases) {
            if (is(row.phase, var->VARPHASE.v())) {
                a(this->*row.flag, true, k);
                break;
            }
            // The counter advances on each miss, so a phase's ordinal depends on its row and not
            // on the variable. A phase outside the table sets no phase flag.
            ++k;
        }
    }
}

// ---- stoichiometry ------------------------------------------------------------------------

// The coefficients come with the configuration; the record only fixes them.
void ZQ_CSTOICHPARAM::assignments(const Assignments& a) {
    // specOf yields null for a reaction with no coefficient yet, so that statement is skipped
    // until the coefficient exists.
    for (const SetKey r : keys(ACTIVERXN.contents())) a(rxcfg::specOf(find(COEF, r.text())), ZQ_SPEC_FIXED, 1);
}

FRAME_DEFINE(ZQ_CUSTOMRXNPARAM)
FRAME_DEFINE(ZQ_CUSTOMVARSTRUCT)
FRAME_DEFINE(ZQ_CSTOICHPARAM)
