#pragma once
// The evaluation report: residuals at the current point and the Jacobian's check against
// finite differences, as one JSON document and as text.

#include <string>

#include "eqxhost/dump.h"

namespace eqxhost {

// {"residuals": [{"path", "name", "value"}], "jacobian_check": {"max_rel_error", "worst",
// "compared"}, "routine_calls"}. Returns 0, or the evaluator's negative status code with a message
// when evaluation failed.
int evalDocument(const eqx::Build& build, Json& doc, std::string& error);

std::string evalText(const Json& eval);

}  // namespace eqxhost
