#pragma once
// A host command line as the tests write it, one string of blank-separated words, read into
// the host's options the way eqxhost reads its arguments.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/dump.h"

namespace hostline {

inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

inline eqxhost::HostOptions options(const std::string& line) {
    eqxhost::HostOptions o;
    std::string error;
    EXPECT_EQ(eqxhost::parseArguments(words(line), o, error), eqxhost::Parsed::Run) << error;
    return o;
}

// The same command for a shell: every word quoted (element keys come in parentheses).
inline std::string quoted(const std::string& command, const std::vector<std::string>& args) {
    std::string line = command;
    for (const auto& w : args) line += " '" + w + "'";
    return line;
}

struct InProcess {
    int code = -1;
    std::string out, error;
    eqxhost::Json doc;
};

// Runs the host's command in this process (so heap sweeps and traces reach it); the JSON
// document when asked.
inline InProcess run(const std::string& command, const std::vector<std::string>& args, bool json = true) {
    std::vector<std::string> all{command};
    all.insert(all.end(), args.begin(), args.end());
    if (json) all.push_back("--json");
    eqxhost::HostOptions o;
    InProcess r;
    if (eqxhost::parseArguments(all, o, r.error) != eqxhost::Parsed::Run) return r;
    r.code = eqxhost::runHost(o, r.out, r.error);
    if (json && !r.out.empty()) r.doc = eqxhost::Json::parse(r.out);
    return r;
}

// An instance of a dump by its path, or null.
inline const eqxhost::Json* instance(const eqxhost::Json& doc, const std::string& path) {
    for (const auto& i : doc["instances"])
        if (i["path"] == path) return &i;
    return nullptr;
}

// A member of an instance by name, or null.
inline const eqxhost::Json* memberOf(const eqxhost::Json& in, const std::string& name) {
    for (const auto& m : in["members"])
        if (m["name"] == name) return &m;
    return nullptr;
}

}  // namespace hostline
