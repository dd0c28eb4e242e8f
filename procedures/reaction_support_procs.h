#pragma once
// Routine bindings of the reaction support sub-models: the liquid activity and the liquid and
// vapour fugacity coefficients of every component (concentration converter, equilibrium and
// custom rate models), and the ideal-gas Gibbs energies and the electrolyte equilibrium
// constant of the equilibrium-constant sub-model. Every argument is real and every input may
// be written back.

#include "procedures/procedure_template.h"

#define ZQ_R(NAME, DIMS) zq_args::in(NAME, DIMS, zq_args::kReal, 1)
#define ZQ_OUT(NAME, DIMS) zq_args::out(NAME, DIMS)

// ---- coefficients over the component list, from T, P and the composition ------------------

ZQ_PROC_CLASS(ZQProc_PACT_COEFF_LIQ, "DE55RE_gpilax", "Rigorix", 3, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PACT_COEFF_LIQ)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("Z", 1), ZQ_OUT("GAMMA", 1))
ZQ_PROC_END

// The fugacity pair returns its derivatives: residual and Jacobian requests are one call type.
ZQ_PROC_CLASS(ZQProc_PFUGA_LIQ, "DE55RE_gpidlfu", "Rigorix", 3, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFUGA_LIQ)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("Z", 1), ZQ_OUT("FUGA_COEFF_LIQ", 1))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFUGA_VAP, "DE55RE_gpidvfu", "Rigorix", 3, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFUGA_VAP)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("Z", 1), ZQ_OUT("FUGA_COEFF_VAP", 1))
ZQ_PROC_END

// ---- the rigorous equilibrium constant ----------------------------------------------------

ZQ_PROC_CLASS(ZQProc_PGIBBS_MOL_IDLGAS, "DE55RE_gpizgx_idlgas", "Rigorix", 2, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PGIBBS_MOL_IDLGAS)
    ZQ_PROC_ARGUMENTS(ZQ_R("TEQ", 0), ZQ_R("ZEQ", 1), ZQ_OUT("G_0", 1))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PKEQ_ELEC, "DE55RE_gpikeq_elec", "Rigorix", 2, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PKEQ_ELEC)
    ZQ_PROC_ARGUMENTS(ZQ_R("TEQ", 0), ZQ_R("STOIC_COEF", 1), ZQ_OUT("KEQ", 0))
ZQ_PROC_END

#undef ZQ_R
#undef ZQ_OUT
