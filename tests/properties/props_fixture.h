#pragma once
// Drives the property and flash sub-models as the host does: an instance from its exported factory,
// settings, then the framework's build (assignment sweeps, counting, emission).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "eqxcore/evaluator.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/procedure.h"
#include "properties/property_models.h"

extern "C" {
ZQ_Container* PROPS_VAPORFactory();
ZQ_Container* PROPS_LIQUIDFactory();
ZQ_Container* PROPS_SOLIDFactory();
ZQ_Container* PROPS_LWEFactory();
ZQ_Container* PROPS_FLASH2Factory();
}

namespace propstest {

// The group base the tests pin, so that a group reads as base + offset.
constexpr int kBase = 500;

inline ZQ_Container* create(const std::string& type) {
    if (type == "PROPS_VAPOR") return PROPS_VAPORFactory();
    if (type == "PROPS_LIQUID") return PROPS_LIQUIDFactory();
    if (type == "PROPS_SOLID") return PROPS_SOLIDFactory();
    if (type == "PROPS_LWE") return PROPS_LWEFactory();
    if (type == "PROPS_FLASH2") return PROPS_FLASH2Factory();
    return nullptr;
}

// One configuration: type, component list, flowsheet globals and user values of members.
struct Config {
    std::string type;
    std::vector<std::string> components;
    std::vector<std::pair<std::string, std::string>> globals;
    std::vector<std::pair<std::string, std::string>> members;
    std::string segments;  // component-list option SEGMENTS, items separated by commas
};

// One registered member as "NAME TYPE description", the type as the member table writes it
// (Global<T> for a global link, ARRAY_S<T> for an array) and "-" for no description.
inline std::string memberLine(const ZQ_Container::Registration& r) {
    std::string type = r.member->TypeName();
    if (r.member->memberKind() == ZQ_MemberKind::Global) type = "Global<" + type + ">";
    if (r.member->memberKind() == ZQ_MemberKind::Array) type = "ARRAY_S<" + type + ">";
    return r.name + " " + type + " " + (r.hasDescription ? r.description : "-");
}

class PropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eqx::Flowsheet::current().reset();
        eqx::Flowsheet::current().checkEquationNames = true;  // one name, one statement
    }
    void TearDown() override {
        if (model) model->Release();
        model = nullptr;
        eqx::Flowsheet::current().reset();
    }

    ZQ_ModelType& m() { return *dynamic_cast<ZQ_ModelType*>(model); }

    template <class T>
    T& as() { return *dynamic_cast<T*>(model); }

    // Creates and builds; returns the build status.
    int run(const Config& c) {
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.setComponents(c.components);
        if (!c.segments.empty()) {
            ZQ_SetValue s(ZQ_VK_SET | ZQ_VK_TEXT);
            std::size_t from = 0;
            while (from <= c.segments.size()) {
                std::size_t to = c.segments.find(',', from);
                if (to == std::string::npos) to = c.segments.size();
                s.addText(c.segments.substr(from, to - from));
                from = to + 1;
            }
            fs.setComponentOption("SEGMENTS", SUValue(s));
        }
        for (const auto& [name, value] : c.globals) fs.presetGlobal(name, SUValue(value));
        model = create(c.type);
        if (!model) return -100;
        for (const auto& [name, value] : c.members) {
            auto* member = dynamic_cast<ZQ_VarParamProp*>(model->FindMember(name.c_str()));
            if (!member || member->AssignUser(SUValue(value)) < 0) return -101;
        }
        build.addBlock(model);
        build.pinGroupBase("", kBase);
        return build.run();
    }

    // Counts and emits again with the members as they stand now; the count, which emission
    // must repeat.
    int countAndEmit() {
        m().resetCounting();
        ZQ_ModelType::m_stLastGroup = kBase;
        const int counted = m().SetUpEquations();
        std::vector<long long> rows(4096), cols(4096);
        long long *r = rows.data(), *c = cols.data();
        m().clearEquations();
        EXPECT_EQ(m().JacPattern(r, c, nullptr), counted);
        return counted;
    }

    // Every emitted equation in order.
    std::vector<const eqx::Equation*> equations() {
        std::vector<const eqx::Equation*> out;
        for (const auto& slot : m().equations()) out.push_back(&slot.then);
        return out;
    }

    ZQ_Container* model = nullptr;
    eqx::Build build;
};

}  // namespace propstest
