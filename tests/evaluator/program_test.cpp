// Residuals and exact derivatives of single programs: every operator code against a reference
// computed in C++ and against central differences of that reference.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "eqxcore/evaluator.h"
#include "eqxcore/operators.h"

namespace {

using eqx::Token;
using Fn = std::function<double(double, double, double)>;

// Each builder fills only the fields its kind uses: the operator code goes in the second field, a
// number in the third and the operand element in the fourth, with the rest left at zero or null.
Token op(int c) { return Token{Token::Op, c, 0.0, nullptr}; }
Token num(double v) { return Token{Token::Real, 0, v, nullptr}; }
// An integer constant keeps its value as a double, and only the Int kind tag tells it apart from a
// real, which the power cases with a constant exponent rely on.
Token integer(int v) { return Token{Token::Int, 0, static_cast<double>(v), nullptr}; }
Token var(ZQ_VarParamProp& e) { return Token{Token::Var, 0, 0.0, &e}; }

// Three free variables a, b, c on columns 0, 1, 2.
struct Vars {
    ZQ_REALVARIABLE a{true}, b{true}, c{true};
    eqx::ColumnIndex columns;
    Vars() {
        // Registration order fixes the column numbers (a gets 0, b 1, c 2). The three-entry input
        // and gradient arrays throughout the tests index by that position, so reordering these
        // calls would permute every expectation.
        columns.columnOfElement(&a);
        columns.columnOfElement(&b);
        columns.columnOfElement(&c);
    }
};

// One operator case: a program builder, the point it is evaluated at, a plain C++ reference
// function of (a, b, c), and optionally a fixed gradient.
struct OpCase {
    const char* label;
    // The program is built from a given Vars because its variable tokens point at that instance's
    // elements, so each test run builds it again against a fresh Vars.
    std::function<std::vector<Token>(Vars&)> program;
    std::array<double, 3> at;
    Fn reference;
    // Where a difference quotient is meaningless (a kink or a tie), the gradient the
    // conventions give.
    std::optional<std::array<double, 3>> gradient = std::nullopt;
};

// The gradient entries start at zero, so a column the program never reads comes back as zero
// rather than as garbage.
struct Result {
    double value;
    std::array<double, 3> grad{0.0, 0.0, 0.0};
};

// Runs both evaluation passes: value() on a stack buffer and gradient() on a scratch buffer. It
// requires them to agree exactly, then scatters the program's per-local-column gradient into a
// dense array of the three global columns. Each buffer has one extra element so it holds storage
// even when a reported size is zero.
Result evaluate(const eqx::Program& p, const std::array<double, 3>& x) {
    std::vector<double> scratch(p.scratchSize() + 1), stack(p.stackDepth() + 1);
    std::vector<double> g(p.localColumns().size() + 1);
    Result r;
    const double v = p.value(x.data(), stack.data());
    r.value = p.gradient(x.data(), scratch.data(), g.data());
    EXPECT_EQ(v, r.value) << "value and gradient passes disagree";
    // localColumns()[k] is the global column of local gradient entry k. The += means a column
    // listed twice would have its entries summed.
    for (std::size_t k = 0; k < p.localColumns().size(); ++k) r.grad[static_cast<std::size_t>(p.localColumns()[k])] += g[k];
    return r;
}

// Built once on first call and shared by every later call.
const std::vector<OpCase>& opCases() {
    static const std::vector<OpCase> cases = {
        {"1 residual", [](Vars& v) { return std::vector<Token>{op(1), var(v.a)}; }, {2.5, 0, 0},
         [](double a, double, double) { return a; }},
        {"9 greater true", [](Vars& v) { return std::vector<Token>{op(9), var(v.a), var(v.b)}; }, {3, 2, 0},
         [](double a, double b, double) { return a > b ? 1.0 : 0.0; }, std::array<double, 3>{0, 0, 0}},
        {"9 greater false", [](Vars& v) { return std::vector<Token>{op(9), var(v.a), var(v.b)}; }, {2, 3, 0},
         [](double a, double b, double) { return a > b ? 1.0 : 0.0; }, std::array<double, 3>{0, 0, 0}},
        {"10 less", [](Vars& v) { return std::vector<Token>{op(10), var(v.a), var(v.b)}; }, {2, 3, 0},
         [](double a, double b, double) { return a < b ? 1.0 : 0.0; }, std::array<double, 3>{0, 0, 0}},
        {"15 negate", [](Vars& v) { return std::vector<Token>{op(15), var(v.a)}; }, {1.5, 0, 0},
         [](double a, double, double) { return -a; }},
        {"19 plus", [](Vars& v) { return std::vector<Token>{op(19), var(v.a), var(v.b)}; }, {1.5, -4, 0},
         [](double a, double b, double) { return a + b; }},
        {"20 minus", [](Vars& v) { return std::vector<Token>{op(20), var(v.a), var(v.b)}; }, {1.5, -4, 0},
         [](double a, double b, double) { return a - b; }},
        {"21 times", [](Vars& v) { return std::vector<Token>{op(21), var(v.a), var(v.b)}; }, {1.5, -4, 0},
         [](double a, double b, double) { return a * b; }},
        {"22 divide", [](Vars& v) { return std::vector<Token>{op(22), var(v.a), var(v.b)}; }, {1.5, -4, 0},
         [](double a, double b, double) { return a / b; }},
        {"24 power, variable exponent", [](Vars& v) { return std::vector<Token>{op(24), var(v.a), var(v.b)}; },
         {2, 3, 0}, [](double a, double b, double) { return std::pow(a, b); }},
        {"24 power, constant exponent, negative base",
         [](Vars& v) { return std::vector<Token>{op(24), var(v.a), num(3.0)}; }, {-2, 0, 0},
         [](double a, double, double) { return std::pow(a, 3.0); }},
        {"24 power, integer exponent", [](Vars& v) { return std::vector<Token>{op(24), var(v.a), integer(2)}; },
         {-1.5, 0, 0}, [](double a, double, double) { return a * a; }},
        {"24 power, constant expression exponent",
         [](Vars& v) { return std::vector<Token>{op(24), var(v.a), op(19), num(1.0), integer(2)}; }, {-2, 0, 0},
         [](double a, double, double) { return a * a * a; }},
        {"35 sqrt", [](Vars& v) { return std::vector<Token>{op(35), var(v.a)}; }, {2.25, 0, 0},
         [](double a, double, double) { return std::sqrt(a); }},
        {"36 exp", [](Vars& v) { return std::vector<Token>{op(36), var(v.a)}; }, {0.7, 0, 0},
         [](double a, double, double) { return std::exp(a); }},
        {"37 ln", [](Vars& v) { return std::vector<Token>{op(37), var(v.a)}; }, {0.7, 0, 0},
         [](double a, double, double) { return std::log(a); }},
        {"39 abs negative", [](Vars& v) { return std::vector<Token>{op(39), var(v.a)}; }, {-2, 0, 0},
         [](double a, double, double) { return std::fabs(a); }},
        {"39 abs at zero", [](Vars& v) { return std::vector<Token>{op(39), var(v.a)}; }, {0, 0, 0},
         [](double a, double, double) { return std::fabs(a); }, std::array<double, 3>{0, 0, 0}},
        {"40 square", [](Vars& v) { return std::vector<Token>{op(40), var(v.a)}; }, {-3, 0, 0},
         [](double a, double, double) { return a * a; }},
        {"44 sum", [](Vars& v) { return std::vector<Token>{op(44), var(v.a), var(v.b), var(v.c), op(0)}; },
         {1, 2, 4}, [](double a, double b, double c) { return a + b + c; }},
        {"44 sum of one", [](Vars& v) { return std::vector<Token>{op(44), var(v.b), op(0)}; }, {1, 2, 4},
         [](double, double b, double) { return b; }},
        {"44 empty sum", [](Vars& v) { return std::vector<Token>{op(20), op(44), op(0), var(v.a)}; }, {1, 2, 4},
         [](double a, double, double) { return 0.0 - a; }},
        {"45 product", [](Vars& v) { return std::vector<Token>{op(45), var(v.a), var(v.b), var(v.c), op(0)}; },
         {1.5, 2, -4}, [](double a, double b, double c) { return a * b * c; }},
        {"45 product with a zero factor",
         [](Vars& v) { return std::vector<Token>{op(45), var(v.a), var(v.b), var(v.c), op(0)}; }, {1.5, 0, -4},
         [](double a, double b, double c) { return a * b * c; }},
        {"45 empty product", [](Vars& v) { return std::vector<Token>{op(20), op(45), op(0), var(v.a)}; }, {1, 2, 4},
         [](double a, double, double) { return 1.0 - a; }},
        {"98 max", [](Vars& v) { return std::vector<Token>{op(98), var(v.a), var(v.b)}; }, {1, 3, 0},
         [](double a, double b, double) { return std::max(a, b); }},
        {"98 max tie takes the first", [](Vars& v) { return std::vector<Token>{op(98), var(v.a), var(v.b)}; },
         {2, 2, 0}, [](double a, double b, double) { return std::max(a, b); }, std::array<double, 3>{1, 0, 0}},
        {"99 min", [](Vars& v) { return std::vector<Token>{op(99), var(v.a), var(v.b)}; }, {1, 3, 0},
         [](double a, double b, double) { return std::min(a, b); }},
        {"99 min tie takes the first", [](Vars& v) { return std::vector<Token>{op(99), var(v.b), var(v.a)}; },
         {2, 2, 0}, [](double a, double b, double) { return std::min(b, a); }, std::array<double, 3>{0, 1, 0}},
        {"repeated operand", [](Vars& v) { return std::vector<Token>{op(21), var(v.a), op(36), var(v.a)}; },
         {0.3, 0, 0}, [](double a, double, double) { return a * std::exp(a); }},
        {"nested", [](Vars& v) {
             // Prefix form of a*(b + 2 + c²) - exp(a)/(-b). At (0.5, 1.5, -2) the sum is 1.5+2+4 =
             // 7.5, the product 3.75, and exp(0.5)/(-1.5) ≈ -1.0991, so the residual is about
             // 4.8491.
             return std::vector<Token>{op(20), op(21), var(v.a), op(44), var(v.b), integer(2), op(40), var(v.c), op(0),
                                       op(22), op(36), var(v.a), op(15), var(v.b)};
         },
         {0.5, 1.5, -2}, [](double a, double b, double c) { return a * (b + 2 + c * c) - std::exp(a) / (-b); }},
    };
    return cases;
}

TEST(Program, EveryOperatorCodeMatchesReferenceAndDifferences) {
    for (const OpCase& k : opCases()) {
        SCOPED_TRACE(k.label);
        Vars v;
        eqx::Program p;
        // compile writes the program into p and may register further elements in v.columns, as the
        // derivative test shows, which is another reason each case gets its own Vars.
        const eqx::EvalStatus s = eqx::Program::compile(k.program(v), v.columns, p);
        ASSERT_TRUE(s.ok()) << s.message;
        const Result r = evaluate(p, k.at);
        const auto [a, b, c] = k.at;
        EXPECT_DOUBLE_EQ(r.value, k.reference(a, b, c));
        for (std::size_t j = 0; j < 3; ++j) {
            double expected;
            // A fixed gradient stands in where a central difference straddles a kink or jump. For
            // max at the tie (2, 2), raising a gives 2+h while lowering it leaves 2, so the
            // quotient is 0.5, whereas the convention gives the whole slope, 1, to the first
            // operand.
            if (k.gradient) {
                expected = (*k.gradient)[j];
            } else {
                std::array<double, 3> up = k.at, down = k.at;
                // The step scales with the coordinate's size but never drops below 1e-6. At a =
                // 2.5 it is 2.5e-6, at 0.7 it is 1e-6.
                const double h = 1e-6 * std::max(1.0, std::fabs(k.at[j]));
                up[j] += h;
                down[j] -= h;
                expected = (k.reference(up[0], up[1], up[2]) - k.reference(down[0], down[1], down[2])) / (2 * h);
            }
            // The tolerance is relative to the expected slope, with an absolute floor of 1e-6 for
            // slopes smaller than 1.
            EXPECT_NEAR(r.grad[j], expected, 1e-6 * std::max(1.0, std::fabs(expected))) << "column " << j;
        }
    }
}

// An independent reading of a prefix program: recursive, one case per operator code.
double reference(const std::vector<Token>& p, std::size_t& i, const std::array<double, 3>& x, const Vars& v) {
    // Consumes one token. i advances through the shared index, so nested calls read operands left
    // to right in prefix order.
    const Token& t = p[i++];
    if (t.kind == Token::Real || t.kind == Token::Int) return t.value;
    // Any element that is neither a nor b reads column 2.
    if (t.kind == Token::Var) return x[t.elem == &v.a ? 0 : (t.elem == &v.b ? 1 : 2)];
    auto next = [&] { return reference(p, i, x, v); };
    // Sum and product take terms until a token with operator code 0. The first term replaces the
    // seed, so the seed (0 for a sum, 1 for a product) shows only when there are no terms,
    // matching the empty-sum and empty-product cases.
    if (t.op == 44 || t.op == 45) {
        double r = t.op == 44 ? 0.0 : 1.0;
        bool first = true;
        // The scan has no end-of-program check. In the tests it is only reached for programs that
        // compile has just accepted.
        while (!(p[i].kind == Token::Op && p[i].op == 0)) {
            const double term = next();
            r = first ? term : (t.op == 44 ? r + term : r * term);
            first = false;
        }
        // Skips the closing code-0 token so the caller continues after the list.
        ++i;
        return r;
    }
    // The first operand is read before the arity is known: unary codes return from the next
    // switch, and every other code falls through to read a second operand.
    const double a = next();
    switch (t.op) {
        case 1: return a;
        case 15: return -a;
        case 35: return std::sqrt(a);
        case 36: return std::exp(a);
        case 37: return std::log(a);
        case 39: return std::fabs(a);
        case 40: return a * a;
        default: break;
    }
    const double b = next();
    switch (t.op) {
        case 9: return a > b ? 1.0 : 0.0;
        case 10: return a < b ? 1.0 : 0.0;
        case 19: return a + b;
        case 20: return a - b;
        case 21: return a * b;
        case 22: return a / b;
        case 24: return std::pow(a, b);
        // The strict comparison returns a on a tie, so max and min both take the first operand, as
        // the tie cases expect.
        case 98: return b > a ? b : a;
        case 99: return b < a ? b : a;
        // Any code not handled here fails the test, so an operator the reference cannot read is
        // reported rather than silently compared against zero.
        default: ADD_FAILURE() << "code " << t.op; return 0.0;
    }
}

TEST(Program, EveryOperandFormAtEveryDepthMatchesAReadingOfThePrefixForm) {
    // Each operator over every mix of a column, a constant and a subexpression, alone, deep
    // in the stack, and as the terms of a sum (at the top and deep), so that every form a
    // step can take is compiled, evaluated and differentiated.
    Vars v;
    using P = std::vector<Token>;
    // Five operand forms: a column, a real, an integer, a unary subexpression and a binary one.
    const std::vector<P> operands = {{var(v.a)}, {num(1.5)}, {integer(2)}, {op(40), var(v.b)}, {op(21), var(v.c), var(v.b)}};
    auto join = [](std::initializer_list<P> parts) {
        P out;
        for (const P& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    std::vector<P> expressions;
    // Each operator contributes programs according to its arity: five for a unary one, twenty-five
    // for a binary one, and three for a list operator (empty, one term, and four mixed terms).
    for (const eqx::Operator& o : eqx::kOperators) {
        if (o.arity == 1) {
            for (const P& a : operands) expressions.push_back(join({{op(o.code)}, a}));
        } else if (o.arity == 2) {
            for (const P& a : operands)
                for (const P& b : operands) expressions.push_back(join({{op(o.code)}, a, b}));
        } else if (o.arity == eqx::Operator::N) {
            expressions.push_back({op(o.code), op(0)});
            expressions.push_back(join({{op(o.code)}, operands[3], {op(0)}}));
            expressions.push_back(join({{op(o.code)}, operands[0], operands[3], operands[1], operands[4], {op(0)}}));
        }
    }
    // Squares of each variable pad the stack, so that in the deep contexts e is evaluated while
    // pending operands sit beneath it.
    const P sqA = {op(40), var(v.a)}, sqB = {op(40), var(v.b)}, sqC = {op(40), var(v.c)};
    // At this point the operand values are 0.7, 1.5, 2, b² = 1.69 and c·b = 2.73. All are distinct
    // and positive, so comparisons, max and min meet no tie and ln and sqrt stay defined.
    const std::array<double, 3> at = {0.7, 1.3, 2.1};
    int checked = 0;
    for (const P& e : expressions) {
        // Four contexts: e alone; e as the last operand under three nested pluses; e twice as
        // terms of a top-level sum; and e twice in a sum that sits under two pluses.
        const std::vector<P> contexts = {
            e,
            join({{op(19)}, sqA, {op(19)}, sqB, {op(19)}, sqC, e}),
            join({{op(44)}, sqA, e, e, {op(0)}}),
            join({{op(19)}, sqA, {op(19)}, sqB, {op(44)}, sqC, e, e, {op(0)}}),
        };
        for (const P& program : contexts) {
            SCOPED_TRACE(::testing::PrintToString(eqx::programTokens(program, nullptr)));
            eqx::Program p;
            const eqx::EvalStatus s = eqx::Program::compile(program, v.columns, p);
            ASSERT_TRUE(s.ok()) << s.message;
            // The index restarts at 0 on every call, so the reference reads the whole program
            // afresh for each perturbed point.
            auto ref = [&](const std::array<double, 3>& x) {
                std::size_t i = 0;
                return reference(program, i, x, v);
            };
            const Result r = evaluate(p, at);
            EXPECT_DOUBLE_EQ(r.value, ref(at));
            for (std::size_t j = 0; j < 3; ++j) {
                std::array<double, 3> up = at, down = at;
                const double h = 1e-6;
                up[j] += h;
                down[j] -= h;
                const double expected = (ref(up) - ref(down)) / (2 * h);
                // The relative tolerance here is 1e-5, with a floor of 1, against a fixed step of
                // 1e-6.
                EXPECT_NEAR(r.grad[j], expected, 1e-5 * std::max(1.0, std::fabs(expected))) << "column " << j;
            }
            ++checked;
        }
    }
    // checked counts compiled programs, four per expression, so an operator table that lost most
    // of its entries would fail this bound.
    EXPECT_GT(checked, 400);
}

TEST(Program, ConditionCodesAndTiesFollowTheConventions) {
    // Values the conventions fix exactly, independent of any reference function.
    Vars v;
    eqx::Program gt, mx;
    ASSERT_TRUE(eqx::Program::compile({op(9), var(v.a), var(v.b)}, v.columns, gt).ok());
    ASSERT_TRUE(eqx::Program::compile({op(98), var(v.a), var(v.b)}, v.columns, mx).ok());
    // Greater-than is strict: 5 > 1 gives 1, while the tie at 1, 1 gives 0.
    EXPECT_EQ(evaluate(gt, {5, 1, 0}).value, 1.0);
    EXPECT_EQ(evaluate(gt, {1, 1, 0}).value, 0.0);
    // At a tie, max sends its whole gradient to the first operand and none to the second.
    const Result tie = evaluate(mx, {1, 1, 0});
    EXPECT_EQ(tie.grad[0], 1.0);
    EXPECT_EQ(tie.grad[1], 0.0);
}

TEST(Program, MalformedProgramsAreReportedNotEvaluated) {
    // Declared outside the cases because the last case captures it by reference, so it must
    // outlive the lambdas.
    ZQ_REALPARAMETER param{true};
    struct Bad {
        const char* label;
        std::function<std::vector<Token>(Vars&)> program;
        int code;
    };
    const std::vector<Bad> bad = {
        {"empty", [](Vars&) { return std::vector<Token>{}; }, eqx::EvalStatus::Malformed},
        {"missing operand", [](Vars& v) { return std::vector<Token>{op(20), var(v.a)}; }, eqx::EvalStatus::Malformed},
        {"operator only", [](Vars&) { return std::vector<Token>{op(36)}; }, eqx::EvalStatus::Malformed},
        {"stray close", [](Vars& v) { return std::vector<Token>{op(0), var(v.a)}; }, eqx::EvalStatus::Malformed},
        {"close inside a binary", [](Vars& v) { return std::vector<Token>{op(19), var(v.a), op(0)}; },
         eqx::EvalStatus::Malformed},
        {"unclosed sum", [](Vars& v) { return std::vector<Token>{op(44), var(v.a), var(v.b)}; },
         eqx::EvalStatus::Malformed},
        {"two expressions", [](Vars& v) { return std::vector<Token>{var(v.a), var(v.b)}; }, eqx::EvalStatus::Malformed},
        {"unknown code 23", [](Vars& v) { return std::vector<Token>{op(23), var(v.a), var(v.b)}; },
         eqx::EvalStatus::UnknownOp},
        {"unknown code inside a sum", [](Vars& v) { return std::vector<Token>{op(44), var(v.a), op(-7), op(0)}; },
         eqx::EvalStatus::UnknownOp},
        {"operand without element", [](Vars&) { return std::vector<Token>{op(1), Token{Token::Var, 0, 0.0, nullptr}}; },
         eqx::EvalStatus::Malformed},
        {"nested too deeply",
         [](Vars& v) {
             // 5000 nested negations over one variable. Compile is expected to report this depth
             // as malformed rather than build and evaluate it.
             std::vector<Token> p(5000, op(15));
             p.push_back(var(v.a));
             return p;
         },
         eqx::EvalStatus::Malformed},
        {"derivative of a parameter",
         [&param](Vars&) { return std::vector<Token>{op(1), Token{Token::Der, 0, 0.0, &param}}; },
         eqx::EvalStatus::Malformed},
    };
    for (const Bad& k : bad) {
        SCOPED_TRACE(k.label);
        Vars v;
        eqx::Program p;
        // Each bad program gets a fresh Vars and Program, so no column registered by an earlier
        // case leaks into the next.
        const eqx::EvalStatus s = eqx::Program::compile(k.program(v), v.columns, p);
        EXPECT_EQ(s.code, k.code) << s.message;
        // Every failure must carry a non-empty message, not just a code.
        EXPECT_FALSE(s.message.empty());
    }
}

TEST(Program, DerivativeOperandIsItsOwnColumn) {
    Vars v;
    // The derivative of a is a distinct element, which compile registers as a column of its own.
    ZQ_Derivative* d = v.a.DERIVATIVE();
    ASSERT_NE(d, nullptr);
    eqx::Program p;
    // der(a) - 2 a: the derivative and the variable are different unknowns.
    ASSERT_TRUE(eqx::Program::compile({op(20), Token{Token::Der, 0, 0.0, d}, op(21), num(2.0), var(v.a)}, v.columns, p).ok());
    // Compiling added a fourth column, 3, after a, b and c, and linked it back to a through
    // derivativeOf.
    ASSERT_EQ(v.columns.size(), 4u);
    EXPECT_EQ(v.columns.columns()[3].element, d);
    EXPECT_EQ(v.columns.columns()[3].derivativeOf, &v.a);
    // The input is indexed by global column: a = 1.5 and der(a) = 7, so the residual is 7 - 2·1.5
    // = 4.
    const std::vector<double> x = {1.5, 0, 0, 7};
    // The buffers are sized exactly here, without the extra element evaluate adds.
    std::vector<double> scratch(p.scratchSize()), g(p.localColumns().size());
    EXPECT_DOUBLE_EQ(p.gradient(x.data(), scratch.data(), g.data()), 7 - 3.0);
    ASSERT_EQ(p.localColumns().size(), 2u);
    // Only a and its derivative appear, so there are two local columns. The derivative column gets
    // slope 1 and a gets -2, whatever order localColumns lists them in.
    for (std::size_t k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(g[k], p.localColumns()[k] == 3 ? 1.0 : -2.0);
}

TEST(Program, ReadableForms) {
    Vars v;
    v.a.setName("A");
    v.b.setName("B");
    // Prefix form of sum(A, 2) - 1.5 * (-B), using the names set above.
    const std::vector<Token> prog = {op(20), op(44), var(v.a), integer(2), op(0), op(21), num(1.5), op(15), var(v.b)};
    EXPECT_EQ(eqx::programTokens(prog, nullptr),
              (std::vector<std::string>{"op:20", "op:44", "var:A", "int:2", "op:0", "op:21", "real:1.5", "op:15", "var:B"}));
    // The infix form parenthesises each operand of a binary operator that is itself an operation,
    // and writes list operators as calls.
    EXPECT_EQ(eqx::programInfix(prog, nullptr), "sum(A, 2) - (1.5 * (-B))");
    // An unknown code renders as a placeholder rather than failing, even with its operands left
    // unread.
    EXPECT_EQ(eqx::programInfix({op(23), var(v.a)}, nullptr), "<unknown op 23>");
}

}  // namespace
