#include "eqxcore/evaluator.h"

#include <algorithm>
#include <cmath>

namespace eqx {

namespace {

// Number of operands of an operator code: 1 or 2, -1 for the n-ary forms closed by code 0,
// 0 for an unknown code.
int arityOf(int op) {
    switch (op) {
        case EOp_Residual: case EOp_Negate: case EOp_Sqrt: case EOp_Exp: case EOp_Log:
        case EOp_Abs: case EOp_Square:
            return 1;
        case EOp_Greater: case EOp_Less: case EOp_Plus: case EOp_Minus: case EOp_Times:
        case EOp_Divide: case EOp_Power: case EOp_Max: case EOp_Min:
            return 2;
        case EOp_Sum: case EOp_Product:
            return -1;
        default:
            return 0;
    }
}

Program::Code unaryCode(int op) {
    switch (op) {
        case EOp_Negate: return Program::Neg;
        case EOp_Sqrt: return Program::Sqrt;
        case EOp_Exp: return Program::Exp;
        case EOp_Log: return Program::Log;
        case EOp_Abs: return Program::Abs;
        default: return Program::Square;
    }
}

Program::Code binaryCode(int op) {
    switch (op) {
        case EOp_Greater: return Program::Greater;
        case EOp_Less: return Program::Less;
        case EOp_Plus: return Program::Add;
        case EOp_Minus: return Program::Sub;
        case EOp_Times: return Program::Mul;
        case EOp_Divide: return Program::Div;
        case EOp_Power: return Program::Pow;
        case EOp_Max: return Program::Max;
        default: return Program::Min;
    }
}

std::string at(std::size_t i) { return " at token " + std::to_string(i); }

// An element that stands for der(X), whichever way the operand was recorded.
ZQ_Derivative* derivativeOperand(const Token& t) {
    if (!t.elem) return nullptr;
    if (auto* d = dynamic_cast<ZQ_Derivative*>(t.elem)) return d;
    if (t.kind == Token::Der) {
        if (auto* v = dynamic_cast<ZQ_Variable*>(t.elem)) return v->DERIVATIVE();
    }
    return nullptr;
}

}  // namespace

// ---- columns ----------------------------------------------------------------------------

int ColumnIndex::columnOfElement(ZQ_VarParamProp* e) {
    auto it = m_index.find(e);
    if (it != m_index.end()) return it->second;
    Column c;
    c.element = e;
    if (auto* d = dynamic_cast<ZQ_Derivative*>(e)) c.derivativeOf = d->of();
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
    if (c.derivativeOf) return "der(" + c.derivativeOf->path() + ")";
    std::string p = c.element ? c.element->path() : std::string();
    return p.empty() ? std::string("<unnamed>") : p;
}

void ColumnIndex::gather(std::vector<double>& x) const {
    x.resize(m_columns.size());
    for (std::size_t j = 0; j < m_columns.size(); ++j) x[j] = m_columns[j].element->Real();
}

void ColumnIndex::scatter(const std::vector<double>& x) const {
    const std::size_t n = std::min(x.size(), m_columns.size());
    for (std::size_t j = 0; j < n; ++j) {
        ZQ_VarParamProp* e = m_columns[j].element;
        if (e->valueKind() == ZQ_VK_REAL && e->Real() != x[j]) e->SetCurrentValue(x[j]);
    }
}

// ---- compiling --------------------------------------------------------------------------

namespace {

// The program as a tree, so that code generation can fold operands into their operators.
struct Node {
    int op = 0;              // operator code; 0 for a leaf
    Token::Kind leaf = Token::Real;
    double value = 0.0;      // constant leaf
    int column = -1;         // column leaf
    std::vector<int> args;   // child nodes
    bool constant = true;    // no column anywhere below
};

constexpr int kMaxNesting = 1000;

class Generator {
public:
    Generator(const std::vector<Node>& nodes, std::vector<Program::Step>& steps, std::vector<std::uint32_t>& stepLocal,
              std::vector<int>& locals)
        : m_nodes(nodes), m_steps(steps), m_stepLocal(stepLocal), m_locals(locals) {}

    bool run(int root) { return gen(root, 0); }
    std::size_t depth() const { return m_max; }

private:
    bool isLeaf(int n) const { return m_nodes[static_cast<std::size_t>(n)].op == 0; }

    std::uint32_t localOf(int column) {
        for (std::size_t k = 0; k < m_locals.size(); ++k)
            if (m_locals[k] == column) return static_cast<std::uint32_t>(k);
        m_locals.push_back(column);
        return static_cast<std::uint32_t>(m_locals.size() - 1);
    }

    void emit(Program::Step s, int stackChange, std::uint32_t local = 0) {
        m_steps.push_back(s);
        m_stepLocal.push_back(local);
        m_depth = static_cast<std::size_t>(static_cast<long>(m_depth) + stackChange);
        if (m_depth > m_max) m_max = m_depth;
    }

    // A leaf folded into the operator that uses it: `column` forms take x[a], `constant` forms c.
    void emitWithLeaf(Program::Code withColumn, Program::Code withConstant, int leaf) {
        const Node& n = m_nodes[static_cast<std::size_t>(leaf)];
        Program::Step s{withConstant};
        std::uint32_t local = 0;
        if (n.column >= 0) {
            s.code = withColumn;
            s.a = static_cast<std::uint32_t>(n.column);
            local = localOf(n.column);
        } else {
            s.c = n.value;
        }
        emit(s, 0, local);
    }

    bool gen(int index, int nesting) {
        if (nesting > kMaxNesting) return false;
        const Node& n = m_nodes[static_cast<std::size_t>(index)];
        if (n.op == 0) {
            emitWithLeaf(Program::Load, Program::Const, index);
            ++m_depth;
            if (m_depth > m_max) m_max = m_depth;
            return true;
        }
        const auto& a = n.args;
        switch (n.op) {
            case EOp_Residual:
                return gen(a[0], nesting + 1);
            case EOp_Negate: case EOp_Sqrt: case EOp_Exp: case EOp_Log: case EOp_Abs: case EOp_Square:
                if (!gen(a[0], nesting + 1)) return false;
                emit(Program::Step{unaryCode(n.op)}, 0);
                return true;
            case EOp_Sum:
            case EOp_Product: {
                const bool sum = n.op == EOp_Sum;
                if (a.empty()) {
                    Program::Step s{Program::Const};
                    s.c = sum ? 0.0 : 1.0;
                    emit(s, 1);
                    return true;
                }
                // Left to right, as the n-ary form accumulates.
                if (!gen(a[0], nesting + 1)) return false;
                for (std::size_t k = 1; k < a.size(); ++k) {
                    if (isLeaf(a[k])) {
                        emitWithLeaf(sum ? Program::AddL : Program::MulL, sum ? Program::AddC : Program::MulC, a[k]);
                    } else {
                        if (!gen(a[k], nesting + 1)) return false;
                        emit(Program::Step{sum ? Program::Add : Program::Mul}, -1);
                    }
                }
                return true;
            }
            default:
                break;
        }
        // Binary operators.
        const int l = a[0], r = a[1];
        const Program::Code code = binaryCode(n.op);
        const bool rightConstant = m_nodes[static_cast<std::size_t>(r)].constant;
        if (n.op == EOp_Power && isLeaf(r) && rightConstant) {
            if (!gen(l, nesting + 1)) return false;
            emitWithLeaf(Program::PowC, Program::PowC, r);
            return true;
        }
        struct Fold {
            Program::Code code, right_L, right_C, left_L, left_C;  // left forms compute leaf OP top
        };
        static const Fold folds[] = {
            {Program::Add, Program::AddL, Program::AddC, Program::AddL, Program::AddC},
            {Program::Sub, Program::SubL, Program::SubC, Program::RSubL, Program::RSubC},
            {Program::Mul, Program::MulL, Program::MulC, Program::MulL, Program::MulC},
            {Program::Div, Program::DivL, Program::DivC, Program::RDivL, Program::RDivC},
        };
        for (const Fold& f : folds) {
            if (f.code != code) continue;
            if (isLeaf(r)) {
                if (!gen(l, nesting + 1)) return false;
                emitWithLeaf(f.right_L, f.right_C, r);
                return true;
            }
            if (isLeaf(l)) {
                // a + b and a * b are exactly b + a and b * a; a - b and a / b get their own forms.
                if (!gen(r, nesting + 1)) return false;
                emitWithLeaf(f.left_L, f.left_C, l);
                return true;
            }
        }
        if (!gen(l, nesting + 1) || !gen(r, nesting + 1)) return false;
        Program::Step s{code};
        if (code == Program::Pow && rightConstant) s.code = Program::PowConst;
        emit(s, -1);
        return true;
    }

    const std::vector<Node>& m_nodes;
    std::vector<Program::Step>& m_steps;
    std::vector<std::uint32_t>& m_stepLocal;
    std::vector<int>& m_locals;
    std::size_t m_depth = 0;
    std::size_t m_max = 0;
};

}  // namespace

EvalStatus Program::compile(const std::vector<Token>& prefix, ColumnIndex& columns, Program& out) {
    out = Program();
    struct Pending {
        int node;
        int need;  // -1: n-ary, closed by code 0
    };
    std::vector<Node> nodes;
    std::vector<Pending> pending;
    int root = -1;

    // A node is complete: hand it to the operator waiting for it, finishing those it fills.
    auto complete = [&](int node) {
        while (!pending.empty()) {
            Pending& top = pending.back();
            Node& parent = nodes[static_cast<std::size_t>(top.node)];
            parent.args.push_back(node);
            parent.constant = parent.constant && nodes[static_cast<std::size_t>(node)].constant;
            if (top.need < 0 || static_cast<int>(parent.args.size()) < top.need) return;
            node = top.node;
            pending.pop_back();
        }
        root = node;
    };

    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const Token& t = prefix[i];
        if (root >= 0) return EvalStatus::fail(EvalStatus::Malformed, "tokens after the end of the program" + at(i));
        Node n;
        switch (t.kind) {
            case Token::Op: {
                if (t.op == EOp_End) {
                    if (pending.empty() || pending.back().need >= 0)
                        return EvalStatus::fail(EvalStatus::Malformed, "code 0 without an open sum or product" + at(i));
                    const int done = pending.back().node;
                    pending.pop_back();
                    complete(done);
                    continue;
                }
                const int need = arityOf(t.op);
                if (need == 0)
                    return EvalStatus::fail(EvalStatus::UnknownOp, "unknown operator code " + std::to_string(t.op) + at(i));
                n.op = t.op;
                nodes.push_back(n);
                pending.push_back({static_cast<int>(nodes.size()) - 1, need});
                continue;
            }
            case Token::Real:
            case Token::Int:
                n.leaf = t.kind;
                n.value = t.value;
                break;
            case Token::Var:
            case Token::Der: {
                std::string why;
                n.leaf = t.kind;
                n.column = columns.columnOf(t, why);
                n.constant = false;
                if (n.column < 0) return EvalStatus::fail(EvalStatus::Malformed, why + at(i));
                break;
            }
            default:
                return EvalStatus::fail(EvalStatus::Malformed, "token of unknown kind" + at(i));
        }
        nodes.push_back(n);
        complete(static_cast<int>(nodes.size()) - 1);
    }
    if (prefix.empty()) return EvalStatus::fail(EvalStatus::Malformed, "empty program");
    if (root < 0) return EvalStatus::fail(EvalStatus::Malformed, "program ends inside an operator");

    Generator g(nodes, out.m_steps, out.m_stepLocal, out.m_locals);
    if (!g.run(root)) {
        out = Program();
        return EvalStatus::fail(EvalStatus::Malformed, "program nested deeper than " + std::to_string(kMaxNesting));
    }
    out.m_depth = g.depth();
    return {};
}

// ---- evaluation -------------------------------------------------------------------------

double Program::value(const double* x, double* stack) const {
    // The top of the stack lives in a register; `stack` holds the entries below it (and,
    // at the bottom, the unused initial top).
    double top = 0.0;
    double* sp = stack;
    const Step* end = m_steps.data() + m_steps.size();
    for (const Step* p = m_steps.data(); p != end; ++p) {
        const Step& s = *p;
        switch (s.code) {
            case Const: *sp++ = top; top = s.c; break;
            case Load: *sp++ = top; top = x[s.a]; break;
            case Neg: top = -top; break;
            case Sqrt: top = std::sqrt(top); break;
            case Exp: top = std::exp(top); break;
            case Log: top = std::log(top); break;
            case Abs: top = std::fabs(top); break;
            case Square: top *= top; break;
            case Greater: top = *--sp > top ? 1.0 : 0.0; break;
            case Less: top = *--sp < top ? 1.0 : 0.0; break;
            case Add: top = *--sp + top; break;
            case Sub: top = *--sp - top; break;
            case Mul: top = *--sp * top; break;
            case Div: top = *--sp / top; break;
            case Pow:
            case PowConst: top = std::pow(*--sp, top); break;
            // The first operand wins a tie.
            case Max: { const double a = *--sp; if (!(top > a)) top = a; break; }
            case Min: { const double a = *--sp; if (!(top < a)) top = a; break; }
            case AddL: top += x[s.a]; break;
            case SubL: top -= x[s.a]; break;
            case RSubL: top = x[s.a] - top; break;
            case MulL: top *= x[s.a]; break;
            case DivL: top /= x[s.a]; break;
            case RDivL: top = x[s.a] / top; break;
            case AddC: top += s.c; break;
            case SubC: top -= s.c; break;
            case RSubC: top = s.c - top; break;
            case MulC: top *= s.c; break;
            case DivC: top /= s.c; break;
            case RDivC: top = s.c / top; break;
            case PowC: top = std::pow(top, s.c); break;
        }
    }
    return top;
}

namespace {
// d(a^b)/da, with 0 for b = 0 (a^0 is constant even at a = 0).
double powBase(double a, double b) { return b == 0.0 ? 0.0 : b * std::pow(a, b - 1.0); }
}  // namespace

double Program::gradient(const double* x, double* scratch, double* grad) const {
    const std::size_t k = m_locals.size();
    double* val = scratch;            // values, one per stack entry
    double* tan = scratch + m_depth;  // k tangents per stack entry
    std::size_t sp = 0;               // entries on the stack
    auto T = [&](std::size_t entry) { return tan + entry * k; };
    // top <- da * top (+ db * the folded column's unit tangent).
    auto scaleTop = [&](double da, std::uint32_t local, bool columnLeaf, double db) {
        double* t = T(sp - 1);
        for (std::size_t j = 0; j < k; ++j)
            if (t[j] != 0.0) t[j] *= da;
        if (columnLeaf) t[local] += db;
    };

    for (std::size_t step = 0; step < m_steps.size(); ++step) {
        const Step& s = m_steps[step];
        const std::uint32_t local = m_stepLocal[step];
        switch (s.code) {
            case Const:
            case Load:
                val[sp] = s.code == Const ? s.c : x[s.a];
                std::fill(T(sp), T(sp) + k, 0.0);
                if (s.code == Load) T(sp)[local] = 1.0;
                ++sp;
                break;
            case Neg:
            case Sqrt:
            case Exp:
            case Log:
            case Abs:
            case Square: {
                const double a = val[sp - 1];
                double v = a, d = 1.0;
                switch (s.code) {
                    case Neg: v = -a; d = -1.0; break;
                    case Sqrt: v = std::sqrt(a); d = 0.5 / v; break;
                    case Exp: v = std::exp(a); d = v; break;
                    case Log: v = std::log(a); d = 1.0 / a; break;
                    // |a|' is 0 at 0.
                    case Abs: v = std::fabs(a); d = a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : 0.0); break;
                    default: v = a * a; d = 2.0 * a; break;
                }
                val[sp - 1] = v;
                scaleTop(d, local, false, 0.0);
                break;
            }
            case Greater:
            case Less:
            case Add:
            case Sub:
            case Mul:
            case Div:
            case Pow:
            case PowConst:
            case Max:
            case Min: {
                --sp;
                const double a = val[sp - 1], b = val[sp];
                double* ta = T(sp - 1);
                const double* tb = T(sp);
                double v = 0.0, da = 0.0, db = 0.0;
                switch (s.code) {
                    case Greater: v = a > b ? 1.0 : 0.0; break;
                    case Less: v = a < b ? 1.0 : 0.0; break;
                    case Add: v = a + b; da = 1.0; db = 1.0; break;
                    case Sub: v = a - b; da = 1.0; db = -1.0; break;
                    case Mul: v = a * b; da = b; db = a; break;
                    case Div: v = a / b; da = 1.0 / b; db = -v / b; break;
                    // A constant exponent never needs the logarithm of the base.
                    case PowConst: v = std::pow(a, b); da = powBase(a, b); break;
                    case Pow:
                        v = std::pow(a, b);
                        da = powBase(a, b);
                        // d/db of a^b is a^b ln a; it tends to 0 at a = 0 and does not exist below.
                        db = a > 0.0 ? v * std::log(a) : (a == 0.0 ? 0.0 : std::nan(""));
                        break;
                    // The first operand wins a tie.
                    case Max: if (a >= b) { v = a; da = 1.0; } else { v = b; db = 1.0; } break;
                    default: if (a <= b) { v = a; da = 1.0; } else { v = b; db = 1.0; } break;
                }
                val[sp - 1] = v;
                for (std::size_t j = 0; j < k; ++j) {
                    double r = 0.0;
                    if (ta[j] != 0.0) r += da * ta[j];
                    if (tb[j] != 0.0) r += db * tb[j];
                    ta[j] = r;
                }
                break;
            }
            default: {
                // A folded leaf: `top OP leaf`, or `leaf OP top` for the R forms.
                const bool column = s.code <= RDivL;
                const double a = val[sp - 1];
                const double b = column ? x[s.a] : s.c;
                double v = 0.0, dTop = 0.0, dLeaf = 0.0;
                switch (s.code) {
                    case AddL: case AddC: v = a + b; dTop = 1.0; dLeaf = 1.0; break;
                    case SubL: case SubC: v = a - b; dTop = 1.0; dLeaf = -1.0; break;
                    case RSubL: case RSubC: v = b - a; dTop = -1.0; dLeaf = 1.0; break;
                    case MulL: case MulC: v = a * b; dTop = b; dLeaf = a; break;
                    case DivL: case DivC: v = a / b; dTop = 1.0 / b; dLeaf = -v / b; break;
                    case RDivL: case RDivC: v = b / a; dTop = -v / a; dLeaf = 1.0 / a; break;
                    default: v = std::pow(a, b); dTop = powBase(a, b); break;  // PowC
                }
                val[sp - 1] = v;
                scaleTop(dTop, local, column, dLeaf);
                break;
            }
        }
    }
    std::copy(tan, tan + k, grad);
    return val[0];
}

// ---- readable forms ---------------------------------------------------------------------

std::string operandName(const ZQ_VarParamProp* e, const ZQ_Container* relativeTo) {
    if (!e) return "<null>";
    std::string p = e->path();
    if (p.empty()) p = e->Name().empty() ? std::string("<unnamed>") : e->Name();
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
    if (ZQ_Derivative* d = derivativeOperand(t); d && d->of()) return operandName(d->of(), rel);
    return operandName(t.elem, rel);
}

bool isDerivative(const Token& t) {
    return t.kind == Token::Der || dynamic_cast<ZQ_Derivative*>(t.elem) != nullptr;
}

}  // namespace

std::vector<std::string> programTokens(const std::vector<Token>& prefix, const ZQ_Container* relativeTo) {
    std::vector<std::string> out;
    out.reserve(prefix.size());
    for (const Token& t : prefix) {
        switch (t.kind) {
            case Token::Op: out.push_back("op:" + std::to_string(t.op)); break;
            case Token::Real: out.push_back("real:" + formatReal(t.value)); break;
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
    struct Fragment {
        std::string text;
        bool atomic;
    };
    struct Pending {
        int op, need;
        std::vector<Fragment> args;
    };
    std::vector<Pending> pending;
    Fragment result{"", true};
    bool done = false;
    auto wrap = [](const Fragment& p) { return p.atomic ? p.text : "(" + p.text + ")"; };
    auto render = [&](const Pending& p) -> Fragment {
        const auto& a = p.args;
        auto list = [&](const char* fn) {
            std::string s = std::string(fn) + "(";
            for (std::size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + a[i].text;
            return Fragment{s + ")", true};
        };
        switch (p.op) {
            case EOp_Residual: return a[0];
            case EOp_Negate: return {"-" + wrap(a[0]), false};
            case EOp_Sqrt: return list("sqrt");
            case EOp_Exp: return list("exp");
            case EOp_Log: return list("ln");
            case EOp_Abs: return list("abs");
            case EOp_Square: return {wrap(a[0]) + "^2", false};
            case EOp_Greater: return {wrap(a[0]) + " > " + wrap(a[1]), false};
            case EOp_Less: return {wrap(a[0]) + " < " + wrap(a[1]), false};
            case EOp_Plus: return {wrap(a[0]) + " + " + wrap(a[1]), false};
            case EOp_Minus: return {wrap(a[0]) + " - " + wrap(a[1]), false};
            case EOp_Times: return {wrap(a[0]) + " * " + wrap(a[1]), false};
            case EOp_Divide: return {wrap(a[0]) + " / " + wrap(a[1]), false};
            case EOp_Power: return {wrap(a[0]) + "^" + wrap(a[1]), false};
            case EOp_Sum: return list("sum");
            case EOp_Product: return list("prod");
            case EOp_Max: return list("max");
            default: return list("min");
        }
    };
    auto complete = [&](Fragment fragment) {
        while (!pending.empty()) {
            Pending& top = pending.back();
            top.args.push_back(std::move(fragment));
            if (top.need < 0 || static_cast<int>(top.args.size()) < top.need) return;
            fragment = render(top);
            pending.pop_back();
        }
        result = std::move(fragment);
        done = true;
    };
    for (const Token& t : prefix) {
        if (done) return "<malformed>";
        switch (t.kind) {
            case Token::Op:
                if (t.op == EOp_End) {
                    if (pending.empty() || pending.back().need >= 0) return "<malformed>";
                    Fragment p = render(pending.back());
                    pending.pop_back();
                    complete(std::move(p));
                } else {
                    const int n = arityOf(t.op);
                    if (n == 0) return "<unknown op " + std::to_string(t.op) + ">";
                    pending.push_back({t.op, n, {}});
                }
                break;
            case Token::Real: complete({formatReal(t.value), t.value >= 0.0}); break;
            case Token::Int: complete({std::to_string(static_cast<long long>(t.value)), t.value >= 0.0}); break;
            case Token::Var:
            case Token::Der:
                if (isDerivative(t)) complete({"der(" + derName(t, relativeTo) + ")", true});
                else complete({operandName(t.elem, relativeTo), true});
                break;
            default: return "<malformed>";
        }
    }
    return done ? result.text : "<malformed>";
}

// ---- procedure hook ---------------------------------------------------------------------

ProcedureHook::~ProcedureHook() = default;

namespace {
ProcedureHook* g_procedureHook = nullptr;
}

void setProcedureHook(ProcedureHook* hook) { g_procedureHook = hook; }
ProcedureHook* procedureHook() { return g_procedureHook; }

// ---- evaluator --------------------------------------------------------------------------

EvalStatus Evaluator::compile(const Build& build) {
    *this = Evaluator();
    for (const Instance& inst : build.instances()) {
        auto* model = dynamic_cast<ZQ_ModelType*>(inst.object);
        if (!model) continue;
        const std::size_t first = m_rows.size();
        EvalStatus s = compileModel(model, inst.path);
        for (std::size_t i = first; i < m_rows.size(); ++i) m_rows[i].instance = &inst;
        if (!s.ok()) return s;
    }
    return {};
}

EvalStatus Evaluator::compileEquation(const Equation& e, const std::string& where, Compiled& out) {
    out = Compiled();
    out.present = e.present;
    if (!e.present) return {};
    if (e.procedure) {
        ProcedureHook* hook = procedureHook();
        if (!hook)
            return EvalStatus::fail(EvalStatus::Procedure, where + ": procedure equation without a procedure layer");
        std::vector<ZQ_VarParamProp*> elems;
        std::string msg;
        if (hook->columns(e, elems, msg) < 0)
            return EvalStatus::fail(EvalStatus::Procedure, where + ": " + msg);
        for (ZQ_VarParamProp* el : elems) {
            if (!el) return EvalStatus::fail(EvalStatus::Procedure, where + ": procedure column without an element");
            out.procColumns.push_back(m_columns.columnOfElement(el));
        }
        out.procedure = &e;
        m_hasProcedures = true;
        return {};
    }
    EvalStatus s = Program::compile(e.program, m_columns, out.program);
    if (!s.ok()) s.message = where + ": " + s.message;
    m_scratchSize = std::max(m_scratchSize, out.program.scratchSize());
    return s;
}

EvalStatus Evaluator::compileModel(ZQ_ModelType* model, const std::string& path) {
    const std::string prefix = path.empty() ? std::string() : path + ".";
    const int condBase = static_cast<int>(m_conditions.size());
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
        const EquationSlot& slot = slots[q];
        const std::string where = prefix + (slot.then.name.empty() ? "#" + std::to_string(q) : slot.then.name);
        if (!slot.then.present)
            return EvalStatus::fail(EvalStatus::Structure, where + ": equation index " + std::to_string(q) + " was never emitted");
        if (slot.condition >= static_cast<int>(model->conditions().size()))
            return EvalStatus::fail(EvalStatus::Structure, where + ": unknown run-time condition");
        Row row;
        row.model = model;
        row.slot = static_cast<int>(q);
        row.store = &slot;
        row.condition = slot.condition >= 0 ? condBase + slot.condition : -1;
        Compiled t, e;
        EvalStatus s = compileEquation(slot.then, where, t);
        if (!s.ok()) return s;
        if (slot.hasElse) {
            s = compileEquation(slot.otherwise, prefix + slot.otherwise.name, e);
            if (!s.ok()) return s;
        }
        m_rows.push_back(row);
        m_then.push_back(std::move(t));
        m_else.push_back(std::move(e));
        m_paths.push_back(path);
    }
    m_scratch.assign(m_scratchSize, 0.0);
    m_grad.assign(m_scratchSize, 0.0);
    return {};
}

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
    return (thenBranch || !s.hasElse) ? s.then.name : s.otherwise.name;
}

EvalStatus Evaluator::prepare(const std::vector<double>& x) {
    if (x.size() != m_columns.size())
        return EvalStatus::fail(EvalStatus::Structure, "point has " + std::to_string(x.size()) + " values for " +
                                                           std::to_string(m_columns.size()) + " columns");
    if (m_hasProcedures) {
        // Procedures read their bound elements, so the point must be in the members.
        m_columns.scatter(x);
        if (ProcedureHook* hook = procedureHook()) hook->beginEvaluation();
    }
    return {};
}

EvalStatus Evaluator::evalRow(std::size_t i, const double* x, bool withGradient, double& value,
                              std::vector<JacobianEntry>* entries, bool& thenBranch) {
    const Row& row = m_rows[i];
    thenBranch = true;
    if (row.condition >= 0) {
        const double c = m_conditions[static_cast<std::size_t>(row.condition)].value(x, m_scratch.data());
        if (!std::isfinite(c))
            return EvalStatus::fail(EvalStatus::NonFinite, rowName(i) + ": non-finite run-time condition");
        thenBranch = c != 0.0;
    }
    const Compiled& e = thenBranch ? m_then[i] : m_else[i];
    if (!e.present)
        return EvalStatus::fail(EvalStatus::Structure, rowName(i) + ": run-time condition chose a missing ELSE equation");
    if (entries) entries->clear();

    if (e.procedure) {
        ProcedureHook* hook = procedureHook();
        if (!hook) return EvalStatus::fail(EvalStatus::Procedure, rowName(i, thenBranch) + ": no procedure layer");
        std::string msg;
        int st = 0;
        if (withGradient) {
            m_procRow.assign(e.procColumns.size(), 0.0);
            st = hook->jacobianRow(*e.procedure, value, m_procRow, msg);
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
                auto it = std::find_if(entries->begin(), entries->end(), [&](const JacobianEntry& en) { return en.column == col; });
                if (it == entries->end()) entries->push_back({col, m_procRow[k]});
                else it->value += m_procRow[k];
            }
        }
    } else if (withGradient) {
        value = e.program.gradient(x, m_scratch.data(), m_grad.data());
        if (entries) {
            const auto& locals = e.program.localColumns();
            for (std::size_t k = 0; k < locals.size(); ++k) entries->push_back({locals[k], m_grad[k]});
        }
    } else {
        value = e.program.value(x, m_scratch.data());
    }

    if (!std::isfinite(value))
        return EvalStatus::fail(EvalStatus::NonFinite, rowName(i, thenBranch) + ": non-finite residual");
    if (entries)
        for (const JacobianEntry& en : *entries)
            if (!std::isfinite(en.value))
                return EvalStatus::fail(EvalStatus::NonFinite, rowName(i, thenBranch) + ": non-finite derivative by " +
                                                                   ColumnIndex::nameOf(m_columns.columns()[static_cast<std::size_t>(en.column)]));
    return {};
}

EvalStatus Evaluator::residuals(const std::vector<double>& x, std::vector<double>& r, std::vector<std::uint8_t>* branch) {
    EvalStatus s = prepare(x);
    if (!s.ok()) return s;
    r.assign(m_rows.size(), 0.0);
    if (branch) branch->assign(m_rows.size(), 1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        bool then = true;
        s = evalRow(i, x.data(), false, r[i], nullptr, then);
        if (branch) (*branch)[i] = then ? 1 : 0;
        if (!s.ok()) return s;
    }
    return {};
}

EvalStatus Evaluator::jacobian(const std::vector<double>& x, std::vector<double>& r,
                               std::vector<std::vector<JacobianEntry>>& jac, std::vector<std::uint8_t>* branch) {
    EvalStatus s = prepare(x);
    if (!s.ok()) return s;
    r.assign(m_rows.size(), 0.0);
    jac.assign(m_rows.size(), {});
    if (branch) branch->assign(m_rows.size(), 1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        bool then = true;
        s = evalRow(i, x.data(), true, r[i], &jac[i], then);
        if (branch) (*branch)[i] = then ? 1 : 0;
        if (!s.ok()) return s;
    }
    return {};
}

EvalStatus Evaluator::checkJacobian(const std::vector<double>& x, JacobianCheck& out) {
    out = JacobianCheck();
    std::vector<double> r0, rp, rm;
    std::vector<std::vector<JacobianEntry>> jac;
    std::vector<std::uint8_t> b0, bp, bm;
    EvalStatus s = jacobian(x, r0, jac, &b0);
    if (!s.ok()) return s;

    std::vector<double> xt = x;
    const auto& cols = m_columns.columns();
    for (std::size_t j = 0; j < cols.size(); ++j) {
        if (cols[j].element->valueKind() != ZQ_VK_REAL) continue;
        // A parameter is no unknown: the solver never moves it, and a procedure that reads one
        // gives it no column, so its derivatives are not the Jacobian's.
        if (!cols[j].element->IsSolverVariable()) continue;
        const double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
        xt[j] = x[j] + h;
        s = residuals(xt, rp, &bp);
        if (s.ok()) {
            xt[j] = x[j] - h;
            s = residuals(xt, rm, &bm);
        }
        xt[j] = x[j];
        if (!s.ok()) {
            // A trial point outside the domain (a log or root near zero): that column is not checked.
            continue;
        }
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (bp[i] != b0[i] || bm[i] != b0[i]) continue;
            const double fd = (rp[i] - rm[i]) / (2.0 * h);
            double exact = 0.0;
            for (const JacobianEntry& e : jac[i])
                if (e.column == static_cast<int>(j)) exact = e.value;
            if (exact == 0.0 && fd == 0.0) continue;
            const double rel = std::fabs(exact - fd) / std::max({1.0, std::fabs(exact), std::fabs(fd)});
            ++out.compared;
            if (rel > out.maxRelError || out.worst.empty()) {
                out.maxRelError = rel;
                out.worst = rowName(i, b0[i] != 0) + " / " + ColumnIndex::nameOf(cols[j]);
            }
        }
    }
    // Leave the members at the point the check started from.
    if (m_hasProcedures) m_columns.scatter(x);
    return {};
}

}  // namespace eqx
