// The frames of the generalised-LHHW adsorption and rate models and the equilibrium rate
// model: factories, descriptions, the derives-from test, members registered in their order
// with their kinds and descriptions, and the exported data.

#include <algorithm>

#include "kinetics/rate_fixture.h"

extern "C" {
// Each of the three types exports a two-int compatibility record, a _JacData character array and a
// property-info function; declared with C linkage to match the exported names.
extern const int _CompatibilityGLHHWCLSDIST[2];
extern const int _CompatibilityGLHHWRXNRATE[2];
extern const int _CompatibilityEQUILRXNRATE[2];
extern const char _JacDataGLHHWCLSDIST[];
extern const char _JacDataGLHHWRXNRATE[];
extern const char _JacDataEQUILRXNRATE[];
void* GLHHWCLSDISTPropertyInfo();
void* GLHHWRXNRATEPropertyInfo();
void* EQUILRXNRATEPropertyInfo();
}

namespace ratetest {
namespace {

using Names = std::vector<std::string>;

// One expected model type: its name, its factory, its members in registration order and the
// descriptions to check.
struct TypeCase {
    const char* type;
    ZQ_Container* (*factory)();
    Names members;                                // after the component list, in order
    // Only these members' descriptions are compared. An empty text expects a member without a
    // description, since the test maps hasDescription false to "".
    std::vector<std::pair<std::string, std::string>> described;  // (member, description)
};

// Members that GLHHWRXNRATE registers as one stretch, spliced between its constants and its own
// members.
const Names kRateLinks{"CATEFF", "CLSDIST", "DRVFORCE", "DRVFORCETERM", "DRVFORCETERMREV", "HOLDUP", "ICFG", "ICLS",
                       "IRXN", "IRXNCFGMODEL", "IRXNCONCTYPE", "ISUBCLS", "K", "KEQ", "KREV", "LNKEQ", "MW", "P",
                       "RATE", "RHO", "T", "Z"};

// Joins the lists in order and keeps duplicates, so the result can be compared with the
// registration order as a whole.
Names concat(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The full member lists are compared exactly, with ComponentList expected first, so any insertion
// or reordering of a registration fails the test.
const TypeCase kTypes[] = {
    {"GLHHWCLSDIST",
     &GLHHWCLSDISTFactory,
     {"BAR_TO_N_M2", "C_TO_K", "CATEFF", "DRVFORCE", "HOLDUP", "ICFG", "ICLS", "IRXNCFGMODEL", "MW", "P", "RHO", "T",
      "Z", "IRXNCFG", "ISUBCLS", "ICLSCONCTYPE", "ADSTERMSET", "ACTIVECOMPS", "CONCUSER", "LNKADS", "KADS",
      "ADSEXPRESS", "ADSSCALE", "KADTERMSCALE", "ADSCOMPDRVFORCETERM"},
     {{"ICLSCONCTYPE", "ART internal parameter; do not modify."},
      {"ADSTERMSET", "Set for adsorption terms"},
      {"CONCUSER", "Concentration is user-specified units"},
      {"ADSSCALE", "Scaling factor for the adsorption expression"},
      {"KADTERMSCALE", "Scaling factor for kadterm"},
      {"ADSEXPRESS", ""}}},
    {"GLHHWRXNRATE",
     &GLHHWRXNRATEFactory,
     concat({{"BAR_TO_N_M2", "C_TO_K", "HR_TO_S", "R"},
             kRateLinks,
             {"IRXNCFG", "DFC", "DFCREV", "COMPDRVFORCETERM", "COMPDRVFORCETERMREV", "ACTIVECOMPS", "CONCUSER",
              "DRVSCALE", "ZQ_EQUILCALC_SET1", "EQUILCALC"}}),
     {{"R", "Ideal gas constant (kJ/kmol/k)"},
      {"DFC", "Driving force constant for forward reaction"},
      {"DFCREV", "Driving force constant for reverse reaction"},
      {"COMPDRVFORCETERM", "Driving force contribution of a component"},
      {"COMPDRVFORCETERMREV", "Reverse driving force contribution of a component"},
      {"CONCUSER", "Concentration in user-specified units"},
      {"DRVSCALE", "Scaling factor for driving force"},
      {"EQUILCALC", ""}}},
    {"EQUILRXNRATE",
     &EQUILRXNRATEFactory,
     {"CLSDIST", "DRVFORCE", "ICFG", "ICLS", "IRXN", "IRXNCFGMODEL", "IRXNCONCTYPE", "ISUBCLS", "KEQ", "LNKEQ", "MW",
      "P", "RATE", "T", "Z", "IRXNCFG", "P_REF", "EPS", "ZEQ", "FUGA_COEFF_VAP", "FUGA_COEFF_LIQ", "A", "GAMMA",
      "ACTIVECOMPS", "COMPDRVFORCETERM", "CONCUSER", "EQUILCALC", "CONCPROD", "SOLMODE"},
     {{"COMPDRVFORCETERM", "Driving force contribution of a component"},
      {"CONCUSER", "Concentration in user-specified units"},
      {"SOLMODE", ""}}},
};

TEST_F(RateTest, FactoriesDescriptionsAndMembersInTheirOrder) {
    eqx::Flowsheet::current().setComponents({"A", "B"});
    for (const TypeCase& t : kTypes) {
        SCOPED_TRACE(t.type);
        ZQ_Container* c = t.factory();
        ASSERT_NE(c, nullptr);
        // A new container holds one reference, which the Release at the loop's end gives back.
        EXPECT_EQ(c->refCount(), 1);
        // The derives-from test takes the lowercased description as a match, so the comparison
        // ignores case. It also matches the generic model's description but not the bare type
        // name.
        const std::string description = std::string("Model ") + t.type + "\tV12";
        EXPECT_EQ(c->ZQ_DefaultDESCRIPTION(), description);
        EXPECT_EQ(c->TypeName(), "ZQ_" + std::string(t.type));
        std::string lower = description;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_TRUE(c->ContainerDerivesFrom(lower.c_str()));
        EXPECT_TRUE(c->ContainerDerivesFrom("Model GENERICMODEL\tV12"));
        EXPECT_FALSE(c->ContainerDerivesFrom(t.type));
        // With the arguments (r, 0, 1), both calls return 0, and the unchanged 7.0 shows neither
        // wrote into the buffer.
        double r[1] = {7.0};
        EXPECT_EQ(c->Residuals(r, 0, 1), 0);
        EXPECT_EQ(c->Jacobian(r, 0, 1), 0);
        EXPECT_EQ(r[0], 7.0);
        Names got;
        std::map<std::string, std::string> descriptions;
        for (const auto& reg : c->registrations()) {
            got.push_back(reg.name);
            descriptions[reg.name] = reg.hasDescription ? reg.description : "";
            // Every registration has direction 0 and the flag clear, and it belongs to this
            // container.
            EXPECT_EQ(reg.direction, 0) << reg.name;
            EXPECT_FALSE(reg.flag) << reg.name;
            EXPECT_EQ(reg.member->container(), c) << reg.name;
        }
        EXPECT_EQ(got, concat({{"ComponentList"}, t.members}));
        for (const auto& [member, text] : t.described) EXPECT_EQ(descriptions[member], text) << member;
        // links and the reference are registered in their own forms
        EXPECT_NE(dynamic_cast<ZQ_ExternalBase*>(c->FindMember("ICFG")), nullptr);
        EXPECT_NE(dynamic_cast<ZQ_GlobalStructureRefBase*>(c->FindMember("IRXNCFG")), nullptr);
        c->Release();
    }
}

// The equilibrium model's EQUILCALC is a member of its own, built registered and without an
// owner; the generalised-LHHW rate's is an array element.
TEST_F(RateTest, EquilibriumConstantSubModelsOfBothRateModels) {
    eqx::Flowsheet::current().setComponents({"A", "B"});
    // Built directly rather than through its factory, which shows EQUILCALC is registered with its
    // KEQ link even before it has any owner.
    ZQ_EQUILRXNRATE e(true, nullptr);
    EXPECT_EQ(e.EQUILCALC.owner(), nullptr);
    EXPECT_FALSE(e.EQUILCALC.registrations().empty());
    EXPECT_NE(dynamic_cast<ZQ_ExternalBase*>(e.EQUILCALC.FindMember("KEQ")), nullptr);
    ZQ_GLHHWRXNRATE g(true, nullptr);
    // The GLHHW rate model's EQUILCALC is an array with no elements right after construction.
    EXPECT_TRUE(g.EQUILCALC.elements().empty());
}

// All three compatibility records read 6, 0, and each _JacData array is non-empty. Each
// property-info call returns the same non-null pointer on every call, and its first pointer-sized
// word is null.
TEST(RateExports, CompatibilityRecordsAndPropertyInfo) {
    for (const int* c : {_CompatibilityGLHHWCLSDIST, _CompatibilityGLHHWRXNRATE, _CompatibilityEQUILRXNRATE}) {
        EXPECT_EQ(c[0], 6);
        EXPECT_EQ(c[1], 0);
    }
    for (const char* j : {_JacDataGLHHWCLSDIST, _JacDataGLHHWRXNRATE, _JacDataEQUILRXNRATE}) EXPECT_NE(j[0], '\0');
    std::vector<void*> infos;
    for (auto* info : {&GLHHWCLSDISTPropertyInfo, &GLHHWRXNRATEPropertyInfo, &EQUILRXNRATEPropertyInfo}) {
        void* p = info();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, info());
        EXPECT_EQ(*static_cast<void**>(p), nullptr);
        infos.push_back(p);
    }
    // After sorting, unique removing nothing proves the three types' property-info blocks are
    // distinct.
    std::sort(infos.begin(), infos.end());
    EXPECT_EQ(std::unique(infos.begin(), infos.end()), infos.end());
}

}  // namespace
}  // namespace ratetest
