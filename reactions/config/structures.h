#pragma once
// The reaction-set configuration: the global configuration structure ZQ_ARTRXNCFG on its
// base ZQ_ARTRXNBASECFG (the reaction, class, concentration-type, activity and stoichiometry
// tables of one reaction set), and the records it holds: one ZQ_ARTCLSPARAMUNION per kinetic
// class, one ZQ_ARTRXNPARAMUNION per reaction, and below them the parameter records of each
// kinetic type. Structures hold data only: members and assignment passes, no equations.
//
//   ZQ_ARTRXNATTRDEF  ─┬─ ZQ_RXNCLSDEFSTRUCT ─┬─ ZQ_ARTRXNPARAMUNION   per reaction
//                      │                      └─ ZQ_ARTCLSPARAMUNION   per class
//                      ├─ ZQ_ARTRXNBASECFG ──── ZQ_ARTRXNCFG           the configuration
//                      └─ ZQ_GLHHWCLSPARAM                             per GLHHW class and subclass
//   on ZQ_GENERICSTRUCTURE directly: ZQ_POWERLAWRXNPARAM, ZQ_GLHHWRXNPARAM, ZQ_LHHWRXNPARAM,
//   ZQ_ADSPARAM, ZQ_EQUILRXNPARAM, ZQ_EQUILCLSPARAM, ZQ_CUSTOMRXNPARAM, ZQ_CUSTOMVARSTRUCT,
//   ZQ_CSTOICHPARAM.
//
// Records are declared before the structures that hold them.

#include "frame/frame.h"
#include "reactions/config/config_types.h"
#include "types/types.h"

// ---- stoichiometry and custom variables -----------------------------------------------------

class VESSMOD_API ZQ_CSTOICHPARAM : public frame::Frame<ZQ_CSTOICHPARAM, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_CSTOICHPARAM)
#define FRAME_ROWS "reactions/config/cstoichparam.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_CUSTOMVARSTRUCT : public frame::Frame<ZQ_CUSTOMVARSTRUCT, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_CUSTOMVARSTRUCT)
#define FRAME_ROWS "reactions/config/customvarstruct.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_CUSTOMRXNPARAM : public frame::Frame<ZQ_CUSTOMRXNPARAM, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_CUSTOMRXNPARAM)
#define FRAME_ROWS "reactions/config/customrxnparam.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

// ---- kinetic parameter records --------------------------------------------------------------

class VESSMOD_API ZQ_ADSPARAM : public frame::Frame<ZQ_ADSPARAM, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_ADSPARAM)
#define FRAME_ROWS "reactions/config/adsparam.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_POWERLAWRXNPARAM : public frame::Frame<ZQ_POWERLAWRXNPARAM, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_POWERLAWRXNPARAM)
#define FRAME_ROWS "reactions/config/powerlawrxnparam.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_GLHHWRXNPARAM : public frame::Frame<ZQ_GLHHWRXNPARAM, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_GLHHWRXNPARAM)
#define FRAME_ROWS "reactions/config/glhhwrxnparam.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_LHHWRXNPARAM : public frame::Frame<ZQ_LHHWRXNPARAM, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_LHHWRXNPARAM)
#define FRAME_ROWS "reactions/config/lhhwrxnparam.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_EQUILRXNPARAM : public frame::Frame<ZQ_EQUILRXNPARAM, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_EQUILRXNPARAM)
#define FRAME_ROWS "reactions/config/equilrxnparam.rows"
#include "frame/rows.h"
};

class VESSMOD_API ZQ_EQUILCLSPARAM : public frame::Frame<ZQ_EQUILCLSPARAM, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_EQUILCLSPARAM)
#define FRAME_ROWS "reactions/config/equilclsparam.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

// ---- the reaction-attribute family ------------------------------------------------------------

class VESSMOD_API ZQ_ARTRXNATTRDEF : public frame::Frame<ZQ_ARTRXNATTRDEF, ZQ_GENERICSTRUCTURE> {
    FRAME_TYPE(ZQ_ARTRXNATTRDEF)
#define FRAME_ROWS "reactions/config/artrxnattrdef.rows"
#include "frame/rows.h"
};

class VESSMOD_API ZQ_RXNCLSDEFSTRUCT : public frame::Frame<ZQ_RXNCLSDEFSTRUCT, ZQ_ARTRXNATTRDEF> {
    FRAME_TYPE(ZQ_RXNCLSDEFSTRUCT)
#define FRAME_ROWS "reactions/config/rxnclsdefstruct.rows"
#include "frame/rows.h"
};

class VESSMOD_API ZQ_GLHHWCLSPARAM : public frame::Frame<ZQ_GLHHWCLSPARAM, ZQ_ARTRXNATTRDEF> {
    FRAME_TYPE(ZQ_GLHHWCLSPARAM)
#define FRAME_ROWS "reactions/config/glhhwclsparam.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_ARTCLSPARAMUNION : public frame::Frame<ZQ_ARTCLSPARAMUNION, ZQ_RXNCLSDEFSTRUCT> {
    FRAME_TYPE(ZQ_ARTCLSPARAMUNION)
#define FRAME_ROWS "reactions/config/artclsparamunion.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_ARTRXNPARAMUNION : public frame::Frame<ZQ_ARTRXNPARAMUNION, ZQ_RXNCLSDEFSTRUCT> {
    FRAME_TYPE(ZQ_ARTRXNPARAMUNION)
#define FRAME_ROWS "reactions/config/artrxnparamunion.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    // An equilibrium constant is needed (a reversible reaction with automatic reverse
    // parameters, or an equilibrium reaction), and it comes from the correlation.
    bool needsEquilibriumConstant();
    bool needsCorrelation();
};

// The configuration's three counts keep their own integer type (default 0) and its name.
namespace rxcfg {
using ValueCount = frame::Count<frame::kMostValues, ZQ_INTEGERPARAMETER0_ARTRXNBASECFG>;
using ModelCount = frame::Count<frame::kMostModels, ZQ_INTEGERPARAMETER0_ARTRXNBASECFG>;
}  // namespace rxcfg

class VESSMOD_API ZQ_ARTRXNBASECFG : public frame::Frame<ZQ_ARTRXNBASECFG, ZQ_ARTRXNATTRDEF> {
    FRAME_TYPE(ZQ_ARTRXNBASECFG)
#define FRAME_ROWS "reactions/config/artrxnbasecfg.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_ARTRXNCFG : public frame::Frame<ZQ_ARTRXNCFG, ZQ_ARTRXNBASECFG> {
    FRAME_TYPE(ZQ_ARTRXNCFG)
#define FRAME_ROWS "reactions/config/artrxncfg.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    // The species a reaction's rate involves: its reactants, products and forward and reverse
    // active components, with the adsorption components of its LHHW record or of its own
    // class's generalised-LHHW record, and the ordinal of the statement that assigns them.
    // False while a record that decides them does not exist.
    bool reactionComponents(ZQ_ARTRXNPARAMUNION& rec, const char* reaction, ZQ_SetValue& out, int& ordinal);
    // The phases in which the reactions take place, each once.
    ZQ_SetValue reactionPhases();
    // The reverse exponents of reversible reactions whose reverse parameters are calculated.
    void reverseExponents(const frame::Assignments& a);
    // A class table that names no kinetic type, or a listed reaction whose class number names
    // no class, stops counting with one message per entry.
    int checkStructure();
};

namespace rxcfg {

// The five kinetic types, in the order of the distribution model's rate arrays.
inline constexpr const char* kKineticTypes[] = {"PowerLaw", "LHHW", "GLHHW", "Equil", "Custom"};

// The record of a sub-model's reaction: RXNPARAM(IRXN) of the configuration its reference
// IRXNCFG names. Null while any of them is missing: assignment statements that read it are
// skipped, and the next sweep catches up.
template <class M>
ZQ_ARTRXNPARAMUNION* reactionRecord(M& m) {
    ZQ_ARTRXNCFG* cfg = frame::deref(m.IRXNCFG);
    ZQ_STRINGPARAMETER* irxn = cfg ? m.IRXN.ExternalLink() : nullptr;
    return irxn && *irxn->v() ? frame::find(cfg->RXNPARAM, irxn->v()) : nullptr;
}

// The same in an equation pass, with the reaction's name when asked: what is missing stops
// the pass with a message naming it.
template <class Pass, class M>
ZQ_ARTRXNPARAMUNION* reactionRecord(Pass& p, M& m, const char** name = nullptr) {
    ZQ_ARTRXNCFG* cfg = p.ref(m.IRXNCFG);
    ZQ_STRINGPARAMETER* irxn = cfg ? p.link(m.IRXN) : nullptr;
    if (!irxn) return nullptr;
    if (name) *name = p.read(*irxn);
    return p.at(cfg->RXNPARAM, p.read(*irxn));
}

}  // namespace rxcfg
