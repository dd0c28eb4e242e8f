#pragma once
// The electrolyte chemistry: a global structure holding one electrolyte reaction system (its
// reactions and salt reactions, every component's type, the stoichiometry, status, type and
// form of every reaction, the tolerances of the electrolyte equations) and, derived from the
// stoichiometry, the reactants and products of each reaction whose coefficient is 1 or 2 in
// magnitude and the reactions each component takes part in. It has no equations of its own;
// the electrolyte flash reads it through a structure reference.

#include "frame/frame.h"
#include "types/types.h"

class VESSMOD_API ZQ_CHEMISTRY : public frame::Frame<ZQ_CHEMISTRY, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_CHEMISTRY)
#define FRAME_ROWS "flash/chemistry.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);

private:
    void reactionLists(const frame::Assignments& a);
};
