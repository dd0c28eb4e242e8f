#pragma once
// The framework side of external-routine procedures: the procedure base that every
// procedure class derives from, its binding interface, constant argument values, procedure
// equations, and the update controller that hears about written-back inputs.
//
// A procedure object is never evaluated from two threads at once: all its call state (work
// array, cursors, flags, derivative cache, last-call record) lives in the object and nothing
// is locked.

#include <cstdint>
#include <string>
#include <vector>

#include "eqxcore/export.h"
#include "eqxcore/heap.h"
#include "eqxcore/model.h"

class ZQ_ProcedureType;

// The two calling forms of external routines. Every argument is a pointer.
using ZQ_Routine14 = void (*)(double* work, long long* inDims, double* workOut, long long* outDims,
                              long long* inOffsets, long long* outOffsets, long long* fail,
                              long long* routineLong, double* routineReals, long long* routineInt,
                              double* derivatives, long long* nOutputElements,
                              long long* nInputElements, long long* callType);
using ZQ_Routine16 = void (*)(long long* callType, double* work, long long* inDims, double* workOut,
                              long long* outDims, long long* inOffsets, long long* outOffsets,
                              long long* routineLong, double* routineReals, long long* routineInt,
                              long long* nDerivatives, long long* derivRows, long long* derivCols,
                              long long* scratch, double* derivatives, long long* fail);

// A resolved routine: where it came from and its address (null is possible for a test fake
// installed without a function).
struct DLLFunction {
    std::string library;
    std::string routine;
    void (*address)() = nullptr;
};

// Hears about inputs that a routine wrote back, and decides which finite-difference columns
// are worth a routine call.
class EQX_API ZQ_IncrementalUpdate {
public:
    virtual ~ZQ_IncrementalUpdate();
    virtual void VariableChanged(ZQ_VarParam* element, int flag = 0);
    virtual bool IsColumnNeeded(ZQ_VarParam* element);
};

// The value of a constant routine argument. Texts are held inline (routine texts travel as
// 40-character fields, so nothing longer is ever passed on), which keeps binding off the heap.
class EQX_API ConstProcValue {
public:
    static constexpr int kTextSize = 40;

    ConstProcValue() = default;
    ConstProcValue& operator=(int v);
    ConstProcValue& operator=(double v);
    ConstProcValue& operator=(const char* text);

    int Integer() const;
    double Real() const;
    const char* String() const;
    int kind() const { return m_kind; }  // 0 unset, 2 integer, 4 real, 5 text

private:
    int m_kind = 0;
    int m_int = 0;
    double m_real = 0.0;
    char m_text[kTextSize + 1] = {};
};

class EQX_API ZQ_ProcedureType : public ZQ_PtrVectorObject {
public:
    enum CallType : int {
        CallFailed = -1,
        CallResidual = 0,
        CallPre = 1,
        CallPost = 2,
        CallDerivative = 3,
        CallValuesAndDerivatives = 4,
    };

    ZQ_ProcedureType() = default;
    ~ZQ_ProcedureType() override;

    // A new procedure holds one reference, its creator's (AddRef/Release of the base).
    virtual void Destroy();
    // The procedure class name, for dumps.
    virtual const char* Name() const { return "ZQ_Procedure"; }

    virtual const char* RoutineName() const = 0;
    virtual const char* RoutineLibrary() const = 0;
    virtual ZQ_COMPONENTLISTNAME* ComponentListName() const { return nullptr; }
    // Derivative rows of the procedure equations from the running position (pos += rows).
    virtual int EvaluateJacobian(double* values, int& position);
    // Residuals of the procedure equations from the running position (pos += outputs).
    virtual int EvaluateResiduals(double* values, int& position);
    virtual int Precall(bool flag);
    virtual int Postcall(bool flag);
    // Output element k (0-based), or null.
    virtual ZQ_VarParam* OutputVar(int k) const;

    // Texts of the bound inputs (element paths and constants) and outputs, for dumps.
    virtual void DescribeArguments(std::vector<std::string>& inputs, std::vector<std::string>& outputs) const;

    // ---- services for the procedure template ----
    void SetMode(bool counting, int mode);
    bool countingMode() const { return m_counting; }
    int modeValue() const { return m_mode; }

    // Allocates the work array, the element list and the routine arrays at their final sizes.
    // Returns 0, or negative when the heap could not supply them (the object then never calls).
    int FinalizeConstruction(int inputWords, int totalWords);
    static int TypeSize(int kind);

    static bool ReturnsDerivatives();
    static void CreateDerivatives() {}
    static void NegateDerivatives() {}
    static bool PostsetInputs();
    static bool AlwaysCall();
    bool PresetOutputs() const;

    bool LastCall(CallType t) const { return m_lastCall == static_cast<int>(t); }
    int CheckIFailAndOutputs(long long fail, CallType t, bool flag);
    int EnsureCompatibleDLLLoaded(int level);
    static ZQ_Routine14 GetProcedureAddress(const DLLFunction* f);
    static ZQ_Routine16 GetProcedure13Address(const DLLFunction* f);

    bool PackIntegerArray(long long* first, int nDims, const long long* dims);
    bool PackRealArray(double* first, int nDims, const long long* dims);

    ZQ_IncrementalUpdate* UpdateController() const;
    void SetUpdateController(ZQ_IncrementalUpdate* u) { m_update = u; }
    // The controller of procedures without their own (the solver's); null for none.
    static void SetDefaultUpdateController(ZQ_IncrementalUpdate* u);

    // The derivative cache: inputs x outputs doubles, zero-filled when created. Null when the
    // heap cannot supply it.
    double* EnsureDerivativeCache();
    // Negative (kNoStorage) while the derivatives of the last derivative call could not be
    // stored: the cache then holds none of that call's values, so no Jacobian may be read
    // from it. The next derivative call that stores its derivatives clears it.
    int derivativeStatus() const { return m_derivativeStatus; }

    // ---- status codes of the framework's checks ----
    static constexpr int kRoutineFailed = -1;
    static constexpr int kLibraryMissing = -2;
    static constexpr int kRoutineMissing = -3;
    static constexpr int kLevelUnsupported = -4;
    static constexpr int kNonFiniteOutput = -5;
    static constexpr int kNoStorage = -6;
    static constexpr int kLibraryUnloadable = -8;

    // ---- test switches (process-wide) ----
    static void SetTestSwitches(bool presetOutputs, bool postsetInputs, bool alwaysCall);
    // Routine calls made through this framework since start (all procedures).
    static long long routineCallCount();
    static void countRoutineCall();

    // Fields the procedure template reads and writes.
    double* m_pWork = nullptr;
    double* m_pDerivativeCache = nullptr;
    double* m_pRoutineDerivatives = nullptr;
    double* m_pRoutineReals = nullptr;
    std::int32_t m_routineInt = 0;
    long long m_nRoutineDerivatives = 0;
    DLLFunction* m_pRoutine = nullptr;
    long long m_routineLong = 0;
    std::int32_t m_nSolverInputs = 0;
    std::int32_t m_nBoundInputs = 0;
    std::int32_t m_nOutputWords = 0;
    long long m_nInputElements = 0;
    long long m_nOutputElements = 0;
    ZQ_VarParam** m_ppElements = nullptr;
    ZQ_VarParam** m_ppElementCursor = nullptr;
    bool m_bModeFlag = false;
    bool m_bCallNeeded = false;

protected:
    // Size of the input part of the work array, in words (set by finalisation).
    std::int32_t m_nInputWords = 0;
    int m_derivativeStatus = 0;

private:
    static constexpr int kNoCall = -1000;  // matches no call type, not even -1
    bool m_counting = false;
    int m_mode = 0;
    int m_lastCall = kNoCall;
    ZQ_IncrementalUpdate* m_update = nullptr;
};

class EQX_API ZQ_ProcedureType_F : public ZQ_ProcedureType {
public:
    bool IsFortran() const { return true; }
    int LanguageBaseIndex() const { return 1; }

    // false: sizes the routine derivative array (outputs x inputs, zero-filled) at the end of
    // sizing. true: stores the negated routine derivatives in the derivative cache.
    void HandleDerivatives(bool negate);

    bool PackStringArray(char* first, int nDims, const long long* dims);
    // Stores one text in a 40-character field, cut to 40 characters and padded with blanks.
    bool PackStr(char* field, const char* text);
};

// The binding interface the procedure template implements.
class ZQ_DynamicProcExtensions {
public:
    virtual void BeginArrayArgument() = 0;
    virtual void AddArgument(ZQ_VarParam* element) = 0;
    virtual void AddArgument(double value) = 0;
    virtual void AddArgument(ZQ_IntegerSetIter& it) = 0;
    virtual void AddArgument(int value) = 0;
    virtual void AddArgument(ZQ_StringSetIter& it) = 0;
    virtual void AddArgument(const char* text) = 0;
    virtual void EndConstruction() = 0;
    virtual long long CountEquations(ZQ_StructureTypeEx* host, int group, int& n) = 0;
    virtual long long CountEquations(ZQ_ModelTypeEx* host, int group, int& n) = 0;
    virtual void CreateEquations(int group, int statementId, long long*& rows, long long*& cols, int& n,
                                 ZQ_StructureTypeEx* host, const char* baseName, int flag) = 0;
    virtual void CreateEquations(int group, int statementId, long long*& rows, long long*& cols, int& n,
                                 ZQ_ModelTypeEx* host, const char* baseName, int flag) = 0;
    virtual void SetDimension(int size) = 0;
    virtual void AddElement(ZQ_VarParam* element) = 0;

protected:
    ~ZQ_DynamicProcExtensions() = default;
};

// One equation per output element of a procedure call: output element (ordinal) less the
// routine's value. Holds a reference to its procedure.
class EQX_API ZQ_ProcedureEquationType : public ZQ_EquationType {
public:
    ZQ_ProcedureEquationType(ZQ_ProcedureType* procedure, int ordinal, int statementId, ZQ_Containable* host,
                             const char* baseName, int eqIndex, int flag, const char* suffix);
    ~ZQ_ProcedureEquationType() override;

    const char* EquationName() const override { return m_name.c_str(); }
    ZQ_ProcedureType* procedure() const { return m_procedure; }
    int ordinal() const { return m_ordinal; }
    int statementId() const { return m_statementId; }
    ZQ_Containable* host() const { return m_host; }
    int eqIndex() const { return m_eqIndex; }
    int flag() const { return m_flag; }

private:
    ZQ_ProcedureType* m_procedure;
    int m_ordinal;
    int m_statementId;
    ZQ_Containable* m_host;
    int m_eqIndex;
    int m_flag;
    std::string m_name;
};
