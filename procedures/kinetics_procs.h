#pragma once
// Routine bindings of the rate sub-models: the power term of one component's driving force
// (the one routine of the 16-argument form), the solution mode that switches the equilibrium
// rate model between its steady-state and dynamic equations, and the pH of a liquid and the
// vapour pressures of the custom rate model.

#include "procedures/procedure_template.h"

#define ZQ_R(NAME, DIMS, WB) zq_args::in(NAME, DIMS, zq_args::kReal, WB)
#define ZQ_OUT(NAME, DIMS) zq_args::out(NAME, DIMS)

// Concentration in user units, its exponent and the configuration's smoothing floor EPSPOW;
// none of them is ever written back. No component list.
ZQ_PROC_CLASS(ZQProc_PPOW, "EQX13_spPow", "Thermix", 3, 1, 0, 4, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PPOW)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("CONCUSER", 0, 0), ZQ_R("EXPONENT", 0, 0), ZQ_R("EPSPOW", 0, 0),
                      ZQ_OUT("COMPDRVFORCETERM", 0))
ZQ_PROC_END

// No inputs, so the routine runs at every request. The library is named in lower case.
ZQ_PROC_CLASS(ZQProc_PSOLMODE, "DE55RE_spsolmod", "thermix", 0, 1, 0, 2, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PSOLMODE)
    ZQ_PROC_ARGUMENTS(ZQ_OUT("SOLMODE", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PPH, "DE55RE_gpiph", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PPH)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("X", 1, 1), ZQ_OUT("PH_L", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PVAP_PRESSURES, "DE55RE_gpizp0", "Rigorix", 1, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PVAP_PRESSURES)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_OUT("PSAT", 1))
ZQ_PROC_END

#undef ZQ_R
#undef ZQ_OUT
