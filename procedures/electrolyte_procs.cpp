// The one instantiation of each procedure class declared in electrolyte_procs.h.

#include "procedures/electrolyte_procs.h"

ZQ_PROC_INSTANTIATE(ZQProc_PENTR_MOL_LIQ)
ZQ_PROC_INSTANTIATE(ZQProc_PENTR_MOL_SOL)
ZQ_PROC_INSTANTIATE(ZQProc_PENTR_MOL_VAP)
ZQ_PROC_INSTANTIATE(ZQProc_PEQRESID)
ZQ_PROC_INSTANTIATE(ZQProc_PSALTRESID)
