// Exported symbols of the power-law and LHHW rate sub-models.

#include "exports/export_type.h"
#include "reactions/kinetics/kinetics_models.h"

VESSMOD_EXPORT_TYPE(POWERLAWRXNRATE, ZQ_POWERLAWRXNRATE)
VESSMOD_EXPORT_TYPE(LHHWRXNRATE, ZQ_LHHWRXNRATE)
