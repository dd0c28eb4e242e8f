#pragma once
// Routine bindings that every flash sub-model shares: the three-phase flash routines at given
// T and P, P and H, P and VF, T and VF (key-component and polymer forms), the local
// three-phase flash parameter routine, the K-value routines (rigorous, local and polymer) and
// the equilibrium relation y = K x (plain, local, polymer and Murphree forms).
//
// Argument names are the members of the first model that binds each class.

#include "procedures/procedure_template.h"

#define ZQ_R(NAME, DIMS) zq_args::in(NAME, DIMS, zq_args::kReal, 1)
// A real input that is never written back (a lock term or a parameter set).
#define ZQ_KEPT_R(NAME) zq_args::in(NAME, 0, zq_args::kReal, 0)
#define ZQ_INT(NAME) zq_args::in(NAME, 0, zq_args::kInteger, 0)
#define ZQ_TEXT(NAME) zq_args::in(NAME, 0, zq_args::kText, 0)
#define ZQ_OUT(NAME, DIMS) zq_args::out(NAME, DIMS)
#define ZQ_POLYMER_INPUTS ZQ_R("ZMOMC", 0), ZQ_R("SFLOWC", 1), ZQ_R("SMOMC", 0)
// The key-component form steers the routine with three texts; the key-component names over
// "0" and the key components are handed back like any flagged input.
#define ZQ_KEY_INPUTS ZQ_TEXT("RIGOR"), ZQ_TEXT("LIQIDMETHOD"), zq_args::in("KEYCOMPSA", 1, zq_args::kText, 1)
#define ZQ_PHASES_OUT ZQ_OUT("Y", 1), ZQ_OUT("X1", 1), ZQ_OUT("X2", 1)
#define ZQ_LIQUID2_AND_ENTHALPIES_OUT ZQ_OUT("LF2", 0), ZQ_OUT("HV", 0), ZQ_OUT("HL1", 0), ZQ_OUT("HL2", 0)

// ---- three-phase flash routines --------------------------------------------------------
// The key-component forms always start the routine from the current values of their outputs.

ZQ_PROC_CLASS(ZQProc_PFLASH3KC, "DE55RE_gpi3fhkc", "Rigorix", 6, 8, 5, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3KC)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("Z", 1), ZQ_KEY_INPUTS, ZQ_PHASES_OUT, ZQ_OUT("VF", 0),
                      ZQ_LIQUID2_AND_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASH3P_MOL, "DE55RE_gpipfl3", "Rigorix", 6, 8, 5, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3P_MOL)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("Z", 1), ZQ_POLYMER_INPUTS, ZQ_PHASES_OUT, ZQ_OUT("VF", 0),
                      ZQ_LIQUID2_AND_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASH3PHKC, "DE55RE_gpi3phkc", "Rigorix", 6, 9, 5, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3PHKC)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("P", 0), ZQ_R("H", 0), ZQ_R("Z", 1), ZQ_KEY_INPUTS, ZQ_OUT("T", 0), ZQ_OUT("VF", 0),
                      ZQ_PHASES_OUT, ZQ_LIQUID2_AND_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASH3PHP, "DE55RE_gpip3ph", "Rigorix", 6, 9, 5, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3PHP)
    ZQ_PROC_ARGUMENTS(ZQ_R("P", 0), ZQ_R("H", 0), ZQ_R("Z", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("T", 0), ZQ_OUT("VF", 0),
                      ZQ_PHASES_OUT, ZQ_LIQUID2_AND_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASH3PVKC, "DE55RE_gpi3pvkc", "Rigorix", 6, 8, 5, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3PVKC)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("P", 0), ZQ_R("VF", 0), ZQ_R("Z", 1), ZQ_KEY_INPUTS, ZQ_OUT("T", 0), ZQ_PHASES_OUT,
                      ZQ_LIQUID2_AND_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASH3PVP, "DE55RE_gpip3pv", "Rigorix", 6, 8, 5, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3PVP)
    ZQ_PROC_ARGUMENTS(ZQ_R("P", 0), ZQ_R("VF", 0), ZQ_R("Z", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("T", 0), ZQ_PHASES_OUT,
                      ZQ_LIQUID2_AND_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASH3TVKC, "DE55RE_gpi3tvkc", "Rigorix", 6, 8, 5, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3TVKC)
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("VF", 0), ZQ_R("Z", 1), ZQ_KEY_INPUTS, ZQ_OUT("P", 0), ZQ_PHASES_OUT,
                      ZQ_LIQUID2_AND_ENTHALPIES_OUT)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PFLASH3TVP, "DE55RE_gpip3tv", "Rigorix", 6, 8, 5, 2, 100)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3TVP)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("VF", 0), ZQ_R("Z", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("P", 0), ZQ_PHASES_OUT,
                      ZQ_LIQUID2_AND_ENTHALPIES_OUT)
ZQ_PROC_END

// ---- local three-phase flash parameters ---------------------------------------------------
// The routine refits its parameter set at the framework's pre- and post-call points, starts
// from the current DSID and locks, and may move any of its twenty real inputs toward the
// state it fitted: those changes always reach the solver's variables.

ZQ_PROC_CLASS(ZQProc_PFLASH3KC_PAR, "DE55RE_gpl3pfkc", "Localix", 23, 3, 6, 1, 25)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PFLASH3KC_PAR)
    ZQ_PROC_PRECALL
    ZQ_PROC_POSTCALL
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_POSTSET_INPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X1", 1), ZQ_R("X2", 1), ZQ_R("Y", 1), ZQ_R("LF1", 0),
                      ZQ_R("LF2", 0), ZQ_R("K1", 1), ZQ_R("K2", 1), ZQ_R("HL1", 0), ZQ_R("HL2", 0), ZQ_R("HV", 0),
                      ZQ_R("RHOML1", 0), ZQ_R("RHOML2", 0), ZQ_R("RHOL1", 0), ZQ_R("RHOL2", 0), ZQ_R("RHOV", 0),
                      ZQ_R("MWL1", 0), ZQ_R("MWL2", 0), ZQ_R("MWV", 0), ZQ_INT("PROPDAMPING"), ZQ_TEXT("LIQIDMETHOD"),
                      zq_args::in("KEYCOMPSA", 1, zq_args::kText, 1), ZQ_OUT("DSID", 0), ZQ_OUT("LOCK1", 0),
                      ZQ_OUT("LOCK2", 0))
ZQ_PROC_END

// ---- K-values of one liquid -------------------------------------------------------------

ZQ_PROC_CLASS(ZQProc_PKVALUES, "DE55RE_gpid0kx", "Rigorix", 4, 1, 3, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PKVALUES)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X1", 1), ZQ_R("Y", 1), ZQ_OUT("K1", 1))
ZQ_PROC_END

// The local form reads the components from its parameter set: it names no component list.
ZQ_PROC_CLASS(ZQProc_PKVALUESL, "DE55RE_gpp0kx", "Localix", 4, 1, 1, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PKVALUESL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("DSID", 0), ZQ_INT("LIQUID"), ZQ_OUT("K1", 1))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PKVALUESP_MOL, "DE55RE_gpipkvl", "Rigorix", 7, 1, 4, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PKVALUESP_MOL)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X1", 1), ZQ_POLYMER_INPUTS, ZQ_R("Y", 1), ZQ_OUT("K1", 1))
ZQ_PROC_END

// ---- the equilibrium relation y = K x -----------------------------------------------------
// Each returns its residuals into RESID, which the callers fix at zero. The lock term of the
// liquid, the valid-phases text, the component name, the parameter set and the liquid number
// are never written back.

#define ZQ_YKX_INPUTS ZQ_R("Y", 1), ZQ_R("X1", 1), ZQ_R("EFF1", 1), ZQ_KEPT_R("LOCK1")
#define ZQ_YKX_LOCAL_INPUTS ZQ_R("Y", 0), ZQ_R("X1", 0), ZQ_R("EFF1", 0), ZQ_KEPT_R("LOCK1")
#define ZQ_YKX_LOCAL_TAIL ZQ_TEXT("COMPONENT"), ZQ_KEPT_R("DSID"), ZQ_INT("LIQUID"), ZQ_OUT("RESID", 0)

ZQ_PROC_CLASS(ZQProc_PYKX, "DE55RE_spykxD", "Localix", 7, 1, 4, 1, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PYKX)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_YKX_INPUTS, ZQ_R("T", 0), ZQ_R("P", 0), ZQ_TEXT("VALIDPHASES"), ZQ_OUT("RESID", 1))
ZQ_PROC_END

// One object per component.
ZQ_PROC_CLASS(ZQProc_PYKXL, "DE55RE_spykxl", "Localix", 9, 1, 0, 1, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PYKXL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_YKX_LOCAL_INPUTS, ZQ_R("T", 0), ZQ_R("P", 0), ZQ_YKX_LOCAL_TAIL)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PYKXP, "DE55RE_spykxp", "Rigorix", 10, 1, 5, 1, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PYKXP)
    ZQ_PROC_ARGUMENTS(ZQ_YKX_INPUTS, ZQ_R("T", 0), ZQ_R("P", 0), ZQ_POLYMER_INPUTS, ZQ_TEXT("VALIDPHASES"),
                      ZQ_OUT("RESID", 1))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PYKX_MURPHREE, "DE55RE_spykx_murphreeD", "Localix", 8, 1, 5, 1, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PYKX_MURPHREE)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_YKX_INPUTS, ZQ_R("YIN", 1), ZQ_R("T", 0), ZQ_R("P", 0), ZQ_TEXT("VALIDPHASES"),
                      ZQ_OUT("RESID", 1))
ZQ_PROC_END

// One object per component.
ZQ_PROC_CLASS(ZQProc_PYKX_MURPHREEL, "DE55RE_spykx_murphreel", "Localix", 10, 1, 0, 1, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PYKX_MURPHREEL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_YKX_LOCAL_INPUTS, ZQ_R("YIN", 0), ZQ_R("T", 0), ZQ_R("P", 0), ZQ_YKX_LOCAL_TAIL)
ZQ_PROC_END

#undef ZQ_R
#undef ZQ_KEPT_R
#undef ZQ_INT
#undef ZQ_TEXT
#undef ZQ_OUT
#undef ZQ_POLYMER_INPUTS
#undef ZQ_KEY_INPUTS
#undef ZQ_PHASES_OUT
#undef ZQ_LIQUID2_AND_ENTHALPIES_OUT
#undef ZQ_YKX_INPUTS
#undef ZQ_YKX_LOCAL_INPUTS
#undef ZQ_YKX_LOCAL_TAIL
