// Every procedure class held against its row of one table with named columns: routine,
// library, template arguments, component list, mode, derivative variant, own hooks and the
// dimension, kind and write-back of each argument. A new class joins with one ROW line.

#include <gtest/gtest.h>

#include <string>

#include "procedures/electrolyte_procs.h"
#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/kinetics_procs.h"
#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"
#include "procedures/support/binding_row.h"
#include "procedures/reaction_support_procs.h"
#include "procedures/user_kinetics_procs.h"
#include "procedures/vessel_procs.h"

namespace {

using bindingrow::Row;

struct Entry {
    // Pairs what a procedure class reports about itself with the row written by hand in this file,
    // so one parameterised test can compare the two.
    Row (*actual)();
    // Built from designated initialisers inside ROW, so each field not named in a ROW line keeps
    // the default that Row gives it. The names must follow Row's member order, as C++ requires for
    // designated initialisers.
    Row expected;
};

// Argument columns, per argument "<dims><kind><write-back>", "-" for an output.
const std::string tpx = "041 041 141 04-";                     // T, P, the composition; one output
// Differs from tpx only in the last digit of the first two columns. Switching a row between the
// two changes only what write-back is expected for T and P; the column count, the dimension sum
// and the output stay the same.
const std::string tpxFixed = "040 040 141 04-";                // T and P never written back
// Has seven columns: six end in a write-back digit and one ends in "-", matching nIn = 6 and nOut
// = 1 in each row that uses it. The two "141" columns give the nDims = 2 those rows declare.
const std::string polymer = "041 041 141 041 141 041 04-";     // and ZMOMC, SFLOWC over segments, SMOMC
// Has three columns, two inputs and one output. This matches nIn = 2, nOut = 1 and nDims = 0 in
// every row that uses it, because all first digits are 0.
const std::string twoScalars = "041 041 04-";                  // T and P, or T and the parameter set
// Begins with a space so it can be appended straight after another column string. It adds fifteen
// input columns whose first digits sum to 6 (one "241" and four "141"), and that sum counts toward
// nDims in each kinetics row.
const std::string kin = " 041 241 141 141 021 021 021 141 141 021 021 021 041 041 041";  // user-kinetics common block
// Also begins with a space and comes last in the kinetics rows: three inputs and the one output.
// For example, PVMUSR has 5 leading columns, plus 15 from kin, plus 4 from here, which is 24
// columns, equal to nIn 23 plus nOut 1. Its nDims is 1 + 6 + 1 = 8.
const std::string tail = " 041 041 021 14-";
// The two values the derivatives field takes in this table. Rows in the same group use both; for
// example, PDENS_MOL_VAP says own while PDENS_MOL_VAPP says framework.
const std::string own = "own", fw = "framework";
// reaction support, kinetics, electrolyte and vessel bindings
const std::string coefficients = "041 041 141 14-";  // T, P and the composition; one value per component out
// Has five input columns and no output, and no leading space, so it always comes first. PEQRESID
// appends " 04-" to reach nIn 5 and nOut 1. PSALTRESID appends " 041 04-" to reach nIn 6 and nOut
// 1. Both get nDims 3 from the three columns that start with 1.
const std::string reaction = "041 041 141 151 141";  // T, P, X, the component types (texts), one stoichiometry row
// three-phase flash: two scalars and Z, then RIGOR, LIQIDMETHOD and KEYCOMPSA (key-component
// form) or ZMOMC, SFLOWC and SMOMC (polymer form)
const std::string kc = "041 041 141 050 050 151";
// Is polymer without its final output column. This lets the flash tables put their own output
// lists after the same six inputs that kc supplies, so the two forms share nIn = 6. Its two "141"
// columns contribute 2 to nDims, the same as kc.
const std::string pol = "041 041 141 041 141 041";
// The eight "-" columns match nOut = 8 in PFLASH3KC and PFLASH3P_MOL. The three that start with 1
// raise nDims from the 2 of the inputs to the 5 those rows declare.
const std::string tp3 = " 14- 14- 14- 04- 04- 04- 04- 04-";      // Y X1 X2 VF LF2 HV HL1 HL2
// Has nine outputs, one more than tp3 because T is also an output here. This is why the PH rows of
// the three-phase flash declare nOut = 9 while the others declare 8.
const std::string ph3 = " 04- 04- 14- 14- 14- 04- 04- 04- 04-";  // T VF Y X1 X2 LF2 HV HL1 HL2
// Has eight outputs, with the same dimension sum of 3 as tp3. It is shared by both the PV and the
// TV three-phase rows, which differ only in routine.
const std::string v3 = " 04- 14- 14- 14- 04- 04- 04- 04-";       // T or P, Y X1 X2 LF2 HV HL1 HL2
// The two adjacent literals are joined by the compiler into one string, so no "+" is needed. There
// are 20 input columns before the break and 6 after it, of which three are outputs. That gives 26
// columns = nIn 23 + nOut 3, and the first digits sum to nDims 6.
const std::string par3 = "041 041 141 141 141 041 041 141 141 041 041 041 041 041 041 041 041 041 041 041 "
                         "020 050 151 04- 04- 04-";
// two-phase flash: T or P or H or VF, twice, then Z
const std::string in2 = "041 041 141";
// Has five outputs that start with a space, for use after in2 or pol. For example, PFLASH is in2 +
// tp2, which gives 3 + 5 columns, matching nIn 3 and nOut 5, with nDims 1 + 2 = 3.
const std::string tp2 = " 14- 14- 04- 04- 04-";      // Y X VF HV HL
// Has six outputs because T comes back as well. PFLASHPH and PFLASHPHP are the two-phase rows with
// nOut 6.
const std::string ph2 = " 04- 04- 14- 14- 04- 04-";  // T VF Y X HV HL
// Has the same outputs as tp2 except that VF is replaced by the T-or-P value. It is shared by the
// PV and TV rows of both the plain and the polymer two-phase flash.
const std::string v2 = " 04- 14- 14- 04- 04-";       // T or P, Y X HV HL

// #CLASS turns the class name into the cls text, which also becomes the test's name. __VA_ARGS__
// carries the rest of the designated initialisers, whose commas would otherwise split the macro
// arguments. The actual side stores a pointer to describe<CLASS>, so nothing is described until
// the test runs.
#define ROW(CLASS, ...) Entry{bindingrow::describe<CLASS>, Row{.cls = #CLASS, __VA_ARGS__}}

// A namespace-scope array whose std::string members are built during dynamic initialisation, which
// happens in order of definition within this file. The column constants above must stay before it,
// or it would read them before they are constructed. In each row the column count equals nIn plus
// nOut, and nDims equals the sum of the first digits. For example, tpx gives 0+0+1+0 = 1 with four
// columns for nIn 3 and nOut 1.
const Entry kRows[] = {
    // vapour, solid and local parameters
    ROW(ZQProc_PDENS_MOL_VAP, .routine = "DE55RE_gpidvmx", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PDENS_MOL_VAPL, .routine = "DE55RE_gppvmx", .library = "Localix", .nIn = 3, .nOut = 1, .nDims = 0, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = "041 041 041 04-"),
    ROW(ZQProc_PDENS_MOL_VAPP, .routine = "DE55RE_gpipdenv", .library = "Rigorix", .nIn = 6, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = polymer),
    ROW(ZQProc_PENTH_MOL_VAP, .routine = "DE55RE_gpidvhx", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PENTH_MOL_VAPL, .routine = "DE55RE_gppvex", .library = "Localix", .nIn = 4, .nOut = 1, .nDims = 1, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = "041 041 141 041 04-"),
    ROW(ZQProc_PENTH_MOL_VAPP, .routine = "DE55RE_gpipenthv", .library = "Rigorix", .nIn = 6, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = polymer),
    ROW(ZQProc_PMOLWEIGHT, .routine = "DE55RE_gpi0wx", .library = "Rigorix", .nIn = 1, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "141 04-"),
    ROW(ZQProc_PVAPOR_PAR, .routine = "DE55RE_gplvpr", .library = "Localix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 1,
        .componentList = true, .mode = 5, .derivatives = fw, .hooks = "PQO", .arguments = tpx),
    ROW(ZQProc_PDENS_MOL_SOL_PK, .routine = "DE55RE_gpismx", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = tpxFixed),
    ROW(ZQProc_PENTH_MOL_SOL_PK, .routine = "DE55RE_gpisex", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PLIQUID_PAR, .routine = "DE55RE_gpllpr", .library = "Localix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 1,
        .componentList = true, .mode = 5, .derivatives = fw, .hooks = "PQO", .arguments = tpx),
    // organic liquid, free water, water K-value, local split parameters, phase factor; the
    // liquid number is an integer constant never written back
    ROW(ZQProc_PENTH_MOL_LIQ, .routine = "DE55RE_gpidlhx", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PDENS_MOL_LIQ, .routine = "DE55RE_gpidlmx", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PENTH_MOL_LIQP, .routine = "DE55RE_gpipenth", .library = "Rigorix", .nIn = 6, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = polymer),
    ROW(ZQProc_PDENS_MOL_LIQP, .routine = "DE55RE_gpipden", .library = "Rigorix", .nIn = 6, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = polymer),
    ROW(ZQProc_PENTH_MOL_LIQL, .routine = "DE55RE_gpplex", .library = "Localix", .nIn = 4, .nOut = 1, .nDims = 1, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = "041 141 041 020 04-"),
    ROW(ZQProc_PDENS_MASS_LIQL, .routine = "DE55RE_gppldx", .library = "Localix", .nIn = 3, .nOut = 1, .nDims = 0, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = "041 041 020 04-"),
    ROW(ZQProc_PMOLWEIGHTL, .routine = "DE55RE_gpp0wx", .library = "Localix", .nIn = 2, .nOut = 1, .nDims = 1, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = "141 041 04-"),
    ROW(ZQProc_PENTH_MOL_WAT, .routine = "DE55RE_gpidlhw", .library = "Rigorix", .nIn = 2, .nOut = 1, .nDims = 0, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = twoScalars),
    ROW(ZQProc_PDENS_MOL_WAT, .routine = "DE55RE_gpidlmw", .library = "Rigorix", .nIn = 2, .nOut = 1, .nDims = 0, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = twoScalars),
    ROW(ZQProc_PKLWVALUES, .routine = "DE55RE_gpiklw", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PKLWVALUESP, .routine = "DE55RE_gpipklw", .library = "Rigorix", .nIn = 6, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = polymer),
    ROW(ZQProc_PENTH_MOL_WATL, .routine = "DE55RE_gppwex", .library = "Localix", .nIn = 2, .nOut = 1, .nDims = 0, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = twoScalars),
    ROW(ZQProc_PDENS_MASS_WATL, .routine = "DE55RE_gppwdx", .library = "Localix", .nIn = 2, .nOut = 1, .nDims = 0, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = twoScalars),
    ROW(ZQProc_PKLWVALUEL, .routine = "DE55RE_gppklw", .library = "Localix", .nIn = 2, .nOut = 1, .nDims = 0, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = twoScalars),
    ROW(ZQProc_PLWE_PAR, .routine = "DE55RE_gpllwe", .library = "Localix", .nIn = 13, .nOut = 1, .nDims = 1, .level = 1,
        .componentList = true, .mode = 10, .derivatives = fw, .hooks = "PQW",
        .arguments = "041 041 141 041 041 041 041 041 041 041 041 041 041 04-"),
    ROW(ZQProc_PPHASEFAC, .routine = "DE55RE_spphasef", .library = "Thermix", .nIn = 2, .nOut = 1, .nDims = 0, .level = 1,
        .componentList = false, .mode = 20, .derivatives = own, .hooks = "", .arguments = twoScalars),
    // user kinetics and the per-component enthalpy
    ROW(ZQProc_PVMUSR, .routine = "DE55RE_spvmusr", .library = "Transix", .nIn = 23, .nOut = 1, .nDims = 8, .level = 2,
        .componentList = true, .mode = 50, .derivatives = fw, .hooks = "Q", .arguments = "051 051 041 041 141" + kin + tail),
    ROW(ZQProc_PENTH_MOLAR, .routine = "DE55RE_spenth_molar", .library = "Transix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 1,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "040 040 020 14-"),
    ROW(ZQProc_PTRCKUSER, .routine = "DE55RE_sptrckuser", .library = "Transix", .nIn = 28, .nOut = 1, .nDims = 8, .level = 1,
        .componentList = true, .mode = 50, .derivatives = fw, .hooks = "",
        .arguments = "021 051 051 041 041 041 141" + kin + " 021 021 041 041 041 041 14-"),
    ROW(ZQProc_PRKUSR1, .routine = "DE55RE_sprkusr1", .library = "Transix", .nIn = 27, .nOut = 1, .nDims = 8, .level = 1,
        .componentList = true, .mode = 50, .derivatives = fw, .hooks = "Q",
        .arguments = "051 051 021 041 041 041 041 041 141" + kin + tail),
    ROW(ZQProc_PRKUSR2, .routine = "DE55RE_sprkusr2", .library = "Transix", .nIn = 29, .nOut = 1, .nDims = 10, .level = 1,
        .componentList = true, .mode = 50, .derivatives = fw, .hooks = "Q",
        .arguments = "051 051 021 041 041 041 041 041 141 141 141" + kin + tail),
    ROW(ZQProc_PRKUSR3, .routine = "DE55RE_sprkusr3", .library = "Transix", .nIn = 30, .nOut = 1, .nDims = 11, .level = 1,
        .componentList = true, .mode = 50, .derivatives = fw, .hooks = "Q",
        .arguments = "051 051 021 041 041 041 041 041 141 141 141 141" + kin + tail),
    ROW(ZQProc_PRKUSR, .routine = "DE55RE_sprkusr", .library = "Transix", .nIn = 25, .nOut = 1, .nDims = 8, .level = 1,
        .componentList = true, .mode = 50, .derivatives = fw, .hooks = "Q", .arguments = "051 051 041 041 041 041 141" + kin + tail),
    ROW(ZQProc_PTXUSR, .routine = "DE55RE_sptxusr", .library = "Transix", .nIn = 32, .nOut = 1, .nDims = 8, .level = 2,
        .componentList = true, .mode = 50, .derivatives = fw, .hooks = "Q",
        .arguments = "051 051 021 041 041 041 041 041 041 041 041 041 041 141" + kin + tail),
    // reaction support, kinetics, electrolyte and vessel
    ROW(ZQProc_PACT_COEFF_LIQ, .routine = "DE55RE_gpilax", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = coefficients),
    ROW(ZQProc_PFUGA_LIQ, .routine = "DE55RE_gpidlfu", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = coefficients),
    ROW(ZQProc_PFUGA_VAP, .routine = "DE55RE_gpidvfu", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = coefficients),
    ROW(ZQProc_PGIBBS_MOL_IDLGAS, .routine = "DE55RE_gpizgx_idlgas", .library = "Rigorix", .nIn = 2, .nOut = 1, .nDims = 2, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "041 141 14-"),
    ROW(ZQProc_PKEQ_ELEC, .routine = "DE55RE_gpikeq_elec", .library = "Rigorix", .nIn = 2, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "041 141 04-"),
    ROW(ZQProc_PPOW, .routine = "EQX13_spPow", .library = "Thermix", .nIn = 3, .nOut = 1, .nDims = 0, .level = 4,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = "040 040 040 04-"),
    ROW(ZQProc_PSOLMODE, .routine = "DE55RE_spsolmod", .library = "thermix", .nIn = 0, .nOut = 1, .nDims = 0, .level = 2,
        .componentList = false, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "04-"),
    ROW(ZQProc_PPH, .routine = "DE55RE_gpiph", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PVAP_PRESSURES, .routine = "DE55RE_gpizp0", .library = "Rigorix", .nIn = 1, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "041 14-"),
    ROW(ZQProc_PENTR_MOL_LIQ, .routine = "DE55RE_gpidlsx", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PENTR_MOL_SOL, .routine = "DE55RE_gpissx", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PENTR_MOL_VAP, .routine = "DE55RE_gpidvsx", .library = "Rigorix", .nIn = 3, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = tpx),
    ROW(ZQProc_PEQRESID, .routine = "DE55RE_gppEqResid", .library = "Rigorix", .nIn = 5, .nOut = 1, .nDims = 3, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = reaction + " 04-"),
    ROW(ZQProc_PSALTRESID, .routine = "DE55RE_gppSaltResid", .library = "Rigorix", .nIn = 6, .nOut = 1, .nDims = 3, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = reaction + " 041 04-"),
    ROW(ZQProc_PVMQFLUX_USER, .routine = "DE55RE_spvmqflux_user", .library = "Transix", .nIn = 18, .nOut = 2, .nDims = 4, .level = 2,
        .componentList = true, .mode = 50, .derivatives = fw, .hooks = "Q", .arguments = "051 041 041 141 041 041 041 041 041 041 041 041 041 041 141 141 021 021 04- 14-"),
    ROW(ZQProc_PCHAIRX, .routine = "DE55RE_spchrx", .library = "Thermix", .nIn = 8, .nOut = 2, .nDims = 0, .level = 1,
        .componentList = false, .mode = 5, .derivatives = own, .hooks = "", .arguments = "040 041 041 041 040 041 041 020 04- 04-"),
    ROW(ZQProc_PMOLWEIGHTS, .routine = "DE55RE_gpizw0", .library = "Rigorix", .nIn = 0, .nOut = 1, .nDims = 1, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "14-"),
    ROW(ZQProc_PSOLSPLT, .routine = "DE55RE_sasolsplt", .library = "Rigorix", .nIn = 2, .nOut = 3, .nDims = 3, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = "141 031 14- 14- 04-"),
    // three-phase flash, K-values, y = K x; two-phase flash
    ROW(ZQProc_PFLASH3KC, .routine = "DE55RE_gpi3fhkc", .library = "Rigorix", .nIn = 6, .nOut = 8, .nDims = 5, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = kc + tp3),
    ROW(ZQProc_PFLASH3P_MOL, .routine = "DE55RE_gpipfl3", .library = "Rigorix", .nIn = 6, .nOut = 8, .nDims = 5, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "", .arguments = pol + tp3),
    ROW(ZQProc_PFLASH3PHKC, .routine = "DE55RE_gpi3phkc", .library = "Rigorix", .nIn = 6, .nOut = 9, .nDims = 5, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = kc + ph3),
    ROW(ZQProc_PFLASH3PHP, .routine = "DE55RE_gpip3ph", .library = "Rigorix", .nIn = 6, .nOut = 9, .nDims = 5, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "", .arguments = pol + ph3),
    ROW(ZQProc_PFLASH3PVKC, .routine = "DE55RE_gpi3pvkc", .library = "Rigorix", .nIn = 6, .nOut = 8, .nDims = 5, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = kc + v3),
    ROW(ZQProc_PFLASH3PVP, .routine = "DE55RE_gpip3pv", .library = "Rigorix", .nIn = 6, .nOut = 8, .nDims = 5, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "", .arguments = pol + v3),
    ROW(ZQProc_PFLASH3TVKC, .routine = "DE55RE_gpi3tvkc", .library = "Rigorix", .nIn = 6, .nOut = 8, .nDims = 5, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = kc + v3),
    ROW(ZQProc_PFLASH3TVP, .routine = "DE55RE_gpip3tv", .library = "Rigorix", .nIn = 6, .nOut = 8, .nDims = 5, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "", .arguments = pol + v3),
    ROW(ZQProc_PFLASH3KC_PAR, .routine = "DE55RE_gpl3pfkc", .library = "Localix", .nIn = 23, .nOut = 3, .nDims = 6, .level = 1,
        .componentList = true, .mode = 25, .derivatives = fw, .hooks = "PQOW", .arguments = par3),
    ROW(ZQProc_PKVALUES, .routine = "DE55RE_gpid0kx", .library = "Rigorix", .nIn = 4, .nOut = 1, .nDims = 3, .level = 2,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = "041 041 141 141 14-"),
    ROW(ZQProc_PKVALUESL, .routine = "DE55RE_gpp0kx", .library = "Localix", .nIn = 4, .nOut = 1, .nDims = 1, .level = 1,
        .componentList = false, .mode = 0, .derivatives = own, .hooks = "", .arguments = "041 041 041 020 14-"),
    ROW(ZQProc_PKVALUESP_MOL, .routine = "DE55RE_gpipkvl", .library = "Rigorix", .nIn = 7, .nOut = 1, .nDims = 4, .level = 2,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "041 041 141 041 141 041 141 14-"),
    ROW(ZQProc_PYKX, .routine = "DE55RE_spykxD", .library = "Localix", .nIn = 7, .nOut = 1, .nDims = 4, .level = 1,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = "141 141 141 040 041 041 050 14-"),
    ROW(ZQProc_PYKXL, .routine = "DE55RE_spykxl", .library = "Localix", .nIn = 9, .nOut = 1, .nDims = 0, .level = 1,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = "041 041 041 040 041 041 050 040 020 04-"),
    ROW(ZQProc_PYKXP, .routine = "DE55RE_spykxp", .library = "Rigorix", .nIn = 10, .nOut = 1, .nDims = 5, .level = 1,
        .componentList = true, .mode = 0, .derivatives = fw, .hooks = "", .arguments = "141 141 141 040 041 041 041 141 041 050 14-"),
    ROW(ZQProc_PYKX_MURPHREE, .routine = "DE55RE_spykx_murphreeD", .library = "Localix", .nIn = 8, .nOut = 1, .nDims = 5, .level = 1,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = "141 141 141 040 141 041 041 050 14-"),
    ROW(ZQProc_PYKX_MURPHREEL, .routine = "DE55RE_spykx_murphreel", .library = "Localix", .nIn = 10, .nOut = 1, .nDims = 0, .level = 1,
        .componentList = true, .mode = 0, .derivatives = own, .hooks = "", .arguments = "041 041 041 040 041 041 041 050 040 020 04-"),
    ROW(ZQProc_PFLASH2_PAR, .routine = "DE55RE_gpl2pf", .library = "Localix", .nIn = 13, .nOut = 1, .nDims = 3, .level = 1,
        .componentList = true, .mode = 10, .derivatives = fw, .hooks = "PQOW", .arguments = "041 041 141 141 041 141 041 041 041 041 041 041 020 04-"),
    ROW(ZQProc_PFLASH, .routine = "DE55RE_gpi2fe", .library = "Rigorix", .nIn = 3, .nOut = 5, .nDims = 3, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = in2 + tp2),
    ROW(ZQProc_PFLASHPH, .routine = "DE55RE_gpi2ph", .library = "Rigorix", .nIn = 3, .nOut = 6, .nDims = 3, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = in2 + ph2),
    ROW(ZQProc_PFLASHPV, .routine = "DE55RE_gpi2pv", .library = "Rigorix", .nIn = 3, .nOut = 5, .nDims = 3, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = in2 + v2),
    ROW(ZQProc_PFLASHTV, .routine = "DE55RE_gpi2tv", .library = "Rigorix", .nIn = 3, .nOut = 5, .nDims = 3, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = in2 + v2),
    ROW(ZQProc_PFLASHPHP, .routine = "DE55RE_gpip2ph", .library = "Rigorix", .nIn = 6, .nOut = 6, .nDims = 4, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = pol + ph2),
    ROW(ZQProc_PFLASHPVP, .routine = "DE55RE_gpip2pv", .library = "Rigorix", .nIn = 6, .nOut = 5, .nDims = 4, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = pol + v2),
    ROW(ZQProc_PFLASHTVP, .routine = "DE55RE_gpip2tv", .library = "Rigorix", .nIn = 6, .nOut = 5, .nDims = 4, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = pol + v2),
    ROW(ZQProc_PFLASHP_MOL, .routine = "DE55RE_gpipfl2", .library = "Rigorix", .nIn = 6, .nOut = 5, .nDims = 4, .level = 2,
        .componentList = true, .mode = 100, .derivatives = fw, .hooks = "O", .arguments = pol + tp2),
};

#undef ROW

// An empty fixture. Each test gets its Entry through GetParam, so the only per-test state is the
// parameter.
class ProcedureRows : public ::testing::TestWithParam<Entry> {};

// Calls the stored describe pointer to build the row from the class itself, then passes it and the
// expected row to expectRow, which does the comparison. A new class needs only a ROW line, not
// another test.
TEST_P(ProcedureRows, ClassIsItsRow) { bindingrow::expectRow(GetParam().actual(), GetParam().expected); }

// ValuesIn creates one test per element of kRows. The lambda names each test after expected.cls,
// so a failure shows the class name. Because names come from cls, listing the same class twice
// would give two tests the same generated name, which googletest rejects.
INSTANTIATE_TEST_SUITE_P(Classes, ProcedureRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Entry>& info) { return info.param.expected.cls; });

}  // namespace
