/*
 * Holds the shared machinery of procedure objects that bind model members to an external routine.
 * FinalizeConstruction sizes the work array, the element list and the derivative buffers with
 * zeroed storage from MyAllocate, and the destructor returns them with MyFree. Bound members are
 * laid out inputs first and outputs after; the Pack functions walk them through m_ppElementCursor,
 * copy each value into the routine's argument storage and raise m_bCallNeeded when anything
 * changed. EnsureCompatibleDLLLoaded resolves the routine through the loader, and
 * CheckIFailAndOutputs turns the routine's failure word and outputs into a status. Test switches,
 * a call counter and a default update controller are shared by the whole process.
 */
#include "eqxcore/procedure.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "eqxcore/routine_loader.h"

namespace {
// Process-wide switches and counters live here, never in header code, so that every module
// sees one copy.
bool g_presetOutputs = false;
bool g_postsetInputs = false;
bool g_alwaysCall = false;
long long g_routineCalls = 0;
ZQ_IncrementalUpdate* g_defaultUpdate = nullptr;

template <class T>
T* allocZeroed(long long n) {
    // Zero or negative counts still allocate one element, so an empty array gets a non-null
    // pointer unless allocation fails.
    if (n <= 0) n = 1;
    void* p = MyAllocate(static_cast<std::size_t>(n) * sizeof(T));
    if (p) std::memset(p, 0, static_cast<std::size_t>(n) * sizeof(T));
    return static_cast<T*>(p);
}

long long elementCount(int nDims, const long long* dims) {
    // Product of the extents: no dimensions gives 1, {2,3} gives 6, and a negative product is
    // clamped to 0.
    long long n = 1;
    for (int d = 0; d < nDims; ++d) n *= dims[d];
    return n < 0 ? 0 : n;
}
}  // namespace

// ---- update controller ------------------------------------------------------------------

ZQ_IncrementalUpdate::~ZQ_IncrementalUpdate() = default;
void ZQ_IncrementalUpdate::VariableChanged(ZQ_VarParam*, int) {}
// By default every column is needed and changes are ignored.
bool ZQ_IncrementalUpdate::IsColumnNeeded(ZQ_VarParam*) { return true; }

// ---- constant values --------------------------------------------------------------------

ConstProcValue& ConstProcValue::operator=(int v) {
    // Numeric kinds keep the integer and real views in step; text sets both to zero.
    m_kind = 2;
    m_int = v;
    m_real = v;
    m_text[0] = '\0';
    return *this;
}

ConstProcValue& ConstProcValue::operator=(double v) {
    m_kind = 4;
    m_real = v;
    // Truncated toward zero, so 2.9 gives an integer view of 2.
    m_int = static_cast<int>(v);
    m_text[0] = '\0';
    return *this;
}

ConstProcValue& ConstProcValue::operator=(const char* text) {
    m_kind = 5;
    m_int = 0;
    m_real = 0.0;
    std::size_t n = text ? std::strlen(text) : 0;
    // Text longer than kTextSize is cut, and the terminator lands at index n, so m_text needs
    // kTextSize+1 bytes.
    if (n > static_cast<std::size_t>(kTextSize)) n = kTextSize;
    if (n) std::memcpy(m_text, text, n);
    m_text[n] = '\0';
    return *this;
}

// Text values read as zero in numeric form.
int ConstProcValue::Integer() const { return m_kind == 5 ? 0 : m_int; }
double ConstProcValue::Real() const { return m_kind == 5 ? 0.0 : m_real; }
const char* ConstProcValue::String() const { return m_text; }

// ---- procedure base ---------------------------------------------------------------------

ZQ_ProcedureType::~ZQ_ProcedureType() {
    MyFree(m_pWork);
    MyFree(m_ppElements);
    MyFree(m_pDerivativeCache);
    MyFree(m_pRoutineDerivatives);
    MyFree(m_pRoutineReals);
}

void ZQ_ProcedureType::Destroy() { delete this; }

int ZQ_ProcedureType::EvaluateJacobian(double*, int&) { return 0; }
int ZQ_ProcedureType::EvaluateResiduals(double*, int&) { return 0; }
int ZQ_ProcedureType::Precall(bool) { return 0; }
int ZQ_ProcedureType::Postcall(bool) { return 0; }

ZQ_VarParam* ZQ_ProcedureType::OutputVar(int k) const {
    if (!m_ppElements || k < 0 || k >= m_nOutputElements) return nullptr;
    // Outputs follow the bound inputs: with 3 bound inputs, output k=1 sits at index 4.
    return m_ppElements[m_nBoundInputs + k];
}

void ZQ_ProcedureType::DescribeArguments(std::vector<std::string>& inputs, std::vector<std::string>& outputs) const {
    if (!m_ppElements) return;
    for (int i = 0; i < m_nBoundInputs; ++i) inputs.push_back(m_ppElements[i]->path());
    for (long long k = 0; k < m_nOutputElements; ++k) outputs.push_back(m_ppElements[m_nBoundInputs + k]->path());
}

void ZQ_ProcedureType::SetMode(bool counting, int mode) {
    m_counting = counting;
    m_mode = mode;
    m_routineInt = mode;
    m_routineLong = 0;
}

int ZQ_ProcedureType::FinalizeConstruction(int inputWords, int totalWords) {
    m_nInputWords = inputWords;
    // Outputs take the words after the inputs, so 10 total with 4 input words gives 6 output
    // words.
    m_nOutputWords = totalWords - inputWords;
    m_pWork = allocZeroed<double>(totalWords);
    m_ppElements = allocZeroed<ZQ_VarParam*>(static_cast<long long>(m_nBoundInputs) + m_nOutputElements);
    m_pRoutineReals = allocZeroed<double>(16);
    // A derivative buffer set up earlier, for example by HandleDerivatives, is kept; otherwise one
    // is sized inputs times outputs.
    if (!m_pRoutineDerivatives) {
        m_nRoutineDerivatives = m_nInputElements * m_nOutputElements;
        m_pRoutineDerivatives = allocZeroed<double>(m_nRoutineDerivatives);
    }
    // Any failed allocation gives kNoStorage; buffers already obtained stay for the destructor to
    // free.
    if (!m_pWork || !m_ppElements || !m_pRoutineReals || !m_pRoutineDerivatives) return kNoStorage;
    return 0;
}

// Text arguments occupy 40 bytes, matching PackStr's fields; every other kind takes 8.
int ZQ_ProcedureType::TypeSize(int kind) { return kind == 5 ? 40 : 8; }

bool ZQ_ProcedureType::ReturnsDerivatives() { return false; }
bool ZQ_ProcedureType::PostsetInputs() { return g_postsetInputs; }
bool ZQ_ProcedureType::AlwaysCall() { return g_alwaysCall; }
bool ZQ_ProcedureType::PresetOutputs() const { return g_presetOutputs; }

void ZQ_ProcedureType::SetTestSwitches(bool presetOutputs, bool postsetInputs, bool alwaysCall) {
    g_presetOutputs = presetOutputs;
    g_postsetInputs = postsetInputs;
    g_alwaysCall = alwaysCall;
}

long long ZQ_ProcedureType::routineCallCount() { return g_routineCalls; }
void ZQ_ProcedureType::countRoutineCall() { ++g_routineCalls; }

int ZQ_ProcedureType::CheckIFailAndOutputs(long long fail, CallType t, bool flag) {
    // A non-zero failure word marks the call failed whatever the outputs hold.
    if (fail != 0) {
        m_lastCall = CallFailed;
        return kRoutineFailed;
    }
    // When flag is set, any NaN or infinite output word also fails the call.
    if (flag && m_pWork) {
        for (int k = 0; k < m_nOutputWords; ++k) {
            if (!std::isfinite(m_pWork[m_nInputWords + k])) {
                m_lastCall = CallFailed;
                return kNonFiniteOutput;
            }
        }
    }
    // Only a clean call records its call type.
    m_lastCall = t;
    return 0;
}

int ZQ_ProcedureType::EnsureCompatibleDLLLoaded(int level) {
    // Levels other than 1, 2 and 4 are refused before anything is resolved, and a work array must
    // already exist.
    if (level != 1 && level != 2 && level != 4) return kLevelUnsupported;
    if (!m_pWork) return kNoStorage;
    // A routine already kept is reused without asking the loader.
    if (m_pRoutine) return 0;
    DLLFunction* f = nullptr;
    int r = eqx::routines::resolve(RoutineLibrary(), RoutineName(), &f);
    if (r < 0) return r;
    // A record without an address is reported as loaded (the caller must test the address)
    // but not kept, so a routine installed later is found.
    m_pRoutine = f->address ? f : nullptr;
    return 0;
}

ZQ_Routine14 ZQ_ProcedureType::GetProcedureAddress(const DLLFunction* f) {
    return f ? reinterpret_cast<ZQ_Routine14>(f->address) : nullptr;
}

ZQ_Routine16 ZQ_ProcedureType::GetProcedure13Address(const DLLFunction* f) {
    return f ? reinterpret_cast<ZQ_Routine16>(f->address) : nullptr;
}

bool ZQ_ProcedureType::PackIntegerArray(long long* first, int nDims, const long long* dims) {
    long long n = elementCount(nDims, dims);
    for (long long k = 0; k < n; ++k) {
        // Each element advances the shared cursor, so the Pack calls must follow the order in
        // which the elements were bound.
        long long v = (*m_ppElementCursor++)->Integer();
        if (first[k] != v) {
            first[k] = v;
            // m_bCallNeeded is only ever raised here, so the value returned accumulates across
            // Pack calls.
            m_bCallNeeded = true;
        }
    }
    return m_bCallNeeded;
}

bool ZQ_ProcedureType::PackRealArray(double* first, int nDims, const long long* dims) {
    long long n = elementCount(nDims, dims);
    for (long long k = 0; k < n; ++k) {
        double v = (*m_ppElementCursor++)->Real();
        if (!(first[k] == v)) {  // unequal or NaN on either side
            first[k] = v;
            m_bCallNeeded = true;
        }
    }
    return m_bCallNeeded;
}

ZQ_IncrementalUpdate* ZQ_ProcedureType::UpdateController() const { return m_update ? m_update : g_defaultUpdate; }
void ZQ_ProcedureType::SetDefaultUpdateController(ZQ_IncrementalUpdate* u) { g_defaultUpdate = u; }

double* ZQ_ProcedureType::EnsureDerivativeCache() {
    if (!m_pDerivativeCache) m_pDerivativeCache = allocZeroed<double>(m_nInputElements * m_nOutputElements);
    return m_pDerivativeCache;
}

// ---- Fortran-convention procedures ------------------------------------------------------

void ZQ_ProcedureType_F::HandleDerivatives(bool negate) {
    // Without negate, the routine buffer is replaced by a zeroed one sized inputs times outputs;
    // with negate, the routine's derivatives are copied, negated, into the cache.
    long long n = m_nInputElements * m_nOutputElements;
    if (!negate) {
        MyFree(m_pRoutineDerivatives);
        m_nRoutineDerivatives = n;
        m_pRoutineDerivatives = allocZeroed<double>(n);
        return;
    }
    double* cache = EnsureDerivativeCache();
    if (!cache || !m_pRoutineDerivatives) {
        m_derivativeStatus = kNoStorage;
        return;
    }
    // Copies no more than either buffer holds, so 6 expected and 4 provided copies 4.
    long long m = n < m_nRoutineDerivatives ? n : m_nRoutineDerivatives;
    for (long long i = 0; i < m; ++i) cache[i] = -m_pRoutineDerivatives[i];
    m_derivativeStatus = 0;
}

bool ZQ_ProcedureType_F::PackStringArray(char* first, int nDims, const long long* dims) {
    long long n = elementCount(nDims, dims);
    for (long long k = 0; k < n; ++k) PackStr(first + 40 * k, (*m_ppElementCursor++)->String());
    return m_bCallNeeded;
}

bool ZQ_ProcedureType_F::PackStr(char* field, const char* text) {
    char packed[40];
    std::size_t n = 0;
    while (text && n < 40 && text[n] != '\0') ++n;
    std::memcpy(packed, text ? text : "", n);
    std::memset(packed + n, ' ', 40 - n);
    // The field is rewritten, and a call requested, only when the padded text differs.
    if (std::memcmp(field, packed, 40) != 0) {
        std::memcpy(field, packed, 40);
        m_bCallNeeded = true;
    }
    return m_bCallNeeded;
}

// ---- equation objects -------------------------------------------------------------------

ZQ_ProcedureEquationType::ZQ_ProcedureEquationType(ZQ_ProcedureType* procedure, int ordinal, int statementId,
                                                   ZQ_Containable* host, const char* baseName, int eqIndex,
                                                   int flag, const char* suffix)
    : m_procedure(procedure),
      m_ordinal(ordinal),
      m_statementId(statementId),
      m_host(host),
      m_eqIndex(eqIndex),
      m_flag(flag),
      m_name(std::string(baseName ? baseName : "") + (suffix ? suffix : "")) {
    // Each equation holds a reference on its procedure, which the destructor drops.
    if (m_procedure) m_procedure->AddRef();
}

ZQ_ProcedureEquationType::~ZQ_ProcedureEquationType() {
    if (m_procedure) m_procedure->Release();
}
