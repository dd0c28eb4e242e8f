/*
 * Each table row expands into a class whose overrides either return a value fixed at compile time
 * by a cell or forward to the same override one level up, and forwarding repeats until some class
 * owns the cell or the root kind answers. The cell structs carry that choice as a flag, and the
 * answer macros turn the flag into one of two branches. VESSMOD_TYPE_FRAME_DEF supplies the
 * constructor, destructor and type name every kind shares. ListedIntegerParameter sits between
 * integer types with a valid list and their root, adding the VALID attribute and the lookups that
 * find it.
 */
#pragma once
// The type-class mechanism. A type class adds no data to its root kind; it only answers what
// the framework asks a member of its kind: default value, bounds, physical quantity, base
// unit, unit-table row and column, valid values, description.
//
// Every class is made from one table row by the macros below: a *_DECL macro in a header
// declares the class, the matching *_DEF macro in one source file defines it. A cell written
// `vessmod::inherit` is not answered by the type: the parent's answer (and so the parent's very
// answer object) stands, or the root kind's where no type class answers it.
//
// Each answer the type gives itself is a function-local static built on first call under the
// runtime's one-time guard and destroyed at library unload, so every member of the type and
// of every derived type that inherits the answer receives the same object.

#include "eqxcore/object.h"
#include "types/api.h"

namespace vessmod {

// Tag type with a single instance: writing `inherit` where a cell is expected selects that cell's
// Inherit constructor, which leaves own false.
struct Inherit {};
inline constexpr Inherit inherit{};

// A table cell for a real answer, where own says whether the type answers itself. An integer
// literal in the table converts to double here, so ZQ_AREA's default 1 becomes the real 1.0. Both
// constructors are constexpr, so a cell can be a static constexpr local whose own is known at
// compile time.
struct RealCell {
    bool own = false;
    double value = 0.0;
    constexpr RealCell(Inherit) {}
    constexpr RealCell(double v) : own(true), value(v) {}
};

// Same shape for whole numbers: unit-table rows and columns, and integer parameter defaults.
struct IntCell {
    bool own = false;
    int value = 0;
    constexpr IntCell(Inherit) {}
    constexpr IntCell(int v) : own(true), value(v) {}
};

// Text cell for quantities, units, option defaults and descriptions. It stores the pointer it is
// given, so the text must outlive every use, as string literals do; text stays nullptr when
// inheriting.
struct TextCell {
    bool own = false;
    const char* text = nullptr;
    constexpr TextCell(Inherit) {}
    constexpr TextCell(const char* t) : own(true), text(t) {}
};

// Integer parameters with a valid list carry an extra VALID attribute ahead of the root
// kind's own ones; the lookups below shift the root's ids by one to make room for it.
class VESSMOD_API ListedIntegerParameter : public ZQ_INTEGERPARAMETER {
public:
    // Passes initialise straight through; the listed-integer definitions always pass false here
    // and initialise later, from the derived constructor body.
    explicit ListedIntegerParameter(bool initialise) : ZQ_INTEGERPARAMETER(initialise) {}
    ~ListedIntegerParameter() override;

    // Each listed type returns its own list object; the function is pure here, so it may only be
    // called once the derived part is constructed.
    virtual ZQ_Value* ZQ_DefaultVALID() const = 0;
    // Fetches the VALID attribute through GetProperty, handing it this type's list as the default.
    ZQ_VarParamProp* VALID();
    // The list exists from the start, so host values are checked against it.
    void InitializeSystemAttributes() {
        ZQ_INTEGERPARAMETER::InitializeSystemAttributes();
        // VALID() calls the pure ZQ_DefaultVALID, so this must run from the derived constructor
        // body and never from ListedIntegerParameter's own constructor.
        VALID();
    }

    // By name, VALID is matched ignoring case before any root name, and a null name goes straight
    // to the root. By id, VALID is 1 and a root id n is reached as n+1, so the root's id 1 is
    // asked for as 2.
    ZQ_Containable* FindProperty(const char* name) override;
    ZQ_Containable* FindPropertyById(int id) override;
    void PropertyNameToId(const char* name, int& id) override;
};

}  // namespace vessmod

// ---- answers ------------------------------------------------------------------------------

#define VESSMOD_ANSWER_REAL(PARENT, OP, CELL)                                       \
    static constexpr ::vessmod::RealCell cell(CELL);                                \
    if constexpr (cell.own) {                                                       \
        static ZQ_Value answer(cell.value, 0u);                                     \
        return &answer;                                                             \
    } else {                                                                        \
        return PARENT::OP();                                                        \
    }

// Like the real form: CELL is settled at compile time, so a type either builds its own static
// ZQ_Value holding the int and returns its address, or returns whatever PARENT's override returns,
// which may itself forward further. The two forms differ only in the cell type, and so in which
// ZQ_Value constructor runs.
#define VESSMOD_ANSWER_INTEGER(PARENT, OP, CELL)                                    \
    static constexpr ::vessmod::IntCell cell(CELL);                                 \
    if constexpr (cell.own) {                                                       \
        static ZQ_Value answer(cell.value, 0u);                                     \
        return &answer;                                                             \
    } else {                                                                        \
        return PARENT::OP();                                                        \
    }

// Text form, with the ZQ_Value built from the stored pointer. In this header it answers
// quantities, units and option defaults. Real-parameter descriptions use a TextCell directly and
// return the bare text instead.
#define VESSMOD_ANSWER_TEXT(PARENT, OP, CELL)                                       \
    static constexpr ::vessmod::TextCell cell(CELL);                                \
    if constexpr (cell.own) {                                                       \
        static ZQ_Value answer(cell.text, 0u);                                      \
        return &answer;                                                             \
    } else {                                                                        \
        return PARENT::OP();                                                        \
    }

// Returns the cell's value itself, so a plain int comes back and no object is built; the caller
// passes a finished cell such as IntCell(COL). A row cell of 22 answers 22. An inherit cell asks
// PARENT, and if PARENT is a table type that also inherits, that type asks its own parent in turn.
#define VESSMOD_ANSWER_CONSTANT(PARENT, OP, CELL)                                   \
    static constexpr auto cell = (CELL);                                            \
    if constexpr (cell.own) {                                                       \
        return cell.value;                                                          \
    } else {                                                                        \
        return PARENT::OP();                                                        \
    }

// NAME passes false to PARENT so that no base constructor initialises, then NAME's body
// initialises once if asked. Virtual calls inside a constructor reach only the class being built,
// so from this point on any ZQ_Default* call made while initialising reaches NAME's overrides.
// Derived table types pass false to NAME in turn, so a chain such as ZQ_DENS_MASS_LIQ over
// ZQ_DENS_MASS initialises once, in the outermost constructor. TypeName returns NAME spelled as a
// string.
#define VESSMOD_TYPE_FRAME_DEF(NAME, PARENT)                                        \
    NAME::NAME(bool initialise) : PARENT(false) {                                   \
        if (initialise) InitializeSystemAttributes();                               \
    }                                                                               \
    NAME::~NAME() = default;                                                        \
    const char* NAME::TypeName() const { return #NAME; }

// ---- variables ----------------------------------------------------------------------------

#define VESSMOD_VARIABLE_TYPE_DECL(NAME, PARENT)                                    \
    class VESSMOD_API NAME : public PARENT {                                        \
    public:                                                                         \
        explicit NAME(bool initialise = true);                                      \
        ~NAME() override;                                                           \
        const char* TypeName() const override;                                      \
        int ZQ_PQCol() const override;                                              \
        int ZQ_PQRow() const override;                                              \
        ZQ_Value* ZQ_DefaultVALUE() const override;                                 \
        ZQ_Value* ZQ_DefaultLOWER() const override;                                 \
        ZQ_Value* ZQ_DefaultPHYSICALQUANTITY() const override;                      \
        ZQ_Value* ZQ_DefaultBASEUOMNAME() const override;                           \
        ZQ_Value* ZQ_DefaultUPPER() const override;                                 \
    }

// Seven overrides, each answering from its own cell. An inherit cell in a row whose PARENT is the
// root kind yields the root's answer. Row and column return ints through the constant form; the
// rest return pointers to statics.
#define VESSMOD_VARIABLE_TYPE_DEF(NAME, PARENT, VALUE, LOWER, UPPER, QUANTITY, UNIT, ROW, COL) \
    VESSMOD_TYPE_FRAME_DEF(NAME, PARENT)                                                       \
    int NAME::ZQ_PQCol() const { VESSMOD_ANSWER_CONSTANT(PARENT, ZQ_PQCol, ::vessmod::IntCell(COL)) } \
    int NAME::ZQ_PQRow() const { VESSMOD_ANSWER_CONSTANT(PARENT, ZQ_PQRow, ::vessmod::IntCell(ROW)) } \
    ZQ_Value* NAME::ZQ_DefaultVALUE() const { VESSMOD_ANSWER_REAL(PARENT, ZQ_DefaultVALUE, VALUE) } \
    ZQ_Value* NAME::ZQ_DefaultLOWER() const { VESSMOD_ANSWER_REAL(PARENT, ZQ_DefaultLOWER, LOWER) } \
    ZQ_Value* NAME::ZQ_DefaultPHYSICALQUANTITY() const {                                       \
        VESSMOD_ANSWER_TEXT(PARENT, ZQ_DefaultPHYSICALQUANTITY, QUANTITY)                      \
    }                                                                                          \
    ZQ_Value* NAME::ZQ_DefaultBASEUOMNAME() const {                                            \
        VESSMOD_ANSWER_TEXT(PARENT, ZQ_DefaultBASEUOMNAME, UNIT)                               \
    }                                                                                          \
    ZQ_Value* NAME::ZQ_DefaultUPPER() const { VESSMOD_ANSWER_REAL(PARENT, ZQ_DefaultUPPER, UPPER) }

// ---- real parameters ----------------------------------------------------------------------

#define VESSMOD_REALPARAM_TYPE_DECL(NAME)                                           \
    class VESSMOD_API NAME : public ZQ_REALPARAMETER {                              \
    public:                                                                         \
        explicit NAME(bool initialise = true);                                      \
        ~NAME() override;                                                           \
        const char* TypeName() const override;                                      \
        const char* ZQ_DefaultDESCRIPTION() const override;                         \
        int ZQ_PQCol() const override;                                              \
        int ZQ_PQRow() const override;                                              \
        ZQ_Value* ZQ_DefaultVALUE() const override;                                 \
        ZQ_Value* ZQ_DefaultLOWER() const override;                                 \
        ZQ_Value* ZQ_DefaultPHYSICALQUANTITY() const override;                      \
        ZQ_Value* ZQ_DefaultBASEUOMNAME() const override;                           \
        ZQ_Value* ZQ_DefaultUPPER() const override;                                 \
    }

// Like the variable form, but with ZQ_REALPARAMETER fixed as the parent and an extra DESCRIPTION
// cell. The description returns the literal's pointer, or ZQ_REALPARAMETER's description when
// inherited, with no ZQ_Value around it.
#define VESSMOD_REALPARAM_TYPE_DEF(NAME, VALUE, LOWER, UPPER, QUANTITY, UNIT, ROW, COL, DESCRIPTION) \
    VESSMOD_TYPE_FRAME_DEF(NAME, ZQ_REALPARAMETER)                                                   \
    const char* NAME::ZQ_DefaultDESCRIPTION() const {                                                \
        static constexpr ::vessmod::TextCell cell(DESCRIPTION);                                      \
        if constexpr (cell.own) return cell.text;                                                    \
        else return ZQ_REALPARAMETER::ZQ_DefaultDESCRIPTION();                                       \
    }                                                                                                \
    int NAME::ZQ_PQCol() const { VESSMOD_ANSWER_CONSTANT(ZQ_REALPARAMETER, ZQ_PQCol, ::vessmod::IntCell(COL)) } \
    int NAME::ZQ_PQRow() const { VESSMOD_ANSWER_CONSTANT(ZQ_REALPARAMETER, ZQ_PQRow, ::vessmod::IntCell(ROW)) } \
    ZQ_Value* NAME::ZQ_DefaultVALUE() const { VESSMOD_ANSWER_REAL(ZQ_REALPARAMETER, ZQ_DefaultVALUE, VALUE) } \
    ZQ_Value* NAME::ZQ_DefaultLOWER() const { VESSMOD_ANSWER_REAL(ZQ_REALPARAMETER, ZQ_DefaultLOWER, LOWER) } \
    ZQ_Value* NAME::ZQ_DefaultPHYSICALQUANTITY() const {                                             \
        VESSMOD_ANSWER_TEXT(ZQ_REALPARAMETER, ZQ_DefaultPHYSICALQUANTITY, QUANTITY)                  \
    }                                                                                                \
    ZQ_Value* NAME::ZQ_DefaultBASEUOMNAME() const {                                                  \
        VESSMOD_ANSWER_TEXT(ZQ_REALPARAMETER, ZQ_DefaultBASEUOMNAME, UNIT)                           \
    }                                                                                                \
    ZQ_Value* NAME::ZQ_DefaultUPPER() const { VESSMOD_ANSWER_REAL(ZQ_REALPARAMETER, ZQ_DefaultUPPER, UPPER) }

// ---- options (string parameters) ----------------------------------------------------------

// LIST is the valid-list text: every item followed by one double quote, items in ascending
// order ignoring ASCII case, e.g. R"(No"Yes")". nullptr gives the empty list.
#define VESSMOD_OPTION_TYPE_DECL(NAME)                                              \
    class VESSMOD_API NAME : public ZQ_STRINGPARAMETER {                            \
    public:                                                                         \
        explicit NAME(bool initialise = true);                                      \
        ~NAME() override;                                                           \
        const char* TypeName() const override;                                      \
        ZQ_Value* ZQ_DefaultVALUE() const override;                                 \
        ZQ_Value* ZQ_DefaultVALID() const override;                                 \
    }

// The default value may inherit, but VALID always comes from LIST. set is constructed first and
// answer is built from it; as function-local statics they are destroyed in reverse order, answer
// before set.
#define VESSMOD_OPTION_TYPE_DEF(NAME, VALUE, LIST)                                  \
    VESSMOD_TYPE_FRAME_DEF(NAME, ZQ_STRINGPARAMETER)                                \
    ZQ_Value* NAME::ZQ_DefaultVALUE() const {                                       \
        VESSMOD_ANSWER_TEXT(ZQ_STRINGPARAMETER, ZQ_DefaultVALUE, VALUE)             \
    }                                                                               \
    ZQ_Value* NAME::ZQ_DefaultVALID() const {                                       \
        static ZQ_StrSetValue set(LIST);                                            \
        static ZQ_Value answer(set, 0u);                                            \
        return &answer;                                                             \
    }

// ---- integer parameters -------------------------------------------------------------------

#define VESSMOD_INTEGER_TYPE_DECL(NAME)                                             \
    class VESSMOD_API NAME : public ZQ_INTEGERPARAMETER {                           \
    public:                                                                         \
        explicit NAME(bool initialise = true);                                      \
        ~NAME() override;                                                           \
        const char* TypeName() const override;                                      \
        ZQ_Value* ZQ_DefaultVALUE() const override;                                 \
    }

// Only the default value is a cell here; every other answer is ZQ_INTEGERPARAMETER's.
#define VESSMOD_INTEGER_TYPE_DEF(NAME, VALUE)                                       \
    VESSMOD_TYPE_FRAME_DEF(NAME, ZQ_INTEGERPARAMETER)                               \
    ZQ_Value* NAME::ZQ_DefaultVALUE() const {                                       \
        VESSMOD_ANSWER_INTEGER(ZQ_INTEGERPARAMETER, ZQ_DefaultVALUE, VALUE)         \
    }

// LIST uses the integer list form: R"(1":3")" holds 1 to 3.
#define VESSMOD_LISTED_INTEGER_TYPE_DECL(NAME)                                      \
    class VESSMOD_API NAME : public ::vessmod::ListedIntegerParameter {             \
    public:                                                                         \
        explicit NAME(bool initialise = true);                                      \
        ~NAME() override;                                                           \
        const char* TypeName() const override;                                      \
        ZQ_Value* ZQ_DefaultVALUE() const override;                                 \
        ZQ_Value* ZQ_DefaultVALID() const override;                                 \
    }

// When inherited, the default value forwards through ListedIntegerParameter. The list is built as
// in the option form, but from a ZQ_IntSetValue, and it is what VALID() hands to GetProperty.
#define VESSMOD_LISTED_INTEGER_TYPE_DEF(NAME, VALUE, LIST)                          \
    VESSMOD_TYPE_FRAME_DEF(NAME, ::vessmod::ListedIntegerParameter)                 \
    ZQ_Value* NAME::ZQ_DefaultVALUE() const {                                       \
        VESSMOD_ANSWER_INTEGER(::vessmod::ListedIntegerParameter, ZQ_DefaultVALUE, VALUE) \
    }                                                                               \
    ZQ_Value* NAME::ZQ_DefaultVALID() const {                                       \
        static ZQ_IntSetValue set(LIST);                                            \
        static ZQ_Value answer(set, 0u);                                            \
        return &answer;                                                             \
    }
