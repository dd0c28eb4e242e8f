#pragma once
// The object model: reference-counted containables, members with attributes, the plain
// member kinds (variables, parameters, options, logicals, sets) and their type answers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eqxcore/export.h"
#include "eqxcore/heap.h"
#include "eqxcore/value.h"

class ZQ_Container;
class ZQ_Containable;
class ZQ_ArrayBase;
class ZQ_Derivative;
class ZQ_Variable;
class ZQ_VarParam;

// What a member is, for the host's dumps.
enum class ZQ_MemberKind {
    Variable, Parameter, Option, Set, Array, Global, External, Structure, Port, Multiport, Model, Attribute, Other
};
EQX_API const char* memberKindName(ZQ_MemberKind k);

namespace eqx {
// Watches the framework calls that leave no other trace, in the order they happen, for
// checks of a type's frame: a registration (ZQ_Type, global, external or structure-reference
// form), a root base's own registration (Construct) and array sizing (SetDims), an array bound
// to its index sets, a port told its host port type, a member destroyed. The object is the
// one registered, bound, told or destroyed (a destroyed one is already reduced to its
// ZQ_Containable part: only its address and name are left). Null switches watching off.
enum class TraceEvent {
    RegisteredType, RegisteredGlobal, RegisteredExternal, RegisteredStructureRef,
    BaseConstruct, BaseSetDims, ArrayBound, HostPortType, Destroyed
};
using TraceObserver = void (*)(TraceEvent event, const ZQ_Containable& object);
EQX_API void setTraceObserver(TraceObserver observer);
EQX_API void trace(TraceEvent event, const ZQ_Containable& object);
// How messages name an instance: its path, or its type for the block at the root, whose path is
// empty.
EQX_API std::string pathOrType(const std::string& path, const char* typeName);
}  // namespace eqx

class EQX_API ZQ_Containable : public eqx::HeapObject {
public:
    ZQ_Containable() = default;
    ZQ_Containable(const ZQ_Containable&) = delete;
    ZQ_Containable& operator=(const ZQ_Containable&) = delete;
    virtual ~ZQ_Containable();

    long AddRef() { return ++m_refs; }
    long Release();
    long refCount() const { return m_refs; }

    virtual bool IsSolverVariable() const { return m_solverOverride == 1; }
    virtual ZQ_MemberKind memberKind() const { return ZQ_MemberKind::Other; }
    // What the object is, without a dynamic_cast: the sweeps ask this of every member and
    // element, and a cast across the libraries' type information costs far more.
    virtual ZQ_Container* asContainer() { return nullptr; }
    virtual ZQ_ArrayBase* asArray() { return nullptr; }
    virtual ZQ_VarParam* asVarParam() { return nullptr; }
    // The type class name ("ZQ_TEMPERATURE", "ZQ_PROPS_VAPOR"); kinds answer their root name.
    virtual const char* TypeName() const { return "ZQ_Containable"; }

    const std::string& Name() const { return m_name; }
    const char* registeredDescription() const { return m_hasDescription ? m_description.c_str() : nullptr; }
    int Direction() const { return m_direction; }
    void SetDirection(int d) { m_direction = d; }

    // Where this object lives: the container it was registered in, or the array that holds it.
    ZQ_Container* container() const { return m_container; }
    ZQ_ArrayBase* array() const { return m_array; }
    const std::string& key() const { return m_key; }
    // The container that encloses this object: its registrant, or its array's container.
    ZQ_Container* enclosing() const;
    // Path from the top-level block: "T", "PVAP(1).T", "Z(WATER)".
    std::string path() const;

    // Framework bookkeeping (registration and array membership).
    void setRegistration(ZQ_Container* c, const char* name, const char* description, int direction);
    void setArraySlot(ZQ_ArrayBase* a, const std::string& key) { m_array = a; m_key = key; }
    void setName(const std::string& n) { m_name = n; }

    // Per-element test override of IsSolverVariable: -1 none, 0 false, 1 true.
    void setSolverOverride(int o) { m_solverOverride = o; }

protected:
    int m_solverOverride = -1;

private:
    long m_refs = 0;
    std::string m_name;
    std::string m_description;
    bool m_hasDescription = false;
    int m_direction = 0;
    ZQ_Container* m_container = nullptr;
    ZQ_ArrayBase* m_array = nullptr;
    std::string m_key;
};

// Where an attribute's value came from; decides whether a statement may replace it.
enum class ZQ_Provenance { TypeDefault, Statement, User, Stale };

// One value with its provenance: a member's own value or one of its attributes.
class EQX_API ZQ_VarParamProp : public ZQ_Containable {
public:
    explicit ZQ_VarParamProp(int kind = ZQ_VK_REAL) : m_kind(kind) {}

    // Statement and unranked assignment; see the precedence rules in the framework notes.
    // Returns 0 when applied, 1 when a higher-ranked value kept its place, negative on a kind mismatch.
    virtual int Assign(ZQ_Value* v);
    // A value the host sets: always applies, never replaced by a statement.
    int AssignUser(const SUValue& v);
    // Sets the current value only; provenance is untouched.
    void SetCurrentValue(double x);
    void SetCurrentValue(const char* s);
    void SetCurrentValue(const SUValue& v);
    // Resets to a type answer, provenance TypeDefault.
    void setDefault(const SUValue& v);

    const SUValue& v() const { return m_value; }
    const SUValue& fv() const { return m_value; }
    double Real() const { return m_value.Real(); }
    std::int32_t Integer() const { return m_value.Integer(); }
    const char* String() const { return m_value.String(); }
    bool IsDefaultAssignment() const { return m_prov != ZQ_Provenance::User; }

    virtual double ZQ_LOWERValue() const { return -1e30; }
    virtual double ZQ_UPPERValue() const { return 1e30; }

    int valueKind() const { return m_kind; }
    ZQ_Provenance provenance() const { return m_prov; }
    int assignedLevel() const { return m_level; }
    int assignedStatement() const { return m_statement; }
    int assignedSecond() const { return m_second; }
    void markStale() { if (m_prov == ZQ_Provenance::Statement) m_prov = ZQ_Provenance::Stale; }

    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Attribute; }

    // Hook for kinds that check a value before storing it (options check VALID for user values).
    virtual bool acceptUserValue(SUValue&) { return true; }
    // Valid list of the value, empty when unrestricted (kinds with a VALID attribute override).
    virtual const ZQ_SetValue* validList() const { return nullptr; }
    // The time derivative this value is, or null: asked of every operand an equation emits.
    virtual ZQ_Derivative* asDerivative() { return nullptr; }

    // The value's column in the Jacobian pattern of a numbering generation, -1 before it has
    // one there (eqx::Build::columnOf numbers them; it is bookkeeping, not part of the value).
    long long patternColumn(std::uint64_t generation) const { return m_columnGeneration == generation ? m_column : -1; }
    void setPatternColumn(std::uint64_t generation, long long column) const {
        m_columnGeneration = generation;
        m_column = column;
    }

    // For an attribute: the member it belongs to.
    ZQ_VarParam* attributeOf() const { return m_attributeOf; }
    void setAttributeOf(ZQ_VarParam* m) { m_attributeOf = m; }

protected:
    SUValue m_value;
    int m_kind;
    ZQ_Provenance m_prov = ZQ_Provenance::TypeDefault;
    int m_level = 0;
    int m_statement = 0;
    int m_second = 0;
    ZQ_VarParam* m_attributeOf = nullptr;

private:
    int convert(const SUValue& in, SUValue& out) const;

    mutable long long m_column = -1;
    mutable std::uint64_t m_columnGeneration = 0;
};

// A member: a value with named attributes.
class EQX_API ZQ_VarParam : public ZQ_VarParamProp {
public:
    explicit ZQ_VarParam(int kind = ZQ_VK_REAL) : ZQ_VarParamProp(kind) {}
    ~ZQ_VarParam() override;

    // Finds the attribute, or creates it from dflt (which may be null).
    ZQ_VarParamProp* GetProperty(const char* name, ZQ_Value* dflt, int flags);
    ZQ_VarParamProp* attribute(const char* name) const;

    // Attribute lookup: VALUE is the member itself; ids are 1-based in the kind's fixed order.
    virtual ZQ_Containable* FindProperty(const char* name);
    virtual ZQ_Containable* FindPropertyById(int id);
    virtual void PropertyNameToId(const char* name, int& id);

    const std::vector<ZQ_VarParamProp*>& attributes() const { return m_attrOrder; }
    virtual void markAllStale();
    ZQ_VarParam* asVarParam() override { return this; }

protected:
    // Fixed attribute names of the kind, in id order (VALUE first).
    virtual const std::vector<const char*>& rootAttributeNames() const;
    // Creates an attribute the member does not have yet (a kind's constructor knows).
    ZQ_VarParamProp* newAttribute(const char* name, ZQ_Value* dflt);
    // Takes one of the kind's own members as an attribute, not freed with the others; kinds
    // do this in their constructor, before any attribute is created (else a new attribute is
    // made and returned in its place).
    ZQ_VarParamProp* holdAttribute(ZQ_VarParamProp& a, const char* name, ZQ_Value* dflt);

private:
    void addAttribute(ZQ_VarParamProp* a, const char* name, ZQ_Value* dflt);

    std::vector<ZQ_VarParamProp*> m_attrOrder;
    std::size_t m_heldAttributes = 0;  // the first ones in m_attrOrder are held, not owned
};

// Everything a type class can derive from: members registered by name.
class EQX_API ZQ_Type : public ZQ_VarParam {
public:
    explicit ZQ_Type(int kind = ZQ_VK_REAL) : ZQ_VarParam(kind) {}

    ZQ_Type* AddProperty(ZQ_Container* owner, const char* name, const char* description, int direction, bool flag);

    // Type answers. The root kinds give their own; type classes override.
    virtual ZQ_Value* ZQ_DefaultVALUE() const { return nullptr; }
    virtual ZQ_Value* ZQ_DefaultLOWER() const { return nullptr; }
    virtual ZQ_Value* ZQ_DefaultUPPER() const { return nullptr; }
    virtual ZQ_Value* ZQ_DefaultPHYSICALQUANTITY() const { return nullptr; }
    virtual ZQ_Value* ZQ_DefaultBASEUOMNAME() const { return nullptr; }
    virtual const char* ZQ_DefaultDESCRIPTION() const { return nullptr; }
    virtual int ZQ_PQRow() const { return 0; }
    virtual int ZQ_PQCol() const { return 0; }
};

// ---- real variables ---------------------------------------------------------------------

// der(X): the time derivative of a variable as an operand.
class EQX_API ZQ_Derivative : public ZQ_VarParam {
public:
    explicit ZQ_Derivative(ZQ_Variable* of) : ZQ_VarParam(ZQ_VK_REAL), m_of(of) {}
    ZQ_Variable* of() const { return m_of; }
    ZQ_Derivative* asDerivative() override { return this; }
    bool IsSolverVariable() const override { return m_solverOverride < 0 ? true : m_solverOverride == 1; }
    const char* TypeName() const override { return "ZQ_Derivative"; }

private:
    ZQ_Variable* m_of;
};


class EQX_API ZQ_Variable : public ZQ_Type {
public:
    ZQ_Variable();
    ~ZQ_Variable() override;
    void InitializeSystemAttributes();

    ZQ_VarParamProp* SPEC() { return m_spec; }
    ZQ_VarParamProp* LOWER() { return m_lower; }
    ZQ_VarParamProp* UPPER() { return m_upper; }
    ZQ_VarParamProp* VALUE() { return this; }
    ZQ_VarParamProp* RECORD() { return m_record; }
    ZQ_Derivative* DERIVATIVE() { return m_derivative; }

    int specValue() const;
    void markAllStale() override;
    double ZQ_LOWERValue() const override;
    double ZQ_UPPERValue() const override;
    bool IsSolverVariable() const override { return m_solverOverride < 0 ? true : m_solverOverride == 1; }
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Variable; }
    const char* TypeName() const override { return "ZQ_REALVARIABLE"; }

    ZQ_Value* ZQ_DefaultVALUE() const override;
    ZQ_Value* ZQ_DefaultLOWER() const override;
    ZQ_Value* ZQ_DefaultUPPER() const override;
    ZQ_Value* ZQ_DefaultPHYSICALQUANTITY() const override;
    ZQ_Value* ZQ_DefaultBASEUOMNAME() const override;

protected:
    const std::vector<const char*>& rootAttributeNames() const override;

private:
    // The fixed attributes live in the variable itself: one allocation makes a variable, and
    // arrays make one per component.
    ZQ_VarParamProp m_lowerValue{ZQ_VK_REAL};
    ZQ_VarParamProp m_upperValue{ZQ_VK_REAL};
    ZQ_VarParamProp m_specValue{ZQ_VK_SPEC};
    ZQ_VarParamProp m_recordValue{ZQ_VK_LOGICAL};
    ZQ_Derivative m_derivativeValue{this};
    ZQ_VarParamProp* m_lower;
    ZQ_VarParamProp* m_upper;
    ZQ_VarParamProp* m_spec;
    ZQ_VarParamProp* m_record;
    ZQ_Derivative* m_derivative = &m_derivativeValue;
};

class EQX_API ZQ_REALVARIABLE : public ZQ_Variable {
public:
    explicit ZQ_REALVARIABLE(bool initialise) { if (initialise) InitializeSystemAttributes(); }
    ZQ_REALVARIABLE& operator*() { return *this; }
};


// ---- parameters -------------------------------------------------------------------------

class EQX_API ZQ_REALPARAMETER : public ZQ_Type {
public:
    explicit ZQ_REALPARAMETER(bool initialise);
    void InitializeSystemAttributes();
    ZQ_REALPARAMETER& operator*() { return *this; }
    ZQ_VarParamProp* LOWER() { return m_lower; }
    ZQ_VarParamProp* UPPER() { return m_upper; }
    ZQ_VarParamProp* VALUE() { return this; }
    double v() const { return Real(); }
    double fv() const { return Real(); }
    double ZQ_LOWERValue() const override;
    double ZQ_UPPERValue() const override;
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Parameter; }
    const char* TypeName() const override { return "ZQ_REALPARAMETER"; }

    ZQ_Value* ZQ_DefaultVALUE() const override;
    ZQ_Value* ZQ_DefaultLOWER() const override;
    ZQ_Value* ZQ_DefaultUPPER() const override;
    ZQ_Value* ZQ_DefaultPHYSICALQUANTITY() const override;
    ZQ_Value* ZQ_DefaultBASEUOMNAME() const override;

protected:
    const std::vector<const char*>& rootAttributeNames() const override;

private:
    ZQ_VarParamProp* m_lower = nullptr;
    ZQ_VarParamProp* m_upper = nullptr;
};

class EQX_API ZQ_INTEGERPARAMETER : public ZQ_Type {
public:
    explicit ZQ_INTEGERPARAMETER(bool initialise);
    void InitializeSystemAttributes();
    ZQ_INTEGERPARAMETER& operator*() { return *this; }
    std::int32_t v() const { return Integer(); }
    std::int32_t fv() const { return Integer(); }
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Parameter; }
    const char* TypeName() const override { return "ZQ_INTEGERPARAMETER"; }
    ZQ_Value* ZQ_DefaultVALUE() const override;
    const ZQ_SetValue* validList() const override;
    bool acceptUserValue(SUValue& v) override;

    // The largest value the host may set (no limit unless the model gives one): a count that
    // sizes arrays takes no more elements than a build can hold, and is refused before
    // anything is built from it.
    void setMostUserValue(std::int32_t most) { m_mostUserValue = most; }
    std::int32_t mostUserValue() const { return m_mostUserValue; }

protected:
    const std::vector<const char*>& rootAttributeNames() const override;

private:
    std::int32_t m_mostUserValue = INT32_MAX;
};

class EQX_API ZQ_STRINGPARAMETER : public ZQ_Type {
public:
    explicit ZQ_STRINGPARAMETER(bool initialise);
    void InitializeSystemAttributes();
    ZQ_STRINGPARAMETER& operator*() { return *this; }
    ZQ_VarParamProp* VALUE() { return this; }
    ZQ_VarParamProp* VALID();
    const char* v() const { return String(); }
    const char* fv() const { return String(); }
    virtual ZQ_Value* ZQ_DefaultVALID() const;
    ZQ_Value* ZQ_DefaultVALUE() const override;
    const ZQ_SetValue* validList() const override;
    bool acceptUserValue(SUValue& v) override;
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Option; }
    const char* TypeName() const override { return "ZQ_STRINGPARAMETER"; }

protected:
    const std::vector<const char*>& rootAttributeNames() const override;
};

class EQX_API ZQ_LOGICALPARAMETER : public ZQ_Type {
public:
    explicit ZQ_LOGICALPARAMETER(bool initialise);
    ZQ_LOGICALPARAMETER& operator*() { return *this; }
    bool v() const { return m_value.Logical(); }
    bool fv() const { return m_value.Logical(); }
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Parameter; }
    const char* TypeName() const override { return "ZQ_LOGICALPARAMETER"; }
};

class EQX_API ZQ_FalseLOGICALPARAMETER : public ZQ_LOGICALPARAMETER {
public:
    explicit ZQ_FalseLOGICALPARAMETER(bool initialise) : ZQ_LOGICALPARAMETER(initialise) {}
    const char* TypeName() const override { return "ZQ_FalseLOGICALPARAMETER"; }
};

// ---- sets -------------------------------------------------------------------------------

class EQX_API ZQ_Set : public ZQ_Type {
public:
    explicit ZQ_Set(int elementKind);
    // The set's current contents (the component list computes them live).
    virtual const ZQ_SetValue& contents() const { return m_value.Set(); }
    SUValue v() const { return SUValue(contents()); }
    SUValue fv() const { return SUValue(contents()); }
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Set; }
    int elementKind() const { return m_elementKind; }
    // A hidden index set: its model fills it in every assignment pass (InitialiseInternalIndexSet).
    bool isHiddenIndexSet() const { return m_hidden; }
    void markHiddenIndexSet() { m_hidden = true; }

private:
    int m_elementKind;
    bool m_hidden = false;
};

class EQX_API ZQ_STRINGSET : public ZQ_Set {
public:
    explicit ZQ_STRINGSET(bool initialise = true);
    ZQ_STRINGSET& operator*() { return *this; }
    const char* TypeName() const override { return "ZQ_STRINGSET"; }
};

class EQX_API ZQ_INTEGERSET : public ZQ_Set {
public:
    ZQ_INTEGERSET();
    ZQ_INTEGERSET& operator*() { return *this; }
    const char* TypeName() const override { return "ZQ_INTEGERSET"; }
};

// ---- component list ---------------------------------------------------------------------

class EQX_API ZQ_ComponentListOption {
public:
    explicit ZQ_ComponentListOption(const SUValue* v) : m_v(v) {}
    SUValue v() const;
    SUValue fv() const { return v(); }

private:
    const SUValue* m_v;
};

class ZQ_COMPONENTLISTNAME;

class EQX_API ZQ_ComponentListOptionArray {
public:
    explicit ZQ_ComponentListOptionArray(const ZQ_COMPONENTLISTNAME* list) : m_list(list) {}
    ZQ_ComponentListOptionArray& operator*() { return *this; }
    ZQ_ComponentListOption operator()(const char* name) const;

private:
    const ZQ_COMPONENTLISTNAME* m_list;
};

// The component list of a container. Unless set on the instance, it reads its enclosing
// container's list (the flowsheet's for a top-level block) live.
class EQX_API ZQ_COMPONENTLISTNAME : public ZQ_STRINGSET {
public:
    ZQ_COMPONENTLISTNAME() : ZQ_STRINGSET(true) {}
    ZQ_COMPONENTLISTNAME& operator*() { return *this; }
    const ZQ_SetValue& contents() const override;
    ZQ_ComponentListOptionArray Options() const { return ZQ_ComponentListOptionArray(this); }
    // The value of a component-list option; null when absent.
    const SUValue* option(const char* name) const;
    void setOwnList(const ZQ_SetValue& s);
    void setOption(const std::string& name, const SUValue& v);
    // Brackets routine calls: makes this list the current one for routine libraries.
    void BeginPropertiesCall() const;
    void EndPropertiesCall() const;
    const char* TypeName() const override { return "ZQ_COMPONENTLISTNAME"; }

private:
    friend class ZQ_Container;
    const ZQ_COMPONENTLISTNAME* source() const;
    ZQ_Container* m_holder = nullptr;
    bool m_own = false;
    std::vector<std::pair<std::string, SUValue>> m_options;
};
