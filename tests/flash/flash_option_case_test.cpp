// The two-phase, three-phase and electrolyte flashes (with the electrolyte chemistry) compare
// their option texts ignoring case: every option a command sets, turned to the other case of
// each letter in place, builds the same system (the host itself would store the valid list's
// spelling).

#include "flash/eflash_fixture.h"
#include "support/respelled.h"

namespace eflashtest {
namespace {

TEST(EflashOptionCase, EveryOptionTheFlashOrItsChemistryReadsIgnoresCase) {
    const std::string flash = "dump PROPS_EFLASH ";
    for (const std::string& line : {
             // the salt: component and reaction types, the phase set, the balances, entropy,
             // the solid density, the equation basis and the vaporisation efficiency
             flash + kSalt +
                 " --option VALIDPHASES=Vapor-Liquid --option ENTROPYCALCULATION=Yes --option MATERIALBALANCE=Yes"
                 " --option ENERGYBALANCE=Yes --option APPROXSOLIDDEN=No --option FLASHBASIS=Equation"
                 " --option EFFTYPE=Vaporization --option TCRXNS=Yes --option ELEC.STATUS=On",
             flash + kSalt + " --option VALIDPHASES=Liquid-Only --option APPROXSOLIDDEN=Yes --option EFFTYPE=Murphree",
             // an equilibrium and a salt reaction, each on or off, and the chemistry's own switch
             flash + kTwo + " --option ELEC.RXN_STATUS(1)=On --option ELEC.RXN_STATUS(2)=Off",
             flash + kTwo + " --option ELEC.STATUS=Off --option VALIDPHASES=Vapor-Liquid",
             flash + kTwo + " --option TCRXNS=No",
             // a dissolving species, and the vapour alone
             flash + kDissolving + " --option VALIDPHASES=Vapor-Liquid --option ENTROPYCALCULATION=Yes",
             flash + kWater + " --option VALIDPHASES=Vapor-Only",
         })
        respelled::expectCaseIgnored(line);
}

TEST(FlashOptionCase, EveryOptionTheTwoAndThreePhaseFlashesReadIgnoresCase) {
    const std::string two = "dump PROPS_FLASH2 --components WATER,METHANOL ";
    const std::string three = "dump PROPS_FLASH3 --components WATER,BENZENE,TOLUENE --option KEYCOMPS=WATER ";
    for (const std::string& line : {
             two + "--option FLASHBASIS=Equation --option PROPMODE=Rigorous --option EFFTYPE=Murphree",
             two + "--option FLASHBASIS=SmoothEquation --option PROPMODE=Local --option PROPDAMPING=On "
                   "--option EFFTYPE=Vaporization",
             two + "--option FLASHBASIS=SmoothEquation --option PROPMODE=Local --option PROPDAMPING=Off "
                   "--option EFFTYPE=Murphree",
             two + "--option FLASHBASIS=Equation --option POLYMERPROP=Yes --option EFFTYPE=Vaporization",
             two + "--option FLASHBASIS=Procedure --option POLYMERPROP=No",
             two + "--option FLASHBASIS=ProcedurePH --option POLYMERPROP=Yes",
             two + "--option FLASHBASIS=ProcedurePV",
             two + "--option FLASHBASIS=ProcedureTV",
             three + "--option FLASHBASIS=Equation --option PROPMODE=Rigorous --option EFFTYPE=Murphree "
                     "--option LLSTABILITYCHECK=On",
             three + "--option FLASHBASIS=SmoothEquation --option PROPMODE=Local --option PROPDAMPING=On "
                     "--option LLSTABILITYCHECK=Off --option EFFTYPE=Vaporization",
             three + "--option FLASHBASIS=Equation --option PROPMODE=Local --option PROPDAMPING=Off "
                     "--option EFFTYPE=Murphree",
             three + "--option FLASHBASIS=Equation --option POLYMERPROP=Yes --option SEGMENTS=S1",
             three + "--option FLASHBASIS=Procedure --option LIQIDMETHOD=Density",
             three + "--option FLASHBASIS=ProcedurePH --option POLYMERPROP=Yes",
             three + "--option FLASHBASIS=ProcedurePV",
             three + "--option FLASHBASIS=ProcedureTV --option 'LIQIDMETHOD=Key components'",
         })
        respelled::expectCaseIgnored(line);
}

}  // namespace
}  // namespace eflashtest
