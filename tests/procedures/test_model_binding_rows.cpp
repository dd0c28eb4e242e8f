// The routine bindings of the reaction support, kinetics, electrolyte and vessel models held
// against their class tables: routine, library, template arguments, component list, mode
// value, derivative variant, own hooks and the dimension, kind and write-back tables.

#include <gtest/gtest.h>

#include "procedures/electrolyte_procs.h"
#include "procedures/kinetics_procs.h"
#include "procedures/reaction_support_procs.h"
#include "procedures/support/binding_row.h"
#include "procedures/vessel_procs.h"

namespace {

using bindingrow::Row;

// Each binding class is reduced to a Row by describe and compared field by field with the
// hand-written table.
TEST(ModelBindingRows, EveryClassIsItsRow) {
    // T, P and the composition in; one value per component out
    const std::string coefficients = "041 041 141 14-";
    // T, P and a composition in; one scalar out
    const std::string tpx = "041 041 141 04-";
    // T, P, X, the component types (texts) and one stoichiometry row
    const std::string reaction = "041 041 141 151 141";
    // Marks whether a class has its own hook or relies on the framework's.
    const std::string own = "own", fw = "framework";
    // Rows are listed in the same order as the actual array below, since the two are paired by
    // index.
    const Row expected[] = {
        {"ZQProc_PACT_COEFF_LIQ", "DE55RE_gpilax", "Rigorix", 3, 1, 2, 2, true, 0, fw, "", coefficients},
        {"ZQProc_PFUGA_LIQ", "DE55RE_gpidlfu", "Rigorix", 3, 1, 2, 2, true, 0, own, "", coefficients},
        {"ZQProc_PFUGA_VAP", "DE55RE_gpidvfu", "Rigorix", 3, 1, 2, 2, true, 0, own, "", coefficients},
        {"ZQProc_PGIBBS_MOL_IDLGAS", "DE55RE_gpizgx_idlgas", "Rigorix", 2, 1, 2, 2, true, 0, fw, "", "041 141 14-"},
        {"ZQProc_PKEQ_ELEC", "DE55RE_gpikeq_elec", "Rigorix", 2, 1, 1, 2, true, 0, fw, "", "041 141 04-"},
        {"ZQProc_PPOW", "EQX13_spPow", "Thermix", 3, 1, 0, 4, false, 0, own, "", "040 040 040 04-"},
        {"ZQProc_PSOLMODE", "DE55RE_spsolmod", "thermix", 0, 1, 0, 2, false, 0, fw, "", "04-"},
        {"ZQProc_PPH", "DE55RE_gpiph", "Rigorix", 3, 1, 1, 2, true, 0, fw, "", tpx},
        {"ZQProc_PVAP_PRESSURES", "DE55RE_gpizp0", "Rigorix", 1, 1, 1, 2, true, 0, fw, "", "041 14-"},
        {"ZQProc_PENTR_MOL_LIQ", "DE55RE_gpidlsx", "Rigorix", 3, 1, 1, 2, true, 0, own, "", tpx},
        {"ZQProc_PENTR_MOL_SOL", "DE55RE_gpissx", "Rigorix", 3, 1, 1, 2, true, 0, fw, "", tpx},
        {"ZQProc_PENTR_MOL_VAP", "DE55RE_gpidvsx", "Rigorix", 3, 1, 1, 2, true, 0, own, "", tpx},
        {"ZQProc_PEQRESID", "DE55RE_gppEqResid", "Rigorix", 5, 1, 3, 2, true, 0, fw, "", reaction + " 04-"},
        {"ZQProc_PSALTRESID", "DE55RE_gppSaltResid", "Rigorix", 6, 1, 3, 2, true, 0, fw, "", reaction + " 041 04-"},
        {"ZQProc_PVMQFLUX_USER", "DE55RE_spvmqflux_user", "Transix", 18, 2, 4, 2, true, 50, fw, "Q",
         "051 041 041 141 041 041 041 041 041 041 041 041 041 041 141 141 021 021 04- 14-"},
        {"ZQProc_PCHAIRX", "DE55RE_spchrx", "Thermix", 8, 2, 0, 1, false, 5, own, "",
         "040 041 041 041 040 041 041 020 04- 04-"},
        {"ZQProc_PMOLWEIGHTS", "DE55RE_gpizw0", "Rigorix", 0, 1, 1, 2, true, 0, fw, "", "14-"},
        {"ZQProc_PSOLSPLT", "DE55RE_sasolsplt", "Rigorix", 2, 3, 3, 2, true, 0, own, "", "141 031 14- 14- 04-"},
    };
    using namespace bindingrow;
    // The order must match expected entry for entry; a swap reports two class mismatches rather
    // than a missing row.
    const Row actual[] = {
        describe<ZQProc_PACT_COEFF_LIQ>(), describe<ZQProc_PFUGA_LIQ>(),      describe<ZQProc_PFUGA_VAP>(),
        describe<ZQProc_PGIBBS_MOL_IDLGAS>(), describe<ZQProc_PKEQ_ELEC>(),   describe<ZQProc_PPOW>(),
        describe<ZQProc_PSOLMODE>(),       describe<ZQProc_PPH>(),            describe<ZQProc_PVAP_PRESSURES>(),
        describe<ZQProc_PENTR_MOL_LIQ>(),  describe<ZQProc_PENTR_MOL_SOL>(),  describe<ZQProc_PENTR_MOL_VAP>(),
        describe<ZQProc_PEQRESID>(),       describe<ZQProc_PSALTRESID>(),     describe<ZQProc_PVMQFLUX_USER>(),
        describe<ZQProc_PCHAIRX>(),        describe<ZQProc_PMOLWEIGHTS>(),    describe<ZQProc_PSOLSPLT>(),
    };
    // Guards the paired loop against arrays of different lengths; ASSERT stops the test before
    // indexing past the shorter one.
    ASSERT_EQ(std::size(expected), std::size(actual));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Names the class in every failure message from expectRow.
        SCOPED_TRACE(expected[i].cls);
        expectRow(actual[i], expected[i]);
    }
}

}  // namespace
