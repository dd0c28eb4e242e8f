// The routine bindings of the reaction support, kinetics, electrolyte and vessel models,
// driven through a recording fake routine: the call types and call economy of each class,
// the no-input classes that call at every request, the post-call of the heat-flux binding,
// the power term's counting and pattern lists, and the argument shapes the electrolyte
// residuals and the solid split stress.

#include <cstring>
#include <optional>
#include <type_traits>

#include "procedures/electrolyte_procs.h"
#include "procedures/kinetics_procs.h"
#include "procedures/reaction_support_procs.h"
#include "procedures/support/procedure_classes.h"
#include "procedures/vessel_procs.h"

namespace proctest {
namespace {

struct CountingHost : ZQ_ModelTypeEx {};

// Every output word 1.0 + its index, every derivative entry 0.5.
void onesAndHalves(Call& c, long long&) {
    const long long nOut = c.nOutEl >= 0 ? c.nOutEl : 1;
    for (long long k = 0; k < nOut; ++k) c.work[c.outOffsets[0] - 1 + k] = 1.0 + static_cast<double>(k);
    const long long nDer = c.nDerivatives >= 0 ? c.nDerivatives : c.nInEl * c.nOutEl;
    if (c.callType == 4 && c.derivatives)
        for (long long k = 0; k < nDer; ++k) c.derivatives[k] = 0.5;
}

struct Models : ProcedureTest {
    std::vector<std::unique_ptr<ZQ_VarParam>> parameters;
    int realInputs = 0;  // bound real input elements: solver variables

    // A bound element of a kind: reals are solver variables, the others parameters.
    ZQ_VarParam* element(int kind, bool input) {
        if (kind == zq_args::kReal) {
            if (input) ++realInputs;
            return var(0.25);
        }
        if (kind == zq_args::kText) {
            auto* s = new ZQ_STRINGPARAMETER(true);
            s->SetCurrentValue("Ion");
            parameters.emplace_back(s);
        } else if (kind == zq_args::kInteger3) {
            auto* l = new ZQ_LOGICALPARAMETER(true);
            l->SetCurrentValue(SUValue(true));
            parameters.emplace_back(l);
        } else {
            auto* n = new ZQ_INTEGERPARAMETER(true);
            n->SetCurrentValue(2.0);
            parameters.emplace_back(n);
        }
        return parameters.back().get();
    }

    // The elements of a binding from the class's own argument table, arrays over two
    // elements; a 'c' at position i of `constants` marks argument i as a constant.
    template <class P>
    std::vector<std::vector<ZQ_VarParam*>> elements(const char* constants) {
        realInputs = 0;
        std::vector<std::vector<ZQ_VarParam*>> bound(P::NumberOfArguments());
        for (int i = 0; i < P::NumberOfArguments(); ++i) {
            const ZQ_ProcArgument& a = P::kArguments[i];
            if (i < static_cast<int>(std::strlen(constants)) && constants[i] == 'c') continue;
            for (int k = 0; k < (a.dims == 0 ? 1 : 2); ++k)
                bound[static_cast<std::size_t>(i)].push_back(element(a.kind, i < P::NumberOfInputs()));
        }
        return bound;
    }

    // One binding pass: a constant is 1.0 for a real, 1 for an integer.
    template <class P>
    static void bindAll(P& p, const std::vector<std::vector<ZQ_VarParam*>>& bound, const char* constants) {
        for (int i = 0; i < P::NumberOfArguments(); ++i) {
            const ZQ_ProcArgument& a = P::kArguments[i];
            const auto& e = bound[static_cast<std::size_t>(i)];
            if (i < static_cast<int>(std::strlen(constants)) && constants[i] == 'c') {
                if (a.kind == zq_args::kReal) p.AddArgument(1.0);
                else p.AddArgument(1);
            } else if (a.dims == 0) {
                p.AddArgument(e[0]);
            } else {
                p.BeginArrayArgument();
                p.SetDimension(static_cast<int>(e.size()));
                for (auto* x : e) p.AddElement(x);
            }
        }
    }

    // An emission construction: the same elements bound in both passes.
    template <class P>
    P* emit(const char* constants = "") {
        const auto bound = elements<P>(constants);
        P* p;
        if constexpr (std::is_constructible_v<P, bool, int, ZQ_COMPONENTLISTNAME*>) p = new P(false, P::kMode, list({"A", "B"}));
        else p = new P(false, P::kMode);
        owned.push_back(p);
        for (int pass = 0; pass < 2; ++pass) {
            bindAll(*p, bound, constants);
            p->EndConstruction();
        }
        EXPECT_FALSE(p->bindingFailed());
        return p;
    }

    // A counting construction on the stack, counted on an owner: the framework heap
    // allocations it made and the non-zeros it reported.
    template <class P>
    std::pair<std::int64_t, long long> count(const char* constants) {
        const auto bound = elements<P>(constants);
        ZQ_COMPONENTLISTNAME cl;
        ZQ_ModelTypeEx owner;
        const auto before = eqx::heapStats().allocations;
        long long nonZeros = 0;
        {
            std::optional<P> p;
            if constexpr (std::is_constructible_v<P, bool, int, ZQ_COMPONENTLISTNAME*>) p.emplace(true, P::kMode, &cl);
            else p.emplace(true, P::kMode);
            bindAll(*p, bound, constants);
            int n = 0;
            nonZeros = p->CountEquations(&owner, 1, n);
        }
        return {eqx::heapStats().allocations - before, nonZeros};
    }

    // Residuals, Jacobian, residuals at one point, then a pre-call and two post-calls: the
    // call types the routine saw, and whether each call was bracketed by the class's list.
    template <class P>
    std::vector<long long> drive(const char* constants, bool& bracketedAsDeclared) {
        eqx::routines::installFake(P::kLibrary, P::kRoutine, P::kLevel == 4 ? reinterpret_cast<eqx::routines::RawFunction>(&fake16)
                                                                            : reinterpret_cast<eqx::routines::RawFunction>(&fake14));
        fake() = Fake{};
        fake().behaviour = onesAndHalves;
        P* p = emit<P>(constants);
        std::vector<double> values(64);
        int pos = 0;
        EXPECT_EQ(p->EvaluateResiduals(values.data(), pos), 0);
        pos = 0;
        EXPECT_EQ(p->EvaluateJacobian(values.data(), pos), 0);
        pos = 0;
        EXPECT_EQ(p->EvaluateResiduals(values.data(), pos), 0);
        EXPECT_EQ(p->Precall(true), 0);
        EXPECT_EQ(p->Postcall(true), 0);
        EXPECT_EQ(p->Postcall(true), 0);
        constexpr bool withList = std::is_constructible_v<P, bool, int, ZQ_COMPONENTLISTNAME*>;
        bracketedAsDeclared = true;
        std::vector<long long> types;
        for (const Call& c : fake().calls) {
            types.push_back(c.callType);
            bracketedAsDeclared = bracketedAsDeclared && c.hadList == withList;
        }
        return types;
    }
};

// How a class calls its routine over residuals, Jacobian and residuals at one point:
//   own    one values-and-derivatives call serves all three;
//   fd     a residual call, then one residual call per solver-variable input column;
//   every  no inputs: a residual call at every request and no column to difference.
// A 'Q' adds the post-call (type 2), made once: the second post-call in a row is skipped.
struct Case {
    const char* cls;
    const char* economy;
    const char* hooks;
    const char* constants;
    std::vector<long long> (Models::*drive)(const char*, bool&);
};

TEST_F(Models, CallTypesAndCallEconomyOfEveryClass) {
    const Case cases[] = {
        {"ZQProc_PACT_COEFF_LIQ", "fd", "", "", &Models::drive<ZQProc_PACT_COEFF_LIQ>},
        {"ZQProc_PFUGA_LIQ", "own", "", "", &Models::drive<ZQProc_PFUGA_LIQ>},
        {"ZQProc_PFUGA_VAP", "own", "", "", &Models::drive<ZQProc_PFUGA_VAP>},
        {"ZQProc_PGIBBS_MOL_IDLGAS", "fd", "", "", &Models::drive<ZQProc_PGIBBS_MOL_IDLGAS>},
        {"ZQProc_PKEQ_ELEC", "fd", "", "", &Models::drive<ZQProc_PKEQ_ELEC>},
        {"ZQProc_PPOW", "own", "", "", &Models::drive<ZQProc_PPOW>},
        {"ZQProc_PSOLMODE", "every", "", "", &Models::drive<ZQProc_PSOLMODE>},
        {"ZQProc_PPH", "fd", "", "", &Models::drive<ZQProc_PPH>},
        {"ZQProc_PVAP_PRESSURES", "fd", "", "", &Models::drive<ZQProc_PVAP_PRESSURES>},
        {"ZQProc_PENTR_MOL_LIQ", "own", "", "", &Models::drive<ZQProc_PENTR_MOL_LIQ>},
        {"ZQProc_PENTR_MOL_SOL", "fd", "", "", &Models::drive<ZQProc_PENTR_MOL_SOL>},
        {"ZQProc_PENTR_MOL_VAP", "own", "", "", &Models::drive<ZQProc_PENTR_MOL_VAP>},
        {"ZQProc_PEQRESID", "fd", "", "", &Models::drive<ZQProc_PEQRESID>},
        {"ZQProc_PSALTRESID", "fd", "", "", &Models::drive<ZQProc_PSALTRESID>},
        {"ZQProc_PVMQFLUX_USER", "fd", "Q", "", &Models::drive<ZQProc_PVMQFLUX_USER>},
        {"ZQProc_PCHAIRX", "own", "", "c......c", &Models::drive<ZQProc_PCHAIRX>},
        {"ZQProc_PMOLWEIGHTS", "every", "", "", &Models::drive<ZQProc_PMOLWEIGHTS>},
        {"ZQProc_PSOLSPLT", "own", "", "", &Models::drive<ZQProc_PSOLSPLT>},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cls);
        bool bracketed = false;
        const std::vector<long long> types = (this->*k.drive)(k.constants, bracketed);
        std::vector<long long> expected;
        const std::string economy = k.economy;
        if (economy == "own") expected = {4};
        else if (economy == "every") expected = {0, 0, 0};
        else expected.assign(static_cast<std::size_t>(1 + realInputs), 0);
        if (std::strchr(k.hooks, 'Q')) expected.push_back(2);
        EXPECT_EQ(types, expected);
        EXPECT_TRUE(bracketed);
    }
}

// Counting builds on the stack and takes nothing from the framework heap; it reports one
// pattern entry per output element and solver-variable input element pair, plus the outputs.
template <class P>
void expectCountingWithoutHeap(Models& m, const char* constants) {
    SCOPED_TRACE(P::kClassName);
    const auto [allocations, nonZeros] = m.count<P>(constants);
    EXPECT_EQ(allocations, 0);
    long long outputs = 0;
    for (int i = P::NumberOfInputs(); i < P::NumberOfArguments(); ++i) outputs += P::kArguments[i].dims == 0 ? 1 : 2;
    EXPECT_EQ(nonZeros, outputs * (1 + m.realInputs));
}

TEST_F(Models, CountingTakesNothingFromTheHeapInAnyClass) {
    expectCountingWithoutHeap<ZQProc_PACT_COEFF_LIQ>(*this, "");
    expectCountingWithoutHeap<ZQProc_PFUGA_LIQ>(*this, "");
    expectCountingWithoutHeap<ZQProc_PFUGA_VAP>(*this, "");
    expectCountingWithoutHeap<ZQProc_PGIBBS_MOL_IDLGAS>(*this, "");
    expectCountingWithoutHeap<ZQProc_PKEQ_ELEC>(*this, "");
    expectCountingWithoutHeap<ZQProc_PPOW>(*this, "");
    expectCountingWithoutHeap<ZQProc_PSOLMODE>(*this, "");
    expectCountingWithoutHeap<ZQProc_PPH>(*this, "");
    expectCountingWithoutHeap<ZQProc_PVAP_PRESSURES>(*this, "");
    expectCountingWithoutHeap<ZQProc_PENTR_MOL_LIQ>(*this, "");
    expectCountingWithoutHeap<ZQProc_PENTR_MOL_SOL>(*this, "");
    expectCountingWithoutHeap<ZQProc_PENTR_MOL_VAP>(*this, "");
    expectCountingWithoutHeap<ZQProc_PEQRESID>(*this, "");
    expectCountingWithoutHeap<ZQProc_PSALTRESID>(*this, "");
    expectCountingWithoutHeap<ZQProc_PVMQFLUX_USER>(*this, "");
    expectCountingWithoutHeap<ZQProc_PCHAIRX>(*this, "c......c");
    expectCountingWithoutHeap<ZQProc_PMOLWEIGHTS>(*this, "");
    expectCountingWithoutHeap<ZQProc_PSOLSPLT>(*this, "");
}

// With the real routine libraries: the fixture's components "A" and "B" are in no component
// table, and every routine that reads component data fails on them.
template <class P>
int realStatus(Models& m) {
    P* p = m.emit<P>();
    std::vector<double> r(8);
    int pos = 0;
    return p->EvaluateResiduals(r.data(), pos);
}

TEST_F(Models, UnknownComponentsSetTheFailureFlag) {
    eqx::routines::clearFakes();
    const std::pair<const char*, int (*)(Models&)> cases[] = {
        {"ZQProc_PACT_COEFF_LIQ", &realStatus<ZQProc_PACT_COEFF_LIQ>},
        {"ZQProc_PFUGA_LIQ", &realStatus<ZQProc_PFUGA_LIQ>},
        {"ZQProc_PFUGA_VAP", &realStatus<ZQProc_PFUGA_VAP>},
        {"ZQProc_PGIBBS_MOL_IDLGAS", &realStatus<ZQProc_PGIBBS_MOL_IDLGAS>},
        {"ZQProc_PKEQ_ELEC", &realStatus<ZQProc_PKEQ_ELEC>},
        {"ZQProc_PPH", &realStatus<ZQProc_PPH>},
        {"ZQProc_PVAP_PRESSURES", &realStatus<ZQProc_PVAP_PRESSURES>},
        {"ZQProc_PENTR_MOL_LIQ", &realStatus<ZQProc_PENTR_MOL_LIQ>},
        {"ZQProc_PENTR_MOL_SOL", &realStatus<ZQProc_PENTR_MOL_SOL>},
        {"ZQProc_PENTR_MOL_VAP", &realStatus<ZQProc_PENTR_MOL_VAP>},
        {"ZQProc_PEQRESID", &realStatus<ZQProc_PEQRESID>},
        {"ZQProc_PSALTRESID", &realStatus<ZQProc_PSALTRESID>},
        {"ZQProc_PMOLWEIGHTS", &realStatus<ZQProc_PMOLWEIGHTS>},
        {"ZQProc_PSOLSPLT", &realStatus<ZQProc_PSOLSPLT>},
    };
    for (const auto& [cls, status] : cases) EXPECT_EQ(status(*this), ZQ_ProcedureType::kRoutineFailed) << cls;
    // known components make the same bindings work
    eqx::ComponentData d;
    eqx::Flowsheet::current().setComponentData("A", d);
    eqx::Flowsheet::current().setComponentData("B", d);
    for (const auto& [cls, status] : cases) {
        // a liquid without water has no pH, whatever its components' data
        if (std::string(cls) == "ZQProc_PPH") {
            eqx::routines::clearFailureCause();
            EXPECT_EQ(status(*this), ZQ_ProcedureType::kRoutineFailed);
            EXPECT_NE(eqx::routines::failureCause().find("has no pH"), std::string::npos)
                << eqx::routines::failureCause();
            continue;
        }
        EXPECT_EQ(status(*this), 0) << cls;
    }
}

// When the framework demands every call, the values-and-derivatives call is no longer shared.
TEST_F(Models, AlwaysCallRepeatsTheSharedCall) {
    ZQ_ProcedureType::SetTestSwitches(false, false, true);
    bool bracketed = false;
    EXPECT_EQ(drive<ZQProc_PFUGA_VAP>("", bracketed), (std::vector<long long>{4, 4, 4}));
    EXPECT_EQ(drive<ZQProc_PPOW>("", bracketed), (std::vector<long long>{4, 4, 4}));
}

// ---- the power term --------------------------------------------------------------------------

TEST_F(Models, PowerTermCountsWithoutCallingOrTouchingTheHeap) {
    eqx::routines::installFake("Thermix", "EQX13_spPow", &fake16);
    auto *c = var(2.0), *e = var(1.5), *eps = var(1e-8), *term = var(0);
    eps->setSolverOverride(0);  // EPSPOW is a parameter of the configuration model
    CountingHost owner;
    const auto heapBefore = eqx::heapStats().allocations;
    const long long callsBefore = ZQ_ProcedureType::routineCallCount();
    int n = 3;
    long long nonZeros = 0;
    double r[1] = {-7.0};
    int pos = 0;
    {
        ZQProc_PPOW proc(true, 0);
        proc.AddArgument(c);
        proc.AddArgument(e);
        proc.AddArgument(eps);
        proc.AddArgument(term);
        nonZeros = proc.CountEquations(&owner, 41, n);
        EXPECT_LT(proc.EvaluateResiduals(r, pos), 0);  // a counting object has nothing to call with
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(nonZeros, 1 * (2 + 1));
    EXPECT_EQ(owner.tally().groups, std::vector<int>{41});
    EXPECT_EQ(eqx::heapStats().allocations, heapBefore);
    EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), callsBefore);
    EXPECT_TRUE(fake().calls.empty());
    EXPECT_EQ(r[0], -7.0);
}

TEST_F(Models, PowerTermListsTheHeapRefusesFailTheCallWithoutCallingTheRoutine) {
    eqx::routines::installFake("Thermix", "EQX13_spPow", &fake16);
    fake().behaviour = onesAndHalves;
    for (int refused : {1, 2}) {  // the row list, then the column list
        SCOPED_TRACE(refused);
        fake().calls.clear();
        auto *c = var(2.0), *e = var(1.5), *eps = var(1e-8), *term = var(0);
        const auto liveBefore = eqx::heapStats().liveBlocks;
        auto* proc = new ZQProc_PPOW(false, 0);
        for (int pass = 0; pass < 2; ++pass) {
            for (auto* v : {c, e, eps, term}) proc->AddArgument(v);
            proc->EndConstruction();
        }
        double r[1] = {-7.0};
        int pos = 0;
        eqx::failNthAllocation(refused);
        EXPECT_EQ(proc->EvaluateResiduals(r, pos), ZQ_ProcedureType::kNoStorage);
        eqx::failNthAllocation(0);
        EXPECT_TRUE(fake().calls.empty());
        EXPECT_EQ(pos, 1);
        EXPECT_EQ(r[0], -7.0);
        // with the heap back the lists are built and the routine is called
        pos = 0;
        ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
        ASSERT_EQ(fake().calls.size(), 1u);
        const Call& k = fake().calls[0];
        ASSERT_EQ(k.nDerivatives, 3);
        ASSERT_NE(k.derivRows, nullptr);
        ASSERT_NE(k.derivCols, nullptr);
        EXPECT_EQ(std::vector<long long>(k.derivRows, k.derivRows + 3), (std::vector<long long>{1, 1, 1}));
        EXPECT_EQ(std::vector<long long>(k.derivCols, k.derivCols + 3), (std::vector<long long>{1, 2, 3}));
        proc->Release();
        EXPECT_EQ(eqx::heapStats().liveBlocks, liveBefore);
    }
}

// ---- electrolyte residuals -------------------------------------------------------------------

// Argument 4 runs over the chemistry's list, which may be longer or shorter than the flash's;
// the component types and the stoichiometry are parameters: packed, but no column.
TEST_F(Models, ReactionResidualsTakeTheChemistryListAndGiveItsParametersNoColumn) {
    eqx::routines::installFake("Rigorix", "DE55RE_gppSaltResid", &fake14);
    fake().behaviour = onesAndHalves;
    for (int chemistry : {2, 4}) {
        SCOPED_TRACE(chemistry);
        fake().calls.clear();
        auto* cl = list({"A", "B", "C"});
        auto *t = var(25), *p = var(1), *sf = var(0.1), *resid = var(0);
        std::vector<ZQ_VarParam*> x{var(0.2), var(0.3), var(0.5)};
        std::vector<std::unique_ptr<ZQ_STRINGPARAMETER>> types;
        std::vector<std::unique_ptr<ZQ_REALPARAMETER>> stoic;
        const char* names[] = {"Ion", "Salt", "VLE", "Dis"};
        for (int i = 0; i < chemistry; ++i) {
            types.push_back(std::make_unique<ZQ_STRINGPARAMETER>(true));
            types.back()->SetCurrentValue(names[i]);
        }
        for (double v : {-1.0, 1.0, 2.0}) {
            stoic.push_back(std::make_unique<ZQ_REALPARAMETER>(true));
            stoic.back()->SetCurrentValue(v);
        }
        auto bind = [&](ZQProc_PSALTRESID& proc) {
            proc.AddArgument(t);
            proc.AddArgument(p);
            proc.BeginArrayArgument();
            proc.SetDimension(3);
            for (auto* e : x) proc.AddElement(e);
            proc.BeginArrayArgument();
            proc.SetDimension(chemistry);
            for (auto& e : types) proc.AddElement(e.get());
            proc.BeginArrayArgument();
            proc.SetDimension(3);
            for (auto& e : stoic) proc.AddElement(e.get());
            proc.AddArgument(sf);
            proc.AddArgument(resid);
        };
        CountingHost owner;
        int n = 0;
        {
            ZQProc_PSALTRESID counting(true, 0, cl);
            bind(counting);
            EXPECT_EQ(counting.CountEquations(&owner, 8, n), 1 * (1 + 2 + 3 + 1));  // T, P, X, SFACTOR
        }
        auto* proc = new ZQProc_PSALTRESID(false, 0, cl);
        owned.push_back(proc);
        for (int pass = 0; pass < 2; ++pass) {
            bind(*proc);
            proc->EndConstruction();
        }
        ASSERT_FALSE(proc->bindingFailed());
        EXPECT_EQ(std::vector<long long>(proc->dimensionList(), proc->dimensionList() + 3),
                  (std::vector<long long>{3, chemistry, 3}));
        EXPECT_EQ(proc->firstOutputDimension(), 3);

        double rows[16];
        int pos = 0;
        ASSERT_EQ(proc->EvaluateJacobian(rows, pos), 0);
        EXPECT_EQ(pos, 7);  // the output, then T, P, X(1..3), SFACTOR
        ASSERT_EQ(fake().calls.size(), 1u + 6u);
        const Call& c = fake().calls[0];
        EXPECT_EQ(c.inDims[1], chemistry);
        const char* field = reinterpret_cast<const char*>(&word(c, 3));
        for (int i = 0; i < chemistry; ++i) {
            std::string expected = names[i];
            expected.resize(40, ' ');
            EXPECT_EQ(std::string(field + 40 * i, 40), expected);
        }
        EXPECT_EQ(word(c, 4, 0), -1.0);
        EXPECT_EQ(word(c, 4, 2), 2.0);
        EXPECT_EQ(word(c, 5), 0.1);
    }
}

// ---- the solid split ----------------------------------------------------------------------

TEST_F(Models, SolidSplitPacksItsLogicalAsAnIntegerAndNamesThreeOutputs) {
    eqx::routines::installFake("Rigorix", "DE55RE_sasolsplt", &fake14);
    fake().behaviour = onesAndHalves;
    auto* cl = list({"A", "B"});
    ZQ_LOGICALPARAMETER salts{true};
    salts.SetCurrentValue(SUValue(true));
    std::vector<ZQ_VarParam*> z{var(0.4), var(0.6)}, zs{var(0), var(0)}, zm{var(0), var(0)};
    auto* sf = var(0);
    auto* proc = new ZQProc_PSOLSPLT(false, 0, cl);
    owned.push_back(proc);
    auto vector = [&](const std::vector<ZQ_VarParam*>& v) {
        proc->BeginArrayArgument();
        proc->SetDimension(2);
        for (auto* e : v) proc->AddElement(e);
    };
    for (int pass = 0; pass < 2; ++pass) {
        vector(z);
        proc->AddArgument(&salts);
        vector(zs);
        vector(zm);
        proc->AddArgument(sf);
        proc->EndConstruction();
    }
    double r[5];
    int pos = 0;
    ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
    ASSERT_EQ(fake().calls.size(), 1u);
    long long packed = -1;
    std::memcpy(&packed, &word(fake().calls[0], 1), sizeof packed);
    EXPECT_EQ(packed, 1);
    salts.SetCurrentValue(SUValue(false));  // a changed switch is a changed input
    pos = 0;
    ASSERT_EQ(proc->EvaluateResiduals(r, pos), 0);
    ASSERT_EQ(fake().calls.size(), 2u);
    std::memcpy(&packed, &word(fake().calls[1], 1), sizeof packed);
    EXPECT_EQ(packed, 0);

    ZQ_ModelTypeEx host;
    long long rows[32], cols[32];
    long long *rp = rows, *cp = cols;
    host.setPatternWindow(rows, rows + 32, 0);
    int count = 0;
    proc->CreateEquations(188, 370192496, rp, cp, count, &host, "ZQ_Eqn113", 0);
    std::vector<std::string> names;
    for (const auto& e : host.equations()) names.push_back(e.then.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ZQ_Eqn113[1_1]", "ZQ_Eqn113[1_2]", "ZQ_Eqn113[2_1]", "ZQ_Eqn113[2_2]",
                                                "ZQ_Eqn113[3]"}));
    EXPECT_EQ(rp - rows, 5 * (1 + 2));  // the logical is no solver variable
    host.clearEquations();
}

}  // namespace
}  // namespace proctest
