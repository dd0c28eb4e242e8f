#pragma once
// Binds a procedure object the way an emission pass does (every argument twice, each run
// closed by EndConstruction) from a list of arguments: bound scalars, bound vectors, real and
// integer constants and component names taken from a set iterator.

#include <string>
#include <vector>

#include "procedures/procedure_template.h"

namespace argbinding {

struct Arg {
    enum Kind { Scalar, Vector, Real, Integer, Name } kind = Scalar;
    std::vector<ZQ_VarParam*> elements;
    double real = 0.0;
    int integer = 0;
    std::string name;
};

inline Arg bound(ZQ_VarParam* v) { return {Arg::Scalar, {v}, 0.0, 0, {}}; }
inline Arg vec(const std::vector<ZQ_VarParam*>& v) { return {Arg::Vector, v, 0.0, 0, {}}; }
inline Arg real(double x) { return {Arg::Real, {}, x, 0, {}}; }
inline Arg integer(int n) { return {Arg::Integer, {}, 0.0, n, {}}; }
inline Arg name(const std::string& s) { return {Arg::Name, {}, 0.0, 0, s}; }

inline void bindOnce(ZQ_DynamicProcExtensions& p, const std::vector<Arg>& args) {
    for (const Arg& a : args) {
        switch (a.kind) {
            case Arg::Scalar: p.AddArgument(a.elements[0]); break;
            case Arg::Vector:
                p.BeginArrayArgument();
                p.SetDimension(static_cast<int>(a.elements.size()));
                for (ZQ_VarParam* e : a.elements) p.AddElement(e);
                break;
            case Arg::Real: p.AddArgument(a.real); break;
            case Arg::Integer: p.AddArgument(a.integer); break;
            case Arg::Name: {
                ZQ_SetValue names(ZQ_VK_SET);
                names.addText(a.name);
                ZQ_StringSetIter it(names);
                it.Next();
                p.AddArgument(it);
                break;
            }
        }
    }
}

// An emission object of P, bound twice.
template <class P>
P* emitted(ZQ_COMPONENTLISTNAME* list, const std::vector<Arg>& args) {
    P* p;
    if constexpr (std::is_constructible_v<P, bool, int, ZQ_COMPONENTLISTNAME*>) p = new P(false, P::kMode, list);
    else p = new P(false, P::kMode);
    for (int pass = 0; pass < 2; ++pass) {
        bindOnce(*p, args);
        p->EndConstruction();
    }
    return p;
}

}  // namespace argbinding
