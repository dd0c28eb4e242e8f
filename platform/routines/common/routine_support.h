#pragma once
// Shared pieces of the stand-in routine libraries: argument access in the routines' calling
// convention (1-based word offsets into one work array), and component data for the current
// component list.
//
// Units: temperature C, pressure bar, molar enthalpy GJ/kmol, molar density kmol/m3,
// mole weight kg/kmol, heat capacity GJ/kmol/K.

#include <cstdint>

#include "eqxcore/export.h"
#include "eqxcore/flowsheet.h"

#define EQX_ROUTINE EQX_EXPORT_C

namespace routines {

constexpr double kZeroCelsius = 273.15;
constexpr double kGasConstant = 8314.462618e-5;  // bar m3 / (kmol K)
constexpr double kReferenceT = 25.0;
constexpr int kMaxComponents = 512;

// The arguments of a 14-argument routine.
struct Args {
    double* work;
    const long long* inDims;
    const long long* outDims;
    const long long* inOffsets;
    const long long* outOffsets;
    double* derivatives;
    long long nOut;
    long long nIn;
    long long callType;

    double& in(int k) const { return work[inOffsets[k] - 1]; }
    double* inArray(int k) const { return work + inOffsets[k] - 1; }
    long long inInteger(int k) const;
    double& out(int k) const { return work[outOffsets[k] - 1]; }
    double* outArray(int k) const { return work + outOffsets[k] - 1; }
    const char* inText(int k) const { return reinterpret_cast<const char*>(work + inOffsets[k] - 1); }
    bool wantsDerivatives() const { return callType == 4 && derivatives != nullptr; }
    // Derivative of output element o by input element i (output-major layout).
    double& derivative(long long o, long long i) const { return derivatives[o * nIn + i]; }
};

#define ROUTINE_ARGS                                                                                            \
    double *work, long long *inDims, double *workOut, long long *outDims, long long *inOffsets,                  \
        long long *outOffsets, long long *fail, long long *routineLong, double *routineReals, long long *routineInt, \
        double *derivatives, long long *nOutputElements, long long *nInputElements, long long *callType

#define ROUTINE_UNPACK()                                                                                 \
    (void)workOut;                                                                                       \
    (void)routineLong;                                                                                   \
    (void)routineReals;                                                                                  \
    (void)routineInt;                                                                                    \
    const ::routines::Args a{work,        inDims,           outDims,         inOffsets, outOffsets,      \
                             derivatives, *nOutputElements, *nInputElements, *callType};                \
    *fail = 1

// A routine whose whole work is one statement over the unpacked arguments `a` and the failure
// flag `fail` (written without a semicolon after it).
#define EQX_ROUTINE_CALLING(NAME, ...) \
    EQX_ROUTINE void NAME(ROUTINE_ARGS) {  \
        ROUTINE_UNPACK();                  \
        __VA_ARGS__;                       \
    }

// Component data of the current component list (the innermost BeginPropertiesCall), in list
// order. Data set on the flowsheet wins over the built-in table. Fails (false) when there is no
// current list, its size is not n, or a component is unknown.
class Components {
public:
    bool load(long long n);
    const eqx::ComponentData& operator[](long long i) const { return *m_data[i]; }
    long long size() const { return m_n; }

private:
    const eqx::ComponentData* m_data[kMaxComponents] = {};
    long long m_n = 0;
};

// The built-in data of a common component by name (ignoring case), or null.
const eqx::ComponentData* builtinComponent(const char* name);

// Ideal-gas heat capacity and its integral from the reference temperature.
double cpIdeal(const eqx::ComponentData& c, double t);
double enthalpyIdealGas(const eqx::ComponentData& c, double t);  // dhvap + integral of cp from 25 C

// (T, P, X, ... -> H): the mole-fraction-weighted mixture of a per-component property h_i(T),
// with derivatives by T (from dh_i/dT), P (none) and each x_i when the caller wants them.
template <class PerComponent, class PerComponentDT>
void mixtureOfT(const Args& a, long long* fail, PerComponent h, PerComponentDT dhdT) {
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    const double t = a.in(0);
    const double* x = a.inArray(2);
    double sum = 0.0, dT = 0.0;
    for (long long i = 0; i < nc; ++i) {
        sum += x[i] * h(comps[i], t);
        dT += x[i] * dhdT(comps[i], t);
    }
    a.out(0) = sum;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
        for (long long i = 0; i < nc; ++i) a.derivative(0, 2 + i) = h(comps[i], t);
    }
    *fail = 0;
}

}  // namespace routines
