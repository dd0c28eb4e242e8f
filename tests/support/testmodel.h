#pragma once
// A small test-only model that uses every mechanism of the framework the library relies on:
// an option with structural branches, component-indexed arrays, a sub-model array over a
// hidden index set, a global link, an external link resolved through containment, a
// structure reference, a port and a multiport, algebraic equations, a time derivative and a
// run-time condition. It lives in the tests only, and is written in the model frame.

#include "frame/frame.h"
#include "support/test_option.h"

inline constexpr char kTmMode[] = "TM_MODE";
inline constexpr char kSimple[] = "Simple";
inline constexpr char kTmModes[] = "Detailed\"Simple\"";
using TM_MODE = TestOption<kTmMode, kSimple, kTmModes>;

class TM_PORT : public frame::Frame<TM_PORT, ZQ_GENERICPORT> {
    FRAME_TYPE(TM_PORT)
#define FRAME_ROWS "support/tm_port.rows"
#include "frame/rows.h"
};

class TM_CFG : public frame::Frame<TM_CFG, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(TM_CFG)
#define FRAME_ROWS "support/tm_cfg.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class TM_SUB : public frame::Frame<TM_SUB, ZQ_GENERICMODEL> {
    FRAME_TYPE(TM_SUB)
#define FRAME_ROWS "support/tm_sub.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

class TM_VESSEL : public frame::Frame<TM_VESSEL, ZQ_GENERICMODEL> {
    FRAME_TYPE(TM_VESSEL)
#define FRAME_ROWS "support/tm_vessel.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};
