#pragma once
// The vapour-liquid-liquid flash sub-model: splits a mixture of given T, P and Z (or H or VF
// in place of one of T and P) into a vapour and two liquids, by equations (y = K x relations,
// balances, phase-existence conditions, exact or smoothed) or by one three-phase flash
// routine, as FLASHBASIS says; its phase properties come from rigorous, polymer or local
// routines. SEGMENTS, the segments of the polymer routines, is its holder's to fill: the
// model assigns it nothing.

#include "frame/frame.h"
#include "types/types.h"

class VESSMOD_API ZQ_PROPS_FLASH3 : public frame::Frame<ZQ_PROPS_FLASH3, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_PROPS_FLASH3)
#define FRAME_ROWS "flash/flash3.rows"
#include "frame/rows.h"

    void leadingAssignments(const frame::Assignments& a);
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);

    // The key-component index set: "0" and the members KEYCOMPS holds now.
    ZQ_SetValue keyComponentSet() const;

    // H = VF HV + LF1 HL1 + LF2 HL2, the enthalpy balance over the three phases.
    auto enthalpyBalance() {
        using frame::var;
        return var(H) - ((var(VF) * var(HV) + var(LF1) * var(HL1)) + var(LF2) * var(HL2));
    }

private:
    // The arguments a property routine starts with: T, P and one composition; the polymer
    // forms add the polymer attributes.
    template <class Composition>
    frame::Binder& state(frame::Binder& b, Composition& x) {
        return b(T)(P).array(x, ComponentList.contents());
    }
    template <class Composition>
    frame::Binder& polymerState(frame::Binder& b, Composition& x) {
        return state(b, x)(ZMOMC).array(SFLOWC, SEGMENTS.contents())(SMOMC);
    }

    // Statements 3 to 13: balances and phase conditions of the equation form.
    template <class Pass>
    void equationFlash(Pass& p);
    // Statements 14 to 44: rigorous and polymer properties and equilibrium.
    template <class Pass>
    void rigorousProperties(Pass& p);
    // Statements 45 to 63: local properties and equilibrium.
    template <class Pass>
    void localProperties(Pass& p);
    // Statements 64 to 92: the flash routine and the properties it leaves.
    template <class Pass>
    void procedureFlash(Pass& p);
    // The three-phase flash-parameter routine ("Loc_flash3_par") with its damping flag.
    template <class Pass>
    void flashParameters(Pass& p, int statementIdOff, int statementIdOn);
};
