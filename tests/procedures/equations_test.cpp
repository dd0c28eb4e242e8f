// Procedure equations: counting, creation, names, ordinals, pattern; ownership and the heap.

#include "procedures/user_kinetics_procs.h"
#include "procedures/support/procedure_classes.h"

namespace proctest {
namespace {

using Equations = ProcedureTest;

struct CountingHost : ZQ_ModelTypeEx {};

TEST_F(Equations, CountingUsesTheHostItIsGivenAndTouchesNoHeap) {
    auto* cl = list({"A", "B", "C"});
    auto *t = var(1), *p = var(1), *h = var(1);
    std::vector<ZQ_VarParam*> z{var(1), var(1), var(1)};
    p->setSolverOverride(0);
    // Taking P out of the solver variables leaves T and the three Z as the only inputs that count
    // towards the nonzeros.
    CountingHost owner;
    // The counter is read before the procedure is built, so binding its arguments and counting
    // must both run with no heap allocation at all.
    const auto heapBefore = eqx::heapStats().allocations;
    // The equation count is a running total: starting at 4, the single output H raises it to 5.
    int n = 4;
    long long nonZeros = 0;
    {
        ZQProc_TEST_TPZ proc(true, 7, cl);
        proc.AddArgument(t);
        proc.AddArgument(p);
        proc.BeginArrayArgument();
        proc.SetDimension(3);
        for (auto* e : z) proc.AddElement(e);
        proc.AddArgument(h);
        // One output row, with its own entry plus four solver inputs, gives 1 * (4 + 1) = 5
        // nonzeros; the group 1012 is recorded on the host it was given.
        nonZeros = proc.CountEquations(&owner, 1012, n);
    }
    EXPECT_EQ(eqx::heapStats().allocations, heapBefore);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(nonZeros, 1 * (4 + 1));  // T and the three Z; P is no solver variable
    EXPECT_EQ(owner.tally().groups, std::vector<int>{1012});
}

// Builds a procedure whose inputs mix a text, an integer, constants and a matrix, with a scalar
// output A and an output array B whose size each test chooses.
struct MixedOutputs : ProcedureTest {
    ZQ_ModelTypeEx host;
    ZQ_STRINGPARAMETER id{true};
    ZQ_INTEGERPARAMETER n{true};
    ZQ_VarParam *a = nullptr, *x = nullptr;
    std::vector<ZQ_VarParam*> m, b;

    ZQProc_TEST_MIXED* make(int nB) {
        for (int i = 0; i < 2; ++i) m.push_back(var(i));
        a = var(0);
        for (int i = 0; i < nB; ++i) b.push_back(var(0));
        auto* proc = new ZQProc_TEST_MIXED(false, 0);
        // Both passes give the identical argument sequence, each ending in EndConstruction, as
        // every construction in these tests does.
        for (int pass = 0; pass < 2; ++pass) {
            proc->AddArgument(&id);
            proc->AddArgument(&n);
            proc->AddArgument(1);
            proc->BeginArrayArgument();
            // Two dimensions, 1 and 2, make a one-by-two matrix holding the two m elements, the
            // only solver-variable inputs.
            proc->SetDimension(1);
            proc->SetDimension(2);
            for (auto* e : m) proc->AddElement(e);
            proc->BeginArrayArgument();
            // An input array of dimension zero takes no elements.
            proc->SetDimension(0);
            proc->AddArgument(0.5);
            proc->AddArgument(a);
            proc->BeginArrayArgument();
            proc->SetDimension(nB);
            for (auto* e : b) proc->AddElement(e);
            proc->EndConstruction();
        }
        return proc;
    }
};

TEST_F(MixedOutputs, NamesOrdinalsAndPatternInOrder) {
    auto* proc = make(3);
    long long rows[64], cols[64];
    long long *r = rows, *c = cols;
    host.setPatternWindow(rows, rows + 64, 0);
    int count = 0;  // two equations come before the call
    // With two equations already present, the procedure's equations take indices 2 to 5.
    host.AddEquation("E0", count, 0);
    host.AddEquation("E1", count, 0);
    // The scalar output is named with ordinal 1 alone; the elements of the second output take 2_1,
    // 2_2 and 2_3.
    proc->CreateEquations(77, 4242, r, c, count, &host, "ZQ_Eqn9", 1);
    // Releasing the creator's reference does not free the procedure: its four equations and the
    // registered call still hold it, so proc stays usable.
    proc->Release();
    EXPECT_EQ(count, 6);
    const auto& eqs = host.equations();
    ASSERT_EQ(eqs.size(), 6u);
    const char* names[] = {"ZQ_Eqn9[1]", "ZQ_Eqn9[2_1]", "ZQ_Eqn9[2_2]", "ZQ_Eqn9[2_3]"};
    std::vector<ZQ_VarParam*> outputs{a, b[0], b[1], b[2]};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const eqx::Equation& e = eqs[static_cast<std::size_t>(2 + k)].then;
        EXPECT_EQ(e.name, names[k]);
        EXPECT_EQ(e.group, 77);
        EXPECT_EQ(e.procOrdinal, k + 1);
        EXPECT_EQ(e.procedure, proc);
        auto* pe = dynamic_cast<ZQ_ProcedureEquationType*>(e.object);
        ASSERT_NE(pe, nullptr);
        EXPECT_EQ(pe->ordinal(), k + 1);
        EXPECT_EQ(pe->statementId(), 4242);
        EXPECT_EQ(pe->eqIndex(), 2 + k);
        EXPECT_EQ(pe->flag(), 1);
        EXPECT_EQ(pe->host(), &host);
        // the row: own output, then the solver-variable inputs (the matrix; texts, integers
        // and constants are not solver variables)
        ASSERT_EQ(e.program.size(), 3u);
        EXPECT_EQ(e.program[0].elem, outputs[static_cast<std::size_t>(k)]);
        EXPECT_EQ(e.program[1].elem, m[0]);
        EXPECT_EQ(e.program[2].elem, m[1]);
    }
    // Each of the four rows wrote three pattern entries: its output and the two matrix elements.
    EXPECT_EQ(r - rows, 4 * 3);
    ASSERT_EQ(host.procCalls().size(), 1u);
    EXPECT_EQ(host.procCalls()[0].procedure, proc);
    EXPECT_EQ(host.procCalls()[0].group, 77);
    EXPECT_EQ(proc->refCount(), 4 + 1);  // four equations and the registered call
}

TEST_F(MixedOutputs, OutputsOverEmptySetsRegisterNoProcedure) {
    // only the scalar A is an output element here; with nB = 0 one equation remains
    auto* proc = make(0);
    long long rows[8], cols[8];
    long long *r = rows, *c = cols;
    int count = 0;
    // With nB = 0 only A remains, so a single equation is created.
    proc->CreateEquations(3, 1, r, c, count, &host, "X", 0);
    EXPECT_EQ(count, 1);
    proc->Release();
    host.clearEquations();

    // a procedure whose only output runs over an empty component list
    auto* empty = new ZQProc_PENTH_MOLAR(false, 0, list({}));
    for (int pass = 0; pass < 2; ++pass) {
        empty->AddArgument(25.0);
        empty->AddArgument(1.01325);
        empty->AddArgument(0);
        empty->BeginArrayArgument();
        empty->SetDimension(0);
        empty->EndConstruction();
    }
    int count2 = 0;
    CountingHost counting;
    // Counting yields no nonzeros, yet the group is still recorded.
    EXPECT_EQ(empty->CountEquations(&counting, 5, count2), 0);
    EXPECT_EQ(counting.tally().groups, std::vector<int>{5});
    // No equation is created, and the registered call carries a null procedure, so nothing holds a
    // reference to it.
    empty->CreateEquations(5, 1, r, c, count2, &host, "Y", 0);
    EXPECT_EQ(count2, 0);
    EXPECT_TRUE(host.equations().empty());
    ASSERT_EQ(host.procCalls().size(), 1u);
    EXPECT_EQ(host.procCalls()[0].procedure, nullptr);
    // Only the creator's reference was left, so this Release brings the count to 0.
    EXPECT_EQ(empty->Release(), 0);  // the creator's release frees it
}

TEST_F(Equations, NoLeakAfterTheLastRelease) {
    auto* cl = list({"A", "B"});
    auto *t = var(300), *p = var(1), *h = var(0);
    std::vector<ZQ_VarParam*> z{var(0.5), var(0.5)};
    // Live blocks are counted before the host and procedure exist, so all they allocate must be
    // gone by the end.
    const auto before = eqx::heapStats().liveBlocks;
    {
        ZQ_ModelTypeEx host;
        auto* proc = new ZQProc_TEST_TPZ(false, 7, cl);
        for (int pass = 0; pass < 2; ++pass) {
            proc->AddArgument(t);
            proc->AddArgument(p);
            proc->BeginArrayArgument();
            proc->SetDimension(2);
            for (auto* e : z) proc->AddElement(e);
            proc->AddArgument(h);
            proc->EndConstruction();
        }
        long long rows[8], cols[8];
        long long *r = rows, *c = cols;
        int n = 0;
        proc->CreateEquations(1, 1, r, c, n, &host, "H", 0);
        // The procedure is still used after this, since the equation's reference keeps it alive.
        proc->Release();
        fake().behaviour = linearTPZ;
        double v[8];
        int pos = 0;
        EXPECT_EQ(proc->EvaluateJacobian(v, pos), 0);  // cache and saved outputs allocated
        EXPECT_GT(eqx::heapStats().liveBlocks, before);
        // Clearing the equations drops their references; the last one frees the procedure with its
        // derivative cache and saved outputs.
        host.clearEquations();
    }
    EXPECT_EQ(eqx::heapStats().liveBlocks, before);
}

}  // namespace
}  // namespace proctest
