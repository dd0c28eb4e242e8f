// The equation systems of a table of configurations, held against what each sub-model must
// emit: names, group offsets, programs, and for procedure equations the class, library,
// routine, statement identifier, flag and bound arguments.

#include "properties/props_fixture.h"

namespace propstest {
namespace {

std::string join(const std::vector<std::string>& items, const char* separator) {
    std::string s;
    for (const auto& item : items) s += (s.empty() ? "" : separator) + item;
    return s;
}

std::string render(const eqx::Equation& e, const ZQ_Container* model) {
    std::string s = e.name + " +" + std::to_string(e.group - kBase) + " ";
    if (auto* pe = dynamic_cast<ZQ_ProcedureEquationType*>(e.object)) {
        const ZQ_ProcedureType* p = pe->procedure();
        std::vector<std::string> in, out;
        p->DescribeArguments(in, out);
        return s + p->Name() + " " + p->RoutineLibrary() + ":" + p->RoutineName() + " #" +
               std::to_string(pe->statementId()) + " f" + std::to_string(pe->flag()) + " m" + std::to_string(p->modeValue()) + " (" + join(in, ",") +
               ") -> " + join(out, ",");
    }
    return s + join(eqx::programTokens(e.program, model), " ");
}

struct GoldenCase {
    Config config;
    std::vector<std::string> lines;
};

using Globals = std::vector<std::pair<std::string, std::string>>;
const Globals kLocal{{"GLOBALPROPMODE", "Local"}};
const std::vector<std::pair<std::string, std::string>> kPolymer{{"POLYMERPROP", "Yes"}};

// The first six statements of the free-water split with components WATER and TOLUENE.
const std::vector<std::string> kSplitHead{
    "ZQ_Eqn1 +12 op:20 var:MWW var:MWL2",
    "Comp_constraint +13 op:20 var:Z(WATER) op:19 op:21 var:LF1 var:X1(WATER) op:21 var:LF2 var:X2(WATER)",
    "Comp_constraint +13 op:20 var:Z(TOLUENE) op:19 op:21 var:LF1 var:X1(TOLUENE) op:21 var:LF2 var:X2(TOLUENE)",
    "Enth_constraint +14 op:20 var:H op:19 op:21 var:LF1 var:HL1 op:21 var:LF2 var:HL2",
    "Phase_fractions +15 op:20 real:1 op:19 var:LF1 var:LF2",
    "Equilibrium1 +16 op:20 var:X2(WATER) op:21 op:21 var:KLW var:EFF var:X1(WATER)",
    "Equilibrium2 +17 op:20 op:19 var:L1FACTOR op:44 var:X1(WATER) var:X1(TOLUENE) op:0 op:19 var:L2FACTOR op:44 "
    "var:X2(WATER) var:X2(TOLUENE) op:0",
};
const std::vector<std::string> kPhaseFactorRoutine{
    "Equilibrium3[1] +18 ZQProc_PPHASEFAC Thermix:DE55RE_spphasef #357798128 f0 m20 (LF1,L1FACTOR) -> ZFACTOR",
    "Equilibrium4[1] +18 ZQProc_PPHASEFAC Thermix:DE55RE_spphasef #357798240 f0 m20 (LF2,L2FACTOR) -> ZFACTOR",
    "Equilibrium5 +18 op:19 real:-1 var:ZFACTOR",
    "FW_constraint +19 op:1 var:X2(TOLUENE)",
};
const std::vector<std::string> kRigorousWater{
    "Rig_enth_mol_liq2[1] +20 ZQProc_PENTH_MOL_WAT Rigorix:DE55RE_gpidlhw #357792976 f0 m0 (T,P) -> HL2",
    "Rig_dens_mol_liq2[1] +20 ZQProc_PDENS_MOL_WAT Rigorix:DE55RE_gpidlmw #357793648 f0 m0 (T,P) -> RHOL2",
    "Rig_molweight1[1] +20 ZQProc_PMOLWEIGHT Rigorix:DE55RE_gpi0wx #357795888 f0 m0 (X1(WATER),X1(TOLUENE)) -> MWL1",
    "Rig_mole_dens_liq1 +20 op:20 op:22 op:21 real:0.05 var:RHOML1 var:MWL1 op:21 real:0.05 var:RHOL1",
    "Rig_mole_dens_liq2 +20 op:20 op:22 op:21 real:0.05 var:RHOML2 var:MWW op:21 real:0.05 var:RHOL2",
};

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::vector<GoldenCase>& table() {
    static const std::vector<GoldenCase> t{
        {{"PROPS_VAPOR", {"WATER", "METHANOL"}, {}, {}, ""},
         {"Rig_enth_mol_vap[1] +1 ZQProc_PENTH_MOL_VAP Rigorix:DE55RE_gpidvhx #355507600 f0 m0 (T,P,Y(WATER),Y(METHANOL)) -> H",
          "Rig_dens_mol_vap[1] +1 ZQProc_PDENS_MOL_VAP Rigorix:DE55RE_gpidvmx #355503008 f0 m0 (T,P,Y(WATER),Y(METHANOL)) -> RHO",
          "Rig_molweight[1] +2 ZQProc_PMOLWEIGHT Rigorix:DE55RE_gpi0wx #355512080 f0 m0 (Y(WATER),Y(METHANOL)) -> MW"}},
        {{"PROPS_VAPOR", {"WATER", "METHANOL"}, kLocal, {}, ""},
         {"Loc_vapor_par[1] +1 ZQProc_PVAPOR_PAR Localix:DE55RE_gplvpr #355510400 f1 m5 (T,P,Y(WATER),Y(METHANOL)) -> DSID",
          "Loc_enth_mol_vap[1] +1 ZQProc_PENTH_MOL_VAPL Localix:DE55RE_gppvex #355510848 f0 m0 (T,P,Y(WATER),Y(METHANOL),DSID) -> H",
          "Loc_dens_mol_vap[1] +1 ZQProc_PDENS_MOL_VAPL Localix:DE55RE_gppvmx #355514432 f0 m0 (T,P,DSID) -> RHO",
          "Rig_molweight[1] +2 ZQProc_PMOLWEIGHT Rigorix:DE55RE_gpi0wx #355512080 f0 m0 (Y(WATER),Y(METHANOL)) -> MW"}},
        // the polymer switch wins over a local global mode
        {{"PROPS_VAPOR", {"WATER"}, kLocal, kPolymer, "S1,S2"},
         {"ZQ_Eqn3[1] +1 ZQProc_PENTH_MOL_VAPP Rigorix:DE55RE_gpipenthv #355503232 f0 m0 (T,P,Y(WATER),ZMOMC,SFLOWC(S1),SFLOWC(S2),SMOMC) -> H",
          "ZQ_Eqn4[1] +1 ZQProc_PDENS_MOL_VAPP Rigorix:DE55RE_gpipdenv #355504576 f0 m0 (T,P,Y(WATER),ZMOMC,SFLOWC(S1),SFLOWC(S2),SMOMC) -> RHO",
          "Rig_molweight[1] +2 ZQProc_PMOLWEIGHT Rigorix:DE55RE_gpi0wx #355512080 f0 m0 (Y(WATER)) -> MW"}},
        {{"PROPS_LIQUID", {"WATER", "METHANOL"}, {}, {}, ""},
         {"Rig_enth_mol_liq[1] +3 ZQProc_PENTH_MOL_LIQ Rigorix:DE55RE_gpidlhx #355496960 f0 m0 (T,P,X(WATER),X(METHANOL)) -> H",
          "Rig_dens_mol_liq[1] +3 ZQProc_PDENS_MOL_LIQ Rigorix:DE55RE_gpidlmx #355497184 f0 m0 (T,P,X(WATER),X(METHANOL)) -> RHO",
          "Rig_molweight[1] +3 ZQProc_PMOLWEIGHT Rigorix:DE55RE_gpi0wx #355498304 f0 m0 (X(WATER),X(METHANOL)) -> MW",
          "Rig_dens_mass_liq +3 op:20 op:22 var:RHOM var:MW var:RHO"}},
        // the segment flows follow the component-list option SEGMENTS
        {{"PROPS_LIQUID", {"WATER", "METHANOL"}, {}, kPolymer, "S1,S2"},
         {"ZQ_Eqn3[1] +3 ZQProc_PENTH_MOL_LIQP Rigorix:DE55RE_gpipenth #355497296 f0 m0 (T,P,X(WATER),X(METHANOL),ZMOMC,SFLOWC(S1),SFLOWC(S2),SMOMC) -> H",
          "ZQ_Eqn4[1] +3 ZQProc_PDENS_MOL_LIQP Rigorix:DE55RE_gpipden #355498192 f0 m0 (T,P,X(WATER),X(METHANOL),ZMOMC,SFLOWC(S1),SFLOWC(S2),SMOMC) -> RHO",
          "Rig_molweight[1] +3 ZQProc_PMOLWEIGHT Rigorix:DE55RE_gpi0wx #355498304 f0 m0 (X(WATER),X(METHANOL)) -> MW",
          "Rig_dens_mass_liq +3 op:20 op:22 var:RHOM var:MW var:RHO"}},
        {{"PROPS_LIQUID", {"WATER", "METHANOL"}, kLocal, {}, ""},
         {"Loc_Params[1] +3 ZQProc_PLIQUID_PAR Localix:DE55RE_gpllpr #355497408 f1 m5 (T,P,X(WATER),X(METHANOL)) -> DSID",
          "Loc_enth_mol_liq[1] +3 ZQProc_PENTH_MOL_LIQL Localix:DE55RE_gpplex #355497744 f0 m0 (T,X(WATER),X(METHANOL),DSID,1) -> H",
          "Loc_dens_mass_liq[1] +3 ZQProc_PDENS_MASS_LIQL Localix:DE55RE_gppldx #355497856 f0 m0 (T,DSID,1) -> RHOM",
          "Loc_molweight[1] +3 ZQProc_PMOLWEIGHTL Localix:DE55RE_gpp0wx #355498976 f0 m0 (X(WATER),X(METHANOL),DSID) -> MW",
          "Loc_dens_mol_liq +3 op:20 op:22 var:RHOM var:MW var:RHO"}},
        // the solid ignores the property mode
        {{"PROPS_SOLID", {"WATER", "METHANOL"}, kLocal, {}, ""},
         {"Rig_enth_mol_sol[1] +24 ZQProc_PENTH_MOL_SOL_PK Rigorix:DE55RE_gpisex #355500096 f0 m0 (T,P,X(WATER),X(METHANOL)) -> H",
          "Rig_dens_mol_sol[1] +25 ZQProc_PDENS_MOL_SOL_PK Rigorix:DE55RE_gpismx #355494944 f0 m0 (T,P,X(WATER),X(METHANOL)) -> RHO",
          "Rig_molweight[1] +26 ZQProc_PMOLWEIGHT Rigorix:DE55RE_gpi0wx #355501216 f0 m0 (X(WATER),X(METHANOL)) -> MW"}},
        {{"PROPS_LWE", {"WATER", "TOLUENE"}, {{"WATERID", "WATER"}}, {}, ""},
         concat({kSplitHead, kPhaseFactorRoutine, kRigorousWater,
                 {"Rig_enth_mol_liq1[1] +20 ZQProc_PENTH_MOL_LIQ Rigorix:DE55RE_gpidlhx #357796672 f0 m0 (T,P,X1(WATER),X1(TOLUENE)) -> HL1",
                  "Rig_dens_mol_liq1[1] +20 ZQProc_PDENS_MOL_LIQ Rigorix:DE55RE_gpidlmx #357796784 f0 m0 (T,P,X1(WATER),X1(TOLUENE)) -> RHOL1",
                  "Rig_klwvalues[1] +20 ZQProc_PKLWVALUES Rigorix:DE55RE_gpiklw #357798464 f0 m0 (T,P,X1(WATER),X1(TOLUENE)) -> KLW"}})},
        {{"PROPS_LWE", {"WATER", "TOLUENE"}, {{"WATERID", "WATER"}}, kPolymer, "S1"},
         concat({kSplitHead, kPhaseFactorRoutine, kRigorousWater,
                 {"ZQ_Eqn21[1] +20 ZQProc_PENTH_MOL_LIQP Rigorix:DE55RE_gpipenth #357796000 f0 m0 (T,P,X1(WATER),X1(TOLUENE),ZMOMC,SMOMC) -> HL1",
                  "ZQ_Eqn22[1] +20 ZQProc_PDENS_MOL_LIQP Rigorix:DE55RE_gpipden #357792192 f0 m0 (T,P,X1(WATER),X1(TOLUENE),ZMOMC,SMOMC) -> RHOL1",
                  "ZQ_Eqn23[1] +20 ZQProc_PKLWVALUESP Rigorix:DE55RE_gpipklw #357796224 f0 m0 (T,P,X1(WATER),X1(TOLUENE),ZMOMC,SMOMC) -> KLW"}})},
        {{"PROPS_LWE", {"WATER", "TOLUENE"}, {{"WATERID", "WATER"}, {"GLOBALPROPMODE", "Local"}, {"GLOBALFLASHBASIS", "smoothequation"}}, {}, ""},
         concat({kSplitHead,
                 {"Equilibrium3 +18 op:20 var:L1FACTOR op:21 real:0.5 op:19 op:20 var:L1FACTOR var:LF1 op:35 op:19 op:40 "
                  "op:20 var:L1FACTOR var:LF1 var:FLASHSMOOTHTOL",
                  "Equilibrium4 +18 op:20 var:L2FACTOR op:21 real:0.5 op:19 op:20 var:L2FACTOR var:LF2 op:35 op:19 op:40 "
                  "op:20 var:L2FACTOR var:LF2 var:FLASHSMOOTHTOL",
                  "FW_constraint +19 op:1 var:X2(TOLUENE)",
                  "Loc_lwe_par[1] +20 ZQProc_PLWE_PAR Localix:DE55RE_gpllwe #357793536 f1 m10 (T,P,X1(WATER),X1(TOLUENE),LF1,LF2,KLW,HL1,HL2,RHOML1,RHOML2,RHOL1,RHOL2,MWL1) -> DSID",
                  "Loc_enth_mol_liq1[1] +20 ZQProc_PENTH_MOL_LIQL Localix:DE55RE_gpplex #357792304 f0 m0 (T,X1(WATER),X1(TOLUENE),DSID,1) -> HL1",
                  "Loc_dens_mass_liq1[1] +20 ZQProc_PDENS_MASS_LIQL Localix:DE55RE_gppldx #357798912 f0 m0 (T,DSID,1) -> RHOML1",
                  "Loc_molewt_liq1[1] +20 ZQProc_PMOLWEIGHTL Localix:DE55RE_gpp0wx #357792528 f0 m0 (X1(WATER),X1(TOLUENE),DSID) -> MWL1",
                  "Loc_mole_dens_liq1 +20 op:20 op:22 op:21 real:0.05 var:RHOML1 var:MWL1 op:21 real:0.05 var:RHOL1",
                  "Loc_enth_mol_liq2[1] +20 ZQProc_PENTH_MOL_WATL Localix:DE55RE_gppwex #357792752 f0 m0 (T,DSID) -> HL2",
                  "Loc_dens_mass_liq2[1] +20 ZQProc_PDENS_MASS_WATL Localix:DE55RE_gppwdx #357793088 f0 m0 (T,DSID) -> RHOML2",
                  "Loc_mole_dens_liq2 +20 op:20 op:22 op:21 real:0.05 var:RHOML2 var:MWW op:21 real:0.05 var:RHOL2",
                  "Loc_klwvalues[1] +20 ZQProc_PKLWVALUEL Localix:DE55RE_gppklw #357793312 f0 m0 (T,DSID) -> KLW"}})},
    };
    return t;
}

class Golden : public PropsTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(Golden, EquationSystemMatches) {
    const auto& g = table()[GetParam()];
    ASSERT_EQ(run(g.config), 0) << join(eqx::Flowsheet::current().messages(), "\n");
    std::vector<std::string> got;
    for (const eqx::Equation* e : equations()) got.push_back(render(*e, model));
    EXPECT_EQ(got, g.lines);
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty()) << join(eqx::Flowsheet::current().messages(), "\n");
}

INSTANTIATE_TEST_SUITE_P(Configurations, Golden, ::testing::Range<std::size_t>(0, table().size()));

}  // namespace
}  // namespace propstest
