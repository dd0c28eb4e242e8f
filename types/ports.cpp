#include "types/ports.h"

// Even split over the components; the count is read per element, so an empty list assigns
// nothing and never divides by zero.
void ZQ_MAINPORT::assignments(const frame::Assignments& a) {
    const ZQ_SetValue& components = ComponentList.contents();
    for (const frame::SetKey c : frame::keys(components)) a(frame::find(Z, c.text()), 1.0 / components.SetSize(), 1);
}

// The limits are read back after statements 1 and 2: a value the host set on the global
// outranks those statements, and that value is the one that bounds T.
void ZQ_MATERIALPORT::assignments(const frame::Assignments& a) {
    a(T_MAX, 9726.85, 1);
    a(T_MIN, -253.15, 2);
    a(AV, 1.0, 3);
    a(T.UPPER(), T_MAX, 4);
    a(T.LOWER(), T_MIN, 5);
}

// ---- multiports ---------------------------------------------------------------------------

ZQ_ZQ_MIMATERIALPORT::ZQ_ZQ_MIMATERIALPORT() = default;
ZQ_ZQ_MIMATERIALPORT::~ZQ_ZQ_MIMATERIALPORT() = default;
ZQ_ZQ_MOMATERIALPORT::ZQ_ZQ_MOMATERIALPORT() = default;
ZQ_ZQ_MOMATERIALPORT::~ZQ_ZQ_MOMATERIALPORT() = default;

FRAME_DEFINE(ZQ_MAINPORT)
FRAME_DEFINE(ZQ_MOLEFRACTIONPORT)
FRAME_DEFINE(ZQ_MATERIALPORT)
