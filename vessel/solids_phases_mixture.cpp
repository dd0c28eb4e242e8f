// Groups 188 to 192, statements 113 to 150.
//
// Solids split, phase fractions and mixture properties.

#include "procedures/vessel_procs.h"
#include "vessel/vessmod.h"

using namespace frame;

// Each branch below writes a fixed set of statement numbers. A VALIDPHASES value that matches none
// of the listed names, such as "Solid-Only", still gets statements 113 to 115, BETA = 1 (124) and
// RHOM (150), but no phase fraction, mole weight or density equations.
template <class Pass>
void ZQ_VESSMOD::solidsPhasesMixture(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    // With salts, the mixture splits into its solid part and the moisture; without, there is
    // no solid.
    if (p.read(INCLSALTS)) {
        p.procedure(proc<ZQProc_PSOLSPLT>, {113, 188, 370192496, 0}, [&](Binder& b) {
            b.array(Z, components)(INCLSALTS).array(ZS, components).array(ZM, components)(SF);
        });
    } else {
        // Every component's solid fraction is pinned to zero. Each of these equations carries
        // number 114, one per component.
        for (const SetKey i : keys(components)) p.equation(114, 188, residual(var(p.at(ZS, i))));
        p.equation(115, 188, residual(var(SF)));
    }

    // Phase fractions and compositions that no flash gives: a single phase is the whole
    // mixture (a liquid with free water too, whose split follows)...
    const auto phases = [&] { return p.read(VALIDPHASES); };
    // Both X and Y are set equal to Z, so either phase composition is defined whichever phase
    // exists. Under "Vapor-Only", 120 and 117 together give VF = 1 and LF = 0.
    if (oneOf(phases(), {"Liquid-FreeWater", "Liquid-Only", "Vapor-Only"})) {
        p.equation("PhaseFrac_SinglePhase", 189, -1.0 + (var(VF) + var(LF)));
        if (is("Vapor-Only", phases())) p.equation(117, 189, -1.0 + var(VF));
        else if (is("Liquid-Only", phases())) p.equation(118, 189, -1.0 + var(LF));
        for (const SetKey i : keys(components)) p.equation(119, 189, var(p.at(X, i)) - var(p.at(Z, i)));
        for (const SetKey i : keys(components)) p.equation(120, 189, var(p.at(Y, i)) - var(p.at(Z, i)));
    }
    // ... and two liquids make the liquid in the split BETA, which is 1 when there is one.
    if (oneOf(phases(), {"Liquid-FreeWater", "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"})) {
        // X is the BETA-weighted mix of the two liquids. For example, BETA 0.25, X1 0.4 and X2 0.8
        // give X = 0.1 + 0.6 = 0.7.
        for (const SetKey i : keys(components))
            p.equation(121, 190,
                       var(p.at(X, i)) -
                           (var(BETA) * var(p.at(X1, i)) + (1 - var(BETA)) * var(p.at(X2, i))));
        p.equation(122, 190, var(LF) - (var(LF1) + var(LF2)));
        // BETA is tied to LF1 only under "Liquid-FreeWater". In the vapour layouts this file does
        // not fix BETA.
        if (is("Liquid-FreeWater", phases())) p.equation(123, 190, var(BETA) - var(LF1));
    } else {
        // Here BETA = 1, so the weighting used elsewhere reduces to the first liquid alone.
        p.equation(124, 190, -1.0 + var(BETA));
    }

    // The mixture's mole weight and densities from its phases.
    if (is("Vapor-Only", phases())) {
        p.equation(125, 191, var(RHOMV) - var(RHOV) * var(MWV));
        p.equation(126, 191, var(MW) - var(MWV));
        p.equation(127, 191, var(RHO) - var(RHOV));
    } else if (is("Liquid-Only", phases())) {
        p.equation(128, 191, var(RHOML) - var(RHOL) * var(MWL));
        p.equation(129, 191, var(MW) - var(MWL));
        p.equation(130, 191, var(RHO) - var(RHOL));
    } else if (is("Liquid-FreeWater", phases())) {
        p.equation(131, 191, var(MWL) - (var(BETA) * var(MWL1) + (1 - var(BETA)) * var(MWL2)));
        // Molar volumes add: 1/RHOL = BETA/RHOL1 + (1-BETA)/RHOL2. For example, BETA 0.5, RHOL1 10
        // and RHOL2 40 give 1/RHOL = 0.0625, so RHOL = 16. Multiplying through by RHOL keeps RHOL
        // out of a denominator.
        p.equation(132, 191, 1.0 - var(RHOL) * (var(BETA) / var(RHOL1) + (1 - var(BETA)) / var(RHOL2)));
        p.equation(133, 191, var(RHOL) * var(MWL) - var(RHOML));
        p.equation(134, 191, var(RHOL1) * var(MWL1) - var(RHOML1));
        p.equation(135, 191, var(RHOL2) * var(MWL2) - var(RHOML2));
        p.equation(136, 191, var(MW) - var(MWL));
        p.equation(137, 191, var(RHO) - var(RHOL));
    } else if (is("Vapor-Liquid", phases())) {
        p.equation(138, 191, var(RHOML) - var(RHOL) * var(MWL));
        p.equation(139, 191, var(RHOMV) - var(RHOV) * var(MWV));
        p.equation(140, 191, var(MW) - (var(LF) * var(MWL) + var(VF) * var(MWV)));
        // The same volume-additive rule applies across vapour and liquid, weighted by LF and VF.
        p.equation(141, 191, 1.0 - var(RHO) * (var(LF) / var(RHOL) + var(VF) / var(RHOV)));
    } else if (oneOf(phases(), {"Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"})) {
        p.equation(142, 191, var(MWL) - (var(BETA) * var(MWL1) + (1 - var(BETA)) * var(MWL2)));
        p.equation(143, 191, 1.0 - var(RHOL) * (var(BETA) / var(RHOL1) + (1 - var(BETA)) / var(RHOL2)));
        p.equation(144, 191, var(RHOV) * var(MWV) - var(RHOMV));
        p.equation(145, 191, var(RHOL) * var(MWL) - var(RHOML));
        p.equation(146, 191, var(RHOL1) * var(MWL1) - var(RHOML1));
        p.equation(147, 191, var(RHOL2) * var(MWL2) - var(RHOML2));
        p.equation(148, 191, var(MW) - (var(LF) * var(MWL) + var(VF) * var(MWV)));
        p.equation(149, 191, 1.0 - var(RHO) * (var(LF) / var(RHOL) + var(VF) / var(RHOV)));
    }
    // This is written for every phase setting, after the branch above has defined RHO and MW.
    p.equation(150, 192, var(RHOM) - var(RHO) * var(MW));
}

FRAME_STATEMENTS(ZQ_VESSMOD, solidsPhasesMixture)
