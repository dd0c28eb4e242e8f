// The frame's out-of-line part: what every type shares and no pass needs inline (the
// assignment guard, hidden-set statements, the messages of missing things, the name check).

#include <cmath>

#include "eqxcore/flowsheet.h"
#include "frame/assignments.h"
#include "frame/lists.h"
#include "frame/passes.h"

namespace frame {

// Builds the messages and checks shared by every generated type, and the guards that store
// assignment and hidden-set values. `where` names a model by its type, adding " at " and its path
// when the path is not empty. The `stop` overloads share one caller-held status: a call that finds
// it negative reports nothing, and otherwise it sets the status to kMissing and reports one
// message through the current flowsheet. `checkName` remembers each equation name emitted with the
// source place that gave it.
std::string where(const ZQ_Container& c) {
    const std::string path = c.path();
    return path.empty() ? std::string(c.TypeName()) : std::string(c.TypeName()) + " at " + path;
}

bool sameList(const ZQ_SetValue& a, const ZQ_SetValue& b) {
    // Comparing sizes first keeps item(k) of `b` in range in the loop below.
    if (a.SetSize() != b.SetSize()) return false;
    for (int k = 0; k < a.SetSize(); ++k)
        if (!eqx::iequals(a.item(k).c_str(), b.item(k).c_str())) return false;
    return true;
}

std::string listed(const ZQ_SetValue& s) {
    std::string text;
    // The separator goes in only after the first item, so an empty set gives "{}".
    for (const std::string& item : s.items()) text += (text.empty() ? "" : ", ") + item;
    return "{" + text + "}";
}

Match match(const ZQ_SetValue& set, const char* name) {
    const char* n = name ? name : "";
    Match m;
    for (int k = 0; k < set.SetSize(); ++k) {
        // An exact item wins at once, even over earlier case-insensitive matches: set {a, A} with
        // name "A" sets first to 0 at k=0, then returns {1, -1, -1} at k=1.
        if (set.item(k) == n) return {k, -1, -1};
        if (!eqx::iequals(set.item(k).c_str(), n)) continue;
        // Only the first two case-insensitive matches are kept; a third changes nothing.
        if (m.first < 0) m.first = k;
        else if (m.second < 0) m.second = k;
    }
    // No exact item: a name that matches one item ignoring case means that item.
    if (m.first >= 0 && m.second < 0) m.position = m.first;
    return m;
}

namespace {
// "T", "Z(A)", "T@UPPER".
std::string targetName(const ZQ_VarParamProp& t) {
    // An attribute target is named by the path of what it belongs to, then "@" and its own name.
    return t.attributeOf() ? t.attributeOf()->path() + "@" + t.Name() : t.path();
}
}  // namespace

void Assignments::store(ZQ_VarParamProp& target, const SUValue& value, int ordinal) const {
    // A real that is NaN or infinite is reported with the statement's ordinal and never reaches
    // Assign.
    if (value.kind() == ZQ_VK_REAL && !std::isfinite(value.Real())) {
        eqx::Flowsheet::current().report(where(*m_model) + ": statement " + std::to_string(ordinal) + " gives " +
                                         value.toText() + " for " + targetName(target) + "; nothing is stored");
        return;
    }
    // The value carries the pass's second flag, the level and the statement ordinal into Assign.
    ZQ_Value ranked(value, m_second, m_level, ordinal);
    target.Assign(&ranked);
}

void HiddenSets::operator()(ZQ_Set& set, const ZQ_SetValue& value, int ordinal) const {
    // The hidden-set value is ranked like an assignment, and the sweep number goes to the model's
    // index-set initialisation.
    ZQ_Value v(value, m_a.second(), m_a.level(), ordinal);
    m_a.model().InitialiseInternalIndexSet(set, &v, m_pass);
}

namespace detail {

void stop(ZQ_ModelType& m, int& status, const std::string& what) {
    if (status < 0) return;
    status = kMissing;
    eqx::Flowsheet::current().report(where(m) + ": " + what);
}

void stop(ZQ_ModelType& m, int& status, Missing kind, const ZQ_Containable& what) {
    if (status < 0) return;
    switch (kind) {
        case Missing::GlobalLink: return stop(m, status, "global link " + what.Name() + " does not resolve");
        case Missing::ExternalLink: return stop(m, status, "external link " + what.Name() + " does not resolve");
        default: {
            // Any other kind shows the reference's text, or an empty quoted text when `what` is
            // not a structure reference.
            const auto* ref = dynamic_cast<const ZQ_GlobalStructureRefBase*>(&what);
            return stop(m, status, "structure reference " + what.path() + " (\"" + (ref ? ref->String() : "") +
                                       "\") does not resolve");
        }
    }
}

void stop(ZQ_ModelType& m, int& status, const ZQ_ArrayBase& array, const std::string& key) {
    if (status < 0) return;
    stop(m, status, "element " + array.path() + "(" + key + ") does not exist");
}

void stop(ZQ_ModelType& m, int& status, Missing kind, const Name& statement) {
    if (status < 0) return;
    // The statement's text is built into this 32-byte buffer.
    char buffer[32];
    switch (kind) {
        case Missing::Condition:
            return stop(m, status, std::string("condition ") + statement.text("ZQ_If", buffer) +
                                       " has an operand that does not exist");
        case Missing::Argument:
            return stop(m, status, std::string("statement ") + statement.text("ZQ_Eqn", buffer) +
                                       " binds an argument that does not exist");
        default:
            return stop(m, status, std::string("statement ") + statement.text("ZQ_Eqn", buffer) +
                                       " has an operand that does not exist");
    }
}

void stop(ZQ_ModelType& m, int& status, const Name& statement, const std::string& element) {
    if (status < 0) return;
    char buffer[32];
    stop(m, status, std::string("statement ") + statement.text("ZQ_Eqn", buffer) + " binds " + element +
                        ", which does not exist");
}

bool checkingNames() { return eqx::Flowsheet::current().checkEquationNames; }

}  // namespace detail

void EmitPass::checkName(const char* text, const std::source_location& place) {
    // The same name from the same file and line is one emission and is not reported; from another
    // place it is reported, but only the first place stays recorded.
    for (const auto& e : emitted)
        if (e.name == text) {
            if (e.file != place.file_name() || e.line != place.line())
                eqx::Flowsheet::current().report(where(m) + ": equation name " + text + " comes from two statements (" +
                                                 e.file + ":" + std::to_string(e.line) + " and " + place.file_name() +
                                                 ":" + std::to_string(place.line()) + ")");
            return;
        }
    emitted.push_back({text, place.file_name(), place.line()});
}

}  // namespace frame
