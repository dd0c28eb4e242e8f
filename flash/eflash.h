#pragma once
// The electrolyte flash: splits a feed, in true components and under the reactions of an
// electrolyte chemistry (a ZQ_CHEMISTRY named by CHEMISTRYNAME), into a vapour, a liquid and
// one salt phase per salt reaction, with each phase's fraction, composition and molar
// properties. Its arrays over reactions are sized by the chemistry's sets; its own NRXN and
// NSRXN hold the reactions whose reactants and products are all components of the flash.
//
// The statements are walked in four topics: balances and true components, phase properties
// (with the vapour-only branch), the vapour-liquid split, and the chemistry's reactions.

#include "flash/chemistry.h"
#include "frame/frame.h"
#include "types/types.h"

class VESSMOD_API ZQ_PROPS_EFLASH : public frame::Frame<ZQ_PROPS_EFLASH, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_PROPS_EFLASH)
#define FRAME_ROWS "flash/eflash.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    // A flash needs its chemistry, and the chemistry must describe every component and salt
    // reaction the statements read; otherwise counting stops with a message naming what is wrong.
    int checkStructure();
    template <class Pass>
    void statements(Pass& p);

    template <class Pass>
    void balances(Pass& p);  // statements 1 to 14
    template <class Pass>
    void vapourOnly(Pass& p);  // 15 to 18
    template <class Pass>
    void phaseProperties(Pass& p);  // 19 to 45
    template <class Pass>
    void vapourLiquidSplit(Pass& p);  // 46 to 55
    template <class Pass>
    void reactions(Pass& p);  // 56 to 63

    // The chemistry CHEM names now, or null.
    ZQ_CHEMISTRY* chemistry() { return dynamic_cast<ZQ_CHEMISTRY*>(CHEM.Dereference()); }

private:
    void localReactions(const frame::Assignments& a, ZQ_CHEMISTRY& chem);
    void componentAssignments(const frame::Assignments& a, ZQ_CHEMISTRY& chem);
};
