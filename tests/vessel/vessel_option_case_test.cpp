// The vessel and the sub-models it chooses compare their option texts ignoring case: every
// option a command sets, turned to the other case of each letter in place, builds the same
// system (the host itself would store the valid list's spelling).

#include <gtest/gtest.h>

#include <string>

#include "support/respelled.h"

namespace vesseltest {
namespace {

TEST(VesselOptionCase, EveryOptionTheVesselAndItsSubModelsReadIgnoresCase) {
    const std::string vessel =
        "dump VESSMOD --components WATER,METHANOL --connect OUT_V --connect OUT_D=D1 --connect IN_F=F1 --value PCFEED=F1 ";
    const std::string twoPhases = vessel + "--option VALIDPHASES=Vapor-Liquid --option PHASEEQUILIBRIUM=Yes ";
    for (const std::string& line : {
             // the heat options at either pressure, reactions disabled
             twoPhases + "--option TRUECOMPS=No --option PRESTYPE=Fixed --option HTTRANSMODE=Shortcut "
                         "--option THERMALSPECSHORTCUT=Temperature --option DISABLEREACS=Yes",
             twoPhases + "--option PRESTYPE=Calculated --option HTTRANSMODE=Shortcut --option THERMALSPECSHORTCUT=Temperature",
             twoPhases + "--option PRESTYPE=Calculated --option THERMALSPECSHORTCUT=Duty",
             twoPhases + "--option 'THERMALSPECSHORTCUT=Coolant temperature'",
             twoPhases + "--option 'THERMALSPECSHORTCUT=User Subroutine' --value NPROFV=2 --value NINTQ=1",
             twoPhases + "--option HTTRANSMODE=Detailed --option PRESTYPE=Calculated",
             // every phase set, with and without phase equilibrium
             vessel + "--option VALIDPHASES=Vapor-Only --option PRESTYPE=Calculated",
             vessel + "--option VALIDPHASES=Liquid-Only --option PRESTYPE=Calculated",
             vessel + "--option VALIDPHASES=Liquid-FreeWater",
             vessel + "--option VALIDPHASES=Vapor-Liquid-FreeWater --option PRESTYPE=Calculated",
             vessel + "--option VALIDPHASES=Vapor-Liquid-Liquid",
             vessel + "--option VALIDPHASES=Solid-Only",
             vessel + "--option VALIDPHASES=Vapor-Liquid --option PHASEEQUILIBRIUM=No --value INCLSALTS=true",
             vessel + "--option VALIDPHASES=Liquid-FreeWater --option PHASEEQUILIBRIUM=No",
             vessel + "--option VALIDPHASES=Vapor-Liquid-Liquid --option PHASEEQUILIBRIUM=No",
             vessel + "--option VALIDPHASES=Vapor-Only --option PHASEEQUILIBRIUM=No",
             // true components: the electrolyte flashes
             twoPhases + "--option TRUECOMPS=Yes",
             vessel + "--option VALIDPHASES=Liquid-Only --option TRUECOMPS=Yes",
             // reaction sets and user kinetics, reactions on
             std::string("dump VESSMOD --components WATER,METHANOL --option VALIDPHASES=Vapor-Liquid ") +
                 "--option DISABLEREACS=No --value NURID=1 --value NRXNCFG=2 --structure RS1=ARTRXNCFG "
                 "--option IRXNCFG(1)=RS1 --option RS1.ACTIVEPHASE=Vapor,Liquid --structure RS2=ARTRXNCFG "
                 "--option IRXNCFG(2)=RS2 --option RS2.ACTIVEPHASE=Liquid2",
         })
        respelled::expectCaseIgnored(line);
}

}  // namespace
}  // namespace vesseltest
