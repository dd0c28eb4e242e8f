#pragma once
// Routine bindings of the vessel's own routines: the user-written heat-flux routine, the
// overflow characteristic of the vapour and the liquid side, the component mole weights and
// the split of a mixture into its solid (salt) part and the rest.

#include "procedures/procedure_template.h"

#define ZQ_R(NAME, DIMS, WB) zq_args::in(NAME, DIMS, zq_args::kReal, WB)
#define ZQ_OUT(NAME, DIMS) zq_args::out(NAME, DIMS)

// The vessel's state, the user's integer and real parameters and the workspace sizes in;
// the heating duty and the profile values out. Called once more after each step.
ZQ_PROC_CLASS(ZQProc_PVMQFLUX_USER, "DE55RE_spvmqflux_user", "Transix", 18, 2, 4, 2, 50)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PVMQFLUX_USER)
    ZQ_PROC_POSTCALL
    ZQ_PROC_ARGUMENTS(zq_args::in("BLOCKID", 0, zq_args::kText, 1), ZQ_R("T", 0, 1), ZQ_R("P", 0, 1),
                      ZQ_R("Z", 1, 1), ZQ_R("M", 0, 1), ZQ_R("VF", 0, 1), ZQ_R("BETA", 0, 1), ZQ_R("RHOM", 0, 1),
                      ZQ_R("HM", 0, 1), ZQ_R("MW", 0, 1), ZQ_R("VV", 0, 1), ZQ_R("VL", 0, 1), ZQ_R("VS", 0, 1),
                      ZQ_R("T_HRS", 0, 1), ZQ_R("QINTPARM", 1, 1), ZQ_R("QRELPARM", 1, 1),
                      zq_args::in("NIQWK", 0, zq_args::kInteger, 1), zq_args::in("NRQWK", 0, zq_args::kInteger, 1),
                      ZQ_OUT("Q", 0), ZQ_OUT("PROFVAL", 1))
ZQ_PROC_END

// One class for both sides; a name "A|B" is the vapour side's member, then the liquid side's.
// The first input is the real constant 1.0 and the last the side (integer 0 vapour, 1 liquid).
ZQ_PROC_CLASS(ZQProc_PCHAIRX, "DE55RE_spchrx", "Thermix", 8, 2, 0, 1, 5)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PCHAIRX)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("1.0", 0, 0), ZQ_R("P|VL", 0, 1), ZQ_R("F_MAX", 0, 1), ZQ_R("P_MIN|V_HEEL", 0, 1),
                      ZQ_R("P_MAX|V", 0, 0), ZQ_R("DEL_PL|DEL_VL", 0, 1), ZQ_R("DEL_PU|DEL_VU", 0, 1),
                      zq_args::in("SIDE", 0, zq_args::kInteger, 0), ZQ_OUT("AV_V|AV_L", 0),
                      ZQ_OUT("FV_OVER|FL_OVER", 0))
ZQ_PROC_END

// No input: the routine runs at every request.
ZQ_PROC_CLASS(ZQProc_PMOLWEIGHTS, "DE55RE_gpizw0", "Rigorix", 0, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PMOLWEIGHTS)
    ZQ_PROC_ARGUMENTS(ZQ_OUT("MWC", 1))
ZQ_PROC_END

// The composition and the logical switch INCLSALTS (kind 3, carried as an integer) in; the
// solid and the moisture composition and the solid fraction out.
ZQ_PROC_CLASS(ZQProc_PSOLSPLT, "DE55RE_sasolsplt", "Rigorix", 2, 3, 3, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PSOLSPLT)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("Z", 1, 1), zq_args::in("INCLSALTS", 0, zq_args::kInteger3, 1), ZQ_OUT("ZS", 1),
                      ZQ_OUT("ZM", 1), ZQ_OUT("SF", 0))
ZQ_PROC_END

#undef ZQ_R
#undef ZQ_OUT
