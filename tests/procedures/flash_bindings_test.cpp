// The 26 flash, K-value and y = K x bindings driven through a recording routine stand-in:
// call types, preset outputs, forced write-back, routine derivatives, the real 0.0 lock, the
// key-component texts, and write-back after finite-difference trial calls.

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "procedures/flash2_procs.h"
#include "procedures/flash3_procs.h"
#include "procedures/support/arg_binding.h"
#include "procedures/support/procedure_classes.h"

namespace proctest {
namespace {

using argbinding::Arg;

// Every class, bound from its own argument table with two elements per array.
struct FlashBindings : ProcedureTest {
    std::vector<ZQ_VarParam*> inputs, outputs;  // bound real and text elements
    std::vector<bool> writable;                 // per bound input element: a real flagged 1
    std::vector<long long> solverEntries;       // derivative-cache entry of each real input element
    long long lockEntry = -1;                   // entry of a real constant lock
    std::vector<std::unique_ptr<ZQ_STRINGPARAMETER>> texts;

    // A string parameter; with no value it has no text of its own.
    ZQ_STRINGPARAMETER* text(const char* value) {
        texts.push_back(std::make_unique<ZQ_STRINGPARAMETER>(true));
        if (value) texts.back()->SetCurrentValue(value);
        return texts.back().get();
    }

    template <class P>
    P* fromTable(double lockConstant = -1.0) {
        eqx::routines::installFake(P::kLibrary, P::kRoutine, &fake14);
        inputs.clear();
        outputs.clear();
        writable.clear();
        solverEntries.clear();
        lockEntry = -1;
        long long entry = 0;
        std::vector<Arg> args;
        for (int i = 0; i < P::NumberOfArguments(); ++i) {
            const ZQ_ProcArgument& a = P::kArguments[i];
            auto& into = i < P::NumberOfInputs() ? inputs : outputs;
            const std::string name = a.name;
            if (a.kind == zq_args::kInteger) {
                args.push_back(argbinding::integer(2));
                ++entry;
            } else if (name == "COMPONENT") {
                args.push_back(argbinding::name("B"));
                ++entry;
            } else if (lockConstant >= 0.0 && name == "LOCK1") {
                args.push_back(argbinding::real(lockConstant));
                lockEntry = entry++;
            } else {
                std::vector<ZQ_VarParam*> elements;
                for (int k = 0; k < (a.dims == 0 ? 1 : 2); ++k) {
                    ZQ_VarParam* e = a.kind == zq_args::kText ? static_cast<ZQ_VarParam*>(text("TEXT"))
                                                              : var(10.0 * static_cast<double>(into.size() + 1));
                    elements.push_back(e);
                    into.push_back(e);
                    if (&into == &inputs) {
                        writable.push_back(a.kind == zq_args::kReal && a.writeBack == 1);
                        if (a.kind == zq_args::kReal) solverEntries.push_back(entry);
                        ++entry;
                    }
                }
                args.push_back(a.dims == 0 ? argbinding::bound(elements[0]) : argbinding::vec(elements));
            }
        }
        P* p = argbinding::emitted<P>(list({"A", "B"}), args);
        owned.push_back(p);
        return p;
    }

    template <class P>
    std::vector<double> residuals(P* p, int expected = 0) {
        std::vector<double> r(static_cast<std::size_t>(p->m_nOutputElements));
        int pos = 0;
        EXPECT_EQ(p->EvaluateResiduals(r.data(), pos), expected);
        return r;
    }
};

// Records the output words as the routine finds them, then moves every real input element by
// +1 and writes output word k as 100 + k.
std::vector<double> g_outputsFound;
std::function<void(Call&, long long&)> shiftRealInputs(const ZQ_ProcArgument* table, int nIn) {
    return [table, nIn](Call& c, long long&) {
        g_outputsFound.assign(c.workOut + c.outOffsets[0] - 1, c.workOut + c.outOffsets[0] - 1 + c.nOutEl);
        int dim = 0;
        for (int i = 0; i < nIn; ++i) {
            const long long n = table[i].dims == 0 ? 1 : c.inDims[dim];
            dim += table[i].dims;
            if (table[i].kind == zq_args::kReal)
                for (long long k = 0; k < n; ++k) word(c, i, k) += 1.0;
        }
        for (long long k = 0; k < c.nOutEl; ++k) outWord(c, 0, k) = 100.0 + static_cast<double>(k);
    };
}

struct Expect {
    bool preset;      // outputs copied into the work array before each call
    bool forced;      // inputs written back after calls of type 0 and 4 whatever the framework says
    bool ownDerivatives;
};

template <class P>
void checkCallsPresetAndWriteBack(FlashBindings& f, const Expect& e, double lockConstant = -1.0) {
    SCOPED_TRACE(P::kClassName);
    for (bool postset : {false, true}) {
        ZQ_ProcedureType::SetTestSwitches(false, postset, false);
        fake() = Fake{};
        fake().behaviour = shiftRealInputs(P::kArguments, P::NumberOfInputs());
        P* p = f.fromTable<P>(lockConstant);
        std::vector<double> before;
        for (auto* v : f.inputs) before.push_back(v->Real());
        for (std::size_t k = 0; k < f.outputs.size(); ++k) f.outputs[k]->SetCurrentValue(0.5 + static_cast<double>(k));
        const std::vector<double> r = f.residuals(p);
        ASSERT_EQ(fake().calls.size(), 1u);
        EXPECT_EQ(fake().calls[0].callType, e.ownDerivatives ? 4 : 0);
        EXPECT_EQ(fake().calls[0].hadList, p->ComponentListName() != nullptr);
        for (std::size_t k = 0; k < f.outputs.size(); ++k) {
            // preset: the routine found each output's current value; otherwise the words of a new
            // work array
            EXPECT_EQ(g_outputsFound[k], e.preset ? 0.5 + static_cast<double>(k) : 0.0) << "output " << k;
            EXPECT_EQ(r[k], 0.5 + static_cast<double>(k) - (100.0 + static_cast<double>(k)));
        }
        const bool written = postset || e.forced;
        for (std::size_t k = 0; k < f.inputs.size(); ++k) {
            const double shift = written && f.writable[k] ? 1.0 : 0.0;
            EXPECT_EQ(f.inputs[k]->Real(), before[k] + shift) << "input element " << k;
        }
        // pre- and post-calls: only the parameter routines have their own, and they never write back
        std::vector<double> now;
        for (auto* v : f.inputs) now.push_back(v->Real());
        EXPECT_EQ(p->Precall(true), 0);
        EXPECT_EQ(p->Postcall(true), 0);
        const std::vector<long long> types = e.forced ? std::vector<long long>{0, 1, 2}
                                                      : std::vector<long long>{e.ownDerivatives ? 4 : 0};
        std::vector<long long> seen;
        for (const Call& c : fake().calls) seen.push_back(c.callType);
        EXPECT_EQ(seen, types);
        for (std::size_t k = 0; k < f.inputs.size(); ++k) EXPECT_EQ(f.inputs[k]->Real(), now[k]);
    }
    ZQ_ProcedureType::SetTestSwitches(false, false, false);
}

TEST_F(FlashBindings, CallTypesPresetOutputsAndWriteBack) {
    const Expect presetFlash{true, false, false}, plainFlash{false, false, false}, parameters{true, true, false};
    const Expect own{false, false, true}, framework{false, false, false};
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3KC>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3PHKC>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3PVKC>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3TVKC>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3P_MOL>(*this, plainFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3PHP>(*this, plainFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3PVP>(*this, plainFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3TVP>(*this, plainFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH3KC_PAR>(*this, parameters);
    checkCallsPresetAndWriteBack<ZQProc_PKVALUES>(*this, own);
    checkCallsPresetAndWriteBack<ZQProc_PKVALUESL>(*this, own);
    checkCallsPresetAndWriteBack<ZQProc_PKVALUESP_MOL>(*this, framework);
    checkCallsPresetAndWriteBack<ZQProc_PYKX>(*this, own);
    checkCallsPresetAndWriteBack<ZQProc_PYKXL>(*this, own);
    checkCallsPresetAndWriteBack<ZQProc_PYKXP>(*this, framework);
    checkCallsPresetAndWriteBack<ZQProc_PYKX_MURPHREE>(*this, own);
    checkCallsPresetAndWriteBack<ZQProc_PYKX_MURPHREEL>(*this, own);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH2_PAR>(*this, parameters);
    checkCallsPresetAndWriteBack<ZQProc_PFLASH>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASHPH>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASHPV>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASHTV>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASHPHP>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASHPVP>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASHTVP>(*this, presetFlash);
    checkCallsPresetAndWriteBack<ZQProc_PFLASHP_MOL>(*this, presetFlash);
}

// The routine derivatives of the six classes that take them: residuals and Jacobian at the same
// inputs cost one call of type 4, and each row is 1, then the routine's derivative with its
// sign changed for every real input element, constants passed over.
template <class P>
void checkOwnDerivatives(FlashBindings& f, double lockConstant) {
    SCOPED_TRACE(P::kClassName);
    fake() = Fake{};
    fake().behaviour = [](Call& c, long long&) {
        for (long long o = 0; o < c.nOutEl; ++o) {
            outWord(c, 0, o) = 1.0;
            if (c.callType == 4)
                for (long long i = 0; i < c.nInEl; ++i) c.derivatives[o * c.nInEl + i] = 1000.0 * (o + 1) + i;
        }
    };
    P* p = f.fromTable<P>(lockConstant);
    f.residuals(p);
    const int nS = p->m_nSolverInputs, nOut = static_cast<int>(p->m_nOutputElements);
    ASSERT_EQ(static_cast<int>(f.solverEntries.size()), nS);
    std::vector<double> rows(static_cast<std::size_t>(nOut * (nS + 1)));
    int pos = 0;
    ASSERT_EQ(p->EvaluateJacobian(rows.data(), pos), 0);
    ASSERT_EQ(fake().calls.size(), 1u);
    EXPECT_EQ(fake().calls[0].callType, 4);
    for (int o = 0; o < nOut; ++o) {
        EXPECT_EQ(rows[static_cast<std::size_t>(o * (nS + 1))], 1.0);
        for (int c = 0; c < nS; ++c)
            EXPECT_EQ(rows[static_cast<std::size_t>(o * (nS + 1) + 1 + c)],
                      -(1000.0 * (o + 1) + static_cast<double>(f.solverEntries[static_cast<std::size_t>(c)])))
                << "output " << o << ", column " << c;
    }
}

TEST_F(FlashBindings, OwnDerivativesTakeOneCallAndTheRoutinesRows) {
    for (double lock : {-1.0, 0.0}) {  // a bound lock, then the real constant 0.0
        SCOPED_TRACE(lock < 0 ? "bound lock" : "lock 0.0");
        checkOwnDerivatives<ZQProc_PKVALUES>(*this, lock);
        checkOwnDerivatives<ZQProc_PKVALUESL>(*this, lock);
        checkOwnDerivatives<ZQProc_PYKX>(*this, lock);
        checkOwnDerivatives<ZQProc_PYKXL>(*this, lock);
        checkOwnDerivatives<ZQProc_PYKX_MURPHREE>(*this, lock);
        checkOwnDerivatives<ZQProc_PYKX_MURPHREEL>(*this, lock);
    }
}

// The two-phase and electrolyte flashes bind the real constant 0.0 as the lock: it takes its
// word and its derivative entry, is packed again from its holder whatever the routine left in
// its word, and moves no written-back value onto another variable.
template <class P>
void checkZeroLock(FlashBindings& f, bool ownDerivatives) {
    SCOPED_TRACE(P::kClassName);
    checkCallsPresetAndWriteBack<P>(f, {false, false, ownDerivatives}, 0.0);  // each flagged input by its own +1
    ZQ_ProcedureType::SetTestSwitches(false, true, false);
    fake() = Fake{};
    const int lock = 3;  // the fourth argument
    std::vector<double> lockWords;
    auto shift = shiftRealInputs(P::kArguments, P::NumberOfInputs());
    fake().behaviour = [&](Call& c, long long& fail) {
        lockWords.push_back(word(c, lock));
        shift(c, fail);
    };
    P* p = f.fromTable<P>(0.0);
    f.residuals(p);
    f.inputs[0]->SetCurrentValue(f.inputs[0]->Real() + 5.0);
    f.residuals(p);
    EXPECT_EQ(lockWords, (std::vector<double>{0.0, 0.0}));
    EXPECT_FALSE(p->IsBoundArgument(lock));
    EXPECT_EQ(f.lockEntry, P::kArguments[0].dims == 0 ? 3 : 3 * 2);  // after Y, X and EFF
    ZQ_ProcedureType::SetTestSwitches(false, false, false);
}

TEST_F(FlashBindings, TheRealZeroLockShiftsNothing) {
    checkZeroLock<ZQProc_PYKX>(*this, true);
    checkZeroLock<ZQProc_PYKXP>(*this, false);
    checkZeroLock<ZQProc_PYKX_MURPHREE>(*this, true);
    checkZeroLock<ZQProc_PYKXL>(*this, true);
    checkZeroLock<ZQProc_PYKX_MURPHREEL>(*this, true);
}

// KEYCOMPSA over "0" and the key components: one 40-character field per element, a name longer
// than a field cut, an element without text packed blank; flagged 1, a field the routine changed
// comes back into its own parameter, while RIGOR and LIQIDMETHOD never do.
TEST_F(FlashBindings, KeyComponentNamesTakeOneFieldEach) {
    using argbinding::bound;
    using argbinding::vec;
    const std::string longName = "A_KEY_COMPONENT_NAME_OF_MORE_THAN_FORTY_CHARACTERS";
    auto field = [](const std::string& t) { return t.substr(0, 40) + std::string(40 - std::min<std::size_t>(40, t.size()), ' '); };
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        eqx::routines::installFake("Rigorix", "DE55RE_gpi3fhkc", &fake14);
        ZQ_ProcedureType::SetTestSwitches(false, true, false);
        ZQ_STRINGPARAMETER *rigor = text("FULL"), *method = text("Density");
        std::vector<ZQ_VarParam*> keys{text(nullptr)};  // the element "0" keeps its default
        if (n == 3) {
            keys.push_back(text("HEXANE"));
            keys.push_back(text(longName.c_str()));
        }
        for (ZQ_VarParam* k : keys) k->setSolverOverride(1);
        rigor->setSolverOverride(1);
        method->setSolverOverride(1);
        std::vector<std::string> packed;
        fake() = Fake{};
        fake().behaviour = [&](Call& c, long long&) {
            char* f = reinterpret_cast<char*>(&word(c, 5));
            for (long long k = 0; k < c.inDims[1]; ++k) packed.emplace_back(f + 40 * k, 40);
            if (n == 3) std::memcpy(f + 80, field("TOLUENE").data(), 40);
            std::memcpy(&word(c, 3), field("CHANGED").data(), 40);
            std::memcpy(&word(c, 4), field("CHANGED").data(), 40);
        };
        auto* p = argbinding::emitted<ZQProc_PFLASH3KC>(
            list({"A", "B"}), {bound(var(75)), bound(var(1)), vec({var(0.5), var(0.5)}), bound(rigor), bound(method),
                               vec(keys), vec({var(0), var(0)}), vec({var(0), var(0)}), vec({var(0), var(0)}),
                               bound(var(0)), bound(var(0)), bound(var(0)), bound(var(0)), bound(var(0))});
        owned.push_back(p);
        ASSERT_FALSE(p->bindingFailed());
        ASSERT_EQ(p->dimensionEntries(), 5);
        EXPECT_EQ(p->dimensionList()[1], n);
        EXPECT_EQ(p->firstOutputDimension(), 2);
        EXPECT_EQ(p->ArgumentOffset(5), 2 + 2 + 5 + 5);  // T, P, Z, then two 40-character texts
        EXPECT_EQ(p->ArgumentOffset(6), 14 + 5 * n);
        residuals(p);
        std::vector<std::string> expected{field("")};
        if (n == 3) {
            expected.push_back(field("HEXANE"));
            expected.push_back(longName.substr(0, 40));
        }
        EXPECT_EQ(packed, expected);
        if (n == 3) {
            EXPECT_STREQ(keys[1]->String(), "HEXANE");
            EXPECT_STREQ(keys[2]->String(), "TOLUENE");
        }
        EXPECT_STREQ(rigor->String(), "FULL");
        EXPECT_STREQ(method->String(), "Density");
    }
    ZQ_ProcedureType::SetTestSwitches(false, false, false);
}

// The parameter routine's write-back is forced after every call of type 0, so also
// after the trial calls of finite differences; the variable being differenced is set back to
// exactly its value before its trial.
TEST_F(FlashBindings, TrialCallsWriteBackAndThePerturbedVariableComesBackExactly) {
    using argbinding::bound;
    using argbinding::vec;
    eqx::routines::installFake("Localix", "DE55RE_gpl2pf", &fake14);
    std::vector<double> tPacked;
    fake().behaviour = [&](Call& c, long long&) {
        tPacked.push_back(word(c, 0));
        word(c, 0) += 1.0;              // the routine moves T on at every call
        outWord(c, 0) = 2.0 * word(c, 1);  // DSID = 2 P
    };
    auto *T = var(50.0), *P = var(1.25);
    std::vector<Arg> args{bound(T), bound(P), vec({var(0.3), var(0.7)}), vec({var(0.6), var(0.4)}), bound(var(0.5)),
                          vec({var(2.0), var(0.6)})};
    for (int i = 0; i < 6; ++i) args.push_back(bound(var(10.0 + i)));
    args.push_back(argbinding::integer(0));
    args.push_back(bound(var(0.0)));
    auto* p = argbinding::emitted<ZQProc_PFLASH2_PAR>(list({"A", "B"}), args);
    owned.push_back(p);
    residuals(p);
    EXPECT_EQ(T->Real(), 51.0);  // written back after the base call
    const int nS = p->m_nSolverInputs;
    ASSERT_EQ(nS, 15);
    std::vector<double> rows(static_cast<std::size_t>(nS + 1));
    int pos = 0;
    ASSERT_EQ(p->EvaluateJacobian(rows.data(), pos), 0);
    ASSERT_EQ(tPacked.size(), 1u + 15u);  // the base call, then one trial per column
    const double h = 1e-6 * 51.0;
    EXPECT_EQ(tPacked[1], 51.0 + h);  // the T column's trial
    for (std::size_t k = 2; k < tPacked.size(); ++k)
        EXPECT_EQ(tPacked[k], 51.0 + static_cast<double>(k - 2)) << "trial " << k;  // T back exactly, then moved on
    EXPECT_EQ(T->Real(), 51.0 + 14.0);  // each later trial call wrote T back
    EXPECT_EQ(P->Real(), 1.25);          // the differenced P is exactly its old value
    EXPECT_NEAR(rows[2], -2.0, 1e-9);    // d(DSID - 2 P)/dP
}

}  // namespace
}  // namespace proctest
