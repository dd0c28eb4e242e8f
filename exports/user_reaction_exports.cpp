// Exported symbols of the user-kinetics bridge.

#include "exports/export_type.h"
#include "reactions/kinetics/user_reaction.h"

VESSMOD_EXPORT_TYPE(USERREACTION, ZQ_USERREACTION)
