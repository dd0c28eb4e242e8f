#pragma once
// Finding elements and walking sets: element look-up by integer or text keys (one or two),
// the optional element of a 0..1 sub-model array, iteration over a set and over the
// intersection of two sets, and the case-insensitive "one of these values" test.
//
// A set that is iterated must outlive the iteration: the helpers take lvalues only, and an
// intersection owns its elements, so nothing here can point into a temporary.

#include <initializer_list>
#include <string>
#include <type_traits>

#include "eqxcore/model.h"
#include "types/api.h"

namespace frame {

// A model as messages name it: its type, and its place when it sits inside a block.
VESSMOD_API std::string where(const ZQ_Container& c);

// One key of an array element: an integer index or a text.
struct Key {
    std::string text;
    Key(int index) : text(std::to_string(index)) {}
    Key(const char* t) : text(t ? t : "") {}
    Key(const std::string& t) : text(t) {}
};

// The element of a one-index array under a key, or null when the key is not in its set.
template <class A>
typename A::Element* find(A& a, const Key& k) {
    return static_cast<typename A::Element*>(a.findKey(k.text));
}
// The element of a two-index array, or null.
template <class A>
typename A::Element* find(A& a, const Key& first, const Key& second) {
    return static_cast<typename A::Element*>(a.FindElement2(first.text, second.text));
}

// A member of an instance that may not exist: member(find(RXNPARAM, r), &ZQ_REC::K), or null.
template <class C, class D, class M>
M* member(C* owner, M D::*m) {
    return owner ? &(owner->*m) : nullptr;
}

// The element of a 0..1 sub-model array (its hidden set is {1} or empty), or null: a
// structural test, not a failure.
template <class A>
typename A::Element* optional(A& a) {
    return find(a, 1);
}

// The structure a reference names, or null while it names none of its type (an empty name
// is not reported; that is where every reference starts).
template <class T>
T* deref(ZQ_GLOBALSTRUCTUREREFNAME<T>& ref) {
    return dynamic_cast<T*>(ref.Dereference());
}

// A set member of the structure a reference names, for sizing an array: an empty set while
// the reference names no structure of its type.
template <class T, class C, class S>
ZQ_Set& setOf(ZQ_GLOBALSTRUCTUREREFNAME<T>& ref, S C::*set) {
    static_assert(std::is_base_of_v<C, T>, "the set is a member of the referenced structure type");
    if (T* t = deref(ref)) return t->*set;
    if constexpr (std::is_constructible_v<S, bool>) {
        static S empty(true);
        return empty;
    } else {
        static S empty;
        return empty;
    }
}

// The contents of a set member of an instance that may not exist: an empty set for none, so
// that a loop over it does nothing.
template <class C, class D, class S>
const ZQ_SetValue& contentsOf(C* owner, S D::*set) {
    static const ZQ_SetValue none(ZQ_VK_SET);
    return owner ? (owner->*set).contents() : none;
}

// True when `text` equals one of `values`, ignoring case.
inline bool oneOf(const char* text, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (eqx::iequals(text ? text : "", v)) return true;
    return false;
}

inline bool is(const char* literal, const char* text) { return SUValue::CompareCI(literal, text) == 0; }

// Where a name stands in a set: the item equal to it, else the only item equal to it ignoring
// case, as the arrays' own look-up finds elements. `position` is -1 when no item matches, and
// also when two items match ignoring case and none exactly (`first` and `second` are then
// those two). `first` alone is set for a match found ignoring case, neither for an exact one.
struct Match {
    int position = -1;
    int first = -1;
    int second = -1;
    bool ambiguous() const { return second >= 0; }
};
VESSMOD_API Match match(const ZQ_SetValue& set, const char* name);

// The k-th element of a set while walking it: its text, its integer value and its position.
class SetKey {
public:
    SetKey(const ZQ_SetValue& s, int k) : m_set(&s), m_k(k) {}
    const char* text() const { return m_set->item(m_k).c_str(); }
    const std::string& str() const { return m_set->item(m_k); }
    std::int32_t integer() const { return static_cast<std::int32_t>(m_set->integerItem(m_k)); }
    int index() const { return m_k; }
    const ZQ_SetValue& set() const { return *m_set; }

private:
    const ZQ_SetValue* m_set;
    int m_k;
};

// for (SetKey c : keys(components)) ...
class Keys {
public:
    explicit Keys(const ZQ_SetValue& s) : m_set(&s) {}
    struct Iterator {
        const ZQ_SetValue* set;
        int k;
        SetKey operator*() const { return SetKey(*set, k); }
        Iterator& operator++() {
            ++k;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return k != o.k; }
    };
    Iterator begin() const { return {m_set, 0}; }
    Iterator end() const { return {m_set, m_set->SetSize()}; }

private:
    const ZQ_SetValue* m_set;
};

inline Keys keys(const ZQ_SetValue& s) { return Keys(s); }
Keys keys(const ZQ_SetValue&& s) = delete;

// The elements two sets have in common, in the order of the first; owns them, so it can be
// walked and summed over for as long as it lives.
class Common {
public:
    Common(const ZQ_SetValue& a, const ZQ_SetValue& b) : m_set(a) { m_set *= b; }
    const ZQ_SetValue& set() const& { return m_set; }
    operator const ZQ_SetValue&() const& { return m_set; }
    operator const ZQ_SetValue&() const&& = delete;

private:
    ZQ_SetValue m_set;
};

}  // namespace frame
