#pragma once
// The two passes over a type's one `statements(Pass&)`: CountPass (SetUpEquations) sets group
// limits, counts equations and non-zeros; EmitPass (JacPattern) adds the equations and their
// prefix programs. Both offer the same statement helpers, written once in Statements<Pass>:
// checked look-ups of links, references and elements, and connection rows.
//
// Anything a statement needs that does not exist (a link or reference that does not resolve,
// an element outside its array's sets, an operand or argument left null) stops the pass with
// one flowsheet message that names the model and what is missing: counting then returns a
// negative count and nothing is emitted.

#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/binder.h"
#include "frame/expressions.h"
#include "frame/lookup.h"

namespace frame {

// The count a type's counting pass returns when something it needs is missing.
constexpr int kMissing = -1;

namespace detail {
// The model form of the procedure interface where the instance is a model, else the structure form.
template <class Proc>
long long countOn(Proc& proc, ZQ_ModelType& host, int group, int& n) {
    if (auto* model = dynamic_cast<ZQ_ModelTypeEx*>(&host)) return proc.CountEquations(model, group, n);
    return proc.CountEquations(dynamic_cast<ZQ_StructureTypeEx*>(&host), group, n);
}
template <class Proc>
void createOn(Proc& proc, ZQ_ModelType& host, const char* name, const Call& c, int group, long long*& rows,
              long long*& cols, int& n) {
    if (auto* model = dynamic_cast<ZQ_ModelTypeEx*>(&host))
        proc.CreateEquations(group, c.statementId, rows, cols, n, model, name, c.flag);
    else
        proc.CreateEquations(group, c.statementId, rows, cols, n, dynamic_cast<ZQ_StructureTypeEx*>(&host), name,
                             c.flag);
}
// Procedure objects of class Proc: the mode from the class row, and the instance's component
// list when the class takes one. Counting builds one on the stack and hands it to `use`.
template <class Proc>
inline constexpr bool takesList = std::is_constructible_v<Proc, bool, int, ZQ_COMPONENTLISTNAME*>;
template <class Proc, class F>
void onStack(ZQ_ModelType& m, F&& use) {
    if constexpr (takesList<Proc>) {
        Proc local(true, Proc::kMode, &m.ComponentList);
        use(local);
    } else {
        Proc local(true, Proc::kMode);
        use(local);
    }
}
template <class Proc>
Proc* onHeap(ZQ_ModelType& m) {
    if constexpr (takesList<Proc>) return new Proc(false, Proc::kMode, &m.ComponentList);
    else return new Proc(false, Proc::kMode);
}
}  // namespace detail

// What a statement found missing; the messages are made out of line, off the passes' way.
enum class Missing { GlobalLink, ExternalLink, Reference, Operand, Argument, Condition };

namespace detail {
// Each stops a pass (status kMissing) with one message naming the model, unless it stopped already.
VESSMOD_API void stop(ZQ_ModelType& m, int& status, const std::string& what);
VESSMOD_API void stop(ZQ_ModelType& m, int& status, Missing kind, const ZQ_Containable& what);
VESSMOD_API void stop(ZQ_ModelType& m, int& status, const ZQ_ArrayBase& array, const std::string& key);
VESSMOD_API void stop(ZQ_ModelType& m, int& status, Missing kind, const Name& statement);
// A procedure statement that would bind an element that does not exist.
VESSMOD_API void stop(ZQ_ModelType& m, int& status, const Name& statement, const std::string& element);
// Whether the emission pass checks that each equation name comes from one statement.
VESSMOD_API bool checkingNames();
}  // namespace detail

// One or two keys of an array element.
template <class... K>
concept ArrayKeys = (sizeof...(K) == 1 || sizeof...(K) == 2) && (std::is_convertible_v<const K&, Key> && ...);

// Helpers both passes share. Pass provides equation(name, group, expression, where).
template <class Pass>
class Statements {
public:
    explicit Statements(ZQ_ModelType& model) : m(model) {}

    bool failed() const { return status < 0; }

    // ---- checked look-ups: null, and the pass stopped, when missing ----
    template <class T>
    T* link(ZQ_Global<T>& g) {
        T* t = g.GlobalLink();
        if (!t) missing(Missing::GlobalLink, g);
        return t;
    }
    template <class T>
    T* link(ZQ_External<T>& e) {
        T* t = e.ExternalLink();
        if (!t) missing(Missing::ExternalLink, e);
        return t;
    }
    template <class T>
    T* ref(ZQ_GLOBALSTRUCTUREREFNAME<T>& r) {
        T* t = dynamic_cast<T*>(r.Dereference());
        if (!t) missing(Missing::Reference, r);
        return t;
    }
    template <class T>
    T* ref(ZQ_GLOBALSTRUCTUREREFNAME<T>* r) {
        return r ? ref(*r) : nullptr;  // the element holding it was reported already
    }
    // An element of an array by its key or keys: at(SUB, 2), at(USR, t, 1), at(Z, "WATER").
    template <class A, class... K>
        requires ArrayKeys<K...>
    typename A::Element* at(A& a, const K&... keys) {
        auto* e = frame::find(a, Key(keys)...);
        if (!e) missingElement(a, Key(keys)...);
        return e;
    }
    // An element of an array that may itself be missing (a link, or a member of an instance
    // that was looked up): at(at(IRXNMODEL, i), &ZQ_ARTRXNMODEL::Z, "Vapor", c), at(link(Z), c).
    // What was missing before was reported when it was looked up.
    template <class A, class... K>
        requires ArrayKeys<K...>
    typename A::Element* at(A* a, const K&... keys) {
        return a ? at(*a, keys...) : nullptr;
    }
    template <class C, class D, class A, class... K>
    typename A::Element* at(C* container, A D::*array, const K&... keys) {
        return container ? at(container->*array, keys...) : nullptr;
    }
    // The element of a one-index array for the member of a set being walked: by position while
    // the array is in step with the set, so that a walk over it stays linear; else by key.
    template <class A>
    typename A::Element* at(A& a, const SetKey& k) {
        auto* e = frame::at(a, k.set(), k.index());
        if (!e) missingElement(a, Key(k.str()));
        return e;
    }
    template <class A>
    typename A::Element* at(A* a, const SetKey& k) {
        return a ? at(*a, k) : nullptr;
    }
    // The element of a two-index array for the members of two sets being walked, the first
    // index's set and the second's: by position while the array is in step with them.
    template <class A>
    typename A::Element* at(A& a, const SetKey& first, const SetKey& second) {
        auto* e = frame::at(a, first.set(), first.index(), second.set(), second.index());
        if (!e) missingElement(a, Key(first.str()), Key(second.str()));
        return e;
    }

    // Stops the pass with a message of the model's own: "<model>: <what>".
    void missing(const std::string& what) { detail::stop(m, status, what); }

    // ---- connection rows: sub-model member = own member ----
    // One equation per key of `over` (the components both sides have): a(key) - b(key).
    // Either array may be given by pointer (a link, or a member of an optional instance).
    template <class A, class B>
    void connect(Name name, int group, A&& a, B&& b, const ZQ_SetValue& over,
                 std::source_location place = std::source_location::current()) {
        for (int k = 0; k < over.SetSize() && !failed(); ++k) {
            auto* x = at(a, SetKey(over, k));
            auto* y = at(b, SetKey(over, k));
            self().equation(name, group, var(x) - var(y), place);
        }
    }
    void connect(Name name, int group, ZQ_VarParamProp* a, ZQ_VarParamProp* b,
                 std::source_location place = std::source_location::current()) {
        self().equation(name, group, var(a) - var(b), place);
    }

    ZQ_ModelType& m;
    int status = 0;

protected:
    void missing(Missing kind, const ZQ_Containable& what) { detail::stop(m, status, kind, what); }
    void missingElement(const ZQ_ArrayBase& a, const Key& k) { detail::stop(m, status, a, k.text); }
    void missingElement(const ZQ_ArrayBase& a, const Key& k1, const Key& k2) {
        detail::stop(m, status, a, k1.text + "," + k2.text);
    }
    void operandMissing(const Name& name) { detail::stop(m, status, Missing::Operand, name); }
    void argumentMissing(const Name& name, const std::string& element) {
        if (element.empty()) detail::stop(m, status, Missing::Argument, name);
        else detail::stop(m, status, name, element);
    }

private:
    Pass& self() { return static_cast<Pass&>(*this); }
};

// The counting pass: group limits, equation count, non-zeros.
class CountPass : public Statements<CountPass> {
public:
    static constexpr bool emitting = false;
    // `host` receives the procedure counts (group limits); null means the instance itself.
    CountPass(ZQ_ModelType& model, int count, int groupBase, ZQ_ModelType* host = nullptr)
        : Statements(model), n(count), g(groupBase), procedureHost(host ? *host : model) {}

    template <class E>
    void equation(Name name, int group, const E& e, std::source_location = std::source_location::current()) {
        if (failed()) return;
        m.SetGroupLimits(g + group);
        ++n;
        NonZeroVisitor v{m};
        v(e);
        if (v.missing) operandMissing(name);
    }
    // A run-time IF: THEN and ELSE share equation indices; the condition is not counted.
    template <class C, class Then, class Else>
    void runtimeIf(Name, const C&, Then&& thenBranch, Else&& elseBranch) {
        if (failed()) return;
        const int s = n;
        thenBranch();
        m.AddConditional();
        n = s;
        elseBranch();
        m.AddConditional();
    }
    // A procedure call: a local object, bound once, counted on the host; its Jacobian
    // non-zeros go to the instance. Nothing here touches the framework heap.
    template <class Proc, class Bind>
    void procedure(std::type_identity<Proc>, const Call& c, Bind&& bind,
                   std::source_location = std::source_location::current()) {
        if (failed()) return;
        detail::onStack<Proc>(m, [&](Proc& local) {
            Binder b{local};
            bind(b);
            if (b.missing) argumentMissing(c.name, b.missingElement);
            else m.m_nNonZeros += static_cast<std::int32_t>(detail::countOn(local, procedureHost, g + c.group, n));
        });
    }
    // Structural tests read the current values.
    template <class Member>
    static auto read(const Member& member) { return member.v(); }
    int count() const { return n; }

    int n;
    int g;
    ZQ_ModelType& procedureHost;
};

// The emission pass: equations and their prefix programs.
class EmitPass : public Statements<EmitPass> {
public:
    static constexpr bool emitting = true;
    EmitPass(ZQ_ModelType& model, int count, int groupBase, long long*& r, long long*& c)
        : Statements(model), n(count), g(groupBase), rows(r), cols(c),
          checkNames(detail::checkingNames()) {}

    template <class E>
    void equation(Name name, int group, const E& e, std::source_location place = std::source_location::current()) {
        if (failed()) return;
        char buffer[32];
        const char* text = name.text("ZQ_Eqn", buffer);
        if (checkNames) checkName(text, place);
        m.AddEquation(text, n, g + group);
        ProgramVisitor v{m, rows, cols, n - 1};
        v(e);
        if (v.missing) operandMissing(name);
    }
    template <class C, class Then, class Else>
    void runtimeIf(Name name, const C& condition, Then&& thenBranch, Else&& elseBranch) {
        if (failed()) return;
        const int s = n;
        thenBranch();
        m.AddConditional();
        char buffer[32];
        m.AddCondExpress(s, name.text("ZQ_If", buffer), 1);
        ProgramVisitor v{m, rows, cols, n - 1};
        v(condition);
        m.EndCondExpress(n - 1);
        if (v.missing) detail::stop(m, status, Missing::Condition, name);
        n = s;
        elseBranch();
        m.AddConditional();
    }
    // A procedure call: a heap object, bound twice (sizing, then storing), its equations
    // created on the instance, and the model's reference dropped. When the framework heap
    // cannot supply the object or its storage, the pass stops with a negative status
    // instead of handing over a procedure that can never be evaluated.
    template <class Proc, class Bind>
    void procedure(std::type_identity<Proc>, const Call& c, Bind&& bind,
                   std::source_location place = std::source_location::current()) {
        if (failed()) return;
        Proc* object = detail::onHeap<Proc>(m);
        if (!object) {
            status = ZQ_ProcedureType::kNoStorage;
            return;
        }
        Binder b{*object};
        bind(b);
        if (b.missing) {
            object->Release();
            argumentMissing(c.name, b.missingElement);
            return;
        }
        object->EndConstruction();
        if (!object->m_pWork || !object->m_ppElements || !object->m_pRoutineReals || !object->m_pRoutineDerivatives) {
            object->Release();
            status = ZQ_ProcedureType::kNoStorage;
            return;
        }
        bind(b);
        object->EndConstruction();
        char buffer[32];
        const char* text = c.name.text("ZQ_Eqn", buffer);
        if (checkNames) checkName(text, place);
        const int before = n;
        detail::createOn(*object, m, text, c, g + c.group, rows, cols, n);
        // An equation object the heap could not supply leaves the call short of equations.
        if (n - before != object->m_nOutputElements) status = ZQ_ProcedureType::kNoStorage;
        object->Release();
    }
    // Structural tests read the constant accessors.
    template <class Member>
    static auto read(const Member& member) { return member.fv(); }
    int count() const { return n; }
    // What JacPattern returns: the equation count, or the negative status that stopped the pass.
    int result() const { return failed() ? status : n; }

    int n;
    int g;
    long long*& rows;
    long long*& cols;

private:
    // One name from two statements is reported: the equations would be told apart by index only.
    VESSMOD_API void checkName(const char* text, const std::source_location& place);
    struct Emitted {
        std::string name;
        std::string file;
        unsigned line;
    };
    bool checkNames;
    std::vector<Emitted> emitted;
};

}  // namespace frame
