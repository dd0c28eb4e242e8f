// Exported symbols of the flash sub-models.

#include "exports/export_type.h"
#include "flash/flash2.h"

VESSMOD_EXPORT_TYPE(PROPS_FLASH2, ZQ_PROPS_FLASH2)
