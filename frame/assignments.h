#pragma once
// Statements of the assignment pass. Each one hands a ranked value (the pass's second number
// and level, and the statement's ordinal) to its target; the statuses are not examined.
//
// One guard for every type: a target or a source that does not exist (a global link of
// another kind, an element outside its array's sets) skips the statement without touching
// it, and a value that is not finite is stored nowhere and reported with the model and the
// ordinal.

#include <string>
#include <type_traits>

#include "eqxcore/model.h"
#include "frame/lookup.h"

namespace frame {

class Assignments {
public:
    Assignments(ZQ_Container& model, int second, int level) : m_model(&model), m_second(second), m_level(level) {}

    // a(T.UPPER(), 500.0, 3); a(PROPMODE, GLOBALPROPMODE, 6); a(GLOBALPROPMODE, "Rigorous", 1)
    // A target is a member, a pointer to one (null skips), or a global or external link.
    // A value is a constant, a set, or a source read at the time the statement runs: a
    // member, a pointer to one (null skips), or a link.
    template <class Target, class Value>
    void operator()(Target&& target, const Value& value, int ordinal) const {
        ZQ_VarParamProp* t = resolve(target);
        if (!t) return;
        using V = std::remove_cvref_t<Value>;
        if constexpr (std::is_pointer_v<V> && std::is_base_of_v<ZQ_VarParamProp, std::remove_pointer_t<V>>) {
            if (value) store(*t, static_cast<const ZQ_VarParamProp*>(value)->v(), ordinal);
        } else if constexpr (std::is_base_of_v<ZQ_VarParamProp, V>) {
            store(*t, static_cast<const ZQ_VarParamProp&>(value).v(), ordinal);
        } else if constexpr (std::is_base_of_v<ZQ_GlobalBase, V> || std::is_base_of_v<ZQ_ExternalBase, V>) {
            if (const ZQ_VarParamProp* source = resolve(const_cast<V&>(value))) store(*t, source->v(), ordinal);
        } else {
            store(*t, SUValue(value), ordinal);
        }
    }

    // A structure's name handed down into a child's structure reference (or text parameter):
    // the name the parent's own reference holds, as one ranked statement, whether or not the
    // child can resolve it yet. Nothing is created. Skipped when the parent's reference does
    // not resolve (or either side does not exist).
    template <class T, class To>
    void handDown(ZQ_GLOBALSTRUCTUREREFNAME<T>* from, To* to, int ordinal) const {
        static_assert(std::is_base_of_v<ZQ_VarParamProp, To>, "a name goes into a reference or a text parameter");
        if (!from || !to || !from->Dereference()) return;
        (*this)(static_cast<ZQ_VarParamProp*>(to), from->String(), ordinal);
    }
    template <class T, class To>
    void handDown(ZQ_GLOBALSTRUCTUREREFNAME<T>& from, To* to, int ordinal) const {
        handDown(&from, to, ordinal);
    }

    ZQ_Container& model() const { return *m_model; }
    int second() const { return m_second; }
    int level() const { return m_level; }

private:
    // The one guard: a value that is not finite is reported and stored nowhere.
    VESSMOD_API void store(ZQ_VarParamProp& target, const SUValue& value, int ordinal) const;

    template <class T>
    static ZQ_VarParamProp* resolve(ZQ_Global<T>& g) { return g.GlobalLink(); }
    template <class T>
    static ZQ_VarParamProp* resolve(ZQ_External<T>& e) { return e.ExternalLink(); }
    static ZQ_VarParamProp* resolve(ZQ_VarParamProp* p) { return p; }
    static ZQ_VarParamProp* resolve(ZQ_VarParamProp& p) { return &p; }

    ZQ_Container* m_model;
    int m_second;
    int m_level;
};

// The hidden index sets of a type, filled before its other statements (pass 0) and again
// after them (pass 1), so that each set follows the counts those statements assign. A type
// writes its hidden-set statements once; the frame runs them in both places.
class HiddenSets {
public:
    HiddenSets(const Assignments& a, int pass) : m_a(a), m_pass(pass) {}
    VESSMOD_API void operator()(ZQ_Set& set, const ZQ_SetValue& value, int ordinal) const;
    int pass() const { return m_pass; }

private:
    const Assignments& m_a;
    int m_pass;
};

// The bounds and specification of an element that may not exist: null skips the statement.
template <class V>
ZQ_VarParamProp* lowerOf(V* v) { return v ? v->LOWER() : nullptr; }
template <class V>
ZQ_VarParamProp* upperOf(V* v) { return v ? v->UPPER() : nullptr; }
template <class V>
ZQ_VarParamProp* specOf(V* v) { return v ? v->SPEC() : nullptr; }

// The integer range first..last, empty when last < first.
inline ZQ_IntSetValue range(int first, int last) { return ZQ_IntSetValue(first, last); }
// {1} or the empty set: the index set of a 0..1 sub-model array.
inline ZQ_IntSetValue oneIf(bool present) { return ZQ_IntSetValue(1, present ? 1 : 0); }

}  // namespace frame
