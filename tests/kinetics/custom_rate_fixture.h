#pragma once
// One reaction of class "Custom", R1 in the configuration RS1 (by default a liquid reaction
// WATER -> METHANOL over the components WATER, METHANOL, ETHANOL), and two ways to build its
// rate model:
//   - inside the test, in the test holder CRHOST (library testmodel), which owns what the rate
//     model's links reach and holds it as CUSTOM(1), so that a test can reach every object;
//   - through the host, in the reaction-set test block RXNSETHOST, where the rate model is
//     IRXNMODEL(1).RXNDIST(R1).CUSTOM(1).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "eqxhost/paths.h"
#include "reactions/config/config_models.h"
#include "support/cr_host.h"
#include "support/host_line.h"

extern "C" {
ZQ_Container* CRHOSTFactory();
ZQ_Container* ARTRXNCFGFactory();
ZQ_Container* CUSTOMRXNRATEFactory();
}

namespace crtest {

using Settings = std::vector<std::pair<std::string, std::string>>;

struct CustomVar {
    std::string name, type, phase, comp;
};

// The reaction, as settings on the configuration.
struct Reaction {
    std::vector<std::string> components{"WATER", "METHANOL", "ETHANOL"};
    std::string cls = "Custom";
    std::string phase = "Liquid";
    std::string basis = "Molarity";  // of the reaction and of its concentration type
    Settings active;                 // forward active components and their exponents
    Settings reverse;                // reverse active components and their exponents
    std::vector<CustomVar> vars;
    Settings record;  // further settings on RXNPARAM(R1), relative to it
    Settings config;  // further settings on RS1, relative to it
    Settings block;   // settings on the block, relative to the place of the reaction-set members
};

inline std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& i : items) s += (s.empty() ? "" : ",") + i;
    return s;
}

// Every setting of the configuration, with paths from the block ("RS1. ...").
inline Settings configuration(const Reaction& r) {
    Settings s;
    auto cfg = [&](const std::string& path, const std::string& value) { s.emplace_back("RS1." + path, value); };
    const std::string rec = "RXNPARAM(R1).";
    cfg("RXNSET", "R1");
    cfg("NCLS", "1");
    cfg("ACTIVECLS(1)", r.cls);
    cfg("NCONCTYPE", "1");
    cfg("ACTIVECONCTYPE(1,1)", r.phase);
    cfg("ACTIVECONCTYPE(1,2)", r.basis);
    cfg("RXNLIST(1)", "R1");
    cfg("RXNCLS(R1,1)", "1");
    cfg("RXNCLS(R1,2)", "1");
    cfg("RXNCONCTYPE(R1)", "1");
    cfg("CLSCONCTYPE(1)", "1");
    cfg("RXNACTDEF", "CAT");
    cfg("RXNACT(CAT)", "1");
    cfg("ACTIVEACT(R1)", "CAT");
    cfg("CALCHEATOFREACTION", "No");
    cfg(rec + "PHASE", r.phase);
    cfg(rec + "CBASIS", r.basis);
    cfg(rec + "REACTANTS", "WATER");
    cfg(rec + "PRODUCTS", "METHANOL");
    for (const char* c : {"WATER", "METHANOL"}) cfg("CSTOICH(" + r.phase + "," + c + ").ACTIVERXN", "R1");
    cfg("CSTOICH(" + r.phase + ",WATER).COEF(R1)", "-1");
    cfg("CSTOICH(" + r.phase + ",METHANOL).COEF(R1)", "1");
    std::vector<std::string> names;
    for (const auto& [c, e] : r.active) names.push_back(c);
    if (!names.empty()) cfg(rec + "ACTIVECOMPS", joined(names));
    for (const auto& [c, e] : r.active) cfg(rec + "EXPONENT(" + c + ")", e);
    names.clear();
    for (const auto& [c, e] : r.reverse) names.push_back(c);
    if (!names.empty()) {
        cfg(rec + "REVERSIBLE", "Yes");
        cfg(rec + "REVPARAMCALC", "User-Specified");
        cfg(rec + "ACTIVECOMPSREV", joined(names));
    }
    for (const auto& [c, e] : r.reverse) cfg(rec + "EXPONENTREV(" + c + ")", e);
    names.clear();
    for (const auto& v : r.vars) names.push_back(v.name);
    if (!names.empty()) cfg(rec + "CUSTOM(1).VARNAMELIST", joined(names));
    for (const auto& v : r.vars) {
        const std::string var = rec + "CUSTOM(1).CUSTOMVARS(" + v.name + ").";
        cfg(var + "VARTYPE", v.type);
        if (!v.phase.empty()) cfg(var + "VARPHASE", v.phase);
        if (!v.comp.empty()) cfg(var + "VARCOMP", v.comp);
    }
    for (const auto& [path, value] : r.record) cfg(rec + path, value);
    for (const auto& [path, value] : r.config) cfg(path, value);
    return s;
}

// ---- through the host: RXNSETHOST --------------------------------------------------------------

const std::string kBin = VESSMOD_BIN_DIR;
const std::string kRate = "IRXNMODEL(1).RXNDIST(R1).CUSTOM(1)";

// The host's arguments after the command. Block settings go below IRXNMODEL(1), where the
// reaction-set model keeps the members the rate model's links reach ("T", "DRVFORCE(1).CONC(A)"),
// or, starting with "CUSTOM(1).", on the rate model itself.
inline std::vector<std::string> hostArguments(const Reaction& r) {
    std::vector<std::string> a{"RXNSETHOST", "--library", kBin + "/librxnsethost.so", "--components",
                               joined(r.components), "--structure", "RS1=ARTRXNCFG", "--option", "IRXNCFG=RS1"};
    for (const auto& [path, value] : configuration(r)) a.insert(a.end(), {"--value", path + "=" + value});
    for (const auto& [path, value] : r.block) {
        const bool own = path.rfind("CUSTOM(1).", 0) == 0;
        const std::string full = own ? "IRXNMODEL(1).RXNDIST(R1)." + path : "IRXNMODEL(1)." + path;
        a.insert(a.end(), {"--value", full + "=" + value});
    }
    return a;
}

// Every request of a custom record: each kind of variable that sets a flag, in each phase.
inline std::vector<CustomVar> everyRequest() {
    return {{"PS", "Saturation Pressure", "", ""}, {"PA", "Partial Pressure", "", "WATER"},
            {"FL", "Fugacity", "Liquid", "WATER"}, {"G1", "Mole-Gamma", "Liquid1", "METHANOL"},
            {"H2", "pH", "Liquid2", ""},           {"XS", "Mole Fraction", "Liquid+Solid", "ETHANOL"}};
}

inline std::string hostLine(const std::string& command, const Reaction& r) {
    return hostline::quoted(command, hostArguments(r));
}

using RunResult = hostline::InProcess;
inline RunResult runHost(const std::string& command, const Reaction& r, bool json = true) {
    return hostline::run(command, hostArguments(r), json);
}
using hostline::instance;
using hostline::memberOf;

// ---- inside the test: CRHOST -------------------------------------------------------------------

constexpr int kBase = 800;

class CustomRateTest : public ::testing::Test {
protected:
    void SetUp() override { eqx::Flowsheet::current().reset(); }
    void TearDown() override {
        if (block) block->Release();
        if (cfg) cfg->Release();
        block = cfg = nullptr;
        eqx::Flowsheet::current().reset();
    }

    // Creates the configuration and the holder, applies the settings as soon as their paths
    // exist (block settings relative to the holder), and builds. The build's status, or -100
    // when a setting could not be made.
    int run(const Reaction& r) {
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.setComponents(r.components);
        cfg = ARTRXNCFGFactory();
        block = CRHOSTFactory();
        if (!cfg || !block) return -100;
        fs.registerStructure("RS1", dynamic_cast<ZQ_ModelType*>(cfg));
        build.addBlock(block);
        build.pinGroupBase("CUSTOM(1)", kBase);
        Settings all{{"IRXNCFG", "RS1"}, {"IRXN", "R1"}};
        for (const auto& s : configuration(r)) all.push_back(s);
        for (const auto& s : r.block) all.push_back(s);
        std::vector<bool> applied(all.size(), false);
        for (int round = 0; round < 8; ++round) {
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (applied[i]) continue;
                std::string error;
                if (!eqxhost::resolvePath(block, all[i].first, error)) continue;
                const eqxhost::Setting s{eqxhost::Setting::Value, all[i].first, all[i].second};
                EXPECT_EQ(eqxhost::applySetting(block, s, error), 0) << all[i].first << ": " << error;
                applied[i] = true;
            }
            build.sweep();
        }
        for (std::size_t i = 0; i < applied.size(); ++i)
            if (!applied[i]) {
                ADD_FAILURE() << "no member " << all[i].first;
                return -100;
            }
        return build.run();
    }

    CR_HOST& host() { return *dynamic_cast<CR_HOST*>(block); }
    ZQ_CUSTOMRXNRATE& rate() { return *frame::find(host().CUSTOM, 1); }
    ZQ_ARTRXNPARAMUNION& record() { return *rxcfg::reactionRecord(rate()); }
    ZQ_CUSTOMRXNPARAM* customRecord() { return frame::find(record().CUSTOM, 1); }

    const eqx::Instance& instance() {
        for (const auto& in : build.instances())
            if (in.object == &rate()) return in;
        ADD_FAILURE() << "the rate model is no instance of the build";
        return build.instances().front();
    }
    // The names of the emitted equations, each run of one name once.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& slot : rate().equations())
            if (out.empty() || out.back() != slot.then.name) out.push_back(slot.then.name);
        return out;
    }
    // The two passes once more on the rate model, as the build runs them.
    int countAgain() {
        rate().resetCounting();
        ZQ_ModelType::m_stLastGroup = kBase;
        return rate().SetUpEquations();
    }
    int emitAgain() {
        ZQ_CUSTOMRXNRATE& m = rate();
        const auto entries = static_cast<std::size_t>(m.tally().nonZeroCalls + m.m_nNonZeros);
        rows.assign(entries, -1);
        cols.assign(entries, -1);
        long long* r = rows.data();
        long long* c = cols.data();
        m.clearEquations();
        m.setPatternWindow(r, r + entries, 0);
        return m.JacPattern(r, c, nullptr);
    }
    std::string messages() const {
        std::string text;
        for (const auto& m : eqx::Flowsheet::current().messages()) text += m + "\n";
        return text;
    }

    ZQ_Container* block = nullptr;
    ZQ_Container* cfg = nullptr;
    eqx::Build build;
    std::vector<long long> rows, cols;
};

}  // namespace crtest
