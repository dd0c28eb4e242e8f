// The chemistry structure: its frame (factory, registration, description), the defaults and
// tolerances of its assignment pass, and the reactant and product lists it derives from the
// stoichiometry.

#include <cmath>
#include <vector>

#include "flash/eflash_fixture.h"

namespace eflashtest {
namespace {

using Names = std::vector<std::string>;

Names items(const ZQ_Set* s) { return s ? s->contents().items() : Names{"<missing>"}; }

TEST(ChemistryFrame, FactoryRegistrationAndDescription) {
    eqx::Flowsheet::current().reset();
    ZQ_Container* c = CHEMISTRYFactory();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->refCount(), 1);
    const Names expected{"ComponentList", "NRXN", "NSRXN", "METHOD", "STATUS", "CTYPE", "CSALT", "RXN_STATUS",
                         "RXN_TYPE", "RXN_FORM", "STOIC", "REAC", "PROD", "ESCALE", "XTOL", "XTOL2", "STOL", "ALOG",
                         "DLOG", "R1ARRAY", "R2ARRAY", "P1ARRAY", "P2ARRAY", "R1", "R2", "P1", "P2", "GENARRAY",
                         "RXNSET"};
    Names names;
    int described = 0;
    for (const auto& r : c->registrations()) {
        names.push_back(r.name);
        described += r.hasDescription ? 1 : 0;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(described, 18);  // all but the component list and the ten derived members
    EXPECT_EQ(c->registrations()[10].description, "Reaction stoichiomerty");
    EXPECT_STREQ(c->ZQ_DefaultDESCRIPTION(), "Structure CHEMISTRY\tV12");
    EXPECT_TRUE(c->ContainerDerivesFrom("structure chemistry\tv12"));
    EXPECT_FALSE(c->ContainerDerivesFrom("CHEMISTRY"));
    EXPECT_TRUE(c->ContainerDerivesFrom("Structure GENERICSTRUCTURE\tV12"));
    EXPECT_EQ(c->memberKind(), ZQ_MemberKind::Structure);
    c->Release();
    ZQ_CHEMISTRY unregistered(false, nullptr);
    EXPECT_TRUE(unregistered.registrations().empty());
}

class Chemistry : public EflashTest {};

// No reactions: empty reaction arrays and lists, the tolerances from their defaults.
TEST_F(Chemistry, Defaults) {
    ASSERT_EQ(run(kEmpty), 0) << messages();
    EXPECT_TRUE(chem->NRXN.contents().empty());
    EXPECT_TRUE(chem->NSRXN.contents().empty());
    for (const ZQ_ArrayBase* a : std::initializer_list<const ZQ_ArrayBase*>{
             &chem->RXN_STATUS, &chem->RXN_TYPE, &chem->STOIC, &chem->REAC, &chem->R1, &chem->P2, &chem->GENARRAY})
        EXPECT_TRUE(a->elements().empty());
    for (const char* c : {"WATER", "METHANOL"}) {
        EXPECT_TRUE(items(frame::find(chem->RXNSET, c)).empty());
        EXPECT_EQ(frame::find(chem->CSALT, c)->v(), 0);
        EXPECT_STREQ(frame::find(chem->CTYPE, c)->v(), "VLE");
    }
    EXPECT_STREQ(chem->METHOD.v(), "NoLog");
    EXPECT_EQ(chem->METHOD.validList()->items(), (Names{"Log", "NoLog"}));
    EXPECT_STREQ(chem->STATUS.v(), "On");
    EXPECT_EQ(chem->ESCALE.v(), 1.0);
    EXPECT_EQ(chem->XTOL.v(), 1e-30);
    EXPECT_EQ(chem->XTOL2.v(), 1e-30 * 1e-30);
    EXPECT_EQ(chem->STOL.v(), 0.001);
    EXPECT_EQ(chem->ALOG.v(), std::log(1e-30));
    EXPECT_EQ(chem->DLOG.v(), 1.0 / 1e-30);
    EXPECT_EQ(build.instances().front().countResult, 0);
}

// The tolerances follow XTOL; one of zero has no logarithm or inverse, which stay unset.
TEST_F(Chemistry, TolerancesFollowXtol) {
    ASSERT_EQ(run(kEmpty + " --value ELEC.XTOL=0.5"), 0) << messages();
    EXPECT_EQ(chem->XTOL2.v(), 0.25);
    EXPECT_EQ(chem->ALOG.v(), std::log(0.5));
    EXPECT_EQ(chem->DLOG.v(), 2.0);
    ASSERT_EQ(run(kEmpty + " --value ELEC.XTOL=0"), 0) << messages();
    EXPECT_EQ(chem->XTOL2.v(), 0.0);
    EXPECT_EQ(chem->ALOG.provenance(), ZQ_Provenance::TypeDefault);
    EXPECT_EQ(chem->DLOG.provenance(), ZQ_Provenance::TypeDefault);
    EXPECT_EQ(messages(), "");
}

// Coefficients of magnitude 1 and 2 put a species into the lists, 1.5 and 1.0000001 do not.
TEST_F(Chemistry, ListsTakeCoefficientsOneAndTwo) {
    ASSERT_EQ(run(kCoefficients), 0) << messages();
    EXPECT_EQ(items(frame::find(chem->R1, 1)), (Names{"WATER"}));
    EXPECT_EQ(items(frame::find(chem->R2, 1)), (Names{"METHANOL"}));
    EXPECT_TRUE(items(frame::find(chem->P1, 1)).empty());
    EXPECT_TRUE(items(frame::find(chem->P2, 1)).empty());
    EXPECT_STREQ(frame::find(chem->R1ARRAY, 1, "WATER")->v(), "WATER");
    EXPECT_STREQ(frame::find(chem->R1ARRAY, 1, "METHANOL")->v(), "");
    ASSERT_EQ(run(kCoefficients + " --value ELEC.STOIC(1,H+)=2 --value ELEC.STOIC(1,OH-)=1"), 0) << messages();
    EXPECT_EQ(items(frame::find(chem->P1, 1)), (Names{"OH-"}));
    EXPECT_EQ(items(frame::find(chem->P2, 1)), (Names{"H+"}));
}

// A salt reaction leaves its salt and dissolving species out of the lists, in any letter
// case of the reaction and component types; other reactions keep them.
TEST_F(Chemistry, SaltReactionsLeaveSaltsOut) {
    ASSERT_EQ(run(kTwo + " --value ELEC.NRXN=1,2,3 --value ELEC.STOIC(3,NACL)=-1 --value ELEC.STOIC(3,NA+)=1"
                         " --value ELEC.STOIC(3,CL-)=1 --option ELEC.REAC(3)=NACL --option ELEC.PROD(3)=NA+,CL-"),
              0)
        << messages();
    EXPECT_TRUE(items(frame::find(chem->R1, 2)).empty());  // salt reaction 2
    EXPECT_EQ(items(frame::find(chem->P1, 2)), (Names{"NA+", "CL-"}));
    EXPECT_EQ(items(frame::find(chem->R1, 3)), (Names{"NACL"}));  // the same, as an equilibrium
    // The host spells values as their lists do; a model may not. An entry once set stays
    // until something sets it again, so CL-'s is cleared to see whether it is set again.
    frame::find(chem->RXN_TYPE, 2)->SetCurrentValue("sALT");
    frame::find(chem->CTYPE, "NACL")->SetCurrentValue("salt");
    frame::find(chem->CTYPE, "CL-")->SetCurrentValue("dis");
    frame::find(chem->P1ARRAY, 2, "CL-")->SetCurrentValue("");
    ASSERT_EQ(build.run(), 0) << messages();
    EXPECT_TRUE(items(frame::find(chem->R1, 2)).empty());
    EXPECT_EQ(items(frame::find(chem->P1, 2)), (Names{"NA+"}));
    EXPECT_EQ(items(frame::find(chem->P1, 3)), (Names{"NA+", "CL-"}));
}

// Every reaction a component takes part in, once, whether it is a reactant or a product.
TEST_F(Chemistry, ReactionSetsOfComponents) {
    ASSERT_EQ(run(kTwo + " --option ELEC.PROD(1)=H+,OH-,WATER"), 0) << messages();
    EXPECT_EQ(frame::find(chem->GENARRAY, 1, "WATER")->v(), 1);
    EXPECT_EQ(frame::find(chem->GENARRAY, 2, "WATER")->v(), 0);
    EXPECT_EQ(frame::find(chem->GENARRAY, 2, "NA+")->v(), 2);
    EXPECT_EQ(items(frame::find(chem->RXNSET, "WATER")), (Names{"1"}));
    EXPECT_EQ(items(frame::find(chem->RXNSET, "NACL")), (Names{"2"}));
    ASSERT_EQ(run(kTwo + " --option ELEC.REAC(2)=NACL,H+"), 0) << messages();
    EXPECT_EQ(items(frame::find(chem->RXNSET, "H+")), (Names{"1", "2"}));
}

// A listed name that is no component is reported and passed over.
TEST_F(Chemistry, UnlistedNamesAreReportedAndPassedOver) {
    ASSERT_EQ(run(kSalt + " --option ELEC.PROD(1)=NA+,CL-,KCL"), 0);
    EXPECT_EQ(messages(),
              "ZQ_CHEMISTRY at ELEC: PROD(1) names KCL, which is not in the component list; it is passed over\n");
    EXPECT_EQ(items(frame::find(chem->P1, 1)), (Names{"NA+", "CL-"}));
}

}  // namespace
}  // namespace eflashtest
