#pragma once
// The variable types of activity and fugacity coefficients: those of the concentration
// converter and of the equilibrium and custom rate models. A derived type answers its own
// value and bounds even where they equal its base's.

#include "types/type_class.h"

VESSMOD_VARIABLE_TYPE_DECL(ZQ_ACT_COEFF, ZQ_REALVARIABLE);
VESSMOD_VARIABLE_TYPE_DECL(ZQ_ACT_COEFF_LIQ, ZQ_ACT_COEFF);
VESSMOD_VARIABLE_TYPE_DECL(ZQ_FUGACITY, ZQ_REALVARIABLE);
VESSMOD_VARIABLE_TYPE_DECL(ZQ_FUGA_LIQ, ZQ_FUGACITY);
VESSMOD_VARIABLE_TYPE_DECL(ZQ_FUGA_VAP, ZQ_FUGACITY);
