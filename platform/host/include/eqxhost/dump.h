#pragma once
// The host's reports of a built flowsheet: the instance dump and the evaluation report, each
// built once as a JSON document and printed either as JSON or as readable text.

#include <string>

#include "eqxcore/evaluator.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/json.h"

namespace eqxhost {

// {"type", "components", "instances": [...], "messages"}.
Json dumpDocument(const std::string& type, const eqx::Build& build);
// One instance: {"path", "type", "description", "group_base", "members", "equations",
// "conditions", "counts"}.
Json instanceJson(const eqx::Instance& in);
// One registered member.
Json memberJson(const ZQ_Container::Registration& r);

// {"residuals": [{"path", "name", "value"}], "jacobian_check": {"max_rel_error", "worst"},
// "routine_calls"}. Returns 0, or negative with a message when evaluation failed.
int evalDocument(const eqx::Build& build, Json& doc, std::string& error);

std::string dumpText(const Json& dump);
std::string evalText(const Json& eval);

}  // namespace eqxhost
