/*
 * Defines the five coefficient variable types by expanding the header's row table.
 */
#include "reactions/support/support_types.h"

using vessmod::inherit;

VESSMOD_SUPPORT_VARIABLE_TYPES(VESSMOD_VARIABLE_TYPE_DEF)
