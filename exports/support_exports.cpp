// Exported symbols of the concentration, equilibrium-constant and heat-of-reaction sub-models.

#include "exports/export_type.h"
#include "reactions/support/support_models.h"

VESSMOD_EXPORT_TYPE(MF2CONC, ZQ_MF2CONC)
VESSMOD_EXPORT_TYPE(CALCCONC, ZQ_CALCCONC)
VESSMOD_EXPORT_TYPE(CALCKEQ, ZQ_CALCKEQ)
VESSMOD_EXPORT_TYPE(CALCDHRXN, ZQ_CALCDHRXN)
