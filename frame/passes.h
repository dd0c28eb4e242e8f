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
#include "eqxcore/operators.h"
#include "eqxcore/procedure.h"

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

inline Var var(ZQ_VarParamProp* e) { return Var{{}, e}; }
inline Var var(ZQ_VarParamProp& e) { return Var{{}, &e}; }
inline Der der(ZQ_Variable& v) { return Der{{}, &v}; }
inline Der der(ZQ_Variable* v) { return Der{{}, v}; }

// The k-th operand of an n-ary node: its function takes the element's position in the set
// or the element's name.
template <int Op, class F>
auto term(const Nary<Op, F>& n, int k) {
    if constexpr (std::is_invocable_v<const F&, int>) return n.f(k);
    else return n.f(n.set->item(k).c_str());
}

// The element of a one-index array for the k-th member of the set it runs over: found by
// position while the array is in step with the set (so a walk over the set stays linear),
// else by name.
template <class Array>
auto at(Array& a, const ZQ_SetValue& set, int k) -> decltype(a.Find(set.item(k))) {
    using Element = std::remove_pointer_t<decltype(a.Find(set.item(k)))>;
    const auto& elements = a.elements();
    const std::string& key = set.item(k);
    if (static_cast<std::size_t>(k) < elements.size() && elements[static_cast<std::size_t>(k)].key == key)
        return static_cast<Element*>(elements[static_cast<std::size_t>(k)].object);
    return a.Find(key);
}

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
        for (int k = 0; k < n.set->SetSize(); ++k) (*this)(term(n, k));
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
        for (int k = 0; k < n.set->SetSize(); ++k) (*this)(term(n, k));
        m.AddOp(EOp_End, q);
    }
};

// ---- procedure calls --------------------------------------------------------------------

// One procedure call site: base name of its equations, group offset, the fixed statement
// identifier and the flag handed unread to the procedure equations.
struct Call {
    const char* name;
    int group;
    int statementId;
    int flag;
};

// Names the procedure class of a call: p.procedure(proc<ZQProc_PMOLWEIGHT>, call, bind, mode, list).
template <class Proc>
inline constexpr std::type_identity<Proc> proc{};

// Binds a procedure's arguments in call order. The same binding runs once while counting and
// twice while emitting, so it must bind the same elements in the same order every time.
struct Binder {
    ZQ_DynamicProcExtensions& proc;

    // A scalar member.
    Binder& operator()(ZQ_VarParam& v) {
        proc.AddArgument(&v);
        return *this;
    }
    // An integer constant (a liquid number, for example).
    Binder& constant(int k) {
        proc.AddArgument(k);
        return *this;
    }
    // A one-index array over the elements of a set, in set order; sized even when empty.
    template <class Array>
    Binder& array(Array& a, const ZQ_SetValue& set) {
        proc.BeginArrayArgument();
        proc.SetDimension(set.SetSize());
        for (int k = 0; k < set.SetSize(); ++k) proc.AddElement(at(a, set, k));
        return *this;
    }
};

namespace detail {
// The model form of the procedure interface where the instance is a model, else the structure form.
template <class Proc>
long long countOn(Proc& proc, ZQ_ModelType& host, int group, int& n) {
    if (auto* model = dynamic_cast<ZQ_ModelTypeEx*>(&host)) return proc.CountEquations(model, group, n);
    return proc.CountEquations(dynamic_cast<ZQ_StructureTypeEx*>(&host), group, n);
}
template <class Proc>
void createOn(Proc& proc, ZQ_ModelType& host, const Call& c, int group, long long*& rows, long long*& cols, int& n) {
    if (auto* model = dynamic_cast<ZQ_ModelTypeEx*>(&host))
        proc.CreateEquations(group, c.statementId, rows, cols, n, model, c.name, c.flag);
    else
        proc.CreateEquations(group, c.statementId, rows, cols, n, dynamic_cast<ZQ_StructureTypeEx*>(&host), c.name,
                             c.flag);
}
}  // namespace detail

// ---- passes -----------------------------------------------------------------------------

// The counting pass: group limits, equation count, non-zeros.
class CountPass {
public:
    static constexpr bool emitting = false;
    // `host` receives the procedure counts (group limits); null means the instance itself.
    CountPass(ZQ_ModelType& model, int count, int groupBase, ZQ_ModelType* host = nullptr)
        : m(model), n(count), g(groupBase), procedureHost(host ? *host : model) {}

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
    // A procedure call: a local object, bound once, counted on the host; its Jacobian
    // non-zeros go to the instance. Nothing here touches the framework heap.
    template <class Proc, class Bind, class... Args>
    void procedure(std::type_identity<Proc>, const Call& c, Bind&& bind, Args&&... args) {
        Proc local(true, std::forward<Args>(args)...);
        Binder b{local};
        bind(b);
        m.m_nNonZeros += static_cast<std::int32_t>(detail::countOn(local, procedureHost, g + c.group, n));
    }
    // Structural tests read the current values.
    template <class Member>
    static auto read(const Member& member) { return member.v(); }
    int count() const { return n; }

    ZQ_ModelType& m;
    int n;
    int g;
    ZQ_ModelType& procedureHost;
};

// The emission pass: equations and their prefix programs.
class EmitPass {
public:
    static constexpr bool emitting = true;
    EmitPass(ZQ_ModelType& model, int count, int groupBase, long long*& r, long long*& c)
        : m(model), n(count), g(groupBase), rows(r), cols(c) {}

    template <class E>
    void equation(const char* name, int group, const E& e) {
        if (failed()) return;
        m.AddEquation(name, n, g + group);
        ProgramVisitor{m, rows, cols, n - 1}(e);
    }
    template <class C, class Then, class Else>
    void runtimeIf(const char* name, const C& condition, Then&& thenBranch, Else&& elseBranch) {
        if (failed()) return;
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
    // A procedure call: a heap object, bound twice (sizing, then storing), its equations
    // created on the instance, and the model's reference dropped. When the framework heap
    // cannot supply the object or its storage, the pass stops with a negative status
    // instead of handing over a procedure that can never be evaluated.
    template <class Proc, class Bind, class... Args>
    void procedure(std::type_identity<Proc>, const Call& c, Bind&& bind, Args&&... args) {
        if (failed()) return;
        Proc* object = new Proc(false, std::forward<Args>(args)...);
        if (!object) {
            status = ZQ_ProcedureType::kNoStorage;
            return;
        }
        Binder b{*object};
        bind(b);
        object->EndConstruction();
        if (!object->m_pWork || !object->m_ppElements || !object->m_pRoutineReals || !object->m_pRoutineDerivatives) {
            object->Release();
            status = ZQ_ProcedureType::kNoStorage;
            return;
        }
        bind(b);
        object->EndConstruction();
        const int before = n;
        detail::createOn(*object, m, c, g + c.group, rows, cols, n);
        // An equation object the heap could not supply leaves the call short of equations.
        if (n - before != object->m_nOutputElements) status = ZQ_ProcedureType::kNoStorage;
        object->Release();
    }
    // Structural tests read the constant accessors.
    template <class Member>
    static auto read(const Member& member) { return member.fv(); }
    int count() const { return n; }
    bool failed() const { return status < 0; }
    // What JacPattern returns: the equation count, or the negative status that stopped the pass.
    int result() const { return failed() ? status : n; }

    ZQ_ModelType& m;
    int n;
    int g;
    long long*& rows;
    long long*& cols;
    int status = 0;
};

}  // namespace frame
