// The one instantiation of each procedure class declared in reaction_support_procs.h.

#include "procedures/reaction_support_procs.h"

ZQ_PROC_INSTANTIATE(ZQProc_PACT_COEFF_LIQ)
ZQ_PROC_INSTANTIATE(ZQProc_PFUGA_LIQ)
ZQ_PROC_INSTANTIATE(ZQProc_PFUGA_VAP)
ZQ_PROC_INSTANTIATE(ZQProc_PGIBBS_MOL_IDLGAS)
ZQ_PROC_INSTANTIATE(ZQProc_PKEQ_ELEC)
