// The three-phase flash's equation systems over a small table of configurations, held against
// golden dumps under tests/golden/flash: every member with its value and element values (the
// assignment pass's bounds, fixed specifications and key-component texts), every equation with
// its group and offset, program and infix form, and for procedure equations the class,
// library, routine, statement identifier, flag, mode and bound arguments.

#include "eqxhost/dump.h"
#include "flash/flash3_fixture.h"
#include "support/golden.h"

namespace flash3test {
namespace {

struct GoldenCase {
    const char* file;
    Config config;
};

const std::vector<std::string> kThree{"WATER", "BENZENE", "TOLUENE"};

// A configuration of three components with the two key components WATER and BENZENE and two
// segments, under the given flash basis, other globals and user values.
Config three(const char* basis, Settings members, Settings globals = {}) {
    globals.emplace_back("GLOBALFLASHBASIS", basis);
    members.emplace_back("KEYCOMPS", "WATER,BENZENE");
    members.emplace_back("SEGMENTS", "S1,S2");
    return {kThree, globals, members};
}

const Settings kPolymer{{"POLYMERPROP", "Yes"}};

const std::vector<GoldenCase>& table() {
    static const std::vector<GoldenCase> t{
        // every flash basis, plain and polymer
        {"equation", three("Equation", {})},
        {"equation_polymer", three("Equation", kPolymer)},
        {"smooth", three("SmoothEquation", {})},
        {"smooth_polymer", three("SmoothEquation", kPolymer)},
        {"procedure", three("Procedure", {})},
        {"procedure_polymer", three("Procedure", kPolymer)},
        {"procedureph", three("ProcedurePH", {})},
        {"procedureph_polymer", three("ProcedurePH", kPolymer)},
        {"procedurepv", three("ProcedurePV", {})},
        {"procedurepv_polymer", three("ProcedurePV", kPolymer)},
        {"proceduretv", three("ProcedureTV", {})},
        {"proceduretv_polymer", three("ProcedureTV", kPolymer)},
        // rigorous: stability check, damping and efficiency type (the defaults are On, Off,
        // Vaporization: "equation" above)
        {"rigorous_on_off_murphree", three("Equation", {{"EFFTYPE", "Murphree"}})},
        {"rigorous_on_on_vaporization", three("Equation", {{"PROPDAMPING", "On"}})},
        {"rigorous_on_on_murphree", three("Equation", {{"PROPDAMPING", "On"}, {"EFFTYPE", "Murphree"}})},
        {"rigorous_off_off_vaporization", three("Equation", {{"LLSTABILITYCHECK", "Off"}})},
        {"rigorous_off_off_murphree", three("Equation", {{"LLSTABILITYCHECK", "Off"}, {"EFFTYPE", "Murphree"}})},
        {"rigorous_off_on_vaporization", three("Equation", {{"LLSTABILITYCHECK", "Off"}, {"PROPDAMPING", "On"}})},
        {"rigorous_off_on_murphree",
         three("Equation", {{"LLSTABILITYCHECK", "Off"}, {"PROPDAMPING", "On"}, {"EFFTYPE", "Murphree"}})},
        // polymer with the Murphree relations written out
        {"equation_polymer_murphree", three("Equation", {{"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}})},
        // local properties
        {"local", three("Equation", {}, {{"GLOBALPROPMODE", "Local"}})},
        {"local_smooth_murphree_damped",
         three("SmoothEquation", {{"EFFTYPE", "Murphree"}}, {{"GLOBALPROPMODE", "Local"}, {"GLOBALPROPDAMPING", "On"}})},
        // no components, no key components
        {"equation_n0", {{}, {}, {}}},
        {"local_n0", {{}, {{"GLOBALPROPMODE", "Local"}}, {}}},
        {"procedure_n0", {{}, {{"GLOBALFLASHBASIS", "Procedure"}}, {}}},
        {"procedure_nokeys", {kThree, {{"GLOBALFLASHBASIS", "Procedure"}}, {}}},
    };
    return t;
}

class Flash3Golden : public Flash3Test, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Flash3Golden, EquationSystemMatches) {
    const GoldenCase& g = GetParam();
    ASSERT_EQ(run(g.config), 0) << messages();
    EXPECT_EQ(messages(), "");
    golden::expectMatches(std::string("flash/flash3_") + g.file + ".txt",
                          eqxhost::dumpText(eqxhost::dumpDocument("PROPS_FLASH3", build)));
}

INSTANTIATE_TEST_SUITE_P(Configurations, Flash3Golden, ::testing::ValuesIn(table()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace flash3test
