// The generalised-LHHW, equilibrium and custom rate models compare their option texts ignoring
// case: every option a command sets, turned to the other case of each letter in place, builds
// the same system (the host itself would store the valid list's spelling).

#include <set>

#include "kinetics/custom_rate_fixture.h"
#include "kinetics/rate_fixture.h"
#include "support/respelled.h"

namespace ratetest {
namespace {

// A reaction's phase is also the key of its stoichiometry records, which the framework's arrays
// keep in the spelling they were made with: a name there, so it keeps its spelling here.
const std::set<std::string> kNames{"PHASE"};

std::vector<std::string> command(const ReactionSet& set) {
    std::vector<std::string> words{"dump"};
    for (const std::string& w : rxnset::arguments(set)) words.push_back(w);
    return words;
}

TEST(RateOptionCase, EveryOptionTheGeneralisedLhhwAndEquilibriumRatesReadIgnoresCase) {
    const ReactionSet sets[] = {
        // reversible with automatic reverse parameters, at a reference temperature, per catalyst
        // mass, power terms as programs
        with(glhhw(), {{"REVERSIBLE", "Yes"}, {"REVPARAMCALC", "Automatic"}, {"KMETHOD", "Reference"},
                       {"RBASIS", "Cat-Wt"}, {"RS1.POWMETHOD", "Standard"}, {"RS1.ACTIVECLS(1)", "GLHHW"}},
             {}),
        // the reverse parameters given, per reactor volume, power terms from the routine
        with(glhhw(), {{"REVERSIBLE", "Yes"}, {"REVPARAMCALC", "User-Specified"}, {"KMETHOD", "Standard"},
                       {"RBASIS", "Reac-Vol"}, {"RS1.POWMETHOD", "Procedure"}},
             {}),
        // partial pressures in N/sqm, for the reaction and for its class
        with(glhhw(), {{"CBASIS", "Partial pressure"}, {"PRESUNIT", "N/sqm"}, {"RS1.CLSPARAM(1).GLHHW(1).CBASIS", "Partial pressure"},
                       {"RS1.CLSPARAM(1).GLHHW(1).PRESUNIT", "N/sqm"}},
             {}),
        // equilibrium: on concentrations by the correlation, on activities rigorously, simple
        // properties, one rate equation of its own
        with(equil(), {{"KEQMETHOD", "Correlation"}, {"RS1.POWMETHOD", "Procedure"}, {"RS1.ACTIVECLS(1)", "Equil"}}, {}),
        with(equil(), {{"KEQMETHOD", "Rigorous"}, {"HASIONS", "No"}, {"RS1.POWMETHOD", "Standard"}}, {}),
        with(equil(), {{"RS1.PROPOPTION", "Simple"}, {"RS1.CLSPARAM(1).EQUIL(1).USEDISTINCTSSRATEEQN", "Yes"}}, {}),
    };
    for (const ReactionSet& set : sets) {
        SCOPED_TRACE(rxnset::commandLine("dump", set));
        respelled::expectCaseIgnored(command(set), kNames);
    }
}

TEST(RateOptionCase, EveryOptionTheCustomRateReadsIgnoresCase) {
    crtest::Reaction procedure;
    procedure.active = {{"WATER", "1"}};
    procedure.vars = crtest::everyRequest();
    procedure.record = {{"KMETHOD", "Reference"}, {"RBASIS", "Cat-Wt"}};
    procedure.config = {{"POWMETHOD", "Procedure"}};
    crtest::Reaction pressure;
    pressure.phase = "Vapor";
    pressure.basis = "Partial pressure";
    pressure.active = {{"WATER", "2"}};
    pressure.vars = {{"PA", "Partial Pressure", "Vapor", "WATER"}, {"PS", "Saturation Pressure", "Liquid", ""}};
    pressure.record = {{"KMETHOD", "Standard"}, {"RBASIS", "Reac-Vol"}, {"PRESUNIT", "N/sqm"}};
    for (const crtest::Reaction& r : {procedure, pressure}) {
        std::vector<std::string> words{"dump"};
        for (const std::string& w : crtest::hostArguments(r)) words.push_back(w);
        SCOPED_TRACE(crtest::hostLine("dump", r));
        respelled::expectCaseIgnored(words, kNames);
    }
}

}  // namespace
}  // namespace ratetest
