// The phase-property and user-kinetics bindings through their routines in the stand-in
// routine libraries (their rows are in rows_test.cpp).

#include <cmath>
#include <string>
#include <type_traits>

#include "procedures/phase_property_procs.h"
#include "procedures/support/procedure_classes.h"
#include "procedures/user_kinetics_procs.h"

namespace proctest {
namespace {

// ---- the stand-in routines, through the bindings --------------------------------------------

struct Routines : ProcedureTest {
    void SetUp() override {
        ProcedureTest::SetUp();
        eqx::routines::clearFakes();  // the real libraries, found through EQX_ROUTINE_PATH
    }
};

// The binding's residual is H less the routine's value and its row the negated derivatives. The
// routine mixes its pure components' enthalpies by mole fraction, and their virial coefficients
// by Lewis's rule, so the mixture's molar volume is the mole-fraction-weighted sum of theirs.
TEST_F(Routines, VapourEnthalpyAndDensityMixTheirPureComponents) {
    auto* cl = list({"WATER", "METHANOL"});
    auto *t = var(100.0), *p = var(2.0), *h = var(0.0);
    std::vector<ZQ_VarParam*> y{var(0.4), var(0.6)};
    auto* enth = makeTPZ<ZQProc_PENTH_MOL_VAP>(t, p, y, h, cl);
    auto* rhoVar = var(0.0);
    auto* dens = makeTPZ<ZQProc_PDENS_MOL_VAP>(t, p, y, rhoVar, cl);
    auto value = [&](ZQ_ProcedureType* proc, double yw) {
        y[0]->SetCurrentValue(yw);
        y[1]->SetCurrentValue(1.0 - yw);
        double r[1];
        int pos = 0;
        EXPECT_EQ(proc->EvaluateResiduals(r, pos), 0);
        return -r[0];
    };
    const double hw = value(enth, 1.0), hm = value(enth, 0.0), hMix = value(enth, 0.4);
    EXPECT_NEAR(hMix, 0.4 * hw + 0.6 * hm, 1e-12);
    // ideal-gas enthalpies at 100 C (NIST: formation -241.83 and -201.0 kJ/mol, heated by 2.54
    // and 3.49 kJ/mol from 25 C) less a departure of a few hundred J/mol at 2 bar
    EXPECT_NEAR(hMix, 0.4 * -0.239286 + 0.6 * -0.19751, 6e-4);

    double rows[5];
    int pos = 0;
    ASSERT_EQ(enth->EvaluateJacobian(rows, pos), 0);
    auto centralT = [&](ZQ_VarParam* v) {
        const double x = v->Real(), step = 1e-4;
        v->SetCurrentValue(x + step);
        const double up = value(enth, 0.4);
        v->SetCurrentValue(x - step);
        const double down = value(enth, 0.4);
        v->SetCurrentValue(x);
        return (up - down) / (2 * step);
    };
    EXPECT_NEAR(rows[1], -centralT(t), 1e-9);
    EXPECT_NEAR(rows[2], -centralT(p), 1e-9);
    EXPECT_GT(rows[2], 0.0);  // attraction: H falls as P rises
    EXPECT_NEAR(rows[3], -hw, 1e-15);
    EXPECT_NEAR(rows[4], -hm, 1e-15);

    const double vw = 1.0 / value(dens, 1.0), vm = 1.0 / value(dens, 0.0), vMix = 1.0 / value(dens, 0.4);
    EXPECT_NEAR(vMix, 0.4 * vw + 0.6 * vm, 1e-12);
    const double ideal = 0.08314462618 * 373.15 / 2.0;
    EXPECT_LT(vMix, ideal);  // a real vapour is denser than the ideal gas
    EXPECT_GT(vMix, 0.95 * ideal);
}

TEST_F(Routines, UnknownComponentSetsTheFailureFlag) {
    auto* cl = list({"WATER", "UNOBTAINIUM"});
    std::vector<ZQ_VarParam*> y{var(0.5), var(0.5)};
    auto* proc = makeTPZ<ZQProc_PENTH_MOL_VAP>(var(50), var(1), y, var(0), cl);
    double r[1];
    int pos = 0;
    EXPECT_EQ(proc->EvaluateResiduals(r, pos), ZQ_ProcedureType::kRoutineFailed);
    // data set on the flowsheet makes it known
    eqx::ComponentData d;
    d.mw = 300.0;
    eqx::Flowsheet::current().setComponentData("UNOBTAINIUM", d);
    y[0]->SetCurrentValue(0.4);
    pos = 0;
    EXPECT_EQ(proc->EvaluateResiduals(r, pos), 0);
}

TEST_F(Routines, LocalModelRoutinesWorkFromTheParameterSet) {
    auto* cl = list({"BENZENE", "TOLUENE"});
    auto *t = var(80.0), *p = var(1.0), *dsid = var(0.0), *h = var(0.0);
    std::vector<ZQ_VarParam*> y{var(0.3), var(0.7)};
    auto* par = makeTPZ<ZQProc_PVAPOR_PAR>(t, p, y, dsid, cl);
    ASSERT_EQ(par->Precall(true), 0);
    double r[1];
    int pos = 0;
    ASSERT_EQ(par->EvaluateResiduals(r, pos), 0);
    ASSERT_GT(-r[0], 0.0);
    dsid->SetCurrentValue(-r[0]);  // the solver takes up the new set
    p->SetCurrentValue(1.5);       // a new point: a residual call, which keeps a valid set
    pos = 0;
    ASSERT_EQ(par->EvaluateResiduals(r, pos), 0);
    EXPECT_EQ(r[0], 0.0);

    auto* enth = new ZQProc_PENTH_MOL_VAPL(false, 0);
    owned.push_back(enth);
    for (int pass = 0; pass < 2; ++pass) {
        enth->AddArgument(t);
        enth->AddArgument(p);
        enth->BeginArrayArgument();
        enth->SetDimension(2);
        for (auto* e : y) enth->AddElement(e);
        enth->AddArgument(dsid);
        enth->AddArgument(h);
        enth->EndConstruction();
    }
    pos = 0;
    ASSERT_EQ(enth->EvaluateResiduals(r, pos), 0);
    // at the set's fitting state (80 C, 1 bar) the local enthalpy is the rigorous one, though P
    // has moved on: the set keeps its fitting pressure
    auto* fitP = var(1.0);
    auto* hRig = var(0.0);
    auto* rigorous = makeTPZ<ZQProc_PENTH_MOL_VAP>(t, fitP, y, hRig, cl);
    double rr[1];
    int rpos = 0;
    ASSERT_EQ(rigorous->EvaluateResiduals(rr, rpos), 0);
    EXPECT_NEAR(r[0], rr[0], 1e-12);
    dsid->SetCurrentValue(12345.0);  // an unknown set fails
    pos = 0;
    EXPECT_EQ(enth->EvaluateResiduals(r, pos), ZQ_ProcedureType::kRoutineFailed);
}

TEST_F(Routines, UserKineticsRateAndBothThermixSpellings) {
    // first order in the first reactant: A -> B with k = 2, A + 2 B -> C off (k applies to both)
    auto* cl = list({"A", "B", "C"});
    auto* proc = new ZQProc_PVMUSR(false, 50, cl);
    owned.push_back(proc);
    ZQ_STRINGPARAMETER blk{true}, rx{true};
    ZQ_INTEGERPARAMETER zero{true};
    std::vector<ZQ_VarParam*> z{var(0.5), var(0.3), var(0.2)};
    std::vector<ZQ_VarParam*> coef{var(-1), var(1), var(0), var(-1), var(-2), var(1)};
    auto* k = var(2.0);
    std::vector<ZQ_VarParam*> rate{var(0), var(0), var(0)};
    auto *t = var(25), *p = var(1), *f = var(1), *half = var(0.5), *one = var(1);
    for (int pass = 0; pass < 2; ++pass) {
        proc->AddArgument(&blk);
        proc->AddArgument(&rx);
        proc->AddArgument(t);
        proc->AddArgument(p);
        proc->BeginArrayArgument();
        proc->SetDimension(3);
        for (auto* e : z) proc->AddElement(e);
        proc->AddArgument(f);  // F
        proc->BeginArrayArgument();
        proc->SetDimension(3);
        proc->SetDimension(2);
        for (auto* e : coef) proc->AddElement(e);
        proc->BeginArrayArgument();  // DBLKINT: none
        proc->SetDimension(0);
        proc->BeginArrayArgument();  // DBLKREAL: k
        proc->SetDimension(1);
        proc->AddElement(k);
        for (int i = 0; i < 3; ++i) proc->AddArgument(&zero);
        for (int i = 0; i < 2; ++i) {
            proc->BeginArrayArgument();
            proc->SetDimension(0);
        }
        for (int i = 0; i < 3; ++i) proc->AddArgument(&zero);
        for (int i = 0; i < 3; ++i) proc->AddArgument(half);  // BETA VF LF
        proc->AddArgument(one);                                // VV
        proc->AddArgument(one);                                // VL
        proc->AddArgument(&zero);                                 // UOM
        proc->BeginArrayArgument();
        proc->SetDimension(3);
        for (auto* e : rate) proc->AddElement(e);
        proc->EndConstruction();
    }
    ASSERT_FALSE(proc->bindingFailed());
    double r[3];
    int pos = 0;
    ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
    const double r1 = 2.0 * 0.5, r2 = 2.0 * 0.5;  // both reactions start from A
    EXPECT_DOUBLE_EQ(-r[0], -r1 - r2);
    EXPECT_DOUBLE_EQ(-r[1], r1 - 2 * r2);
    EXPECT_DOUBLE_EQ(-r[2], r2);

    DLLFunction *upper = nullptr, *lower = nullptr, *none = nullptr;
    ASSERT_EQ(eqx::routines::resolve("Thermix", "EQX13_spPow", &upper), 0);
    ASSERT_EQ(eqx::routines::resolve("thermix", "EQX13_spPow", &lower), 0);
    EXPECT_EQ(upper->address, lower->address);
    EXPECT_EQ(eqx::routines::resolve("Thermix", "no_such_routine", &none), ZQ_ProcedureType::kRoutineMissing);
    EXPECT_EQ(eqx::routines::resolve("Nolib", "x", &none), ZQ_ProcedureType::kLibraryMissing);
}

}  // namespace
}  // namespace proctest
