/*
 * Gives a model's members their identity and their values. Containables are reference-counted,
 * carry a registration (container, name, description, direction) and build dotted paths through
 * containers and arrays. Variables and parameters hold an SUValue with a provenance: convert
 * narrows an incoming value to the member's kind, Assign applies ranked statement values under
 * precedence rules, and AssignUser parses host text first and marks the value as user-set, which
 * later statement assignments do not overwrite. Attributes such as LOWER or VALID are value
 * holders too, either held by their provider or owned on the heap, and are found by name without
 * regard to case. Component lists inherit contents and options from enclosing containers, ending
 * at the current flowsheet.
 */
#include "eqxcore/object.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "eqxcore/flowsheet.h"
#include "eqxcore/model.h"

using eqx::Flowsheet;

// Maps each kind to its lowercase name; Other, and any value outside the listed enumerators, falls
// through to "other".
const char* memberKindName(ZQ_MemberKind k) {
    switch (k) {
        case ZQ_MemberKind::Variable: return "variable";
        case ZQ_MemberKind::Parameter: return "parameter";
        case ZQ_MemberKind::Option: return "option";
        case ZQ_MemberKind::Set: return "set";
        case ZQ_MemberKind::Array: return "array";
        case ZQ_MemberKind::Global: return "global";
        case ZQ_MemberKind::External: return "external";
        case ZQ_MemberKind::Structure: return "structure";
        case ZQ_MemberKind::Port: return "port";
        case ZQ_MemberKind::Multiport: return "multiport";
        case ZQ_MemberKind::Model: return "model";
        case ZQ_MemberKind::Attribute: return "attribute";
        case ZQ_MemberKind::Other: break;
    }
    return "other";
}

// ---- ZQ_Containable ---------------------------------------------------------------------

namespace {
// Observer for lifecycle events, shared by the whole process; null means tracing is off.
std::atomic<eqx::TraceObserver> g_trace{nullptr};
}  // namespace

namespace eqx {
void setTraceObserver(TraceObserver observer) { g_trace = observer; }
void trace(TraceEvent event, const ZQ_Containable& object) {
    // Loads the observer once and calls it only when one is set; otherwise the event is dropped.
    if (TraceObserver observe = g_trace.load(std::memory_order_relaxed)) observe(event, object);
}
}  // namespace eqx

// Every containable reports its destruction, including those freed through Release.
ZQ_Containable::~ZQ_Containable() { eqx::trace(eqx::TraceEvent::Destroyed, *this); }

long ZQ_Containable::Release() {
    // Returns the remaining count; the object deletes itself when that count reaches zero, so the
    // caller must not touch it after a zero result.
    long r = --m_refs;
    if (r == 0) delete this;
    return r;
}

void ZQ_Containable::setRegistration(ZQ_Container* c, const char* name, const char* description, int direction) {
    m_container = c;
    // A null name becomes empty; m_hasDescription separates a null description from an empty one,
    // since both store as empty text.
    m_name = name ? name : "";
    m_hasDescription = description != nullptr;
    m_description = description ? description : "";
    m_direction = direction;
}

ZQ_Container* ZQ_Containable::enclosing() const {
    // An array element has no container of its own, so it reports the one enclosing its array.
    if (m_array) return m_array->enclosing();
    return m_container;
}

std::string eqx::pathOrType(const std::string& path, const char* typeName) {
    return path.empty() ? std::string(typeName) : path;
}

std::string ZQ_Containable::path() const {
    // Array elements append their key in parentheses to the array's path, for example array path
    // "B.T" with key "3" gives "B.T(3)".
    if (m_array) return m_array->path() + "(" + m_key + ")";
    if (!m_container) return m_name;
    std::string base = m_container->path();
    // A container with an empty path adds no leading dot, so its direct members are named by
    // m_name alone.
    return base.empty() ? m_name : base + "." + m_name;
}

// ---- ZQ_VarParamProp --------------------------------------------------------------------

int ZQ_VarParamProp::convert(const SUValue& in, SUValue& out) const {
    // Returns 0 for an exact or widening conversion, 2 when a real lost a fraction on its way to
    // integer, and -1 for an unsupported pair or an out-of-range real; out is written only when
    // the result is not -1.
    const int k = in.kind();
    switch (m_kind) {
        case ZQ_VK_REAL:
            if (k == ZQ_VK_REAL || k == ZQ_VK_INTEGER) { out = SUValue(in.Real()); return 0; }
            break;
        case ZQ_VK_INTEGER:
            if (k == ZQ_VK_INTEGER) { out = in; return 0; }
            if (k == ZQ_VK_REAL) {
                // Integers are kept in 64 bits, so routine words beyond 32 bits survive.
                const double x = in.Real();
                // Written as a negated less-than so that NaN, which fails every comparison, is
                // refused along with magnitudes that would overflow a long long.
                if (!(std::fabs(x) < 9.2e18)) return -1;
                out = SUValue(static_cast<long long>(x));
                // Truncates toward zero: 3.7 stores 3 and returns 2, while 3.0 stores 3 and
                // returns 0.
                return std::trunc(x) == x ? 0 : 2;
            }
            break;
        case ZQ_VK_TEXT:
            if (k == ZQ_VK_TEXT) { out = in; return 0; }
            break;
        case ZQ_VK_LOGICAL:
            if (k == ZQ_VK_LOGICAL) { out = in; return 0; }
            // Any non-zero integer reads as true.
            if (k == ZQ_VK_INTEGER) { out = SUValue(in.Integer() != 0); return 0; }
            break;
        case ZQ_VK_SPEC:
            if (k == ZQ_VK_SPEC) { out = in; return 0; }
            if (k == ZQ_VK_INTEGER) {
                int s = in.Integer();
                // Only these four codes are accepted; an integer such as 3 falls through to -1.
                if (s == 1 || s == 2 || s == 4 || s == 8) { out = SUValue(static_cast<ZQ_SpecType>(s)); return 0; }
            }
            break;
        case ZQ_VK_SET:
            if (k == ZQ_VK_SET) { out = in; return 0; }
            break;
        default: break;
    }
    return -1;
}

namespace {
std::string targetPath(const ZQ_VarParamProp* p) {
    // Attributes are named by their owner's path, "@" and the attribute name, for example
    // "B.T@LOWER".
    if (p->attributeOf()) return p->attributeOf()->path() + "@" + p->Name();
    return p->path();
}
}  // namespace

int ZQ_VarParamProp::Assign(ZQ_Value* v) {
    // Returns -1 on null or inconvertible input, 1 when a stronger existing value is kept, and 0
    // otherwise.
    if (!v) return -1;
    SUValue converted;
    int c = convert(*v, converted);
    Flowsheet& fs = Flowsheet::current();
    if (c < 0) {
        fs.report("cannot assign a value of kind " + std::to_string(v->ValueType()) + " to " + targetPath(this));
        // Refused values are logged only when they are ranked.
        if (v->ranked() && fs.loggingAssignments)
            fs.logAssignment({targetPath(this), *v, v->level(), v->statement(), v->second(), -1});
        return -1;
    }
    if (c == 2) fs.report("non-integral value " + v->toText() + " truncated for " + targetPath(this));
    // Unranked values carry no level: they overwrite the value directly, leave provenance as it is
    // and are not logged.
    if (!v->ranked()) {
        m_value = converted;
        return 0;
    }
    int status = 0;
    // User-set values are never replaced by statements, nor is a statement value replaced by one
    // of lower level; equal levels let the later statement win, so stored level 2 is overwritten
    // by incoming 2, while incoming 1 returns 1.
    if (m_prov == ZQ_Provenance::User ||
        (m_prov == ZQ_Provenance::Statement && m_level > v->level())) {
        status = 1;
    } else {
        m_value = converted;
        m_prov = ZQ_Provenance::Statement;
        m_level = v->level();
        m_statement = v->statement();
        m_second = v->second();
        // A statement may set a value outside the member's list: it is kept, and said.
        const ZQ_SetValue* valid = validList();
        // Text members are tested against the list case-insensitively and other members by exact
        // text; an absent or empty list accepts anything.
        if (valid && !valid->empty() &&
            !(m_kind == ZQ_VK_TEXT ? valid->containsCI(m_value.String()) : valid->contains(m_value.toText())))
            fs.report("value " + m_value.toText() + " of " + targetPath(this) + " is not in its valid list");
    }
    // Both applied and kept assignments are logged, each with the status that is returned.
    if (fs.loggingAssignments)
        fs.logAssignment({targetPath(this), *v, v->level(), v->statement(), v->second(), status});
    return status;
}

int ZQ_VarParamProp::AssignUser(const SUValue& v) {
    SUValue in = v;
    // Host values arrive as text; read them in the member's own kind.
    if (in.kind() == ZQ_VK_TEXT && m_kind != ZQ_VK_TEXT) {
        const char* t = in.String();
        switch (m_kind) {
            case ZQ_VK_REAL: {
                double x = 0.0;
                // Unparseable real text is refused with -1 and the member is left unchanged.
                if (!eqx::parseReal(t, x)) return -1;
                in = SUValue(x);
                break;
            }
            case ZQ_VK_INTEGER:
            case ZQ_VK_SPEC: {
                // Integer members are read as 32-bit numbers: anything wider would be cut.
                std::int64_t x = 0;
                if (eqx::parseInteger(t, x)) {
                    // A number outside 32-bit range, for example "3000000000", is refused rather
                    // than cut.
                    if (x < INT32_MIN || x > INT32_MAX) return -1;
                    in = SUValue(static_cast<int>(x));
                    break;
                }
                // Non-numeric text is refused for integer members; spec members also accept the
                // names Fixed, Free, Initial and RateInitial in any case.
                if (m_kind != ZQ_VK_SPEC) return -1;
                if (eqx::iequals(t, "Fixed")) in = SUValue(ZQ_SPEC_FIXED);
                else if (eqx::iequals(t, "Free")) in = SUValue(ZQ_SPEC_FREE);
                else if (eqx::iequals(t, "Initial")) in = SUValue(ZQ_SPEC_INITIAL);
                else if (eqx::iequals(t, "RateInitial")) in = SUValue(ZQ_SPEC_RATEINITIAL);
                else return -1;
                break;
            }
            case ZQ_VK_LOGICAL:
                // Only true/yes/1 and false/no/0 are accepted, in any case; anything else gives
                // -1.
                if (eqx::iequals(t, "true") || eqx::iequals(t, "yes") || eqx::iequals(t, "1")) in = SUValue(true);
                else if (eqx::iequals(t, "false") || eqx::iequals(t, "no") || eqx::iequals(t, "0")) in = SUValue(false);
                else return -1;
                break;
            case ZQ_VK_SET: {
                ZQ_SetValue s = ZQ_StrSetValue(nullptr);
                std::string cur;
                // Splits on commas without trimming and drops empty items: "a,,b," gives a and b,
                // and " c" keeps its leading space.
                for (const char* p = t;; ++p) {
                    if (*p == ',' || *p == 0) {
                        if (!cur.empty()) s.addText(cur);
                        cur.clear();
                        if (!*p) break;
                    } else {
                        cur += *p;
                    }
                }
                in = SUValue(s);
                break;
            }
            default: return -1;
        }
    }
    SUValue converted;
    // Parsed values still pass through convert, so a spec given as "3" is refused here.
    if (convert(in, converted) < 0) return -1;
    // -2 marks a well-formed value that the member itself rejects, such as one missing from its
    // valid list.
    if (!acceptUserValue(converted)) return -2;
    m_value = converted;
    // User provenance makes later ranked statements keep this value; level, statement and second
    // are left as they were.
    m_prov = ZQ_Provenance::User;
    return 0;
}

void ZQ_VarParamProp::SetCurrentValue(double x) {
    SUValue c;
    // Each overload sets the value without touching provenance and silently ignores a value that
    // cannot be converted.
    if (convert(SUValue(x), c) >= 0) m_value = c;
}
void ZQ_VarParamProp::SetCurrentValue(const char* s) {
    SUValue c;
    if (convert(SUValue(s), c) >= 0) m_value = c;
}
void ZQ_VarParamProp::SetCurrentValue(const SUValue& v) {
    SUValue c;
    if (convert(v, c) >= 0) m_value = c;
}

void ZQ_VarParamProp::setDefault(const SUValue& v) {
    SUValue c;
    if (convert(v, c) >= 0) m_value = std::move(c);
    // Provenance is reset even when the default could not be converted, so the next ranked
    // statement overwrites it whatever its level.
    m_prov = ZQ_Provenance::TypeDefault;
    m_level = m_statement = m_second = 0;
}

// ---- ZQ_VarParam ------------------------------------------------------------------------

ZQ_VarParam::~ZQ_VarParam() {
    // Only owned attributes, from index m_heldAttributes onward, are deleted, newest first; held
    // ones belong to their provider. ::delete pairs with the ::new in newAttribute.
    for (std::size_t i = m_attrOrder.size(); i-- > m_heldAttributes;) ::delete m_attrOrder[i];
}

const std::vector<const char*>& ZQ_VarParam::rootAttributeNames() const {
    static const std::vector<const char*> names{"VALUE"};
    return names;
}

ZQ_VarParamProp* ZQ_VarParam::attribute(const char* name) const {
    // VALUE names the member itself; other names are matched case-insensitively in insertion
    // order, giving null when absent.
    if (eqx::iequals(name, "VALUE")) return const_cast<ZQ_VarParam*>(this);
    for (auto* a : m_attrOrder)
        if (eqx::iequals(a->Name().c_str(), name)) return a;
    return nullptr;
}

ZQ_VarParamProp* ZQ_VarParam::GetProperty(const char* name, ZQ_Value* dflt, int) {
    if (auto* a = attribute(name)) return a;
    // Unknown names are created on demand with dflt as their default; the last argument is
    // ignored.
    return newAttribute(name, dflt);
}

ZQ_VarParamProp* ZQ_VarParam::newAttribute(const char* name, ZQ_Value* dflt) {
    // The kind follows the default: a set default gives a set attribute, and no default, or one
    // without a kind, gives a real attribute.
    int kind = dflt ? (dflt->isSet() ? ZQ_VK_SET : dflt->kind()) : ZQ_VK_REAL;
    // Attributes are the framework's own: they come from the ordinary heap, so a refused
    // framework allocation never leaves a member half-built.
    auto* a = ::new ZQ_VarParamProp(kind == ZQ_VK_NONE ? ZQ_VK_REAL : kind);
    addAttribute(a, name, dflt);
    return a;
}

ZQ_VarParamProp* ZQ_VarParam::holdAttribute(ZQ_VarParamProp& a, const char* name, ZQ_Value* dflt) {
    // Held attributes come first, so that they are told apart from owned ones by count.
    if (m_heldAttributes != m_attrOrder.size()) return newAttribute(name, dflt);
    addAttribute(&a, name, dflt);
    ++m_heldAttributes;
    return &a;
}

void ZQ_VarParam::addAttribute(ZQ_VarParamProp* a, const char* name, ZQ_Value* dflt) {
    // Linking the owner makes the attribute's path owner@name; setting a default also resets its
    // provenance.
    a->setName(name ? name : "");
    a->setAttributeOf(this);
    if (dflt) a->setDefault(*dflt);
    // Members with attributes have a few (a variable four): one allocation for the list.
    if (m_attrOrder.empty()) m_attrOrder.reserve(4);
    m_attrOrder.push_back(a);
}

ZQ_Containable* ZQ_VarParam::FindProperty(const char* name) {
    if (eqx::iequals(name, "VALUE")) return this;
    // Root names are created on demand through GetProperty, while any other name only finds an
    // attribute that already exists.
    for (const char* n : rootAttributeNames())
        if (eqx::iequals(n, name)) return GetProperty(n, nullptr, 0);
    return attribute(name);
}

ZQ_Containable* ZQ_VarParam::FindPropertyById(int id) {
    const auto& names = rootAttributeNames();
    // Ids are 1-based positions in the root name list, so 2 is LOWER for a variable; ids out of
    // range give null.
    if (id < 1 || id > static_cast<int>(names.size())) return nullptr;
    return FindProperty(names[static_cast<std::size_t>(id - 1)]);
}

void ZQ_VarParam::PropertyNameToId(const char* name, int& id) {
    for (const char* n : rootAttributeNames()) {
        // Adds to the caller's id: it ends at the starting value plus the 1-based position, or
        // grows by the list length when nothing matches.
        ++id;
        if (eqx::iequals(n, name)) return;
    }
}

void ZQ_VarParam::markAllStale() {
    markStale();
    for (auto* a : m_attrOrder) a->markStale();
}

// ---- ZQ_Type ----------------------------------------------------------------------------

ZQ_Type* ZQ_Type::AddProperty(ZQ_Container* owner, const char* name, const char* description, int direction, bool flag) {
    // With no owner, the registration is stored directly with a null container, which makes the
    // type a path root.
    if (owner) owner->registerMember(this, name, description, direction, flag);
    else setRegistration(nullptr, name, description, direction);
    eqx::trace(eqx::TraceEvent::RegisteredType, *this);
    return this;
}

// ---- root answers -----------------------------------------------------------------------


ZQ_Value* ZQ_Variable::ZQ_DefaultVALUE() const { static ZQ_Value v(1.0, 0u); return &v; }
// Each default is a function-local static built once and shared by every instance; callers receive
// a pointer to it.
ZQ_Value* ZQ_Variable::ZQ_DefaultLOWER() const { static ZQ_Value v(-1e30, 0u); return &v; }
ZQ_Value* ZQ_Variable::ZQ_DefaultUPPER() const { static ZQ_Value v(1e30, 0u); return &v; }
ZQ_Value* ZQ_Variable::ZQ_DefaultPHYSICALQUANTITY() const { static ZQ_Value v("", 0u); return &v; }
ZQ_Value* ZQ_Variable::ZQ_DefaultBASEUOMNAME() const { static ZQ_Value v("", 0u); return &v; }

ZQ_Value* ZQ_REALPARAMETER::ZQ_DefaultVALUE() const { static ZQ_Value v(0.0, 0u); return &v; }
ZQ_Value* ZQ_REALPARAMETER::ZQ_DefaultLOWER() const { static ZQ_Value v(-1e30, 0u); return &v; }
ZQ_Value* ZQ_REALPARAMETER::ZQ_DefaultUPPER() const { static ZQ_Value v(1e30, 0u); return &v; }
ZQ_Value* ZQ_REALPARAMETER::ZQ_DefaultPHYSICALQUANTITY() const { static ZQ_Value v("", 0u); return &v; }
ZQ_Value* ZQ_REALPARAMETER::ZQ_DefaultBASEUOMNAME() const { static ZQ_Value v("", 0u); return &v; }

ZQ_Value* ZQ_INTEGERPARAMETER::ZQ_DefaultVALUE() const { static ZQ_Value v(0, 0u); return &v; }
ZQ_Value* ZQ_STRINGPARAMETER::ZQ_DefaultVALUE() const { static ZQ_Value v("", 0u); return &v; }
ZQ_Value* ZQ_STRINGPARAMETER::ZQ_DefaultVALID() const {
    static ZQ_Value v(ZQ_StrSetValue(nullptr), 0u);
    return &v;
}

// ---- variables --------------------------------------------------------------------------

ZQ_Variable::ZQ_Variable() : ZQ_Type(ZQ_VK_REAL) {
    // Held in this order before any owned attribute, so these four embedded values are never
    // deleted by the base destructor.
    m_lower = holdAttribute(m_lowerValue, "LOWER", nullptr);
    m_upper = holdAttribute(m_upperValue, "UPPER", nullptr);
    ZQ_Value freeSpec(ZQ_SPEC_FREE, 0u);
    m_spec = holdAttribute(m_specValue, "SPEC", &freeSpec);
    ZQ_Value no(false, 0u);
    m_record = holdAttribute(m_recordValue, "RECORD", &no);
    // The derivative is named and linked but not added to the attribute list, so attribute() does
    // not find it and markAllStale marks it separately.
    m_derivative->setName("DERIVATIVE");
    m_derivative->setAttributeOf(this);
    m_derivative->setDefault(SUValue(0.0));
}

ZQ_Variable::~ZQ_Variable() = default;

const std::vector<const char*>& ZQ_Variable::rootAttributeNames() const {
    static const std::vector<const char*> names{"VALUE", "LOWER", "UPPER", "SPEC", "RECORD", "DERIVATIVE"};
    return names;
}

void ZQ_Variable::InitializeSystemAttributes() {
    setDefault(*ZQ_DefaultVALUE());
    m_lower->setDefault(*ZQ_DefaultLOWER());
    m_upper->setDefault(*ZQ_DefaultUPPER());
    m_spec->setDefault(SUValue(ZQ_SPEC_FREE));
    m_record->setDefault(SUValue(false));
    m_derivative->setDefault(SUValue(0.0));
}

int ZQ_Variable::specValue() const { return m_spec->Integer(); }

void ZQ_Variable::markAllStale() {
    ZQ_VarParam::markAllStale();
    m_derivative->markStale();
}
double ZQ_Variable::ZQ_LOWERValue() const { return m_lower->Real(); }
double ZQ_Variable::ZQ_UPPERValue() const { return m_upper->Real(); }

// ---- parameters -------------------------------------------------------------------------

ZQ_REALPARAMETER::ZQ_REALPARAMETER(bool initialise) : ZQ_Type(ZQ_VK_REAL) {
    // Owned real attributes, freed by the base destructor.
    m_lower = newAttribute("LOWER", nullptr);
    m_upper = newAttribute("UPPER", nullptr);
    // Without initialise, the value and bounds keep their freshly built state until
    // InitializeSystemAttributes runs.
    if (initialise) InitializeSystemAttributes();
}

const std::vector<const char*>& ZQ_REALPARAMETER::rootAttributeNames() const {
    static const std::vector<const char*> names{"VALUE", "LOWER", "UPPER", "DESCRIPTION"};
    return names;
}

void ZQ_REALPARAMETER::InitializeSystemAttributes() {
    setDefault(*ZQ_DefaultVALUE());
    m_lower->setDefault(*ZQ_DefaultLOWER());
    m_upper->setDefault(*ZQ_DefaultUPPER());
}

double ZQ_REALPARAMETER::ZQ_LOWERValue() const { return m_lower->Real(); }
double ZQ_REALPARAMETER::ZQ_UPPERValue() const { return m_upper->Real(); }

ZQ_INTEGERPARAMETER::ZQ_INTEGERPARAMETER(bool initialise) : ZQ_Type(ZQ_VK_INTEGER) {
    if (initialise) InitializeSystemAttributes();
}

const std::vector<const char*>& ZQ_INTEGERPARAMETER::rootAttributeNames() const {
    static const std::vector<const char*> names{"VALUE", "LOWER", "UPPER", "DESCRIPTION"};
    return names;
}

void ZQ_INTEGERPARAMETER::InitializeSystemAttributes() { setDefault(*ZQ_DefaultVALUE()); }

const ZQ_SetValue* ZQ_INTEGERPARAMETER::validList() const {
    auto* a = attribute("VALID");
    // Reads VALID only when it already exists; this const lookup never creates it.
    return a ? &a->v().Set() : nullptr;
}

bool ZQ_INTEGERPARAMETER::acceptUserValue(SUValue& v) {
    // Rejects values above m_mostUserValue, then any value missing from a non-empty VALID list,
    // compared as decimal text: the list {1,2} accepts 2 and refuses 3.
    if (v.Integer() > m_mostUserValue) return false;
    const ZQ_SetValue* valid = validList();
    return !valid || valid->empty() || valid->contains(std::to_string(v.Integer()));
}

ZQ_STRINGPARAMETER::ZQ_STRINGPARAMETER(bool initialise) : ZQ_Type(ZQ_VK_TEXT) {
    if (initialise) InitializeSystemAttributes();
}

const std::vector<const char*>& ZQ_STRINGPARAMETER::rootAttributeNames() const {
    static const std::vector<const char*> names{"VALUE", "VALID"};
    return names;
}

void ZQ_STRINGPARAMETER::InitializeSystemAttributes() {
    setDefault(*ZQ_DefaultVALUE());
    // VALID() creates the attribute if it is missing, and its default is then reset to the shared
    // empty list.
    VALID()->setDefault(*ZQ_DefaultVALID());
}

ZQ_VarParamProp* ZQ_STRINGPARAMETER::VALID() {
    // Creates VALID on first use, so the result is never a failed lookup.
    return GetProperty("VALID", ZQ_DefaultVALID(), 0);
}

const ZQ_SetValue* ZQ_STRINGPARAMETER::validList() const {
    auto* a = attribute("VALID");
    return a ? &a->v().Set() : nullptr;
}

bool ZQ_STRINGPARAMETER::acceptUserValue(SUValue& v) {
    const ZQ_SetValue* valid = validList();
    // With no list, or an empty one, every value passes; otherwise matching ignores case.
    if (!valid || valid->empty()) return true;
    for (const auto& item : valid->items()) {
        if (eqx::iequals(item.c_str(), v.String())) {
            v = SUValue(item);  // stored in the list's spelling
            return true;
        }
    }
    return false;
}

ZQ_LOGICALPARAMETER::ZQ_LOGICALPARAMETER(bool initialise) : ZQ_Type(ZQ_VK_LOGICAL) {
    if (initialise) setDefault(SUValue(false));
}

// ---- sets -------------------------------------------------------------------------------

ZQ_Set::ZQ_Set(int elementKind) : ZQ_Type(ZQ_VK_SET), m_elementKind(elementKind) {
    // The set value is tagged with both the set flag and the element kind.
    m_value = SUValue(ZQ_SetValue(ZQ_VK_SET | elementKind));
}

ZQ_STRINGSET::ZQ_STRINGSET(bool) : ZQ_Set(ZQ_VK_TEXT) {}
ZQ_INTEGERSET::ZQ_INTEGERSET() : ZQ_Set(ZQ_VK_INTEGER) {}

// ---- component list ---------------------------------------------------------------------

SUValue ZQ_ComponentListOption::v() const {
    if (m_v) return *m_v;
    // Without an option, the caller gets an empty set rather than nothing.
    return SUValue(ZQ_SetValue(ZQ_VK_SET));
}

ZQ_ComponentListOption ZQ_ComponentListOptionArray::operator()(const char* name) const {
    return ZQ_ComponentListOption(m_list->option(name));
}

const ZQ_COMPONENTLISTNAME* ZQ_COMPONENTLISTNAME::source() const {
    // A list with its own contents, or one not attached to a holder, has no source; otherwise it
    // inherits the enclosing container's ComponentList.
    if (m_own || !m_holder) return nullptr;
    ZQ_Container* up = m_holder->enclosing();
    return up ? &up->ComponentList : nullptr;
}

const ZQ_SetValue& ZQ_COMPONENTLISTNAME::contents() const {
    if (m_own) return m_value.Set();
    if (const auto* s = source()) return s->contents();
    // Resolution climbs the enclosing containers and ends at the flowsheet's component set.
    return Flowsheet::current().components();
}

const SUValue* ZQ_COMPONENTLISTNAME::option(const char* name) const {
    // Local options override inherited ones even when the contents are inherited; a list with its
    // own contents never looks further and returns null for a name it does not hold.
    for (const auto& [n, v] : m_options)
        if (eqx::iequals(n.c_str(), name)) return &v;
    if (m_own) return nullptr;
    if (const auto* s = source()) return s->option(name);
    return Flowsheet::current().componentOption(name);
}

void ZQ_COMPONENTLISTNAME::setOwnList(const ZQ_SetValue& s) {
    m_value = SUValue(s);
    m_own = true;
}

void ZQ_COMPONENTLISTNAME::setOption(const std::string& name, const SUValue& v) {
    // Names are compared case-insensitively, so setting "Phase" after "PHASE" replaces the value
    // and keeps the first spelling.
    for (auto& [n, val] : m_options)
        if (eqx::iequals(n, name)) { val = v; return; }
    m_options.emplace_back(name, v);
}

void ZQ_COMPONENTLISTNAME::BeginPropertiesCall() const {
    // Pushes the resolved contents; each call must be matched by EndPropertiesCall to pop them.
    Flowsheet::current().pushPropertiesList(&contents());
}

void ZQ_COMPONENTLISTNAME::EndPropertiesCall() const { Flowsheet::current().popPropertiesList(); }
