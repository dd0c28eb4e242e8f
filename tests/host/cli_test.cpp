// eqxhost as a user runs it: every bad input gives one clear line and a non-zero exit, and the
// JSON dump and evaluation report keep their documented shape.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "eqxhost/text.h"
#include "support/golden.h"
#include "support/host_run.h"

namespace {

const std::string kBin = VESSMOD_BIN_DIR;
const std::string kTestModel = "--library " + kBin + "/libtestmodel.so";
const std::string kBadTypes = "--library " + kBin + "/libhostbadtypes.so";

using hostrun::eqxhost;
using hostrun::HostRun;

using Json = eqxhost::Json;

// A strict reading: anything a strict JSON reader refuses fails the test.
Json parsed(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << text;
        return Json::object();
    }
}

const Json* findByKey(const Json& list, const std::string& key, const std::string& value) {
    for (const auto& item : list)
        if (item.contains(key) && item[key] == value) return &item;
    return nullptr;
}

const Json& member(const Json& instance, const std::string& name) {
    static const Json none = Json::object();
    const Json* m = findByKey(instance["members"], "name", name);
    EXPECT_NE(m, nullptr) << name;
    return m ? *m : none;
}

// A failing run: its exit code and one line on stderr that says what went wrong.
struct Case {
    std::string args;
    int code;
    std::string says;
    std::string prefix = "";
};

void expectFailures(const std::vector<Case>& cases) {
    for (const Case& k : cases) {
        SCOPED_TRACE(k.prefix + k.args);
        const HostRun r = eqxhost(k.args, k.prefix);
        EXPECT_EQ(r.code, k.code) << r.err;
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.rfind("eqxhost: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
        EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
    }
}

TEST(EqxhostCli, BadInputGivesOneLineAndNonZeroExit) {
    std::string manyComponents = "C1";
    for (int i = 2; i <= 513; ++i) manyComponents += ",C" + std::to_string(i);
    expectFailures({
        {"", eqxhost::ExitUsage, "missing command"},
        {"dump", eqxhost::ExitUsage, "TYPE is required"},
        {"explode TESTVESSEL", eqxhost::ExitUsage, "unknown command \"explode\""},
        {"dump TESTVESSEL --frobnicate", eqxhost::ExitUsage, "--frobnicate"},
        // Words left over are named in the order they were given.
        {"dump VESSMOD first second third", eqxhost::ExitUsage, "The following arguments were not expected: first second third"},
        {"dump VESSMOD first", eqxhost::ExitUsage, "The following argument was not expected: first"},
        // Also those after "--", which ends the command's words, and those before the command.
        {"eval PROPS_VAPOR a b -- c", eqxhost::ExitUsage, "The following arguments were not expected: a b c"},
        {"eval PROPS_VAPOR a -- b c", eqxhost::ExitUsage, "The following arguments were not expected: a b c"},
        {"eval PROPS_VAPOR -- a b", eqxhost::ExitUsage, "The following arguments were not expected: a b"},
        {"a eval PROPS_VAPOR b -- c", eqxhost::ExitUsage, "The following arguments were not expected: a b c"},
        {"dump TESTVESSEL --option MODE", eqxhost::ExitUsage, "--option: needs NAME=VALUE, got \"MODE\""},
        {"dump TESTVESSEL --value", eqxhost::ExitUsage, "--value: 1 required"},
        {"dump TESTVESSEL --value 'Z(A=0.5'", eqxhost::ExitUsage, "unbalanced '('"},
        {"dump TESTVESSEL --library ''", eqxhost::ExitUsage, "--library: needs a PATH"},
        {"dump TESTVESSEL --library /nonexistent/libnothing.so", eqxhost::ExitLoad, "cannot load model library"},
        {"dump NOSUCHTYPE " + kTestModel, eqxhost::ExitLoad, "unknown type NOSUCHTYPE"},
        {"dump OLDTYPE " + kBadTypes, eqxhost::ExitLoad, "not compatible"},
        {"dump MINORTYPE " + kBadTypes, eqxhost::ExitLoad, "not compatible"},
        {"dump NOCOMPAT " + kBadTypes, eqxhost::ExitLoad, "no compatibility data"},
        {"dump NOFACTORY " + kBadTypes, eqxhost::ExitLoad, "missing routine NOFACTORYFactory"},
        {"dump NULLBLOCK " + kBadTypes, eqxhost::ExitLoad, "returned no block"},
        // Four bytes of compatibility data are not read as eight.
        {"dump SHORTTYPE " + kBadTypes, eqxhost::ExitLoad, "compatibility data of 4 bytes (_CompatibilitySHORTTYPE)"},
        {"dump TESTVESSEL --structure MAIN=TESTVESSEL " + kTestModel, eqxhost::ExitLoad,
         "not a structure (--structure MAIN=TESTVESSEL)"},
        {"dump TESTVESSEL --structure MAIN=NOSUCH " + kTestModel, eqxhost::ExitLoad, "(--structure MAIN=NOSUCH)"},
        {"dump TESTVESSEL --structure MAIN= " + kTestModel, eqxhost::ExitUsage, "--structure: needs NAME=TYPE"},
        {"dump TESTVESSEL --option MODE=Fancy " + kTestModel, eqxhost::ExitSetting, "not one of: Detailed, Simple"},
        // A list that holds the empty text names it.
        {"dump CUSTOMVARSTRUCT --components WATER,METHANOL --option VARPHASE=Bogus", eqxhost::ExitSetting,
         "value \"Bogus\" of VARPHASE is not one of: \"\", Liquid, Liquid+Solid, Liquid1, Liquid2, Vapor"},
        {"dump TESTVESSEL --value NOPE=1 " + kTestModel, eqxhost::ExitSetting, "no member \"NOPE\""},
        {"dump TESTVESSEL --value T=warm " + kTestModel, eqxhost::ExitSetting, "cannot set T"},
        {"dump TESTVESSEL --fix MODE " + kTestModel, eqxhost::ExitSetting, "--fix MODE: an option, not a variable"},
        {"dump TESTVESSEL --fix Z " + kTestModel, eqxhost::ExitSetting, "--fix Z: an array, not a variable"},
        {"dump TESTVESSEL --fix T@UPPER " + kTestModel, eqxhost::ExitSetting, "an attribute, not a variable"},
        {"dump TESTVESSEL --value Z=1 " + kTestModel, eqxhost::ExitSetting, "Z is an array and takes no value"},
        {"dump TESTVESSEL --option T=3 " + kTestModel, eqxhost::ExitSetting, "set it with --value"},
        {"dump TESTVESSEL --value 'Z(WATER)=1' --components A,B " + kTestModel, eqxhost::ExitSetting,
         "no element (WATER) of \"Z\""},
        // The sub-model exists only in the detailed mode, so this path never appears.
        {"dump TESTVESSEL --value 'SUB(1).Q=3' " + kTestModel, eqxhost::ExitSetting, "no element (1) of \"SUB\""},
        {"dump TESTVESSEL --global NOSUCHGLOBAL=1 " + kTestModel, eqxhost::ExitSetting, "no model links the global"},
        {"dump TESTVESSEL --connect OUTS= " + kTestModel, eqxhost::ExitUsage, "--connect: needs PORT or MULTIPORT=NAME"},
        {"dump TESTVESSEL --connect OUTS " + kTestModel, eqxhost::ExitSetting, "needs a connection name"},
        // Numbers: integers within 32 bits, reals finite and decimal.
        {"dump TESTVESSEL --value T@SPEC=4294967300 " + kTestModel, eqxhost::ExitSetting, "cannot set T@SPEC"},
        {"dump FXVESSEL --value NURTYPE=99999999999999999999 " + kTestModel, eqxhost::ExitSetting,
         "takes whole numbers from -2147483648 to 2147483647"},
        {"dump TESTVESSEL --value T=nan " + kTestModel, eqxhost::ExitSetting, "not a finite decimal number"},
        {"dump TESTVESSEL --value T=-inf " + kTestModel, eqxhost::ExitSetting, "not a finite decimal number"},
        {"dump TESTVESSEL --value T=1e309 " + kTestModel, eqxhost::ExitSetting, "not a finite decimal number"},
        {"dump TESTVESSEL --value T=0x1p4 " + kTestModel, eqxhost::ExitSetting, "not a finite decimal number"},
        {"dump TESTVESSEL --value T@UPPER=inf " + kTestModel, eqxhost::ExitSetting, "not a finite decimal number"},
        {"dump TESTVESSEL --global T_MAX=nan " + kTestModel, eqxhost::ExitSetting,
         "value \"nan\" does not fit global T_MAX (not a finite decimal number)"},
        // A global's value outside its list names the list, as an option's does: whether the
        // global exists when the setting is met (a path through the block's link made it) or
        // only once a pass made it (the finished build checks it), here or in a sub-model.
        {"dump PROPS_FLASH2 --components WATER --global GLOBALFLASHBASIS=Bogus", eqxhost::ExitSetting,
         "value \"Bogus\" of global GLOBALFLASHBASIS is not one of: Equation, Procedure, ProcedurePH, ProcedurePV, "
         "ProcedureTV, SmoothEquation"},
        {"dump PROPS_FLASH2 --components WATER --option GLOBALFLASHBASIS=Equation --global GLOBALFLASHBASIS=Bogus",
         eqxhost::ExitSetting, "value \"Bogus\" of global GLOBALFLASHBASIS is not one of: Equation, Procedure,"},
        {"dump VESSMOD --components WATER --option VALIDPHASES=Vapor-Liquid --global GLOBALFLASHBASIS=Bogus",
         eqxhost::ExitSetting, "value \"Bogus\" of global GLOBALFLASHBASIS is not one of: Equation, Procedure,"},
        {"dump PROPS_FLASH2 --components WATER --option GLOBALFLASHBASIS=Bogus", eqxhost::ExitSetting,
         "value \"Bogus\" of GLOBALFLASHBASIS is not one of: Equation, Procedure,"},
        // A hidden index set belongs to its model; the arrays it sizes follow the model.
        {"dump TESTVESSEL --value ZQ_SUB_SET1=1 " + kTestModel, eqxhost::ExitSetting, "ZQ_SUB_SET1 is a hidden index set"},
        // Component names are matched ignoring case, so a list names each once.
        {"dump TESTVESSEL --components WATER,WATER " + kTestModel, eqxhost::ExitSetting, "component WATER is named twice"},
        {"dump TESTVESSEL --components WATER,Water " + kTestModel, eqxhost::ExitSetting, "WATER and Water"},
        {"dump TESTVESSEL --value ComponentList=A,a " + kTestModel, eqxhost::ExitSetting, "A and a"},
        {"dump TESTVESSEL --value ComponentList=A,A " + kTestModel, eqxhost::ExitSetting, "component A is named twice"},
        // A path into a structure that is not there is named.
        {"dump TESTVESSEL --structure MAIN=TESTCFG --value MAIN.NOPE=1 " + kTestModel, eqxhost::ExitSetting,
         "no member \"NOPE\" in \"MAIN\" (path \"MAIN.NOPE\")"},
        {"dump TESTVESSEL --value OTHER.K=1 " + kTestModel, eqxhost::ExitSetting, "(path \"OTHER.K\")"},
        // A routine that cannot compute (an unknown component) fails the evaluation, named.
        {"eval PROPS_VAPOR --components WATER,UNOBTAINIUM", eqxhost::ExitEval,
         "routine Rigorix:DE55RE_gpidvhx reported a failure: no data for component UNOBTAINIUM"},
        {"eval PROPS_VAPOR --components " + manyComponents, eqxhost::ExitEval,
         "513 components; the stand-in routine libraries take at most 512"},
        // A model whose counting fails says why, on the same line as the failing pass.
        {"eval PROPS_LWE --components BENZENE,METHANOL", eqxhost::ExitBuild, "WATERID \"Water\" names no component"},
        {"eval PROPS_LWE --components WATER,BENZENE,Water", eqxhost::ExitSetting, "WATER and Water"},
        // A statement that needs a structure the reference does not name fails the count, named.
        {"eval TESTVESSEL --components A " + kTestModel, eqxhost::ExitBuild,
         "ZQ_TM_VESSEL: structure reference CFG (\"MAIN\") does not resolve"},
    });
}

// A word that begins with "--" is an option, never the value of the option before it, and a
// list has no empty item: each is refused with a usage line naming the option, where taking
// the next word would have built something else than the command line says.
TEST(EqxhostCli, OptionsAreNeverValuesAndListsHaveNoEmptyItems) {
    const std::string vessel = "dump TESTVESSEL " + kTestModel + " --structure MAIN=TESTCFG ";
    expectFailures({
        {vessel + "--components , --value T=5", eqxhost::ExitUsage, "--components: needs A,B,..., got an empty item in \",\""},
        {vessel + "--components ,,, --json", eqxhost::ExitUsage, "--components: needs A,B,..., got an empty item"},
        {vessel + "--components A,,B", eqxhost::ExitUsage, "got an empty item in \"A,,B\""},
        {vessel + "--components 'A, '", eqxhost::ExitUsage, "got an empty item in \"A, \""},
        {vessel + "--components --json", eqxhost::ExitUsage, "--components: needs A,B,..., got the option \"--json\""},
        {vessel + "--components -- A", eqxhost::ExitUsage, "--components: needs A,B,..., got the option \"--\""},
        {vessel + "--components A B", eqxhost::ExitUsage, "not expected: B"},
        {vessel + "--library --json", eqxhost::ExitUsage, "--library: needs a PATH, got the option \"--json\""},
        {vessel + "--option --value T=5", eqxhost::ExitUsage, "--option: needs NAME=VALUE, got the option \"--value\""},
        {vessel + "--value --fix=T", eqxhost::ExitUsage, "--value: needs NAME=VALUE, got the option \"--fix=T\""},
        {vessel + "--fix --json", eqxhost::ExitUsage, "--fix: needs NAME, got the option \"--json\""},
        {vessel + "--global --json", eqxhost::ExitUsage, "--global: needs NAME=VALUE, got the option \"--json\""},
        {vessel + "--connect --json", eqxhost::ExitUsage, "--connect: needs PORT or MULTIPORT=NAME, got the option"},
        {vessel + "--structure --json", eqxhost::ExitUsage, "--structure: needs NAME=TYPE, got the option"},
        {vessel + "--component-option SEGMENTS=S1,,S2", eqxhost::ExitUsage,
         "--component-option: needs NAME=TEXT[,TEXT...], got an empty item in \"SEGMENTS=S1,,S2\""},
        {vessel + "--component-option --json", eqxhost::ExitUsage, "--component-option: needs NAME=TEXT[,TEXT...], got the option"},
        {"script VESSMOD PreCheck --flag --json", eqxhost::ExitUsage, "--flag: needs N, got the option \"--json\""},
        // Set values are lists too; only the member tells that a value is one.
        {"dump ARTRXNCFG --components A,B --option RXNSET=R1,,R2", eqxhost::ExitSetting,
         "cannot set RXNSET to \"R1,,R2\" (an empty item in the list)"},
        {vessel + "--value ComponentList=A,", eqxhost::ExitSetting, "cannot set ComponentList to \"A,\" (an empty item"},
    });
    // A blank list is the empty list; a list may be given in several words.
    const HostRun blank = eqxhost(vessel + "--components ' ' --json");
    ASSERT_EQ(blank.code, 0) << blank.err;
    EXPECT_EQ(parsed(blank.out)["components"], Json::array());
    const HostRun split = eqxhost("dump --components A TESTVESSEL " + kTestModel + " --structure MAIN=TESTCFG --components ' B , C' --json");
    ASSERT_EQ(split.code, 0) << split.err;
    EXPECT_EQ(parsed(split.out)["components"], Json::array({"A", "B", "C"}));
}

// The script's flag is an integer of the command line like every other: decimal, in 32 bits.
TEST(EqxhostCli, TheScriptFlagIsADecimalIntegerOf32Bits) {
    const std::string script = "script VESSMOD PreCheck --flag ";
    expectFailures({
        {script + "0x10", eqxhost::ExitUsage, "--flag: needs a whole number from -2147483648 to 2147483647, got \"0x10\""},
        {script + "1e2", eqxhost::ExitUsage, "got \"1e2\""},
        {script + "2147483648", eqxhost::ExitUsage, "got \"2147483648\""},
        {script + "' '", eqxhost::ExitUsage, "--flag: needs a whole number"},
    });
    const HostRun plain = eqxhost("script VESSMOD PreCheck");
    ASSERT_EQ(plain.code, 0) << plain.err;
    for (const char* flag : {"16", "' -2147483648 '", "+7", "010"}) {
        const HostRun r = eqxhost(script + flag);
        EXPECT_EQ(r.code, 0) << flag << ": " << r.err;
        EXPECT_EQ(r.out, plain.out) << flag;
    }
}

// A count is refused as it is set when no build could hold what it counts: at once, naming
// the largest it takes, wherever the count sits (the block, a user-kinetics element, a
// reaction-set configuration and its records). The largest counts still build.
TEST(EqxhostCli, CountsNoBuildCanHoldAreRefusedAtOnce) {
    const std::string vessel = "dump VESSMOD --components WATER ";
    const std::string user = vessel + "--value NURID=1 ";
    const std::string cfg = "dump ARTRXNCFG --components A,B --option RXNSET=R1 --value NCLS=1 --value 'RXNLIST(1)=R1' "
                            "--value 'RXNCLS(R1,1)=1' ";
    const std::string limit = "timeout 20 ";
    const std::string values = " (more than 10000, ";
    const std::string models = " (more than 1000, ";
    expectFailures({
        {vessel + "--value NINTQ=2147483647", eqxhost::ExitSetting, "cannot set NINTQ to \"2147483647\"" + values, limit},
        {vessel + "--value NRELQ=10001", eqxhost::ExitSetting, "NRELQ to \"10001\"" + values, limit},
        {vessel + "--value NPROFV=1001", eqxhost::ExitSetting, "NPROFV to \"1001\"" + models, limit},
        {vessel + "--value NURID=2147483647", eqxhost::ExitSetting, "NURID to \"2147483647\"" + models, limit},
        {vessel + "--value NRXNCFG=101", eqxhost::ExitSetting, "NRXNCFG to \"101\" (more than 100, ", limit},
        {user + "--value 'USR(1,1).NR=1001'", eqxhost::ExitSetting, "USR(1,1).NR to \"1001\"" + models, limit},
        {user + "--value 'USR(1,1).NINT=10001'", eqxhost::ExitSetting, "NINT to \"10001\"" + values, limit},
        {user + "--value 'USR(1,1).NREL=10001'", eqxhost::ExitSetting, "NREL to \"10001\"" + values, limit},
        {user + "--value 'USR(1,1).NBINT=10001'", eqxhost::ExitSetting, "NBINT to \"10001\"" + values, limit},
        {user + "--value 'USR(1,1).NBREL=2000000000'", eqxhost::ExitSetting, "NBREL to \"2000000000\"" + values, limit},
        {cfg + "--value NRXN=10001", eqxhost::ExitSetting, "NRXN to \"10001\"" + values, limit},
        {cfg + "--value NCLS=1001", eqxhost::ExitSetting, "NCLS to \"1001\"" + models, limit},
        {cfg + "--value NCONCTYPE=1001", eqxhost::ExitSetting, "NCONCTYPE to \"1001\"" + models, limit},
        {cfg + "--value 'CLSPARAM(1).NSUBCLS=1001'", eqxhost::ExitSetting, "NSUBCLS to \"1001\"" + models, limit},
        {cfg + "--option 'ACTIVECLS(1)=LHHW' --value 'RXNPARAM(R1).LHHW(1).NADSTERM=2000000000'", eqxhost::ExitSetting,
         "NADSTERM to \"2000000000\"" + models, limit},
        {cfg + "--option 'ACTIVECLS(1)=GLHHW' --value 'CLSPARAM(1).GLHHW(1).NADSTERM=1001'", eqxhost::ExitSetting,
         "NADSTERM to \"1001\"" + models, limit},
    });
    const HostRun largest = eqxhost(vessel + "--value NINTQ=10000 --value NURID=-5 --json");
    ASSERT_EQ(largest.code, 0) << largest.err;
    const Json block = parsed(largest.out)["instances"][0];
    EXPECT_EQ(member(block, "QINTPARM")["elements"].size(), 10000u);
    EXPECT_EQ(member(block, "QINTPARM")["elements"].back(), "10000");
    EXPECT_TRUE(member(block, "USR")["elements"].empty());
}

// An error line stays readable: a failed build names as many of its messages as a line
// holds and counts the rest, which its dump lists; any other text is cut and measured.
TEST(EqxhostCli, ErrorLinesHaveAReadableLength) {
    const HostRun many = eqxhost("dump VESSMOD --components WATER --value NRXNCFG=100 --json");
    EXPECT_EQ(many.code, eqxhost::ExitBuild);
    EXPECT_LE(many.err.size(), eqxhost::kMostErrorText + 20) << many.err.substr(0, 2000);
    const std::size_t listed = parsed(many.out)["messages"].size();
    ASSERT_GT(listed, 100u);
    const std::regex more("; and ([0-9]+) more messages \\(the dump lists them all\\)\n$");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(many.err, m, more)) << many.err;
    const std::size_t shown = static_cast<std::size_t>(std::count(many.err.begin(), many.err.end(), ';'));
    EXPECT_EQ(std::stoul(m[1]) + shown, listed);

    const std::string word(5000, 'w');
    const HostRun longValue = eqxhost("dump TESTVESSEL " + kTestModel + " --value T=" + word);
    EXPECT_EQ(longValue.code, eqxhost::ExitSetting);
    EXPECT_LE(longValue.err.size(), eqxhost::kMostErrorText + 40) << longValue.err;
    EXPECT_EQ(longValue.err.rfind("eqxhost: cannot set T to \"www", 0), 0u) << longValue.err;
    EXPECT_TRUE(std::regex_search(longValue.err, std::regex(" \\.\\.\\. \\([0-9]+ more bytes\\)\n$"))) << longValue.err;
}

// A host that runs out of memory (here its address space limited below what a thousand
// user-kinetics elements and their dump need) ends with its error line, whatever allocation
// failed first: tearing down what was made allocates too, and must not abort the host.
TEST(EqxhostCli, RunningOutOfMemoryEndsInAnErrorLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    const std::string dump = "dump VESSMOD --components WATER,METHANOL --option VALIDPHASES=Vapor-Liquid --value NURID=1000";
    expectFailures({
        {dump, eqxhost::ExitOutput, "out of memory", "ulimit -v 300000; "},
        {dump + " --json", eqxhost::ExitOutput, "out of memory", "ulimit -v 350000; "},
    });
}

// Type names ignore letter case, as member names do: the library's own spelling is reported.
// Two exported types that differ only in case are told apart only by their exact names.
TEST(EqxhostCli, TypeNamesIgnoreLetterCase) {
    for (const auto& [line, type] : std::vector<std::pair<std::string, std::string>>{
             {"dump props_vapor --components WATER --json", "PROPS_VAPOR"},
             {"dump Vessmod --components WATER --json", "VESSMOD"},
             {"dump testvessel " + kTestModel + " --structure MAIN=testcfg --json", "TESTVESSEL"},
         }) {
        SCOPED_TRACE(line);
        const HostRun r = eqxhost(line);
        ASSERT_EQ(r.code, 0) << r.err;
        const Json d = parsed(r.out);
        EXPECT_EQ(d["type"], type);
        if (line.find("MAIN=testcfg") != std::string::npos) {
            const Json* main = findByKey(d["instances"], "path", "MAIN");
            ASSERT_NE(main, nullptr);
            EXPECT_EQ((*main)["type"], "ZQ_TM_CFG");
        }
    }
    const HostRun script = eqxhost("script vessmod PreCheck");
    EXPECT_EQ(script.code, 0) << script.err;
    EXPECT_EQ(script.out, eqxhost("script VESSMOD PreCheck").out);
    expectFailures({
        {"dump oldtype " + kBadTypes, eqxhost::ExitLoad, "type OLDTYPE in"},
        {"dump twintype " + kBadTypes, eqxhost::ExitLoad, "type twintype is ambiguous"},
        {"dump TwinType " + kBadTypes, eqxhost::ExitLoad, "TwinTypeFactory returned no block"},
        {"dump props_vapour", eqxhost::ExitLoad, "unknown type props_vapour"},
    });
}

// Component names ignore letter case as far as the routines: a flash that calls them evaluates
// the same whichever case its components are typed in.
TEST(EqxhostCli, ComponentNamesIgnoreLetterCaseInTheRoutines) {
    const auto flash = [](const std::string& water, const std::string& methanol) {
        return eqxhost("eval PROPS_FLASH2 --components " + water + "," + methanol +
                       " --global GLOBALFLASHBASIS=ProcedurePV --value P=1 --value VF=0.5 --value 'Z(" + water +
                       ")=0.5' --value 'Z(" + methanol + ")=0.5' --json");
    };
    const HostRun upper = flash("WATER", "METHANOL");
    ASSERT_EQ(upper.code, 0) << upper.err;
    const Json expected = parsed(upper.out);
    ASSERT_GT(expected["routine_calls"].get<int>(), 0);
    for (const auto& [water, methanol] : std::vector<std::pair<std::string, std::string>>{
             {"water", "methanol"}, {"wATER", "Methanol"}}) {
        SCOPED_TRACE(water + "," + methanol);
        const HostRun r = flash(water, methanol);
        ASSERT_EQ(r.code, 0) << r.err;
        const Json d = parsed(r.out);
        EXPECT_EQ(d["residuals"], expected["residuals"]);
        EXPECT_EQ(d["routine_calls"], expected["routine_calls"]);
        EXPECT_EQ(d["jacobian_check"]["compared"], expected["jacobian_check"]["compared"]);
    }
}

// Structures are found by name ignoring case: two of one name are refused, not merged.
TEST(EqxhostCli, TwoStructuresOfOneNameAreRefused) {
    expectFailures({
        {"dump TESTVESSEL " + kTestModel + " --structure MAIN=TESTCFG --structure main=TESTCFG", eqxhost::ExitSetting,
         "--structure main names a structure again (MAIN=TESTCFG came first)"},
        {"dump TESTVESSEL " + kTestModel + " --structure MAIN=TESTCFG --structure MAIN=FXCFG", eqxhost::ExitSetting,
         "--structure MAIN names a structure again"},
    });
}

// Only a regular, complete library file reaches the loader; a copy that is there but cannot
// be loaded is reported with the loader's reason, never passed over for another copy.
TEST(EqxhostCli, LibraryFilesAreCheckedBeforeTheyAreLoaded) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("eqxhost_files_" + std::to_string(getpid()));
    fs::remove_all(dir);
    for (const char* sub : {"cut", "fifo", "text"}) fs::create_directories(dir / sub);
    // The first 1000 bytes of a library: the headers promise segments that are not there.
    auto cut = [&](const std::string& from, const fs::path& to) {
        std::ifstream in(kBin + "/" + from, std::ios::binary);
        std::string head(1000, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(to, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
    };
    cut("libvessmod.so", dir / "cut" / "libvessmod.so");
    cut("librigorix.so", dir / "cut" / "librigorix.so");
    for (const char* name : {"libvessmod.so", "librigorix.so"})
        ASSERT_EQ(mkfifo((dir / "fifo" / name).c_str(), 0600), 0);
    std::ofstream(dir / "text" / "librigorix.so") << std::string(4096, '#');

    const std::string d = dir.string();
    // A FIFO would block whoever opens it: the timeout turns a hang into a failure.
    const std::string limit = "timeout 60 ";
    auto routines = [&](const char* sub) { return "EQX_ROUTINE_PATH=" + d + "/" + sub + ":" + kBin + " " + limit; };
    const std::string eval = "eval PROPS_VAPOR --components WATER,METHANOL";
    expectFailures({
        {"dump PROPS_VAPOR --library " + d + "/cut/libvessmod.so", eqxhost::ExitLoad, "the file is cut short", limit},
        {"dump PROPS_VAPOR --library " + d + "/fifo/libvessmod.so", eqxhost::ExitLoad, "not a regular file", limit},
        {"dump PROPS_VAPOR --library " + d, eqxhost::ExitLoad, "not a regular file", limit},
        {eval, eqxhost::ExitEval, "routine library \"Rigorix\" cannot be loaded: " + d + "/cut/librigorix.so: the file is cut short",
         routines("cut")},
        {eval, eqxhost::ExitEval, d + "/fifo/librigorix.so: not a regular file", routines("fifo")},
        // The loader's own reason for a file that is no library at all.
        {eval, eqxhost::ExitEval, "cannot be loaded: " + d + "/text/librigorix.so: invalid ELF header",
         routines("text")},
    });
    fs::remove_all(dir);
}

// A library named without a folder is the file in the working folder, the one the check
// read: never a file of that name that the loader's search path finds (the build's own
// libvessmod.so lies on the host's, and every process has a libm.so.6 loaded).
TEST(EqxhostCli, TheLibraryLoadedIsTheFileChecked) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("eqxhost_named_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"libvessmod.so", "libm.so.6"}) std::ofstream(dir / name) << std::string(4096, '#');
    fs::copy_file(fs::path(kBin) / "libtestmodel.so", dir / "libcopied.so");
    const std::string here = "cd '" + dir.string() + "' && ";
    expectFailures({
        {"dump PROPS_VAPOR --library libvessmod.so", eqxhost::ExitLoad,
         "cannot load model library ./libvessmod.so: invalid ELF header", here},
        {"dump PROPS_VAPOR --library libm.so.6", eqxhost::ExitLoad, "./libm.so.6: invalid ELF header", here},
    });
    const HostRun copied = eqxhost("dump TESTVESSEL --library libcopied.so --structure MAIN=TESTCFG", here);
    EXPECT_EQ(copied.code, 0) << copied.err;
    EXPECT_EQ(copied.out.rfind("type TESTVESSEL\n", 0), 0u) << copied.out;
    fs::remove_all(dir);
}

// Settings are applied as their paths come to exist, so a value that a later setting replaces
// may have made elements for a while. In the finished build every setting's path must exist,
// and no array keeps an element for a key its sets no longer hold.
TEST(EqxhostCli, ASettingWhosePathTheFinishedBuildLacksIsRefused) {
    const std::string vessel = "dump VESSMOD --components WATER,METHANOL ";
    expectFailures({
        {"dump CHEMISTRY --components WATER --value NRXN=1 --option 'RXN_TYPE(1)=Salt' --value NRXN=2",
         eqxhost::ExitSetting, "no element (1) of \"RXN_TYPE\"; it has (2) (path \"RXN_TYPE(1)\")"},
        {vessel + "--value ComponentList=WATER,ETHANOL --value 'Z(ETHANOL)=0.9' --value ComponentList=WATER,METHANOL",
         eqxhost::ExitSetting, "no element (ETHANOL) of \"Z\"; it has (WATER, METHANOL) (path \"Z(ETHANOL)\")"},
        {vessel + "--connect IN_F=F1 --value ComponentList=WATER,ETHANOL --value 'IN_F.CONNECTION(F1).Z(ETHANOL)=0.9'"
                  " --value ComponentList=WATER,METHANOL",
         eqxhost::ExitSetting, "(path \"IN_F.CONNECTION(F1).Z(ETHANOL)\")"},
        {"dump ARTRXNCFG --components A,B --option RXNSET=R1,R2 --value 'RXNPARAM(R2).PRE_EXP=2' --option RXNSET=R1",
         eqxhost::ExitSetting, "no element (R2) of \"RXNPARAM\"; it has (R1) (path \"RXNPARAM(R2).PRE_EXP\")"},
    });
}

// A global reached through a sub-model's link, or a configuration's member reached through a
// record's link, is one member with the member its own name reaches: the command line's last
// value for it builds the equations and is the value reported everywhere, whichever path
// came to exist first.
TEST(EqxhostCli, OneMemberSetThroughTwoPathsTakesTheLastValue) {
    const std::string vessel = "dump VESSMOD --components WATER,METHANOL --option VALIDPHASES=Vapor-Liquid ";
    const std::string reactions =
        "dump RXNSETHOST --library " + kBin + "/librxnsethost.so --components A,B,C --structure RS1=ARTRXNCFG"
        " --option IRXNCFG=RS1 --value RS1.RXNSET=R1 --value RS1.NCLS=1 --option 'RS1.ACTIVECLS(1)=PowerLaw'"
        " --value RS1.NCONCTYPE=1 --option 'RS1.ACTIVECONCTYPE(1,1)=Liquid' --option 'RS1.ACTIVECONCTYPE(1,2)=Molarity'"
        " --option 'RS1.RXNLIST(1)=R1' --value 'RS1.RXNCLS(R1,1)=1' --value 'RS1.RXNCLS(R1,2)=1'"
        " --option 'RS1.RXNPARAM(R1).PHASE=Liquid' --value 'RS1.RXNPARAM(R1).REACTANTS=A'"
        " --value 'RS1.RXNPARAM(R1).PRODUCTS=B' --value 'RS1.CSTOICH(Liquid,A).ACTIVERXN=R1'"
        " --value 'RS1.CSTOICH(Liquid,A).COEF(R1)=-1' --value 'RS1.CSTOICH(Liquid,B).ACTIVERXN=R1'"
        " --value 'RS1.CSTOICH(Liquid,B).COEF(R1)=1' ";
    const struct {
        std::string args;
        std::string member, value;
        int equations, unknowns;
    } cases[] = {
        // "Equation" builds 108 equations in 108 unknowns, "Procedure" 110 in 110.
        {vessel + "--option 'PFLASH2(1).GLOBALFLASHBASIS=Procedure' --global GLOBALFLASHBASIS=Equation",
         "GLOBALFLASHBASIS", "Equation", 108, 108},
        {vessel + "--global GLOBALFLASHBASIS=Equation --option 'PFLASH2(1).GLOBALFLASHBASIS=Procedure'",
         "GLOBALFLASHBASIS", "Procedure", 110, 110},
        {vessel + "--option 'PFLASH2(1).GLOBALFLASHBASIS=Procedure' --option globalflashbasis=Equation",
         "GLOBALFLASHBASIS", "Equation", 108, 108},
        // "Rigorous" builds 35 equations in 44 unknowns, "Simple" 40 in 50.
        {reactions + "--option 'RS1.RXNPARAM(R1).PROPOPTION=Simple' --option RS1.PROPOPTION=Rigorous", "PROPOPTION",
         "Rigorous", 35, 44},
        {reactions + "--option RS1.PROPOPTION=Rigorous --option 'RS1.RXNPARAM(R1).PROPOPTION=Simple'", "PROPOPTION",
         "Simple", 40, 50},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.args);
        const HostRun r = eqxhost(k.args + " --json");
        ASSERT_EQ(r.code, 0) << r.err;
        const Json d = parsed(r.out);
        EXPECT_EQ(d["system"], Json({{"equations", k.equations}, {"unknowns", k.unknowns}}));
        int shown = 0;
        for (const Json& in : d["instances"])
            if (const Json* m = findByKey(in["members"], "name", k.member); m && m->contains("value")) {
                EXPECT_EQ((*m)["value"], k.value) << in["path"];
                ++shown;
            }
        EXPECT_GE(shown, 2);
    }
    // A set value is spelled as its holder's component list spells the components when it is
    // applied; a list set after it would respell it only once the build was made from it.
    expectFailures({
        {"dump FXVESSEL " + kTestModel + " --components A,B --structure MAIN=FXCFG --value MAIN.RSET=water"
         " --value MAIN.ComponentList=WATER",
         eqxhost::ExitSetting,
         "--value MAIN.RSET=water gives MAIN.RSET another value in the finished build ({WATER}) than the build was "
         "made from ({water})"},
    });
}

// A report that does not reach its reader is an error, not a success.
TEST(EqxhostCli, OutputThatCannotBeWrittenIsAnError) {
    const std::string dump = "dump TESTVESSEL " + kTestModel;
    expectFailures({
        {dump + " >/dev/full", eqxhost::ExitOutput, "cannot write the report: No space left on device"},
        {dump + " --json >/dev/full", eqxhost::ExitOutput, "cannot write the report"},
        {dump + " >&-", eqxhost::ExitOutput, "cannot write the report: Bad file descriptor"},
        {"--help >/dev/full", eqxhost::ExitOutput, "cannot write the report"},
        {"eval PROPS_VAPOR --components WATER >/dev/full", eqxhost::ExitOutput, "cannot write the report"},
    });
}

// A reader that stops after the first bytes (`eqxhost dump ... | head -c 10`) ends the host as
// it ends other command-line tools: by SIGPIPE, with no line. A host that inherits SIGPIPE
// ignored sees the write fail instead, and says so with exit 7.
TEST(EqxhostCli, AReaderThatStopsEarlyEndsTheHostAsItEndsOtherTools) {
    // Larger than a pipe holds, so that the host is still writing when the reader goes.
    const std::string dump = kBin + "/eqxhost dump VESSMOD --components WATER,METHANOL --json";
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE by default");
        const std::string errFile = ::testing::TempDir() + "eqxhost_pipe_" + std::to_string(getpid()) + ".txt";
        // The host inherits the disposition through the shell that popen starts.
        const auto previous = std::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
        FILE* p = popen((dump + " 2>" + errFile).c_str(), "r");
        ASSERT_NE(p, nullptr);
        char head[10];
        EXPECT_EQ(std::fread(head, 1, sizeof head, p), sizeof head);
        const int status = pclose(p);
        std::signal(SIGPIPE, previous);
        std::ifstream in(errFile);
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(errFile.c_str());
        EXPECT_EQ(std::string(head, 2), "{\"");
        if (ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == eqxhost::ExitOutput) << status;
            EXPECT_EQ(err, "eqxhost: cannot write the report: Broken pipe\n");
        } else {
            // Ended by the signal, or the shell's 128 + 13 for a host it did not replace itself with.
            EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) ||
                        (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGPIPE))
                << status;
            EXPECT_EQ(err, "");
        }
    }
}

// Messages stay on one line whatever the input held, and the JSON document holds only UTF-8.
TEST(EqxhostCli, ForeignTextStaysOnOneLineAndMakesValidJson) {
    expectFailures({
        {"dump TESTVESSEL " + kTestModel + " --value \"T=$(printf 'warm\\nday')\"", eqxhost::ExitSetting,
         "cannot set T to \"warm\\nday\""},
        {"dump TESTVESSEL " + kTestModel + " --option \"MODE=$(printf 'x\\ty\\r')\"", eqxhost::ExitSetting,
         "value \"x\\ty\\r\" of MODE"},
    });
    const HostRun r = eqxhost("dump TESTVESSEL " + kTestModel +
                              " --structure MAIN=TESTCFG --components \"$(printf 'WAT\\311R'),B\" --json");
    ASSERT_EQ(r.code, 0) << r.err;
    const Json d = parsed(r.out);
    EXPECT_EQ(d["components"][0], "WAT\\xC9R");
    // Names from the command line that hold line breaks stay on their line in the text dump.
    const HostRun text = eqxhost("dump TESTVESSEL " + kTestModel +
                                 " --structure \"$(printf 'MA\\nIN')=TESTCFG\" --option \"CFG=$(printf 'MA\\nIN')\""
                                 " --components \"$(printf 'A\\nB'),C\"");
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out.find("A\nB"), std::string::npos);
    EXPECT_EQ(text.out.find("MA\nIN"), std::string::npos);
    EXPECT_NE(text.out.find("components {A\\nB, C}\n"), std::string::npos);
    EXPECT_NE(text.out.find("\ninstance MA\\nIN : "), std::string::npos);
    EXPECT_NE(text.out.find("value=\"MA\\nIN\""), std::string::npos);
}

TEST(EqxhostCli, JsonDumpHasTheDocumentedShape) {
    const HostRun r = eqxhost("dump TESTVESSEL " + kTestModel +
                          " --components A,B --structure MAIN=TESTCFG --option MODE=detailed --value T=150"
                          " --fix HOLDUP --value 'sub(1).q=3' --global T_MAX=400 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    const Json d = parsed(r.out);
    EXPECT_EQ(d["type"].get<std::string>(), "TESTVESSEL");
    ASSERT_EQ(d["components"].size(), 2u);
    EXPECT_EQ(d["components"][1].get<std::string>(), "B");

    const auto& instances = d["instances"];
    ASSERT_GE(instances.size(), 3u);
    EXPECT_EQ(instances[0]["path"].get<std::string>(), "");
    EXPECT_EQ(instances[0]["type"].get<std::string>(), "ZQ_TM_VESSEL");
    EXPECT_EQ(instances[0]["description"].get<std::string>(), "Model TM_VESSEL\tV12");
    EXPECT_NE(findByKey(instances, "path", "SUB(1)"), nullptr);
    // Global structures come after the block's tree.
    EXPECT_EQ(instances[instances.size() - 1]["path"].get<std::string>(), "MAIN");

    const std::set<std::string> kinds = {"variable", "parameter", "option", "set", "array", "global",
                                          "external", "structure", "port", "multiport", "model"};
    const std::regex token(R"(op:\d+|real:.+|int:-?\d+|var:.+|der:.+)");
    for (const auto& in : instances) {
        SCOPED_TRACE(in["path"].get<std::string>());
        for (const char* key : {"path", "type", "description", "group_base", "members", "equations", "conditions", "counts"})
            EXPECT_TRUE(in.contains(key)) << key;
        for (const auto& m : in["members"]) {
            for (const char* key : {"name", "kind", "type", "description"}) EXPECT_TRUE(m.contains(key)) << key;
            EXPECT_TRUE(kinds.count(m["kind"].get<std::string>())) << m["kind"].get<std::string>();
        }
        std::set<double> indices;
        for (const auto& e : in["equations"]) {
            for (const char* key : {"index", "name", "group", "group_offset", "kind", "program", "infix"})
                EXPECT_TRUE(e.contains(key)) << key;
            EXPECT_EQ(e["group_offset"].get<double>(), e["group"].get<double>() - in["group_base"].get<double>());
            EXPECT_EQ(e["kind"].get<std::string>(), "program");
            for (const auto& t : e["program"]) EXPECT_TRUE(std::regex_match(t.get<std::string>(), token)) << t.get<std::string>();
            indices.insert(e["index"].get<double>());
        }
        EXPECT_EQ(in["counts"]["equations"].get<double>(), static_cast<double>(indices.size()));
        EXPECT_TRUE(in["counts"].contains("nonzeros"));
        EXPECT_TRUE(in["counts"].contains("local"));
    }

    // Host values, in the members and ahead of the model's own statements.
    const auto& members = instances[0]["members"];
    EXPECT_EQ(members[0]["name"].get<std::string>(), "ComponentList");
    const Json* mode = findByKey(members, "name", "MODE");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ((*mode)["value"].get<std::string>(), "Detailed");  // the valid list's spelling
    EXPECT_EQ((*mode)["valid"].size(), 2u);
    EXPECT_EQ((*findByKey(members, "name", "T"))["value"].get<double>(), 150.0);
    EXPECT_EQ((*findByKey(members, "name", "HOLDUP"))["spec"].get<double>(), 4.0);
    EXPECT_EQ((*findByKey(members, "name", "T_MAX"))["value"].get<double>(), 400.0);
    const auto& z = (*findByKey(members, "name", "Z"))["elements"];
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].get<std::string>(), "A");
    const Json* sub = findByKey(instances, "path", "SUB(1)");
    EXPECT_EQ((*findByKey((*sub)["members"], "name", "Q"))["value"].get<double>(), 3.0);

    // Operands: own members relative, other instances' with their path, der(X) as its own token.
    const auto& eqs = instances[0]["equations"];
    const Json* balance = findByKey(eqs, "name", "HoldupBalance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ((*balance)["program"][1].get<std::string>(), "der:HOLDUP");
    const Json* eq4 = findByKey(eqs, "name", "ZQ_Eqn4");
    ASSERT_NE(eq4, nullptr);
    EXPECT_EQ((*eq4)["infix"].get<std::string>(), "P - (SUB(1).Q / 10)");

    // Every member says its registered direction; arrays their index sets and, for elements
    // that hold values, those values in element order.
    for (const auto& in : instances)
        for (const auto& m : in["members"]) {
            EXPECT_TRUE(m.contains("direction")) << m;
            EXPECT_EQ(m["kind"] == "array", m.contains("index_sets") && m.contains("element_values")) << m;
        }
    EXPECT_EQ(member(instances[0], "FEED")["direction"], 4);
    EXPECT_EQ(member(instances[0], "OUTS")["direction"], 8);
    EXPECT_EQ(member(instances[0], "T")["direction"], 0);
    EXPECT_EQ(member(instances[0], "Z")["index_sets"], Json::array({"ComponentList"}));
    EXPECT_EQ(member(instances[0], "SUB")["index_sets"], Json::array({"ZQ_SUB_SET1"}));
    EXPECT_EQ(member(instances[0], "SUB")["element_values"], Json::array());  // sub-models hold no value
    const Json& zValues = member(instances[0], "Z")["element_values"];
    ASSERT_EQ(zValues.size(), 2u);
    // 1 / number of components, from the vessel's assignments
    EXPECT_EQ(zValues[1], Json({{"key", "B"}, {"value", 0.5}, {"lower", -1e30}, {"upper", 1e30}, {"spec", 1}}));

    // The run-time condition: THEN and ELSE share one index.
    const auto& conditions = instances[0]["conditions"];
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]["name"].get<std::string>(), "ZQ_If7");
    EXPECT_EQ(conditions[0]["infix"].get<std::string>(), "T > 100");
    const Json* thenEq = findByKey(eqs, "name", "ZQ_Eqn8");
    const Json* elseEq = findByKey(eqs, "name", "ZQ_Eqn9");
    ASSERT_NE(thenEq, nullptr);
    ASSERT_NE(elseEq, nullptr);
    EXPECT_EQ((*thenEq)["index"].get<double>(), (*elseEq)["index"].get<double>());
    EXPECT_EQ(conditions[0]["then"][0].get<double>(), (*thenEq)["index"].get<double>());
    EXPECT_EQ(conditions[0]["else"][0].get<double>(), (*elseEq)["index"].get<double>());

    // The whole system: the block's five equation indices (one THEN/ELSE pair) and SUB(1)'s
    // one; its unknowns are Z(A), Z(B), P, T, FEED.F, FEED.T, SUB(1).Q and the connection
    // flows (none here). HOLDUP is fixed; MAIN's K is a parameter.
    EXPECT_EQ(d.back(), Json({{"equations", 6}, {"unknowns", 7}}));
    EXPECT_EQ(std::prev(d.end()).key(), "system");
}

// Settings reach the members of global structures, a model's own component list (which its
// arrays and ports then follow) and the component-list options; blanks around NAME and VALUE
// do not matter, and a value that looks like a flag is a value.
TEST(EqxhostCli, SettingsReachStructuresComponentListsAndComponentOptions) {
    const HostRun r = eqxhost("dump TESTVESSEL " + kTestModel +
                              " --components A,B --structure MAIN=TESTCFG --value ' MAIN.K = 7 ' --value ' T = 150'"
                              " --value ComponentList=C,D,E --connect FEED --json");
    ASSERT_EQ(r.code, 0) << r.err;
    const Json d = parsed(r.out);
    const Json& block = d["instances"][0];
    EXPECT_EQ(member(block, "T")["value"], 150.0);
    EXPECT_EQ(member(block, "ComponentList")["value"], Json::array({"C", "D", "E"}));
    EXPECT_EQ(member(block, "Z")["elements"], Json::array({"C", "D", "E"}));
    EXPECT_EQ(d["components"], Json::array({"A", "B"}));  // the flowsheet's list stays
    const Json* feed = findByKey(d["instances"], "path", "FEED");
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(member(*feed, "ComponentList")["value"], Json::array({"C", "D", "E"}));
    const Json* cfg = findByKey(d["instances"], "path", "MAIN");
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(member(*cfg, "K")["value"], 7.0);  // above the structure's own statement (2)
    // ... and the block's equation reads it: HOLDUP - K FEED.F
    const Json* eq6 = findByKey(block["equations"], "name", "ZQ_Eqn6");
    ASSERT_NE(eq6, nullptr);
    EXPECT_EQ((*eq6)["infix"], "HOLDUP - (MAIN.K * FEED.F)");

    const HostRun flagLike = eqxhost("dump TESTVESSEL " + kTestModel + " --structure MAIN=TESTCFG --components -h --json");
    ASSERT_EQ(flagLike.code, 0) << flagLike.err;
    EXPECT_EQ(parsed(flagLike.out)["components"], Json::array({"-h"}));

    // The property sub-models copy the component-list option SEGMENTS into their own set.
    const HostRun seg = eqxhost("dump PROPS_VAPOR --components WATER,METHANOL --component-option 'SEGMENTS= S1 ,S2'"
                                " --option POLYMERPROP=Yes --json");
    ASSERT_EQ(seg.code, 0) << seg.err;
    const Json vapor = parsed(seg.out)["instances"][0];
    EXPECT_EQ(member(vapor, "SEGMENTS")["value"], Json::array({"S1", "S2"}));
    EXPECT_EQ(member(vapor, "SFLOWC")["index_sets"], Json::array({"SEGMENTS"}));
    EXPECT_EQ(member(vapor, "SFLOWC")["elements"], Json::array({"S1", "S2"}));
}

// Procedure objects carry the mode their model built them with.
TEST(EqxhostCli, ProcedureEquationsShowTheirMode) {
    const HostRun r = eqxhost("dump PROPS_VAPOR --components WATER,METHANOL --json");
    ASSERT_EQ(r.code, 0) << r.err;
    const Json d = parsed(r.out);
    const Json& eqs = d["instances"][0]["equations"];
    ASSERT_EQ(eqs.size(), 3u);
    for (const Json& e : eqs) {
        const Json& p = e["procedure"];
        EXPECT_EQ(std::prev(p.end()).key(), "mode");
        EXPECT_EQ(p["mode"], 0) << e["name"];
    }
    // T, P, both mole fractions and the three outputs, none of them fixed
    EXPECT_EQ(d["system"], Json({{"equations", 3}, {"unknowns", 7}}));
    const HostRun fixed = eqxhost("dump PROPS_VAPOR --components WATER,METHANOL --fix T --fix 'Y(WATER)' --json");
    ASSERT_EQ(fixed.code, 0) << fixed.err;
    EXPECT_EQ(parsed(fixed.out)["system"]["unknowns"], 5);
}

// A failed build still shows what it built, whatever the command: the dump on stdout, then
// the one error line.
TEST(EqxhostCli, AFailedBuildPrintsItsDumpBeforeItsErrorLine) {
    for (const char* command : {"dump", "eval"}) {
        SCOPED_TRACE(command);
        const HostRun r = eqxhost(std::string(command) + " PROPS_LWE --components BENZENE,METHANOL --json");
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        EXPECT_EQ(r.err.rfind("eqxhost: build failed: ", 0), 0u) << r.err;
        const Json d = parsed(r.out);
        EXPECT_EQ(d["type"], "PROPS_LWE");
        EXPECT_FALSE(d["messages"].empty());
        EXPECT_EQ(d["system"]["equations"], 0);
    }
}

// A build whose emission disagrees with its counting poses another system than its counts
// say: it fails as other builds do (its dump, then the line), naming the instance and both
// figures, for dump and eval alike. The test type MISCOUNTED counts one thing more than it
// writes, writes an equation in a group that counting never opened, or writes one that it never
// counted (whose entries find no room in the pattern, said after the count that explains it);
// without a plant, it builds and evaluates.
TEST(EqxhostCli, EmissionThatDisagreesWithCountingFailsTheBuild) {
    const struct {
        const char* plant;
        std::vector<std::string> says;  // the build's messages, in order
    } cases[] = {
        {"Equation",
         {"emission of ZQ_MC_MODEL gave 2 equations, counting 3",
          "emission of ZQ_MC_MODEL wrote 2 pattern entries, counting 3"}},
        {"Branch", {"emission of ZQ_MC_MODEL closed 0 conditional branches, counting 2"}},
        {"Entries", {"emission of ZQ_MC_MODEL wrote 2 pattern entries, counting 3"}},
        {"Group", {"equation ZQ_Eqn4 of ZQ_MC_MODEL lies in group 1005, which counting never opened"}},
        {"Extra",
         {"emission of ZQ_MC_MODEL gave 3 equations, counting 2", "pattern overflow in ZQ_MC_MODEL at equation 2"}},
    };
    for (const char* command : {"dump", "eval"}) {
        SCOPED_TRACE(command);
        const std::string line = std::string(command) + " MISCOUNTED " + kTestModel + " --json";
        const HostRun agreed = eqxhost(line);
        EXPECT_EQ(agreed.code, 0) << agreed.err;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.plant);
            const HostRun r = eqxhost(line + " --option PLANT=" + c.plant);
            EXPECT_EQ(r.code, eqxhost::ExitBuild);
            std::string joined;
            for (const std::string& m : c.says) joined += (joined.empty() ? "" : "; ") + m;
            EXPECT_EQ(r.err, "eqxhost: build failed: " + joined + "\n");
            const Json d = parsed(r.out);
            EXPECT_EQ(d["type"], "MISCOUNTED");
            EXPECT_EQ(d["messages"], Json(c.says));
        }
    }
}

// A routine's refusal through the host names the state and what fails there: a brine at the
// flashes' highest temperature, whose answer the check turns down.
TEST(EqxhostCli, AFlashRefusalNamesTheStateAndWhatFails) {
    const HostRun r = eqxhost(
        "eval PROPS_FLASH2 --components WATER,NA+,CL- --option FLASHBASIS=Procedure --value T=1000 --value P=10 "
        "--value 'Z(WATER)=0.9' --value 'Z(NA+)=0.05' --value 'Z(CL-)=0.05'");
    EXPECT_EQ(r.code, eqxhost::ExitEval) << r.err;
    EXPECT_NE(r.err.find("reported a failure: "), std::string::npos) << r.err;
    const std::regex state(" at -?[0-9.e+-]+ C and [0-9.e+-]+ bar");
    const std::regex what("the vapour|the liquid|liquid [12]|component [0-9]+|the feed|the split");
    EXPECT_TRUE(std::regex_search(r.err, state)) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, what)) << r.err;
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
        const Json d = parsed(r.out);
        const Json* row = findByKey(d["residuals"], "name", k.name);
        ASSERT_NE(row, nullptr) << r.out;
        EXPECT_EQ((*row)["path"].get<std::string>(), "");
        EXPECT_DOUBLE_EQ((*row)["value"].get<double>(), k.residual);
        EXPECT_LT(d["jacobian_check"]["max_rel_error"].get<double>(), 1e-6);
        EXPECT_TRUE(d["jacobian_check"].contains("worst"));
        EXPECT_EQ(d["routine_calls"].get<double>(), 0.0);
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
    const Json d = parsed(r.out);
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
        for (const auto& row : d["residuals"])
            if (row["path"].get<std::string>() == e.path && row["name"].get<std::string>() == e.name) {
                EXPECT_NEAR(row["value"].get<double>(), e.value, 1e-9);
                found = true;
            }
        EXPECT_TRUE(found);
    }
    EXPECT_LT(d["jacobian_check"]["max_rel_error"].get<double>(), 1e-6);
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
