#pragma once
// The activity- and fugacity-coefficient variable types. The concentration converter declares
// its coefficient arrays with them, and so do the equilibrium and custom rate sub-models.
// Each answers its own default value and bounds, even where they equal its base's, and
// leaves quantity, unit and table position to the real-variable kind.

#include "types/variable_types.h"

// Columns as in the shared table (types/variable_types.h).
// clang-format off
#define VESSMOD_SUPPORT_VARIABLE_TYPES(X) \
    X(ZQ_ACT_COEFF,     ZQ_REALVARIABLE, 1,   0, 30,  inherit, inherit, inherit, inherit) \
    X(ZQ_ACT_COEFF_LIQ, ZQ_ACT_COEFF,    1,   0, 30,  inherit, inherit, inherit, inherit) \
    X(ZQ_FUGACITY,      ZQ_REALVARIABLE, 0.1, 0, 10,  inherit, inherit, inherit, inherit) \
    X(ZQ_FUGA_LIQ,      ZQ_FUGACITY,     0.5, 0, 100, inherit, inherit, inherit, inherit) \
    X(ZQ_FUGA_VAP,      ZQ_FUGACITY,     0.5, 0, 10,  inherit, inherit, inherit, inherit)
// clang-format on

#define VESSMOD_DECLARE_SUPPORT_VARIABLE_ROW(NAME, PARENT, ...) VESSMOD_VARIABLE_TYPE_DECL(NAME, PARENT);
VESSMOD_SUPPORT_VARIABLE_TYPES(VESSMOD_DECLARE_SUPPORT_VARIABLE_ROW)
#undef VESSMOD_DECLARE_SUPPORT_VARIABLE_ROW
