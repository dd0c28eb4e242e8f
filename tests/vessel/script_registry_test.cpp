// The vessel's script table: the check script, the library entry, the 219 type-source records
// and the end marker as the framework walks them; one build per process, even when the first
// queries race, and a clean restart after an entry fails to build.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "eqxcore/script.h"
#include "vessel/script_registry.h"

namespace {

// The check script's lines without their line feeds, and each line's length with it.
const char* const kPreCheckLines[] = {
    "' Check model structure.",
    "Dim msg",
    "",
    "if ((ValidPhases.value = \"Vapor-Only\" or ValidPhases.value = \"Liquid-Only\" or ValidPhases.value "
    "= \"Liquid-FreeWater\" or ValidPhases.value = \"Liquid-DirtyWater\") _",
    "    and Out_V.IsConnected.value ) then ",
    "  msg = msg & vbcrlf & \"Valid Phases=Vapor-Only, Liquid-Only or Liquid-FreeWater is not allowed "
    "when a vent stream is specified on the flowsheet and Specify Pressure is selected.\" ",
    "end if",
    "",
    "if (ValidPhases.value = \"Vapor-Only\" and Out_D.ConnectionSet.value.count>0) then ",
    "  msg = msg & vbcrlf & \"Valid Phases=Vapor-Only is not allowed when there is no a condensed phase "
    "(liquid & solid) draw is specified on the flowsheet.\"",
    "end if",
    "if not msg =\"\" then msgbox msg , , \"Completion Status\" ",
};
// Each length counts the line feed that preCheckText adds: the first line is 24 characters plus
// one, and the twelve lengths sum to the 723 that the lookup's answer and entry 0's length must
// both equal.
const int kPreCheckLineLengths[] = {25, 8, 1, 163, 40, 181, 7, 1, 82, 152, 7, 56};

// Source names of the records, in table order.
const char* const kRecordNames[] = {
    "Components", "YesNo", "TimeScalerParameter", "PropertyMode", "FlashSmoothTol", "FlashMode",
    "LiqIDMethodParam", "OnOff", "EfficType", "DistTypes", "ValidPhaseType", "ValidFWPhaseType",
    "Rphaseval", "PresOptType", "PolKineticsMethod", "PrimaryPhaseType", "CpMassParam",
    "PropModeType", "ARTRxnPhase", "ARTRxnStatus", "PowMethodDef", "act_coeff_liq", "area",
    "conc_mole", "conc_mass", "control_signal", "constant", "dens_mass", "dens_mass_sol",
    "dens_mass_liq", "dens_mass_vap", "dens_mol", "dens_mol_sol", "dens_mol_liq", "dens_mol_vap",
    "energy_act", "enthflow", "enth_mass", "enth_mol", "enth_mol_sol", "enth_mol_liq",
    "enth_mol_vap", "entr_mol", "entr_mol_sol", "entr_mol_liq", "entr_mol_vap", "fraction",
    "liqfraction", "massfraction", "molefraction", "vapfraction", "vapfraction_wide",
    "solfraction", "flow_mass", "flow_mol", "flow_mol_vap", "flow_mol_liq", "flow_mol_",
    "flow_vol", "fuga_vap", "fuga_liq", "gibbs_mol_vap", "heat_react", "heat_trans_coeff",
    "holdup_heat", "holdup_mass", "holdup_mass_liq", "holdup_mass_vap", "holdup_mol",
    "holdup_mol_liq", "holdup_mol_vap", "k_value", "length", "mass", "molality", "molweight",
    "notype", "ph", "phasefactor", "positive", "pos_small", "pos_large", "pressure", "ratio_",
    "reaction", "vol_mol", "temperature", "temp_diff", "time_", "timeSec", "volume",
    "cat_fraction", "seg_mass", "smom_mass", "zmom_mass", "pAct_Coeff_Liq", "pDens_Mol_Sol_Pk",
    "pEnth_Mol_Sol_Pk", "pEntr_Mol_Sol", "pEqResid", "pSaltResid", "pFlash", "pFlash3kc",
    "pFlash3PHKC", "pFlash3PVKC", "pFlash3TVKC", "pFlashPH", "pFlashPV", "pFlashTV",
    "pGibbs_Mol_IDLGAS", "pKlwValues", "pKeq_elec", "pVap_Pressures", "pMolWeight", "pMolWeights",
    "ppH", "pSolSplt", "pKValuesp_mol", "pKlwValuesp", "pEnth_Mol_Liqp", "pDens_Mol_Liqp",
    "pEnth_Mol_VapP", "pDens_Mol_VapP", "pFlashp_mol", "pFlashTVp", "pFlashPVp", "pFlashPHp",
    "pFlash3p_mol", "pFlash3PVp", "pFlash3TVp", "pFlash3PHp", "pEnth_Mol_Vap", "pEnth_Mol_Liq",
    "pEnth_Mol_Wat", "pEntr_Mol_Vap", "pEntr_Mol_Liq", "pDens_Mol_Vap", "pDens_Mol_Liq",
    "pDens_Mol_Wat", "pFuga_Vap", "pFuga_Liq", "pKValues", "pVMQFlux_user", "pChairx", "pPhaseFac",
    "pyKx", "pyKxp", "pyKx_murphree", "pyKxl", "pyKx_murphreel", "pTXUsr", "pVMUsr", "pFlash2_par",
    "pFlash3kc_par", "pLiquid_par", "pLWE_par", "pVapor_par", "pKValuesl", "pEnth_Mol_Vapl",
    "pEnth_Mol_Liql", "pDens_Mass_Liql", "pDens_Mol_Vapl", "pEnth_Mol_Watl", "pDens_Mass_Watl",
    "pKlwValuel", "pMolweightl", "pEnth_Molar", "pRKUsr", "pRKUsr1", "pRKUsr2", "pRKUsr3",
    "pTRCKUser", "pSolMode", "pPow", "MainPort", "MoleFractionPort", "MaterialPort",
    "ARTRxnAttrDef", "RxnClsDefStruct", "AdsParam", "LHHWRxnParam", "EquilRxnParam",
    "PowerLawRxnParam", "GLHHWRxnParam", "CustomVarStruct", "CustomRxnParam", "ARTRxnParamUnion",
    "CStoichParam", "ARTRxnBaseCfg", "GLHHWClsParam", "EquilClsParam", "ARTClsParamUnion",
    "ARTRxnCfg", "CalcDHRxn", "ARTRxnBaseCfgModel", "ARTRxnCfgModel", "Mf2Conc", "GLHHWClsDist",
    "ARTClsDistUnion", "CalcKeq", "PowerLawRxnRate", "LHHWRxnRate", "GLHHWRxnRate", "EquilRxnRate",
    "CustomRxnRate", "ARTRxnDistUnion", "CalcConc", "ARTRxnBaseModel", "ARTRxnModel", "Chemistry",
    "Props_solid", "Props_liquid", "Props_vapor", "Props_flash2", "Props_flash3", "Props_lwe",
    "props_eflash", "UserReaction", "VessMOD",
};

// The check script, the library entry, the 219 records of kRecordNames (entries 2 to 220) and the
// end marker.
constexpr int kEntries = 222;

// Only the alphabet is checked, so '=' is accepted anywhere and an empty piece passes; the caller
// rejects empty last pieces itself.
bool isBase64(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/' || c == '=';
    });
}

// "<name> <signed 32-bit decimal>"
bool isRecordHeader(std::string_view header, std::string_view name) {
    // substr clips to what the header holds, so a header shorter than the name just fails the
    // comparison. The size test then guarantees a space and at least one more character, which
    // makes header[name.size()] and number[0] in range. For example, "YesNo 12" with name "YesNo"
    // passes.
    if (header.substr(0, name.size()) != name || header.size() < name.size() + 2 || header[name.size()] != ' ')
        return false;
    std::string number(header.substr(name.size() + 1));
    // digits skips an optional leading '-'. A bare "-" leaves nothing after it and is rejected,
    // and so is a '+' sign. At most ten digits keeps std::stoll from overflowing before the 32-bit
    // range test: "-2147483648" passes, while "2147483648" fails only at the range test.
    std::size_t digits = number[0] == '-' ? 1 : 0;
    if (number.size() == digits || number.size() - digits > 10 ||
        !std::all_of(number.begin() + static_cast<long>(digits), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long long value = std::stoll(number);
    return value >= -2147483648LL && value <= 2147483647LL;
}

// Copies each byte into its own char16_t, which gives the registry's text only because the script
// lines are ASCII.
std::u16string widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Joins the check script's lines, each ending in "\n", into the 723-character text that the lookup
// must return unchanged.
std::u16string preCheckText() {
    std::u16string text;
    for (const char* line : kPreCheckLines) text += widen(line) + u"\n";
    return text;
}

// ---- what the lookup answers and the table it walks ----------------------------------------

TEST(ScriptRegistry, AnswersPreCheckThroughTheFrameworkLookup) {
    // The answer is compared as a whole string, so a missing or extra final line feed fails here
    // too.
    const char16_t* text = vessmod::ScriptRegistry(u"PreCheck", 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), preCheckText());
    EXPECT_EQ(std::u16string(text).size(), 723u);
    // A name no entry holds gets the lookup's own answer.
    EXPECT_EQ(vessmod::ScriptRegistry(u"NoSuchScript", 0), nullptr);
}

TEST(ScriptRegistry, TableHoldsCheckScriptLibraryEntryRecordsAndEndMarker) {
    // lastWalked reports the table of the most recent lookup, so a query runs first to make sure
    // there is one.
    ASSERT_NE(vessmod::ScriptRegistry(u"PreCheck", 0), nullptr);
    const ZQ_Script* table = ZQ_Script::lastWalked();
    ASSERT_NE(table, nullptr);
    // All entries share this one line table and differ only in firstLine, so lines is indexed with
    // absolute slots throughout.
    const char* const* lines = table[0].lineTable();

    // Entry 0: lines 0 to 13, the length being the characters of lines 1 to 12.
    EXPECT_EQ(table[0].firstLine(), 0);
    // The length counts the script's characters, not the name line: the name sits in slot 0 and
    // the text in slots 1 to 12.
    EXPECT_EQ(table[0].length(), 723);
    EXPECT_STREQ(lines[0], "PreCheck");
    int sum = 0;
    for (int i = 1; i <= 12; ++i) {
        ASSERT_NE(lines[i], nullptr) << i;
        EXPECT_EQ(std::string(lines[i]), std::string(kPreCheckLines[i - 1]) + "\n") << i;
        EXPECT_EQ(static_cast<int>(std::string_view(lines[i]).size()), kPreCheckLineLengths[i - 1]) << i;
        sum += static_cast<int>(std::string_view(lines[i]).size());
    }
    EXPECT_EQ(sum, 723);
    // A null slot closes each entry; the next entry starts in the slot after it.
    EXPECT_EQ(lines[13], nullptr);

    EXPECT_EQ(table[1].firstLine(), 14);
    // The library entry has only its name line, and its length is -1 rather than a count.
    EXPECT_EQ(table[1].length(), -1);
    EXPECT_STREQ(lines[14], "Corvex.eqxpak");
    EXPECT_EQ(lines[15], nullptr);

    // Records: each starts right after the previous entry's null line.
    int next = 16;
    long total = 0;
    // 1 << 30 is above any record length, so the first record sets shortest.
    int shortest = 1 << 30, longest = 0;
    for (int e = 2; e <= 220; ++e) {
        const ZQ_Script& entry = table[e];
        const char* name = kRecordNames[e - 2];
        SCOPED_TRACE(name);
        // Stopping at once matters here: a wrong start would shift every later entry and flood the
        // output with follow-on failures.
        ASSERT_EQ(entry.firstLine(), next);
        ASSERT_FALSE(entry.isEnd());
        EXPECT_TRUE(isRecordHeader(lines[next], name)) << lines[next];
        int length = 0;
        int line = next + 1;
        for (; lines[line]; ++line) {
            const std::string_view piece(lines[line]);
            EXPECT_TRUE(isBase64(piece)) << "line " << line;
            // A record's text is cut into 256-character pieces. Every piece but the last is full,
            // and the last holds 1 to 256 characters. The length sums the pieces and excludes the
            // header line.
            if (lines[line + 1]) EXPECT_EQ(piece.size(), 256u) << "line " << line;
            else EXPECT_TRUE(!piece.empty() && piece.size() <= 256) << "line " << line;
            length += static_cast<int>(piece.size());
        }
        EXPECT_GT(line, next + 1) << "a record has text";
        EXPECT_EQ(entry.length(), length);
        total += length;
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
        // Skips the null slot that closed this record.
        next = line + 1;
    }
    EXPECT_EQ(total, 466676);
    EXPECT_EQ(shortest, 88);
    EXPECT_EQ(longest, 93644);
    EXPECT_EQ(next, 2369) << "the last record's null line closes the line table (slot 2368)";

    // The end marker has no line (-1) and length 0; isEnd is what the walk stops on.
    EXPECT_EQ(table[221].firstLine(), -1);
    EXPECT_EQ(table[221].length(), 0);
    EXPECT_TRUE(table[221].isEnd());
}

TEST(ScriptRegistry, FindsARecordByItsSourceName) {
    // "VessMOD" is the last record (entry 220). Its answer is its pieces joined without the header
    // line, and it is also the longest record at 93644 characters.
    const char16_t* text = vessmod::ScriptRegistry(u"VessMOD", 0);
    ASSERT_NE(text, nullptr);
    const ZQ_Script& vessel = ZQ_Script::lastWalked()[220];
    std::u16string expected;
    for (int line = vessel.firstLine() + 1; vessel.lineTable()[line]; ++line) expected += widen(vessel.lineTable()[line]);
    EXPECT_EQ(expected.size(), 93644u);
    EXPECT_EQ(std::u16string(text), expected);
}

// ---- building once ---------------------------------------------------------------------------

// Events of every script entry's life, recorded by the observer below.
struct Event {
    const ZQ_Script* entry;
    // firstLine is copied at the event, because a Destroyed entry's object can no longer be read
    // afterwards.
    int firstLine;
    eqx::ScriptEvent kind;
};
std::mutex g_eventsMutex;
std::vector<Event> g_events;
// When the Nth construction is about to be recorded, record throws instead, and that construction
// is never logged. So a value of 100 leaves 99 Constructed events.
std::atomic<int> g_failAtConstruction{0};  // 1-based; 0 never fails

void record(const ZQ_Script& entry, eqx::ScriptEvent kind) {
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    // The count is taken under the lock before this event is added, so +1 is this construction's
    // ordinal.
    if (kind == eqx::ScriptEvent::Constructed &&
        std::count_if(g_events.begin(), g_events.end(), [](const Event& e) { return e.kind == eqx::ScriptEvent::Constructed; }) + 1 ==
            g_failAtConstruction.load())
        throw std::bad_alloc();
    g_events.push_back({&entry, entry.firstLine(), kind});
}

// Takes the lock so that counting does not race observer calls from building threads.
long count(eqx::ScriptEvent kind) {
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    return std::count_if(g_events.begin(), g_events.end(), [kind](const Event& e) { return e.kind == kind; });
}

// Runs body in a fresh process, where no query has built the table yet; the body reports a
// fault as text, and the process exits 0 only without one.
template <class Body>
void inFreshProcess(Body body) {
    // The threadsafe style re-executes the test binary for the child, so the child starts with an
    // unbuilt table even though earlier tests in this process built it. The observer is also
    // installed only in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            eqx::setScriptObserver(record);
            const std::string fault = body();
            eqx::setScriptObserver(nullptr);
            if (!fault.empty()) std::fputs(fault.c_str(), stderr);
            std::exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ScriptRegistry, ConcurrentFirstQueriesBuildTheTableOnce) {
    inFreshProcess([]() -> std::string {
        constexpr int kThreads = 8;
        // The latch holds all eight threads until each has arrived, so their first queries overlap
        // as closely as possible.
        std::latch start(kThreads);
        std::vector<const char16_t*> answers(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                answers[t] = vessmod::ScriptRegistry(u"PreCheck", 0);
            });
        for (auto& t : threads) t.join();
        for (const char16_t* a : answers)
            if (!a || std::u16string(a) != preCheckText()) return "a query got no or a wrong text";
        // Exactly 222 constructions means one build across all threads; a second, racing build
        // would at least double the count.
        if (count(eqx::ScriptEvent::Constructed) != kEntries) return "the first queries built " +
            std::to_string(count(eqx::ScriptEvent::Constructed)) + " entries";
        {
            std::lock_guard<std::mutex> lock(g_eventsMutex);
            // With no destructions yet, the first 222 events are all constructions, and each must
            // be the entry at the same index of the walked table.
            for (int i = 0; i < kEntries; ++i)
                if (g_events[i].entry != ZQ_Script::lastWalked() + i) return "entries built out of index order";
        }
        // A different query on the already built table must neither construct nor destroy
        // anything.
        if (!vessmod::ScriptRegistry(u"Components", 1)) return "a record was not found";
        if (count(eqx::ScriptEvent::Constructed) != kEntries || count(eqx::ScriptEvent::Destroyed) != 0)
            return "a second query built or destroyed entries";
        return "";
    });
}

TEST(ScriptRegistry, AFailedBuildUndoesItsEntriesAndTheNextQueryStartsAgain) {
    inFreshProcess([]() -> std::string {
        // The 100th construction falls among the records (entry 99), so a partly built table must
        // be undone.
        g_failAtConstruction = 100;
        bool thrown = false;
        try {
            vessmod::ScriptRegistry(u"PreCheck", 0);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        // This is reset before the retry. The swap below empties the log, so the retry's 100th
        // construction would otherwise throw again.
        g_failAtConstruction = 0;
        if (!thrown) return "the failed construction did not reach the caller";
        std::vector<Event> events;
        {
            std::lock_guard<std::mutex> lock(g_eventsMutex);
            // Swapping takes the failed build's events out, so g_events afterwards holds only the
            // retry's events.
            events.swap(g_events);
        }
        // 99 entries built, then destroyed in exactly the reverse order.
        if (events.size() != 198) return "expected 99 constructions and 99 destructions, got " + std::to_string(events.size());
        // Entry i's construction pairs with event 197 - i: entry 0 is destroyed last and entry 98
        // first, as in a reverse unwind.
        for (int i = 0; i < 99; ++i) {
            const Event& built = events[i];
            const Event& destroyed = events[197 - i];
            if (built.kind != eqx::ScriptEvent::Constructed || destroyed.kind != eqx::ScriptEvent::Destroyed ||
                built.entry != destroyed.entry)
                return "entry " + std::to_string(i) + " was not undone in reverse order";
        }
        // Slots 0 and 14 are the first lines of entries 0 and 1, so the build started from the
        // start of the table.
        if (events[0].firstLine != 0 || events[1].firstLine != 14) return "the build did not start at entry 0";

        // The table stays unbuilt: the next query builds all 222 from entry 0.
        const char16_t* text = vessmod::ScriptRegistry(u"PreCheck", 0);
        if (!text || std::u16string(text) != preCheckText()) return "the retried query got no or a wrong text";
        std::lock_guard<std::mutex> lock(g_eventsMutex);
        if (g_events.size() != kEntries || g_events.front().firstLine != 0 || g_events.back().firstLine != -1)
            return "the retry did not build the whole table from entry 0";
        return "";
    });
}

}  // namespace
