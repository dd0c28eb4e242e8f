#pragma once
// The equilibrium constant of one reaction: KEQ and LNKEQ at the reaction's name in the
// reaction-set model, from a four-coefficient correlation in the absolute temperature, from
// the components' ideal-gas Gibbs energies, or from the electrolyte routine, always at the
// holder's temperature plus the reaction's temperature approach.
//
// The rate sub-models hold it as the optional element of their array EQUILCALC (the
// equilibrium rate sub-model as a plain member); its links bind to the holder's members of
// the same names. This header needs only the configuration structures: whoever builds the
// model includes the reaction-set models too (reactions/support/support_models.h or
// reactions/kinetics/kinetics_models.h end with them).

#include "frame/frame.h"
#include "reactions/config/structures.h"
#include "reactions/support/support_types.h"
#include "types/types.h"

class ZQ_ARTRXNCFGMODEL;
class ZQ_ARTCLSDISTUNION;

class VESSMOD_API ZQ_CALCKEQ : public frame::Frame<ZQ_CALCKEQ, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_CALCKEQ)
#define FRAME_ROWS "reactions/support/calckeq.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);
};
