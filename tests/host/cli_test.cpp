// eqxhost as a user runs it: every bad input gives one clear line and a non-zero exit, and the
// JSON dump and evaluation report keep their documented shape.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "eqxhost/driver.h"
#include "eqxhost/json.h"
#include "support/golden.h"

namespace {

const std::string kBin = VESSMOD_BIN_DIR;
const std::string kTestModel = "--library " + kBin + "/libtestmodel.so";
const std::string kBadTypes = "--library " + kBin + "/libhostbadtypes.so";

struct HostRun {
    int code = -1;
    std::string out, err;
};

HostRun eqxhost(const std::string& args) {
    static int counter = 0;
    // Test programs run side by side: the process id keeps their files apart.
    const std::string errFile = ::testing::TempDir() + "eqxhost_err_" + std::to_string(getpid()) + "_" +
                                std::to_string(++counter) + ".txt";
    const std::string cmd = kBin + "/eqxhost " + args + " 2>" + errFile;
    HostRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    std::remove(errFile.c_str());
    return r;
}

eqxhost::Json parsed(const std::string& text) {
    eqxhost::Json j;
    std::string error;
    EXPECT_TRUE(eqxhost::parseJson(text, j, error)) << error << "\n" << text;
    return j;
}

const eqxhost::Json* findByKey(const eqxhost::Json& list, const std::string& key, const std::string& value) {
    for (const auto& item : list.items())
        if (item[key].asString() == value) return &item;
    return nullptr;
}

TEST(EqxhostCli, BadInputGivesOneLineAndNonZeroExit) {
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"", eqxhost::ExitUsage, "missing command"},
        {"dump", eqxhost::ExitUsage, "missing TYPE"},
        {"explode TESTVESSEL", eqxhost::ExitUsage, "unknown command \"explode\""},
        {"dump TESTVESSEL --frobnicate", eqxhost::ExitUsage, "unknown option --frobnicate"},
        {"dump TESTVESSEL --option MODE", eqxhost::ExitUsage, "--option needs NAME=VALUE"},
        {"dump TESTVESSEL --value", eqxhost::ExitUsage, "--value needs a value"},
        {"dump TESTVESSEL --value 'Z(A=0.5'", eqxhost::ExitUsage, "unbalanced '('"},
        {"dump TESTVESSEL --library /nonexistent/libnothing.so", eqxhost::ExitLoad, "cannot load model library"},
        {"dump NOSUCHTYPE " + kTestModel, eqxhost::ExitLoad, "unknown type NOSUCHTYPE"},
        {"dump OLDTYPE " + kBadTypes, eqxhost::ExitLoad, "not compatible"},
        {"dump MINORTYPE " + kBadTypes, eqxhost::ExitLoad, "not compatible"},
        {"dump NOCOMPAT " + kBadTypes, eqxhost::ExitLoad, "no compatibility data"},
        {"dump NOFACTORY " + kBadTypes, eqxhost::ExitLoad, "missing routine NOFACTORYFactory"},
        {"dump NULLBLOCK " + kBadTypes, eqxhost::ExitLoad, "returned no block"},
        {"dump TESTVESSEL --structure MAIN=TESTVESSEL " + kTestModel, eqxhost::ExitLoad, "not a structure"},
        {"dump TESTVESSEL --option MODE=Fancy " + kTestModel, eqxhost::ExitSetting, "not one of: Detailed, Simple"},
        {"dump TESTVESSEL --value NOPE=1 " + kTestModel, eqxhost::ExitSetting, "no member \"NOPE\""},
        {"dump TESTVESSEL --value T=warm " + kTestModel, eqxhost::ExitSetting, "cannot set T"},
        {"dump TESTVESSEL --fix MODE " + kTestModel, eqxhost::ExitSetting, "not a variable"},
        {"dump TESTVESSEL --option T=3 " + kTestModel, eqxhost::ExitSetting, "set it with --value"},
        {"dump TESTVESSEL --value 'Z(WATER)=1' --components A,B " + kTestModel, eqxhost::ExitSetting,
         "no element (WATER) of \"Z\""},
        // The sub-model exists only in the detailed mode, so this path never appears.
        {"dump TESTVESSEL --value 'SUB(1).Q=3' " + kTestModel, eqxhost::ExitSetting, "no element (1) of \"SUB\""},
        {"dump TESTVESSEL --global NOSUCHGLOBAL=1 " + kTestModel, eqxhost::ExitSetting, "no model links the global"},
        {"dump TESTVESSEL --connect OUTS= " + kTestModel, eqxhost::ExitUsage, "--connect needs PORT or MULTIPORT=NAME"},
        {"dump TESTVESSEL --connect OUTS " + kTestModel, eqxhost::ExitSetting, "needs a connection name"},
        // A routine that cannot compute (an unknown component) fails the evaluation, named.
        {"eval PROPS_VAPOR --components WATER,UNOBTAINIUM", eqxhost::ExitEval,
         "routine Rigorix:DE55RE_gpidvhx reported a failure"},
        // A model whose counting fails says why, on the same line as the failing pass.
        {"eval PROPS_LWE --components BENZENE,METHANOL", eqxhost::ExitBuild, "WATERID \"Water\" names no component"},
        {"eval PROPS_LWE --components WATER,BENZENE,water", eqxhost::ExitBuild,
         "WATERID \"Water\" is ambiguous: it matches WATER and water ignoring case"},
        // A statement that needs a structure the reference does not name fails the count, named.
        {"eval TESTVESSEL --components A " + kTestModel, eqxhost::ExitBuild,
         "ZQ_TM_VESSEL: structure reference CFG (\"MAIN\") does not resolve"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args);
        const HostRun r = eqxhost(k.args);
        EXPECT_EQ(r.code, k.code) << r.err;
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.rfind("eqxhost: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
        EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
    }
}

TEST(EqxhostCli, JsonDumpHasTheDocumentedShape) {
    const HostRun r = eqxhost("dump TESTVESSEL " + kTestModel +
                          " --components A,B --structure MAIN=TESTCFG --option MODE=detailed --value T=150"
                          " --fix HOLDUP --value 'sub(1).q=3' --global T_MAX=400 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    const eqxhost::Json d = parsed(r.out);
    EXPECT_EQ(d["type"].asString(), "TESTVESSEL");
    ASSERT_EQ(d["components"].size(), 2u);
    EXPECT_EQ(d["components"][1].asString(), "B");

    const auto& instances = d["instances"];
    ASSERT_GE(instances.size(), 3u);
    EXPECT_EQ(instances[0]["path"].asString(), "");
    EXPECT_EQ(instances[0]["type"].asString(), "ZQ_TM_VESSEL");
    EXPECT_EQ(instances[0]["description"].asString(), "Model TM_VESSEL\tV12");
    EXPECT_NE(findByKey(instances, "path", "SUB(1)"), nullptr);
    // Global structures come after the block's tree.
    EXPECT_EQ(instances[instances.size() - 1]["path"].asString(), "MAIN");

    const std::set<std::string> kinds = {"variable", "parameter", "option", "set", "array", "global",
                                          "external", "structure", "port", "multiport", "model"};
    const std::regex token(R"(op:\d+|real:.+|int:-?\d+|var:.+|der:.+)");
    for (const auto& in : instances.items()) {
        SCOPED_TRACE(in["path"].asString());
        for (const char* key : {"path", "type", "description", "group_base", "members", "equations", "conditions", "counts"})
            EXPECT_TRUE(in.has(key)) << key;
        for (const auto& m : in["members"].items()) {
            for (const char* key : {"name", "kind", "type", "description"}) EXPECT_TRUE(m.has(key)) << key;
            EXPECT_TRUE(kinds.count(m["kind"].asString())) << m["kind"].asString();
        }
        std::set<double> indices;
        for (const auto& e : in["equations"].items()) {
            for (const char* key : {"index", "name", "group", "group_offset", "kind", "program", "infix"})
                EXPECT_TRUE(e.has(key)) << key;
            EXPECT_EQ(e["group_offset"].asNumber(), e["group"].asNumber() - in["group_base"].asNumber());
            EXPECT_EQ(e["kind"].asString(), "program");
            for (const auto& t : e["program"].items()) EXPECT_TRUE(std::regex_match(t.asString(), token)) << t.asString();
            indices.insert(e["index"].asNumber());
        }
        EXPECT_EQ(in["counts"]["equations"].asNumber(), static_cast<double>(indices.size()));
        EXPECT_TRUE(in["counts"].has("nonzeros"));
        EXPECT_TRUE(in["counts"].has("local"));
    }

    // Host values, in the members and ahead of the model's own statements.
    const auto& members = instances[0]["members"];
    EXPECT_EQ(members[0]["name"].asString(), "ComponentList");
    const eqxhost::Json* mode = findByKey(members, "name", "MODE");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ((*mode)["value"].asString(), "Detailed");  // the valid list's spelling
    EXPECT_EQ((*mode)["valid"].size(), 2u);
    EXPECT_EQ((*findByKey(members, "name", "T"))["value"].asNumber(), 150.0);
    EXPECT_EQ((*findByKey(members, "name", "HOLDUP"))["spec"].asNumber(), 4.0);
    EXPECT_EQ((*findByKey(members, "name", "T_MAX"))["value"].asNumber(), 400.0);
    const auto& z = (*findByKey(members, "name", "Z"))["elements"];
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].asString(), "A");
    const eqxhost::Json* sub = findByKey(instances, "path", "SUB(1)");
    EXPECT_EQ((*findByKey((*sub)["members"], "name", "Q"))["value"].asNumber(), 3.0);

    // Operands: own members relative, other instances' with their path, der(X) as its own token.
    const auto& eqs = instances[0]["equations"];
    const eqxhost::Json* balance = findByKey(eqs, "name", "HoldupBalance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ((*balance)["program"][1].asString(), "der:HOLDUP");
    const eqxhost::Json* eq4 = findByKey(eqs, "name", "ZQ_Eqn4");
    ASSERT_NE(eq4, nullptr);
    EXPECT_EQ((*eq4)["infix"].asString(), "P - (SUB(1).Q / 10)");

    // The run-time condition: THEN and ELSE share one index.
    const auto& conditions = instances[0]["conditions"];
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]["name"].asString(), "ZQ_If7");
    EXPECT_EQ(conditions[0]["infix"].asString(), "T > 100");
    const eqxhost::Json* thenEq = findByKey(eqs, "name", "ZQ_Eqn8");
    const eqxhost::Json* elseEq = findByKey(eqs, "name", "ZQ_Eqn9");
    ASSERT_NE(thenEq, nullptr);
    ASSERT_NE(elseEq, nullptr);
    EXPECT_EQ((*thenEq)["index"].asNumber(), (*elseEq)["index"].asNumber());
    EXPECT_EQ(conditions[0]["then"][0].asNumber(), (*thenEq)["index"].asNumber());
    EXPECT_EQ(conditions[0]["else"][0].asNumber(), (*elseEq)["index"].asNumber());
}

TEST(EqxhostCli, EvalReportsResidualsOfTheActiveBranchAndAJacobianCheck) {
    struct Case {
        double T;
        std::string name;
        double residual;  // FEED.T - T above 100, FEED.T - 2 T otherwise
    };
    for (const Case& k : {Case{150, "ZQ_Eqn8", 3 - 150.0}, Case{50, "ZQ_Eqn9", 3 - 100.0}}) {
        SCOPED_TRACE(k.T);
        const HostRun r = eqxhost("eval TESTVESSEL " + kTestModel + " --components A,B --structure MAIN=TESTCFG --value FEED.T=3 --value T=" +
                              std::to_string(k.T) + " --json");
        ASSERT_EQ(r.code, 0) << r.err;
        const eqxhost::Json d = parsed(r.out);
        const eqxhost::Json* row = findByKey(d["residuals"], "name", k.name);
        ASSERT_NE(row, nullptr) << r.out;
        EXPECT_EQ((*row)["path"].asString(), "");
        EXPECT_DOUBLE_EQ((*row)["value"].asNumber(), k.residual);
        EXPECT_LT(d["jacobian_check"]["max_rel_error"].asNumber(), 1e-6);
        EXPECT_TRUE(d["jacobian_check"].has("worst"));
        EXPECT_EQ(d["routine_calls"].asNumber(), 0.0);
    }
}

// Routine libraries are found through EQX_ROUTINE_PATH, then beside the host; a host placed
// where neither holds them reports the missing library by name.
TEST(EqxhostCli, MissingRoutineLibraryIsNamed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("eqxhost_alone_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* f : {"eqxhost", "libvessmod.so", "libeqxcore.so"})
        fs::copy_file(fs::path(kBin) / f, dir / f, fs::copy_options::overwrite_existing);
    const std::string cmd = "EQX_ROUTINE_PATH=" + (dir / "none").string() + " " + (dir / "eqxhost").string() +
                            " eval PROPS_VAPOR --components WATER 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int status = pclose(p);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, eqxhost::ExitEval);
    }
    EXPECT_NE(out.find("routine library Rigorix not found"), std::string::npos) << out;
    fs::remove_all(dir);
}

// The text dump of whole configurations of the test model, as files under tests/golden/host.
TEST(EqxhostCli, DumpsMatchGolden) {
    const std::string common = "dump TESTVESSEL " + kTestModel + " --components A,B --structure MAIN=TESTCFG";
    const struct {
        const char* file;
        std::string args;
    } cases[] = {
        {"testvessel_simple", common},
        {"testvessel_detailed",
         common + " --option MODE=Detailed --connect FEED --connect OUTS=S1 --connect OUTS=S2 --value T=150"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const HostRun r = eqxhost(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        golden::expectMatches(std::string("host/") + c.file + ".txt", r.out);
    }
}

// The frame's fixture in full: a configuration chain with records, configuration and user
// sub-models, the optional detail sub-model, ports and two run-time conditions in a row.
const std::string kFixtureFull =
    "FXVESSEL " + kTestModel +
    " --components WATER,METHANOL --structure MAIN=FXCFG --structure C1=FXCFG"
    " --value MAIN.PHASES=Vapor,Liquid --value MAIN.RSET=R1,R2 --value C1.PHASES=Vapor --option MODE=Full"
    " --value NCFG=1 --value 'CFGS(1)=C1' --value NUR=2 --connect PRODUCTS=S1 --connect FEED";

TEST(EqxhostCli, FixtureDumpsMatchGolden) {
    const struct {
        const char* file;
        std::string args;
    } cases[] = {
        {"fixture_simple", "dump FXVESSEL " + kTestModel + " --components WATER,METHANOL --structure MAIN=FXCFG"},
        {"fixture_full", "dump " + kFixtureFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const HostRun r = eqxhost(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        golden::expectMatches(std::string("host/") + c.file + ".txt", r.out);
    }
}

// Residuals of the fixture at T = 150 against hand calculation (defaults: Z and X 0.5 each,
// F 10, FOUT 1, H 0.05, V 0.05, P 1, EPS 0.5, COEF 1, K 3 from the configuration over the
// record's own 2, RATE 0.1, GAIN 2, ZI 0.5, every other variable 1).
TEST(EqxhostCli, FixtureEvaluatesToHandCalculatedResiduals) {
    const HostRun r = eqxhost("eval " + kFixtureFull + " --value T=150 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    const eqxhost::Json d = parsed(r.out);
    const struct {
        const char* path;
        const char* name;
        double value;
    } expected[] = {
        {"", "HoldupBalance", 0.0 - (10.0 - 1.0)},
        {"", "ZQ_Eqn3", 1.0 - 10.0},                      // FOUT(S1) - PRODUCTS.CONNECTION(S1).F
        {"", "ZQ_Eqn4", 25.0 - 150.0},                    // FEED.T - T
        {"", "ZQ_Eqn7", 0.05 - 150.0},                    // T > 100: FEED.H - T
        {"", "ZQ_Eqn12", 0.05 - 1.0},                     // not P < 1: FEED.V - P
        {"", "ZQ_Eqn13", 1.0 - 1.0},                      // FEED.AV - 1
        {"", "ZQ_Eqn14[1]", 1.0 - (0.5 * 18.015 + 0.5 * 32.042)},  // MWI over ZI(1..2)
        {"", "Coefficients", 1.0 - 4 * 1.0 * 0.5},       // CSUM - sum over 2 phases x 2 components
        {"", "ZQ_Eqn21", 1.0 - 3.0 * 150.0},              // RRATE(r) - RXNPARAM(r).K T
        {"", "ZQ_Eqn23", 1.0 - 0.5},                      // SUBS(1).ZP(Vapor,c) - Z(c)
        {"", "ZQ_Eqn24", 0.1 - 1.0},                      // DETAIL(1).RATE - CSUM
        {"", "ZQ_Eqn26", 1.0 - (2.0 + 2.0)},              // GSUM - USR(1,1).GAIN - USR(2,1).GAIN
        {"", "ZQ_Eqn27", 0.1 - 150.0},                    // USR(t,1).RATE - T
        {"SUBS(1)", "Rate", 0.1 - 0.5 * 150.0},
        {"SUBS(1)", "ZQ_Eqn3", 1.0 + 1.0 - 0.1},          // one phase, two components
        {"DETAIL(1)", "ZQ_Eqn3", 4.0 - 0.1},              // two phases, two components
        {"USR(2,1)", "ZQ_Eqn1", 2.0 - 2.0 * 0.1},         // the derived model's own statement
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.path) + " " + e.name);
        bool found = false;
        for (const auto& row : d["residuals"].items())
            if (row["path"].asString() == e.path && row["name"].asString() == e.name) {
                EXPECT_NEAR(row["value"].asNumber(), e.value, 1e-9);
                found = true;
            }
        EXPECT_TRUE(found);
    }
    EXPECT_LT(d["jacobian_check"]["max_rel_error"].asNumber(), 1e-6);
}

TEST(EqxhostCli, TextFormsAndHelp) {
    const HostRun dump = eqxhost("dump TESTVESSEL " + kTestModel + " --structure MAIN=TESTCFG --option MODE=Detailed");
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_NE(dump.out.find("instance SUB(1) : ZQ_TM_SUB"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("ZQ_If7: T > 100"), std::string::npos) << dump.out;
    const HostRun help = eqxhost("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: eqxhost", 0), 0u);
}

}  // namespace
