// The configuration's join of its tables with its records: kinetic types and subclasses,
// the components each reaction's rate involves (with adsorption terms, and for a generalised-
// LHHW reaction those of its own class only), the active phases, the reverse exponents of
// reactions with automatic reverse parameters, and tables that do not agree.

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "reactions/config_fixture.h"

namespace rxtest {
namespace {

using frame::find;

// Two reactions R1 and R2 in classes 1 and 2 of the given kinetic types.
Settings twoClasses(const char* first, const char* second) {
    return {{"RXNSET", "R1,R2"},          {"NCLS", "2"},
            {"RXNLIST(1)", "R1"},         {"RXNLIST(2)", "R2"},
            {"ACTIVECLS(1)", first},      {"ACTIVECLS(2)", second},
            {"RXNCLS(R1,1)", "1"},        {"RXNCLS(R1,2)", "1"},
            {"RXNCLS(R2,1)", "2"},        {"RXNCLS(R2,2)", "3"},
            {"RXNPARAM(R1).REACTANTS", "A"}, {"RXNPARAM(R1).PRODUCTS", "B"},
            {"RXNPARAM(R2).REACTANTS", "A"}, {"RXNPARAM(R2).PRODUCTS", "B"}};
}

Settings operator+(Settings a, const Settings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class JoinTest : public ConfigTest {
protected:
    ZQ_ARTRXNCFG* configuration(const Settings& s) {
        cfg = make<ZQ_ARTRXNCFG>(ARTRXNCFGFactory);
        configure(cfg, s);
        return cfg;
    }
    ZQ_ARTRXNPARAMUNION& rec(const char* r) { return *find(cfg->RXNPARAM, r); }
    Names comps(const char* r) { return items(rec(r).RXNCOMPS); }
    int configLevel() { return build.instances().front().level; }

    ZQ_ARTRXNCFG* cfg = nullptr;
};

TEST_F(JoinTest, ClassesAndReactionsTakeTheKineticTypeOfTheirClassAndTheirSubclass) {
    configuration(twoClasses("PowerLaw", "LHHW"));
    EXPECT_STREQ(cfg->ID.v(), "ART");
    EXPECT_STREQ(find(cfg->CLSPARAM, 1)->RXNCLASS.v(), "PowerLaw");
    EXPECT_STREQ(find(cfg->CLSPARAM, 2)->RXNCLASS.v(), "LHHW");
    EXPECT_STREQ(rec("R1").RXNCLASS.v(), "PowerLaw");
    EXPECT_EQ(rec("R1").ISUBCLS.v(), 1);
    EXPECT_STREQ(rec("R2").RXNCLASS.v(), "LHHW");
    EXPECT_EQ(rec("R2").ISUBCLS.v(), 3);
    // the configuration's values outrank the records' own defaults
    EXPECT_EQ(rec("R2").ISUBCLS.assignedLevel(), configLevel());
    EXPECT_EQ(rec("R2").ISUBCLS.assignedStatement(), 4);
    // and the records follow them: R2 holds an LHHW record and no other
    EXPECT_EQ(rec("R2").LHHW.elements().size(), 1u);
    EXPECT_TRUE(rec("R2").POWERLAW.elements().empty());
    EXPECT_EQ(rec("R1").POWERLAW.elements().size(), 1u);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty()) << eqx::Flowsheet::current().messages().front();
}

TEST_F(JoinTest, ReactionComponentsJoinTheReactionsSetsWithItsAdsorptionTerms) {
    const Settings common = twoClasses("PowerLaw", "lhhw") +
                            Settings{{"RXNPARAM(R1).ACTIVECOMPS", "A"}, {"RXNPARAM(R1).ACTIVECOMPSREV", "B"},
                                     {"RXNPARAM(R2).ACTIVECOMPS", "A"}, {"RXNPARAM(R2).ACTIVECOMPSREV", "B"}};
    configuration(common + Settings{{"RXNPARAM(R2).LHHW(1).NADSTERM", "2"},
                                    {"RXNPARAM(R2).LHHW(1).ADSPARAM(1).ACTIVECOMPS", "A"},
                                    {"RXNPARAM(R2).LHHW(1).ADSPARAM(2).ACTIVECOMPS", "C"}});
    EXPECT_EQ(comps("R1"), (Names{"A", "B"}));
    EXPECT_EQ(comps("R2"), (Names{"A", "B", "C"}));  // the class name in lower case is LHHW too
    EXPECT_EQ(rec("R2").RXNCOMPS.assignedStatement(), 5);
    EXPECT_EQ(rec("R1").RXNCOMPS.assignedStatement(), 7);

    TearDown();
    SetUp();
    build = eqx::Build();
    configuration(common + Settings{{"RXNPARAM(R2).LHHW(1).NADSTERM", "0"}});
    EXPECT_EQ(comps("R2"), (Names{"A", "B"}));
}

// A generalised-LHHW rate divides by its own class's adsorption expression: only that class's
// terms join its components. Two GLHHW classes: each reaction takes its own class's terms,
// not those of the last class.
TEST_F(JoinTest, AGeneralisedLhhwReactionTakesTheAdsorptionComponentsOfItsOwnClassOnly) {
    configuration(twoClasses("GLHHW", "GLHHW") +
                  Settings{{"RXNCLS(R2,2)", "1"},
                           {"CLSPARAM(1).GLHHW(1).ADSPARAM(1).ACTIVECOMPS", "C"},
                           {"CLSPARAM(2).GLHHW(1).ADSPARAM(1).ACTIVECOMPS", "D"}});
    EXPECT_EQ(comps("R1"), (Names{"A", "B", "C"}));
    EXPECT_EQ(comps("R2"), (Names{"A", "B", "D"}));
    EXPECT_EQ(rec("R1").RXNCOMPS.assignedStatement(), 6);
}

// Without a GLHHW class of its own (here a record set to GLHHW by the user inside a power-law
// class, beside a GLHHW class), a generalised-LHHW reaction keeps the components it had; so
// does one whose class holds no record of its subclass.
TEST_F(JoinTest, AGeneralisedLhhwReactionWithoutItsClassRecordKeepsItsComponents) {
    configuration(twoClasses("PowerLaw", "GLHHW") +
                  Settings{{"RXNPARAM(R1).RXNCLASS", "GLHHW"},
                           {"RXNPARAM(R1).RXNCOMPS", "D"},
                           {"RXNPARAM(R2).RXNCOMPS", "D"},
                           {"CLSPARAM(2).GLHHW(1).ADSPARAM(1).ACTIVECOMPS", "C"}});
    EXPECT_EQ(comps("R1"), (Names{"D"}));
    EXPECT_EQ(comps("R2"), (Names{"D"}));  // R2 is subclass 3; its class has subclass 1 only
    for (const auto& r : eqx::Flowsheet::current().assignmentLog())
        EXPECT_FALSE(r.target.find("RXNCOMPS") != std::string::npos && r.statement == 6) << r.target;
}

TEST_F(JoinTest, ActivePhasesAreThePhasesOfTheReactionsEachOnce) {
    configuration({{"RXNSET", "R1,R2,R3"},
                   {"RXNPARAM(R1).PHASE", "Liquid"},
                   {"RXNPARAM(R2).PHASE", "Liquid"},
                   {"RXNPARAM(R3).PHASE", "Vapor"}});
    EXPECT_EQ(items(cfg->ACTIVEPHASE), (Names{"Liquid", "Vapor"}));
    // and the stoichiometry records follow them
    EXPECT_EQ(cfg->CSTOICH.elements().size(), 8u);

    TearDown();
    SetUp();
    build = eqx::Build();
    configuration({});  // no reactions, no phases
    EXPECT_TRUE(items(cfg->ACTIVEPHASE).empty());
    EXPECT_EQ(cfg->ACTIVEPHASE.assignedStatement(), 8);
    EXPECT_TRUE(cfg->CSTOICH.elements().empty());
}

// A + B -> C with coefficients -1, -1, +1 and forward exponents 1: the reverse exponent of a
// component is its forward exponent (0 without one) plus its coefficient (0 when neither
// reactant nor product).
Settings reversible(const char* classType) {
    return Settings{{"RXNSET", "R1"},
                    {"NCLS", "1"},
                    {"RXNLIST(1)", "R1"},
                    {"ACTIVECLS(1)", classType},
                    {"RXNCLS(R1,1)", "1"},
                    {"RXNPARAM(R1).PHASE", "Liquid"},
                    {"RXNPARAM(R1).REACTANTS", "A,B"},
                    {"RXNPARAM(R1).PRODUCTS", "C"},
                    {"RXNPARAM(R1).ACTIVECOMPS", "A,B"},
                    {"RXNPARAM(R1).ACTIVECOMPSREV", "A,B,C,D"},
                    {"CSTOICH(Liquid,A).ACTIVERXN", "R1"},
                    {"CSTOICH(Liquid,B).ACTIVERXN", "R1"},
                    {"CSTOICH(Liquid,C).ACTIVERXN", "R1"},
                    {"CSTOICH(Liquid,A).COEF(R1)", "-1"},
                    {"CSTOICH(Liquid,B).COEF(R1)", "-1"},
                    {"CSTOICH(Liquid,C).COEF(R1)", "1"}};
}

double exponentRev(ZQ_ARTRXNPARAMUNION& r, const char* c) { return find(r.EXPONENTREV, c)->Real(); }

TEST_F(JoinTest, AutomaticReverseExponentsAreForwardExponentPlusCoefficient) {
    configuration(reversible("PowerLaw") + Settings{{"RXNPARAM(R1).REVERSIBLE", "Yes"}});
    ZQ_ARTRXNPARAMUNION& r = rec("R1");
    EXPECT_EQ(exponentRev(r, "A"), 0.0);
    EXPECT_EQ(exponentRev(r, "B"), 0.0);
    EXPECT_EQ(exponentRev(r, "C"), 1.0);
    EXPECT_EQ(exponentRev(r, "D"), 0.0);
    EXPECT_EQ(find(r.EXPONENTREV, "C")->assignedStatement(), 10);
    EXPECT_EQ(find(r.EXPONENTREV, "C")->assignedLevel(), configLevel());
    EXPECT_EQ(find(r.EXPONENTREV, "D")->assignedStatement(), 12);
    EXPECT_EQ(find(r.EXPONENTREV, "A")->assignedStatement(), 9);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty()) << eqx::Flowsheet::current().messages().front();

    TearDown();
    SetUp();
    build = eqx::Build();
    configuration(reversible("PowerLaw") + Settings{{"RXNPARAM(R1).REVERSIBLE", "Yes"},
                                                    {"RXNPARAM(R1).ACTIVECOMPS", "A,B,D"},
                                                    {"RXNPARAM(R1).EXPONENT(D)", "0.5"}});
    EXPECT_EQ(exponentRev(rec("R1"), "D"), 0.5);
    EXPECT_EQ(find(rec("R1").EXPONENTREV, "D")->assignedStatement(), 11);
}

TEST_F(JoinTest, ReactionsWithoutAutomaticReverseParametersGetNoReverseExponentsFromTheConfiguration) {
    const Settings cases[] = {
        reversible("PowerLaw"),  // not reversible
        reversible("PowerLaw") + Settings{{"RXNPARAM(R1).REVERSIBLE", "Yes"}, {"RXNPARAM(R1).REVPARAMCALC", "User-Specified"}},
        reversible("Equil") + Settings{{"RXNPARAM(R1).REVERSIBLE", "Yes"}},
    };
    for (const Settings& s : cases) {
        TearDown();
        SetUp();
        build = eqx::Build();
        configuration(s);
        for (const char* c : {"A", "B", "C", "D"}) {
            ZQ_REALVARIABLE* e = find(rec("R1").EXPONENTREV, c);
            ASSERT_NE(e, nullptr) << c;
            EXPECT_EQ(e->Real(), 0.0) << c;  // the record's own default
            EXPECT_NE(e->assignedLevel(), configLevel()) << c;
        }
    }
}

// Tables that do not agree are never read past: a list entry naming no reaction, a reaction
// of a class outside the class set, a missing stoichiometry record. Nothing fails, nothing is
// said, and what can be assigned is.
TEST_F(JoinTest, TablesThatDoNotAgreeSkipWhatTheyCannotReach) {
    configuration(reversible("PowerLaw") + Settings{{"RXNPARAM(R1).REVERSIBLE", "Yes"},
                                                    {"RXNSET", "R1,R2"},
                                                    {"NRXN", "3"},
                                                    {"RXNLIST(2)", "R9"},
                                                    {"RXNLIST(3)", ""},
                                                    {"RXNCLS(R2,1)", "5"},
                                                    {"CSTOICH(Liquid,C).ACTIVERXN", "R2"}});
    EXPECT_STREQ(rec("R1").RXNCLASS.v(), "PowerLaw");
    EXPECT_STREQ(rec("R2").RXNCLASS.v(), "PowerLaw");  // its own default: class 5 is no class
    EXPECT_NE(rec("R2").RXNCLASS.assignedLevel(), configLevel());
    EXPECT_EQ(exponentRev(rec("R1"), "A"), 0.0);
    // C's coefficient for R1 is no longer there: its reverse exponent is left to the record
    EXPECT_NE(find(rec("R1").EXPONENTREV, "C")->assignedLevel(), configLevel());
    for (const auto& m : eqx::Flowsheet::current().messages()) ADD_FAILURE() << m;
}

}  // namespace
}  // namespace rxtest
