// The two-phase flash's equation systems for a table of configurations, held against golden
// dumps under tests/golden/flash: every member with the value the assignment pass left, every
// equation with its group, program and infix form, every procedure call with its class,
// library, routine, statement identifier, flag, mode and bound arguments; then the bounds and
// specification of every array element, which the dump's text form does not show.

#include "eqxhost/dump.h"
#include "properties/props_fixture.h"
#include "support/golden.h"

namespace propstest {
namespace {

struct GoldenCase {
    const char* file;
    int n;
    std::vector<std::pair<std::string, std::string>> globals;
    std::vector<std::pair<std::string, std::string>> members;
    std::string segments;
};

using Settings = std::vector<std::pair<std::string, std::string>>;

const std::vector<GoldenCase>& table() {
    const Settings local{{"GLOBALPROPMODE", "Local"}};
    const Settings smooth{{"GLOBALFLASHBASIS", "smoothequation"}};
    const Settings murphree{{"EFFTYPE", "Murphree"}};
    const Settings polymer{{"POLYMERPROP", "Yes"}};
    auto with = [](std::initializer_list<Settings> parts) {
        Settings all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    auto basis = [](const char* b) { return Settings{{"FLASHBASIS", b}}; };
    static const std::vector<GoldenCase> t{
        {"equation_rigorous_n3", 3, {}, {}, ""},
        {"equation_rigorous_murphree_n3", 3, {}, murphree, ""},
        {"smooth_rigorous_n3", 3, smooth, {}, ""},
        {"equation_local_n3", 3, local, {}, ""},
        {"smooth_local_murphree_damping_n3", 3, with({local, smooth, {{"GLOBALPROPDAMPING", "On"}}}), murphree, ""},
        // the polymer switch makes the mode rigorous whatever the global says
        {"equation_polymer_n3", 3, local, polymer, "S1,S2"},
        {"smooth_polymer_murphree_n3", 3, smooth, with({polymer, murphree}), "S1,S2"},
        {"procedure_n3", 3, {}, basis("Procedure"), ""},
        {"procedureph_n3", 3, {}, basis("ProcedurePH"), ""},
        {"procedurepv_polymer_n3", 3, {}, with({basis("ProcedurePV"), polymer}), "S1,S2"},
        {"proceduretv_n3", 3, {}, basis("ProcedureTV"), ""},
        {"equation_local_damping_n1", 1, with({local, {{"GLOBALPROPDAMPING", "On"}}}), {}, ""},
        {"equation_polymer_murphree_n1", 1, {}, with({polymer, murphree}), "S1"},
        {"procedure_polymer_n1", 1, {}, with({basis("Procedure"), polymer}), "S1"},
        {"procedureph_polymer_n1", 1, {}, with({basis("ProcedurePH"), polymer}), "S1"},
        {"procedurepv_n1", 1, {}, basis("ProcedurePV"), ""},
        {"proceduretv_polymer_n1", 1, {}, with({basis("ProcedureTV"), polymer}), "S1"},
        {"equation_rigorous_n0", 0, {}, {}, ""},
        {"smooth_local_n0", 0, with({local, smooth}), {}, ""},
        {"procedureph_n0", 0, {}, basis("ProcedurePH"), ""},
    };
    return t;
}

// Value, bounds and specification of every variable element of every array.
std::string elementAttributes(const eqxhost::Json& document) {
    std::string out = "\nelement attributes\n";
    for (const auto& instance : document["instances"])
        for (const auto& member : instance["members"]) {
            if (!member.contains("element_values")) continue;
            for (const auto& e : member["element_values"]) {
                if (!e.contains("spec")) continue;
                out += "  " + member["name"].get<std::string>() + "(" + e["key"].get<std::string>() + ")  value=" +
                       eqx::formatReal(e["value"].get<double>()) + "  lower=" + eqx::formatReal(e["lower"].get<double>()) +
                       "  upper=" + eqx::formatReal(e["upper"].get<double>()) + "  spec=" + std::to_string(e["spec"].get<int>()) +
                       "\n";
            }
        }
    return out;
}

class Flash2Golden : public PropsTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Flash2Golden, EquationSystemMatches) {
    const GoldenCase& g = GetParam();
    const std::vector<std::string> all{"BENZENE", "TOLUENE", "WATER"};
    const Config config{"PROPS_FLASH2", {all.begin(), all.begin() + g.n}, g.globals, g.members, g.segments};
    eqx::Flowsheet::current().checkEquationNames = true;
    ASSERT_EQ(run(config), 0);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty()) << eqx::Flowsheet::current().messages().front();
    const eqxhost::Json document = eqxhost::dumpDocument(config.type, build);
    golden::expectMatches(std::string("flash/") + g.file + ".txt",
                          eqxhost::dumpText(document) + elementAttributes(document));
}

INSTANTIATE_TEST_SUITE_P(Configurations, Flash2Golden, ::testing::ValuesIn(table()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace propstest
