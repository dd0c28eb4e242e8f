// The concentration converters and their driver in the reaction-set model, the heat of
// reaction in the configuration model and the equilibrium constant in its test holder, built
// by the host from a command line: golden dumps of their equations, counting against emission
// for every option that selects statements, the assignment cases, and what a missing or
// inconsistent input does.

#include <cmath>

#include "reactions/support.h"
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

ReactionSet allForms() {
    ReactionSet s = support::liquidAndVapour();
    s.concTypes = kAllForms;
    s.heat = "No";
    return s;
}

// One component, water: a reaction that only consumes it, simple properties, and the two
// molal bases.
ReactionSet oneComponent() {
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
    ReactionSet s = support::liquidAndVapour();
    s.block = "ARTRXNCFGMODEL";
    s.reactions[1].products.push_back("ETHANOL");
    s.propOption = propOption;
    add(s, "--value", {"RS1.CSTOICH(Liquid,METHANOL).COEF(R1)=-2", "RS1.CSTOICH(Vapor,ETHANOL).COEF(R2)=0.5",
                       "RS1.RXNPARAM(R1).DHRXNREF=-0.08"});
    add(s, "--option", {"RS1.RXNPARAM(R1).DHOPT=User-Specified"});
    return s;
}

struct GoldenCase {
    const char* file;
    ReactionSet set;
    std::vector<std::string> show;
};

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
        const Result r = run("dump", c.set);
        ASSERT_EQ(r.code, 0) << r.error;
        support::expectCountsAgree(r.doc);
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
    for (int k = 0; k < 10; ++k)
        if (support::iequal(basis, kBases[k])) return k + 1;
    return 0;
}

// The equation names a converter emits, in order (a run-time condition's THEN and ELSE both).
std::vector<std::string> converterNames(int row, bool vapour, bool water, int nc) {
    std::vector<std::string> names;
    auto each = [&](std::initializer_list<int> numbers) {
        for (int i = 0; i < nc; ++i)
            for (int n : numbers) names.push_back("ZQ_Eqn" + std::to_string(n));
    };
    auto routine = [&](int n) {
        for (int i = 1; i <= nc; ++i) names.push_back("ZQ_Eqn" + std::to_string(n) + "[1_" + std::to_string(i) + "]");
    };
    switch (row) {
        case 1: each({1}); break;
        case 2: each({2}); break;
        case 3: each({3}); break;
        case 4: if (water) each({4, 5}); break;
        case 5: each({6}); break;
        case 6: each({7}); break;
        case 7: routine(8), each({9}); break;
        case 8: if (water) routine(10), each({11, 12}); break;
        case 9: vapour ? (routine(13), each({14})) : (routine(15), each({16})); break;
        case 10: vapour ? (routine(17), each({18})) : (routine(19), each({20})); break;
        default: break;
    }
    return names;
}

std::vector<std::string> equationNames(const Json& in) {
    std::vector<std::string> names;
    for (const auto& e : in["equations"]) names.push_back(e["name"].get<std::string>());
    return names;
}

// Every basis, with case variants, an unknown and an empty one, on a vapour, a liquid and a
// second liquid phase; once with the water component and once without it.
TEST(SupportHost, ConvertersCountWhatTheyEmitForEveryBasisAndPhase) {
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
            if (water && (row == 4 || row == 8)) equations -= nc;  // THEN and ELSE share one index
            EXPECT_EQ((*in)["counts"]["equations"], equations);
            for (const auto& e : (*in)["equations"]) EXPECT_EQ(e["group_offset"], 33) << e["name"];
            if (row == 0 || (!water && (row == 4 || row == 8))) ++expectedMessages;
        }
        // The driver: 2 + NC per concentration type.
        EXPECT_EQ(counts(r.doc, "IRXNMODEL(1).IDRVFORCE")["equations"], static_cast<int>(s.concTypes.size()) * (2 + nc));
        // A converter without equations says why, once.
        int said = 0;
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
                    const bool correlation = method == "Correlation" || support::iequal(prop, "Simple");
                    std::vector<std::string> names{"ZQ_Eqn1"};
                    if (correlation) {
                        names.insert(names.end(), {"LnKeqTermCorr", "KeqTermCorr"});
                    } else if (support::iequal(ions, "No")) {
                        for (int i = 1; i <= nc; ++i) names.push_back("ZQ_Eqn4[1_" + std::to_string(i) + "]");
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
                        EXPECT_DOUBLE_EQ(e["value"].get<double>(), correlation ? 0.5 : 1.0 / nc);
                        EXPECT_EQ(e["spec"], 4);
                    }
                }
}

// Per reaction 2 + 2 NC equations of the mixtures, then 6 + NP with simple properties or 5 + NP
// with rigorous ones, whatever the heat-of-reaction option and the reference phase.
TEST(SupportHost, HeatOfReactionCountsWhatItEmitsForEveryOption) {
    ReactionSet two = heat("Rigorous");
    ReactionSet one;
    one.block = "ARTRXNCFGMODEL";
    one.components = {"WATER"};
    one.blockComponents.clear();
    one.reactions = {{"R1", "Liquid", {"WATER"}, {}}};
    one.concTypes.clear();
    for (ReactionSet* base : {&two, &one})
        for (const std::string prop : {"Rigorous", "Simple", "rIGOROUS"})
            for (const std::string dhopt : {"Calculated", "Not-Calculated", "User-Specified"})
                for (const std::string phaseDh : {"", "Vapor", "Liquid"}) {
                    SCOPED_TRACE(prop + " / " + dhopt + " / " + phaseDh + " / " + std::to_string(base->components.size()));
                    ReactionSet s = *base;
                    s.propOption = prop;
                    for (const auto& rx : s.reactions) {
                        add(s, "--option", {"RS1.RXNPARAM(" + rx.name + ").DHOPT=" + dhopt});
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
                    EXPECT_EQ((*in)["counts"]["equations"], np * (2 + 2 * nc + (simple ? 6 : 5) + np));
                    // The second loop's statements of each reaction, in order.
                    std::vector<std::string> expected, seen;
                    for (const auto& rx : s.reactions) {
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
                        EXPECT_EQ(e["group_offset"], support::statementOf(e["name"]) <= 8 ? 29 : 30) << e["name"];
                        if (e["group_offset"] == 30) seen.push_back(e["name"].get<std::string>());
                    }
                    EXPECT_EQ(seen, expected);
                }
}
