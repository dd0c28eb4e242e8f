// The sixteen liquid, free-water, water K-value, local-parameter and phase-factor bindings
// held against their class table: routine, library, template arguments, component list,
// mode value, derivative variant, own hooks and the dimension, kind and write-back tables.

#include <gtest/gtest.h>

#include "procedures/liquid_property_procs.h"
#include "procedures/support/binding_row.h"

namespace {

using bindingrow::Row;

TEST(LiquidBindingRows, EveryClassIsItsRow) {
    // T, P and the composition; the polymer form adds ZMOMC, SFLOWC over the segments, SMOMC
    const std::string tpx = "041 041 141 04-";
    const std::string polymer = "041 041 141 041 141 041 04-";
    // temperature and the parameter set; the liquid number is an integer never written back
    const std::string local = "041 041 04-";
    const std::string own = "own", fw = "framework";
    const Row expected[] = {
        {"ZQProc_PENTH_MOL_LIQ", "DE55RE_gpidlhx", "Rigorix", 3, 1, 1, 2, true, 0, own, "", tpx},
        {"ZQProc_PDENS_MOL_LIQ", "DE55RE_gpidlmx", "Rigorix", 3, 1, 1, 2, true, 0, own, "", tpx},
        {"ZQProc_PENTH_MOL_LIQP", "DE55RE_gpipenth", "Rigorix", 6, 1, 2, 2, true, 0, fw, "", polymer},
        {"ZQProc_PDENS_MOL_LIQP", "DE55RE_gpipden", "Rigorix", 6, 1, 2, 2, true, 0, fw, "", polymer},
        {"ZQProc_PENTH_MOL_LIQL", "DE55RE_gpplex", "Localix", 4, 1, 1, 1, false, 0, own, "", "041 141 041 020 04-"},
        {"ZQProc_PDENS_MASS_LIQL", "DE55RE_gppldx", "Localix", 3, 1, 0, 1, false, 0, own, "", "041 041 020 04-"},
        {"ZQProc_PMOLWEIGHTL", "DE55RE_gpp0wx", "Localix", 2, 1, 1, 1, false, 0, own, "", "141 041 04-"},
        {"ZQProc_PENTH_MOL_WAT", "DE55RE_gpidlhw", "Rigorix", 2, 1, 0, 2, true, 0, own, "", "041 041 04-"},
        {"ZQProc_PDENS_MOL_WAT", "DE55RE_gpidlmw", "Rigorix", 2, 1, 0, 2, true, 0, own, "", "041 041 04-"},
        {"ZQProc_PKLWVALUES", "DE55RE_gpiklw", "Rigorix", 3, 1, 1, 2, true, 0, fw, "", tpx},
        {"ZQProc_PKLWVALUESP", "DE55RE_gpipklw", "Rigorix", 6, 1, 2, 2, true, 0, fw, "", polymer},
        {"ZQProc_PENTH_MOL_WATL", "DE55RE_gppwex", "Localix", 2, 1, 0, 1, false, 0, own, "", local},
        {"ZQProc_PDENS_MASS_WATL", "DE55RE_gppwdx", "Localix", 2, 1, 0, 1, false, 0, own, "", local},
        {"ZQProc_PKLWVALUEL", "DE55RE_gppklw", "Localix", 2, 1, 0, 1, false, 0, own, "", local},
        {"ZQProc_PLWE_PAR", "DE55RE_gpllwe", "Localix", 13, 1, 1, 1, true, 10, fw, "PQW",
         "041 041 141 041 041 041 041 041 041 041 041 041 041 04-"},
        {"ZQProc_PPHASEFAC", "DE55RE_spphasef", "Thermix", 2, 1, 0, 1, false, 20, own, "", "041 041 04-"},
    };
    using namespace bindingrow;
    const Row actual[] = {
        describe<ZQProc_PENTH_MOL_LIQ>(),   describe<ZQProc_PDENS_MOL_LIQ>(),  describe<ZQProc_PENTH_MOL_LIQP>(),
        describe<ZQProc_PDENS_MOL_LIQP>(),  describe<ZQProc_PENTH_MOL_LIQL>(), describe<ZQProc_PDENS_MASS_LIQL>(),
        describe<ZQProc_PMOLWEIGHTL>(),     describe<ZQProc_PENTH_MOL_WAT>(),  describe<ZQProc_PDENS_MOL_WAT>(),
        describe<ZQProc_PKLWVALUES>(),      describe<ZQProc_PKLWVALUESP>(),    describe<ZQProc_PENTH_MOL_WATL>(),
        describe<ZQProc_PDENS_MASS_WATL>(), describe<ZQProc_PKLWVALUEL>(),     describe<ZQProc_PLWE_PAR>(),
        describe<ZQProc_PPHASEFAC>(),
    };
    ASSERT_EQ(std::size(expected), std::size(actual));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].cls);
        expectRow(actual[i], expected[i]);
    }
}

}  // namespace
