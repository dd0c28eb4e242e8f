// The one instantiation of each procedure class declared in vessel_procs.h.

#include "procedures/vessel_procs.h"

ZQ_PROC_INSTANTIATE(ZQProc_PVMQFLUX_USER)
ZQ_PROC_INSTANTIATE(ZQProc_PCHAIRX)
ZQ_PROC_INSTANTIATE(ZQProc_PMOLWEIGHTS)
ZQ_PROC_INSTANTIATE(ZQProc_PSOLSPLT)
