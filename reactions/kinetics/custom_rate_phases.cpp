// The custom rate model's statements, first topic: the concentrations of the active components
// in the user's units, and the phase quantities that the reaction's custom record asks for
// (vapour and partial pressures, fugacity coefficients and fugacities of five phases, activity
// coefficients and activities of four liquids, the pH of three liquids). A reaction without a
// custom record asks for none of them.

#include <type_traits>

#include "procedures/kinetics_procs.h"
#include "procedures/reaction_support_procs.h"
#include "reactions/config/config_models.h"

using namespace frame;

namespace {
using Flag = ZQ_LOGICALPARAMETER ZQ_CUSTOMRXNPARAM::*;
}  // namespace

// Emits the model's statements in two steps. phaseQuantities runs for every reaction that has a
// record. rate follows only when the reaction's class reads "Custom" and the pass has not failed
// during the first step. Without a reaction record, nothing is emitted.
template <class Pass>
void ZQ_CUSTOMRXNRATE::statements(Pass& p) {
    ZQ_ARTRXNPARAMUNION* rp = rxcfg::reactionRecord(p, *this);
    if (!rp) return;
    phaseQuantities(p, *rp);
    if (!p.failed() && is("Custom", p.read(rp->RXNCLASS))) rate(p, *rp);
}

// Emits the user-unit concentrations first, then each phase quantity whose flag the custom record
// sets. The statements from one call share the lazily linked temperature and pressure.
template <class Pass>
void ZQ_CUSTOMRXNRATE::phaseQuantities(Pass& p, ZQ_ARTRXNPARAMUNION& rp) {
    const ZQ_SetValue& components = ComponentList.contents();

    const ZQ_SetValue& active = ACTIVECOMPS.contents();
    if (active.SetSize() > 0) {
        ZQ_INTEGERPARAMETER* type = p.link(IRXNCONCTYPE);
        ZQ_MF2CONC* driver = type ? p.at(p.link(DRVFORCE), p.read(*type)) : nullptr;
        // This return also skips every phase quantity below, not just the concentrations, whenever
        // there are active components but no driving-force element for the concentration type.
        if (!driver) return;
        // CONCUSER_k = (CONC_k - CONCUNITCONV2) / CONCUNITCONV1; for example, a concentration of 5
        // with offset 1 and factor 2 gives 2.
        for (int k = 0; k < active.SetSize(); ++k)
            p.equation(1, 65,
                       var(at(CONCUSER, active, k)) -
                           (var(p.at(driver->CONC, active.item(k))) - var(rp.CONCUNITCONV2)) / var(rp.CONCUNITCONV1));
    }

    ZQ_CUSTOMRXNPARAM* cp = optional(rp.CUSTOM);
    // False for every flag when the custom record is absent, so no block below emits anything for
    // such a reaction.
    auto asked = [&](Flag f) { return cp && p.read(cp->*f); };
    ZQ_TEMPERATURE* t = nullptr;
    ZQ_PRESSURE* pressure = nullptr;
    // T and P are linked on first use and the pointer is kept; a null result is looked up again on
    // the next call.
    auto temperature = [&] { return t ? t : (t = p.link(T)); };
    auto pressureLink = [&] { return pressure ? pressure : (pressure = p.link(P)); };

    if (asked(&ZQ_CUSTOMRXNPARAM::CALCULATEPSAT))
        p.procedure(proc<ZQProc_PVAP_PRESSURES>, {2, 66, 355595408, 0},
                    [&](Binder& b) { b(temperature()).array(PSAT, components); });
    if (asked(&ZQ_CUSTOMRXNPARAM::CALCULATEPP))
        for (int k = 0; k < components.SetSize(); ++k)
            p.equation(3, 67, var(at(PARTIALPRESSURE, components, k)) - var(at(Y, components, k)) * var(pressureLink()));

    // Per phase: the routine's coefficients, then the product that uses them.
    auto fugacity = [&]<class Proc, class Phi>(std::type_identity<Proc> cls, Flag phase, int statement, int id,
                                               ZQ_ARRAY_S<ZQ_MOLEFRACTION>& x, Phi& phi, ZQ_ARRAY_S<ZQ_PRESSURE>& fug) {
        // A phase is emitted only when both CALCULATEPHI and its own phase flag are set.
        if (!asked(phase)) return;
        p.procedure(cls, {statement, 68, id, 0}, [&](Binder& b) {
            b(temperature())(pressureLink()).array(x, components).array(phi, components);
        });
        // fug_k = phi_k * P * x_k under statement + 1, so the five phases take the pairs 4/5, 6/7,
        // 8/9, 10/11 and 12/13.
        for (int k = 0; k < components.SetSize(); ++k)
            p.equation(statement + 1, 68,
                       var(at(fug, components, k)) -
                           var(at(phi, components, k)) * var(pressureLink()) * var(at(x, components, k)));
    };
    if (asked(&ZQ_CUSTOMRXNPARAM::CALCULATEPHI)) {
        fugacity(proc<ZQProc_PFUGA_LIQ>, &ZQ_CUSTOMRXNPARAM::LIQUIDPHASE, 4, 355595296, X, PHIL, FUGL);
        fugacity(proc<ZQProc_PFUGA_LIQ>, &ZQ_CUSTOMRXNPARAM::L1PHASE, 6, 355597984, X1, PHIL1, FUGL1);
        fugacity(proc<ZQProc_PFUGA_LIQ>, &ZQ_CUSTOMRXNPARAM::L2PHASE, 8, 355598208, X2, PHIL2, FUGL2);
        fugacity(proc<ZQProc_PFUGA_LIQ>, &ZQ_CUSTOMRXNPARAM::SLPHASE, 10, 355601008, XSL, PHISL, FUGSL);
        // The vapour phase pairs the Y mole fractions with the vapour routine; the four liquids
        // above all use the liquid routine.
        fugacity(proc<ZQProc_PFUGA_VAP>, &ZQ_CUSTOMRXNPARAM::VAPORPHASE, 12, 355601120, Y, PHIV, FUGV);
    }

    using Coefficients = ZQ_ARRAY_S<ZQ_ACT_COEFF_LIQ>;
    auto activity = [&](Flag phase, int statement, int id, ZQ_ARRAY_S<ZQ_MOLEFRACTION>& x, Coefficients& coefficient,
                        Coefficients& gamma) {
        if (!asked(phase)) return;
        p.procedure(proc<ZQProc_PACT_COEFF_LIQ>, {statement, 69, id, 0}, [&](Binder& b) {
            b(temperature())(pressureLink()).array(x, components).array(coefficient, components);
        });
        // gamma_k = x_k * coefficient_k, so the GAMMA arrays hold activities; the four liquids
        // take statement pairs 14/15 through 20/21.
        for (int k = 0; k < components.SetSize(); ++k)
            p.equation(statement + 1, 69,
                       var(at(gamma, components, k)) - var(at(x, components, k)) * var(at(coefficient, components, k)));
    };
    if (asked(&ZQ_CUSTOMRXNPARAM::CALCULATEGAMMA)) {
        activity(&ZQ_CUSTOMRXNPARAM::LIQUIDPHASE, 14, 355601232, X, ACT_COEFF, GAMMA);
        activity(&ZQ_CUSTOMRXNPARAM::L1PHASE, 16, 355599216, X1, ACT_COEFFL1, GAMMA1);
        activity(&ZQ_CUSTOMRXNPARAM::L2PHASE, 18, 355598992, X2, ACT_COEFFL2, GAMMA2);
        activity(&ZQ_CUSTOMRXNPARAM::SLPHASE, 20, 355599888, XSL, ACT_COEFFSL, GAMMASL);
    }

    auto acidity = [&](Flag phase, int statement, int id, ZQ_ARRAY_S<ZQ_MOLEFRACTION>& x, ZQ_PH& ph) {
        if (!asked(phase)) return;
        // pH comes from the routine alone, with no following equation, so the three liquids use
        // the consecutive statements 22, 23 and 24.
        p.procedure(proc<ZQProc_PPH>, {statement, 70, id, 0},
                    [&](Binder& b) { b(temperature())(pressureLink()).array(x, components)(ph); });
    };
    if (asked(&ZQ_CUSTOMRXNPARAM::CALCULATEPH)) {
        acidity(&ZQ_CUSTOMRXNPARAM::LIQUIDPHASE, 22, 355594624, X, PH_L);
        acidity(&ZQ_CUSTOMRXNPARAM::L1PHASE, 23, 355599328, X1, PH_L1);
        acidity(&ZQ_CUSTOMRXNPARAM::L2PHASE, 24, 355596416, X2, PH_L2);
    }
}

FRAME_STATEMENTS(ZQ_CUSTOMRXNRATE, statements)
