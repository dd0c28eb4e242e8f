// One reaction set in the test block RXNSETHOST, built and dumped by the host: the golden
// equation systems, counting against emission over every combination of property option,
// heat of reaction, number of phases, way of switching a reaction off and kinetic class, and
// the residuals and Jacobian at a chosen point.

#include <cmath>
#include <map>

#include "eqxcore/flowsheet.h"
#include "reactions/rate_fixture.h"
#include "reactions/rxnset.h"
#include "support/host_run.h"
#include "support/golden.h"

namespace rxnset {
namespace {

using Json = eqxhost::Json;

// Two phases: R1 (liquid, A -> B) is on, R2 (vapour, B -> C) is switched off in its record; R2
// still has its rate, held at zero. (A species outside the block would switch it off as well,
// but the heat of reaction then has no mixture to form: see the combinations below.)
ReactionSet twoPhases() {
    ReactionSet s = basic(2);
    s.extra = {"--option", "RS1.RXNPARAM(R2).STATUS=Off"};
    return s;
}

TEST(ReactionSet, DumpsMatchGolden) {
    ReactionSet simple = twoPhases();
    simple.propOption = "Simple";
    ReactionSet noHeat = twoPhases();
    noHeat.heat = "No";
    const struct {
        const char* file;
        ReactionSet set;
    } cases[] = {{"rxnset_two_phases", twoPhases()}, {"rxnset_simple", simple}, {"rxnset_no_heat", noHeat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const hostrun::HostRun r = hostrun::eqxhost(commandLine("dump", c.set));
        ASSERT_EQ(r.code, 0) << r.err;
        golden::expectMatches(std::string("reactions/") + c.file + ".txt", r.out);
    }
}

// What the assignment passes give the models, bounds and specifications included (the text
// dumps show the elements' values only).
TEST(ReactionSet, AssignmentsGiveStartingPointsBoundsAndSpecifications) {
    ReactionSet set = twoPhases();
    // R1's rate sub-model starts K(R1) from the Arrhenius parameters: 1 with PRE_EXP 1 and no
    // activation energy, like K(R2) of the reaction that is off.
    set.extra.insert(set.extra.end(), {"--value", "RS1.EPSPOW=0.002", "--value", "RS1.RXNPARAM(R1).PRE_EXP=1"});
    const Result r = run("dump", set);
    ASSERT_EQ(r.code, 0) << r.error;
    // Every element of an array: {value, lower, upper, spec}.
    auto each = [&](const std::string& path, const std::string& name, double value, double lower, double upper, int spec) {
        const Json* in = instance(r.doc, path);
        ASSERT_NE(in, nullptr) << path;
        const Json* m = memberOf(*in, name);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_FALSE((*m)["element_values"].empty()) << name;
        for (const auto& e : (*m)["element_values"]) {
            SCOPED_TRACE(path + "." + name + "(" + e["key"].get<std::string>() + ")");
            EXPECT_DOUBLE_EQ(e["value"].get<double>(), value);
            EXPECT_DOUBLE_EQ(e["lower"].get<double>(), lower);
            EXPECT_DOUBLE_EQ(e["upper"].get<double>(), upper);
            EXPECT_EQ(e["spec"], spec);
        }
    };
    auto scalar = [&](const std::string& path, const std::string& name) -> const Json& {
        static const Json none;
        const Json* in = instance(r.doc, path);
        const Json* m = in ? memberOf(*in, name) : nullptr;
        EXPECT_NE(m, nullptr) << path << "." << name;
        return m ? *m : none;
    };
    const std::string cm = "IRXNCFGMODEL(1)", rsm = "IRXNMODEL(1)";
    each(cm, "DHRXNREF", 0.05, -1000, 10000, 1);
    each(cm, "DHRXNCORR", 0, -1000, 1000, 1);
    each(cm, "DHRXNCORRPHASE", 0, -1000, 1000, 1);
    each(cm, "RXNACT", 0.8, -1e30, 1e30, 4);  // the configuration's activity, fixed
    EXPECT_EQ(scalar(cm, "HOMFRACREAC")["value"], 1);
    EXPECT_EQ(scalar(cm, "HOMFRACREAC")["spec"], 4);
    EXPECT_EQ(scalar(cm, "EPSPOW")["value"], 0.002);  // the configuration's, over 1e-4
    each(rsm, "Z", 1.0 / 3, 0, 1, 1);
    each(rsm, "HOLDUP", 0, 0, 1.01, 1);
    each(rsm, "CATEFF", 1, 0, 1, 4);
    each(rsm, "KREV", 0, 0, 1e30, 1);
    each(rsm, "KEQ", 1, 0, 1e15, 1);
    each(rsm, "LNKEQ", 1, -35, 35, 1);
    each(rsm, "K", 1, 0, 1e30, 1);
    each(rsm, "DRVFORCETERMREV", 0, 0, 1e30, 1);
    each(rsm, "RATE", 0, -1e20, 1e20, 1);
    each(rsm, "COMPRATE", 0, -1e20, 1e20, 1);
    each(rsm, "QRXNCORRPHASE", 0, -100, 100, 1);
    EXPECT_EQ(scalar(rsm, "QRXNCORR")["value"], 0);
    EXPECT_EQ(scalar(rsm, "QREACTION")["value"], 1.5);
    EXPECT_EQ(scalar(rsm, "QREACTION")["spec"], 4);
}

// The configuration model takes each activity class's activity from its configuration twice
// in every sweep: statement 3 over the classes, then statement 4 over them again.
TEST(ReactionSet, TheConfigurationModelTakesEachActivityByStatementsThreeAndFour) {
    InProcess built(rateSet("PowerLaw", {"--value", "RS1.RXNACTDEF=CAT,MOD", "--value", "RS1.RXNACT(MOD)=0.3"}));
    ASSERT_EQ(built.status, 0);
    struct Taken {
        std::string target;
        int statement;
        double value;
        bool operator==(const Taken&) const = default;
    };
    std::vector<Taken> taken;
    for (const auto& a : eqx::Flowsheet::current().assignmentLog())
        if (a.target.starts_with("IRXNCFGMODEL(1).RXNACT(") && (a.statement == 3 || a.statement == 4))
            taken.push_back({a.target, a.statement, a.value.Real()});
    ASSERT_GE(taken.size(), 4u);
    const std::vector<Taken> lastSweep(taken.end() - 4, taken.end());
    EXPECT_EQ(lastSweep, (std::vector<Taken>{{"IRXNCFGMODEL(1).RXNACT(CAT)", 3, 0.8},
                                            {"IRXNCFGMODEL(1).RXNACT(MOD)", 3, 0.3},
                                            {"IRXNCFGMODEL(1).RXNACT(CAT)", 4, 0.8},
                                            {"IRXNCFGMODEL(1).RXNACT(MOD)", 4, 0.3}}));
    // every sweep that reached the classes took them by both statements
    EXPECT_EQ(taken.size() % 4, 0u);
    const auto* cat = built.at<ZQ_VarParamProp>("IRXNCFGMODEL(1).RXNACT(CAT)");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->assignedStatement(), 4);
}

// ---- counting against emission ----------------------------------------------------------------

enum class Off { None, Record, ConfigModel, SetModel, Species, Unlisted };
const char* offName(Off o) {
    switch (o) {
        case Off::None: return "on";
        case Off::Record: return "record";
        case Off::ConfigModel: return "configmodel";
        case Off::SetModel: return "setmodel";
        case Off::Species: return "species";
        case Off::Unlisted: return "unlisted";
    }
    return "";
}

const char* const kArrays[] = {"POWERLAW", "LHHW", "GLHHW", "EQUIL", "CUSTOM"};
const char* const kClasses[] = {"PowerLaw", "LHHW", "GLHHW", "Equil", "Custom", "Bogus"};

bool iequal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Every instance's emitted equations and non-zeros are those its counting found.
void expectCountsAgree(const Json& doc) {
    for (const auto& in : doc["instances"])
        EXPECT_EQ(in["counts"]["equations"], in["counts"]["local"]) << in["path"];
    for (const auto& m : doc["messages"]) {
        const std::string text = m.get<std::string>();
        EXPECT_EQ(text.find("counting"), std::string::npos) << text;
    }
}

int equationsOf(const Json& doc, const std::string& path) {
    const Json* in = instance(doc, path);
    EXPECT_NE(in, nullptr) << path;
    return in ? (*in)["counts"]["equations"].get<int>() : -1;
}

// The rate sub-model a reaction model holds: the array of its class has element 1 when the
// reaction is on; every other array is empty.
void expectRateModel(const Json& doc, const std::string& reaction, const std::string& cls, bool on) {
    const std::string path = "IRXNMODEL(1).RXNDIST(" + reaction + ")";
    const Json* rd = instance(doc, path);
    ASSERT_NE(rd, nullptr) << path;
    for (int k = 0; k < 5; ++k) {
        const bool expected = on && iequal(cls, kClasses[k]);
        EXPECT_EQ(elements(*rd, kArrays[k]), expected ? std::vector<std::string>{"1"} : std::vector<std::string>{})
            << path << " " << kArrays[k];
        if (expected) {
            const Json* rate = instance(doc, path + "." + kArrays[k] + "(1)");
            ASSERT_NE(rate, nullptr);
            EXPECT_EQ((*memberOf(*rate, "IRXNCFG"))["value"], "RS1") << "the rate sub-model works on the set's configuration";
        }
    }
}

struct Combination {
    std::string prop, heat;
    int phases;
    Off off;
    std::string cls;
};

std::string label(const Combination& c) {
    return c.prop + "/" + c.heat + "/" + std::to_string(c.phases) + "/" + offName(c.off) + "/" + c.cls;
}

void check(const Combination& c) {
    SCOPED_TRACE(label(c));
    ReactionSet set = basic(c.phases);
    set.propOption = c.prop;
    set.heat = c.heat;
    set.kineticClass = c.cls;
    // Without reactions no phase is active, so no concentration type can name one.
    if (c.phases == 0) set.concTypes.clear();
    switch (c.off) {
        case Off::None: break;
        case Off::Record: set.extra = {"--option", "RS1.RXNPARAM(R1).STATUS=Off"}; break;
        case Off::ConfigModel: set.extra = {"--option", "IRXNCFGMODEL(1).RXNSTATUS(R1)=Off"}; break;
        case Off::SetModel: set.extra = {"--option", "IRXNMODEL(1).RXNSTATUS(R1)=Off"}; break;
        case Off::Species: set.reactions[0].reactants.push_back("D"); break;
        case Off::Unlisted: set.unlisted = {"R1"}; break;
    }
    const Result r = run("dump", set);
    // A class whose entry names no kinetic type fails the configuration's count.
    if (c.cls == "Bogus") {
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        EXPECT_NE(r.error.find("ZQ_ARTRXNCFG at RS1: class 1: ACTIVECLS(1) \"Bogus\" is none of the kinetic types"),
                  std::string::npos)
            << r.error;
        return;
    }
    // The heat of reaction forms the mixtures of every reaction of the configuration, and the
    // block has no element for a species outside its list.
    if (c.off == Off::Species && iequal(c.heat, "Yes") && c.phases > 0) {
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        EXPECT_NE(r.error.find("element IRXNCFGMODEL(1).CALCDHRXN(1).ZREAC(R1,D) does not exist"), std::string::npos)
            << r.error;
        return;
    }
    ASSERT_EQ(r.code, 0) << r.error;
    const Json& doc = r.doc;
    expectCountsAgree(doc);

    const int components = 3;
    const int reactions = c.phases;
    const bool simpleAndHeat = iequal(c.prop, "Simple") && iequal(c.heat, "Yes");
    EXPECT_EQ(equationsOf(doc, "IRXNMODEL(1)"), c.phases * (components + 2) + 1);
    EXPECT_EQ(equationsOf(doc, "IRXNCFGMODEL(1)"), reactions + (simpleAndHeat ? components + 1 : 0));
    const Json* cm = instance(doc, "IRXNCFGMODEL(1)");
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(elements(*cm, "CALCDHRXN").size(), iequal(c.heat, "Yes") ? 1u : 0u);

    std::vector<std::string> messages;
    for (const auto& m : doc["messages"]) messages.push_back(m.get<std::string>());
    if (c.phases == 0) {
        EXPECT_TRUE(messages.empty()) << messages.front();
        return;
    }
    const bool off = c.off != Off::None && c.off != Off::Unlisted;
    EXPECT_EQ(equationsOf(doc, "IRXNMODEL(1).RXNDIST(R1)"), off ? 1 : 0);
    expectRateModel(doc, "R1", c.cls, c.off == Off::None);
    if (c.phases == 2) {
        EXPECT_EQ(equationsOf(doc, "IRXNMODEL(1).RXNDIST(R2)"), 0);
        expectRateModel(doc, "R2", c.cls, true);
    }
    // A "GLHHW" class has one adsorption sub-model, for subclass 1.
    const Json* cd = instance(doc, "IRXNMODEL(1).CLSDIST(1)");
    ASSERT_NE(cd, nullptr);
    const bool glhhw = c.cls == "GLHHW";
    EXPECT_EQ(elements(*cd, "GLHHW").size(), glhhw ? 1u : 0u);
    if (glhhw) {
        const Json* ads = instance(doc, "IRXNMODEL(1).CLSDIST(1).GLHHW(1)");
        ASSERT_NE(ads, nullptr);
        EXPECT_EQ((*memberOf(*ads, "ISUBCLS"))["value"], 1);
        EXPECT_EQ((*memberOf(*ads, "IRXNCFG"))["value"], "RS1");
    }

    if (c.off == Off::Unlisted) {
        ASSERT_EQ(messages.size(), 1u);
        bool named = false;
        for (const auto& m : messages) named = named || (m.find("RXNDIST(R1)") != std::string::npos && m.find("reaction list") != std::string::npos);
        EXPECT_TRUE(named) << "no message names the reaction that the list leaves out";
    } else {
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
}

TEST(ReactionSet, CountingAndEmissionAgreeForEveryCombination) {
    for (const std::string prop : {"Rigorous", "Simple", "sIMPLE"})
        for (const std::string heat : {"Yes", "no"}) {
            check({prop, heat, 0, Off::None, "PowerLaw"});
            for (const int phases : {1, 2})
                for (const Off off : {Off::None, Off::Record, Off::ConfigModel, Off::SetModel, Off::Species, Off::Unlisted})
                    for (const char* cls : kClasses) check({prop, heat, phases, off, cls});
        }
}

// Tables that would build a reaction set other than the one they describe fail the build with
// one message: a class entry that names no kinetic type (its reactions would get no rate), a
// listed reaction whose class number names no class (it would keep its record's own type). An
// empty entry gives its class no type, and a reaction no list position names is not read.
TEST(ReactionSet, ClassTablesThatNameNoClassOrTypeFailTheBuild) {
    const std::string unknownType =
        "class 1: ACTIVECLS(1) \"PowerLow\" is none of the kinetic types PowerLaw, LHHW, GLHHW, Equil, Custom";
    const struct {
        const char* what;
        std::string cls;
        std::vector<std::string> extra;
        std::string message;  // empty: the build succeeds
        std::vector<std::string> unlisted{};
    } cases[] = {
        {"misspelt type", "PowerLow", {}, unknownType},
        {"class 5", "PowerLaw", {"--value", "RS1.RXNCLS(R1,1)=5"},
         "reaction R1: its class number RXNCLS(R1,1) = 5 names no class (NCLS is 1)"},
        {"class 0", "PowerLaw", {"--value", "RS1.RXNCLS(R1,1)=0"},
         "reaction R1: its class number RXNCLS(R1,1) = 0 names no class (NCLS is 1)"},
        {"class -1", "PowerLaw", {"--value", "RS1.RXNCLS(R1,1)=-1"},
         "reaction R1: its class number RXNCLS(R1,1) = -1 names no class (NCLS is 1)"},
        {"empty entry", "", {}, ""},
        {"unlisted reaction of class 5", "PowerLaw", {"--value", "RS1.RXNCLS(R2,1)=5"}, "", {"R2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionSet set = basic(2);
        set.kineticClass = c.cls;
        set.extra = c.extra;
        set.unlisted = c.unlisted;
        const Result r = run("dump", set);
        if (c.message.empty()) {
            EXPECT_EQ(r.code, 0) << r.error;
            // no type from the table: the record keeps its own, and R1 its power-law rate
            expectRateModel(r.doc, "R1", "PowerLaw", true);
            continue;
        }
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        EXPECT_NE(r.error.find("ZQ_ARTRXNCFG at RS1: " + c.message + "; equation count of RS1 failed with -1"),
                  std::string::npos)
            << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// ---- a model without its configuration ------------------------------------------------------

TEST(ReactionSet, ModelsWithoutConfigurationFailNamingIt) {
    for (const std::string type :
         {"ARTRXNBASECFGMODEL", "ARTRXNCFGMODEL", "ARTRXNBASEMODEL", "ARTRXNMODEL", "ARTRXNDISTUNION", "ARTCLSDISTUNION"}) {
        SCOPED_TRACE(type);
        const hostrun::HostRun r = hostrun::eqxhost("dump " + type + " --json");
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        const Json doc = Json::parse(r.out);
        EXPECT_EQ(doc["instances"][0]["description"], "Model " + type + "\tV12");
        // The model's own message comes first; the host adds the failed count and the links
        // that a block on its own cannot resolve. The sub-models it holds (the heat of
        // reaction, the concentration driver) lack the configuration as well and say so.
        ASSERT_FALSE(doc["messages"].empty());
        EXPECT_EQ(doc["messages"][0], "ZQ_" + type + ": structure reference IRXNCFG (\"\") does not resolve");
        auto ofSubModel = [](const std::string& text) {
            return (text.find(" at ") != std::string::npos && text.ends_with(".IRXNCFG (\"\") does not resolve")) ||
                   (text.starts_with("equation count of ") && text.ends_with(" failed with -1"));
        };
        for (const auto& m : doc["messages"]) {
            const std::string text = m.get<std::string>();
            EXPECT_TRUE(text == doc["messages"][0] || text.starts_with("equation count of ZQ_" + type + " failed") ||
                        (text.starts_with("external link ") && text.ends_with(" does not resolve")) ||
                        ofSubModel(text))
                << text;
        }
        EXPECT_EQ(doc["instances"][0]["equations"].size(), 0u);
    }
}

// In the block: a reference that names nothing, or no configuration, reaches no sub-model,
// and each model that needs it says so.
TEST(ReactionSet, BlockWithoutConfigurationFailsNamingTheModels) {
    for (const std::string reference : {"", "NOPE"}) {
        SCOPED_TRACE(reference);
        ReactionSet set = basic(1);
        set.reference = reference;
        const Result r = run("dump", set);
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        const std::pair<std::string, std::string> models[] = {{"ZQ_ARTRXNCFGMODEL", "IRXNCFGMODEL(1)"},
                                                              {"ZQ_ARTRXNMODEL", "IRXNMODEL(1)"}};
        for (const auto& [type, path] : models)
            EXPECT_NE(r.error.find(type + " at " + path + ": structure reference " + path + ".IRXNCFG (\"\") does not resolve"),
                      std::string::npos)
                << r.error;
        EXPECT_EQ(instance(r.doc, "IRXNMODEL(1).RXNDIST(R1)"), nullptr) << "no reaction model without a configuration";
    }
}

// Tables that do not agree: an operand that an equation needs and that does not exist fails
// the count with a message naming it, and nothing else is built in its place.
TEST(ReactionSet, AMissingOperandFailsTheCountNamingIt) {
    const struct {
        const char* what;
        std::vector<std::string> settings;
        std::string message;
    } cases[] = {
        // an activity class that the configuration does not define
        {"activity", {"--value", "RS1.ACTIVEACT(R1)=CAT,BAD"},
         "ZQ_ARTRXNCFGMODEL at IRXNCFGMODEL(1): element IRXNCFGMODEL(1).RXNACT(BAD) does not exist"},
        // a component of the block that the configuration lacks
        {"component", {"--value", "ComponentList=A,B,C,E"},
         "ZQ_ARTRXNMODEL at IRXNMODEL(1): element RS1.CSTOICH(Liquid,E) does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionSet set = basic(1);
        set.extra = c.settings;
        const Result r = run("dump", set);
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

// A component that the configuration model's own list lacks enters the reaction-set model's
// composition sum but not its molar-weight sum, and still has its generation rates.
TEST(ReactionSet, MolarWeightsSumOverTheComponentsBothModelsKnow) {
    ReactionSet set = basic(1);
    set.extra = {"--value", "IRXNCFGMODEL(1).ComponentList=A,C"};
    set.heat = "No";  // the heat of reaction would need B's element in the configuration model
    const Result r = run("dump", set);
    ASSERT_EQ(r.code, 0) << r.error;
    const Json* rsm = instance(r.doc, "IRXNMODEL(1)");
    ASSERT_NE(rsm, nullptr);
    const Json& eq1 = (*rsm)["equations"][0];
    EXPECT_EQ(eq1["name"], "ZQ_Eqn1");
    EXPECT_EQ(eq1["infix"],
              "(MW(Liquid) * sum(Z(Liquid,A), Z(Liquid,B), Z(Liquid,C))) - "
              "sum(IRXNCFGMODEL(1).MWS(A) * Z(Liquid,A), IRXNCFGMODEL(1).MWS(C) * Z(Liquid,C))");
    EXPECT_EQ((*rsm)["counts"]["equations"], 1 * (3 + 2) + 1);
}

// A component named on the command line in another letter case is the block's component: the
// reaction's species, collected by set union, name it once, and the reaction stays on (a name
// the block does not hold would switch it off).
TEST(ReactionSet, AComponentInAnotherLetterCaseIsOneComponent) {
    const struct {
        const char* what;
        std::vector<std::string> blockComponents;
        const char* activeComponents;
    } cases[] = {
        {"an active component", {"A", "B", "C"}, "a"},
        {"the block's own list", {"a", "b", "C"}, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionSet set = basic(1);
        set.blockComponents = c.blockComponents;
        set.extra = {"--value", std::string("RS1.RXNPARAM(R1).ACTIVECOMPS=") + c.activeComponents};
        const Result r = run("dump", set);
        ASSERT_EQ(r.code, 0) << r.error;
        const Json* block = instance(r.doc, "");
        const Json* record = instance(r.doc, "RS1.RXNPARAM(R1)");
        ASSERT_NE(block, nullptr);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ((*memberOf(*block, "ComponentList"))["value"], Json::array({"A", "B", "C"}));
        EXPECT_EQ((*memberOf(*record, "ACTIVECOMPS"))["value"], Json::array({"A"}));
        EXPECT_EQ((*memberOf(*record, "RXNCOMPS"))["value"], Json::array({"A", "B"}));
        EXPECT_NE(instance(r.doc, "IRXNMODEL(1).RXNDIST(R1).POWERLAW(1)"), nullptr) << "the reaction is off";
    }
}

// ---- evaluation ---------------------------------------------------------------------------------

// The residuals at a chosen point against hand calculation (R1 on in the liquid, R2 off in the
// vapour; HOMFRACREAC is fixed at 1, COEF of A in R1 is -1):
//   MW(Liquid) sum Z(Liquid, c) - sum MWS(c) Z(Liquid, c)    = 40 * 0.9 - (2 + 6 + 12)       = 16
//   COMPRATE(Liquid, A) - 1 * HOLDUP(Liquid) * (TOTALACT(R1) RATE(R1) COEF(R1))
//                                                            = 0.3 - 0.5 * (0.5 * 2 * -1)    = 0.8
//   QRXNCORRPHASE(Liquid) - sum_r DHRXNCORRPHASE(Liquid, r) RATE(r) HOLDUP(Liquid)
//                                                            = 0.1 - (-0.05 * 2 * 0.5 + 0)   = 0.15
//   QRXNCORR - sum QRXNCORRPHASE                             = 0.2 - (0.1 + 0)               = 0.1
//   TOTALACT(R1) - RXNACT(CAT)                               = 0.5 - 0.8                     = -0.3
//   RATE(R2)                                                 = 0.7
TEST(ReactionSet, ResidualsAndJacobianAtAChosenPoint) {
    ReactionSet set = twoPhases();
    set.propOption = "Simple";  // the rigorous enthalpy routines know no component A, B or C
    for (const char* v :
         {"IRXNMODEL(1).MW(Liquid)=40", "IRXNMODEL(1).Z(Liquid,A)=0.2", "IRXNMODEL(1).Z(Liquid,B)=0.3",
          "IRXNMODEL(1).Z(Liquid,C)=0.4", "IRXNCFGMODEL(1).MWS(A)=10", "IRXNCFGMODEL(1).MWS(B)=20",
          "IRXNCFGMODEL(1).MWS(C)=30", "IRXNMODEL(1).HOLDUP(Liquid)=0.5", "IRXNCFGMODEL(1).TOTALACT(R1)=0.5",
          "IRXNMODEL(1).RATE(R1)=2", "IRXNMODEL(1).RATE(R2)=0.7", "IRXNMODEL(1).COMPRATE(Liquid,A)=0.3",
          "IRXNCFGMODEL(1).DHRXNCORRPHASE(Liquid,R1)=-0.05", "IRXNMODEL(1).QRXNCORRPHASE(Liquid)=0.1",
          "IRXNMODEL(1).QRXNCORR=0.2"}) {
        set.extra.push_back("--value");
        set.extra.push_back(v);
    }
    const Result r = run("eval", set);
    ASSERT_EQ(r.code, 0) << r.error;
    std::map<std::string, std::vector<double>> residuals;  // "path name" -> values in order
    for (const auto& e : r.doc["residuals"])
        residuals[e["path"].get<std::string>() + " " + e["name"].get<std::string>()].push_back(e["value"].get<double>());
    auto first = [&](const std::string& key) {
        const auto it = residuals.find(key);
        EXPECT_NE(it, residuals.end()) << key;
        return it == residuals.end() ? std::nan("") : it->second.front();
    };
    EXPECT_NEAR(first("IRXNMODEL(1) ZQ_Eqn1"), 16.0, 1e-12);
    EXPECT_NEAR(first("IRXNMODEL(1) ZQ_Eqn2"), 0.8, 1e-12);
    EXPECT_NEAR(first("IRXNMODEL(1) ZQ_Eqn3"), 0.15, 1e-12);
    EXPECT_NEAR(first("IRXNMODEL(1) ZQ_Eqn4"), 0.1, 1e-12);
    EXPECT_NEAR(first("IRXNCFGMODEL(1) ZQ_Eqn1"), -0.3, 1e-12);
    EXPECT_NEAR(first("IRXNMODEL(1).RXNDIST(R2) ZQ_Eqn1"), 0.7, 1e-12);
    // P (C + 2) + 1 equations of the reaction-set model: 2 * 5 + 1.
    EXPECT_EQ(residuals["IRXNMODEL(1) ZQ_Eqn1"].size() + residuals["IRXNMODEL(1) ZQ_Eqn2"].size() +
                  residuals["IRXNMODEL(1) ZQ_Eqn3"].size() + residuals["IRXNMODEL(1) ZQ_Eqn4"].size(),
              11u);
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6);
    EXPECT_GT(r.doc["jacobian_check"]["compared"].get<long long>(), 0);
}

}  // namespace
}  // namespace rxnset
