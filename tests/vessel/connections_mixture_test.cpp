// The vessel's statements of groups 76 to 200: the connections to its property, flash, solid,
// bulk, charge-flash and user-kinetics sub-models, the solids split, phase fractions and
// mixture properties, the volumes, the mixture enthalpy and the temperature trackers.
//
// Which statements come under which options is worked out here from the statement tables
// alone and held against both passes for every combination of the options they read; golden
// files hold the programs of a table of configurations that emits every statement at least
// once; an evaluation checks the residuals against a hand calculation.

#include <cmath>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "eqxcore/evaluator.h"
#include "eqxcore/procedure.h"
#include "support/golden.h"
#include "support/host_run.h"
#include "vessel/vessel_fixture.h"

namespace vesseltest {
namespace {

using Names = std::vector<std::string>;

constexpr int kLastGroup = 200;  // the last group of these statements

struct Config {
    const char* phases;
    const char* equilibrium;
    const char* trueComponents;
    bool salts;
    int feeds = 0;
    bool draw = false;
    int userTypes = 0;  // NURID: the user-kinetics elements USR(1..n, 1)
};

std::string describe(const Config& c) {
    return std::string(c.phases) + ", equilibrium " + c.equilibrium + ", true components " + c.trueComponents +
           (c.salts ? ", salts" : "") + ", " + std::to_string(c.feeds) + " feeds" + (c.draw ? ", a draw" : "") +
           ", " + std::to_string(c.userTypes) + " user types";
}

// The equations of groups 76 to 200 in emission order, from the statement tables: each
// connection row is a scalar (one equation) or a composition (one per component); statement n
// of the connections lies in group 75 + n.
std::vector<Expected> expectedEquations(const Config& c, int components) {
    std::vector<Expected> e;
    auto add = [&](const std::string& name, int group, int times = 1, bool procedure = false) {
        for (int k = 0; k < times; ++k) e.push_back({name, group, procedure});
    };
    auto eqn = [](int n) { return "ZQ_Eqn" + std::to_string(n); };
    // rows: 'S' scalar, 'C' composition, for the statements first, first + 1, ...
    auto block = [&](bool holds, int first, const char* rows) {
        if (!holds) return;
        for (int k = 0; rows[k]; ++k) add(eqn(first + k), 75 + first + k, rows[k] == 'C' ? components : 1);
    };
    const char* ph = c.phases;
    const bool yes = same(c.equilibrium, "Yes"), no = same(c.equilibrium, "No");
    const bool tcYes = same(c.trueComponents, "Yes"), tcNo = same(c.trueComponents, "No");
    // the first connections
    block(same(ph, "Vapor-Only") && yes, 1, "SSCSSS");
    block(same(ph, "Liquid-Only") && tcNo && yes, 7, "SSCSSS");
    block(same(ph, "Liquid-Only") && tcYes && yes, 13, "SSCSSSC");
    block(same(ph, "Vapor-Liquid") && tcNo && yes, 20, "SSCSSCCSSSSSS");
    block(same(ph, "Vapor-Liquid") && tcYes && yes, 33, "SSCCSSCCSSSSSS");
    block(same(ph, "Liquid-FreeWater") && yes, 47, "SSCCCSSSSSSSS");
    // the second connections
    block(among(ph, {"Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"}) && yes, 60, "SSCCCCSSSSSSSSSSSS");
    block(c.salts, 78, "SSCSSS");
    block(among(ph, {"Vapor-Liquid", "Vapor-Only"}) && no, 84, "SSCSSS");
    block(!same(ph, "Vapor-Only") && no, 90, "SSCSSS");
    block(among(ph, {"Liquid-FreeWater", "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"}) && no, 96, "SSCSSS");
    block(among(ph, {"Liquid-FreeWater", "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"}) && no, 102, "SSCSSS");
    block(no, 108, "SS");
    add(eqn(110), 185, c.userTypes);
    add(eqn(111), 186, c.userTypes);
    add(eqn(112), 187, c.userTypes * components);
    // solids split
    if (c.salts) {
        add("ZQ_Eqn113", 188, 2 * components + 1, true);
    } else {
        add(eqn(114), 188, components);
        add(eqn(115), 188);
    }
    // phase fractions, by the table of the statements each phase set gives
    struct Phases {
        const char* phases;
        std::vector<int> g189, g190, g191, g195, g197;
    };
    static const Phases table[] = {
        {"Vapor-Only", {116, 117, 119, 120}, {124}, {125, 126, 127}, {153, 154, 155}, {163}},
        {"Liquid-Only", {116, 118, 119, 120}, {124}, {128, 129, 130}, {156, 157, 158}, {164}},
        {"Liquid-FreeWater", {116, 119, 120}, {121, 122, 123}, {131, 132, 133, 134, 135, 136, 137}, {156, 157, 158},
         {165, 166}},
        {"Vapor-Liquid", {}, {124}, {138, 139, 140, 141}, {159, 160, 161}, {167}},
        {"Vapor-Liquid-FreeWater", {}, {121, 122}, {142, 143, 144, 145, 146, 147, 148, 149}, {159, 160, 161},
         {168, 169}},
        {"Vapor-Liquid-Liquid", {}, {121, 122}, {142, 143, 144, 145, 146, 147, 148, 149}, {159, 160, 161}, {168, 169}},
        {"Solid-Only", {}, {124}, {}, {159, 160, 161}, {}},
    };
    const Phases* row = nullptr;
    for (const Phases& t : table)
        if (same(t.phases, ph)) row = &t;
    if (!row) return e;
    auto statements = [&](const std::vector<int>& numbers, int group) {
        for (const int n : numbers) {
            const bool perComponent = n == 119 || n == 120 || n == 121;
            add(n == 116 ? "PhaseFrac_SinglePhase" : eqn(n), group, perComponent ? components : 1);
        }
    };
    statements(row->g189, 189);
    statements(row->g190, 190);
    statements(row->g191, 191);
    add(eqn(150), 192);
    add(eqn(151), 193);
    add(eqn(152), 194);
    statements(row->g195, 195);
    add(eqn(162), 196);
    statements(row->g197, 197);
    add(eqn(170), 198);
    add(eqn(171), 199);
    add(eqn(172), 200);
    return e;
}

class Connections : public VesselTest {
protected:
    static inline const Names kComponents{"WATER", "METHANOL", "NACL"};

    // The vessel of a configuration, with the sub-models its assignment pass selects.
    void configure(const Config& c, const Names& components = kComponents) {
        Names feeds, draws;
        for (int f = 1; f <= c.feeds; ++f) feeds.push_back("F" + std::to_string(f));
        if (c.draw) draws.push_back("D1");
        make(components, feeds, draws);
        set(vessel->VALIDPHASES, SUValue(c.phases));
        set(vessel->PHASEEQUILIBRIUM, SUValue(c.equilibrium));
        set(vessel->TRUECOMPS, SUValue(c.trueComponents));
        set(vessel->INCLSALTS, SUValue(c.salts));
        set(vessel->NURID, SUValue(c.userTypes));
        sweep();
    }
    // The equations of groups 76 to 200 as text: index, name, group offset, and the program
    // token for token or the procedure with its bound arguments; then the conditions.
    std::string render() const {
        std::string out;
        const auto& slots = vessel->equations();
        for (std::size_t q = 0; q < slots.size(); ++q) {
            const eqx::Equation& e = slots[q].then;
            const int offset = e.group - kBase;
            if (offset > kLastGroup) continue;
            out += "[" + std::to_string(q) + "] " + e.name + " +" + std::to_string(offset) + equationText(e, vessel);
            if (slots[q].condition >= 0) out += " if " + vessel->conditions()[static_cast<std::size_t>(slots[q].condition)].name;
            out += "\n";
        }
        for (const eqx::Condition& c : vessel->conditions()) {
            if (slots[static_cast<std::size_t>(c.firstThen)].then.group - kBase > kLastGroup) continue;
            out += "condition " + c.name + " then " + std::to_string(c.firstThen) + ".." + std::to_string(c.lastThen);
            for (const std::string& t : eqx::programTokens(c.program, vessel)) out += " " + t;
            out += "\n";
        }
        return out;
    }

    // The emitted equations of groups 76 to 200, by base name and group.
    static bool ours(int offset) { return offset <= kLastGroup; }
    std::vector<Expected> emitted() const { return emittedIn(ours); }
};

// Every combination of the options the statements read, with and without feeds, a draw and
// user-kinetics elements: counting and emission give the same equations in the same groups;
// every operand of the programs is counted once; which equations come, in which order and
// group, follows from the statement tables; a second emission repeats the first.
TEST_F(Connections, CountingAndEmissionAgreeForEveryCombination) {
    const char* const phaseSets[] = {"Liquid-FreeWater",       "Liquid-Only",         "Solid-Only", "Vapor-Liquid",
                                     "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid", "Vapor-Only"};
    int combinations = 0;
    for (const char* phases : phaseSets)
        for (const char* equilibrium : {"Yes", "No"})
            for (const char* trueComponents : {"Yes", "No"})
                for (const bool salts : {false, true})
                    for (const int feeds : {0, 2})
                        for (const bool draw : {false, true})
                            for (const int userTypes : {0, 2}) {
                                const Config c{phases, equilibrium, trueComponents, salts, feeds, draw, userTypes};
                                SCOPED_TRACE(describe(c));
                                configure(c);
                                const Passes r = expectAgreement(expectedEquations(c, 3), ours);
                                ASSERT_FALSE(HasFailure());
                                expectPassesRepeat(r, [&] { return render(); });
                                ++combinations;
                            }
    EXPECT_EQ(combinations, 7 * 2 * 2 * 2 * 2 * 2 * 2);
    EXPECT_TRUE(messages().empty()) << messages();
}

// The configurations of the golden files: together they emit every statement of groups 76
// to 200 at least once.
TEST_F(Connections, GoldenPrograms) {
    const std::pair<const char*, Config> cases[] = {
        {"vapor_only", {"Vapor-Only", "Yes", "No", false}},
        {"liquid_only", {"Liquid-Only", "Yes", "No", false}},
        {"liquid_only_true_salts", {"Liquid-Only", "yes", "YES", true}},
        {"vapor_liquid_users", {"Vapor-Liquid", "Yes", "No", false, 0, false, 2}},
        {"vapor_liquid_true", {"Vapor-Liquid", "Yes", "Yes", false}},
        {"liquid_freewater", {"liquid-freewater", "Yes", "Yes", false}},
        {"vapor_liquid_liquid", {"Vapor-Liquid-Liquid", "Yes", "No", false}},
        {"no_equilibrium_vapor_liquid_salts", {"Vapor-Liquid", "No", "No", true, 2, true}},
        {"no_equilibrium_vapor_liquid_freewater", {"Vapor-Liquid-FreeWater", "No", "No", false}},
        {"solid_only", {"Solid-Only", "Yes", "No", false}},
    };
    std::map<std::string, int> seen;
    for (const auto& [file, c] : cases) {
        SCOPED_TRACE(file);
        configure(c, {"WATER", "NACL"});
        const Passes r = passes();
        ASSERT_EQ(r.emitted, r.counted) << messages();
        ASSERT_GE(r.counted, 0) << messages();
        golden::expectMatches(std::string("vessel/connections_mixture_") + file + ".txt", render());
        for (const Expected& e : emitted()) ++seen[e.name];
    }
    // statements 1 to 172, 116 under its label
    for (int n = 1; n <= 172; ++n) {
        const std::string name = n == 116 ? "PhaseFrac_SinglePhase" : "ZQ_Eqn" + std::to_string(n);
        EXPECT_GT(seen[name], 0) << name;
    }
}

// A component the vessel holds but an element's own list does not gets no composition
// equation for that element, nor one that only the element holds; the intersection follows the
// element's order.
TEST_F(Connections, CompositionsRunOverTheComponentsBothListsHaveInTheElementsOrder) {
    configure({"Vapor-Only", "Yes", "No", false, 0, false, 1});
    vessel->PVAP.Find(1)->ComponentList.setOwnList(ZQ_StrSetValue("NACL\"ETHANOL\"WATER\""));
    vessel->USR.Find(1, 1)->ComponentList.setOwnList(ZQ_StrSetValue("ETHANOL\""));
    sweep();
    const Passes r = passes();
    ASSERT_EQ(r.emitted, r.counted) << messages();
    Names compositions;
    for (const auto& slot : vessel->equations())
        if (slot.then.name == "ZQ_Eqn3" || slot.then.name == "ZQ_Eqn112")
            compositions.push_back(slot.then.name + " " + eqx::programInfix(slot.then.program, vessel));
    EXPECT_EQ(compositions, (Names{"ZQ_Eqn3 PVAP(1).Y(NACL) - Z(NACL)", "ZQ_Eqn3 PVAP(1).Y(WATER) - Z(WATER)"}));
    // the element's other connections stay
    EXPECT_EQ(std::count(r.names.begin(), r.names.end(), "ZQ_Eqn110"), 1);
}

// A selected sub-model that does not exist (its set left empty) stops counting with the
// element named; emission stops as well and hands over nothing of the statement.
TEST_F(Connections, ASelectedSubModelThatDoesNotExistIsNamed) {
    struct Case {
        Config config;
        ZQ_INTEGERSET ZQ_VESSMOD::*set;
        const char* element;
    };
    const Case cases[] = {
        {{"Vapor-Liquid", "Yes", "No", false}, &ZQ_VESSMOD::ZQ_PFLASH2_SET1, "PFLASH2(1)"},
        {{"Liquid-Only", "Yes", "Yes", false}, &ZQ_VESSMOD::ZQ_PELIQ_SET1, "PELIQ(1)"},
        {{"Solid-Only", "No", "No", true}, &ZQ_VESSMOD::ZQ_PSOL_SET1, "PSOL(1)"},
        {{"Vapor-Liquid-Liquid", "No", "No", false}, &ZQ_VESSMOD::ZQ_PLIQ2BULK_SET1, "PLIQ2BULK(1)"},
        {{"Vapor-Only", "Yes", "No", false, 0, false, 2}, &ZQ_VESSMOD::ZQ_USR_SET2, "USR(1,1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        eqx::Flowsheet::current().reset();
        eqx::Flowsheet::current().checkEquationNames = true;
        configure(c.config);
        // emptied after the sweeps, as no assignment pass would leave it
        fill(vessel->*c.set, frame::range(1, 0));
        const Passes r = passes();
        EXPECT_LT(r.counted, 0);
        EXPECT_NE(messages().find(std::string("ZQ_VESSMOD: element ") + c.element + " does not exist"),
                  std::string::npos)
            << messages();
        EXPECT_LT(emitAlone(), 0);  // emission alone stops as well
    }
}

// ---- evaluation through the host ----------------------------------------------------------

// The block's residuals by equation name, in equation order, and the Jacobian check.
struct Evaluation {
    std::map<std::string, std::vector<double>> residuals;
    double maxRelError = 1.0;
    int compared = 0;
};

Evaluation evaluate(const std::string& settings) {
    const hostrun::HostRun run = hostrun::eqxhost("eval VESSMOD --json " + settings);
    Evaluation e;
    EXPECT_EQ(run.code, 0) << run.err;
    if (run.code != 0) return e;
    const auto doc = nlohmann::ordered_json::parse(run.out);
    for (const auto& r : doc["residuals"])
        if (r["path"] == "") e.residuals[r["name"].get<std::string>()].push_back(r["value"].get<double>());
    e.maxRelError = doc["jacobian_check"]["max_rel_error"].get<double>();
    e.compared = doc["jacobian_check"]["compared"].get<int>();
    return e;
}

// A liquid-only vessel in phase equilibrium with its liquid property model: every residual of
// groups 76 to 200 against a hand calculation at a point off the solution, the trackers on both
// sides of their switches; the Jacobian against finite differences.
TEST(ConnectionsEval, LiquidOnlyResidualsByHand) {
    // the point
    const double T = 50, P = 2, zW = 0.4, zM = 0.5, HL = -0.3, RHOL = 38, MWL = 22;
    const double pT = 51, pP = 2.5, pxW = 0.3, pxM = 0.6, pH = -0.28, pRHO = 40, pMW = 20;
    const double zsW = 0.01, zsM = 0.02, SF = 0.03, VF = 0.1, LF = 0.8, xW = 0.35, xM = 0.55, yW = 0.45, yM = 0.5;
    const double BETA = 0.7, RHOML = 700, MW = 21, RHO = 39, RHOM = 800, VCAT = 0.5, VACT = 9, V = 10, VL = 9,
                 M = 340, VV = 0.2, VS = 0.1, H = -0.25, HM = -12, K = 100000, TMAX = 49.99, TMIN = 45;
    auto num = [](double x) {
        std::ostringstream s;
        s.precision(17);
        s << x;
        return s.str();
    };
    const std::string point =
        "--components WATER,METHANOL --option VALIDPHASES=Liquid-Only --option TRUECOMPS=No --option "
        "PHASEEQUILIBRIUM=Yes --value INCLSALTS=false --value P=" + num(P) +
        " --value 'PLIQ(1).T=" + num(pT) + "' --value 'PLIQ(1).P=" + num(pP) + "' --value 'PLIQ(1).X(WATER)=" +
        num(pxW) + "' --value 'PLIQ(1).X(METHANOL)=" + num(pxM) + "' --value 'Z(WATER)=" + num(zW) +
        "' --value 'Z(METHANOL)=" + num(zM) + "' --value 'PLIQ(1).H=" + num(pH) + "' --value HL=" + num(HL) +
        " --value 'PLIQ(1).RHO=" + num(pRHO) + "' --value RHOL=" + num(RHOL) + " --value 'PLIQ(1).MW=" + num(pMW) +
        "' --value MWL=" + num(MWL) + " --value 'ZS(WATER)=" + num(zsW) + "' --value 'ZS(METHANOL)=" + num(zsM) +
        "' --value SF=" + num(SF) + " --value VF=" + num(VF) + " --value LF=" + num(LF) + " --value 'X(WATER)=" +
        num(xW) + "' --value 'X(METHANOL)=" + num(xM) + "' --value 'Y(WATER)=" + num(yW) +
        "' --value 'Y(METHANOL)=" + num(yM) + "' --value BETA=" + num(BETA) + " --value RHOML=" + num(RHOML) +
        " --value MW=" + num(MW) + " --value RHO=" + num(RHO) + " --value RHOM=" + num(RHOM) +
        " --value VCAT=" + num(VCAT) + " --value VACT=" + num(VACT) + " --value V=" + num(V) + " --value VL=" +
        num(VL) + " --value M=" + num(M) + " --value VV=" + num(VV) + " --value VS=" + num(VS) + " --value H=" +
        num(H) + " --value HM=" + num(HM) + " --value K_TEMPLIM=" + num(K) + " --value TMAX=" + num(TMAX) +
        " --value TMIN=" + num(TMIN);

    const std::map<std::string, std::vector<double>> expected{
        {"ZQ_Eqn7", {pT - T}},
        {"ZQ_Eqn8", {pP - P}},
        {"ZQ_Eqn9", {pxW - zW, pxM - zM}},
        {"ZQ_Eqn10", {pH - HL}},
        {"ZQ_Eqn11", {pRHO - RHOL}},
        {"ZQ_Eqn12", {pMW - MWL}},
        {"ZQ_Eqn114", {zsW, zsM}},
        {"ZQ_Eqn115", {SF}},
        {"PhaseFrac_SinglePhase", {-1.0 + (VF + LF)}},
        {"ZQ_Eqn118", {-1.0 + LF}},
        {"ZQ_Eqn119", {xW - zW, xM - zM}},
        {"ZQ_Eqn120", {yW - zW, yM - zM}},
        {"ZQ_Eqn124", {-1.0 + BETA}},
        {"ZQ_Eqn128", {RHOML - RHOL * MWL}},
        {"ZQ_Eqn129", {MW - MWL}},
        {"ZQ_Eqn130", {RHO - RHOL}},
        {"ZQ_Eqn150", {RHOM - RHO * MW}},
        {"ZQ_Eqn151", {VCAT}},
        {"ZQ_Eqn152", {VACT + (VCAT - V)}},
        {"ZQ_Eqn156", {V - (VL + VCAT)}},
        {"ZQ_Eqn157", {VL * RHOL - M}},
        {"ZQ_Eqn158", {VV}},
        {"ZQ_Eqn162", {VS}},
        {"ZQ_Eqn164", {H - HL}},
        {"ZQ_Eqn170", {HM - H * 1000 / MW}},  // MJ/kg from GJ/kmol and kg/kmol
    };
    // T above TMAX, then below TMIN: each tracker moves on its side only (der() is 0 at the point).
    for (const double t : {T, 44.99}) {
        SCOPED_TRACE(t);
        const Evaluation e = evaluate(point + " --value T=" + num(t));
        for (const auto& [name, values] : expected) {
            ASSERT_TRUE(e.residuals.count(name)) << name;
            ASSERT_EQ(e.residuals.at(name).size(), values.size()) << name;
            for (std::size_t k = 0; k < values.size(); ++k) {
                const double v = name == "ZQ_Eqn7" ? pT - t : values[k];
                EXPECT_NEAR(e.residuals.at(name)[k], v, 1e-9) << name;
            }
        }
        EXPECT_NEAR(e.residuals.at("ZQ_Eqn171").at(0), -std::max(K * (t - TMAX), 0.0), 1e-6);
        EXPECT_NEAR(e.residuals.at("ZQ_Eqn172").at(0), -std::min(K * (t - TMIN), 0.0), 1e-6);
        EXPECT_GT(e.compared, 0);
        EXPECT_LT(e.maxRelError, 1e-6);
    }
    // 0.01 beyond TMAX or TMIN at the gain 1e5: the tracker moves at 1000 per model time unit
    EXPECT_NEAR(K * (T - TMAX), 1000.0, 1e-6);
    EXPECT_NEAR(K * (TMIN - 44.99), 1000.0, 1e-6);
}

}  // namespace
}  // namespace vesseltest
