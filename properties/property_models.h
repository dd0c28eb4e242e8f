#pragma once
// The phase property sub-models (vapour, liquid, solid) and the free-water split sub-model.
// Each maps a temperature, a pressure and a composition to the properties of one phase, or
// splits a liquid into an organic and a free-water liquid; its equations are procedure
// equations of the property routines and, in the liquid models, a few programs.

#include "frame/frame.h"
#include "types/types.h"

class VESSMOD_API ZQ_PROPS_VAPOR : public frame::Frame<ZQ_PROPS_VAPOR, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_PROPS_VAPOR)
#define FRAME_ROWS "properties/props_vapor.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

class VESSMOD_API ZQ_PROPS_LIQUID : public frame::Frame<ZQ_PROPS_LIQUID, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_PROPS_LIQUID)
#define FRAME_ROWS "properties/props_liquid.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

class VESSMOD_API ZQ_PROPS_SOLID : public frame::Frame<ZQ_PROPS_SOLID, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_PROPS_SOLID)
#define FRAME_ROWS "properties/props_solid.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

class VESSMOD_API ZQ_PROPS_LWE : public frame::Frame<ZQ_PROPS_LWE, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_PROPS_LWE)
#define FRAME_ROWS "properties/props_lwe.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
    // Water is found by name only; without it there is no split to describe.
    int checkStructure();
    // The position in the component list of the component WATERID names (exactly, or the
    // one match ignoring case), or -1; `problem` says why there is none.
    int waterComponent(std::string* problem = nullptr);
};

namespace props {

// An even split over the components, one statement for every element.
template <class Array>
void evenSplit(const frame::Assignments& a, Array& array, const ZQ_SetValue& components, int ordinal) {
    for (int k = 0; k < components.SetSize(); ++k) a(frame::at(array, components, k), 1.0 / components.SetSize(), ordinal);
}

// Four statements from `first`: the flowsheet limits' defaults, P_MAX, P_MIN, T_MAX, T_MIN
// (500 bar, 1e-5 bar, 10000 K, 20 K).
template <class M>
void limitDefaults(M& m, const frame::Assignments& a, int first) {
    a(m.P_MAX, 500.0, first);
    a(m.P_MIN, 1e-5, first + 1);
    a(m.T_MAX, 9726.85, first + 2);
    a(m.T_MIN, -253.15, first + 3);
}

// Four statements from `first`: the flowsheet limits as the bounds of T, then of P.
template <class M>
void limitBounds(M& m, const frame::Assignments& a, int first) {
    a(m.T.LOWER(), m.T_MIN, first);
    a(m.T.UPPER(), m.T_MAX, first + 1);
    a(m.P.LOWER(), m.P_MIN, first + 2);
    a(m.P.UPPER(), m.P_MAX, first + 3);
}

// Statements 1 to 11 of the phase property models: the globals' defaults, the property mode
// from the global one, the flowsheet limits as bounds of T and P, an even composition.
template <class M, class Array>
void phaseAssignments(M& m, Array& composition, const frame::Assignments& a) {
    a(m.GLOBALPROPMODE, "Rigorous", 1);
    limitDefaults(m, a, 2);
    a(m.PROPMODE, m.GLOBALPROPMODE, 6);
    limitBounds(m, a, 7);
    evenSplit(a, composition, m.ComponentList.contents(), 11);
}

// Statements 12 to 14 of the models with the polymer switch: polymer properties force the
// rigorous routines.
template <class M>
void polymerAssignments(M& m, const frame::Assignments& a) {
    a(m.POLYMERPROP, "No", 12);
    a(m.SEGMENTS, m.ComponentList.Options()("SEGMENTS").v(), 13);
    if (frame::is("Yes", m.POLYMERPROP.v())) a(m.PROPMODE, "Rigorous", 14);
}

}  // namespace props

