// `eqxhost script`: the block's answer for a name exactly as the block gives it, the listing of
// the table its lookup walks, and the errors of names, types and command lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/host_run.h"
#include "vessel/script_registry.h"

namespace {

using hostrun::eqxhost;

// The registry's answer as the host prints it (the texts are ASCII).
std::string answer(const char16_t* name) {
    std::string out;
    for (const char16_t* s = vessmod::ScriptRegistry(name, 0); s && *s; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

TEST(ScriptCommand, PrintsTheAnswerExactly) {
    const auto run = eqxhost("script VESSMOD PreCheck");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    EXPECT_EQ(run.out.size(), 723u);
    EXPECT_EQ(run.out, answer(u"PreCheck"));
    EXPECT_EQ(run.out.rfind("' Check model structure.\n", 0), 0u);
    EXPECT_EQ(run.out.back(), '\n');
    // names ignore case; the flag goes with the name
    EXPECT_EQ(eqxhost("script VESSMOD precheck --flag 3").out, run.out);
    const auto library = eqxhost("script VESSMOD Corvex.eqxpak");
    EXPECT_EQ(library.code, 0);
    EXPECT_EQ(library.out, "Corvex.eqxpak");
    const auto record = eqxhost("script VESSMOD MaterialPort");
    EXPECT_EQ(record.code, 0);
    EXPECT_EQ(record.out, answer(u"MaterialPort"));
    EXPECT_FALSE(record.out.empty());
}

TEST(ScriptCommand, ListsTheWalkedTableWithItsEndMarker) {
    const auto run = eqxhost("script VESSMOD --list --json");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto doc = nlohmann::ordered_json::parse(run.out);
    const auto& entries = doc["entries"];
    ASSERT_EQ(entries.size(), 222u);
    EXPECT_EQ(entries[0].dump(), R"({"index":0,"first_line":0,"length":723,"name":"PreCheck"})");
    EXPECT_EQ(entries[1].dump(), R"({"index":1,"first_line":14,"length":-1,"name":"Corvex.eqxpak"})");
    EXPECT_EQ(entries[221].dump(), R"({"index":221,"first_line":-1,"length":0,"name":null})");
    // the records: "<SourceName> <int32>" headers, in table order, each after the last
    const std::regex header(R"(^[A-Za-z_][A-Za-z0-9_]* -?[0-9]+$)");
    int previous = 14;
    for (std::size_t i = 2; i < 221; ++i) {
        const auto& e = entries[i];
        EXPECT_EQ(e["index"], static_cast<int>(i));
        EXPECT_TRUE(std::regex_match(e["name"].get<std::string>(), header)) << e["name"];
        EXPECT_GT(e["first_line"].get<int>(), previous);
        EXPECT_GT(e["length"].get<int>(), 0);
        previous = e["first_line"].get<int>();
    }
    EXPECT_EQ(entries[2]["name"].get<std::string>().rfind("Components ", 0), 0u);
    // the text form: one line per entry
    const auto text = eqxhost("script VESSMOD --list");
    ASSERT_EQ(text.code, 0);
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 222);
    EXPECT_EQ(text.out.rfind("0  0  723  PreCheck\n1  14  -1  Corvex.eqxpak\n", 0), 0u);
    EXPECT_NE(text.out.find("\n221  -1  0  -\n"), std::string::npos);
}

TEST(ScriptCommand, ErrorsGiveOneLineAndTheirExitCode) {
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"script VESSMOD NoSuchScript", 4, "type VESSMOD has no script named \"NoSuchScript\""},
        {"script PROPS_VAPOR PreCheck", 4, "has no script named \"PreCheck\""},
        {"script NOSUCHTYPE PreCheck", 3, "unknown type NOSUCHTYPE"},
        {"script VESSMOD", 2, "needs a NAME or --list"},
        {"script VESSMOD PreCheck --list", 2, "excludes"},
        {"script VESSMOD PreCheck --json", 2, "--list"},
        {"script VESSMOD PreCheck --flag x", 2, "flag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run = eqxhost(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // a block without a script table lists none
    const auto none = eqxhost("script PROPS_VAPOR --list --json");
    EXPECT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(none.out, "{\"entries\":[]}\n");
}

}  // namespace
