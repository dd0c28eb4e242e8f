// The per-reaction record: registration, which kinetic-type record it holds, its index sets,
// the rate-unit and pressure-unit factors, its integer and real constants, and the reference
// phase of its heat of reaction.

#include <set>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "reactions/config_fixture.h"

namespace rxtest {
namespace {

using frame::find;

// Fixture for one reaction record: record() builds and configures it, and fresh() resets all state
// between the cases of a table-driven test.
class RecordTest : public ConfigTest {
protected:
    // Makes a new record from its factory, applies the settings and keeps it in rec, so the test
    // bodies and their lambdas read the same object.
    ZQ_ARTRXNPARAMUNION* record(const Settings& s) {
        rec = make<ZQ_ARTRXNPARAMUNION>(ARTRXNPARAMUNIONFactory);
        configure(rec, s);
        return rec;
    }
    // TearDown then SetUp gives the base fixture an empty start, and the new Build means later
    // build.sweep() and build.instances() calls work on this case's record, not the previous
    // one's.
    void fresh() {
        TearDown();
        SetUp();
        build = eqx::Build();
    }
    // Null until record() runs; each record() call replaces it.
    ZQ_ARTRXNPARAMUNION* rec = nullptr;
};

TEST_F(RecordTest, RegistersItsClassThenItsLinksThenItsMembersHiddenSetsBeforeTheirArrays) {
    record({});
    // The order is the check: ComponentList, then the class and its external links, then members,
    // with each hidden ZQ_*_SET registered before the array it indexes (ZQ_KEQCOEF_SET1 and SET2
    // before KEQCOEF).
    EXPECT_EQ(registeredNames(*rec),
              (Names{"ComponentList", "RXNCLASS", "ACTIVEPHASE", "PROPOPTION", "STATUS", "PHASE", "CBASIS", "RBASIS",
                     "KMETHOD", "REVERSIBLE", "ISUBCLS", "PRE_EXP", "ACT_ENERGY", "TEMP_EXP", "TREF", "ACTIVECOMPS",
                     "EXPONENT", "RATEUNITVOL", "RATEUNITCATWT", "PRESUNIT", "REACTANTS", "PRODUCTS", "RXNCOMPS",
                     "REVPARAMCALC", "ACTIVECOMPSREV", "EXPONENTREV", "KEQMETHOD", "ZQ_KEQCOEF_SET1",
                     "ZQ_KEQCOEF_SET2", "KEQCOEF", "ZQ_DTEQ_SET1", "DTEQ", "TREF_DH", "PREF_DH", "PHASE_DH", "DHOPT",
                     "DHRXNREF", "HASIONS", "ZQ_POWERLAW_SET1", "POWERLAW", "ZQ_LHHW_SET1", "LHHW", "ZQ_GLHHW_SET1",
                     "GLHHW", "ZQ_EQUIL_SET1", "EQUIL", "ZQ_CUSTOM_SET1", "CUSTOM", "RATEUNITCONV", "CONCUNITCONV1",
                     "CONCUNITCONV2"}));
    // These two are external members, whose values come through the record's link to its
    // configuration rather than from the record itself.
    EXPECT_EQ(rec->ACTIVEPHASE.memberKind(), ZQ_MemberKind::External);
    EXPECT_EQ(rec->PROPOPTION.memberKind(), ZQ_MemberKind::External);
    // the record's default "No" over the type's "Yes"; the heat of reaction fixed at the type's value
    EXPECT_STREQ(rec->REVERSIBLE.v(), "No");
    EXPECT_EQ(rec->DHRXNREF.Real(), 0.05);
    EXPECT_EQ(rec->DHRXNREF.specValue(), ZQ_SPEC_FIXED);
    EXPECT_EQ(rec->SetUpEquations(), 0);
}

TEST_F(RecordTest, HoldsTheKineticRecordOfItsClassOnlyAndMovesItWhenTheClassChanges) {
    // The class is given in lower case, so the match with the LHHW array ignores case.
    record({{"RXNCLASS", "lhhw"}});
    auto sizes = [&] {
        return std::vector<std::size_t>{rec->POWERLAW.elements().size(), rec->LHHW.elements().size(),
                                        rec->GLHHW.elements().size(), rec->EQUIL.elements().size(),
                                        rec->CUSTOM.elements().size()};
    };
    EXPECT_EQ(sizes(), (std::vector<std::size_t>{0, 1, 0, 0, 0}));
    const Names classes[] = {{"PowerLaw"}, {"LHHW"}, {"GLHHW"}, {"Equil"}, {"Custom"}};
    // Each pass assigns one class and sweeps, so the record rebuilds its kinetic arrays; for k = 3
    // (Equil) the sizes must be {0, 0, 0, 1, 0}. An assignment without the sweep would leave the
    // old array in place.
    for (std::size_t k = 0; k < 5; ++k) {
        ASSERT_EQ(rec->RXNCLASS.AssignUser(SUValue(classes[k][0])), 0);
        build.sweep();
        std::vector<std::size_t> expected(5, 0);
        expected[k] = 1;
        EXPECT_EQ(sizes(), expected) << classes[k][0];
    }
}

TEST_F(RecordTest, ExponentsAreIndexedByTheRecordsOwnComponentNames) {
    // Q is only a reactant, so EXPONENT is keyed by the active components X and Y alone;
    // reversibility adds Q to the reverse set.
    record({{"ACTIVECOMPS", "X,Y"}, {"REVERSIBLE", "Yes"}, {"REACTANTS", "Q"}});
    EXPECT_EQ(rec->EXPONENT.currentKeys(), (Names{"X", "Y"}));
    for (const char* c : {"X", "Y"}) {
        ZQ_REALVARIABLE* e = find(rec->EXPONENT, c);
        EXPECT_EQ(e->Real(), 1.0);
        EXPECT_EQ(e->specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(e->ZQ_LOWERValue(), -5.0);
        EXPECT_EQ(e->ZQ_UPPERValue(), 5.0);
    }
    // reversible: the reverse components are reactants, products and active components
    EXPECT_EQ(items(rec->ACTIVECOMPSREV), (Names{"Q", "X", "Y"}));
    for (const char* c : {"Q", "X", "Y"}) {
        ZQ_REALVARIABLE* e = find(rec->EXPONENTREV, c);
        EXPECT_EQ(e->Real(), 0.0);
        EXPECT_EQ(e->specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(e->ZQ_LOWERValue(), -5.0);
    }
}

// Which equilibrium-constant sets exist: the coefficients only for a constant from the
// correlation (asked for, or forced by the configuration's simple property option).
TEST_F(RecordTest, EquilibriumConstantSetsFollowTheReactionsNeed) {
    // coefficients means KEQCOEF has its 4 elements; approach means DTEQ has its one element.
    struct Case {
        Settings settings;
        bool coefficients, approach;
    };
    // Equil with the default method needs both; a Rigorous method drops only the coefficients;
    // user-specified reverse parameters need neither; the default record is irreversible and needs
    // neither.
    const Case cases[] = {
        {{{"RXNCLASS", "Equil"}}, true, true},
        {{{"RXNCLASS", "Equil"}, {"KEQMETHOD", "Rigorous"}}, false, true},
        {{{"REVERSIBLE", "Yes"}, {"REVPARAMCALC", "User-Specified"}}, false, false},
        {{{"REVERSIBLE", "Yes"}, {"KEQMETHOD", "Rigorous"}}, false, true},
        {{{"REVERSIBLE", "Yes"}}, true, true},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        fresh();
        record(c.settings);
        // The three reversible cases all start with "Yes", so the trace alone does not tell them
        // apart.
        SCOPED_TRACE(c.settings.empty() ? "defaults" : c.settings.front().second);
        EXPECT_EQ(rec->KEQCOEF.elements().size(), c.coefficients ? 4u : 0u);
        // The index set always holds 1 to 4, even when KEQCOEF itself is empty.
        EXPECT_EQ(items(rec->ZQ_KEQCOEF_SET2), (Names{"1", "2", "3", "4"}));
        EXPECT_EQ(rec->DTEQ.elements().size(), c.approach ? 1u : 0u);
        // The loop body runs only in cases with coefficients, because otherwise KEQCOEF has no
        // elements.
        for (const auto& e : rec->KEQCOEF.elements()) {
            auto* v = dynamic_cast<ZQ_Variable*>(e.object);
            EXPECT_EQ(v->Real(), 0.0);
            EXPECT_EQ(v->specValue(), ZQ_SPEC_FIXED);
            EXPECT_EQ(v->ZQ_LOWERValue(), -1e15);
            EXPECT_EQ(v->ZQ_UPPERValue(), 1e15);
        }
        if (c.approach) {
            EXPECT_EQ(find(rec->DTEQ, 1)->specValue(), ZQ_SPEC_FIXED);
        }
        // an equilibrium reaction's reverse components are not the record's to give
        if (c.settings.size() == 1 && c.settings[0].second == "Equil") {
            EXPECT_TRUE(items(rec->ACTIVECOMPSREV).empty());
        }
    }
}

// The configuration's simple property option, read through the record's link, brings the
// correlation coefficients in even when the record asks for the rigorous constant.
TEST_F(RecordTest, TheConfigurationsSimplePropertyOptionBringsTheCorrelationIn) {
    // The record is built through its configuration's RXNPARAM(R1), so its PROPOPTION link
    // resolves to Simple. That forces the 4 coefficients although KEQMETHOD is Rigorous.
    auto* cfg = make<ZQ_ARTRXNCFG>(ARTRXNCFGFactory);
    configure(cfg, {{"RXNSET", "R1"}, {"PROPOPTION", "Simple"}, {"RXNPARAM(R1).RXNCLASS", "Equil"},
                    {"RXNPARAM(R1).KEQMETHOD", "Rigorous"}});
    EXPECT_EQ(find(cfg->RXNPARAM, "R1")->KEQCOEF.elements().size(), 4u);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty()) << eqx::Flowsheet::current().messages().front();
}

// Rate units in kmol/m3/s or kmol/kg/s by the rate basis, pressure units in N/m2 with their
// gauge offset for the partial-pressure basis only; comparisons ignore case.
TEST_F(RecordTest, RateAndPressureUnitsGiveTheirFactors) {
    // rate is RATEUNITCONV; size and offset are CONCUNITCONV1 and CONCUNITCONV2, the pressure
    // factor to N/m2 and its gauge offset.
    struct Case {
        Settings settings;
        double rate, size, offset;
    };
    // Worked factors: kmol/cum-hr is 1/3600 = 0.00027777778; mol/cc-s is 1000 kmol/m3/s;
    // lbmol/cuft-hr is 16.0185/3600 = 0.004449573; lbmol/lb-hr has the mass unit cancel, so it is
    // also 1/3600. psig gives nothing under Molarity, and PSIG matches in upper case.
    const Case cases[] = {
        {{}, 1, 1, 0},
        {{{"RATEUNITVOL", "lbmol/cuft-hr"}}, 0.004449573, 1, 0},
        {{{"RATEUNITVOL", "kmol/cum-hr"}}, 0.00027777778, 1, 0},
        {{{"RATEUNITVOL", "mol/cc-s"}}, 1000, 1, 0},
        {{{"RBASIS", "Cat-Wt"}, {"RATEUNITVOL", "mol/cc-s"}}, 1, 1, 0},  // the catalyst-mass unit decides
        {{{"RBASIS", "Cat-Wt"}, {"RATEUNITCATWT", "lbmol/lb-hr"}}, 0.00027777778, 1, 0},
        {{{"RBASIS", "Cat-Wt"}, {"RATEUNITCATWT", "kmol/kg-hr"}}, 0.00027777778, 1, 0},
        {{{"RBASIS", "Cat-Wt"}, {"RATEUNITCATWT", "mol/gm-s"}}, 1, 1, 0},
        {{{"CBASIS", "Molarity"}, {"PRESUNIT", "psig"}}, 1, 1, 0},
        {{{"CBASIS", "partial pressure"}, {"PRESUNIT", "PSIG"}}, 1, 6894.7573, 100000},
        {{{"CBASIS", "Partial pressure"}, {"PRESUNIT", "barg"}}, 1, 100000, 100000},
        {{{"CBASIS", "Partial pressure"}, {"PRESUNIT", "torr"}}, 1, 133.32237, 0},
        {{{"CBASIS", "Partial pressure"}, {"PRESUNIT", "mmHg"}}, 1, 133.3223684, 0},
    };
    for (const Case& c : cases) {
        fresh();
        record(c.settings);
        // The trace takes the last setting, which is the unit being tested.
        SCOPED_TRACE(c.settings.empty() ? "defaults" : c.settings.back().second);
        // The comparison is exact, so the record must hold these very literals.
        EXPECT_EQ(rec->RATEUNITCONV.Real(), c.rate);
        EXPECT_EQ(rec->RATEUNITCONV.specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(rec->CONCUNITCONV1.Real(), c.size);
        EXPECT_EQ(rec->CONCUNITCONV2.Real(), c.offset);
    }
}

TEST_F(RecordTest, TheReferencePhaseOfTheHeatOfReactionIsLiquidForEveryLiquidPhase) {
    const std::pair<const char*, const char*> cases[] = {
        {"Liquid", "Liquid"}, {"Liquid1", "Liquid"}, {"Liquid2", "Liquid"}, {"Vapor", "Vapor"}};
    // Liquid1 and Liquid2 both reduce to Liquid, which statement 42 assigns; Vapor comes from
    // statement 43.
    for (const auto& [phase, reference] : cases) {
        fresh();
        record({{"PHASE", phase}});
        EXPECT_STREQ(rec->PHASE_DH.v(), reference) << phase;
        EXPECT_EQ(rec->PHASE_DH.assignedStatement(), std::string(reference) == "Liquid" ? 42 : 43);
    }
}

// Each statement hands its number over as the integer or the real it is written as.
TEST_F(RecordTest, StatementsHandOverIntegerAndRealConstantsAsWritten) {
    // These statement numbers are the ones that must hand over integers; every other numeric
    // statement seen must hand over reals.
    const std::set<int> integral{10, 12, 13, 15, 17, 18, 19, 21, 23, 24, 25, 28, 29, 30, 31, 49, 53, 59, 70};
    // When a statement is seen in more than one run, the last run's kind is kept.
    std::map<int, int> kinds;  // ordinal -> value kind, numbers only
    // No single configuration reaches every statement, so three runs together cover the list
    // below.
    const Settings runs[] = {
        {{"ACTIVECOMPS", "A"}, {"REVERSIBLE", "Yes"}, {"CBASIS", "Partial pressure"}},  // 49, 59
        {{"RBASIS", "Cat-Wt"}, {"CBASIS", "Partial pressure"}, {"PRESUNIT", "mbar"}},    // 53, 70
        {{"RATEUNITVOL", "mol/cc-s"}, {"CBASIS", "Partial pressure"}, {"PRESUNIT", "kg/sqcmg"}},
    };
    for (const Settings& s : runs) {
        fresh();
        record(s);
        for (const auto& r : eqx::Flowsheet::current().assignmentLog()) {
            const int kind = r.value.kind();
            // Only numeric values are kept, and only those assigned at the first built instance's
            // level; other levels and kinds are skipped.
            if ((kind == ZQ_VK_INTEGER || kind == ZQ_VK_REAL) && r.level == build.instances().front().level)
                kinds[r.statement] = kind;
        }
    }
    // Coverage check: each of these statements, integer and real alike, must have appeared in at
    // least one run.
    for (int k : {10, 12, 13, 15, 17, 18, 19, 21, 23, 24, 25, 28, 29, 30, 31, 33, 35, 38, 40, 48, 49, 52, 53, 57, 58,
                  59, 70, 77, 78})
        EXPECT_TRUE(kinds.contains(k)) << "statement " << k << " not seen";
    // Checks every statement seen, not just those listed above.
    for (const auto& [k, kind] : kinds)
        EXPECT_EQ(kind, integral.contains(k) ? ZQ_VK_INTEGER : ZQ_VK_REAL) << "statement " << k;
}

}  // namespace
}  // namespace rxtest
