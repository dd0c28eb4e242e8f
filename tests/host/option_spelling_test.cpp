// An option's value in another letter case: the host takes it as its valid list spells it, so a
// command line gives the same exit and the same report whichever case an option's value is
// typed in. The options are found in the built tree of every exported type, so that an option
// added later is covered without a list here.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "corvex/corvex.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/driver.h"
#include "eqxhost/library.h"
#include "support/respelled.h"

namespace {

const std::string kBin = VESSMOD_BIN_DIR;

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The types a model library exports: each `<TYPE>Factory`, and the type of its unprefixed
// `Factory`, which its block's description names ("Model TYPE\tV12").
std::vector<std::string> exportedTypes(const std::string& path) {
    std::vector<std::string> types;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    if (fd < 0) return types;
    const std::vector<std::string> names = eqxhost::exportedSymbols(fd);
    close(fd);
    for (const std::string& name : names)
        if (name.size() > 7 && name.ends_with("Factory")) types.push_back(name.substr(0, name.size() - 7));
    if (std::find(names.begin(), names.end(), "Factory") != names.end()) {
        eqxhost::ModelLibrary library;
        std::string error;
        EXPECT_TRUE(library.open(path, error)) << error;
        if (auto* factory = reinterpret_cast<ZQ_Container* (*)()>(library.symbol("Factory"))) {
            ZQ_Container* block = factory();
            const std::string d = block ? block->ZQ_DefaultDESCRIPTION() : "";
            if (d.starts_with("Model ") && d.find('\t') != std::string::npos) types.push_back(d.substr(6, d.find('\t') - 6));
            else ADD_FAILURE() << path << ": the unprefixed Factory's block is described as \"" << d << "\"";
            if (block) block->Release();
        }
        eqx::Flowsheet::current().reset();
    }
    std::sort(types.begin(), types.end());
    return types;
}

// A command line that builds a type sensibly: a component list that its default build takes,
// and the structure that it cannot do without.
std::vector<std::string> sensibleBuild(const std::string& type, const std::string& library) {
    std::vector<std::string> args = {"dump", type};
    if (!library.empty()) args.insert(args.end(), {"--library", library});
    const auto add = [&](std::initializer_list<const char*> words) { args.insert(args.end(), words.begin(), words.end()); };
    if (type == "PROPS_EFLASH")
        add({"--components", "WATER,NA+,CL-,NACL", "--structure", "ELEC=CHEMISTRY", "--option", "CHEMISTRYNAME=ELEC"});
    else if (type == "TESTVESSEL")
        add({"--components", "A,B", "--structure", "MAIN=TESTCFG"});
    else if (type == "FXVESSEL")
        add({"--components", "A,B", "--structure", "MAIN=FXCFG"});
    else if (type == "RXNSETHOST")
        // A liquid power-law reaction A -> B.
        add({"--components", "A,B,C", "--structure", "RS1=ARTRXNCFG", "--option", "IRXNCFG=RS1", "--value",
             "RS1.RXNSET=R1", "--value", "RS1.NCLS=1", "--option", "RS1.ACTIVECLS(1)=PowerLaw", "--value",
             "RS1.NCONCTYPE=1", "--option", "RS1.ACTIVECONCTYPE(1,1)=Liquid", "--option",
             "RS1.ACTIVECONCTYPE(1,2)=Molarity", "--option", "RS1.RXNLIST(1)=R1", "--value", "RS1.RXNCLS(R1,1)=1",
             "--value", "RS1.RXNCLS(R1,2)=1", "--option", "RS1.RXNPARAM(R1).PHASE=Liquid", "--value",
             "RS1.RXNPARAM(R1).REACTANTS=A", "--value", "RS1.RXNPARAM(R1).PRODUCTS=B", "--value",
             "RS1.CSTOICH(Liquid,A).ACTIVERXN=R1", "--value", "RS1.CSTOICH(Liquid,A).COEF(R1)=-1", "--value",
             "RS1.CSTOICH(Liquid,B).ACTIVERXN=R1", "--value", "RS1.CSTOICH(Liquid,B).COEF(R1)=1"});
    else if (type == "KEQHOST")
        add({"--components", "METHANOL,ETHANOL", "--structure", "RS1=ARTRXNCFG", "--option", "IRXNCFG=RS1", "--option",
             "IRXN=R1", "--value", "RS1.RXNSET=R1", "--option", "RS1.RXNPARAM(R1).REVERSIBLE=Yes", "--value",
             "RS1.RXNPARAM(R1).REACTANTS=METHANOL", "--value", "RS1.RXNPARAM(R1).PRODUCTS=ETHANOL"});
    else
        add({"--components", "WATER,METHANOL"});
    return args;
}

// An option of the built tree: a string parameter with a valid list, by the path that names
// it, and whether it is a flowsheet global (which --global names too).
struct Option {
    std::string path;
    std::string global;  // its name when a global
    std::vector<std::string> valid;
};

// Every option the finished build holds, each once (a global is reached through every model
// that links it): members, array elements and globals of every instance, structures included.
std::vector<Option> optionsOf(const std::vector<std::string>& command) {
    std::vector<Option> options;
    respelled::build(command, false, {}, [&](const eqx::Build& build) {
        std::set<const ZQ_Containable*> seen;
        const auto consider = [&](ZQ_Containable* m, const std::string& path, const std::string& global) {
            const auto* option = dynamic_cast<const ZQ_STRINGPARAMETER*>(m);
            if (!option || !seen.insert(m).second) return;
            const ZQ_SetValue* valid = option->validList();
            if (valid && !valid->empty()) options.push_back({path, global, valid->items()});
        };
        for (const eqx::Instance& in : build.instances()) {
            const std::string prefix = in.path.empty() ? "" : in.path + ".";
            for (const ZQ_Container::Registration& r : in.object->registrations()) {
                if (auto* g = dynamic_cast<ZQ_GlobalBase*>(r.member)) {
                    consider(g->linkedObject(), prefix + r.name, r.name);
                } else if (auto* array = dynamic_cast<ZQ_ArrayBase*>(r.member)) {
                    for (const ZQ_ArrayBase::Element& e : array->elements())
                        consider(e.object, prefix + r.name + "(" + e.key + ")", "");
                } else {
                    consider(r.member, prefix + r.name, "");
                }
            }
        }
    });
    return options;
}

struct Outcome {
    int code = -1;
    std::string out, error;
};

Outcome runInProcess(std::vector<std::string> command, const std::vector<std::string>& setting) {
    command.insert(command.end(), setting.begin(), setting.end());
    eqxhost::HostOptions o;
    Outcome r;
    if (eqxhost::parseArguments(command, o, r.error) != eqxhost::Parsed::Run) return r;
    r.code = eqxhost::runHost(o, r.out, r.error);
    return r;
}

// Each valid value of each option of the type's sensible build, set in lower and in upper
// case, gives the exit and the report (and the error line) that the list's spelling gives.
// Returns the number of (option, value) pairs tried.
int expectSpellingsAgree(const std::string& type, const std::string& library) {
    SCOPED_TRACE(type);
    const std::vector<std::string> command = sensibleBuild(type, library);
    int tried = 0;
    for (const Option& option : optionsOf(command)) {
        std::vector<std::pair<std::string, std::string>> forms = {{"--option", option.path}};
        if (!option.global.empty()) forms.emplace_back("--global", option.global);
        for (const std::string& value : option.valid) {
            ++tried;
            for (const auto& [flag, name] : forms) {
                const Outcome listed = runInProcess(command, {flag, name + "=" + value});
                // As its list spells it, a valid value is taken, whatever the build makes of it
                // (the command's other settings may miss paths that it takes away).
                EXPECT_EQ(listed.error.find("is not one of"), std::string::npos) << listed.error;
                EXPECT_EQ(listed.error.find(name + "=" + value), std::string::npos) << listed.error;
                for (const std::string& spelled : {lowerCase(value), upperCase(value)}) {
                    if (spelled == value) continue;
                    SCOPED_TRACE(flag + " " + name + "=" + spelled);
                    const Outcome other = runInProcess(command, {flag, name + "=" + spelled});
                    EXPECT_EQ(other.code, listed.code) << other.error;
                    EXPECT_EQ(other.error, listed.error);
                    EXPECT_TRUE(other.out == listed.out) << respelled::firstDifference(listed.out, other.out);
                }
            }
        }
    }
    return tried;
}

// The chemistry's log switch, whose valid list a statement sets: typed in another case it was
// kept as typed until the finished build respelled it, and the electrolyte flash copied the
// text as typed from its chemistry.
TEST(OptionSpelling, TheChemistryOptionsOfAnyCaseBuildAsTheirListSpellsThem) {
    EXPECT_GT(expectSpellingsAgree("CHEMISTRY", ""), 0);
    EXPECT_GT(expectSpellingsAgree("PROPS_EFLASH", ""), 0);
    const Outcome r = runInProcess({"dump", "CHEMISTRY", "--components", "WATER", "--json"}, {"--option", "METHOD=nolog"});
    ASSERT_EQ(r.code, eqxhost::ExitOk) << r.error;
    const eqxhost::Json doc = eqxhost::Json::parse(r.out);
    int shown = 0;
    for (const eqxhost::Json& m : doc["instances"][0]["members"])
        if (m["name"] == "METHOD") {
            EXPECT_EQ(m["value"], "NoLog");
            ++shown;
        }
    EXPECT_EQ(shown, 1);
}

TEST(OptionSpelling, EveryOptionOfEveryTypeInAnyCaseForEveryCombination) {
    int types = 0, cases = 0;
    for (const std::string& library : {std::string(), kBin + "/libtestmodel.so", kBin + "/librxnsethost.so"})
        for (const std::string& type : exportedTypes(library.empty() ? eqxhost::defaultLibraryPath() : library)) {
            cases += expectSpellingsAgree(type, library);
            ++types;
        }
    EXPECT_GT(cases, 0);
    std::cout << types << " types, " << cases << " (type, option, value) cases\n";
}

}  // namespace
