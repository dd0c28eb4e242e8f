// The host's pieces on their own: member paths, one-line messages and the JSON text.

#include <gtest/gtest.h>

#include <cmath>

#include "eqxhost/dump.h"
#include "eqxhost/eval_document.h"
#include "eqxhost/paths.h"
#include "eqxhost/text.h"

namespace {

// A path splits into segments at dots outside parentheses, and an '@' after the last segment names
// an attribute; "MC(A)@SPEC" gives segment MC with key A and attribute SPEC.
TEST(HostPaths, ParsesSegmentsKeysAndAttributes) {
    struct Case {
        std::string text;
        std::vector<std::string> names, keys;
        std::string attribute;
    };
    const std::vector<Case> cases = {
        {"T", {"T"}, {""}, ""},
        {"Z(WATER)", {"Z"}, {"WATER"}, ""},
        {"PVAP(1).T", {"PVAP", "T"}, {"1", ""}, ""},
        {"IN_F.CONNECTION(S1).Z(A)", {"IN_F", "CONNECTION", "Z"}, {"", "S1", "A"}, ""},
        {"K( 1 , B ).X", {"K", "X"}, {"1,B", ""}, ""},
        {"MC(A)@SPEC", {"MC"}, {"A"}, "SPEC"},
        {"N(C@2)", {"N"}, {"C@2"}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        eqxhost::MemberPath p;
        std::string error;
        ASSERT_TRUE(eqxhost::parsePath(k.text, p, error)) << error;
        ASSERT_EQ(p.segments.size(), k.names.size());
        for (std::size_t i = 0; i < k.names.size(); ++i) {
            EXPECT_EQ(p.segments[i].name, k.names[i]);
            EXPECT_EQ(p.segments[i].key, k.keys[i]);
            EXPECT_EQ(p.segments[i].hasKey, !k.keys[i].empty());
        }
        EXPECT_EQ(p.attribute, k.attribute);
    }
    // Each refused text must also set an error, so the host always has a message for a bad path.
    for (const char* bad : {"", ".T", "T.", "Z(", "Z()", "Z(A))", "Z(A)B", "T@", "A..B", "Z((A))"}) {
        SCOPED_TRACE(bad);
        eqxhost::MemberPath p;
        std::string error;
        EXPECT_FALSE(eqxhost::parsePath(bad, p, error));
        EXPECT_FALSE(error.empty());
    }
}

// oneLine rewrites control bytes as \n, \r, \t or \xNN so that an error stays on one line.
// escapeInvalidUtf8 keeps control bytes and rewrites only bytes outside valid UTF-8 as uppercase
// \xNN, including overlong forms and encoded surrogates. Valid multi-byte text passes through both
// unchanged.
TEST(HostText, ErrorLinesStayOnOneLineAndJsonTextIsUtf8) {
    struct Case {
        std::string in, oneLine, utf8;
    };
    const std::vector<Case> cases = {
        {"plain", "plain", "plain"},
        {"a\nb\r\tc\x01", "a\\nb\\r\\tc\\x01", "a\nb\r\tc\x01"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        // a lone continuation byte, a Latin-1 byte, a cut sequence, an overlong '/' and a surrogate
        {"\x80W\xc9R\xe2\x82", "\\x80W\\xC9R\\xE2\\x82", "\\x80W\\xC9R\\xE2\\x82"},
        {"\xc0\xaf\xed\xa0\x80", "\\xC0\\xAF\\xED\\xA0\\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.in);
        EXPECT_EQ(eqxhost::oneLine(k.in), k.oneLine);
        EXPECT_EQ(eqxhost::escapeInvalidUtf8(k.in), k.utf8);
    }
}

// Non-finite numbers have one spelling: the strings "nan", "inf", "-inf" in JSON, the same
// words in text; and text that is not UTF-8 still gives a document strict readers take.
TEST(HostJson, NonFiniteNumbersAndForeignBytesAreWrittenReadably) {
    eqxhost::Json doc = eqxhost::Json::object();
    doc["residuals"] = eqxhost::Json::array();
    // HUGE_VAL and -HUGE_VAL give the two infinities, next to NaN and one ordinary value.
    const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 0.25};
    // The path "\xc9" is a lone Latin-1 byte, not valid UTF-8, so jsonText must write it as the
    // text "\xC9" for the strict parse to accept it.
    for (double v : values) doc["residuals"].push_back({{"path", "\xc9"}, {"name", "E"}, {"value", v}});
    doc["jacobian_check"] = {{"max_rel_error", 0.0}, {"worst", nullptr}, {"compared", 0}};
    doc["routine_calls"] = 0;

    const std::string text = eqxhost::jsonText(doc);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const eqxhost::Json back = eqxhost::Json::parse(text);  // throws on anything a strict reader refuses
    const char* spelled[] = {"nan", "inf", "-inf"};
    // Non-finite values come back as strings, while 0.25 stays a number.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back["residuals"][i]["value"], spelled[i]);
    EXPECT_EQ(back["residuals"][3]["value"], 0.25);
    EXPECT_EQ(back["residuals"][0]["path"], "\\xC9");

    // The readable text prints each residual as "name = value" on its own line, with non-finite
    // values spelled as in JSON.
    const std::string readable = eqxhost::evalText(doc);
    for (const char* line : {"E = nan\n", "E = inf\n", "E = -inf\n", "E = 0.25\n"})
        EXPECT_NE(readable.find(line), std::string::npos) << line << " in " << readable;
}

}  // namespace
