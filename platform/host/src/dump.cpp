/*
 * Turns a finished build into one JSON document and renders that document in two output forms.
 * dumpDocument walks the build's instances, describing each one's registered members, its
 * equations and conditions, and its counts, then adds the flowsheet's components and messages and
 * a count of the system's equations and unknowns. jsonText prepares the document for writing by
 * spelling non-finite numbers as strings and escaping invalid UTF-8, then dumps it. dumpText reads
 * the same keys back to print an indented line listing. Throughout the building and writing,
 * stopIfBudgetSpent is checked once per member, element, equation, condition or JSON node, so a
 * spent memory budget ends the work as std::bad_alloc.
 */
#include "eqxhost/dump.h"

#include <cmath>
#include <unordered_set>
#include <utility>

#include "eqxcore/heap.h"
#include "eqxcore/procedure.h"
#include "eqxhost/text.h"

namespace eqxhost {

// Throwing std::bad_alloc lets a spent budget unwind through any caller the same way a failed
// allocation would. The check runs once per item, so a run stops within one item of the budget
// running out.
void stopIfBudgetSpent() {
    if (eqx::memoryBudgetSpent()) throw std::bad_alloc();
}

namespace {

Json strings(const std::vector<std::string>& items) {
    Json a = Json::array();
    for (const auto& s : items) a.push_back(s);
    return a;
}

// A text the framework may leave unset: null then.
Json text(const char* s) { return s ? Json(s) : Json(); }

// A member's value in the kind it holds.
Json valueJson(const ZQ_VarParamProp* p) {
    // A null pointer gives JSON null. This happens for a global with no linked object and for an
    // array element that is neither a container nor a value holder.
    if (!p) return nullptr;
    // Sets are tested before the value kind, so a set always shows its contents as an array of
    // strings.
    if (auto* set = dynamic_cast<const ZQ_Set*>(p)) return strings(set->contents().items());
    const SUValue& v = p->v();
    switch (p->valueKind()) {
        case ZQ_VK_REAL: return v.Real();
        case ZQ_VK_INTEGER:
        // SPEC values are reported as plain integers, the same as INTEGER values.
        case ZQ_VK_SPEC: return static_cast<long long>(v.Integer());
        case ZQ_VK_LOGICAL: return v.Logical();
        case ZQ_VK_TEXT: return std::string(v.String());
        // Any other kind falls back to the value's own text form.
        default: return v.toText();
    }
}

// An unset answer becomes the empty string rather than null, so quantity and unit are always
// strings.
const char* answerText(const ZQ_Value* v) { return v ? v->String() : ""; }

void addQuantity(Json& m, const ZQ_Type* t) {
    m["quantity"] = answerText(t->ZQ_DefaultPHYSICALQUANTITY());
    m["unit"] = answerText(t->ZQ_DefaultBASEUOMNAME());
    m["row"] = t->ZQ_PQRow();
    m["col"] = t->ZQ_PQCol();
}

// A type without a valid list gives an empty array, not null.
Json validJson(const ZQ_Type* t) {
    const ZQ_SetValue* valid = t->validList();
    return strings(valid ? valid->items() : std::vector<std::string>{});
}

// A type name is worked out on first use and may need the framework heap; a refusal must
// not pass for a member without a type.
std::string typeName(const ZQ_Containable* m) {
    const char* t = m->TypeName();
    if (!t || !*t) throw ReportError("no storage to name the type of " + m->path());
    return t;
}

// The elements of an array that hold values (not models or structures), in element order.
Json elementValues(const ZQ_ArrayBase& arr) {
    Json values = Json::array();
    for (const auto& e : arr.elements()) {
        if (dynamic_cast<ZQ_Container*>(e.object)) continue;
        stopIfBudgetSpent();
        Json v = Json::object();
        v["key"] = e.key;
        // The cast is null for an element that is neither a container nor a value holder, and
        // valueJson then writes null.
        auto* vp = dynamic_cast<ZQ_VarParamProp*>(e.object);
        v["value"] = valueJson(vp);
        if (auto* var = dynamic_cast<ZQ_Variable*>(e.object)) {
            v["lower"] = var->ZQ_LOWERValue();
            v["upper"] = var->ZQ_UPPERValue();
            v["spec"] = var->specValue();
        }
        values.push_back(std::move(v));
    }
    return values;
}

}  // namespace

// Builds one member's object. It writes the common keys, then the keys of the first branch of the
// cast chain that matches, then direction, and then the extra array keys. A member that matches
// several of these casts gets only the earliest branch's keys.
Json memberJson(const ZQ_Container::Registration& r) {
    stopIfBudgetSpent();
    ZQ_Containable* m = r.member;
    Json j = Json::object();
    j["name"] = r.name;
    j["kind"] = memberKindName(m->memberKind());
    j["type"] = typeName(m);
    // A description held by the registration wins even when it is empty: hasDescription with ""
    // gives "", and the type's default is used only when the registration holds none.
    const char* description = r.hasDescription ? r.description.c_str() : nullptr;
    auto* type = dynamic_cast<ZQ_Type*>(m);
    if (!description && type) description = type->ZQ_DefaultDESCRIPTION();
    j["description"] = text(description);

    if (auto* var = dynamic_cast<ZQ_Variable*>(m)) {
        j["value"] = var->Real();
        j["lower"] = var->ZQ_LOWERValue();
        j["upper"] = var->ZQ_UPPERValue();
        j["spec"] = var->specValue();
        addQuantity(j, var);
    } else if (auto* par = dynamic_cast<ZQ_REALPARAMETER*>(m)) {
        j["value"] = par->Real();
        j["lower"] = par->ZQ_LOWERValue();
        j["upper"] = par->ZQ_UPPERValue();
        addQuantity(j, par);
    } else if (auto* arr = dynamic_cast<ZQ_ArrayBase*>(m)) {
        Json keys = Json::array();
        for (const auto& e : arr->elements()) keys.push_back(e.key);
        j["elements"] = keys;
    } else if (auto* g = dynamic_cast<ZQ_GlobalBase*>(m)) {
        // A global shows the value of the object it links to, and adds spec only when that object
        // is a variable.
        ZQ_VarParam* o = g->linkedObject();
        j["value"] = valueJson(o);
        if (auto* gv = dynamic_cast<ZQ_Variable*>(o)) j["spec"] = gv->specValue();
    } else if (auto* ext = dynamic_cast<ZQ_ExternalBase*>(m)) {
        ZQ_Containable* to = ext->linkedMember();
        // An external with nothing linked gets null for linked.
        j["linked"] = to ? Json(to->path()) : Json();
    } else if (dynamic_cast<ZQ_Container*>(m)) {
        // Sub-models and ports are instances of their own.
    } else if (auto* vp = dynamic_cast<ZQ_VarParamProp*>(m)) {
        j["value"] = valueJson(vp);
        // String parameters always list their valid values, even when there are none. Other value
        // holders list them only when the list is non-empty.
        if (type && (dynamic_cast<ZQ_STRINGPARAMETER*>(m) || (type->validList() && !type->validList()->empty())))
            j["valid"] = validJson(type);
    }
    // Every member gets a direction. The text form hides it when it is 0.
    j["direction"] = r.direction;
    if (auto* arr = dynamic_cast<ZQ_ArrayBase*>(m)) {
        Json sets = Json::array();
        // An index set that is null is skipped, so index_sets can be shorter than the number of
        // dimensions.
        for (int i = 0; i < arr->dimensions(); ++i)
            if (const ZQ_Set* s = arr->indexSet(i)) sets.push_back(s->path());
        j["index_sets"] = sets;
        j["element_values"] = elementValues(*arr);
    }
    return j;
}

namespace {

// When the equation's procedure is not a ZQ_ProcedureType, class, routine, library and mode are
// null, and inputs and outputs are empty arrays.
Json procedureJson(const eqx::Equation& e) {
    Json p = Json::object();
    auto* proc = dynamic_cast<ZQ_ProcedureType*>(e.procedure);
    auto* peq = dynamic_cast<ZQ_ProcedureEquationType*>(e.object);
    std::vector<std::string> inputs, outputs;
    if (proc) proc->DescribeArguments(inputs, outputs);
    p["class"] = proc ? Json(proc->Name()) : Json();
    p["routine"] = proc ? Json(proc->RoutineName()) : Json();
    p["library"] = proc ? Json(proc->RoutineLibrary()) : Json();
    p["statement_id"] = peq ? Json(peq->statementId()) : Json();
    p["flag"] = peq ? Json(peq->flag()) : Json();
    p["ordinal"] = e.procOrdinal;
    p["inputs"] = strings(inputs);
    p["outputs"] = strings(outputs);
    p["mode"] = proc ? Json(proc->modeValue()) : Json();
    return p;
}

// The index is the slot number, so the THEN and ELSE equations of one slot share it.
Json equationJson(const eqx::Equation& e, int index, int groupBase, const ZQ_Container* self,
                  const std::string& condition, const char* branch) {
    stopIfBudgetSpent();
    Json j = Json::object();
    j["index"] = index;
    j["name"] = e.name;
    j["group"] = e.group;
    // The group is given relative to the model's base as well: with group 12 and base 10 the
    // offset is 2.
    j["group_offset"] = e.group - groupBase;
    // An equation counts as a procedure if either pointer is set. Its tokens are still listed, but
    // its infix is left as an empty string.
    const bool isProcedure = e.procedure != nullptr || e.object != nullptr;
    j["kind"] = isProcedure ? "procedure" : "program";
    j["program"] = strings(eqx::programTokens(e.program, self));
    j["infix"] = isProcedure ? std::string() : eqx::programInfix(e.program, self);
    // Only a slot with a resolved condition name gets the condition and branch keys.
    if (!condition.empty()) {
        j["condition"] = condition;
        j["branch"] = branch;
    }
    if (isProcedure) j["procedure"] = procedureJson(e);
    return j;
}

}  // namespace

// Describes one instance: its path, type, description, group base and members, then its equations,
// conditions and counts. Only model instances have equations and conditions; any other container
// reports zero counts.
Json instanceJson(const eqx::Instance& in) {
    Json j = Json::object();
    ZQ_Container* c = in.object;
    auto* model = dynamic_cast<ZQ_ModelType*>(c);
    j["path"] = in.path;
    j["type"] = typeName(c);
    j["description"] = text(c->ZQ_DefaultDESCRIPTION());
    // Containers that are not models use base 0, so their group offsets equal their groups.
    const int base = model ? model->groupBase() : 0;
    j["group_base"] = base;

    Json members = Json::array();
    for (const auto& r : c->registrations()) members.push_back(memberJson(r));
    j["members"] = std::move(members);

    Json equations = Json::array();
    Json conditions = Json::array();
    Json counts = Json::object();
    if (model) {
        const auto& conds = model->conditions();
        const auto& slots = model->equations();
        for (std::size_t q = 0; q < slots.size(); ++q) {
            const eqx::EquationSlot& s = slots[q];
            // A condition index that is negative or past the end resolves to "", so the slot is
            // treated as unconditional. For example, -1 gives no condition key.
            const std::string cname =
                s.condition >= 0 && s.condition < static_cast<int>(conds.size()) ? conds[static_cast<std::size_t>(s.condition)].name : "";
            const int index = static_cast<int>(q);
            if (s.then.present) equations.push_back(equationJson(s.then, index, base, c, cname, "then"));
            // An ELSE equation is emitted only when the slot declares one and that equation is
            // present.
            if (s.hasElse && s.otherwise.present) equations.push_back(equationJson(s.otherwise, index, base, c, cname, "else"));
        }
        for (std::size_t k = 0; k < conds.size(); ++k) {
            const eqx::Condition& cond = conds[k];
            stopIfBudgetSpent();
            Json cj = Json::object();
            cj["name"] = cond.name;
            cj["program"] = strings(eqx::programTokens(cond.program, c));
            cj["infix"] = eqx::programInfix(cond.program, c);
            Json thenIdx = Json::array(), elseIdx = Json::array();
            // then lists every slot tied to this condition, and else only those slots with
            // hasElse. Both use slot indices and do not depend on whether the equations are
            // present.
            for (std::size_t q = 0; q < slots.size(); ++q) {
                if (slots[q].condition != static_cast<int>(k)) continue;
                thenIdx.push_back(static_cast<int>(q));
                if (slots[q].hasElse) elseIdx.push_back(static_cast<int>(q));
            }
            cj["then"] = std::move(thenIdx);
            cj["else"] = std::move(elseIdx);
            conditions.push_back(std::move(cj));
        }
        counts["equations"] = static_cast<long long>(slots.size());
        // The nonzero count adds the procedure calls tallied by the model to the model's own
        // count.
        counts["nonzeros"] = static_cast<long long>(model->tally().nonZeroCalls) + model->m_nNonZeros;
        counts["local"] = model->tally().localCount;
    } else {
        counts["equations"] = 0;
        counts["nonzeros"] = 0;
        counts["local"] = 0;
    }
    j["equations"] = std::move(equations);
    j["conditions"] = std::move(conditions);
    j["counts"] = std::move(counts);
    return j;
}

namespace {

// The size of the system the build poses: its equations (a THEN/ELSE pair is one) and the
// distinct real variables that any equation uses and that are not fixed.
Json systemJson(const eqx::Build& build) {
    // An unordered_set keeps each unknown once, no matter how many equations or procedures use it.
    long long equations = 0;
    std::unordered_set<const ZQ_Variable*> unknowns;
    auto use = [&](const ZQ_VarParamProp* e) {
        const ZQ_Variable* v = dynamic_cast<const ZQ_Variable*>(e);
        // A derivative counts as the variable it is taken of, so x and its derivative add one
        // unknown, not two.
        if (auto* d = dynamic_cast<const ZQ_Derivative*>(e)) v = d->of();
        if (v && v->specValue() != ZQ_SPEC_FIXED) unknowns.insert(v);
    };
    for (const eqx::Instance& in : build.instances()) {
        auto* model = dynamic_cast<ZQ_ModelType*>(in.object);
        if (!model) continue;
        equations += static_cast<long long>(model->equations().size());
        for (const eqx::EquationSlot& slot : model->equations()) {
            // Both branches of a slot are scanned, but the slot adds one to the equation count
            // only once.
            for (const eqx::Equation* e : {&slot.then, &slot.otherwise}) {
                if (!e->present) continue;
                for (const eqx::Token& t : e->program)
                    if (t.kind == eqx::Token::Var || t.kind == eqx::Token::Der) use(t.elem);
                // A procedure's element list holds its bound inputs and then its outputs. Only
                // that many leading entries are counted.
                if (auto* p = dynamic_cast<const ZQ_ProcedureType*>(e->procedure); p && p->m_ppElements)
                    for (long long k = 0; k < p->m_nBoundInputs + p->m_nOutputElements; ++k) use(p->m_ppElements[k]);
            }
        }
    }
    Json s = Json::object();
    s["equations"] = equations;
    s["unknowns"] = static_cast<long long>(unknowns.size());
    return s;
}

}  // namespace

// Depends on the current flowsheet for components, messages and structures. Instances are written
// with the block's trees first and the global structures' trees after, each group in build order.
Json dumpDocument(const std::string& type, const eqx::Build& build) {
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    Json doc = Json::object();
    doc["type"] = type;
    doc["components"] = strings(fs.components().items());
    Json instances = Json::array();
    // The block and its sub-models, depth first; then the trees of the global structures.
    std::vector<const eqx::Instance*> blocks, structures;
    bool inStructure = false;
    // Only a depth-0 instance decides the group. Every deeper instance that follows joins its
    // root's group, so a whole tree stays together.
    for (const auto& in : build.instances()) {
        if (in.depth == 0) inStructure = fs.structure(in.path) == in.object;
        (inStructure ? structures : blocks).push_back(&in);
    }
    std::vector<const eqx::Instance*> order = blocks;
    order.insert(order.end(), structures.begin(), structures.end());
    for (const eqx::Instance* in : order) instances.push_back(instanceJson(*in));
    doc["instances"] = std::move(instances);
    doc["messages"] = strings(fs.messages());
    doc["system"] = systemJson(build);
    return doc;
}

namespace {

// The writable form of a value: non-finite numbers spelled as strings, texts made UTF-8.
Json writable(const Json& v) {
    // Recurses through arrays and objects, checking the budget once per node visited.
    stopIfBudgetSpent();
    switch (v.type()) {
        case Json::value_t::number_float: {
            const double x = v.get<double>();
            // Whole numbers keep the integer spelling the document has always used (25, not 25.0).
            if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15 && !(x == 0 && std::signbit(x)))
                return static_cast<long long>(x);
            // Negative zero keeps its float form so its sign is not lost, and magnitudes of 1e15
            // or more stay floats, for example 1e20.
            if (std::isfinite(x)) return v;
            // JSON has no spelling for these values, so nan, inf and -inf are written as strings.
            return std::isnan(x) ? "nan" : x > 0 ? "inf" : "-inf";
        }
        // Object keys go through the same UTF-8 escaping below, so the key and the value of a
        // member are treated alike.
        case Json::value_t::string: return escapeInvalidUtf8(v.get_ref<const std::string&>());
        case Json::value_t::array: {
            Json a = Json::array();
            for (const Json& item : v) a.push_back(writable(item));
            return a;
        }
        case Json::value_t::object: {
            Json o = Json::object();
            for (const auto& item : v.items()) o[escapeInvalidUtf8(item.key())] = writable(item.value());
            return o;
        }
        default: return v;
    }
}

}  // namespace

// Every JSON output passes through writable first, so dump only ever sees finite numbers and
// escaped text.
std::string jsonText(const Json& doc) { return writable(doc).dump(); }

// ---- text forms -------------------------------------------------------------------------

std::string scalarText(const Json& v) {
    // Gives one value's text form. A string standing alone is quoted, while strings inside an
    // array are not, so ["a","b"] prints as {a, b}. Objects fall back to JSON text.
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer: return std::to_string(v.get<long long>());
        case Json::value_t::number_unsigned: return std::to_string(v.get<unsigned long long>());
        case Json::value_t::number_float: return eqx::formatReal(v.get<double>());
        case Json::value_t::string: return "\"" + oneLine(v.get_ref<const std::string&>()) + "\"";
        case Json::value_t::array: {
            std::string s = "{";
            bool first = true;
            for (const Json& item : v) {
                s += (first ? "" : ", ") + (item.is_string() ? oneLine(item.get_ref<const std::string&>()) : scalarText(item));
                first = false;
            }
            return s + "}";
        }
        default: return jsonText(v);
    }
}

// Every text of the text forms is written on one line, escaped as in the error lines: names,
// keys and values may come from the command line and hold line breaks.
std::string lineText(const Json& v) { return oneLine(v.get_ref<const std::string&>()); }

namespace {

// Joins the tokens with single spaces, each token made one line.
std::string tokensText(const Json& tokens) {
    std::string s;
    for (const Json& t : tokens) s += (s.empty() ? "" : " ") + lineText(t);
    return s;
}

// A member's line: its name, kind and type, then every further key that has a value. The
// element values show as KEY=VALUE pairs; a member without a direction shows none.
std::string memberText(const Json& m) {
    stopIfBudgetSpent();
    // The name, kind and type come first at fixed places, and every other key follows as key=value
    // in the object's own order.
    std::string out = "    " + lineText(m["name"]) + "  " + lineText(m["kind"]) + " " + lineText(m["type"]);
    for (const auto& item : m.items()) {
        const std::string& k = item.key();
        const Json& v = item.value();
        if (k == "name" || k == "kind" || k == "type" || v.is_null()) continue;
        // A direction of 0 is left out, while any other direction prints.
        if (k == "direction" && v == 0) continue;
        out += "  " + k + "=";
        if (k == "element_values") {
            std::string list;
            for (const Json& e : v) list += (list.empty() ? "" : ", ") + lineText(e["key"]) + "=" + scalarText(e["value"]);
            out += "{" + list + "}";
        } else {
            out += scalarText(v);
        }
    }
    return out + "\n";
}

}  // namespace

// Gives the text form of a document from dumpDocument. It reads only the keys that dumpDocument
// and instanceJson write.
std::string dumpText(const Json& d) {
    std::string out = "type " + lineText(d["type"]) + "\n";
    out += "components " + scalarText(d["components"]) + "\n";
    for (const Json& in : d["instances"]) {
        const std::string path = lineText(in["path"]);
        // The block's own instance has an empty path and prints as <block>.
        out += "\ninstance " + (path.empty() ? std::string("<block>") : path) + " : " + lineText(in["type"]) +
               "  group base " + scalarText(in["group_base"]) + "\n";
        out += "  members\n";
        for (const Json& m : in["members"]) out += memberText(m);
        out += "  equations\n";
        for (const Json& e : in["equations"]) {
            stopIfBudgetSpent();
            out += "    [" + scalarText(e["index"]) + "] " + lineText(e["name"]) + "  group " + scalarText(e["group"]) +
                   " (+" + scalarText(e["group_offset"]) + ")";
            if (e.contains("condition")) out += "  " + lineText(e["condition"]) + " " + lineText(e["branch"]);
            // A procedure equation prints on its header line. A program equation prints its infix
            // and its tokens on two indented lines below it.
            if (lineText(e["kind"]) == "procedure") {
                const Json& p = e["procedure"];
                out += "  procedure " + scalarText(p["class"]) + " " + scalarText(p["library"]) + ":" +
                       scalarText(p["routine"]) + " statement " + scalarText(p["statement_id"]) + " flag " +
                       scalarText(p["flag"]) + " mode " + scalarText(p["mode"]) + " inputs " + scalarText(p["inputs"]) +
                       " outputs " + scalarText(p["outputs"]) + "\n";
            } else {
                out += "\n      " + lineText(e["infix"]) + "\n      " + tokensText(e["program"]) + "\n";
            }
        }
        if (!in["conditions"].empty()) {
            out += "  conditions\n";
            for (const Json& c : in["conditions"])
                out += "    " + lineText(c["name"]) + ": " + lineText(c["infix"]) + "  then " + c["then"].dump() + " else " +
                       c["else"].dump() + "\n      " + tokensText(c["program"]) + "\n";
        }
        const Json& n = in["counts"];
        out += "  counts  equations " + scalarText(n["equations"]) + "  nonzeros " + scalarText(n["nonzeros"]) +
               "  local " + scalarText(n["local"]) + "\n";
    }
    // The messages section appears only when there are messages.
    if (!d["messages"].empty()) {
        out += "\nmessages\n";
        for (const Json& m : d["messages"]) out += "  " + lineText(m) + "\n";
    }
    const Json& sys = d["system"];
    out += "\nsystem  equations " + scalarText(sys["equations"]) + "  unknowns " + scalarText(sys["unknowns"]) + "\n";
    return out;
}

}  // namespace eqxhost
