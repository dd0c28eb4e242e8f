// The electrolyte flash as `eqxhost dump` prints it, held against golden dumps under
// tests/golden/flash: members with their values (bounds, fixed specifications, local sets,
// ion products, salt slacks, compositions, extents), every equation with its group, program
// and procedure binding, and the chemistry ELEC as an instance of its own with its lists.
// Together the table emits every one of the flash's 63 statements.

#include <set>
#include <vector>

#include "flash/eflash_fixture.h"
#include "support/golden.h"

namespace eflashtest {
namespace {

struct GoldenCase {
    const char* file;
    std::string line;
};

void PrintTo(const GoldenCase& g, std::ostream* os) { *os << g.file; }

const std::vector<GoldenCase>& table() {
    static const std::vector<GoldenCase> t{
        {"salt_vapor_liquid",
         kSalt + " --option ENTROPYCALCULATION=Yes --option MATERIALBALANCE=Yes --option ENERGYBALANCE=Yes"},
        {"salt_liquid_only",
         kSalt + " --option VALIDPHASES=Liquid-Only --global GLOBALFLASHBASIS=SmoothEquation"
                 " --option ENTROPYCALCULATION=Yes --option TCRXNS=No --option EFFTYPE=Murphree"
                 " --option APPROXSOLIDDEN=Yes"},
        {"coefficients_vapor_liquid",
         kCoefficients + " --option FLASHBASIS=ProcedurePH --option MATERIALBALANCE=Yes --option EFFTYPE=Murphree"},
        {"empty_vapor_only",
         kEmpty + " --option VALIDPHASES=Vapor-Only --option ENTROPYCALCULATION=Yes --option MATERIALBALANCE=Yes"
                  " --option ENERGYBALANCE=Yes"},
        {"dissolving_vapor_liquid", kDissolving + " --option TCRXNS=yes"},
        {"two_status_off", kTwo + " --option ELEC.STATUS=Off --option VALIDPHASES=Liquid-Only"},
        {"two_reaction_off",
         kTwo + " --option ELEC.RXN_STATUS(1)=Off --option FLASHBASIS=SmoothEquation --option ENTROPYCALCULATION=Yes"},
        {"empty_solid_only", kEmpty + " --option VALIDPHASES=Solid-Only --option TCRXNS=No"},
    };
    return t;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, DumpMatches) {
    const HostRun r = host("dump PROPS_EFLASH " + GetParam().line);
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_EQ(r.out.find("\nmessages\n"), std::string::npos) << r.out;
    golden::expectMatches(std::string("flash/eflash_") + GetParam().file + ".txt", r.out);
}

INSTANTIATE_TEST_SUITE_P(Configurations, Golden, ::testing::ValuesIn(table()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.file); });

// Every statement of the flash is emitted by at least one configuration of the table.
TEST(GoldenTable, EmitsEveryStatement) {
    const std::set<std::string> statements{
        "Material_Bal", "Component_Bal", "Energy_Bal", "True_Fix", "True_mole", "True_enth", "True_entr",
        "True_comp_salt", "True_comp", "Rig_enth_mol_vap", "Rig_entr_mol_vap", "Rig_dens_mol_vap", "Rig_molweight",
        "Mole_liq_salt", "Rig_enth_mol_liq_salt", "Rig_entr_mol_liq_salt", "Rig_dens_mol_liq_salt",
        "Rig_dens_mas_liq_salt", "Rig_MW_liq_salt", "Liq_salt_comp", "Rig_enth_mol_liq", "Rig_entr_mol_liq",
        "Rig_dens_mol_liq", "Rig_dens_mas_liq", "Rig_MW_liq", "Rig_MW_vap", "ZQ_Eqn35", "ZQ_Eqn36", "Salt_Factor",
        "Salt_comp_one", "Salt_comp_zero", "Rig_enth_mol_salt", "Rig_entr_mol_salt", "Rig_dens_mol_salt",
        "Rig_dens_mas_salt", "Rig_MW_sol", "Required_VF", "Vapor_Fraction", "Liquid_Fraction", "LFactorEq",
        "VFactorEq", "Vapor_Factor", "Liquid_Factor", "Flash", "VLE", "VLE_Murphree", "Salt_comp", "Equilibrium",
        "Equilibrium_off", "Dis_Rxn", "SaltEquilibrium", "Extent", "ZQ_Eqn63"};
    std::set<std::string> emitted;
    // the two forms of the salt density, by their statement identifiers
    std::set<long long> densities;
    for (const GoldenCase& g : table()) {
        const HostRun r = host("dump PROPS_EFLASH " + g.line + " --json");
        ASSERT_EQ(r.code, 0) << r.error;
        const eqxhost::Json doc = eqxhost::Json::parse(r.out);
        for (const auto& e : doc["instances"][0]["equations"]) {
            std::string name = e["name"].get<std::string>();
            emitted.insert(name.substr(0, name.find('[')));
            if (name.rfind("Rig_dens_mol_salt", 0) == 0) densities.insert(e["procedure"]["statement_id"].get<long long>());
        }
    }
    EXPECT_EQ(emitted, statements);
    EXPECT_EQ(densities, (std::set<long long>{205611968, 205607152}));
}

}  // namespace
}  // namespace eflashtest
