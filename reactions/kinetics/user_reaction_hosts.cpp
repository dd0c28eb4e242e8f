// The user-kinetics bridge's equations: the frame of both passes and the call of the user's
// routine in the convention of the host block type that MODTYPE names. Every call has the
// component rates RATE as its one output and lies in group base + 27.

#include "procedures/user_kinetics_procs.h"
#include "reactions/kinetics/user_reaction.h"

using namespace frame;

namespace {
constexpr int kHostGroup = 27;
}  // namespace

template <class Pass>
void ZQ_USERREACTION::statements(Pass& p) {
    hostCall(p);
    heatOfReaction(p);
}
FRAME_STATEMENTS(ZQ_USERREACTION, statements)

template <class Pass>
void ZQ_USERREACTION::hostCall(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& reactions = REACTIONS.contents();

    // The arguments every convention shares, from F to LF; the user's data vectors run over
    // the ranges their size parameters hold now.
    auto common = [&](Binder& b) -> Binder& {
        return b(F)
            .array(COEF, components, reactions)
            .upTo(DBLKINT, p.read(NBINT))
            .upTo(DBLKREAL, p.read(NBREL))(INTWORK)(RELWORK)(USERV)
            .upTo(DRINT, p.read(NINT))
            .upTo(DRREAL, p.read(NREL))(INTWRK)(RELWRK)(NRTY)(BETA)(VF)(LF);
    };
    // The end of the stirred-tank, plug-flow and vessel forms, the output included.
    auto tail = [&](Binder& b) { b(VV)(VL)(UOM).array(RATE, components); };

    const char* host = p.read(MODTYPE);
    if (is("TANKRX", host)) {
        if (p.read(DOFLASH)) {
            p.procedure(proc<ZQProc_PRKUSR>, {1, kHostGroup, 207665904, 0}, [&](Binder& b) {
                tail(common(b(BLOCKID)(RXID)(V)(V_REAC_FR)(T)(P).array(Z, components)));
            });
            return;
        }
        // The stirred-tank head up to Z, with the compositions of the phases present after it.
        auto head = [&](Binder& b) -> Binder& {
            return b(BLOCKID)(RXID)(IVALIDPHASES)(PROPCALC)(V)(V_REAC_FR)(T)(P).array(Z, components);
        };
        const char* phases = p.read(VALIDPHASES);
        if (is("Vapor-Only", phases)) {
            p.procedure(proc<ZQProc_PRKUSR1>, {2, kHostGroup, 207665120, 0},
                        [&](Binder& b) { tail(common(head(b))); });
        } else if (is("Liquid-Only", phases)) {
            p.procedure(proc<ZQProc_PRKUSR1>, {3, kHostGroup, 207661872, 0},
                        [&](Binder& b) { tail(common(head(b))); });
        } else if (oneOf(phases, {"Liquid-FreeWater", "Liquid-Liquid"})) {
            p.procedure(proc<ZQProc_PRKUSR2>, {4, kHostGroup, 207663328, 0}, [&](Binder& b) {
                tail(common(head(b).array(X1, components).array(X2, components)));
            });
        } else if (is("Vapor-Liquid", phases)) {
            p.procedure(proc<ZQProc_PRKUSR2>, {5, kHostGroup, 207659072, 0}, [&](Binder& b) {
                tail(common(head(b).array(Y, components).array(X, components)));
            });
        } else if (oneOf(phases, {"Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"})) {
            p.procedure(proc<ZQProc_PRKUSR3>, {6, kHostGroup, 207659296, 0}, [&](Binder& b) {
                tail(common(head(b).array(Y, components).array(X1, components).array(X2, components)));
            });
        }
    } else if (is("TUBERX", host)) {
        // The vessel as one reactor element over the whole length, at distance 0.
        p.equation(7, kHostGroup, var(EL) - var(L));
        p.equation(8, kHostGroup, residual(var(XCURR)));
        p.procedure(proc<ZQProc_PTXUSR>, {"TubeRx_UserReac", kHostGroup, 207660528, 0}, [&](Binder& b) {
            tail(common(b(BLOCKID)(RXID)(NCTYPE)(NTUBE)(L)(EL)(XCURR)(DIAM)(VOIDAGE)(RHOM_CAT)(TCOOL)(T)(P).array(
                Z, components)));
        });
    } else if (is("TRAYCOL", host)) {
        p.procedure(proc<ZQProc_PTRCKUSER>, {"TrayCol_UserReac", kHostGroup, 207661200, 0}, [&](Binder& b) {
            common(b(STAGENUMBER)(BLOCKID)(RXID)(V)(T)(P).array(Z, components))(DISTI_IHLBAS)(DISTI_IHVBAS)(
                DISTR_HLDLIQ)(DISTR_HLDVAP)(DISTR_TIMLIQ)(DISTR_TIMVAP)
                .array(RATE, components);
        });
        // The stage holdups from the vessel's: a volume (1), a mass (2) or moles (3). The links
        // are looked up in operand order, so that a missing one is named the same way each time.
        auto holdup = [&](int basis, int first, ZQ_REALVARIABLE& stage, auto& moles, auto& density, auto& weight,
                          ZQ_RATIO_& ratio) {
            if (basis < 1 || basis > 3 || p.failed()) return;
            ZQ_VarParamProp* m = p.link(moles);
            if (!m) return;
            if (basis == 1) {
                ZQ_VarParamProp* rho = p.link(density);
                if (rho) p.equation(first, kHostGroup, var(stage) - var(m) / var(rho) * var(ratio));
            } else if (basis == 2) {
                ZQ_VarParamProp* mw = p.link(weight);
                if (mw) p.equation(first + 1, kHostGroup, var(stage) - var(m) * var(mw) * var(ratio));
            } else {
                p.equation(first + 2, kHostGroup, var(stage) - var(m) * var(ratio));
            }
        };
        holdup(p.read(DISTI_IHLBAS), 11, DISTR_HLDLIQ, ML, RHOL, MWL, LIQHOLDRAT);
        holdup(p.read(DISTI_IHVBAS), 14, DISTR_HLDVAP, MV, RHOV, MWV, VAPHOLDRAT);
    } else if (is("VESSMOD", host)) {
        p.procedure(proc<ZQProc_PVMUSR>, {"Vessmod_UserReac", kHostGroup, 207670720, 0},
                    [&](Binder& b) { tail(common(b(BLOCKID)(RXID)(T)(P).array(Z, components))); });
    }
}
FRAME_STATEMENTS(ZQ_USERREACTION, hostCall)
