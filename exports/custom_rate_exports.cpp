// The custom rate model's exported symbols.

#include "exports/export_type.h"
#include "reactions/config/config_models.h"

VESSMOD_EXPORT_TYPE(CUSTOMRXNRATE, ZQ_CUSTOMRXNRATE)
