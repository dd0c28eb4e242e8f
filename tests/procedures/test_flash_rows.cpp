// The 26 flash, K-value and y = K x bindings held against their class table: routine,
// library, template arguments, component list, mode value, derivative variant, own hooks and
// the dimension, kind and write-back tables.

#include <gtest/gtest.h>

#include <string>

#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/support/binding_row.h"

namespace {

using bindingrow::Row;

TEST(FlashBindingRows, EveryClassIsItsRow) {
    const std::string own = "own", fw = "framework";
    // three-phase flash: two scalars and Z, then RIGOR, LIQIDMETHOD and KEYCOMPSA (key-component
    // form) or ZMOMC, SFLOWC and SMOMC (polymer form)
    const std::string kc = "041 041 141 050 050 151";
    const std::string pol = "041 041 141 041 141 041";
    const std::string tp3 = " 14- 14- 14- 04- 04- 04- 04- 04-";         // Y X1 X2 VF LF2 HV HL1 HL2
    const std::string ph3 = " 04- 04- 14- 14- 14- 04- 04- 04- 04-";     // T VF Y X1 X2 LF2 HV HL1 HL2
    const std::string v3 = " 04- 14- 14- 14- 04- 04- 04- 04-";          // T or P, Y X1 X2 LF2 HV HL1 HL2
    const std::string par3 = "041 041 141 141 141 041 041 141 141 041 041 041 041 041 041 041 041 041 041 041 "
                             "020 050 151 04- 04- 04-";
    // two-phase flash: T or P or H or VF, twice, then Z
    const std::string in2 = "041 041 141";
    const std::string tp2 = " 14- 14- 04- 04- 04-";   // Y X VF HV HL
    const std::string ph2 = " 04- 04- 14- 14- 04- 04-";  // T VF Y X HV HL
    const std::string v2 = " 04- 14- 14- 04- 04-";     // T or P, Y X HV HL
    const Row expected[] = {
        {"ZQProc_PFLASH3KC", "DE55RE_gpi3fhkc", "Rigorix", 6, 8, 5, 2, true, 100, fw, "O", kc + tp3},
        {"ZQProc_PFLASH3P_MOL", "DE55RE_gpipfl3", "Rigorix", 6, 8, 5, 2, true, 100, fw, "", pol + tp3},
        {"ZQProc_PFLASH3PHKC", "DE55RE_gpi3phkc", "Rigorix", 6, 9, 5, 2, true, 100, fw, "O", kc + ph3},
        {"ZQProc_PFLASH3PHP", "DE55RE_gpip3ph", "Rigorix", 6, 9, 5, 2, true, 100, fw, "", pol + ph3},
        {"ZQProc_PFLASH3PVKC", "DE55RE_gpi3pvkc", "Rigorix", 6, 8, 5, 2, true, 100, fw, "O", kc + v3},
        {"ZQProc_PFLASH3PVP", "DE55RE_gpip3pv", "Rigorix", 6, 8, 5, 2, true, 100, fw, "", pol + v3},
        {"ZQProc_PFLASH3TVKC", "DE55RE_gpi3tvkc", "Rigorix", 6, 8, 5, 2, true, 100, fw, "O", kc + v3},
        {"ZQProc_PFLASH3TVP", "DE55RE_gpip3tv", "Rigorix", 6, 8, 5, 2, true, 100, fw, "", pol + v3},
        {"ZQProc_PFLASH3KC_PAR", "DE55RE_gpl3pfkc", "Localix", 23, 3, 6, 1, true, 25, fw, "PQOW", par3},
        {"ZQProc_PKVALUES", "DE55RE_gpid0kx", "Rigorix", 4, 1, 3, 2, true, 0, own, "", "041 041 141 141 14-"},
        {"ZQProc_PKVALUESL", "DE55RE_gpp0kx", "Localix", 4, 1, 1, 1, false, 0, own, "", "041 041 041 020 14-"},
        {"ZQProc_PKVALUESP_MOL", "DE55RE_gpipkvl", "Rigorix", 7, 1, 4, 2, true, 0, fw, "",
         "041 041 141 041 141 041 141 14-"},
        {"ZQProc_PYKX", "DE55RE_spykxD", "Localix", 7, 1, 4, 1, true, 0, own, "", "141 141 141 040 041 041 050 14-"},
        {"ZQProc_PYKXL", "DE55RE_spykxl", "Localix", 9, 1, 0, 1, true, 0, own, "",
         "041 041 041 040 041 041 050 040 020 04-"},
        {"ZQProc_PYKXP", "DE55RE_spykxp", "Rigorix", 10, 1, 5, 1, true, 0, fw, "",
         "141 141 141 040 041 041 041 141 041 050 14-"},
        {"ZQProc_PYKX_MURPHREE", "DE55RE_spykx_murphreeD", "Localix", 8, 1, 5, 1, true, 0, own, "",
         "141 141 141 040 141 041 041 050 14-"},
        {"ZQProc_PYKX_MURPHREEL", "DE55RE_spykx_murphreel", "Localix", 10, 1, 0, 1, true, 0, own, "",
         "041 041 041 040 041 041 041 050 040 020 04-"},
        {"ZQProc_PFLASH2_PAR", "DE55RE_gpl2pf", "Localix", 13, 1, 3, 1, true, 10, fw, "PQOW",
         "041 041 141 141 041 141 041 041 041 041 041 041 020 04-"},
        {"ZQProc_PFLASH", "DE55RE_gpi2fe", "Rigorix", 3, 5, 3, 2, true, 100, fw, "O", in2 + tp2},
        {"ZQProc_PFLASHPH", "DE55RE_gpi2ph", "Rigorix", 3, 6, 3, 2, true, 100, fw, "O", in2 + ph2},
        {"ZQProc_PFLASHPV", "DE55RE_gpi2pv", "Rigorix", 3, 5, 3, 2, true, 100, fw, "O", in2 + v2},
        {"ZQProc_PFLASHTV", "DE55RE_gpi2tv", "Rigorix", 3, 5, 3, 2, true, 100, fw, "O", in2 + v2},
        {"ZQProc_PFLASHPHP", "DE55RE_gpip2ph", "Rigorix", 6, 6, 4, 2, true, 100, fw, "O", pol + ph2},
        {"ZQProc_PFLASHPVP", "DE55RE_gpip2pv", "Rigorix", 6, 5, 4, 2, true, 100, fw, "O", pol + v2},
        {"ZQProc_PFLASHTVP", "DE55RE_gpip2tv", "Rigorix", 6, 5, 4, 2, true, 100, fw, "O", pol + v2},
        {"ZQProc_PFLASHP_MOL", "DE55RE_gpipfl2", "Rigorix", 6, 5, 4, 2, true, 100, fw, "O", pol + tp2},
    };
    using namespace bindingrow;
    const Row actual[] = {
        describe<ZQProc_PFLASH3KC>(),     describe<ZQProc_PFLASH3P_MOL>(),   describe<ZQProc_PFLASH3PHKC>(),
        describe<ZQProc_PFLASH3PHP>(),    describe<ZQProc_PFLASH3PVKC>(),    describe<ZQProc_PFLASH3PVP>(),
        describe<ZQProc_PFLASH3TVKC>(),   describe<ZQProc_PFLASH3TVP>(),     describe<ZQProc_PFLASH3KC_PAR>(),
        describe<ZQProc_PKVALUES>(),      describe<ZQProc_PKVALUESL>(),      describe<ZQProc_PKVALUESP_MOL>(),
        describe<ZQProc_PYKX>(),          describe<ZQProc_PYKXL>(),          describe<ZQProc_PYKXP>(),
        describe<ZQProc_PYKX_MURPHREE>(), describe<ZQProc_PYKX_MURPHREEL>(), describe<ZQProc_PFLASH2_PAR>(),
        describe<ZQProc_PFLASH>(),        describe<ZQProc_PFLASHPH>(),       describe<ZQProc_PFLASHPV>(),
        describe<ZQProc_PFLASHTV>(),      describe<ZQProc_PFLASHPHP>(),      describe<ZQProc_PFLASHPVP>(),
        describe<ZQProc_PFLASHTVP>(),     describe<ZQProc_PFLASHP_MOL>(),
    };
    ASSERT_EQ(std::size(expected), std::size(actual));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].cls);
        expectRow(actual[i], expected[i]);
    }
}

}  // namespace
