#pragma once
// The model frame's fixture: every member-row kind and every statement helper, in test-only
// types that the host can load (library testmodel):
//   FX_CFG on FX_BASECFG on FX_ATTR    a structure chain three levels deep, with hidden index
//                                      sets, one- and two-index arrays, a record held by value,
//                                      an array of records and a row registered out of place
//   FX_SUB, FX_SUBX on FX_SUB          a sub-model with external links (one to an array), a
//                                      structure reference and an array over a set reached
//                                      through it; a model derived from it
//   FX_VESSEL                          ports as members, global links, arrays over a port's
//                                      connections and over hidden sets, integer-indexed and
//                                      two-key sub-model arrays, an array of structure
//                                      references, hand-downs, and its statements in topic files

#include "frame/frame.h"
#include "support/testmodel.h"
#include "types/ports.h"

inline constexpr char kFxMode[] = "FX_MODE";
inline constexpr char kFxModes[] = "Detailed\"Full\"Simple\"";
using FX_MODE = TestOption<kFxMode, kSimple, kFxModes>;

class FX_REC : public frame::Frame<FX_REC, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(FX_REC)
#define FRAME_ROWS "support/fx_rec.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class FX_ATTR : public frame::Frame<FX_ATTR, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(FX_ATTR)
#define FRAME_ROWS "support/fx_attr.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class FX_BASECFG : public frame::Frame<FX_BASECFG, FX_ATTR> {
    FRAME_TYPE(FX_BASECFG)
#define FRAME_ROWS "support/fx_basecfg.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};

class FX_CFG : public frame::Frame<FX_CFG, FX_BASECFG> {
    FRAME_TYPE(FX_CFG)
#define FRAME_ROWS "support/fx_cfg.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class FX_SUB : public frame::Frame<FX_SUB, ZQ_GENERICMODEL> {
    FRAME_TYPE(FX_SUB)
#define FRAME_ROWS "support/fx_sub.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

class FX_SUBX : public frame::Frame<FX_SUBX, FX_SUB> {
    FRAME_TYPE(FX_SUBX)
#define FRAME_ROWS "support/fx_subx.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

class FX_VESSEL : public frame::Frame<FX_VESSEL, ZQ_GENERICMODEL> {
    FRAME_TYPE(FX_VESSEL)
#define FRAME_ROWS "support/fx_vessel.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
    // the topics of its statements, each in a file of its own
    template <class Pass>
    void balances(Pass& p);
    template <class Pass>
    void reactions(Pass& p);
};
