#pragma once
// Procedure call sites: the statement's name, group, identifier and flag, and the binding of
// a procedure's arguments in call order.

#include <cstdio>
#include <string>
#include <type_traits>

#include "eqxcore/procedure.h"
#include "frame/expressions.h"
#include "frame/lookup.h"

namespace frame {

// The name of a statement's equations: a label ("EnergyBalance"), or the statement's number,
// which the emission pass formats as "ZQ_Eqn97" (and a run-time IF as "ZQ_If7") into a
// buffer of its own, so that counting, which needs no names, never formats one.
struct Name {
    const char* label = nullptr;
    int number = 0;
    Name(const char* l) : label(l) {}
    Name(int n) : number(n) {}

    // The name as text: the label, or prefix and number in `buffer`.
    template <std::size_t N>
    const char* text(const char* prefix, char (&buffer)[N]) const {
        if (label) return label;
        std::snprintf(buffer, N, "%s%d", prefix, number);
        return buffer;
    }
};

// One procedure call site: base name of its equations, group offset, the fixed statement
// identifier and the flag handed unread to the procedure equations.
struct Call {
    Name name;
    int group;
    int statementId;
    int flag;
};

// Names the procedure class of a call: p.procedure(proc<ZQProc_PMOLWEIGHT>, call, bind).
template <class Proc>
inline constexpr std::type_identity<Proc> proc{};

// Binds a procedure's arguments in call order. The same binding runs once while counting and
// twice while emitting, so it must bind the same elements in the same order every time. An
// element that does not exist is bound as a gap and marks the binding `missing`: the pass
// then reports the statement and hands nothing over.
struct Binder {
    explicit Binder(ZQ_DynamicProcExtensions& p) : proc(p) {}
    ZQ_DynamicProcExtensions& proc;
    bool missing = false;
    // The first element found missing, "QINTPARM(2)", for the message; empty when the gap
    // was a scalar or an array that was itself missing (reported where it was looked up).
    std::string missingElement;

    // A scalar member.
    Binder& operator()(ZQ_VarParam& v) {
        proc.AddArgument(&v);
        return *this;
    }
    Binder& operator()(ZQ_VarParam* v) {
        missing = missing || !v;
        proc.AddArgument(v);
        return *this;
    }
    // Constants: an integer (a liquid number), a real, a text.
    Binder& constant(int k) {
        proc.AddArgument(k);
        return *this;
    }
    Binder& constant(double x) {
        proc.AddArgument(x);
        return *this;
    }
    Binder& constant(const char* text) {
        proc.AddArgument(text);
        return *this;
    }
    // The current element of a set being walked, as a text or an integer constant.
    Binder& text(ZQ_StringSetIter& it) {
        proc.AddArgument(it);
        return *this;
    }
    Binder& text(const SetKey& k) {
        proc.AddArgument(k.text());
        return *this;
    }
    Binder& integer(ZQ_IntegerSetIter& it) {
        proc.AddArgument(it);
        return *this;
    }
    // A one-index array over the elements of a set, in set order; sized even when empty.
    // The array may belong to another container; a null array binds gaps.
    template <class Array>
    Binder& array(Array& a, const ZQ_SetValue& set) {
        open(set.SetSize());
        for (int k = 0; k < set.SetSize(); ++k) {
            // by position while the array is in step with the set, else by key
            if constexpr (requires { at(a, set, k); }) add(at(a, set, k), a, set.item(k));
            else add(find(a, set.item(k)), a, set.item(k));
        }
        return *this;
    }
    template <class Array>
    Binder& array(Array* a, const ZQ_SetValue& set) {
        if (a) return array(*a, set);
        open(set.SetSize());
        for (int k = 0; k < set.SetSize(); ++k) add(nullptr);
        return *this;
    }
    // A two-index array over two sets, the first index varying fastest.
    template <class Array>
    Binder& array(Array& a, const ZQ_SetValue& first, const ZQ_SetValue& second) {
        open(first.SetSize(), second.SetSize());
        for (int j = 0; j < second.SetSize(); ++j)
            for (int i = 0; i < first.SetSize(); ++i) add(at(a, first, i, second, j), a, first.item(i), second.item(j));
        return *this;
    }
    // One row of a two-index array, W(first, .), over the second index's set; the array may
    // belong to another container (a structure's STOIC(j, .)).
    template <class Array>
    Binder& row(Array& a, const Key& first, const ZQ_SetValue& second) {
        open(second.SetSize());
        for (int j = 0; j < second.SetSize(); ++j) add(at(a, first, second, j), a, first.text, second.item(j));
        return *this;
    }
    // Elements 1 to n of an integer-indexed array, whatever its own set holds: a vector over
    // the range of a size parameter.
    template <class Array>
    Binder& upTo(Array& a, int n) {
        open(n > 0 ? n : 0);
        for (int i = 1; i <= n; ++i) add(atIndex(a, i), a, i);
        return *this;
    }

private:
    static std::string keyText(int k) { return std::to_string(k); }
    static const std::string& keyText(const std::string& k) { return k; }
    void open(int size) {
        proc.BeginArrayArgument();
        proc.SetDimension(size);
    }
    void open(int first, int second) {
        proc.BeginArrayArgument();
        proc.SetDimension(first);
        proc.SetDimension(second);
    }
    void add(ZQ_VarParam* e) {
        missing = missing || !e;
        proc.AddElement(e);
    }
    // An element of `a` under its key or keys: a gap names itself (off the counting's way).
    template <class... K>
    void add(ZQ_VarParam* e, const ZQ_ArrayBase& a, const K&... keys) {
        if (!e && !missing) {
            missingElement = a.path() + "(";
            ((missingElement += keyText(keys), missingElement += ","), ...);
            missingElement.back() = ')';
        }
        add(e);
    }
};

}  // namespace frame
