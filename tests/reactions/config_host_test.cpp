// Configurations built as the host builds them, from a command line: their dumps held
// against golden files under tests/golden/reactions (member lists in registration order,
// values, bounds, specifications, sets and element keys of every record), every exported
// structure loaded on its own, and framework allocations refused during a build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "support/golden.h"
#include "support/host_line.h"

namespace {

using Args = std::vector<std::string>;

Args operator+(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "--option PATH=VALUE" (or --value) for each pair.
Args options(const char* flag, std::initializer_list<const char*> pairs) {
    Args out;
    for (const char* p : pairs) {
        out.push_back(flag);
        out.push_back(p);
    }
    return out;
}

int run(const Args& args, std::string& out, std::string& error) {
    eqxhost::HostOptions o;
    std::string parseError;
    if (eqxhost::parseArguments(args, o, parseError) != eqxhost::Parsed::Run) {
        error = parseError;
        return -1;
    }
    return eqxhost::runHost(o, out, error);
}

// A power-law reaction, reversible with automatic reverse parameters and its stoichiometry;
// an LHHW reaction on a partial-pressure basis in psig and a catalyst-mass rate unit, with two
// adsorption terms; a power-law reaction with user-specified reverse parameters in an hourly
// volumetric unit; one concentration type and one activity class.
const Args kPowerLawAndLhhw =
    Args{"dump", "ARTRXNCFG", "--components", "A,B,C"} +
    options("--option", {"RXNSET=R1,R2,R3", "ACTIVECLS(1)=PowerLaw", "ACTIVECLS(2)=LHHW", "RXNACTDEF=CAT",
                         "ACTIVEACT(R1)=CAT", "ACTIVECONCTYPE(1,1)=Liquid", "ACTIVECONCTYPE(1,2)=Molarity",
                         "RXNPARAM(R1).PHASE=Liquid", "RXNPARAM(R1).REACTANTS=A,B", "RXNPARAM(R1).PRODUCTS=C",
                         "RXNPARAM(R1).ACTIVECOMPS=A,B", "RXNPARAM(R1).REVERSIBLE=Yes",
                         "CSTOICH(Liquid,A).ACTIVERXN=R1", "CSTOICH(Liquid,B).ACTIVERXN=R1",
                         "CSTOICH(Liquid,C).ACTIVERXN=R1", "RXNPARAM(R2).REACTANTS=A", "RXNPARAM(R2).PRODUCTS=B",
                         "RXNPARAM(R2).ACTIVECOMPS=A", "RXNPARAM(R2).CBASIS=Partial pressure",
                         "RXNPARAM(R2).PRESUNIT=psig", "RXNPARAM(R2).RBASIS=Cat-Wt",
                         "RXNPARAM(R2).RATEUNITCATWT=mol/gm-s", "RXNPARAM(R2).LHHW(1).ADSPARAM(1).ACTIVECOMPS=A",
                         "RXNPARAM(R2).LHHW(1).ADSPARAM(2).ACTIVECOMPS=C", "RXNPARAM(R3).REACTANTS=B",
                         "RXNPARAM(R3).PRODUCTS=C", "RXNPARAM(R3).ACTIVECOMPS=B", "RXNPARAM(R3).REVERSIBLE=Yes",
                         "RXNPARAM(R3).REVPARAMCALC=User-Specified", "RXNPARAM(R3).RATEUNITVOL=kmol/cum-hr"}) +
    options("--value", {"NCLS=2", "NCONCTYPE=1", "RXNLIST(1)=R1", "RXNLIST(2)=R2", "RXNLIST(3)=R3", "RXNCLS(R1,1)=1",
                        "RXNCLS(R1,2)=1", "RXNCLS(R2,1)=2", "RXNCLS(R2,2)=1", "RXNCLS(R3,1)=1", "RXNCLS(R3,2)=1",
                        "CLSCONCTYPE(1)=1", "CLSCONCTYPE(2)=1", "RXNCONCTYPE(R1)=1", "RXNCONCTYPE(R2)=1",
                        "RXNCONCTYPE(R3)=1", "CSTOICH(Liquid,A).COEF(R1)=-1", "CSTOICH(Liquid,B).COEF(R1)=-1",
                        "CSTOICH(Liquid,C).COEF(R1)=1", "RXNPARAM(R1).PRE_EXP=2.5", "RXNPARAM(R1).ACT_ENERGY=0.05",
                        "RXNPARAM(R2).LHHW(1).NADSTERM=2", "RXNPARAM(R2).LHHW(1).KADSCOEF(2,1)=1.5",
                        "RXNPARAM(R2).LHHW(1).ADS_POWER=2", "RXNPARAM(R3).POWERLAW(1).AR=-4"});

// Two generalised-LHHW classes, each with its own adsorption terms on its own basis.
const Args kTwoGlhhwClasses =
    Args{"dump", "ARTRXNCFG", "--components", "A,B,C,D"} +
    options("--option", {"RXNSET=R1,R2", "ACTIVECLS(1)=GLHHW", "ACTIVECLS(2)=GLHHW", "RXNPARAM(R1).REACTANTS=A",
                         "RXNPARAM(R1).PRODUCTS=B", "RXNPARAM(R2).REACTANTS=B", "RXNPARAM(R2).PRODUCTS=A",
                         "CLSPARAM(1).GLHHW(1).PHASE=Liquid", "CLSPARAM(1).GLHHW(1).CBASIS=Partial pressure",
                         "CLSPARAM(1).GLHHW(1).PRESUNIT=barg", "CLSPARAM(1).GLHHW(1).ADSPARAM(1).ACTIVECOMPS=C",
                         "CLSPARAM(2).GLHHW(1).ADSPARAM(1).ACTIVECOMPS=D"}) +
    options("--value", {"NCLS=2", "RXNLIST(1)=R1", "RXNLIST(2)=R2", "RXNCLS(R1,1)=1", "RXNCLS(R1,2)=1",
                        "RXNCLS(R2,1)=2", "RXNCLS(R2,2)=1", "CLSPARAM(2).GLHHW(1).ADSPARAM(1).EXPONENT(D)=0.5"});

// A custom-kinetics reaction with two custom variables.
const Args kCustom =
    Args{"dump", "ARTRXNCFG", "--components", "A,B"} +
    options("--option", {"RXNSET=R1", "ACTIVECLS(1)=Custom", "RXNPARAM(R1).PHASE=Liquid1",
                         "RXNPARAM(R1).REACTANTS=A", "RXNPARAM(R1).PRODUCTS=B",
                         "RXNPARAM(R1).CUSTOM(1).VARNAMELIST=PA,TK", "RXNPARAM(R1).CUSTOM(1).OUTPUTVARNAME=RATE",
                         "RXNPARAM(R1).CUSTOM(1).RATEEXPRESSION=K*PA/TK",
                         "RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(PA).VARTYPE=Partial Pressure",
                         "RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(PA).VARCOMP=A",
                         "RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(PA).VARPHASE=Vapor",
                         "RXNPARAM(R1).CUSTOM(1).CUSTOMVARS(TK).VARTYPE=Temperature"}) +
    options("--value", {"NCLS=1", "RXNLIST(1)=R1", "RXNCLS(R1,1)=1", "RXNCLS(R1,2)=1"});

// An equilibrium class and reaction under the simple property option, in a configuration
// reached as a global structure: the concentration product switched off.
const Args kEquilibriumClass =
    Args{"dump", "ARTRXNATTRDEF", "--components", "A,B", "--structure", "RS1=ARTRXNCFG"} +
    options("--option", {"RS1.RXNSET=R1", "RS1.ACTIVECLS(1)=Equil", "RS1.PROPOPTION=Simple",
                         "RS1.RXNPARAM(R1).REACTANTS=A", "RS1.RXNPARAM(R1).PRODUCTS=B",
                         "RS1.RXNPARAM(R1).KEQMETHOD=Rigorous"}) +
    options("--value", {"RS1.NCLS=1", "RS1.RXNLIST(1)=R1", "RS1.RXNCLS(R1,1)=1", "RS1.RXNCLS(R1,2)=1",
                        "RS1.CLSPARAM(1).EQUIL(1).USECONCPRODUCT=false"});

// The readable dump, and after it the bounds and specification of every variable element
// (which the readable form leaves out): one line per array, "KEY=VALUE [LOWER, UPPER] SPEC".
std::string goldenText(const std::string& json) {
    const eqxhost::Json doc = eqxhost::Json::parse(json);
    std::string out = eqxhost::dumpText(doc) + "\nelement bounds and specifications\n";
    for (const auto& in : doc["instances"]) {
        for (const auto& m : in["members"]) {
            if (!m.contains("element_values")) continue;
            std::string line;
            for (const auto& e : m["element_values"])
                if (e.contains("spec"))
                    line += "  " + e["key"].get<std::string>() + "=" + e["value"].dump() + " [" + e["lower"].dump() +
                            ", " + e["upper"].dump() + "] " + e["spec"].dump();
            if (!line.empty()) {
                const std::string path = in["path"].get<std::string>();
                out += "  " + (path.empty() ? std::string() : path + ".") + m["name"].get<std::string>() + line + "\n";
            }
        }
    }
    return out;
}

struct GoldenCase {
    const char* file;
    const Args* args;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

class ConfigGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ConfigGolden, DumpMatches) {
    std::string out, error;
    ASSERT_EQ(run(*GetParam().args + Args{"--json"}, out, error), eqxhost::ExitOk) << error;
    golden::expectMatches(std::string("reactions/") + GetParam().file + ".txt", goldenText(out));
}

INSTANTIATE_TEST_SUITE_P(Configurations, ConfigGolden,
                         ::testing::Values(GoldenCase{"powerlaw_lhhw", &kPowerLawAndLhhw},
                                           GoldenCase{"two_glhhw_classes", &kTwoGlhhwClasses},
                                           GoldenCase{"custom", &kCustom},
                                           GoldenCase{"equilibrium_class", &kEquilibriumClass}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.file); });

// A consistent configuration builds without a single message.
TEST(ConfigHost, ConsistentConfigurationsBuildWithoutMessages) {
    for (const Args* args : {&kPowerLawAndLhhw, &kTwoGlhhwClasses, &kCustom, &kEquilibriumClass}) {
        std::string out, error;
        ASSERT_EQ(run(*args + Args{"--json"}, out, error), eqxhost::ExitOk) << error;
        EXPECT_NE(out.find("\"messages\":[]"), std::string::npos) << args->at(1);
    }
}

// Every structure loads on its own, shows its description and ends cleanly.
TEST(ConfigHost, EveryStructureLoadsOnItsOwn) {
    for (const char* type : {"ARTRXNATTRDEF", "RXNCLSDEFSTRUCT", "ARTRXNBASECFG", "ARTRXNCFG", "ARTRXNPARAMUNION",
                             "POWERLAWRXNPARAM", "GLHHWRXNPARAM", "LHHWRXNPARAM", "ADSPARAM", "ARTCLSPARAMUNION",
                             "GLHHWCLSPARAM", "EQUILRXNPARAM", "EQUILCLSPARAM", "CUSTOMRXNPARAM", "CUSTOMVARSTRUCT",
                             "CSTOICHPARAM"}) {
        std::string out, error;
        EXPECT_EQ(run({"dump", type, "--components", "A"}, out, error), eqxhost::ExitOk) << type << ": " << error;
        EXPECT_NE(out.find(std::string(": ZQ_") + type + "  group base"), std::string::npos) << type;
    }
}

// Each framework allocation of a build is refused in turn: the run either fails with a
// message or prints what an undisturbed run prints, and leaves nothing behind.
TEST(ConfigHost, RefusedAllocationsFailTheRunOrChangeNothingAndLeakNothing) {
    const Args args = Args{"dump", "ARTRXNCFG", "--components", "A,B"} +
                      options("--option", {"RXNSET=R1", "ACTIVECLS(1)=LHHW", "RXNPARAM(R1).REACTANTS=A",
                                           "RXNPARAM(R1).REVERSIBLE=Yes", "RXNPARAM(R1).LHHW(1).ADSPARAM(1).ACTIVECOMPS=B"}) +
                      options("--value", {"NCLS=1", "RXNLIST(1)=R1", "RXNCLS(R1,1)=1"});
    hostline::expectRefusedAllocationsHarmless(args.front(), Args(args.begin() + 1, args.end()), false);
}

}  // namespace
