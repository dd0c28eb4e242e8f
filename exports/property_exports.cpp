// Exported symbols of the phase property and free-water sub-models.

#include "exports/export_type.h"
#include "properties/property_models.h"

VESSMOD_EXPORT_TYPE(PROPS_VAPOR, ZQ_PROPS_VAPOR)
VESSMOD_EXPORT_TYPE(PROPS_LIQUID, ZQ_PROPS_LIQUID)
VESSMOD_EXPORT_TYPE(PROPS_SOLID, ZQ_PROPS_SOLID)
VESSMOD_EXPORT_TYPE(PROPS_LWE, ZQ_PROPS_LWE)
