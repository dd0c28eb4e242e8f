// Exported symbols of the electrolyte flash and its chemistry structure.

#include "exports/export_type.h"
#include "flash/chemistry.h"
#include "flash/eflash.h"

VESSMOD_EXPORT_TYPE(CHEMISTRY, ZQ_CHEMISTRY)
VESSMOD_EXPORT_TYPE(PROPS_EFLASH, ZQ_PROPS_EFLASH)
