#pragma once
// Routine bindings of the two-phase flash: the local flash parameter routine and the flash
// routines at given T and P, P and H, P and VF, T and VF, in plain and polymer form. Every
// flash routine starts from the current values of its outputs.

#include "procedures/procedure_template.h"

#define ZQ_R(NAME, DIMS) zq_args::in(NAME, DIMS, zq_args::kReal, 1)
#define ZQ_OUT(NAME, DIMS) zq_args::out(NAME, DIMS)
#define ZQ_POLYMER_INPUTS ZQ_R("ZMOMC", 0), ZQ_R("SFLOWC", 1), ZQ_R("SMOMC", 0)
#define ZQ_PHASES_OUT ZQ_OUT("Y", 1), ZQ_OUT("X", 1)
#define ZQ_ENTHALPIES_OUT ZQ_OUT("HV", 0), ZQ_OUT("HL", 0)

// ---- local flash parameters ---------------------------------------------------------------
// Refitted at the framework's pre- and post-call points; the routine may move any of its
// twelve real inputs toward the state it fitted, and those changes always reach the solver.

ZQ_PROC_CLASS(ZQProc_PFLASH2_PAR, "DE55RE_gpl2pf", "Localix", 13, 1, 3, 1, 10)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH2_PAR)
    ZQ_PROC_PRECALL
    ZQ_PROC_POSTCALL
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_POSTSET_INPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X", 1), ZQ_R("Y", 1), ZQ_R("LF", 0), ZQ_R("K", 1),
                      ZQ_R("HL", 0), ZQ_R("HV", 0), ZQ_R("RHOML", 0), ZQ_R("RHOV", 0), ZQ_R("MWL", 0), ZQ_R("MWV", 0),
                      zq_args::in("PROPDAMPING", 0, zq_args::kInteger, 0), ZQ_OUT("DSID", 0))
ZQ_PROC_END

// ---- flash routines -----------------------------------------------------------------------

ZQ_PROC_CLASS(ZQProc_PFLASH, "DE55RE_gpi2fe", "Rigorix", 3, 5, 3, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("Z", 1), ZQ_PHASES_OUT, ZQ_OUT("VF", 0), ZQ_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASHPH, "DE55RE_gpi2ph", "Rigorix", 3, 6, 3, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASHPH)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("P", 0), ZQ_R("H", 0), ZQ_R("Z", 1), ZQ_OUT("T", 0), ZQ_OUT("VF", 0), ZQ_PHASES_OUT,
                      ZQ_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASHPV, "DE55RE_gpi2pv", "Rigorix", 3, 5, 3, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASHPV)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("P", 0), ZQ_R("VF", 0), ZQ_R("Z", 1), ZQ_OUT("T", 0), ZQ_PHASES_OUT, ZQ_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASHTV, "DE55RE_gpi2tv", "Rigorix", 3, 5, 3, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASHTV)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("VF", 0), ZQ_R("Z", 1), ZQ_OUT("P", 0), ZQ_PHASES_OUT, ZQ_ENTHALPIES_OUT)
ZQ_PROC_END

// ---- polymer flash routines ---------------------------------------------------------------

ZQ_PROC_CLASS(ZQProc_PFLASHPHP, "DE55RE_gpip2ph", "Rigorix", 6, 6, 4, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASHPHP)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("P", 0), ZQ_R("H", 0), ZQ_R("Z", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("T", 0), ZQ_OUT("VF", 0),
                      ZQ_PHASES_OUT, ZQ_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASHPVP, "DE55RE_gpip2pv", "Rigorix", 6, 5, 4, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASHPVP)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("P", 0), ZQ_R("VF", 0), ZQ_R("Z", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("T", 0), ZQ_PHASES_OUT,
                      ZQ_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASHTVP, "DE55RE_gpip2tv", "Rigorix", 6, 5, 4, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASHTVP)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("VF", 0), ZQ_R("Z", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("P", 0), ZQ_PHASES_OUT,
                      ZQ_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASHP_MOL, "DE55RE_gpipfl2", "Rigorix", 6, 5, 4, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASHP_MOL)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("Z", 1), ZQ_POLYMER_INPUTS, ZQ_PHASES_OUT, ZQ_OUT("VF", 0),
                      ZQ_ENTHALPIES_OUT)
ZQ_PROC_END

#undef ZQ_R
#undef ZQ_OUT
#undef ZQ_POLYMER_INPUTS
#undef ZQ_PHASES_OUT
#undef ZQ_ENTHALPIES_OUT
