#pragma once
// Routine bindings of the electrolyte flash: the molar entropy of its liquid, of one salt
// phase and of its vapour, and the residual of one chemistry reaction in its equilibrium and
// its salt-saturation form. Every input may be written back; the chemistry's component types
// and stoichiometry are parameters, so they are packed but never written and get no column.

#include "procedures/procedure_template.h"

#define ZQ_R(NAME, DIMS) zq_args::in(NAME, DIMS, zq_args::kReal, 1)
#define ZQ_OUT(NAME) zq_args::out(NAME, 0)
// T, P, the liquid composition over the flash's list, the component types over the
// chemistry's list (40-character texts) and one row of the stoichiometry over the flash's list.
#define ZQ_REACTION_INPUTS \
    ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X", 1), zq_args::in("CTYPE", 1, zq_args::kText, 1), ZQ_R("STOIC", 1)

// The liquid and vapour entropies return their derivatives.
ZQ_PROC_CLASS(ZQProc_PENTR_MOL_LIQ, "DE55RE_gpidlsx", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTR_MOL_LIQ)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X", 1), ZQ_OUT("SL"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTR_MOL_SOL, "DE55RE_gpissx", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTR_MOL_SOL)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("W", 1), ZQ_OUT("SS"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTR_MOL_VAP, "DE55RE_gpidvsx", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTR_MOL_VAP)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("Y", 1), ZQ_OUT("SV"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PEQRESID, "DE55RE_gppEqResid", "Rigorix", 5, 1, 3, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PEQRESID)
    ZQ_PROC_ARGUMENTS(ZQ_REACTION_INPUTS, ZQ_OUT("EQRESID"))
ZQ_PROC_END

// The salt-saturation form adds the salt's slack factor.
ZQ_PROC_CLASS(ZQProc_PSALTRESID, "DE55RE_gppSaltResid", "Rigorix", 6, 1, 3, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PSALTRESID)
    ZQ_PROC_ARGUMENTS(ZQ_REACTION_INPUTS, ZQ_R("SFACTOR", 0), ZQ_OUT("EQRESID"))
ZQ_PROC_END

#undef ZQ_R
#undef ZQ_OUT
#undef ZQ_REACTION_INPUTS
