// The one instantiation of each procedure class declared in kinetics_procs.h.

#include "procedures/kinetics_procs.h"

ZQ_PROC_INSTANTIATE(ZQProc_PPOW)
ZQ_PROC_INSTANTIATE(ZQProc_PSOLMODE)
ZQ_PROC_INSTANTIATE(ZQProc_PPH)
ZQ_PROC_INSTANTIATE(ZQProc_PVAP_PRESSURES)
