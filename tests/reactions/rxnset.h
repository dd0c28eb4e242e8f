#pragma once
// One reaction set in the test block RXNSETHOST, described as the host's command line: the
// configuration structure RS1 with its tables and records, and the block's settings. Unless a
// set says otherwise, the flowsheet knows the components A, B, C and D and the block's own
// list is A, B, C, so that a reaction with D among its species is off in the block.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "eqxcore/heap.h"
#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "support/host_line.h"

namespace rxnset {

const std::string kBin = VESSMOD_BIN_DIR;
const std::string kLibrary = kBin + "/librxnsethost.so";

// One reaction: name, phase, kinetic class number, reactants and products with their
// coefficients (-1 and +1).
struct Reaction {
    std::string name;
    std::string phase;
    std::vector<std::string> reactants;
    std::vector<std::string> products;
};

struct ReactionSet {
    std::string block = "RXNSETHOST";       // or another type with IRXNCFG, e.g. ARTRXNCFGMODEL
    std::vector<Reaction> reactions;
    std::string kineticClass = "PowerLaw";  // ACTIVECLS(1); every reaction is of class 1
    std::string propOption;                 // RS1.PROPOPTION, unset when empty
    std::string heat;                       // RS1.CALCHEATOFREACTION, unset when empty
    std::vector<std::string> unlisted;      // reactions no position of RXNLIST names
    std::vector<std::string> extra;         // further settings, "--option NAME=VALUE" words
    std::string reference = "RS1";          // the block's IRXNCFG, unset when empty
    // The flowsheet's components and the block's own list (the flowsheet's when empty).
    std::vector<std::string> components{"A", "B", "C", "D"};
    std::vector<std::string> blockComponents{"A", "B", "C"};
    // The concentration types, (phase, basis) each; every reaction and the class use the first.
    std::vector<std::pair<std::string, std::string>> concTypes{{"Liquid", "Molarity"}};
};

inline std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& i : items) s += (s.empty() ? "" : ",") + i;
    return s;
}

// The host's arguments after the command: block, library, components, structure, settings.
inline std::vector<std::string> arguments(const ReactionSet& set) {
    std::vector<std::string> a{set.block, "--library", kLibrary, "--components", joined(set.components),
                               "--structure", "RS1=ARTRXNCFG"};
    auto opt = [&](const std::string& name, const std::string& value) {
        a.push_back("--option");
        a.push_back(name + "=" + value);
    };
    auto val = [&](const std::string& name, const std::string& value) {
        a.push_back("--value");
        a.push_back(name + "=" + value);
    };
    if (!set.blockComponents.empty()) val("ComponentList", joined(set.blockComponents));
    if (!set.reference.empty()) opt("IRXNCFG", set.reference);
    std::vector<std::string> names;
    for (const auto& r : set.reactions) names.push_back(r.name);
    if (!names.empty()) val("RS1.RXNSET", joined(names));
    val("RS1.NCLS", "1");
    opt("RS1.ACTIVECLS(1)", set.kineticClass);
    if (!set.concTypes.empty()) val("RS1.NCONCTYPE", std::to_string(set.concTypes.size()));
    for (std::size_t k = 0; k < set.concTypes.size(); ++k) {
        const std::string type = std::to_string(k + 1);
        opt("RS1.ACTIVECONCTYPE(" + type + ",1)", set.concTypes[k].first);
        opt("RS1.ACTIVECONCTYPE(" + type + ",2)", set.concTypes[k].second);
    }
    val("RS1.CLSCONCTYPE(1)", "1");
    val("RS1.RXNACTDEF", "CAT");
    val("RS1.RXNACT(CAT)", "0.8");
    int position = 0;
    for (const auto& r : set.reactions) {
        bool listed = true;
        for (const auto& u : set.unlisted) listed = listed && u != r.name;
        ++position;
        if (listed) opt("RS1.RXNLIST(" + std::to_string(position) + ")", r.name);
        val("RS1.RXNCLS(" + r.name + ",1)", "1");
        val("RS1.RXNCLS(" + r.name + ",2)", "1");
        val("RS1.RXNCONCTYPE(" + r.name + ")", "1");
        val("RS1.ACTIVEACT(" + r.name + ")", "CAT");
        const std::string rec = "RS1.RXNPARAM(" + r.name + ").";
        opt(rec + "PHASE", r.phase);
        val(rec + "REACTANTS", joined(r.reactants));
        val(rec + "PRODUCTS", joined(r.products));
        for (const auto& c : r.reactants) {
            val("RS1.CSTOICH(" + r.phase + "," + c + ").ACTIVERXN", r.name);
            val("RS1.CSTOICH(" + r.phase + "," + c + ").COEF(" + r.name + ")", "-1");
        }
        for (const auto& c : r.products) {
            val("RS1.CSTOICH(" + r.phase + "," + c + ").ACTIVERXN", r.name);
            val("RS1.CSTOICH(" + r.phase + "," + c + ").COEF(" + r.name + ")", "1");
        }
    }
    if (!set.propOption.empty()) opt("RS1.PROPOPTION", set.propOption);
    if (!set.heat.empty()) opt("RS1.CALCHEATOFREACTION", set.heat);
    for (const auto& e : set.extra) a.push_back(e);
    return a;
}

inline std::string commandLine(const std::string& command, const ReactionSet& set) {
    return hostline::quoted(command, arguments(set));
}

using Result = hostline::InProcess;
inline Result run(const std::string& command, const ReactionSet& set, bool json = true) {
    return hostline::run(command, arguments(set), json);
}
using hostline::instance;
using hostline::memberOf;

// The element keys of an array member.
inline std::vector<std::string> elements(const eqxhost::Json& in, const std::string& name) {
    std::vector<std::string> keys;
    if (const eqxhost::Json* m = memberOf(in, name))
        for (const auto& k : (*m)["elements"]) keys.push_back(k.get<std::string>());
    return keys;
}

// Every framework allocation of a run refused in turn: the run either fails with a message or
// prints exactly what an undisturbed run prints, and nothing is left on the heap.
inline void expectRefusedAllocationsHarmless(const ReactionSet& set, bool json = true) {
    hostline::expectRefusedAllocationsHarmless("dump", arguments(set), json);
}

// A reaction set of a liquid reaction A -> B and, with two phases, a vapour reaction B -> C.
inline ReactionSet basic(int phases) {
    ReactionSet s;
    if (phases >= 1) s.reactions.push_back({"R1", "Liquid", {"A"}, {"B"}});
    if (phases >= 2) s.reactions.push_back({"R2", "Vapor", {"B"}, {"C"}});
    return s;
}

}  // namespace rxnset
