// The reaction-set configuration, its models, the concentration, equilibrium-constant and
// heat-of-reaction sub-models and the power-law and LHHW rates compare their option texts
// ignoring case: every option a command sets, turned to the other case of each letter in
// place, builds the same system (the host itself would store the valid list's spelling).

#include <set>

#include "reactions/rate_fixture.h"
#include "reactions/support.h"
#include "support/respelled.h"

namespace rxnset {
namespace {

// A reaction's phase is also the key of its stoichiometry records, which the framework's arrays
// keep in the spelling they were made with: a name there, so it keeps its spelling here.
const std::set<std::string> kNames{"PHASE"};

std::vector<std::string> command(const ReactionSet& set) {
    std::vector<std::string> words{"dump"};
    for (const std::string& w : arguments(set)) words.push_back(w);
    return words;
}

// R1's record and the configuration, option by option; each row one reaction set.
TEST(ReactionOptionCase, EveryOptionTheReactionModelsReadIgnoresCase) {
    const std::string r1 = "RS1.RXNPARAM(R1).";
    auto with = [](ReactionSet set, const std::vector<std::string>& options) {
        for (const std::string& o : options) set.extra.insert(set.extra.end(), {"--option", o});
        return set;
    };
    ReactionSet heat = rateSet("PowerLaw");
    heat.heat = "Yes";
    heat.propOption = "Simple";
    ReactionSet partial = rateSet("LHHW");
    partial.concTypes = {{"Vapor", "Partial pressure"}};
    partial.reactions.front().phase = "Vapor";
    const ReactionSet sets[] = {
        // power law: reversible with automatic reverse parameters, at a reference temperature,
        // per catalyst mass, power terms from the routine, the heat of reaction with simple
        // properties
        with(heat, {r1 + "REVERSIBLE=Yes", r1 + "REVPARAMCALC=Automatic", r1 + "KMETHOD=Reference",
                    r1 + "RBASIS=Cat-Wt", r1 + "KEQMETHOD=Correlation", r1 + "DHOPT=Calculated",
                    r1 + "PHASE_DH=Liquid", r1 + "STATUS=On", r1 + "CBASIS=Molarity", "RS1.POWMETHOD=Procedure",
                    "RS1.ACTIVECLS(1)=PowerLaw"}),
        // the same reaction switched off in its record, or by its heat given by the user
        with(heat, {r1 + "STATUS=Off"}),
        with(heat, {r1 + "DHOPT=User-Specified", r1 + "PHASE_DH=Vapor", "RS1.PROPOPTION=Rigorous"}),
        // LHHW in partial pressures in N/sqm: scaled driving forces and adsorption, the reverse
        // parameters given, the equilibrium constant rigorous
        with(partial, {r1 + "CBASIS=Partial pressure", r1 + "PRESUNIT=N/sqm", r1 + "REVERSIBLE=Yes",
                       r1 + "REVPARAMCALC=User-Specified", r1 + "RBASIS=Reac-Vol", r1 + "KMETHOD=Standard",
                       r1 + "PHASE=Vapor", r1 + "LHHW(1).ADSPARAM(1).ACTIVECOMPS=C", "RS1.POWMETHOD=Standard"}),
        with(partial, {r1 + "CBASIS=Partial pressure", r1 + "PRESUNIT=atm", r1 + "REVERSIBLE=Yes",
                       r1 + "KEQMETHOD=Rigorous", r1 + "HASIONS=No"}),
    };
    for (const ReactionSet& set : sets) {
        SCOPED_TRACE(commandLine("dump", set));
        respelled::expectCaseIgnored(command(set), kNames);
    }
}

// The equilibrium constant alone, by each of its methods.
TEST(ReactionOptionCase, EveryMethodOfTheEquilibriumConstantIgnoresCase) {
    for (const auto& [method, ions, properties] : {std::tuple{"Correlation", "No", ""}, {"Rigorous", "No", ""},
                                                   {"Rigorous", "Yes", ""}, {"Rigorous", "No", "Simple"}}) {
        const ReactionSet set = support::equilibrium({"WATER", "METHANOL", "ETHANOL"}, method, ions, properties);
        SCOPED_TRACE(commandLine("dump", set));
        respelled::expectCaseIgnored(command(set), kNames);
    }
}

}  // namespace
}  // namespace rxnset
