// Exported symbols of the generalised-LHHW adsorption and rate models and of the equilibrium
// rate model.

#include "exports/export_type.h"
#include "reactions/kinetics/kinetics_models.h"

VESSMOD_EXPORT_TYPE(GLHHWCLSDIST, ZQ_GLHHWCLSDIST)
VESSMOD_EXPORT_TYPE(GLHHWRXNRATE, ZQ_GLHHWRXNRATE)
VESSMOD_EXPORT_TYPE(EQUILRXNRATE, ZQ_EQUILRXNRATE)
