// The expression builder against the operator table: every operator code the library uses
// comes out of its builder function as that code, with the operands the table gives it, in
// the order written; and counting finds one non-zero for every variable operand emitted.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "corvex/corvex.h"
#include "eqxcore/evaluator.h"
#include "eqxcore/flowsheet.h"
#include "frame/passes.h"

namespace {

using namespace frame;

class Holder : public ZQ_GENERICMODEL {
public:
    Holder() : ZQ_GENERICMODEL(true, nullptr) {
        A.AddProperty(this, "A", nullptr, 0, false);
        B.AddProperty(this, "B", nullptr, 0, false);
    }
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model OPERATORS\tV12"; }

    ZQ_REALVARIABLE A{true};
    ZQ_REALVARIABLE B{true};
};

struct Emitted {
    std::vector<std::string> tokens;
    std::vector<eqx::Token> program;
    int counted = 0;      // AddNonZero calls while counting
    int operands = 0;     // variable and derivative operands emitted
    long long entries = 0;  // pattern entries written while emitting
};

std::string text(const eqx::Token& t) {
    switch (t.kind) {
        case eqx::Token::Op: return "op:" + std::to_string(t.op);
        case eqx::Token::Real: return "real:" + eqx::formatReal(t.value);
        case eqx::Token::Int: return "int:" + std::to_string(static_cast<long long>(t.value));
        case eqx::Token::Var: return "var:" + t.elem->Name();
        case eqx::Token::Der: return "der:" + t.elem->attributeOf()->Name();
    }
    return "?";
}

// Counts and then emits one equation.
template <class E>
Emitted emitOne(Holder& h, const E& e) {
    h.resetCounting();
    CountPass counting(h, 0, 0);
    counting.equation("E", 0, e);
    h.clearEquations();
    long long rows[32] = {}, cols[32] = {};
    long long* r = rows;
    long long* c = cols;
    h.setPatternWindow(rows, rows + 32, 0);
    EmitPass emitting(h, 0, 0, r, c);
    emitting.equation("E", 0, e);

    Emitted out;
    out.program = h.equations().at(0).then.program;
    for (const eqx::Token& t : out.program) {
        out.tokens.push_back(text(t));
        if (t.kind == eqx::Token::Var || t.kind == eqx::Token::Der) ++out.operands;
    }
    out.counted = h.tally().nonZeroCalls;
    out.entries = r - rows;
    return out;
}

struct Case {
    int code;
    std::vector<std::string> tokens;
    std::function<Emitted(Holder&, const ZQ_SetValue&)> emit;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {1, {"op:1", "var:A"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, residual(var(h.A))); }},
        {9, {"op:9", "var:A", "int:2"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, greater(var(h.A), 2)); }},
        {10, {"op:10", "real:1.5", "var:B"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, less(1.5, var(h.B))); }},
        {15, {"op:15", "der:A"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, -der(h.A)); }},
        {19, {"op:19", "var:A", "int:2"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, var(h.A) + 2); }},
        {20, {"op:20", "int:3", "var:B"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, 3 - var(h.B)); }},
        {21, {"op:21", "var:A", "var:B"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, var(h.A) * var(h.B)); }},
        {22, {"op:22", "var:A", "real:4.5"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, var(h.A) / 4.5); }},
        {24, {"op:24", "var:A", "int:2"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, pow(var(h.A), 2)); }},
        {35, {"op:35", "var:A"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, sqrt(var(h.A))); }},
        {36, {"op:36", "der:B"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, exp(der(h.B))); }},
        {37, {"op:37", "var:B"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, log(var(h.B))); }},
        {39, {"op:39", "int:-4"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, abs(lift(-4))); }},
        {40, {"op:40", "var:A"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, sq(var(h.A))); }},
        // Lists run over a set (here "X", "Y") and close with code 0.
        {44, {"op:44", "var:A", "var:B", "op:0"},
         [](Holder& h, const ZQ_SetValue& s) {
             return emitOne(h, sum(s, [&](const char* i) { return var(i[0] == 'X' ? h.A : h.B); }));
         }},
        {45, {"op:45", "op:21", "var:A", "int:0", "op:21", "var:A", "int:1", "op:0"},
         [](Holder& h, const ZQ_SetValue& s) { return emitOne(h, product(s, [&](int k) { return var(h.A) * k; })); }},
        {98, {"op:98", "var:A", "real:0.5"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, max(var(h.A), 0.5)); }},
        {99, {"op:99", "int:1", "der:B"}, [](Holder& h, const ZQ_SetValue&) { return emitOne(h, min(1, der(h.B))); }},
    };
    return all;
}

class OperatorTable : public ::testing::Test {
protected:
    void SetUp() override { eqx::Flowsheet::current().reset(); }
    void TearDown() override { eqx::Flowsheet::current().reset(); }
};

TEST_F(OperatorTable, EveryCodeComesOutOfItsBuilderWithTheTablesOperands) {
    ZQ_StrSetValue set("X\"Y\"");
    ASSERT_EQ(set.SetSize(), 2);
    for (const Case& k : cases()) {
        SCOPED_TRACE("code " + std::to_string(k.code));
        Holder h;
        const Emitted e = k.emit(h, set);
        EXPECT_EQ(e.tokens, k.tokens);
        ASSERT_FALSE(e.program.empty());
        EXPECT_EQ(e.program.front().op, k.code);

        // The operator's operands, as the table reads the program: its arity, or one per set
        // element for a list, which then ends with code 0.
        const eqx::Operator* row = eqx::findOperator(k.code);
        ASSERT_NE(row, nullptr);
        eqx::ProgramTree tree;
        ASSERT_TRUE(eqx::readProgram(e.program, tree).ok());
        const auto& root = tree.nodes[static_cast<std::size_t>(tree.root)];
        if (row->arity == eqx::Operator::N) {
            EXPECT_EQ(static_cast<int>(root.args.size()), set.SetSize());
            EXPECT_EQ(e.tokens.back(), "op:0");
        } else {
            EXPECT_EQ(static_cast<int>(root.args.size()), row->arity);
        }

        // One non-zero counted, and one pattern entry written, per variable operand.
        EXPECT_EQ(e.counted, e.operands);
        EXPECT_EQ(e.entries, e.operands);
    }
}

TEST_F(OperatorTable, TheCasesCoverEveryRowOfTheTable) {
    std::set<int> tested{EOp_End};  // the list cases close with it
    for (const Case& k : cases()) tested.insert(k.code);
    std::set<int> rows;
    for (const eqx::Operator& o : eqx::kOperators) rows.insert(o.code);
    EXPECT_EQ(tested, rows);
}

TEST_F(OperatorTable, NestedExpressionsKeepPrefixOrderAndCountEveryOccurrence) {
    Holder h;
    // A repeated operand is counted and emitted each time it occurs.
    const Emitted e = emitOne(h, var(h.A) - sq(var(h.A) - 1) * exp(-der(h.B)) / pow(var(h.B), 0.5));
    EXPECT_EQ(e.tokens, (std::vector<std::string>{"op:20", "var:A", "op:22", "op:21", "op:40", "op:20", "var:A",
                                                  "int:1", "op:36", "op:15", "der:B", "op:24", "var:B", "real:0.5"}));
    EXPECT_EQ(e.operands, 4);
    EXPECT_EQ(e.counted, 4);
    EXPECT_EQ(e.entries, 4);
}

// A list over pairs whose inner set depends on the outer key: the outer key varies slowest,
// an outer key with an empty inner set adds nothing, and one code 0 closes the whole list; the
// fixed-set form is the same list with one inner set for every key.
TEST_F(OperatorTable, AListOverPairsFollowsItsInnerSetPerOuterKeyAndClosesOnce) {
    Holder h;
    const ZQ_StrSetValue outer("X\"Y\"Z\"");
    const ZQ_IntSetValue twoThree(2, 3), none(1, 0), one(1, 1);
    const ZQ_SetValue* inner[] = {&twoThree, &none, &one};
    auto innerOf = [&](const SetKey& o) -> const ZQ_SetValue& { return *inner[o.index()]; };
    const Emitted e = emitOne(h, sum(outer, innerOf, [&](SetKey o, SetKey k) {
        return var(o.str() == "X" ? h.A : h.B) * k.integer();
    }));
    EXPECT_EQ(e.tokens, (std::vector<std::string>{"op:44", "op:21", "var:A", "int:2", "op:21", "var:A", "int:3",
                                                  "op:21", "var:B", "int:1", "op:0"}));
    EXPECT_EQ(e.counted, 3);
    EXPECT_EQ(e.entries, 3);
    // no outer key, or only empty inner sets: code 44 directly followed by code 0
    auto empty = [&](const SetKey&) -> const ZQ_SetValue& { return none; };
    const ZQ_SetValue noKeys(ZQ_VK_SET);
    for (const ZQ_SetValue* o : {static_cast<const ZQ_SetValue*>(&outer), &noKeys}) {
        const Emitted n = emitOne(h, product(*o, empty, [&](SetKey, SetKey) { return var(h.A); }));
        EXPECT_EQ(n.tokens, (std::vector<std::string>{"op:45", "op:0"}));
        EXPECT_EQ(n.counted, 0);
    }
    // two fixed sets
    const Emitted f = emitOne(h, sum(outer, one, [&](SetKey o, SetKey) { return var(o.index() == 0 ? h.A : h.B); }));
    EXPECT_EQ(f.tokens, (std::vector<std::string>{"op:44", "var:A", "var:B", "var:B", "op:0"}));
    // a list's term may take the element itself
    const Emitted t = emitOne(h, sum(twoThree, [&](SetKey k) { return var(h.A) * k.integer(); }));
    EXPECT_EQ(t.tokens,
              (std::vector<std::string>{"op:44", "op:21", "var:A", "int:2", "op:21", "var:A", "int:3", "op:0"}));
}

// An inner-set function must give a set that outlives the call.
auto byValue = [](const SetKey&) { return ZQ_SetValue(ZQ_VK_SET); };
auto byReference = [](const SetKey& k) -> const ZQ_SetValue& { return k.set(); };
static_assert(!InnerSet<decltype(byValue)>);
static_assert(InnerSet<decltype(byReference)>);

}  // namespace
