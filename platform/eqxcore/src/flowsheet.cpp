#include "eqxcore/flowsheet.h"

#include <algorithm>
#include <set>
#include <cctype>

#include "eqxcore/heap.h"
#include "eqxcore/procedure.h"

namespace eqx {

namespace {
// Pattern columns are numbered per flowsheet: a reset starts a new generation, in which every
// value has no column until it is first asked for one.
struct ColumnNumbering {
    std::uint64_t generation = 1;
    long long next = 0;
};
ColumnNumbering& columnNumbering() {
    static ColumnNumbering numbering;
    return numbering;
}

// Why a global refused a preset value: the values it takes where it has a list of them.
std::string presetRefused(const ZQ_VarParam* global, const std::string& name, const SUValue& v) {
    const std::string text = v.toText();
    const std::string why = notInValidList(global->validList(), "global " + name, text);
    return !why.empty() ? why : "value \"" + text + "\" does not fit global " + name;
}
}  // namespace

Flowsheet& Flowsheet::current() {
    static Flowsheet fs;
    return fs;
}

void Flowsheet::reset() {
    for (auto it = m_globals.rbegin(); it != m_globals.rend(); ++it) delete it->second;
    m_globals.clear();
    m_globalPresets.clear();
    m_structures.clear();
    m_messages.clear();
    m_assignments.clear();
    m_components = ZQ_SetValue(ZQ_VK_SET);
    m_componentOptions.clear();
    m_componentData.clear();
    m_propertiesStack.clear();
    propertiesBegins = propertiesEnds = 0;
    loggingAssignments = true;
    checkEquationNames = false;
    m_refusals = 0;
    m_firstRefusal.clear();
    ++columnNumbering().generation;
    columnNumbering().next = 0;
}

void Flowsheet::setComponents(const std::vector<std::string>& names) {
    m_components = ZQ_StrSetValue(nullptr);
    for (const auto& n : names) m_components.addText(n);
}

void Flowsheet::setComponentOption(const std::string& name, const SUValue& v) {
    for (auto& [n, val] : m_componentOptions)
        if (iequals(n, name)) { val = v; return; }
    m_componentOptions.emplace_back(name, v);
}

const SUValue* Flowsheet::componentOption(const char* name) const {
    for (const auto& [n, v] : m_componentOptions)
        if (iequals(n.c_str(), name)) return &v;
    return nullptr;
}

ZQ_VarParam* Flowsheet::findGlobal(const std::string& name) const {
    for (const auto& [n, o] : m_globals)
        if (iequals(n, name)) return o;
    return nullptr;
}

ZQ_VarParam* Flowsheet::global(const std::string& name, const std::function<ZQ_VarParam*()>& make,
                               const std::function<bool(ZQ_VarParam*)>& accepts) {
    if (ZQ_VarParam* o = findGlobal(name)) {
        if (accepts(o)) return o;
        report("global \"" + name + "\" is linked with a kind other than the one it was created with");
        return nullptr;
    }
    ZQ_VarParam* o = make();
    if (!o) {
        refused("global " + name);
        return nullptr;
    }
    o->setName(name);
    m_globals.emplace_back(name, o);
    for (const auto& [n, v] : m_globalPresets)
        if (iequals(n, name) && o->AssignUser(v) < 0) report(presetRefused(o, name, v));
    return o;
}

void Flowsheet::presetGlobal(const std::string& name, const SUValue& v) {
    m_globalPresets.emplace_back(name, v);
    if (ZQ_VarParam* o = findGlobal(name))
        if (o->AssignUser(v) < 0) report(presetRefused(o, name, v));
}

void Flowsheet::registerStructure(const std::string& name, ZQ_ModelType* s) {
    for (auto& [n, o] : m_structures)
        if (iequals(n, name)) { o = s; return; }
    m_structures.emplace_back(name, s);
    if (s) s->setName(name);
}

ZQ_ModelType* Flowsheet::structure(const std::string& name) const {
    for (const auto& [n, o] : m_structures)
        if (iequals(n, name)) return o;
    return nullptr;
}

void Flowsheet::report(const std::string& message) {
    // Each problem is reported once, however often it is met.
    if (std::find(m_messages.begin(), m_messages.end(), message) == m_messages.end()) m_messages.push_back(message);
}

void Flowsheet::refused(const std::string& what) {
    if (m_refusals++ > 0 && memoryBudgetSpent()) return;
    std::string message = "the framework heap refused " + what;
    if (m_refusals == 1) m_firstRefusal = message;
    report(message);
}

void Flowsheet::logAssignment(AssignmentRecord r) { m_assignments.push_back(std::move(r)); }

namespace {
// Component names are matched ignoring case; the table is keyed by the upper-case name.
std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}
}  // namespace

void Flowsheet::setComponentData(const std::string& name, const ComponentData& d) { m_componentData[upper(name)] = d; }

const ComponentData* Flowsheet::componentData(const std::string& name) const {
    auto it = m_componentData.find(upper(name));
    return it == m_componentData.end() ? nullptr : &it->second;
}

const ZQ_SetValue* Flowsheet::currentPropertiesList() const {
    return m_propertiesStack.empty() ? nullptr : m_propertiesStack.back();
}

void Flowsheet::pushPropertiesList(const ZQ_SetValue* s) {
    if (!m_propertiesStack.empty()) report("properties calls nested");
    m_propertiesStack.push_back(s);
    ++propertiesBegins;
}

void Flowsheet::popPropertiesList() {
    if (m_propertiesStack.empty()) {
        report("EndPropertiesCall without BeginPropertiesCall");
        return;
    }
    m_propertiesStack.pop_back();
    ++propertiesEnds;
}

// ---- Build ------------------------------------------------------------------------------

long long Build::columnOf(const ZQ_VarParamProp* e) {
    ColumnNumbering& n = columnNumbering();
    const long long known = e->patternColumn(n.generation);
    if (known >= 0) return known;
    e->setPatternColumn(n.generation, n.next);
    return n.next++;
}

void Build::addBlock(ZQ_Container* block, const std::string& name) {
    if (block && !name.empty()) block->setName(name);
    m_blocks.emplace_back(block, name);
}

namespace {
constexpr int kTopLevel = 10000;

// How a pass that returned a negative status ended, for its message: running out of storage
// is said in words, since its bare code tells a user nothing.
std::string ended(int status) {
    if (status == ZQ_ProcedureType::kNoStorage) return " stopped: the storage ran out";
    return " failed with " + std::to_string(status);
}
constexpr int kLevelStep = 100;
constexpr int kMaxSweeps = 8;

// The instances directly inside a container: sub-model and port members, container
// elements of arrays (array order, then set order).
std::vector<std::pair<ZQ_Container*, std::string>> childrenOf(ZQ_Container* c, const std::string& path) {
    std::vector<std::pair<ZQ_Container*, std::string>> out;
    auto join = [&](const std::string& n) { return path.empty() ? n : path + "." + n; };
    for (const auto& r : c->registrations()) {
        if (auto* sub = r.member->asContainer()) {
            if (sub == c) continue;
            out.emplace_back(sub, join(r.name));
        } else if (auto* arr = r.member->asArray()) {
            for (const auto& e : arr->elements())
                if (auto* sub2 = e.object->asContainer()) out.emplace_back(sub2, join(r.name) + "(" + e.key + ")");
        }
    }
    return out;
}

void forEachMember(ZQ_Container* c, const std::function<void(ZQ_Containable*)>& fn) {
    for (const auto& r : c->registrations()) {
        fn(r.member);
        if (auto* arr = r.member->asArray())
            for (const auto& e : arr->elements())
                if (!e.object->asContainer()) fn(e.object);
    }
}

void markStale(ZQ_Container* c) {
    forEachMember(c, [](ZQ_Containable* m) {
        if (auto* vp = m->asVarParam()) {
            if (!m->asContainer()) vp->markAllStale();
        }
    });
}

void syncArrays(ZQ_Container* c) {
    for (const auto& r : c->registrations())
        if (auto* arr = r.member->asArray()) arr->sync();
}

// A fingerprint of everything a sweep can change structurally.
// Sets and structure references by their kind first: most members are neither.
ZQ_Set* asSet(ZQ_Containable* m) {
    return m->memberKind() == ZQ_MemberKind::Set ? dynamic_cast<ZQ_Set*>(m) : nullptr;
}
ZQ_GlobalStructureRefBase* asReference(ZQ_Containable* m) {
    return m->memberKind() == ZQ_MemberKind::Structure ? dynamic_cast<ZQ_GlobalStructureRefBase*>(m) : nullptr;
}

void fingerprint(ZQ_Container* c, std::string& out) {
    for (const auto& r : c->registrations()) {
        if (auto* s = asSet(r.member)) out += SUValue(s->contents()).toText() + ";";
        else if (auto* ref = asReference(r.member)) out += std::string(ref->String()) + ";";
        else if (auto* arr = r.member->asArray()) {
            out += std::to_string(arr->elements().size()) + "[";
            for (const auto& e : arr->elements()) {
                out += e.key + ",";
                if (auto* ref2 = asReference(e.object)) out += ref2->String();
                else if (auto* s2 = asSet(e.object)) out += SUValue(s2->contents()).toText();
            }
            out += "];";
        }
    }
}
}  // namespace

void Build::collectFrom(ZQ_Container* c, const std::string& path, int level, int depth) {
    Instance in;
    in.object = c;
    in.path = path;
    in.level = level;
    in.depth = depth;
    m_instances.push_back(in);
    for (auto& [child, childPath] : childrenOf(c, path)) collectFrom(child, childPath, level - kLevelStep, depth + 1);
}

void Build::collect() {
    m_instances.clear();
    for (const auto& [name, s] : Flowsheet::current().structures())
        if (s) collectFrom(s, name, kTopLevel, 0);
    for (const auto& [b, name] : m_blocks)
        if (b) collectFrom(b, "", kTopLevel, 0);
}

int Build::sweep() {
    Flowsheet& fs = Flowsheet::current();
    std::string before;
    int status = 0;
    for (int round = 0; round < kMaxSweeps; ++round) {
        collect();
        // Every sweep re-establishes the statement order: values nobody re-asserts stay.
        for (auto& in : m_instances) markStale(in.object);
        for (auto& [name, g] : fs.globals()) g->markAllStale();
        // Pre-order: a parent's assignments run before its children exist or are visited.
        std::vector<std::pair<ZQ_Container*, int>> stack;
        auto tops = m_instances;
        std::vector<std::pair<ZQ_Container*, int>> order;
        for (const auto& in : tops)
            if (in.depth == 0) order.emplace_back(in.object, in.level);
        // A spent memory budget refuses everything from here on: the sweep stops where it is.
        std::function<void(ZQ_Container*, int)> visit = [&](ZQ_Container* c, int level) {
            if (memoryBudgetSpent()) return;
            c->SetDims();
            int r = c->ExecuteAssignments(level, 0);
            if (r < 0) {
                fs.report("assignments of " + (c->path().empty() ? std::string(c->TypeName()) : c->path()) + ended(r));
                status = r;
            }
            syncArrays(c);
            for (auto& [child, p] : childrenOf(c, "")) visit(child, level - kLevelStep);
        };
        for (auto& [c, level] : order) visit(c, level);
        if (memoryBudgetSpent()) return kRefused;
        collect();
        std::string now;
        for (const auto& in : m_instances) {
            now += in.path + "{";
            fingerprint(in.object, now);
            now += "}";
        }
        if (round > 0 && now == before) return status;
        before = std::move(now);
    }
    fs.report("assignment sweeps did not settle after " + std::to_string(kMaxSweeps) + " rounds");
    return status;
}

int Build::run() {
    Flowsheet& fs = Flowsheet::current();
    fs.beginBuild();
    int status = sweep();
    // Counting and emission would only be refused.
    if (memoryBudgetSpent()) return kRefused;
    collect();

    // Counting.
    int ordinal = 0;
    for (auto& in : m_instances) {
        auto* m = dynamic_cast<ZQ_ModelType*>(in.object);
        ++ordinal;
        if (!m) continue;
        auto pin = m_pinned.find(in.path);
        ZQ_ModelType::m_stLastGroup = pin != m_pinned.end() ? pin->second : 1000 * ordinal;
        in.countResult = m->SetUpEquations();
        in.counted = true;
        if (in.countResult < 0) {
            fs.report("equation count of " + (in.path.empty() ? std::string(m->TypeName()) : in.path) +
                      ended(in.countResult));
            status = in.countResult;
        }
    }

    // Emission into pattern buffers sized from counting. Column ids are numbered afresh for
    // every build: elements of earlier builds may be gone.
    ++columnNumbering().generation;
    columnNumbering().next = 0;
    long long nnz = 0;
    for (const auto& in : m_instances)
        if (auto* m = dynamic_cast<ZQ_ModelType*>(in.object); m && in.countResult >= 0)
            nnz += m->tally().nonZeroCalls + m->m_nNonZeros;
    m_rows.assign(static_cast<std::size_t>(nnz), -1);
    m_cols.assign(static_cast<std::size_t>(nnz), -1);
    long long offset = 0;
    long long firstRow = 0;
    for (auto& in : m_instances) {
        auto* m = dynamic_cast<ZQ_ModelType*>(in.object);
        if (!m || in.countResult < 0) continue;
        const long long expected = m->tally().nonZeroCalls + m->m_nNonZeros;
        long long* rows = m_rows.data() + offset;
        long long* cols = m_cols.data() + offset;
        m->clearEquations();
        m->setPatternWindow(rows, rows + expected, firstRow);
        in.firstRow = firstRow;
        in.emitResult = m->JacPattern(rows, cols, nullptr);
        in.emitted = true;
        const std::string where = in.path.empty() ? std::string(m->TypeName()) : in.path;
        if (in.emitResult < 0) {
            fs.report("emission of " + where + ended(in.emitResult));
            status = in.emitResult;
            continue;
        }
        // Counting and emission must agree: equations, groups and pattern entries.
        if (in.emitResult != in.countResult)
            fs.report("emission of " + where + " gave " + std::to_string(in.emitResult) + " equations, counting " +
                      std::to_string(in.countResult));
        if (m->emittedConditionals() != m->tally().conditionals)
            fs.report("emission of " + where + " closed " + std::to_string(m->emittedConditionals()) +
                      " conditional branches, counting " + std::to_string(m->tally().conditionals));
        if (m->patternEntriesWritten() != expected)
            fs.report("emission of " + where + " wrote " + std::to_string(m->patternEntriesWritten()) +
                      " pattern entries, counting " + std::to_string(expected));
        offset += expected;
        firstRow += in.emitResult;
    }
    m_totalEquations = firstRow;
    m_totalNonZeros = offset;
    if (fs.refusals() > 0) status = kRefused;

    // Every emitted equation lies in a group that counting opened (on the instance or on the
    // host it counted against).
    std::set<int> counted;
    for (const auto& in : m_instances)
        if (auto* m = dynamic_cast<ZQ_ModelType*>(in.object)) counted.insert(m->tally().groups.begin(), m->tally().groups.end());
    for (const auto& in : m_instances) {
        auto* m = dynamic_cast<ZQ_ModelType*>(in.object);
        if (!m || !in.emitted || in.emitResult < 0) continue;
        for (const auto& slot : m->equations())
            for (const Equation* e : {&slot.then, &slot.otherwise})
                if (e->present && !counted.count(e->group))
                    fs.report("equation " + e->name + " of " + (in.path.empty() ? std::string(m->TypeName()) : in.path) +
                              " lies in group " + std::to_string(e->group) + ", which counting never opened");
    }
    return status;
}

}  // namespace eqx
