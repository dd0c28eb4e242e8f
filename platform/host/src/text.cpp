/*
 * Escapes text for display: a byte that does not start a valid UTF-8 sequence becomes \xHH, and
 * valid sequences are copied whole. The oneLine variants also escape control bytes so the result
 * stays on one line. The bounded oneLine stops near a byte limit and reports how much input was
 * left.
 */
#include "eqxhost/text.h"

#include <algorithm>
#include <cstdio>

namespace eqxhost {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF are not valid).
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    // Example: bytes C3 A9 give n = 2 and cp = (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80
    // and so valid; C0 80 gives cp = 0, an overlong form, so it is rejected.
    if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1Fu; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0Fu; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07u; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the string is invalid.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

void hexByte(unsigned char c, std::string& out) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
}

// Escapes text until `most` bytes are written; the position reached is left in `end`.
template <class Control>
std::string escape(const std::string& text, Control control, std::size_t most = std::string::npos,
                   std::size_t* end = nullptr) {
    std::string out;
    out.reserve(std::min(text.size(), most));
    std::size_t i = 0;
    // The limit is tested before each sequence, so output can pass `most` by one escape or one
    // whole sequence, but a sequence is never split.
    while (i < text.size() && out.size() < most) {
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            hexByte(static_cast<unsigned char>(text[i]), out);
            ++i;
            continue;
        }
        if (n == 1 && control(text[i], out)) {
            ++i;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    if (end) *end = i;
    return out;
}

bool lineControl(char c, std::string& out) {
    const auto u = static_cast<unsigned char>(c);
    // Printable bytes and bytes of multi-byte sequences return false, so escape copies them
    // unchanged.
    if (u >= 0x20 && u != 0x7F) return false;
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else hexByte(u, out);
    return true;
}

}  // namespace

std::string escapeInvalidUtf8(const std::string& text) {
    return escape(text, [](char, std::string&) { return false; });
}

std::string oneLine(const std::string& text) { return escape(text, lineControl); }

std::string oneLine(const std::string& text, std::size_t most) {
    std::size_t end = 0;
    std::string out = escape(text, lineControl, most, &end);
    // Example: 10 input bytes with most = 4 stop at end = 4 and append " ... (6 more bytes)".
    if (end < text.size()) out += " ... (" + std::to_string(text.size() - end) + " more bytes)";
    return out;
}

}  // namespace eqxhost
