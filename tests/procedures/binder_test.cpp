// The frame's Binder on procedure objects directly: every argument form lands in call order
// with the dimensions the procedure expects, and an argument that does not exist is marked
// instead of being bound silently.

#include "corvex/corvex.h"
#include "frame/binder.h"
#include "procedures/support/procedure_classes.h"

namespace proctest {
namespace {

// A container whose members give the bound elements readable paths.
struct Holder {
    ZQ_GENERICMODEL model{false, nullptr};
    ZQ_INTEGERSET S1, S2, K, NB;
    ZQ_STRINGSET R{true};
    ZQ_ARRAY_II<ZQ_REALVARIABLE> M;
    ZQ_ARRAY_SI<ZQ_STRINGPARAMETER> W;
    ZQ_ARRAY_I<ZQ_REALVARIABLE> B;
    ZQ_ARRAY_S<ZQ_REALVARIABLE> Z;
    ZQ_INTEGERPARAMETER N{true};
    ZQ_REALVARIABLE A{true}, T{true}, P{true}, H{true};

    explicit Holder(const char* name) {
        model.setName(name);
        ZQ_Container* o = &model;
        for (auto [m, n] : std::initializer_list<std::pair<ZQ_Type*, const char*>>{
                 {&M, "M"}, {&W, "W"}, {&B, "B"}, {&Z, "Z"}, {&N, "N"}, {&A, "A"}, {&T, "T"}, {&P, "P"}, {&H, "H"}})
            m->AddProperty(o, n, nullptr, 0, false);
        fill(S1, ZQ_IntSetValue(1, 2));
        fill(S2, ZQ_IntSetValue(1, 3));
        fill(K, ZQ_IntSetValue(1, 2));
        fill(NB, ZQ_IntSetValue(1, 4));
        fill(R, ZQ_StrSetValue("a\"b\""));
        M.SetDim(S1, S2);
        W.SetDim(R, K);
        B.SetDim(NB);
        Z.SetDim(model.ComponentList);
    }
    static void fill(ZQ_Set& s, const ZQ_SetValue& v) {
        ZQ_Value value(v, 0u);
        s.Assign(&value);
    }
};

using Binding = std::function<void(frame::Binder&)>;

// Sizes and stores the binding as the emission pass does; the binder of the storing pass.
template <class P>
frame::Binder bindTwice(P& proc, const Binding& bind) {
    frame::Binder sizing{proc};
    bind(sizing);
    proc.EndConstruction();
    frame::Binder storing{proc};
    bind(storing);
    proc.EndConstruction();
    EXPECT_EQ(sizing.missing, storing.missing);
    return storing;
}

class BinderTest : public ProcedureTest {
protected:
    Holder h{"H1"};
};

TEST_F(BinderTest, EveryFormLandsInCallOrderWithItsDimensions) {
    ZQ_STRINGSET ids(true);
    Holder::fill(ids, ZQ_StrSetValue("X1\""));
    ZQ_StringSetIter it(ids.contents());
    ASSERT_TRUE(it.Next());
    auto* proc = new ZQProc_TEST_MIXED(false, ZQProc_TEST_MIXED::kMode);
    owned.push_back(proc);
    // ID the iterator's text, N a member, K and X constants, M two-dimensional, NAMES one row
    // of W, A scalar and B elements 1..2 of an array over 1..4
    const frame::Binder b = bindTwice(*proc, [&](frame::Binder& b) {
        b.text(it)(h.N).constant(7).array(h.M, h.S1.contents(), h.S2.contents()).row(h.W, "b", h.K.contents()).constant(1.5)(h.A).upTo(h.B, 2);
    });
    EXPECT_FALSE(b.missing);
    EXPECT_FALSE(proc->bindingFailed());
    std::vector<std::string> in, out;
    proc->DescribeArguments(in, out);
    EXPECT_EQ(in, (std::vector<std::string>{"\"X1\"", "H1.N", "7", "H1.M(1,1)", "H1.M(2,1)", "H1.M(1,2)", "H1.M(2,2)",
                                            "H1.M(1,3)", "H1.M(2,3)", "H1.W(b,1)", "H1.W(b,2)", "1.5"}));
    EXPECT_EQ(out, (std::vector<std::string>{"H1.A", "H1.B(1)", "H1.B(2)"}));
    ASSERT_EQ(proc->dimensionEntries(), 4);
    const long long* dims = proc->dimensionList();
    EXPECT_EQ((std::vector<long long>(dims, dims + 4)), (std::vector<long long>{2, 3, 2, 2}));
    EXPECT_EQ(proc->ConstantInteger(2), 7);
    EXPECT_EQ(proc->ConstantReal(5), 1.5);
    EXPECT_STREQ(proc->ConstantString(0), "X1");
}

// A set key being walked binds as a text constant, and an array may belong to another
// container, found by key when it is not in step with the set.
TEST_F(BinderTest, KeysAndArraysOfOtherContainers) {
    eqx::Flowsheet::current().setComponents({"A", "B"});
    Holder other("H2");
    ZQ_SetValue reversed = ZQ_StrSetValue("B\"A\"");
    auto* proc = new ZQProc_TEST_TPZ(false, ZQProc_TEST_TPZ::kMode, list({"A", "B"}));
    owned.push_back(proc);
    const frame::Binder b = bindTwice(*proc, [&](frame::Binder& b) { b(h.T)(h.P).array(&other.Z, reversed)(h.H); });
    EXPECT_FALSE(b.missing);
    std::vector<std::string> in, out;
    proc->DescribeArguments(in, out);
    EXPECT_EQ(in, (std::vector<std::string>{"H1.T", "H1.P", "H2.Z(B)", "H2.Z(A)"}));

    auto* mixed = new ZQProc_TEST_MIXED(false, 0);
    owned.push_back(mixed);
    for (const frame::SetKey k : frame::keys(h.R.contents())) {
        if (k.index() != 1) continue;
        bindTwice(*mixed, [&](frame::Binder& b) {
            b.text(k)(h.N).constant(0).array(h.M, h.S1.contents(), h.S2.contents()).row(h.W, "a", h.K.contents()).constant(0.0)(h.A).upTo(h.B, 1);
        });
    }
    EXPECT_STREQ(mixed->ConstantString(0), "b");
}

// Whatever does not exist marks the binding; the procedure itself refuses a gap.
TEST_F(BinderTest, MissingElementsMarkTheBinding) {
    const struct {
        const char* what;
        Binding bind;
    } cases[] = {
        {"elements past the array's set", [&](frame::Binder& b) { b(h.T)(h.P).upTo(h.B, 5)(h.H); }},
        {"an array of a container that does not exist",
         [&](frame::Binder& b) { b(h.T)(h.P).array(static_cast<ZQ_ARRAY_S<ZQ_REALVARIABLE>*>(nullptr), h.R.contents())(h.H); }},
        {"a scalar that does not exist", [&](frame::Binder& b) { b(static_cast<ZQ_VarParam*>(nullptr))(h.P).upTo(h.B, 1)(h.H); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* proc = new ZQProc_TEST_TPZ(false, 0, list({}));
        owned.push_back(proc);
        EXPECT_TRUE(bindTwice(*proc, c.bind).missing);
        EXPECT_TRUE(proc->bindingFailed());
    }
}

}  // namespace
}  // namespace proctest
