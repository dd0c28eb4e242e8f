// The script command: what a block answers when the host asks it for a script by name, and
// the script table its lookup walks.

#include <string>

#include "eqxcore/flowsheet.h"
#include "eqxcore/script.h"
#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "eqxhost/library.h"
#include "eqxhost/text.h"

namespace eqxhost {

namespace {

// Names are 8-bit text on the command line and 16-bit text for the block; both are ASCII.
std::u16string widen(const std::string& s) {
    std::u16string out;
    for (unsigned char c : s) out.push_back(static_cast<char16_t>(c));
    return out;
}

// A 16-bit answer as UTF-8, character for character.
std::string utf8(const char16_t* s) {
    std::string out;
    for (; *s; ++s) {
        const unsigned c = *s;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

Json scriptListDocument(const ZQ_Script* first) {
    Json entries = Json::array();
    for (const ZQ_Script* e = first; e; ++e) {
        Json entry = Json::object();
        entry["index"] = e - first;
        entry["first_line"] = e->firstLine();
        entry["length"] = e->length();
        const bool hasLine = e->firstLine() >= 0 && e->lineTable() && e->lineTable()[e->firstLine()];
        entry["name"] = hasLine ? Json(escapeInvalidUtf8(e->lineTable()[e->firstLine()])) : Json();
        entries.push_back(std::move(entry));
        if (e->isEnd()) break;
    }
    Json doc = Json::object();
    doc["entries"] = std::move(entries);
    return doc;
}

std::string scriptListText(const Json& list) {
    std::string out;
    for (const Json& e : list["entries"]) {
        out += std::to_string(e["index"].get<long long>()) + "  " + std::to_string(e["first_line"].get<int>()) + "  " +
               std::to_string(e["length"].get<int>()) + "  " +
               (e["name"].is_null() ? std::string("-") : e["name"].get<std::string>()) + "\n";
    }
    return out;
}

int runScript(const HostOptions& o, std::string& out, std::string& error) {
    ModelLibrary library;
    eqx::Flowsheet::current().reset();
    if (!library.open(o.library.empty() ? defaultLibraryPath() : o.library, error)) return ExitLoad;
    std::string type = o.type;
    ZQ_Container* block = library.create(type, error);
    if (!block) return library.heapRefusedBlock() ? ExitBuild : ExitLoad;
    int rc = ExitOk;
    if (o.scriptList) {
        // An unknown name walks the whole table; a block without one walks none.
        ZQ_Script::forgetLastWalked();
        block->Script(u"", 0);
        const Json doc = scriptListDocument(ZQ_Script::lastWalked());
        out = o.json ? jsonText(doc) + "\n" : scriptListText(doc);
        ZQ_Script::forgetLastWalked();  // the table goes with the library
    } else if (const char16_t* text = block->Script(widen(o.scriptName).c_str(), o.scriptFlag)) {
        out = utf8(text);
    } else {
        error = "type " + type + " has no script named \"" + o.scriptName + "\"";
        rc = ExitSetting;
    }
    block->Release();
    eqx::Flowsheet::current().reset();
    return rc;
}

}  // namespace eqxhost
