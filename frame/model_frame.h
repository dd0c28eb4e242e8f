#pragma once
// The frame every generated model shares: one member list per model drives declaration
// (and so construction and reverse destruction) and registration; description and
// derives-from test; the pass wrappers that store the group base while counting and read it
// back while emitting, both walking the model's one `statements(Pass&)`.
//
// A model M supplies:
//   static constexpr const char* kDescription;   "Model NAME\tV12"
//   template <class Pass> void statements(Pass&);
//   optionally int checkStructure();             negative: nothing is counted or emitted
// and declares its members with FRAME_MEMBERS(LIST), LIST being an X-macro list of
// X(TYPE, NAME, DESCRIPTION-or-nullptr) in declaration order.

#include <type_traits>

#include "corvex/corvex.h"
#include "frame/passes.h"

namespace frame {

// Members are built as their kind expects: type classes and sets with initialise true,
// links and arrays with their default constructor.
template <class T>
T makeMember() {
    if constexpr (std::is_constructible_v<T, bool>) return T(true);
    else return T();
}

// One assignment statement of the assignment pass: a ranked value from the pass's numbers
// and the statement ordinal, handed to the target. Statuses are not examined.
struct Assignments {
    int second;
    int level;

    template <class V>
    void operator()(ZQ_VarParamProp* target, const V& value, int ordinal) const {
        if (!target) return;
        ZQ_Value v(value, second, level, ordinal);
        target->Assign(&v);
    }
};

inline bool is(const char* literal, const char* text) { return SUValue::CompareCI(literal, text) == 0; }

template <class M>
class ModelFrame : public ZQ_GENERICMODEL {
public:
    explicit ModelFrame(ZQ_Container* owner) : ZQ_GENERICMODEL(false, owner), m_owner(owner) {}

    const char* ZQ_DefaultDESCRIPTION() const override { return M::kDescription; }

    bool ContainerDerivesFrom(const char* name) override {
        if (name && eqx::iequals(M::kDescription, name)) return true;
        return ZQ_GENERICMODEL::ContainerDerivesFrom(name);
    }

    int SetUpEquations() override {
        const int n = ZQ_GENERICMODEL::SetUpEquations();
        if (n < 0) return n;
        m_groupBase = m_stLastGroup;
        if (const int s = self().checkStructure(); s < 0) return s;
        CountPass p(*this, n, m_groupBase, countingHost());
        self().statements(p);
        return SetLocalEqnCount(p.count());
    }

    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override {
        ResetExpressions();
        const int n = ZQ_GENERICMODEL::JacPattern(rows, cols, eqs);
        if (n < 0) return n;
        if (const int s = self().checkStructure(); s < 0) return s;
        EmitPass p(*this, n, m_groupBase, rows, cols);
        self().statements(p);
        return p.result();
    }

    // The framework evaluates the emitted programs and procedures itself.
    int Residuals(double*, int, int) override { return 0; }
    int Jacobian(double*, int, int) override { return 0; }

    int checkStructure() { return 0; }
    int groupBase() const { return m_groupBase; }
    ZQ_Container* owner() const { return m_owner; }

protected:
    // Members register in the owner when there is one.
    ZQ_Container* registrant() { return m_owner ? m_owner : this; }
    // Procedure counts go to an owning model when there is one, else to the instance.
    ZQ_ModelType* countingHost() {
        if (auto* m = dynamic_cast<ZQ_ModelTypeEx*>(m_owner)) return m;
        return this;
    }

private:
    M& self() { return static_cast<M&>(*this); }

    int m_groupBase = 0;
    ZQ_Container* m_owner;
};

}  // namespace frame

#define FRAME_DECLARE_MEMBER(TYPE, NAME, DESCRIPTION) TYPE NAME = ::frame::makeMember<TYPE>();
#define FRAME_REGISTER_MEMBER(TYPE, NAME, DESCRIPTION) NAME.AddProperty(reg, #NAME, DESCRIPTION, 0, false);

// Declares the members of LIST and `registerMembers()`, which registers the base's members
// and then each of LIST's in declaration order.
#define FRAME_MEMBERS(LIST)                 \
    LIST(FRAME_DECLARE_MEMBER)              \
    void registerMembers() {                \
        ZQ_Container* reg = registrant();   \
        Construct();                        \
        LIST(FRAME_REGISTER_MEMBER)         \
    }
