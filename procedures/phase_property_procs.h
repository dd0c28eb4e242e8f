/*
 * Declares one final procedure class per ZQ_PROC_CLASS row. Each row ties a routine name and
 * library to a fixed argument table through ZQ_ProcedureTemplate. The rows differ in whether they
 * take a component list, return their own derivatives, run pre- and post-calls, or preset their
 * outputs. The classes are only declared here, so each needs ZQ_PROC_INSTANTIATE in exactly one
 * source file before it can be linked.
 */
#pragma once
// Routine bindings of the phase property routines: vapour molar density and enthalpy
// (rigorous, local-model and polymer forms), mixture mole weight, the local vapour and liquid
// parameter routines, and solid molar density and enthalpy. Every argument is real.

#include "procedures/procedure_template.h"

// A real input with DIMS dimensions. WB 1 marks it for write-back and 0 does not; WriteBackFlag is
// true only for 1. The solid density row passes 0 for T and P.
#define ZQ_R(NAME, DIMS, WB) zq_args::in(NAME, DIMS, zq_args::kReal, WB)
// An output gets write-back -1 and the real kind. checkTable requires every output to follow all
// the inputs.
#define ZQ_OUT(NAME, DIMS) zq_args::out(NAME, DIMS)

// The numbers after the library are inputs, outputs, total argument dimensions, routine level and
// mode. Here T, P and Y go in, RHO comes out, and Y supplies the single dimension. Level 1 or 2
// picks the 14-argument routine form and 4 the 16-argument one. The polymer rows count Y and
// SFLOWC as 2 dimensions.
ZQ_PROC_CLASS(ZQProc_PDENS_MOL_VAP, "DE55RE_gpidvmx", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PDENS_MOL_VAP)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("Y", 1, 1), ZQ_OUT("RHO", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PDENS_MOL_VAPL, "DE55RE_gppvmx", "Localix", 3, 1, 0, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PDENS_MOL_VAPL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("DSID", 0, 1), ZQ_OUT("RHO", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PDENS_MOL_VAPP, "DE55RE_gpipdenv", "Rigorix", 6, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PDENS_MOL_VAPP)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("Y", 1, 1), ZQ_R("ZMOMC", 0, 1), ZQ_R("SFLOWC", 1, 1),
                      ZQ_R("SMOMC", 0, 1), ZQ_OUT("RHO", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_VAP, "DE55RE_gpidvhx", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTH_MOL_VAP)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("Y", 1, 1), ZQ_OUT("H", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_VAPL, "DE55RE_gppvex", "Localix", 4, 1, 1, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_PENTH_MOL_VAPL)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("Y", 1, 1), ZQ_R("DSID", 0, 1), ZQ_OUT("H", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_VAPP, "DE55RE_gpipenthv", "Rigorix", 6, 1, 2, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTH_MOL_VAPP)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("Y", 1, 1), ZQ_R("ZMOMC", 0, 1), ZQ_R("SFLOWC", 1, 1),
                      ZQ_R("SMOMC", 0, 1), ZQ_OUT("H", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PMOLWEIGHT, "DE55RE_gpi0wx", "Rigorix", 1, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PMOLWEIGHT)
    ZQ_PROC_ARGUMENTS(ZQ_R("Y", 1, 1), ZQ_OUT("MW", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PVAPOR_PAR, "DE55RE_gplvpr", "Localix", 3, 1, 1, 1, 5)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PVAPOR_PAR)
    ZQ_PROC_PRECALL
    ZQ_PROC_POSTCALL
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("Y", 1, 1), ZQ_OUT("DSID", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PDENS_MOL_SOL_PK, "DE55RE_gpismx", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PDENS_MOL_SOL_PK)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 0), ZQ_R("P", 0, 0), ZQ_R("X", 1, 1), ZQ_OUT("RHO", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTH_MOL_SOL_PK, "DE55RE_gpisex", "Rigorix", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTH_MOL_SOL_PK)
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("X", 1, 1), ZQ_OUT("H", 0))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PLIQUID_PAR, "DE55RE_gpllpr", "Localix", 3, 1, 1, 1, 5)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PLIQUID_PAR)
    ZQ_PROC_PRECALL
    ZQ_PROC_POSTCALL
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(ZQ_R("T", 0, 1), ZQ_R("P", 0, 1), ZQ_R("X", 1, 1), ZQ_OUT("DSID", 0))
ZQ_PROC_END

#undef ZQ_R
#undef ZQ_OUT
