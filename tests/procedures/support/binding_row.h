#pragma once
// A procedure class read back as a row of a class table: everything is taken from the class
// itself (its base's template arguments, its constructors, the hooks it declares), so that a
// table of expected rows can be held against it.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <type_traits>

#include "procedures/procedure_template.h"

namespace bindingrow {

struct Row {
    std::string cls, routine, library;
    int nIn = -1, nOut = -1, nDims = -1, level = -1;
    bool componentList = false;
    int mode = -1;
    // "own": ReturnsDerivatives, CreateDerivatives and NegateDerivatives all declared by the
    // class; "framework": none of them; anything else names the odd ones out.
    std::string derivatives;
    // Hooks the class declares: P Precall, Q Postcall, O PresetOutputs, W PostsetInputs.
    std::string hooks;
    // Per argument "<dims><kind><write-back>", "-" in place of the flag for an output.
    std::string arguments;
};

// nIn, nOut, nDims and level as the class's base was instantiated.
template <class P, int nIn, int nOut, int nDims, int level>
constexpr std::array<int, 4> templateArguments(const ZQ_ProcedureTemplate<P, nIn, nOut, nDims, ZQ_ProcedureType_F, level>*) {
    return {nIn, nOut, nDims, level};
}

template <class P>
std::string argumentText() {
    std::string s;
    for (int i = 0; i < P::NumberOfArguments(); ++i) {
        const ZQ_ProcArgument& a = P::kArguments[i];
        if (i) s += ' ';
        s += std::to_string(a.dims) + std::to_string(a.kind) + (a.writeBack < 0 ? "-" : std::to_string(a.writeBack));
    }
    return s;
}

template <class P>
Row describe() {
    Row r;
    r.cls = P::kClassName;
    r.routine = P::kRoutine;
    r.library = P::kLibrary;
    const auto t = templateArguments(static_cast<const P*>(nullptr));
    r.nIn = t[0];
    r.nOut = t[1];
    r.nDims = t[2];
    r.level = t[3];
    r.mode = P::kMode;

    // The component list: the long constructor keeps the caller's list and answers it; the
    // short one leaves the answer to the framework.
    constexpr bool withList = std::is_constructible_v<P, bool, int, ZQ_COMPONENTLISTNAME*>;
    static_assert(withList != std::is_constructible_v<P, bool, int>, "exactly one constructor form");
    ZQ_COMPONENTLISTNAME list;
    if constexpr (withList) {
        P p(true, P::kMode, &list);
        r.componentList = p.ComponentListName() == &list;
    } else {
        P p(true, P::kMode);
        r.componentList = p.ComponentListName() != nullptr;
    }

    // The framework's derivative operations are static; the class's own are members of it.
    const bool ownReturns = &P::ReturnsDerivatives != &ZQ_ProcedureType::ReturnsDerivatives && P::ReturnsDerivatives();
    constexpr bool ownCreate = std::is_member_function_pointer_v<decltype(&P::CreateDerivatives)>;
    constexpr bool ownNegate = std::is_member_function_pointer_v<decltype(&P::NegateDerivatives)>;
    if (ownReturns && ownCreate && ownNegate) r.derivatives = "own";
    else if (!ownReturns && !ownCreate && !ownNegate) r.derivatives = "framework";
    else r.derivatives = std::string("partial:") + (ownReturns ? "R" : "") + (ownCreate ? "C" : "") + (ownNegate ? "N" : "");

    if constexpr (!std::is_same_v<decltype(&P::Precall), decltype(&ZQ_ProcedureType::Precall)>) r.hooks += 'P';
    if constexpr (!std::is_same_v<decltype(&P::Postcall), decltype(&ZQ_ProcedureType::Postcall)>) r.hooks += 'Q';
    if constexpr (!std::is_same_v<decltype(&P::PresetOutputs), decltype(&ZQ_ProcedureType::PresetOutputs)>) r.hooks += 'O';
    if (&P::PostsetInputs != &ZQ_ProcedureType::PostsetInputs) r.hooks += 'W';

    r.arguments = argumentText<P>();
    return r;
}

// Field by field, so that a failure names the column.
inline void expectRow(const Row& a, const Row& e) {
    EXPECT_EQ(a.cls, e.cls);
    EXPECT_EQ(a.routine, e.routine);
    EXPECT_EQ(a.library, e.library);
    EXPECT_EQ(a.nIn, e.nIn);
    EXPECT_EQ(a.nOut, e.nOut);
    EXPECT_EQ(a.nDims, e.nDims);
    EXPECT_EQ(a.level, e.level);
    EXPECT_EQ(a.componentList, e.componentList);
    EXPECT_EQ(a.mode, e.mode);
    EXPECT_EQ(a.derivatives, e.derivatives);
    EXPECT_EQ(a.hooks, e.hooks);
    EXPECT_EQ(a.arguments, e.arguments);
}

}  // namespace bindingrow
