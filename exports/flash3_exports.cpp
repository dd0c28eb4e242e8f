// Exported symbols of the three-phase flash sub-model.

#include "exports/export_type.h"
#include "flash/flash3.h"

VESSMOD_EXPORT_TYPE(PROPS_FLASH3, ZQ_PROPS_FLASH3)
