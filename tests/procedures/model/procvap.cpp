// PROCVAP: T, P, Y over the component list and H, with one equation: H equals the rigorous
// vapour enthalpy routine's value (labelled "Rig_enth_mol_vap").

#include "corvex/corvex.h"
#include "eqxcore/export.h"
#include "procedures/phase_property_procs.h"

namespace {

// Holds T, P, Y and H and adds one equation built by a routine-backed procedure; SetUpEquations
// must run before JacPattern, since it records the group base that JacPattern reuses.
class PV_MODEL : public ZQ_GENERICMODEL {
public:
    PV_MODEL(bool initialise, ZQ_Container* owner) : ZQ_GENERICMODEL(false, owner) {
        // With initialise false only the base is built: no properties are registered.
        if (!initialise) return;
        Construct();
        T.AddProperty(this, "T", "Temperature", 0, false);
        P.AddProperty(this, "P", "Pressure", 0, false);
        Y.AddProperty(this, "Y", "Vapour mole fractions", 0, false);
        H.AddProperty(this, "H", "Vapour molar enthalpy", 0, false);
    }
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model PROCVAP\tV12"; }
    void SetDims() override { Y.SetDim(*ComponentList); }

    int SetUpEquations() override {
        int n = ZQ_GENERICMODEL::SetUpEquations();
        if (n < 0) return n;
        // The procedure's equations go in the group after the base model's last one, in both
        // counting and emission.
        m_groupBase = m_stLastGroup;
        // The true flag makes a counting object, which only reports sizes and non-zeros and is
        // dropped at scope end.
        ZQProc_PENTH_MOL_VAP proc(true, ZQProc_PENTH_MOL_VAP::kMode, &ComponentList);
        bind(proc);
        // CountEquations adds the procedure's equation count to n.
        m_nNonZeros += static_cast<std::int32_t>(proc.CountEquations(this, m_groupBase + 1, n));
        return SetLocalEqnCount(n);
    }

    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override {
        ResetExpressions();
        int n = ZQ_GENERICMODEL::JacPattern(rows, cols, eqs);
        auto* proc = new ZQProc_PENTH_MOL_VAP(false, ZQProc_PENTH_MOL_VAP::kMode, &ComponentList);
        if (!proc) return n;
        // An emission object is bound twice, each pass followed by EndConstruction, with the same
        // arguments both times.
        for (int pass = 0; pass < 2; ++pass) {
            bind(*proc);
            proc->EndConstruction();
        }
        proc->CreateEquations(m_groupBase + 1, 101, rows, cols, n, this, "Rig_enth_mol_vap", 0);
        proc->Release();
        return n;
    }

    ZQ_REALVARIABLE T{true};
    ZQ_REALVARIABLE P{true};
    ZQ_ARRAY_S<ZQ_REALVARIABLE> Y;
    ZQ_REALVARIABLE H{true};

private:
    // Argument order is T, P, Y in component-list order, then H; counting and emission both bind
    // through here, so they see the same shape.
    void bind(ZQ_DynamicProcExtensions& proc) {
        proc.AddArgument(&T);
        proc.AddArgument(&P);
        proc.BeginArrayArgument();
        ZQ_StringSetIter it(ComponentList.contents());
        proc.SetDimension(it.Elements());
        while (it.Next()) proc.AddElement(Y.Find(it.String()));
        proc.AddArgument(&H);
    }
    int m_groupBase = 0;
};

}  // namespace

// Returns a new model holding one reference, which the caller then owns.
EQX_EXPORT_C ZQ_Container* PROCVAPFactory() {
    auto* m = new PV_MODEL(true, nullptr);
    if (m) m->AddRef();
    return m;
}
EQX_EXPORT_C const int _CompatibilityPROCVAP[2] = {6, 0};
