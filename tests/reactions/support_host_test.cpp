// The concentration converters and their driver in the reaction-set model, the heat of
// reaction in the configuration model and the equilibrium constant in its test holder, built
// by the host from a command line: golden dumps of their equations, counting against emission
// for every option that selects statements, the assignment cases, and what a missing or
// inconsistent input does.

#include <ostream>

#include "reactions/support.h"
#include "support/host_run.h"
#include "support/golden.h"

namespace {

using rxnset::instance;
using rxnset::memberOf;
using rxnset::Result;
using rxnset::run;
using support::add;
using support::counts;
using support::Json;
using support::ReactionSet;

// Every basis and both forms of the fugacity and activity bases, on the phases of
// liquidAndVapour(): 12 converters.
const std::vector<std::pair<std::string, std::string>> kAllForms = {
    {"Liquid", "Mole fraction"}, {"Liquid", "Mass fraction"}, {"Liquid", "Molarity"},
    {"Liquid", "Molality"},      {"Vapor", "Partial pressure"}, {"Liquid", "Mass concentration"},
    {"Liquid", "Mole gamma"},    {"Liquid", "Molal gamma"},   {"Vapor", "Fugacity"},
    {"Liquid", "Fugacity"},      {"Vapor", "Activity"},       {"Liquid", "Activity"}};

// Starts from liquidAndVapour() and replaces its concentration types with the twelve of kAllForms,
// so IRXNMODEL(1).DRVFORCE(1) to (12) follow kAllForms in order; heat is switched off as in the
// other converter-only sets.
ReactionSet allForms() {
    ReactionSet s = support::liquidAndVapour();
    s.concTypes = kAllForms;
    s.heat = "No";
    return s;
}

// One component, water: a reaction that only consumes it, simple properties, and the two
// molal bases.
ReactionSet oneComponent() {
    // With water the only component, the two molal bases are exactly the rows (4 and 8) whose
    // converters emit only when the water component is present, as converterNames encodes; the
    // reaction has no products.
    ReactionSet s;
    s.components = {"WATER"};
    s.blockComponents.clear();
    s.reactions = {{"R1", "Liquid", {"WATER"}, {}}};
    s.concTypes = {{"Liquid", "Molality"}, {"Liquid", "Molal gamma"}};
    s.propOption = "Simple";
    return s;
}

// The configuration model alone with the heat of reaction: R1 consumes two METHANOL with a
// user-specified heat of reaction; R2 has ETHANOL on both sides.
ReactionSet heat(const std::string& propOption) {
    // Index 1 of the reactions is R2, so appending ETHANOL to its products puts ETHANOL on both of
    // its sides; the coefficient and reference heat values and the DHOPT option are passed to the
    // host as command-line assignments.
    ReactionSet s = support::liquidAndVapour();
    s.block = "ARTRXNCFGMODEL";
    s.reactions[1].products.push_back("ETHANOL");
    s.propOption = propOption;
    add(s, "--value", {"RS1.CSTOICH(Liquid,METHANOL).COEF(R1)=-2", "RS1.CSTOICH(Vapor,ETHANOL).COEF(R2)=0.5",
                       "RS1.RXNPARAM(R1).DHRXNREF=-0.08"});
    add(s, "--option", {"RS1.RXNPARAM(R1).DHOPT=User-Specified"});
    return s;
}

// One golden comparison: the set is dumped, and the strings in show go to filteredText to pick
// which parts of the dump are compared with the text file named by file.
struct GoldenCase {
    const char* file;
    ReactionSet set;
    std::vector<std::string> show;
};

// Each set must dump with exit code 0 and counts that agree with what is emitted, before its
// filtered text is compared; a failure names the case through the trace.
TEST(SupportHost, DumpsMatchGolden) {
    const GoldenCase cases[] = {
        {"concentration_forms", allForms(), {"IRXNMODEL(1).DRVFORCE(", "IRXNMODEL(1).IDRVFORCE"}},
        {"one_component", oneComponent(), {"IRXNMODEL(1).DRVFORCE(", "IRXNMODEL(1).IDRVFORCE", "IRXNCFGMODEL(1).CALCDHRXN("}},
        {"heat_rigorous", heat("Rigorous"), {"CALCDHRXN("}},
        {"heat_simple", heat("Simple"), {"", "CALCDHRXN("}},
        {"keq_correlation", support::equilibrium({"METHANOL", "ETHANOL"}, "Correlation", "No"), {"EQUILCALC("}},
        {"keq_ideal_gas", support::equilibrium({"WATER", "METHANOL", "ETHANOL", "BENZENE"}, "Rigorous", "No"),
         {"EQUILCALC("}},
        {"keq_electrolyte", support::equilibrium({"WATER", "METHANOL", "ETHANOL"}, "Rigorous", "Yes"), {"EQUILCALC("}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The "dump" command builds the set through the host and returns the exit code, the error
        // text and the JSON document.
        const Result r = run("dump", c.set);
        ASSERT_EQ(r.code, 0) << r.error;
        // The counts are checked first, so a mismatch between declared and emitted equations is
        // reported even when the golden text still matches.
        support::expectCountsAgree(r.doc);
        // The golden path is built from the case name, e.g. "heat_simple" gives
        // reactions/support/heat_simple.txt.
        golden::expectMatches(std::string("reactions/support/") + c.file + ".txt", support::filteredText(r.doc, c.show));
    }
}

}  // namespace

// ---- counting against emission over every option that selects statements ---------------------

const char* const kBases[] = {"Mole fraction", "Mass fraction",      "Molarity",   "Molality",
                              "Partial pressure", "Mass concentration", "Mole gamma", "Molal gamma",
                              "Fugacity",      "Activity"};

// The row of a basis text (1 to 10, the first match ignoring case), 0 for none.
int rowOf(const std::string& basis) {
    // The comparison ignores case, so "molarity" gives 3 and "MOLAL GAMMA" gives 8, while "Bogus"
    // and "" match nothing and fall through to 0.
    for (int k = 0; k < 10; ++k)
        if (support::iequal(basis, kBases[k])) return k + 1;
    return 0;
}

// The equation names a converter emits, in order (a run-time condition's THEN and ELSE both).
std::vector<std::string> converterNames(int row, bool vapour, bool water, int nc) {
    // Two emitters build the expected list: each repeats its statement numbers once per component,
    // without an index, and routine emits one indexed name per component, "[1_1]" to "[1_nc]".
    std::vector<std::string> names;
    // For nc = 2, each({4, 5}) yields ZQ_Eqn4, ZQ_Eqn5, ZQ_Eqn4, ZQ_Eqn5: the numbers alternate
    // within each component rather than being grouped.
    auto each = [&](std::initializer_list<int> numbers) {
        for (int i = 0; i < nc; ++i)
            for (int n : numbers) names.push_back("ZQ_Eqn" + std::to_string(n));
    };
    auto routine = [&](int n) {
        for (int i = 1; i <= nc; ++i) names.push_back("ZQ_Eqn" + std::to_string(n) + "[1_" + std::to_string(i) + "]");
    };
    // Rows follow kBases; row 0, for an unknown or empty basis, and the molal rows 4 and 8 without
    // water leave the list empty.
    switch (row) {
        case 1: each({1}); break;
        case 2: each({2}); break;
        case 3: each({3}); break;
        case 4: if (water) each({4, 5}); break;
        case 5: each({6}); break;
        case 6: each({7}); break;
        // Mole gamma, nc = 3: ZQ_Eqn8[1_1], ZQ_Eqn8[1_2], ZQ_Eqn8[1_3], then ZQ_Eqn9 three times.
        case 7: routine(8), each({9}); break;
        case 8: if (water) routine(10), each({11, 12}); break;
        // Fugacity and activity have separate vapour and liquid forms; only the vapour flag picks
        // between them, so every non-vapour phase gets the liquid statements.
        case 9: vapour ? (routine(13), each({14})) : (routine(15), each({16})); break;
        case 10: vapour ? (routine(17), each({18})) : (routine(19), each({20})); break;
        default: break;
    }
    return names;
}

// Collects the instance's equation names in their emitted order, so comparing with converterNames
// checks order as well as content.
std::vector<std::string> equationNames(const Json& in) {
    std::vector<std::string> names;
    for (const auto& e : in["equations"]) names.push_back(e["name"].get<std::string>());
    return names;
}

// Every basis, with case variants, an unknown and an empty one, on a vapour, a liquid and a
// second liquid phase; once with the water component and once without it.
TEST(SupportHost, ConvertersCountWhatTheyEmitForEveryBasisAndPhase) {
    // Fourteen bases on three phases give 42 concentration types per run; the lowercase "vapor" is
    // the only phase the test treats as vapour when building its expectations.
    const std::vector<std::string> bases = {"Mole fraction", "Mass fraction", "Molarity",   "Molality",
                                            "Partial pressure", "Mass concentration", "Mole gamma", "Molal gamma",
                                            "Fugacity", "Activity", "molarity", "MOLAL GAMMA", "Bogus", ""};
    const std::vector<std::string> phases = {"vapor", "Liquid", "Liquid1"};
    for (const bool water : {true, false}) {
        SCOPED_TRACE(water ? "with water" : "without water");
        ReactionSet s;
        s.components = water ? std::vector<std::string>{"WATER", "METHANOL", "ETHANOL"}
                             : std::vector<std::string>{"BENZENE", "METHANOL", "ETHANOL"};
        const std::string a = s.components[0], b = s.components[1], c = s.components[2];
        s.blockComponents.clear();
        // One reaction on each phase, so the vapour, liquid and second liquid phases are all in
        // use.
        s.reactions = {{"R1", "Liquid", {b}, {c}}, {"R2", "Vapor", {c}, {a}}, {"R3", "Liquid1", {a}, {b}}};
        s.heat = "No";
        s.concTypes.clear();
        for (const auto& basis : bases)
            for (const auto& phase : phases) s.concTypes.push_back({phase, basis});
        const Result r = run("dump", s);
        ASSERT_EQ(r.code, 0) << r.error;
        support::expectCountsAgree(r.doc);

        const int nc = 3;
        int expectedMessages = 0;
        // Converters are numbered from 1 in push order, basis first: Molarity (index 2) on Liquid1
        // (index 2) is k = 2*3+2 = 8, i.e. DRVFORCE(9).
        for (std::size_t k = 0; k < s.concTypes.size(); ++k) {
            const auto& [phase, basis] = s.concTypes[k];
            SCOPED_TRACE(basis + " / " + phase);
            const std::string path = "IRXNMODEL(1).DRVFORCE(" + std::to_string(k + 1) + ")";
            const Json* in = instance(r.doc, path);
            ASSERT_NE(in, nullptr);
            const int row = rowOf(basis);
            const std::vector<std::string> names = converterNames(row, phase == "vapor", water, nc);
            EXPECT_EQ(equationNames(*in), names);
            int equations = static_cast<int>(names.size());
            // Molality with water names 2*3 = 6 statements, but the declared count is 6-3 = 3,
            // because each THEN and its ELSE occupy one index.
            if (water && (row == 4 || row == 8)) equations -= nc;  // THEN and ELSE share one index
            EXPECT_EQ((*in)["counts"]["equations"], equations);
            // Every converter statement is expected in group 33, whatever its basis or phase.
            for (const auto& e : (*in)["equations"]) EXPECT_EQ(e["group_offset"], 33) << e["name"];
            // One message is expected per converter left empty: an unknown or empty basis, or a
            // molal basis without water.
            if (row == 0 || (!water && (row == 4 || row == 8))) ++expectedMessages;
        }
        // The driver: 2 + NC per concentration type.
        EXPECT_EQ(counts(r.doc, "IRXNMODEL(1).IDRVFORCE")["equations"], static_cast<int>(s.concTypes.size()) * (2 + nc));
        // A converter without equations says why, once.
        int said = 0;
        // Any message other than an empty-converter notice fails the test, so unexpected warnings
        // are not ignored.
        for (const auto& m : r.doc["messages"]) {
            const std::string text = m.get<std::string>();
            if (text.ends_with("; CONC has no equations")) ++said;
            else ADD_FAILURE() << text;
        }
        EXPECT_EQ(said, expectedMessages);
    }
}

// The three methods and the electrolyte form, from the record's method, the configuration's
// property option and the record's ions, with two and with four components.
TEST(SupportHost, EquilibriumConstantCountsWhatItEmitsForEveryMethod) {
    // 2 component lists, 3 methods, 4 property options and 3 ion settings: 72 dumps, each of which
    // must build without a single message.
    for (const std::vector<std::string>& comps :
         {std::vector<std::string>{"METHANOL", "ETHANOL"}, std::vector<std::string>{"WATER", "METHANOL", "ETHANOL", "BENZENE"}})
        for (const std::string method : {"Correlation", "Rigorous", "rigorous"})
            for (const std::string prop : {"", "Simple", "sIMPLE", "Rigorous"})
                for (const std::string ions : {"No", "no", "Yes"}) {
                    SCOPED_TRACE(method + " / " + prop + " / " + ions + " / " + std::to_string(comps.size()));
                    const Result r = run("dump", support::equilibrium(comps, method, ions, prop));
                    ASSERT_EQ(r.code, 0) << r.error;
                    support::expectCountsAgree(r.doc);
                    EXPECT_TRUE(r.doc["messages"].empty()) << r.doc["messages"];
                    const Json* in = instance(r.doc, "EQUILCALC(1)");
                    ASSERT_NE(in, nullptr);
                    const int nc = static_cast<int>(comps.size());
                    // The record's method is compared exactly, but the property option ignores
                    // case, so "sIMPLE" selects the correlation even with method "Rigorous", while
                    // "rigorous" with "" or "Rigorous" stays rigorous.
                    const bool correlation = method == "Correlation" || support::iequal(prop, "Simple");
                    std::vector<std::string> names{"ZQ_Eqn1"};
                    if (correlation) {
                        names.insert(names.end(), {"LnKeqTermCorr", "KeqTermCorr"});
                    } else if (support::iequal(ions, "No")) {
                        for (int i = 1; i <= nc; ++i) names.push_back("ZQ_Eqn4[1_" + std::to_string(i) + "]");
                        // Four components give ZQ_Eqn1, ZQ_Eqn4[1_1] to [1_4], ZQ_Eqn5,
                        // LnKeqTermRig and ZQ_Eqn10: eight names, matching the count nc + 4.
                        names.insert(names.end(), {"ZQ_Eqn5", "LnKeqTermRig", "ZQ_Eqn10"});
                    } else {
                        for (const auto& c : comps)
                            names.push_back(c == "METHANOL" || c == "ETHANOL" ? "ZQ_Eqn7" : "ZQ_Eqn8");
                        names.insert(names.end(), {"LnKeqTermRigElec[1]", "ZQ_Eqn10"});
                    }
                    EXPECT_EQ(equationNames(*in), names);
                    EXPECT_EQ((*in)["counts"]["equations"], correlation ? 3 : support::iequal(ions, "No") ? nc + 4 : nc + 3);
                    for (const auto& e : (*in)["equations"])
                        EXPECT_EQ(e["group_offset"], e["name"] == "ZQ_Eqn1" ? 39 : 40) << e["name"];
                    // The rigorous methods evaluate at an equimolar composition; ZEQ is fixed in all.
                    for (const auto& e : (*memberOf(*in, "ZEQ"))["element_values"]) {
                        // With four components the rigorous value is 1/4 = 0.25; with two, both
                        // branches expect 0.5, so only the four-component runs tell them apart.
                        EXPECT_DOUBLE_EQ(e["value"].get<double>(), correlation ? 0.5 : 1.0 / nc);
                        EXPECT_EQ(e["spec"], 4);
                    }
                }
}

// Per reaction 2 + 2 NC equations of the mixtures, then 6 + NP with simple properties or 5 + NP
// with rigorous ones, whatever the heat-of-reaction option and the reference phase.
TEST(SupportHost, HeatOfReactionCountsWhatItEmitsForEveryOption) {
    // The two-reaction set comes from heat(); the one-reaction set has water alone, one liquid
    // reaction consuming it and no concentration types.
    ReactionSet two = heat("Rigorous");
    ReactionSet one;
    one.block = "ARTRXNCFGMODEL";
    one.components = {"WATER"};
    one.blockComponents.clear();
    one.reactions = {{"R1", "Liquid", {"WATER"}, {}}};
    one.concTypes.clear();
    // 2 bases, 3 property options, 3 DHOPT values and 3 reference-phase settings: 54 dumps.
    for (ReactionSet* base : {&two, &one})
        for (const std::string prop : {"Rigorous", "Simple", "rIGOROUS"})
            for (const std::string dhopt : {"Calculated", "Not-Calculated", "User-Specified"})
                for (const std::string phaseDh : {"", "Vapor", "Liquid"}) {
                    SCOPED_TRACE(prop + " / " + dhopt + " / " + phaseDh + " / " + std::to_string(base->components.size()));
                    // A copy per iteration, so the options appended below do not pile up on the
                    // base set across iterations.
                    ReactionSet s = *base;
                    s.propOption = prop;
                    for (const auto& rx : s.reactions) {
                        add(s, "--option", {"RS1.RXNPARAM(" + rx.name + ").DHOPT=" + dhopt});
                        // An empty phaseDh leaves PHASE_DH unassigned, so each reaction falls back
                        // to its own phase.
                        if (!phaseDh.empty()) add(s, "--option", {"RS1.RXNPARAM(" + rx.name + ").PHASE_DH=" + phaseDh});
                    }
                    const Result r = run("dump", s);
                    ASSERT_EQ(r.code, 0) << r.error;
                    support::expectCountsAgree(r.doc);
                    const Json* in = instance(r.doc, "CALCDHRXN(1)");
                    ASSERT_NE(in, nullptr);
                    const int nc = static_cast<int>(s.components.size());
                    const int np = static_cast<int>(s.reactions.size());  // one phase per reaction here
                    const bool simple = support::iequal(prop, "Simple");
                    // For the one-water set, nc = 1 and np = 1: simple gives 1*(2+2+6+1) = 11
                    // equations and rigorous 1*(2+2+5+1) = 10.
                    EXPECT_EQ((*in)["counts"]["equations"], np * (2 + 2 * nc + (simple ? 6 : 5) + np));
                    // The second loop's statements of each reaction, in order.
                    std::vector<std::string> expected, seen;
                    for (const auto& rx : s.reactions) {
                        // An assigned PHASE_DH overrides the reaction's phase when choosing the
                        // vapour or liquid pair, so "Liquid" turns a vapour reaction's statements
                        // into ZQ_Eqn11 and ZQ_Eqn12.
                        const bool vapour = phaseDh.empty() ? rx.phase == "Vapor" : phaseDh == "Vapor";
                        if (simple) expected.insert(expected.end(), {"ZQ_Eqn13", "ZQ_Eqn14"});
                        else if (vapour) expected.insert(expected.end(), {"ZQ_Eqn9[1]", "ZQ_Eqn10[1]"});
                        else expected.insert(expected.end(), {"ZQ_Eqn11[1]", "ZQ_Eqn12[1]"});
                        expected.push_back("ZQ_Eqn15");
                        if (simple) expected.insert(expected.end(), {"ZQ_Eqn16", "ZQ_Eqn17", "ZQ_Eqn18"});
                        else if (dhopt == "User-Specified") expected.insert(expected.end(), {"ZQ_Eqn19", "ZQ_Eqn20"});
                        else expected.insert(expected.end(), {"ZQ_Eqn21", "ZQ_Eqn22"});
                        // the active phases in their order (Liquid, Vapor): the own phase gets 23
                        for (const std::string ph : {"Liquid", "Vapor"})
                            if (np == 2 || ph == "Liquid") expected.push_back(ph == rx.phase ? "ZQ_Eqn23" : "ZQ_Eqn24");
                    }
                    for (const auto& e : (*in)["equations"]) {
                        // statementOf splits the statements at 8: up to 8 in group 29, the rest in
                        // group 30, and only group 30 goes into the list compared with the
                        // expected one.
                        EXPECT_EQ(e["group_offset"], support::statementOf(e["name"]) <= 8 ? 29 : 30) << e["name"];
                        if (e["group_offset"] == 30) seen.push_back(e["name"].get<std::string>());
                    }
                    EXPECT_EQ(seen, expected);
                }
}

// ---- each type on its own -----------------------------------------------------------------------

struct MemberRow {
    // A member's name, kind and type must match the dump exactly, in registration order.
    const char* name;
    const char* kind;
    const char* type;
    // A null description is compared with JSON null, so no text may be registered for that member.
    const char* description;  // null: none registered
};

struct AloneCase {
    const char* type;
    std::vector<MemberRow> members;
    int exitCode;
    // The message need only appear among the dump's messages, not be the only one.
    std::string message;  // one of the messages
};

// MF2CONC alone exits with ExitOk, because its empty basis leaves nothing to count; the other
// three stop with ExitBuild at their unresolved IRXNCFG reference.
const AloneCase kAlone[] = {
    {"MF2CONC",
     {{"ComponentList", "set", "ZQ_COMPONENTLISTNAME", nullptr},
      {"BAR_TO_N_M2", "global", "ZQ_REALPARAMETER", nullptr},
      {"KMOLE_TO_MOLE", "global", "ZQ_REALPARAMETER", nullptr},
      {"WATERID", "global", "ZQ_STRINGPARAMETER", "Water component ID"},
      {"ICFG", "external", "ZQ_INTEGERPARAMETER", nullptr},
      {"IRXNCFGMODEL", "external", "ZQ_ARTRXNCFGMODEL", nullptr},
      {"P", "external", "ZQ_PRESSURE", nullptr},
      {"T", "external", "ZQ_TEMPERATURE", nullptr},
      {"P_REF", "parameter", "ZQ_REALPARAMETER", nullptr},
      {"PHASE", "option", "ZQ_STRINGPARAMETER", "Phase of Conc"},
      {"CBASIS", "option", "ZQ_STRINGPARAMETER", "Concentration basis used in Conc"},
      {"Z", "array", "ZQ_MOLEFRACTION", nullptr},
      {"CONC", "array", "ZQ_POS_LARGE", nullptr},
      {"RHO", "variable", "ZQ_DENS_MOL", nullptr},
      {"MW", "variable", "ZQ_MOLWEIGHT", nullptr},
      {"FUGA_COEFF_VAP", "array", "ZQ_FUGA_VAP", nullptr},
      {"FUGA_COEFF_LIQ", "array", "ZQ_FUGA_LIQ", nullptr},
      {"GAMMA", "array", "ZQ_ACT_COEFF_LIQ", nullptr}},
     eqxhost::ExitOk,
     "ZQ_MF2CONC: the concentration basis \"\" is none of the ten; CONC has no equations"},
    {"CALCCONC",
     {{"ComponentList", "set", "ZQ_COMPONENTLISTNAME", nullptr},
      {"DRVFORCE", "external", "ZQ_MF2CONC", nullptr},
      {"ICFG", "external", "ZQ_INTEGERPARAMETER", nullptr},
      {"IRXNCFGMODEL", "external", "ZQ_ARTRXNCFGMODEL", nullptr},
      {"MW", "external", "ZQ_MOLWEIGHT", nullptr},
      {"P", "external", "ZQ_PRESSURE", nullptr},
      {"RHO", "external", "ZQ_DENS_MOL", nullptr},
      {"Z", "external", "ZQ_MOLEFRACTION", nullptr},
      {"IRXNCFG", "structure", "ZQ_STRINGPARAMETER", nullptr}},
     eqxhost::ExitBuild,
     "ZQ_CALCCONC: structure reference IRXNCFG (\"\") does not resolve"},
    {"CALCKEQ",
     {{"ComponentList", "set", "ZQ_COMPONENTLISTNAME", nullptr},
      {"C_TO_K", "global", "ZQ_REALPARAMETER", nullptr},
      {"GJ_TO_KJ", "global", "ZQ_REALPARAMETER", nullptr},
      {"HR_TO_S", "global", "ZQ_REALPARAMETER", nullptr},
      {"R", "global", "ZQ_REALPARAMETER", "Ideal gas constant (kJ/kmol/k)"},
      {"CLSDIST", "external", "ZQ_ARTCLSDISTUNION", nullptr},
      {"ICFG", "external", "ZQ_INTEGERPARAMETER", nullptr},
      {"ICLS", "external", "ZQ_INTEGERPARAMETER", nullptr},
      {"IRXN", "external", "ZQ_STRINGPARAMETER", nullptr},
      {"IRXNCFGMODEL", "external", "ZQ_ARTRXNCFGMODEL", nullptr},
      {"IRXNCONCTYPE", "external", "ZQ_INTEGERPARAMETER", nullptr},
      {"ISUBCLS", "external", "ZQ_INTEGERPARAMETER", nullptr},
      {"KEQ", "external", "ZQ_NOTYPE", nullptr},
      {"LNKEQ", "external", "ZQ_NOTYPE", nullptr},
      {"T", "external", "ZQ_TEMPERATURE", nullptr},
      {"IRXNCFG", "structure", "ZQ_STRINGPARAMETER", nullptr},
      {"P_REF", "parameter", "ZQ_REALPARAMETER", nullptr},
      {"EPS", "parameter", "ZQ_REALPARAMETER", nullptr},
      {"G_0", "array", "ZQ_GIBBS_MOL_VAP", nullptr},
      {"DG_0", "variable", "ZQ_GIBBS_MOL_VAP", nullptr},
      {"ZEQ", "array", "ZQ_MOLEFRACTION", nullptr},
      {"TEQ", "variable", "ZQ_TEMPERATURE", "Temperature at which equilibrium constant is computed"},
      {"STOIC_COEF", "array", "ZQ_NOTYPE", nullptr}},
     eqxhost::ExitBuild,
     "ZQ_CALCKEQ: structure reference IRXNCFG (\"\") does not resolve"},
    {"CALCDHRXN",
     {{"ComponentList", "set", "ZQ_COMPONENTLISTNAME", nullptr},
      {"C_TO_K", "global", "ZQ_REALPARAMETER", nullptr},
      {"DHRXNCORR", "external", "ZQ_ENTH_MOL", nullptr},
      {"DHRXNCORRPHASE", "external", "ZQ_ENTH_MOL", nullptr},
      {"DHRXNREF", "external", "ZQ_ENTH_MOL", nullptr},
      {"HREACTION", "external", "ZQ_ENTH_MOL", nullptr},
      {"IRXNCFG", "structure", "ZQ_STRINGPARAMETER", nullptr},
      {"IRXN", "option", "ZQ_STRINGPARAMETER", nullptr},
      {"DHPROP", "array", "ZQ_ENTH_MOL", nullptr},
      {"HREAC", "array", "ZQ_ENTH_MOL", "Enthalpy of mixture containing reactants at stoichiometric composition"},
      {"HPROD", "array", "ZQ_ENTH_MOL", "Enthalpy of mixture containing products at stoichiometric composition"},
      {"ZREAC", "array", "ZQ_MOLEFRACTION",
       "Mole fractions in mixture containing reactants at stoichiometric composition"},
      {"ZPROD", "array", "ZQ_MOLEFRACTION", "Mole fractions in mixture containing products at stoichiometric composition"},
      {"SUMREAC", "array", "ZQ_REALVARIABLE", "Sum of reactant stoichiometric coefficients"},
      {"SUMPROD", "array", "ZQ_REALVARIABLE", "Sum of product stoichiometric coefficients"},
      {"INERTS", "array", "ZQ_STRINGSET", "component id of inerts"},
      {"PROPOPTION", "option", "ZQ_PROPMODETYPE", nullptr},
      {"CPMC", "array", "ZQ_CPMASSPARAM", "component mass capacity"},
      {"MWC", "array", "ZQ_MOLWEIGHT", "Component molar weights"},
      {"T", "variable", "ZQ_TEMPERATURE", nullptr},
      {"COMPPRIMARYPHASE", "array", "ZQ_PRIMARYPHASETYPE", nullptr}},
     eqxhost::ExitBuild,
     "ZQ_CALCDHRXN: structure reference IRXNCFG (\"\") does not resolve"},
};

// Lets GoogleTest print a failing case by its type name rather than its raw bytes.
void PrintTo(const AloneCase& c, std::ostream* os) { *os << c.type; }

class SupportAlone : public ::testing::TestWithParam<AloneCase> {};

// Members in registration order with their kinds, types and descriptions, the assignments that
// need no holder, and the exit: a converter without a basis has nothing to count, the others
// need their configuration and say so.
TEST_P(SupportAlone, MembersAssignmentsAndExit) {
    const AloneCase& c = GetParam();
    // No holder and two components, so every component-indexed member has two elements.
    const hostrun::HostRun r = hostrun::eqxhost(std::string("dump ") + c.type + " --components WATER,METHANOL --json");
    EXPECT_EQ(r.code, c.exitCode);
    // The JSON output is parsed whether or not the build failed, so a failing type still reports
    // its members and messages.
    const Json doc = Json::parse(r.out);
    const Json& in = doc["instances"][0];
    EXPECT_EQ(in["description"], std::string("Model ") + c.type + "\tV12");
    ASSERT_EQ(in["members"].size(), c.members.size());
    for (std::size_t k = 0; k < c.members.size(); ++k) {
        const Json& m = in["members"][k];
        const MemberRow& row = c.members[k];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m["name"], row.name);
        EXPECT_EQ(m["kind"], row.kind);
        EXPECT_EQ(m["type"], row.type);
        EXPECT_EQ(m["description"], row.description ? Json(row.description) : Json());
        // Every member is expected with direction 0.
        EXPECT_EQ(m["direction"], 0);
    }
    bool said = false;
    for (const auto& m : doc["messages"]) said = said || m == c.message;
    EXPECT_TRUE(said) << doc["messages"];
    // None of the four types emits an equation on its own, including MF2CONC with an empty basis.
    EXPECT_TRUE(in["equations"].empty());

    auto value = [&](const char* name) { return (*memberOf(in, name))["value"]; };
    auto eachElement = [&](const char* name, auto check) {
        // Two elements per member, one per component of the command line; a different size stops
        // this check before the elements are inspected.
        ASSERT_EQ((*memberOf(in, name))["element_values"].size(), 2u) << name;
        for (const auto& e : (*memberOf(in, name))["element_values"]) check(e);
    };
    const std::string type = c.type;
    if (type == "MF2CONC") {
        EXPECT_EQ(value("BAR_TO_N_M2"), 100000);
        EXPECT_EQ(value("KMOLE_TO_MOLE"), 1000);
        EXPECT_EQ(value("WATERID"), "Water");
        EXPECT_EQ(value("P_REF"), 1.01325);
        // the fugacity coefficients' upper bounds raised from their types' 10 and 100
        eachElement("FUGA_COEFF_VAP", [](const Json& e) { EXPECT_EQ(e["upper"], 1000000); });
        eachElement("FUGA_COEFF_LIQ", [](const Json& e) { EXPECT_EQ(e["upper"], 1000000); });
        // The activity coefficients' upper bound is expected to be 30.
        eachElement("GAMMA", [](const Json& e) { EXPECT_EQ(e["upper"], 30); });
    } else if (type == "CALCKEQ") {
        EXPECT_EQ(value("C_TO_K"), 273.15);
        EXPECT_EQ(value("GJ_TO_KJ"), 1000000);
        EXPECT_EQ(value("HR_TO_S"), 3600);
        EXPECT_EQ(value("R"), 8.31433);
        EXPECT_EQ(value("P_REF"), 1.01325);
        EXPECT_EQ(value("EPS"), 1e-8);
        // without the configuration no method is known: ZEQ keeps its type's value
        eachElement("ZEQ", [](const Json& e) { EXPECT_EQ(e["spec"], 4); EXPECT_EQ(e["value"], 0.5); });
        // The stoichiometric coefficients stay at value 0 with spec 1, since no reaction is known.
        eachElement("STOIC_COEF", [](const Json& e) { EXPECT_EQ(e["spec"], 1); EXPECT_EQ(e["value"], 0); });
    } else if (type == "CALCDHRXN") {
        EXPECT_EQ(value("C_TO_K"), 273.15);
        EXPECT_EQ(value("PROPOPTION"), "Rigorous");
        // Without the configuration there are no reactions or components to index by, so these
        // arrays have no elements.
        for (const char* a : {"DHPROP", "ZREAC", "INERTS"}) EXPECT_TRUE((*memberOf(in, a))["elements"].empty()) << a;
    }
}

// Test names carry the type, e.g. Types/SupportAlone.MembersAssignmentsAndExit/CALCKEQ.
INSTANTIATE_TEST_SUITE_P(Types, SupportAlone, ::testing::ValuesIn(kAlone),
                         [](const ::testing::TestParamInfo<AloneCase>& info) { return std::string(info.param.type); });

// A converter on its own emits what needs nothing of a holder, and stops naming the first link
// that an equation of its basis needs.
TEST(SupportAloneConverter, EmitsWhatNeedsNoHolderAndNamesTheFirstMissingLink) {
    // With two components, Molarity and mole fraction (basis matched ignoring case) each emit one
    // statement per component, 2 in all; the three other bases emit nothing and name the first
    // link they lack.
    const struct {
        const char* basis;
        int code;
        int equations;
        const char* message;
    } cases[] = {{"Molarity", eqxhost::ExitOk, 2, nullptr},
                 {"mole FRACTION", eqxhost::ExitOk, 2, nullptr},
                 {"Mass fraction", eqxhost::ExitBuild, 0, "ZQ_MF2CONC: external link ICFG does not resolve"},
                 {"Partial pressure", eqxhost::ExitBuild, 0, "ZQ_MF2CONC: external link P does not resolve"},
                 {"Fugacity", eqxhost::ExitBuild, 0, "ZQ_MF2CONC: external link P does not resolve"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.basis);
        const hostrun::HostRun r = hostrun::eqxhost(
            std::string("dump MF2CONC --components WATER,METHANOL --option 'CBASIS=") + c.basis + "' --json");
        EXPECT_EQ(r.code, c.code);
        const Json doc = Json::parse(r.out);
        // The equation count is checked even on a failed build, where it must be 0.
        EXPECT_EQ(doc["instances"][0]["equations"].size(), static_cast<std::size_t>(c.equations));
        // A null message skips the message check for the bases that build.
        if (c.message) {
            bool said = false;
            for (const auto& m : doc["messages"]) said = said || m == c.message;
            EXPECT_TRUE(said) << doc["messages"];
        }
    }
}

// ---- what is missing or does not fit ---------------------------------------------------------

// Decision of the reaction-set issue, kept here: whatever an equation needs and cannot find
// stops the count with one message naming it; nothing is built in its place.
TEST(SupportHost, AMissingElementFailsTheCountNamingIt) {
    // Liquid1 is not among this set's phases, so the driver's density reference for it does not
    // exist.
    ReactionSet inactive = support::liquidAndVapour();
    inactive.concTypes = {{"Liquid1", "Molarity"}};
    ReactionSet notReversible = support::equilibrium({"METHANOL", "ETHANOL"}, "Correlation", "No");
    // Replaces entry 3 of the set's extra assignments, making R1 irreversible; the equilibrium
    // constant then finds no temperature approach DTEQ for it.
    notReversible.extra[3] = "RS1.RXNPARAM(R1).REVERSIBLE=No";
    ReactionSet unknownReaction = support::equilibrium({"METHANOL", "ETHANOL"}, "Correlation", "No");
    // Entry 1 becomes IRXN=R9, a reaction with no RXNPARAM record.
    unknownReaction.extra[1] = "IRXN=R9";
    ReactionSet foreignReactant = heat("Rigorous");
    // BENZENE is not among the components, so the reactant's coefficient element is missing.
    add(foreignReactant, "--value", {"RS1.RXNPARAM(R1).REACTANTS=METHANOL,BENZENE"});
    const struct {
        const char* what;
        ReactionSet set;
        std::string message;
    } cases[] = {
        {"a concentration type of an inactive phase", inactive,
         "ZQ_CALCCONC at IRXNMODEL(1).IDRVFORCE: element IRXNMODEL(1).RHO(Liquid1) does not exist"},
        {"no temperature approach", notReversible,
         "ZQ_CALCKEQ at EQUILCALC(1): element RS1.RXNPARAM(R1).DTEQ(1) does not exist"},
        {"a reaction without its record", unknownReaction,
         "ZQ_CALCKEQ at EQUILCALC(1): element RS1.RXNPARAM(R9) does not exist"},
        {"a reactant outside the components", foreignReactant,
         "ZQ_CALCDHRXN at CALCDHRXN(1): element RS1.CSTOICH(Liquid,BENZENE) does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = run("dump", c.set);
        // Every case must stop at build time, and the expected text need only appear somewhere in
        // the error output.
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

// ---- the assignment cases --------------------------------------------------------------------

TEST(SupportHost, AssignmentsGiveInertsBoundsAndTheEvaluationTemperature) {
    {
        const Result r = run("dump", heat("Rigorous"));
        ASSERT_EQ(r.code, 0) << r.error;
        const Json* dh = instance(r.doc, "CALCDHRXN(1)");
        ASSERT_NE(dh, nullptr);
        // the components less the products less the reactants
        EXPECT_EQ((*memberOf(*dh, "INERTS"))["element_values"],
                  Json::parse(R"([{"key":"R1","value":["WATER"]},{"key":"R2","value":["METHANOL"]}])"));
        // Every heat-of-reaction property element is expected to have upper bound 10000.
        for (const auto& e : (*memberOf(*dh, "DHPROP"))["element_values"]) EXPECT_EQ(e["upper"], 10000);
        for (const char* mixture : {"ZREAC", "ZPROD"}) {
            const Json& values = (*memberOf(*dh, mixture))["element_values"];
            // Six elements per mixture, each starting at 0.
            EXPECT_EQ(values.size(), 6u);
            for (const auto& e : values) EXPECT_EQ(e["value"], 0) << mixture;
        }
    }
    {
        ReactionSet s = support::equilibrium({"METHANOL", "ETHANOL"}, "Correlation", "No");
        // The holder's temperature is assigned 80, so TEQ is expected to start at that value.
        add(s, "--value", {"T=80"});
        const Result r = run("dump", s);
        ASSERT_EQ(r.code, 0) << r.error;
        const Json* keq = instance(r.doc, "EQUILCALC(1)");
        ASSERT_NE(keq, nullptr);
        EXPECT_EQ((*memberOf(*keq, "TEQ"))["value"], 80);  // the holder's temperature, as a start
    }
}
