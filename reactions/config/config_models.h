#pragma once
// The models that spread one reaction-set configuration over a block: the configuration model
// (what belongs to a configuration as a whole: molar weights, activities, statuses, heats of
// reaction), the reaction-set model (the state of the reacting mixture, each species'
// generation and the heat-of-reaction correction), and one distribution model per reaction and
// per kinetic class, which lay out the rate and adsorption sub-models.
//
// Every one of them reads its configuration through a structure reference. A reference that
// names no configuration of its type is never read through: the statements that need it are
// skipped while the assignment sweeps run, and the counting pass then fails with a message
// that names the model and the reference.

#include "frame/frame.h"
#include "reactions/config/structures.h"
#include "reactions/kinetics/kinetics_models.h"
#include "reactions/support/support_models.h"
#include "types/types.h"

class ZQ_ARTRXNDISTUNION;
class ZQ_ARTCLSDISTUNION;

// Configuration-wide property and heat members; no equations.
class VESSMOD_API ZQ_ARTRXNBASECFGMODEL : public frame::Frame<ZQ_ARTRXNBASECFGMODEL, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_ARTRXNBASECFGMODEL)
#define FRAME_ROWS "reactions/config/artrxnbasecfgmodel.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// Adds activities, statuses, the optional heat-of-reaction sub-model and three equations.
class VESSMOD_API ZQ_ARTRXNCFGMODEL : public frame::Frame<ZQ_ARTRXNCFGMODEL, ZQ_ARTRXNBASECFGMODEL> {
    FRAME_TYPE(ZQ_ARTRXNCFGMODEL)
#define FRAME_ROWS "reactions/config/artrxncfgmodel.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// The members through which a reaction set meets the block and its own sub-models; no equations.
class VESSMOD_API ZQ_ARTRXNBASEMODEL : public frame::Frame<ZQ_ARTRXNBASEMODEL, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_ARTRXNBASEMODEL)
#define FRAME_ROWS "reactions/config/artrxnbasemodel.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// The reaction-set model: distribution and concentration sub-models, phase molar weights,
// species generation and the heat-of-reaction correction.
class VESSMOD_API ZQ_ARTRXNMODEL : public frame::Frame<ZQ_ARTRXNMODEL, ZQ_ARTRXNBASEMODEL> {
    FRAME_TYPE(ZQ_ARTRXNMODEL)
#define FRAME_ROWS "reactions/config/artrxnmodel.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// One reaction: its rate sub-model when it is on at every level, else a zero rate.
class VESSMOD_API ZQ_ARTRXNDISTUNION : public frame::Frame<ZQ_ARTRXNDISTUNION, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_ARTRXNDISTUNION)
#define FRAME_ROWS "reactions/config/artrxndistunion.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};

// One kinetic class: an adsorption sub-model per subclass of a "GLHHW" class; no equations.
class VESSMOD_API ZQ_ARTCLSDISTUNION : public frame::Frame<ZQ_ARTCLSDISTUNION, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_ARTCLSDISTUNION)
#define FRAME_ROWS "reactions/config/artclsdistunion.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};
