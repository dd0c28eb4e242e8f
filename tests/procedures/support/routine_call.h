#pragma once
// Calls one routine of the stand-in routine libraries directly, in the 14-argument calling
// convention, with a component list made current around the call: for tables of routines and
// states where a binding per row would only repeat the convention.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "eqxcore/object.h"
#include "eqxcore/procedure.h"
#include "eqxcore/routine_loader.h"

namespace routinecall {

// One input argument: its words, whether it is an array (its element count then enters the
// input dimensions) and how many input elements it counts for the derivative layout.
struct In {
    std::vector<double> words;
    bool array = false;
    long long elements = 1;
};

inline In scalar(double v) { return {{v}, false, 1}; }
inline In array(const std::vector<double>& v) { return {v, true, static_cast<long long>(v.size())}; }
inline In integer(long long n) {
    double w;
    std::memcpy(&w, &n, sizeof w);
    return {{w}, false, 1};
}
// Texts of 40 characters each, blank-padded, as a chemistry holds its component types.
inline In texts(const std::vector<std::string>& t) {
    std::vector<double> words(t.size() * 5);
    std::string all;
    for (const std::string& s : t) all += (s + std::string(40, ' ')).substr(0, 40);
    std::memcpy(words.data(), all.data(), all.size());
    return {words, true, static_cast<long long>(t.size())};
}

// One output argument: its element count, and whether it is an array.
struct Out {
    long long size = 1;
    bool array = false;
};
inline Out one() { return {1, false}; }
inline Out many(long long n) { return {n, true}; }

struct Result {
    long long fail = 1;
    std::string cause;
    std::vector<std::vector<double>> out;
    std::vector<double> derivatives;  // output-major, nOut x nIn
    long long nIn = 0, nOut = 0;

    double value(std::size_t k = 0, std::size_t i = 0) const { return out.at(k).at(i); }
    // d output element o / d input element e
    double d(long long o, long long e) const { return derivatives.at(static_cast<std::size_t>(o * nIn + e)); }
};

// Calls library:routine with the inputs and outputs (outputs preset from `preset` where given)
// while `list` is the current component list; derivatives when asked (call type 4), else a
// residual call (3).
inline Result call(const char* library, const char* routine, const ZQ_COMPONENTLISTNAME* list,
                   const std::vector<In>& in, const std::vector<Out>& outs, bool derivatives = false,
                   long long callType = 0, const std::vector<double>& preset = {}) {
    Result r;
    DLLFunction* f = nullptr;
    if (eqx::routines::resolve(library, routine, &f) != 0 || !f || !f->address) {
        ADD_FAILURE() << "no routine " << library << ":" << routine;
        return r;
    }
    std::vector<double> work;
    std::vector<long long> inDims, outDims, inOffsets, outOffsets;
    for (const In& a : in) {
        inOffsets.push_back(static_cast<long long>(work.size()) + 1);
        work.insert(work.end(), a.words.begin(), a.words.end());
        if (a.array) inDims.push_back(a.elements);
        r.nIn += a.elements;
    }
    std::size_t presetAt = 0;
    for (const Out& o : outs) {
        outOffsets.push_back(static_cast<long long>(work.size()) + 1);
        for (long long k = 0; k < o.size; ++k) work.push_back(presetAt < preset.size() ? preset[presetAt++] : 0.0);
        if (o.array) outDims.push_back(o.size);
        r.nOut += o.size;
    }
    inDims.push_back(0);  // never empty
    outDims.push_back(0);
    r.derivatives.assign(static_cast<std::size_t>(r.nIn * r.nOut), 0.0);
    long long fail = -7, routineLong = 0, routineInt = 0, nOut = r.nOut, nIn = r.nIn;
    long long type = callType != 0 ? callType : (derivatives ? 4 : 3);
    double routineReals[1] = {0.0};
    auto fn = reinterpret_cast<ZQ_Routine14>(f->address);
    eqx::routines::clearFailureCause();
    if (list) list->BeginPropertiesCall();
    fn(work.data(), inDims.data(), work.data(), outDims.data(), inOffsets.data(), outOffsets.data(), &fail,
       &routineLong, routineReals, &routineInt, r.derivatives.data(), &nOut, &nIn, &type);
    if (list) list->EndPropertiesCall();
    r.fail = fail;
    r.cause = eqx::routines::failureCause();
    for (std::size_t k = 0; k < outs.size(); ++k) {
        const auto at = work.begin() + (outOffsets[k] - 1);
        r.out.emplace_back(at, at + outs[k].size);
    }
    return r;
}

// Calls library:routine in the 16-argument calling convention with scalar inputs and one scalar
// output, as a residual call without derivatives.
inline Result call16(const char* library, const char* routine, const std::vector<double>& in) {
    Result r;
    DLLFunction* f = nullptr;
    if (eqx::routines::resolve(library, routine, &f) != 0 || !f || !f->address) {
        ADD_FAILURE() << "no routine " << library << ":" << routine;
        return r;
    }
    std::vector<double> work(in);
    work.push_back(0.0);
    std::vector<long long> inOffsets, outOffsets{static_cast<long long>(in.size()) + 1};
    for (std::size_t k = 0; k < in.size(); ++k) inOffsets.push_back(static_cast<long long>(k) + 1);
    long long dims[1] = {0}, fail = -7, type = 3, routineLong = 0, routineInt = 0, nDerivatives = 0, scratch = 0;
    double routineReals[1] = {0.0};
    auto fn = reinterpret_cast<ZQ_Routine16>(f->address);
    eqx::routines::clearFailureCause();
    fn(&type, work.data(), dims, work.data(), dims, inOffsets.data(), outOffsets.data(), &routineLong, routineReals,
       &routineInt, &nDerivatives, nullptr, nullptr, &scratch, nullptr, &fail);
    r.fail = fail;
    r.cause = eqx::routines::failureCause();
    r.out.push_back({work.back()});
    r.nIn = static_cast<long long>(in.size());
    r.nOut = 1;
    return r;
}

}  // namespace routinecall
