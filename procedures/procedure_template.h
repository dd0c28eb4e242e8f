/*
 * Builds a procedure in two passes over the same argument calls. The sizing pass lays out word
 * offsets, dimension sizes and element counts, EndConstruction fixes storage, and the storing pass
 * fills the element list, with inputs first and outputs after all bound inputs. At evaluation
 * CallRoutine repacks every input into the work array and calls the routine only when a packed
 * value changed or the call type demands it, then checks its failure flag. EvaluateResiduals takes
 * each output element minus the routine's value. EvaluateJacobian gives rows of one plus a column
 * per solver input, from a cache or from finite differences, and the ZQ_PROC_ macros turn a row
 * into a final class over the template.
 */
#pragma once
// The procedure template: binds an external routine's arguments to model variables and
// constants, lays them out in a work array, calls the routine when an input changed, checks
// its failure flag, writes changed inputs back, and gives the residuals, derivative rows and
// equations of the procedure. Every procedure class is this template plus one table row.
//
// A procedure object is never evaluated from two threads at once.

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eqxcore/procedure.h"
#include "eqxcore/routine_loader.h"
#include "types/api.h"

// One routine argument: its name (the member the first user binds), number of dimensions,
// value kind (2, 3 integer; 4 real; 5 text) and write-back flag (inputs only; -1 for outputs).
struct ZQ_ProcArgument {
    const char* name;
    int dims;
    // Kinds 2 and 3 are both packed and written back as 64-bit integers, 4 as a double and 5 as
    // text. PackInputs passes over any other kind without packing it.
    int kind;
    // 1 asks for write-back, 0 does not, and -1 marks an output. checkTable requires a value of 0
    // or more on exactly the first nIn entries.
    int writeBack;
};

namespace zq_args {
constexpr int kInteger = 2;
constexpr int kInteger3 = 3;
constexpr int kReal = 4;
constexpr int kText = 5;
constexpr ZQ_ProcArgument in(const char* name, int dims, int kind, int writeBack) { return {name, dims, kind, writeBack}; }
// An output carries write-back -1 and defaults to a real value.
constexpr ZQ_ProcArgument out(const char* name, int dims, int kind = kReal) { return {name, dims, kind, -1}; }
}  // namespace zq_args

// Status of a procedure whose binding left the argument tables (too many arguments,
// dimensions or elements, or a missing element): it never calls its routine.
constexpr int ZQ_kBadBinding = -7;

// T is the class row itself, read for its argument table, names and hooks. nDims is the sum of
// dims over that table. level is passed to EnsureCompatibleDLLLoaded and chooses the routine form.
template <class T, int nIn, int nOut, int nDims, class Base, int level>
class ZQ_ProcedureTemplate : public Base, public ZQ_DynamicProcExtensions {
    static_assert(nIn >= 0 && nOut >= 1 && nDims >= 0);
    // Level 4 calls the 16-argument routine with explicit derivative row and column lists; levels
    // 1 and 2 call the 14-argument one.
    static_assert(level == 1 || level == 2 || level == 4);

public:
    static constexpr int N = nIn + nOut;
    // Just under the largest double. A finite-difference entry whose quotient would exceed it in
    // size is set to plus or minus this value instead.
    static constexpr double kClamp = 1.79769313486231e308;
    // Flags for the trial values handed to default-assignment elements, used in write-back and in
    // finite-difference moves.
    static constexpr unsigned kTrialFlags = 0x3E000000u;

    ZQ_ProcedureTemplate() { this->m_bModeFlag = false; }
    ~ZQ_ProcedureTemplate() override {
        MyFree(m_pSavedOutputs);
        MyFree(m_pDerivRows);
        MyFree(m_pDerivCols);
    }

    // ---- argument table ----
    static constexpr int NumberOfInputs() { return nIn; }
    static constexpr int NumberOfArguments() { return N; }
    static constexpr int ArgumentDimensions(int i) { return T::kArguments[i].dims; }
    static constexpr int ArgumentKind(int i) { return T::kArguments[i].kind; }
    static constexpr bool WriteBackFlag(int i) { return T::kArguments[i].writeBack == 1; }
    // Compile-time check run by each row's constructor. The table must have exactly N entries, the
    // inputs and only the inputs must come first with write-back 0 or more, and the dims must add
    // up to nDims. For the polymer density row, Y and SFLOWC give 1 + 1 = 2.
    static constexpr bool checkTable() {
        int dims = 0;
        for (int i = 0; i < N; ++i) {
            dims += T::kArguments[i].dims;
            if ((i < nIn) != (T::kArguments[i].writeBack >= 0)) return false;
        }
        return dims == nDims && sizeof(T::kArguments) / sizeof(T::kArguments[0]) == static_cast<std::size_t>(N);
    }

    bool IsBoundArgument(int i) const { return m_abBound[i]; }
    long long* ArgumentOffsetAddress(int i) { return &m_aOffsets[i]; }
    // Stored offsets include LanguageBaseIndex because the routine reads them raw through
    // ArgumentOffsetAddress. Subtracting it gives the word index into m_pWork.
    long long ArgumentOffset(int i) const { return m_aOffsets[i] - this->LanguageBaseIndex(); }
    void SetArgumentOffset(int words) { m_aOffsets[m_iArg] = words + this->LanguageBaseIndex(); }
    int ConstantInteger(int i) const { return m_aConstants[i].Integer(); }
    double ConstantReal(int i) const { return m_aConstants[i].Real(); }
    const char* ConstantString(int i) const { return m_aConstants[i].String(); }

    const char* Name() const override { return T::kClassName; }
    const char* RoutineName() const override { return T::kRoutine; }
    const char* RoutineLibrary() const override { return T::kLibrary; }

    // Read access for tests and dumps.
    const long long* dimensionList() const { return m_aDims; }
    int dimensionEntries() const { return m_nDimEntries; }
    int firstOutputDimension() const { return m_iFirstOutputDim; }
    int words() const { return m_nWords; }
    bool derivativesStale() const { return m_bDerivativesStale; }
    bool bindingFailed() const { return m_bBadBinding; }

    // ---- binding ----
    bool BeginArgument(bool bound) {
        // Once all N arguments are open, a further one marks the binding bad instead of
        // overrunning the per-argument arrays.
        if (m_iArg + 1 >= N) {
            m_bBadBinding = true;
            return false;
        }
        int i = ++m_iArg;
        m_abBound[i] = bound;
        // The storing pass only records whether the argument is bound; offsets and sizes stay as
        // the sizing pass laid them out.
        if (!m_bSizing) return true;
        SetArgumentOffset(m_nWords);
        m_nDimsPending = ArgumentDimensions(i);
        // A scalar takes whole 8-byte words, so a 4-byte kind rounds up to (4 + 7) / 8 = 1 word.
        // An array starts an element product of 1 and adds its words only when its last dimension
        // arrives.
        if (m_nDimsPending == 0) m_nWords += (Base::TypeSize(ArgumentKind(i)) + 7) / 8;
        else m_nArgElements = 1;
        // Records where the output dimension sizes begin. In the polymer density row, Y and SFLOWC
        // fill entries 0 and 1, so the outputs start at 2 and the scalar RHO points at the spare
        // entry.
        if (i == nIn) m_iFirstOutputDim = m_nDimEntries;
        return true;
    }

    void BeginArrayArgument() override { BeginArgument(true); }
    // A scalar variable argument: opens the argument and adds its single element in one step.
    void AddArgument(ZQ_VarParam* element) override {
        if (BeginArgument(true)) AddElement(element);
    }
    // Constants open an unbound argument whose value PackInputs reads from m_aConstants instead of
    // from an element.
    void AddArgument(double value) override { addConstant(value); }
    void AddArgument(ZQ_IntegerSetIter& it) override { addConstant(it.Integer()); }
    void AddArgument(int value) override { addConstant(value); }
    void AddArgument(ZQ_StringSetIter& it) override { addConstant(it.String()); }
    void AddArgument(const char* text) override { addConstant(text); }

    // Each size is appended to m_aDims in argument order. When the argument's last dimension
    // arrives, its words are added: n elements of an s-byte kind take (n * s + 7) / 8 words, plus
    // one byte per element for text outside Fortran. Five 8-byte reals take 5 words.
    void SetDimension(int size) override {
        if (!m_bSizing) return;
        // Rejects a size beyond the nDims the table allows, a size given before any argument, or a
        // size for an argument with no dimension left to set.
        if (static_cast<unsigned>(m_nDimEntries) >= static_cast<unsigned>(nDims) || m_iArg < 0 || m_nDimsPending <= 0) {
            m_bBadBinding = true;
            return;
        }
        m_aDims[m_nDimEntries++] = size;
        if (m_nDimsPending-- != 0) m_nArgElements *= size;
        if (m_nDimsPending <= 0) {
            long long s = Base::TypeSize(ArgumentKind(m_iArg));
            if (!this->IsFortran() && ArgumentKind(m_iArg) == zq_args::kText) m_nWords += static_cast<int>(m_nArgElements);
            m_nWords += static_cast<int>((m_nArgElements * s + 7) / 8);
        }
    }

    // Input elements are counted in both passes, but solver variables among them are counted only
    // while sizing, which fixes the derivative columns. The storing pass puts inputs at the front
    // of m_ppElements and outputs from m_nSizedBound onward, refusing any index past the sized
    // counts. A null element marks the binding bad but is still counted.
    void AddElement(ZQ_VarParam* v) override {
        if (!v || m_iArg < 0) m_bBadBinding = true;
        if (m_iArg < nIn) {
            if (m_bSizing) {
                if (v && v->IsSolverVariable()) ++this->m_nSolverInputs;
            } else if (this->m_ppElements && this->m_nBoundInputs < m_nSizedBound) {
                this->m_ppElements[this->m_nBoundInputs] = v;
            } else {
                m_bBadBinding = true;
            }
            ++this->m_nBoundInputs;
            ++this->m_nInputElements;
        } else {
            if (!m_bSizing) {
                if (this->m_ppElements && this->m_nOutputElements < m_nSizedOutputs)
                    this->m_ppElements[m_nSizedBound + this->m_nOutputElements] = v;
                else
                    m_bBadBinding = true;
            }
            ++this->m_nOutputElements;
        }
    }

    // Ends the sizing pass; later calls do nothing. The derivative hook runs before
    // FinalizeConstruction, which gets the input words (the first output's offset) and the total;
    // a bad binding passes the total for both. The result is kept in m_storage and, when negative,
    // stops every call. The counts become the storing pass's limits and are reset so that pass
    // recounts from zero.
    void EndConstruction() override {
        if (!m_bSizing) return;
        if (m_iArg != N - 1 || m_nDimsPending > 0) m_bBadBinding = true;  // arguments or sizes missing
        static_cast<T*>(this)->CreateDerivatives();
        const int inputWords = m_bBadBinding ? m_nWords : static_cast<int>(ArgumentOffset(nIn));
        m_storage = this->FinalizeConstruction(inputWords, m_nWords);
        m_nSizedBound = this->m_nBoundInputs;
        m_nSizedOutputs = this->m_nOutputElements;
        this->m_nInputElements = 0;
        this->m_nOutputElements = 0;
        this->m_nBoundInputs = 0;
        m_iArg = -1;
        m_bSizing = false;
    }

    // ---- procedure equations ----
    long long CountEquations(ZQ_StructureTypeEx* host, int group, int& n) override { return count(host, group, n); }
    long long CountEquations(ZQ_ModelTypeEx* host, int group, int& n) override { return count(host, group, n); }
    void CreateEquations(int group, int statementId, long long*& rows, long long*& cols, int& n,
                         ZQ_StructureTypeEx* host, const char* baseName, int flag) override {
        create(group, statementId, rows, cols, n, host, baseName, flag);
    }
    void CreateEquations(int group, int statementId, long long*& rows, long long*& cols, int& n, ZQ_ModelTypeEx* host,
                         const char* baseName, int flag) override {
        create(group, statementId, rows, cols, n, host, baseName, flag);
    }

    // ---- routine call ----
    int CallRoutine(int callType, bool flag) {
        if (m_bBadBinding) return ZQ_kBadBinding;
        if (m_storage < 0 || !this->m_pWork) return Base::kNoStorage;
        // Types 0 and 3 are value calls, 1 is the precall and 2 the postcall. The precall is
        // skipped if the last call was a precall, and the postcall if the last was a postcall or a
        // failure. Any other type always calls.
        switch (callType) {
            case 0:
            case 3:
                // Sent to the routine as 4 when the class returns its own derivatives, else as 0,
                // so a Jacobian call becomes a plain value call for the other classes.
                callType = T::ReturnsDerivatives() ? 4 : 0;
                // A value call is skipped only when the last call had the same type, the class
                // does not always call, and it has inputs. Even then, PackInputs below sets
                // m_bCallNeeded as soon as a packed input differs from the work array.
                this->m_bCallNeeded =
                    !(this->LastCall(static_cast<ZQ_ProcedureType::CallType>(callType)) && !T::AlwaysCall() && nIn > 0);
                break;
            case 1:
                if (this->LastCall(ZQ_ProcedureType::CallPre)) return 0;
                // The precall starts from a zeroed derivative buffer.
                if (this->m_pRoutineDerivatives)
                    std::memset(this->m_pRoutineDerivatives, 0,
                                static_cast<std::size_t>(this->m_nRoutineDerivatives) * sizeof(double));
                this->m_bCallNeeded = true;
                break;
            case 2:
                if (this->LastCall(ZQ_ProcedureType::CallPost) || this->LastCall(ZQ_ProcedureType::CallFailed)) return 0;
                this->m_bCallNeeded = true;
                break;
            default:
                this->m_bCallNeeded = true;
                break;
        }
        // Packing runs even when a call is already needed, so the work array always holds the
        // current inputs the routine will read.
        PackInputs();
        if (!this->m_bCallNeeded) return 0;
        // Any actual call makes the cached derivatives stale. Only a finite-difference pass in
        // which every column got an answer clears this flag.
        m_bDerivativesStale = true;
        // Fills the output words from the output elements' current values, continuing from
        // wherever PackInputs left the element cursor.
        if (static_cast<const T*>(this)->PresetOutputs()) PresetOutputValues();

        // Starts nonzero, so a routine that never sets it leaves 1 for CheckIFailAndOutputs to
        // judge.
        long long fail = 1;
        long long callType64 = callType;
        long long routineInt64 = this->m_routineInt;
        int r = this->EnsureCompatibleDLLLoaded(level);
        if (r < 0) return r;
        // A loaded library may still give no address: such a routine is never called.
        ZQ_Routine14 routine14 = nullptr;
        ZQ_Routine16 routine16 = nullptr;
        if constexpr (level == 4) routine16 = ZQ_ProcedureType::GetProcedure13Address(this->m_pRoutine);
        else routine14 = ZQ_ProcedureType::GetProcedureAddress(this->m_pRoutine);
        if (!routine14 && !routine16) return Base::kRoutineMissing;
        // The 16-argument form names every derivative entry's row and column: a routine
        // called without those lists would write derivatives nobody can place.
        if constexpr (level == 4) {
            // The pattern lists are built on the first level-4 call that needs them and kept until
            // destruction.
            if (!m_pDerivRows && this->m_nRoutineDerivatives != 0 && !buildPatternLists()) return Base::kNoStorage;
        }

        ZQ_COMPONENTLISTNAME* list = this->ComponentListName();
        // The component list brackets the call on both sides, and EndPropertiesCall runs whatever
        // the routine reports.
        if (list) list->BeginPropertiesCall();
        double* work = this->m_pWork;
        // Output dimension sizes start at the m_aDims entry that BeginArgument recorded during
        // sizing.
        long long* outDims = &m_aDims[m_iFirstOutputDim];
        if constexpr (level == 4) {
            long long scratch;
            // The work array is passed twice because inputs and outputs share it. The two offset
            // lists, starting at argument 0 and at argument nIn, keep the regions apart.
            routine16(
                &callType64, work, m_aDims, work, outDims, ArgumentOffsetAddress(0), ArgumentOffsetAddress(nIn),
                &this->m_routineLong, this->m_pRoutineReals, &routineInt64, &this->m_nRoutineDerivatives, m_pDerivRows,
                m_pDerivCols, &scratch, this->m_pRoutineDerivatives, &fail);
        } else {
            routine14(
                work, m_aDims, work, outDims, ArgumentOffsetAddress(0), ArgumentOffsetAddress(nIn), &fail,
                &this->m_routineLong, this->m_pRoutineReals, &routineInt64, this->m_pRoutineDerivatives,
                &this->m_nOutputElements, &this->m_nInputElements, &callType64);
        }
        ZQ_ProcedureType::countRoutineCall();
        if (list) list->EndPropertiesCall();

        // A negative result from the failure check returns before any write-back or derivative
        // negation.
        r = this->CheckIFailAndOutputs(fail, static_cast<ZQ_ProcedureType::CallType>(callType), flag);
        if (r < 0) return r;
        if (this->LastCall(ZQ_ProcedureType::CallResidual) || this->LastCall(ZQ_ProcedureType::CallValuesAndDerivatives)) {
            if (T::PostsetInputs()) WriteBackInputs();
            // Each residual is the output element minus the routine's value, so its derivative is
            // the negative of the routine's. NegateDerivatives passes this to
            // HandleDerivatives(true), just as finite differences store -d / h.
            if (this->LastCall(ZQ_ProcedureType::CallValuesAndDerivatives)) static_cast<T*>(this)->NegateDerivatives();
        }
        return r;
    }

    // Walks the inputs in table order from the start of the element list and of m_aDims. Bound
    // values come from elements and the rest from m_aConstants. Each helper advances m_iArg, which
    // ends at nIn, and sets m_bCallNeeded on any change.
    void PackInputs() {
        m_nDimEntries = 0;
        m_iArg = 0;
        this->m_ppElementCursor = this->m_ppElements;
        while (m_iArg < nIn) {
            switch (ArgumentKind(m_iArg)) {
                case 2:
                case 3:
                    if (IsBoundArgument(m_iArg)) PackBoundInteger();
                    else PackIntegerValue(ConstantInteger(m_iArg));
                    break;
                case 4:
                    if (IsBoundArgument(m_iArg)) PackBoundReal();
                    else PackRealValue(ConstantReal(m_iArg));
                    break;
                case 5:
                    if (IsBoundArgument(m_iArg)) PackBoundString();
                    else PackStringValue(ConstantString(m_iArg));
                    break;
                default:
                    ++m_iArg;
                    break;
            }
        }
    }

    // Integers are stored as 64-bit words. The flag returned accumulates over the whole pack, not
    // only this value.
    bool PackIntegerValue(int v) {
        long long* w = reinterpret_cast<long long*>(this->m_pWork + ArgumentOffset(m_iArg++));
        if (*w != static_cast<long long>(v)) {
            *w = v;
            this->m_bCallNeeded = true;
        }
        return this->m_bCallNeeded;
    }
    bool PackRealValue(double x) {
        double* w = this->m_pWork + ArgumentOffset(m_iArg++);
        // Written as a negated equality so that a NaN input always counts as changed, since NaN
        // never equals itself.
        if (!(*w == x)) {
            *w = x;
            this->m_bCallNeeded = true;
        }
        return this->m_bCallNeeded;
    }
    bool PackStringValue(const char* text) {
        return this->PackStr(reinterpret_cast<char*>(this->m_pWork + ArgumentOffset(m_iArg++)), text);
    }
    // A scalar takes the next element from the cursor. An array passes its dimension sizes,
    // starting at the current m_aDims entry, to PackIntegerArray and then moves past them. The
    // real and text forms below follow the same pattern.
    bool PackBoundInteger() {
        int d = ArgumentDimensions(m_iArg);
        if (d == 0) return PackIntegerValue((*this->m_ppElementCursor++)->Integer());
        int i = m_iArg++;
        this->PackIntegerArray(reinterpret_cast<long long*>(this->m_pWork + ArgumentOffset(i)), d, &m_aDims[m_nDimEntries]);
        m_nDimEntries += d;
        return this->m_bCallNeeded;
    }
    bool PackBoundReal() {
        int d = ArgumentDimensions(m_iArg);
        if (d == 0) return PackRealValue((*this->m_ppElementCursor++)->Real());
        int i = m_iArg++;
        this->PackRealArray(this->m_pWork + ArgumentOffset(i), d, &m_aDims[m_nDimEntries]);
        m_nDimEntries += d;
        return this->m_bCallNeeded;
    }
    bool PackBoundString() {
        int d = ArgumentDimensions(m_iArg);
        if (d == 0) return PackStringValue((*this->m_ppElementCursor++)->String());
        int i = m_iArg++;
        this->PackStringArray(reinterpret_cast<char*>(this->m_pWork + ArgumentOffset(i)), d, &m_aDims[m_nDimEntries]);
        m_nDimEntries += d;
        return this->m_bCallNeeded;
    }

    void PresetOutputValues() {
        double* out = this->m_pWork + ArgumentOffset(nIn);
        // Reads m_nOutputWords elements, each as a real.
        for (int k = 0; k < this->m_nOutputWords; ++k) out[k] = (*this->m_ppElementCursor++)->Real();
    }

    // ---- write-back ----
    void WriteBackInputs() {
        // Copies input values that the routine changed in the work array back into bound solver
        // variables whose argument has write-back 1. Every bound argument still advances the
        // element cursor and dimension index by its element count, so skipped arguments keep later
        // ones aligned. Constants have no elements and are passed over.
        m_nDimEntries = 0;
        this->m_ppElementCursor = this->m_ppElements;
        ZQ_Value value(0.0, kTrialFlags);
        ZQ_IncrementalUpdate* controller = this->UpdateController();
        // Default-assignment elements take the value through Assign with the trial flags; others
        // get SetCurrentValue. The update controller, if present, is told of each change.
        auto write = [&](ZQ_VarParam* e, auto x) {
            if (e->IsDefaultAssignment()) {
                value.ResetValue(x);
                e->Assign(&value);
            } else {
                e->SetCurrentValue(x);
            }
            if (controller) controller->VariableChanged(e, 0);
        };
        for (m_iArg = 0; m_iArg < nIn; ++m_iArg) {
            int i = m_iArg;
            if (!IsBoundArgument(i)) continue;
            long long n = takeCount(i);
            if (!WriteBackFlag(i)) {
                this->m_ppElementCursor += n;
                continue;
            }
            const int kind = ArgumentKind(i);
            char* region = reinterpret_cast<char*>(this->m_pWork + ArgumentOffset(i));
            for (long long k = 0; k < n; ++k) {
                ZQ_VarParam* e = *this->m_ppElementCursor++;
                if (kind == 2 || kind == 3) {
                    long long w;
                    std::memcpy(&w, region + 8 * k, sizeof w);
                    // Only solver variables whose value differs are written, so an unchanged input
                    // causes no assignment and no controller notice.
                    if (e->IsSolverVariable() && static_cast<long long>(e->Integer()) != w) write(e, static_cast<double>(w));
                } else if (kind == 4) {
                    double w;
                    std::memcpy(&w, region + 8 * k, sizeof w);
                    if (e->IsSolverVariable() && !(e->Real() == w)) write(e, w);
                } else if (kind == 5) {
                    // Text sits in 40-byte slots, and trailing blanks and NULs are cut. "AB"
                    // followed by 38 blanks becomes "AB", and an all-blank slot is never written.
                    char text[41];
                    std::memcpy(text, region + 40 * k, 40);
                    text[40] = '\0';
                    for (int c = 39; c >= 0 && (text[c] == ' ' || text[c] == '\0'); --c) text[c] = '\0';
                    if (text[0] == '\0') continue;
                    const char* old = e->String();
                    // Written only when the element's current string is non-null and differs.
                    if (e->IsSolverVariable() && old && std::strcmp(old, text) != 0) write(e, static_cast<const char*>(text));
                }
            }
        }
        m_nDimEntries = 0;
        m_iArg = 0;
    }

    // ---- residuals and derivatives ----
    int EvaluateResiduals(double* values, int& position) override {
        // On failure the n positions are skipped without being written, so later procedures still
        // land in their own slots.
        const int n = this->m_nOutputWords;
        int r = CallRoutine(0, true);
        if (r < 0) {
            position += n;
            return r;
        }
        const double* out = this->m_pWork + ArgumentOffset(nIn);
        // Outputs follow the bound inputs, whose count after the storing pass matches the sized
        // one.
        ZQ_VarParam* const* outputs = this->m_ppElements + this->m_nBoundInputs;
        // An output element at 3.0 against a routine value of 2.5 gives a residual of 0.5.
        for (int k = 0; k < n; ++k) values[position++] = outputs[k]->Real() - out[k];
        return r;
    }

    // Writes one row per output word, each as long as the solver inputs plus one: 1.0 for the
    // output, then one derivative per solver input. Two outputs and three solver inputs take 2 * 4
    // = 8 positions. Own derivatives, a failed call or fresh derivatives are all read from
    // m_pDerivativeCache; otherwise finite differences run.
    int EvaluateJacobian(double* values, int& position) override {
        if (!this->EnsureDerivativeCache()) {
            position += this->m_nOutputWords * (this->m_nSolverInputs + 1);
            return Base::kNoStorage;
        }
        int r = CallRoutine(3, true);
        if (r < 0 || T::ReturnsDerivatives() || !m_bDerivativesStale) {
            rowsFromCache(values, position);
            return r;
        }
        return finiteDifferences(values, position, r);
    }

    // Constants appear as their literal text, quoted for text. Bound elements appear by path, with
    // ? for a null. Outputs follow by path.
    void DescribeArguments(std::vector<std::string>& inputs, std::vector<std::string>& outputs) const override {
        if (!this->m_ppElements) return;
        ZQ_VarParam* const* e = this->m_ppElements;
        int dimIndex = 0;
        for (int i = 0; i < nIn; ++i) {
            if (!m_abBound[i]) {
                const ConstProcValue& c = m_aConstants[i];
                std::string text;
                if (c.kind() == 5) {
                    text = "\"";
                    text += c.String();
                    text += '"';
                } else {
                    text = c.kind() == 4 ? eqx::formatReal(c.Real()) : std::to_string(c.Integer());
                }
                inputs.push_back(std::move(text));
                continue;
            }
            long long n = 1;
            for (int d = 0; d < ArgumentDimensions(i); ++d) n *= m_aDims[dimIndex++];
            for (long long k = 0; k < n; ++k, ++e) inputs.push_back(*e ? (*e)->path() : "?");
        }
        for (long long k = 0; k < this->m_nOutputElements; ++k, ++e) outputs.push_back(*e ? (*e)->path() : "?");
    }

protected:
    // The columns of a derivative row: the input elements that are solver variables, in
    // element-list order, never more than were counted when the object was sized.
    template <class F>
    void forEachInputEntry(F&& f) const {
        ZQ_VarParam* const* e = this->m_ppElements;
        int dimIndex = 0;
        // entry indexes the derivative cache and counts every input element, constants included;
        // column counts only solver variables. With T a constant, P bound but not a solver
        // variable, and Y holding two solver variables, Y's elements have entries 2 and 3 and
        // columns 0 and 1.
        int column = 0;
        long long entry = 0;
        for (int i = 0; i < nIn; ++i) {
            if (!m_abBound[i]) {
                ++entry;  // a constant has a cache entry but no column
                continue;
            }
            long long n = 1;
            for (int d = 0; d < ArgumentDimensions(i); ++d) n *= m_aDims[dimIndex++];
            for (long long k = 0; k < n; ++k, ++e, ++entry) {
                // Stops adding columns once the sizing-pass count of solver inputs is reached.
                if (column < this->m_nSolverInputs && *e && (*e)->IsSolverVariable()) f(*e, entry, column++);
            }
        }
    }

private:
    // A constant counts as one input element, matching the one cache entry that forEachInputEntry
    // gives it.
    template <class V>
    void addConstant(V v) {
        if (!BeginArgument(false)) return;
        ++this->m_nInputElements;
        m_aConstants[m_iArg] = v;
    }

    // The element count of argument i as the product of its sizes, advancing the dimension index.
    // A scalar gives 1.
    long long takeCount(int i) {
        long long n = 1;
        for (int d = 0; d < ArgumentDimensions(i); ++d) n *= m_aDims[m_nDimEntries++];
        return n;
    }

    // Adds one equation per output element. The return is the term count: each row has the output
    // plus one term per solver input, so one output with three solver inputs gives 4.
    long long count(ZQ_ModelType* host, int group, int& n) {
        if (host) host->SetGroupLimits(group);
        n += static_cast<int>(this->m_nOutputElements);
        return this->m_nOutputElements * (this->m_nSolverInputs + 1);
    }

    // Adds one equation per output element, suffixed [k] for scalar output argument k or [k_l] for
    // element l of an array one, so element 3 of the second output is [2_3]. Each equation's terms
    // are its output element, then the solver-input columns in forEachInputEntry order, matching
    // the Jacobian rows. With no outputs, no elements or a bad binding, only a null procedure call
    // is added.
    void create(int group, int statementId, long long*& rows, long long*& cols, int& n, ZQ_ModelType* host,
                const char* baseName, int flag) {
        if (!host) return;
        if (this->m_nOutputElements == 0 || !this->m_ppElements || m_bBadBinding) {
            host->AddProcCall(nullptr, group);
            return;
        }
        char suffix[1024];
        int ordinal = 1;
        int dimIndex = m_iFirstOutputDim;
        ZQ_VarParam* const* output = this->m_ppElements + this->m_nBoundInputs;
        for (int i = nIn; i < N; ++i) {
            const int k = i - nIn + 1;
            const int d = ArgumentDimensions(i);
            long long count = 1;
            for (int j = 0; j < d; ++j) count *= m_aDims[dimIndex++];
            for (long long l = 1; l <= count; ++l) {
                if (d == 0) std::snprintf(suffix, sizeof suffix, "[%d]", k);
                else std::snprintf(suffix, sizeof suffix, "[%d_%" PRId64 "]", k, static_cast<std::int64_t>(l));
                auto* eq = new ZQ_ProcedureEquationType(this, ordinal, statementId, host, baseName, n, flag, suffix);
                if (!eq) return;  // the framework's count check reports the shortfall
                host->AddEquation(eq, n, group);
                // q is one below n as AddEquation leaves it, and it serves as the row of the
                // expression and of every term.
                const int q = n - 1;
                host->AddProcExpression(this, ordinal, q, baseName);
                ++ordinal;
                ZQ_VarParam* out = *output++;
                if (out) host->AddTerm(out, rows, cols, q);
                forEachInputEntry([&](ZQ_VarParam* e, long long, int) { host->AddTerm(e, rows, cols, q); });
            }
        }
        host->AddProcCall(this, group);
    }

    // False, with neither list kept, when the heap cannot supply both.
    bool buildPatternLists() {
        const long long nOutEl = this->m_nOutputElements;
        const long long nInEl = this->m_nInputElements;
        const long long filled = nOutEl * nInEl;
        // The lists are as long as the larger of the full product and the routine's declared
        // count, and any surplus pairs stay 0.
        const long long size = filled > this->m_nRoutineDerivatives ? filled : this->m_nRoutineDerivatives;
        m_pDerivRows = static_cast<long long*>(MyAllocate(static_cast<std::size_t>(size) * sizeof(long long)));
        m_pDerivCols = static_cast<long long*>(MyAllocate(static_cast<std::size_t>(size) * sizeof(long long)));
        if (!m_pDerivRows || !m_pDerivCols) {
            MyFree(m_pDerivRows);
            MyFree(m_pDerivCols);
            m_pDerivRows = m_pDerivCols = nullptr;
            return false;
        }
        // Fills one-based (output, input element) pairs in output-major order. One output and
        // three input elements give rows 1, 1, 1 and columns 1, 2, 3.
        long long j = 0;
        for (long long o = 1; o <= nOutEl; ++o)
            for (long long i = 1; i <= nInEl; ++i, ++j) {
                m_pDerivRows[j] = o;
                m_pDerivCols[j] = i;
            }
        for (; j < size; ++j) m_pDerivRows[j] = m_pDerivCols[j] = 0;
        return true;
    }

    // The cache holds m_nInputElements entries per output, at k * nInEl + entry. Solver-input
    // columns read their entry, the output's own column holds 1.0, and everything else stays 0.0.
    void rowsFromCache(double* values, int& position) {
        const int n = this->m_nOutputWords;
        const int rowLength = this->m_nSolverInputs + 1;
        const double* cache = this->m_pDerivativeCache;
        const long long nInEl = this->m_nInputElements;
        for (int k = 0; k < n; ++k) {
            double* row = values + position + static_cast<long long>(k) * rowLength;
            row[0] = 1.0;
            for (int c = 1; c < rowLength; ++c) row[c] = 0.0;
            forEachInputEntry([&](ZQ_VarParam*, long long entry, int column) { row[1 + column] = cache[k * nInEl + entry]; });
        }
        position += n * rowLength;
    }

    // Where the usual step finds no answer, the steps tried after it get ten times shorter this
    // many times: down to 1e-4 of the usual step (1e-10 of the larger of 1 and the input's size),
    // where the quotient's rounding (2.2e-16 of the output over the step: 2.2e-6 relative)
    // grows to the truncation the usual step already accepts (1e-6 times the curvature).
    static constexpr int kShorterSteps = 4;

    // The routine's answer with input e moved from x to t; e holds x again after.
    int callMoved(ZQ_VarParam* e, double x, double t, ZQ_Value& trial) {
        if (e->IsDefaultAssignment()) {
            trial.ResetValue(t);
            e->Assign(&trial);
        } else {
            e->SetCurrentValue(t);
        }
        const int s = CallRoutine(0, true);
        // The element is restored with SetCurrentValue however it was moved. The work array keeps
        // the outputs of the moved call.
        e->SetCurrentValue(x);
        return s;
    }

    // Uses forward differences by default. The step is 1e-6 of the input when its size exceeds 1,
    // else 1e-6, so x = 250 steps 2.5e-4 and x = 0.3 steps 1e-6. The point's outputs are saved
    // first, and at the end they and the packed inputs are restored, so the work array matches the
    // point again.
    int finiteDifferences(double* values, int& position, int r) {
        const int n = this->m_nOutputWords;
        const int rowLength = this->m_nSolverInputs + 1;
        const long long nInEl = this->m_nInputElements;
        double* rows = values + position;
        double* out = this->m_pWork + ArgumentOffset(nIn);
        // Allocated once, for at least one word, and kept until destruction.
        if (!m_pSavedOutputs) m_pSavedOutputs = static_cast<double*>(MyAllocate(static_cast<std::size_t>(n > 0 ? n : 1) * sizeof(double)));
        if (!m_pSavedOutputs) {
            rowsFromCache(values, position);
            return Base::kNoStorage;
        }
        std::memcpy(m_pSavedOutputs, out, static_cast<std::size_t>(n) * sizeof(double));
        for (int k = 0; k < n; ++k) {
            rows[static_cast<long long>(k) * rowLength] = 1.0;
            for (int c = 1; c < rowLength; ++c) rows[static_cast<long long>(k) * rowLength + c] = 0.0;
        }

        ZQ_Value trial(0.0, kTrialFlags);
        ZQ_IncrementalUpdate* controller = this->UpdateController();
        bool columnFailed = false;
        std::string failedColumn;
        forEachInputEntry([&](ZQ_VarParam* e, long long, int column) {
            if (controller && !controller->IsColumnNeeded(e)) return;  // stays 0.0, no call
            const double x = e->Real();
            double h = std::fabs(x) > 1.0 ? 1e-6 * std::fabs(x) : 1e-6;
            const double upper = e->ZQ_UPPERValue();
            const double lower = e->ZQ_LOWERValue();
            double t = x + h;
            // A step past a bound goes the other way; if that also leaves the bounds, the step
            // moves to the farther bound. With x = 0.9999995 in [0, 1], x + 1e-6 exceeds 1, so t =
            // 0.9999985.
            if (t < lower || t > upper) {
                t = x - h;
                if (t < lower || t > upper) t = (upper - x >= x - lower) ? upper : lower;
            }
            // h is recomputed from t so the quotient uses the step actually taken.
            h = t - x;
            if (h == 0.0 || !std::isfinite(h)) return;  // no room to move: the column stays 0.0
            int s = callMoved(e, x, t, trial);
            if (s < 0) {
                // No answer at the usual step, as where the routine's answer jumps just beside the
                // point: the other side, then steps ten times shorter on this side and the other,
                // each within the bounds; the first step answered gives the column.
                const double side = h > 0.0 ? 1.0 : -1.0;
                double length = std::fabs(h);
                // Odd k tries the other side at the current length. Even k first shortens the
                // length tenfold and tries this side. The lengths run |h|, |h|/10, |h|/10 and so
                // on down to |h|/1e4 on the other side, nine tries at most.
                for (int k = 1; k <= 2 * kShorterSteps + 1 && s < 0; ++k) {
                    if (k % 2 == 0) length /= 10.0;
                    const double u = x + (k % 2 == 0 ? side : -side) * length;
                    if (u < lower || u > upper || u == x) continue;
                    const int answer = callMoved(e, x, u, trial);
                    if (answer >= 0) {
                        s = answer;
                        h = u - x;
                    }
                }
            }
            if (s < 0) {
                columnFailed = true;
                // Only the first failing column sets the status and the note. s is still the usual
                // step's failure and x + h the usual step here, because both change only when a
                // shorter step answers.
                if (r >= 0) {
                    r = s;  // the usual step's failure
                    failedColumn = noAnswerBeside(e, x, x + h);
                }
                return;  // the column stays 0.0 and the derivatives stay stale
            }
            for (int k = 0; k < n; ++k) {
                const double d = out[k] - m_pSavedOutputs[k];
                double entry;
                // For steps no longer than 1, a difference more than kClamp times the step would
                // overflow the quotient. The entry then takes kClamp with the sign of -d / h, so h
                // and d of the same sign give -kClamp.
                if (std::fabs(h) <= 1.0 && std::fabs(d) > std::fabs(h) * kClamp) entry = ((h < 0) == (d < 0)) ? -kClamp : kClamp;
                else entry = -d / h;
                rows[static_cast<long long>(k) * rowLength + 1 + column] = entry;
            }
        });

        // The rows go into the cache, with failed and skipped columns as 0.0, so later Jacobian
        // calls without a new routine call reuse them.
        double* cache = this->m_pDerivativeCache;
        for (int k = 0; k < n; ++k) {
            const double* row = rows + static_cast<long long>(k) * rowLength;
            forEachInputEntry([&](ZQ_VarParam*, long long entry, int column) { cache[k * nInEl + entry] = row[1 + column]; });
        }
        position += n * rowLength;
        // Each move left its own inputs and outputs in the work array. Repacking restores the
        // point's inputs, and the saved copy restores its outputs.
        PackInputs();
        std::memcpy(out, m_pSavedOutputs, static_cast<std::size_t>(n) * sizeof(double));
        // A failed column leaves the derivatives stale, so the next Jacobian call computes them
        // again.
        if (!columnFailed) m_bDerivativesStale = false;
        // The routine answered at the point: its failure is the first column's that had no
        // answer beside it, which the cause says.
        if (!failedColumn.empty()) {
            eqx::routines::clearFailureCause();
            eqx::routines::reportFailureCause(failedColumn);
        }
        return r;
    }

    // Why a column has no derivative: the routine answers at the point (e at x) but at no step
    // beside it (the usual one to `usual`, and the shorter ones), with the cause of the last.
    static std::string noAnswerBeside(const ZQ_VarParam* e, double x, double usual) {
        char values[96];
        std::snprintf(values, sizeof values, " at %.9g: the routine answers there, but at %.9g", x, usual);
        // Named by the element's path, else its Name, else "an input".
        std::string name = e->path().empty() ? e->Name() : e->path();
        if (name.empty()) name = "an input";
        std::string note =
            "no derivative by " + name + values + " and at every shorter step within its bounds it has none";
        // The cause appended is whatever the routine last reported, which comes from the last call
        // made.
        if (const std::string cause = eqx::routines::failureCause(); !cause.empty()) note += " (" + cause + ")";
        return note;
    }

protected:
    // Element product of the array argument being sized.
    int m_nArgElements = 0;
    // Dimensions the argument being sized still awaits.
    int m_nDimsPending = 0;
    int m_nDimEntries = 0;
    int m_iFirstOutputDim = 0;
    // One spare entry keeps the array non-empty when nDims is 0 and gives outDims a valid target
    // when the outputs have no dimensions.
    long long m_aDims[nDims + 1] = {};
    // Index of the argument being bound or packed; -1 before the first BeginArgument of each pass.
    int m_iArg = -1;
    int m_nWords = 0;
    // Per-argument word offsets into m_pWork, stored with LanguageBaseIndex added.
    long long m_aOffsets[N] = {};
    double* m_pSavedOutputs = nullptr;
    // True during the first binding pass, until EndConstruction.
    bool m_bSizing = true;
    bool m_abBound[N] = {};
    // Values of unbound arguments, indexed by argument.
    ConstProcValue m_aConstants[N];
    long long* m_pDerivRows = nullptr;
    long long* m_pDerivCols = nullptr;
    bool m_bDerivativesStale = true;

private:
    // Element counts of the sizing pass: the storing pass never stores past them.
    int m_nSizedBound = 0;
    long long m_nSizedOutputs = 0;
    // FinalizeConstruction's result; a negative value makes CallRoutine return kNoStorage.
    int m_storage = 0;
    // Never cleared once set. CallRoutine then returns ZQ_kBadBinding and create adds no
    // equations.
    bool m_bBadBinding = false;
};

// ---- class rows -------------------------------------------------------------------------
// A procedure class is its row: routine, library, template arguments, component list, mode,
// derivative variant, hooks and argument table.

//
// Each class is compiled once: its template base is declared here as instantiated elsewhere,
// and ZQ_PROC_INSTANTIATE(NAME) in exactly one source file instantiates it together with the
// class's key function (so its dispatch table lives in that object file too).
#define ZQ_PROC_CLASS(NAME, ROUTINE, LIBRARY, NIN, NOUT, NDIMS, LEVEL, MODE)                                  \
    class NAME;                                                                                              \
    extern template class VESSMOD_API ZQ_ProcedureTemplate<NAME, NIN, NOUT, NDIMS, ZQ_ProcedureType_F, LEVEL>; \
    class VESSMOD_API NAME final : public ZQ_ProcedureTemplate<NAME, NIN, NOUT, NDIMS, ZQ_ProcedureType_F, LEVEL> { \
    public:                                                                                                  \
        static constexpr int kInputs = NIN;                                                                  \
        static constexpr int kOutputs = NOUT;                                                                \
        static constexpr int kDimensions = NDIMS;                                                            \
        static constexpr int kLevel = LEVEL;                                                                 \
        ~NAME() override;                                                                                    \
        static constexpr const char* kClassName = #NAME;                                               \
        static constexpr const char* kRoutine = ROUTINE;                                               \
        static constexpr const char* kLibrary = LIBRARY;                                               \
        /* the mode value every caller passes to the constructor */                                    \
        static constexpr int kMode = MODE;

// Constructor taking the caller's component list, which brackets every routine call.
#define ZQ_PROC_WITH_COMPONENT_LIST(NAME)                                                        \
    NAME(bool counting, int mode, ZQ_COMPONENTLISTNAME* list) : m_pComponentList(list) {         \
        static_assert(checkTable(), "argument table does not match the template arguments");     \
        SetMode(counting, mode);                                                                 \
    }                                                                                            \
    ZQ_COMPONENTLISTNAME* ComponentListName() const override { return m_pComponentList; }        \
    ZQ_COMPONENTLISTNAME* m_pComponentList;

// Constructor for a row without a component list. Its static_assert turns a table that disagrees
// with the row's counts into a compile error.
#define ZQ_PROC_WITHOUT_COMPONENT_LIST(NAME)                                                 \
    NAME(bool counting, int mode) {                                                          \
        static_assert(checkTable(), "argument table does not match the template arguments"); \
        SetMode(counting, mode);                                                             \
    }

// The routine returns its own derivatives with every values call.
#define ZQ_PROC_OWN_DERIVATIVES                         \
    static bool ReturnsDerivatives() { return true; }   \
    void CreateDerivatives() { HandleDerivatives(false); } \
    void NegateDerivatives() { HandleDerivatives(true); }

// Routes the precall to CallRoutine type 1, which zeroes the routine's derivative buffer and is
// skipped when the last call was also a precall.
#define ZQ_PROC_PRECALL \
    int Precall(bool flag) override { return CallRoutine(1, flag); }
// Routes the postcall to CallRoutine type 2, which is skipped after a postcall or a failed call.
#define ZQ_PROC_POSTCALL \
    int Postcall(bool flag) override { return CallRoutine(2, flag); }
// Makes each actual call start with the output words holding the output elements' current values.
#define ZQ_PROC_PRESET_OUTPUTS \
    bool PresetOutputs() const { return true; }
// Turns on WriteBackInputs after residual and values-and-derivatives calls, for inputs bound with
// write-back 1.
#define ZQ_PROC_POSTSET_INPUTS \
    static bool PostsetInputs() { return true; }

// The table must list inputs before outputs and agree with NIN, NOUT and NDIMS, or the
// constructor's static_assert fails.
#define ZQ_PROC_ARGUMENTS(...) static constexpr ZQ_ProcArgument kArguments[] = {__VA_ARGS__};

// Closes the class body that ZQ_PROC_CLASS opened.
#define ZQ_PROC_END \
    }               \
    ;

// The one instantiation of a procedure class, in the source file that owns it.
#define ZQ_PROC_INSTANTIATE(NAME)                                                                         \
    NAME::~NAME() = default;                                                                             \
    template class ZQ_ProcedureTemplate<NAME, NAME::kInputs, NAME::kOutputs, NAME::kDimensions, \
                                        ZQ_ProcedureType_F, NAME::kLevel>;
