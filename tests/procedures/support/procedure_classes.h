#pragma once
// Test-only procedure classes and a recording fake routine for them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxcore/routine_loader.h"
#include "procedures/procedure_template.h"

// The test procedure classes live at global scope, where their one instantiation is made.

// T, P scalars and Z over the component list in; H out. Framework derivatives.
ZQ_PROC_CLASS(ZQProc_TEST_TPZ, "TEST_tpz", "TestLib", 3, 1, 1, 2, 7)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_TEST_TPZ)
    ZQ_PROC_ARGUMENTS(zq_args::in("T", 0, zq_args::kReal, 1), zq_args::in("P", 0, zq_args::kReal, 1), zq_args::in("Z", 1, zq_args::kReal, 1), zq_args::out("H", 0))
ZQ_PROC_END

// The same arguments, own derivatives.
ZQ_PROC_CLASS(ZQProc_TEST_OWN, "TEST_own", "TestLib", 3, 1, 1, 2, 0)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_TEST_OWN)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(zq_args::in("T", 0, zq_args::kReal, 1), zq_args::in("P", 0, zq_args::kReal, 1), zq_args::in("Z", 1, zq_args::kReal, 1), zq_args::out("H", 0))
ZQ_PROC_END

// Every kind and shape: text, integer, constant, matrix, text vector, real; a scalar and a
// vector output. No component list.
ZQ_PROC_CLASS(ZQProc_TEST_MIXED, "TEST_mixed", "TestLib", 6, 2, 4, 1, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_TEST_MIXED)
    ZQ_PROC_ARGUMENTS(zq_args::in("ID", 0, zq_args::kText, 1), zq_args::in("N", 0, zq_args::kInteger, 1), zq_args::in("K", 0, zq_args::kInteger, 0), zq_args::in("M", 2, zq_args::kReal, 1),
                      zq_args::in("NAMES", 1, zq_args::kText, 1), zq_args::in("X", 0, zq_args::kReal, 0), zq_args::out("A", 0), zq_args::out("B", 1))
ZQ_PROC_END

// No inputs.
ZQ_PROC_CLASS(ZQProc_TEST_NOIN, "TEST_noin", "TestLib", 0, 1, 0, 2, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_TEST_NOIN)
    ZQ_PROC_ARGUMENTS(zq_args::out("Y", 0))
ZQ_PROC_END

// A bound vector that is never written back ahead of a scalar that is.
ZQ_PROC_CLASS(ZQProc_TEST_SKIP, "TEST_skip", "TestLib", 2, 1, 1, 2, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_TEST_SKIP)
    ZQ_PROC_ARGUMENTS(zq_args::in("V", 1, zq_args::kReal, 0), zq_args::in("S", 0, zq_args::kReal, 1), zq_args::out("Y", 0))
ZQ_PROC_END

// The 16-argument form, own derivatives.
ZQ_PROC_CLASS(ZQProc_TEST_L4, "TEST_l4", "TestLib", 3, 1, 0, 4, 0)
    ZQ_PROC_WITHOUT_COMPONENT_LIST(ZQProc_TEST_L4)
    ZQ_PROC_OWN_DERIVATIVES
    ZQ_PROC_ARGUMENTS(zq_args::in("C", 0, zq_args::kReal, 0), zq_args::in("E", 0, zq_args::kReal, 0), zq_args::in("EPS", 0, zq_args::kReal, 0), zq_args::out("TERM", 0))
ZQ_PROC_END

// Pre- and post-calls, preset outputs.
ZQ_PROC_CLASS(ZQProc_TEST_PAR, "TEST_par", "TestLib", 3, 1, 1, 1, 5)
    ZQ_PROC_WITH_COMPONENT_LIST(ZQProc_TEST_PAR)
    ZQ_PROC_PRECALL
    ZQ_PROC_POSTCALL
    ZQ_PROC_PRESET_OUTPUTS
    ZQ_PROC_ARGUMENTS(zq_args::in("T", 0, zq_args::kReal, 1), zq_args::in("P", 0, zq_args::kReal, 1), zq_args::in("Z", 1, zq_args::kReal, 1), zq_args::out("DSID", 0))
ZQ_PROC_END

namespace proctest {

using zq_args::in;
using zq_args::kInteger;
using zq_args::kReal;
using zq_args::kText;
using zq_args::out;

constexpr const char* kLib = "TestLib";

using ::ZQProc_TEST_TPZ;
using ::ZQProc_TEST_OWN;
using ::ZQProc_TEST_MIXED;
using ::ZQProc_TEST_NOIN;
using ::ZQProc_TEST_SKIP;
using ::ZQProc_TEST_L4;
using ::ZQProc_TEST_PAR;

// What one routine call saw.
struct Call {
    long long callType = -99;
    long long failPreset = -99;
    double* work = nullptr;
    double* workOut = nullptr;
    long long* inDims = nullptr;
    long long* outDims = nullptr;
    long long* inOffsets = nullptr;
    long long* outOffsets = nullptr;
    double* derivatives = nullptr;
    long long nOutEl = -1, nInEl = -1;
    long long routineInt = -1;
    // Where arguments 8 and 9 pointed (the framework's number and array, handed on as they are).
    long long* routineLong = nullptr;
    double* routineReals = nullptr;
    // The 16-argument form only: every pointer it received, for telling them apart.
    long long* callTypeAt = nullptr;
    long long* routineIntAt = nullptr;
    long long* nDerivativesAt = nullptr;
    long long* scratch = nullptr;
    long long* failAt = nullptr;
    long long* derivRows = nullptr;
    long long* derivCols = nullptr;
    long long nDerivatives = -1;
    std::vector<std::string> currentList;  // the current component list during the call
    bool hadList = false;
};

// The fake's behaviour and record. Behaviour gets the call and the failure flag to set.
struct Fake {
    std::vector<Call> calls;
    std::function<void(Call&, long long& fail)> behaviour;
};
Fake& fake();

void fake14(double* work, long long* inDims, double* workOut, long long* outDims, long long* inOffsets,
            long long* outOffsets, long long* fail, long long* routineLong, double* routineReals, long long* routineInt,
            double* derivatives, long long* nOutputElements, long long* nInputElements, long long* callType);
void fake16(long long* callType, double* work, long long* inDims, double* workOut, long long* outDims,
            long long* inOffsets, long long* outOffsets, long long* routineLong, double* routineReals,
            long long* routineInt, long long* nDerivatives, long long* derivRows, long long* derivCols,
            long long* scratch, double* derivatives, long long* fail);

// Word k of argument i of a call (offsets are 1-based).
inline double& word(const Call& c, int i, long long k = 0) { return c.work[c.inOffsets[i] - 1 + k]; }
inline double& outWord(const Call& c, int i, long long k = 0) { return c.work[c.outOffsets[i] - 1 + k]; }

// Installs the fakes and resets every process-wide switch.
class ProcedureTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A variable with a value (held as a statement value, not a user value, unless asked).
    ZQ_REALVARIABLE* var(double value);
    ZQ_COMPONENTLISTNAME* list(const std::vector<std::string>& names);

    // H = 2 T + 3 P + sum (i + 1) Z_i for the TPZ-shaped classes.
    static void linearTPZ(Call& c, long long& fail);

    // Emission construction of a TPZ-shaped class: sized, stored, ready to evaluate.
    template <class P>
    P* makeTPZ(ZQ_VarParam* t, ZQ_VarParam* p, const std::vector<ZQ_VarParam*>& z, ZQ_VarParam* h,
               ZQ_COMPONENTLISTNAME* cl) {
        auto* proc = new P(false, P::kMode, cl);
        for (int pass = 0; pass < 2; ++pass) {
            proc->AddArgument(t);
            proc->AddArgument(p);
            proc->BeginArrayArgument();
            proc->SetDimension(static_cast<int>(z.size()));
            for (auto* e : z) proc->AddElement(e);
            proc->AddArgument(h);
            proc->EndConstruction();
        }
        owned.push_back(proc);
        return proc;
    }

    std::vector<std::unique_ptr<ZQ_REALVARIABLE>> vars;
    std::vector<std::unique_ptr<ZQ_COMPONENTLISTNAME>> lists;
    std::vector<ZQ_ProcedureType*> owned;  // released at TearDown
};

}  // namespace proctest
