#pragma once
// Values, sets and set iterators.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "eqxcore/export.h"

enum ZQ_SpecType : int { ZQ_SPEC_FREE = 1, ZQ_SPEC_INITIAL = 2, ZQ_SPEC_FIXED = 4, ZQ_SPEC_RATEINITIAL = 8 };
enum ZQ_Direction : int { ZQ_DIR_MEMBER = 0, ZQ_DIR_INLET = 4, ZQ_DIR_OUTLET = 8 };
enum ZQ_HostPortType : int { ZQ_HOSTPORT_DEFAULT = 0 };

// Value kind codes. A set is flagged with 8 and carries its element kind in the low bits.
enum ZQ_ValueKind : int {
    ZQ_VK_NONE = 0,
    ZQ_VK_INTEGER = 2,
    ZQ_VK_TEXT = 5,
    ZQ_VK_SET = 8,
    ZQ_VK_REAL = 16,
    ZQ_VK_LOGICAL = 32,
    ZQ_VK_SPEC = 64,
};

namespace eqx {
// Below this size a set, or an array's elements, are searched item by item: an index would
// cost more than it saves. A larger one is indexed once it has been searched item by item this
// often since it changed: the index costs about as much to make as that many searches, and a
// set copied for a few searches never pays for one.
inline constexpr std::size_t kIndexedSize = 64;
inline constexpr std::uint32_t kSearchesBeforeIndex = 32;

// Where the items of a large set are, by their text and by their text in lower case: a set of
// thousands of names is searched once per name by the passes, and a search through all of its
// items each time would make a build's time grow with the square of the names.
struct SetIndex {
    std::unordered_map<std::string, std::size_t> exact;                     // item -> position
    std::unordered_map<std::string, std::pair<int, std::size_t>> folded;    // -> (items, first position)
};

}  // namespace eqx

// An ordered set of integers or texts; each element is held once, in insertion order.
class EQX_API ZQ_SetValue {
public:
    ZQ_SetValue() = default;
    explicit ZQ_SetValue(int valueType);  // 8: the empty set
    // A copy starts without the index (it is made again if the copy is searched often); a
    // moved set takes it along.
    ZQ_SetValue(const ZQ_SetValue& o) : m_elementKind(o.m_elementKind), m_items(o.m_items) {}
    ZQ_SetValue(ZQ_SetValue&& o) noexcept
        : m_elementKind(o.m_elementKind), m_searches(o.m_searches), m_items(std::move(o.m_items)), m_index(o.m_index) {
        o.m_index = nullptr;
        o.m_searches = 0;
    }
    ZQ_SetValue& operator=(const ZQ_SetValue& o) {
        if (this != &o) {
            m_elementKind = o.m_elementKind;
            m_items = o.m_items;
            dropIndex();
        }
        return *this;
    }
    ZQ_SetValue& operator=(ZQ_SetValue&& o) noexcept {
        if (this != &o) {
            m_elementKind = o.m_elementKind;
            m_items = std::move(o.m_items);
            if (m_index) freeIndex();
            m_index = o.m_index;
            m_searches = o.m_searches;
            o.m_index = nullptr;
            o.m_searches = 0;
        }
        return *this;
    }
    ~ZQ_SetValue() {
        if (m_index) freeIndex();
    }

    int ValueType() const { return ZQ_VK_SET | m_elementKind; }
    int ElementKind() const { return m_elementKind; }
    int SetSize() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    const std::vector<std::string>& items() const { return m_items; }
    const std::string& item(int i) const { return m_items[static_cast<std::size_t>(i)]; }
    std::int64_t integerItem(int i) const;

    // First element (empty text / 0 for an empty set).
    const char* String() const;
    std::int32_t Integer() const;

    bool contains(const std::string& text) const;       // exact
    bool containsCI(const char* text) const;             // ignoring ASCII case
    // How many items equal `text` ignoring ASCII case; `first` (when given) is set to the
    // first of them.
    int matchesCI(const std::string& text, const std::string** first = nullptr) const;
    void addText(const std::string& text);
    void addInteger(std::int64_t v);
    void clear() {
        m_items.clear();
        dropIndex();
    }

    ZQ_SetValue& operator+=(const ZQ_SetValue& other);   // union, left order kept
    ZQ_SetValue& operator*=(const ZQ_SetValue& other);   // intersection, left order
    ZQ_SetValue& operator-=(const char* text);           // difference with one text
    ZQ_SetValue& operator-=(const ZQ_SetValue& other);
    bool operator==(const ZQ_SetValue& other) const;     // ignores order
    bool operator!=(const ZQ_SetValue& other) const { return !(*this == other); }

protected:
    int m_elementKind = 0;

private:
    // Searches item by item since the index was last dropped (it fills the room beside the
    // element kind: every value carries a set, and most never need an index).
    mutable std::uint32_t m_searches = 0;

protected:
    std::vector<std::string> m_items;  // integers are kept in decimal

private:
    // The index of a large set, or null (small sets are searched item by item).
    const eqx::SetIndex* index() const;
    void append(std::string text);
    // Frees the index (out of line: most sets never have one, and every value carries a set).
    void freeIndex() const noexcept;
    void dropIndex() {
        if (m_index) freeIndex();
        m_searches = 0;
    }
    // Made once the set has been searched often enough to repay it, kept in step as items are
    // added, dropped when items are taken away.
    mutable eqx::SetIndex* m_index = nullptr;
};

EQX_API ZQ_SetValue operator+(ZQ_SetValue a, const ZQ_SetValue& b);
EQX_API ZQ_SetValue operator*(ZQ_SetValue a, const ZQ_SetValue& b);
EQX_API ZQ_SetValue operator-(ZQ_SetValue a, const char* text);

// Parses a list text: every item is followed by one double quote.
class EQX_API ZQ_StrSetValue : public ZQ_SetValue {
public:
    explicit ZQ_StrSetValue(const char* listText = nullptr);
};

// Integer list text; ":b" extends the previous item up to b.
class EQX_API ZQ_IntSetValue : public ZQ_SetValue {
public:
    explicit ZQ_IntSetValue(const char* listText = nullptr);
    ZQ_IntSetValue(int first, int last);  // first..last, empty when last < first
};

// A value of any kind.
class EQX_API SUValue {
public:
    SUValue() = default;
    SUValue(double x) : m_kind(ZQ_VK_REAL), m_real(x) {}
    SUValue(int x) : m_kind(ZQ_VK_INTEGER), m_int(x) {}
    SUValue(long long x) : m_kind(ZQ_VK_INTEGER), m_int(x) {}
    SUValue(bool x) : m_kind(ZQ_VK_LOGICAL), m_int(x ? 1 : 0) {}
    SUValue(ZQ_SpecType s) : m_kind(ZQ_VK_SPEC), m_int(s) {}
    SUValue(const char* s) : m_kind(ZQ_VK_TEXT), m_text(s ? s : "") {}
    SUValue(const std::string& s) : m_kind(ZQ_VK_TEXT), m_text(s) {}
    SUValue(const ZQ_SetValue& s) : m_kind(ZQ_VK_SET), m_set(s) {}

    int ValueType() const { return m_kind == ZQ_VK_SET ? m_set.ValueType() : m_kind; }
    int kind() const { return m_kind; }
    bool isSet() const { return m_kind == ZQ_VK_SET; }

    double Real() const;
    std::int32_t Integer() const;
    const char* String() const;
    bool Logical() const { return Real() != 0.0; }
    const ZQ_SetValue& Set() const { return m_set; }
    ZQ_SetValue& Set() { return m_set; }
    int SetSize() const { return m_set.SetSize(); }

    operator double() const { return Real(); }
    operator const char*() const { return String(); }

    // Membership of a text in a set value (ignoring case); a text value compares equal.
    int operator>=(const char* text) const;

    static int CompareCI(const char* a, const char* b);

    std::string toText() const;  // readable form for dumps and logs

protected:
    int m_kind = ZQ_VK_NONE;
    double m_real = 0.0;
    std::int64_t m_int = 0;
    std::string m_text;
    ZQ_SetValue m_set;
};

// A value handed to Assign. The ranked form carries the pass's second number and level and
// the statement ordinal; an unranked value only sets the current value.
class EQX_API ZQ_Value : public SUValue {
public:
    template <class T>
    ZQ_Value(const T& x, unsigned flags) : SUValue(x), m_flags(flags) {}
    template <class T>
    ZQ_Value(const T& x, int second, int level, int k)
        : SUValue(x), m_ranked(true), m_second(second), m_level(level), m_statement(k) {}

    ZQ_Value(const ZQ_Value&) = default;
    ZQ_Value& operator=(const ZQ_Value&) = default;

    void ResetValue(double x) { *static_cast<SUValue*>(this) = SUValue(x); }
    void ResetValue(const char* s) { *static_cast<SUValue*>(this) = SUValue(s); }

    bool ranked() const { return m_ranked; }
    int second() const { return m_second; }
    int level() const { return m_level; }
    int statement() const { return m_statement; }
    unsigned flags() const { return m_flags; }

private:
    unsigned m_flags = 0;
    bool m_ranked = false;
    int m_second = 0;
    int m_level = 0;
    int m_statement = 0;
};

// Iteration over a snapshot of a set. The first Next() moves to the first element.
class EQX_API ZQ_SetIter {
public:
    explicit ZQ_SetIter(const ZQ_SetValue& s) : m_set(s) {}
    bool Next() { return ++m_pos < m_set.SetSize(); }
    void Reset() { m_pos = -1; }
    int Elements() const { return m_set.SetSize(); }
    const char* String() const { return m_set.item(m_pos).c_str(); }
    std::int32_t Integer() const { return static_cast<std::int32_t>(m_set.integerItem(m_pos)); }
    int position() const { return m_pos; }

protected:
    ZQ_SetValue m_set;
    int m_pos = -1;
};

class EQX_API ZQ_StringSetIter : public ZQ_SetIter {
public:
    using ZQ_SetIter::ZQ_SetIter;
    const char* v() const { return String(); }
    const char* fv() const { return String(); }
};

class EQX_API ZQ_IntegerSetIter : public ZQ_SetIter {
public:
    using ZQ_SetIter::ZQ_SetIter;
    std::int32_t v() const { return Integer(); }
    std::int32_t fv() const { return Integer(); }
};

EQX_API std::string ZQ_Concat(const char* a, const char* b);

namespace eqx {
EQX_API bool iequals(const char* a, const char* b);
EQX_API bool iequals(const std::string& a, const std::string& b);
EQX_API int icompare(const char* a, const char* b);
EQX_API std::string formatReal(double x);  // shortest round-trip text
// Why text is no value of the member `name` with the valid list `valid`: "value "X" of NAME is
// not one of: A, B" (an empty text of the list as ""); empty where there is no list or it holds
// the text (ignoring case, as the member matches it).
EQX_API std::string notInValidList(const ZQ_SetValue* valid, const std::string& name, const std::string& text);
// Strict readings of a number typed by a user: the whole text, decimal only, no blanks. A real
// must be finite (no nan, inf or hexadecimal form, nothing that overflows); an integer must
// fit in 64 bits.
EQX_API bool parseReal(const std::string& text, double& out);
EQX_API bool parseInteger(const std::string& text, std::int64_t& out);
}  // namespace eqx
