#include "reactions/support/coefficient_types.h"

using vessmod::inherit;

// clang-format off
VESSMOD_VARIABLE_TYPE_DEF(ZQ_ACT_COEFF,     ZQ_REALVARIABLE, 1,   0, 30,  inherit, inherit, inherit, inherit)
VESSMOD_VARIABLE_TYPE_DEF(ZQ_ACT_COEFF_LIQ, ZQ_ACT_COEFF,    1,   0, 30,  inherit, inherit, inherit, inherit)
VESSMOD_VARIABLE_TYPE_DEF(ZQ_FUGACITY,      ZQ_REALVARIABLE, 0.1, 0, 10,  inherit, inherit, inherit, inherit)
VESSMOD_VARIABLE_TYPE_DEF(ZQ_FUGA_LIQ,      ZQ_FUGACITY,     0.5, 0, 100, inherit, inherit, inherit, inherit)
VESSMOD_VARIABLE_TYPE_DEF(ZQ_FUGA_VAP,      ZQ_FUGACITY,     0.5, 0, 10,  inherit, inherit, inherit, inherit)
// clang-format on
