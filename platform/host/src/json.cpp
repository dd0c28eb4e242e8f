/*
 * Provides a small JSON value that can be null, boolean, number, string, array or object, together
 * with a writer and a reader. An object keeps its members as a list of key and value pairs in
 * insertion order, and set replaces an existing key in place. The const lookups return a shared
 * null for a missing key or index, so chained lookups never fail. parseJson runs Reader, a
 * recursive-descent parser with a nesting limit, which reports the first error with its byte
 * offset.
 */
#include "eqxhost/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "eqxcore/value.h"

namespace eqxhost {

// A null pointer skips the assignment, so the value stays null, the same as Json().
Json::Json(const char* s) {
    if (s) {
        m_type = Type::String;
        m_string = s;
    }
}

Json Json::strings(const std::vector<std::string>& items) {
    Json a = array();
    for (const auto& s : items) a.push(s);
    return a;
}

// Searches the members in order. An existing key is overwritten and keeps its position, while a
// new key is appended. Parsing {"a":1,"b":2,"a":3} therefore gives a=3 first, then b=2.
Json& Json::set(const std::string& key, Json value) {
    for (auto& [k, v] : m_members)
        if (k == key) return v = std::move(value);
    m_members.emplace_back(key, std::move(value));
    return m_members.back().second;
}

// Returns the new element. The reference is good only until the next push, which may move the
// items.
Json& Json::push(Json value) {
    m_items.push_back(std::move(value));
    return m_items.back();
}

// A linear search that returns nullptr when no member has this key.
const Json* Json::find(const std::string& key) const {
    for (const auto& [k, v] : m_members)
        if (k == key) return &v;
    return nullptr;
}

namespace {
// A function-local static gives every failed lookup the same null object to refer to.
const Json& nullJson() {
    static const Json n;
    return n;
}

void writeString(const std::string& s, std::string& out) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}
}  // namespace

const Json& Json::operator[](const std::string& key) const {
    const Json* j = find(key);
    return j ? *j : nullJson();
}

// An index past the end gives the shared null instead of failing.
const Json& Json::operator[](std::size_t i) const { return i < m_items.size() ? m_items[i] : nullJson(); }

std::string Json::dump() const {
    std::string out;
    dump(out);
    return out;
}

void Json::dump(std::string& out) const {
    switch (m_type) {
        case Type::Null: out += "null"; break;
        case Type::Bool: out += m_bool ? "true" : "false"; break;
        case Type::Number:
            // JSON has no form for infinities or NaN, so they are written as null.
            if (std::isfinite(m_number)) out += eqx::formatReal(m_number);
            else out += "null";
            break;
        case Type::String: writeString(m_string, out); break;
        case Type::Array:
            out += '[';
            for (std::size_t i = 0; i < m_items.size(); ++i) {
                if (i) out += ',';
                m_items[i].dump(out);
            }
            out += ']';
            break;
        case Type::Object:
            out += '{';
            for (std::size_t i = 0; i < m_members.size(); ++i) {
                if (i) out += ',';
                writeString(m_members[i].first, out);
                out += ':';
                m_members[i].second.dump(out);
            }
            out += '}';
            break;
    }
}

// ---- reading ----------------------------------------------------------------------------

namespace {

class Reader {
public:
    explicit Reader(std::string_view t) : m_t(t) {}

    // The text must hold exactly one value, with only whitespace after it. "1 2" fails with text
    // after the document at offset 2.
    bool document(Json& out, std::string& error) {
        if (!value(out, 0)) {
            error = m_error + " at offset " + std::to_string(m_pos);
            return false;
        }
        skip();
        if (m_pos != m_t.size()) {
            error = "text after the document at offset " + std::to_string(m_pos);
            return false;
        }
        return true;
    }

private:
    // Depth grows by one for each nested array or object, so deeper text fails cleanly before the
    // recursion can exhaust the stack.
    static constexpr int kMaxDepth = 512;

    void skip() {
        while (m_pos < m_t.size() && (m_t[m_pos] == ' ' || m_t[m_pos] == '\n' || m_t[m_pos] == '\r' || m_t[m_pos] == '\t'))
            ++m_pos;
    }
    bool fail(const char* what) {
        m_error = what;
        return false;
    }
    // Compares only; the position moves just on a match. substr clamps at the end, so a word cut
    // short by the end does not match.
    bool literal(std::string_view word) {
        if (m_t.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }

    bool value(Json& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        skip();
        if (m_pos >= m_t.size()) return fail("unexpected end");
        const char c = m_t[m_pos];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            std::string s;
            if (!string(s)) return false;
            out = Json(std::move(s));
            return true;
        }
        // A literal matches as a prefix, so "nullx" reads null here and then fails in document at
        // the x.
        if (literal("null")) { out = Json(); return true; }
        if (literal("true")) { out = Json(true); return true; }
        if (literal("false")) { out = Json(false); return true; }
        return number(out);
    }

    bool number(Json& out) {
        const std::size_t start = m_pos;
        while (m_pos < m_t.size() && std::string_view("+-0123456789.eE").find(m_t[m_pos]) != std::string_view::npos) ++m_pos;
        if (start == m_pos) return fail("unexpected character");
        std::string text(m_t.substr(start, m_pos - start));
        char* end = nullptr;
        double d = std::strtod(text.c_str(), &end);
        if (!end || *end) return fail("malformed number");
        out = Json(d);
        return true;
    }

    bool hex4(unsigned& v) {
        // Four hex digits must remain. Each shifts the value left by one digit, so 00e9 gives
        // 0xE9.
        if (m_pos + 4 > m_t.size()) return fail("short escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_t[m_pos++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') v |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= static_cast<unsigned>(h - 'A' + 10);
            else return fail("bad escape");
        }
        return true;
    }

    // Encodes one code point by range into one to four bytes: 0xE9 becomes C3 A9.
    static void utf8(unsigned cp, std::string& s) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool string(std::string& s) {
        // The caller has checked that the current character is the quote.
        ++m_pos;  // opening quote
        while (m_pos < m_t.size()) {
            const char c = m_t[m_pos++];
            if (c == '"') return true;
            // Raw bytes below 0x20 must be escaped inside a string.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
            if (c != '\\') {
                s += c;
                continue;
            }
            // A backslash at the very end leaves the loop and reports an unterminated string.
            if (m_pos >= m_t.size()) break;
            const char e = m_t[m_pos++];
            switch (e) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00 && m_t.substr(m_pos, 2) == "\\u") {
                        m_pos += 2;
                        unsigned lo = 0;
                        if (!hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF) return fail("bad surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    utf8(cp, s);
                    break;
                }
                default: return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }

    // An empty array is handled before the loop. A trailing comma, as in [1,], fails when value
    // meets ].
    bool array(Json& out, int depth) {
        ++m_pos;
        out = Json::array();
        skip();
        if (m_pos < m_t.size() && m_t[m_pos] == ']') { ++m_pos; return true; }
        for (;;) {
            Json item;
            if (!value(item, depth + 1)) return false;
            out.push(std::move(item));
            skip();
            if (m_pos >= m_t.size()) return fail("unterminated array");
            if (m_t[m_pos] == ',') { ++m_pos; continue; }
            if (m_t[m_pos] == ']') { ++m_pos; return true; }
            return fail("expected , or ]");
        }
    }

    // Duplicate keys go through set, so the last value wins at the first key's position.
    bool object(Json& out, int depth) {
        ++m_pos;
        out = Json::object();
        skip();
        if (m_pos < m_t.size() && m_t[m_pos] == '}') { ++m_pos; return true; }
        for (;;) {
            skip();
            if (m_pos >= m_t.size() || m_t[m_pos] != '"') return fail("expected a member name");
            std::string key;
            if (!string(key)) return false;
            skip();
            if (m_pos >= m_t.size() || m_t[m_pos] != ':') return fail("expected :");
            ++m_pos;
            Json v;
            if (!value(v, depth + 1)) return false;
            out.set(key, std::move(v));
            skip();
            if (m_pos >= m_t.size()) return fail("unterminated object");
            if (m_t[m_pos] == ',') { ++m_pos; continue; }
            if (m_t[m_pos] == '}') { ++m_pos; return true; }
            return fail("expected , or }");
        }
    }

    // A view that does not own the text; the text must outlive the Reader, as it does within
    // parseJson.
    std::string_view m_t;
    std::size_t m_pos = 0;
    std::string m_error;
};

}  // namespace

// On failure, error holds the first problem and its offset, and out may hold a partly built value.
bool parseJson(std::string_view text, Json& out, std::string& error) {
    Reader r(text);
    return r.document(out, error);
}

}  // namespace eqxhost
