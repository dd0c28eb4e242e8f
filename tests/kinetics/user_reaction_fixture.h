#pragma once
// Drives the user-kinetics bridge as the host does, inside the test: an instance from an
// exported factory (the bridge alone, or the test host URHOST holding it as USR(1,1)), host
// settings applied as soon as their paths exist, and the framework's build.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/paths.h"
#include "reactions/kinetics/user_reaction.h"

extern "C" {
ZQ_Container* USERREACTIONFactory();
ZQ_Container* URHOSTFactory();
}

namespace urtest {

constexpr int kBase = 700;

// One configuration: components, the component-list option KBASE (absent when empty), host
// settings (options and values by path, relative to the bridge) and whether the test host
// holds the bridge.
struct Config {
    std::vector<std::string> components = {"WATER", "METHANOL"};
    std::string kbase;
    std::vector<std::pair<std::string, std::string>> settings;
    bool held = false;
};

class UserReactionTest : public ::testing::Test {
protected:
    void SetUp() override { eqx::Flowsheet::current().reset(); }
    void TearDown() override {
        if (block) block->Release();
        block = nullptr;
        eqx::Flowsheet::current().reset();
    }

    // Creates, sets and builds; the build's status, or -100 when a setting could not be made.
    int run(const Config& c) {
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.setComponents(c.components);
        if (!c.kbase.empty()) {
            ZQ_SetValue items = ZQ_StrSetValue(nullptr);
            items.addText(c.kbase);
            fs.setComponentOption("KBASE", SUValue(items));
        }
        block = c.held ? URHOSTFactory() : USERREACTIONFactory();
        if (!block) return -100;
        build.addBlock(block);
        if (c.held) build.pinGroupBase("USR(1,1)", kBase);
        else build.pinGroupBase("", kBase);
        const std::string prefix = c.held ? "USR(1,1)." : "";
        std::vector<bool> applied(c.settings.size(), false);
        for (int round = 0; round < 4; ++round) {
            for (std::size_t i = 0; i < c.settings.size(); ++i) {
                if (applied[i]) continue;
                const std::string path = prefix + c.settings[i].first;
                std::string error;
                if (!eqxhost::resolvePath(block, path, error)) continue;
                const eqxhost::Setting s{eqxhost::Setting::Value, path, c.settings[i].second};
                EXPECT_EQ(eqxhost::applySetting(block, s, error), 0) << path << ": " << error;
                applied[i] = true;
            }
            build.sweep();
        }
        for (std::size_t i = 0; i < applied.size(); ++i)
            if (!applied[i]) {
                ADD_FAILURE() << "no member " << c.settings[i].first;
                return -100;
            }
        return build.run();
    }

    // The bridge: the block itself, or the host's USR(1,1).
    ZQ_USERREACTION& ur() {
        if (auto* u = dynamic_cast<ZQ_USERREACTION*>(block)) return *u;
        std::string error;
        return *dynamic_cast<ZQ_USERREACTION*>(eqxhost::resolvePath(block, "USR(1,1)", error));
    }
    const eqx::Instance& instance() {
        for (const auto& in : build.instances())
            if (in.object == &ur()) return in;
        ADD_FAILURE() << "the bridge is no instance of the build";
        return build.instances().front();
    }
    // Every emitted equation of the bridge, in order.
    std::vector<const eqx::Equation*> equations() {
        std::vector<const eqx::Equation*> out;
        for (const auto& slot : ur().equations()) out.push_back(&slot.then);
        return out;
    }
    // The two passes once more on the bridge, as the build runs them (after changes made in
    // place): the count, and the emission's result.
    int countAgain() {
        ur().resetCounting();
        ZQ_ModelType::m_stLastGroup = kBase;
        return ur().SetUpEquations();
    }
    int emitAgain() {
        ZQ_USERREACTION& u = ur();
        const auto entries = static_cast<std::size_t>(u.tally().nonZeroCalls + u.m_nNonZeros);
        rows.assign(entries, -1);
        cols.assign(entries, -1);
        long long* r = rows.data();
        long long* c = cols.data();
        u.clearEquations();
        u.setPatternWindow(r, r + entries, 0);
        return u.JacPattern(r, c, nullptr);
    }
    std::string messages() const {
        std::string text;
        for (const auto& m : eqx::Flowsheet::current().messages()) text += m + "\n";
        return text;
    }

    ZQ_Container* block = nullptr;
    eqx::Build build;
    std::vector<long long> rows, cols;
};

}  // namespace urtest
