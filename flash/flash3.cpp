// The three-phase flash: its assignment pass, and the statements every flash basis shares
// with those of the equation form (balances, composition sums, phase factors). The property
// statements and the flash-routine form are in flash3_properties.cpp and flash3_procedure.cpp.

#include "flash/flash3.h"

#include "flash/flash_shared.h"
#include "procedures/liquid_property_procs.h"
#include "properties/property_models.h"

using namespace frame;

// Depends on KEYCOMPS at the moment of the call: hiddenSets builds ZQ_KEYCOMPSA_SET1 from it at
// ordinal 10, before KEYCOMPS is assigned at 18, while procedureFlash calls it during the
// statement pass.
ZQ_SetValue ZQ_PROPS_FLASH3::keyComponentSet() const {
    ZQ_SetValue set = ZQ_StrSetValue("0\"");
    set += KEYCOMPS.contents();
    return set;
}

// The globals' defaults, once, before the hidden-set sweeps.
void ZQ_PROPS_FLASH3::leadingAssignments(const Assignments& a) {
    a(GLOBALFLASHBASIS, "Equation", 1);
    a(GLOBALFLASHSMOOTHTOL, 1e-6, 2);
    a(GLOBALLLSTABILITYCHECK, "On", 3);
    a(GLOBALPROPDAMPING, "Off", 4);
    a(GLOBALPROPMODE, "Rigorous", 5);
    a(P_MAX, 500.0, 6);
    a(P_MIN, 1e-5, 7);
    a(T_MAX, 9726.85, 8);
    a(T_MIN, -253.15, 9);
}

void ZQ_PROPS_FLASH3::hiddenSets(const HiddenSets& h) { h(ZQ_KEYCOMPSA_SET1, keyComponentSet(), 10); }

void ZQ_PROPS_FLASH3::assignments(const Assignments& a) {
    const ZQ_SetValue& components = ComponentList.contents();
    a(PROPMODE, GLOBALPROPMODE, 11);
    a(EFFTYPE, "Vaporization", 12);
    a(FLASHBASIS, GLOBALFLASHBASIS, 13);
    a(RIGOR, "FULL", 14);
    a(PROPDAMPING, GLOBALPROPDAMPING, 15);
    a(FLASHSMOOTHTOL, GLOBALFLASHSMOOTHTOL, 16);
    a(LLSTABILITYCHECK, GLOBALLLSTABILITYCHECK, 17);
    a(KEYCOMPS, ZQ_SetValue(ZQ_VK_SET), 18);
    // each key component's element holds its own name; the element "0" is never assigned
    const ZQ_SetValue keys = KEYCOMPS.contents();
    for (SetKey k : frame::keys(keys)) a(find(KEYCOMPSA, k.str()), k.text(), 19);
    a(VALIDPHASES, "Vapor-Liquid-Liquid", 20);
    // The T and P bounds copy the limits assigned at ordinals 6 to 9.
    a(T.LOWER(), T_MIN, 21);
    a(T.UPPER(), T_MAX, 22);
    a(P.LOWER(), P_MIN, 23);
    a(P.UPPER(), P_MAX, 24);
    props::evenSplit(a, X1, components, 25);
    props::evenSplit(a, X2, components, 26);
    props::evenSplit(a, Y, components, 27);
    props::evenSplit(a, Z, components, 28);
    // VFR may reach 1001 because Required_VF adds 1000 L1FACTOR L2FACTOR; with VF = 1, VFACTOR =
    // 0, L1FACTOR = 0.002 and L2FACTOR = 0.5, VFR = 1 + 1 = 2.
    a(VFR.LOWER(), -1, 29);
    a(VFR.UPPER(), 1001, 30);
    // Each call uses two ordinals, fixing all specifications at ordinal and then setting all
    // values at ordinal + 1, so EFF1, EFF2 and RESID step by two (31/32, 33/34, 35/36).
    auto fixAll = [&](auto& array, double value, int ordinal) {
        for (int k = 0; k < components.SetSize(); ++k) {
            auto* e = at(array, components, k);
            a(e ? e->SPEC() : nullptr, ZQ_SPEC_FIXED, ordinal);
        }
        for (int k = 0; k < components.SetSize(); ++k) a(at(array, components, k), value, ordinal + 1);
    };
    fixAll(EFF1, 1.0, 31);
    fixAll(EFF2, 1.0, 33);
    fixAll(RESID, 0.0, 35);
    a(POLYMERPROP, "No", 37);
    // A Yes in POLYMERPROP reassigns PROPMODE to Rigorous after the copy at 11, since the equation
    // form reaches the polymer routines only through rigorousProperties.
    if (is("Yes", POLYMERPROP.v())) a(PROPMODE, "Rigorous", 38);
}

template <class Pass>
void ZQ_PROPS_FLASH3::statements(Pass& p) {
    p.equation("Phase_fractions", 21, 1.0 - ((var(VF) + var(LF1)) + var(LF2)));
    // The liquid term is the product of both liquid factors, so VFR = VF - VFACTOR unless both
    // liquid factors are nonzero.
    p.equation("Required_VF", 22, var(VFR) - ((var(VF) - var(VFACTOR)) + 1000 * (var(L1FACTOR) * var(L2FACTOR))));
    const char* basis = p.read(FLASHBASIS);
    // PROPMODE is read only under the equation bases; any other basis goes to procedureFlash,
    // which writes its own properties.
    if (is("Equation", basis) || is("SmoothEquation", basis)) {
        equationFlash(p);
        if (is("Rigorous", p.read(PROPMODE))) rigorousProperties(p);
        else localProperties(p);
    } else {
        procedureFlash(p);
    }
}

template <class Pass>
void ZQ_PROPS_FLASH3::equationFlash(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    p.equation("Enth_constraint", 23, enthalpyBalance());
    // Stops writing component balances as soon as the pass reports failure.
    for (int k = 0; k < components.SetSize() && !p.failed(); ++k)
        p.equation("Comp_constraint", 23,
                   var(at(Z, components, k)) - ((var(VF) * var(at(Y, components, k)) +
                                                 var(LF1) * var(at(X1, components, k))) +
                                                var(LF2) * var(at(X2, components, k))));
    auto total = [&](auto& array) { return sum(components, [&array, &components](int k) { return var(at(array, components, k)); }); };
    // Each liquid is compared with the vapour: the vapour's sum plus VFACTOR equals each liquid's
    // sum plus its factor, so with all three phases present the three sums agree.
    p.equation("Equilibrium3", 23, (var(VFACTOR) + total(Y)) - (var(L1FACTOR) + total(X1)));
    p.equation("Equilibrium4", 23, (var(VFACTOR) + total(Y)) - (var(L2FACTOR) + total(X2)));
    if (is("Equation", p.read(FLASHBASIS))) {
        p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium5", 23, 357725440, 0}, [&](Binder& b) { b(LF1)(L1FACTOR)(ZFACTOR); });
        p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium6", 23, 357723648, 0}, [&](Binder& b) { b(LF2)(L2FACTOR)(ZFACTOR); });
        p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium7", 23, 357721856, 0}, [&](Binder& b) { b(VF)(VFACTOR)(ZFACTOR); });
        p.equation("Equilibrium8", 23, flash::unitFactor(ZFACTOR));
    } else {
        p.equation("Equilibrium5", 23, flash::smoothedFactor(L1FACTOR, LF1, FLASHSMOOTHTOL));
        p.equation("Equilibrium6", 23, flash::smoothedFactor(L2FACTOR, LF2, FLASHSMOOTHTOL));
        p.equation("Equilibrium7", 23, flash::smoothedFactor(VFACTOR, VF, FLASHSMOOTHTOL));
    }
}

FRAME_STATEMENTS(ZQ_PROPS_FLASH3, statements)
FRAME_STATEMENTS(ZQ_PROPS_FLASH3, equationFlash)

FRAME_DEFINE(ZQ_PROPS_FLASH3)
