#pragma once
// Embedded texts handed to the host on request: check scripts and per-type source records.

#include <string>

#include "eqxcore/export.h"

// One entry of a script table: the run of lines from firstLine up to the next null line of
// lineTable. Line firstLine is the entry's name (for a record, "<name> <number>"). A length
// of -1 marks a library-list entry; (firstLine -1, length 0) ends the table.
class EQX_API ZQ_Script {
public:
    ZQ_Script(const char* const* lineTable, int firstLine, int length);
    ~ZQ_Script();
    ZQ_Script(const ZQ_Script&) = delete;
    ZQ_Script& operator=(const ZQ_Script&) = delete;

    // Looks the name up in the table that starts at first, walking its entries up to the end
    // marker; null when no entry matches. The lines are 8-bit text, name and result 16-bit.
    static const char16_t* Script(const ZQ_Script* first, const char16_t* name, int flag);
    // The first entry of the table the latest lookup walked (null before any): what the host
    // lists when asked for a block's scripts.
    static const ZQ_Script* lastWalked();
    // Forgets the walked table, so that the next lastWalked() tells whether a lookup walked one.
    static void forgetLastWalked();

    bool isEnd() const { return m_firstLine < 0 && m_length == 0; }
    const char* const* lineTable() const { return m_lines; }
    int firstLine() const { return m_firstLine; }
    int length() const { return m_length; }
    std::string entryName() const;
    const char16_t* text() const;  // cached UTF-16 text of the entry

private:
    const char* const* m_lines;
    int m_firstLine;
    int m_length;
    mutable std::u16string* m_cache = nullptr;
};

namespace eqx {

// Watches every construction and destruction of a script entry, in the order they happen.
// An observer may throw from a construction: that construction then fails, as one whose
// allocation the framework could not satisfy would. Null switches watching off.
enum class ScriptEvent { Constructed, Destroyed };
using ScriptObserver = void (*)(const ZQ_Script& entry, ScriptEvent event);
EQX_API void setScriptObserver(ScriptObserver observer);

}  // namespace eqx
