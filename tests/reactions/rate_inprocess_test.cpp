// The rate sub-models built inside the test process, for what the host cannot show: the
// power-term routine called once for a residual and the Jacobian that follows it, and never
// while counting; counting taking nothing from the framework heap; option values that no
// host can enter; the reverse rate constant, reverse driving force and rate that the rate
// sub-model starts from.

#include <algorithm>
#include <cmath>

#include "eqxcore/evaluator.h"
#include "eqxcore/heap.h"
#include "eqxcore/procedure.h"
#include "reactions/kinetics/kinetics_models.h"
#include "reactions/rate_fixture.h"

extern "C" {
ZQ_Container* POWERLAWRXNRATEFactory();
ZQ_Container* LHHWRXNRATEFactory();
void* POWERLAWRXNRATEPropertyInfo();
void* LHHWRXNRATEPropertyInfo();
extern const int _CompatibilityPOWERLAWRXNRATE[2];
extern const int _CompatibilityLHHWRXNRATE[2];
extern const char _JacDataPOWERLAWRXNRATE[];
extern const char _JacDataLHHWRXNRATE[];
}

namespace rxnset {
namespace {

// Each factory's instance holds one reference, answers its description and derives from the
// generic model; the type's other exports are there.
TEST(RateModelsInProcess, Exports) {
    const struct {
        const char* type;
        ZQ_Container* (*factory)();
        void* (*info)();
        const int* compatibility;
        const char* jacData;
    } types[] = {{"POWERLAWRXNRATE", POWERLAWRXNRATEFactory, POWERLAWRXNRATEPropertyInfo,
                  _CompatibilityPOWERLAWRXNRATE, _JacDataPOWERLAWRXNRATE},
                 {"LHHWRXNRATE", LHHWRXNRATEFactory, LHHWRXNRATEPropertyInfo, _CompatibilityLHHWRXNRATE,
                  _JacDataLHHWRXNRATE}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        ZQ_Container* m = t.factory();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->refCount(), 1);
        const std::string description = std::string("Model ") + t.type + "\tV12";
        EXPECT_EQ(std::string(m->ZQ_DefaultDESCRIPTION()), description);
        EXPECT_TRUE(m->ContainerDerivesFrom(description.c_str()));
        EXPECT_TRUE(m->ContainerDerivesFrom("Model GENERICMODEL\tV12"));
        EXPECT_FALSE(m->ContainerDerivesFrom("Model ARTRXNDISTUNION\tV12"));
        m->Release();
        EXPECT_NE(t.info(), nullptr);
        EXPECT_EQ(t.compatibility[0], 6);
        EXPECT_EQ(t.compatibility[1], 0);
        EXPECT_NE(t.jacData, nullptr);
    }
}

// Forward components A and B, reverse components A, B and C (automatic reverse parameters)
// and, for LHHW, one adsorption term of A and C: power terms all from the routine.
ReactionSet routineSet(const std::string& cls) {
    std::vector<std::string> s{"--option", "RS1.POWMETHOD=Procedure", "--option", "RS1.RXNPARAM(R1).REVERSIBLE=Yes"};
    if (cls == "LHHW")
        s.insert(s.end(), {"--value", "RS1.RXNPARAM(R1).LHHW(1).NADSTERM=1", "--option",
                           "RS1.RXNPARAM(R1).LHHW(1).ADSPARAM(1).ACTIVECOMPS=A,C"});
    return rateSet(cls, s);
}

// The power-term objects the build handed over: one per component of every power-term loop.
long long powerTermCalls(ZQ_ModelType& m) {
    long long n = 0;
    for (const auto& call : m.procCalls())
        if (auto* proc = dynamic_cast<ZQ_ProcedureType*>(call.procedure)) n += std::string(proc->Name()) == "ZQProc_PPOW";
    return n;
}

// The residual call returns the derivatives as well, so the Jacobian at the same point calls
// nothing; counting calls nothing and takes nothing from the framework heap.
TEST(RateModelsInProcess, PowerTermRoutineCallsAndCounting) {
    for (const char* cls : {"PowerLaw", "LHHW"}) {
        SCOPED_TRACE(cls);
        InProcess built(routineSet(cls));
        ASSERT_EQ(built.status, 0) << eqx::Flowsheet::current().messages().front();
        auto* rate = built.at<ZQ_ModelType>(ratePath(cls));
        ASSERT_NE(rate, nullptr);
        const long long objects = powerTermCalls(*rate);
        EXPECT_EQ(objects, std::string(cls) == "LHHW" ? 2 + 2 + 3 : 2 + 3);

        eqx::Evaluator ev;
        ASSERT_TRUE(ev.compile(built.build).ok());
        const std::vector<double> x = ev.currentPoint();
        std::vector<double> r;
        std::vector<std::vector<eqx::JacobianEntry>> jac;
        const long long before = ZQ_ProcedureType::routineCallCount();
        ASSERT_TRUE(ev.residuals(x, r).ok());
        EXPECT_EQ(ZQ_ProcedureType::routineCallCount() - before, objects);
        ASSERT_TRUE(ev.jacobian(x, r, jac).ok());
        EXPECT_EQ(ZQ_ProcedureType::routineCallCount() - before, objects);

        const long long calls = ZQ_ProcedureType::routineCallCount();
        const std::int64_t allocations = eqx::heapStats().allocations;
        const int n = InProcess::countAgain(*rate);
        EXPECT_EQ(eqx::heapStats().allocations, allocations);
        EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), calls);
        EXPECT_EQ(n, static_cast<int>(rate->equations().size()));
    }
}

// Values outside the options' lists reach a model only in place (the host refuses them): a rate
// basis that is neither gives no rate equation and a message naming it; a method that is neither
// states K = 0.
TEST(RateModelsInProcess, UnknownRateBasisAndMethod) {
    for (const char* cls : {"PowerLaw", "LHHW"}) {
        SCOPED_TRACE(cls);
        InProcess built(rateSet(cls));
        ASSERT_EQ(built.status, 0);
        auto* rate = built.at<ZQ_ModelType>(ratePath(cls));
        auto* rp = built.at<ZQ_ARTRXNPARAMUNION>("RS1.RXNPARAM(R1)");
        ASSERT_NE(rate, nullptr);
        ASSERT_NE(rp, nullptr);
        const int all = InProcess::countAgain(*rate);
        rp->RBASIS.SetCurrentValue("Per-Area");
        rp->KMETHOD.SetCurrentValue("Tabulated");
        const std::size_t said = eqx::Flowsheet::current().messages().size();
        EXPECT_EQ(InProcess::countAgain(*rate), all - 1);
        const auto& messages = eqx::Flowsheet::current().messages();
        ASSERT_EQ(messages.size(), said + 1);
        EXPECT_EQ(messages.back(), std::string(rate->TypeName()) + " at " + ratePath(cls) +
                                   ": reaction R1 has the rate basis \"Per-Area\", neither \"Reac-Vol\" nor "
                                   "\"Cat-Wt\"; RATE(R1) gets no equation");
        std::vector<long long> rows(static_cast<std::size_t>(rate->tally().nonZeroCalls + rate->m_nNonZeros)), cols(rows.size());
        long long* r = rows.data();
        long long* c = cols.data();
        rate->clearEquations();
        rate->setPatternWindow(r, r + rows.size(), 0);
        ASSERT_EQ(rate->JacPattern(r, c, nullptr), all - 1);
        std::vector<std::string> names;
        for (const auto& slot : rate->equations()) names.push_back(slot.then.name);
        EXPECT_EQ(std::count(names.begin(), names.end(), "ReactionRate"), 0);
        const auto k = std::find(names.begin(), names.end(), "RateConstant");
        ASSERT_NE(k, names.end());
        const auto& program = rate->equations()[static_cast<std::size_t>(k - names.begin())].then.program;
        ASSERT_EQ(program.size(), 2u);
        EXPECT_EQ(program[0].op, EOp_Residual);
    }
}

// The reverse rate constant from the equilibrium constant, K / (1e-5 + KEQ): the rate
// sub-model's statement, which the reaction-set model's own starting value (a statement of the
// enclosing model) outranks.
TEST(RateModelsInProcess, ReverseRateConstantStartsFromTheEquilibriumConstant) {
    for (const char* cls : {"PowerLaw", "LHHW"}) {
        SCOPED_TRACE(cls);
        InProcess built(rateSet(cls, {"--option", "RS1.RXNPARAM(R1).REVERSIBLE=Yes", "--option",
                                      "RS1.RXNPARAM(R1).KMETHOD=Reference", "--value", "RS1.RXNPARAM(R1).PRE_EXP=3",
                                      "--value", "IRXNMODEL(1).T=25"}));
        ASSERT_EQ(built.status, 0);
        const int statement = std::string(cls) == "LHHW" ? 45 : 29;
        const auto* keq = built.at<ZQ_VarParamProp>("IRXNMODEL(1).KEQ(R1)");
        ASSERT_NE(keq, nullptr);
        // the last sweep's statement, at the final KEQ; K = PRE_EXP at T = TREF
        const eqx::AssignmentRecord* last = nullptr;
        for (const auto& a : eqx::Flowsheet::current().assignmentLog())
            if (a.target == "IRXNMODEL(1).KREV(R1)" && a.statement == statement) last = &a;
        ASSERT_NE(last, nullptr);
        EXPECT_DOUBLE_EQ(last->value.Real(), 3 / (1e-5 + keq->Real()));
        EXPECT_EQ(last->status, 1);  // kept out by the reaction-set model's own statement
    }
}

// The rate sub-model's starting values of the reverse driving force and of the rate: statements
// whose values the reaction-set model's own (0) outrank, so that only the assignment log shows
// them. K = PRE_EXP = 3 (T = TREF), CONCUSER = CONC, every exponent 1; the reaction-set model's
// KREV and DRVFORCETERMREV are set (0.5 and 0.2) so that the rate's reverse part counts.
TEST(RateModelsInProcess, ReverseDrivingForceAndRateStartFromTheValuesTheyFind) {
    const struct {
        const char* cls;
        bool reversible;
        const char* basis;
        int reverseStatement;  // the statement of DRVFORCETERMREV, 0 for none
        int rateStatement;
    } cases[] = {
        {"PowerLaw", true, "Reac-Vol", 31, 35},  {"PowerLaw", false, "Reac-Vol", 33, 35},
        {"PowerLaw", true, "Cat-Wt", 31, 36},    {"LHHW", true, "Reac-Vol", 47, 48},
        {"LHHW", false, "Reac-Vol", 0, 48},      {"LHHW", true, "Cat-Wt", 47, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.reversible ? " reversible " : " irreversible ") + c.basis);
        const std::string rec = "RS1.RXNPARAM(R1).";
        const std::string coef = rec + (std::string(c.cls) == "LHHW" ? "LHHW(1)." : "POWERLAW(1).");
        std::vector<std::string> s{"--option", rec + "KMETHOD=Reference", "--option", rec + "RBASIS=" + c.basis};
        const std::vector<std::string> values{rec + "PRE_EXP=3",
                                              rec + "TREF=40",
                                              "IRXNMODEL(1).T=40",
                                              "IRXNMODEL(1).DRVFORCE(1).CONC(A)=2",
                                              "IRXNMODEL(1).DRVFORCE(1).CONC(B)=0.5",
                                              "IRXNMODEL(1).DRVFORCE(1).CONC(C)=4",
                                              "IRXNMODEL(1).KREV(R1)=0.5",
                                              "IRXNMODEL(1).DRVFORCETERMREV(R1)=0.2",
                                              "IRXNMODEL(1).HOLDUP(Liquid)=0.5",
                                              "IRXNMODEL(1).CATEFF(Liquid)=0.9",
                                              "IRXNCFGMODEL(1).BEDVOIDAGE=0.4",
                                              "IRXNCFGMODEL(1).CATDENSITY=1500"};
        for (const std::string& v : values) s.insert(s.end(), {"--value", v});
        if (c.reversible)
            s.insert(s.end(), {"--option", rec + "REVERSIBLE=Yes", "--option", rec + "REVPARAMCALC=User-Specified",
                               "--option", rec + "ACTIVECOMPSREV=C", "--value", rec + "EXPONENTREV(C)=1", "--value",
                               coef + "AR=-1"});
        // one adsorption term of A, KADS 2, squared: (2 CONCUSER(A))^2 = 16
        if (std::string(c.cls) == "LHHW")
            s.insert(s.end(), {"--value", coef + "KADSCOEF(1,1)=0.6931471805599453", "--value", coef + "ADS_POWER=2",
                               "--option", coef + "ADSPARAM(1).ACTIVECOMPS=A", "--value",
                               coef + "ADSPARAM(1).EXPONENT(A)=1"});
        InProcess built(rateSet(c.cls, s));
        ASSERT_EQ(built.status, 0) << eqx::Flowsheet::current().messages().front();
        auto last = [](const std::string& target, int statement) -> const eqx::AssignmentRecord* {
            const eqx::AssignmentRecord* found = nullptr;
            for (const auto& a : eqx::Flowsheet::current().assignmentLog())
                if (a.target == target && a.statement == statement) found = &a;
            return found;
        };
        auto value = [&](const std::string& path) {
            const auto* m = built.at<ZQ_VarParamProp>(path);
            EXPECT_NE(m, nullptr) << path;
            return m ? m->Real() : NAN;
        };
        ASSERT_EQ(value("IRXNMODEL(1).K(R1)"), 3.0);
        // DFC 1: (2 + 1e-35)(0.5 + 1e-35)
        ASSERT_DOUBLE_EQ(value("IRXNMODEL(1).DRVFORCETERM(R1)"), 1.0);
        if (c.reverseStatement) {
            const eqx::AssignmentRecord* rev = last("IRXNMODEL(1).DRVFORCETERMREV(R1)", c.reverseStatement);
            ASSERT_NE(rev, nullptr);
            // DFCREV exp(AR) = exp(-1) times CONCUSER(C) = 4; or 0 for an irreversible reaction
            EXPECT_DOUBLE_EQ(rev->value.Real(), c.reversible ? std::exp(-1.0) * 4 : 0.0);
            EXPECT_EQ(rev->status, 1);  // kept out by the host's value
        }
        EXPECT_EQ(value("IRXNMODEL(1).DRVFORCETERMREV(R1)"), 0.2);
        const bool lhhw = std::string(c.cls) == "LHHW";
        const std::string model = ratePath(c.cls);
        const double ads = lhhw ? value(model + ".ADSEXPRESS") : 1.0;
        if (lhhw) {
            EXPECT_DOUBLE_EQ(ads, 16.0);
        }
        const double net = 3 * 1.0 - 0.5 * 0.2;
        const double conv = value(rec + "RATEUNITCONV");
        const double catalyst = (1 - 0.4) * 1500 * 0.9;
        const double expected = std::string(c.basis) == "Reac-Vol"
                                    ? 3600 * conv * net / ads
                                    : 3600 * conv * catalyst * net / (1e-5 + ads * 0.5);
        const eqx::AssignmentRecord* rate = last("IRXNMODEL(1).RATE(R1)", c.rateStatement);
        ASSERT_NE(rate, nullptr);
        EXPECT_NEAR(rate->value.Real(), expected, 1e-12 * std::fabs(expected));
        EXPECT_EQ(rate->status, 1);  // kept out by the reaction-set model's own statement
        EXPECT_EQ(value("IRXNMODEL(1).RATE(R1)"), 0.0);
    }
}

// Every framework allocation of a build of an LHHW rate with its equilibrium-constant sub-model
// and power-term routine calls refused in turn: the run fails with a message or prints what an
// undisturbed run prints, and leaves nothing on the heap. (The power-law rate is built from the
// same statements.)
TEST(RateModelsInProcess, RefusedAllocationsFailTheBuildOrChangeNothing) {
    expectRefusedAllocationsHarmless(routineSet("LHHW"), false);
}

}  // namespace
}  // namespace rxnset
