/*
 * Each ZQ_Script is a view into a static table of C strings. An entry whose length is -1 is a
 * single line that is both its name and its text. Any other entry is a header line, holding the
 * name and then a blank and a number, followed by body lines up to a null line. The text is built
 * on first request, widened to UTF-16 and kept until the entry is destroyed. Script() walks a
 * contiguous array of entries up to its end marker, matches names case-insensitively and remembers
 * the array walked. An optional observer hears each construction and destruction.
 */
#include "eqxcore/script.h"

#include <atomic>
#include <mutex>

#include "eqxcore/value.h"

namespace {
std::u16string widen(const std::string& s) {
    // Script texts are ASCII; anything beyond is carried byte for byte.
    std::u16string out;
    out.reserve(s.size());
    // Each byte becomes one code unit, so bytes above 127 become code units 128 to 255 rather than
    // decoded characters.
    for (unsigned char c : s) out.push_back(static_cast<char16_t>(c));
    return out;
}

std::string narrow(const char16_t* s) {
    std::string out;
    // Code units above 127 become '?', so a requested name holding them can only match entry names
    // with '?' in those places.
    for (; s && *s; ++s) out.push_back(*s < 128 ? static_cast<char>(*s) : '?');
    return out;
}

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}

std::atomic<eqx::ScriptObserver> g_observer{nullptr};
std::atomic<const ZQ_Script*> g_lastWalked{nullptr};
}  // namespace

ZQ_Script::ZQ_Script(const char* const* lineTable, int firstLine, int length)
    : m_lines(lineTable), m_firstLine(firstLine), m_length(length) {
    if (auto observe = g_observer.load()) observe(*this, eqx::ScriptEvent::Constructed);
}

ZQ_Script::~ZQ_Script() {
    if (auto observe = g_observer.load()) observe(*this, eqx::ScriptEvent::Destroyed);
    delete m_cache;
}

std::string ZQ_Script::entryName() const {
    if (isEnd() || !m_lines || !m_lines[m_firstLine]) return "";
    std::string header = m_lines[m_firstLine];
    if (m_length == -1) return header;
    // A record's header carries its number after a blank.
    auto blank = header.find(' ');
    return blank == std::string::npos ? header : header.substr(0, blank);
}

const char16_t* ZQ_Script::text() const {
    // One mutex shared by every script guards the lazily built caches, which text() fills from a
    // const method.
    std::lock_guard<std::mutex> lock(cacheMutex());
    if (!m_cache) {
        std::string s;
        if (m_length == -1) {
            s = m_lines[m_firstLine];
        } else {
            // The body runs from the line after the header up to the first null entry of the
            // table, and its lines are joined with no separator.
            for (int i = m_firstLine + 1; m_lines[i]; ++i) s += m_lines[i];
        }
        m_cache = new std::u16string(widen(s));
    }
    return m_cache->c_str();
}

const char16_t* ZQ_Script::Script(const ZQ_Script* first, const char16_t* name, int) {
    if (!first || !name) return nullptr;
    // The array is recorded before walking, even when no entry matches.
    g_lastWalked = first;
    const std::string wanted = narrow(name);
    // The walk needs entries laid out contiguously and ended by an entry whose isEnd() is true.
    for (const ZQ_Script* e = first; !e->isEnd(); ++e)
        if (eqx::iequals(e->entryName(), wanted)) return e->text();
    return nullptr;
}

const ZQ_Script* ZQ_Script::lastWalked() { return g_lastWalked.load(); }
void ZQ_Script::forgetLastWalked() { g_lastWalked = nullptr; }

namespace eqx {
void setScriptObserver(ScriptObserver observer) { g_observer = observer; }
}  // namespace eqx
