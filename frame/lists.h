#pragma once
// Comparing and showing lists of names (component lists above all).

#include <string>

#include "eqxcore/value.h"
#include "types/api.h"

namespace frame {

// True when two lists hold the same names in the same order, ignoring case: lists whose
// elements go to routines and statements by position must agree in both.
VESSMOD_API bool sameList(const ZQ_SetValue& a, const ZQ_SetValue& b);
// A list for a message: "{A, B}".
VESSMOD_API std::string listed(const ZQ_SetValue& s);

}  // namespace frame
