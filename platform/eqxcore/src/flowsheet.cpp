/*
 * Keeps one process-wide registry of globals, their preset values, named structures, component
 * names, options and data, a list of distinct problem messages, an assignment log and a stack of
 * properties lists. Globals are created through a factory the caller passes, stored in creation
 * order, and deleted by reset(). A preset recorded before a global exists is applied when it is
 * made, and one recorded after is applied at once. Names are matched with iequals, and component
 * data by upper-case key. Heap refusals pass through refused(), which stops reporting them once
 * the memory budget is spent.
 */
#include "eqxcore/flowsheet.h"

#include <algorithm>
#include <set>
#include <cctype>

#include "eqxcore/build.h"
#include "eqxcore/heap.h"
#include "eqxcore/procedure.h"

namespace eqx {

namespace {
// Why a global refused a preset value: the values it takes where it has a list of them.
std::string presetRefused(const ZQ_VarParam* global, const std::string& name, const SUValue& v) {
    const std::string text = v.toText();
    const std::string why = notInValidList(global->validList(), "global " + name, text);
    // An empty text from notInValidList means it had nothing to say, so a general message is used
    // instead.
    return !why.empty() ? why : "value \"" + text + "\" does not fit global " + name;
}
}  // namespace

Flowsheet& Flowsheet::current() {
    // A function-local static, built on the first call and shared by every later caller.
    static Flowsheet fs;
    return fs;
}

void Flowsheet::reset() {
    // The flowsheet owns its globals; they are deleted newest first.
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
    // Column numbering is restarted along with the registry, so a later build starts fresh.
    Build::renumberColumns();
}

void Flowsheet::setComponents(const std::vector<std::string>& names) {
    // Replaces the whole set rather than adding to it.
    m_components = ZQ_StrSetValue(nullptr);
    for (const auto& n : names) m_components.addText(n);
}

void Flowsheet::setComponentOption(const std::string& name, const SUValue& v) {
    // A name already set keeps its place and takes the new value; a new name is appended.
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
    // An existing global is returned only if `accepts` agrees with its kind; otherwise a report is
    // made and null returned, and nothing new is created.
    if (ZQ_VarParam* o = findGlobal(name)) {
        if (accepts(o)) return o;
        report("global \"" + name + "\" is linked with a kind other than the one it was created with");
        return nullptr;
    }
    ZQ_VarParam* o = make();
    // A null from the factory is counted as a heap refusal.
    if (!o) {
        refused("global " + name);
        return nullptr;
    }
    o->setName(name);
    m_globals.emplace_back(name, o);
    // Every matching preset is applied in the order recorded, so with presets 1 then 2 the global
    // ends at 2 if both are taken.
    for (const auto& [n, v] : m_globalPresets)
        if (iequals(n, name) && o->AssignUser(v) < 0) report(presetRefused(o, name, v));
    return o;
}

void Flowsheet::presetGlobal(const std::string& name, const SUValue& v) {
    // Kept even when the global exists, so its presets stay in the list read when a global of that
    // name is made.
    m_globalPresets.emplace_back(name, v);
    if (ZQ_VarParam* o = findGlobal(name))
        if (o->AssignUser(v) < 0) report(presetRefused(o, name, v));
}

void Flowsheet::registerStructure(const std::string& name, ZQ_ModelType* s) {
    // Registering a name again replaces the pointer but does not rename the new structure; only a
    // first registration calls setName.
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
    // The first refusal is always reported; later ones are counted but dropped once the budget is
    // spent (third refusal after spending: m_refusals becomes 3, nothing reported).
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
    // Returns early so no upper-case copy is made when there is no data.
    if (m_componentData.empty()) return nullptr;
    auto it = m_componentData.find(upper(name));
    return it == m_componentData.end() ? nullptr : &it->second;
}

const ZQ_SetValue* Flowsheet::currentPropertiesList() const {
    return m_propertiesStack.empty() ? nullptr : m_propertiesStack.back();
}

void Flowsheet::pushPropertiesList(const ZQ_SetValue* s) {
    // Nesting is reported but still pushed, so the innermost list is the current one.
    if (!m_propertiesStack.empty()) report("properties calls nested");
    m_propertiesStack.push_back(s);
    ++propertiesBegins;
}

void Flowsheet::popPropertiesList() {
    // An unmatched end is reported and not counted in propertiesEnds.
    if (m_propertiesStack.empty()) {
        report("EndPropertiesCall without BeginPropertiesCall");
        return;
    }
    m_propertiesStack.pop_back();
    ++propertiesEnds;
}

}  // namespace eqx
