// The power-law and LHHW rate sub-models as the host builds them in RXNSETHOST: golden
// equation systems of the rate sub-model (and its equilibrium-constant sub-model), equation
// counts and group order for every combination of the options that choose statements, each
// type on its own, lookups that find nothing, the assignments' starting points, bounds and
// specifications, and residuals and Jacobian at a chosen point.

#include <cmath>
#include <map>
#include <tuple>

#include "reactions/rate_fixture.h"
#include "support/host_run.h"
#include "support/golden.h"

namespace rxnset {
namespace {

using Json = eqxhost::Json;
using Words = std::vector<std::string>;

// "--option"/"--value" word pairs: opt({"RS1.X=1", ...}).
Words words(const char* flag, std::initializer_list<const char*> settings) {
    Words w;
    for (const char* s : settings) {
        w.push_back(flag);
        w.push_back(s);
    }
    return w;
}
Words operator+(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string kRec = "RS1.RXNPARAM(R1).";

// The dump of the rate sub-model and what it holds, as text.
std::string rateDump(const Json& doc, const std::string& cls) {
    Json part = doc;
    Json kept = Json::array();
    const std::string path = ratePath(cls);
    for (const auto& in : doc["instances"]) {
        const std::string p = in["path"].get<std::string>();
        if (p == path || p.starts_with(path + ".")) kept.push_back(in);
    }
    part["instances"] = kept;
    return eqxhost::dumpText(part);
}

const Json& rateInstance(const Result& r, const std::string& cls) {
    static const Json none;
    const Json* in = instance(r.doc, ratePath(cls));
    EXPECT_NE(in, nullptr) << ratePath(cls);
    return in ? *in : none;
}

// ---- golden equation systems ----------------------------------------------------------------

struct GoldenCase {
    const char* file;
    const char* cls;
    Words settings;
    int equations;  // of the rate sub-model
};

// Two user-specified reverse components and two adsorption terms, the Parts' examples.
const Words kUserReverse = words("--option", {"RS1.RXNPARAM(R1).REVERSIBLE=Yes", "RS1.RXNPARAM(R1).REVPARAMCALC=User-Specified",
                                              "RS1.RXNPARAM(R1).ACTIVECOMPSREV=C"});
const Words kTwoTerms = words("--value", {"RS1.RXNPARAM(R1).LHHW(1).NADSTERM=2"}) +
                        words("--option", {"RS1.RXNPARAM(R1).LHHW(1).ADSPARAM(1).ACTIVECOMPS=A,B",
                                           "RS1.RXNPARAM(R1).LHHW(1).ADSPARAM(2).ACTIVECOMPS=C"});
// Partial pressures in N/sqm, forward exponents 1 and 0.5; one adsorption term of A with
// ln KADS = ln 2 and power 2.
const Words kPascal = words("--option", {"RS1.RXNPARAM(R1).CBASIS=Partial pressure"}) +
                      words("--value", {"RS1.RXNPARAM(R1).EXPONENT(B)=0.5"});
const Words kOneTerm = words("--value", {"RS1.RXNPARAM(R1).LHHW(1).NADSTERM=1",
                                         "RS1.RXNPARAM(R1).LHHW(1).KADSCOEF(1,1)=0.6931471805599453",
                                         "RS1.RXNPARAM(R1).LHHW(1).ADSPARAM(1).EXPONENT(A)=1",
                                         "RS1.RXNPARAM(R1).LHHW(1).ADS_POWER=2"}) +
                       words("--option", {"RS1.RXNPARAM(R1).LHHW(1).ADSPARAM(1).ACTIVECOMPS=A"});
const Words kAutomatic = words("--option", {"RS1.RXNPARAM(R1).REVERSIBLE=Yes"});
const Words kProcedure = words("--option", {"RS1.POWMETHOD=Procedure"});

const GoldenCase kGolden[] = {
    // Molarity, "Standard", irreversible, "Reac-Vol", forward {A, B}: 10 equations.
    {"powerlaw_irreversible", "PowerLaw", {}, 10},
    // Fugacities, "Reference", user-specified reverse parameters, "Cat-Wt": U + F + V + 7 = 13.
    {"powerlaw_user_reverse", "PowerLaw",
     kUserReverse + words("--option", {"RS1.RXNPARAM(R1).CBASIS=Fugacity", "RS1.RXNPARAM(R1).KMETHOD=Reference",
                                       "RS1.RXNPARAM(R1).RBASIS=Cat-Wt"}),
     13},
    // Partial pressures in N/sqm, automatic reverse parameters (the equilibrium-constant
    // sub-model, reverse components A, B, C), the power-term routine: 3 + 2 + 3 + 7 = 15.
    {"powerlaw_automatic_procedure", "PowerLaw", kPascal + kAutomatic + kProcedure, 15},
    // Two adsorption terms, user-specified reverse parameters: C + 2N + A + F + V + 8 = 21.
    {"lhhw_two_terms", "LHHW", kUserReverse + kTwoTerms, 21},
    // No adsorption term, irreversible: 2 + 0 + 0 + 2 + 8 = 12.
    {"lhhw_no_adsorption", "LHHW", words("--value", {"RS1.RXNPARAM(R1).LHHW(1).NADSTERM=0"}), 12},
    // Partial pressures in N/sqm, one adsorption term, automatic reverse parameters, the
    // power-term routine, "Cat-Wt": 3 + 2 + 1 + 2 + 3 + 8 = 19.
    {"lhhw_pascal_procedure", "LHHW",
     kPascal + kOneTerm + kAutomatic + kProcedure + words("--option", {"RS1.RXNPARAM(R1).RBASIS=Cat-Wt"}), 19},
};

TEST(RateModels, DumpsMatchGolden) {
    for (const GoldenCase& c : kGolden) {
        SCOPED_TRACE(c.file);
        const Result r = run("dump", rateSet(c.cls, c.settings));
        ASSERT_EQ(r.code, 0) << r.error;
        EXPECT_TRUE(r.doc["messages"].empty()) << r.doc["messages"].dump();
        EXPECT_EQ(rateInstance(r, c.cls)["counts"]["equations"], c.equations);
        golden::expectMatches(std::string("kinetics/") + c.file + ".txt", rateDump(r.doc, c.cls));
    }
}

// The emission order and groups of the Parts' power-law example.
TEST(RateModels, PowerLawExampleInOrderAndGroups) {
    const Result r = run("dump", rateSet("PowerLaw"));
    ASSERT_EQ(r.code, 0) << r.error;
    std::vector<std::string> names;
    std::vector<int> groups;
    for (const auto& e : rateInstance(r, "PowerLaw")["equations"]) {
        names.push_back(e["name"]);
        groups.push_back(e["group_offset"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"RateConstant", "ZQ_Eqn6", "ZQ_Eqn6", "ZQ_Eqn8", "ZQ_Eqn8", "DFTerm",
                                               "ZQ_Eqn20", "ZQ_Eqn21", "ZQ_Eqn22", "ReactionRate"}));
    EXPECT_EQ(groups, (std::vector<int>{41, 42, 42, 43, 43, 44, 45, 45, 45, 46}));
}

// An irreversible reaction with reverse components: their concentrations in the reaction's
// units are still stated, their power terms are not (power-law 11, LHHW 20 equations).
TEST(RateModels, IrreversibleReactionsStateNoReverseTerms) {
    const Words reverse = words("--option", {"RS1.RXNPARAM(R1).ACTIVECOMPSREV=C"});
    for (const auto& [cls, extra, count] : {std::tuple{"PowerLaw", Words{}, 11}, std::tuple{"LHHW", kTwoTerms, 20}}) {
        SCOPED_TRACE(cls);
        const Result r = run("dump", rateSet(cls, reverse + extra));
        ASSERT_EQ(r.code, 0) << r.error;
        const Json& in = rateInstance(r, cls);
        EXPECT_EQ(in["counts"]["equations"], count);
        std::string infix;
        for (const auto& e : in["equations"]) infix += e["infix"].get<std::string>() + "\n";
        EXPECT_NE(infix.find("CONCUSER(C) - "), std::string::npos);
        EXPECT_EQ(infix.find("COMPDRVFORCETERMREV"), std::string::npos);
    }
}

// A value that is not finite is stored nowhere and said, with the model and the statement:
// a zero scale or unit scale, a zero adsorption expression, an equilibrium constant of -1e-5.
TEST(RateModels, StartingValuesThatAreNotFiniteAreNotStored) {
    const std::string pl = ratePath("PowerLaw") + ".", lh = ratePath("LHHW") + ".";
    const struct {
        const char* cls;
        Words settings;
        std::string said;  // the message's text after the model's place
    } cases[] = {
        {"PowerLaw", Words{"--value", pl + "DRVSCALE=0"}, ": statement 23 gives inf for IRXNMODEL(1).DRVFORCETERM(R1)"},
        {"PowerLaw", Words{"--value", kRec + "CONCUNITCONV1=0"}, ": statement 19 gives inf for " + pl + "CONCUSER(A)"},
        {"PowerLaw", kAutomatic + Words{"--value", "IRXNMODEL(1).KEQ(R1)=-0.00001", "--value", kRec + "PRE_EXP=1"},
         ": statement 29 gives inf for IRXNMODEL(1).KREV(R1)"},
        {"LHHW", kOneTerm + Words{"--value", lh + "ADSSCALE=0"}, ": statement 32 gives inf for " + lh + "ADSEXPRESS"},
        {"LHHW", Words{"--value", kRec + "LHHW(1).NADSTERM=0", "--value", lh + "ADSEXPRESS=0", "--value",
                       kRec + "PRE_EXP=1"},
         ": statement 48 gives inf for IRXNMODEL(1).RATE(R1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Result r = run("dump", rateSet(c.cls, c.settings));
        ASSERT_EQ(r.code, 0) << r.error;
        const std::string type = std::string(c.cls) == "LHHW" ? "ZQ_LHHWRXNRATE" : "ZQ_POWERLAWRXNRATE";
        const std::string expected = type + " at " + ratePath(c.cls) + c.said + "; nothing is stored";
        bool said = false;
        for (const auto& m : r.doc["messages"]) said = said || m.get<std::string>() == expected;
        EXPECT_TRUE(said) << r.doc["messages"].dump();
    }
}

// ---- counting against emission ----------------------------------------------------------------

struct Options {
    const char* kmethod;
    const char* basis;  // "Partial pressure/bar" sets the pressure unit too
    const char* powmethod;
    const char* reverse;  // "No", "Automatic", "User-Specified"
    const char* rbasis;
    int terms;  // LHHW only
};

Words settingsOf(const std::string& cls, const Options& o) {
    Words w;
    auto opt = [&](const std::string& path, const std::string& value) {
        w.push_back("--option");
        w.push_back(path + "=" + value);
    };
    std::string basis = o.basis, unit;
    if (const auto slash = basis.find('/'); slash != std::string::npos) {
        unit = basis.substr(slash + 1);
        basis = basis.substr(0, slash);
    }
    opt(kRec + "KMETHOD", o.kmethod);
    opt(kRec + "CBASIS", basis);
    if (!unit.empty()) opt(kRec + "PRESUNIT", unit);
    opt("RS1.POWMETHOD", o.powmethod);
    opt(kRec + "REVERSIBLE", std::string(o.reverse) == "No" ? "No" : "Yes");
    if (std::string(o.reverse) == "User-Specified") {
        opt(kRec + "REVPARAMCALC", o.reverse);
        opt(kRec + "ACTIVECOMPSREV", "C");
    }
    opt(kRec + "RBASIS", o.rbasis);
    if (cls != "LHHW") return w;
    w.push_back("--value");
    w.push_back(kRec + "LHHW(1).NADSTERM=" + std::to_string(o.terms));
    if (o.terms >= 1) opt(kRec + "LHHW(1).ADSPARAM(1).ACTIVECOMPS", "A,C");
    if (o.terms >= 2) opt(kRec + "LHHW(1).ADSPARAM(2).ACTIVECOMPS", "B");
    return w;
}

// One build: the rate sub-model's count follows its formula, its groups never fall back and
// stay within its offsets, its non-zeros are its programs' operands, and the framework found
// nothing to say (counting and emission agree equation by equation, in count, groups and
// pattern entries).
void checkCombination(const std::string& cls, const Options& o) {
    const Result r = run("dump", rateSet(cls, settingsOf(cls, o)));
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_TRUE(r.doc["messages"].empty()) << r.doc["messages"].dump();
    const Json& in = rateInstance(r, cls);
    ASSERT_TRUE(in.is_object());
    const bool reversible = std::string(o.reverse) != "No";
    // own components: A, B, plus C when it is a reverse or adsorption component
    const bool withC = reversible || (cls == "LHHW" && o.terms >= 1);
    const int own = withC ? 3 : 2, forward = 2;
    const int reverse = std::string(o.reverse) == "Automatic" ? 3 : std::string(o.reverse) == "User-Specified" ? 1 : 0;
    int expected = 0;
    if (cls == "PowerLaw") {
        expected = own + forward + reverse + (reversible ? 7 : 6);
    } else {
        const int adsorbed = o.terms >= 1 ? 2 + (o.terms >= 2 ? 1 : 0) : 0;
        expected = own + 2 * o.terms + adsorbed + forward + reverse + 8;
    }
    EXPECT_EQ(in["counts"]["equations"], expected);
    EXPECT_EQ(in["counts"]["local"], expected);
    const int first = cls == "PowerLaw" ? 41 : 47, last = cls == "PowerLaw" ? 46 : 55;
    int previous = first;
    long long operands = 0;
    for (const auto& e : in["equations"]) {
        const int g = e["group_offset"];
        EXPECT_GE(g, previous) << e["name"];
        EXPECT_LE(g, last) << e["name"];
        previous = g;
        for (const auto& t : e["program"]) operands += t.get<std::string>().starts_with("var:") ? 1 : 0;
        if (e["kind"] == "procedure") {
            EXPECT_NE(std::string(o.powmethod), "Standard") << e["name"];
        }
    }
    EXPECT_EQ(in["equations"].back()["group_offset"], last);
    EXPECT_EQ(in["counts"]["nonzeros"], operands);
    // the equilibrium-constant sub-model exactly for automatic reverse parameters
    EXPECT_EQ(elements(in, "EQUILCALC").size(), std::string(o.reverse) == "Automatic" ? 1u : 0u);
}

TEST(RateModels, CountingAndEmissionAgreeForEveryCombination) {
    for (const char* cls : {"PowerLaw", "LHHW"})
        for (const char* kmethod : {"Standard", "Reference"})
            for (const char* basis : {"Molarity", "Partial pressure/N/sqm", "Partial pressure/bar", "Fugacity"})
                for (const char* powmethod : {"Standard", "Procedure"})
                    for (const char* reverse : {"No", "Automatic", "User-Specified"})
                        for (const char* rbasis : {"Reac-Vol", "Cat-Wt"})
                            for (int terms : {0, 2}) {
                                if (std::string(cls) == "PowerLaw" && terms > 0) continue;
                                const Options o{kmethod, basis, powmethod, reverse, rbasis, terms};
                                SCOPED_TRACE(std::string(cls) + " " + kmethod + " " + basis + " " + powmethod + " " +
                                             reverse + " " + rbasis + " " + std::to_string(terms));
                                checkCombination(cls, o);
                                if (::testing::Test::HasFailure()) return;
                            }
}

// ---- each type on its own ----------------------------------------------------------------------

// Without a holder nothing resolves: the type shows its members in registration order and
// what its assignments give without one, and its count fails naming its configuration.
TEST(RateModels, EachTypeAloneFailsNamingItsConfiguration) {
    for (const std::string type : {"POWERLAWRXNRATE", "LHHWRXNRATE"}) {
        SCOPED_TRACE(type);
        const hostrun::HostRun text = hostrun::eqxhost("dump " + type);
        EXPECT_EQ(text.code, eqxhost::ExitBuild);
        std::string lower = type;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        golden::expectMatches("kinetics/" + lower + "_alone.txt", text.out);
        const hostrun::HostRun r = hostrun::eqxhost("dump " + type + " --json");
        const Json doc = Json::parse(r.out);
        ASSERT_FALSE(doc["messages"].empty());
        EXPECT_EQ(doc["messages"][0], "ZQ_" + type + ": structure reference IRXNCFG (\"\") does not resolve");
        EXPECT_EQ(doc["instances"][0]["equations"].size(), 0u);
    }
}

// In the block, what an equation needs and the tables do not supply fails the count naming it:
// a concentration type without its converter. (A reaction whose species the block lacks is
// off and has no rate sub-model, so its concentrations are never sought.)
TEST(RateModels, WhatAStatementNeedsAndDoesNotFindFailsNamingIt) {
    for (const std::string cls : {"PowerLaw", "LHHW"}) {
        SCOPED_TRACE(cls);
        const Result r = run("dump", rateSet(cls, words("--value", {"RS1.RXNCONCTYPE(R1)=2"})));
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        const std::string type = cls == "LHHW" ? "ZQ_LHHWRXNRATE" : "ZQ_POWERLAWRXNRATE";
        EXPECT_NE(r.error.find(type + " at " + ratePath(cls) + ": element IRXNMODEL(1).DRVFORCE(2) does not exist"),
                  std::string::npos)
            << r.error;
        const Json* in = instance(r.doc, ratePath(cls));
        ASSERT_NE(in, nullptr);
        EXPECT_TRUE((*in)["equations"].empty());
    }
}

// ---- assignments ---------------------------------------------------------------------------------

// A member of the rate sub-model: value, lower bound and specification of a scalar or of one element.
struct Held {
    double value, lower;
    int spec;
};
Held held(const Json& in, const std::string& name, const std::string& key = "") {
    const Json* m = memberOf(in, name);
    EXPECT_NE(m, nullptr) << name;
    if (!m) return {NAN, NAN, -1};
    if (key.empty()) return {(*m)["value"].get<double>(), (*m)["lower"].get<double>(), (*m)["spec"].get<int>()};
    for (const auto& e : (*m)["element_values"])
        if (e["key"] == key) return {e["value"].get<double>(), e["lower"].get<double>(), e["spec"].get<int>()};
    ADD_FAILURE() << name << "(" << key << ") does not exist";
    return {NAN, NAN, -1};
}

TEST(RateModels, ScalesAreFixedAtTheirPascalValues) {
    // forward exponents 1 and 0.5: DRVSCALE = 100000^1.5; the adsorption bracket at 25 C with A at
    // 1 bar, KADS = 2: ADSSCALE = (2 * 100000)^2
    for (const char* cls : {"PowerLaw", "LHHW"}) {
        SCOPED_TRACE(cls);
        const Result r = run("dump", rateSet(cls, std::string(cls) == "LHHW" ? kPascal + kOneTerm : kPascal));
        ASSERT_EQ(r.code, 0) << r.error;
        const Json& in = rateInstance(r, cls);
        const Held drv = held(in, "DRVSCALE");
        EXPECT_NEAR(drv.value, std::pow(100000.0, 1.5), 1e-12 * std::pow(100000.0, 1.5));
        EXPECT_EQ(drv.spec, ZQ_SPEC_FIXED);
        if (std::string(cls) == "LHHW") {
            const Held ads = held(in, "ADSSCALE");
            EXPECT_NEAR(ads.value, 4e10, 1e-12 * 4e10);
            EXPECT_EQ(ads.spec, ZQ_SPEC_FIXED);
            EXPECT_NEAR(held(in, "KADTERMSCALE", "1").value, 2.0, 1e-14);
            EXPECT_EQ(held(in, "KADTERMSCALE", "1").spec, ZQ_SPEC_FIXED);
        }
    }
    // any other unit: both 1, still fixed
    const Result r = run("dump", rateSet("LHHW", kPascal + kOneTerm + words("--option", {"RS1.RXNPARAM(R1).PRESUNIT=bar"})));
    ASSERT_EQ(r.code, 0) << r.error;
    const Json& in = rateInstance(r, "LHHW");
    for (const char* scale : {"DRVSCALE", "ADSSCALE"}) {
        EXPECT_EQ(held(in, scale).value, 1.0) << scale;
        EXPECT_EQ(held(in, scale).spec, ZQ_SPEC_FIXED) << scale;
    }
    EXPECT_EQ(held(in, "KADTERMSCALE", "1").value, 1.0);
}

// Every adsorption term has a power term for each component of the configuration (A to D),
// fixed at 1; those of the term's own components are free and start from the concentration.
TEST(RateModels, AdsorptionPowerTermsOfTheTermsComponentsAreFree) {
    const Result r = run("dump", rateSet("LHHW", kTwoTerms + words("--value", {"IRXNMODEL(1).DRVFORCE(1).CONC(A)=4",
                                                                              "RS1.RXNPARAM(R1).LHHW(1).ADSPARAM(1).EXPONENT(A)=0.5"})));
    ASSERT_EQ(r.code, 0) << r.error;
    const Json& in = rateInstance(r, "LHHW");
    EXPECT_EQ(elements(in, "ADSCOMPDRVFORCETERM"),
              (std::vector<std::string>{"1,A", "2,A", "1,B", "2,B", "1,C", "2,C", "1,D", "2,D"}));
    for (const std::string key : {"1,A", "2,A", "1,B", "2,B", "1,C", "2,C", "1,D", "2,D"}) {
        SCOPED_TRACE(key);
        const Held h = held(in, "ADSCOMPDRVFORCETERM", key);
        const bool own = key == "1,A" || key == "1,B" || key == "2,C";
        EXPECT_EQ(h.spec, own ? ZQ_SPEC_FREE : ZQ_SPEC_FIXED);
        EXPECT_EQ(h.lower, 0.0);
        if (!own) {
            EXPECT_EQ(h.value, 1.0);
        }
    }
    // (1e-35 + CONCUSER(A))^0.5 with CONCUSER(A) = CONC(A) = 4 in molarity
    EXPECT_EQ(held(in, "CONCUSER", "A").value, 4.0);
    EXPECT_EQ(held(in, "ADSCOMPDRVFORCETERM", "1,A").value, 2.0);
}

// The lower bound of the user-unit concentrations admits the unit's offset for partial
// pressures only, and only above 0.001.
TEST(RateModels, ConcentrationLowerBoundsFollowTheUnitsOffset) {
    const struct {
        const char* basis;
        const char* offset;
        const char* scale;
        double lower;
    } cases[] = {{"Partial pressure", "0.001", "1", 0.0},
                 {"Partial pressure", "0.002", "1", -0.002},
                 {"Partial pressure", "100000", "100000", -1.0},
                 {"Molarity", "100000", "100000", 0.0}};
    for (const char* cls : {"PowerLaw", "LHHW"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(cls) + " " + c.basis + " " + c.offset);
            const Words s = Words{"--option", kRec + "CBASIS=" + c.basis, "--value",
                                                          kRec + "CONCUNITCONV2=" + c.offset, "--value",
                                                          kRec + "CONCUNITCONV1=" + c.scale};
            const Result r = run("dump", rateSet(cls, s));
            ASSERT_EQ(r.code, 0) << r.error;
            const Json& in = rateInstance(r, cls);
            for (const char* comp : {"A", "B"}) EXPECT_EQ(held(in, "CONCUSER", comp).lower, c.lower) << comp;
            for (const char* comp : {"A", "B"}) EXPECT_EQ(held(in, "COMPDRVFORCETERM", comp).lower, 0.0) << comp;
        }
}

// "Reference" at T = TREF gives K = PRE_EXP exactly, whatever the other parameters; the
// driving-force constants of user-specified reverse parameters come from their correlations,
// while the forward driving force starts from DFC = 1.
TEST(RateModels, RateConstantAndDrivingForceConstantsStartFromTheirRelations) {
    for (const char* cls : {"PowerLaw", "LHHW"}) {
        SCOPED_TRACE(cls);
        const std::string coef = kRec + (std::string(cls) == "LHHW" ? "LHHW(1)." : "POWERLAW(1).");
        const Words s = kUserReverse +
                        Words{"--option", kRec + "KMETHOD=Reference", "--value", kRec + "PRE_EXP=2.5", "--value",
                              kRec + "ACT_ENERGY=0.05", "--value", kRec + "TEMP_EXP=1.3", "--value", kRec + "TREF=60",
                              "--value", "IRXNMODEL(1).T=60", "--value", coef + "AF=1", "--value", coef + "BF=-300",
                              "--value", coef + "AR=-2", "--value", coef + "DR=0.001"};
        const Result r = run("dump", rateSet(cls, s));
        ASSERT_EQ(r.code, 0) << r.error;
        const Json* rsm = instance(r.doc, "IRXNMODEL(1)");
        ASSERT_NE(rsm, nullptr);
        EXPECT_EQ(held(*rsm, "K", "R1").value, 2.5);
        const Json& in = rateInstance(r, cls);
        const double tk = 60 + 273.15;
        EXPECT_NEAR(held(in, "DFC").value, std::exp(1 - 300 / tk), 1e-15);
        EXPECT_NEAR(held(in, "DFCREV").value, std::exp(-2 + 0.001 * tk), 1e-15);
        // DRVFORCETERM = ((1/1) 1) CDFT(A) CDFT(B) with DFC 1, each term (CONCUSER + 1e-35)^1
        const double a = held(in, "CONCUSER", "A").value, b = held(in, "CONCUSER", "B").value;
        EXPECT_EQ(held(in, "COMPDRVFORCETERM", "A").value, a + 1e-35);
        EXPECT_DOUBLE_EQ(held(*rsm, "DRVFORCETERM", "R1").value, (a + 1e-35) * (b + 1e-35));
    }
}

// ---- residuals and Jacobian -------------------------------------------------------------------

std::map<std::string, std::vector<double>> residualsOf(const Result& r, const std::string& path) {
    std::map<std::string, std::vector<double>> out;
    for (const auto& e : r.doc["residuals"])
        if (e["path"] == path) out[e["name"].get<std::string>()].push_back(e["value"].get<double>());
    return out;
}

// The power-law equations at a chosen point against hand calculation; the Jacobian against
// finite differences.
TEST(RateModels, PowerLawResidualsAtAChosenPoint) {
    const Words s = words("--option", {"RS1.RXNPARAM(R1).KMETHOD=Reference"}) +
                    words("--value", {"RS1.RXNPARAM(R1).PRE_EXP=2.5", "RS1.RXNPARAM(R1).ACT_ENERGY=0.05",
                                      "RS1.RXNPARAM(R1).TEMP_EXP=1.3", "IRXNMODEL(1).T=25",
                                      "RS1.RXNPARAM(R1).CONCUNITCONV1=2", "RS1.RXNPARAM(R1).CONCUNITCONV2=0.5",
                                      "RS1.RXNPARAM(R1).EXPONENT(A)=2", "IRXNMODEL(1).K(R1)=3",
                                      "IRXNMODEL(1).DRVFORCE(1).CONC(A)=5", "IRXNMODEL(1).DRVFORCE(1).CONC(B)=1.5",
                                      "IRXNMODEL(1).RXNDIST(R1).POWERLAW(1).CONCUSER(A)=2",
                                      "IRXNMODEL(1).RXNDIST(R1).POWERLAW(1).CONCUSER(B)=0.5",
                                      "IRXNMODEL(1).RXNDIST(R1).POWERLAW(1).COMPDRVFORCETERM(A)=3",
                                      "IRXNMODEL(1).RXNDIST(R1).POWERLAW(1).COMPDRVFORCETERM(B)=0.25",
                                      "IRXNMODEL(1).DRVFORCETERM(R1)=2", "IRXNMODEL(1).RATE(R1)=10"});
    const Result r = run("eval", rateSet("PowerLaw", s));
    ASSERT_EQ(r.code, 0) << r.error;
    auto res = residualsOf(r, ratePath("PowerLaw"));
    EXPECT_EQ(res["RateConstant"], std::vector<double>{3 - 2.5});  // K - PRE_EXP at T = TREF
    // CONCUSER - (CONC - 0.5) / 2
    EXPECT_EQ(res["ZQ_Eqn6"], (std::vector<double>{2 - (5 - 0.5) / 2, 0.5 - (1.5 - 0.5) / 2}));
    // -(100 (term - max(CONCUSER, 1e-35)^exponent)): 2^2 for A, 0.5^1 for B
    EXPECT_EQ(res["ZQ_Eqn8"], (std::vector<double>{-(100 * (3 - 4.0)), -(100 * (0.25 - 0.5))}));
    EXPECT_EQ(res["DFTerm"], std::vector<double>{2 - 3 * 0.25});
    EXPECT_EQ(res["ZQ_Eqn20"], std::vector<double>{0.0});  // DFC - 1
    // RATE - 3600 * 1 * (1 * (K DRVFORCETERM - 0))
    EXPECT_EQ(res["ReactionRate"], std::vector<double>{10 - 3600 * (3 * 2.0)});
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6);
}

// The LHHW equations on a catalyst-mass basis with the power-term routine: hand calculation
// of the routine's equations, the adsorption expression and the rate; the Jacobian, the
// routine's own derivatives included, against finite differences.
TEST(RateModels, LhhwResidualsAtAChosenPointWithThePowerTermRoutine) {
    const std::string m = ratePath("LHHW") + ".";
    const Words s = kOneTerm + kProcedure +
                    words("--option", {"RS1.RXNPARAM(R1).RBASIS=Cat-Wt"}) +
                    Words{"--value", "RS1.EPSPOW=0.002",
                          "--value", m + "CONCUSER(A)=2",
                          "--value", m + "CONCUSER(B)=0.001",
                          "--value", m + "ADSCOMPDRVFORCETERM(1,A)=1.5",
                          "--value", m + "COMPDRVFORCETERM(A)=2.5",
                          "--value", m + "COMPDRVFORCETERM(B)=0.25",
                          "--value", m + "LNKADS(1)=0.5",
                          "--value", m + "KADS(1)=3",
                          "--value", m + "ADSEXPRESS=40",
                          "--value", m + "DFC=1",
                          "--value", "IRXNMODEL(1).T=25",
                          "--value", "IRXNMODEL(1).K(R1)=2",
                          "--value", "IRXNMODEL(1).DRVFORCETERM(R1)=0.5",
                          "--value", "IRXNMODEL(1).RATE(R1)=7",
                          "--value", "IRXNMODEL(1).HOLDUP(Liquid)=0.5",
                          "--value", "IRXNCFGMODEL(1).BEDVOIDAGE=0.4",
                          "--value", "IRXNCFGMODEL(1).CATDENSITY=1000"};
    const Result r = run("eval", rateSet("LHHW", s));
    ASSERT_EQ(r.code, 0) << r.error;
    auto res = residualsOf(r, ratePath("LHHW"));
    // the routine's term is max(CONCUSER, EPSPOW)^exponent: 2^1 for A in the adsorption term,
    // 2^1 and max(0.001, 0.002)^1 for the forward terms
    EXPECT_EQ(res["ZQ_Eqn5[1]"], std::vector<double>{1.5 - 2.0});
    EXPECT_EQ(res["ZQ_Eqn14[1]"], (std::vector<double>{2.5 - 2.0, 0.25 - 0.002}));
    // LNKADS - (ln 2 + 0 + 0 + 0); KADS - exp(LNKADS)
    EXPECT_DOUBLE_EQ(res["LnKadsTerm"].at(0), 0.5 - 0.6931471805599453);
    EXPECT_DOUBLE_EQ(res["KadsTerm"].at(0), 3 - std::exp(0.5));
    // ADSEXPRESS - (1/ADSSCALE) (KADS ADSCOMPDRVFORCETERM(1,A))^2, ADSSCALE 1
    EXPECT_EQ(res["AdsExpressTerm"], std::vector<double>{40 - std::pow(3 * 1.5, 2)});
    // (RATE ADSEXPRESS) HOLDUP - ((1/1) 3600) ((1 (1 - 0.4)) ((1000 * 1) (K DRVFORCETERM - 0)))
    EXPECT_DOUBLE_EQ(res["ReactionRate"].at(0), (7 * 40) * 0.5 - 3600 * ((1 * (1 - 0.4)) * ((1000 * 1.0) * (2 * 0.5))));
    EXPECT_EQ(res["ZQ_Eqn26"], std::vector<double>{0.0});  // DFCREV = 0 when irreversible
    EXPECT_LT(r.doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-6);
    EXPECT_GT(r.doc["jacobian_check"]["compared"].get<long long>(), 0);
}

}  // namespace
}  // namespace rxnset
