#pragma once
// The host's reports of a built flowsheet: the instance dump (here) and the evaluation report
// (eqxhost/eval_document.h), each built once as a JSON document and printed either as JSON or
// as readable text.
//
// Numbers that are not finite are kept as numbers in the document; when it is written as
// JSON they become the strings "nan", "inf" and "-inf" (JSON has no number for them), and the
// text form prints them as nan, inf and -inf.

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "eqxcore/evaluator.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/script.h"

namespace eqxhost {

using Json = nlohmann::ordered_json;

// A report that cannot be made (the framework heap refused what naming a member needed).
struct ReportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The dump stops at its next item once the run's memory budget is spent (std::bad_alloc): what
// the run allocates past the budget is borrowed until it comes there.
void stopIfBudgetSpent();

// {"type", "components", "instances": [...], "messages", "system": {"equations", "unknowns"}}.
// Throws ReportError.
Json dumpDocument(const std::string& type, const eqx::Build& build);
// One instance: {"path", "type", "description", "group_base", "members", "equations",
// "conditions", "counts"}.
Json instanceJson(const eqx::Instance& in);
// One registered member: {"name", "kind", "type", "description", what its kind holds,
// "direction"}; arrays hold "elements", "index_sets" and "element_values".
Json memberJson(const ZQ_Container::Registration& r);

// {"entries": [{"index", "first_line", "length", "name"}]}: every entry of a script table up to
// and with its end marker; "name" is the entry's first line as stored (null for the end marker).
Json scriptListDocument(const ZQ_Script* first);
// One line per entry: index, first line, length and name ("-" for none).
std::string scriptListText(const Json& list);

// The document as one line of JSON text that strict readers accept: non-finite numbers as
// the strings above, bytes that are not UTF-8 as "\xNN".
std::string jsonText(const Json& doc);
std::string dumpText(const Json& dump);
// A scalar as the text forms write it (texts quoted, on one line), and a text on its line:
// names, keys and values may come from the command line and hold line breaks.
std::string scalarText(const Json& v);
std::string lineText(const Json& v);

}  // namespace eqxhost
