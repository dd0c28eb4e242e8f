#pragma once
// The operators of equation programs, one row per operator code. Everything that knows an
// operator reads it from here: the operator codes themselves, the expression builder of the
// model frame, the program checker and compiler, the evaluator's value and derivative rules
// and the readable (infix) form of a program.
//
// EQX_OPERATORS(X) calls X(NAME, CODE, ARITY, FORM, TEXT, VALUE, D_A, D_B, EMPTY):
//   NAME    the operator's name; its code is EOp_NAME
//   CODE    the operator code in a prefix program
//   ARITY   1 or 2 operands; N for a list of operands closed by code 0 (End, arity 0)
//   FORM    how the readable form writes it (eqx::OperatorForm)
//   TEXT    the symbol or function name of the readable form
//   VALUE   the value from the first operand a and the second operand b
//   D_A     the partial derivative by a, from a, b and the value v
//   D_B     the partial derivative by b, from a, b and the value v
//   EMPTY   the value of an empty list
// A list folds its operands left to right with its own VALUE: sum(a, b, c) is (a + b) + c.
// Max and min keep the first operand on a tie, in the value and in the derivative alike; the
// comparisons are flat; |a| has slope 0 at 0.

#include <cmath>
#include <cstdint>

// clang-format off
#define EQX_OPERATORS(X)                                                                                       \
    /* NAME     CODE ARITY FORM     TEXT    VALUE                  D_A                    D_B                   EMPTY */ \
    X(End,       0,   0,   Close,   "",     0.0,                   0.0,                   0.0,                  0.0)  \
    X(Residual,  1,   1,   Operand, "",     a,                     1.0,                   0.0,                  0.0)  \
    X(Greater,   9,   2,   Between, " > ",  (a > b ? 1.0 : 0.0),   0.0,                   0.0,                  0.0)  \
    X(Less,     10,   2,   Between, " < ",  (a < b ? 1.0 : 0.0),   0.0,                   0.0,                  0.0)  \
    X(Negate,   15,   1,   Prefix,  "-",    -a,                    -1.0,                  0.0,                  0.0)  \
    X(Plus,     19,   2,   Between, " + ",  a + b,                 1.0,                   1.0,                  0.0)  \
    X(Minus,    20,   2,   Between, " - ",  a - b,                 1.0,                   -1.0,                 0.0)  \
    X(Times,    21,   2,   Between, " * ",  a * b,                 b,                     a,                    0.0)  \
    X(Divide,   22,   2,   Between, " / ",  a / b,                 1.0 / b,               -v / b,               0.0)  \
    X(Power,    24,   2,   Between, "^",    (std::pow(a, b)),      (eqx::powBase(a, b)),  (eqx::powExponent(a, v)), 0.0) \
    X(Sqrt,     35,   1,   Call,    "sqrt", (std::sqrt(a)),        0.5 / v,               0.0,                  0.0)  \
    X(Exp,      36,   1,   Call,    "exp",  (std::exp(a)),         v,                     0.0,                  0.0)  \
    X(Log,      37,   1,   Call,    "ln",   (std::log(a)),         1.0 / a,               0.0,                  0.0)  \
    X(Abs,      39,   1,   Call,    "abs",  (std::fabs(a)),        (eqx::sign(a)),        0.0,                  0.0)  \
    X(Square,   40,   1,   Postfix, "^2",   a * a,                 2.0 * a,               0.0,                  0.0)  \
    X(Sum,      44,   N,   Call,    "sum",  a + b,                 1.0,                   1.0,                  0.0)  \
    X(Product,  45,   N,   Call,    "prod", a * b,                 b,                     a,                    1.0)  \
    X(Max,      98,   2,   Call,    "max",  (b > a ? b : a),       (b > a ? 0.0 : 1.0),   (b > a ? 1.0 : 0.0),  0.0)  \
    X(Min,      99,   2,   Call,    "min",  (b < a ? b : a),       (b < a ? 0.0 : 1.0),   (b < a ? 1.0 : 0.0),  0.0)
// clang-format on

namespace eqx {

// How the readable form writes an operator with operands A, B, ...
enum class OperatorForm : std::uint8_t {
    Close,    // code 0: ends a list
    Operand,  // A
    Prefix,   // TEXT A
    Postfix,  // A TEXT
    Between,  // A TEXT B
    Call,     // TEXT(A, B, ...)
};

// d(a^b)/da, 0 for b = 0 (a^0 is constant even at a = 0).
inline double powBase(double a, double b) { return b == 0.0 ? 0.0 : b * std::pow(a, b - 1.0); }
// d(a^b)/db = a^b ln a; it tends to 0 at a = 0 and does not exist below.
inline double powExponent(double a, double v) { return a > 0.0 ? v * std::log(a) : (a == 0.0 ? 0.0 : std::nan("")); }
inline double sign(double a) { return a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : 0.0); }

struct Operator {
    static constexpr int N = -1;  // arity of a list closed by code 0

    int code;
    const char* name;
    int arity;
    OperatorForm form;
    const char* text;
    double empty;
};

#define EQX_ARITY_0 0
#define EQX_ARITY_1 1
#define EQX_ARITY_2 2
#define EQX_ARITY_N ::eqx::Operator::N

// The rows as data, in table order.
inline constexpr Operator kOperators[] = {
#define EQX_OPERATOR_ROW(NAME, CODE, ARITY, FORM, TEXT, VALUE, DA, DB, EMPTY) \
    {CODE, #NAME, EQX_ARITY_##ARITY, OperatorForm::FORM, TEXT, EMPTY},
    EQX_OPERATORS(EQX_OPERATOR_ROW)
#undef EQX_OPERATOR_ROW
};

// The row of an operator code, or null for a code outside the table.
constexpr const Operator* findOperator(int code) {
    for (const Operator& o : kOperators)
        if (o.code == code) return &o;
    return nullptr;
}

// Operands of an operator code: 1 or 2, Operator::N for a list, 0 for End and unknown codes.
constexpr int arityOf(int code) {
    for (const Operator& o : kOperators)
        if (o.code == code) return o.arity;
    return 0;
}

// The value and derivative rules, one function each per operator: value<NAME>(a, b) and
// partials<NAME>(a, b, v, da, db). Unary operators ignore b.
namespace rules {
#define EQX_OPERATOR_RULES(NAME, CODE, ARITY, FORM, TEXT, VALUE, DA, DB, EMPTY)                              \
    inline double value##NAME([[maybe_unused]] double a, [[maybe_unused]] double b) { return VALUE; }     \
    inline void partials##NAME([[maybe_unused]] double a, [[maybe_unused]] double b,                     \
                               [[maybe_unused]] double v, double& da, double& db) {                       \
        da = DA;                                                                                            \
        db = DB;                                                                                            \
    }
EQX_OPERATORS(EQX_OPERATOR_RULES)
#undef EQX_OPERATOR_RULES
}  // namespace rules

}  // namespace eqx

// Operator codes of an equation program.
enum EOp : int {
#define EQX_OPERATOR_CODE(NAME, CODE, ...) EOp_##NAME = CODE,
    EQX_OPERATORS(EQX_OPERATOR_CODE)
#undef EQX_OPERATOR_CODE
};
