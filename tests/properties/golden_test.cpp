// The equation systems of a table of configurations, held against golden dumps under
// tests/golden/properties: every member with its value, every equation with its group,
// program and infix form, and for procedure equations the class, library, routine,
// statement identifier, flag, mode and bound arguments.

#include "eqxhost/dump.h"
#include "properties/props_fixture.h"
#include "support/golden.h"

namespace propstest {
namespace {

struct GoldenCase {
    const char* file;
    Config config;
};

using Settings = std::vector<std::pair<std::string, std::string>>;
const Settings kLocal{{"GLOBALPROPMODE", "Local"}};
const Settings kPolymer{{"POLYMERPROP", "Yes"}};

const std::vector<GoldenCase>& table() {
    static const std::vector<GoldenCase> t{
        {"vapor_rigorous", {"PROPS_VAPOR", {"WATER", "METHANOL"}, {}, {}, ""}},
        {"vapor_local", {"PROPS_VAPOR", {"WATER", "METHANOL"}, kLocal, {}, ""}},
        // the polymer switch wins over a local global mode
        {"vapor_polymer", {"PROPS_VAPOR", {"WATER"}, kLocal, kPolymer, "S1,S2"}},
        {"liquid_rigorous", {"PROPS_LIQUID", {"WATER", "METHANOL"}, {}, {}, ""}},
        // the segment flows follow the component-list option SEGMENTS
        {"liquid_polymer", {"PROPS_LIQUID", {"WATER", "METHANOL"}, {}, kPolymer, "S1,S2"}},
        {"liquid_local", {"PROPS_LIQUID", {"WATER", "METHANOL"}, kLocal, {}, ""}},
        // the solid ignores the property mode
        {"solid", {"PROPS_SOLID", {"WATER", "METHANOL"}, kLocal, {}, ""}},
        {"lwe_rigorous", {"PROPS_LWE", {"WATER", "TOLUENE"}, {{"WATERID", "WATER"}}, {}, ""}},
        {"lwe_polymer", {"PROPS_LWE", {"WATER", "TOLUENE"}, {{"WATERID", "WATER"}}, kPolymer, "S1"}},
        {"lwe_local_smooth",
         {"PROPS_LWE", {"WATER", "TOLUENE"},
          {{"WATERID", "WATER"}, {"GLOBALPROPMODE", "Local"}, {"GLOBALFLASHBASIS", "smoothequation"}}, {}, ""}},
    };
    return t;
}

class Golden : public PropsTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, EquationSystemMatches) {
    const GoldenCase& g = GetParam();
    ASSERT_EQ(run(g.config), 0);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty()) << eqx::Flowsheet::current().messages().front();
    golden::expectMatches(std::string("properties/") + g.file + ".txt",
                          eqxhost::dumpText(eqxhost::dumpDocument(g.config.type, build)));
}

INSTANTIATE_TEST_SUITE_P(Configurations, Golden, ::testing::ValuesIn(table()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace propstest
