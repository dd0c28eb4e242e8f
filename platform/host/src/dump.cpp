#include "eqxhost/dump.h"

#include <cmath>

#include "eqxcore/procedure.h"

namespace eqxhost {

namespace {

// A member's value in the kind it holds.
Json valueJson(const ZQ_VarParamProp* p) {
    if (!p) return nullptr;
    if (auto* set = dynamic_cast<const ZQ_Set*>(p)) return Json::strings(set->contents().items());
    const SUValue& v = p->v();
    switch (p->valueKind()) {
        case ZQ_VK_REAL: return v.Real();
        case ZQ_VK_INTEGER:
        case ZQ_VK_SPEC: return static_cast<long long>(v.Integer());
        case ZQ_VK_LOGICAL: return v.Logical();
        case ZQ_VK_TEXT: return std::string(v.String());
        default: return v.toText();
    }
}

const char* answerText(const ZQ_Value* v) { return v ? v->String() : ""; }

void addQuantity(Json& m, const ZQ_Type* t) {
    m.set("quantity", answerText(t->ZQ_DefaultPHYSICALQUANTITY()));
    m.set("unit", answerText(t->ZQ_DefaultBASEUOMNAME()));
    m.set("row", t->ZQ_PQRow());
    m.set("col", t->ZQ_PQCol());
}

Json validJson(const ZQ_Type* t) {
    const ZQ_SetValue* valid = t->validList();
    return Json::strings(valid ? valid->items() : std::vector<std::string>{});
}

}  // namespace

Json memberJson(const ZQ_Container::Registration& r) {
    ZQ_Containable* m = r.member;
    Json j = Json::object();
    j.set("name", r.name);
    j.set("kind", memberKindName(m->memberKind()));
    j.set("type", m->TypeName());
    const char* description = r.hasDescription ? r.description.c_str() : nullptr;
    auto* type = dynamic_cast<ZQ_Type*>(m);
    if (!description && type) description = type->ZQ_DefaultDESCRIPTION();
    j.set("description", description);

    if (auto* var = dynamic_cast<ZQ_Variable*>(m)) {
        j.set("value", var->Real());
        j.set("lower", var->ZQ_LOWERValue());
        j.set("upper", var->ZQ_UPPERValue());
        j.set("spec", var->specValue());
        addQuantity(j, var);
    } else if (auto* par = dynamic_cast<ZQ_REALPARAMETER*>(m)) {
        j.set("value", par->Real());
        j.set("lower", par->ZQ_LOWERValue());
        j.set("upper", par->ZQ_UPPERValue());
        addQuantity(j, par);
    } else if (auto* arr = dynamic_cast<ZQ_ArrayBase*>(m)) {
        Json keys = Json::array();
        for (const auto& e : arr->elements()) keys.push(e.key);
        j.set("elements", keys);
    } else if (auto* g = dynamic_cast<ZQ_GlobalBase*>(m)) {
        ZQ_VarParam* o = g->linkedObject();
        j.set("value", valueJson(o));
        if (auto* gv = dynamic_cast<ZQ_Variable*>(o)) j.set("spec", gv->specValue());
    } else if (auto* ext = dynamic_cast<ZQ_ExternalBase*>(m)) {
        ZQ_Containable* to = ext->linkedMember();
        j.set("linked", to ? Json(to->path()) : Json());
    } else if (dynamic_cast<ZQ_Container*>(m)) {
        // Sub-models and ports are instances of their own.
    } else if (auto* vp = dynamic_cast<ZQ_VarParamProp*>(m)) {
        j.set("value", valueJson(vp));
        if (type && (dynamic_cast<ZQ_STRINGPARAMETER*>(m) ||
                     (type->validList() && !type->validList()->empty())))
            j.set("valid", validJson(type));
    }
    return j;
}

namespace {

Json procedureJson(const eqx::Equation& e) {
    Json p = Json::object();
    auto* proc = dynamic_cast<ZQ_ProcedureType*>(e.procedure);
    auto* peq = dynamic_cast<ZQ_ProcedureEquationType*>(e.object);
    std::vector<std::string> inputs, outputs;
    if (proc) proc->DescribeArguments(inputs, outputs);
    p.set("class", proc ? Json(proc->Name()) : Json());
    p.set("routine", proc ? Json(proc->RoutineName()) : Json());
    p.set("library", proc ? Json(proc->RoutineLibrary()) : Json());
    p.set("statement_id", peq ? Json(peq->statementId()) : Json());
    p.set("flag", peq ? Json(peq->flag()) : Json());
    p.set("mode", proc ? Json(proc->modeValue()) : Json());
    p.set("ordinal", e.procOrdinal);
    p.set("inputs", Json::strings(inputs));
    p.set("outputs", Json::strings(outputs));
    return p;
}

Json equationJson(const eqx::Equation& e, int index, int groupBase, const ZQ_Container* self,
                  const std::string& condition, const char* branch) {
    Json j = Json::object();
    j.set("index", index);
    j.set("name", e.name);
    j.set("group", e.group);
    j.set("group_offset", e.group - groupBase);
    const bool isProcedure = e.procedure != nullptr || e.object != nullptr;
    j.set("kind", isProcedure ? "procedure" : "program");
    j.set("program", Json::strings(eqx::programTokens(e.program, self)));
    j.set("infix", isProcedure ? std::string() : eqx::programInfix(e.program, self));
    if (!condition.empty()) {
        j.set("condition", condition);
        j.set("branch", branch);
    }
    if (isProcedure) j.set("procedure", procedureJson(e));
    return j;
}

}  // namespace

Json instanceJson(const eqx::Instance& in) {
    Json j = Json::object();
    ZQ_Container* c = in.object;
    auto* model = dynamic_cast<ZQ_ModelType*>(c);
    j.set("path", in.path);
    j.set("type", c->TypeName());
    j.set("description", c->ZQ_DefaultDESCRIPTION());
    const int base = model ? model->groupBase() : 0;
    j.set("group_base", base);

    Json members = Json::array();
    for (const auto& r : c->registrations()) members.push(memberJson(r));
    j.set("members", members);

    Json equations = Json::array();
    Json conditions = Json::array();
    Json counts = Json::object();
    if (model) {
        const auto& conds = model->conditions();
        const auto& slots = model->equations();
        for (std::size_t q = 0; q < slots.size(); ++q) {
            const eqx::EquationSlot& s = slots[q];
            const std::string cname =
                s.condition >= 0 && s.condition < static_cast<int>(conds.size()) ? conds[static_cast<std::size_t>(s.condition)].name : "";
            const int index = static_cast<int>(q);
            if (s.then.present) equations.push(equationJson(s.then, index, base, c, cname, "then"));
            if (s.hasElse && s.otherwise.present) equations.push(equationJson(s.otherwise, index, base, c, cname, "else"));
        }
        for (std::size_t k = 0; k < conds.size(); ++k) {
            const eqx::Condition& cond = conds[k];
            Json cj = Json::object();
            cj.set("name", cond.name);
            cj.set("program", Json::strings(eqx::programTokens(cond.program, c)));
            cj.set("infix", eqx::programInfix(cond.program, c));
            Json thenIdx = Json::array(), elseIdx = Json::array();
            for (std::size_t q = 0; q < slots.size(); ++q) {
                if (slots[q].condition != static_cast<int>(k)) continue;
                thenIdx.push(static_cast<int>(q));
                if (slots[q].hasElse) elseIdx.push(static_cast<int>(q));
            }
            cj.set("then", thenIdx);
            cj.set("else", elseIdx);
            conditions.push(cj);
        }
        counts.set("equations", static_cast<long long>(slots.size()));
        counts.set("nonzeros", static_cast<long long>(model->tally().nonZeroCalls) + model->m_nNonZeros);
        counts.set("local", model->tally().localCount);
    } else {
        counts.set("equations", 0);
        counts.set("nonzeros", 0);
        counts.set("local", 0);
    }
    j.set("equations", equations);
    j.set("conditions", conditions);
    j.set("counts", counts);
    return j;
}

Json dumpDocument(const std::string& type, const eqx::Build& build) {
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    Json doc = Json::object();
    doc.set("type", type);
    doc.set("components", Json::strings(fs.components().items()));
    Json instances = Json::array();
    // The block and its sub-models, depth first; then the trees of the global structures.
    std::vector<const eqx::Instance*> blocks, structures;
    bool inStructure = false;
    for (const auto& in : build.instances()) {
        if (in.depth == 0) inStructure = fs.structure(in.path) == in.object;
        (inStructure ? structures : blocks).push_back(&in);
    }
    std::vector<const eqx::Instance*> order = blocks;
    order.insert(order.end(), structures.begin(), structures.end());
    for (const eqx::Instance* in : order) instances.push(instanceJson(*in));
    doc.set("instances", instances);
    doc.set("messages", Json::strings(fs.messages()));
    return doc;
}

int evalDocument(const eqx::Build& build, Json& doc, std::string& error) {
    const long long callsBefore = ZQ_ProcedureType::routineCallCount();
    eqx::Evaluator ev;
    eqx::EvalStatus s = ev.compile(build);
    std::vector<double> x, r;
    std::vector<std::uint8_t> branch;
    if (s.ok()) {
        x = ev.currentPoint();
        s = ev.residuals(x, r, &branch);
    }
    eqx::JacobianCheck check;
    if (s.ok()) s = ev.checkJacobian(x, check);
    if (!s.ok()) {
        error = s.message;
        return s.code;
    }
    doc = Json::object();
    Json res = Json::array();
    for (std::size_t i = 0; i < r.size(); ++i) {
        Json e = Json::object();
        e.set("path", ev.rowPath(i));
        e.set("name", ev.equationName(i, branch[i] != 0));
        e.set("value", r[i]);
        res.push(e);
    }
    doc.set("residuals", res);
    Json jc = Json::object();
    jc.set("max_rel_error", check.maxRelError);
    jc.set("worst", check.worst.empty() ? Json() : Json(check.worst));
    jc.set("compared", check.compared);
    doc.set("jacobian_check", jc);
    doc.set("routine_calls", ZQ_ProcedureType::routineCallCount() - callsBefore);
    return 0;
}

// ---- text forms -------------------------------------------------------------------------

namespace {

std::string scalarText(const Json& v) {
    switch (v.type()) {
        case Json::Type::Null: return "null";
        case Json::Type::Bool: return v.asBool() ? "true" : "false";
        case Json::Type::Number: return std::isfinite(v.asNumber()) ? eqx::formatReal(v.asNumber()) : "nan";
        case Json::Type::String: return "\"" + v.asString() + "\"";
        case Json::Type::Array: {
            std::string s = "{";
            for (std::size_t i = 0; i < v.items().size(); ++i) s += (i ? ", " : "") + v.items()[i].asString();
            return s + "}";
        }
        case Json::Type::Object: return v.dump();
    }
    return "";
}

std::string tokensText(const Json& tokens) {
    std::string s;
    for (std::size_t i = 0; i < tokens.items().size(); ++i) s += (i ? " " : "") + tokens.items()[i].asString();
    return s;
}

}  // namespace

std::string dumpText(const Json& d) {
    std::string out = "type " + d["type"].asString() + "\n";
    out += "components " + scalarText(d["components"]) + "\n";
    for (const Json& in : d["instances"].items()) {
        const std::string path = in["path"].asString();
        out += "\ninstance " + (path.empty() ? std::string("<block>") : path) + " : " + in["type"].asString() +
               "  group base " + scalarText(in["group_base"]) + "\n";
        out += "  members\n";
        for (const Json& m : in["members"].items()) {
            out += "    " + m["name"].asString() + "  " + m["kind"].asString() + " " + m["type"].asString();
            for (const auto& [k, v] : m.members()) {
                if (k == "name" || k == "kind" || k == "type" || v.isNull()) continue;
                out += "  " + k + "=" + scalarText(v);
            }
            out += "\n";
        }
        out += "  equations\n";
        for (const Json& e : in["equations"].items()) {
            out += "    [" + scalarText(e["index"]) + "] " + e["name"].asString() + "  group " + scalarText(e["group"]) +
                   " (+" + scalarText(e["group_offset"]) + ")";
            if (e.has("condition")) out += "  " + e["condition"].asString() + " " + e["branch"].asString();
            if (e["kind"].asString() == "procedure") {
                const Json& p = e["procedure"];
                out += "  procedure " + scalarText(p["class"]) + " " + scalarText(p["library"]) + ":" +
                       scalarText(p["routine"]) + " statement " + scalarText(p["statement_id"]) + " flag " +
                       scalarText(p["flag"]) + " mode " + scalarText(p["mode"]) + " inputs " + scalarText(p["inputs"]) + " outputs " +
                       scalarText(p["outputs"]) + "\n";
            } else {
                out += "\n      " + e["infix"].asString() + "\n      " + tokensText(e["program"]) + "\n";
            }
        }
        if (in["conditions"].size()) {
            out += "  conditions\n";
            for (const Json& c : in["conditions"].items())
                out += "    " + c["name"].asString() + ": " + c["infix"].asString() + "  then " + c["then"].dump() +
                       " else " + c["else"].dump() + "\n      " + tokensText(c["program"]) + "\n";
        }
        const Json& n = in["counts"];
        out += "  counts  equations " + scalarText(n["equations"]) + "  nonzeros " + scalarText(n["nonzeros"]) +
               "  local " + scalarText(n["local"]) + "\n";
    }
    if (d["messages"].size()) {
        out += "\nmessages\n";
        for (const Json& m : d["messages"].items()) out += "  " + m.asString() + "\n";
    }
    return out;
}

std::string evalText(const Json& d) {
    std::string out = "residuals\n";
    for (const Json& r : d["residuals"].items()) {
        const std::string path = r["path"].asString();
        out += "  " + (path.empty() ? std::string() : path + ".") + r["name"].asString() + " = " + scalarText(r["value"]) + "\n";
    }
    const Json& c = d["jacobian_check"];
    out += "jacobian check: max relative error " + scalarText(c["max_rel_error"]) + " at " + scalarText(c["worst"]) +
           " (" + scalarText(c["compared"]) + " entries compared)\n";
    out += "routine calls " + scalarText(d["routine_calls"]) + "\n";
    return out;
}

}  // namespace eqxhost
