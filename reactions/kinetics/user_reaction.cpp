// The user-kinetics bridge: its option types and its assignment pass.

#include "reactions/kinetics/user_reaction.h"

#include <cstdint>
#include <string>

#include "eqxcore/flowsheet.h"

using namespace frame;

// The second argument is the type's default (here "Adiabatic"), and the raw string holds the
// choices the option accepts.
VESSMOD_OPTION_TYPE_DEF(ZQ_COOLTYPEOPT_USERREACTION, "Adiabatic", R"(Adiabatic"Co-Cool"Counter-Cool"TCool-Spec")")
VESSMOD_LISTED_INTEGER_TYPE_DEF(ZQ_HOLDUPBASIS_USERREACTION, 1, R"(1":3")")
VESSMOD_OPTION_TYPE_DEF(ZQ_MODELTYPE_USERREACTION, "TANKRX", R"(TANKRX"TRAYCOL"TUBERX"VESSMOD")")
// Without a default of its own: the framework's integer default stands.
VESSMOD_LISTED_INTEGER_TYPE_DEF(ZQ_RPHASETYP_USERREACTION, vessmod::inherit, R"(1":3")")

namespace userrx {

// Skips the C white-space characters, takes at most one sign, then reads digits up to the first
// other character. For example, "  +42abc" gives 42. On failure it returns before the final store,
// so out keeps the 0 set on entry.
bool textToInt(const char* text, int& out) {
    out = 0;
    // A null text counts as a text without digits: success, with 0.
    if (!text) return true;
    const char* s = text;
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    // Accumulated as a negative number, which reaches INT_MIN without overflowing.
    std::int64_t value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 - (*s - '0');
        // Each digit is checked at once, so value stays at or above INT32_MIN before the next
        // multiply, and value * 10 - 9 always fits in 64 bits.
        if (value < INT32_MIN) return false;
    }
    // "2147483648" reaches INT32_MIN exactly but has no minus sign, so it cannot be negated into
    // an int. "-2147483648" passes.
    if (!negative && value == INT32_MIN) return false;
    out = static_cast<int>(negative ? value : -value);
    return true;
}

// A value with the set bit and at least one element is read through its set's text. An integer
// value is read back from its own text form. Any other kind succeeds with 0.
bool optionInteger(const SUValue& value, int& out) {
    out = 0;
    const int kind = value.ValueType();
    if ((kind & ZQ_VK_SET) && value.SetSize() > 0) return textToInt(value.Set().String(), out);
    if (kind == ZQ_VK_TEXT) return textToInt(value.String(), out);
    if (kind == ZQ_VK_INTEGER) return textToInt(value.toText().c_str(), out);
    return true;
}

}  // namespace userrx

int ZQ_USERREACTION::componentListKbase() {
    const SUValue value = ComponentList.Options()("KBASE").v();
    int kbase = 0;
    // textToInt leaves kbase at 0 when it fails, so the report's "KBASE is 0" matches the returned
    // value. The report quotes the option's own text.
    if (!userrx::optionInteger(value, kbase))
        eqx::Flowsheet::current().report(where(*this) + ": the component-list option KBASE (" + value.toText() +
                                         ") does not fit in an integer; KBASE is 0");
    return kbase;
}

void ZQ_USERREACTION::hiddenSets(const HiddenSets& h) {
    // Each data vector's hidden set runs from 1 to its size parameter. The size parameters are the
    // same four that the fixed-spec loops in assignments use.
    h(ZQ_DBLKREAL_SET1, range(1, NBREL.v()), 6);
    h(ZQ_DBLKINT_SET1, range(1, NBINT.v()), 7);
    h(ZQ_DRINT_SET1, range(1, NINT.v()), 8);
    h(ZQ_DRREAL_SET1, range(1, NREL.v()), 9);
}

// The flowsheet globals' defaults come before the first sweep of the hidden sets.
void ZQ_USERREACTION::leadingAssignments(const Assignments& a) {
    a(P_STD, 1.01325, 1);
    a(T_MAX, 9726.85, 2);
    a(T_MIN, -253.15, 3);
    a(T_STD, 15.55561, 4);
    a(UCF1, 3600.0, 5);
}

// The order matters. REACTIONS, USERHOR, ISEXPORTEDSSMODEL and KBASE are each assigned here before
// the conditional blocks at the end read them back.
void ZQ_USERREACTION::assignments(const Assignments& a) {
    a(UOM, 1, 10);
    a(REACTIONS, range(1, NR.v()), 11);
    a(BLOCKID, "Block_ID", 12);
    // The reference is taken after REACTIONS is assigned, so every per-reaction loop below runs
    // over 1 to NR.
    const ZQ_SetValue& reactions = REACTIONS.contents();
    for (int k = 0; k < reactions.SetSize(); ++k) a(at(USERHOR, reactions, k), "No", 13);
    a(STAGENUMBER, 1, 14);
    // The data vectors over the ranges of their size parameters, not their hidden sets.
    for (int i = 1; i <= NBREL.v(); ++i) a(specOf(atIndex(DBLKREAL, i)), ZQ_SPEC_FIXED, 15);
    for (int i = 1; i <= NBINT.v(); ++i) a(specOf(atIndex(DBLKINT, i)), ZQ_SPEC_FIXED, 16);
    for (int i = 1; i <= NINT.v(); ++i) a(specOf(atIndex(DRINT, i)), ZQ_SPEC_FIXED, 17);
    for (int i = 1; i <= NREL.v(); ++i) a(specOf(atIndex(DRREAL, i)), ZQ_SPEC_FIXED, 18);
    // The temperature bounds point at the flowsheet globals that leadingAssignments sets first.
    a(T.UPPER(), T_MAX, 19);
    a(T.LOWER(), T_MIN, 20);
    const ZQ_SetValue& components = ComponentList.contents();
    for (int c = 0; c < components.SetSize(); ++c)
        for (int k = 0; k < reactions.SetSize(); ++k) a(specOf(at(COEF, components, c, reactions, k)), ZQ_SPEC_FIXED, 21);
    for (int c = 0; c < components.SetSize(); ++c)
        for (int k = 0; k < reactions.SetSize(); ++k) a(at(COEF, components, c, reactions, k), 0.0, 22);
    a(PROPCALC, 1, 23);
    a(V_REAC_FR, 1, 24);
    a(VOIDAGE.SPEC(), ZQ_SPEC_FIXED, 25);
    a(VOIDAGE, 0.01, 26);
    a(RHOM_CAT.SPEC(), ZQ_SPEC_FIXED, 27);
    a(RHOM_CAT, 1000, 28);
    a(TCOOL.SPEC(), ZQ_SPEC_FIXED, 29);
    a(TCOOL, 25, 30);
    a(DISTR_TIMLIQ.SPEC(), ZQ_SPEC_FIXED, 31);
    a(DISTR_TIMVAP.SPEC(), ZQ_SPEC_FIXED, 32);
    a(VAPHOLDRAT.SPEC(), ZQ_SPEC_FIXED, 33);
    a(VAPHOLDRAT, 1.0, 34);
    a(LIQHOLDRAT.SPEC(), ZQ_SPEC_FIXED, 35);
    a(LIQHOLDRAT, 1.0, 36);
    a(ISEXPORTEDSSMODEL, "No", 37);
    a(KBASE, componentListKbase(), 38);
    // Each QHR starts fixed at 0. Only the KBASE 1 branch below frees some of them.
    for (int k = 0; k < reactions.SetSize(); ++k) a(specOf(at(QHR, reactions, k)), ZQ_SPEC_FIXED, 39);
    for (int k = 0; k < reactions.SetSize(); ++k) a(at(QHR, reactions, k), 0, 40);

    // The phase code of the stirred-tank routines that do not flash themselves; none for a
    // phase they do not know.
    if (is("TANKRX", MODTYPE.v()) && !DOFLASH.v()) {
        // These codes are passed as IVALIDPHASES to the non-flashing stirred-tank calls in
        // hostCall. For example, "Liquid-FreeWater" gives 3, and "Vapor-Liquid-Liquid" gives 5. A
        // phase text outside the five branches leaves IVALIDPHASES unassigned.
        const char* phases = VALIDPHASES.v();
        if (is("Vapor-Only", phases)) a(IVALIDPHASES, 1, 41);
        else if (is("Liquid-Only", phases)) a(IVALIDPHASES, 2, 42);
        else if (oneOf(phases, {"Liquid-FreeWater", "Liquid-Liquid"})) a(IVALIDPHASES, 3, 43);
        else if (is("Vapor-Liquid", phases)) a(IVALIDPHASES, 4, 44);
        else if (oneOf(phases, {"Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"})) a(IVALIDPHASES, 5, 45);
    }

    // Which heats are solved for: a reaction's own heat where the user gives none (KBASE 1),
    // and every QH.
    if (is("No", ISEXPORTEDSSMODEL.v())) {
        // For any KBASE other than 1, every QHR keeps the fixed spec given above. A reaction whose
        // USERHOR element is null is skipped and also stays fixed.
        if (KBASE.v() == 1)
            for (int k = 0; k < reactions.SetSize(); ++k) {
                const ZQ_YESNO* byUser = at(USERHOR, reactions, k);
                if (!byUser) continue;
                if (is("No", byUser->v())) a(specOf(at(QHR, reactions, k)), ZQ_SPEC_FREE, 46);
                else a(specOf(at(QHR, reactions, k)), ZQ_SPEC_FIXED, 47);
            }
        // QH is freed for every reaction, whatever KBASE holds.
        for (int k = 0; k < reactions.SetSize(); ++k) a(specOf(at(QH, reactions, k)), ZQ_SPEC_FREE, 48);
    }
}

FRAME_DEFINE(ZQ_USERREACTION)
