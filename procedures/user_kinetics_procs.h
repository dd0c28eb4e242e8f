/*
 * Each ZQ_PROC_CLASS binds one routine name to an argument list built from the macros below, so
 * the rate forms differ mainly in their head and, for PTRCKUSER, in what replaces the tail. In
 * this file, the first count after the group name equals the number of inputs, the second the
 * number of outputs, and the third the sum of all argument dimensions. For PVMUSR that is 5 + 15 +
 * 3 = 23 inputs and one output, with dimensions 1 (Z) + 6 (common block, COEF counting 2) + 1
 * (RATE) = 8. Every rate class but PTRCKUSER carries ZQ_PROC_POSTCALL. The macros are undefined at
 * the end so they do not reach the files that include this header.
 */
#pragma once
// Routine bindings of user-written kinetics routines, one per calling convention of the host
// block types, and of the per-component molar enthalpy routine. A rate routine's arguments
// are a head particular to the block type, a common block and a tail; its one output is the
// vector of component reaction rates. Every rate input is written back.

#include "procedures/procedure_template.h"

// Fixes the last argument of zq_args::in at 1 for every rate input. PENTH_MOLAR bypasses it to
// pass 0 for its three scalar inputs.
#define ZQ_I(NAME, DIMS, KIND) zq_args::in(NAME, DIMS, zq_args::KIND, 1)

// Head of the stirred-tank forms with one composition.
#define ZQ_TANK_HEAD                                                                                       \
    ZQ_I("BLOCKID", 0, kText), ZQ_I("RXID", 0, kText), ZQ_I("IVALIDPHASES", 0, kInteger),                  \
        ZQ_I("PROPCALC", 0, kReal), ZQ_I("V", 0, kReal), ZQ_I("V_REAC_FR", 0, kReal), ZQ_I("T", 0, kReal), \
        ZQ_I("P", 0, kReal), ZQ_I("Z", 1, kReal)

// Fifteen inputs shared by every rate form, always placed after the head and any extra
// compositions. COEF is the only two-dimensional argument, and the six integer members are
// scalars.
#define ZQ_COMMON_BLOCK                                                                                          \
    ZQ_I("F", 0, kReal), ZQ_I("COEF", 2, kReal), ZQ_I("DBLKINT", 1, kReal), ZQ_I("DBLKREAL", 1, kReal),         \
        ZQ_I("INTWORK", 0, kInteger), ZQ_I("RELWORK", 0, kInteger), ZQ_I("USERV", 0, kInteger),                 \
        ZQ_I("DRINT", 1, kReal), ZQ_I("DRREAL", 1, kReal), ZQ_I("INTWRK", 0, kInteger),                         \
        ZQ_I("RELWRK", 0, kInteger), ZQ_I("NRTY", 0, kInteger), ZQ_I("BETA", 0, kReal), ZQ_I("VF", 0, kReal), \
        ZQ_I("LF", 0, kReal)

// Ends the inputs of every rate form except PTRCKUSER, which closes instead with its six DISTI_
// and DISTR_ inputs.
#define ZQ_TAIL ZQ_I("VV", 0, kReal), ZQ_I("VL", 0, kReal), ZQ_I("UOM", 0, kInteger)
// The single output, one-dimensional over the component list and always last. Outputs take neither
// a kind nor a write-back flag.
#define ZQ_RATE zq_args::out("RATE", 1)

// Unlike the tank head, this form has no IVALIDPHASES, PROPCALC, V or V_REAC_FR between RXID and
// T, hence 23 inputs against PRKUSR1's 27.
ZQ_PROC_CLASS(ZQProc_PVMUSR, "DE55RE_spvmusr", "Transix", 23, 1, 8, 2, 50)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PVMUSR)
    ZQ_PROC_POSTCALL
    ZQ_PROC_ARGUMENTS(ZQ_I("BLOCKID", 0, kText), ZQ_I("RXID", 0, kText), ZQ_I("T", 0, kReal), ZQ_I("P", 0, kReal),
                      ZQ_I("Z", 1, kReal), ZQ_COMMON_BLOCK, ZQ_TAIL, ZQ_RATE)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PENTH_MOLAR, "DE55RE_spenth_molar", "Transix", 3, 1, 1, 1, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PENTH_MOLAR)
    ZQ_PROC_ARGUMENTS(zq_args::in("T_STD", 0, zq_args::kReal, 0), zq_args::in("P_STD", 0, zq_args::kReal, 0),
                      zq_args::in("PHASE", 0, zq_args::kInteger, 0), zq_args::out("H", 1))
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PTRCKUSER, "DE55RE_sptrckuser", "Transix", 28, 1, 8, 1, 50)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PTRCKUSER)
    ZQ_PROC_ARGUMENTS(ZQ_I("STAGENUMBER", 0, kInteger), ZQ_I("BLOCKID", 0, kText), ZQ_I("RXID", 0, kText),
                      ZQ_I("V", 0, kReal), ZQ_I("T", 0, kReal), ZQ_I("P", 0, kReal), ZQ_I("Z", 1, kReal),
                      ZQ_COMMON_BLOCK, ZQ_I("DISTI_IHLBAS", 0, kInteger), ZQ_I("DISTI_IHVBAS", 0, kInteger),
                      ZQ_I("DISTR_HLDLIQ", 0, kReal), ZQ_I("DISTR_HLDVAP", 0, kReal), ZQ_I("DISTR_TIMLIQ", 0, kReal),
                      ZQ_I("DISTR_TIMVAP", 0, kReal), ZQ_RATE)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PRKUSR1, "DE55RE_sprkusr1", "Transix", 27, 1, 8, 1, 50)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PRKUSR1)
    ZQ_PROC_POSTCALL
    ZQ_PROC_ARGUMENTS(ZQ_TANK_HEAD, ZQ_COMMON_BLOCK, ZQ_TAIL, ZQ_RATE)
ZQ_PROC_END

// The two compositions after Z are X1, X2 (liquid-liquid) or Y, X (vapour-liquid).
ZQ_PROC_CLASS(ZQProc_PRKUSR2, "DE55RE_sprkusr2", "Transix", 29, 1, 10, 1, 50)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PRKUSR2)
    ZQ_PROC_POSTCALL
    ZQ_PROC_ARGUMENTS(ZQ_TANK_HEAD, ZQ_I("X1|Y", 1, kReal), ZQ_I("X2|X", 1, kReal), ZQ_COMMON_BLOCK, ZQ_TAIL, ZQ_RATE)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PRKUSR3, "DE55RE_sprkusr3", "Transix", 30, 1, 11, 1, 50)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PRKUSR3)
    ZQ_PROC_POSTCALL
    ZQ_PROC_ARGUMENTS(ZQ_TANK_HEAD, ZQ_I("Y", 1, kReal), ZQ_I("X1", 1, kReal), ZQ_I("X2", 1, kReal), ZQ_COMMON_BLOCK,
                      ZQ_TAIL, ZQ_RATE)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PRKUSR, "DE55RE_sprkusr", "Transix", 25, 1, 8, 1, 50)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PRKUSR)
    ZQ_PROC_POSTCALL
    ZQ_PROC_ARGUMENTS(ZQ_I("BLOCKID", 0, kText), ZQ_I("RXID", 0, kText), ZQ_I("V", 0, kReal),
                      ZQ_I("V_REAC_FR", 0, kReal), ZQ_I("T", 0, kReal), ZQ_I("P", 0, kReal), ZQ_I("Z", 1, kReal),
                      ZQ_COMMON_BLOCK, ZQ_TAIL, ZQ_RATE)
ZQ_PROC_END

ZQ_PROC_CLASS(ZQProc_PTXUSR, "DE55RE_sptxusr", "Transix", 32, 1, 8, 2, 50)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_PTXUSR)
    ZQ_PROC_POSTCALL
    ZQ_PROC_ARGUMENTS(ZQ_I("BLOCKID", 0, kText), ZQ_I("RXID", 0, kText), ZQ_I("NCTYPE", 0, kInteger),
                      ZQ_I("NTUBE", 0, kReal), ZQ_I("L", 0, kReal), ZQ_I("EL", 0, kReal), ZQ_I("XCURR", 0, kReal),
                      ZQ_I("DIAM", 0, kReal), ZQ_I("VOIDAGE", 0, kReal), ZQ_I("RHOM_CAT", 0, kReal),
                      ZQ_I("TCOOL", 0, kReal), ZQ_I("T", 0, kReal), ZQ_I("P", 0, kReal), ZQ_I("Z", 1, kReal),
                      ZQ_COMMON_BLOCK, ZQ_TAIL, ZQ_RATE)
ZQ_PROC_END

#undef ZQ_I
#undef ZQ_TANK_HEAD
#undef ZQ_COMMON_BLOCK
#undef ZQ_TAIL
#undef ZQ_RATE
