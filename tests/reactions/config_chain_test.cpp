// The configuration chain: descriptions and type tests of every configuration structure,
// structure references to the configuration and its base, reference counts, registration
// order, hand-down into a reference that names nothing yet, the family's own type classes,
// and the base configuration's counts and sets.

#include <algorithm>
#include <map>

#include "eqxcore/heap.h"
#include "frame/assignments.h"
#include "reactions/config_fixture.h"

namespace rxtest {
namespace {

// ---- descriptions and type tests ---------------------------------------------------------------

struct TypeRow {
    // The structure name without its "ZQ_" prefix. The test builds both the expected description
    // "Structure NAME\tV12" and the expected TypeName "ZQ_NAME" from it.
    const char* name;
    // A factory returns a new instance with one reference, as the lifetime test checks. Callers
    // that use it directly must Release it.
    ZQ_Container* (*factory)();
    // The other table names this type must accept. Any table name not listed here, other than the
    // type's own, is expected to be rejected. The root GENERICSTRUCTURE is not in the table and is
    // checked separately.
    Names bases;  // generated bases, nearest first
};

// This is a function-local static, so the sixteen rows are built on the first call, and every test
// walks the same table in the same order.
const std::vector<TypeRow>& allTypes() {
    static const std::vector<TypeRow> rows{
        {"ARTRXNATTRDEF", ARTRXNATTRDEFFactory, {}},
        {"RXNCLSDEFSTRUCT", RXNCLSDEFSTRUCTFactory, {"ARTRXNATTRDEF"}},
        {"ARTRXNBASECFG", ARTRXNBASECFGFactory, {"ARTRXNATTRDEF"}},
        {"ARTRXNCFG", ARTRXNCFGFactory, {"ARTRXNBASECFG", "ARTRXNATTRDEF"}},
        {"ARTRXNPARAMUNION", ARTRXNPARAMUNIONFactory, {"RXNCLSDEFSTRUCT", "ARTRXNATTRDEF"}},
        {"POWERLAWRXNPARAM", POWERLAWRXNPARAMFactory, {}},
        {"GLHHWRXNPARAM", GLHHWRXNPARAMFactory, {}},
        {"LHHWRXNPARAM", LHHWRXNPARAMFactory, {}},
        {"ADSPARAM", ADSPARAMFactory, {}},
        {"ARTCLSPARAMUNION", ARTCLSPARAMUNIONFactory, {"RXNCLSDEFSTRUCT", "ARTRXNATTRDEF"}},
        {"GLHHWCLSPARAM", GLHHWCLSPARAMFactory, {"ARTRXNATTRDEF"}},
        {"EQUILRXNPARAM", EQUILRXNPARAMFactory, {}},
        {"EQUILCLSPARAM", EQUILCLSPARAMFactory, {}},
        {"CUSTOMRXNPARAM", CUSTOMRXNPARAMFactory, {}},
        {"CUSTOMVARSTRUCT", CUSTOMVARSTRUCTFactory, {}},
        {"CSTOICHPARAM", CSTOICHPARAMFactory, {}},
    };
    return rows;
}

// For example, description("ADSPARAM") gives "Structure ADSPARAM\tV12". The tab matters, because
// the same text with a space must be rejected.
std::string description(const std::string& name) { return "Structure " + name + "\tV12"; }

// Each char is passed as unsigned char because std::tolower is undefined for negative values other
// than EOF.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Every type answers "Structure NAME<tab>V12", and accepts its own description in any case,
// its generated bases' and the standard root's, and no other type's.
TEST_F(ConfigTest, EveryTypeAcceptsItsOwnDescriptionItsBasesAndTheRootOnly) {
    // Each type is checked against every row. For example, ARTRXNCFG expects true for itself,
    // ARTRXNBASECFG and ARTRXNATTRDEF, and false for the other thirteen.
    for (const TypeRow& t : allTypes()) {
        SCOPED_TRACE(t.name);
        ZQ_Container* c = make<ZQ_Container>(t.factory);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ZQ_DefaultDESCRIPTION(), description(t.name));
        EXPECT_EQ(std::string(c->TypeName()), std::string("ZQ_") + t.name);
        EXPECT_EQ(c->memberKind(), ZQ_MemberKind::Structure);
        for (const TypeRow& other : allTypes()) {
            // A row is accepted when it is the type itself or one of its listed bases.
            const bool expected = other.name == std::string(t.name) ||
                                  std::find(t.bases.begin(), t.bases.end(), other.name) != t.bases.end();
            EXPECT_EQ(c->ContainerDerivesFrom(description(other.name).c_str()), expected) << other.name;
        }
        // The lowercased description is still accepted, so the name comparison ignores case.
        EXPECT_TRUE(c->ContainerDerivesFrom(lower(description(t.name)).c_str()));
        EXPECT_TRUE(c->ContainerDerivesFrom("Structure GENERICSTRUCTURE\tV12"));
        // The same words with a space instead of the tab are rejected, so the separator is
        // compared exactly.
        EXPECT_FALSE(c->ContainerDerivesFrom((std::string("Structure ") + t.name + " V12").c_str()));
        EXPECT_FALSE(c->ContainerDerivesFrom("Structure CHEMISTRY\tV12"));
        // A null description gives false.
        EXPECT_FALSE(c->ContainerDerivesFrom(nullptr));
    }
}

// A reference to the base accepts a configuration; a reference to the configuration accepts
// nothing else; both answer without the framework heap.
TEST_F(ConfigTest, ReferencesAcceptTheirTypeAndWhatDerivesFromIt) {
    // Only the template argument differs between the two references. The earlier test checks which
    // descriptions each type accepts.
    ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNBASECFG> toBase;
    ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNCFG> toCfg;
    // A plain root structure is rejected by the base reference even though every type accepts the
    // root's description.
    ZQ_GENERICSTRUCTURE other(true, nullptr);
    EXPECT_FALSE(toBase.IsStructureOfType(&other));
    EXPECT_FALSE(toBase.IsStructureOfType(nullptr));
    for (const TypeRow& t : allTypes()) {
        SCOPED_TRACE(t.name);
        ZQ_Container* c = make<ZQ_Container>(t.factory);
        const std::string name = t.name;
        // This arms a failure on the next allocation. The flag is still pending after both type
        // tests, which shows that neither test allocated anything.
        eqx::failNthAllocation(1);
        // The base reference accepts the base and the configuration. The configuration reference
        // accepts only the configuration, not its base.
        EXPECT_EQ(toBase.IsStructureOfType(c), name == "ARTRXNBASECFG" || name == "ARTRXNCFG");
        EXPECT_EQ(toCfg.IsStructureOfType(c), name == "ARTRXNCFG");
        EXPECT_TRUE(eqx::allocationFailurePending());
        // Disarming here keeps the next row's make from meeting an armed failure.
        eqx::failNthAllocation(0);
    }
}

// ---- reference counts and lifetime -----------------------------------------------------------

TEST_F(ConfigTest, FactoryInstancesHoldOneReferenceEverythingElseNone) {
    // After every factory instance is released, the live-block count returns to this snapshot, so
    // one Release of a count of 1 frees the instance.
    const eqx::HeapStats before = eqx::heapStats();
    for (const TypeRow& t : allTypes()) {
        ZQ_Container* c = t.factory();
        ASSERT_NE(c, nullptr) << t.name;
        EXPECT_EQ(c->refCount(), 1) << t.name;
        c->Release();
    }
    EXPECT_EQ(eqx::heapStats().liveBlocks, before.liveBlocks);

    auto* cfg = make<ZQ_ARTRXNCFG>(ARTRXNCFGFactory);
    // Setting RXNSET to "R1" and NCLS to "1" fills a RXNPARAM entry keyed "R1" and a CLSPARAM
    // entry keyed 1. Those entries are then checked for a count of zero.
    configure(cfg, {{"RXNSET", "R1"}, {"NCLS", "1"}});
    ASSERT_NE(frame::find(cfg->RXNPARAM, "R1"), nullptr);
    EXPECT_EQ(frame::find(cfg->RXNPARAM, "R1")->refCount(), 0);
    EXPECT_EQ(frame::find(cfg->CLSPARAM, 1)->refCount(), 0);
    // The embedded custom variable holds no reference and reports no owner.
    EXPECT_EQ(cfg->DUMMYCUSTOMVAR.refCount(), 0);
    EXPECT_EQ(cfg->DUMMYCUSTOMVAR.owner(), nullptr);

    ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNCFG> ref;
    // An instance made through the reference starts at count 0, unlike a factory instance. It is
    // therefore freed with delete rather than Release.
    ZQ_ModelType* created = ref.CreateStructure();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->refCount(), 0);
    EXPECT_NE(dynamic_cast<ZQ_ARTRXNCFG*>(created), nullptr);
    // Finding RXNPARAM shows that members are already registered on an instance the reference
    // creates.
    EXPECT_NE(created->FindMember("RXNPARAM"), nullptr);  // registered
    delete created;

    // an allocation that yields nothing gives no instance, and nothing is left behind
    const eqx::HeapStats beforeRefused = eqx::heapStats();
    // With the next allocation refused, both the reference and the factory return null. The
    // live-block count then matches the snapshot, so no partial instance is left behind.
    eqx::failNthAllocation(1);
    EXPECT_EQ(ref.CreateStructure(), nullptr);
    eqx::failNthAllocation(1);
    EXPECT_EQ(ARTRXNCFGFactory(), nullptr);
    eqx::failNthAllocation(0);
    EXPECT_EQ(eqx::heapStats().liveBlocks, beforeRefused.liveBlocks);
}

// ---- registration ------------------------------------------------------------------------------

TEST_F(ConfigTest, TheConfigurationRegistersEachLevelAfterItsBaseHiddenSetsBeforeTheirArrays) {
    auto* cfg = make<ZQ_ARTRXNCFG>(ARTRXNCFGFactory);
    // These are the 31 names of the base level, in registration order. Each hidden set comes just
    // before the array it indexes: ZQ_RXNLIST_SET1 before RXNLIST, and both ZQ_ACTIVECONCTYPE sets
    // before ACTIVECONCTYPE.
    const Names base{"ComponentList",
                     "ACTIVEPHASE",
                     "RXNSET",
                     "CLSSET",
                     "RXNLISTSET",
                     "CONCTYPESET",
                     "NRXN",
                     "NCLS",
                     "NCONCTYPE",
                     "ARTVERSION",
                     "CSTOICH",
                     "ZQ_RXNLIST_SET1",
                     "RXNLIST",
                     "ZQ_ACTIVECLS_SET1",
                     "ACTIVECLS",
                     "ZQ_RXNCLS_SET2",
                     "RXNCLS",
                     "ZQ_ACTIVECONCTYPE_SET1",
                     "ZQ_ACTIVECONCTYPE_SET2",
                     "ACTIVECONCTYPE",
                     "CLSCONCTYPE",
                     "RXNCONCTYPE",
                     "RXNACTDEF",
                     "RXNACT",
                     "ACTIVEACT",
                     "PROPOPTION",
                     "CALCHEATOFREACTION",
                     "POWMETHOD",
                     "EPSPOW",
                     "REACTIONSVALID",
                     "DUMMYCUSTOMVAR"};
    // The configuration's 34 names are the base's 31 unchanged, followed by its own three, so its
    // level registers only after the base's.
    Names full = base;
    for (const char* n : {"ID", "CLSPARAM", "RXNPARAM"}) full.push_back(n);
    EXPECT_EQ(registeredNames(*cfg), full);
    auto* basecfg = make<ZQ_ARTRXNBASECFG>(ARTRXNBASECFGFactory);
    EXPECT_EQ(registeredNames(*basecfg), base);

    // Registrations are indexed by name so that single descriptions can be checked.
    std::map<std::string, const ZQ_Container::Registration*> byName;
    for (const auto& r : cfg->registrations()) byName[r.name] = &r;
    // The description is compared exactly, so its trailing blank is part of the expected value.
    EXPECT_EQ(byName["CLSSET"]->description, "set for active classes ");  // with its trailing blank
    EXPECT_EQ(byName["NRXN"]->description, "Total number of reaction");
    // hasDescription separates a member with no description from one whose description is empty.
    // It is false for CSTOICH, the hidden set and RXNPARAM.
    EXPECT_FALSE(byName["CSTOICH"]->hasDescription);
    EXPECT_FALSE(byName["ZQ_RXNLIST_SET1"]->hasDescription);
    EXPECT_FALSE(byName["RXNPARAM"]->hasDescription);
    // Every registration, from either level, has member direction and a clear flag.
    for (const auto& r : cfg->registrations()) {
        EXPECT_EQ(r.direction, ZQ_DIR_MEMBER) << r.name;
        EXPECT_FALSE(r.flag) << r.name;
    }
    // the counts are of the family's own integer type, starting at 0
    EXPECT_STREQ(cfg->NRXN.TypeName(), "ZQ_INTEGERPARAMETER0_ARTRXNBASECFG");
    EXPECT_EQ(cfg->NCLS.v(), 0);
}

// ---- hand-down -----------------------------------------------------------------------------------

// A holder with a reference to a configuration and a child's reference to the base type,
// which names nothing yet: the name goes into the child's reference as one ranked statement,
// and nothing is created.
class Holder : public ZQ_GENERICMODEL {
public:
    // FROM and TO are registered on this holder with no description and a zero last-but-one
    // argument.
    Holder() : ZQ_GENERICMODEL(true, nullptr) {
        FROM.AddProperty(this, "FROM", nullptr, 0, false);
        TO.AddProperty(this, "TO", nullptr, 0, false);
    }
    // The holder describes itself with the "Model" prefix, not "Structure".
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model RXHOLDER\tV12"; }
    ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNCFG> FROM;
    // TO is typed to the base, so a name that resolves to a configuration passes its type test.
    ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNBASECFG> TO;
};

TEST_F(ConfigTest, HandDownIntoAnEmptyReferenceNamesTheParentsConfigurationAndCreatesNothing) {
    auto* cfg = make<ZQ_ARTRXNCFG>(ARTRXNCFGFactory);
    // Registering the configuration under "RS1" in the current flowsheet is what lets FROM's name
    // resolve.
    eqx::Flowsheet::current().registerStructure("RS1", cfg);
    Holder h;
    // AssignUser returns 0 here, and the test stops if it does not.
    ASSERT_EQ(h.FROM.AssignUser(SUValue("RS1")), 0);
    ASSERT_EQ(h.TO.Dereference(), nullptr);
    // This allocation snapshot lets the test show later that the hand-down allocated nothing.
    const eqx::HeapStats before = eqx::heapStats();

    // The 700 given here becomes TO's assigned level, and the 8 given to handDown becomes its
    // assigned statement.
    const frame::Assignments a(h, 3, 700);
    a.handDown(h.FROM, &h.TO, 8);
    // TO receives the parent's name "RS1" and dereferences to the same registered configuration.
    EXPECT_STREQ(h.TO.String(), "RS1");
    EXPECT_EQ(h.TO.assignedLevel(), 700);
    EXPECT_EQ(h.TO.assignedStatement(), 8);
    EXPECT_EQ(h.TO.Dereference(), cfg);
    EXPECT_EQ(eqx::heapStats().allocations, before.allocations);  // no placeholder, no CreateStructure
    // The flowsheet still holds only the one structure, so the hand-down registered nothing.
    EXPECT_EQ(eqx::Flowsheet::current().structures().size(), 1u);

    // a parent reference that does not resolve hands nothing down
    Holder lone;
    // "NOSUCH" is not registered, so FROM does not resolve and TO keeps the empty string.
    ASSERT_EQ(lone.FROM.AssignUser(SUValue("NOSUCH")), 0);
    a.handDown(lone.FROM, &lone.TO, 8);
    EXPECT_STREQ(lone.TO.String(), "");
}

// ---- the family's type classes ---------------------------------------------------------------

TEST(ConfigTypes, OptionTypesAnswerTheirDefaultsAndSortedListsIntegerCountsStartAtZero) {
    // Each row pairs an owned option parameter with its expected type name, default value and
    // valid list.
    struct Row {
        std::unique_ptr<ZQ_STRINGPARAMETER> member;
        const char* name;
        const char* value;
        Names valid;
    };
    Row rows[] = {
        {std::make_unique<ZQ_RXNCLASSDEF_RXNCLSDEFSTRUCT>(true), "ZQ_RXNCLASSDEF_RXNCLSDEFSTRUCT", "PowerLaw",
         {"Custom", "Equil", "GLHHW", "LHHW", "PowerLaw"}},
        {std::make_unique<ZQ_ARTRXNPHASE>(true), "ZQ_ARTRXNPHASE", "Vapor", {"Liquid", "Vapor"}},
        {std::make_unique<ZQ_DHOPTTYPE_ARTRXNPARAMUNION>(true), "ZQ_DHOPTTYPE_ARTRXNPARAMUNION", "Calculated",
         {"Calculated", "Not-Calculated", "User-Specified"}},
        {std::make_unique<ZQ_KEQMETHODDEF_ARTRXNPARAMUNION>(true), "ZQ_KEQMETHODDEF_ARTRXNPARAMUNION", "Correlation",
         {"Correlation", "Rigorous"}},
        {std::make_unique<ZQ_REVPARAMCALCTYPE_ARTRXNPARAMUNION>(true), "ZQ_REVPARAMCALCTYPE_ARTRXNPARAMUNION",
         "Automatic", {"Automatic", "User-Specified"}},
        {std::make_unique<ZQ_RATEVALIDPARAM_CUSTOMRXNPARAM>(true), "ZQ_RATEVALIDPARAM_CUSTOMRXNPARAM", "Not validated",
         {"Invalid", "Not validated", "Valid"}},
        {std::make_unique<ZQ_CUSTOMVARTYPEPARAM_CUSTOMVARSTRUCT>(true), "ZQ_CUSTOMVARTYPEPARAM_CUSTOMVARSTRUCT",
         "Reaction Parameter",
         {"Catalyst Mass", "Concentration", "Cross Area", "Fugacity", "Holdup Volume", "Intermediate Variable",
          "Mass Concentration", "Mass Flowrate", "Mass Fraction", "Molality", "Molarity", "Mole Flowrate",
          "Mole Fraction", "Mole-Gamma", "Partial Pressure", "pH", "Pressure", "Reaction Parameter",
          "Saturation Pressure", "Temperature", "Time", "True Molar Concentration", "Volume Flowrate"}},
        {std::make_unique<ZQ_CUSTOMVARPHASEPARAM_CUSTOMVARSTRUCT>(true), "ZQ_CUSTOMVARPHASEPARAM_CUSTOMVARSTRUCT", "",
         {"", "Liquid", "Liquid+Solid", "Liquid1", "Liquid2", "Vapor"}},
        {std::make_unique<ZQ_CUSTOMVARCOMPPARAM_CUSTOMVARSTRUCT>(true), "ZQ_CUSTOMVARCOMPPARAM_CUSTOMVARSTRUCT", "", {}},
    };
    // A plain string parameter gives the default value that the component option is compared with.
    const ZQ_STRINGPARAMETER plain(true);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(r.member->TypeName(), r.name);
        EXPECT_STREQ(r.member->v(), r.value);
        // The default valid set and validList are expected to give the same items.
        EXPECT_EQ(r.member->ZQ_DefaultVALID()->Set().items(), r.valid);
        EXPECT_EQ(r.member->validList()->items(), r.valid);
        // None of these option types gives a description.
        EXPECT_EQ(r.member->ZQ_DefaultDESCRIPTION(), nullptr);
        // Each valid list must rise strictly under a case-insensitive compare. For example, "pH"
        // falls after "Partial Pressure" ('h' > 'a') and before "Pressure" ('h' < 'r').
        for (std::size_t i = 1; i < r.valid.size(); ++i)
            EXPECT_LT(eqx::icompare(r.valid[i - 1].c_str(), r.valid[i].c_str()), 0) << r.valid[i];
    }
    // the component of a custom variable takes the plain string parameter's default
    EXPECT_EQ(rows[8].member->ZQ_DefaultVALUE(), plain.ZQ_DefaultVALUE());

    // The count starts at 0 and its default is an integer value. Instances constructed with true
    // and with false give equal defaults.
    const ZQ_INTEGERPARAMETER0_ARTRXNBASECFG count(true);
    EXPECT_EQ(count.v(), 0);
    EXPECT_EQ(count.ZQ_DefaultVALUE()->kind(), ZQ_VK_INTEGER);
    EXPECT_EQ(count.ZQ_DefaultVALUE(), ZQ_INTEGERPARAMETER0_ARTRXNBASECFG(false).ZQ_DefaultVALUE());
}

// ---- base configuration ------------------------------------------------------------------------

TEST_F(ConfigTest, CountsAndCountingSetsFollowTheTablesAndHiddenSetsFollowTheCountsAfterTheStatements) {
    auto* cfg = make<ZQ_ARTRXNBASECFG>(ARTRXNBASECFGFactory);
    // Three reactions, two classes, one concentration type and two activities, X and Y.
    configure(cfg, {{"RXNSET", "R1,R2,R3"}, {"NCLS", "2"}, {"NCONCTYPE", "1"}, {"RXNACTDEF", "X,Y"}});
    // NRXN counts the three names in RXNSET, and both RXNLISTSET and its hidden copy list 1 to 3.
    EXPECT_EQ(cfg->NRXN.v(), 3);
    EXPECT_EQ(items(cfg->RXNLISTSET), (Names{"1", "2", "3"}));
    EXPECT_EQ(items(cfg->ZQ_RXNLIST_SET1), (Names{"1", "2", "3"}));
    EXPECT_EQ(items(cfg->CLSSET), (Names{"1", "2"}));
    EXPECT_EQ(items(cfg->ZQ_ACTIVECLS_SET1), (Names{"1", "2"}));
    EXPECT_EQ(items(cfg->CONCTYPESET), (Names{"1"}));
    EXPECT_EQ(items(cfg->ZQ_ACTIVECONCTYPE_SET1), (Names{"1"}));
    // Both second hidden sets follow NCLS=2. ACTIVECONCTYPE's keys pair concentration type 1 with
    // classes 1 and 2, and RXNCLS has six keys, three reactions times two classes.
    EXPECT_EQ(items(cfg->ZQ_RXNCLS_SET2), (Names{"1", "2"}));
    EXPECT_EQ(items(cfg->ZQ_ACTIVECONCTYPE_SET2), (Names{"1", "2"}));
    EXPECT_EQ(cfg->RXNCLS.currentKeys().size(), 6u);
    EXPECT_EQ(cfg->ACTIVECONCTYPE.currentKeys(), (Names{"1,1", "1,2"}));
    for (const char* act : {"X", "Y"}) {
        // Each activity named in RXNACTDEF gets an RXNACT variable fixed at 1.0.
        ZQ_REALVARIABLE* v = frame::find(cfg->RXNACT, act);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Real(), 1.0);
        EXPECT_EQ(v->specValue(), ZQ_SPEC_FIXED);
    }
    // These are the base's defaults when the user sets none of them.
    EXPECT_STREQ(cfg->ARTVERSION.v(), "20.0");
    EXPECT_STREQ(cfg->PROPOPTION.v(), "Rigorous");
    EXPECT_STREQ(cfg->CALCHEATOFREACTION.v(), "Yes");
    EXPECT_STREQ(cfg->POWMETHOD.v(), "Standard");
    EXPECT_EQ(cfg->EPSPOW.v(), 1e-4);
    EXPECT_TRUE(cfg->REACTIONSVALID.v());

    // one more reaction: pass 0 sizes the hidden set from the count before the statements,
    // pass 1 from the count they assign
    auto& fs = eqx::Flowsheet::current();
    // A fourth reaction is assigned, the flowsheet is reset with four components, and the build is
    // swept again. The log records each hidden-set assignment under a "#pass" suffix.
    ASSERT_EQ(cfg->RXNSET.AssignUser(SUValue("R1,R2,R3,R4")), 0);
    fs.reset();
    fs.setComponents({"A", "B", "C", "D"});
    build.sweep();
    std::map<std::string, std::size_t> sizes;  // of the first sweep
    for (const auto& r : fs.assignmentLog())
        if (r.target.rfind("ZQ_RXNLIST_SET1#", 0) == 0) sizes.emplace(r.target, r.value.Set().items().size());
    // Pass 0 still sees the old count of 3. Pass 1 sees the 4 the statements assign.
    EXPECT_EQ(sizes["ZQ_RXNLIST_SET1#pass0"], 3u);
    EXPECT_EQ(sizes["ZQ_RXNLIST_SET1#pass1"], 4u);
    EXPECT_EQ(items(cfg->RXNLISTSET), (Names{"1", "2", "3", "4"}));
}

// A configuration's own settings are the user's: they rank above the type's defaults.
TEST_F(ConfigTest, SettingsTheUserGivesOutrankTheAssignedDefaults) {
    auto* cfg = make<ZQ_ARTRXNBASECFG>(ARTRXNBASECFGFactory);
    configure(cfg, {{"PROPOPTION", "simple"}, {"CALCHEATOFREACTION", "No"}, {"POWMETHOD", "Procedure"},
                    {"EPSPOW", "0.01"}});
    // The lowercase "simple" comes back as "Simple", matching the valid list's spelling.
    EXPECT_STREQ(cfg->PROPOPTION.v(), "Simple");
    EXPECT_STREQ(cfg->CALCHEATOFREACTION.v(), "No");
    EXPECT_STREQ(cfg->POWMETHOD.v(), "Procedure");
    EXPECT_EQ(cfg->EPSPOW.v(), 0.01);
    // an empty reaction set: no reactions, no list
    EXPECT_EQ(cfg->NRXN.v(), 0);
    EXPECT_TRUE(items(cfg->ZQ_RXNLIST_SET1).empty());
    EXPECT_TRUE(cfg->RXNLIST.elements().empty());
    EXPECT_TRUE(cfg->RXNACT.elements().empty());
}

// The attribute bases assign nothing and return what the standard root returned.
TEST_F(ConfigTest, TheAttributeBasesAssignNothingAndGiveTheKineticClassItsDefault) {
    auto* cls = make<ZQ_RXNCLSDEFSTRUCT>(RXNCLSDEFSTRUCTFactory);
    auto* attr = make<ZQ_ARTRXNATTRDEF>(ARTRXNATTRDEFFactory);
    // The class structure registers RXNCLASS after the root's ComponentList. The attribute base
    // adds nothing.
    EXPECT_EQ(registeredNames(*cls), (Names{"ComponentList", "RXNCLASS"}));
    EXPECT_EQ(registeredNames(*attr), (Names{"ComponentList"}));
    EXPECT_STREQ(cls->RXNCLASS.v(), "PowerLaw");
    EXPECT_EQ(cls->RXNCLASS.validList()->items(), (Names{"Custom", "Equil", "GLHHW", "LHHW", "PowerLaw"}));
    ZQ_GENERICSTRUCTURE root(true, nullptr);
    // Each base's ExecuteAssignments result is compared with the root's result at a lower
    // argument. The empty log shows that neither base assigned anything.
    EXPECT_EQ(cls->ExecuteAssignments(10, 0), root.ExecuteAssignments(8, 0));
    EXPECT_EQ(attr->ExecuteAssignments(10, 0), root.ExecuteAssignments(9, 0));
    EXPECT_TRUE(eqx::Flowsheet::current().assignmentLog().empty());
    long long* rows = nullptr;
    long long* cols = nullptr;
    // The class structure sets up no equations, and JacPattern returns 0 without filling the row
    // pointer.
    EXPECT_EQ(cls->SetUpEquations(), 0);
    EXPECT_EQ(cls->JacPattern(rows, cols, nullptr), 0);
    EXPECT_EQ(rows, nullptr);
}

}  // namespace
}  // namespace rxtest
