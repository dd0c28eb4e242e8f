#pragma once
// Shared pieces of the stand-in routine libraries: argument access in the routines' calling
// convention (1-based word offsets into one work array), and component data for the current
// component list.
//
// Units: temperature C, pressure bar, molar enthalpy GJ/kmol, molar density kmol/m3,
// mole weight kg/kmol, heat capacity GJ/kmol/K.

#include <cstdint>
#include <string>

#include "eqxcore/export.h"
#include "eqxcore/flowsheet.h"
#include "common/thermo.h"

#define EQX_ROUTINE EQX_EXPORT_C

namespace routines {

constexpr double kZeroCelsius = thermo::kZeroCelsius;
constexpr double kGasConstant = thermo::kGasConstantBar;  // bar m3 / (kmol K)
constexpr double kReferenceT = thermo::kReferenceT;
constexpr double kReferenceTK = thermo::kReferenceTK;
constexpr double kGasConstantEnergy = thermo::kGasConstant;  // GJ / (kmol K)
// The flowsheet's gas constant (its global "R", kJ / (kmol K)), with which the models turn
// Gibbs energies into equilibrium constants; routines that do the same use it too.
constexpr double kGasConstantFlowsheet = 8.31433;
constexpr double kAtmosphere = 1.01325;  // bar
constexpr int kMaxComponents = thermo::kMaxComponents;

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
// order. Data set on the flowsheet wins over the built-in table. Fails (false, with the cause
// reported) when there is no current list, its size is not n or 0, or a component is unknown.
struct Components : thermo::Mixture {
    bool load(long long n) { return fromCurrentList(n); }
};

// Tells the host why the routine is about to leave its failure flag set, so that a refusal
// reads `return refuse(cause);`.
void refuse(const std::string& cause);

// The element count of one argument against the count it must have: "the output has 3
// elements, the component list 4" (what, have; against, need). False, with that cause
// reported, where they differ.
bool elementsAre(const char* what, long long have, const char* against, long long need);
// Where derivatives are asked for, the framework's element counts against the routine's own
// nOut outputs by nIn inputs; false, with the cause reported, where they differ.
bool derivativesFit(const Args& a, long long nOut, long long nIn);

// ln K = -sum nu_i G_i(t) 1e6 / (R T_K) of one liquid or electrolyte reaction, nu over the
// loaded components, G_i of the pure liquid of a molecular component, of the dissolved ion, of
// the salt's crystal, with the flowsheet's R; false where K would not be finite.
bool lnEquilibriumConstant(const Components& comps, const double* nu, double t, double& lnK);
// Why lnEquilibriumConstant has no value.
std::string whyNoEquilibriumConstant(const Components& comps, const double* nu, double t);

// (T, P, X, ... -> H): the mole-fraction-weighted mixture of a per-component property h_i(T),
// with derivatives by T (from dh_i/dT), P (none) and each x_i when the caller wants them.
// h(comps, i, t, value, slope) returns false where component i has no value at t, having
// reported why.
template <class PerComponent>
void mixtureOfT(const Args& a, long long* fail, PerComponent h) {
    const long long nc = a.inDims[0];
    Components comps;
    if (!comps.load(nc)) return;
    const double t = a.in(0);
    const double* x = a.inArray(2);
    double sum = 0.0, dT = 0.0;
    for (long long i = 0; i < nc; ++i) {
        double v, slope;
        if (!h(comps, i, t, v, slope)) return;
        sum += x[i] * v;
        dT += x[i] * slope;
        if (a.wantsDerivatives()) a.derivative(0, 2 + i) = v;
    }
    a.out(0) = sum;
    if (a.wantsDerivatives()) {
        a.derivative(0, 0) = dT;
        a.derivative(0, 1) = 0.0;
    }
    *fail = 0;
}

}  // namespace routines
