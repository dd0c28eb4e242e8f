// Every procedure class held against its row of one table with named columns: routine,
// library, template arguments, component list, mode, derivative variant, own hooks and the
// dimension, kind and write-back of each argument. A new class joins with one ROW line.

#include <gtest/gtest.h>

#include <string>

#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"
#include "procedures/support/binding_row.h"
#include "procedures/user_kinetics_procs.h"

namespace {

using bindingrow::Row;

// Pairs the row that bindingrow::describe produces from a class with the row written out here. The
// test compares the two.
struct Entry {
    Row (*actual)();
    Row expected;
};

// Argument columns, per argument "<dims><kind><write-back>", "-" for an output.
const std::string tpx = "041 041 141 04-";                     // T, P, the composition; one output
// The same as tpx except that the first two arguments end in 0 where tpx has 1: the third
// character is the write-back flag.
const std::string tpxFixed = "040 040 141 04-";                // T and P never written back
// Seven tokens for six inputs and one output. The two 141 arguments are the one-dimensional ones,
// so nDims is 2.
const std::string polymer = "041 041 141 041 141 041 04-";     // and ZMOMC, SFLOWC over segments, SMOMC
// Three tokens: two scalar inputs and the output, so nDims is 0.
const std::string twoScalars = "041 041 04-";                  // T and P, or T and the parameter set
// Starts with a space so it can be appended to another argument string. Its 15 tokens include one
// 241, a two-dimensional argument that adds 2 to nDims, and four 141s, so the block alone adds 6.
const std::string kin = " 041 241 141 141 021 021 021 141 141 021 021 021 041 041 041";  // user-kinetics common block
// Also starts with a space so it can be appended. It holds four tokens, the last being the
// one-dimensional output.
const std::string tail = " 041 041 021 14-";
// The two values the derivatives column takes: the class supplies its own derivatives, or leaves
// them to the framework.
const std::string own = "own", fw = "framework";

// Stringifies the class into cls, which also names the test case, and passes a pointer to describe
// for that class. The named fields are C++20 designated initializers, which must follow Row's
// member order, so a new row keeps the column order used below.
#define ROW(CLASS, ...) Entry{bindingrow::describe<CLASS>, Row{.cls = #CLASS, __VA_ARGS__}}

// In every row the argument string has nIn + nOut tokens, and nDims is the sum of their first
// digits. tpx has four tokens and one 141, giving nDims 1. PVMUSR's 24 tokens hold a 141, the kin
// block's 6 and the tail's 14-, giving 8. A row's strings built with + keep these counts only if
// each appended block brings its leading space.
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
};

#undef ROW

// Parameterised fixture with no state of its own. Each Entry in kRows becomes one test case.
class ProcedureRows : public ::testing::TestWithParam<Entry> {};

// Calls the stored function pointer to build the actual row at run time, then hands both rows to
// expectRow, which does the comparison column by column.
TEST_P(ProcedureRows, ClassIsItsRow) { bindingrow::expectRow(GetParam().actual(), GetParam().expected); }

// Each case is named by its class, so cls must be a valid test name and unique across kRows.
// Listing a class twice would give two cases the same name.
INSTANTIATE_TEST_SUITE_P(Classes, ProcedureRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Entry>& info) { return info.param.expected.cls; });

}  // namespace
