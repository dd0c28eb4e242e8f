#pragma once
// The vessel's script table: the texts its Script operation hands to the framework's lookup.

#include "types/api.h"

namespace vessmod {

// Builds the table on first use (once per loaded library, whichever thread asks first), then
// returns what the framework's lookup answers for the name and flag.
VESSMOD_API const char16_t* ScriptRegistry(const char16_t* name, int flag);

}  // namespace vessmod
