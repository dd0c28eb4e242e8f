/*
 * Gives the locale-free ASCII case-insensitive comparison, the strict real and integer parsing and
 * formatting, and the value types built on them. ZQ_SetValue keeps its items as texts in insertion
 * order, and integers as their decimal text. A hash index is built only for sets of at least
 * kIndexedSize items, and only after kSearchesBeforeIndex lookups. append() keeps the index
 * current, while erasing operations drop it. ZQ_StrSetValue and ZQ_IntSetValue parse
 * quote-terminated list texts, and SUValue converts its one stored kind to the others with
 * saturation rather than wrapping.
 */
#include "eqxcore/value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "eqxcore/flowsheet.h"

namespace eqx {

// Returns the difference of the folded bytes at the first mismatch, and a null pointer counts as
// empty. For example, "abc" against "ABD" gives 'c' minus 'd', which is -1.
int icompare(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    // Names and keys are ASCII: folding A-Z is all the locale-free comparison needs.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : static_cast<unsigned char>(c); };
    for (;; ++a, ++b) {
        const int ca = lower(*a);
        const int cb = lower(*b);
        if (ca != cb || ca == 0) return ca - cb;
    }
}
bool iequals(const char* a, const char* b) { return icompare(a, b) == 0; }
bool iequals(const std::string& a, const std::string& b) { return icompare(a.c_str(), b.c_str()) == 0; }

std::string formatReal(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a format, to_chars writes the shortest text that reads back to the same double,
    // which fits easily in 64 bytes.
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

bool parseReal(const std::string& text, double& out) {
    // Only digits, a point, an exponent and signs: this keeps out the words and the
    // hexadecimal form that strtod would also take.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    // The end check refuses texts where strtod stops early, such as "1+2", which stops at '+'. The
    // finiteness check refuses overflow, such as "1e999".
    if (end != text.c_str() + text.size() || !std::isfinite(x)) return false;
    out = x;
    return true;
}

bool parseInteger(const std::string& text, std::int64_t& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars takes no leading '+', so one '+' is skipped when something other than '-'
    // follows. "+5" reads as 5, while "+" and "+-5" are refused.
    if (b < e && *b == '+' && e - b > 1 && b[1] != '-') ++b;
    std::int64_t v = 0;
    auto r = std::from_chars(b, e, v);
    // Overflow sets result_out_of_range and is refused, leaving out unchanged.
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = v;
    return true;
}

std::string notInValidList(const ZQ_SetValue* valid, const std::string& name, const std::string& text) {
    // A missing or empty list accepts any text, and membership ignores case.
    if (!valid || valid->empty() || valid->containsCI(text.c_str())) return {};
    // The empty text is a value like the others where a list holds it: it is named, as "".
    std::string items;
    for (const std::string& item : valid->items())
        items += (items.empty() ? "" : ", ") + (item.empty() ? std::string("\"\"") : item);
    return "value \"" + text + "\" of " + name + " is not one of: " + items;
}

}  // namespace eqx

// ---- ZQ_SetValue ------------------------------------------------------------------------

ZQ_SetValue::ZQ_SetValue(int valueType) : m_elementKind(valueType & ~ZQ_VK_SET) {}

std::int64_t ZQ_SetValue::integerItem(int i) const {
    // Text that is not a number reads as 0.
    return std::strtoll(item(i).c_str(), nullptr, 10);
}

const char* ZQ_SetValue::String() const { return m_items.empty() ? "" : m_items.front().c_str(); }
// A set reads as its first item, and an empty set as 0 or "".
std::int32_t ZQ_SetValue::Integer() const {
    return m_items.empty() ? 0 : static_cast<std::int32_t>(integerItem(0));
}

namespace {
// Only A to Z are folded, the same folding icompare uses, so indexed and scanned lookups agree.
std::string folded(const std::string& text) {
    std::string f = text;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return f;
}

// emplace never overwrites. exact keeps the first position of an item, and folded counts the items
// sharing a folded form while keeping the first one's position. For example, "Ab" then "ab" gives
// folded "ab" a count of 2 at position 0.
void enter(eqx::SetIndex& index, const std::string& item, std::size_t position) {
    index.exact.emplace(item, position);
    auto [at, fresh] = index.folded.emplace(folded(item), std::make_pair(0, position));
    ++at->second.first;
}
}  // namespace

const eqx::SetIndex* ZQ_SetValue::index() const {
    // Small sets are always scanned linearly.
    if (m_items.size() < eqx::kIndexedSize) return nullptr;
    if (!m_index) {
        // m_searches counts lookups on a large set that has no index yet. The index is built on
        // the kSearchesBeforeIndex-th lookup.
        if (++m_searches < eqx::kSearchesBeforeIndex) return nullptr;
        auto index = std::make_unique<eqx::SetIndex>();
        index->exact.reserve(m_items.size());
        index->folded.reserve(m_items.size());
        for (std::size_t i = 0; i < m_items.size(); ++i) enter(*index, m_items[i], i);
        // The set owns the raw pointer from here, and freeIndex() deletes it.
        m_index = index.release();
    }
    return m_index;
}

void ZQ_SetValue::freeIndex() const noexcept {
    delete m_index;
    m_index = nullptr;
}

void ZQ_SetValue::append(std::string text) {
    m_items.push_back(std::move(text));
    // The new item enters the live index, so an addition never forces a rebuild.
    if (m_index) enter(*m_index, m_items.back(), m_items.size() - 1);
}

bool ZQ_SetValue::contains(const std::string& text) const {
    if (const eqx::SetIndex* ix = index()) return ix->exact.count(text) != 0;
    return std::find(m_items.begin(), m_items.end(), text) != m_items.end();
}

bool ZQ_SetValue::containsCI(const char* text) const { return matchesCI(text ? text : "") > 0; }

// Returns how many items equal text ignoring case, and points *first at the earliest of them.
int ZQ_SetValue::matchesCI(const std::string& text, const std::string** first) const {
    if (const eqx::SetIndex* ix = index()) {
        const auto at = ix->folded.find(folded(text));
        if (at == ix->folded.end()) return 0;
        if (first) *first = &m_items[at->second.second];
        return at->second.first;
    }
    int hits = 0;
    for (const auto& s : m_items)
        if (eqx::iequals(s, text)) {
            // Only the first match sets *first.
            if (hits++ == 0 && first) *first = &s;
        }
    return hits;
}

void ZQ_SetValue::addText(const std::string& text) {
    if (m_elementKind == 0) m_elementKind = ZQ_VK_TEXT;
    // Duplicates are checked case-sensitively, so "A" and "a" are both kept.
    if (!contains(text)) append(text);
}

void ZQ_SetValue::addInteger(std::int64_t v) {
    if (m_elementKind == 0) m_elementKind = ZQ_VK_INTEGER;
    std::string t = std::to_string(v);
    // Membership compares the decimal text, so integers are equal exactly when their texts are.
    if (!contains(t)) append(std::move(t));
}

ZQ_SetValue& ZQ_SetValue::operator+=(const ZQ_SetValue& other) {
    if (m_elementKind == 0) m_elementKind = other.m_elementKind;
    // A union with itself adds nothing, since every item is already present.
    if (&other == this) return *this;
    for (const auto& s : other.m_items)
        if (!contains(s)) append(s);
    return *this;
}

ZQ_SetValue& ZQ_SetValue::operator*=(const ZQ_SetValue& other) {
    if (&other == this) return *this;
    // Intersection keeps this set's order. Erasing shifts the positions the index records, so the
    // index is dropped.
    std::erase_if(m_items, [&](const std::string& s) { return !other.contains(s); });
    dropIndex();
    return *this;
}

ZQ_SetValue& ZQ_SetValue::operator-=(const char* text) {
    std::string t = text ? text : "";
    // Removes every exactly equal item, case-sensitively.
    std::erase(m_items, t);
    dropIndex();
    return *this;
}

ZQ_SetValue& ZQ_SetValue::operator-=(const ZQ_SetValue& other) {
    if (&other == this) {
        // Removing a set from itself empties it, without testing membership in the set being
        // erased.
        clear();
        return *this;
    }
    std::erase_if(m_items, [&](const std::string& s) { return other.contains(s); });
    dropIndex();
    return *this;
}

bool ZQ_SetValue::operator==(const ZQ_SetValue& other) const {
    // With equal sizes, each item being found in the other makes the sets equal whatever their
    // order.
    if (m_items.size() != other.m_items.size()) return false;
    for (const auto& s : m_items)
        if (!other.contains(s)) return false;
    return true;
}

// a is taken by value, so the operands are left unchanged.
ZQ_SetValue operator+(ZQ_SetValue a, const ZQ_SetValue& b) { return a += b; }
ZQ_SetValue operator*(ZQ_SetValue a, const ZQ_SetValue& b) { return a *= b; }
ZQ_SetValue operator-(ZQ_SetValue a, const char* text) { return a -= text; }

namespace {
// Splits a list text into its items: each is terminated by a double quote; a trailing
// unterminated item is accepted.
std::vector<std::string> splitList(const char* text) {
    // Trace of a"b"c: "a" and "b" end at quotes and "c" is taken as trailing. A"" gives "a" and
    // then "". Null or empty text gives no items.
    std::vector<std::string> out;
    if (!text) return out;
    std::string cur;
    bool pending = false;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') {
            out.push_back(cur);
            cur.clear();
            pending = false;
        } else {
            cur += *p;
            pending = true;
        }
    }
    if (pending) out.push_back(cur);
    return out;
}

bool parseInt(const std::string& s, std::int64_t& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

ZQ_StrSetValue::ZQ_StrSetValue(const char* listText) {
    m_elementKind = ZQ_VK_TEXT;
    for (auto& s : splitList(listText)) addText(s);
}

ZQ_IntSetValue::ZQ_IntSetValue(const char* listText) {
    m_elementKind = ZQ_VK_INTEGER;
    // Items and ranges may repeat earlier items; what has been taken is looked up, not
    // searched for, so a list builds in time linear in its items.
    std::unordered_set<std::int64_t> taken;
    auto take = [&](std::int64_t v) {
        // The first occurrence decides an item's place in the order.
        if (taken.insert(v).second) m_items.push_back(std::to_string(v));
    };
    std::int64_t last = 0;
    bool haveLast = false;
    for (auto& s : splitList(listText)) {
        std::int64_t v = 0;
        // A range item ":v" takes every number after the previous value up to and including v. "3"
        // followed by ":6" gives 3, 4, 5, 6.
        if (!s.empty() && s[0] == ':') {
            // A range with no earlier number is reported and skipped.
            if (!haveLast || !parseInt(s.substr(1), v)) {
                eqx::Flowsheet::current().report("malformed integer list item \"" + s + "\" skipped");
                continue;
            }
            // A set counts its items in an int: a range it cannot hold is refused whole.
            if (v > last && static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(last) >
                                static_cast<std::uint64_t>(INT32_MAX) - m_items.size()) {
                eqx::Flowsheet::current().report("integer list range \"" + s + "\" after " + std::to_string(last) +
                                                 " holds more items than a set can; skipped");
                continue;
            }
            // The counter stops at v without stepping past it, however large v is.
            for (std::int64_t i = last; i < v;) take(++i);
            // A following range continues from v, and haveLast stays true.
            last = v;
            continue;
        }
        if (!parseInt(s, v)) {
            eqx::Flowsheet::current().report("malformed integer list item \"" + s + "\" skipped");
            continue;
        }
        take(v);
        last = v;
        haveLast = true;
    }
}

ZQ_IntSetValue::ZQ_IntSetValue(int first, int last) {
    m_elementKind = ZQ_VK_INTEGER;
    // A reversed range gives an empty set.
    if (last < first) return;
    // The numbers of a range differ from each other: no membership test is needed, and a
    // 64-bit counter reaches INT_MAX without overflowing.
    m_items.reserve(static_cast<std::size_t>(static_cast<std::int64_t>(last) - first + 1));
    for (std::int64_t i = first; i <= last; ++i) m_items.push_back(std::to_string(i));
}

// ---- SUValue ----------------------------------------------------------------------------

double SUValue::Real() const {
    switch (m_kind) {
        case ZQ_VK_REAL: return m_real;
        case ZQ_VK_INTEGER:
        case ZQ_VK_LOGICAL:
        case ZQ_VK_SPEC: return static_cast<double>(m_int);
        // Text that does not parse reads as 0.0, and set and other kinds read as 0.0.
        case ZQ_VK_TEXT: return std::strtod(m_text.c_str(), nullptr);
        default: return 0.0;
    }
}

std::int32_t SUValue::Integer() const {
    switch (m_kind) {
        case ZQ_VK_REAL: {
            // Out-of-range reals saturate instead of overflowing the conversion.
            if (std::isnan(m_real)) return 0;
            if (m_real >= 2147483647.0) return INT32_MAX;
            if (m_real <= -2147483648.0) return INT32_MIN;
            // Inside the range the cast truncates toward zero, so -2.7 gives -2 and 3e9 has
            // already saturated to INT32_MAX.
            return static_cast<std::int32_t>(m_real);
        }
        case ZQ_VK_INTEGER:
        case ZQ_VK_LOGICAL:
        case ZQ_VK_SPEC:
            // Integers are kept in 64 bits; read in 32 they saturate as reals do, so a value
            // beyond the range never wraps to a small one.
            if (m_int > INT32_MAX) return INT32_MAX;
            if (m_int < INT32_MIN) return INT32_MIN;
            return static_cast<std::int32_t>(m_int);
        // Text is parsed as a long and then cut to 32 bits.
        case ZQ_VK_TEXT: return static_cast<std::int32_t>(std::strtol(m_text.c_str(), nullptr, 10));
        case ZQ_VK_SET: return m_set.Integer();
        default: return 0;
    }
}

const char* SUValue::String() const {
    if (m_kind == ZQ_VK_SET) return m_set.String();
    return m_text.c_str();  // non-text kinds read as ""
}

int SUValue::operator>=(const char* text) const {
    // >= tests case-insensitive membership. A text value must equal the text, and other kinds
    // never match.
    if (m_kind == ZQ_VK_SET) return m_set.containsCI(text) ? 1 : 0;
    if (m_kind == ZQ_VK_TEXT) return eqx::iequals(m_text.c_str(), text) ? 1 : 0;
    return 0;
}

int SUValue::CompareCI(const char* a, const char* b) { return eqx::icompare(a, b); }

std::string SUValue::toText() const {
    switch (m_kind) {
        case ZQ_VK_REAL: return eqx::formatReal(m_real);
        case ZQ_VK_INTEGER: return std::to_string(m_int);
        // Any nonzero value reads as true.
        case ZQ_VK_LOGICAL: return m_int ? "true" : "false";
        case ZQ_VK_SPEC: {
            switch (m_int) {
                case ZQ_SPEC_FREE: return "Free";
                case ZQ_SPEC_INITIAL: return "Initial";
                case ZQ_SPEC_FIXED: return "Fixed";
                case ZQ_SPEC_RATEINITIAL: return "RateInitial";
                // Spec codes without a name print as their number.
                default: return std::to_string(m_int);
            }
        }
        case ZQ_VK_TEXT: return m_text;
        case ZQ_VK_SET: {
            std::string s = "{";
            // Items are joined by commas without blanks in set order, for example {1,2,3}.
            for (int i = 0; i < m_set.SetSize(); ++i) s += (i ? "," : "") + m_set.item(i);
            return s + "}";
        }
        default: return "";
    }
}

// Null operands count as empty texts.
std::string ZQ_Concat(const char* a, const char* b) { return std::string(a ? a : "") + (b ? b : ""); }
