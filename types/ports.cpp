#include "types/ports.h"

namespace {

// Assigns a ranked value the way every generated statement does; a missing target (a global
// that resolved to an object of another kind) is skipped rather than dereferenced.
void assign(ZQ_VarParamProp* target, double x, int second, int level, int statement) {
    if (target == nullptr) return;
    ZQ_Value v(x, second, level, statement);
    target->Assign(&v);
}

}  // namespace

// ---- ZQ_MAINPORT --------------------------------------------------------------------------

ZQ_MAINPORT::ZQ_MAINPORT(bool initialise, ZQ_Container* owner) : ZQ_GENERICPORT(false, owner), m_owner(owner) {
    if (initialise) RegisterProperties();
}

ZQ_MAINPORT::~ZQ_MAINPORT() = default;

void ZQ_MAINPORT::RegisterProperties() {
    Construct();
    ZQ_Container* o = registrant();
    F.AddProperty(o, "F", "Molar flow rate", ZQ_DIR_MEMBER, false);
    Z.AddProperty(o, "Z", "Mole fractions", ZQ_DIR_MEMBER, false);
    T.AddProperty(o, "T", "Temperature", ZQ_DIR_MEMBER, false);
    P.AddProperty(o, "P", "Pressure", ZQ_DIR_MEMBER, false);
    H.AddProperty(o, "H", "Molar enthalpy", ZQ_DIR_MEMBER, false);
}

void ZQ_MAINPORT::SetDims() {
    Z.SetDim(ComponentList);
    ZQ_GENERICPORT::SetDims();
}

bool ZQ_MAINPORT::ContainerDerivesFrom(const char* name) {
    if (name != nullptr && eqx::iequals(name, kDescription)) return true;
    return ZQ_GENERICPORT::ContainerDerivesFrom(name);
}

int ZQ_MAINPORT::ExecuteAssignments(int level, int second) {
    const int result = ZQ_GENERICPORT::ExecuteAssignments(level - 1, second);
    // Even split over the components; the count is read per element, so an empty list
    // assigns nothing and never divides by zero.
    ZQ_StringSetIter it(ComponentList.contents());
    while (it.Next()) {
        const double share = 1.0 / ComponentList.contents().SetSize();
        assign(Z.Find(it.String()), share, second, level, 1);
    }
    return result;
}

int ZQ_MAINPORT::finishSetUp(int parentResult) {
    if (parentResult < 0) return parentResult;
    m_groupStart = ZQ_ModelType::m_stLastGroup;
    m_ownEquations = 0;
    return SetLocalEqnCount(parentResult);
}

int ZQ_MAINPORT::SetUpEquations() { return finishSetUp(ZQ_GENERICPORT::SetUpEquations()); }

int ZQ_MAINPORT::JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) {
    ResetExpressions();
    const int result = ZQ_GENERICPORT::JacPattern(rows, cols, eqs);
    m_ownPatternEntries = 0;
    return result;
}

// ---- ZQ_MOLEFRACTIONPORT ------------------------------------------------------------------

ZQ_MOLEFRACTIONPORT::ZQ_MOLEFRACTIONPORT(bool initialise, ZQ_Container* owner) : ZQ_MAINPORT(false, owner) {
    if (initialise) RegisterProperties();
}

ZQ_MOLEFRACTIONPORT::~ZQ_MOLEFRACTIONPORT() = default;

void ZQ_MOLEFRACTIONPORT::RegisterProperties() {
    ZQ_MAINPORT::RegisterProperties();
    V.AddProperty(registrant(), "V", "Molar Volume", ZQ_DIR_MEMBER, false);
}

void ZQ_MOLEFRACTIONPORT::SetDims() { ZQ_MAINPORT::SetDims(); }

bool ZQ_MOLEFRACTIONPORT::ContainerDerivesFrom(const char* name) {
    if (name != nullptr && eqx::iequals(name, kDescription)) return true;
    return ZQ_MAINPORT::ContainerDerivesFrom(name);
}

int ZQ_MOLEFRACTIONPORT::ExecuteAssignments(int level, int second) {
    return ZQ_MAINPORT::ExecuteAssignments(level - 1, second);
}

int ZQ_MOLEFRACTIONPORT::SetUpEquations() { return finishSetUp(ZQ_MAINPORT::SetUpEquations()); }

int ZQ_MOLEFRACTIONPORT::JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) {
    ResetExpressions();
    const int result = ZQ_MAINPORT::JacPattern(rows, cols, eqs);
    m_ownPatternEntries = 0;
    return result;
}

// ---- ZQ_MATERIALPORT ----------------------------------------------------------------------

ZQ_MATERIALPORT::ZQ_MATERIALPORT(bool initialise, ZQ_Container* owner) : ZQ_MOLEFRACTIONPORT(false, owner) {
    if (initialise) RegisterProperties();
}

ZQ_MATERIALPORT::~ZQ_MATERIALPORT() = default;

void ZQ_MATERIALPORT::RegisterProperties() {
    ZQ_MOLEFRACTIONPORT::RegisterProperties();
    ZQ_Container* o = registrant();
    T_MAX.AddProperty(o, "T_MAX", "Temperature upper limit (C)", ZQ_DIR_MEMBER, false);
    T_MIN.AddProperty(o, "T_MIN", "Temperature lower limit (C)", ZQ_DIR_MEMBER, false);
    AV.AddProperty(o, "AV", nullptr, ZQ_DIR_MEMBER, false);
}

void ZQ_MATERIALPORT::SetDims() { ZQ_MOLEFRACTIONPORT::SetDims(); }

bool ZQ_MATERIALPORT::ContainerDerivesFrom(const char* name) {
    if (name != nullptr && eqx::iequals(name, kDescription)) return true;
    return ZQ_MOLEFRACTIONPORT::ContainerDerivesFrom(name);
}

int ZQ_MATERIALPORT::ExecuteAssignments(int level, int second) {
    const int result = ZQ_MOLEFRACTIONPORT::ExecuteAssignments(level - 1, second);
    ZQ_REALPARAMETER* tMax = T_MAX.GlobalLink();
    ZQ_REALPARAMETER* tMin = T_MIN.GlobalLink();
    assign(tMax, 9726.85, second, level, 1);
    assign(tMin, -253.15, second, level, 2);
    assign(&AV, 1.0, second, level, 3);
    // The limits are read back after statements 1 and 2: a value the host set on the global
    // outranks those statements, and that value is the one that bounds T.
    if (tMax != nullptr) assign(T.UPPER(), tMax->v(), second, level, 4);
    if (tMin != nullptr) assign(T.LOWER(), tMin->v(), second, level, 5);
    return result;
}

int ZQ_MATERIALPORT::SetUpEquations() { return finishSetUp(ZQ_MOLEFRACTIONPORT::SetUpEquations()); }

int ZQ_MATERIALPORT::JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) {
    ResetExpressions();
    const int result = ZQ_MOLEFRACTIONPORT::JacPattern(rows, cols, eqs);
    m_ownPatternEntries = 0;
    return result;
}

// ---- multiports ---------------------------------------------------------------------------

ZQ_ZQ_MIMATERIALPORT::ZQ_ZQ_MIMATERIALPORT() = default;
ZQ_ZQ_MIMATERIALPORT::~ZQ_ZQ_MIMATERIALPORT() = default;
ZQ_ZQ_MOMATERIALPORT::ZQ_ZQ_MOMATERIALPORT() = default;
ZQ_ZQ_MOMATERIALPORT::~ZQ_ZQ_MOMATERIALPORT() = default;
