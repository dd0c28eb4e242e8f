/*
 * Compiles the prefix token programs of model equations into compact stack-machine steps, then
 * evaluates those steps for residuals and for forward-mode gradients. readProgram parses the
 * tokens into a tree. Program::compile gives each operand a column through a shared ColumnIndex,
 * and Generator folds operands into steps whose form depends on the stack depth at that point;
 * value and gradient then run the steps. Evaluator::compile walks the build's model instances,
 * compiling conditions and equation branches into parallel row tables until the first failure.
 * residuals and jacobian call prepare once and evalRow per row, and procedure equations go through
 * the global ProcedureHook instead of programs.
 */
#include "eqxcore/evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "eqxcore/heap.h"

namespace eqx {

namespace {

// Suffix for parse and compile messages, naming the offending token by its position in the prefix
// vector.
std::string at(std::size_t i) { return " at token " + std::to_string(i); }

// An element that stands for der(X), whichever way the operand was recorded.
ZQ_Derivative* derivativeOperand(const Token& t) {
    // No element means no derivative, whatever the token kind says.
    if (!t.elem) return nullptr;
    if (auto* d = dynamic_cast<ZQ_Derivative*>(t.elem)) return d;
    if (t.kind == Token::Der) {
        // A Der token may carry the variable itself rather than its derivative element; the
        // variable's derivative member is then used, so both recordings end up in the same column.
        if (auto* v = dynamic_cast<ZQ_Variable*>(t.elem)) return v->DERIVATIVE();
    }
    return nullptr;
}

}  // namespace

// ---- columns ----------------------------------------------------------------------------

int ColumnIndex::columnOfElement(ZQ_VarParamProp* e) {
    // Each element gets one column: a repeated element returns its first id, so columns stay
    // unique however often an operand recurs.
    auto it = m_index.find(e);
    if (it != m_index.end()) return it->second;
    Column c;
    c.element = e;
    // Derivative columns remember their variable so nameOf can print them as der(...).
    if (auto* d = dynamic_cast<ZQ_Derivative*>(e)) c.derivativeOf = d->of();
    // Ids are dense and follow first-request order, so an id is also the element's index in
    // m_columns and in any point vector.
    const int id = static_cast<int>(m_columns.size());
    m_columns.push_back(c);
    m_index.emplace(e, id);
    return id;
}

int ColumnIndex::columnOf(const Token& t, std::string& message) {
    if (!t.elem) {
        message = "operand without an element";
        return -1;
    }
    // Only Der tokens are redirected to a derivative element; a Var token keys on its own element,
    // so a Var token that already holds a derivative shares the Der token's column.
    if (t.kind == Token::Der) {
        ZQ_Derivative* d = derivativeOperand(t);
        if (!d) {
            message = "der operand " + t.elem->path() + " is not a variable";
            return -1;
        }
        return columnOfElement(d);
    }
    return columnOfElement(t.elem);
}

std::string ColumnIndex::nameOf(const Column& c) {
    // Derivatives are named through their variable, which keeps the name readable even when the
    // derivative element has no path of its own.
    if (c.derivativeOf) return "der(" + c.derivativeOf->path() + ")";
    std::string p = c.element ? c.element->path() : std::string();
    return p.empty() ? std::string("<unnamed>") : p;
}

// Resizes x to the column count and fills it in column order; the result is a valid point for
// prepare.
void ColumnIndex::gather(std::vector<double>& x) const {
    x.resize(m_columns.size());
    for (std::size_t j = 0; j < m_columns.size(); ++j) x[j] = m_columns[j].element->Real();
}

void ColumnIndex::scatter(const std::vector<double>& x) const {
    // Writes back only as many values as both sides have, so a short vector updates a prefix of
    // the columns and never indexes past either end.
    const std::size_t n = std::min(x.size(), m_columns.size());
    for (std::size_t j = 0; j < n; ++j) {
        ZQ_VarParamProp* e = m_columns[j].element;
        // Non-real elements are skipped, and equal values are not rewritten, so members whose
        // value is unchanged are left untouched.
        if (e->valueKind() == ZQ_VK_REAL && e->Real() != x[j]) e->SetCurrentValue(x[j]);
    }
}

// ---- reading ----------------------------------------------------------------------------

namespace {
// Caps the open-operator stack, so deeply nested input fails with a message instead of growing
// without bound.
constexpr std::size_t kMaxNesting = 1000;
}

// Builds the tree in one pass with a stack of operators still waiting for operands. For example,
// Mul, x, Sum, 1, y, End yields node 0 Mul with args {1, 2}, node 2 Sum with args {3, 4}, and root
// 0. A failure leaves out partly built, but root is then never reported as valid.
EvalStatus readProgram(const std::vector<Token>& prefix, ProgramTree& out) {
    out = ProgramTree();
    struct Open {
        int node;
        int need;  // operands in all; Operator::N for a list
    };
    std::vector<Open> open;
    auto& nodes = out.nodes;
    nodes.reserve(prefix.size());
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const Token& t = prefix[i];
        // Once the root is complete the program is finished; any further token is an error rather
        // than being ignored.
        if (out.root >= 0) return EvalStatus::fail(EvalStatus::Malformed, "tokens after the end of the program" + at(i));
        int node = -1;
        switch (t.kind) {
            case Token::Op:
                if (t.op == EOp_End) {
                    // End closes only a list; inside a fixed-arity operator, or with nothing open,
                    // it is malformed.
                    if (open.empty() || open.back().need != Operator::N)
                        return EvalStatus::fail(EvalStatus::Malformed, "code 0 without an open sum or product" + at(i));
                    // The closed list becomes a complete node and falls through to the loop below,
                    // which hands it to its parent like any operand.
                    node = open.back().node;
                    open.pop_back();
                    break;
                }
                // Codes whose arity is zero are not operators this reader knows, so they take the
                // unknown-code path below.
                if (const int arity = arityOf(t.op); arity != 0) {
                    if (open.size() >= kMaxNesting)
                        return EvalStatus::fail(EvalStatus::Malformed,
                                                "program nested deeper than " + std::to_string(kMaxNesting));
                    nodes.push_back({t.op, i, {}});
                    // A fixed operator waits for exactly arity operands; a list waits until its
                    // End.
                    open.push_back({static_cast<int>(nodes.size()) - 1, arity});
                    continue;
                }
                // Recorded so programInfix can name the code it could not read.
                out.unknownCode = t.op;
                return EvalStatus::fail(EvalStatus::UnknownOp, "unknown operator code " + std::to_string(t.op) + at(i));
            case Token::Real:
            case Token::Int:
            case Token::Var:
            case Token::Der:
                // Operand leaves take op -1, the marker isOperand and the compile passes test.
                nodes.push_back({-1, i, {}});
                node = static_cast<int>(nodes.size()) - 1;
                break;
            default:
                return EvalStatus::fail(EvalStatus::Malformed, "token of unknown kind" + at(i));
        }
        // A complete node: hand it to the operator waiting for it, finishing those it fills.
        for (;;) {
            // With no operator waiting, the finished node is the whole program.
            if (open.empty()) {
                out.root = node;
                break;
            }
            const Open top = open.back();
            auto& args = nodes[static_cast<std::size_t>(top.node)].args;
            args.push_back(node);
            // A list keeps accepting operands, and a fixed operator keeps waiting until it is
            // full. A full operator is itself complete and climbs to the next one, so a single
            // leaf can finish several operators at once.
            if (top.need == Operator::N || static_cast<int>(args.size()) < top.need) break;
            node = top.node;
            open.pop_back();
        }
    }
    // Checked after the loop, because an empty prefix never enters it and leaves root at -1, which
    // would otherwise be reported as an unfinished operator.
    if (prefix.empty()) return EvalStatus::fail(EvalStatus::Malformed, "empty program");
    if (out.root < 0) return EvalStatus::fail(EvalStatus::Malformed, "program ends inside an operator");
    return {};
}

// ---- compiling --------------------------------------------------------------------------

// The list whose terms the ...A step forms add in: sums are by far the commonest list.
#define EQX_ADDING_LIST Sum

namespace {

using Mode = Program::Mode;

// The forms of an operator's steps, in step code order: the mode, whether the step adds
// into a list, and the depth it is for (pushes 0, 1, 2 and more; pops 2, 3 and more; -1
// any depth).
struct StepForm {
    Mode mode;
    bool add;
    int depth;
};
// One initializer per form name. The step-form lists name forms such as SX or XXA2, and token
// pasting picks the matching macro, giving the mode, whether it adds, and the depth.
#define EQX_FORM_S {Mode::S, false, -1}
#define EQX_FORM_X0 {Mode::X, false, 0}
#define EQX_FORM_X1 {Mode::X, false, 1}
#define EQX_FORM_X2 {Mode::X, false, 2}
#define EQX_FORM_SA2 {Mode::S, true, 2}
#define EQX_FORM_SA3 {Mode::S, true, 3}
#define EQX_FORM_XA {Mode::X, true, -1}
#define EQX_FORM_SS2 {Mode::SS, false, 2}
#define EQX_FORM_SS3 {Mode::SS, false, 3}
#define EQX_FORM_SX {Mode::SX, false, -1}
#define EQX_FORM_SC {Mode::SC, false, -1}
#define EQX_FORM_XS {Mode::XS, false, -1}
#define EQX_FORM_CS {Mode::CS, false, -1}
#define EQX_FORM_XX0 {Mode::XX, false, 0}
#define EQX_FORM_XX1 {Mode::XX, false, 1}
#define EQX_FORM_XX2 {Mode::XX, false, 2}
#define EQX_FORM_XC0 {Mode::XC, false, 0}
#define EQX_FORM_XC1 {Mode::XC, false, 1}
#define EQX_FORM_XC2 {Mode::XC, false, 2}
#define EQX_FORM_CX0 {Mode::CX, false, 0}
#define EQX_FORM_CX1 {Mode::CX, false, 1}
#define EQX_FORM_CX2 {Mode::CX, false, 2}
#define EQX_FORM_SXA2 {Mode::SX, true, 2}
#define EQX_FORM_SXA3 {Mode::SX, true, 3}
#define EQX_FORM_SCA2 {Mode::SC, true, 2}
#define EQX_FORM_SCA3 {Mode::SC, true, 3}
#define EQX_FORM_XSA2 {Mode::XS, true, 2}
#define EQX_FORM_XSA3 {Mode::XS, true, 3}
#define EQX_FORM_CSA2 {Mode::CS, true, 2}
#define EQX_FORM_CSA3 {Mode::CS, true, 3}
#define EQX_FORM_XXA {Mode::XX, true, -1}
#define EQX_FORM_XCA {Mode::XC, true, -1}
#define EQX_FORM_CXA {Mode::CX, true, -1}
#define EQX_FORM_ENTRY(NAME, FORM) EQX_FORM_##FORM,
// Index i in these tables is the offset of a step code from its operator's first step, for unary
// and for binary or list operators.
constexpr StepForm kUnaryForms[] = {EQX_UNARY_STEP_FORMS(EQX_FORM_ENTRY, _)};
constexpr StepForm kBinaryForms[] = {EQX_BINARY_STEP_FORMS(EQX_FORM_ENTRY, _)};
#undef EQX_FORM_ENTRY

#define EQX_ADDING_LIST_CODE(LIST) EOp_##LIST
#define EQX_ADDING_LIST_CODE_OF(LIST) EQX_ADDING_LIST_CODE(LIST)
// Expands EQX_ADDING_LIST to its operator code, here EOp_Sum, through two macro levels so the
// argument is expanded before pasting.
constexpr int kAddingList = EQX_ADDING_LIST_CODE_OF(EQX_ADDING_LIST);

// The first step code of each operator; its other forms follow.
struct FirstStep {
    int op;
    int step;
};
#define EQX_FIRST_STEP_0(NAME)
// Unary operators start at their S form, and binary and list operators at SS2; arity-0 codes
// produce no entry and so have no steps.
#define EQX_FIRST_STEP_1(NAME) {EOp_##NAME, Program::NAME##_S},
#define EQX_FIRST_STEP_2(NAME) {EOp_##NAME, Program::NAME##_SS2},
#define EQX_FIRST_STEP_N(NAME) EQX_FIRST_STEP_2(NAME)
#define EQX_FIRST_STEP(NAME, CODE, ARITY, ...) EQX_FIRST_STEP_##ARITY(NAME)
constexpr FirstStep kFirstSteps[] = {EQX_OPERATORS(EQX_FIRST_STEP)};
#undef EQX_FIRST_STEP

// The operator and form of an operator's step code.
struct StepKind {
    int op = 0;
    StepForm form{Mode::S, false, -1};
};
// Finds the operator whose first step is the largest one not above code, then reads the form at
// the offset. The caller must pass an operator step: Load, Const and Return lie below every first
// step, and compile and addLastInto skip them for that reason.
StepKind kindOf(Program::Code code) {
    StepKind k;
    int first = -1;
    for (const FirstStep& f : kFirstSteps)
        if (f.step <= code && f.step > first) {
            first = f.step;
            k.op = f.op;
        }
    // For example, if Mul's first step is 40 and code is 43, offset 3 selects the fourth binary
    // form.
    const std::size_t offset = static_cast<std::size_t>(code - first);
    k.form = arityOf(k.op) == 1 ? kUnaryForms[offset] : kBinaryForms[offset];
    return k;
}

// The step of an operator in a mode at the depth it finds, adding into a list or not.
Program::Code stepCode(int op, Mode mode, std::size_t depth, bool add = false) {
    // The last matching entry wins, which makes no difference while each operator appears once in
    // kFirstSteps.
    int first = 0;
    for (const FirstStep& f : kFirstSteps)
        if (f.op == op) first = f.step;
    const bool pushes = mode == Mode::X || mode == Mode::XX || mode == Mode::XC || mode == Mode::CX;
    const bool pops = mode == Mode::SS || (add && !pushes);
    const int d = static_cast<int>(std::min<std::size_t>(depth, 3));
    // Pushing forms come in depths 0, 1 and 2 or more, and popping forms in 2 and 3 or more;
    // everything else takes any depth. For example, XX at depth 5 gives want 2 (XX2), SS at depth
    // 2 gives SS2 and at depth 4 gives SS3, and SX gives -1. Adding push forms such as XXA also
    // take -1, because they add into the top without growing the stack.
    const int want = pushes && !add ? std::min(d, 2) : (pops ? std::max(d, 2) : -1);
    const bool unary = arityOf(op) == 1;
    const StepForm* forms = unary ? kUnaryForms : kBinaryForms;
    const std::size_t n = unary ? std::size(kUnaryForms) : std::size(kBinaryForms);
    for (std::size_t i = 0; i < n; ++i)
        if (forms[i].mode == mode && forms[i].add == add && forms[i].depth == want)
            return static_cast<Program::Code>(first + static_cast<int>(i));
    // The form tables hold a form for every mode, add flag and depth combination asked for here,
    // so this fallback only keeps the function total.
    return Program::Return;  // not reached: every mode has its forms
}

// Turns the tree into steps, folding every operand into the step that uses it.
class Generator {
public:
    // Appends to the program's step, local-slot and local-column vectors; columns maps each tree
    // node to its column id, or -1 for constants and operators.
    Generator(const std::vector<Token>& prefix, const ProgramTree& tree, const std::vector<int>& columns,
              std::vector<Program::Step>& steps, std::vector<std::uint32_t>& stepLocal, std::vector<int>& locals)
        : m_prefix(prefix), m_tree(tree), m_columns(columns), m_steps(steps), m_stepLocal(stepLocal), m_locals(locals) {}

    void run() {
        gen(m_tree.root);
        // Adds the closing default step with its own pair of local slots, keeping m_stepLocal at
        // exactly two entries per step, which is the layout gradient indexes.
        m_steps.push_back(Program::Step{});
        m_stepLocal.insert(m_stepLocal.end(), {0, 0});
    }
    std::size_t depth() const { return m_max; }

private:
    const ProgramTree::Node& node(int n) const { return m_tree.nodes[static_cast<std::size_t>(n)]; }
    bool isOperand(int n) const { return node(n).op < 0; }
    int column(int n) const { return m_columns[static_cast<std::size_t>(n)]; }
    double constant(int n) const { return m_prefix[node(n).token].value; }

    // Linear search, so each program lists each column once, in first-use order; the gradient's
    // tangent entries use these local indices rather than global column ids.
    std::uint32_t localOf(int column) {
        for (std::size_t k = 0; k < m_locals.size(); ++k)
            if (m_locals[k] == column) return static_cast<std::uint32_t>(k);
        m_locals.push_back(column);
        return static_cast<std::uint32_t>(m_locals.size() - 1);
    }

    // One step of operator `op` (0 for Load and Const) in `mode`, at the current depth.
    void emit(int op, Mode mode, int a, int b, double c) {
        Program::Step s;
        const bool pushes = mode == Mode::X || mode == Mode::XX || mode == Mode::XC || mode == Mode::CX;
        if (op == 0) {
            // Load and Const forms are chosen by depth alone. Depth 0 sets top, depth 1 also moves
            // the old top into second, and depth 2 or more additionally spills second to memory.
            const int form = static_cast<int>(std::min<std::size_t>(m_depth, 2));
            // Relies on Load0 to Load2 and Const0 to Const2 being consecutive codes, which the
            // label table order also shows.
            s.code = static_cast<Program::Code>((a >= 0 ? Program::Load0 : Program::Const0) + form);
        } else {
            // The form depends on m_depth before this step, which is why the depth is updated only
            // after the step is stored.
            s.code = stepCode(op, mode, m_depth);
        }
        s.c = c;
        std::uint32_t la = 0, lb = 0;
        if (a >= 0) {
            s.a = static_cast<std::uint32_t>(a);
            // Both the global column, used by value, and its local slot, used by gradient, are
            // recorded; an absent operand leaves slot 0 as filler.
            la = localOf(a);
        }
        if (b >= 0) {
            s.b = static_cast<std::uint32_t>(b);
            lb = localOf(b);
        }
        m_steps.push_back(s);
        m_stepLocal.insert(m_stepLocal.end(), {la, lb});
        // Kept so addLastInto can re-pick this step's form for the depth it originally found.
        m_depthBefore.push_back(m_depth);
        // Loads, constants and pushing modes add an entry, SS merges two entries into one, and S,
        // SX, SC, XS and CS replace the top in place.
        if (op == 0 || pushes) ++m_depth;
        if (mode == Mode::SS) --m_depth;
        m_max = std::max(m_max, m_depth);
    }

    // An operand on its own: pushed.
    void push(int n) {
        // A leaf with a column is loaded from x; any other leaf is a literal, whose value is baked
        // into the step as c.
        if (column(n) >= 0) emit(0, Mode::X, column(n), -1, 0.0);
        else emit(0, Mode::X, -1, -1, constant(n));
    }

    void gen(int n) {
        const ProgramTree::Node& e = node(n);
        if (e.op < 0) return push(n);
        const int arity = arityOf(e.op);
        if (arity == 1) {
            const int a = e.args[0];
            // A unary operator on a column operand reads x directly in X form and pushes only its
            // result, with no separate Load step.
            if (isOperand(a) && column(a) >= 0) return emit(e.op, Mode::X, column(a), -1, 0.0);
            gen(a);
            // Otherwise the operand's code leaves its value on top and the S form replaces it in
            // place.
            return emit(e.op, Mode::S, -1, -1, 0.0);
        }
        if (arity == 2) return binary(e.op, e.args[0], e.args[1]);
        // A list folds left to right; an empty one is its operator's empty value.
        if (e.args.empty()) return emit(0, Mode::X, -1, -1, findOperator(e.op)->empty);
        // A one-term list compiles to that term alone, with no operator step.
        if (e.args.size() == 1) return gen(e.args[0]);
        binary(e.op, e.args[0], e.args[1]);
        // Folding left to right: the first two terms make one value, and each later term is
        // combined with the running top by right.
        for (std::size_t k = 2; k < e.args.size(); ++k) right(e.op, e.args[k]);
    }

    // The top of the stack OP operand n.
    void right(int op, int n) {
        // A compound term is computed onto the stack first, so its step pushed it; summing can
        // then fold the add into that step.
        if (!isOperand(n)) {
            gen(n);
            // Only the adding list, Sum, gets fused add steps; other lists always combine with SS.
            if (op == kAddingList && addLastInto()) return;
            return emit(op, Mode::SS, -1, -1, 0.0);
        }
        // An operand term never needs a stack slot: SX and SC combine it with the top directly.
        if (column(n) >= 0) emit(op, Mode::SX, column(n), -1, 0.0);
        else emit(op, Mode::SC, -1, -1, constant(n));
    }

    // Makes the step that finished a term of a sum also add the term into the sum; false
    // when it cannot (an operand pushed on its own, two stack operands, or already adding).
    bool addLastInto() {
        Program::Step& last = m_steps.back();
        // Codes below the first operator step are Load or Const, which have no adding form.
        if (last.code < kFirstSteps[0].step) return false;
        const StepKind k = kindOf(last.code);
        // A step that already adds or already pops twice cannot take on another pop, so SS
        // combines instead.
        if (k.form.add || k.form.mode == Mode::SS) return false;
        // The adding form is chosen for the depth the step originally found. For example, Sum(a,
        // b, c*d) emits Sum_XX0 and then Mul_XX1; Mul_XX1 becomes Mul_XXA, so c*d is added into
        // the running sum without ever being pushed.
        last.code = stepCode(k.op, k.form.mode, m_depthBefore.back(), true);
        // The fused step no longer leaves the term as a separate entry, so the stack is one entry
        // shallower than emit recorded.
        --m_depth;
        return true;
    }

    void binary(int op, int l, int r) {
        if (isOperand(l) && isOperand(r)) {
            // Two plain operands make a single pushing step with no loads; two constants fall
            // through to the general path below.
            if (column(l) >= 0 && column(r) >= 0) return emit(op, Mode::XX, column(l), column(r), 0.0);
            if (column(l) >= 0) return emit(op, Mode::XC, column(l), -1, constant(r));
            if (column(r) >= 0) return emit(op, Mode::CX, column(r), -1, constant(l));
        }
        // With only the right side an operand, the left value is computed first and the operand
        // joins it through right.
        if (!isOperand(l) && isOperand(r)) {
            gen(l);
            return right(op, r);
        }
        if (isOperand(l) && !isOperand(r)) {
            gen(r);
            // The left operand is read straight from x or c while the right value sits on top, so
            // operand order is kept without a swap.
            if (column(l) >= 0) return emit(op, Mode::XS, column(l), -1, 0.0);
            return emit(op, Mode::CS, -1, -1, constant(l));
        }
        gen(l);
        right(op, r);
    }

    const std::vector<Token>& m_prefix;
    const ProgramTree& m_tree;
    const std::vector<int>& m_columns;
    std::vector<Program::Step>& m_steps;
    std::vector<std::uint32_t>& m_stepLocal;
    std::vector<int>& m_locals;
    std::vector<std::size_t> m_depthBefore;  // per step: the depth it found
    // Current and maximum stack depth during generation; the maximum becomes the program's depth,
    // which value and gradient use to size their stacks.
    std::size_t m_depth = 0;
    std::size_t m_max = 0;
};

}  // namespace

// out is reset first, so a failed compile leaves an empty program rather than a partial one.
// Columns are created in the shared index as they are met, so a failure part-way can still have
// added columns to it.
EvalStatus Program::compile(const std::vector<Token>& prefix, ColumnIndex& columns, Program& out) {
    out = Program();
    ProgramTree tree;
    EvalStatus s = readProgram(prefix, tree);
    if (!s.ok()) return s;
    // Columns are numbered in token order.
    std::vector<int> column(tree.nodes.size(), -1);
    // Node order is token order, since readProgram creates nodes in prefix order; column ids
    // therefore follow the order in which tokens first appear.
    for (std::size_t n = 0; n < tree.nodes.size(); ++n) {
        const Token& t = prefix[tree.nodes[n].token];
        if (tree.nodes[n].op >= 0 || (t.kind != Token::Var && t.kind != Token::Der)) continue;
        std::string why;
        column[n] = columns.columnOf(t, why);
        // An operand that cannot have a column fails the whole compile, reporting its token
        // position.
        if (column[n] < 0) return EvalStatus::fail(EvalStatus::Malformed, why + at(tree.nodes[n].token));
    }
    Generator g(prefix, tree, column, out.m_steps, out.m_stepLocal, out.m_locals);
    g.run();
    // Depth is the deepest the stack goes, so value needs that many entries, and gradient that
    // many values plus tangents.
    out.m_depth = g.depth();
    out.m_kinds.resize(out.m_steps.size());
    // Kinds are decoded once here so gradient does not repeat kindOf's search on every step; Load,
    // Const and the final step keep the default kind.
    for (std::size_t i = 0; i < out.m_steps.size(); ++i) {
        if (out.m_steps[i].code < kFirstSteps[0].step) continue;
        const StepKind k = kindOf(out.m_steps[i].code);
        out.m_kinds[i] = {k.op, k.form.mode, k.form.add};
    }
    return {};
}

// ---- evaluation -------------------------------------------------------------------------

#define EQX_ADD_INTO_LIST(LIST, SOFAR, TERM) EQX_ADD_INTO_RULE(LIST, SOFAR, TERM)
// Adding steps combine the running value with the term through the adding list's own value rule,
// so changing EQX_ADDING_LIST changes both the fusion and its arithmetic.
#define EQX_ADD_INTO_RULE(LIST, SOFAR, TERM) rules::value##LIST(SOFAR, TERM)
#define EQX_ADD_INTO(SOFAR, TERM) EQX_ADD_INTO_LIST(EQX_ADDING_LIST, SOFAR, TERM)

// The steps of each operator, from its value rule. `p` is the step; the top two entries of
// the stack are `top` and `second`, the ones below them are in memory up to `sp`.
#define EQX_V(NAME, A, B) rules::value##NAME(A, B)
#define EQX_PUSH0
// The stack grows from one entry to two: the old top becomes second.
#define EQX_PUSH1 second = top;
// With two or more entries, second is spilled to memory at sp before it is overwritten; the top
// two entries always live in registers.
#define EQX_PUSH2    \
    *sp++ = second; \
    second = top;
#define EQX_POP2
// Popping at depth 3 or more refills second from memory; at depth 2 nothing below remains to
// reload.
#define EQX_POP3 second = *--sp;
// A push of NAME(A, B) in its three forms.
#define EQX_PUSHES(NAME, MODE, A, B)                                       \
    EQX_STEP(NAME##_##MODE##0) top = EQX_V(NAME, A, B);                    \
    EQX_NEXT;                                                              \
    EQX_STEP(NAME##_##MODE##1) {                                           \
        const double r = EQX_V(NAME, A, B);                                \
        EQX_PUSH1 top = r;                                                 \
    }                                                                      \
    EQX_NEXT;                                                              \
    EQX_STEP(NAME##_##MODE##2) {                                           \
        const double r = EQX_V(NAME, A, B);                                \
        EQX_PUSH2 top = r;                                                 \
    }                                                                      \
    EQX_NEXT;
// NAME(A, B) over the top, added into the list in the second entry, in its two forms.
#define EQX_ADDS(NAME, FORM, A, B)                                                    \
    EQX_STEP(NAME##_##FORM##2) top = EQX_ADD_INTO(second, EQX_V(NAME, A, B));     \
    EQX_NEXT;                                                                         \
    EQX_STEP(NAME##_##FORM##3) top = EQX_ADD_INTO(second, EQX_V(NAME, A, B));     \
    EQX_POP3 EQX_NEXT;
// Arity-0 codes have no steps, matching kFirstSteps.
#define EQX_VALUE_STEPS_0(NAME)
#define EQX_VALUE_STEPS_1(NAME)                                                       \
    EQX_STEP(NAME##_S) top = EQX_V(NAME, top, 0.0);                                   \
    EQX_NEXT;                                                                         \
    EQX_PUSHES(NAME, X, x[p->a], 0.0)                                                 \
    EQX_ADDS(NAME, SA, top, 0.0)                                                      \
    EQX_STEP(NAME##_XA) top = EQX_ADD_INTO(top, EQX_V(NAME, x[p->a], 0.0));       \
    EQX_NEXT;
#define EQX_VALUE_STEPS_2(NAME)                                                       \
    EQX_STEP(NAME##_SS2) top = EQX_V(NAME, second, top);                              \
    EQX_NEXT;                                                                         \
    EQX_STEP(NAME##_SS3) top = EQX_V(NAME, second, top);                              \
    EQX_POP3 EQX_NEXT;                                                                \
    EQX_STEP(NAME##_SX) top = EQX_V(NAME, top, x[p->a]);                              \
    EQX_NEXT;                                                                         \
    EQX_STEP(NAME##_SC) top = EQX_V(NAME, top, p->c);                                 \
    EQX_NEXT;                                                                         \
    EQX_STEP(NAME##_XS) top = EQX_V(NAME, x[p->a], top);                              \
    EQX_NEXT;                                                                         \
    EQX_STEP(NAME##_CS) top = EQX_V(NAME, p->c, top);                                 \
    EQX_NEXT;                                                                         \
    EQX_PUSHES(NAME, XX, x[p->a], x[p->b])                                            \
    EQX_PUSHES(NAME, XC, x[p->a], p->c)                                               \
    EQX_PUSHES(NAME, CX, p->c, x[p->a])                                               \
    EQX_ADDS(NAME, SXA, top, x[p->a])                                                 \
    EQX_ADDS(NAME, SCA, top, p->c)                                                    \
    EQX_ADDS(NAME, XSA, x[p->a], top)                                                 \
    EQX_ADDS(NAME, CSA, p->c, top)                                                    \
    EQX_STEP(NAME##_XXA) top = EQX_ADD_INTO(top, EQX_V(NAME, x[p->a], x[p->b]));  \
    EQX_NEXT;                                                                         \
    EQX_STEP(NAME##_XCA) top = EQX_ADD_INTO(top, EQX_V(NAME, x[p->a], p->c));     \
    EQX_NEXT;                                                                         \
    EQX_STEP(NAME##_CXA) top = EQX_ADD_INTO(top, EQX_V(NAME, p->c, x[p->a]));     \
    EQX_NEXT;
#define EQX_VALUE_STEPS_N(NAME) EQX_VALUE_STEPS_2(NAME)
#define EQX_VALUE_STEPS(NAME, CODE, ARITY, ...) EQX_VALUE_STEPS_##ARITY(NAME)

// Where the compiler takes the address of a label, each step jumps straight to the next
// one's code: one indirect jump per step, each predicted on its own. Elsewhere a switch.
#if defined(__GNUC__)
#define EQX_THREADED 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#else
#define EQX_THREADED 0
#endif

// Runs the steps with the top two entries in registers and deeper ones in stack, which must hold
// at least depth minus two doubles. x is indexed by global column id. The result is the top entry
// when the run reaches its closing step.
double Program::value(const double* x, double* stack) const {
    const Step* p = m_steps.data();
    double top = 0.0, second = 0.0;
    double* sp = stack;
#if EQX_THREADED
#define EQX_STEP_LABEL(NAME, FORM) &&L_##NAME##_##FORM,
#define EQX_STEP_FORM_CALL EQX_STEP_LABEL
    // One label per step code, in code order, so labels[code] finds its step; the static_assert
    // catches a table and enum that disagree in size.
    static const void* const labels[] = {&&L_Return, &&L_Load0, &&L_Load1, &&L_Load2, &&L_Const0, &&L_Const1,
                                         &&L_Const2, EQX_OPERATORS(EQX_ALL_STEP_FORMS_ROW)};
#undef EQX_STEP_FORM_CALL
    static_assert(sizeof(labels) / sizeof(labels[0]) == StepCodes, "one label per step code");
#define EQX_STEP(CODE) L_##CODE:
// The pointer moves before each jump, so p always refers to the step being executed.
#define EQX_NEXT goto* labels[(++p)->code]
    goto* labels[p->code];
#else
#define EQX_STEP(CODE) case CODE:
#define EQX_NEXT break
    for (;; ++p) switch (p->code) {
        // Any code without a case lands on the Return step and ends the run with the current top.
        default:
#endif
    EQX_STEP(Return) return top;
    EQX_STEP(Load0) top = x[p->a];
    EQX_NEXT;
    EQX_STEP(Load1) EQX_PUSH1 top = x[p->a];
    EQX_NEXT;
    EQX_STEP(Load2) EQX_PUSH2 top = x[p->a];
    EQX_NEXT;
    EQX_STEP(Const0) top = p->c;
    EQX_NEXT;
    EQX_STEP(Const1) EQX_PUSH1 top = p->c;
    EQX_NEXT;
    EQX_STEP(Const2) EQX_PUSH2 top = p->c;
    EQX_NEXT;
    EQX_OPERATORS(EQX_VALUE_STEPS)
#if !EQX_THREADED
    }
#endif
#undef EQX_STEP
#undef EQX_NEXT
}

#if EQX_THREADED
#pragma GCC diagnostic pop
#endif

namespace {

// The stack of the gradient pass: a value and a tangent (k entries) per entry.
struct TangentStack {
    // val holds one value per stack entry and tan holds k tangent values per entry; k is the
    // program's local column count.
    double* val;
    double* tan;
    std::size_t k;
    std::size_t sp = 0;

    double* tangent(std::size_t entry) const { return tan + entry * k; }
    // t <- d * t, leaving zero entries alone (an infinite slope times no dependence is none).
    void scale(double* t, double d) const {
        // Only nonzero components are scaled, so an infinite or NaN partial never turns an absent
        // dependence into NaN.
        for (std::size_t j = 0; j < k; ++j)
            if (t[j] != 0.0) t[j] *= d;
    }
    // A Load starts a unit tangent on its local column and a constant a zero tangent; local[0] is
    // the slot emit recorded for operand a.
    void push(double v, const std::uint32_t* local, bool column) {
        double* t = tangent(sp);
        std::fill(t, t + k, 0.0);
        if (column) t[local[0]] = 1.0;
        val[sp++] = v;
    }

    // One operator step: its operands by mode, its value and partials from the operator's
    // rules, and the chain rule over the operands' tangents.
    template <class Value, class Partials>
    void apply(Mode m, const Program::Step& s, const std::uint32_t* local, const double* x, Value value,
               Partials partials) {
        enum Source { Stack, Column, Constant };
        double a = 0.0, b = 0.0;
        Source sa = Constant, sb = Constant;
        // Both slots start at operand a's local; only XX has a second column operand, and in CX
        // the column is stored as operand a.
        std::uint32_t la = local[0], lb = local[0];
        // Unlike value, this pass keeps every entry in val, so the top is read from memory; modes
        // without a stack operand do not use it.
        const double top = sp ? val[sp - 1] : 0.0;
        switch (m) {
            case Mode::S: a = top; sa = Stack; break;
            case Mode::X: a = x[s.a]; sa = Column; break;
            // SS reads the two top entries: the lower one is the left operand.
            case Mode::SS: a = val[sp - 2]; sa = Stack; b = top; sb = Stack; break;
            case Mode::SX: a = top; sa = Stack; b = x[s.a]; sb = Column; break;
            case Mode::SC: a = top; sa = Stack; b = s.c; break;
            case Mode::XS: a = x[s.a]; sa = Column; b = top; sb = Stack; break;
            case Mode::CS: a = s.c; b = top; sb = Stack; break;
            case Mode::XX: a = x[s.a]; sa = Column; b = x[s.b]; sb = Column; lb = local[1]; break;
            case Mode::XC: a = x[s.a]; sa = Column; b = s.c; break;
            case Mode::CX: a = s.c; b = x[s.a]; sb = Column; break;
        }
        const double v = value(a, b);
        double da = 0.0, db = 0.0;
        partials(a, b, v, da, db);
        // Two stack operands: the lower tangent becomes da times itself plus db times the upper
        // one, and the stack shrinks by one, mirroring the value stack.
        if (m == Mode::SS) {
            double* ta = tangent(sp - 2);
            const double* tb = tangent(sp - 1);
            for (std::size_t j = 0; j < k; ++j) {
                double r = 0.0;
                if (ta[j] != 0.0) r += da * ta[j];
                if (tb[j] != 0.0) r += db * tb[j];
                ta[j] = r;
            }
            val[--sp - 1] = v;
        } else if (sa == Stack || sb == Stack) {
            double* t = tangent(sp - 1);
            scale(t, sa == Stack ? da : db);
            if (sa == Column) t[la] += da;
            if (sb == Column) t[lb] += db;
            val[sp - 1] = v;
        } else {
            // With no stack operand the step pushes a new entry whose tangent holds only the
            // column partials. When both operands are the same column, as in x*x, both partials
            // add into one slot.
            double* t = tangent(sp);
            std::fill(t, t + k, 0.0);
            if (sa == Column) t[la] += da;
            if (sb == Column) t[lb] += db;
            val[sp++] = v;
        }
    }

    // A step of the operator `op`, by the operator's rules.
    void applyOperator(int op, Mode m, const Program::Step& s, const std::uint32_t* local, const double* x) {
        // Operator codes without a rule leave the stack unchanged.
        switch (op) {
#define EQX_APPLY_OPERATOR(NAME, CODE, ARITY, ...)                                   \
    case EOp_##NAME: apply(m, s, local, x, rules::value##NAME, rules::partials##NAME); break;
            EQX_OPERATORS(EQX_APPLY_OPERATOR)
#undef EQX_APPLY_OPERATOR
            default: break;
        }
    }
};

}  // namespace

// Forward-mode pass over the same steps, reading scratch as depth values followed by depth rows of
// k tangent values. grad receives k partials in local column order and the value is returned; the
// caller pairs them with localColumns.
double Program::gradient(const double* x, double* scratch, double* grad) const {
    TangentStack st{scratch, scratch + m_depth, m_locals.size()};
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const Step& s = m_steps[i];
        const std::uint32_t* local = &m_stepLocal[2 * i];
        switch (s.code) {
            // Load and Const forms differ only in register use, which this stack does not have, so
            // every form of each is the same push.
            case Load0: case Load1: case Load2: st.push(x[s.a], local, true); break;
            case Const0: case Const1: case Const2: st.push(s.c, local, false); break;
            case Return:
            case StepCodes: break;
            default: {
                const Kind& kind = m_kinds[i];
                st.applyOperator(kind.op, kind.mode, s, local, x);
                // A fused adding step is replayed as its operator step followed by an SS step of
                // the adding list, which combines the term into the sum below.
                if (kind.add) st.applyOperator(kAddingList, Mode::SS, s, local, x);
                break;
            }
        }
    }
    // A finished program leaves one entry, at index 0, so its tangent is the gradient.
    std::copy(st.tan, st.tan + st.k, grad);
    return st.val[0];
}

// ---- readable forms ---------------------------------------------------------------------

std::string operandName(const ZQ_VarParamProp* e, const ZQ_Container* relativeTo) {
    // Null, path-less and name-less elements still get printable names, so the listings never show
    // an empty operand.
    if (!e) return "<null>";
    std::string p = e->path();
    if (p.empty()) p = e->Name().empty() ? std::string("<unnamed>") : e->Name();
    // Only elements whose enclosing container is relativeTo itself are shortened. For example,
    // with base plant.r1 the path plant.r1.T prints as T, while plant.r10.T keeps its full path
    // because the character after the base is not a dot.
    if (relativeTo && e->enclosing() == relativeTo) {
        const std::string base = relativeTo->path();
        if (!base.empty() && p.size() > base.size() + 1 && p.compare(0, base.size(), base) == 0 &&
            p[base.size()] == '.')
            p = p.substr(base.size() + 1);
    }
    return p;
}

namespace {

std::string derName(const Token& t, const ZQ_Container* rel) {
    // Derivatives are shown by their variable's name, falling back to the element itself when no
    // variable is known.
    if (ZQ_Derivative* d = derivativeOperand(t); d && d->of()) return operandName(d->of(), rel);
    return operandName(t.elem, rel);
}

bool isDerivative(const Token& t) {
    // Either recording of a derivative counts, the same two ways derivativeOperand accepts.
    return t.kind == Token::Der || dynamic_cast<ZQ_Derivative*>(t.elem) != nullptr;
}

}  // namespace

// One text per token, in prefix order and without parsing, so it also lists programs that
// readProgram would reject.
std::vector<std::string> programTokens(const std::vector<Token>& prefix, const ZQ_Container* relativeTo) {
    std::vector<std::string> out;
    out.reserve(prefix.size());
    for (const Token& t : prefix) {
        switch (t.kind) {
            case Token::Op: out.push_back("op:" + std::to_string(t.op)); break;
            case Token::Real: out.push_back("real:" + formatReal(t.value)); break;
            // Int tokens carry their value as a double and are printed truncated to a whole
            // number.
            case Token::Int: out.push_back("int:" + std::to_string(static_cast<long long>(t.value))); break;
            case Token::Var:
            case Token::Der:
                if (isDerivative(t)) out.push_back("der:" + derName(t, relativeTo));
                else out.push_back("var:" + operandName(t.elem, relativeTo));
                break;
            default: out.push_back("?"); break;
        }
    }
    return out;
}

std::string programInfix(const std::vector<Token>& prefix, const ZQ_Container* relativeTo) {
    ProgramTree tree;
    const EvalStatus status = readProgram(prefix, tree);
    // Unknown codes are named; other parse failures give one fixed marker.
    if (status.code == EvalStatus::UnknownOp) return "<unknown op " + std::to_string(tree.unknownCode) + ">";
    if (!status.ok()) return "<malformed>";
    struct Fragment {
        std::string text;
        bool atomic = true;  // needs no parentheses as an operand
    };
    // Operands come after their operator, so going backwards every operand is ready first.
    std::vector<Fragment> f(tree.nodes.size());
    // Children always come after their parent in node order, so walking backwards has every
    // operand's text ready when its operator is reached.
    for (std::size_t n = tree.nodes.size(); n-- > 0;) {
        const ProgramTree::Node& node = tree.nodes[n];
        const Token& t = prefix[node.token];
        if (node.op < 0) {
            switch (t.kind) {
                // A negative number is not atomic, so it is parenthesised when it becomes an
                // operand.
                case Token::Real: f[n] = {formatReal(t.value), t.value >= 0.0}; break;
                case Token::Int: f[n] = {std::to_string(static_cast<long long>(t.value)), t.value >= 0.0}; break;
                default:
                    f[n] = {isDerivative(t) ? "der(" + derName(t, relativeTo) + ")" : operandName(t.elem, relativeTo), true};
                    break;
            }
            continue;
        }
        const Operator& o = *findOperator(node.op);
        auto operand = [&](std::size_t i) -> const Fragment& { return f[static_cast<std::size_t>(node.args[i])]; };
        // Only non-atomic operands are wrapped; for example, a Between node over a+b and c prints
        // (a+b)*c.
        auto wrap = [&](std::size_t i) { return operand(i).atomic ? operand(i).text : "(" + operand(i).text + ")"; };
        switch (o.form) {
            case OperatorForm::Close:
            // These forms print their first operand unchanged, keeping its atomic flag.
            case OperatorForm::Operand: f[n] = operand(0); break;
            case OperatorForm::Prefix: f[n] = {o.text + wrap(0), false}; break;
            case OperatorForm::Postfix: f[n] = {wrap(0) + o.text, false}; break;
            case OperatorForm::Between: f[n] = {wrap(0) + o.text + wrap(1), false}; break;
            // Call arguments are separated by commas, so they never need parentheses, and the call
            // itself counts as atomic.
            case OperatorForm::Call: {
                std::string s = std::string(o.text) + "(";
                for (std::size_t i = 0; i < node.args.size(); ++i) s += (i ? ", " : "") + operand(i).text;
                f[n] = {s + ")", true};
                break;
            }
        }
    }
    // Any successful read has set root, so this index is valid here.
    return f[static_cast<std::size_t>(tree.root)].text;
}

// ---- procedure hook ---------------------------------------------------------------------

ProcedureHook::~ProcedureHook() = default;

namespace {
// One process-wide hook; null means no procedure layer, and procedure equations then fail to
// compile and to evaluate.
ProcedureHook* g_procedureHook = nullptr;
}

void setProcedureHook(ProcedureHook* hook) { g_procedureHook = hook; }
ProcedureHook* procedureHook() { return g_procedureHook; }

// ---- evaluator --------------------------------------------------------------------------

EvalStatus Evaluator::compile(const Build& build) {
    *this = Evaluator();
    // Resets the evaluator, then compiles instances in build order, so rows, columns and
    // conditions follow that order; only model instances contribute rows.
    for (const Instance& inst : build.instances()) {
        auto* model = dynamic_cast<ZQ_ModelType*>(inst.object);
        if (!model) continue;
        const std::size_t first = m_rows.size();
        EvalStatus s = compileModel(model, inst.path);
        // Rows added before a failure still record their instance, so the failing model's rows say
        // where they came from.
        for (std::size_t i = first; i < m_rows.size(); ++i) m_rows[i].instance = &inst;
        if (!s.ok()) return s;
    }
    return {};
}

EvalStatus Evaluator::compileEquation(const Equation& e, const std::string& where, Compiled& out) {
    out = Compiled();
    // An absent branch is not an error here; compileModel decides which slots must exist.
    out.present = e.present;
    if (!e.present) return {};
    if (e.procedure) {
        ProcedureHook* hook = procedureHook();
        // Procedure equations need the hook at compile time, to learn which elements they read.
        if (!hook)
            return EvalStatus::fail(EvalStatus::Procedure, where + ": procedure equation without a procedure layer");
        std::vector<ZQ_VarParamProp*> elems;
        std::string msg;
        if (hook->columns(e, elems, msg) < 0)
            return EvalStatus::fail(EvalStatus::Procedure, where + ": " + msg);
        for (ZQ_VarParamProp* el : elems) {
            if (!el) return EvalStatus::fail(EvalStatus::Procedure, where + ": procedure column without an element");
            // Procedure columns go through the same index as program operands, so both kinds of
            // equation share the Jacobian's columns. A repeated element yields a repeated column
            // id, which evalRow merges.
            out.procColumns.push_back(m_columns.columnOfElement(el));
        }
        out.procedure = &e;
        m_hasProcedures = true;
        return {};
    }
    EvalStatus s = Program::compile(e.program, m_columns, out.program);
    if (!s.ok()) s.message = where + ": " + s.message;
    // Keeps the scratch size large enough for the largest program seen so far.
    m_scratchSize = std::max(m_scratchSize, out.program.scratchSize());
    return s;
}

EvalStatus Evaluator::compileModel(ZQ_ModelType* model, const std::string& path) {
    const std::string prefix = path.empty() ? std::string() : path + ".";
    // Condition numbers are local to a model, so rows offset them by the count already compiled
    // for earlier models.
    const int condBase = static_cast<int>(m_conditions.size());
    // All conditions are compiled before any equation, since rows refer to them by number.
    for (const Condition& c : model->conditions()) {
        Program p;
        EvalStatus s = Program::compile(c.program, m_columns, p);
        if (!s.ok()) {
            s.message = prefix + c.name + ": " + s.message;
            return s;
        }
        m_scratchSize = std::max(m_scratchSize, p.scratchSize());
        m_conditions.push_back(std::move(p));
    }
    const auto& slots = model->equations();
    for (std::size_t q = 0; q < slots.size(); ++q) {
        // Checked per slot, so a large model stops as soon as the memory budget is spent.
        if (memoryBudgetSpent()) return EvalStatus::budgetSpent();
        const EquationSlot& slot = slots[q];
        // A slot without a name is named by its index, for example #3.
        const std::string where = prefix + (slot.then.name.empty() ? "#" + std::to_string(q) : slot.then.name);
        // A then branch missing in any slot means emission never wrote that index, so the row
        // table would have a hole.
        if (!slot.then.present)
            return EvalStatus::fail(EvalStatus::Structure, where + ": equation index " + std::to_string(q) + " was never emitted");
        if (slot.condition >= static_cast<int>(model->conditions().size()))
            return EvalStatus::fail(EvalStatus::Structure, where + ": unknown run-time condition");
        Row row;
        row.model = model;
        row.slot = static_cast<int>(q);
        row.store = &slot;
        // -1 means the row is unconditional and always evaluates its then branch.
        row.condition = slot.condition >= 0 ? condBase + slot.condition : -1;
        Compiled t, e;
        EvalStatus s = compileEquation(slot.then, where, t);
        if (!s.ok()) return s;
        // Without an ELSE the default compiled entry stays absent, and evalRow reports it if a
        // condition ever picks it.
        if (slot.hasElse) {
            s = compileEquation(slot.otherwise, prefix + slot.otherwise.name, e);
            if (!s.ok()) return s;
        }
        // m_rows, m_then, m_else and m_paths grow together, so one index addresses a row in all
        // four.
        m_rows.push_back(row);
        m_then.push_back(std::move(t));
        m_else.push_back(std::move(e));
        m_paths.push_back(path);
    }
    // Resized after each model to the largest size seen so far, so the buffers always cover every
    // program compiled to that point.
    m_scratch.assign(m_scratchSize, 0.0);
    m_grad.assign(m_scratchSize, 0.0);
    return {};
}

// Reads the elements' current values as a point in column order, suitable for residuals and
// jacobian.
std::vector<double> Evaluator::currentPoint() const {
    std::vector<double> x;
    m_columns.gather(x);
    return x;
}

std::string Evaluator::rowName(std::size_t row, bool thenBranch) const {
    const std::string& name = equationName(row, thenBranch);
    return m_paths[row].empty() ? name : m_paths[row] + "." + name;
}

const std::string& Evaluator::equationName(std::size_t row, bool thenBranch) const {
    const EquationSlot& s = *m_rows[row].store;
    // A slot without an ELSE is always named by its then equation, whichever branch is asked for.
    return (thenBranch || !s.hasElse) ? s.then.name : s.otherwise.name;
}

EvalStatus Evaluator::prepare(const std::vector<double>& x) {
    // A point must have exactly one value per column; any other length is a structural error.
    if (x.size() != m_columns.size())
        return EvalStatus::fail(EvalStatus::Structure, "point has " + std::to_string(x.size()) + " values for " +
                                                           std::to_string(m_columns.size()) + " columns");
    // Without procedures the members are never written here: programs read x alone.
    if (m_hasProcedures) {
        // Procedures read their bound elements, so the point must be in the members.
        m_columns.scatter(x);
        if (ProcedureHook* hook = procedureHook()) hook->beginEvaluation();
    }
    return {};
}

// Evaluates one row at x, picking the branch by its condition. The value is written even if the
// row then fails a check. entries is filled only when gradients are asked for and a vector is
// passed; m_scratch, m_grad and m_procRow are members shared by every row.
EvalStatus Evaluator::evalRow(std::size_t i, const double* x, bool withGradient, double& value,
                              std::vector<JacobianEntry>* entries, bool& thenBranch) {
    const Row& row = m_rows[i];
    thenBranch = true;
    // Conditions always use the plain value pass, never the gradient pass.
    if (row.condition >= 0) {
        const double c = m_conditions[static_cast<std::size_t>(row.condition)].value(x, m_scratch.data());
        if (!std::isfinite(c))
            return EvalStatus::fail(EvalStatus::NonFinite, rowName(i) + ": non-finite run-time condition");
        // Any nonzero finite condition value selects the then branch; exactly 0 selects the ELSE.
        thenBranch = c != 0.0;
    }
    const Compiled& e = thenBranch ? m_then[i] : m_else[i];
    // Reached only when a condition picks the ELSE of a slot that has none.
    if (!e.present)
        return EvalStatus::fail(EvalStatus::Structure, rowName(i) + ": run-time condition chose a missing ELSE equation");
    // Cleared before any failure below, so a failed row never leaves entries from an earlier row.
    if (entries) entries->clear();

    if (e.procedure) {
        ProcedureHook* hook = procedureHook();
        if (!hook) return EvalStatus::fail(EvalStatus::Procedure, rowName(i, thenBranch) + ": no procedure layer");
        std::string msg;
        int st = 0;
        if (withGradient) {
            // Sized to the procedure's columns before the call; the hook must keep that length, as
            // checked below.
            m_procRow.assign(e.procColumns.size(), 0.0);
            st = hook->jacobianRow(*e.procedure, value, m_procRow, msg);
            // The length is checked only after a non-negative status, so a failing hook reports
            // its status rather than the length.
            if (st >= 0 && m_procRow.size() != e.procColumns.size())
                return EvalStatus::fail(EvalStatus::Procedure, rowName(i, thenBranch) + ": procedure row of wrong length");
        } else {
            st = hook->residual(*e.procedure, value, msg);
        }
        if (st < 0)
            return EvalStatus::fail(EvalStatus::Procedure, rowName(i, thenBranch) + ": procedure failed (" +
                                                               std::to_string(st) + (msg.empty() ? "" : ", " + msg) + ")");
        if (withGradient && entries) {
            for (std::size_t k = 0; k < e.procColumns.size(); ++k) {
                const int col = e.procColumns[k];
                // Columns a procedure lists more than once are merged by summing their partials,
                // so each column appears at most once in the row.
                auto it = std::find_if(entries->begin(), entries->end(), [&](const JacobianEntry& en) { return en.column == col; });
                if (it == entries->end()) entries->push_back({col, m_procRow[k]});
                else it->value += m_procRow[k];
            }
        }
    } else if (withGradient) {
        // Program columns are already unique per program, so entries are appended in local order
        // without merging.
        value = e.program.gradient(x, m_scratch.data(), m_grad.data());
        if (entries) {
            const auto& locals = e.program.localColumns();
            for (std::size_t k = 0; k < locals.size(); ++k) entries->push_back({locals[k], m_grad[k]});
        }
    } else {
        value = e.program.value(x, m_scratch.data());
    }

    // Both the value and every partial must be finite; the first bad partial is reported with its
    // column's name.
    if (!std::isfinite(value))
        return EvalStatus::fail(EvalStatus::NonFinite, rowName(i, thenBranch) + ": non-finite residual");
    if (entries)
        for (const JacobianEntry& en : *entries)
            if (!std::isfinite(en.value))
                return EvalStatus::fail(EvalStatus::NonFinite, rowName(i, thenBranch) + ": non-finite derivative by " +
                                                                   ColumnIndex::nameOf(m_columns.columns()[static_cast<std::size_t>(en.column)]));
    return {};
}

// Evaluates rows in order and stops at the first failure: later residuals stay 0, and branch still
// records the failing row's choice.
EvalStatus Evaluator::residuals(const std::vector<double>& x, std::vector<double>& r, std::vector<std::uint8_t>* branch) {
    EvalStatus s = prepare(x);
    if (!s.ok()) return s;
    r.assign(m_rows.size(), 0.0);
    // Rows not reached after a failure keep the then flag.
    if (branch) branch->assign(m_rows.size(), 1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        bool then = true;
        s = evalRow(i, x.data(), false, r[i], nullptr, then);
        if (branch) (*branch)[i] = then ? 1 : 0;
        if (!s.ok()) return s;
    }
    return {};
}

// Same row walk as residuals, also filling one sparse entry list per row and checking the memory
// budget before each row.
EvalStatus Evaluator::jacobian(const std::vector<double>& x, std::vector<double>& r,
                               std::vector<std::vector<JacobianEntry>>& jac, std::vector<std::uint8_t>* branch) {
    EvalStatus s = prepare(x);
    if (!s.ok()) return s;
    r.assign(m_rows.size(), 0.0);
    jac.assign(m_rows.size(), {});
    if (branch) branch->assign(m_rows.size(), 1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (memoryBudgetSpent()) return EvalStatus::budgetSpent();
        bool then = true;
        s = evalRow(i, x.data(), true, r[i], &jac[i], then);
        if (branch) (*branch)[i] = then ? 1 : 0;
        if (!s.ok()) return s;
    }
    return {};
}

}  // namespace eqx
