#pragma once
// Equation statements are written once, as a function template over a pass object, and
// walked by both the counting pass (SetUpEquations) and the emission pass (JacPattern).
//
// Expressions are small value trees built on the stack; each node maps to exactly one
// operator code, so the emitted program is the one written: a - b is code 20 over a and b,
// -a is 15, sum(...) is 44 closed by 0. Nothing is rewritten or folded, and nothing is
// allocated, so counting costs no heap.

#include <cmath>
#include <type_traits>
#include <utility>

#include "eqxcore/model.h"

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
template <int Op, class A>
struct Unary : Expr {
    A a;
};
template <int Op, class A, class B>
struct Binary : Expr {
    A a;
    B b;
};
// An n-ary operator (44 sum, 45 product) over the elements of a set, closed by code 0.
template <int Op, class F>
struct Nary : Expr {
    const ZQ_SetValue* set;
    F f;  // element name -> expression
};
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

// sum(set, [&](const char* i) { return var(Z.Find(i)); })
template <class F> auto sum(const ZQ_SetValue& s, F f) { return Nary<EOp_Sum, F>{{}, &s, std::move(f)}; }
template <class F> auto product(const ZQ_SetValue& s, F f) { return Nary<EOp_Product, F>{{}, &s, std::move(f)}; }

inline Var var(ZQ_VarParamProp* e) { return Var{{}, e}; }
inline Var var(ZQ_VarParamProp& e) { return Var{{}, &e}; }
inline Der der(ZQ_Variable& v) { return Der{{}, &v}; }
inline Der der(ZQ_Variable* v) { return Der{{}, v}; }

// ---- visiting ---------------------------------------------------------------------------

// Counting: one AddNonZero per variable or parameter occurrence, in program order.
struct NonZeroVisitor {
    ZQ_ModelType& m;
    void operator()(const Var& v) { m.AddNonZero(v.e); }
    void operator()(const Der& d) { m.AddNonZero(d.v->DERIVATIVE()); }
    void operator()(const Real&) {}
    void operator()(const Int&) {}
    template <int Op, class A> void operator()(const Unary<Op, A>& u) { (*this)(u.a); }
    template <class A> void operator()(const Residual<A>& r) { (*this)(r.a); }
    template <int Op, class A, class B> void operator()(const Binary<Op, A, B>& b) { (*this)(b.a); (*this)(b.b); }
    template <int Op, class F> void operator()(const Nary<Op, F>& n) {
        for (const auto& item : n.set->items()) (*this)(n.f(item.c_str()));
    }
};

// Emission: the prefix program of one equation.
struct ProgramVisitor {
    ZQ_ModelType& m;
    long long*& rows;
    long long*& cols;
    int q;
    void operator()(const Var& v) { m.AddTerm(v.e, rows, cols, q); }
    void operator()(const Der& d) { m.AddTerm(d.v->DERIVATIVE(), rows, cols, q); }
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
        for (const auto& item : n.set->items()) (*this)(n.f(item.c_str()));
        m.AddOp(EOp_End, q);
    }
};

// ---- passes -----------------------------------------------------------------------------

// The counting pass: group limits, equation count, non-zeros.
class CountPass {
public:
    static constexpr bool emitting = false;
    CountPass(ZQ_ModelType& model, int count, int groupBase) : m(model), n(count), g(groupBase) {}

    template <class E>
    void equation(const char*, int group, const E& e) {
        m.SetGroupLimits(g + group);
        ++n;
        NonZeroVisitor{m}(e);
    }
    // A run-time IF: THEN and ELSE share equation indices; the condition is not counted.
    template <class C, class Then, class Else>
    void runtimeIf(const char*, const C&, Then&& thenBranch, Else&& elseBranch) {
        const int s = n;
        thenBranch();
        m.AddConditional();
        n = s;
        elseBranch();
        m.AddConditional();
    }
    int count() const { return n; }

    ZQ_ModelType& m;
    int n;
    int g;
};

// The emission pass: equations and their prefix programs.
class EmitPass {
public:
    static constexpr bool emitting = true;
    EmitPass(ZQ_ModelType& model, int count, int groupBase, long long*& r, long long*& c)
        : m(model), n(count), g(groupBase), rows(r), cols(c) {}

    template <class E>
    void equation(const char* name, int group, const E& e) {
        m.AddEquation(name, n, g + group);
        ProgramVisitor{m, rows, cols, n - 1}(e);
    }
    template <class C, class Then, class Else>
    void runtimeIf(const char* name, const C& condition, Then&& thenBranch, Else&& elseBranch) {
        const int s = n;
        thenBranch();
        m.AddConditional();
        m.AddCondExpress(s, name, 1);
        ProgramVisitor{m, rows, cols, n - 1}(condition);
        m.EndCondExpress(n - 1);
        n = s;
        elseBranch();
        m.AddConditional();
    }
    int count() const { return n; }

    ZQ_ModelType& m;
    int n;
    int g;
    long long*& rows;
    long long*& cols;
};

}  // namespace frame
