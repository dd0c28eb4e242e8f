// The custom rate model's statements, second topic, for a reaction of class "Custom": the rate
// constant, one power term per forward active component, the driving-force term, the
// forward-only settings and the rate, which carries CUSTOMTERM as its last factor.

#include "procedures/kinetics_procs.h"
#include "reactions/config/config_models.h"

using namespace frame;

template <class Pass>
void ZQ_CUSTOMRXNRATE::rate(Pass& p, ZQ_ARTRXNPARAMUNION& rp) {
    ZQ_STRINGPARAMETER* irxn = p.link(IRXN);
    if (!irxn) return;
    const char* reaction = p.read(*irxn);
    ZQ_POS_LARGE* k = p.at(p.link(K), reaction);
    if (!k) return;

    // The rate constant; in partial pressures in N/sqm the pre-exponential factor divides K.
    const char* method = p.read(rp.KMETHOD);
    const bool standard = is("Standard", method);
    if (standard || is("Reference", method)) {
        const bool scaled = is("Partial pressure", p.read(rp.CBASIS)) && is("N/sqm", p.read(rp.PRESUNIT));
        ZQ_TEMPERATURE* t = p.link(T);
        ZQ_REALPARAMETER* cToK = p.link(C_TO_K);
        ZQ_REALPARAMETER* r = p.link(R);
        auto tk = [&] { return var(t) + var(cToK); };
        if (standard) {
            const auto arrhenius = exp((-1000000.0 * var(rp.ACT_ENERGY)) / (var(r) * tk()));
            if (scaled)
                p.equation("RateConstantP", 71,
                           var(k) / (1e-35 + var(rp.PRE_EXP)) - pow(tk(), var(rp.TEMP_EXP)) * arrhenius);
            else
                p.equation("RateConstant", 71, var(k) - var(rp.PRE_EXP) * pow(tk(), var(rp.TEMP_EXP)) * arrhenius);
        } else {
            auto tr = [&] { return var(rp.TREF) + var(cToK); };
            const auto arrhenius = exp(-((1000000.0 * var(rp.ACT_ENERGY)) / var(r) * (1 / tk() - 1 / tr())));
            if (scaled)
                p.equation("RateConstantP", 71,
                           var(k) / (1e-35 + var(rp.PRE_EXP)) - pow(tk() / tr(), var(rp.TEMP_EXP)) * arrhenius);
            else
                p.equation("RateConstant", 71,
                           var(k) - var(rp.PRE_EXP) * pow(tk() / tr(), var(rp.TEMP_EXP)) * arrhenius);
        }
    } else {
        p.equation("RateConstant", 71, residual(var(k)));
    }

    // The configuration model, looked up when a statement first needs it.
    ZQ_ARTRXNCFGMODEL* cm = nullptr;
    auto model = [&] {
        if (!cm) {
            ZQ_INTEGERPARAMETER* icfg = p.link(ICFG);
            cm = icfg ? p.at(p.link(IRXNCFGMODEL), p.read(*icfg)) : nullptr;
        }
        return cm;
    };

    // One power term per forward active component, by equation (scaled by the basis) or by routine.
    const ZQ_SetValue& forward = rp.ACTIVECOMPS.contents();
    for (int j = 0; j < forward.SetSize(); ++j) {
        if (!model()) return;
        ZQ_REALVARIABLE* term = at(COMPDRVFORCETERM, forward, j);
        ZQ_REALVARIABLE* conc = at(CONCUSER, forward, j);
        ZQ_REALVARIABLE* exponent = at(rp.EXPONENT, forward, j);
        if (is("Standard", p.read(cm->POWMETHOD))) {
            const auto power = pow(max(var(conc), 1e-35), var(exponent));
            if (oneOf(p.read(rp.CBASIS), {"Partial pressure", "Fugacity"}))
                p.equation(30, 71, -(0.001 * (var(rp.CONCUNITCONV1) * (var(term) - power))));
            else
                p.equation(31, 71, -(100 * (var(term) - power)));
        } else {
            p.procedure(proc<ZQProc_PPOW>, {32, 71, 355604592, 0},
                        [&](Binder& b) { b(conc)(exponent)(cm->EPSPOW)(term); });
        }
    }

    ZQ_POS_LARGE* drivingForce = p.at(p.link(DRVFORCETERM), reaction);
    p.equation("DFTerm", 71,
               var(drivingForce) - (1.0 / var(DRVSCALE)) * var(DFC) *
                                       product(forward, [&](int j) { return var(at(COMPDRVFORCETERM, forward, j)); }));
    p.equation(34, 71, -1.0 + var(DFC));
    p.equation(35, 71, residual(var(p.at(p.link(DRVFORCETERMREV), reaction))));
    p.equation(36, 71, residual(var(p.at(p.link(KREV), reaction))));

    // The rate per reactor volume, or per catalyst weight held in the reaction's phase.
    const char* basis = p.read(rp.RBASIS);
    if (is("Reac-Vol", basis)) {
        p.equation("ReactionRate", 71,
                   var(p.at(p.link(RATE), reaction)) -
                       var(p.link(HR_TO_S)) * var(rp.RATEUNITCONV) *
                           (var(DRVSCALE) * (var(k) * var(drivingForce)) * var(CUSTOMTERM)));
    } else if (is("Cat-Wt", basis)) {
        if (!model()) return;
        const char* phase = p.read(rp.PHASE);
        p.equation("ReactionRate", 71,
                   var(p.at(p.link(RATE), reaction)) * var(p.at(p.link(HOLDUP), phase)) -
                       var(p.link(HR_TO_S)) * var(rp.RATEUNITCONV) *
                           ((var(DRVSCALE) * (1.0 - var(cm->BEDVOIDAGE))) *
                            ((var(cm->CATDENSITY) * var(p.at(p.link(CATEFF), phase))) *
                             ((var(k) * var(drivingForce)) * var(CUSTOMTERM)))));
    }
}

template void ZQ_CUSTOMRXNRATE::rate(CountPass&, ZQ_ARTRXNPARAMUNION&);
template void ZQ_CUSTOMRXNRATE::rate(EmitPass&, ZQ_ARTRXNPARAMUNION&);
