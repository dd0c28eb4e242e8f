// The thermodynamic model of the stand-in routine libraries, called routine by routine:
// handbook values at stated states, the relations that tie the routines together (so a
// property asked through two routines agrees), own derivatives against differences, and the
// states and lists that every routine refuses.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "procedures/support/routine_call.h"
#include "procedures/support/test_procs.h"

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

[[maybe_unused]] double kelvin(double t) { return t + 273.15; }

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

}  // namespace
}  // namespace proctest
