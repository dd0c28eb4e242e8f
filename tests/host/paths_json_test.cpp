// The host's pieces on their own: member paths and the JSON reader and writer.

#include <gtest/gtest.h>

#include <cmath>

#include "eqxhost/json.h"
#include "eqxhost/paths.h"

namespace {

// Each case gives, per dot-separated segment, the name and the key text; an empty key means a
// segment without parentheses, so hasKey is checked as the key being non-empty. "K( 1 , B )" must
// give "1,B": spaces around the key parts are dropped. In "N(C@2)" an '@' inside parentheses stays
// part of the key; only an '@' after the last segment starts the attribute.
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
    // Every malformed text must fail and also leave a non-empty error, so a refusal always carries
    // a reason to report; "Z()" shows that an empty key is refused rather than read as no key.
    for (const char* bad : {"", ".T", "T.", "Z(", "Z()", "Z(A))", "Z(A)B", "T@", "A..B", "Z((A))"}) {
        SCOPED_TRACE(bad);
        eqxhost::MemberPath p;
        std::string error;
        EXPECT_FALSE(eqxhost::parsePath(bad, p, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostJson, WritesWhatItReadsBack) {
    eqxhost::Json doc = eqxhost::Json::object();
    // A tab, quotes, a backslash, a newline and the control byte 0x01 must each be escaped on
    // writing and restored on reading for the comparison below to hold.
    doc.set("text", "tab\there \"quoted\" back\\slash\nline\x01");
    doc.set("null", nullptr);
    // A null char pointer must come back as JSON null, not as a string.
    doc.set("nullText", static_cast<const char*>(nullptr));
    doc.set("numbers", eqxhost::Json::array());
    doc.set("flag", true);
    eqxhost::Json nums = eqxhost::Json::array();
    // The tiny and huge magnitudes are compared exactly below, so the writer must print enough
    // digits to read each double back unchanged.
    for (double v : {0.1, -2.5e-300, 1e30, 3.0}) nums.push(v);
    nums.push(std::nan(""));
    doc.set("numbers", nums);
    const std::string text = doc.dump();
    // The newline inside "text" must be written escaped, keeping the whole document on one line.
    EXPECT_EQ(text.find('\n'), std::string::npos);

    eqxhost::Json back;
    std::string error;
    ASSERT_TRUE(eqxhost::parseJson(text, back, error)) << error << " in " << text;
    EXPECT_EQ(back["text"].asString(), doc["text"].asString());
    EXPECT_TRUE(back["null"].isNull());
    EXPECT_TRUE(back["nullText"].isNull());
    EXPECT_TRUE(back["flag"].asBool());
    ASSERT_EQ(back["numbers"].size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(back["numbers"][i].asNumber(), nums[i].asNumber());
    EXPECT_TRUE(back["numbers"][4].isNull());  // not finite: no JSON number for it
    // Member order is insertion order, and setting a key again replaces it in place.
    EXPECT_EQ(back.members()[0].first, "text");
    EXPECT_EQ(back.members()[3].first, "numbers");
}

TEST(HostJson, RejectsMalformedText) {
    // "[1] 2" has text after a complete value, "[1,]" and "{\"a\":1,}" have trailing commas, and
    // "\"\\x\"" has an unknown escape.
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"open", "tru", "[1] 2", "{\"a\":1,}", "\"\\x\"", "01x"}) {
        SCOPED_TRACE(bad);
        eqxhost::Json j;
        std::string error;
        EXPECT_FALSE(eqxhost::parseJson(bad, j, error));
        EXPECT_FALSE(error.empty());
    }
    eqxhost::Json j;
    std::string error;
    ASSERT_TRUE(eqxhost::parseJson(R"({"u":"\u00e9\ud83d\ude00"})", j, error)) << error;
    EXPECT_EQ(j["u"].asString(), "\xc3\xa9\xf0\x9f\x98\x80");
}

}  // namespace
