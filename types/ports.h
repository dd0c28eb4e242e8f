#pragma once
// The stream ports models connect through. Only ZQ_MATERIALPORT is ever built; the other two
// are its bases. Ports carry no equations: the connected models write them on the members.

#include "frame/frame.h"
#include "types/api.h"
#include "types/option_types.h"
#include "types/variable_types.h"

class VESSMOD_API ZQ_MAINPORT : public frame::Frame<ZQ_MAINPORT, ZQ_GENERICPORT> {
    FRAME_TYPE(ZQ_MAINPORT)
#define FRAME_ROWS "types/mainport.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

class VESSMOD_API ZQ_MOLEFRACTIONPORT : public frame::Frame<ZQ_MOLEFRACTIONPORT, ZQ_MAINPORT> {
    FRAME_TYPE(ZQ_MOLEFRACTIONPORT)
#define FRAME_ROWS "types/molefractionport.rows"
#include "frame/rows.h"
};

class VESSMOD_API ZQ_MATERIALPORT : public frame::Frame<ZQ_MATERIALPORT, ZQ_MOLEFRACTIONPORT> {
    FRAME_TYPE(ZQ_MATERIALPORT)
#define FRAME_ROWS "types/materialport.rows"
#include "frame/rows.h"
    void assignments(const frame::Assignments& a);
};

// The vessel's inlet and outlet multiports: the framework multiport over material ports,
// each with a destructor of its own.
class VESSMOD_API ZQ_ZQ_MIMATERIALPORT : public ZQ_MULTIPORT<ZQ_MATERIALPORT> {
public:
    ZQ_ZQ_MIMATERIALPORT();
    ~ZQ_ZQ_MIMATERIALPORT() override;
    const char* TypeName() const override { return "ZQ_ZQ_MIMATERIALPORT"; }
};

class VESSMOD_API ZQ_ZQ_MOMATERIALPORT : public ZQ_MULTIPORT<ZQ_MATERIALPORT> {
public:
    ZQ_ZQ_MOMATERIALPORT();
    ~ZQ_ZQ_MOMATERIALPORT() override;
    const char* TypeName() const override { return "ZQ_ZQ_MOMATERIALPORT"; }
};
