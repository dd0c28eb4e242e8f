// The vessel's entry points, the library's only ones without a type prefix: Factory,
// PropertyInfo, _Compatibility and _JacData.

#include "exports/export_type.h"
#include "vessel/vessmod.h"

VESSMOD_EXPORT_TYPE(, ZQ_VESSMOD)
