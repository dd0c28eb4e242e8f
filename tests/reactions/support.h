#pragma once
// Reaction sets for the concentration, equilibrium-constant and heat-of-reaction sub-models,
// over components the stand-in routines know, and the parts of a dump or an evaluation that
// their tests read.

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "reactions/rxnset.h"

namespace support {

using rxnset::ReactionSet;
using Json = eqxhost::Json;

// WATER, METHANOL and ETHANOL in the flowsheet and the block; R1 (liquid, METHANOL -> ETHANOL)
// and R2 (vapour, ETHANOL -> WATER), so that both phases are active; no concentration type.
inline ReactionSet liquidAndVapour() {
    ReactionSet s;
    s.components = {"WATER", "METHANOL", "ETHANOL"};
    s.blockComponents.clear();
    s.reactions = {{"R1", "Liquid", {"METHANOL"}, {"ETHANOL"}}, {"R2", "Vapor", {"ETHANOL"}, {"WATER"}}};
    s.concTypes.clear();
    return s;
}

// One equilibrium-constant sub-model in KEQHOST: R1 (vapour, METHANOL -> ETHANOL over the
// given components), reversible with automatic reverse parameters, so that its record holds
// the temperature approach and the correlation coefficients.
inline ReactionSet equilibrium(std::vector<std::string> components, const std::string& method, const std::string& ions,
                               const std::string& propOption = "") {
    ReactionSet s;
    s.block = "KEQHOST";
    s.components = std::move(components);
    s.blockComponents.clear();
    s.reactions = {{"R1", "Vapor", {"METHANOL"}, {"ETHANOL"}}};
    s.concTypes.clear();
    s.propOption = propOption;
    s.extra = {"--option", "IRXN=R1", "--option", "RS1.RXNPARAM(R1).REVERSIBLE=Yes", "--option",
               "RS1.RXNPARAM(R1).KEQMETHOD=" + method, "--option", "RS1.RXNPARAM(R1).HASIONS=" + ions};
    return s;
}

inline bool iequal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The statement number of an equation named "ZQ_Eqn<n>" (with or without a procedure's
// suffix), 0 for a labelled one.
inline int statementOf(const std::string& name) {
    if (!name.starts_with("ZQ_Eqn")) return 0;
    return std::atoi(name.c_str() + 6);
}

// Appends "--value NAME=VALUE" (or another flag) for each setting.
inline void add(ReactionSet& s, const char* flag, std::initializer_list<std::string> settings) {
    for (const auto& v : settings) {
        s.extra.push_back(flag);
        s.extra.push_back(v);
    }
}

// The readable dump of the instances whose paths start with one of the prefixes (the empty
// prefix stands for the block itself), with the messages and the system counts.
inline std::string filteredText(const Json& doc, const std::vector<std::string>& prefixes) {
    Json d = doc;
    Json kept = Json::array();
    for (const auto& in : doc["instances"]) {
        const std::string path = in["path"].get<std::string>();
        for (const auto& p : prefixes)
            if (p.empty() ? path.empty() : path.starts_with(p)) {
                kept.push_back(in);
                break;
            }
    }
    d["instances"] = kept;
    return eqxhost::dumpText(d);
}

// The counts of an instance: {"equations", "nonzeros", "local"}.
inline const Json& counts(const Json& doc, const std::string& path) {
    static const Json none;
    const Json* in = rxnset::instance(doc, path);
    EXPECT_NE(in, nullptr) << path;
    return in ? (*in)["counts"] : none;
}

// Emission wrote what counting found, on every instance.
inline void expectCountsAgree(const Json& doc) {
    for (const auto& in : doc["instances"])
        EXPECT_EQ(in["counts"]["equations"], in["counts"]["local"]) << in["path"];
    for (const auto& m : doc["messages"]) {
        const std::string text = m.get<std::string>();
        EXPECT_EQ(text.find("counting"), std::string::npos) << text;
    }
}

// The residuals of an evaluation by "path name", in equation order.
inline std::map<std::string, std::vector<double>> residuals(const Json& eval) {
    std::map<std::string, std::vector<double>> out;
    for (const auto& e : eval["residuals"])
        out[e["path"].get<std::string>() + " " + e["name"].get<std::string>()].push_back(e["value"].get<double>());
    return out;
}

}  // namespace support
