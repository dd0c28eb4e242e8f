// The sixteen liquid, free-water, K-value, local-parameter and phase-factor bindings, driven
// through one routine stand-in that records what each call receives and moves every input in
// the work array: each class is bound from its own argument table and checked for its call
// type, component-list bracket, liquid number, pre- and post-call hooks and write-back.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "eqxcore/routine_loader.h"
#include "procedures/liquid_property_procs.h"

namespace {

struct Seen {
    std::vector<long long> callTypes;
    bool bracketed = false;
    long long integerArgument = 0;
};
Seen g_seen;
const ZQ_ProcArgument* g_table = nullptr;
int g_inputs = 0;

// Records the call and moves every real input by +1 and every integer input to 7.
void recordingRoutine(double* work, long long*, double*, long long*, long long* inOffsets, long long* outOffsets,
                      long long* fail, long long*, double*, long long*, double*, long long*, long long*,
                      long long* callType) {
    g_seen.callTypes.push_back(*callType);
    g_seen.bracketed = eqx::Flowsheet::current().currentPropertiesList() != nullptr;
    for (int i = 0; i < g_inputs; ++i) {
        double* word = work + inOffsets[i] - 1;
        const int elements = g_table[i].dims == 0 ? 1 : 2;
        for (int k = 0; k < elements; ++k) {
            if (g_table[i].kind == zq_args::kInteger) {
                std::memcpy(&g_seen.integerArgument, word + k, sizeof(long long));
                const long long seven = 7;
                std::memcpy(word + k, &seven, sizeof seven);
            } else {
                word[k] += 1.0;
            }
        }
    }
    work[outOffsets[0] - 1] = 42.0;
    *fail = 0;
}

struct Expectation {
    bool componentList;
    bool ownDerivatives;
    bool hooks;  // pre- and post-call, and write-back whatever the framework says
};

class Bindings : public ::testing::Test {
protected:
    void SetUp() override {
        eqx::Flowsheet::current().reset();
        eqx::Flowsheet::current().setComponents({"WATER", "TOLUENE"});
        g_seen = {};
    }
    void TearDown() override {
        ZQ_ProcedureType::SetTestSwitches(false, false, false);
        eqx::routines::clearFakes();
        eqx::Flowsheet::current().reset();
    }

    ZQ_REALVARIABLE* variable(double x) {
        vars.push_back(std::make_unique<ZQ_REALVARIABLE>(true));
        vars.back()->SetCurrentValue(x);
        return vars.back().get();
    }

    // An emission object, with the component list where the class keeps one.
    template <class P>
    P* make() {
        if constexpr (std::is_constructible_v<P, bool, int, ZQ_COMPONENTLISTNAME*>) return new P(false, P::kMode, &list);
        else return new P(false, P::kMode);
    }

    // Binds twice from the class's own table (two elements per array, liquid number 2),
    // as an emission pass does.
    template <class P>
    P* bind(P* p) {
        for (int pass = 0; pass < 2; ++pass) {
            bound.clear();
            int next = 0;
            for (const ZQ_ProcArgument& a : P::kArguments) {
                if (a.kind == zq_args::kInteger) {
                    p->AddArgument(2);
                } else if (a.dims == 0) {
                    if (pass == 0) variable(10.0 * ++next);
                    bound.push_back(vars[bound.size()].get());
                    p->AddArgument(bound.back());
                } else {
                    p->BeginArrayArgument();
                    p->SetDimension(2);
                    for (int k = 0; k < 2; ++k) {
                        if (pass == 0) variable(0.5);
                        bound.push_back(vars[bound.size()].get());
                        p->AddElement(bound.back());
                    }
                }
            }
            p->EndConstruction();
        }
        return p;
    }

    template <class P>
    void check(const Expectation& e) {
        SCOPED_TRACE(P::kClassName);
        eqx::routines::installFake(P::kLibrary, P::kRoutine, &recordingRoutine);
        g_table = P::kArguments;
        g_inputs = P::NumberOfInputs();

        for (bool postset : {false, true}) {
            vars.clear();
            g_seen = {};
            ZQ_ProcedureType::SetTestSwitches(false, postset, false);
            P* p = bind(make<P>());
            std::vector<double> before;
            for (auto* v : bound) before.push_back(v->Real());
            double r[1];
            int pos = 0;
            ASSERT_EQ(p->EvaluateResiduals(r, pos), 0);
            ASSERT_EQ(g_seen.callTypes.size(), 1u);
            EXPECT_EQ(g_seen.callTypes[0], e.ownDerivatives ? 4 : 0);
            EXPECT_EQ(g_seen.bracketed, e.componentList);
            EXPECT_EQ(r[0], bound.back()->Real() - 42.0);
            const bool written = postset || e.hooks;
            for (std::size_t k = 0; k + 1 < bound.size(); ++k)
                EXPECT_EQ(bound[k]->Real(), before[k] + (written ? 1.0 : 0.0)) << "input element " << k;
            EXPECT_EQ(bound.back()->Real(), before.back());  // the output is never written back

            EXPECT_EQ(p->Precall(true), 0);
            EXPECT_EQ(p->Postcall(true), 0);
            const std::vector<long long> expected = e.hooks ? std::vector<long long>{e.ownDerivatives ? 4 : 0, 1, 2}
                                                            : std::vector<long long>{e.ownDerivatives ? 4 : 0};
            EXPECT_EQ(g_seen.callTypes, expected);
            p->Release();
        }
    }

    // Stands in for the model's component list.
    struct List : ZQ_COMPONENTLISTNAME {
    } listStorage;
    ZQ_COMPONENTLISTNAME& list = listStorage;
    std::vector<std::unique_ptr<ZQ_REALVARIABLE>> vars;
    std::vector<ZQ_REALVARIABLE*> bound;
};


TEST_F(Bindings, OrganicLiquid) {
    check<ZQProc_PENTH_MOL_LIQ>({true, true, false});
    check<ZQProc_PDENS_MOL_LIQ>({true, true, false});
    check<ZQProc_PENTH_MOL_LIQP>({true, false, false});
    check<ZQProc_PDENS_MOL_LIQP>({true, false, false});
    check<ZQProc_PENTH_MOL_LIQL>({false, true, false});
    check<ZQProc_PDENS_MASS_LIQL>({false, true, false});
    check<ZQProc_PMOLWEIGHTL>({false, true, false});
}

TEST_F(Bindings, FreeWaterAndWaterKValue) {
    check<ZQProc_PENTH_MOL_WAT>({true, true, false});  // no array, yet bracketed
    check<ZQProc_PDENS_MOL_WAT>({true, true, false});
    check<ZQProc_PKLWVALUES>({true, false, false});
    check<ZQProc_PKLWVALUESP>({true, false, false});
    check<ZQProc_PENTH_MOL_WATL>({false, true, false});
    check<ZQProc_PDENS_MASS_WATL>({false, true, false});
    check<ZQProc_PKLWVALUEL>({false, true, false});
}

TEST_F(Bindings, ParameterAndPhaseFactor) {
    check<ZQProc_PLWE_PAR>({true, false, true});
    check<ZQProc_PPHASEFAC>({false, true, false});
}

// The liquid number reaches the routine as bound (2 here) and, being a constant, is packed
// again from its holder at the next call whatever the routine did to its word.
TEST_F(Bindings, LiquidNumberPassesUnchanged) {
    eqx::routines::installFake("Localix", "DE55RE_gppldx", &recordingRoutine);
    g_table = ZQProc_PDENS_MASS_LIQL::kArguments;
    g_inputs = 3;
    auto* p = bind(make<ZQProc_PDENS_MASS_LIQL>());
    double r[1];
    int pos = 0;
    ASSERT_EQ(p->EvaluateResiduals(r, pos), 0);
    EXPECT_EQ(g_seen.integerArgument, 2);
    vars[0]->SetCurrentValue(99.0);  // a changed input forces the next call
    pos = 0;
    ASSERT_EQ(p->EvaluateResiduals(r, pos), 0);
    EXPECT_EQ(g_seen.integerArgument, 2);
    EXPECT_EQ(p->words(), 4);  // three scalar inputs, one output, no dimension entries
    EXPECT_EQ(p->dimensionEntries(), 0);
    p->Release();
}

}  // namespace
