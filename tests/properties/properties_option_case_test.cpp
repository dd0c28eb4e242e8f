// The phase property and free-water sub-models compare their option texts ignoring case: every
// option a command sets, turned to the other case of each letter in place, builds the same
// system (the host itself would store the valid list's spelling).

#include <gtest/gtest.h>

#include <string>

#include "support/respelled.h"

namespace {

TEST(PropertyOptionCase, EveryOptionThePropertyModelsReadIgnoresCase) {
    for (const char* type : {"PROPS_VAPOR", "PROPS_LIQUID", "PROPS_LWE"})
        for (const char* options : {"--option PROPMODE=Rigorous --option POLYMERPROP=No",
                                    "--option PROPMODE=Local --option POLYMERPROP=No",
                                    "--option PROPMODE=Rigorous --option POLYMERPROP=Yes",
                                    "--option PROPMODE=Local --option POLYMERPROP=Yes"})
            respelled::expectCaseIgnored(std::string("dump ") + type + " --components WATER,METHANOL " + options);
    for (const char* mode : {"Rigorous", "Local"})
        respelled::expectCaseIgnored(std::string("dump PROPS_SOLID --components WATER,METHANOL --option PROPMODE=") +
                                     mode);
    // the free-water split by each flash basis
    for (const char* basis : {"Equation", "SmoothEquation", "Procedure"})
        respelled::expectCaseIgnored(std::string("dump PROPS_LWE --components WATER,BENZENE --option FLASHBASIS=") +
                                     basis);
}

}  // namespace
