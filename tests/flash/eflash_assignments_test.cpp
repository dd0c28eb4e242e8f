// The electrolyte flash's frame and assignment pass: its members in order, what it takes
// from its chemistry (the local reaction sets, the salt phases' compositions and initial
// slacks, the ion products, the initial extents) and what it leaves alone.

#include <cmath>
#include <vector>

#include "flash/eflash_fixture.h"

namespace eflashtest {
namespace {

using Names = std::vector<std::string>;

TEST(EflashFrame, FactoryRegistrationAndDescription) {
    eqx::Flowsheet::current().reset();
    ZQ_Container* f = PROPS_EFLASHFactory();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->refCount(), 1);
    const Names expected{
        "ComponentList", "GLOBALFLASHBASIS", "GLOBALFLASHSMOOTHTOL", "P_MAX", "P_MIN", "T_MAX", "T_MIN",
        "CHEMISTRYNAME", "CHEM", "NRXN", "NSRXN", "VALIDPHASES", "FLASHSMOOTHTOL", "EFFTYPE", "FLASHBASIS", "METHOD",
        "T_25", "P_1", "APPROXSOLIDDEN", "ENTROPYCALCULATION", "MATERIALBALANCE", "ENERGYBALANCE", "TCRXNS", "FF",
        "ZF", "HF", "LSF", "XS", "HLS", "SLS", "RHOLS", "RHOMLS", "MWLS", "LF", "X", "XT", "XLOG", "HL", "SL", "RHOL",
        "RHOML", "MWL", "VF", "VFR", "Y", "HV", "SV", "RHOV", "MWV", "TF", "ZT", "HT", "ST", "W", "HS", "SS", "RHOS",
        "RHOMS", "MWS", "SF", "SFACTOR", "SFACTORLOG", "VF1", "LF1", "VFACTOR", "LFACTOR", "ZFACTOR", "GEN", "KVLE",
        "EFF", "YIN", "RESID", "KTOL", "EQRESID", "EXT", "T", "P", "PT", "XSALT", "XIONPROD"};
    Names names, undescribed;
    for (const auto& r : f->registrations()) {
        names.push_back(r.name);
        if (!r.hasDescription && r.name != "ComponentList") undescribed.push_back(r.name);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(undescribed, (Names{"CHEMISTRYNAME", "CHEM", "VALIDPHASES", "T_25", "P_1", "XT", "VFR", "ZFACTOR", "YIN",
                                  "PT", "XSALT", "XIONPROD"}));
    EXPECT_EQ(f->FindMember("CHEM")->memberKind(), ZQ_MemberKind::Structure);
    EXPECT_EQ(f->FindMember("T_MIN")->memberKind(), ZQ_MemberKind::Global);
    EXPECT_STREQ(f->ZQ_DefaultDESCRIPTION(), "Model PROPS_EFLASH\tV12");
    EXPECT_TRUE(f->ContainerDerivesFrom("MODEL props_eflash\tv12"));
    EXPECT_FALSE(f->ContainerDerivesFrom("PROPS_EFLASH"));
    EXPECT_TRUE(f->ContainerDerivesFrom("Model GENERICMODEL\tV12"));
    f->Release();
}

class Assignments : public EflashTest {
protected:
    double value(ZQ_VarParamProp* e) const { return e ? e->Real() : NAN; }
    template <class A>
    double at(A& a, const char* key) const {
        return value(frame::find(a, key));
    }
    template <class A>
    double at(A& a, int key) const {
        return value(frame::find(a, key));
    }
};

// The defaults the pass gives, with the salt example's chemistry.
TEST_F(Assignments, BoundsSpecificationsAndStartingValues) {
    ASSERT_EQ(run(kSalt), 0) << messages();
    ZQ_PROPS_EFLASH& f = *flash;
    EXPECT_EQ(f.VFR.LOWER()->Real(), -1.0);
    EXPECT_EQ(f.VFR.UPPER()->Real(), 2.0);
    EXPECT_EQ(f.T.LOWER()->Real(), -253.15);
    EXPECT_EQ(f.P.UPPER()->Real(), 500.0);
    EXPECT_EQ(f.PT.LOWER()->Real(), 1e-5);
    EXPECT_EQ(f.T_25.v(), 25.0);
    EXPECT_EQ(f.P_1.v(), 1.01325);
    EXPECT_EQ(f.KTOL.v(), 1e-30);
    EXPECT_STREQ(f.METHOD.v(), "NoLog");
    EXPECT_STREQ(f.EFFTYPE.v(), "Vaporization");
    EXPECT_STREQ(f.FLASHBASIS.v(), "Equation");
    for (const char* c : {"WATER", "NA+", "CL-", "NACL"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(frame::find(f.KVLE, c)->specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(frame::find(f.EFF, c)->specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(frame::find(f.RESID, c)->specValue(), ZQ_SPEC_FIXED);
        EXPECT_EQ(at(f.XS, c), 0.25);
        EXPECT_EQ(at(f.XT, c), 0.25);  // X before the salt's was zeroed
        EXPECT_EQ(at(f.XLOG, c), std::log(0.25));
        EXPECT_EQ(at(f.YIN, c), 0.25);
    }
    EXPECT_EQ(frame::find(f.EQRESID, 1)->specValue(), ZQ_SPEC_FIXED);
    for (ZQ_NOTYPE* v : {frame::find(f.SF, 1), frame::find(f.SFACTOR, 1)}) {
        EXPECT_EQ(v->LOWER()->Real(), 0.0);
        EXPECT_EQ(v->UPPER()->Real(), 1.0);
    }
    EXPECT_EQ(at(f.XIONPROD, 1), 0.25 * 0.25);  // x(NA+) x(CL-)
    EXPECT_EQ(at(f.XSALT, 1), 0.25);
    EXPECT_EQ(at(f.SFACTOR, 1), 0.0);  // the salt is present
    EXPECT_EQ(at(f.X, "NACL"), 0.0);
    EXPECT_EQ(at(f.Y, "NA+"), 0.0);
    EXPECT_EQ(at(f.Y, "WATER"), 0.5);  // the type's default
    EXPECT_EQ(frame::find(f.W, 1, "NACL")->Real(), 1.0);
    EXPECT_EQ(frame::find(f.W, 1, "NA+")->Real(), 0.0);
}

// A reaction one of whose species is no component here is in neither local set; its
// reaction arrays keep their elements.
TEST_F(Assignments, IncompleteReactionsAreNotLocal) {
    ASSERT_EQ(run(kSalt + " --option ELEC.PROD(1)=NA+,CL-,KCL"), 0) << messages();
    EXPECT_TRUE(flash->NRXN.contents().empty());
    EXPECT_TRUE(flash->NSRXN.contents().empty());
    ASSERT_NE(frame::find(flash->EQRESID, 1), nullptr);
    EXPECT_EQ(frame::find(flash->EQRESID, 1)->specValue(), ZQ_SPEC_FIXED);
    EXPECT_NE(frame::find(flash->EXT, 1), nullptr);
    EXPECT_EQ(frame::find(flash->XIONPROD, 1)->provenance(), ZQ_Provenance::TypeDefault);
    // the salt phase still has an element, which takes part in no equation
    EXPECT_EQ(frame::find(flash->SF, 1)->Real(), 0.0);
}

// The starting salt slack: 0 when the salt is there (its liquid+salt fraction above 1e-5),
// else 1 below an ion product of 1e-10 and 0.1 from it on.
TEST_F(Assignments, SaltSlackFromSaltFractionAndIonProduct) {
    const struct {
        const char* settings;
        double slack;
    } cases[] = {
        {"--value XS(NACL)=1.0001e-5", 0.0},
        {"--value XS(NACL)=1e-5 --value X(NA+)=1e-10 --value X(CL-)=0.99", 1.0},
        {"--value XS(NACL)=1e-5 --value X(NA+)=1e-10 --value X(CL-)=1", 0.1},
        {"--value XS(NACL)=0 --value X(NA+)=0.5 --value X(CL-)=0.5", 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_EQ(run(kSalt + " " + c.settings), 0) << messages();
        EXPECT_EQ(at(flash->SFACTOR, 1), c.slack);
    }
    // a local salt reaction whose salt is no "Salt" component: no salt fraction, slack 0
    ASSERT_EQ(run(kSalt + " --option ELEC.CTYPE(NACL)=VLE"), 0) << messages();
    EXPECT_EQ(flash->NSRXN.contents().items(), (Names{"1"}));
    EXPECT_EQ(at(flash->SFACTOR, 1), 0.0);
    EXPECT_EQ(frame::find(flash->XSALT, 1)->provenance(), ZQ_Provenance::TypeDefault);
}

// Initial extents: each component in exactly one reaction gives GEN / STOIC in list order,
// one without a coefficient gives none; not without the reactions or in a vapour flash.
TEST_F(Assignments, ExtentsFromGeneration) {
    const std::string generation = " --value GEN(NA+)=0.3 --value GEN(CL-)=0.2 --value GEN(NACL)=-0.4";
    const struct {
        std::string settings;
        double extent;
    } cases[] = {
        {generation, 0.4},  // NA+ 0.3, CL- 0.2, NACL -0.4 / -1
        {generation + " --value ELEC.STOIC(1,NACL)=0", 0.2},
        {generation + " --option TCRXNS=No", 0.0},
        {generation + " --option VALIDPHASES=Vapor-Only", 0.0},
        {"", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_EQ(run(kSalt + c.settings), 0) << messages();
        EXPECT_EQ(at(flash->EXT, 1), c.extent);
    }
    // two reactions for one component: none from it
    ASSERT_EQ(run(kTwo + " --option ELEC.PROD(1)=H+,OH-,NACL --value ELEC.STOIC(1,NACL)=1 --value GEN(NACL)=0.7"), 0)
        << messages();
    EXPECT_EQ(at(flash->EXT, 2), 0.0);
}

// Vapour fractions of species that are not "VLE" are zeroed only in a vapour-liquid flash.
TEST_F(Assignments, VapourOfNonVolatileSpecies) {
    ASSERT_EQ(run(kDissolving + " --option VALIDPHASES=Liquid-Only"), 0) << messages();
    EXPECT_EQ(at(flash->Y, "NA+"), 0.5);
    EXPECT_EQ(at(flash->X, "NACL"), 0.0);  // "Dis"
    EXPECT_EQ(at(flash->X, "NA+"), 0.25);  // "Ion"
    ASSERT_EQ(run(kDissolving), 0) << messages();
    EXPECT_EQ(at(flash->Y, "NA+"), 0.0);
    EXPECT_EQ(at(flash->Y, "NACL"), 0.0);
    EXPECT_EQ(at(flash->Y, "WATER"), 0.5);
}

}  // namespace
}  // namespace eflashtest
