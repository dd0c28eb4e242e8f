// The vessel's equations of groups 201 to 207 and 211 to 240 evaluated through the host:
// residuals against a hand calculation at points set member by member, on both sides of the
// vent's two run-time conditions, with the time derivatives scaled to hours, and with salts
// and the user heat flux; Jacobians against finite differences.

#include <cmath>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "eqxhost/dump.h"
#include "eqxhost/eval_document.h"
#include "eqxhost/paths.h"
#include "support/host_run.h"
#include "vessel/vessel_fixture.h"

namespace vesseltest {
namespace {

using Residuals = std::map<std::string, std::vector<double>>;

std::string number(double x) {
    std::ostringstream s;
    s.precision(17);
    s << x;
    return s.str();
}

// A point: member values by path (the command line's --value), flowsheet globals, and time
// derivatives by the path of their variable (zero unless given; set in-process only).
struct Point {
    std::map<std::string, double> values, globals, derivatives;

    double operator()(const std::string& path) const {
        if (auto it = values.find(path); it != values.end()) return it->second;
        if (auto it = globals.find(path); it != globals.end()) return it->second;
        ADD_FAILURE() << "no value for " << path;
        return 0.0;
    }
    double der(const std::string& path) const {
        auto it = derivatives.find(path);
        return it == derivatives.end() ? 0.0 : it->second;
    }
    std::string arguments() const {
        std::string a;
        for (const auto& [path, x] : values) a += " --value '" + path + "=" + number(x) + "'";
        for (const auto& [name, x] : globals) a += " --global " + name + "=" + number(x);
        return a;
    }
};

struct Evaluation {
    Residuals residuals;  // the block's, by equation name in equation order
    double maxRelError = 1.0;
    int compared = 0;
};

Evaluation read(const nlohmann::ordered_json& doc) {
    Evaluation e;
    for (const auto& r : doc["residuals"])
        if (r["path"] == "") e.residuals[r["name"].get<std::string>()].push_back(r["value"].get<double>());
    e.maxRelError = doc["jacobian_check"]["max_rel_error"].get<double>();
    e.compared = doc["jacobian_check"]["compared"].get<int>();
    return e;
}

Evaluation evalThroughTheHost(const std::string& configuration, const Point& p) {
    const hostrun::HostRun run = hostrun::eqxhost("eval VESSMOD --json " + configuration + p.arguments());
    EXPECT_EQ(run.code, 0) << run.err;
    if (run.code != 0) return {};
    return read(nlohmann::ordered_json::parse(run.out));
}

void expectResiduals(const Evaluation& e, const Residuals& expected) {
    for (const auto& [name, values] : expected) {
        ASSERT_TRUE(e.residuals.count(name)) << name;
        const std::vector<double>& got = e.residuals.at(name);
        ASSERT_EQ(got.size(), values.size()) << name;
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(got[k], values[k], 1e-9 * std::max(1.0, std::fabs(values[k]))) << name << " #" << k;
    }
}

// Mole weights of the component table.
constexpr double kWater = 18.015, kMethanol = 32.042;

// The stand-in overflow characteristic: 3u^2 - 2u^3 of u = (x - (xmax - dl)) / (dl + du), u in [0, 1].
double opening(double x, double xmax, double dl, double du) {
    double u = (x - (xmax - dl)) / (dl + du);
    u = std::min(1.0, std::max(0.0, u));
    return 3 * u * u - 2 * u * u * u;
}

// ---- a vented vapour-only vessel at a calculated pressure ---------------------------------

const char* const kVented =
    "--components WATER,METHANOL --option VALIDPHASES=Vapor-Only --option PRESTYPE=Calculated --connect IN_F=F1 "
    "--connect IN_F=F2 --connect OUT_D=D1 --connect OUT_V --value PCFEED=F1";
const std::vector<std::string> kComponents{"WATER", "METHANOL"};

// Off the solution everywhere, clear of every kink: the valve between its set pressures, the
// controller's output inside its range, the overflow inside its ramp.
Point ventedPoint(double P, double ventIsOpen, double ventOpen = 2.2, double ventClose = 2.0) {
    Point p;
    p.globals = {{"BAR_TO_N_M2", 100000}, {"HR_TO_S", 3600}, {"UCF13", 0.0001}, {"F_MAX", 100},
                 {"P_MAX", 2.1},          {"DEL_PL", 0.5},   {"DEL_PU", 1.0}};
    p.values = {
        {"P", P}, {"P_VENTOPEN", ventOpen}, {"P_VENTCLOSE", ventClose}, {"K_VENT", 30}, {"VENT_ISOPEN", ventIsOpen},
        {"FV_VENT", 4}, {"PORTDUMMY", 80}, {"TESTINGDLL", 1}, {"TIMESCALER", 3600},
        // the pressure controller
        {"PC_SP", 2.1}, {"PC_GAIN", 2e-6}, {"PC_INTTIME", 600}, {"PC_DERTIME", 60}, {"PC_FM_MAX", 200},
        {"PC_PV", 2.05}, {"PC_PROPTERM", 50}, {"PC_INTTERM", 30}, {"PC_DERIVTERM", 5},
        {"Q", 1.2}, {"QCUM", 3}, {"V", 10}, {"VR", 9.5}, {"T", 50}, {"TR", 48},
        // the trackers close to the temperature (far from it their steep law swamps the check)
        {"TMAX", 49.99}, {"TMIN", 45},
        {"MWC(WATER)", 18}, {"MWC(METHANOL)", 32},
        // the feeds, F1 controlled
        {"IN_F.CONNECTION(F1).T", 30}, {"IN_F.CONNECTION(F1).P", 3}, {"IN_F.CONNECTION(F1).V", 0.02},
        {"IN_F.CONNECTION(F1).F", 5}, {"IN_F.CONNECTION(F1).AV", 0.9}, {"IN_F.CONNECTION(F1).H", -0.28},
        {"IN_F.CONNECTION(F1).Z(WATER)", 0.6}, {"IN_F.CONNECTION(F1).Z(METHANOL)", 0.4},
        {"IN_F.CONNECTION(F2).T", 40}, {"IN_F.CONNECTION(F2).P", 3.5}, {"IN_F.CONNECTION(F2).V", 0.03},
        {"IN_F.CONNECTION(F2).F", 7}, {"IN_F.CONNECTION(F2).AV", 0.5}, {"IN_F.CONNECTION(F2).H", -0.25},
        {"IN_F.CONNECTION(F2).Z(WATER)", 0.2}, {"IN_F.CONNECTION(F2).Z(METHANOL)", 0.8},
        {"MW_FEED(F1)", 24}, {"MW_FEED(F2)", 29}, {"F_FEED(F1)", 3.5}, {"F_FEED(F2)", 4},
        {"FM_FEED(F1)", 90}, {"FM_FEED(F2)", 110}, {"FEED_ACC(F1)", 10}, {"FEED_ACC(F2)", 20},
        // holdups
        {"M", 100}, {"MW", 25}, {"MM", 2600}, {"MC(WATER)", 60}, {"MC(METHANOL)", 41},
        {"MMC(WATER)", 1000}, {"MMC(METHANOL)", 1300}, {"Z(WATER)", 0.58}, {"Z(METHANOL)", 0.41},
        {"ZM_(WATER)", 0.4}, {"ZM_(METHANOL)", 0.55}, {"MV", 90}, {"MVC(WATER)", 50}, {"MVC(METHANOL)", 38},
        {"ML", 8}, {"MLC(WATER)", 5}, {"MLC(METHANOL)", 4}, {"MMV", 2300}, {"MWV", 26}, {"MML", 200},
        {"MWL", 24}, {"SF", 0.02}, {"ZS(WATER)", 0.3}, {"ZS(METHANOL)", 0.6}, {"MSC(WATER)", 0.7},
        {"MSC(METHANOL)", 1.1}, {"MS", 1.5},
        // overflows, balances, energy
        {"AV_V", 0.95}, {"FV_OVER", 0.1}, {"AV_L", 0.05}, {"FL_OVER", 0.2},
        {"X(WATER)", 0.5}, {"X(METHANOL)", 0.45}, {"Y(WATER)", 0.62}, {"Y(METHANOL)", 0.37},
        {"TRATE(WATER)", 0.3}, {"TRATE(METHANOL)", -0.2}, {"VF", 0.9}, {"LF", 0.08},
        {"E", -30}, {"H", -0.27}, {"HL", -0.29}, {"HV", -0.24}, {"QREACT", 0.05},
        // the draw
        {"OUT_D.CONNECTION(D1).T", 55}, {"OUT_D.CONNECTION(D1).P", 2.1}, {"OUT_D.CONNECTION(D1).F", 1.5},
        {"OUT_D.CONNECTION(D1).AV", 0.8}, {"OUT_D.CONNECTION(D1).H", -0.3}, {"OUT_D.CONNECTION(D1).V", 0.025},
        {"OUT_D.CONNECTION(D1).Z(WATER)", 0.55}, {"OUT_D.CONNECTION(D1).Z(METHANOL)", 0.44},
        {"FL_DRAW(D1)", 36}, {"FL_DRAW_ACC(D1)", 100}, {"RHOL", 40},
        // the vent
        {"OUT_V.T", 49}, {"OUT_V.P", 2.05}, {"OUT_V.F", 3.8}, {"OUT_V.Z(WATER)", 0.63}, {"OUT_V.Z(METHANOL)", 0.36},
        {"OUT_V.H", -0.245}, {"OUT_V.V", 12}, {"OUT_V.AV", 0.93}, {"RHOV", 0.08},
        {"FC_VENT(WATER)", 2.3}, {"FC_VENT(METHANOL)", 1.3}, {"MC_VENT(WATER)", 5}, {"MC_VENT(METHANOL)", 6},
        {"FMC_VENT(WATER)", 41}, {"FMC_VENT(METHANOL)", 42}, {"E_VENT", -1},
        // cumulative amounts and the product
        {"MC_FEED(WATER)", 7}, {"MC_FEED(METHANOL)", 8}, {"MC_PROD(WATER)", 9}, {"MC_PROD(METHANOL)", 10},
        {"E_FEED", -2}, {"E_PROD", -3}, {"CHRG_P.T", 51}, {"CHRG_P.P", 2.2}, {"CHRG_P.F", 45},
        {"DISCHARGETIME", 2}, {"CHRG_P.Z(WATER)", 0.57}, {"CHRG_P.Z(METHANOL)", 0.42}, {"CHRG_P.H", -0.26},
        {"CHRG_P.V", 11}, {"RHO", 0.09}, {"CHRG_P.AV", 0.98},
    };
    return p;
}

// The residuals of these groups at a point of the vented vessel, by hand.
Residuals ventedResiduals(const Point& p) {
    Residuals r;
    const std::vector<std::string> feeds{"F1", "F2"};
    auto in = [&](const std::string& f, const std::string& m) { return p("IN_F.CONNECTION(" + f + ")." + m); };
    auto draw = [&](const std::string& m) { return p("OUT_D.CONNECTION(D1)." + m); };
    auto vent = [&](const std::string& m) { return p("OUT_V." + m); };
    auto product = [&](const std::string& m) { return p("CHRG_P." + m); };
    auto of = [](const std::string& array, const std::string& key) { return array + "(" + key + ")"; };
    const double perHour = 3600 / p("TIMESCALER");
    const double P = p("P"), open = p("P_VENTOPEN"), close = p("P_VENTCLOSE"), isOpen = p("VENT_ISOPEN");

    // the vent: no flow below the larger set pressure, the valve's state ramping about the
    // pressure it heads for
    if (P < std::max(open, close)) r["ZQ_Eqn174"] = {p("FV_VENT")};
    else r["ZQ_Eqn175"] = {p("FV_VENT") - p("K_VENT") * (P - std::min(open, close)) * isOpen};
    const double toward = isOpen > 0.5 ? close : open;
    r[isOpen > 0.5 ? "ZQ_Eqn176" : "ZQ_Eqn177"] = {isOpen - std::min(std::max(0.0, 1000.0 * (P - toward) / P), 1.0)};
    double inlets = 0;
    for (const auto& f : feeds) inlets += in(f, "T") + in(f, "P") + in(f, "V") + in(f, "F");
    r["ZQ_Eqn179"] = {p("PORTDUMMY") - p("TESTINGDLL") * inlets};
    // the controller: gain per pascal and second, times in seconds
    const double proportional = p("PC_GAIN") * p("BAR_TO_N_M2") * p("HR_TO_S") * (P - p("PC_SP"));
    r["ZQ_Eqn180"] = {p("PC_PROPTERM") - proportional};
    r["ZQ_Eqn181"] = {p("PC_INTTIME") / 3600 * p.der("PC_INTTERM") * perHour - proportional};
    r["ZQ_Eqn182"] = {p.der("PC_PV") * perHour + p("PC_PV") - P};
    r["ZQ_Eqn183"] = {p("PC_DERIVTERM") - p("PC_GAIN") * p("BAR_TO_N_M2") * p("HR_TO_S") * p("PC_DERTIME") / 3600 *
                                              p.der("PC_PV") * perHour};
    const double output = p("PC_PROPTERM") + p("PC_INTTERM") + p("PC_DERIVTERM");
    r["ZQ_Eqn184"] = {p("FM_FEED(F1)") - std::min(std::max(output, 0.0), p("PC_FM_MAX"))};
    r["ZQ_Eqn185"] = {p.der("QCUM") * perHour - p("Q")};
    // the assignment pass's shortcut model with its temperature specification: at a calculated
    // pressure the temperature is held
    r["ZQ_Eqn186"] = {p("T") - p("TR")};
    r["ZQ_Eqn197"] = {p("V") - p("VR")};
    r["ZQ_Eqn199[1_1]"] = {p("MWC(WATER)") - kWater};
    r["ZQ_Eqn199[1_2]"] = {p("MWC(METHANOL)") - kMethanol};
    // the feeds
    for (const auto& f : feeds) {
        r["ZQ_Eqn294[1]"].push_back(p(of("MW_FEED", f)) -
                                    (in(f, "Z(WATER)") * kWater + in(f, "Z(METHANOL)") * kMethanol));
        r["ZQ_Eqn295"].push_back(p(of("FM_FEED", f)) - p(of("F_FEED", f)) * p(of("MW_FEED", f)));
        r["ZQ_Eqn324"].push_back(p.der(of("FEED_ACC", f)) - p(of("FM_FEED", f)) - 1e-20 * p(of("FEED_ACC", f)));
    }
    r["ZQ_Eqn296"] = {p("F_FEED(F2)") - in("F2", "F") * in("F2", "AV")};
    // holdups
    const double M = p("M");
    r["ZQ_Eqn313"] = {p("MM") - M * p("MW")};
    double sumMC = 0, sumMVC = 0, sumMLC = 0, sumMSC = 0;
    for (const auto& i : kComponents) {
        r["ZQ_Eqn314"].push_back(p(of("MMC", i)) - p(of("MC", i)) * p(of("MWC", i)));
        r["ZQ_Eqn315"].push_back(p(of("Z", i)) * std::max(M, 1e-05) - p(of("MC", i)));
        r["ZQ_Eqn316"].push_back(p(of("ZM_", i)) - p(of("Z", i)) * p(of("MWC", i)) / p("MW"));
        r["ZQ_Eqn322"].push_back(p(of("MSC", i)) - p("SF") * M * p(of("ZS", i)));
        sumMC += p(of("MC", i));
        sumMVC += p(of("MVC", i));
        sumMLC += p(of("MLC", i));
        sumMSC += p(of("MSC", i));
    }
    r["ZQ_Eqn317"] = {M - sumMC};
    r["ZQ_Eqn318"] = {p("MV") - sumMVC};
    r["ZQ_Eqn319"] = {p("ML") - sumMLC};
    r["ZQ_Eqn320"] = {p("MMV") - p("MV") * p("MWV")};
    r["ZQ_Eqn321"] = {p("MML") - p("ML") * p("MWL")};
    r["ZQ_Eqn323"] = {p("MS") - sumMSC};
    // the vapour overflow through the routine, no liquid one
    const double av = opening(P, p("P_MAX"), p("DEL_PL"), p("DEL_PU"));
    r["ZQ_Eqn327[1]"] = {p("AV_V") - av};
    r["ZQ_Eqn327[2]"] = {p("FV_OVER") - p("F_MAX") * av};
    r["ZQ_Eqn328"] = {p("AV_L")};
    r["ZQ_Eqn329"] = {p("FL_OVER")};
    // component balances: in by the feeds, out by the vent, the draw and the overflows
    for (const auto& i : kComponents) {
        double fed = 0;
        for (const auto& f : feeds) fed += p(of("F_FEED", f)) * in(f, of("Z", i));
        const double vented = p("FV_VENT") * p("AV_V") * p(of("Y", i));
        const double drawn = draw("AV") * draw("F") * draw(of("Z", i));
        const double accumulation = p.der(of("MC", i)) * perHour;
        r["ZQ_Eqn339"].push_back(accumulation - (fed - vented - drawn + p(of("TRATE", i)) -
                                                 p("FV_OVER") * p(of("Y", i)) - p("FL_OVER") * p(of("X", i))));
        r["ZQ_Eqn340"].push_back(p(of("MVC", i)) - M * p("VF") * p(of("Y", i)));
        r["ZQ_Eqn341"].push_back(p(of("MLC", i)) - M * p("LF") * p(of("X", i)));
    }
    // the internal energy, and its balance
    r["ZQ_Eqn348"] = {p("E") - (M * p("H") - p("UCF13") * P * p("V"))};
    double fedHeat = 0;
    for (const auto& f : feeds) fedHeat += p(of("F_FEED", f)) * in(f, "H");
    r["EnergyBalance"] = {p.der("E") * perHour -
                          (fedHeat + p("Q") + p("QREACT") - p("FV_VENT") * p("AV_V") * p("HV") -
                           draw("AV") * draw("F") * draw("H") - p("FL_OVER") * p("HL") - p("FV_OVER") * p("HV"))};
    // the draw
    r["ZQ_Eqn350"] = {draw("T") - p("T")};
    r["ZQ_Eqn351"] = {draw("P") - P};
    r["ZQ_Eqn352"] = {draw("F") - p("FL_DRAW(D1)") / p("MWL")};
    for (const auto& i : kComponents) r["ZQ_Eqn353"].push_back(draw(of("Z", i)) - p(of("X", i)));
    r["ZQ_Eqn354"] = {draw("H") - p("HL")};
    r["ZQ_Eqn355"] = {draw("V") * p("RHOL") - 1.0};
    r["ZQ_Eqn356"] = {draw("AV") - p("AV_L")};
    r["ZQ_Eqn357"] = {p.der("FL_DRAW_ACC(D1)") - p("FL_DRAW(D1)") - 1e-20 * p("FL_DRAW_ACC(D1)")};
    // the vent port and its amounts
    r["ZQ_Eqn358"] = {vent("T") - p("T")};
    r["ZQ_Eqn359"] = {vent("P") - P};
    r["ZQ_Eqn360"] = {vent("F") - p("FV_VENT")};
    for (const auto& i : kComponents) {
        r["ZQ_Eqn361"].push_back(vent(of("Z", i)) - p(of("Y", i)));
        r["ZQ_Eqn365"].push_back(p(of("FC_VENT", i)) - p("FV_VENT") * p("AV_V") * p(of("Y", i)));
        r["ZQ_Eqn366"].push_back(p.der(of("MC_VENT", i)) - vent("F") * p(of("Y", i)) * vent("AV") -
                                 1e-20 * p(of("MC_VENT", i)));
        r["ZQ_Eqn367"].push_back(p(of("FMC_VENT", i)) - p(of("FC_VENT", i)) * p(of("MWC", i)));
    }
    r["ZQ_Eqn362"] = {vent("H") - p("HV")};
    r["ZQ_Eqn363"] = {vent("V") * p("RHOV") - 1.0};
    r["ZQ_Eqn364"] = {vent("AV") - p("AV_V")};
    r["ZQ_Eqn368"] = {p.der("E_VENT") - vent("F") * vent("H") * vent("AV") - 1e-20 * p("E_VENT")};
    // what came in by the feeds' own flows, went out by the draw and the vent
    for (const auto& i : kComponents) {
        double fed = 0;
        for (const auto& f : feeds) fed += in(f, "F") * in(f, of("Z", i));
        r["ZQ_Eqn369"].push_back(p.der(of("MC_FEED", i)) - fed);
        r["ZQ_Eqn370"].push_back(p.der(of("MC_PROD", i)) - (draw("F") * draw("AV") * draw(of("Z", i)) +
                                                            p("FV_VENT") * p("AV_V") * p(of("Y", i))));
    }
    r["ZQ_Eqn371"] = {p.der("E_FEED") - fedHeat};
    r["ZQ_Eqn372"] = {p.der("E_PROD") - (p("FV_VENT") * p("AV_V") * p("HV") + draw("F") * draw("AV") * draw("H"))};
    // the product
    r["ZQ_Eqn373"] = {product("T") - p("T")};
    r["ZQ_Eqn374"] = {product("P") - P};
    r["ZQ_Eqn375"] = {product("F") - M / p("DISCHARGETIME")};
    for (const auto& i : kComponents) r["ZQ_Eqn376"].push_back(product(of("Z", i)) - p(of("Z", i)));
    r["ZQ_Eqn377"] = {product("H") - p("H")};
    r["ZQ_Eqn378"] = {product("V") * p("RHO") - 1.0};
    r["ZQ_Eqn379"] = {product("AV") - 1.0};
    return r;
}

// Points on each side of both conditions: below the larger set pressure with the valve open
// (its state heading for the closing pressure), above it with the valve shut; and the same
// with the opening pressure below the closing one, where the larger of the two still decides
// the flow and the smaller sets its pressure difference.
TEST(VentToOutletsEval, VentedVapourOnlyVesselOnBothSidesOfEachCondition) {
    const struct {
        double P, isOpen, open, close;
    } points[] = {
        {2.0005, 0.9, 2.2, 2.0}, {2.2008, 0.4, 2.2, 2.0},  // opening above closing
        {2.2008, 0.9, 2.0, 2.2}, {2.0005, 0.4, 2.0, 2.2},  // opening below closing
    };
    for (const auto& [P, isOpen, openAt, closeAt] : points) {
        SCOPED_TRACE("P = " + number(P) + ", VENT_ISOPEN = " + number(isOpen) + ", P_VENTOPEN = " + number(openAt) +
                     ", P_VENTCLOSE = " + number(closeAt));
        const Point p = ventedPoint(P, isOpen, openAt, closeAt);
        const Evaluation e = evalThroughTheHost(kVented, p);
        const Residuals expected = ventedResiduals(p);
        expectResiduals(e, expected);
        // the branch in force, and not the other
        const bool below = P < std::max(openAt, closeAt), open = isOpen > 0.5;
        EXPECT_EQ(e.residuals.count("ZQ_Eqn174"), below ? 1u : 0u);
        EXPECT_EQ(e.residuals.count("ZQ_Eqn175"), below ? 0u : 1u);
        EXPECT_EQ(e.residuals.count("ZQ_Eqn176"), open ? 1u : 0u);
        EXPECT_EQ(e.residuals.count("ZQ_Eqn177"), open ? 0u : 1u);
        // the valve ramps inside 0.1 % of the set pressure it heads for: its state lies inside
        // the ramp at these points, so its residual is not the limit's
        const double ramp = 1000.0 * (P - (open ? closeAt : openAt)) / P;
        EXPECT_GT(ramp, 0.0);
        EXPECT_LT(ramp, 1.0);
        EXPECT_GT(e.compared, 0);
        EXPECT_LT(e.maxRelError, 1e-6);
    }
}

// The same vessel with the model time unit a minute and every derivative of these groups
// given: each balance, the pressure controller, the cumulative duty and the clock take their
// derivative times 60, the accumulators of feeds, products, draw and vent take it alone.
class VentToOutletsScaling : public VesselTest {};

TEST_F(VentToOutletsScaling, DerivativesPerModelTimeUnitAgainstRatesPerHour) {
    Point p = ventedPoint(2.0005, 0.9);
    p.values["TIMESCALER"] = 60;
    p.derivatives = {{"PC_INTTERM", 0.5},       {"PC_PV", 0.2},          {"QCUM", 0.3},          {"FEED_ACC(F1)", 2},
                     {"FEED_ACC(F2)", 3},       {"MC(WATER)", 1},        {"MC(METHANOL)", -1},   {"E", 0.4},
                     {"FL_DRAW_ACC(D1)", 1.5},  {"MC_VENT(WATER)", 0.6}, {"MC_VENT(METHANOL)", 0.7},
                     {"E_VENT", -0.1},          {"MC_FEED(WATER)", 4},   {"MC_FEED(METHANOL)", 5},
                     {"MC_PROD(WATER)", 0.25},  {"MC_PROD(METHANOL)", 0.35}, {"E_FEED", -1.9}, {"E_PROD", -0.6}};

    make(kComponents, {"F1", "F2"}, {"D1"});
    std::string error;
    ASSERT_NE(eqx::connectPort(vessel, "OUT_V", "", error), nullptr) << error;
    set(vessel->VALIDPHASES, SUValue("Vapor-Only"));
    set(vessel->PRESTYPE, SUValue("Calculated"));
    set(vessel->PCFEED, SUValue("F1"));
    sweep();
    auto apply = [&](eqxhost::Setting::Kind kind, const std::string& path, double x) {
        ASSERT_EQ(eqxhost::applySetting(vessel, {kind, path, number(x)}, error), 0) << path << ": " << error;
    };
    for (const auto& [path, x] : p.globals) apply(eqxhost::Setting::Global, path, x);
    for (const auto& [path, x] : p.values) apply(eqxhost::Setting::Value, path, x);
    for (const auto& [path, x] : p.derivatives) {
        auto* v = dynamic_cast<ZQ_Variable*>(eqxhost::resolvePath(vessel, path, error));
        ASSERT_NE(v, nullptr) << path << ": " << error;
        ASSERT_EQ(v->DERIVATIVE()->AssignUser(SUValue(x)), 0) << path;
    }
    eqx::Build build;
    build.addBlock(vessel);
    ASSERT_EQ(build.run(), 0) << messages();
    eqxhost::Json doc;
    ASSERT_EQ(eqxhost::evalDocument(build, doc, error), 0) << error;
    const Evaluation e = read(doc);
    expectResiduals(e, ventedResiduals(p));
    // by hand once more, on two of them: the balance of water, and the clock-free duty
    const double fedWater = 3.5 * 0.6 + 4 * 0.2;
    const double out = 4 * 0.95 * 0.62 + 0.8 * 1.5 * 0.55 - 0.3 + 0.1 * 0.62 + 0.2 * 0.5;
    EXPECT_NEAR(e.residuals.at("ZQ_Eqn339").at(0), 1 * 60 - (fedWater - out), 1e-9);
    EXPECT_NEAR(e.residuals.at("ZQ_Eqn185").at(0), 0.3 * 60 - 1.2, 1e-12);
    EXPECT_NEAR(e.residuals.at("ZQ_Eqn369").at(0), 4 - (5 * 0.6 + 7 * 0.2), 1e-12);
    EXPECT_GT(e.compared, 0);
    EXPECT_LT(e.maxRelError, 1e-6);
}

// ---- salts, feeds flashed on their own, the user heat flux --------------------------------

const char* const kSalts =
    "--components WATER,NACL --value INCLSALTS=true --option PHASEEQUILIBRIUM=No --connect IN_F=F1 "
    "--option HTTRANSMODE=Shortcut --option 'THERMALSPECSHORTCUT=User Subroutine' --value NINTQ=0 --value NRELQ=2 "
    "--value NPROFV=1";

// The user heat flux of the stand-in: a jacket of UA = QRELPARM(1) kW/K at Tc = QRELPARM(2),
// Q = UA (Tc - T) GJ/hr, every profile value T. The feed splits into its salt (NACL) and the
// moisture.
TEST(VentToOutletsEval, SaltsWithTheUserHeatFlux) {
    Point p;
    const std::string flash = "PFLASH2NE_CONFEED(1,F1).";
    p.values = {
        {"QRELPARM(1)", 10}, {"QRELPARM(2)", 80}, {"T", 25}, {"Q", 1.5}, {"PROFVAL(1)", 20}, {"P", 1.3},
        {"PR", 1.2}, {"T_HRS", 4},
        {"IN_F.CONNECTION(F1).T", 30}, {"IN_F.CONNECTION(F1).P", 3}, {"IN_F.CONNECTION(F1).H", -0.28},
        {"IN_F.CONNECTION(F1).Z(WATER)", 0.6}, {"IN_F.CONNECTION(F1).Z(NACL)", 0.4}, {"F_FEED(F1)", 3.5},
        {"VFNE(F1)", 0.1}, {"LFNE(F1)", 0.7}, {"FV_NE(F1)", 0.4}, {"FL_NE(F1)", 2.5}, {"H_NE(F1)", -0.27},
        {"HL_NE(F1)", -0.29}, {"HV_NE(F1)", -0.23}, {"ZS_NE(F1,WATER)", 0.1}, {"ZS_NE(F1,NACL)", 0.8},
        {"ZM_NE(F1,WATER)", 0.9}, {"ZM_NE(F1,NACL)", 0.05}, {"SFNE(F1)", 0.35},
        {"Y_NE(F1,WATER)", 0.9}, {"Y_NE(F1,NACL)", 0.1}, {"X_NE(F1,WATER)", 0.5}, {"X_NE(F1,NACL)", 0.45},
        {flash + "T", 31}, {flash + "P", 2.9}, {flash + "Z(WATER)", 0.58}, {flash + "Z(NACL)", 0.43},
        {flash + "Y(WATER)", 0.93}, {flash + "Y(NACL)", 0.06}, {flash + "X(WATER)", 0.52}, {flash + "X(NACL)", 0.47},
        {flash + "HL", -0.3}, {flash + "HV", -0.22}, {flash + "H", -0.26}, {flash + "LF", 0.72}, {flash + "VF", 0.2},
        {"M", 100}, {"SF", 0.2}, {"ZS(WATER)", 0.05}, {"ZS(NACL)", 0.9}, {"MSC(WATER)", 1.2}, {"MSC(NACL)", 17},
        {"MS", 19}, {"AV_V", 0.9}, {"FV_OVER", 0.1}, {"AV_L", 0.8}, {"FL_OVER", 0.3},
        {"MC(WATER)", 60}, {"MC(NACL)", 41}, {"MV", 20}, {"MVC(WATER)", 18}, {"MVC(NACL)", 1}, {"ML", 78},
        {"MLC(WATER)", 40}, {"MLC(NACL)", 39}, {"Y(WATER)", 0.92}, {"Y(NACL)", 0.07}, {"X(WATER)", 0.5},
        {"X(NACL)", 0.49}, {"FV_VENT", 0.5}, {"VRATE(WATER)", 0.3}, {"VRATE(NACL)", -0.1}, {"LRATE(WATER)", -0.2},
        {"LRATE(NACL)", 0.4}, {"E", -30}, {"H", -0.27},
    };
    const Evaluation e = evalThroughTheHost(kSalts, p);
    auto of = [](const std::string& array, const std::string& key) { return array + "(" + key + ")"; };
    auto in = [&](const std::string& m) { return p("IN_F.CONNECTION(F1)." + m); };
    const std::vector<std::string> components{"WATER", "NACL"};
    Residuals r;
    r["ZQ_Eqn194"] = {-1.0};  // the clock stands still at the point
    r["QCalc_User[1]"] = {p("Q") - p("QRELPARM(1)") * (p("QRELPARM(2)") - p("T")) * 3600 / 1e6};
    r["QCalc_User[2_1]"] = {p("PROFVAL(1)") - p("T")};
    r["ZQ_Eqn198"] = {p("P") - p("PR")};
    r["ZQ_Eqn297"] = {p("FV_NE(F1)") - p("VFNE(F1)") * p("F_FEED(F1)")};
    r["ZQ_Eqn298"] = {p("FL_NE(F1)") - p("LFNE(F1)") * p("F_FEED(F1)")};
    r["ZQ_Eqn299"] = {in("H") - p("H_NE(F1)")};
    // the feed's split: NACL its solid, SF = 0.4
    const double sf = in("Z(NACL)");
    r["ZQ_Eqn300[1_1]"] = {p("ZS_NE(F1,WATER)") - 0.0};
    r["ZQ_Eqn300[1_2]"] = {p("ZS_NE(F1,NACL)") - in("Z(NACL)") / sf};
    r["ZQ_Eqn300[2_1]"] = {p("ZM_NE(F1,WATER)") - in("Z(WATER)") / (1 - sf)};
    r["ZQ_Eqn300[2_2]"] = {p("ZM_NE(F1,NACL)") - 0.0};
    r["ZQ_Eqn300[3]"] = {p("SFNE(F1)") - sf};
    r["ZQ_Eqn303"] = {p(flash + "T") - in("T")};
    r["ZQ_Eqn304"] = {p(flash + "P") - in("P")};
    for (const auto& i : components) {
        r["ZQ_Eqn305"].push_back(p(flash + of("Z", i)) - in(of("Z", i)));
        r["ZQ_Eqn306"].push_back(p(flash + of("Y", i)) - p("Y_NE(F1," + i + ")"));
        r["ZQ_Eqn307"].push_back(p(flash + of("X", i)) - p("X_NE(F1," + i + ")"));
    }
    r["ZQ_Eqn308"] = {p(flash + "HL") - p("HL_NE(F1)")};
    r["ZQ_Eqn309"] = {p(flash + "HV") - p("HV_NE(F1)")};
    r["ZQ_Eqn310"] = {p(flash + "H") - p("H_NE(F1)")};
    r["ZQ_Eqn311"] = {p(flash + "LF") - p("LFNE(F1)")};
    r["ZQ_Eqn312"] = {p(flash + "VF") - p("VFNE(F1)")};
    // the solid holdups
    for (const auto& i : components) r["ZQ_Eqn322"].push_back(p(of("MSC", i)) - p("SF") * p("M") * p(of("ZS", i)));
    r["ZQ_Eqn323"] = {p("MS") - p("MSC(WATER)") - p("MSC(NACL)")};
    // a fixed pressure: nothing overflows, both phases may leave
    r["ZQ_Eqn332"] = {p("AV_V") - 1.0};
    r["ZQ_Eqn333"] = {p("FV_OVER")};
    r["ZQ_Eqn335"] = {p("AV_L") - 1.0};
    r["ZQ_Eqn336"] = {p("FL_OVER")};
    // the phases' own balances, the feed entering by its flash's parts, no draw
    for (const auto& i : components) {
        r["ZQ_Eqn342"].push_back(p(of("MC", i)) - p(of("MVC", i)) - p(of("MLC", i)));
        r["ZQ_Eqn343"].push_back(p(of("Y", i)) * p("MV") - p(of("MVC", i)));
        r["ZQ_Eqn344"].push_back(p(of("X", i)) * p("ML") - p(of("MLC", i)));
        r["ZQ_Eqn345"].push_back(p("FV_OVER") * p(of("Y", i)) -
                                 (p("FV_NE(F1)") * p("Y_NE(F1," + i + ")") - p("FV_VENT") * p("AV_V") * p(of("Y", i)) +
                                  p(of("VRATE", i))));
        r["ZQ_Eqn346"].push_back(p("FL_OVER") * p(of("X", i)) -
                                 (p("FL_NE(F1)") * p("X_NE(F1," + i + ")") + p(of("LRATE", i))));
    }
    r["ZQ_Eqn347"] = {p("E") - p("M") * p("H")};
    expectResiduals(e, r);
    EXPECT_NEAR(e.residuals.at("QCalc_User[1]").at(0), 1.5 - 1.98, 1e-12);
    EXPECT_GT(e.compared, 0);
    // the check covers the sub-models the options select as well (the solid's, the bulk
    // phases' and the feed flash's), whose differences are a little coarser
    EXPECT_LT(e.maxRelError, 1e-5);
}

}  // namespace
}  // namespace vesseltest
