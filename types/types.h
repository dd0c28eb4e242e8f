#pragma once
// Everything of the type library: the type-class mechanism, the shared variable, option and
// parameter types, and the stream ports.

#include "types/option_types.h"
#include "types/ports.h"
#include "types/type_class.h"
#include "types/variable_types.h"
