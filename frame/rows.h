// The members of one generated type from its row file (no include guard: included once in
// the body of every generated class, after `#define FRAME_ROWS "path/of/the.rows"`).
//
// A row file lists the type's own members in declaration order, one row per line, so that a
// compile error points at its row. The kinds:
//
//   MEMBER(TYPE, NAME, DESCRIPTION)            a type-class member, parameter, variable or set;
//                                              also a structure or model held by value
//   PORT(TYPE, NAME, DESCRIPTION, DIRECTION)   a port or multiport: ZQ_DIR_INLET or ZQ_DIR_OUTLET
//   GLOBAL(TYPE, NAME, DESCRIPTION)            a global link ZQ_Global<TYPE>
//   EXTERNAL(TYPE, NAME, DESCRIPTION)          an external link ZQ_External<TYPE> (TYPE may be an array)
//   REF(TYPE, NAME, DESCRIPTION)               a structure reference ZQ_GLOBALSTRUCTUREREFNAME<TYPE>
//   ARRAY(TYPE, NAME, DESCRIPTION, SET)        a one-index array over a set
//   ARRAY2(TYPE, NAME, DESCRIPTION, SET1, SET2) a two-index array
//   HIDDEN(TYPE, NAME)                         a hidden index set, on the row after the array it
//                                              sizes; registered right before that array
//   DEFER(ROW)                                 a row declared here but registered where a
//   REGISTER(NAME, DESCRIPTION)                REGISTER row names it (before or after)
//
// DESCRIPTION is a text or nullptr. A SET is an expression for the set member: `*ComponentList`,
// a set member, a hidden set, a set of another member (`IN_F.ConnectionSet`) or one reached
// through a structure reference (`frame::setOf(CHEM, &ZQ_CHEMISTRY::NSRXN)`). Arrays are bound
// in row order by SetDims. Types whose template takes two arguments need an alias (frame::RefArray).

#ifndef FRAME_ROWS
#error "define FRAME_ROWS as the row file of the type before including frame/rows.h"
#endif

// ---- declarations (construction in row order, destruction in reverse) ----
#define MEMBER(TYPE, NAME, DESCRIPTION) TYPE NAME = ::frame::makeMember<TYPE>();
#define PORT(TYPE, NAME, DESCRIPTION, DIRECTION) TYPE NAME = ::frame::makeMember<TYPE>();
#define GLOBAL(TYPE, NAME, DESCRIPTION) ZQ_Global<TYPE> NAME;
#define EXTERNAL(TYPE, NAME, DESCRIPTION) ZQ_External<TYPE> NAME;
#define REF(TYPE, NAME, DESCRIPTION) ZQ_GLOBALSTRUCTUREREFNAME<TYPE> NAME;
#define ARRAY(TYPE, NAME, DESCRIPTION, SET) TYPE NAME;
#define ARRAY2(TYPE, NAME, DESCRIPTION, SET1, SET2) TYPE NAME;
#define HIDDEN(TYPE, NAME) TYPE NAME;
#define DEFER(ROW) ROW
#define REGISTER(NAME, DESCRIPTION)
#include FRAME_ROWS
#include "frame/rows_end.h"

// ---- registration, in row order but for hidden sets and deferred rows ----
void registerRows([[maybe_unused]] ::frame::Registrar& r) {  // a type may declare no member
#define MEMBER(TYPE, NAME, DESCRIPTION) r.member(NAME, #NAME, DESCRIPTION);
#define PORT(TYPE, NAME, DESCRIPTION, DIRECTION) r.member(NAME, #NAME, DESCRIPTION, DIRECTION);
#define GLOBAL(TYPE, NAME, DESCRIPTION) r.member(NAME, #NAME, DESCRIPTION);
#define EXTERNAL(TYPE, NAME, DESCRIPTION) r.member(NAME, #NAME, DESCRIPTION);
#define REF(TYPE, NAME, DESCRIPTION) r.member(NAME, #NAME, DESCRIPTION);
#define ARRAY(TYPE, NAME, DESCRIPTION, SET) r.array(NAME, #NAME, DESCRIPTION);
#define ARRAY2(TYPE, NAME, DESCRIPTION, SET1, SET2) r.array(NAME, #NAME, DESCRIPTION);
#define HIDDEN(TYPE, NAME) r.hidden(NAME, #NAME);
#define DEFER(ROW)
#define REGISTER(NAME, DESCRIPTION) r.member(NAME, #NAME, DESCRIPTION);
#include FRAME_ROWS
#include "frame/rows_end.h"
}

// ---- array sizing, in row order ----
void bindRows() {
#define MEMBER(TYPE, NAME, DESCRIPTION)
#define PORT(TYPE, NAME, DESCRIPTION, DIRECTION)
#define GLOBAL(TYPE, NAME, DESCRIPTION)
#define EXTERNAL(TYPE, NAME, DESCRIPTION)
#define REF(TYPE, NAME, DESCRIPTION)
#define ARRAY(TYPE, NAME, DESCRIPTION, SET) NAME.SetDim(SET);
#define ARRAY2(TYPE, NAME, DESCRIPTION, SET1, SET2) NAME.SetDim(SET1, SET2);
#define HIDDEN(TYPE, NAME)
#define DEFER(ROW) ROW
#define REGISTER(NAME, DESCRIPTION)
#include FRAME_ROWS
#include "frame/rows_end.h"
}

#undef FRAME_ROWS
