#pragma once
// The letter case of option texts, tried inside the test process. The host stores an option
// text in its valid list's spelling, so a model that minds the case of what it compares passes
// every run through the host. Here a command is built twice as the host builds it: once as it
// stands, once with every option it sets turned to the other case of each letter ("N/sqm" to
// "n/SQM"); the two dumps must agree but for that case.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "corvex/corvex.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "eqxhost/library.h"

namespace respelled {

inline std::string otherCase(std::string text) {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return text;
}

// An option whose text the host set (a string parameter with the valid list of its type, not
// one a statement made of names): turned to the other case, in place, without the check a host
// value goes through. 1 when turned.
inline int respellOption(ZQ_Containable* member) {
    auto* option = dynamic_cast<ZQ_STRINGPARAMETER*>(member);
    if (!option || option->provenance() != ZQ_Provenance::User) return 0;
    const ZQ_VarParamProp* valid = option->attribute("VALID");
    if (!valid || valid->provenance() != ZQ_Provenance::TypeDefault || valid->v().Set().empty()) return 0;
    const std::string text = option->v();
    const std::string other = otherCase(text);
    if (other == text) return 0;
    option->SetCurrentValue(other.c_str());
    return 1;
}

struct Built {
    int status = -1;    // of the build
    std::string dump;   // its text dump and messages, lower-cased
    int respelled = 0;  // options turned to the other case
};

// Builds a host command line ("dump TYPE ..." as separate words) in this process the way the
// host does, each setting applied as soon as its path exists; with `respell`, every option a
// setting names is turned to the other case right after it is applied, before any pass reads it.
// `visit`, when given, sees the finished build before it is torn down.
inline Built build(const std::vector<std::string>& words, bool respell, const std::set<std::string>& keep = {},
                   const std::function<void(const eqx::Build&)>& visit = {}) {
    eqxhost::HostOptions o;
    std::string error;
    Built out;
    EXPECT_EQ(eqxhost::parseArguments(words, o, error), eqxhost::Parsed::Run) << error;
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    eqxhost::ModelLibrary library;
    if (!library.open(o.library.empty() ? eqxhost::defaultLibraryPath() : o.library, error)) {
        ADD_FAILURE() << error;
        return out;
    }
    std::vector<ZQ_Container*> owned;
    if (o.haveComponents) fs.setComponents(o.components);
    for (const auto& [name, items] : o.componentOptions) {
        ZQ_SetValue set = ZQ_StrSetValue(nullptr);
        for (const std::string& item : items) set.addText(item);
        fs.setComponentOption(name, SUValue(set));
    }
    for (const auto& [name, given] : o.structures) {
        std::string type = given;
        ZQ_Container* s = library.create(type, error);
        EXPECT_NE(s, nullptr) << error;
        if (!s) return out;
        owned.push_back(s);
        fs.registerStructure(name, dynamic_cast<ZQ_ModelType*>(s));
    }
    std::string type = o.type;
    ZQ_Container* block = library.create(type, error);
    EXPECT_NE(block, nullptr) << error;
    if (block) {
        owned.push_back(block);
        for (const auto& [port, connection] : o.connections)
            EXPECT_NE(eqx::connectPort(block, port, connection, error), nullptr) << error;
        eqx::Build b;
        b.addBlock(block);
        std::vector<bool> applied(o.settings.size(), false);
        for (int round = 0; round < 8; ++round) {
            for (std::size_t i = 0; i < o.settings.size(); ++i) {
                const eqxhost::Setting& s = o.settings[i];
                if (applied[i]) continue;
                ZQ_Containable* member =
                    s.kind == eqxhost::Setting::Global ? nullptr : eqxhost::resolvePath(block, s.name, error);
                if (!member && s.kind != eqxhost::Setting::Global) continue;
                EXPECT_EQ(eqxhost::applySetting(block, s, error), 0) << error;
                applied[i] = true;
                if (respell && member && !keep.contains(member->Name())) out.respelled += respellOption(member);
            }
            b.sweep();
        }
        for (std::size_t i = 0; i < o.settings.size(); ++i) EXPECT_TRUE(applied[i]) << o.settings[i].name;
        out.status = b.run();
        if (visit) visit(b);
        std::string text = eqxhost::dumpText(eqxhost::dumpDocument(o.type, b));
        for (const std::string& m : fs.messages()) text += m + "\n";
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.dump = text;
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) (*it)->Release();
    fs.reset();
    return out;
}

// The first line where two texts part, for a failure message.
inline std::string firstDifference(const std::string& a, const std::string& b) {
    std::size_t line = 1, start = 0;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        if (a[k] != b[k]) {
            return "line " + std::to_string(line) + ":\n  as listed: " + a.substr(start, a.find('\n', start) - start) +
                   "\n  respelled: " + b.substr(start, b.find('\n', start) - start);
        }
        if (a[k] == '\n') {
            ++line;
            start = k + 1;
        }
    }
    return a.size() == b.size() ? "none" : "one ends at line " + std::to_string(line);
}

// The words of a command line as a shell reads them: blank-separated, single quotes keeping
// blanks ("--option 'THERMALSPECSHORTCUT=User Subroutine'").
inline std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) out.push_back(word);
    return out;
}

// The command built with its options as listed and in the other case agree: the same status,
// the same dump (letter case aside). Options named in `keep`, and globals, keep their spelling.
inline void expectCaseIgnored(const std::vector<std::string>& command, const std::set<std::string>& keep = {}) {
    const Built listed = build(command, false);
    const Built other = build(command, true, keep);
    EXPECT_GT(other.respelled, 0) << "the command sets no option with letters";
    EXPECT_EQ(other.status, listed.status);
    EXPECT_TRUE(other.dump == listed.dump) << firstDifference(listed.dump, other.dump);
}

inline void expectCaseIgnored(const std::string& line, const std::set<std::string>& keep = {}) {
    SCOPED_TRACE(line);
    expectCaseIgnored(words(line), keep);
}

}  // namespace respelled
