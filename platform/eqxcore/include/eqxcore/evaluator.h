#pragma once
// Residuals and exact derivatives of the stored equations.
//
// Each equation program is compiled once into a flat postfix form over a column vector;
// evaluation then reads values from that vector only, so a solver or a finite-difference
// check can move the point without touching the members. Derivatives come from forward
// differentiation of the same flat program.
//
// Procedure equations are evaluated by the procedure layer through ProcedureHook.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/model.h"

namespace eqx {

// 0 on success; a negative code and a message otherwise. Evaluation never throws.
struct EvalStatus {
    enum Code : int {
        Ok = 0,
        Malformed = -1,      // a program that does not parse
        UnknownOp = -2,      // an operator code outside the known set
        NonFinite = -3,      // a residual or derivative that is NaN or infinite
        Procedure = -4,      // the procedure layer failed or is missing
        Structure = -5,      // inconsistent store (condition without ELSE, bad operand)
        NoStorage = -6,      // the run's memory budget is spent
    };
    int code = Ok;
    std::string message;
    bool ok() const { return code == Ok; }
    static EvalStatus fail(int c, std::string m) { return EvalStatus{c, std::move(m)}; }
    // Where the run's memory budget is spent, the evaluation stops at its next row or column:
    // what it allocates past the budget is borrowed until then.
    static EvalStatus budgetSpent() { return fail(NoStorage, "the memory budget ran out"); }
};

// Maps elements to column numbers. A der(X) operand has its own column, keyed by the
// ZQ_Derivative object.
class EQX_API ColumnIndex {
public:
    struct Column {
        ZQ_VarParamProp* element = nullptr;  // the value holder (for der(X): the derivative object)
        ZQ_Variable* derivativeOf = nullptr; // set for der(X) columns
    };
    // The column of a program operand; -1 (with a message) when the operand is unusable.
    int columnOf(const Token& t, std::string& message);
    int columnOfElement(ZQ_VarParamProp* e);
    const std::vector<Column>& columns() const { return m_columns; }
    std::size_t size() const { return m_columns.size(); }
    // Readable name: "PVAP(1).T", "der(HOLDUP)".
    static std::string nameOf(const Column& c);
    // Current values of every column.
    void gather(std::vector<double>& x) const;
    // Writes real-valued columns back into their elements (current value only; provenance kept).
    void scatter(const std::vector<double>& x) const;

private:
    std::vector<Column> m_columns;
    std::unordered_map<const ZQ_VarParamProp*, int> m_index;
};

// The shape of a prefix program, checked against the operator table: one node per token, in
// token order, so every operand comes after its operator.
struct ProgramTree {
    struct Node {
        int op = -1;            // operator code; -1 for an operand
        std::size_t token = 0;  // the node's token
        std::vector<int> args;  // operand nodes, in order
    };
    std::vector<Node> nodes;
    int root = -1;
    int unknownCode = 0;  // the code an UnknownOp status names
};

// Reads a prefix program into its tree. Malformed: a program that is empty, ends inside an
// operator, closes no list, goes on after its end, holds a token of unknown kind or nests
// deeper than the evaluator goes; UnknownOp: a code the operator table does not have.
EQX_API EvalStatus readProgram(const std::vector<Token>& prefix, ProgramTree& out);

// One program in a compact postfix form: operands are folded into the operator that uses
// them, so a + b over two columns is one step, and evaluation takes nothing from the heap.
class EQX_API Program {
public:
    // Compiles a prefix program; operands are numbered through `columns`.
    static EvalStatus compile(const std::vector<Token>& prefix, ColumnIndex& columns, Program& out);

    // Value at x. `stack` needs at least stackDepth() entries.
    double value(const double* x, double* stack) const;
    // Value and gradient over localColumns() (grad has localColumns().size() entries).
    // `scratch` needs at least scratchSize() entries.
    double gradient(const double* x, double* scratch, double* grad) const;

    std::size_t stackDepth() const { return m_depth; }
    std::size_t scratchSize() const { return m_depth * (1 + m_locals.size()); }
    // The distinct columns the program reads.
    const std::vector<int>& localColumns() const { return m_locals; }
    std::size_t steps() const { return m_steps.size(); }

    // Where the operands of a step come from: S the stack (the top is the last operand), X a
    // column, C a constant. A step that reads no stack operand pushes its result.
    enum class Mode : std::uint8_t { S, X, SS, SX, SC, XS, CS, XX, XC, CX };

    // Step codes. The two top entries of the stack live in registers, so a push comes in
    // three forms by the depth it finds (0 saves nothing, 1 moves the top down, 2 and more
    // also store the entry below), and a step that pops in two (2: nothing left in memory,
    // 3: the new second entry comes back from memory). The ...A forms also add their result
    // into the sum beneath it, a step less per term of a sum.
    // Every operator of the table has all its forms, in this order:
#define EQX_UNARY_STEP_FORMS(F, NAME) F(NAME, S) F(NAME, X0) F(NAME, X1) F(NAME, X2) F(NAME, SA2) F(NAME, SA3) F(NAME, XA)
#define EQX_BINARY_STEP_FORMS(F, NAME)                                                                          \
    F(NAME, SS2) F(NAME, SS3) F(NAME, SX) F(NAME, SC) F(NAME, XS) F(NAME, CS) F(NAME, XX0) F(NAME, XX1)          \
    F(NAME, XX2) F(NAME, XC0) F(NAME, XC1) F(NAME, XC2) F(NAME, CX0) F(NAME, CX1) F(NAME, CX2) F(NAME, SXA2)     \
    F(NAME, SXA3) F(NAME, SCA2) F(NAME, SCA3) F(NAME, XSA2) F(NAME, XSA3) F(NAME, CSA2) F(NAME, CSA3)           \
    F(NAME, XXA) F(NAME, XCA) F(NAME, CXA)
#define EQX_STEP_FORMS_0(F, NAME)
#define EQX_STEP_FORMS_1(F, NAME) EQX_UNARY_STEP_FORMS(F, NAME)
#define EQX_STEP_FORMS_2(F, NAME) EQX_BINARY_STEP_FORMS(F, NAME)
#define EQX_STEP_FORMS_N(F, NAME) EQX_BINARY_STEP_FORMS(F, NAME)
    // Every step form of every operator: EQX_ALL_STEP_FORMS(F) calls F(NAME, FORM).
#define EQX_ALL_STEP_FORMS_ROW(NAME, CODE, ARITY, ...) EQX_STEP_FORMS_##ARITY(EQX_STEP_FORM_CALL, NAME)
#define EQX_STEP_CODE(NAME, FORM) NAME##_##FORM,
#define EQX_STEP_FORM_CALL EQX_STEP_CODE
    enum Code : std::uint16_t {
        Return, Load0, Load1, Load2, Const0, Const1, Const2, EQX_OPERATORS(EQX_ALL_STEP_FORMS_ROW) StepCodes
    };
#undef EQX_STEP_FORM_CALL

    struct Step {
        Code code = Return;
        std::uint32_t a = 0;  // the (first) column operand
        std::uint32_t b = 0;  // the second column operand (XX)
        double c = 0.0;       // the constant operand
    };

private:
    // What the gradient pass needs of a step: its operator (0 for Load, Const and Return),
    // mode, and whether it adds into a sum.
    struct Kind {
        int op = 0;
        Mode mode = Mode::X;
        bool add = false;
    };

    std::vector<Step> m_steps;
    std::vector<Kind> m_kinds;
    std::vector<std::uint32_t> m_stepLocal;  // per step: place in m_locals of a, then of b
    std::vector<int> m_locals;
    std::size_t m_depth = 0;
};

// Readable forms of a program, for dumps: tokens ("op:20", "real:1.5", "var:T", "der:HOLDUP")
// and infix. `relativeTo` names elements of that instance without its path.
EQX_API std::vector<std::string> programTokens(const std::vector<Token>& prefix, const ZQ_Container* relativeTo);
EQX_API std::string programInfix(const std::vector<Token>& prefix, const ZQ_Container* relativeTo);
EQX_API std::string operandName(const ZQ_VarParamProp* e, const ZQ_Container* relativeTo);

// ---- procedure equations ----------------------------------------------------------------

// The procedure layer's side of the evaluator: it evaluates the equations whose `procedure`
// is set (the output element `procOrdinal` of that procedure). All calls come from one thread.
class EQX_API ProcedureHook {
public:
    virtual ~ProcedureHook();
    // The elements the equation's residual depends on, in the order jacobianRow reports them
    // (the output element included). Asked once, when the evaluator is built.
    virtual int columns(const Equation& eq, std::vector<ZQ_VarParamProp*>& elements,
                        std::string& message) = 0;
    // A new point: the elements hold the values to use, so cached routine results are stale.
    virtual void beginEvaluation() {}
    // Residual of one procedure equation; negative status on failure.
    virtual int residual(const Equation& eq, double& value, std::string& message) = 0;
    // Residual and derivatives, aligned with columns().
    virtual int jacobianRow(const Equation& eq, double& value, std::vector<double>& row,
                            std::string& message) = 0;
};

// The installed procedure layer (null when none). The hook is not owned.
EQX_API void setProcedureHook(ProcedureHook* hook);
EQX_API ProcedureHook* procedureHook();

// ---- the evaluator over a build ---------------------------------------------------------

struct JacobianEntry {
    int column;
    double value;
};

struct JacobianCheck {
    double maxRelError = 0.0;
    std::string worst;  // "<row> / <column>" of the worst entry; empty when nothing was compared
    int compared = 0;
};

class EQX_API Evaluator {
public:
    // One row per equation index of every instance (a THEN/ELSE pair is one row).
    struct Row {
        const Instance* instance = nullptr;
        ZQ_ModelType* model = nullptr;
        int slot = 0;
        const EquationSlot* store = nullptr;
        int condition = -1;  // index into m_conditions
    };

    // Collects and compiles every equation of the build.
    EvalStatus compile(const Build& build);
    // Compiles the equations of one model (instance path given for names).
    EvalStatus compileModel(ZQ_ModelType* model, const std::string& path);

    const ColumnIndex& columns() const { return m_columns; }
    const std::vector<Row>& rows() const { return m_rows; }
    std::size_t size() const { return m_rows.size(); }

    // Current values of all columns.
    std::vector<double> currentPoint() const;

    // Residuals at x; `branch` (optional) receives 1 for THEN/plain, 0 for ELSE per row.
    EvalStatus residuals(const std::vector<double>& x, std::vector<double>& r,
                         std::vector<std::uint8_t>* branch = nullptr);
    // Residuals and the sparse Jacobian at x (one entry per distinct column of a row).
    EvalStatus jacobian(const std::vector<double>& x, std::vector<double>& r,
                        std::vector<std::vector<JacobianEntry>>& jac,
                        std::vector<std::uint8_t>* branch = nullptr);
    // Central finite differences over every real-valued column of a solver variable (parameters
    // are no unknowns), compared entry by entry with the exact Jacobian; rows whose branch
    // switches inside the step, and kinks, are skipped. An entry's error is only what lies
    // beyond its quotient's own uncertainty (the residuals' rounding over the step, and the
    // truncation that the quotient over twice the step shows), relative to the larger of 1 and
    // the derivative; an entry whose rounding would hide its derivative is differenced again
    // with a longer step.
    EvalStatus checkJacobian(const std::vector<double>& x, JacobianCheck& out);

    // "PATH.NAME" of a row's equation (THEN or plain, else the ELSE variant).
    std::string rowName(std::size_t row, bool thenBranch = true) const;
    const std::string& rowPath(std::size_t row) const { return m_paths[row]; }
    const std::string& equationName(std::size_t row, bool thenBranch = true) const;

private:
    struct Compiled {
        Program program;
        std::vector<int> procColumns;  // procedure equations: columns in hook order
        const Equation* procedure = nullptr;  // a procedure equation of the store
        bool present = false;
    };
    EvalStatus compileEquation(const Equation& e, const std::string& where, Compiled& out);
    EvalStatus evalRow(std::size_t i, const double* x, bool withGradient, double& value,
                       std::vector<JacobianEntry>* entries, bool& thenBranch);
    EvalStatus prepare(const std::vector<double>& x);

    ColumnIndex m_columns;
    std::vector<Row> m_rows;
    std::vector<Compiled> m_then, m_else;
    std::vector<Program> m_conditions;
    std::vector<std::string> m_paths;
    std::size_t m_scratchSize = 0;
    std::vector<double> m_scratch;
    std::vector<double> m_grad;
    std::vector<double> m_procRow;
    bool m_hasProcedures = false;
};

}  // namespace eqx
