// The kinetic, class, custom and stoichiometry records: their defaults, bounds and
// specifications, the adsorption terms, the class record's arrays, the pressure-unit table
// they share with the reaction record, the custom request flags and units, and the
// stoichiometric coefficients.

#include <map>
#include <set>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "reactions/config_fixture.h"

namespace rxtest {
namespace {

using frame::find;

// Adds to the configuration fixture two things: a way to rebuild one record from scratch per call,
// and a way to read back the kinds of numbers that the record's own statements assigned.
class KineticTest : public ConfigTest {
protected:
    // Runs TearDown and SetUp again and replaces the Build before making and configuring the
    // instance, so each call starts from a fresh fixture. The tests below finish with one returned
    // instance before they ask for the next.
    template <class T>
    T* built(ZQ_Container* (*factory)(), const Settings& s = {}) {
        TearDown();
        SetUp();
        build = eqx::Build();
        T* t = make<T>(factory);
        configure(t, s);
        return t;
    }
    // Reads the level from the first instance of the build, so the build must hold at least one;
    // numberKinds uses it to keep the record's own assignments apart from records at other levels.
    int level() { return build.instances().front().level; }
    // The value kinds of the numbers the instance's own statements handed over, by ordinal.
    std::map<int, int> numberKinds() {
        // Keyed by statement ordinal, so a statement logged twice keeps the kind of its last
        // record; text and other value kinds are skipped.
        std::map<int, int> kinds;
        for (const auto& r : eqx::Flowsheet::current().assignmentLog())
            if ((r.value.kind() == ZQ_VK_INTEGER || r.value.kind() == ZQ_VK_REAL) && r.level == level())
                kinds[r.statement] = r.value.kind();
        return kinds;
    }
};

// Compares exactly, not within a tolerance, so the value and both bounds must be the very doubles
// the statements assign, and the spec must be fixed.
void expectFixed(ZQ_Variable& v, double value, double lower, double upper) {
    EXPECT_EQ(v.Real(), value);
    EXPECT_EQ(v.specValue(), ZQ_SPEC_FIXED);
    EXPECT_EQ(v.ZQ_LOWERValue(), lower);
    EXPECT_EQ(v.ZQ_UPPERValue(), upper);
}

// The eight driving-force coefficients shared by the power-law, GLHHW and LHHW records: AR alone
// starts at -10, the other seven at 0, all fixed within ±1e15.
template <class R>
void expectDriveCoefficients(R& r) {
    ZQ_REALVARIABLE* members[] = {&r.AF, &r.BF, &r.CF, &r.DF, &r.AR, &r.BR, &r.CR, &r.DR};
    for (ZQ_REALVARIABLE* m : members) {
        // Names the member in any failure message, since all eight go through one loop.
        SCOPED_TRACE(m->Name());
        expectFixed(*m, m == &r.AR ? -10.0 : 0.0, -1e15, 1e15);
    }
}

// The power-law and GLHHW records register the same nine members in the same order and get the
// same coefficient defaults.
TEST_F(KineticTest, DrivingForceRecordsAreTwinsWithTheReverseConstantAtMinusTen) {
    auto* pl = built<ZQ_POWERLAWRXNPARAM>(POWERLAWRXNPARAMFactory);
    expectDriveCoefficients(*pl);
    EXPECT_EQ(pl->AR.assignedStatement(), 17);
    EXPECT_EQ(pl->DR.UPPER()->assignedStatement(), 32);
    // Every number these statements hand over is real; none is integral.
    for (const auto& [k, kind] : numberKinds()) EXPECT_EQ(kind, ZQ_VK_REAL) << k;
    EXPECT_EQ(numberKinds().size(), 24u);  // value and two bounds of eight members
    const Names members{"ComponentList", "AF", "BF", "CF", "DF", "AR", "BR", "CR", "DR"};
    EXPECT_EQ(registeredNames(*pl), members);

    // built resets the fixture first, so pl is no longer used from here on.
    auto* gl = built<ZQ_GLHHWRXNPARAM>(GLHHWRXNPARAMFactory);
    expectDriveCoefficients(*gl);
    EXPECT_EQ(registeredNames(*gl), members);
    EXPECT_EQ(gl->AF.registeredDescription(), std::string("First coef for calculation of forward driving force constant"));
}

TEST_F(KineticTest, AnUneditedLhhwRecordHasOneAdsorptionTermAndTheDrivingForceDefaults) {
    auto* r = built<ZQ_LHHWRXNPARAM>(LHHWRXNPARAMFactory);
    EXPECT_EQ(registeredNames(*r), (Names{"ComponentList", "NADSTERM", "ADSTERMSET", "ZQ_KADSCOEF_SET2", "KADSCOEF",
                                          "ADS_POWER", "ADSPARAM", "AF", "BF", "CF", "DF", "AR", "BR", "CR", "DR"}));
    // The default of one adsorption term sizes the term set to {1}, and KADSCOEF to 1 term × 4
    // coefficients = 4 elements.
    EXPECT_EQ(r->NADSTERM.v(), 1);
    EXPECT_EQ(items(r->ADSTERMSET), (Names{"1"}));
    EXPECT_EQ(items(r->ZQ_KADSCOEF_SET2), (Names{"1", "2", "3", "4"}));
    ASSERT_EQ(r->KADSCOEF.elements().size(), 4u);
    // KADSCOEF is indexed by term first, then by the coefficient ordinal 1 to 4.
    for (int m = 1; m <= 4; ++m) expectFixed(*find(r->KADSCOEF, 1, m), 0, -1e15, 1e15);
    // ADS_POWER keeps its own range of 0 to 5, unlike the unbounded-looking ±1e15 of the
    // coefficients.
    expectFixed(r->ADS_POWER, 0, 0, 5);
    ASSERT_EQ(r->ADSPARAM.elements().size(), 1u);
    // No active components are named for the term, so its exponent array has no keys.
    EXPECT_TRUE(find(r->ADSPARAM, 1)->EXPONENT.elements().empty());
    expectDriveCoefficients(*r);
    // AF at 12 and AR at 28 lie four members and sixteen statements apart, which is four
    // statements per member. DR comes three members after AR, at 40, and its upper bound is its
    // fourth statement, 43.
    EXPECT_EQ(r->AF.assignedStatement(), 12);
    EXPECT_EQ(r->AR.assignedStatement(), 28);
    EXPECT_EQ(r->DR.UPPER()->assignedStatement(), 43);
    // Statements 2, 4, 8, 10 and 11 hand over integers and every other number is real, so a count
    // written as a real fails here.
    const std::set<int> integral{2, 4, 8, 10, 11};
    for (const auto& [k, kind] : numberKinds())
        EXPECT_EQ(kind, integral.contains(k) ? ZQ_VK_INTEGER : ZQ_VK_REAL) << "statement " << k;
}

TEST_F(KineticTest, TheNumberOfAdsorptionTermsSizesTermsAndCoefficients) {
    // Three terms give ADSTERMSET {1,2,3}, three ADSPARAM elements, and 3 × 4 = 12 adsorption
    // coefficients. Only term 2 is given active components.
    auto* three = built<ZQ_LHHWRXNPARAM>(LHHWRXNPARAMFactory, {{"NADSTERM", "3"}, {"ADSPARAM(2).ACTIVECOMPS", "A,C"}});
    EXPECT_EQ(items(three->ADSTERMSET), (Names{"1", "2", "3"}));
    EXPECT_EQ(three->ADSPARAM.elements().size(), 3u);
    EXPECT_EQ(three->KADSCOEF.elements().size(), 12u);
    for (const auto& e : three->KADSCOEF.elements()) expectFixed(*dynamic_cast<ZQ_Variable*>(e.object), 0, -1e15, 1e15);
    // a term's exponents, one per component it names
    ZQ_ADSPARAM* term = find(three->ADSPARAM, 2);
    EXPECT_EQ(term->EXPONENT.currentKeys(), (Names{"A", "C"}));
    for (const char* c : {"A", "C"}) expectFixed(*find(term->EXPONENT, c), 0, -5, 5);

    // Zero terms empty every term-indexed array. The four-member coefficient set stays, because
    // its size does not depend on the term count.
    auto* none = built<ZQ_LHHWRXNPARAM>(LHHWRXNPARAMFactory, {{"NADSTERM", "0"}});
    EXPECT_TRUE(items(none->ADSTERMSET).empty());
    EXPECT_TRUE(none->KADSCOEF.elements().empty());
    EXPECT_TRUE(none->ADSPARAM.elements().empty());
    EXPECT_EQ(items(none->ZQ_KADSCOEF_SET2), (Names{"1", "2", "3", "4"}));
}

// The subclass count is fixed at 1 by bounds of 1 to 1. The class name picks which one of the two
// class arrays gets its single element.
TEST_F(KineticTest, AClassRecordHoldsOneClassRecordOfItsTypeWithExactlyOneSubclass) {
    auto* plain = built<ZQ_ARTCLSPARAMUNION>(ARTCLSPARAMUNIONFactory);
    EXPECT_EQ(registeredNames(*plain),
              (Names{"ComponentList", "RXNCLASS", "NSUBCLS", "ZQ_GLHHW_SET1", "GLHHW", "ZQ_EQUIL_SET1", "EQUIL"}));
    EXPECT_EQ(plain->NSUBCLS.v(), 1);
    EXPECT_EQ(dynamic_cast<ZQ_VarParamProp*>(plain->NSUBCLS.FindProperty("LOWER"))->Real(), 1.0);
    EXPECT_EQ(dynamic_cast<ZQ_VarParamProp*>(plain->NSUBCLS.FindProperty("UPPER"))->Real(), 1.0);
    // With no RXNCLASS set, neither class array holds an element.
    EXPECT_TRUE(plain->GLHHW.elements().empty());
    EXPECT_TRUE(plain->EQUIL.elements().empty());

    // The lower-case "glhhw" still selects GLHHW, so the class name is matched without regard to
    // letter case; the other array stays empty.
    auto* glhhw = built<ZQ_ARTCLSPARAMUNION>(ARTCLSPARAMUNIONFactory, {{"RXNCLASS", "glhhw"}});
    EXPECT_EQ(items(glhhw->ZQ_GLHHW_SET1), (Names{"1"}));
    EXPECT_EQ(glhhw->GLHHW.elements().size(), 1u);
    EXPECT_TRUE(glhhw->EQUIL.elements().empty());

    auto* equil = built<ZQ_ARTCLSPARAMUNION>(ARTCLSPARAMUNIONFactory, {{"RXNCLASS", "Equil"}});
    EXPECT_TRUE(equil->GLHHW.elements().empty());
    EXPECT_EQ(equil->EQUIL.elements().size(), 1u);
}

// The GLHHW class record carries the same adsorption terms as the LHHW record, but its
// coefficients are bounded by ±1e30 instead of ±1e15. It also adds phase, concentration basis and
// pressure unit.
TEST_F(KineticTest, AnUneditedGlhhwClassRecordHasUnboundedFixedCoefficientsAndUnitFactorsOneAndZero) {
    auto* r = built<ZQ_GLHHWCLSPARAM>(GLHHWCLSPARAMFactory);
    EXPECT_EQ(registeredNames(*r),
              (Names{"ComponentList", "PHASE", "CBASIS", "NADSTERM", "ADSTERMSET", "ZQ_KADSCOEF_SET2", "KADSCOEF",
                     "ADS_POWER", "ADSPARAM", "PRESUNIT", "CONCUNITCONV1", "CONCUNITCONV2"}));
    const auto& regs = r->registrations();
    // Registrations keep the order of registeredNames: index 3 is NADSTERM and index 4 is
    // ADSTERMSET.
    EXPECT_EQ(regs[3].description, "Number of terms in the Adsorption expression");
    EXPECT_EQ(regs[4].description, "Set for adsorption terms");
    EXPECT_STREQ(r->PHASE.v(), "Vapor");
    EXPECT_STREQ(r->CBASIS.v(), "Molarity");
    EXPECT_STREQ(r->PRESUNIT.v(), "N/sqm");
    EXPECT_EQ(items(r->ADSTERMSET), (Names{"1"}));
    for (int m = 1; m <= 4; ++m) expectFixed(*find(r->KADSCOEF, 1, m), 0, -1e30, 1e30);
    expectFixed(r->ADS_POWER, 0, 0, 5);
    // The default Molarity basis leaves the conversion at a factor of 1 and an offset of 0.
    EXPECT_EQ(r->CONCUNITCONV1.Real(), 1.0);
    EXPECT_EQ(r->CONCUNITCONV2.Real(), 0.0);
    // The class record's integral statements are 2, 4, 6, 8 and 9; every other number is real.
    const std::set<int> integral{2, 4, 6, 8, 9};
    for (const auto& [k, kind] : numberKinds())
        EXPECT_EQ(kind, integral.contains(k) ? ZQ_VK_INTEGER : ZQ_VK_REAL) << "statement " << k;
}

// The sixteen pressure units, in both the reaction record and the GLHHW class record, with
// the ordinals of each; only the partial-pressure basis uses them.
TEST_F(KineticTest, ThePressureUnitTableIsOneTableForBothRecords) {
    // One row of the unit table: the factor and offset expected in CONCUNITCONV1 and
    // CONCUNITCONV2.
    struct Unit {
        const char* unit;
        double size, offset;
        int row;  // position among the statements of the table
    };
    // A unit with an offset takes two statements, factor then offset, so the rows after it step by
    // two. For example, psig at row 12 sets CONCUNITCONV1 by class statement 12 + 12 = 24 and
    // CONCUNITCONV2 by 25, and sets the reaction record's CONCUNITCONV1 by 59 + 12 = 71; atmg
    // follows at row 14.
    const Unit units[] = {{"N/sqm", 1, 0, 0},         {"psi", 6894.7573, 0, 1},      {"atm", 101325, 0, 2},
                          {"lbf/sqft", 47.880259, 0, 3}, {"bar", 100000, 0, 4},       {"torr", 133.32237, 0, 5},
                          {"in-water", 249.0889, 0, 6},  {"kg/sqcm", 98066.5, 0, 7},  {"mmHg", 133.3223684, 0, 8},
                          {"kPa", 1000, 0, 9},           {"mm-water", 9.80665, 0, 10}, {"mbar", 100, 0, 11},
                          {"psig", 6894.7573, 100000, 12}, {"atmg", 101325, 100000, 14},
                          {"barg", 100000, 100000, 16},  {"kg/sqcmg", 98066.5, 100000, 18}};
    for (const Unit& u : units) {
        SCOPED_TRACE(u.unit);
        const Settings s{{"CBASIS", "Partial pressure"}, {"PRESUNIT", u.unit}};
        auto* cls = built<ZQ_GLHHWCLSPARAM>(GLHHWCLSPARAMFactory, s);
        EXPECT_EQ(cls->CONCUNITCONV1.Real(), u.size);
        EXPECT_EQ(cls->CONCUNITCONV2.Real(), u.offset);
        // The class record's table starts at statement 12 and the reaction record's at 59. The
        // offsets within the two tables are the same.
        EXPECT_EQ(cls->CONCUNITCONV1.assignedStatement(), 12 + u.row);
        // CONCUNITCONV2's statement is checked only for units whose offset is not 0.
        if (u.offset != 0) {
            EXPECT_EQ(cls->CONCUNITCONV2.assignedStatement(), 13 + u.row);
        }
        auto* rec = built<ZQ_ARTRXNPARAMUNION>(ARTRXNPARAMUNIONFactory, s);
        EXPECT_EQ(rec->CONCUNITCONV1.Real(), u.size);
        EXPECT_EQ(rec->CONCUNITCONV2.Real(), u.offset);
        EXPECT_EQ(rec->CONCUNITCONV1.assignedStatement(), 59 + u.row);
    }
    // another basis, fugacity included, leaves the factors at 1 and 0
    for (const char* basis : {"Molarity", "Fugacity"}) {
        // PRESUNIT is set to atm here as well, to show that the unit alone changes nothing without
        // the partial-pressure basis.
        auto* cls = built<ZQ_GLHHWCLSPARAM>(GLHHWCLSPARAMFactory, {{"CBASIS", basis}, {"PRESUNIT", "atm"}});
        EXPECT_EQ(cls->CONCUNITCONV1.Real(), 1.0) << basis;
        EXPECT_EQ(cls->CONCUNITCONV2.Real(), 0.0) << basis;
    }
}

// The default of K depends on USECONCPRODUCT, and the two defaults come from separate statements:
// 1000 from statement 5 when it is true, 100000 from statement 6 when it is false.
TEST_F(KineticTest, TheEquilibriumClassConstantFollowsTheConcentrationProductSwitch) {
    auto* r = built<ZQ_EQUILCLSPARAM>(EQUILCLSPARAMFactory);
    EXPECT_EQ(registeredNames(*r), (Names{"ComponentList", "USEDISTINCTSSRATEEQN", "USECONCPRODUCT", "K"}));
    EXPECT_STREQ(r->USEDISTINCTSSRATEEQN.v(), "No");  // over its type's "Yes"
    EXPECT_TRUE(r->USECONCPRODUCT.v());
    EXPECT_EQ(r->K.Real(), 1000.0);
    EXPECT_EQ(r->K.specValue(), ZQ_SPEC_FIXED);
    EXPECT_EQ(r->K.assignedStatement(), 5);

    auto* separate = built<ZQ_EQUILCLSPARAM>(EQUILCLSPARAMFactory, {{"USECONCPRODUCT", "false"}});
    EXPECT_EQ(separate->K.Real(), 100000.0);
    EXPECT_EQ(separate->K.assignedStatement(), 6);

    // The equilibrium reaction record registers nothing beyond ComponentList.
    auto* marker = built<ZQ_EQUILRXNPARAM>(EQUILRXNPARAMFactory);
    EXPECT_EQ(registeredNames(*marker), (Names{"ComponentList"}));
}

// The custom record's request flags, in the order of their first statements (1 to 23), where
// each starts false.
const Names kCustomFlags{"CALCULATEPSAT",      "CALCULATEPP",        "CALCULATEPHI",       "CALCULATEGAMMA",
                         "CALCULATEPH",        "MOLARCOMPNEEDED",    "MOLALCOMPNEEDED",    "MOLEFRACCOMPNEEDED",
                         "MASSFRACCOMPNEEDED", "MASSCONCCOMPNEEDED", "CATALYSTMASSNEEDED", "XAREANEEDED",
                         "TRUECONCNEEDED",     "MASSFLOWNEEDED",     "MOLARFLOWNEEDED",    "VOLUMEFLOWNEEDED",
                         "VOLUMEHOLDUPNEEDED", "TIMENEEDED",         "LIQUIDPHASE",        "L1PHASE",
                         "L2PHASE",            "SLPHASE",            "VAPORPHASE"};

// Request flags: one custom variable at a time, of each kind and in each phase, raises the
// flags of its kind and of its phase alone, each by its own statement (24 to 46 for the kinds,
// 47 to 51 for the phases); every other flag keeps the false of its first statement.
TEST_F(KineticTest, EachVariableKindAndPhaseRaisesItsOwnFlags) {
    using Raised = std::map<std::string, int>;  // flag -> the ordinal of the statement that raised it
    struct Row {
        const char* kind;
        const char* phase;
        Raised raised;
    };
    // Partial Pressure raises VAPORPHASE by its own statement, 29, apart from the Vapor phase
    // row's 50, so that flag has two statements that can raise it. The phase rows use Temperature
    // because that kind raises nothing of its own.
    const Row rows[] = {
        // one kind per row, without a phase
        {"Fugacity", "", {{"CALCULATEPHI", 24}, {"MOLEFRACCOMPNEEDED", 25}}},
        {"Mole-Gamma", "", {{"CALCULATEGAMMA", 26}, {"MOLEFRACCOMPNEEDED", 27}}},
        {"Partial Pressure", "", {{"CALCULATEPP", 28}, {"VAPORPHASE", 29}, {"MOLEFRACCOMPNEEDED", 30}}},
        {"Saturation Pressure", "", {{"CALCULATEPSAT", 31}}},
        {"Molarity", "", {{"MOLARCOMPNEEDED", 32}}},
        {"Molality", "", {{"MOLALCOMPNEEDED", 33}}},
        {"Mole Fraction", "", {{"MOLEFRACCOMPNEEDED", 34}}},
        {"Mass Fraction", "", {{"MASSFRACCOMPNEEDED", 35}}},
        {"Mass Concentration", "", {{"MASSCONCCOMPNEEDED", 36}}},
        {"True Molar Concentration", "", {{"TRUECONCNEEDED", 37}}},
        {"pH", "", {{"CALCULATEPH", 38}, {"MOLEFRACCOMPNEEDED", 39}}},
        {"Mass Flowrate", "", {{"MASSFLOWNEEDED", 40}}},
        {"Mole Flowrate", "", {{"MOLARFLOWNEEDED", 41}}},
        {"Volume Flowrate", "", {{"VOLUMEFLOWNEEDED", 42}}},
        {"Holdup Volume", "", {{"VOLUMEHOLDUPNEEDED", 43}}},
        {"Cross Area", "", {{"XAREANEEDED", 44}}},
        {"Catalyst Mass", "", {{"CATALYSTMASSNEEDED", 45}}},
        {"Time", "", {{"TIMENEEDED", 46}}},
        // kinds that ask for nothing
        {"Temperature", "", {}},
        {"Pressure", "", {}},
        {"Concentration", "", {}},
        {"Intermediate Variable", "", {}},
        {"Reaction Parameter", "", {}},
        // one phase per row, of a kind that asks for nothing
        {"Temperature", "Liquid", {{"LIQUIDPHASE", 47}}},
        {"Temperature", "Liquid1", {{"L1PHASE", 48}}},
        {"Temperature", "Liquid2", {{"L2PHASE", 49}}},
        {"Temperature", "Vapor", {{"VAPORPHASE", 50}}},
        {"Temperature", "Liquid+Solid", {{"SLPHASE", 51}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " / " + row.phase);
        Settings variable{{"VARNAMELIST", "V"}, {"CUSTOMVARS(V).VARTYPE", row.kind}};
        // The phase setting is added only when the row's phase string is not empty.
        if (*row.phase) variable.push_back({"CUSTOMVARS(V).VARPHASE", row.phase});
        auto* r = built<ZQ_CUSTOMRXNPARAM>(CUSTOMRXNPARAMFactory, variable);
        // An unraised flag must still report its first statement, k + 1, which shows that no later
        // statement touched it. A raised flag reports the ordinal from the row. For example,
        // CALCULATEPP at index 1 reads 2, unless Partial Pressure raised it at 28.
        for (std::size_t k = 0; k < kCustomFlags.size(); ++k) {
            const std::string& f = kCustomFlags[k];
            // The dynamic cast yields null for a missing member or one that is not a logical
            // parameter, and ASSERT_NE then stops the row.
            auto* flag = dynamic_cast<ZQ_LOGICALPARAMETER*>(r->FindMember(f.c_str()));
            ASSERT_NE(flag, nullptr) << f;
            const auto raised = row.raised.find(f);
            EXPECT_EQ(flag->v(), raised != row.raised.end()) << f;
            EXPECT_EQ(flag->assignedStatement(), raised != row.raised.end() ? raised->second : static_cast<int>(k) + 1)
                << f;
        }
    }
}

// Several variables raise what each asks for, whatever the letter case of their kinds; a
// variable removed clears what it alone asked for at the next pass.
TEST_F(KineticTest, CustomVariablesTogetherRaiseWhatEachAsksFor) {
    struct Case {
        Settings variables;
        std::set<std::string> set;
    };
    // The cases cover these points: no variables raise nothing. "PH" matches pH despite its case.
    // A partial pressure in the liquid raises VAPORPHASE through its kind and LIQUIDPHASE through
    // its phase. K names only a phase, and Temperature and Pressure ask for nothing, so only the
    // phase flags rise.
    const Case cases[] = {
        {{}, {}},
        {{{"VARNAMELIST", "P1"}, {"CUSTOMVARS(P1).VARTYPE", "Partial Pressure"}, {"CUSTOMVARS(P1).VARPHASE", "Liquid"}},
         {"CALCULATEPP", "VAPORPHASE", "MOLEFRACCOMPNEEDED", "LIQUIDPHASE"}},
        {{{"VARNAMELIST", "H"}, {"CUSTOMVARS(H).VARTYPE", "PH"}}, {"CALCULATEPH", "MOLEFRACCOMPNEEDED"}},
        {{{"VARNAMELIST", "F,G"},
          {"CUSTOMVARS(F).VARTYPE", "Fugacity"},
          {"CUSTOMVARS(F).VARPHASE", "Liquid1"},
          {"CUSTOMVARS(G).VARTYPE", "Mole-Gamma"},
          {"CUSTOMVARS(G).VARPHASE", "Liquid1"}},
         {"CALCULATEPHI", "CALCULATEGAMMA", "MOLEFRACCOMPNEEDED", "L1PHASE"}},
        {{{"VARNAMELIST", "T,P,K"},
          {"CUSTOMVARS(T).VARTYPE", "Temperature"},
          {"CUSTOMVARS(P).VARTYPE", "Pressure"},
          {"CUSTOMVARS(P).VARPHASE", "Liquid+Solid"},
          {"CUSTOMVARS(K).VARPHASE", "Liquid2"}},
         {"SLPHASE", "L2PHASE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variables.empty() ? "no variables" : c.variables.front().second);
        auto* r = built<ZQ_CUSTOMRXNPARAM>(CUSTOMRXNPARAMFactory, c.variables);
        for (const std::string& f : kCustomFlags) {
            auto* flag = dynamic_cast<ZQ_LOGICALPARAMETER*>(r->FindMember(f.c_str()));
            ASSERT_NE(flag, nullptr) << f;
            EXPECT_EQ(flag->v(), c.set.contains(f)) << f;
        }
        // Each name in VARNAMELIST gets exactly one CUSTOMVARS element.
        EXPECT_EQ(r->CUSTOMVARS.elements().size(), r->VARNAMELIST.contents().items().size());
    }
    // a variable removed clears what it alone asked for at the next pass
    auto* r = built<ZQ_CUSTOMRXNPARAM>(CUSTOMRXNPARAMFactory,
                                       {{"VARNAMELIST", "H,M"}, {"CUSTOMVARS(H).VARTYPE", "pH"},
                                        {"CUSTOMVARS(M).VARTYPE", "Mole Fraction"}});
    EXPECT_TRUE(r->CALCULATEPH.v());
    // Keeping only M removes H; AssignUser returns 0 when it accepts. After the sweep, CALCULATEPH
    // falls, while MOLEFRACCOMPNEEDED stays because Mole Fraction asks for it as well.
    ASSERT_EQ(r->VARNAMELIST.AssignUser(SUValue("M")), 0);
    build.sweep();
    EXPECT_FALSE(r->CALCULATEPH.v());
    EXPECT_TRUE(r->MOLEFRACCOMPNEEDED.v());
    EXPECT_STREQ(r->RATEEXPRESSIONSTATUS.v(), "Not validated");
    // The record registers 29 members, and index 11 carries this molarity flag's description
    // exactly as registered.
    EXPECT_EQ(r->registrations().size(), 29u);
    EXPECT_EQ(r->registrations()[11].description,
              "Flag to indicate if molarity of components needes to be computed in reactor model.");
}

TEST_F(KineticTest, ACustomVariableChoosesAmongTheComponentsAndTakesTheUnitsOfItsKind) {
    // Temperature takes C and the three pressure kinds take bar, even when written in lower case;
    // the other kinds get no unit.
    const std::pair<const char*, const char*> cases[] = {
        {"Temperature", "C"},         {"Pressure", "bar"}, {"Partial Pressure", "bar"}, {"saturation pressure", "bar"},
        {"Reaction Parameter", ""},   {"Molarity", ""}};
    for (const auto& [kind, units] : cases) {
        auto* v = built<ZQ_CUSTOMVARSTRUCT>(CUSTOMVARSTRUCTFactory, {{"VARTYPE", kind}});
        EXPECT_STREQ(v->VARUNITS.v(), units) << kind;
        // The component choices are the fixture's A to D, whatever the kind.
        EXPECT_EQ(v->VARCOMP.validList()->items(), (Names{"A", "B", "C", "D"}));
        EXPECT_EQ(v->VARVALUE.specValue(), ZQ_SPEC_FIXED);
    }
    // make without configure shows the defaults: the type Reaction Parameter and no phase.
    auto* fresh = make<ZQ_CUSTOMVARSTRUCT>(CUSTOMVARSTRUCTFactory);
    EXPECT_STREQ(fresh->VARTYPE.v(), "Reaction Parameter");
    EXPECT_STREQ(fresh->VARPHASE.v(), "");
    EXPECT_EQ(registeredNames(*fresh), (Names{"ComponentList", "VARTYPE", "VARCOMP", "VARPHASE", "VARVALUE", "VARUNITS", "VAREQN"}));
    // the component may then only be one of the list
    auto* v = built<ZQ_CUSTOMVARSTRUCT>(CUSTOMVARSTRUCTFactory);
    // A name outside the list gets a negative return. "b" is accepted and stored as the list's
    // "B".
    EXPECT_LT(v->VARCOMP.AssignUser(SUValue("WATER")), 0);
    EXPECT_EQ(v->VARCOMP.AssignUser(SUValue("b")), 0);
    EXPECT_STREQ(v->VARCOMP.v(), "B");
}

TEST_F(KineticTest, StoichiometricCoefficientsAreFixedAtTheValuesGiven) {
    // With no ACTIVERXN, COEF has no elements; its keys come from the ACTIVERXN names.
    auto* none = built<ZQ_CSTOICHPARAM>(CSTOICHPARAMFactory);
    EXPECT_TRUE(none->COEF.elements().empty());
    EXPECT_EQ(registeredNames(*none), (Names{"ComponentList", "ACTIVERXN", "COEF"}));
    auto* r = built<ZQ_CSTOICHPARAM>(CSTOICHPARAMFactory, {{"ACTIVERXN", "R1,R2"}, {"COEF(R1)", "-1"}, {"COEF(R2)", "2"}});
    EXPECT_EQ(find(r->COEF, "R1")->Real(), -1.0);
    EXPECT_EQ(find(r->COEF, "R2")->Real(), 2.0);
    // A single statement, ordinal 1, fixes the spec of every coefficient.
    for (const char* n : {"R1", "R2"}) {
        EXPECT_EQ(find(r->COEF, n)->specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(find(r->COEF, n)->SPEC()->assignedStatement(), 1);
    }
}

}  // namespace
}  // namespace rxtest
