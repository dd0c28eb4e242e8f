// The user-kinetics host's assignments and export.

#include "support/ur_host.h"

#include "exports/export_type.h"

using namespace frame;

// Both hidden sets span only 1..1, so USR holds the single element (1,1).
void UR_HOST::hiddenSets(const HiddenSets& h) {
    h(ZQ_USR_SET1, range(1, 1), 1);
    h(ZQ_USR_SET2, range(1, 1), 2);
}

void UR_HOST::assignments(const Assignments& a) {
    // Sets that one element's MODTYPE to "TRAYCOL" as statement 3.
    a(member(find(USR, 1, 1), &ZQ_USERREACTION::MODTYPE), "TRAYCOL", 3);
}

VESSMOD_EXPORT_TYPE(URHOST, UR_HOST)

FRAME_DEFINE(UR_HOST)
