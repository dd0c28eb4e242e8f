#pragma once
// The expression builder that a type's one `statements(Pass&)` writes its equations with; the
// two passes that walk those statements (counting and emission) are in frame/passes.h.
//
// Expressions are small value trees built on the stack; each node maps to exactly one
// operator code, so the emitted program is the one written: a - b is code 20 over a and b,
// -a is 15, sum(...) is 44 closed by 0. Nothing is rewritten or folded, and nothing is
// allocated, so counting costs no heap.

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

#include "eqxcore/model.h"
#include "eqxcore/operators.h"
#include "frame/lookup.h"

namespace frame {

// ---- expression nodes -------------------------------------------------------------------

struct Expr {};  // tag base of every node

struct Var : Expr {
    ZQ_VarParamProp* e;
};
struct Der : Expr {
    ZQ_Variable* v;
};
struct Real : Expr {
    double x;
};
struct Int : Expr {
    int x;
};
// Each node's operator takes as many operands as the operator table says.
template <int Op, class A>
struct Unary : Expr {
    static_assert(eqx::arityOf(Op) == 1, "not a one-operand operator");
    A a;
};
template <int Op, class A, class B>
struct Binary : Expr {
    static_assert(eqx::arityOf(Op) == 2, "not a two-operand operator");
    A a;
    B b;
};
// A list operator (44 sum, 45 product) over the elements of a set, closed by code 0.
template <int Op, class F>
struct Nary : Expr {
    static_assert(eqx::arityOf(Op) == eqx::Operator::N, "not a list operator");
    const ZQ_SetValue* set;
    F f;  // element name -> expression
};
// An n-ary operator over pairs of keys, closed once: every key of `outer` and, for each, every
// key of the set that `inner` gives for it (the second varying fastest). The inner set may
// depend on the outer key; one that does not is the same set for every key.
template <int Op, class Inner, class F>
struct NaryPairs : Expr {
    const ZQ_SetValue* outer;
    Inner inner;  // SetKey -> const ZQ_SetValue&
    F f;          // (SetKey, SetKey) -> expression
};
// The inner set of a list over every pair of two sets.
struct SameSet {
    const ZQ_SetValue* set;
    const ZQ_SetValue& operator()(const SetKey&) const { return *set; }
};
// What an inner-set function must be: the set it gives lives on after the call.
template <class Inner>
concept InnerSet = std::is_invocable_r_v<const ZQ_SetValue&, const Inner&, const SetKey&> &&
                   std::is_lvalue_reference_v<std::invoke_result_t<const Inner&, const SetKey&>>;
// Residual is the operand itself (code 1).
template <class A>
struct Residual : Expr {
    A a;
};

template <class T>
inline constexpr bool is_expr_v = std::is_base_of_v<Expr, std::decay_t<T>>;

template <class T>
auto lift(T&& t) {
    if constexpr (is_expr_v<T>) return std::forward<T>(t);
    else if constexpr (std::is_integral_v<std::decay_t<T>>) return Int{{}, static_cast<int>(t)};
    else return Real{{}, static_cast<double>(t)};
}

template <class A, class B>
concept Operands = (is_expr_v<A> || is_expr_v<B>) && (is_expr_v<A> || std::is_arithmetic_v<std::decay_t<A>>) &&
                   (is_expr_v<B> || std::is_arithmetic_v<std::decay_t<B>>);

template <class A, class B> requires Operands<A, B>
auto operator+(A&& a, B&& b) { return Binary<EOp_Plus, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A, class B> requires Operands<A, B>
auto operator-(A&& a, B&& b) { return Binary<EOp_Minus, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A, class B> requires Operands<A, B>
auto operator*(A&& a, B&& b) { return Binary<EOp_Times, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A, class B> requires Operands<A, B>
auto operator/(A&& a, B&& b) { return Binary<EOp_Divide, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A> requires is_expr_v<A>
auto operator-(A&& a) { return Unary<EOp_Negate, std::decay_t<A>>{{}, std::forward<A>(a)}; }

template <class A, class B>
auto pow(A&& a, B&& b) { return Binary<EOp_Power, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A, class B>
auto max(A&& a, B&& b) { return Binary<EOp_Max, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A, class B>
auto min(A&& a, B&& b) { return Binary<EOp_Min, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A, class B>
auto greater(A&& a, B&& b) { return Binary<EOp_Greater, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A, class B>
auto less(A&& a, B&& b) { return Binary<EOp_Less, decltype(lift(a)), decltype(lift(b))>{{}, lift(a), lift(b)}; }
template <class A> auto sqrt(A&& a) { return Unary<EOp_Sqrt, decltype(lift(a))>{{}, lift(a)}; }
template <class A> auto exp(A&& a) { return Unary<EOp_Exp, decltype(lift(a))>{{}, lift(a)}; }
template <class A> auto log(A&& a) { return Unary<EOp_Log, decltype(lift(a))>{{}, lift(a)}; }
template <class A> auto abs(A&& a) { return Unary<EOp_Abs, decltype(lift(a))>{{}, lift(a)}; }
template <class A> auto sq(A&& a) { return Unary<EOp_Square, decltype(lift(a))>{{}, lift(a)}; }
template <class A> auto residual(A&& a) { return Residual<decltype(lift(a))>{{}, lift(a)}; }

// sum(set, [&](const char* i) { return var(Z.Find(i)); }), or with the element's position:
// sum(set, [&](int k) { return var(at(Z, set, k)); })
template <class F> auto sum(const ZQ_SetValue& s, F f) { return Nary<EOp_Sum, F>{{}, &s, std::move(f)}; }
template <class F> auto product(const ZQ_SetValue& s, F f) { return Nary<EOp_Product, F>{{}, &s, std::move(f)}; }
// The set is held by address: a temporary one would be gone before the list is visited.
template <class F> auto sum(const ZQ_SetValue&& s, F f) = delete;
template <class F> auto product(const ZQ_SetValue&& s, F f) = delete;
// sum(RXNSET, components, [&](SetKey r, SetKey c) { ... }): one list over nested loops.
template <class F> auto sum(const ZQ_SetValue& a, const ZQ_SetValue& b, F f) {
    return NaryPairs<EOp_Sum, SameSet, F>{{}, &a, SameSet{&b}, std::move(f)};
}
template <class F> auto product(const ZQ_SetValue& a, const ZQ_SetValue& b, F f) {
    return NaryPairs<EOp_Product, SameSet, F>{{}, &a, SameSet{&b}, std::move(f)};
}
template <class F> auto sum(const ZQ_SetValue&& a, const ZQ_SetValue& b, F f) = delete;
template <class F> auto sum(const ZQ_SetValue& a, const ZQ_SetValue&& b, F f) = delete;
// sum(sets, [&](SetKey i) -> const ZQ_SetValue& { ... }, [&](SetKey i, SetKey ph) { ... }): one
// list over nested loops whose inner set depends on the outer key.
template <InnerSet Inner, class F> auto sum(const ZQ_SetValue& outer, Inner inner, F f) {
    return NaryPairs<EOp_Sum, Inner, F>{{}, &outer, std::move(inner), std::move(f)};
}
template <InnerSet Inner, class F> auto product(const ZQ_SetValue& outer, Inner inner, F f) {
    return NaryPairs<EOp_Product, Inner, F>{{}, &outer, std::move(inner), std::move(f)};
}
template <InnerSet Inner, class F> auto sum(const ZQ_SetValue&& outer, Inner inner, F f) = delete;

inline Var var(ZQ_VarParamProp* e) { return Var{{}, e}; }
inline Var var(ZQ_VarParamProp& e) { return Var{{}, &e}; }
// A member of another instance that may not exist: var(optional(SUB), &TM_SUB::Q).
template <class C, class D, class M>
Var var(C* owner, M D::*member) { return Var{{}, owner ? &(owner->*member) : nullptr}; }
inline Der der(ZQ_Variable& v) { return Der{{}, &v}; }
inline Der der(ZQ_Variable* v) { return Der{{}, v}; }

// The k-th operand of an n-ary node: its function takes the element's position in the set,
// the element itself (its text, integer value and position) or the element's name.
template <int Op, class F>
auto term(const Nary<Op, F>& n, int k) {
    if constexpr (std::is_invocable_v<const F&, int>) return n.f(k);
    else if constexpr (std::is_invocable_v<const F&, SetKey>) return n.f(SetKey(*n.set, k));
    else return n.f(n.set->item(k).c_str());
}
// Every operand of a list over pairs, in order.
template <int Op, class Inner, class F, class Visit>
void eachTerm(const NaryPairs<Op, Inner, F>& n, Visit&& visit) {
    for (int i = 0; i < n.outer->SetSize(); ++i) {
        const SetKey outer(*n.outer, i);
        const ZQ_SetValue& inner = n.inner(outer);
        for (int j = 0; j < inner.SetSize(); ++j) visit(n.f(outer, SetKey(inner, j)));
    }
}

// The element of a one-index array for the k-th member of the set it runs over: found by
// position while the array is in step with the set (so a walk over the set stays linear),
// else by name.
template <class Array>
typename Array::Element* at(Array& a, const ZQ_SetValue& set, int k) {
    using Element = typename Array::Element;
    const auto& elements = a.elements();
    const std::string& key = set.item(k);
    if (static_cast<std::size_t>(k) < elements.size() && elements[static_cast<std::size_t>(k)].key == key)
        return static_cast<Element*>(elements[static_cast<std::size_t>(k)].object);
    return static_cast<Element*>(a.findKey(key));
}

// The element of a two-index array for the i-th member of its first set and the j-th of its
// second: found by position (the first index varies fastest) while the array is in step with
// the two sets, else by its keys, so that a walk over both sets stays linear.
template <class Array>
typename Array::Element* at(Array& a, const ZQ_SetValue& first, int i, const ZQ_SetValue& second, int j) {
    const auto& elements = a.elements();
    const std::string& k1 = first.item(i);
    const std::string& k2 = second.item(j);
    const auto slot = static_cast<std::size_t>(j) * static_cast<std::size_t>(first.SetSize()) + static_cast<std::size_t>(i);
    if (slot < elements.size()) {
        const std::string& key = elements[slot].key;
        if (key.size() == k1.size() + 1 + k2.size() && key.compare(0, k1.size(), k1) == 0 && key[k1.size()] == ',' &&
            key.compare(k1.size() + 1, k2.size(), k2) == 0)
            return static_cast<typename Array::Element*>(elements[slot].object);
    }
    return static_cast<typename Array::Element*>(a.FindElement2(k1, k2));
}

// The element of an integer-indexed array under the index `index` (1 and up): by position
// while the array holds 1, 2, ... in order, else by key.
template <class Array>
typename Array::Element* atIndex(Array& a, int index) {
    const auto& elements = a.elements();
    char key[16];
    const int length = std::snprintf(key, sizeof key, "%d", index);
    if (index >= 1 && static_cast<std::size_t>(index) <= elements.size()) {
        const std::string& k = elements[static_cast<std::size_t>(index) - 1].key;
        if (k.size() == static_cast<std::size_t>(length) && k.compare(0, k.size(), key) == 0)
            return static_cast<typename Array::Element*>(elements[static_cast<std::size_t>(index) - 1].object);
    }
    return static_cast<typename Array::Element*>(a.findKey(key));
}

// The element (first, k-th member of `second`) of a two-index array, `second` being the set
// its second index runs over: by position along the row of `first` while the array is in
// step with its sets, else by keys.
template <class Array>
typename Array::Element* at(Array& a, const Key& first, const ZQ_SetValue& second, int k) {
    if (const ZQ_Set* s1 = a.indexSet(0)) {
        const ZQ_SetValue& one = s1->contents();
        for (int p = 0; p < one.SetSize(); ++p)
            if (one.item(p) == first.text) return at(a, one, p, second, k);
    }
    return static_cast<typename Array::Element*>(a.FindElement2(first.text, second.item(k)));
}

// ---- visiting ---------------------------------------------------------------------------

// Counting: one AddNonZero per variable or parameter occurrence, in program order.
// An operand that does not exist is not counted and sets `missing`.
struct NonZeroVisitor {
    ZQ_ModelType& m;
    bool missing = false;
    void operator()(const Var& v) {
        if (v.e) m.AddNonZero(v.e);
        else missing = true;
    }
    void operator()(const Der& d) {
        if (d.v) m.AddNonZero(d.v->DERIVATIVE());
        else missing = true;
    }
    void operator()(const Real&) {}
    void operator()(const Int&) {}
    template <int Op, class A> void operator()(const Unary<Op, A>& u) { (*this)(u.a); }
    template <class A> void operator()(const Residual<A>& r) { (*this)(r.a); }
    template <int Op, class A, class B> void operator()(const Binary<Op, A, B>& b) { (*this)(b.a); (*this)(b.b); }
    template <int Op, class F> void operator()(const Nary<Op, F>& n) {
        for (int k = 0; k < n.set->SetSize(); ++k) (*this)(term(n, k));
    }
    template <int Op, class Inner, class F> void operator()(const NaryPairs<Op, Inner, F>& n) {
        eachTerm(n, [this](const auto& t) { (*this)(t); });
    }
};

// Emission: the prefix program of one equation. An operand that does not exist is left out
// and sets `missing`.
struct ProgramVisitor {
    ZQ_ModelType& m;
    long long*& rows;
    long long*& cols;
    int q;
    bool missing = false;
    void operator()(const Var& v) {
        if (v.e) m.AddTerm(v.e, rows, cols, q);
        else missing = true;
    }
    void operator()(const Der& d) {
        if (d.v) m.AddTerm(d.v->DERIVATIVE(), rows, cols, q);
        else missing = true;
    }
    void operator()(const Real& r) { m.AddTerm(r.x, q); }
    void operator()(const Int& i) { m.AddTerm(i.x, q); }
    template <int Op, class A> void operator()(const Unary<Op, A>& u) { m.AddOp(Op, q); (*this)(u.a); }
    template <class A> void operator()(const Residual<A>& r) { m.AddOp(EOp_Residual, q); (*this)(r.a); }
    template <int Op, class A, class B> void operator()(const Binary<Op, A, B>& b) {
        m.AddOp(Op, q);
        (*this)(b.a);
        (*this)(b.b);
    }
    template <int Op, class F> void operator()(const Nary<Op, F>& n) {
        m.AddOp(Op, q);
        for (int k = 0; k < n.set->SetSize(); ++k) (*this)(term(n, k));
        m.AddOp(EOp_End, q);
    }
    template <int Op, class Inner, class F> void operator()(const NaryPairs<Op, Inner, F>& n) {
        m.AddOp(Op, q);
        eachTerm(n, [this](const auto& t) { (*this)(t); });
        m.AddOp(EOp_End, q);
    }
};

}  // namespace frame
