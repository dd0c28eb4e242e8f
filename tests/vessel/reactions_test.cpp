// The vessel's statements of groups 208 to 210: the connections to its reaction-set and
// user-kinetics sub-models and the reaction and heat-of-reaction rates.
//
// Which equations come under which options is worked out here from the statement tables alone
// and held against both passes for every phase setting, with reactions on and off, none, one
// or two reaction sets and every choice of active phases; golden files hold the programs of a
// table of configurations built through the host that emits every statement at least once;
// an evaluation checks the residuals against a hand calculation.

#include <cmath>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/golden.h"
#include "support/host_run.h"
#include "vessel/vessel_fixture.h"

namespace vesseltest {
namespace {

using Names = std::vector<std::string>;

constexpr int kFirstGroup = 208, kLastGroup = 210;

bool same(const std::string& a, const char* b) { return eqx::iequals(a.c_str(), b); }

// The phase keys a reaction set may be active in.
const char* const kPhaseKeys[] = {"Vapor", "Liquid", "Liquid1", "Liquid2"};

// The active phases of subset `bits` of the phase keys, as a list text.
std::string activeText(int bits) {
    std::string text;
    for (int k = 0; k < 4; ++k)
        if (bits & (1 << k)) text += (text.empty() ? "" : ",") + std::string(kPhaseKeys[k]);
    return text;
}
Names activeKeys(const std::string& text) {
    Names keys;
    std::istringstream in(text);
    for (std::string k; std::getline(in, k, ',');)
        if (!k.empty()) keys.push_back(k);
    return keys;
}

struct Config {
    std::string phases;
    std::string disable;  // DISABLEREACS
    Names active;         // per reaction set, its ACTIVEPHASE as a list text
    int userTypes = 0;    // NURID
};

std::string describe(const Config& c) {
    std::string text = c.phases + ", DISABLEREACS " + c.disable + ", " + std::to_string(c.userTypes) + " user types";
    for (const std::string& a : c.active) text += ", set {" + a + "}";
    return text;
}

// The equations of groups 208 to 210 in emission order, from the statement tables, for a
// vessel of `n` components whose sub-models hold the same components.
std::vector<Expected> expectedEquations(const Config& c, int n) {
    std::vector<Expected> e;
    auto add = [&](const std::string& name, int group, int times = 1) {
        for (int k = 0; k < times; ++k) e.push_back({name, group});
    };
    auto eqn = [](int k) { return "ZQ_Eqn" + std::to_string(k); };
    const std::string& ph = c.phases;
    const bool threePhase = same(ph, "Vapor-Liquid-FreeWater") || same(ph, "Vapor-Liquid-Liquid");

    // per reaction set: its phase triples under the phase setting, as (phase key, first statement)
    std::vector<std::pair<const char*, int>> triples;
    if (same(ph, "Vapor-Only")) triples = {{"Vapor", 203}};
    else if (same(ph, "Liquid-Only")) triples = {{"Liquid", 206}, {"Liquid1", 209}};
    else if (same(ph, "Liquid-FreeWater")) triples = {{"Liquid", 212}, {"Liquid1", 215}, {"Liquid2", 218}};
    else if (same(ph, "Vapor-Liquid")) triples = {{"Vapor", 221}, {"Liquid", 224}, {"Liquid1", 227}};
    else if (threePhase) triples = {{"Vapor", 230}, {"Liquid", 233}, {"Liquid1", 236}, {"Liquid2", 239}};
    for (const std::string& active : c.active) {
        add(eqn(200), 208, n);
        add(eqn(201), 208);
        add(eqn(202), 208);
        const Names keys = activeKeys(active);
        for (const auto& [key, first] : triples) {
            bool in = false;
            for (const std::string& k : keys) in = in || same(k, key);
            if (!in) continue;
            add(eqn(first), 208);
            add(eqn(first + 1), 208, n);
            add(eqn(first + 2), 208);
        }
    }

    // per user-kinetics element: the scalars, then the compositions, of its layout
    int first = 0, scalars = 6, compositions = 0;
    if (same(ph, "Vapor-Only")) first = 245;
    else if (same(ph, "Liquid-Only")) first = 251;
    else if (same(ph, "Liquid-FreeWater")) first = 257, compositions = 2;
    else if (same(ph, "Vapor-Liquid")) first = 265, compositions = 2;
    else if (threePhase) first = 273, compositions = 3;
    for (int u = 0; u < c.userTypes; ++u) {
        add(eqn(242), 209);
        add(eqn(243), 209);
        add(eqn(244), 209);
        if (!first) continue;
        for (int k = 0; k < scalars; ++k) add(eqn(first + k), 209);
        for (int k = 0; k < compositions; ++k) add(eqn(first + scalars + k), 209, n);
    }

    if (same(c.disable, "No")) {
        for (int k = 0; k < n; ++k) {
            add("VRateArteq", 210);
            add("LRateArteq", 210);
            add(eqn(284), 210);
            add(eqn(c.userTypes > 0 ? 285 : 286), 210);
        }
        add(eqn(287), 210, n);
        add(eqn(288), 210, n);
        add(eqn(289), 210, n);
        add(eqn(290), 210);
        add(eqn(291), 210);
    } else {
        add(eqn(292), 210, n);
        add(eqn(293), 210);
    }
    return e;
}

class ReactionStatements : public VesselTest {
protected:
    static inline const Names kComponents{"WATER", "METHANOL", "ETHANOL"};

    void TearDown() override {
        release();
        for (ZQ_Container* s : structures) s->Release();
        structures.clear();
        VesselTest::TearDown();
    }

    // The configuration structures RS1 and RS2, registered once.
    ZQ_ARTRXNCFG* configuration(int j) {
        while (static_cast<int>(structures.size()) < j) {
            auto* s = new ZQ_ARTRXNCFG(true, nullptr);
            s->AddRef();
            structures.push_back(s);
            eqx::Flowsheet::current().registerStructure("RS" + std::to_string(structures.size()), s);
        }
        return structures[static_cast<std::size_t>(j - 1)];
    }

    // The vessel of a configuration: its options, then, once the sweep has made its reaction
    // sets, each set naming RS<j>, active in its phases.
    void configure(const Config& c) {
        make(kComponents);
        set(vessel->VALIDPHASES, SUValue(c.phases.c_str()));
        set(vessel->DISABLEREACS, SUValue(c.disable.c_str()));
        set(vessel->NURID, SUValue(c.userTypes));
        set(vessel->NRXNCFG, SUValue(static_cast<int>(c.active.size())));
        sweep();
        for (std::size_t j = 1; j <= c.active.size(); ++j) {
            std::string items;  // each closed by a double quote
            for (const std::string& k : activeKeys(c.active[j - 1])) items += k + "\"";
            set(configuration(static_cast<int>(j))->ACTIVEPHASE, SUValue(ZQ_StrSetValue(items.c_str())));
            set(*vessel->IRXNCFG.Find(static_cast<int>(j)), SUValue(("RS" + std::to_string(j)).c_str()));
        }
        sweep();
    }

    static bool ours(int offset) { return offset >= kFirstGroup && offset <= kLastGroup; }
    std::vector<Expected> emitted() const { return emittedIn(ours); }
    // The variable operands of each equation named `name`.
    std::vector<int> operandsOf(const std::string& name) const {
        std::vector<int> counts;
        for (const auto& slot : vessel->equations())
            if (slot.then.name == name) {
                int n = 0;
                for (const eqx::Token& t : slot.then.program) n += t.kind == eqx::Token::Var;
                counts.push_back(n);
            }
        return counts;
    }

    std::vector<ZQ_ARTRXNCFG*> structures;
};

// Every phase setting, with reactions on and off, and none, one or two reaction sets over
// every choice of active phases (the second set active in the phases the first is not, in
// another order and letter case): counting and emission give the same equations in the same
// groups; every operand is counted once, the rate sums holding one term per active phase of
// every set; a second emission repeats the first.
TEST_F(ReactionStatements, CountingAndEmissionAgreeForEveryCombination) {
    const char* const phaseSets[] = {"Liquid-FreeWater",       "Liquid-Only",         "Solid-Only", "Vapor-Liquid",
                                     "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid", "Vapor-Only"};
    std::vector<Names> choices{{}};
    for (int bits = 0; bits < 16; ++bits) choices.push_back({activeText(bits)});
    for (int bits = 0; bits < 16; ++bits) {
        std::string other;
        for (int k = 3; k >= 0; --k)
            if (!(bits & (1 << k))) other += (other.empty() ? "" : ",") + std::string(k == 0 ? "VAPOR" : kPhaseKeys[k]);
        choices.push_back({activeText(bits), other});
    }
    int combinations = 0;
    for (const char* phases : phaseSets)
        for (const char* disable : {"No", "yes"})
            for (std::size_t k = 0; k < choices.size(); ++k) {
                const Config c{phases, disable, choices[k], static_cast<int>(k % 3)};
                SCOPED_TRACE(describe(c));
                configure(c);
                const Passes r = expectAgreement(expectedEquations(c, 3), ours);
                ASSERT_FALSE(HasFailure());
                if (same(disable, "No")) {
                    int terms = 0;
                    for (const std::string& a : c.active) terms += static_cast<int>(activeKeys(a).size());
                    const int sets = static_cast<int>(c.active.size());
                    EXPECT_EQ(operandsOf("VRateArteq"), std::vector<int>(3, 2 + 2 * terms));
                    EXPECT_EQ(operandsOf("LRateArteq"), std::vector<int>(3, 2 + 2 * terms));
                    EXPECT_EQ(operandsOf("ZQ_Eqn284"), std::vector<int>(3, 2 + terms));
                    EXPECT_EQ(operandsOf("ZQ_Eqn290"), std::vector<int>(1, 2 + sets));
                    if (c.userTypes > 0) {
                        EXPECT_EQ(operandsOf("ZQ_Eqn285"), std::vector<int>(3, 1 + c.userTypes));
                    }
                }
                std::vector<eqx::Token> first;
                for (const auto& slot : vessel->equations())
                    first.insert(first.end(), slot.then.program.begin(), slot.then.program.end());
                const Passes again = passes();
                EXPECT_EQ(again.emitted, r.emitted);
                std::vector<eqx::Token> second;
                for (const auto& slot : vessel->equations())
                    second.insert(second.end(), slot.then.program.begin(), slot.then.program.end());
                EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin(), second.end(),
                                       [](const eqx::Token& a, const eqx::Token& b) {
                                           return a.kind == b.kind && a.op == b.op && a.value == b.value &&
                                                  a.elem == b.elem;
                                       }));
                ++combinations;
            }
    EXPECT_EQ(combinations, 7 * 2 * 33);
    EXPECT_TRUE(messages().empty()) << messages();
}

// A reaction set whose reference names no configuration stops counting with the reference and
// the name it holds; emission alone stops as well. With no reaction set nothing is looked up.
TEST_F(ReactionStatements, AReactionSetWithoutItsConfigurationIsNamed) {
    configure({"Vapor-Liquid", "No", {"Vapor", "Liquid"}, 0});
    set(*vessel->IRXNCFG.Find(2), SUValue("MISSING"));
    sweep();
    EXPECT_LT(passes().counted, 0);
    EXPECT_NE(messages().find("ZQ_VESSMOD: structure reference IRXNCFG(2) (\"MISSING\") does not resolve"),
              std::string::npos)
        << messages();
    EXPECT_LT(emitAlone(), 0);

    // never named at all
    configure({"Vapor-Only", "Yes", {}, 0});
    set(vessel->NRXNCFG, SUValue(1));
    sweep();
    EXPECT_LT(passes().counted, 0);
    EXPECT_NE(messages().find("ZQ_VESSMOD: structure reference IRXNCFG(1) (\"\") does not resolve"), std::string::npos)
        << messages();
}

// ---- through the host ------------------------------------------------------------------------

// The host's settings of a vessel of WATER and METHANOL with reaction sets RS1, RS2, ...
// active in the phases given, and user-kinetics elements.
std::string settings(const char* phases, const char* disable, const Names& active, int userTypes) {
    std::string s = "--components WATER,METHANOL --option VALIDPHASES=" + std::string(phases) +
                    " --option DISABLEREACS=" + disable + " --value NURID=" + std::to_string(userTypes) +
                    " --value NRXNCFG=" + std::to_string(active.size());
    for (std::size_t j = 1; j <= active.size(); ++j) {
        const std::string rs = "RS" + std::to_string(j);
        s += " --structure " + rs + "=ARTRXNCFG --option 'IRXNCFG(" + std::to_string(j) + ")=" + rs + "'";
        if (!active[j - 1].empty()) s += " --option " + rs + ".ACTIVEPHASE=" + active[j - 1];
    }
    return s;
}

// The block's equations of groups 208 to 210 from the host's dump: position from the first of
// them, name, group offset and the program token for token; `seen` counts them by name.
std::string render(const nlohmann::json& doc, std::map<std::string, int>& seen) {
    std::string out;
    int first = -1;
    for (const auto& in : doc["instances"]) {
        if (in["path"] != "") continue;
        for (const auto& e : in["equations"]) {
            const int offset = e["group_offset"].get<int>();
            if (offset < kFirstGroup || offset > kLastGroup) continue;
            const int index = e["index"].get<int>();
            if (first < 0) first = index;
            const std::string name = e["name"].get<std::string>();
            ++seen[name];
            out += "[" + std::to_string(index - first) + "] " + name + " +" + std::to_string(offset);
            for (const auto& t : e["program"]) out += " " + t.get<std::string>();
            out += "\n";
        }
    }
    return out;
}

// The configurations of the golden files: together they emit every statement of groups 208 to
// 210 at least once.
TEST(ReactionGolden, ProgramsOfATableOfConfigurations) {
    struct Case {
        const char* file;
        const char* phases;
        const char* disable;
        Names active;
        int userTypes;
    };
    const Case cases[] = {
        // both liquid keys served by the one liquid, capped; a vapour-only set in the sums alone
        {"vapor_liquid_two_sets", "Vapor-Liquid", "No", {"Vapor,Liquid", "Liquid2,Liquid1"}, 2},
        // a set active in a phase the vessel does not have: mole weights, T and P only
        {"liquid_only_two_sets", "Liquid-Only", "No", {"Liquid1,Liquid", "Vapor"}, 2},
        // a set with no active phase: no term in the rate sums, its correction still in the heat sum
        {"liquid_freewater", "Liquid-FreeWater", "No", {"Liquid,Liquid1,Liquid2", ""}, 1},
        {"vapor_liquid_liquid", "Vapor-Liquid-Liquid", "No", {"Liquid2,Vapor", "Liquid,Liquid1"}, 2},
        // reactions disabled: the connections stay, the rates are zero
        {"vapor_only_disabled", "Vapor-Only", "Yes", {"Vapor", "Liquid"}, 2},
        {"solid_only", "Solid-Only", "No", {"Vapor,Liquid", "Liquid2"}, 1},
        // no reaction set and no user kinetics: empty sums, no user rate
        {"no_reaction_sets", "Vapor-Liquid", "No", {}, 0},
    };
    std::map<std::string, int> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const hostrun::HostRun run =
            hostrun::eqxhost("dump VESSMOD --json " + settings(c.phases, c.disable, c.active, c.userTypes));
        ASSERT_EQ(run.code, 0) << run.err;
        golden::expectMatches(std::string("vessel/reactions_") + c.file + ".txt",
                              render(nlohmann::json::parse(run.out), seen));
    }
    for (int n = 200; n <= 293; ++n) {
        const std::string name = n == 282 ? "VRateArteq" : n == 283 ? "LRateArteq" : "ZQ_Eqn" + std::to_string(n);
        EXPECT_GT(seen[name], 0) << name;
    }
}

// A reaction set naming a configuration that does not exist fails the build, naming it.
TEST(ReactionHost, AMissingConfigurationFailsTheBuildNamingIt) {
    const hostrun::HostRun run = hostrun::eqxhost("dump VESSMOD " + settings("Vapor-Liquid", "No", {"Vapor", ""}, 0) +
                                                  " --option 'IRXNCFG(2)=NOWHERE'");
    EXPECT_EQ(run.code, 5) << run.err;
    EXPECT_NE(run.err.find("ZQ_VESSMOD: structure reference IRXNCFG(2) (\"NOWHERE\") does not resolve"),
              std::string::npos)
        << run.err;
}

// ---- evaluation ------------------------------------------------------------------------------

std::string num(double x) {
    std::ostringstream s;
    s.precision(17);
    s << x;
    return s.str();
}

// A vapour-liquid vessel with one reaction set, active in "Liquid" and in "Liquid2" (which the
// vessel does not map: no connection, but its rates count), and one user-kinetics element: every
// residual of groups 208 to 210 against a hand calculation at a point off the solution, the
// liquid holdup below and above the cap; the Jacobian against finite differences.
TEST(ReactionEval, OneReactionSetResidualsByHand) {
    const char* const comps[] = {"WATER", "METHANOL"};
    // the vessel
    const double T = 60, P = 1.5, RHOL = 40, VV = 0.2, V_REAC_FR = 0.9, M = 300, LF = 0.7, VF = 0.3, VL = 8;
    const double MWC[] = {18, 32}, X[] = {0.6, 0.4}, Y[] = {0.3, 0.7};
    const double VRATEART[] = {0.1, 0.2}, LRATEART[] = {0.3, 0.4}, RATEART[] = {0.5, 0.6}, RATEUSR[] = {0.7, 0.8};
    const double VRATE[] = {0.9, 1.0}, LRATE[] = {1.1, 1.2}, TRATE[] = {1.3, 1.4}, QREACTART = 2.5, QREACT = 2.25;
    // the reaction set's model and configuration model
    const double mT = 61, mP = 1.6, mRHO = 41, mHOLDUP = 0.75, QRXNCORR = 0.125;
    const double MWS[] = {18.5, 31}, mZ[] = {0.55, 0.45}, rateL[] = {1.5, -2.5}, rateL2[] = {0.25, 0.5};
    // the user-kinetics element
    const double uVRF = 0.8, uF = 290, uPROP = 2, uV = 9, uLF = 0.6, uVF = 0.35, uBETA = 0.95, uVV = 0.3, uVL = 7;
    const double uX[] = {0.5, 0.5}, uY[] = {0.2, 0.8}, uRATE[] = {-0.5, 0.75};

    std::string point;
    auto value = [&](const std::string& name, double x) { point += " --value '" + name + "=" + num(x) + "'"; };
    for (const auto& [name, x] : std::initializer_list<std::pair<const char*, double>>{
             {"T", T}, {"P", P}, {"RHOL", RHOL}, {"VV", VV}, {"V_REAC_FR", V_REAC_FR}, {"M", M}, {"LF", LF},
             {"VF", VF}, {"VL", VL}, {"QREACTART", QREACTART}, {"QREACT", QREACT}, {"IRXNMODEL(1).T", mT},
             {"IRXNMODEL(1).P", mP}, {"IRXNMODEL(1).RHO(Liquid)", mRHO}, {"IRXNMODEL(1).HOLDUP(Liquid)", mHOLDUP},
             {"IRXNMODEL(1).QRXNCORR", QRXNCORR}, {"USR(1,1).V_REAC_FR", uVRF}, {"USR(1,1).F", uF},
             {"USR(1,1).PROPCALC", uPROP}, {"USR(1,1).V", uV}, {"USR(1,1).LF", uLF}, {"USR(1,1).VF", uVF},
             {"USR(1,1).BETA", uBETA}, {"USR(1,1).VV", uVV}, {"USR(1,1).VL", uVL}})
        value(name, x);
    // the temperature trackers away from their switches, so that every row has a derivative
    value("TMAX", T + 10);
    value("TMIN", T - 10);
    for (int k = 0; k < 2; ++k) {
        const std::string c = comps[k];
        for (const auto& [name, x] : std::initializer_list<std::pair<std::string, double>>{
                 {"MWC", MWC[k]}, {"X", X[k]}, {"Y", Y[k]}, {"VRATEART", VRATEART[k]}, {"LRATEART", LRATEART[k]},
                 {"RATEART", RATEART[k]}, {"RATEUSR", RATEUSR[k]}, {"VRATE", VRATE[k]}, {"LRATE", LRATE[k]},
                 {"TRATE", TRATE[k]}, {"IRXNCFGMODEL(1).MWS", MWS[k]}, {"USR(1,1).X", uX[k]},
                 {"USR(1,1).Y", uY[k]}, {"USR(1,1).RATE", uRATE[k]}})
            value(name + "(" + c + ")", x);
        value("IRXNMODEL(1).Z(Liquid," + c + ")", mZ[k]);
        value("IRXNMODEL(1).COMPRATE(Liquid," + c + ")", rateL[k]);
        value("IRXNMODEL(1).COMPRATE(Liquid2," + c + ")", rateL2[k]);
    }

    // the pot volume below the liquid's (holdup capped at 1) and above it
    for (const double V : {6.0, 10.0}) {
        SCOPED_TRACE(V);
        const hostrun::HostRun run = hostrun::eqxhost("eval VESSMOD --json " +
                                                      settings("Vapor-Liquid", "No", {"Liquid,Liquid2"}, 1) + point +
                                                      " --value V=" + num(V));
        ASSERT_EQ(run.code, 0) << run.err;
        const auto doc = nlohmann::ordered_json::parse(run.out);
        std::map<std::string, std::vector<double>> got;
        for (const auto& r : doc["residuals"])
            if (r["path"] == "") got[r["name"].get<std::string>()].push_back(r["value"].get<double>());

        // the flags the assignment pass gives: the set is active in a liquid, not in the vapour
        const double VCOMP = 0, LCOMP = 1;
        std::map<std::string, std::vector<double>> expected{
            {"ZQ_Eqn200", {MWS[0] - MWC[0], MWS[1] - MWC[1]}},
            {"ZQ_Eqn201", {mT - T}},
            {"ZQ_Eqn202", {mP - P}},
            {"ZQ_Eqn224", {mRHO - RHOL}},
            {"ZQ_Eqn225", {mZ[0] - X[0], mZ[1] - X[1]}},
            {"ZQ_Eqn226", {mHOLDUP - std::min(VL / V, 1.0)}},
            {"ZQ_Eqn242", {uVRF - V_REAC_FR}},
            {"ZQ_Eqn243", {uF - M}},
            {"ZQ_Eqn244", {-1.0 + uPROP}},
            {"ZQ_Eqn265", {uV - V}},
            {"ZQ_Eqn266", {uLF - LF}},
            {"ZQ_Eqn267", {uVF - VF}},
            {"ZQ_Eqn268", {-1.0 + uBETA}},
            {"ZQ_Eqn269", {uVV - VV}},
            {"ZQ_Eqn270", {uVL - VL}},
            {"ZQ_Eqn271", {uX[0] - X[0], uX[1] - X[1]}},
            {"ZQ_Eqn272", {uY[0] - Y[0], uY[1] - Y[1]}},
            {"ZQ_Eqn285", {RATEUSR[0] - uRATE[0], RATEUSR[1] - uRATE[1]}},
            {"ZQ_Eqn287", {VRATE[0] - VRATEART[0], VRATE[1] - VRATEART[1]}},
            {"ZQ_Eqn288", {LRATE[0] - LRATEART[0], LRATE[1] - LRATEART[1]}},
            {"ZQ_Eqn289", {TRATE[0] - (RATEART[0] + RATEUSR[0]), TRATE[1] - (RATEART[1] + RATEUSR[1])}},
            {"ZQ_Eqn290", {QREACTART - QRXNCORR * V}},
            {"ZQ_Eqn291", {QREACT - QREACTART}},
        };
        for (int k = 0; k < 2; ++k) {
            // every phase of the set, also the one the vessel does not map, weighted by its switch
            expected["VRateArteq"].push_back(VRATEART[k] - VV * (rateL[k] * VCOMP + rateL2[k] * VCOMP));
            expected["LRateArteq"].push_back(LRATEART[k] - VL * (rateL[k] * LCOMP + rateL2[k] * LCOMP));
            expected["ZQ_Eqn284"].push_back(RATEART[k] - V * (rateL[k] + rateL2[k]));
        }
        for (const auto& [name, values] : expected) {
            ASSERT_TRUE(got.count(name)) << name;
            ASSERT_EQ(got.at(name).size(), values.size()) << name;
            for (std::size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(got.at(name)[k], values[k], 1e-12) << name;
        }
        // nothing else of these groups: no vapour triple, no unmapped "Liquid2" connection
        for (const char* absent : {"ZQ_Eqn221", "ZQ_Eqn227", "ZQ_Eqn286", "ZQ_Eqn292", "ZQ_Eqn293"})
            EXPECT_FALSE(got.count(absent)) << absent;
        EXPECT_GT(doc["jacobian_check"]["compared"].get<int>(), 0);
        // the whole vessel's system is checked: the temperature controller's gain of 2500 makes
        // its residual large beside the step, so its finite differences carry rounding near 1e-5
        EXPECT_LT(doc["jacobian_check"]["max_rel_error"].get<double>(), 1e-5) << doc["jacobian_check"].dump();
    }

    // reactions disabled: the total rates and the heat of reaction are zero
    const hostrun::HostRun run = hostrun::eqxhost(
        "eval VESSMOD --json " + settings("Vapor-Liquid", "Yes", {"Liquid,Liquid2"}, 1) + point + " --value V=10");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto doc = nlohmann::ordered_json::parse(run.out);
    std::map<std::string, std::vector<double>> got;
    for (const auto& r : doc["residuals"])
        if (r["path"] == "") got[r["name"].get<std::string>()].push_back(r["value"].get<double>());
    EXPECT_EQ(got["ZQ_Eqn292"], (std::vector<double>{TRATE[0], TRATE[1]}));
    EXPECT_EQ(got["ZQ_Eqn293"], (std::vector<double>{QREACT}));
    EXPECT_FALSE(got.count("VRateArteq"));
}

}  // namespace
}  // namespace vesseltest
