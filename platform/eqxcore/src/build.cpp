#include "eqxcore/build.h"

#include <algorithm>
#include <functional>
#include <set>

#include "eqxcore/flowsheet.h"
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

}  // namespace

void Build::renumberColumns() {
    ++columnNumbering().generation;
    columnNumbering().next = 0;
}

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
                fs.report("assignments of " + pathOrType(c->path(), c->TypeName()) + ended(r));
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
        if (memoryBudgetSpent()) return kRefused;
        auto* m = dynamic_cast<ZQ_ModelType*>(in.object);
        ++ordinal;
        if (!m) continue;
        auto pin = m_pinned.find(in.path);
        ZQ_ModelType::m_stLastGroup = pin != m_pinned.end() ? pin->second : 1000 * ordinal;
        in.countResult = m->SetUpEquations();
        in.counted = true;
        if (in.countResult < 0) {
            fs.report("equation count of " + pathOrType(in.path, m->TypeName()) +
                      ended(in.countResult));
            status = in.countResult;
        }
    }

    // Emission into pattern buffers sized from counting. Column ids are numbered afresh for
    // every build: elements of earlier builds may be gone.
    Build::renumberColumns();
    long long nnz = 0;
    for (const auto& in : m_instances)
        if (auto* m = dynamic_cast<ZQ_ModelType*>(in.object); m && in.countResult >= 0)
            nnz += m->tally().nonZeroCalls + m->m_nNonZeros;
    // The pattern is the build's largest single allocation: it is asked of the memory budget
    // first, so that a build it does not fit stops here, before anything is allocated for it.
    const auto patternBytes = 2 * static_cast<std::size_t>(nnz) * sizeof(long long);
    if (!chargeMemory(patternBytes)) return kRefused;
    releaseMemory(patternBytes);
    m_rows.assign(static_cast<std::size_t>(nnz), -1);
    m_cols.assign(static_cast<std::size_t>(nnz), -1);
    long long offset = 0;
    long long firstRow = 0;
    for (auto& in : m_instances) {
        if (memoryBudgetSpent()) return kRefused;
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
        const std::string where = pathOrType(in.path, m->TypeName());
        if (in.emitResult < 0) {
            fs.report("emission of " + where + ended(in.emitResult));
            status = in.emitResult;
            continue;
        }
        // Counting and emission must agree: equations, conditional branches and pattern
        // entries. A build where they do not poses another system than its counts say, and
        // fails, naming the instance and both figures.
        const auto disagree = [&](const char* verb, long long emitted, const char* what, long long counted) {
            if (emitted == counted) return;
            fs.report("emission of " + where + " " + verb + " " + std::to_string(emitted) + " " + what + ", counting " +
                      std::to_string(counted));
            status = kMiscounted;
        };
        disagree("gave", in.emitResult, "equations", in.countResult);
        disagree("closed", m->emittedConditionals(), "conditional branches", m->tally().conditionals);
        disagree("wrote", m->patternEntriesWritten(), "pattern entries", expected);
        // Entries past the instance's share of the pattern are not written; the counts above
        // say why, so the first of them is named after them.
        if (m->patternOverflowAt() >= 0) {
            fs.report("pattern overflow in " + where + " at equation " + std::to_string(m->patternOverflowAt()));
            status = kMiscounted;
        }
        offset += expected;
        firstRow += in.emitResult;
    }
    m_totalEquations = firstRow;
    m_totalNonZeros = offset;

    // Every emitted equation lies in a group that counting opened (on the instance or on the
    // host it counted against): one that does not is a miscount as well.
    std::set<int> counted;
    for (const auto& in : m_instances)
        if (auto* m = dynamic_cast<ZQ_ModelType*>(in.object)) counted.insert(m->tally().groups.begin(), m->tally().groups.end());
    for (const auto& in : m_instances) {
        auto* m = dynamic_cast<ZQ_ModelType*>(in.object);
        if (!m || !in.emitted || in.emitResult < 0) continue;
        for (const auto& slot : m->equations())
            for (const Equation* e : {&slot.then, &slot.otherwise})
                if (e->present && !counted.count(e->group)) {
                    fs.report("equation " + e->name + " of " + pathOrType(in.path, m->TypeName()) +
                              " lies in group " + std::to_string(e->group) + ", which counting never opened");
                    status = kMiscounted;
                }
    }
    // A refusal explains whatever else went wrong after it.
    if (fs.refusals() > 0) status = kRefused;
    return status;
}

}  // namespace eqx
