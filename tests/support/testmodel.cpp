/*
 * Fills in the test model's bodies: the defaults each type assigns, with their statement numbers,
 * the hidden set that sizes the vessel's sub-model array, and the equations of the sub-model and
 * the vessel. The statement bodies are templates on the pass, and FRAME_STATEMENTS registers them
 * for the type, so one body serves every pass that walks it. The vessel's equations follow MODE,
 * the component list, its outlet connections, the CFG reference and a run-time test on T.
 * TESTVESSEL and TESTCFG are the names under which the vessel and the structure are exported.
 */
#include "testmodel.h"

#include "exports/export_type.h"

using namespace frame;

// ---- structure --------------------------------------------------------------------------

void TM_CFG::assignments(const Assignments& a) { a(K, 2.0, 1); }

// ---- sub-model --------------------------------------------------------------------------

void TM_SUB::assignments(const Assignments& a) { a(Q, 5.0, 1); }

template <class Pass>
void TM_SUB::statements(Pass& p) {
    // Q equals twice the T reached through the pass's link, while its default of 5 comes from the
    // assignment above.
    p.equation(1, 1, var(Q) - 2.0 * var(p.link(T)));
}

FRAME_STATEMENTS(TM_SUB, statements)

// ---- the vessel -------------------------------------------------------------------------

void TM_VESSEL::hiddenSets(const HiddenSets& h) { h(ZQ_SUB_SET1, oneIf(is("Detailed", MODE.v())), 4); }

void TM_VESSEL::assignments(const Assignments& a) {
    a(T_MAX, 500.0, 1);
    a(T, 25.0, 2);
    const ZQ_SetValue& comps = ComponentList.contents();
    // Every component gets an equal share as statement 3: with A and B, 1.0 / 2 = 0.5 each; an
    // empty list runs no statement.
    for (const SetKey c : keys(comps)) a(find(Z, c.text()), 1.0 / comps.SetSize(), 3);
    // T's upper bound takes T_MAX, which statement 1 set to 500.
    a(T.UPPER(), T_MAX, 5);
    a(HOLDUP.SPEC(), ZQ_SPEC_INITIAL, 6);
    a(CFG, "MAIN", 7);
}

template <class Pass>
void TM_VESSEL::statements(Pass& p) {
    const ZQ_SetValue& comps = ComponentList.contents();
    p.equation(1, 1, sum(comps, [&](const char* i) { return var(find(Z, i)); }) - 1.0);
    const ZQ_SetValue& outs = OUTS.ConnectionSet.contents();
    // Holdup changes by the feed flow less the flow of every outlet connection, each read through
    // that connection's port.
    p.equation("HoldupBalance", 2,
               der(HOLDUP) - (var(FEED.F) - sum(outs, [&](const char* c) { return var(p.at(OUTS.CONNECTION, c), &TM_PORT::F); })));
    // MODE picks statement 4 or 5. The same test on "Detailed" feeds the hidden set of SUB above,
    // and when optional(SUB) gives null, statement 4 is left out.
    if (is("Detailed", p.read(MODE))) {
        if (TM_SUB* s = optional(SUB)) p.equation(4, 4, var(P) - var(s->Q) / 10.0);
    } else {
        p.equation(5, 5, var(P) - 1.0);
    }
    // Statement 6 only when the CFG reference resolves; with the "MAIN" structure it reads HOLDUP
    // = K * FEED.F, and K defaults to 2.
    if (TM_CFG* cfg = p.ref(CFG)) p.equation(6, 6, var(HOLDUP) - var(cfg->K) * var(FEED.F));
    // Statement 7 is decided at run time: above 100 the feed temperature equals T (statement 8),
    // otherwise twice T (statement 9), and the pass is handed both arms.
    p.runtimeIf(7, greater(var(T), 100.0), [&] { p.equation(8, 8, var(FEED.T) - var(T)); },
                [&] { p.equation(9, 9, var(FEED.T) - 2.0 * var(T)); });
}

FRAME_STATEMENTS(TM_VESSEL, statements)

// ---- exports ----------------------------------------------------------------------------

VESSMOD_EXPORT_TYPE(TESTVESSEL, TM_VESSEL)
VESSMOD_EXPORT_TYPE(TESTCFG, TM_CFG)

FRAME_DEFINE(TM_PORT)
FRAME_DEFINE(TM_CFG)
FRAME_DEFINE(TM_SUB)
FRAME_DEFINE(TM_VESSEL)
