#pragma once
// Containers, models and structures: registration, the four passes, equation counting and
// emission into the per-instance equation store.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "eqxcore/object.h"
#include "eqxcore/operators.h"

// Reference-counted framework object; procedure objects and equation objects derive from it.
// Starts with one reference, the creator's.
class EQX_API ZQ_PtrVectorObject : public eqx::HeapObject {
public:
    ZQ_PtrVectorObject() = default;
    ZQ_PtrVectorObject(const ZQ_PtrVectorObject&) = delete;
    ZQ_PtrVectorObject& operator=(const ZQ_PtrVectorObject&) = delete;
    virtual ~ZQ_PtrVectorObject();
    virtual long AddRef() { return ++m_refs; }
    virtual long Release();
    long refCount() const { return m_refs; }

private:
    long m_refs = 1;
};

// An equation object handed to AddEquation; the store adopts its first reference.
class EQX_API ZQ_EquationType : public ZQ_PtrVectorObject {
public:
    virtual const char* EquationName() const { return ""; }
};

class ZQ_ProcedureType;
class ZQ_ProcedureEquationType;

namespace eqx {

// One token of a prefix program.
struct Token {
    enum Kind : std::uint8_t { Op, Real, Int, Var, Der } kind;
    int op = 0;
    double value = 0.0;
    ZQ_VarParamProp* elem = nullptr;  // Var: the element; Der: the variable whose derivative
};

struct Equation {
    std::string name;
    int group = 0;
    std::vector<Token> program;
    ZQ_EquationType* object = nullptr;       // a procedure equation's object (the store holds a reference)
    ZQ_PtrVectorObject* procedure = nullptr;  // set by AddProcExpression
    int procOrdinal = -1;                     // output element of the procedure
    bool present = false;
};

// One equation index: a plain equation, or a THEN/ELSE pair under a run-time condition.
struct EquationSlot {
    Equation then;
    Equation otherwise;
    int condition = -1;  // index into the instance's conditions
    bool hasElse = false;
};

struct Condition {
    std::string name;
    int firstThen = 0;
    int lastThen = -1;
    std::vector<Token> program;
    bool open = false;
};

struct ProcCall {
    ZQ_PtrVectorObject* procedure = nullptr;  // null for a call without outputs; the store holds a reference
    int group = 0;
};

// Counting tallies kept per instance, checked against what emission produces.
struct CountTally {
    int groupLimitCalls = 0;
    int conditionals = 0;
    int nonZeroCalls = 0;
    int localCount = -1;
    std::vector<int> groups;  // every SetGroupLimits argument, in order
};

}  // namespace eqx

class EQX_API ZQ_Container : public ZQ_Type {
public:
    ZQ_Container();
    ~ZQ_Container() override;

    struct Registration {
        ZQ_Containable* member;
        std::string name;
        std::string description;
        bool hasDescription;
        int direction;
        bool flag;
    };

    // Registration of a member into this container (called through the member's AddProperty).
    void registerMember(ZQ_Containable* member, const char* name, const char* description, int direction, bool flag);
    const std::vector<Registration>& registrations() const { return m_registrations; }
    ZQ_Containable* FindMember(const char* name) const;

    // Fills a hidden index set; outside precedence, so it always replaces the contents.
    void InitialiseInternalIndexSet(ZQ_Set& set, ZQ_Value* v, int pass);

    // The four passes and the rest of the generated surface.
    virtual void SetDims() {}
    virtual int ExecuteAssignments(int level, int second) { (void)level; (void)second; return 0; }
    virtual int SetUpEquations() { return 0; }
    virtual int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) { (void)rows; (void)cols; (void)eqs; return 0; }
    virtual int Residuals(double*, int, int) { return 0; }
    virtual int Jacobian(double*, int, int) { return 0; }
    virtual bool ContainerDerivesFrom(const char* name);
    virtual const char16_t* Script(const char16_t* name, int flag) { (void)name; (void)flag; return nullptr; }

    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Model; }
    ZQ_Container* asContainer() override { return this; }
    // "ZQ_" and the type name from the description ("Model PROPS_VAPOR\tV12" gives ZQ_PROPS_VAPOR).
    const char* TypeName() const override;

    ZQ_COMPONENTLISTNAME ComponentList;

protected:
    // The root's Construct: registers the base members.
    void registerComponentList();

private:
    std::vector<Registration> m_registrations;
    std::vector<std::uint32_t> m_nameKeys;  // per registration: its name folded to one number
    mutable std::string m_typeName;
};

class EQX_API ZQ_ModelType : public ZQ_Container {
public:
    ZQ_ModelType();
    ~ZQ_ModelType() override;

    // A model with no equations of its own: counting starts afresh and finds nothing.
    int SetUpEquations() override;

    // The framework's last-group counter, read after the base's SetUpEquations.
    static int m_stLastGroup;

    // Jacobian non-zeros of the instance's procedure calls.
    std::int32_t m_nNonZeros = 0;

    // ---- counting ----
    void SetGroupLimits(int group);
    void AddNonZero(ZQ_VarParamProp* element);
    void AddConditional();
    int SetLocalEqnCount(int count);
    const eqx::CountTally& tally() const { return m_tally; }
    int emittedConditionals() const { return m_emittedConditionals; }
    void resetCounting();

    // ---- emission ----
    void ResetExpressions();
    void AddEquation(const char* name, int& n, int group);
    void AddEquation(ZQ_EquationType* eq, int& n, int group);
    void AddOp(int code, int q);
    void AddTerm(double x, int q);
    void AddTerm(int x, int q);
    void AddTerm(ZQ_VarParamProp* element, long long*& rows, long long*& cols, int q);
    void AddCondExpress(int firstThen, const char* name, int flag);
    void EndCondExpress(int q);
    void AddProcExpression(ZQ_PtrVectorObject* proc, int ordinal, int q, const char* baseName);
    void AddProcCall(ZQ_PtrVectorObject* proc, int group);

    // ---- the store, read by the host ----
    const std::vector<eqx::EquationSlot>& equations() const { return m_equations; }
    const std::vector<eqx::Condition>& conditions() const { return m_conditions; }
    const std::vector<eqx::ProcCall>& procCalls() const { return m_procCalls; }
    int groupBase() const { return m_groupBaseSeen; }
    void setGroupBaseSeen(int g) { m_groupBaseSeen = g; }
    // Pattern bookkeeping set by the host before emission.
    void setPatternWindow(long long* begin, long long* end, long long firstRow) {
        m_patternBegin = begin; m_patternEnd = end; m_firstRow = firstRow;
    }
    long long patternEntriesWritten() const { return m_patternWritten; }
    // The first equation that had an entry past the window (which is not written), or -1.
    int patternOverflowAt() const { return m_patternOverflowAt; }
    void clearEquations();

private:
    eqx::Equation* target(int q);
    void reserveEquations();
    void push(int q, const eqx::Token& t);
    void checkElseIndex(int q);

    eqx::CountTally m_tally;
    bool m_emitting = false;
    int m_emittedConditionals = 0;
    std::vector<eqx::EquationSlot> m_equations;
    std::vector<eqx::Condition> m_conditions;
    std::vector<eqx::ProcCall> m_procCalls;
    int m_openCondition = -1;
    int m_elseOf = -1;  // the condition whose ELSE equations are being emitted
    int m_groupBaseSeen = 0;
    long long* m_patternBegin = nullptr;
    long long* m_patternEnd = nullptr;
    long long m_firstRow = 0;
    long long m_patternWritten = 0;
    int m_patternOverflowAt = -1;
};

class EQX_API ZQ_ModelTypeEx : public ZQ_ModelType {};
class EQX_API ZQ_ModelTypeEx2 : public ZQ_ModelTypeEx {};

class ZQ_GlobalStructureRefBase;

class EQX_API ZQ_StructureType : public ZQ_ModelType {
public:
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Structure; }
    // The reference through which this structure was last reached.
    ZQ_GlobalStructureRefBase* v() const { return m_reachedThrough; }
    ZQ_GlobalStructureRefBase* fv() const { return m_reachedThrough; }
    // Makes the reference it was reached through name the structure of the given name.
    int Assign(ZQ_Value* v) override;
    void setReachedThrough(ZQ_GlobalStructureRefBase* r) { m_reachedThrough = r; }

private:
    ZQ_GlobalStructureRefBase* m_reachedThrough = nullptr;
};

class EQX_API ZQ_StructureTypeEx : public ZQ_StructureType {};

// ---- arrays -----------------------------------------------------------------------------

// An array member: one element per key of its index set(s), created on demand.
class EQX_API ZQ_ArrayBase : public ZQ_Type {
public:
    struct Element {
        std::string key;  // "A", "1", or "a,b" for two indices
        ZQ_Containable* object;
    };

    ZQ_ArrayBase() : ZQ_Type(ZQ_VK_NONE) {}
    ~ZQ_ArrayBase() override;

    // Brings elements in line with the bound sets: creates missing ones, frees stale ones.
    void sync();
    const std::vector<Element>& elements() const { return m_elements; }
    std::vector<std::string> currentKeys() const;
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Array; }
    ZQ_ArrayBase* asArray() override { return this; }
    const char* TypeName() const override { return "ZQ_ARRAY"; }
    int dimensions() const { return m_set2 ? 2 : 1; }
    // The set bound to index i (0 first), or null.
    ZQ_Set* indexSet(int i) const { return i == 0 ? m_set1 : i == 1 ? m_set2 : nullptr; }
    ZQ_Containable* findKey(const std::string& key);
    // Whether the sets make `key` (any of its commas may part the two indices, as in the keys
    // currentKeys forms).
    bool inSets(const std::string& key) const;

protected:
    virtual ZQ_Containable* CreateElement(const std::string& key) = 0;
    void bind(ZQ_Set* s1, ZQ_Set* s2);

private:
    // The element of a key, or null.
    ZQ_Containable* element(const std::string& key);
    // The one key the sets make that equals `key` ignoring case.
    bool madeBySetsIgnoringCase(const std::string& key, std::string& match) const;

    ZQ_Set* m_set1 = nullptr;
    ZQ_Set* m_set2 = nullptr;
    std::vector<Element> m_elements;
    // Positions of the elements by key in a large array, made again after the elements change
    // once the array has been searched element by element often enough to repay it: the passes
    // look up every element of an array once or more.
    std::unordered_map<std::string, std::size_t> m_positions;
    bool m_positionsStale = true;
    std::uint32_t m_searches = 0;  // element by element, since the elements changed
};

class EQX_API ZQ_BASE_S : public ZQ_ArrayBase {
public:
    void SetDim(ZQ_Set& s) { bind(&s, nullptr); }
    ZQ_Containable* FindElement(const char* name);
};

class EQX_API ZQ_BASE_I : public ZQ_ArrayBase {
public:
    void SetDim(ZQ_Set& s) { bind(&s, nullptr); }
    ZQ_Containable* FindElement(int index);
};

namespace eqx {
// Builds an element the way its kind is constructed: containers (true, nullptr), integer
// sets and references with no argument, everything else (true).
template <class T>
T* makeElement() {
    if constexpr (std::is_constructible_v<T, bool, ZQ_Container*>) return new T(true, nullptr);
    else if constexpr (std::is_constructible_v<T, bool>) return new T(true);
    else return new T();
}
}  // namespace eqx

namespace eqx {
// A text worked out once, on first success. `make` answers it, or false when the framework
// heap refused what it needed: a refusal gives "" now and is asked again next time. Each
// lambda type has its own text.
template <class F>
const char* textOnce(F make) {
    // Lives, like the code that made it, until its library is unloaded.
    struct Once {
        std::mutex lock;
        std::atomic<bool> ready{false};
        std::string text;
    };
    static Once once;
    if (once.ready.load(std::memory_order_acquire)) return once.text.c_str();
    std::lock_guard<std::mutex> guard(once.lock);
    if (!once.ready.load(std::memory_order_relaxed)) {
        if (!make(once.text)) return "";
        once.ready.store(true, std::memory_order_release);
    }
    return once.text.c_str();
}

// The type name of an array's elements, from one probe object built without registration.
template <class T>
const char* elementTypeName() {
    return textOnce([](std::string& name) {
        T* probe = nullptr;
        if constexpr (std::is_constructible_v<T, bool, ZQ_Container*>) probe = new T(false, nullptr);
        else if constexpr (std::is_constructible_v<T, bool>) probe = new T(false);
        else probe = new T();
        if (!probe) return false;
        name = probe->TypeName();
        delete probe;
        return true;
    });
}
}  // namespace eqx

template <class T, class E = T>
class ZQ_ARRAY_S : public ZQ_BASE_S {
public:
    using Element = T;
    const char* TypeName() const override { return eqx::elementTypeName<T>(); }
    T* Find(const char* name) { return static_cast<T*>(FindElement(name)); }
    T* Find(const std::string& name) { return Find(name.c_str()); }

protected:
    ZQ_Containable* CreateElement(const std::string&) override { return eqx::makeElement<T>(); }
};

template <class T, class E = T>
class ZQ_ARRAY_I : public ZQ_BASE_I {
public:
    using Element = T;
    const char* TypeName() const override { return eqx::elementTypeName<T>(); }
    T* Find(int index) { return static_cast<T*>(FindElement(index)); }

protected:
    ZQ_Containable* CreateElement(const std::string&) override { return eqx::makeElement<T>(); }
};

// ---- globals, external links, structure references --------------------------------------

class EQX_API ZQ_GlobalBase : public ZQ_Containable {
public:
    ZQ_GlobalBase* AddProperty(ZQ_Container* owner, const char* name, const char* description, int direction, bool flag);
    // The flowsheet-wide object this link names; created on first use.
    ZQ_VarParam* linkedObject();
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Global; }
    virtual ZQ_VarParam* CreateGlobalObject() = 0;
    virtual bool acceptsObject(ZQ_VarParam* o) const = 0;
};

template <class T>
class ZQ_Global : public ZQ_GlobalBase {
public:
    T* GlobalLink() { return static_cast<T*>(linkedObject()); }
    T& operator*() { return *GlobalLink(); }
    T* operator->() { return GlobalLink(); }
    ZQ_VarParam* CreateGlobalObject() override { return new T(true); }
    bool acceptsObject(ZQ_VarParam* o) const override { return dynamic_cast<T*>(o) != nullptr; }
    const char* TypeName() const override { return eqx::elementTypeName<T>(); }
};

class EQX_API ZQ_ExternalBase : public ZQ_Containable {
public:
    ZQ_ExternalBase* AddProperty(ZQ_Container* owner, const char* name, const char* description, int direction, bool flag);
    // The enclosing container's member of the same name, followed through further links.
    ZQ_Containable* linkedMember();
    ZQ_Container* LinkedContainerId();
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::External; }
    virtual bool acceptsObject(ZQ_Containable* o) const = 0;

private:
    bool m_reported = false;
};

template <class T>
class ZQ_External : public ZQ_ExternalBase {
public:
    T* ExternalLink() { return static_cast<T*>(linkedMember()); }
    T& operator*() { return *ExternalLink(); }
    T* operator->() { return ExternalLink(); }
    bool acceptsObject(ZQ_Containable* o) const override { return dynamic_cast<T*>(o) != nullptr; }
    const char* TypeName() const override { return eqx::elementTypeName<T>(); }
};

class EQX_API ZQ_GlobalStructureRefBase : public ZQ_STRINGPARAMETER {
public:
    ZQ_GlobalStructureRefBase() : ZQ_STRINGPARAMETER(true) {}
    ZQ_GlobalStructureRefBase* AddProperty(ZQ_Container* owner, const char* name, const char* description, int direction, bool flag);
    // The named global structure, or null for an empty, unknown or wrong-type name. A name
    // that finds nothing is reported once per build, however often it is dereferenced.
    ZQ_ModelType* Dereference();
    virtual ZQ_ModelType* CreateStructure() = 0;
    virtual bool IsStructureOfType(ZQ_Container* candidate) = 0;
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Structure; }

private:
    unsigned long long m_reportedBuild = 0;  // 0: nothing reported; else the build generation + 1
    std::string m_reportedName;
};

template <class T>
class ZQ_GLOBALSTRUCTUREREFNAME : public ZQ_GlobalStructureRefBase {
public:
    ZQ_ModelType* CreateStructure() override { return new T(true, nullptr); }
    bool IsStructureOfType(ZQ_Container* c) override {
        // A type that knows its description as a constant is asked for it (no heap needed);
        // any other is probed once.
        if constexpr (requires { { T::description() } -> std::convertible_to<const char*>; }) {
            return c != nullptr && c->ContainerDerivesFrom(T::description());
        } else {
            const char* d = eqx::textOnce([](std::string& text) {
                T* probe = new T(false, nullptr);
                if (!probe) return false;
                text = probe->ZQ_DefaultDESCRIPTION();
                delete probe;
                return true;
            });
            return c != nullptr && *d && c->ContainerDerivesFrom(d);
        }
    }
};
