#pragma once
// The frame every generated type shares, models, structures and ports alike, on a root base
// of the standard library (ZQ_GENERICMODEL, ZQ_GENERICSTRUCTURE, ZQ_GENERICPORT) or on
// another generated type:
//
//   class ZQ_PROPS_VAPOR : public frame::Frame<ZQ_PROPS_VAPOR, ZQ_GENERICMODEL> {
//       FRAME_TYPE(ZQ_PROPS_VAPOR)                           // opens the class's public part
//   #define FRAME_ROWS "properties/props_vapor.rows"
//   #include "frame/rows.h"
//       template <class Pass> void statements(Pass&);        // optional: equations
//       void leadingAssignments(const frame::Assignments&);  // optional: statements before the sweeps
//       void assignments(const frame::Assignments&);         // optional: assignment statements
//       void hiddenSets(const frame::HiddenSets&);           // optional: hidden-set statements
//       int checkStructure();                                // optional: negative stops counting
//   };
//
//   FRAME_DEFINE(ZQ_PROPS_VAPOR)                             // in the type's one source file
//
// The row file lists the type's members, one row per line (frame/rows.h gives the kinds);
// declaration, construction, registration, array sizing and (reverse) destruction all follow
// it. The frame gives the description ("Model NAME\tV12", "Structure NAME\tV12" or
// "Port NAME\tV12" after the root kind), the derives-from test, and the four passes, each
// level running its base's part first: registration, assignments (at level - 1), counting,
// emission (after ResetExpressions). A level's assignments run its leading statements once
// (a flash's global defaults), then the hidden-set sweep, its other statements and the sweep
// again; SetDims binds the level's own arrays, then the base's.
// Every level keeps its own owner and group base. Statements are instantiated for both passes
// with FRAME_STATEMENTS, once per function: a large type keeps them in topic files.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "corvex/corvex.h"
#include "frame/assignments.h"
#include "frame/lookup.h"
#include "frame/passes.h"

namespace frame {

// Members are built as their kind expects: containers held by value (ports, structures,
// models) with initialise true and no owner, type classes and string sets with initialise
// true, links, references, integer sets and arrays with their default constructor.
template <class T>
T makeMember() {
    if constexpr (std::is_constructible_v<T, bool, ZQ_Container*>) return T(true, nullptr);
    else if constexpr (std::is_constructible_v<T, bool>) return T(true);
    else return T();
}

// Aliases for member types whose template takes two arguments, so that a row can name them.
template <class T>
using RefArray = ZQ_ARRAY_I<ZQ_GLOBALSTRUCTUREREFNAME<T>, T>;

// A count that sizes arrays: an integer parameter of its type (Base, under the same type name)
// that the host sets to no more than `Most`, so that a count no build can hold is refused when
// it is given instead of running for minutes. Counts of 0 or less stay an empty range.
template <std::int32_t Most, class Base = ZQ_INTEGERPARAMETER>
class Count : public Base {
public:
    explicit Count(bool initialise) : Base(initialise) { this->setMostUserValue(Most); }
};

// The largest counts, by what their elements cost. Each lets a build of one block finish in
// a few seconds within a few hundred megabytes, and lies far above what a user enters.
// Single values of a vector: user parameters of a routine, the entries of a reaction list.
inline constexpr std::int32_t kMostValues = 10000;
// Sub-models and records (each a model with members of its own), and counts that size several
// arrays or a routine's outputs, whose derivative storage grows with the square of the count.
inline constexpr std::int32_t kMostModels = 1000;
// Trees of sub-models that grow with data of their own: a reaction set, whose two models hold
// models per reaction, class and concentration type of its configuration.
inline constexpr std::int32_t kMostTrees = 100;
using ValueCount = Count<kMostValues>;
using ModelCount = Count<kMostModels>;
using TreeCount = Count<kMostTrees>;

// Registers one type level's members in row order, into the owner (or the instance). An
// array's registration waits until the hidden index sets declared after it are registered,
// so each hidden set comes right before the array it sizes.
class Registrar {
public:
    explicit Registrar(ZQ_Container* owner) : m_owner(owner) {}
    Registrar(const Registrar&) = delete;
    Registrar& operator=(const Registrar&) = delete;
    ~Registrar() { flush(); }

    template <class M>
    void member(M& m, const char* name, const char* description, int direction = ZQ_DIR_MEMBER) {
        flush();
        add(m, name, description, direction);
    }
    void array(ZQ_ArrayBase& a, const char* name, const char* description) {
        flush();
        m_pending = {&a, name, description};
    }
    // A hidden index set is its type's to fill, from the start.
    void hidden(ZQ_Set& s, const char* name) {
        s.markHiddenIndexSet();
        add(s, name, nullptr, ZQ_DIR_MEMBER);
    }

private:
    template <class M>
    void add(M& m, const char* name, const char* description, int direction) {
        if constexpr (std::is_base_of_v<ZQ_GlobalBase, M>) {
            m.ZQ_GlobalBase::AddProperty(m_owner, name, description, direction, false);
        } else if constexpr (std::is_base_of_v<ZQ_ExternalBase, M>) {
            m.ZQ_ExternalBase::AddProperty(m_owner, name, description, direction, false);
        } else if constexpr (std::is_base_of_v<ZQ_GlobalStructureRefBase, M>) {
            m.ZQ_GlobalStructureRefBase::AddProperty(m_owner, name, description, direction, false);
        } else if constexpr (std::is_base_of_v<ZQ_GENERICPORT, M>) {
            // a port is told its host port type on the object the registration returns
            ZQ_Type* registered = m.ZQ_Type::AddProperty(m_owner, name, description, direction, false);
            if (auto* port = dynamic_cast<ZQ_GENERICPORT*>(registered)) port->HostPortType(ZQ_HOSTPORT_DEFAULT);
        } else {
            m.ZQ_Type::AddProperty(m_owner, name, description, direction, false);
        }
    }
    void flush() {
        if (!m_pending.array) return;
        add(*m_pending.array, m_pending.name, m_pending.description, ZQ_DIR_MEMBER);
        m_pending = {};
    }

    struct Pending {
        ZQ_ArrayBase* array = nullptr;
        const char* name = nullptr;
        const char* description = nullptr;
    };
    ZQ_Container* m_owner;
    Pending m_pending;
};

// The description text of a generated type: root kind, blank, type name, tab, "V12".
struct Description {
    char text[128] = {};
    constexpr Description(std::string_view kind, std::string_view name) {
        std::size_t i = 0;
        for (char c : kind) text[i++] = c;
        text[i++] = ' ';
        for (char c : name) text[i++] = c;
        for (char c : std::string_view("\tV12")) text[i++] = c;
    }
};

// The type name in a description: the class name without its "ZQ_" prefix.
constexpr std::string_view typeName(std::string_view className) {
    return className.substr(0, 3) == "ZQ_" ? className.substr(3) : className;
}

template <class Base>
constexpr std::string_view rootKind() {
    if constexpr (std::is_base_of_v<ZQ_GENERICPORT, Base>) return "Port";
    else if constexpr (std::is_base_of_v<ZQ_GENERICSTRUCTURE, Base>) return "Structure";
    else return "Model";
}

// A base is generated when it registers through RegisterProperties; a root registers its own
// members through Construct.
template <class Base>
concept Generated = requires(Base& b) { b.RegisterProperties(); };

template <class Self, class Base>
class Frame : public Base {
public:
    explicit Frame(ZQ_Container* owner) : Base(false, owner), m_owner(owner) {}

    static const char* description() {
        static constexpr Description d(rootKind<Base>(), Self::kTypeName);
        return d.text;
    }
    const char* ZQ_DefaultDESCRIPTION() const override { return description(); }

    bool ContainerDerivesFrom(const char* name) override {
        if (name && eqx::iequals(description(), name)) return true;
        return Base::ContainerDerivesFrom(name);
    }

    // The base's registration first, then this level's members.
    void RegisterProperties() {
        if constexpr (Generated<Base>) Base::RegisterProperties();
        else Base::Construct();
        Registrar r(registrant());
        self().registerRows(r);
    }

    void SetDims() override {
        self().bindRows();
        Base::SetDims();
    }

    int ExecuteAssignments(int level, int second) override {
        const int result = Base::ExecuteAssignments(level - 1, second);
        const Assignments a(*this, second, level);
        self().leadingAssignments(a);
        self().hiddenSets(HiddenSets(a, 0));
        self().assignments(a);
        self().hiddenSets(HiddenSets(a, 1));
        return result;
    }

    int SetUpEquations() override {
        const int n = Base::SetUpEquations();
        if (n < 0) return n;
        m_groupBase = ZQ_ModelType::m_stLastGroup;
        if (const int s = self().checkStructure(); s < 0) return s;
        CountPass p(*this, n, m_groupBase, countingHost());
        self().statements(p);
        if (p.failed()) return p.status;
        m_ownEquations = p.count() - n;
        return this->SetLocalEqnCount(p.count());
    }

    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override {
        this->ResetExpressions();
        const int n = Base::JacPattern(rows, cols, eqs);
        if (n < 0) return n;
        if (const int s = self().checkStructure(); s < 0) return s;
        long long* const first = rows;
        EmitPass p(*this, n, m_groupBase, rows, cols);
        self().statements(p);
        m_ownPatternEntries = rows - first;
        return p.result();
    }

    // The framework evaluates the emitted programs and procedures itself.
    int Residuals(double*, int, int) override { return 0; }
    int Jacobian(double*, int, int) override { return 0; }

    // What a level keeps: its owner, its group base, its own equations and pattern entries.
    ZQ_Container* owner() const { return m_owner; }
    int storedGroupBase() const { return m_groupBase; }
    int ownEquationCount() const { return m_ownEquations; }
    long long ownPatternCount() const { return m_ownPatternEntries; }

    // A level without rows, statements or assignments of its own has these.
    void registerRows(Registrar&) {}
    void bindRows() {}
    void leadingAssignments(const Assignments&) {}
    void hiddenSets(const HiddenSets&) {}
    void assignments(const Assignments&) {}
    template <class Pass>
    void statements(Pass&) {}
    int checkStructure() { return 0; }

protected:
    // Members register in the owner when there is one.
    ZQ_Container* registrant() { return m_owner ? m_owner : this; }
    // Procedure counts go to an owning model when there is one, else to the instance.
    ZQ_ModelType* countingHost() {
        if (auto* m = dynamic_cast<ZQ_ModelTypeEx*>(m_owner)) return m;
        return this;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }

    ZQ_Container* m_owner;
    int m_groupBase = 0;
    int m_ownEquations = 0;
    long long m_ownPatternEntries = 0;
};

}  // namespace frame

// The class head of a generated type: its type name, its constructor (register, owner) and
// its destructor. Both are defined by FRAME_DEFINE in the type's one source file: with the
// destructor its key function, the members' construction, registration, array sizing and
// destruction compile there once, not in every file that uses the type.
#define FRAME_TYPE(CLASS)                                                    \
public:                                                                      \
    static constexpr std::string_view kTypeName = ::frame::typeName(#CLASS); \
    CLASS(bool initialise, ZQ_Container* owner);                             \
    ~CLASS() override;

// The constructor builds the base without registration, the members in row order, and
// registers when asked; the destructor destroys the members in reverse.
#define FRAME_DEFINE(CLASS)                                             \
    CLASS::CLASS(bool initialise, ZQ_Container* owner) : Frame(owner) { \
        if (initialise) this->RegisterProperties();                     \
    }                                                                   \
    CLASS::~CLASS() = default;

// Instantiates one statement function of a type for both passes. A large type splits its
// statements into topic files, each ending with this line, and calls them in source order
// from `statements`; each topic then compiles on its own.
#define FRAME_STATEMENTS(CLASS, FUNCTION)                 \
    template void CLASS::FUNCTION(::frame::CountPass&);   \
    template void CLASS::FUNCTION(::frame::EmitPass&);
