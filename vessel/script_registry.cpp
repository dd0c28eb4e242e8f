#include "vessel/script_registry.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "eqxcore/script.h"

namespace vessmod {
namespace {

// The model-structure check, one line feed closing every line of its text.
constexpr const char* kPreCheck[] = {
    "' Check model structure.\n",
    "Dim msg\n",
    "\n",
    "if ((ValidPhases.value = \"Vapor-Only\" or ValidPhases.value = \"Liquid-Only\" or "
    "ValidPhases.value = \"Liquid-FreeWater\" or ValidPhases.value = \"Liquid-DirtyWater\") _\n",
    "    and Out_V.IsConnected.value ) then \n",
    "  msg = msg & vbcrlf & \"Valid Phases=Vapor-Only, Liquid-Only or Liquid-FreeWater is not "
    "allowed when a vent stream is specified on the flowsheet and Specify Pressure is selected.\" \n",
    "end if\n",
    "\n",
    "if (ValidPhases.value = \"Vapor-Only\" and Out_D.ConnectionSet.value.count>0) then \n",
    "  msg = msg & vbcrlf & \"Valid Phases=Vapor-Only is not allowed when there is no a condensed "
    "phase (liquid & solid) draw is specified on the flowsheet.\"\n",
    "end if\n",
    "if not msg =\"\" then msgbox msg , , \"Completion Status\" \n",
};

constexpr int textLength(const char* const (&lines)[12]) {
    int n = 0;
    for (const char* line : lines) n += static_cast<int>(std::string_view(line).size());
    return n;
}
constexpr int kPreCheckLength = 723;
static_assert(textLength(kPreCheck) == kPreCheckLength);

// Every entry is a run of lines closed by a null line; the next entry starts right after it.
const char* const kLines[] = {
    "PreCheck",
    kPreCheck[0], kPreCheck[1], kPreCheck[2], kPreCheck[3], kPreCheck[4], kPreCheck[5],
    kPreCheck[6], kPreCheck[7], kPreCheck[8], kPreCheck[9], kPreCheck[10], kPreCheck[11],
    nullptr,
    "Corvex.eqxpak",
    nullptr,
#include "vessel/script_record_lines.inc"
};
static_assert(std::size(kLines) == 2369);

struct EntryRow {
    int firstLine;
    int length;
};

constexpr EntryRow kEntries[] = {
    {0, kPreCheckLength},
    {14, -1},  // the standard model library's package
#include "vessel/script_record_entries.inc"
    {-1, 0},  // end marker
};
constexpr std::size_t kEntryCount = std::size(kEntries);
static_assert(kEntryCount == 222);

using Table = std::array<ZQ_Script, kEntryCount>;

// The entries are built in index order; should one fail, those already built are destroyed
// in reverse and the table counts as not built, so the next query starts again from entry 0.
template <std::size_t... I>
Table buildTable(std::index_sequence<I...>) {
    return Table{{ZQ_Script(kLines, kEntries[I].firstLine, kEntries[I].length)...}};
}

}  // namespace

const char16_t* ScriptRegistry(const char16_t* name, int flag) {
    static const Table table = buildTable(std::make_index_sequence<kEntryCount>{});
    return ZQ_Script::Script(table.data(), name, flag);
}

}  // namespace vessmod
