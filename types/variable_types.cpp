/*
 * Defines every table type; the using-declaration lets bare `inherit` cells resolve.
 */
#include "types/variable_types.h"

using vessmod::inherit;

VESSMOD_SHARED_VARIABLE_TYPES(VESSMOD_VARIABLE_TYPE_DEF)
