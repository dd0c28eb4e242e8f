// The evaluator over a built flowsheet: rows and columns, run-time conditions choosing their
// branch from the point, failures reported, and the Jacobian against finite differences.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "eqxcore/evaluator.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "support/testmodel_fixture.h"

namespace {

class EvaluatorOnTestModel : public TestModelFixture {
protected:
    void buildAndCompile() {
        build.addBlock(vessel);
        ASSERT_GE(build.run(), 0);
        const eqx::EvalStatus s = ev.compile(build);
        ASSERT_TRUE(s.ok()) << s.message;
    }
    int column(const ZQ_VarParamProp* e) const {
        const auto& cols = ev.columns().columns();
        for (std::size_t j = 0; j < cols.size(); ++j)
            if (cols[j].element == e) return static_cast<int>(j);
        return -1;
    }
    int row(const std::string& name) const {
        for (std::size_t i = 0; i < ev.size(); ++i)
            if (ev.rowName(i, true) == name || ev.rowName(i, false) == name) return static_cast<int>(i);
        return -1;
    }

    eqx::Build build;
    eqx::Evaluator ev;
};

TEST_F(EvaluatorOnTestModel, RowsAndColumnsCoverEveryEquationAndOperand) {
    buildAndCompile();
    std::size_t slots = 0;
    for (const auto& in : build.instances())
        if (auto* m = dynamic_cast<ZQ_ModelType*>(in.object)) slots += m->equations().size();
    EXPECT_EQ(ev.size(), slots);
    // Both branches' operands, the condition's and der(HOLDUP) have columns.
    for (const ZQ_VarParamProp* e : std::initializer_list<const ZQ_VarParamProp*>{
             &vessel->T, &vessel->P, &vessel->FEED.T, &vessel->FEED.F, vessel->HOLDUP.DERIVATIVE(), &cfg->K})
        EXPECT_GE(column(e), 0) << e->path();
    EXPECT_EQ(column(&vessel->HOLDUP) >= 0, true);  // used by ZQ_Eqn6 through the structure
}

TEST_F(EvaluatorOnTestModel, RunTimeConditionChoosesBranchFromThePoint) {
    buildAndCompile();
    const int r = row("ZQ_Eqn8");
    ASSERT_GE(r, 0);
    const int t = column(&vessel->T), ft = column(&vessel->FEED.T);
    ASSERT_GE(t, 0);
    ASSERT_GE(ft, 0);
    struct Case {
        double T;
        bool then;
        double residual;  // FEED.T - T above 100, FEED.T - 2 T otherwise
        double dT;
    };
    for (const Case& k : {Case{150.0, true, 3.0 - 150.0, -1.0}, Case{50.0, false, 3.0 - 100.0, -2.0},
                          Case{100.0, false, 3.0 - 200.0, -2.0}}) {
        SCOPED_TRACE(k.T);
        std::vector<double> x = ev.currentPoint(), res;
        x[static_cast<std::size_t>(t)] = k.T;
        x[static_cast<std::size_t>(ft)] = 3.0;
        std::vector<std::vector<eqx::JacobianEntry>> jac;
        std::vector<std::uint8_t> branch;
        const eqx::EvalStatus s = ev.jacobian(x, res, jac, &branch);
        ASSERT_TRUE(s.ok()) << s.message;
        EXPECT_EQ(branch[static_cast<std::size_t>(r)] != 0, k.then);
        EXPECT_EQ(ev.equationName(static_cast<std::size_t>(r), k.then), k.then ? "ZQ_Eqn8" : "ZQ_Eqn9");
        EXPECT_DOUBLE_EQ(res[static_cast<std::size_t>(r)], k.residual);
        double dT = 0.0, dF = 0.0;
        for (const auto& e : jac[static_cast<std::size_t>(r)]) {
            if (e.column == t) dT = e.value;
            if (e.column == ft) dF = e.value;
        }
        EXPECT_EQ(dT, k.dT);
        EXPECT_EQ(dF, 1.0);
    }
}

TEST_F(EvaluatorOnTestModel, NonFiniteValuesAreReportedFailures) {
    buildAndCompile();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const ZQ_VarParamProp* element;
        double value;
    };
    // T feeds the run-time condition; Z(A) a plain residual.
    for (const Case& k : {Case{&vessel->T, nan}, Case{vessel->Z.Find("A"), inf}}) {
        ASSERT_NE(k.element, nullptr);
        SCOPED_TRACE(k.element->path());
        std::vector<double> x = ev.currentPoint(), res;
        x[static_cast<std::size_t>(column(k.element))] = k.value;
        const eqx::EvalStatus s = ev.residuals(x, res);
        EXPECT_EQ(s.code, eqx::EvalStatus::NonFinite);
        EXPECT_NE(s.message.find("non-finite"), std::string::npos) << s.message;
    }
}

TEST_F(EvaluatorOnTestModel, ExactJacobianAgreesWithFiniteDifferences) {
    vessel->MODE.AssignUser(SUValue("Detailed"));
    buildAndCompile();
    std::vector<double> x = ev.currentPoint();
    for (std::size_t j = 0; j < x.size(); ++j) x[j] = 0.5 + 0.37 * static_cast<double>(j);
    eqx::JacobianCheck check;
    const eqx::EvalStatus s = ev.checkJacobian(x, check);
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_GT(check.compared, 5);
    EXPECT_LT(check.maxRelError, 1e-6) << check.worst;
}

TEST_F(EvaluatorOnTestModel, PointOfWrongSizeIsRejected) {
    buildAndCompile();
    std::vector<double> x(ev.columns().size() + 1, 0.0), res;
    EXPECT_EQ(ev.residuals(x, res).code, eqx::EvalStatus::Structure);
}

}  // namespace

namespace {

// A procedure layer that computes out = 2 in, to check the evaluator's side of the hook.
struct DoublingProcedure : eqx::ProcedureHook {
    ZQ_REALVARIABLE* out = nullptr;
    ZQ_REALVARIABLE* in = nullptr;
    int status = 0;
    int begins = 0;
    int columns(const eqx::Equation&, std::vector<ZQ_VarParamProp*>& e, std::string&) override {
        e = {out, in};
        return 0;
    }
    void beginEvaluation() override { ++begins; }
    int residual(const eqx::Equation&, double& v, std::string& m) override {
        v = out->Real() - 2.0 * in->Real();
        m = status < 0 ? "routine failed" : "";
        return status;
    }
    int jacobianRow(const eqx::Equation& e, double& v, std::vector<double>& row, std::string& m) override {
        row = {1.0, -2.0};
        return residual(e, v, m);
    }
};

struct ProcObject : ZQ_PtrVectorObject {};

// max(a - b, 0) has no derivative where a = b: the check leaves that row out there (its
// one-sided differences disagree) and compares it on either side, where it is smooth.
TEST(EvaluatorCheck, AKinkAtThePointIsNotCompared) {
    eqx::Flowsheet::current().reset();
    ZQ_GENERICMODEL model(true, nullptr);
    ZQ_REALVARIABLE a(true), b(true);
    long long* none = nullptr;
    int n = 0;
    model.AddEquation("ZQ_Eqn1", n, 7);  // max(1000 * (a - b), 0)
    model.AddOp(EOp_Max, 0);
    model.AddOp(EOp_Times, 0);
    model.AddTerm(1000, 0);
    model.AddOp(EOp_Minus, 0);
    model.AddTerm(&a, none, none, 0);
    model.AddTerm(&b, none, none, 0);
    model.AddTerm(0, 0);
    model.AddEquation("ZQ_Eqn2", n, 7);  // a * b
    model.AddOp(EOp_Times, 1);
    model.AddTerm(&a, none, none, 1);
    model.AddTerm(&b, none, none, 1);
    eqx::Evaluator ev;
    ASSERT_TRUE(ev.compileModel(&model, "").ok());
    struct Case {
        double a, b;
        int compared;
    };
    for (const Case& c : {Case{25, 25, 2}, Case{25.01, 25, 4}, Case{24.99, 25, 2}}) {
        SCOPED_TRACE(c.a);
        a.SetCurrentValue(c.a);
        b.SetCurrentValue(c.b);
        eqx::JacobianCheck check;
        ASSERT_TRUE(ev.checkJacobian(ev.currentPoint(), check).ok());
        EXPECT_EQ(check.compared, c.compared);
        EXPECT_LT(check.maxRelError, 1e-6) << check.worst;
    }
}

// 1e15 - x is smooth everywhere, but a residual of that size moves in steps of 0.125: where x
// lies just short of a half step (x = 0.3125 less a little), a step of x up crosses it and a
// step down does not, so that the one-sided quotients differ wholly, by no more than the
// residual's rounding over the step. That is no kink: the row is compared, at such points as
// well as away from them.
TEST(EvaluatorCheck, ASmoothRowIsComparedWhereverItsResidualRounds) {
    eqx::Flowsheet::current().reset();
    ZQ_GENERICMODEL model(true, nullptr);
    ZQ_REALVARIABLE x(true);
    long long* none = nullptr;
    int n = 0;
    model.AddEquation("ZQ_Eqn1", n, 7);
    model.AddOp(EOp_Minus, 0);
    model.AddTerm(1e15, 0);
    model.AddTerm(&x, none, none, 0);
    eqx::Evaluator ev;
    ASSERT_TRUE(ev.compileModel(&model, "").ok());
    for (double at : {0.3124995, 0.3125005, 0.3075, 0.2}) {
        SCOPED_TRACE(at);
        x.SetCurrentValue(at);
        eqx::JacobianCheck check;
        ASSERT_TRUE(ev.checkJacobian(ev.currentPoint(), check).ok());
        EXPECT_EQ(check.compared, 1);
        EXPECT_LT(check.maxRelError, 1e-6) << check.worst;
    }
}

TEST(EvaluatorProcedures, ResidualsAndRowsComeThroughTheHook) {
    eqx::Flowsheet::current().reset();
    ZQ_GENERICMODEL model(true, nullptr);
    ZQ_REALVARIABLE out(true), in(true);
    ProcObject proc;
    int n = 0;
    model.AddEquation("ZQ_Eqn3[1]", n, 7);
    model.AddProcExpression(&proc, 0, 0, "ZQ_Eqn3");

    DoublingProcedure hook;
    hook.out = &out;
    hook.in = &in;
    eqx::Evaluator ev;
    eqx::setProcedureHook(nullptr);
    EXPECT_EQ(ev.compileModel(&model, "").code, eqx::EvalStatus::Procedure);

    eqx::setProcedureHook(&hook);
    ev = eqx::Evaluator();
    ASSERT_TRUE(ev.compileModel(&model, "").ok());
    ASSERT_EQ(ev.columns().size(), 2u);
    // The point reaches the procedure through the members.
    std::vector<double> x(2);
    x[static_cast<std::size_t>(ev.columns().columns()[0].element == &out ? 0 : 1)] = 5.0;
    x[static_cast<std::size_t>(ev.columns().columns()[0].element == &in ? 0 : 1)] = 2.0;
    std::vector<double> r;
    std::vector<std::vector<eqx::JacobianEntry>> jac;
    ASSERT_TRUE(ev.jacobian(x, r, jac).ok());
    EXPECT_EQ(r[0], 1.0);
    EXPECT_EQ(in.Real(), 2.0);
    ASSERT_EQ(jac[0].size(), 2u);
    for (const auto& e : jac[0])
        EXPECT_EQ(e.value, ev.columns().columns()[static_cast<std::size_t>(e.column)].element == &out ? 1.0 : -2.0);
    eqx::JacobianCheck check;
    ASSERT_TRUE(ev.checkJacobian(x, check).ok());
    EXPECT_LT(check.maxRelError, 1e-6);
    EXPECT_GT(hook.begins, 2);

    hook.status = -3;
    const eqx::EvalStatus failed = ev.residuals(x, r);
    EXPECT_EQ(failed.code, eqx::EvalStatus::Procedure);
    EXPECT_NE(failed.message.find("routine failed"), std::string::npos) << failed.message;
    eqx::setProcedureHook(nullptr);
}

}  // namespace

namespace {

// out = 2 in + par, where the parameter `par` is read by the routine and by a program too:
// the procedure gives it no column, and the check, which compares solver variables only,
// leaves it alone.
struct ParametrisedProcedure : eqx::ProcedureHook {
    ZQ_REALVARIABLE* out = nullptr;
    ZQ_REALVARIABLE* in = nullptr;
    ZQ_REALPARAMETER* par = nullptr;
    int columns(const eqx::Equation&, std::vector<ZQ_VarParamProp*>& e, std::string&) override {
        e = {out, in};
        return 0;
    }
    int residual(const eqx::Equation&, double& v, std::string&) override {
        v = out->Real() - 2.0 * in->Real() - par->Real();
        return 0;
    }
    int jacobianRow(const eqx::Equation& e, double& v, std::vector<double>& row, std::string& m) override {
        row = {1.0, -2.0};
        return residual(e, v, m);
    }
};

TEST(EvaluatorProcedures, TheCheckComparesSolverVariablesOnly) {
    eqx::Flowsheet::current().reset();
    ZQ_GENERICMODEL model(true, nullptr);
    ZQ_REALVARIABLE out(true), in(true);
    ZQ_REALPARAMETER par(true);
    par.SetCurrentValue(3.0);
    ProcObject proc;
    int n = 0;
    model.AddEquation("ZQ_Eqn3[1]", n, 7);
    model.AddProcExpression(&proc, 0, 0, "ZQ_Eqn3");
    long long* none = nullptr;
    model.AddEquation("ZQ_Eqn4", n, 7);  // in - par
    model.AddOp(EOp_Minus, 1);
    model.AddTerm(&in, none, none, 1);
    model.AddTerm(&par, none, none, 1);

    ParametrisedProcedure hook;
    hook.out = &out;
    hook.in = &in;
    hook.par = &par;
    eqx::setProcedureHook(&hook);
    eqx::Evaluator ev;
    ASSERT_TRUE(ev.compileModel(&model, "").ok());
    ASSERT_EQ(ev.columns().size(), 3u);  // out, in, and par from the program
    eqx::JacobianCheck check;
    ASSERT_TRUE(ev.checkJacobian(ev.currentPoint(), check).ok());
    EXPECT_EQ(check.compared, 3);  // d/d out, d/d in of the procedure; d/d in of the program
    EXPECT_LT(check.maxRelError, 1e-6) << check.worst;
    eqx::setProcedureHook(nullptr);
}

}  // namespace

namespace {

// A procedure whose residual is `scale` exp(in) - truth out and which reports the derivatives
// `reportedOut` by out and `inFactor` scale exp(in) by in: exact when reportedOut is truth and
// inFactor 1. A scale of 1e9 is a reaction residual far from equilibrium (ions at 55 mol/kg),
// where a step of 1e-6 in out changes the residual by less than its rounding.
struct ScaledProcedure : eqx::ProcedureHook {
    ZQ_REALVARIABLE* out = nullptr;
    ZQ_REALVARIABLE* in = nullptr;
    double scale = 1.0, truth = 1.0, reportedOut = 1.0, inFactor = 1.0;
    int columns(const eqx::Equation&, std::vector<ZQ_VarParamProp*>& e, std::string&) override {
        e = {out, in};
        return 0;
    }
    int residual(const eqx::Equation&, double& v, std::string&) override {
        v = scale * std::exp(in->Real()) - truth * out->Real();
        return 0;
    }
    int jacobianRow(const eqx::Equation& e, double& v, std::vector<double>& row, std::string& m) override {
        row = {-reportedOut, inFactor * scale * std::exp(in->Real())};
        return residual(e, v, m);
    }
};

// The check counts as an error only what its quotient can resolve: an exact derivative beside a
// residual of 1e9 shows none, while a wrong one shows, beside a residual of 1e9 as beside one of
// ordinary size; a derivative reported as 0 is compared like any other.
TEST(EvaluatorCheck, AnErrorIsWhatTheQuotientCanResolve) {
    struct Case {
        const char* what;
        double scale, truth, reportedOut, inFactor;
        double atLeast, below;  // the relative error reported
        const char* worst;      // its column, where an error must show
    };
    const Case cases[] = {
        {"exact derivatives beside a residual of 1e9", 1e9, 1.0, 1.0, 1.0, 0.0, 1e-9, nullptr},
        {"a derivative by the output half its size beside a residual of 1e9", 1e9, 2.0, 1.0, 1.0, 0.49, 0.51, "out"},
        {"a derivative by the output 1e-3 off beside a residual of 1e9", 1e9, 1.0, 1.001, 1.0, 0.9e-3, 1.1e-3, "out"},
        {"a derivative of the large term 1e-6 off", 1e9, 1.0, 1.0, 1.0 + 1e-6, 0.9e-6, 1.1e-6, "in"},
        // a derivative reported as 0 where it is 1: no entry of the exact row, yet as wrong as can be
        {"a derivative by the output reported as 0 beside a residual of 1e9", 1e9, 1.0, 0.0, 1.0, 0.99, 1.01, "out"},
        {"a derivative by the output reported as 0", 2.0, 1.0, 0.0, 1.0, 0.99, 1.01, "out"},
        {"exact derivatives of a residual of ordinary size", 2.0, 3.0, 3.0, 1.0, 0.0, 1e-9, nullptr},
        {"a derivative 1e-4 off of a residual of ordinary size", 2.0, 3.0, 3.0, 1.0 + 1e-4, 0.9e-4, 1.1e-4, "in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eqx::Flowsheet::current().reset();
        ZQ_GENERICMODEL model(true, nullptr);
        ZQ_REALVARIABLE out(true), in(true);
        out.setName("out");
        in.setName("in");
        ProcObject proc;
        int n = 0;
        model.AddEquation("ZQ_Eqn1[1]", n, 7);
        model.AddProcExpression(&proc, 0, 0, "ZQ_Eqn1");
        ScaledProcedure hook;
        hook.out = &out;
        hook.in = &in;
        hook.scale = c.scale;
        hook.truth = c.truth;
        hook.reportedOut = c.reportedOut;
        hook.inFactor = c.inFactor;
        eqx::setProcedureHook(&hook);
        eqx::Evaluator ev;
        ASSERT_TRUE(ev.compileModel(&model, "").ok());
        out.SetCurrentValue(0.0);
        in.SetCurrentValue(0.0);
        eqx::JacobianCheck check;
        ASSERT_TRUE(ev.checkJacobian(ev.currentPoint(), check).ok());
        EXPECT_EQ(check.compared, 2);
        EXPECT_GE(check.maxRelError, c.atLeast) << check.worst;
        EXPECT_LT(check.maxRelError, c.below) << check.worst;
        if (c.worst) {
            EXPECT_NE(check.worst.find(std::string("/ ") + c.worst), std::string::npos) << check.worst;
        }
        eqx::setProcedureHook(nullptr);
    }
}

}  // namespace
