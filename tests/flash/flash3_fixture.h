#pragma once
// Drives the three-phase flash as the host does: an instance from its exported factory,
// settings as user values, then the framework's build (assignment sweeps, counting, emission).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eqxcore/evaluator.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "flash/flash3.h"

extern "C" ZQ_Container* PROPS_FLASH3Factory();

namespace flash3test {

// The group base the tests pin, so that a group reads as base + offset.
constexpr int kBase = 500;

using Settings = std::vector<std::pair<std::string, std::string>>;

// One configuration: component list, flowsheet globals, and user values of members (a set
// member takes a comma-separated list).
struct Config {
    std::vector<std::string> components;
    Settings globals;
    Settings members;
};

inline ZQ_SetValue textSet(const std::string& list) {
    ZQ_SetValue s(ZQ_VK_SET | ZQ_VK_TEXT);
    std::size_t from = 0;
    while (!list.empty() && from <= list.size()) {
        std::size_t to = list.find(',', from);
        if (to == std::string::npos) to = list.size();
        s.addText(list.substr(from, to - from));
        from = to + 1;
    }
    return s;
}

class Flash3Test : public ::testing::Test {
protected:
    void SetUp() override {
        eqx::Flowsheet::current().reset();
        eqx::Flowsheet::current().checkEquationNames = true;  // one name, one statement
    }
    void TearDown() override {
        if (model) model->Release();
        model = nullptr;
        eqx::Flowsheet::current().reset();
        build = eqx::Build{};
    }

    ZQ_PROPS_FLASH3& flash() { return *dynamic_cast<ZQ_PROPS_FLASH3*>(model); }

    // Creates and builds; returns the build status.
    int run(const Config& c) {
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.setComponents(c.components);
        for (const auto& [name, value] : c.globals) fs.presetGlobal(name, SUValue(value));
        model = PROPS_FLASH3Factory();
        if (!model) return -100;
        for (const auto& [name, value] : c.members) {
            auto* member = dynamic_cast<ZQ_VarParamProp*>(model->FindMember(name.c_str()));
            if (!member) return -101;
            const SUValue v = dynamic_cast<ZQ_Set*>(member) ? SUValue(textSet(value)) : SUValue(value);
            if (member->AssignUser(v) < 0) return -102;
        }
        build.addBlock(model);
        build.pinGroupBase("", kBase);
        return build.run();
    }

    // Every emitted equation in order.
    std::vector<const eqx::Equation*> equations() {
        std::vector<const eqx::Equation*> out;
        for (const auto& slot : flash().equations()) out.push_back(&slot.then);
        return out;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const eqx::Equation* e : equations()) out.push_back(e->name);
        return out;
    }

    // One line of every message so far.
    static std::string messages() {
        std::string text;
        for (const auto& s : eqx::Flowsheet::current().messages()) text += s + "\n";
        return text;
    }

    ZQ_Container* model = nullptr;
    eqx::Build build;
};

}  // namespace flash3test
