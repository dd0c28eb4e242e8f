#pragma once
// The phase property sub-models (vapour, liquid, solid) and the free-water split sub-model.
// Each maps a temperature, a pressure and a composition to the properties of one phase, or
// splits a liquid into an organic and a free-water liquid; its equations are procedure
// equations of the property routines and, in the liquid models, a few programs.

#include "frame/model_frame.h"
#include "types/types.h"

// clang-format off
#define ZQ_PROPS_LIMITS(F)                                                              \
    F(ZQ_Global<ZQ_REALPARAMETER>, P_MAX, "Pressure upper limit (bar)")                 \
    F(ZQ_Global<ZQ_REALPARAMETER>, P_MIN, "Pressure lower limit (bar)")                 \
    F(ZQ_Global<ZQ_REALPARAMETER>, T_MAX, "Temperature upper limit (C)")                \
    F(ZQ_Global<ZQ_REALPARAMETER>, T_MIN, "Temperature lower limit (C)")

#define ZQ_PROPS_POLYMER(F)                                                             \
    F(ZQ_YESNO, POLYMERPROP, nullptr)                                                   \
    F(ZQ_STRINGSET, SEGMENTS, nullptr)                                                  \
    F(ZQ_ZMOM_MASS, ZMOMC, nullptr)                                                     \
    F(ZQ_ARRAY_S<ZQ_SEG_MASS>, SFLOWC, nullptr)                                         \
    F(ZQ_SMOM_MASS, SMOMC, nullptr)

#define ZQ_PROPS_VAPOR_MEMBERS(F)                                                       \
    F(ZQ_Global<ZQ_PROPERTYMODE>, GLOBALPROPMODE, "Global property mode")               \
    ZQ_PROPS_LIMITS(F)                                                                  \
    F(ZQ_PROPERTYMODE, PROPMODE, "Property calculation method")                         \
    F(ZQ_TEMPERATURE, T, nullptr)                                                       \
    F(ZQ_PRESSURE, P, nullptr)                                                          \
    F(ZQ_ARRAY_S<ZQ_MOLEFRACTION>, Y, nullptr)                                          \
    F(ZQ_ENTH_MOL_VAP, H, nullptr)                                                      \
    F(ZQ_DENS_MOL_VAP, RHO, nullptr)                                                    \
    F(ZQ_MOLWEIGHT, MW, nullptr)                                                        \
    F(ZQ_NOTYPE, DSID, nullptr)                                                         \
    ZQ_PROPS_POLYMER(F)

#define ZQ_PROPS_LIQUID_MEMBERS(F)                                                      \
    F(ZQ_Global<ZQ_PROPERTYMODE>, GLOBALPROPMODE, "Global property mode")               \
    ZQ_PROPS_LIMITS(F)                                                                  \
    F(ZQ_PROPERTYMODE, PROPMODE, "Property calculation method")                         \
    F(ZQ_TEMPERATURE, T, nullptr)                                                       \
    F(ZQ_PRESSURE, P, nullptr)                                                          \
    F(ZQ_ARRAY_S<ZQ_MOLEFRACTION>, X, nullptr)                                          \
    F(ZQ_ENTH_MOL_LIQ, H, nullptr)                                                      \
    F(ZQ_DENS_MOL_LIQ, RHO, nullptr)                                                    \
    F(ZQ_MOLWEIGHT, MW, nullptr)                                                        \
    F(ZQ_DENS_MASS_LIQ, RHOM, nullptr)                                                  \
    F(ZQ_NOTYPE, DSID, nullptr)                                                         \
    ZQ_PROPS_POLYMER(F)

#define ZQ_PROPS_SOLID_MEMBERS(F)                                                       \
    F(ZQ_Global<ZQ_PROPERTYMODE>, GLOBALPROPMODE, "Global property mode")               \
    ZQ_PROPS_LIMITS(F)                                                                  \
    F(ZQ_PROPERTYMODE, PROPMODE, "Property calculation method")                         \
    F(ZQ_TEMPERATURE, T, nullptr)                                                       \
    F(ZQ_PRESSURE, P, nullptr)                                                          \
    F(ZQ_ARRAY_S<ZQ_MOLEFRACTION>, X, nullptr)                                          \
    F(ZQ_ENTH_MOL_SOL, H, nullptr)                                                      \
    F(ZQ_DENS_MOL_SOL, RHO, nullptr)                                                    \
    F(ZQ_MOLWEIGHT, MW, nullptr)

#define ZQ_PROPS_LWE_MEMBERS(F)                                                         \
    F(ZQ_Global<ZQ_FLASHMODE>, GLOBALFLASHBASIS, "Global flash calculation method")     \
    F(ZQ_Global<ZQ_FLASHSMOOTHTOL>, GLOBALFLASHSMOOTHTOL, "Global tolerance for SmoothEquation flash") \
    F(ZQ_Global<ZQ_PROPERTYMODE>, GLOBALPROPMODE, "Global property mode")               \
    F(ZQ_Global<ZQ_REALPARAMETER>, MWW, nullptr)                                        \
    ZQ_PROPS_LIMITS(F)                                                                  \
    F(ZQ_Global<ZQ_STRINGPARAMETER>, WATERID, "Water component ID")                     \
    F(ZQ_PROPERTYMODE, PROPMODE, "Physical property calculation method")                \
    F(ZQ_FLASHMODE, FLASHBASIS, "Basis for solving flash")                              \
    F(ZQ_FLASHSMOOTHTOL, FLASHSMOOTHTOL, "Tolerance for SmoothEquation Flash")          \
    F(ZQ_TEMPERATURE, T, nullptr)                                                       \
    F(ZQ_PRESSURE, P, nullptr)                                                          \
    F(ZQ_ARRAY_S<ZQ_MOLEFRACTION>, X1, nullptr)                                         \
    F(ZQ_ARRAY_S<ZQ_MOLEFRACTION>, X2, nullptr)                                         \
    F(ZQ_ARRAY_S<ZQ_MOLEFRACTION>, Z, nullptr)                                          \
    F(ZQ_FRACTION, LF1, nullptr)                                                        \
    F(ZQ_FRACTION, LF2, nullptr)                                                        \
    F(ZQ_ENTH_MOL, H, nullptr)                                                          \
    F(ZQ_ENTH_MOL_LIQ, HL1, nullptr)                                                    \
    F(ZQ_ENTH_MOL_LIQ, HL2, nullptr)                                                    \
    F(ZQ_DENS_MOL_LIQ, RHOL1, nullptr)                                                  \
    F(ZQ_DENS_MOL_LIQ, RHOL2, nullptr)                                                  \
    F(ZQ_MOLWEIGHT, MWL1, nullptr)                                                      \
    F(ZQ_MOLWEIGHT, MWL2, nullptr)                                                      \
    F(ZQ_POS_SMALL, EFF, "Water equilibrium efficiency")                                \
    F(ZQ_K_VALUE, KLW, nullptr)                                                         \
    F(ZQ_DENS_MASS_LIQ, RHOML1, nullptr)                                                \
    F(ZQ_DENS_MASS_LIQ, RHOML2, nullptr)                                                \
    F(ZQ_PHASEFACTOR, L1FACTOR, nullptr)                                                \
    F(ZQ_PHASEFACTOR, L2FACTOR, nullptr)                                                \
    F(ZQ_NOTYPE, ZFACTOR, nullptr)                                                      \
    F(ZQ_NOTYPE, DSID, nullptr)                                                         \
    ZQ_PROPS_POLYMER(F)
// clang-format on

// The frame of one property sub-model type: members from its list, construction with
// registration when asked, the type's description and its three overridden passes.
#define ZQ_PROPS_MODEL_CLASS(CLASS, TYPE, MEMBERS)                                          \
    class VESSMOD_API CLASS : public frame::ModelFrame<CLASS> {                             \
    public:                                                                                 \
        static constexpr const char* kDescription = "Model " TYPE "\tV12";                  \
        CLASS(bool initialise, ZQ_Container* owner) : frame::ModelFrame<CLASS>(owner) {     \
            if (initialise) registerMembers();                                              \
        }                                                                                   \
        void SetDims() override;                                                            \
        int ExecuteAssignments(int level, int second) override;                             \
        template <class Pass>                                                               \
        void statements(Pass& p);                                                           \
        FRAME_MEMBERS(MEMBERS)

ZQ_PROPS_MODEL_CLASS(ZQ_PROPS_VAPOR, "PROPS_VAPOR", ZQ_PROPS_VAPOR_MEMBERS)
};

ZQ_PROPS_MODEL_CLASS(ZQ_PROPS_LIQUID, "PROPS_LIQUID", ZQ_PROPS_LIQUID_MEMBERS)
};

ZQ_PROPS_MODEL_CLASS(ZQ_PROPS_SOLID, "PROPS_SOLID", ZQ_PROPS_SOLID_MEMBERS)
};

ZQ_PROPS_MODEL_CLASS(ZQ_PROPS_LWE, "PROPS_LWE", ZQ_PROPS_LWE_MEMBERS)
    // Water is found by name only; without it there is no split to describe.
    int checkStructure();
    // The position in the component list of the component WATERID names (exactly, or the
    // one match ignoring case), or -1.
    int waterComponent();
};

namespace props {

// An even split over the components, one statement for every element.
template <class Array>
void evenSplit(const frame::Assignments& a, Array& array, const ZQ_SetValue& components, int ordinal) {
    for (int k = 0; k < components.SetSize(); ++k) a(frame::at(array, components, k), 1.0 / components.SetSize(), ordinal);
}

// Statements 1 to 11 of the phase property models: the globals' defaults, the property mode
// from the global one, the flowsheet limits as bounds of T and P, an even composition.
template <class M, class Array>
void phaseAssignments(M& m, Array& composition, const frame::Assignments& a) {
    a(m.GLOBALPROPMODE.GlobalLink(), "Rigorous", 1);
    a(m.P_MAX.GlobalLink(), 500.0, 2);
    a(m.P_MIN.GlobalLink(), 1e-5, 3);
    a(m.T_MAX.GlobalLink(), 9726.85, 4);
    a(m.T_MIN.GlobalLink(), -253.15, 5);
    a(&m.PROPMODE, m.GLOBALPROPMODE.GlobalLink()->v(), 6);
    a(m.T.LOWER(), m.T_MIN.GlobalLink()->v(), 7);
    a(m.T.UPPER(), m.T_MAX.GlobalLink()->v(), 8);
    a(m.P.LOWER(), m.P_MIN.GlobalLink()->v(), 9);
    a(m.P.UPPER(), m.P_MAX.GlobalLink()->v(), 10);
    evenSplit(a, composition, m.ComponentList.contents(), 11);
}

// Statements 12 to 14 of the models with the polymer switch: polymer properties force the
// rigorous routines.
template <class M>
void polymerAssignments(M& m, const frame::Assignments& a) {
    a(&m.POLYMERPROP, "No", 12);
    a(&m.SEGMENTS, m.ComponentList.Options()("SEGMENTS").v(), 13);
    if (frame::is("Yes", m.POLYMERPROP.v())) a(&m.PROPMODE, "Rigorous", 14);
}

}  // namespace props

