// Exports that a host must refuse: a library built for another framework version, types with
// compatibility data but no factory or the other way round, a factory that fails, and names
// that differ only in letter case.

#include "eqxcore/export.h"

class ZQ_Container;

EQX_EXPORT_C const int _CompatibilityOLDTYPE[2] = {5, 0};
EQX_EXPORT_C ZQ_Container* OLDTYPEFactory() { return nullptr; }

EQX_EXPORT_C const int _CompatibilityMINORTYPE[2] = {6, 1};
EQX_EXPORT_C ZQ_Container* MINORTYPEFactory() { return nullptr; }

EQX_EXPORT_C ZQ_Container* NOCOMPATFactory() { return nullptr; }

EQX_EXPORT_C const int _CompatibilityNOFACTORY[2] = {6, 0};

EQX_EXPORT_C const int _CompatibilityNULLBLOCK[2] = {6, 0};
EQX_EXPORT_C ZQ_Container* NULLBLOCKFactory() { return nullptr; }

// Compatibility data shorter than the two integers a host reads.
EQX_EXPORT_C const int _CompatibilitySHORTTYPE[1] = {6};
EQX_EXPORT_C ZQ_Container* SHORTTYPEFactory() { return nullptr; }

// Two types whose names differ only in letter case: a name matching both is neither.
EQX_EXPORT_C const int _CompatibilityTWINTYPE[2] = {6, 0};
EQX_EXPORT_C ZQ_Container* TWINTYPEFactory() { return nullptr; }
EQX_EXPORT_C const int _CompatibilityTwinType[2] = {6, 0};
EQX_EXPORT_C ZQ_Container* TwinTypeFactory() { return nullptr; }
