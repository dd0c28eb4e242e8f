// The configuration, reaction-set and distribution model types as the host meets them: each
// factory's instance holds one reference and answers its description; the derives-from test
// accepts the type's own description in any case, then its generated base's, then the root's,
// and nothing else; the reaction-set model's concentration driver is its own, registered at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "reactions/config/config_models.h"

extern "C" {
ZQ_Container* ARTRXNBASECFGMODELFactory();
ZQ_Container* ARTRXNCFGMODELFactory();
ZQ_Container* ARTRXNBASEMODELFactory();
ZQ_Container* ARTRXNMODELFactory();
ZQ_Container* ARTRXNDISTUNIONFactory();
ZQ_Container* ARTCLSDISTUNIONFactory();
}

namespace {

struct TypeCase {
    const char* name;
    ZQ_Container* (*factory)();
    const char* base;  // the generated base's type name, or null
};

const TypeCase kTypes[] = {
    {"ARTRXNBASECFGMODEL", ARTRXNBASECFGMODELFactory, nullptr},
    {"ARTRXNCFGMODEL", ARTRXNCFGMODELFactory, "ARTRXNBASECFGMODEL"},
    {"ARTRXNBASEMODEL", ARTRXNBASEMODELFactory, nullptr},
    {"ARTRXNMODEL", ARTRXNMODELFactory, "ARTRXNBASEMODEL"},
    {"ARTRXNDISTUNION", ARTRXNDISTUNIONFactory, nullptr},
    {"ARTCLSDISTUNION", ARTCLSDISTUNIONFactory, nullptr},
};

std::string description(const std::string& type) { return "Model " + type + "\tV12"; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(ReactionModelTypes, FactoriesDescriptionsAndDerivation) {
    eqx::Flowsheet::current().reset();
    for (const TypeCase& t : kTypes) {
        SCOPED_TRACE(t.name);
        ZQ_Container* m = t.factory();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->refCount(), 1);
        EXPECT_EQ(std::string(m->ZQ_DefaultDESCRIPTION()), description(t.name));
        EXPECT_EQ(std::string(m->TypeName()), std::string("ZQ_") + t.name);
        EXPECT_TRUE(m->ContainerDerivesFrom(lower(description(t.name)).c_str()));
        EXPECT_TRUE(m->ContainerDerivesFrom("Model GENERICMODEL\tV12"));
        for (const TypeCase& other : kTypes) {
            if (&other == &t) continue;
            const bool base = t.base && std::string(t.base) == other.name;
            EXPECT_EQ(m->ContainerDerivesFrom(description(other.name).c_str()), base) << other.name;
        }
        // the tab is part of the name
        EXPECT_FALSE(m->ContainerDerivesFrom(("Model " + std::string(t.name) + " V12").c_str()));
        m->Release();
    }
    eqx::Flowsheet::current().reset();
}

// The concentration driver is built in place, registers its members at once and takes no
// reference.
TEST(ReactionModelTypes, TheConcentrationDriverIsHeldByValue) {
    eqx::Flowsheet::current().reset();
    auto* m = dynamic_cast<ZQ_ARTRXNMODEL*>(ARTRXNMODELFactory());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->IDRVFORCE.refCount(), 0);
    std::vector<std::string> names;
    for (const auto& r : m->IDRVFORCE.registrations()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ComponentList", "DRVFORCE", "ICFG", "IRXNCFGMODEL", "MW", "P", "RHO",
                                               "Z", "IRXNCFG"}));
    m->Release();
    eqx::Flowsheet::current().reset();
}

}  // namespace
