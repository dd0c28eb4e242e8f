// A test-only model whose emission can be told to disagree with its counting (library testmodel,
// type MISCOUNTED): PLANT "Equation" counts one equation more than it writes, "Branch" counts a
// run-time branch pair that it never writes, "Entries" counts one pattern entry more than it
// writes, "Group" writes an equation in another group than it counted it in, "Extra" writes an
// equation that it never counted; any other value agrees.

#include "exports/export_type.h"
#include "frame/frame.h"

using namespace frame;

class MC_MODEL : public Frame<MC_MODEL, ZQ_GENERICMODEL> {
    FRAME_TYPE(MC_MODEL)
#define FRAME_ROWS "support/miscounted.rows"
#include "frame/rows.h"
    template <class Pass>
    void statements(Pass& p) {
        const auto plant = p.read(PLANT);
        constexpr bool counting = !Pass::emitting;
        p.equation(1, 1, var(X) - 1.0);
        if (is("Equation", plant) && counting) p.equation(2, 2, var(Y) - 2.0);
        if (is("Branch", plant) && counting) p.runtimeIf(3, greater(var(X), 0.0), [] {}, [] {});
        if (is("Entries", plant) && counting) p.equation(4, 4, var(Y) - var(X));
        else p.equation(4, is("Group", plant) && !counting ? 5 : 4, var(Y) - 4.0);
        if (is("Extra", plant) && !counting) p.equation(6, 1, var(Y) - var(X));
    }
};

FRAME_STATEMENTS(MC_MODEL, statements)

VESSMOD_EXPORT_TYPE(MISCOUNTED, MC_MODEL)

FRAME_DEFINE(MC_MODEL)
