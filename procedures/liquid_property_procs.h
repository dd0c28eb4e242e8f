#pragma once
// Routine bindings of the liquid and free-water property routines: organic-liquid molar
// enthalpy and density (rigorous, polymer and local forms), local mass density and mole
// weight, free-water enthalpy and density, the water K-value between an organic liquid and
// free water, the local free-water split parameter routine and the phase-factor routine.
//
// Every real input may be written back (flag 1); the liquid number, an integer constant, never.

#include "procedures/procedure_template.h"

#define ZQ_R(NAME, DIMS) zq_args::in(NAME, DIMS, zq_args::kReal, 1)
#define ZQ_INT(NAME) zq_args::in(NAME, 0, zq_args::kInteger, 0)
#define ZQ_OUT(NAME) zq_args::out(NAME, 0)
#define ZQ_POLYMER_INPUTS ZQ_R("ZMOMC", 0), ZQ_R("SFLOWC", 1), ZQ_R("SMOMC", 0)

// ---- organic liquid -----------------------------------------------------------------------

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_LIQ, "DE55RE_gpidlhx", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTH_MOL_LIQ)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X", 1), ZQ_OUT("H"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PDENS_MOL_LIQ, "DE55RE_gpidlmx", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PDENS_MOL_LIQ)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X", 1), ZQ_OUT("RHO"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_LIQP, "DE55RE_gpipenth", "Rigorix", 6, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTH_MOL_LIQP)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("H"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PDENS_MOL_LIQP, "DE55RE_gpipden", "Rigorix", 6, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PDENS_MOL_LIQP)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("RHO"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_LIQL, "DE55RE_gpplex", "Localix", 4, 1, 1, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PENTH_MOL_LIQL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("X", 1), ZQ_R("DSID", 0), ZQ_INT("LIQUID"), ZQ_OUT("H"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PDENS_MASS_LIQL, "DE55RE_gppldx", "Localix", 3, 1, 0, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PDENS_MASS_LIQL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("DSID", 0), ZQ_INT("LIQUID"), ZQ_OUT("RHOM"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PMOLWEIGHTL, "DE55RE_gpp0wx", "Localix", 2, 1, 1, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PMOLWEIGHTL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("X", 1), ZQ_R("DSID", 0), ZQ_OUT("MW"))
ZQ_PROC_END

// ---- free water and the water K-value ---------------------------------------------------
// The rigorous free-water routines take no array yet name the component list: the routine
// finds the water component through it.

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_WAT, "DE55RE_gpidlhw", "Rigorix", 2, 1, 0, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTH_MOL_WAT)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_OUT("HL2"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PDENS_MOL_WAT, "DE55RE_gpidlmw", "Rigorix", 2, 1, 0, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PDENS_MOL_WAT)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_OUT("RHOL2"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PKLWVALUES, "DE55RE_gpiklw", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PKLWVALUES)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X1", 1), ZQ_OUT("KLW"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PKLWVALUESP, "DE55RE_gpipklw", "Rigorix", 6, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PKLWVALUESP)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X1", 1), ZQ_POLYMER_INPUTS, ZQ_OUT("KLW"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_WATL, "DE55RE_gppwex", "Localix", 2, 1, 0, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PENTH_MOL_WATL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("DSID", 0), ZQ_OUT("HL2"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PDENS_MASS_WATL, "DE55RE_gppwdx", "Localix", 2, 1, 0, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PDENS_MASS_WATL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("DSID", 0), ZQ_OUT("RHOML2"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PKLWVALUEL, "DE55RE_gppklw", "Localix", 2, 1, 0, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PKLWVALUEL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("DSID", 0), ZQ_OUT("KLW"))
ZQ_PROC_END

// ---- local free-water split parameters and the phase factor -------------------------------

// The parameter routine may move any of its inputs toward the state it fitted; those changes
// always reach the solver's variables, whatever the framework's own write-back setting.
ZQ_PROC_CLASS(ZQProc_PLWE_PAR, "DE55RE_gpllwe", "Localix", 13, 1, 1, 1, 10)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PLWE_PAR)
    ZQ_PROC_PRECALL
    ZQ_PROC_POSTCALL
    ZQ_PROC_POSTSET_INPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0), ZQ_R("P", 0), ZQ_R("X1", 1), ZQ_R("LF1", 0), ZQ_R("LF2", 0), ZQ_R("KLW", 0),
                      ZQ_R("HL1", 0), ZQ_R("HL2", 0), ZQ_R("RHOML1", 0), ZQ_R("RHOML2", 0), ZQ_R("RHOL1", 0),
                      ZQ_R("RHOL2", 0), ZQ_R("MWL1", 0), ZQ_OUT("DSID"))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PPHASEFAC, "DE55RE_spphasef", "Thermix", 2, 1, 0, 1, 20)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PPHASEFAC)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("LF", 0), ZQ_R("LFACTOR", 0), ZQ_OUT("ZFACTOR"))
ZQ_PROC_END

#undef ZQ_R
#undef ZQ_INT
#undef ZQ_OUT
#undef ZQ_POLYMER_INPUTS
