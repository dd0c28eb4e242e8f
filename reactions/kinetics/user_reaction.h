#pragma once
// The user-kinetics bridge: hands the state of its host (the vessel) to a kinetics routine the
// user wrote for one of four host block conventions (stirred tank, plug flow, stage column,
// the vessel itself) and returns the component reaction rates and the heat of reaction.
//
// Its four option types belong to this model alone.

#include "frame/frame.h"
#include "types/types.h"

// Options: a text option, and integer options that answer their own list of 1 to 3.
VESSMOD_OPTION_TYPE_DECL(ZQ_COOLTYPEOPT_USERREACTION);
VESSMOD_LISTED_INTEGER_TYPE_DECL(ZQ_HOLDUPBASIS_USERREACTION);
VESSMOD_OPTION_TYPE_DECL(ZQ_MODELTYPE_USERREACTION);
VESSMOD_LISTED_INTEGER_TYPE_DECL(ZQ_RPHASETYP_USERREACTION);

class VESSMOD_API ZQ_USERREACTION : public frame::Frame<ZQ_USERREACTION, ZQ_GENERICMODEL> {
    FRAME_TYPE(ZQ_USERREACTION)
#define FRAME_ROWS "reactions/kinetics/user_reaction.rows"
#include "frame/rows.h"
    void hiddenSets(const frame::HiddenSets& h);
    void assignments(const frame::Assignments& a);
    template <class Pass>
    void statements(Pass& p);

    // The value of the component-list option "KBASE" as an integer.
    int componentListKbase();

private:
    // Topics of the statements: the call of the host's routine, then the heat of reaction.
    template <class Pass>
    void hostCall(Pass& p);
    template <class Pass>
    void heatOfReaction(Pass& p);
};

namespace userrx {

// A text read as the C library's atoi reads it (leading white space, an optional sign, the
// decimal digits up to the first other character; 0 without digits). False, and 0, when the
// number does not fit in an int.
VESSMOD_API bool textToInt(const char* text, int& out);

// The integer an option value stands for: the first element of a non-empty set (its text read
// as above when the elements are texts), a text read as above, an integer; 0 otherwise. False
// when the number does not fit in an int (the result is then 0).
VESSMOD_API bool optionInteger(const SUValue& value, int& out);

}  // namespace userrx
