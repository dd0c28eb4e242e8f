/*
 * Registers the named members of containers, records each model type's equations as token programs
 * with conditional THEN/ELSE branches and sparsity-pattern entries, keeps array elements in step
 * with their index sets, and resolves global, external and structure-reference links. A model type
 * is first counted (resetCounting sets the tally and leaves emission off), then emitted
 * (clearEquations turns emission on), and AddConditional and AddEquation behave differently in
 * each phase. Within emission, AddCondExpress and EndCondExpress bracket a condition, and equation
 * indices emitted again after EndCondExpress fill the ELSE branch of the same slots. Faults are
 * not thrown: they go to the current Flowsheet's report.
 */
#include "eqxcore/model.h"

#include <algorithm>
#include <unordered_map>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"

using eqx::Flowsheet;

ZQ_PtrVectorObject::~ZQ_PtrVectorObject() = default;

// Returns the count after decrementing; at zero the object deletes itself, so a caller must not
// touch it once Release returns 0.
long ZQ_PtrVectorObject::Release() {
    long r = --m_refs;
    if (r == 0) delete this;
    return r;
}

// ---- ZQ_Container -----------------------------------------------------------------------

ZQ_Container::ZQ_Container() : ZQ_Type(ZQ_VK_NONE) { ComponentList.m_holder = this; }

ZQ_Container::~ZQ_Container() = default;

namespace {
// The member's path, or its type name when the path gives none, for use in reports.
std::string named(const ZQ_Containable& c) { return eqx::pathOrType(c.path(), c.TypeName()); }

// A name ignoring case as one number, so that a search compares numbers until one matches.
std::uint32_t nameKey(const char* name) {
    // Folds each byte, with A to Z lowered, into a 32-bit hash by xor then multiply, so "Feed" and
    // "FEED" get one key; a null name hashes like an empty one.
    std::uint32_t h = 2166136261u;
    for (const char* p = name ? name : ""; *p; ++p) {
        const char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}
}  // namespace

void ZQ_Container::registerMember(ZQ_Containable* member, const char* name, const char* description, int direction,
                                  bool flag) {
    // A duplicate is reported but still appended, and FindMember returns the first match, so the
    // later registration cannot be found by name.
    if (FindMember(name))
        Flowsheet::current().report("member \"" + std::string(name ? name : "") + "\" registered twice in " +
                                    named(*this));
    // The flag records whether a description was given at all, since a null description is stored
    // as an empty string.
    m_registrations.push_back(
        {member, name ? name : "", description ? description : "", description != nullptr, direction, flag});
    // m_nameKeys runs parallel to m_registrations, one key per entry at the same index, which
    // FindMember relies on.
    m_nameKeys.push_back(nameKey(name));
    member->setRegistration(this, name, description, direction);
}

ZQ_Containable* ZQ_Container::FindMember(const char* name) const {
    const std::uint32_t key = nameKey(name);
    // The cheap key comparison filters first; iequals then rules out two names that share a hash.
    for (std::size_t i = 0; i < m_registrations.size(); ++i)
        if (m_nameKeys[i] == key && eqx::iequals(m_registrations[i].name.c_str(), name)) return m_registrations[i].member;
    return nullptr;
}

void ZQ_Container::registerComponentList() { ComponentList.AddProperty(this, "ComponentList", nullptr, 0, false); }

void ZQ_Container::InitialiseInternalIndexSet(ZQ_Set& set, ZQ_Value* v, int pass) {
    if (!v) return;
    // A value that is not a set is replaced by a set value built from the kind alone, so the index
    // set is always assigned a set.
    ZQ_Value plain(v->isSet() ? v->Set() : ZQ_SetValue(ZQ_VK_SET), 0u);
    set.Assign(&plain);
    set.markHiddenIndexSet();
    Flowsheet& fs = Flowsheet::current();
    // The logged name carries the pass, for example "Unit.S#pass2" for pass 2.
    if (fs.loggingAssignments)
        fs.logAssignment({set.path() + "#pass" + std::to_string(pass), *v, v->level(), v->statement(), v->second(), 0});
}

// The base container answers false for any type name.
bool ZQ_Container::ContainerDerivesFrom(const char*) { return false; }

const char* ZQ_Container::TypeName() const {
    if (m_typeName.empty()) {
        // The type name is the text after the first space of the default description, up to the
        // first tab: "x Pump\tnotes" gives "ZQ_Pump". With no space the text starts at 0, since
        // npos + 1 wraps to 0, so "Pump\tnotes" also gives "ZQ_Pump". The result is computed once
        // and cached.
        std::string d = ZQ_DefaultDESCRIPTION() ? ZQ_DefaultDESCRIPTION() : "";
        auto sp = d.find(' ');
        auto tab = d.find('\t');
        std::string core = d.substr(sp == std::string::npos ? 0 : sp + 1,
                                    tab == std::string::npos ? std::string::npos : tab - (sp + 1));
        m_typeName = "ZQ_" + core;
    }
    return m_typeName.c_str();
}

// ---- ZQ_ModelType -----------------------------------------------------------------------

int ZQ_ModelType::m_stLastGroup = 0;

ZQ_ModelType::ZQ_ModelType() = default;

ZQ_ModelType::~ZQ_ModelType() { clearEquations(); }

int ZQ_ModelType::SetUpEquations() {
    // Puts the model into the counting phase; emission is enabled later by clearEquations.
    resetCounting();
    return 0;
}

void ZQ_ModelType::resetCounting() {
    m_tally = eqx::CountTally{};
    m_nNonZeros = 0;
    m_emitting = false;
    // m_stLastGroup is static and shared by every model type; the value it had when counting began
    // is kept here.
    m_groupBaseSeen = m_stLastGroup;
}

void ZQ_ModelType::SetGroupLimits(int group) {
    ++m_tally.groupLimitCalls;
    m_tally.groups.push_back(group);
}

void ZQ_ModelType::AddNonZero(ZQ_VarParamProp*) { ++m_tally.nonZeroCalls; }
// While counting, only the tally grows. While emitting, a call that follows EndCondExpress closes
// that condition's ELSE branch.
void ZQ_ModelType::AddConditional() {
    if (!m_emitting) {
        ++m_tally.conditionals;
        return;
    }
    ++m_emittedConditionals;
    if (m_elseOf < 0) return;
    // The ELSE branch is complete: every THEN index needs its ELSE variant.
    const auto& c = m_conditions[static_cast<std::size_t>(m_elseOf)];
    // Every index from firstThen to lastThen must have its ELSE variant. With THEN indices 3 to 5
    // and ELSE equations only for 3 and 4, index 5 triggers one report, and the loop stops there.
    for (int i = c.firstThen; i <= c.lastThen; ++i)
        if (i >= 0 && (static_cast<std::size_t>(i) >= m_equations.size() || !m_equations[static_cast<std::size_t>(i)].hasElse)) {
            Flowsheet::current().report("condition " + c.name + " in " + named(*this) +
                                        " has fewer ELSE than THEN equations");
            break;
        }
    m_elseOf = -1;
}

// The count is kept for reserveEquations, which sizes the store before emission.
int ZQ_ModelType::SetLocalEqnCount(int count) {
    m_tally.localCount = count;
    return count;
}

void ZQ_ModelType::clearEquations() {
    // Both branches of each slot may hold an equation object, and each one is released. Procedure
    // calls hold references taken in AddProcCall, which are released next.
    for (auto& slot : m_equations) {
        for (eqx::Equation* e : {&slot.then, &slot.otherwise})
            if (e->object) e->object->Release();
    }
    for (auto& c : m_procCalls)
        if (c.procedure) c.procedure->Release();
    m_equations.clear();
    m_conditions.clear();
    m_procCalls.clear();
    m_openCondition = -1;
    m_elseOf = -1;
    m_patternWritten = 0;
    m_patternOverflowAt = -1;
    // Clearing the store starts the emitting phase, so AddConditional checks ELSE branches from
    // here on.
    m_emitting = true;
    m_emittedConditionals = 0;
}

void ZQ_ModelType::ResetExpressions() {
    // Every type level calls this at the start of its emission; the host clears the store
    // before the pass, so this only closes a condition left open.
    if (m_openCondition >= 0) {
        // Only one condition is open at a time, so naming the one at m_openCondition covers the
        // case.
        Flowsheet::current().report("condition " + m_conditions[static_cast<std::size_t>(m_openCondition)].name +
                                    " left open in " + named(*this));
        m_openCondition = -1;
    }
}

namespace {
void openEquation(std::vector<eqx::EquationSlot>& store, int q, const char* name, int group, ZQ_EquationType* obj,
                  const std::string& where) {
    // Negative indices are ignored, and the store grows so that index q exists.
    if (q < 0) return;
    if (store.size() <= static_cast<std::size_t>(q)) store.resize(static_cast<std::size_t>(q) + 1);
    eqx::EquationSlot& slot = store[static_cast<std::size_t>(q)];
    eqx::Equation* e = &slot.then;
    // The first emission of an index fills THEN. A second emission of a slot that EndCondExpress
    // marked as conditional fills ELSE. Any other repeat is reported, and the current branch is
    // released and overwritten.
    if (slot.then.present) {
        if (slot.condition >= 0 && !slot.hasElse) {
            slot.hasElse = true;
            e = &slot.otherwise;
        } else {
            Flowsheet::current().report("equation index " + std::to_string(q) + " emitted twice in " + where);
            e = slot.hasElse ? &slot.otherwise : &slot.then;
            // The old object's reference is dropped before the slot is reset, since the new object
            // replaces it.
            if (e->object) e->object->Release();
            *e = eqx::Equation{};
        }
    }
    e->name = name ? name : "";
    e->group = group;
    e->object = obj;
    e->present = true;
}
}  // namespace

void ZQ_ModelType::checkElseIndex(int q) {
    if (m_elseOf < 0) return;
    const auto& c = m_conditions[static_cast<std::size_t>(m_elseOf)];
    // ELSE equations reuse the THEN indices, so an index past lastThen has no THEN partner.
    if (q > c.lastThen)
        Flowsheet::current().report("condition " + c.name + " in " + named(*this) +
                                    " has more ELSE than THEN equations");
}

void ZQ_ModelType::reserveEquations() {
    // Counting told how many equation indices emission fills.
    if (m_tally.localCount > 0 && m_equations.capacity() < static_cast<std::size_t>(m_tally.localCount))
        m_equations.reserve(static_cast<std::size_t>(m_tally.localCount));
}

void ZQ_ModelType::AddEquation(const char* name, int& n, int group) {
    reserveEquations();
    checkElseIndex(n);
    openEquation(m_equations, n, name, group, nullptr, path());
    // n is advanced through the reference, so a caller emitting several equations passes the same
    // variable on each call.
    ++n;
}

void ZQ_ModelType::AddEquation(ZQ_EquationType* eq, int& n, int group) {
    reserveEquations();
    checkElseIndex(n);
    openEquation(m_equations, n, eq ? eq->EquationName() : "", group, eq, path());
    ++n;
}

eqx::Equation* ZQ_ModelType::target(int q) {
    if (q < 0 || static_cast<std::size_t>(q) >= m_equations.size()) return nullptr;
    auto& slot = m_equations[static_cast<std::size_t>(q)];
    if (!slot.then.present) return nullptr;
    // Once ELSE has been opened, terms and procedure expressions for this index go to the ELSE
    // branch.
    return slot.hasElse ? &slot.otherwise : &slot.then;
}

void ZQ_ModelType::push(int q, const eqx::Token& t) {
    // While a condition is open, every token belongs to the condition's own program, whatever q
    // says.
    if (m_openCondition >= 0) {
        m_conditions[static_cast<std::size_t>(m_openCondition)].program.push_back(t);
        return;
    }
    if (eqx::Equation* e = target(q)) {
        // Most programs are short: one allocation holds them.
        if (e->program.empty()) e->program.reserve(16);
        e->program.push_back(t);
        return;
    }
    Flowsheet::current().report("term for equation " + std::to_string(q) + " that was never added, in " + named(*this));
}

void ZQ_ModelType::AddOp(int code, int q) { push(q, eqx::Token{eqx::Token::Op, code, 0.0, nullptr}); }
void ZQ_ModelType::AddTerm(double x, int q) { push(q, eqx::Token{eqx::Token::Real, 0, x, nullptr}); }
void ZQ_ModelType::AddTerm(int x, int q) { push(q, eqx::Token{eqx::Token::Int, 0, static_cast<double>(x), nullptr}); }

// Pushes a variable or derivative token, and when a pattern buffer is given, writes one row and
// column entry through the caller's pointers, advancing them.
void ZQ_ModelType::AddTerm(ZQ_VarParamProp* element, long long*& rows, long long*& cols, int q) {
    ZQ_Derivative* derivative = element ? element->asDerivative() : nullptr;
    const bool der = derivative != nullptr;
    push(q, eqx::Token{der ? eqx::Token::Der : eqx::Token::Var, 0, 0.0, element});
    // Condition operands are not counted, so they take no pattern entry.
    if (m_openCondition >= 0 || !rows || !cols) return;
    // Past m_patternEnd nothing more is written; only the first equation that overflowed is
    // recorded.
    if (m_patternEnd && rows >= m_patternEnd) {
        if (m_patternOverflowAt < 0) m_patternOverflowAt = q;
        return;
    }
    // der(X) takes X's column, flagged.
    long long col = der ? eqx::Build::columnOf(derivative->of()) | (1LL << 62) : eqx::Build::columnOf(element);
    *rows++ = m_firstRow + q;
    *cols++ = col;
    ++m_patternWritten;
}

// Opening a condition replaces any previously open one; ResetExpressions reports one that was left
// open.
void ZQ_ModelType::AddCondExpress(int firstThen, const char* name, int) {
    eqx::Condition c;
    c.name = name ? name : "";
    c.firstThen = firstThen;
    c.open = true;
    m_conditions.push_back(std::move(c));
    m_openCondition = static_cast<int>(m_conditions.size()) - 1;
}

void ZQ_ModelType::EndCondExpress(int q) {
    if (m_openCondition < 0) {
        Flowsheet::current().report("EndCondExpress without AddCondExpress in " + named(*this));
        return;
    }
    auto& c = m_conditions[static_cast<std::size_t>(m_openCondition)];
    c.lastThen = q;
    c.open = false;
    // Only slots that already exist are marked, and openEquation uses the mark to route the next
    // emission of each index to ELSE.
    for (int i = c.firstThen; i <= q && static_cast<std::size_t>(i) < m_equations.size(); ++i)
        if (i >= 0) m_equations[static_cast<std::size_t>(i)].condition = m_openCondition;
    // From here until AddConditional, AddEquation checks indices against this condition's THEN
    // range.
    m_elseOf = m_openCondition;
    m_openCondition = -1;
}

void ZQ_ModelType::AddProcExpression(ZQ_PtrVectorObject* proc, int ordinal, int q, const char*) {
    // The procedure is attached to the current branch without taking a reference.
    if (eqx::Equation* e = target(q)) {
        e->procedure = proc;
        e->procOrdinal = ordinal;
    } else {
        Flowsheet::current().report("procedure expression for a missing equation in " + named(*this));
    }
}

void ZQ_ModelType::AddProcCall(ZQ_PtrVectorObject* proc, int group) {
    // This reference is released by clearEquations.
    if (proc) proc->AddRef();
    m_procCalls.push_back({proc, group});
}

// ---- structures -------------------------------------------------------------------------

int ZQ_StructureType::Assign(ZQ_Value* v) {
    // The reference is set by ZQ_GlobalStructureRefBase::Dereference. A structure never reached
    // through one returns -1.
    if (!m_reachedThrough) {
        Flowsheet::current().report("structure " + path() + " assigned without a reference");
        return -1;
    }
    // The assignment goes to the reference, which is then resolved again.
    int r = m_reachedThrough->Assign(v);
    m_reachedThrough->Dereference();
    return r;
}

// ---- arrays -----------------------------------------------------------------------------

ZQ_ArrayBase::~ZQ_ArrayBase() {
    // Elements are deleted in reverse of their list order.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) delete it->object;
}

void ZQ_ArrayBase::bind(ZQ_Set* s1, ZQ_Set* s2) {
    m_set1 = s1;
    m_set2 = s2;
    eqx::trace(eqx::TraceEvent::ArrayBound, *this);
}

// Two-set keys are "a,b" with the first set varying fastest: for a = {x, y} and b = {1, 2} the
// keys are x,1 y,1 x,2 y,2. With no first set the key list is empty.
std::vector<std::string> ZQ_ArrayBase::currentKeys() const {
    std::vector<std::string> keys;
    if (!m_set1) return keys;
    const ZQ_SetValue& a = m_set1->contents();
    if (!m_set2) return a.items();
    const ZQ_SetValue& b = m_set2->contents();
    keys.reserve(static_cast<std::size_t>(a.SetSize() * b.SetSize()));
    for (const auto& kb : b.items())
        for (const auto& ka : a.items()) keys.push_back(ka + "," + kb);
    return keys;
}

namespace {
// Rebuilds the element list in key order; optionally drops elements whose key left the set.
void arrange(std::vector<ZQ_ArrayBase::Element>& elements, const std::vector<std::string>& keys,
             const std::function<ZQ_Containable*(const std::string&)>& create, bool dropStale) {
    std::vector<ZQ_ArrayBase::Element> next;
    next.reserve(keys.size());
    // Marks which old elements were carried over. Those left unmarked are stale, or are duplicates
    // of a key already taken.
    std::vector<bool> used(elements.size(), false);
    // Where each element is, made the first time one is not where its key's turn puts it: a
    // search through all of them for each key would make rearranging thousands quadratic.
    std::unordered_map<std::string, std::size_t> where;
    for (const auto& k : keys) {
        ZQ_Containable* obj = nullptr;
        // an array in step with its sets keeps each element where it is: look there first
        const std::size_t here = next.size();
        if (here < elements.size() && !used[here] && elements[here].key == k) {
            obj = elements[here].object;
            used[here] = true;
        } else if (!elements.empty()) {
            // When keys repeat in the old list, emplace keeps the first index, and the used check
            // stops any element from being taken twice.
            if (where.empty())
                for (std::size_t i = 0; i < elements.size(); ++i) where.emplace(elements[i].key, i);
            const auto at = where.find(k);
            if (at != where.end() && !used[at->second]) {
                obj = elements[at->second].object;
                used[at->second] = true;
            }
        }
        // A key with no existing element is created; if creation yields nothing, the key is
        // skipped.
        if (!obj) obj = create(k);
        if (obj) next.push_back({k, obj});
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (used[i]) continue;
        // Kept stale elements go after all current keys, in their old order.
        if (dropStale) delete elements[i].object;
        else next.push_back(elements[i]);
    }
    elements.swap(next);
}

// A new element put in its slot; one that the framework heap refused is reported.
ZQ_Containable* placed(ZQ_ArrayBase& array, ZQ_Containable* e, const std::string& key) {
    if (e) e->setArraySlot(&array, key);
    else eqx::Flowsheet::current().refused("element " + array.path() + "(" + key + ")");
    return e;
}
}  // namespace

void ZQ_ArrayBase::sync() {
    // Stale elements are deleted here, and the position index is rebuilt lazily by element().
    arrange(
        m_elements, currentKeys(), [this](const std::string& k) { return placed(*this, CreateElement(k), k); }, true);
    m_positionsStale = true;
    m_searches = 0;
}

ZQ_Containable* ZQ_ArrayBase::element(const std::string& key) {
    // As for sets: small arrays, and arrays seldom searched since they changed, are searched
    // element by element.
    if (m_elements.size() < eqx::kIndexedSize || (m_positionsStale && ++m_searches < eqx::kSearchesBeforeIndex)) {
        for (const auto& e : m_elements)
            if (e.key == key) return e.object;
        return nullptr;
    }
    if (m_positionsStale) {
        m_positions.clear();
        m_positions.reserve(m_elements.size());
        for (std::size_t i = 0; i < m_elements.size(); ++i) m_positions.emplace(m_elements[i].key, i);
        m_positionsStale = false;
        m_searches = 0;
    }
    const auto at = m_positions.find(key);
    return at == m_positions.end() ? nullptr : m_elements[at->second].object;
}

bool ZQ_ArrayBase::inSets(const std::string& key) const {
    if (!m_set1) return false;
    if (!m_set2) return m_set1->contents().contains(key);
    // Keys may themselves contain commas, so each comma is tried as the split. For "a,b,c" the
    // splits are "a"|"b,c" and "a,b"|"c".
    for (auto comma = key.find(','); comma != std::string::npos; comma = key.find(',', comma + 1))
        if (m_set1->contents().contains(key.substr(0, comma)) && m_set2->contents().contains(key.substr(comma + 1)))
            return true;
    return false;
}

bool ZQ_ArrayBase::madeBySetsIgnoringCase(const std::string& key, std::string& match) const {
    if (!m_set1) return false;
    const std::string* first = nullptr;
    if (!m_set2) {
        if (m_set1->contents().matchesCI(key, &first) != 1) return false;
        match = *first;
        return true;
    }
    int hits = 0;
    for (auto comma = key.find(','); comma != std::string::npos; comma = key.find(',', comma + 1)) {
        const std::string* second = nullptr;
        // matchesCI returns how many set items match, so the product counts the element keys this
        // split could make. Across all splits the total must be exactly 1.
        const int made = m_set1->contents().matchesCI(key.substr(0, comma), &first) *
                         m_set2->contents().matchesCI(key.substr(comma + 1), &second);
        // Keeps the match from the last split that made exactly one key; the return value says
        // whether the total was 1.
        if (made == 1) match = *first + "," + *second;
        hits += made;
    }
    return hits == 1;
}

ZQ_Containable* ZQ_ArrayBase::findKey(const std::string& key) {
    // An element whose key has left its set waits for the next sync to go, unseen.
    if (ZQ_Containable* e = element(key)) return inSets(key) ? e : nullptr;
    // A spent memory budget makes nothing more: each look-up would only try again.
    if (eqx::memoryBudgetSpent()) return nullptr;
    // A key in the sets is used as given. Otherwise the one case-insensitive match is used, and it
    // may already exist under its set spelling.
    std::string match;
    if (inSets(key)) {
        match = key;
    } else {
        // A unique match ignoring case settles keys spelled differently by the host.
        if (!madeBySetsIgnoringCase(key, match)) return nullptr;
        if (ZQ_Containable* e = element(match)) return e;
    }
    // Stale elements are kept here (dropStale false), so a look-up never deletes objects that are
    // still referenced; sync removes them.
    arrange(m_elements, currentKeys(), [this](const std::string& k) { return placed(*this, CreateElement(k), k); }, false);
    m_positionsStale = true;
    m_searches = 0;
    return element(match);
}

ZQ_Containable* ZQ_BASE_S::FindElement(const char* name) { return findKey(name ? name : ""); }
// Integer indices become their decimal text, so index 7 is found under the key "7".
ZQ_Containable* ZQ_BASE_I::FindElement(int index) { return findKey(std::to_string(index)); }

// ---- globals ----------------------------------------------------------------------------

ZQ_GlobalBase* ZQ_GlobalBase::AddProperty(ZQ_Container* owner, const char* name, const char* description,
                                          int direction, bool flag) {
    // Without an owner the member records its own registration, so FindMember on any container
    // cannot find it.
    if (owner) owner->registerMember(this, name, description, direction, flag);
    else setRegistration(nullptr, name, description, direction);
    eqx::trace(eqx::TraceEvent::RegisteredGlobal, *this);
    return this;
}

ZQ_VarParam* ZQ_GlobalBase::linkedObject() {
    // The flowsheet resolves the global by name, with a callback to create the object and one to
    // test whether a found object is acceptable.
    return Flowsheet::current().global(
        Name(), [this] { return CreateGlobalObject(); }, [this](ZQ_VarParam* o) { return acceptsObject(o); });
}

// ---- external links ---------------------------------------------------------------------

ZQ_ExternalBase* ZQ_ExternalBase::AddProperty(ZQ_Container* owner, const char* name, const char* description,
                                              int direction, bool flag) {
    if (owner) owner->registerMember(this, name, description, direction, flag);
    else setRegistration(nullptr, name, description, direction);
    eqx::trace(eqx::TraceEvent::RegisteredExternal, *this);
    return this;
}

ZQ_Container* ZQ_ExternalBase::LinkedContainerId() {
    ZQ_Container* holder = container();
    // The link looks in the container enclosing the one that holds it.
    return holder ? holder->enclosing() : nullptr;
}

ZQ_Containable* ZQ_ExternalBase::linkedMember() {
    ZQ_Container* e = LinkedContainerId();
    ZQ_Containable* m = e ? e->FindMember(Name().c_str()) : nullptr;
    // A member that is itself an external link is followed in turn, so chains resolve to their
    // final target.
    if (auto* chained = dynamic_cast<ZQ_ExternalBase*>(m)) m = chained->linkedMember();
    if (m && acceptsObject(m)) return m;
    // Reported once for each link object; m_reported is never cleared.
    if (!m_reported) {
        m_reported = true;
        Flowsheet::current().report("external link " + path() + " does not resolve");
    }
    return nullptr;
}

// ---- structure references ---------------------------------------------------------------

ZQ_GlobalStructureRefBase* ZQ_GlobalStructureRefBase::AddProperty(ZQ_Container* owner, const char* name,
                                                                  const char* description, int direction, bool flag) {
    if (owner) owner->registerMember(this, name, description, direction, flag);
    else setRegistration(nullptr, name, description, direction);
    eqx::trace(eqx::TraceEvent::RegisteredStructureRef, *this);
    return this;
}

ZQ_ModelType* ZQ_GlobalStructureRefBase::Dereference() {
    const char* name = String();
    // A null or empty name resolves to nothing, without a report.
    if (!name || !*name) return nullptr;
    Flowsheet& fs = Flowsheet::current();
    ZQ_ModelType* s = fs.structure(name);
    if (!s || !IsStructureOfType(s)) {
        const unsigned long long build = fs.buildGeneration() + 1;
        // One report per name per build: the generation is stored plus one, so a stored value of 0
        // never matches a real build.
        if (m_reportedBuild != build || m_reportedName != name) {
            m_reportedBuild = build;
            m_reportedName = name;
            fs.report("structure reference " + path() + " names no structure of its type: \"" + name + "\"");
        }
        return nullptr;
    }
    // Records this reference on the structure, so a later ZQ_StructureType::Assign is passed
    // through it.
    if (auto* st = dynamic_cast<ZQ_StructureType*>(s)) st->setReachedThrough(this);
    return s;
}
