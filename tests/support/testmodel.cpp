#include "testmodel.h"

#include "eqxcore/flowsheet.h"

using namespace frame;

ZQ_Value* TM_MODE::ZQ_DefaultVALUE() const {
    static ZQ_Value v("Simple", 0u);
    return &v;
}
ZQ_Value* TM_MODE::ZQ_DefaultVALID() const {
    static ZQ_Value v(ZQ_StrSetValue("Detailed\"Simple\""), 0u);
    return &v;
}

namespace {
// Both passes of a test model walk its one statements(), on top of the generic model's.
template <class M>
int countEquations(M& m, int& groupBase) {
    int n = m.ZQ_GENERICMODEL::SetUpEquations();
    if (n < 0) return n;
    groupBase = ZQ_ModelType::m_stLastGroup;
    CountPass p(m, n, groupBase);
    m.statements(p);
    return m.SetLocalEqnCount(p.count());
}

template <class M>
int emitEquations(M& m, int groupBase, long long*& rows, long long*& cols, ZQ_EquationType** eqs) {
    m.ResetExpressions();
    EmitPass p(m, m.ZQ_GENERICMODEL::JacPattern(rows, cols, eqs), groupBase, rows, cols);
    m.statements(p);
    return p.count();
}
}  // namespace

// ---- port -------------------------------------------------------------------------------

TM_PORT::TM_PORT(bool initialise, ZQ_Container* owner) : ZQ_GENERICPORT(false, owner) {
    if (!initialise) return;
    ZQ_Container* reg = owner ? owner : this;
    Construct();
    F.AddProperty(reg, "F", "Molar flow rate", 0, false);
    T.AddProperty(reg, "T", "Temperature", 0, false);
}

bool TM_PORT::ContainerDerivesFrom(const char* name) {
    return (name && eqx::iequals(ZQ_DefaultDESCRIPTION(), name)) || ZQ_GENERICPORT::ContainerDerivesFrom(name);
}

// ---- structure --------------------------------------------------------------------------

TM_CFG::TM_CFG(bool initialise, ZQ_Container* owner) : ZQ_GENERICSTRUCTURE(false, owner) {
    if (!initialise) return;
    Construct();
    K.AddProperty(owner ? owner : this, "K", "Holdup per unit feed", 0, false);
}

bool TM_CFG::ContainerDerivesFrom(const char* name) {
    return (name && eqx::iequals(ZQ_DefaultDESCRIPTION(), name)) || ZQ_GENERICSTRUCTURE::ContainerDerivesFrom(name);
}

int TM_CFG::ExecuteAssignments(int level, int second) {
    int r = ZQ_GENERICSTRUCTURE::ExecuteAssignments(level - 1, second);
    ZQ_Value v(2.0, second, level, 1);
    K.Assign(&v);
    return r;
}

// ---- sub-model --------------------------------------------------------------------------

TM_SUB::TM_SUB(bool initialise, ZQ_Container* owner) : ZQ_GENERICMODEL(false, owner) {
    if (!initialise) return;
    ZQ_Container* reg = owner ? owner : this;
    Construct();
    T.AddProperty(reg, "T", "Temperature of the enclosing model", 0, false);
    Q.AddProperty(reg, "Q", nullptr, 0, false);
}

bool TM_SUB::ContainerDerivesFrom(const char* name) {
    return (name && eqx::iequals(ZQ_DefaultDESCRIPTION(), name)) || ZQ_GENERICMODEL::ContainerDerivesFrom(name);
}

int TM_SUB::ExecuteAssignments(int level, int second) {
    int r = ZQ_GENERICMODEL::ExecuteAssignments(level - 1, second);
    ZQ_Value v(5.0, second, level, 1);
    Q.Assign(&v);
    return r;
}

template <class Pass>
void TM_SUB::statements(Pass& p) {
    if (ZQ_REALVARIABLE* t = T.ExternalLink()) p.equation("ZQ_Eqn1", 1, var(Q) - 2.0 * var(t));
}

int TM_SUB::SetUpEquations() { return countEquations(*this, m_groupBase); }

int TM_SUB::JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) {
    return emitEquations(*this, m_groupBase, rows, cols, eqs);
}

// ---- the vessel -------------------------------------------------------------------------

TM_VESSEL::TM_VESSEL(bool initialise, ZQ_Container* owner) : ZQ_GENERICMODEL(false, owner) {
    if (!initialise) return;
    ZQ_Container* reg = owner ? owner : this;
    Construct();
    T_MAX.AddProperty(reg, "T_MAX", "Temperature upper limit (C)", 0, false);
    MODE.AddProperty(reg, "MODE", "Model detail", 0, false);
    T.AddProperty(reg, "T", "Temperature", 0, false);
    P.AddProperty(reg, "P", "Pressure", 0, false);
    HOLDUP.AddProperty(reg, "HOLDUP", "Molar holdup", 0, false);
    Z.AddProperty(reg, "Z", "Mole fractions", 0, false);
    ZQ_SUB_SET1.AddProperty(reg, "ZQ_SUB_SET1", nullptr, 0, false);
    SUB.AddProperty(reg, "SUB", "Detail sub-model", 0, false);
    CFG.AddProperty(reg, "CFG", "Configuration", 0, false);
    FEED.AddProperty(reg, "FEED", "Feed", 4, false);
    FEED.HostPortType(0);
    OUTS.AddProperty(reg, "OUTS", "Products", 8, false);
    OUTS.HostPortType(0);
}

bool TM_VESSEL::ContainerDerivesFrom(const char* name) {
    return (name && eqx::iequals(ZQ_DefaultDESCRIPTION(), name)) || ZQ_GENERICMODEL::ContainerDerivesFrom(name);
}

void TM_VESSEL::SetDims() {
    Z.SetDim(*ComponentList);
    SUB.SetDim(ZQ_SUB_SET1);
    ZQ_GENERICMODEL::SetDims();
}

int TM_VESSEL::ExecuteAssignments(int level, int second) {
    int r = ZQ_GENERICMODEL::ExecuteAssignments(level - 1, second);
    const bool detailed = SUValue::CompareCI("Detailed", MODE.v()) == 0;
    ZQ_Value sub(ZQ_IntSetValue(1, detailed ? 1 : 0), second, level, 4);
    InitialiseInternalIndexSet(ZQ_SUB_SET1, &sub, 0);

    ZQ_Value tmax(500.0, second, level, 1);
    T_MAX.GlobalLink()->Assign(&tmax);
    ZQ_Value t(25.0, second, level, 2);
    T.Assign(&t);
    const ZQ_SetValue comps = ComponentList.contents();
    for (ZQ_StringSetIter i(comps); i.Next();) {
        ZQ_Value z(1.0 / comps.SetSize(), second, level, 3);
        if (auto* e = Z.Find(i.v())) e->Assign(&z);
    }
    ZQ_Value upper(T_MAX.GlobalLink()->v(), second, level, 5);
    T.UPPER()->Assign(&upper);
    ZQ_Value initial(ZQ_SPEC_INITIAL, second, level, 6);
    HOLDUP.SPEC()->Assign(&initial);
    ZQ_Value cfg("MAIN", second, level, 7);
    CFG.Assign(&cfg);

    InitialiseInternalIndexSet(ZQ_SUB_SET1, &sub, 1);
    return r;
}

template <class Pass>
void TM_VESSEL::statements(Pass& p) {
    const ZQ_SetValue& comps = ComponentList.contents();
    p.equation("ZQ_Eqn1", 1, sum(comps, [&](const char* i) { return var(Z.Find(i)); }) - 1.0);
    const ZQ_SetValue& outs = OUTS.ConnectionSet.contents();
    p.equation("HoldupBalance", 2,
               der(HOLDUP) - (var(FEED.F) - sum(outs, [&](const char* c) { return var(OUTS.CONNECTION.Find(c)->F); })));
    if (SUValue::CompareCI("Detailed", MODE.v()) == 0) {
        if (TM_SUB* s = SUB.Find(1)) p.equation("ZQ_Eqn4", 4, var(P) - var(s->Q) / 10.0);
    } else {
        p.equation("ZQ_Eqn5", 5, var(P) - 1.0);
    }
    if (auto* cfg = dynamic_cast<TM_CFG*>(CFG.Dereference()))
        p.equation("ZQ_Eqn6", 6, var(HOLDUP) - var(cfg->K) * var(FEED.F));
    p.runtimeIf("ZQ_If7", greater(var(T), 100.0),
                [&] { p.equation("ZQ_Eqn8", 8, var(FEED.T) - var(T)); },
                [&] { p.equation("ZQ_Eqn9", 9, var(FEED.T) - 2.0 * var(T)); });
}

int TM_VESSEL::SetUpEquations() { return countEquations(*this, m_groupBase); }

int TM_VESSEL::JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) {
    return emitEquations(*this, m_groupBase, rows, cols, eqs);
}

// ---- exports ----------------------------------------------------------------------------

EQX_EXPORT_C ZQ_Container* TESTVESSELFactory() {
    auto* m = new TM_VESSEL(true, nullptr);
    if (m) m->AddRef();
    return m;
}
EQX_EXPORT_C ZQ_Container* TESTCFGFactory() {
    auto* m = new TM_CFG(true, nullptr);
    if (m) m->AddRef();
    return m;
}
EQX_EXPORT_C const int _CompatibilityTESTVESSEL[2] = {6, 0};
EQX_EXPORT_C const int _CompatibilityTESTCFG[2] = {6, 0};
