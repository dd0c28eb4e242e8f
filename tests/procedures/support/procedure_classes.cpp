/*
 * Instantiates the test procedure classes once and supplies the recording fakes they call and the
 * fixture that installs them. SetUp resets the flowsheet, the installed fakes and the process-wide
 * switches, then installs fake14 for six test routines and fake16 for TEST_l4. Each fake copies
 * what it was handed into a Call, zeroes the failure flag, lets the test's behaviour change the
 * call and the flag, and appends the Call to the single Fake returned by fake(). TearDown releases
 * the procedures the test owns and resets the same state again, so no test sees another's fakes,
 * record or switches.
 */
#include "procedures/support/procedure_classes.h"

// The test procedure classes, each instantiated here once.
ZQ_PROC_INSTANTIATE(ZQProc_TEST_TPZ)
ZQ_PROC_INSTANTIATE(ZQProc_TEST_OWN)
ZQ_PROC_INSTANTIATE(ZQProc_TEST_MIXED)
ZQ_PROC_INSTANTIATE(ZQProc_TEST_NOIN)
ZQ_PROC_INSTANTIATE(ZQProc_TEST_SKIP)
ZQ_PROC_INSTANTIATE(ZQProc_TEST_L4)
ZQ_PROC_INSTANTIATE(ZQProc_TEST_PAR)

namespace proctest {

// A function-local static made on first use. SetUp and TearDown assign a fresh Fake to it rather
// than replacing the object, so references returned earlier stay valid.
Fake& fake() {
    static Fake f;
    return f;
}

namespace {
// Tests can check which component list the framework made current around the routine: whether one
// was current at all and, if so, its items.
void recordList(Call& c) {
    const ZQ_SetValue* l = eqx::Flowsheet::current().currentPropertiesList();
    c.hadList = l != nullptr;
    if (l) c.currentList = l->items();
}

// What both calling forms hand over, recorded alike.
Call sharedArguments(double* work, double* workOut, long long* inDims, long long* outDims, long long* inOffsets,
                     long long* outOffsets, double* derivatives, const long long* callType, const long long* fail,
                     long long* routineLong, double* routineReals, const long long* routineInt) {
    // callType, fail and routineInt are copied by value at entry. The other pointers are kept so
    // that a behaviour can read and write through them.
    Call c;
    c.callType = *callType;
    c.failPreset = *fail;
    c.work = work;
    c.workOut = workOut;
    c.inDims = inDims;
    c.outDims = outDims;
    c.inOffsets = inOffsets;
    c.outOffsets = outOffsets;
    c.derivatives = derivatives;
    c.routineInt = *routineInt;
    c.routineLong = routineLong;
    c.routineReals = routineReals;
    return c;
}
}  // namespace

void fake14(double* work, long long* inDims, double* workOut, long long* outDims, long long* inOffsets,
            long long* outOffsets, long long* fail, long long* routineLong, double* routineReals, long long* routineInt,
            double* derivatives, long long* nOutputElements, long long* nInputElements, long long* callType) {
    Call c = sharedArguments(work, workOut, inDims, outDims, inOffsets, outOffsets, derivatives, callType, fail,
                             routineLong, routineReals, routineInt);
    c.nOutEl = *nOutputElements;
    c.nInEl = *nInputElements;
    recordList(c);
    *fail = 0;
    // The flag is zeroed before the behaviour runs, so a behaviour that leaves it alone reports
    // success. The Call is stored after the behaviour, so it keeps anything the behaviour wrote
    // into it.
    if (fake().behaviour) fake().behaviour(c, *fail);
    fake().calls.push_back(c);
}

void fake16(long long* callType, double* work, long long* inDims, double* workOut, long long* outDims,
            long long* inOffsets, long long* outOffsets, long long* routineLong, double* routineReals,
            long long* routineInt, long long* nDerivatives, long long* derivRows, long long* derivCols,
            long long* scratch, double* derivatives, long long* fail) {
    Call c = sharedArguments(work, workOut, inDims, outDims, inOffsets, outOffsets, derivatives, callType, fail,
                             routineLong, routineReals, routineInt);
    c.callTypeAt = callType;
    c.routineIntAt = routineInt;
    c.nDerivativesAt = nDerivatives;
    c.scratch = scratch;
    c.failAt = fail;
    *scratch = -12345;  // the routine may use it as it likes
    c.nDerivatives = *nDerivatives;
    c.derivRows = derivRows;
    c.derivCols = derivCols;
    recordList(c);
    *fail = 0;
    if (fake().behaviour) fake().behaviour(c, *fail);
    fake().calls.push_back(c);
}

void ProcedureTest::SetUp() {
    eqx::Flowsheet::current().reset();
    eqx::routines::clearFakes();
    // These switches and the default controller are process-wide, so they are reset before each
    // test as well as after it.
    ZQ_ProcedureType::SetTestSwitches(false, false, false);
    ZQ_ProcedureType::SetDefaultUpdateController(nullptr);
    fake() = Fake{};
    for (const char* r : {"TEST_tpz", "TEST_own", "TEST_mixed", "TEST_noin", "TEST_par", "TEST_skip"})
        eqx::routines::installFake(kLib, r, &fake14);
    eqx::routines::installFake(kLib, "TEST_l4", &fake16);
}

void ProcedureTest::TearDown() {
    // Procedures are released here, before the fixture's vars and lists members are destroyed with
    // the fixture, so no procedure outlives the variables and lists bound to it.
    for (auto* p : owned) p->Release();
    owned.clear();
    eqx::routines::clearFakes();
    ZQ_ProcedureType::SetTestSwitches(false, false, false);
    ZQ_ProcedureType::SetDefaultUpdateController(nullptr);
    fake() = Fake{};
}

ZQ_REALVARIABLE* ProcedureTest::var(double value) {
    // The fixture holds each variable, so a pointer handed to a procedure stays valid until the
    // fixture is destroyed.
    vars.push_back(std::make_unique<ZQ_REALVARIABLE>(true));
    vars.back()->SetCurrentValue(value);
    return vars.back().get();
}

ZQ_COMPONENTLISTNAME* ProcedureTest::list(const std::vector<std::string>& names) {
    lists.push_back(std::make_unique<ZQ_COMPONENTLISTNAME>());
    ZQ_StrSetValue text(nullptr);
    for (const auto& n : names) text.addText(n);
    lists.back()->setOwnList(text);
    return lists.back().get();
}

// Worked example: with T = 1, P = 2 and Z = {0.5, 0.25}, nc is 2 and H = 2 + 6 + 1*0.5 + 2*0.25 =
// 9. Under call type 4 the derivative row is {2, 3, 1, 2}: T, then P, then one entry per Z
// element, in input element order. The failure flag is left untouched.
void ProcedureTest::linearTPZ(Call& c, long long&) {
    const long long nc = c.inDims[0];
    double h = 2 * word(c, 0) + 3 * word(c, 1);
    for (long long i = 0; i < nc; ++i) h += static_cast<double>(i + 1) * word(c, 2, i);
    outWord(c, 0) = h;
    if (c.callType == 4 && c.derivatives) {
        c.derivatives[0] = 2;
        c.derivatives[1] = 3;
        for (long long i = 0; i < nc; ++i) c.derivatives[2 + i] = static_cast<double>(i + 1);
    }
}

}  // namespace proctest
