#pragma once
// Builds reaction-set configurations as the host does: a structure from its exported
// factory, host values set on members as soon as their paths exist (records appear only
// after the sweeps that size them), and the framework's build.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/paths.h"
#include "reactions/config/structures.h"

extern "C" {
ZQ_Container* ARTRXNATTRDEFFactory();
ZQ_Container* RXNCLSDEFSTRUCTFactory();
ZQ_Container* ARTRXNBASECFGFactory();
ZQ_Container* ARTRXNCFGFactory();
ZQ_Container* ARTRXNPARAMUNIONFactory();
ZQ_Container* POWERLAWRXNPARAMFactory();
ZQ_Container* GLHHWRXNPARAMFactory();
ZQ_Container* LHHWRXNPARAMFactory();
ZQ_Container* ADSPARAMFactory();
ZQ_Container* ARTCLSPARAMUNIONFactory();
ZQ_Container* GLHHWCLSPARAMFactory();
ZQ_Container* EQUILRXNPARAMFactory();
ZQ_Container* EQUILCLSPARAMFactory();
ZQ_Container* CUSTOMRXNPARAMFactory();
ZQ_Container* CUSTOMVARSTRUCTFactory();
ZQ_Container* CSTOICHPARAMFactory();
}

namespace rxtest {

using Names = std::vector<std::string>;
// (path, value) pairs, as the host's --option and --value take them.
using Settings = std::vector<std::pair<std::string, std::string>>;

inline Names registeredNames(const ZQ_Container& c) {
    Names out;
    for (const auto& r : c.registrations()) out.push_back(r.name);
    return out;
}

inline Names items(const ZQ_Set& s) { return s.contents().items(); }

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        eqx::Flowsheet::current().reset();
        eqx::Flowsheet::current().setComponents({"A", "B", "C", "D"});
    }
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) (*it)->Release();
        owned.clear();
        eqx::Flowsheet::current().reset();
    }

    template <class T>
    T* make(ZQ_Container* (*factory)()) {
        T* t = dynamic_cast<T*>(factory());
        EXPECT_NE(t, nullptr);
        if (t) owned.push_back(t);
        return t;
    }

    // Sets what can be set, sweeps, and again, until every setting found its member; then
    // sweeps once more with all of them in place. Fails the test on a setting that never
    // finds its member or does not fit it.
    void configure(ZQ_Container* root, const Settings& settings) {
        build.addBlock(root);
        std::vector<bool> applied(settings.size(), false);
        for (int round = 0; round < 8; ++round) {
            for (std::size_t i = 0; i < settings.size(); ++i) {
                if (applied[i]) continue;
                std::string why;
                if (!eqxhost::resolvePath(root, settings[i].first, why)) continue;
                std::string error;
                ASSERT_EQ(eqxhost::applySetting(root, {eqxhost::Setting::Value, settings[i].first, settings[i].second},
                                                error),
                          0)
                    << error;
                applied[i] = true;
            }
            build.sweep();
        }
        for (std::size_t i = 0; i < settings.size(); ++i) EXPECT_TRUE(applied[i]) << settings[i].first;
    }

    std::vector<ZQ_Container*> owned;
    eqx::Build build;
};

}  // namespace rxtest
