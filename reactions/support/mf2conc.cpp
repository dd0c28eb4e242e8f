// The concentration converter: the mole fractions of one phase as concentrations in the basis
// its owner names, with the activity or fugacity coefficients of the four bases that need them.

#include <string>

#include "eqxcore/flowsheet.h"
#include "procedures/reaction_support_procs.h"
#include "reactions/support/support_models.h"

using namespace frame;

namespace {

// The ten bases in the order they are tried; the first that matches, ignoring case, decides.
enum Basis {
    // Must stay first, at zero, so that basisOf's k + 1 maps the name at index k to the enumerator
    // after it: "Molarity" at k = 2 gives 3, kMolarity.
    kNoBasis,
    kMoleFraction,
    kMassFraction,
    kMolarity,
    kMolality,
    kPartialPressure,
    kMassConcentration,
    kMoleGamma,
    kMolalGamma,
    kFugacity,
    kActivity,
};

// Walks kNames in enumerator order, so the names and the enumerators after kNoBasis must keep the
// same order; text matching none of the ten yields kNoBasis.
Basis basisOf(const char* text) {
    static constexpr const char* kNames[] = {"Mole fraction",      "Mass fraction", "Molarity",    "Molality",
                                             "Partial pressure",   "Mass concentration", "Mole gamma", "Molal gamma",
                                             "Fugacity",           "Activity"};
    for (int k = 0; k < 10; ++k)
        if (is(kNames[k], text)) return static_cast<Basis>(k + 1);
    return kNoBasis;
}

// The position of a name in the component list, ignoring case, or -1.
int positionOf(const ZQ_SetValue& comps, const char* name) {
    // Returns the component's own index, the one that at(Z, comps, k) and at(CONC, comps, k) take.
    for (const SetKey c : keys(comps))
        if (is(name, c.text())) return c.index();
    return -1;
}

}  // namespace

// Beside the constants, raises the upper bound of every component's vapour and liquid fugacity
// coefficient to 1e6.
void ZQ_MF2CONC::assignments(const Assignments& a) {
    a(BAR_TO_N_M2, 100000.0, 1);
    a(KMOLE_TO_MOLE, 1000.0, 2);
    // The default water name; statements matches it against the component list ignoring case.
    a(WATERID, "Water", 3);
    a(P_REF, 1.01325, 4);
    const ZQ_SetValue& comps = ComponentList.contents();
    for (const SetKey c : keys(comps)) a(upperOf(at(FUGA_COEFF_VAP, comps, c.index())), 1000000.0, 5);
    for (const SetKey c : keys(comps)) a(upperOf(at(FUGA_COEFF_LIQ, comps, c.index())), 1000000.0, 6);
}

template <class Pass>
void ZQ_MF2CONC::statements(Pass& p) {
    const char* basisText = p.read(CBASIS);
    const Basis basis = basisOf(basisText);
    // Said once, while counting: CONC then has no equations at all.
    auto noEquations = [&](const std::string& why) {
        if constexpr (!Pass::emitting)
            eqx::Flowsheet::current().report(where(*this) + ": " + why + "; CONC has no equations");
    };
    if (basis == kNoBasis) {
        noEquations("the concentration basis \"" + std::string(basisText) + "\" is none of the ten");
        return;
    }
    const ZQ_SetValue& comps = ComponentList.contents();

    // The molal bases need the water component, named by WATERID in any letter case.
    int water = -1;
    if (basis == kMolality || basis == kMolalGamma) {
        ZQ_STRINGPARAMETER* waterId = p.link(WATERID);
        // A missing link returns without a report, unlike a name the list lacks.
        if (!waterId) return;
        const char* id = p.read(*waterId);
        water = positionOf(comps, id);
        if (water < 0) {
            noEquations("the concentration basis \"" + std::string(basisText) + "\" needs the water component \"" +
                        id + "\" (WATERID), which the component list lacks");
            return;
        }
    }

    // The component mole weights of this converter's configuration model, for the mass and
    // molal bases.
    ZQ_ARTRXNCFGMODEL* cm = nullptr;
    // Exactly these four bases call mws, so cm is dereferenced only where it has been checked
    // non-null; a missing configuration model returns without a report.
    if (basis == kMassFraction || basis == kMolality || basis == kMassConcentration || basis == kMolalGamma) {
        ZQ_INTEGERPARAMETER* icfg = p.link(ICFG);
        cm = icfg ? p.at(p.link(IRXNCFGMODEL), p.read(*icfg)) : nullptr;
        if (!cm) return;
    }
    auto mws = [&](const char* c) { return var(p.at(cm->MWS, c)); };
    auto z = [&](int k) { return var(at(Z, comps, k)); };
    auto conc = [&](int k) { return var(at(CONC, comps, k)); };

    ZQ_REALPARAMETER* bar = nullptr;
    ZQ_REALPARAMETER* kmole = nullptr;
    ZQ_PRESSURE* pressure = nullptr;
    // Each link is fetched only for the bases whose equations use it; the others stay null and the
    // switch never reads them.
    if (basis == kPartialPressure || basis == kFugacity) bar = p.link(BAR_TO_N_M2);
    if (basis == kMolality || basis == kMolalGamma) kmole = p.link(KMOLE_TO_MOLE);
    if (basis == kPartialPressure || basis == kFugacity || basis == kActivity) pressure = p.link(P);

    // The coefficient routines: the temperature, pressure and composition of the phase in, one
    // coefficient per component out.
    const bool vapour = is("Vapor", p.read(PHASE));
    auto coefficients = [&](auto procClass, const Call& call, auto& out) {
        ZQ_TEMPERATURE* t = p.link(T);
        // P is linked only when T is, so a missing T binds both as null.
        ZQ_PRESSURE* pr = t ? p.link(P) : nullptr;
        p.procedure(procClass, call, [&](Binder& b) { b(t)(pr).array(Z, comps).array(out, comps); });
    };

    switch (basis) {
        case kMoleFraction:
            // Mole fraction is the identity, conc = z.
            for (const SetKey c : keys(comps)) p.equation(1, 33, conc(c.index()) - z(c.index()));
            break;
        case kMassFraction:
            for (const SetKey c : keys(comps))
                p.equation(2, 33, conc(c.index()) - (z(c.index()) * mws(c.text())) / var(MW));
            break;
        case kMolarity:
            for (const SetKey c : keys(comps)) p.equation(3, 33, conc(c.index()) - z(c.index()) * var(RHO));
            break;
        case kMolality: {
            // The water component's name, looked up from the index positionOf found; molality
            // divides by water's mass.
            const char* w = comps.item(water).c_str();
            for (const SetKey c : keys(comps))
                p.runtimeIf(
                    5, greater(z(water), 0),
                    [&] {
                        p.equation(4, 33,
                                   conc(c.index()) - (z(c.index()) * var(kmole)) / (z(water) * mws(w)));
                    },
                    [&] { p.equation(5, 33, conc(c.index()) - z(c.index()) * var(RHO)); });
            break;
        }
        case kPartialPressure:
            for (const SetKey c : keys(comps))
                p.equation(6, 33, conc(c.index()) - (z(c.index()) * var(pressure)) * var(bar));
            break;
        case kMassConcentration:
            for (const SetKey c : keys(comps))
                p.equation(7, 33, conc(c.index()) - (z(c.index()) * var(RHO)) * mws(c.text()));
            break;
        case kMoleGamma:
            // GAMMA comes from the liquid activity-coefficient routine, which must be bound before
            // the equations that read it.
            coefficients(proc<ZQProc_PACT_COEFF_LIQ>, {8, 33, 355549152, 0}, GAMMA);
            for (const SetKey c : keys(comps))
                p.equation(9, 33, conc(c.index()) - z(c.index()) * var(at(GAMMA, comps, c.index())));
            break;
        case kMolalGamma: {
            coefficients(proc<ZQProc_PACT_COEFF_LIQ>, {10, 33, 355549376, 0}, GAMMA);
            const char* w = comps.item(water).c_str();
            for (const SetKey c : keys(comps)) {
                auto gamma = [&] { return var(at(GAMMA, comps, c.index())); };
                // Same test on z(water) as molality, with each side scaled by GAMMA; the fallback
                // here is z·gamma, not z·RHO·gamma.
                p.runtimeIf(
                    10, greater(z(water), 0),
                    [&] {
                        p.equation(11, 33,
                                   conc(c.index()) -
                                       (gamma() * (z(c.index()) * var(kmole))) / (z(water) * mws(w)));
                    },
                    [&] { p.equation(12, 33, conc(c.index()) - z(c.index()) * gamma()); });
            }
            break;
        }
        case kFugacity:
            // Only a PHASE of "Vapor" takes the vapour routine; any other phase text takes the
            // liquid one.
            if (vapour) {
                coefficients(proc<ZQProc_PFUGA_VAP>, {13, 33, 355557440, 0}, FUGA_COEFF_VAP);
                for (const SetKey c : keys(comps))
                    p.equation(14, 33,
                               conc(c.index()) - (var(at(FUGA_COEFF_VAP, comps, c.index())) * var(pressure)) *
                                                     (z(c.index()) * var(bar)));
            } else {
                coefficients(proc<ZQProc_PFUGA_LIQ>, {15, 33, 355551952, 0}, FUGA_COEFF_LIQ);
                for (const SetKey c : keys(comps))
                    p.equation(16, 33,
                               conc(c.index()) - (var(at(FUGA_COEFF_LIQ, comps, c.index())) * z(c.index())) *
                                                     (var(pressure) * var(bar)));
            }
            break;
        case kActivity:
            if (vapour) {
                coefficients(proc<ZQProc_PFUGA_VAP>, {17, 33, 355558112, 0}, FUGA_COEFF_VAP);
                // Activity divides the fugacity by P_REF, assigned 1.01325, and has no BAR_TO_N_M2
                // factor, so it stays in P's units over P_REF.
                for (const SetKey c : keys(comps))
                    p.equation(18, 33,
                               conc(c.index()) -
                                   ((var(at(FUGA_COEFF_VAP, comps, c.index())) * var(pressure)) * z(c.index())) /
                                       var(P_REF));
            } else {
                coefficients(proc<ZQProc_PFUGA_LIQ>, {19, 33, 355555984, 0}, FUGA_COEFF_LIQ);
                for (const SetKey c : keys(comps))
                    p.equation(20, 33,
                               conc(c.index()) -
                                   ((var(at(FUGA_COEFF_LIQ, comps, c.index())) * z(c.index())) * var(pressure)) /
                                       var(P_REF));
            }
            break;
        // Cannot be reached, since kNoBasis returned above; it completes the switch over every
        // enumerator.
        case kNoBasis: break;
    }
}
FRAME_STATEMENTS(ZQ_MF2CONC, statements)

FRAME_DEFINE(ZQ_MF2CONC)
