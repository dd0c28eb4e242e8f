// The thermodynamic model of the stand-in routine libraries, called routine by routine:
// handbook values at stated states, the relations that tie the routines together (so a
// property asked through two routines agrees), own derivatives against differences, and the
// states and lists that every routine refuses.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/thermo.h"
#include "eqxcore/flowsheet.h"
#include "procedures/support/procedure_classes.h"
#include "procedures/support/routine_call.h"
#include "routines/mixture.h"

namespace proctest {
namespace {

using routinecall::array;
using routinecall::call;
using routinecall::In;
using routinecall::integer;
using routinecall::many;
using routinecall::one;
using routinecall::Out;
using routinecall::Result;
using routinecall::scalar;
using routinecall::texts;

constexpr double kAtm = 1.01325;        // bar
constexpr double kRkJ = 8.314462618;    // kJ/kmol/K = J/mol/K
constexpr double kRFlowsheet = 8.31433;  // kJ/kmol/K, the flowsheet's, with which K is formed
constexpr double kLn10 = 2.302585092994046;

double kelvin(double t) { return t + 273.15; }

// Finds x in [lo, hi] where f changes sign.
double root(const std::function<double(double)>& f, double lo, double hi) {
    double flo = f(lo);
    EXPECT_LT(flo * f(hi), 0.0) << "no sign change in [" << lo << ", " << hi << "]";
    for (int k = 0; k < 100; ++k) {
        const double mid = 0.5 * (lo + hi), fm = f(mid);
        if ((fm < 0.0) == (flo < 0.0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

struct Thermo : ProcedureTest {
    void SetUp() override {
        ProcedureTest::SetUp();
        eqx::routines::clearFakes();  // the real libraries, found through EQX_ROUTINE_PATH
    }

    ZQ_COMPONENTLISTNAME* list(const std::vector<std::string>& names) { return ProcedureTest::list(names); }

    // The routine's values, which must succeed.
    Result ok(const char* lib, const char* routine, ZQ_COMPONENTLISTNAME* cl, const std::vector<In>& in,
              const std::vector<Out>& outs, bool derivatives = false) {
        Result r = call(lib, routine, cl, in, outs, derivatives);
        EXPECT_EQ(r.fail, 0) << lib << ":" << routine << " " << r.cause;
        if (r.fail != 0) r.out.assign(outs.size(), std::vector<double>(64, std::nan("")));
        return r;
    }

    // ---- phase properties of a composition over the list cl, through Rigorix ----------------
    // GJ/kmol
    double hV(ZQ_COMPONENTLISTNAME* cl, double t, double p, const std::vector<double>& y) {
        return ok("Rigorix", "DE55RE_gpidvhx", cl, {scalar(t), scalar(p), array(y)}, {one()}).value();
    }
    double hL(ZQ_COMPONENTLISTNAME* cl, double t, const std::vector<double>& x, double p = kAtm) {
        return ok("Rigorix", "DE55RE_gpidlhx", cl, {scalar(t), scalar(p), array(x)}, {one()}).value();
    }
    double hS(ZQ_COMPONENTLISTNAME* cl, double t, const std::vector<double>& x) {
        return ok("Rigorix", "DE55RE_gpisex", cl, {scalar(t), scalar(kAtm), array(x)}, {one()}).value();
    }
    // kJ/kmol/K
    double sV(ZQ_COMPONENTLISTNAME* cl, double t, double p, const std::vector<double>& y) {
        return ok("Rigorix", "DE55RE_gpidvsx", cl, {scalar(t), scalar(p), array(y)}, {one()}).value();
    }
    double sL(ZQ_COMPONENTLISTNAME* cl, double t, const std::vector<double>& x, double p = kAtm) {
        return ok("Rigorix", "DE55RE_gpidlsx", cl, {scalar(t), scalar(p), array(x)}, {one()}).value();
    }
    // kmol/m3
    double rhoV(ZQ_COMPONENTLISTNAME* cl, double t, double p, const std::vector<double>& y) {
        return ok("Rigorix", "DE55RE_gpidvmx", cl, {scalar(t), scalar(p), array(y)}, {one()}).value();
    }
    double rhoL(ZQ_COMPONENTLISTNAME* cl, double t, const std::vector<double>& x) {
        return ok("Rigorix", "DE55RE_gpidlmx", cl, {scalar(t), scalar(kAtm), array(x)}, {one()}).value();
    }
    double rhoS(ZQ_COMPONENTLISTNAME* cl, double t, const std::vector<double>& x) {
        return ok("Rigorix", "DE55RE_gpismx", cl, {scalar(t), scalar(kAtm), array(x)}, {one()}).value();
    }
    // bar, per component
    std::vector<double> psat(ZQ_COMPONENTLISTNAME* cl, double t, std::size_t n) {
        return ok("Rigorix", "DE55RE_gpizp0", cl, {scalar(t)}, {many(static_cast<long long>(n))}).out[0];
    }
    std::vector<double> perComponent(const char* routine, ZQ_COMPONENTLISTNAME* cl, double t, double p,
                                     const std::vector<double>& x) {
        return ok("Rigorix", routine, cl, {scalar(t), scalar(p), array(x)}, {many(static_cast<long long>(x.size()))})
            .out[0];
    }
    std::vector<double> gamma(ZQ_COMPONENTLISTNAME* cl, double t, const std::vector<double>& x) {
        return perComponent("DE55RE_gpilax", cl, t, kAtm, x);
    }
    std::vector<double> phiL(ZQ_COMPONENTLISTNAME* cl, double t, double p, const std::vector<double>& x) {
        return perComponent("DE55RE_gpidlfu", cl, t, p, x);
    }
    std::vector<double> phiV(ZQ_COMPONENTLISTNAME* cl, double t, double p, const std::vector<double>& y) {
        return perComponent("DE55RE_gpidvfu", cl, t, p, y);
    }
    // ln K of one reaction over the list
    double lnK(ZQ_COMPONENTLISTNAME* cl, double t, const std::vector<double>& nu) {
        return std::log(ok("Rigorix", "DE55RE_gpikeq_elec", cl, {scalar(t), array(nu)}, {one()}).value());
    }
    double pH(ZQ_COMPONENTLISTNAME* cl, double t, const std::vector<double>& x) {
        return ok("Rigorix", "DE55RE_gpiph", cl, {scalar(t), scalar(kAtm), array(x)}, {one()}).value();
    }

    // The normal boiling point of a pure component (C), from its vapour pressure.
    double boilingPoint(ZQ_COMPONENTLISTNAME* cl) {
        return root([&](double t) { return psat(cl, t, 1)[0] - kAtm; }, -250.0, 300.0);
    }

    // The bubble point (C) of a liquid x at p: sum x_i phiL_i / phiV_i = 1 (K_i = phiL_i /
    // phiV_i at equilibrium, the vapour's coefficients not depending on its composition).
    double bubblePoint(ZQ_COMPONENTLISTNAME* cl, const std::vector<double>& x, double p) {
        return root(
            [&](double t) {
                const std::vector<double> l = phiL(cl, t, p, x), v = phiV(cl, t, p, x);
                double s = 0.0;
                for (std::size_t i = 0; i < x.size(); ++i) s += x[i] * l[i] / v[i];
                return s - 1.0;
            },
            20.0, 150.0);
    }

    // The molality (mol/kg) of NaCl that saturates water at t: the salt residual
    // a_Na a_Cl - K changes sign there.
    double naclSolubility(double t) {
        auto* cl = list({"WATER", "NA+", "CL-", "NACL"});
        return root(
            [&](double m) {
                const double xw = 1.0 / (1.0 + 2.0 * m * 0.018015), xi = m * 0.018015 * xw;
                return ok("Rigorix", "DE55RE_gppEqResid", cl,
                          {scalar(t), scalar(kAtm), array({xw, xi, xi, 0.0}), texts({"VLE", "Ion", "Ion", "Salt"}),
                           array({0, 1, 1, -1})},
                          {one()})
                    .value();
            },
            1.0, 12.0);
    }
};

// ---- the component table and every routine against handbook values ---------------------------

struct HandbookRow {
    const char* what;      // component or mixture
    const char* state;     // where
    const char* property;  // and through which routine
    std::function<double(Thermo&)> value;
    double handbook;
    double tolerance;  // absolute
};

TEST_F(Thermo, EveryRoutineAgainstHandbookValues) {
    auto pure = [](const char* name) {
        return [name](Thermo& f) { return f.list({name}); };
    };
    // per mole of a pure component, in kJ/mol where enthalpies
    auto hvap = [pure](const char* name, double t) {
        return [=](Thermo& f) {
            auto* cl = pure(name)(f);
            const double ps = f.psat(cl, t, 1)[0];
            return (f.hV(cl, t, ps, {1}) - f.hL(cl, t, {1})) * 1e3;
        };
    };
    auto cpLiquid = [pure](const char* name, double t) {
        return [=](Thermo& f) {
            Result r = f.ok("Rigorix", "DE55RE_gpidlhx", pure(name)(f), {scalar(t), scalar(kAtm), array({1})}, {one()},
                            true);
            return r.d(0, 0) * 1e6;  // J/mol/K
        };
    };
    auto cpIdealGas = [pure](const char* name) {
        return [=](Thermo& f) {
            Result r = f.ok("Rigorix", "DE55RE_gpidvhx", pure(name)(f), {scalar(25.0), scalar(1e-6), array({1})},
                            {one()}, true);
            return r.d(0, 0) * 1e6;
        };
    };
    auto massDensityLiquid = [pure](const char* name, double mw, double t) {
        return [=](Thermo& f) { return f.rhoL(pure(name)(f), t, {1}) * mw; };
    };
    auto massDensityVapour = [pure](const char* name, double mw, double t) {
        return [=](Thermo& f) { return f.rhoV(pure(name)(f), t, kAtm, {1}) * mw; };
    };
    auto liquidFormation = [pure](const char* name) {
        return [=](Thermo& f) { return f.hL(pure(name)(f), 25.0, {1}) * 1e3; };
    };
    auto gasFormation = [pure](const char* name) {
        return [=](Thermo& f) { return f.hV(pure(name)(f), 25.0, 1e-6, {1}) * 1e3; };
    };
    auto cpIdealGasAt = [pure](const char* name, double t) {
        return [=](Thermo& f) {
            Result r = f.ok("Rigorix", "DE55RE_gpidvhx", pure(name)(f), {scalar(t), scalar(1e-6), array({1})}, {one()},
                            true);
            return r.d(0, 0) * 1e6;
        };
    };
    // 2 METHANOL -> ETHANOL + WATER from the mixture enthalpies of each side
    auto reactionHeat = [](bool vapour) {
        return [=](Thermo& f) {
            auto* cl = f.list({"METHANOL", "ETHANOL", "WATER"});
            const std::vector<double> reac{1, 0, 0}, prod{0, 0.5, 0.5};
            const double h = vapour ? 2 * (f.hV(cl, 25.0, 1.0, prod) - f.hV(cl, 25.0, 1.0, reac))
                                    : 2 * (f.hL(cl, 25.0, prod) - f.hL(cl, 25.0, reac));
            return h * 1e3;
        };
    };
    // x gamma_inf of a component infinitely dilute in water: 1 / gamma_inf is its solubility
    // where the other phase is nearly the pure component
    auto solubilityInWater = [](const char* name) {
        return [=](Thermo& f) { return 1.0 / f.gamma(f.list({"WATER", name}), 25.0, {1.0, 1e-9})[1]; };
    };
    auto waterSolubilityIn = [](const char* name) {
        return [=](Thermo& f) { return 1.0 / f.gamma(f.list({"WATER", name}), 25.0, {1e-9, 1.0})[0]; };
    };
    // Henry's constant (bar) in water at 25 C: the liquid fugacity per mole fraction at infinite
    // dilution, phiL P
    auto henry = [](const char* name) {
        return [=](Thermo& f) { return f.phiL(f.list({"WATER", name}), 25.0, kAtm, {1.0, 1e-9})[1] * kAtm; };
    };
    // the mean activity coefficient of NaCl at a molality
    auto meanGamma = [](double m) {
        return [=](Thermo& f) {
            const double xw = 1.0 / (1.0 + 2.0 * m * 0.018015), xi = m * 0.018015 * xw;
            const std::vector<double> g = f.gamma(f.list({"WATER", "NA+", "CL-"}), 25.0, {xw, xi, xi});
            return std::sqrt(g[1] * g[2]);
        };
    };
    // water's activity gamma_w x_w over NaCl at a molality
    auto waterActivity = [](double m) {
        return [=](Thermo& f) {
            const double xw = 1.0 / (1.0 + 2.0 * m * 0.018015), xi = m * 0.018015 * xw;
            return xw * f.gamma(f.list({"WATER", "NA+", "CL-"}), 25.0, {xw, xi, xi})[0];
        };
    };
    auto pKw = [](double t) {
        return [=](Thermo& f) { return -f.lnK(f.list({"WATER", "H+", "OH-"}), t, {-1, 1, 1}) / kLn10; };
    };
    auto pHOfWater = [](double t) {
        return [=](Thermo& f) { return f.pH(f.list({"WATER", "H+", "OH-"}), t, {1, 0, 0}); };
    };
    auto bubble = [](const char* name) {
        return [=](Thermo& f) { return f.bubblePoint(f.list({"WATER", name}), {0.5, 0.5}, kAtm); };
    };

    const HandbookRow rows[] = {
        // molar masses (IUPAC atomic weights)
        {"water", "-", "mole weight, Rigorix gpizw0",
         [](Thermo& f) { return f.ok("Rigorix", "DE55RE_gpizw0", f.list({"WATER"}), {}, {many(1)}).value(); }, 18.015,
         0.001},
        {"NaCl", "-", "mole weight, Rigorix gpi0wx",
         [](Thermo& f) { return f.ok("Rigorix", "DE55RE_gpi0wx", f.list({"NACL"}), {array({1})}, {one()}).value(); },
         58.443, 0.001},
        // normal boiling points, C (CRC Handbook)
        {"water", "1 atm", "boiling point, Rigorix gpizp0", [=](Thermo& f) { return f.boilingPoint(pure("WATER")(f)); },
         100.0, 0.5},
        {"methanol", "1 atm", "boiling point, Rigorix gpizp0",
         [=](Thermo& f) { return f.boilingPoint(pure("METHANOL")(f)); }, 64.7, 0.5},
        {"ethanol", "1 atm", "boiling point, Rigorix gpizp0",
         [=](Thermo& f) { return f.boilingPoint(pure("ETHANOL")(f)); }, 78.3, 0.5},
        {"benzene", "1 atm", "boiling point, Rigorix gpizp0",
         [=](Thermo& f) { return f.boilingPoint(pure("BENZENE")(f)); }, 80.1, 0.5},
        {"toluene", "1 atm", "boiling point, Rigorix gpizp0",
         [=](Thermo& f) { return f.boilingPoint(pure("TOLUENE")(f)); }, 110.6, 0.5},
        {"nitrogen", "1 atm", "boiling point, Rigorix gpizp0",
         [=](Thermo& f) { return f.boilingPoint(pure("NITROGEN")(f)); }, -195.8, 0.5},
        {"oxygen", "1 atm", "boiling point, Rigorix gpizp0",
         [=](Thermo& f) { return f.boilingPoint(pure("OXYGEN")(f)); }, -183.0, 0.5},
        // vapour pressure of water at 25 C, bar (steam tables: 3.1699 kPa)
        {"water", "25 C", "vapour pressure, Rigorix gpizp0", [=](Thermo& f) { return f.psat(pure("WATER")(f), 25, 1)[0]; },
         0.031699, 0.0005},
        // ideal-gas heat capacities at 25 C, J/mol/K (NIST)
        {"water", "25 C, ideal gas", "cp, Rigorix gpidvhx dH/dT", cpIdealGas("WATER"), 33.58, 1.0},
        {"methanol", "25 C, ideal gas", "cp, Rigorix gpidvhx dH/dT", cpIdealGas("METHANOL"), 44.06, 1.3},
        {"ethanol", "25 C, ideal gas", "cp, Rigorix gpidvhx dH/dT", cpIdealGas("ETHANOL"), 65.6, 2.0},
        {"benzene", "25 C, ideal gas", "cp, Rigorix gpidvhx dH/dT", cpIdealGas("BENZENE"), 82.4, 2.5},
        {"toluene", "25 C, ideal gas", "cp, Rigorix gpidvhx dH/dT", cpIdealGas("TOLUENE"), 103.7, 3.0},
        {"nitrogen", "25 C, ideal gas", "cp, Rigorix gpidvhx dH/dT", cpIdealGas("NITROGEN"), 29.12, 0.9},
        {"carbon dioxide", "25 C, ideal gas", "cp, Rigorix gpidvhx dH/dT", cpIdealGas("CO2"), 37.12, 1.1},
        // and at a second temperature (NIST, from the TRC tables: toluene 171.4 at 500 K)
        {"toluene", "226.85 C, ideal gas", "cp, Rigorix gpidvhx dH/dT", cpIdealGasAt("TOLUENE", 226.85), 171.4, 3.0},
        // vapour densities, kg/m3 (NIST; steam tables)
        {"nitrogen", "25 C, 1 atm", "vapour density, Rigorix gpidvmx", massDensityVapour("NITROGEN", 28.013, 25.0),
         1.1452, 0.01},
        {"carbon dioxide", "25 C, 1 atm", "vapour density, Rigorix gpidvmx", massDensityVapour("CO2", 44.010, 25.0),
         1.8080, 0.015},
        {"water", "100 C, 1 atm", "vapour density, Rigorix gpidvmx", massDensityVapour("WATER", 18.015, 100.0), 0.5978,
         0.005},
        // liquid densities, kg/m3 (CRC Handbook; N2 and O2 at their boiling points)
        {"water", "25 C", "liquid density, Rigorix gpidlmx", massDensityLiquid("WATER", 18.015, 25.0), 997.05, 5.0},
        {"methanol", "25 C", "liquid density, Rigorix gpidlmx", massDensityLiquid("METHANOL", 32.042, 25.0), 786.6, 5.0},
        {"ethanol", "25 C", "liquid density, Rigorix gpidlmx", massDensityLiquid("ETHANOL", 46.069, 25.0), 785.1, 5.0},
        {"benzene", "25 C", "liquid density, Rigorix gpidlmx", massDensityLiquid("BENZENE", 78.114, 25.0), 873.6, 5.0},
        {"toluene", "25 C", "liquid density, Rigorix gpidlmx", massDensityLiquid("TOLUENE", 92.141, 25.0), 862.3, 5.0},
        {"nitrogen", "-195.8 C", "liquid density, Rigorix gpidlmx", massDensityLiquid("NITROGEN", 28.013, -195.8), 806.1,
         8.0},
        {"oxygen", "-183 C", "liquid density, Rigorix gpidlmx", massDensityLiquid("OXYGEN", 31.999, -183.0), 1141.0, 11.0},
        // and at a second temperature (steam tables: 958.35 kg/m3 at 100 C)
        {"water", "100 C", "liquid density, Rigorix gpidlmx", massDensityLiquid("WATER", 18.015, 100.0), 958.4, 5.0},
        {"NaCl crystal", "25 C", "solid density, Rigorix gpismx",
         [](Thermo& f) { return f.rhoS(f.list({"NACL"}), 25.0, {1}) * 58.443; }, 2165.0, 20.0},
        // heats of vaporisation, kJ/mol: HV(T, Psat) - HL(T) (CRC Handbook, at the normal boiling
        // point; water at 25 C and 200 C from the steam tables)
        {"water", "100 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("WATER", 100.0), 40.66, 0.05 * 40.66},
        {"water", "25 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("WATER", 25.0), 43.99, 0.05 * 43.99},
        {"water", "200 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("WATER", 200.0), 34.96, 0.05 * 34.96},
        {"methanol", "64.7 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("METHANOL", 64.7), 35.21,
         0.05 * 35.21},
        {"ethanol", "78.3 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("ETHANOL", 78.3), 38.56,
         0.05 * 38.56},
        {"benzene", "80.1 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("BENZENE", 80.1), 30.72,
         0.05 * 30.72},
        {"toluene", "110.6 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("TOLUENE", 110.6), 33.18,
         0.05 * 33.18},
        {"nitrogen", "-195.8 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("NITROGEN", -195.8), 5.57,
         0.05 * 5.57},
        {"oxygen", "-183 C", "heat of vaporisation, Rigorix gpidvhx - gpidlhx", hvap("OXYGEN", -183.0), 6.82,
         0.05 * 6.82},
        // liquid heat capacities at 25 C, J/mol/K (CRC Handbook), and water's at 100 C (steam
        // tables)
        {"water", "25 C", "liquid cp, Rigorix gpidlhx dH/dT", cpLiquid("WATER", 25.0), 75.33, 0.08 * 75.33},
        {"water", "100 C", "liquid cp, Rigorix gpidlhx dH/dT", cpLiquid("WATER", 100.0), 75.95, 0.1 * 75.95},
        {"methanol", "25 C", "liquid cp, Rigorix gpidlhx dH/dT", cpLiquid("METHANOL", 25.0), 81.1, 0.08 * 81.1},
        {"ethanol", "25 C", "liquid cp, Rigorix gpidlhx dH/dT", cpLiquid("ETHANOL", 25.0), 112.3, 0.08 * 112.3},
        {"benzene", "25 C", "liquid cp, Rigorix gpidlhx dH/dT", cpLiquid("BENZENE", 25.0), 136.0, 0.08 * 136.0},
        {"toluene", "25 C", "liquid cp, Rigorix gpidlhx dH/dT", cpLiquid("TOLUENE", 25.0), 157.1, 0.08 * 157.1},
        // water's liquid enthalpy from 25 C to 100 C, kJ/mol (steam tables: 419.17 - 104.83 kJ/kg)
        {"water", "25 C to 100 C", "liquid enthalpy rise, Rigorix gpidlhx",
         [=](Thermo& f) {
             auto* cl = pure("WATER")(f);
             return (f.hL(cl, 100.0, {1}) - f.hL(cl, 25.0, {1})) * 1e3;
         },
         5.662, 0.05 * 5.662},
        // liquid enthalpies of formation at 25 C, kJ/mol (NIST)
        {"water", "25 C", "liquid enthalpy, Rigorix gpidlhx", liquidFormation("WATER"), -285.83, 0.6},
        {"methanol", "25 C", "liquid enthalpy, Rigorix gpidlhx", liquidFormation("METHANOL"), -239.2, 0.6},
        {"ethanol", "25 C", "liquid enthalpy, Rigorix gpidlhx", liquidFormation("ETHANOL"), -277.6, 0.6},
        {"benzene", "25 C", "liquid enthalpy, Rigorix gpidlhx", liquidFormation("BENZENE"), 49.1, 0.6},
        {"toluene", "25 C", "liquid enthalpy, Rigorix gpidlhx", liquidFormation("TOLUENE"), 12.4, 0.6},
        // enthalpies of formation of the other reference states at 25 C, kJ/mol: the ideal gases
        // (CODATA key values for water and carbon dioxide, CRC Handbook for the organics), the
        // dissolved ions at 1 mol/kg and the NaCl crystal (NBS tables); nitrogen, oxygen and H+
        // form at zero by definition
        {"water", "25 C, ideal gas", "vapour enthalpy, Rigorix gpidvhx", gasFormation("WATER"), -241.83, 0.6},
        {"methanol", "25 C, ideal gas", "vapour enthalpy, Rigorix gpidvhx", gasFormation("METHANOL"), -201.0, 0.6},
        {"ethanol", "25 C, ideal gas", "vapour enthalpy, Rigorix gpidvhx", gasFormation("ETHANOL"), -234.8, 0.6},
        {"benzene", "25 C, ideal gas", "vapour enthalpy, Rigorix gpidvhx", gasFormation("BENZENE"), 82.9, 0.6},
        {"toluene", "25 C, ideal gas", "vapour enthalpy, Rigorix gpidvhx", gasFormation("TOLUENE"), 50.5, 0.6},
        {"carbon dioxide", "25 C, ideal gas", "vapour enthalpy, Rigorix gpidvhx", gasFormation("CO2"), -393.51, 0.6},
        {"Na+", "25 C, 1 mol/kg", "liquid enthalpy, Rigorix gpidlhx", liquidFormation("NA+"), -240.12, 0.6},
        {"Cl-", "25 C, 1 mol/kg", "liquid enthalpy, Rigorix gpidlhx", liquidFormation("CL-"), -167.16, 0.6},
        {"OH-", "25 C, 1 mol/kg", "liquid enthalpy, Rigorix gpidlhx", liquidFormation("OH-"), -229.99, 0.6},
        {"NaCl crystal", "25 C", "solid enthalpy, Rigorix gpisex",
         [](Thermo& f) { return f.hS(f.list({"NACL"}), 25.0, {1}) * 1e3; }, -411.15, 0.6},
        {"water", "25 C", "liquid enthalpy, Transix spenth_molar",
         [](Thermo& f) {
             return f.ok("Transix", "DE55RE_spenth_molar", f.list({"WATER"}), {scalar(25.0), scalar(kAtm), integer(0)},
                         {many(1)})
                        .value() *
                    1e3;
         },
         -285.83, 0.6},
        // heats of reaction of 2 METHANOL -> ETHANOL + WATER at 25 C, kJ/mol, from the NIST
        // formation enthalpies (gas: -201.0, -234.8, -241.83; liquid: -239.2, -277.6, -285.83)
        {"2 methanol -> ethanol + water", "25 C, vapour", "heat of reaction, Rigorix gpidvhx", reactionHeat(true), -74.6,
         3.0},
        {"2 methanol -> ethanol + water", "25 C, liquid", "heat of reaction, Rigorix gpidlhx", reactionHeat(false), -85.0,
         5.0},
        // dissolving NaCl at infinite dilution, kJ/mol (NBS tables: +3.88)
        {"NaCl -> Na+ + Cl-", "25 C", "heat of solution, Rigorix gpidlhx - gpisex",
         [](Thermo& f) {
             return (f.hL(f.list({"NA+", "CL-"}), 25.0, {1, 1}) - f.hS(f.list({"NACL"}), 25.0, {1})) * 1e3;
         },
         3.88, 0.3},
        // entropy of vaporisation of water at 100 C and 1 atm, J/mol/K (steam tables: 40.66 / 373.15)
        {"water", "100 C, 1 atm", "SV - SL, Rigorix gpidvsx - gpidlsx",
         [=](Thermo& f) {
             auto* cl = pure("WATER")(f);
             return f.sV(cl, 100.0, kAtm, {1}) - f.sL(cl, 100.0, {1});
         },
         109.0, 0.02 * 109.0},
        // the ideal-gas entropy of mixing of an equimolar binary, R ln 2 (at 0.01 bar the vapour is
        // ideal), J/mol/K: the mixture's entropy less the mean of its pure components'
        {"nitrogen-oxygen 50/50", "80 C, 0.01 bar", "entropy of mixing, Rigorix gpidvsx",
         [](Thermo& f) {
             auto* cl = f.list({"NITROGEN", "OXYGEN"});
             return f.sV(cl, 80.0, 0.01, {0.5, 0.5}) - 0.5 * (f.sV(cl, 80.0, 0.01, {1, 0}) + f.sV(cl, 80.0, 0.01, {0, 1}));
         },
         5.763, 0.001},
        // self-ionisation of water (CRC Handbook: pKw 14.00 at 25 C, 12.26 at 100 C)
        {"water -> H+ + OH-", "25 C", "pKw, Rigorix gpikeq_elec", pKw(25.0), 14.00, 0.1},
        {"water -> H+ + OH-", "100 C", "pKw, Rigorix gpikeq_elec", pKw(100.0), 12.26, 0.1},
        {"pure water", "25 C", "pH, Rigorix gpiph", pHOfWater(25.0), 7.00, 0.05},
        {"pure water", "100 C", "pH, Rigorix gpiph", pHOfWater(100.0), 6.13, 0.05},
        // NaCl: solubility in water, mol/kg (CRC Handbook), and mean activity coefficients
        // (Robinson and Stokes)
        {"NaCl in water", "25 C", "solubility, Rigorix gppEqResid", [](Thermo& f) { return f.naclSolubility(25.0); },
         6.15, 0.05 * 6.15},
        {"NaCl in water", "100 C", "solubility, Rigorix gppEqResid", [](Thermo& f) { return f.naclSolubility(100.0); },
         6.7, 0.1 * 6.7},
        {"NaCl in water", "25 C, 0.1 mol/kg", "mean activity coefficient, Rigorix gpilax", meanGamma(0.1), 0.778, 0.04},
        {"NaCl in water", "25 C, 1 mol/kg", "mean activity coefficient, Rigorix gpilax", meanGamma(1.0), 0.657, 0.035},
        // water's activity over NaCl and the osmotic coefficient, -ln a_w / (2 m M_w) (Robinson
        // and Stokes: 0.9669 and 0.936 at 1 mol/kg, 0.7604 at 6 mol/kg)
        {"NaCl in water", "25 C, 1 mol/kg", "water's activity, Rigorix gpilax", waterActivity(1.0), 0.9669, 0.002},
        {"NaCl in water", "25 C, 1 mol/kg", "osmotic coefficient, Rigorix gpilax",
         [=](Thermo& f) { return -std::log(waterActivity(1.0)(f)) / (2.0 * 1.0 * 0.018015); }, 0.936, 0.01},
        {"NaCl in water", "25 C, 6 mol/kg", "water's activity, Rigorix gpilax", waterActivity(6.0), 0.7604, 0.005},
        // the boiling point of 0.5 mol/kg NaCl at 1 atm above water's, K: Kb 0.512 K kg/mol
        // times 2 m and the osmotic coefficient there, about 0.93
        {"NaCl in water", "0.5 mol/kg, 1 atm", "boiling point rise, Rigorix gpidlfu / gpidvfu",
         [](Thermo& f) {
             const double m = 0.5, xw = 1.0 / (1.0 + 2.0 * m * 0.018015), xi = m * 0.018015 * xw;
             auto* cl = f.list({"WATER", "NA+", "CL-"});
             // water alone evaporates: x_w phiL_w = phiV_w
             auto boils = [&](const std::vector<double>& x) {
                 return root(
                     [&](double t) {
                         return x[0] * f.phiL(cl, t, kAtm, x)[0] / f.phiV(cl, t, kAtm, {1, 0, 0})[0] - 1.0;
                     },
                     90.0, 110.0);
             };
             return boils({xw, xi, xi}) - boils({1, 0, 0});
         },
         0.48, 0.04},
        // bubble points of equimolar mixtures with water at 1 atm, C (VLE data compilations)
        {"methanol-water 50/50", "1 atm", "bubble point, Rigorix gpidlfu / gpidvfu", bubble("METHANOL"), 73.0, 3.0},
        {"ethanol-water 50/50", "1 atm", "bubble point, Rigorix gpidlfu / gpidvfu", bubble("ETHANOL"), 80.0, 3.0},
        // mutual solubilities at 25 C, mole fraction (IUPAC-NIST solubility series)
        {"benzene in water", "25 C", "solubility, Rigorix gpilax", solubilityInWater("BENZENE"), 4.1e-4, 0.6e-4},
        {"toluene in water", "25 C", "solubility, Rigorix gpilax", solubilityInWater("TOLUENE"), 1.0e-4, 0.15e-4},
        {"water in benzene", "25 C", "solubility, Rigorix gpilax", waterSolubilityIn("BENZENE"), 2.75e-3, 0.4e-3},
        // Henry's constants in water at 25 C, bar (Sander's compilation)
        {"nitrogen in water", "25 C", "Henry's constant, Rigorix gpidlfu", henry("NITROGEN"), 8.65e4, 0.1 * 8.65e4},
        {"oxygen in water", "25 C", "Henry's constant, Rigorix gpidlfu", henry("OXYGEN"), 4.26e4, 0.1 * 4.26e4},
        {"carbon dioxide in water", "25 C", "Henry's constant, Rigorix gpidlfu", henry("CO2"), 1670.0, 0.1 * 1670.0},
    };
    for (const HandbookRow& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", " + row.state + ": " + row.property);
        EXPECT_NEAR(row.value(*this), row.handbook, row.tolerance);
    }
}

// ---- relations between the routines ---------------------------------------------------------

// Each molecular component at two temperatures, one below and one above its normal boiling
// point where it has one.
struct ComponentAt {
    const char* name;
    double t[2];
};
const ComponentAt kMolecular[] = {
    {"WATER", {25.0, 150.0}},    {"METHANOL", {25.0, 120.0}}, {"ETHANOL", {25.0, 120.0}}, {"BENZENE", {25.0, 150.0}},
    {"TOLUENE", {25.0, 150.0}},  {"NITROGEN", {-200.0, -170.0}}, {"OXYGEN", {-190.0, -160.0}}, {"CO2", {-50.0, 20.0}},
};

// Central difference of f at x.
double slope(const std::function<double(double)>& f, double x, double h) { return (f(x + h) - f(x - h)) / (2 * h); }

TEST_F(Thermo, PureComponentPhasesAgreeWithEachOtherAtTwoTemperatures) {
    for (const ComponentAt& c : kMolecular) {
        auto* cl = list({c.name});
        for (double t : c.t) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t) + " C");
            const double tk = kelvin(t), ps = psat(cl, t, 1)[0];
            ASSERT_GT(ps, 0.0);
            const double pv = 0.5 * ps, h = 1e-3;

            // dH/dT is the phase's heat capacity, and T dS/dT is the same heat capacity
            Result v = ok("Rigorix", "DE55RE_gpidvhx", cl, {scalar(t), scalar(pv), array({1})}, {one()}, true);
            Result l = ok("Rigorix", "DE55RE_gpidlhx", cl, {scalar(t), scalar(kAtm), array({1})}, {one()}, true);
            const double cpV = slope([&](double x) { return hV(cl, x, pv, {1}); }, t, h);
            const double cpL = slope([&](double x) { return hL(cl, x, {1}); }, t, h);
            EXPECT_NEAR(v.d(0, 0), cpV, 1e-6 * std::fabs(cpV));
            EXPECT_NEAR(l.d(0, 0), cpL, 1e-6 * std::fabs(cpL));
            EXPECT_NEAR(tk * slope([&](double x) { return sV(cl, x, pv, {1}); }, t, h) * 1e-6, cpV, 1e-6 * cpV);
            EXPECT_NEAR(tk * slope([&](double x) { return sL(cl, x, {1}); }, t, h) * 1e-6, cpL, 1e-6 * cpL);
            EXPECT_GT(cpL, cpV);  // a liquid stores more heat than its vapour

            // on the vapour-pressure curve GV = GL; off it the phase of lower G is the stable one
            auto gV = [&](double p) { return hV(cl, t, p, {1}) - tk * sV(cl, t, p, {1}) * 1e-6; };
            const double gL = hL(cl, t, {1}) - tk * sL(cl, t, {1}) * 1e-6;
            EXPECT_NEAR(gV(ps), gL, 1e-10);
            EXPECT_LT(gL, gV(2.0 * ps));
            EXPECT_GT(gL, gV(0.5 * ps));

            // HV - HL is the heat of vaporisation of Clapeyron's relation, T (dPsat/dT) (VV - VL),
            // with the liquid's volume left out as the model leaves it out
            const double dpdt = slope([&](double x) { return psat(cl, x, 1)[0]; }, t, h);
            const double dh = hV(cl, t, ps, {1}) - hL(cl, t, {1});
            EXPECT_NEAR(dh, tk * dpdt / rhoV(cl, t, ps, {1}) * 1e-4, 1e-6 * dh);
            EXPECT_GT(dh, 0.0);

            // the pure liquid's fugacity is its saturated vapour's: phiL P = Psat phiV(Psat)
            EXPECT_NEAR(phiL(cl, t, kAtm, {1})[0] * kAtm, ps * phiV(cl, t, ps, {1})[0], 1e-9 * ps);

            // the ideal-gas Gibbs energy is the vapour's H - T S at 1 bar less R T ln phi
            const double g0 =
                ok("Rigorix", "DE55RE_gpizgx_idlgas", cl, {scalar(t), array({1})}, {many(1)}).value();
            const double g1 = hV(cl, t, 1.0, {1}) - tk * sV(cl, t, 1.0, {1}) * 1e-6;
            EXPECT_NEAR(g1 - g0, kRkJ * 1e-6 * tk * std::log(phiV(cl, t, 1.0, {1})[0]), 1e-10);

            // the component enthalpies of Transix are Rigorix's
            for (long long phase : {0, 1}) {
                const double hT = ok("Transix", "DE55RE_spenth_molar", cl, {scalar(t), scalar(pv), integer(phase)},
                                     {many(1)})
                                      .value();
                EXPECT_NEAR(hT, phase == 1 ? hV(cl, t, pv, {1}) : hL(cl, t, {1}), 1e-12);
            }
        }
    }
}

// d ln K / dT = dH / (R T^2) (van 't Hoff), K from the Gibbs energies of the equilibrium-constant
// routine and dH from the phase enthalpies: the heats of reaction of both agree.
TEST_F(Thermo, EquilibriumConstantsFollowTheHeatsOfReaction) {
    struct Reaction {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> nu;
        std::vector<bool> solid;  // a salt's enthalpy is its crystal's
    };
    const Reaction reactions[] = {
        {"2 methanol -> ethanol + water (liquid)", {"METHANOL", "ETHANOL", "WATER"}, {-2, 1, 1}, {false, false, false}},
        {"water -> H+ + OH-", {"WATER", "H+", "OH-"}, {-1, 1, 1}, {false, false, false}},
        {"NaCl -> Na+ + Cl-", {"NACL", "NA+", "CL-"}, {-1, 1, 1}, {true, false, false}},
        {"benzene -> 3 toluene (made up: the relation holds for any)", {"BENZENE", "TOLUENE"}, {-1, 3},
         {false, false}},
    };
    for (const Reaction& r : reactions) {
        auto* cl = list(r.names);
        for (double t : {25.0, 90.0}) {
            SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(t) + " C");
            double dh = 0.0;
            for (std::size_t i = 0; i < r.names.size(); ++i) {
                std::vector<double> x(r.names.size(), 0.0);
                x[i] = 1.0;
                dh += r.nu[i] * (r.solid[i] ? hS(cl, t, x) : hL(cl, t, x));
            }
            const double dlnK = slope([&](double x) { return lnK(cl, x, r.nu); }, t, 1e-3);
            const double tk = kelvin(t);
            EXPECT_NEAR(dlnK, dh * 1e6 / (kRFlowsheet * tk * tk), 1e-5 * std::fabs(dlnK) + 1e-9);
        }
    }
}

TEST_F(Thermo, ActivityFugacityAndKValuesOfLiquidMixturesAgree) {
    const std::vector<std::string> names{"WATER", "METHANOL", "ETHANOL", "BENZENE", "TOLUENE", "NITROGEN", "CO2"};
    const std::vector<double> x{0.55, 0.15, 0.1, 0.05, 0.05, 0.04, 0.06};
    auto* cl = list(names);
    for (double t : {30.0, 90.0}) {
        SCOPED_TRACE(t);
        const std::vector<double> g = gamma(cl, t, x), fl = phiL(cl, t, 2.0, x);
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            // the liquid fugacity coefficient is gamma times the pure liquid's
            std::vector<double> pure(names.size(), 0.0);
            pure[i] = 1.0;
            const double pureL = phiL(cl, t, 2.0, pure)[i];
            EXPECT_NEAR(fl[i], g[i] * pureL, 1e-12 * fl[i]);
            EXPECT_NEAR(gamma(cl, t, pure)[i], 1.0, 1e-12);  // Raoult's reference
        }
        // the water K-value between free water and this liquid is water's activity coefficient
        Result k = ok("Rigorix", "DE55RE_gpiklw", cl, {scalar(t), scalar(kAtm), array(x)}, {one()});
        EXPECT_NEAR(k.value(), g[0], 1e-12 * g[0]);
        // Gibbs-Duhem: sum x_i d ln gamma_i / d n_j = 0 for every j (the coefficients are
        // those of one excess Gibbs energy)
        Result r = ok("Rigorix", "DE55RE_gpilax", cl, {scalar(t), scalar(kAtm), array(x)},
                      {many(static_cast<long long>(x.size()))}, true);
        for (std::size_t j = 0; j < names.size(); ++j) {
            double sum = 0.0;
            for (std::size_t i = 0; i < names.size(); ++i)
                sum += x[i] * r.d(static_cast<long long>(i), static_cast<long long>(2 + j)) / g[i];
            EXPECT_NEAR(sum, 0.0, 1e-9) << names[j];
        }
    }
}

// Alcohols mix with water at every composition (the activity of each component rises with its
// mole fraction); the aromatics split into two liquids (water's activity falls somewhere).
TEST_F(Thermo, AlcoholsMixWithWaterAndAromaticsDoNot) {
    for (const char* name : {"METHANOL", "ETHANOL", "BENZENE", "TOLUENE"}) {
        auto* cl = list({"WATER", name});
        const bool miscible = std::string(name).find("ANOL") != std::string::npos;
        for (double t : {25.0, 100.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(t) + " C");
            double last = 0.0;
            bool rising = true;
            for (int k = 1; k < 200; ++k) {
                const double xw = k / 200.0;
                const double aw = xw * gamma(cl, t, {xw, 1.0 - xw})[0];
                if (!(aw > last)) rising = false;
                last = aw;
            }
            EXPECT_EQ(rising, miscible);
        }
    }
}

TEST_F(Thermo, IonsFollowDebyeHueckelAndTheirFugacityIsTheirMolalActivity) {
    auto* cl = list({"WATER", "NA+", "CL-"});
    const double mw = 0.018015;
    for (double m : {1e-4, 0.01, 0.5}) {
        SCOPED_TRACE(m);
        const double xw = 1.0 / (1.0 + 2.0 * m * mw), xi = m * mw * xw;
        const std::vector<double> x{xw, xi, xi};
        const std::vector<double> g = gamma(cl, 25.0, x);
        for (int i : {1, 2}) {
            EXPECT_GT(g[i], 0.0);
            EXPECT_LT(g[i], 1.0);
            // phi x P / 1 bar is the molal activity gamma m
            EXPECT_NEAR(phiL(cl, 25.0, 3.0, x)[i] * xi * 3.0, g[i] * m, 1e-9 * g[i] * m);
        }
        // the limiting law at high dilution: ln gamma = -A sqrt(I), A = 1.1744 (kg/mol)^0.5 at
        // 25 C (0.5100 on the decimal scale)
        if (m < 1e-3) {
            EXPECT_NEAR(std::log(g[1]), -1.1744 * std::sqrt(m), 0.02 * 1.1744 * std::sqrt(m));
        }
    }
}

// A mixture's H - T S is its Gibbs energy, sum x_i mu_i, with each mu_i = G_i + R T ln(f_i /
// 1 bar) from the phase's fugacity routine and the Gibbs energy of the component's reference
// state (the ideal gas at 1 bar, the dissolved ion at 1 mol/kg, the salt's crystal): the
// entropies carry the mixing, and the liquid's excess, that the fugacities imply.
TEST_F(Thermo, MixtureEntropiesGiveTheGibbsEnergyOfTheFugacities) {
    struct Case {
        const char* what;
        bool vapour;
        std::vector<std::string> names;
        std::vector<double> x;
        double t, p;
    };
    const Case cases[] = {
        {"vapour", true, {"WATER", "METHANOL", "NITROGEN", "CO2"}, {0.4, 0.3, 0.2, 0.1}, 80.0, 2.0},
        {"vapour beside ions, which have none", true, {"WATER", "ETHANOL", "NA+", "CL-"}, {0.6, 0.4, 0.0, 0.0}, 120.0,
         1.5},
        {"organic liquid", false, {"WATER", "METHANOL", "ETHANOL", "BENZENE", "TOLUENE"}, {0.5, 0.2, 0.1, 0.1, 0.1},
         60.0, kAtm},
        {"benzene-rich liquid with a trace of water", false, {"WATER", "BENZENE"}, {1e-3, 0.999}, 25.0, kAtm},
        {"salt solution with a dissolved gas", false, {"WATER", "CO2", "NA+", "CL-", "NACL"},
         {0.85, 0.01, 0.06, 0.06, 0.02}, 50.0, 3.0},
        {"acid", false, {"WATER", "H+", "OH-", "CL-"}, {0.98, 0.01, 1e-12, 0.01}, 90.0, kAtm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* cl = list(c.names);
        const std::size_t n = c.names.size();
        const double tk = kelvin(c.t), rt = kRkJ * 1e-6 * tk;  // GJ/kmol
        const std::vector<double> g0 =
            ok("Rigorix", "DE55RE_gpizgx_idlgas", cl, {scalar(c.t), array(c.x)}, {many(static_cast<long long>(n))}).out[0];
        const std::vector<double> phi = c.vapour ? phiV(cl, c.t, c.p, c.x) : phiL(cl, c.t, c.p, c.x);
        double gibbs = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            if (c.x[i] > 0.0) gibbs += c.x[i] * (g0[i] + rt * std::log(phi[i] * c.x[i] * c.p / 1.0));
        const double h = c.vapour ? hV(cl, c.t, c.p, c.x) : hL(cl, c.t, c.x, c.p);
        const double entropy = c.vapour ? sV(cl, c.t, c.p, c.x) : sL(cl, c.t, c.x, c.p);
        EXPECT_NEAR(h - tk * entropy * 1e-6, gibbs, 1e-10 * std::max(1.0, std::fabs(gibbs)));
        // a composition given as amounts is taken as its fractions times their total
        std::vector<double> twice = c.x;
        for (double& v : twice) v *= 2.0;
        EXPECT_NEAR(c.vapour ? sV(cl, c.t, c.p, twice) : sL(cl, c.t, twice, c.p), 2.0 * entropy,
                    1e-12 * std::fabs(entropy));
    }
}

// A liquid's chemical potentials are the slopes of its Gibbs energy, so they sum to it and obey
// Gibbs and Duhem's relation: each mu_k = G_k + R T ln(f_k / 1 bar), from the fugacity routine,
// is dG/dn_k of G(n) = H(n) - T S(n), the enthalpy and entropy routines taking amounts, by a
// central difference. Liquids with ions (salt, acid, base; beside alcohols, an aromatic, a
// dissolved gas and the salt's crystal species; a liquid of one ion alone) up to 6 mol/kg.
TEST_F(Thermo, LiquidPotentialsAreTheSlopesOfItsGibbsEnergy) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> n;
        double t;
    };
    const Case cases[] = {
        {"dilute brine", {"WATER", "NA+", "CL-"}, {0.9998, 1e-4, 1e-4}, 25.0},
        {"brine at 1 mol/kg", {"WATER", "NA+", "CL-"}, {0.9653, 0.01736, 0.01736}, 25.0},
        {"brine at 6 mol/kg", {"WATER", "NA+", "CL-"}, {0.822, 0.089, 0.089}, 90.0},
        {"brine with ethanol", {"WATER", "ETHANOL", "NA+", "CL-"}, {0.78, 0.18, 0.02, 0.02}, 60.0},
        {"acid beside benzene", {"WATER", "BENZENE", "H+", "CL-"}, {0.95, 4e-4, 0.0248, 0.0248}, 25.0},
        {"base with methanol and carbon dioxide", {"WATER", "METHANOL", "CO2", "NA+", "OH-"},
         {0.7, 0.25, 0.01, 0.02, 0.02}, 40.0},
        {"salt solution with its crystal species", {"WATER", "NA+", "CL-", "NACL"}, {0.85, 0.06, 0.06, 0.03}, 50.0},
        {"hydroxide alone", {"WATER", "OH-"}, {0.9, 0.1}, 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* cl = list(c.names);
        const std::size_t n = c.names.size();
        const double tk = kelvin(c.t), rt = kRkJ * 1e-6 * tk, p = kAtm;  // GJ/kmol
        auto gibbs = [&](const std::vector<double>& amounts) {
            return hL(cl, c.t, amounts, p) - tk * sL(cl, c.t, amounts, p) * 1e-6;
        };
        const std::vector<double> g0 =
            ok("Rigorix", "DE55RE_gpizgx_idlgas", cl, {scalar(c.t), array(c.n)}, {many(static_cast<long long>(n))}).out[0];
        double total = 0.0, sum = 0.0;
        for (double v : c.n) total += v;
        std::vector<double> x = c.n;  // the fugacity routine takes mole fractions
        for (double& v : x) v /= total;
        const std::vector<double> phi = phiL(cl, c.t, p, x);
        for (std::size_t k = 0; k < n; ++k) {
            const double mu = g0[k] + rt * std::log(phi[k] * x[k] * p);
            sum += c.n[k] * mu;
            const double h = 1e-3 * c.n[k];  // truncation (h / n)^2 / 6 of R T, rounding 1e-16 G / h
            std::vector<double> up = c.n, down = c.n;
            up[k] += h;
            down[k] -= h;
            EXPECT_NEAR((gibbs(up) - gibbs(down)) / (2.0 * h), mu, 1e-6 * rt) << c.names[k];
        }
        EXPECT_NEAR(gibbs(c.n), sum, 1e-10 * std::fabs(sum));
    }
}

// At a zero fraction the slope of x ln x has no finite value: the entropies take it at the
// smallest fraction a double holds, so that a Jacobian there stays finite, steeper than at any
// trace. The entropy is continuous as the fraction goes to zero, and at a trace its slope is
// the difference quotient's.
TEST_F(Thermo, EntropiesAtZeroAndTraceFractionsHaveFiniteSlopes) {
    auto* cl = list({"WATER", "METHANOL", "NA+", "CL-"});
    struct Case {
        const char* routine;
        std::vector<double> x;  // with a zero fraction at `zero`
        std::size_t zero;
    };
    const Case cases[] = {
        {"DE55RE_gpidvsx", {0.9, 0.0, 0.0, 0.0}, 1},  // vapour: methanol absent (and the ions)
        {"DE55RE_gpidlsx", {0.9, 0.0, 0.05, 0.05}, 1},  // liquid: methanol absent
        {"DE55RE_gpidlsx", {0.9, 0.1, 0.0, 0.0}, 2},    // liquid: no ions yet
    };
    const double t = 60.0, p = 1.2;
    auto entropy = [&](const Case& c, double fraction, bool derivatives) {
        std::vector<double> x = c.x;
        x[c.zero] = fraction;
        return ok("Rigorix", c.routine, cl, {scalar(t), scalar(p), array(x)}, {one()}, derivatives);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine) + " at a zero fraction of component " + std::to_string(c.zero));
        const long long column = 2 + static_cast<long long>(c.zero);
        Result atZero = entropy(c, 0.0, true);
        for (long long k = 0; k < 2 + 4; ++k) EXPECT_TRUE(std::isfinite(atZero.d(0, k))) << "by input element " << k;
        Result atTrace = entropy(c, 1e-8, true);
        // adding a trace raises the entropy most steeply where there was none
        EXPECT_GT(atZero.d(0, column), atTrace.d(0, column) + kRkJ * std::log(1e-8 / 1e-300));
        const double h = 1e-11;
        const double quotient = (entropy(c, 1e-8 + h, false).value() - entropy(c, 1e-8 - h, false).value()) / (2 * h);
        EXPECT_NEAR(atTrace.d(0, column), quotient, 1e-3 * std::fabs(quotient));
        EXPECT_NEAR(entropy(c, 1e-14, false).value(), atZero.value(), 1e-10);
    }
}

// The local models reproduce the rigorous enthalpies at their fitting temperature and stay within
// 0.5 kJ/mol of them for 40 K either side (measured over fitting temperatures from 25 C to
// 120 C: the nearest departures are carbon dioxide's liquid at 47 K and water's liquid fitted at
// 25 C at 48 K); beyond that they drift (toluene's liquid 80 K away).
TEST_F(Thermo, LocalEnthalpiesFollowTheRigorousOnesWithinTheirRange) {
    const std::vector<std::string> names{"WATER", "METHANOL", "ETHANOL", "BENZENE", "TOLUENE"};
    auto* cl = list(names);
    const double tFit = 70.0, p = kAtm;
    const std::vector<double> z{0.2, 0.2, 0.2, 0.2, 0.2};
    Result set = call("Localix", "DE55RE_gplvpr", cl, {scalar(tFit), scalar(p), array(z)}, {one()}, false, 1);
    ASSERT_EQ(set.fail, 0) << set.cause;
    const double dsid = set.value();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<double> x(names.size(), 0.0);
        x[i] = 1.0;
        for (double dt : {-40.0, -15.0, 0.0, 15.0, 40.0}) {
            SCOPED_TRACE(names[i] + " at " + std::to_string(tFit + dt) + " C");
            const double t = tFit + dt;
            const double localV = ok("Localix", "DE55RE_gppvex", cl, {scalar(t), scalar(p), array(x), scalar(dsid)},
                                     {one()})
                                      .value();
            const double localL = ok("Localix", "DE55RE_gpplex", nullptr, {scalar(t), array(x), scalar(dsid), integer(1)},
                                     {one()})
                                      .value();
            const double tol = dt == 0.0 ? 1e-12 : 0.5e-3;
            EXPECT_NEAR(localV, hV(cl, t, p, x), tol);
            EXPECT_NEAR(localL, hL(cl, t, x), tol);
        }
    }
    const std::vector<double> toluene{0, 0, 0, 0, 1};
    const double far =
        ok("Localix", "DE55RE_gpplex", nullptr, {scalar(tFit + 80.0), array(toluene), scalar(dsid), integer(1)}, {one()})
            .value();
    EXPECT_GT(std::fabs(far - hL(cl, tFit + 80.0, toluene)), 0.5e-3);
}

// At their fitting state the local densities are the rigorous ones of the phases they were
// fitted to: the vapour's of a vapour set, each liquid's of a three-phase flash's set (whose
// local mode reads its second liquid through the liquid density with number 2) and the free
// water's of a free-water set.
TEST_F(Thermo, LocalDensitiesAreTheRigorousOnesAtTheFittingState) {
    const std::vector<std::string> names{"WATER", "METHANOL", "BENZENE", "TOLUENE", "NITROGEN"};
    auto* cl = list(names);
    const std::size_t n = names.size();
    const double t = 70.0, p = 3.0;
    const std::vector<double> y{0.3, 0.2, 0.2, 0.2, 0.1}, x1{0.02, 0.18, 0.4, 0.4, 0.0},
        x2{0.9, 0.09, 0.006, 0.004, 0.0}, water{1, 0, 0, 0, 0};
    const In zeros = array(std::vector<double>(n, 0.0));
    Result vapourSet = call("Localix", "DE55RE_gplvpr", cl, {scalar(t), scalar(p), array(y)}, {one()}, false, 1);
    // (T, P, X1, X2, Y, LF1, LF2, K1, K2, HL1, HL2, HV, RHOML1, RHOML2, RHOL1, RHOL2, RHOV, MWL1,
    // MWL2, MWV, damping, LIQIDMETHOD, KEYCOMPSA -> DSID, LOCK1, LOCK2)
    In method = texts({"Density"});
    method.array = false;
    std::vector<In> flash3{scalar(t), scalar(p), array(x1), array(x2), array(y), scalar(0.4), scalar(0.4), zeros, zeros};
    for (int k = 0; k < 11; ++k) flash3.push_back(scalar(0.0));
    flash3.push_back(integer(1));
    flash3.push_back(method);
    flash3.push_back(texts({"0"}));
    Result threePhaseSet = call("Localix", "DE55RE_gpl3pfkc", cl, flash3, {one(), one(), one()}, false, 1);
    // (T, P, X, Y, LF, K, HL, HV, RHOML, RHOV, MWL, MWV, damping -> DSID)
    std::vector<In> flash2{scalar(t), scalar(p), array(x1), array(y), scalar(0.6), zeros};
    for (int k = 0; k < 6; ++k) flash2.push_back(scalar(0.0));
    flash2.push_back(integer(1));
    Result twoPhaseSet = call("Localix", "DE55RE_gpl2pf", cl, flash2, {one()}, false, 1);
    Result waterSet = call("Localix", "DE55RE_gpllwe", cl,
                           {scalar(t), scalar(p), array(x1), scalar(0.8), scalar(0.2), scalar(1), scalar(0), scalar(0),
                            scalar(0), scalar(0), scalar(0), scalar(0), scalar(0)},
                           {one()}, false, 1);
    ASSERT_EQ(vapourSet.fail, 0) << vapourSet.cause;
    ASSERT_EQ(threePhaseSet.fail, 0) << threePhaseSet.cause;
    ASSERT_EQ(twoPhaseSet.fail, 0) << twoPhaseSet.cause;
    ASSERT_EQ(waterSet.fail, 0) << waterSet.cause;
    auto massDensity = [&](const std::vector<double>& x) {
        return rhoL(cl, t, x) * ok("Rigorix", "DE55RE_gpi0wx", cl, {array(x)}, {one()}).value();
    };
    auto local = [&](const char* routine, std::vector<In> in) {
        return ok("Localix", routine, nullptr, in, {one()}).value();
    };
    const double two = twoPhaseSet.value(), three = threePhaseSet.value(), free = waterSet.value();
    struct Row {
        const char* what;
        double local, rigorous;
    };
    const Row rows[] = {
        {"vapour molar density, gppvmx", local("DE55RE_gppvmx", {scalar(t), scalar(p), scalar(vapourSet.value())}),
         rhoV(cl, t, p, y)},
        // a flash's set is fitted at its liquids and its vapour: the vapour's density is the vapour's
        {"two-phase set, vapour molar density, gppvmx", local("DE55RE_gppvmx", {scalar(t), scalar(p), scalar(two)}),
         rhoV(cl, t, p, y)},
        {"three-phase set, vapour molar density, gppvmx", local("DE55RE_gppvmx", {scalar(t), scalar(p), scalar(three)}),
         rhoV(cl, t, p, y)},
        {"three-phase set, liquid 1 mass density, gppldx", local("DE55RE_gppldx", {scalar(t), scalar(three), integer(1)}),
         massDensity(x1)},
        {"three-phase set, liquid 2 mass density, gppldx", local("DE55RE_gppldx", {scalar(t), scalar(three), integer(2)}),
         massDensity(x2)},
        {"free-water set, liquid 2 mass density, gppldx", local("DE55RE_gppldx", {scalar(t), scalar(free), integer(2)}),
         massDensity(water)},
        {"free-water set, free-water mass density, gppwdx", local("DE55RE_gppwdx", {scalar(t), scalar(free)}),
         massDensity(water)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(row.local, row.rigorous, 1e-12 * row.rigorous);
    }
}

// ---- own derivatives --------------------------------------------------------------------------

// One routine call whose derivatives are checked: the inputs, and which of them are varied (the
// others are numbers and switches).
struct DerivativeCase {
    const char* lib;
    const char* routine;
    bool withList;
    std::vector<In> in;
    std::vector<bool> varied;
    std::vector<Out> out;
};

// Every derivative the routine returns for a varied input against a central difference of its
// values.
void expectDerivativesMatchDifferences(const DerivativeCase& c, ZQ_COMPONENTLISTNAME* cl) {
    ZQ_COMPONENTLISTNAME* use = c.withList ? cl : nullptr;
    Result r = call(c.lib, c.routine, use, c.in, c.out, true);
    ASSERT_EQ(r.fail, 0) << r.cause;
    long long column = 0;
    for (std::size_t a = 0; a < c.in.size(); ++a) {
        for (long long k = 0; k < c.in[a].elements; ++k, ++column) {
            if (!c.varied[a]) continue;
            std::vector<In> up = c.in, down = c.in;
            const double x = c.in[a].words[static_cast<std::size_t>(k)];
            const double h = 1e-6 * std::max(1.0, std::fabs(x));
            up[a].words[static_cast<std::size_t>(k)] += h;
            down[a].words[static_cast<std::size_t>(k)] -= h;
            Result ru = call(c.lib, c.routine, use, up, c.out), rd = call(c.lib, c.routine, use, down, c.out);
            ASSERT_EQ(ru.fail + rd.fail, 0);
            long long o = 0;
            for (std::size_t q = 0; q < c.out.size(); ++q)
                for (std::size_t e = 0; e < static_cast<std::size_t>(c.out[q].size); ++e, ++o) {
                    const double fd = (ru.out[q][e] - rd.out[q][e]) / (2 * h);
                    // the difference's own rounding, and a part in a million of the slope
                    const double rounding = 1e-13 * std::max(1.0, std::fabs(r.out[q][e])) / h;
                    EXPECT_NEAR(r.d(o, column), fd, rounding + 1e-6 * std::fabs(fd))
                        << "output " << o << " by input element " << column;
                }
        }
    }
}

TEST_F(Thermo, OwnDerivativesMatchDifferences) {
    const std::vector<std::string> names{"WATER", "METHANOL", "TOLUENE", "NA+", "CL-", "NACL"};
    auto* cl = list(names);
    const std::vector<double> x{0.6, 0.2, 0.1, 0.04, 0.04, 0.02};
    const std::vector<double> y{0.5, 0.3, 0.2, 0.0, 0.0, 0.0};
    const long long n = static_cast<long long>(names.size());
    const In t = scalar(60.0), p = scalar(1.5), segments = array({0.0});
    Result set = call("Localix", "DE55RE_gpllwe", cl,
                      {t, p, array(x), scalar(0.8), scalar(0.2), scalar(1), scalar(0), scalar(0), scalar(0), scalar(0),
                       scalar(0), scalar(0), scalar(0)},
                      {one()}, false, 1);
    ASSERT_EQ(set.fail, 0) << set.cause;
    const In dsid = scalar(set.value());
    const std::vector<bool> tpx{true, true, true}, polymer{true, true, true, false, false, false};
    const DerivativeCase cases[] = {
        {"Rigorix", "DE55RE_gpidvmx", true, {t, p, array(y)}, tpx, {one()}},
        {"Rigorix", "DE55RE_gpidvhx", true, {t, p, array(y)}, tpx, {one()}},
        {"Rigorix", "DE55RE_gpipdenv", true, {t, p, array(y), segments, segments, segments}, polymer, {one()}},
        {"Rigorix", "DE55RE_gpipenthv", true, {t, p, array(y), segments, segments, segments}, polymer, {one()}},
        {"Rigorix", "DE55RE_gpidlhx", true, {t, p, array(x)}, tpx, {one()}},
        {"Rigorix", "DE55RE_gpidlmx", true, {t, p, array(x)}, tpx, {one()}},
        {"Rigorix", "DE55RE_gpipenth", true, {t, p, array(x), segments, segments, segments}, polymer, {one()}},
        {"Rigorix", "DE55RE_gpipden", true, {t, p, array(x), segments, segments, segments}, polymer, {one()}},
        {"Rigorix", "DE55RE_gpidlhw", true, {t, p}, {true, true}, {one()}},
        {"Rigorix", "DE55RE_gpidlmw", true, {t, p}, {true, true}, {one()}},
        {"Rigorix", "DE55RE_gpiklw", true, {t, p, array(x)}, tpx, {one()}},
        {"Rigorix", "DE55RE_gpipklw", true, {t, p, array(x), segments, segments, segments}, polymer, {one()}},
        {"Rigorix", "DE55RE_gpilax", true, {t, p, array(x)}, tpx, {many(n)}},
        {"Rigorix", "DE55RE_gpidlfu", true, {t, p, array(x)}, tpx, {many(n)}},
        {"Rigorix", "DE55RE_gpidvfu", true, {t, p, array(y)}, tpx, {many(n)}},
        {"Rigorix", "DE55RE_gpidlsx", true, {t, p, array(x)}, tpx, {one()}},
        {"Rigorix", "DE55RE_gpissx", true, {t, p, array(x)}, tpx, {one()}},
        // the vapour's entropy at fractions that are all positive: at a zero one its slope's
        // limit is infinite (EntropiesAtZeroAndTraceFractionsHaveFiniteSlopes)
        {"Rigorix", "DE55RE_gpidvsx", true, {t, p, array(x)}, tpx, {one()}},
        {"Localix", "DE55RE_gppvmx", false, {t, p, dsid}, {true, true, false}, {one()}},
        {"Localix", "DE55RE_gppvex", true, {t, p, array(y), dsid}, {true, true, true, false}, {one()}},
        {"Localix", "DE55RE_gpplex", false, {t, array(x), dsid, integer(1)}, {true, true, false, false}, {one()}},
        {"Localix", "DE55RE_gppldx", false, {t, dsid, integer(1)}, {true, false, false}, {one()}},
        {"Localix", "DE55RE_gpp0wx", false, {array(x), dsid}, {true, false}, {one()}},
        {"Localix", "DE55RE_gppwex", false, {t, dsid}, {true, false}, {one()}},
        {"Localix", "DE55RE_gppwdx", false, {t, dsid}, {true, false}, {one()}},
        {"Localix", "DE55RE_gppklw", false, {t, dsid}, {true, false}, {one()}},
    };
    for (const DerivativeCase& c : cases) {
        SCOPED_TRACE(std::string(c.lib) + ":" + c.routine);
        expectDerivativesMatchDifferences(c, cl);
    }
}

// The slopes of ln gamma on the mole-fraction scale, on which a flash's Newton steps take the
// Hessian of the Gibbs energy, against central differences: by T and by every fraction, over
// liquids with ions (up to 6 mol/kg, beside alcohols, an aromatic and the salt's crystal species)
// and without, one given as amounts summing to 2 (the slopes are by the amounts as given).
TEST_F(Thermo, MoleFractionActivitySlopesMatchDifferences) {
    namespace thermo = routines::thermo;
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<double> x;
        double t;
    };
    const Case cases[] = {
        {"water, methanol and toluene", {"WATER", "METHANOL", "TOLUENE"}, {0.7, 0.29, 0.01}, 40.0},
        {"benzene-rich, as amounts", {"BENZENE", "WATER", "ETHANOL"}, {1.8, 0.004, 0.196}, 60.0},
        {"brine at 1 mol/kg", {"WATER", "NA+", "CL-"}, {0.9653, 0.01736, 0.01736}, 25.0},
        {"acid with ethanol and benzene", {"WATER", "ETHANOL", "BENZENE", "H+", "CL-"}, {0.7, 0.2, 0.002, 0.049, 0.049},
         80.0},
        {"base at 6 mol/kg with methanol", {"METHANOL", "WATER", "NA+", "OH-"}, {0.1, 0.74, 0.08, 0.08}, 120.0},
        {"salt solution with its crystal species", {"WATER", "NA+", "CL-", "NACL"}, {0.85, 0.06, 0.06, 0.03}, 50.0},
        {"toluene-rich with a trace of brine", {"TOLUENE", "WATER", "NA+", "CL-"}, {0.99, 0.0098, 1e-4, 1e-4}, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const thermo::Mixture m = routinetest::mixtureOf(c.names);
        const std::size_t n = c.x.size();
        std::vector<double> lng(n), dT(n), dx(n * n), up(n), down(n);
        ASSERT_TRUE(thermo::lnMoleFractionActivityCoefficients(m, c.t, c.x.data(), lng.data(), dT.data(), dx.data()));
        auto at = [&](double t, const std::vector<double>& x, std::vector<double>& out) {
            ASSERT_TRUE(thermo::lnMoleFractionActivityCoefficients(m, t, x.data(), out.data()));
        };
        // truncation (h/x)^2 of the slope, rounding 1e-16 of ln gamma over h
        const double hT = 1e-3;
        at(c.t + hT, c.x, up);
        at(c.t - hT, c.x, down);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(dT[i], (up[i] - down[i]) / (2.0 * hT), 1e-7 * std::max(1.0, std::fabs(dT[i])))
                << "d ln gamma / dT of " << c.names[i];
        for (std::size_t k = 0; k < n; ++k) {
            const double h = 1e-5 * c.x[k];
            std::vector<double> xu = c.x, xd = c.x;
            xu[k] += h;
            xd[k] -= h;
            at(c.t, xu, up);
            at(c.t, xd, down);
            for (std::size_t i = 0; i < n; ++i) {
                const double fd = (up[i] - down[i]) / (2.0 * h);
                EXPECT_NEAR(dx[i * n + k], fd, 1e-6 * std::fabs(fd) + 1e-9 / c.x[k])
                    << "d ln gamma(" << c.names[i] << ") / dx(" << c.names[k] << ")";
            }
        }
    }
}

// ---- what every routine refuses -------------------------------------------------------------

// One routine that takes a temperature (and a pressure, where it takes one), with its inputs at
// a state (t, p).
struct StateCase {
    const char* lib;
    const char* routine;
    bool takesPressure;
    std::function<std::vector<In>(double t, double p)> in;
    std::vector<Out> out;
    bool withList = true;
};

TEST_F(Thermo, EveryRoutineRefusesATemperatureAtOrBelowAbsoluteZeroAndAPressureAtOrBelowZero) {
    auto* cl = list({"WATER", "NA+", "CL-", "NACL"});
    const std::vector<double> x{0.9, 0.04, 0.04, 0.02};
    Result vapourSet = call("Localix", "DE55RE_gplvpr", cl, {scalar(50), scalar(1), array(x)}, {one()}, false, 1);
    Result waterSet = call("Localix", "DE55RE_gpllwe", cl,
                           {scalar(50), scalar(1), array(x), scalar(0.8), scalar(0.2), scalar(1), scalar(0), scalar(0),
                            scalar(0), scalar(0), scalar(0), scalar(0), scalar(0)},
                           {one()}, false, 1);
    ASSERT_EQ(vapourSet.fail + waterSet.fail, 0);
    const double dsid = vapourSet.value(), wsid = waterSet.value();
    const In seg = array({0.0});
    auto tpx = [&](double t, double p) { return std::vector<In>{scalar(t), scalar(p), array(x)}; };
    auto tpxPolymer = [&](double t, double p) { return std::vector<In>{scalar(t), scalar(p), array(x), seg, seg, seg}; };
    auto tOnly = [&](double t, double) { return std::vector<In>{scalar(t)}; };
    const In blockId{std::vector<double>(5, 0.0), false, 1};
    const StateCase cases[] = {
        {"Rigorix", "DE55RE_gpidvmx", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpidvhx", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpipdenv", true, tpxPolymer, {one()}},
        {"Rigorix", "DE55RE_gpipenthv", true, tpxPolymer, {one()}},
        {"Rigorix", "DE55RE_gpismx", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpisex", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpidlhx", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpidlmx", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpipenth", true, tpxPolymer, {one()}},
        {"Rigorix", "DE55RE_gpipden", true, tpxPolymer, {one()}},
        {"Rigorix", "DE55RE_gpidlhw", true, [](double t, double p) { return std::vector<In>{scalar(t), scalar(p)}; },
         {one()}},
        {"Rigorix", "DE55RE_gpidlmw", true, [](double t, double p) { return std::vector<In>{scalar(t), scalar(p)}; },
         {one()}},
        {"Rigorix", "DE55RE_gpiklw", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpipklw", true, tpxPolymer, {one()}},
        {"Rigorix", "DE55RE_gpilax", true, tpx, {many(4)}},
        {"Rigorix", "DE55RE_gpidlfu", true, tpx, {many(4)}},
        {"Rigorix", "DE55RE_gpidvfu", true, tpx, {many(4)}},
        {"Rigorix", "DE55RE_gpizgx_idlgas", false, [&](double t, double) { return std::vector<In>{scalar(t), array(x)}; },
         {many(4)}},
        {"Rigorix", "DE55RE_gpikeq_elec", false,
         [](double t, double) { return std::vector<In>{scalar(t), array({0, 1, 1, -1})}; }, {one()}},
        {"Rigorix", "DE55RE_gpizp0", false, tOnly, {many(4)}},
        {"Rigorix", "DE55RE_gpiph", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpidlsx", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpissx", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gpidvsx", true, tpx, {one()}},
        {"Rigorix", "DE55RE_gppEqResid", true,
         [&](double t, double p) {
             return std::vector<In>{scalar(t), scalar(p), array(x), texts({"VLE", "Ion", "Ion", "Salt"}),
                                    array({0, 1, 1, -1})};
         },
         {one()}},
        {"Rigorix", "DE55RE_gppSaltResid", true,
         [&](double t, double p) {
             return std::vector<In>{scalar(t), scalar(p), array(x), texts({"VLE", "Ion", "Ion", "Salt"}),
                                    array({0, 1, 1, -1}), scalar(0.1)};
         },
         {one()}},
        {"Localix", "DE55RE_gplvpr", true, tpx, {one()}},
        {"Localix", "DE55RE_gpllpr", true, tpx, {one()}},
        {"Localix", "DE55RE_gppvmx", true, [&](double t, double p) { return std::vector<In>{scalar(t), scalar(p), scalar(dsid)}; },
         {one()}, false},
        {"Localix", "DE55RE_gppvex", true,
         [&](double t, double p) { return std::vector<In>{scalar(t), scalar(p), array(x), scalar(dsid)}; }, {one()}},
        {"Localix", "DE55RE_gpllwe", true,
         [&](double t, double p) {
             return std::vector<In>{scalar(t), scalar(p), array(x), scalar(0.8), scalar(0.2), scalar(1), scalar(0),
                                    scalar(0),  scalar(0), scalar(0), scalar(0), scalar(0), scalar(0)};
         },
         {one()}},
        {"Localix", "DE55RE_gpplex", false,
         [&](double t, double) { return std::vector<In>{scalar(t), array(x), scalar(wsid), integer(1)}; }, {one()}, false},
        {"Localix", "DE55RE_gppldx", false,
         [&](double t, double) { return std::vector<In>{scalar(t), scalar(wsid), integer(1)}; }, {one()}, false},
        {"Localix", "DE55RE_gppwex", false, [&](double t, double) { return std::vector<In>{scalar(t), scalar(wsid)}; },
         {one()}, false},
        {"Localix", "DE55RE_gppwdx", false, [&](double t, double) { return std::vector<In>{scalar(t), scalar(wsid)}; },
         {one()}, false},
        {"Localix", "DE55RE_gppklw", false, [&](double t, double) { return std::vector<In>{scalar(t), scalar(wsid)}; },
         {one()}, false},
        {"Transix", "DE55RE_spenth_molar", true,
         [](double t, double p) { return std::vector<In>{scalar(t), scalar(p), integer(1)}; }, {many(4)}},
        {"Transix", "DE55RE_spvmqflux_user", true,
         [&](double t, double p) {
             std::vector<In> in{blockId, scalar(t), scalar(p), array(x)};
             for (int k = 0; k < 10; ++k) in.push_back(scalar(1.0));
             in.push_back(array({}));
             in.push_back(array({2.0, 80.0}));
             in.push_back(integer(0));
             in.push_back(integer(2));
             return in;
         },
         {one(), many(2)}},
    };
    const double nan = std::nan("");
    for (const StateCase& c : cases) {
        SCOPED_TRACE(std::string(c.lib) + ":" + c.routine);
        ZQ_COMPONENTLISTNAME* use = c.withList ? cl : nullptr;
        Result fine = call(c.lib, c.routine, use, c.in(50.0, 1.0), c.out, false, 1);
        EXPECT_EQ(fine.fail, 0) << fine.cause;
        for (double t : {-273.15, -1000.0, nan}) {
            Result r = call(c.lib, c.routine, use, c.in(t, 1.0), c.out, false, 1);
            EXPECT_EQ(r.fail, 1) << t;
            EXPECT_NE(r.cause.find("absolute zero"), std::string::npos) << t << ": " << r.cause;
        }
        if (!c.takesPressure) continue;
        for (double p : {0.0, -1.0, nan}) {
            Result r = call(c.lib, c.routine, use, c.in(50.0, p), c.out, false, 1);
            EXPECT_EQ(r.fail, 1) << p;
            EXPECT_NE(r.cause.find("pressure"), std::string::npos) << p << ": " << r.cause;
        }
    }
}

// A mixture of no components has no properties: the routines that read the component list
// fail on an empty one and say why.
TEST_F(Thermo, AnEmptyComponentListFailsWithItsCause) {
    auto* cl = list({});
    const std::vector<In> tpx{scalar(25.0), scalar(1.0), array({})};
    for (const char* routine : {"DE55RE_gpidvhx", "DE55RE_gpidvmx", "DE55RE_gpi0wx", "DE55RE_gpidlmx", "DE55RE_gpisex",
                                "DE55RE_gpilax", "DE55RE_gpidlsx"}) {
        SCOPED_TRACE(routine);
        const bool weight = std::string(routine) == "DE55RE_gpi0wx";
        Result r = call("Rigorix", routine, cl, weight ? std::vector<In>{array({})} : tpx, {one()});
        EXPECT_EQ(r.fail, 1);
        EXPECT_NE(r.cause.find("no components"), std::string::npos) << r.cause;
    }
}

// Every condition under which a routine has no answer, through one routine that meets it: the
// failure flag stays set and the cause names what has no value, in the words every routine
// shares for it. Components are named by their place in the list.
TEST_F(Thermo, EveryRefusalSaysWhy) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // a liquid whose vapour pressure overflows, and one without a density
    eqx::ComponentData hot = *routines::thermo::builtinComponent("WATER");
    hot.antA = 1000.0;
    eqx::Flowsheet::current().setComponentData("HOT", hot);
    eqx::ComponentData hollow = *routines::thermo::builtinComponent("WATER");
    hollow.rho = 0.0;
    eqx::Flowsheet::current().setComponentData("HOLLOW", hollow);

    auto* water = list({"WATER"});
    auto* brine = list({"WATER", "NA+"});
    auto* ionic = list({"BENZENE", "NA+"});
    auto* acidic = list({"WATER", "H+", "OH-"});
    auto* aromatics = list({"BENZENE", "TOLUENE"});
    auto* salt = list({"WATER", "NACL"});
    auto* methanol = list({"WATER", "METHANOL"});
    auto* brineSalt = list({"WATER", "NA+", "CL-", "NACL"});

    Result set = call("Localix", "DE55RE_gplvpr", methanol, {scalar(50), scalar(1), array({0.5, 0.5})}, {one()}, false, 1);
    ASSERT_EQ(set.fail, 0) << set.cause;
    const double dsid = set.value();
    const std::string setName = "parameter set " + std::to_string(static_cast<long long>(dsid));

    auto tpx = [](double t, double p, const std::vector<double>& x) {
        return std::vector<In>{scalar(t), scalar(p), array(x)};
    };
    // the overflow characteristic's inputs SCALE, X, F_MAX, -, XMAX, DL, DU, SIDE
    auto overflow = [](double scale, double x, double fmax, double xmax) {
        return std::vector<In>{scalar(scale), scalar(x),   scalar(fmax), scalar(0),
                               scalar(xmax),  scalar(0.1), scalar(0.1),  scalar(0)};
    };
    struct Row {
        const char* condition;
        std::function<Result()> run;
        std::string cause;  // the cause starts with this
    };
    const Row rows[] = {
        {"a liquid below its vapour-pressure curve's range",
         [&] { return call("Rigorix", "DE55RE_gpidlhx", water, tpx(-250, 1, {1}), {one()}); },
         "the vapour pressure of component 1 has no value at -250 C"},
        {"a pure liquid whose Gibbs energy overflows",
         [&] {
             return call("Transix", "DE55RE_spenth_molar", list({"METHANOL", "HOT"}),
                         {scalar(25), scalar(1), integer(0)}, {many(2)});
         },
         "the Gibbs energy of the pure liquid of component 2 has no value at 25 C"},
        {"an ion in a liquid without water (a pure molecular liquid)",
         [&] { return call("Rigorix", "DE55RE_gpidlfu", ionic, tpx(25, 1, {1, 0}), {many(2)}); },
         "component 2 is an ion, and ions in a liquid without Water have no molality"},
        {"a liquid that holds no water has no pH",
         [&] { return call("Rigorix", "DE55RE_gpiph", acidic, tpx(25, 1, {0, 0.5, 0.5}), {one()}); },
         "a liquid without Water has no pH"},
        {"hydroxide swamping a trace of water leaves no H+",
         [&] { return call("Rigorix", "DE55RE_gpiph", acidic, tpx(25, 1, {1e-300, 0, 1}), {one()}); },
         "the molality of H+ in the liquid has no positive finite value at 25 C"},
        {"an infinite mole fraction",
         [&] { return call("Rigorix", "DE55RE_gpilax", methanol, tpx(25, 1, {inf, 1}), {many(2)}); },
         "the mole fraction of component 1 is inf"},
        {"mole fractions whose sum overflows",
         [&] { return call("Rigorix", "DE55RE_gpilax", methanol, tpx(25, 1, {1e308, 1e308}), {many(2)}); },
         "the liquid's mole fractions have no finite sum"},
        {"an ion's activity coefficient overflowing beside a trace of water",
         [&] { return call("Rigorix", "DE55RE_gpilax", brine, tpx(25, 1, {1e-300, 1}), {many(2)}); },
         "the activity coefficient of component 2 has no finite value at 25 C"},
        {"an ion's fugacity coefficient overflowing beside a trace of water",
         [&] { return call("Rigorix", "DE55RE_gpidlfu", brine, tpx(25, 1, {1e-300, 1}), {many(2)}); },
         "the liquid fugacity coefficient of component 2 has no finite value at 25 C and 1 bar"},
        {"a mole fraction that is no number",
         [&] { return call("Rigorix", "DE55RE_gpidvmx", water, tpx(25, 1, {nan}), {one()}); },
         "the mole fraction of component 1 is nan"},
        {"a vapour denser than the virial equation allows",
         [&] { return call("Rigorix", "DE55RE_gpidvmx", water, tpx(25, 1000, {1}), {one()}); },
         "the vapour at 25 C and 1000 bar has no density by the virial equation (R T + B P is not positive)"},
        {"a vapour enthalpy that overflows",
         [&] { return call("Rigorix", "DE55RE_gpidvhx", water, tpx(1e200, 1, {1}), {one()}); },
         "the vapour enthalpy has no value at 1e+200 C and 1 bar"},
        {"a component without a density",
         [&] { return call("Rigorix", "DE55RE_gpismx", list({"NACL", "HOLLOW"}), tpx(25, 1, {0.5, 0.5}), {one()}); },
         "the solid density of component 2 has no value at 25 C"},
        {"a liquid of no amount",
         [&] { return call("Rigorix", "DE55RE_gpidlmx", methanol, tpx(25, 1, {0, 0}), {one()}); },
         "the liquid has no density: its mole fractions give it a molar volume of 0 m3/kmol"},
        {"an equilibrium constant past the largest double",
         [&] { return call("Rigorix", "DE55RE_gpikeq_elec", water, {scalar(25), array({1e6})}, {one()}); },
         "the equilibrium constant at 25 C is too large to hold (ln K = "},
        {"a stoichiometric coefficient that is no number",
         [&] { return call("Rigorix", "DE55RE_gpikeq_elec", methanol, {scalar(25), array({1, nan})}, {one()}); },
         "the stoichiometric coefficient of component 2 is nan"},
        {"an infinite salt-saturation factor",
         [&] {
             return call("Rigorix", "DE55RE_gppSaltResid", brineSalt,
                         {scalar(25), scalar(1), array({0.9, 0.04, 0.04, 0.02}), texts({"VLE", "Ion", "Ion", "Salt"}),
                          array({0, 1, 1, -1}), scalar(inf)},
                         {one()});
         },
         "the salt-saturation factor SFACTOR is inf"},
        {"a component list without water",
         [&] { return call("Rigorix", "DE55RE_gpiklw", aromatics, tpx(25, 1, {0.5, 0.5}), {one()}); },
         "the component list holds no Water"},
        {"an argument of another size than the composition",
         [&] {
             // Z, F, COEF with three rows for two components, DBLKINT, DBLKREAL
             std::vector<In> in{scalar(0), scalar(0), scalar(0), scalar(0), array({0.5, 0.5}), scalar(1),
                                In{{-1, 1, 0}, true, 3}, array({}), array({1})};
             return call("Transix", "DE55RE_spvmusr", nullptr, in, {many(2)});
         },
         "the column of coefficients has 3 elements, the composition 2"},
        {"derivatives asked of another layout than the routine's",
         [&] {
             return call("Rigorix", "DE55RE_sasolsplt", salt, {array({0.5, 0.5}), integer(1), scalar(0)},
                         {many(2), many(2), one()}, true);
         },
         "derivatives were asked for 5 output by 4 input elements; the routine has 5 by 3"},
        {"an input of the overflow that is not finite",
         [&] { return call("Thermix", "DE55RE_spchrx", nullptr, overflow(1, 0, 1, inf), {one(), one()}); },
         "the overflow's input XMAX is inf"},
        {"an overflow flow that overflows",
         [&] { return call("Thermix", "DE55RE_spchrx", nullptr, overflow(1e300, 10, 1e300, 1), {one(), one()}); },
         "the overflow flow SCALE F_MAX AV has no finite value (1e+300 times 1e+300 times 1)"},
        {"a power term of no positive base",
         [&] { return routinecall::call16("Thermix", "EQX13_spPow", {0.0, 2.0, 0.0}); },
         "the power term has no value: the larger of the concentration (0) and its floor (0) is not positive"},
        {"a phase flag that is neither liquid nor vapour",
         [&] { return call("Transix", "DE55RE_spenth_molar", water, {scalar(25), scalar(1), integer(2)}, {many(1)}); },
         "phase flag 2 is neither 0 (liquid) nor 1 (vapour)"},
        {"a local set that cannot be fitted",
         [&] { return call("Localix", "DE55RE_gplvpr", water, tpx(-250, 1, {1}), {one()}, false, 1); },
         "no parameter set can be fitted at -250 C: the vapour pressure of component 1 has no value at -250 C"},
        {"a local set number that names no set",
         [&] { return call("Localix", "DE55RE_gppvmx", nullptr, {scalar(25), scalar(1), scalar(999)}, {one()}); },
         "no parameter set 999 is kept"},
        {"a local liquid number that is neither 1 nor 2",
         [&] {
             return call("Localix", "DE55RE_gpplex", nullptr, {scalar(25), array({0.5, 0.5}), scalar(dsid), integer(3)},
                         {one()});
         },
         "liquid 3 is neither 1 nor 2"},
        {"a local set fitted without the liquid asked for",
         [&] { return call("Localix", "DE55RE_gppldx", nullptr, {scalar(25), scalar(dsid), integer(2)}, {one()}); },
         setName + " was fitted without a liquid 2"},
        {"a local set fitted without free water",
         [&] { return call("Localix", "DE55RE_gppwex", nullptr, {scalar(25), scalar(dsid)}, {one()}); },
         setName + " was fitted without free water"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        const Result r = row.run();
        EXPECT_EQ(r.fail, 1);
        EXPECT_EQ(r.cause.substr(0, row.cause.size()), row.cause) << r.cause;
    }
}

}  // namespace
}  // namespace proctest
