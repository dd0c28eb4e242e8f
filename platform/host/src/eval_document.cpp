#include "eqxhost/eval_document.h"

#include <cstdint>
#include <vector>

#include "eqxcore/procedure.h"

namespace eqxhost {

// The report has no check of the budget of its own. A run that spends the budget while making
// it fails with the budget's line all the same, whether it stops at once or finishes the report
// first on what it may borrow (or ends where that runs out, with the same line); and the report
// holds only a path, a name and a value for each of the rows the evaluator holds already.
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
        e["path"] = ev.rowPath(i);
        e["name"] = ev.equationName(i, branch[i] != 0);
        e["value"] = r[i];
        res.push_back(std::move(e));
    }
    doc["residuals"] = res;
    Json jc = Json::object();
    jc["max_rel_error"] = check.maxRelError;
    jc["worst"] = check.worst.empty() ? Json() : Json(check.worst);
    jc["compared"] = check.compared;
    doc["jacobian_check"] = jc;
    doc["routine_calls"] = ZQ_ProcedureType::routineCallCount() - callsBefore;
    return 0;
}

std::string evalText(const Json& d) {
    std::string out = "residuals\n";
    for (const Json& r : d["residuals"]) {
        const std::string path = lineText(r["path"]);
        out += "  " + (path.empty() ? std::string() : path + ".") + lineText(r["name"]) + " = " + scalarText(r["value"]) + "\n";
    }
    const Json& c = d["jacobian_check"];
    out += "jacobian check: max relative error " + scalarText(c["max_rel_error"]) + " at " + scalarText(c["worst"]) +
           " (" + scalarText(c["compared"]) + " entries compared)\n";
    out += "routine calls " + scalarText(d["routine_calls"]) + "\n";
    return out;
}

}  // namespace eqxhost
