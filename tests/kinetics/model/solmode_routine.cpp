// A test-only "thermix" routine library: its solution-mode routine answers the number that
// VESSMOD_TEST_SOLMODE holds (0, a dynamic run, when it is unset or not a number), so that a
// host run with this library first on EQX_ROUTINE_PATH takes the rate side of the equilibrium
// rate model's run-time pairs. It holds no other routine.

#include <cstdlib>

#include "common/routine_support.h"

EQX_ROUTINE void DE55RE_spsolmod(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    const char* text = std::getenv("VESSMOD_TEST_SOLMODE");
    a.out(0) = text ? std::strtod(text, nullptr) : 0.0;
    *fail = 0;
}
