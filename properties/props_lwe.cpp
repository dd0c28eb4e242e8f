// The free-water split sub-model: splits a liquid of given T, P and composition Z into an
// organic liquid 1 and a free-water liquid 2 that holds only the component WATERID names,
// with both liquids' properties, the water K-value between them and the whole liquid's
// enthalpy. Phase existence is described by smoothed equations or by the phase-factor routine.

#include <string>

#include "eqxcore/flowsheet.h"
#include "procedures/liquid_property_procs.h"
#include "procedures/phase_property_procs.h"
#include "properties/property_models.h"

using namespace frame;

namespace {
// Counting result when WATERID names no single component of the component list.
constexpr int kNoWaterComponent = -1;
}  // namespace

// Statements 1 to 24. The helpers fill 5 to 8 and 13 to 16, and each evenSplit gives all elements
// of its array one ordinal, so with four components every X1 element starts at 0.25 under
// statement 17. Statements 10 to 12 copy the globals set at 1 to 3.
void ZQ_PROPS_LWE::assignments(const Assignments& a) {
    a(GLOBALFLASHBASIS, "Equation", 1);
    a(GLOBALFLASHSMOOTHTOL, 1e-6, 2);
    a(GLOBALPROPMODE, "Rigorous", 3);
    a(MWW, 18.01528, 4);
    props::limitDefaults(*this, a, 5);
    a(WATERID, "Water", 9);
    a(PROPMODE, GLOBALPROPMODE, 10);
    a(FLASHBASIS, GLOBALFLASHBASIS, 11);
    a(FLASHSMOOTHTOL, GLOBALFLASHSMOOTHTOL, 12);
    props::limitBounds(*this, a, 13);
    const ZQ_SetValue& components = ComponentList.contents();
    props::evenSplit(a, X1, components, 17);
    props::evenSplit(a, X2, components, 18);
    props::evenSplit(a, Z, components, 19);
    a(MWL2, MWW, 20);
    // The spec is made fixed before the value is set, so EFF stays at 1.0 and Equilibrium1 becomes
    // x2(water) = KLW * x1(water) unless the spec is changed.
    a(EFF.SPEC(), ZQ_SPEC_FIXED, 21);
    a(EFF, 1.0, 22);
    a(POLYMERPROP, "No", 23);
    // Reads POLYMERPROP's current value, so a block set to Yes gets the rigorous mode in place of
    // the copy made at statement 10.
    if (is("Yes", POLYMERPROP.v())) a(PROPMODE, "Rigorous", 24);
}

// The same element the arrays' lookup finds: the exact name, else the one name that matches
// ignoring case. Using its position for the non-water loop as well keeps the water component
// out of that loop whatever spelling WATERID uses.
int ZQ_PROPS_LWE::waterComponent(std::string* problem) {
    ZQ_STRINGPARAMETER* id = WATERID.GlobalLink();
    if (!id) {
        if (problem) *problem = "the global link WATERID does not resolve";
        return -1;
    }
    const char* w = id->String();
    const ZQ_SetValue& components = ComponentList.contents();
    const Match m = match(components, w);
    if (m.position >= 0) return m.position;
    // Ambiguity means two components differ only in case, such as Water and WATER with WATERID
    // water; the message then names both.
    if (problem) {
        *problem = std::string("WATERID \"") + w + "\" ";
        *problem += !m.ambiguous() ? std::string("names no component of the component list")
                                   : "is ambiguous: it matches " + components.item(m.first) + " and " +
                                         components.item(m.second) + " ignoring case";
    }
    return -1;
}

// Returns 0 when water is found. Otherwise it reports the reason through the current flowsheet,
// naming the block by its path or as "the block" when the path is empty, and returns -1.
int ZQ_PROPS_LWE::checkStructure() {
    std::string problem;
    if (waterComponent(&problem) >= 0) return 0;
    eqx::Flowsheet::current().report("PROPS_LWE: " + problem + "; no equations for " +
                                     (path().empty() ? std::string("the block") : path()));
    return kNoWaterComponent;
}

// The FLASHBASIS, PROPMODE and POLYMERPROP values read through the pass pick which set is built,
// and several entries share ordinals 18 and 20, told apart by label.
template <class Pass>
void ZQ_PROPS_LWE::statements(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& segments = SEGMENTS.contents();
    const int w = waterComponent();
    ZQ_REALPARAMETER* mww = p.link(MWW);
    auto state = [&](Binder& b) -> Binder& { return b(T)(P).array(X1, components); };
    auto polymer = [&](Binder& b) -> Binder& { return state(b)(ZMOMC).array(SFLOWC, segments)(SMOMC); };
    auto x1 = [&](int k) { return var(at(X1, components, k)); };
    auto x2 = [&](int k) { return var(at(X2, components, k)); };
    // Each density residual is RHOM/MW - RHO scaled by 0.05, which shrinks the residual but keeps
    // its root. For RHOML2 997 and MWW 18.01528, RHOL2 comes out at about 55.34.
    const auto density1 = 0.05 * var(RHOML1) / var(MWL1) - 0.05 * var(RHOL1);
    const auto density2 = 0.05 * var(RHOML2) / var(mww) - 0.05 * var(RHOL2);

    p.equation(1, 12, var(mww) - var(MWL2));
    // With LF1 0.8, LF2 0.2, x1(water) 0.05 and x2(water) 1, Z(water) must be 0.04 + 0.2 = 0.24.
    for (int k = 0; k < components.SetSize(); ++k)
        p.equation("Comp_constraint", 13, var(at(Z, components, k)) - (var(LF1) * x1(k) + var(LF2) * x2(k)));
    p.equation("Enth_constraint", 14, var(H) - (var(LF1) * var(HL1) + var(LF2) * var(HL2)));
    p.equation("Phase_fractions", 15, 1.0 - (var(LF1) + var(LF2)));
    p.equation("Equilibrium1", 16, x2(w) - var(KLW) * var(EFF) * x1(w));
    // When both factors are zero, the two composition sums are equal. A positive L2FACTOR with
    // L1FACTOR zero lets liquid 2's sum fall short of liquid 1's by that factor.
    p.equation("Equilibrium2", 17, (var(L1FACTOR) + sum(components, x1)) - (var(L2FACTOR) + sum(components, x2)));

    if (is("SmoothEquation", p.read(FLASHBASIS))) {
        // A smoothed min(factor, fraction) = 0. With factor 0, fraction 0.3 and tolerance 1e-6,
        // the residual is about -8.3e-7, so a liquid that is present needs a near-zero factor, and
        // one that is absent may keep a positive factor.
        auto smooth = [&](ZQ_VarParamProp& factor, ZQ_VarParamProp& fraction) {
            return var(factor) - 0.5 * ((var(factor) - var(fraction)) +
                                        sqrt(sq(var(factor) - var(fraction)) + var(FLASHSMOOTHTOL)));
        };
        p.equation("Equilibrium3", 18, smooth(L1FACTOR, LF1));
        p.equation("Equilibrium4", 18, smooth(L2FACTOR, LF2));
    } else {
        // The default FLASHBASIS, Equation, lands here. Both calls share ZFACTOR, which
        // Equilibrium5 holds at 1.
        p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium3", 18, 357798128, 0}, [&](Binder& b) { b(LF1)(L1FACTOR)(ZFACTOR); });
        p.procedure(proc<ZQProc_PPHASEFAC>, {"Equilibrium4", 18, 357798240, 0}, [&](Binder& b) { b(LF2)(L2FACTOR)(ZFACTOR); });
        p.equation("Equilibrium5", 18, -1.0 + var(ZFACTOR));
    }

    // Every component but water is held at zero in liquid 2, so the balances put all of it in
    // liquid 1.
    for (int k = 0; k < components.SetSize(); ++k)
        if (k != w) p.equation("FW_constraint", 19, residual(x2(k)));

    // Liquid 2's water routines take only T and P. Both rigorous densities come out molar, and
    // density1 and density2 yield the mass values RHOML1 and RHOML2.
    if (is("Rigorous", p.read(PROPMODE))) {
        p.procedure(proc<ZQProc_PENTH_MOL_WAT>, {"Rig_enth_mol_liq2", 20, 357792976, 0}, [&](Binder& b) { b(T)(P)(HL2); });
        p.procedure(proc<ZQProc_PDENS_MOL_WAT>, {"Rig_dens_mol_liq2", 20, 357793648, 0}, [&](Binder& b) { b(T)(P)(RHOL2); });
        p.procedure(proc<ZQProc_PMOLWEIGHT>, {"Rig_molweight1", 20, 357795888, 0}, [&](Binder& b) { b.array(X1, components)(MWL1); });
        p.equation("Rig_mole_dens_liq1", 20, density1);
        p.equation("Rig_mole_dens_liq2", 20, density2);
        if (is("No", p.read(POLYMERPROP))) {
            p.procedure(proc<ZQProc_PENTH_MOL_LIQ>, {"Rig_enth_mol_liq1", 20, 357796672, 0}, [&](Binder& b) { state(b)(HL1); });
            p.procedure(proc<ZQProc_PDENS_MOL_LIQ>, {"Rig_dens_mol_liq1", 20, 357796784, 0}, [&](Binder& b) { state(b)(RHOL1); });
            p.procedure(proc<ZQProc_PKLWVALUES>, {"Rig_klwvalues", 20, 357798464, 0}, [&](Binder& b) { state(b)(KLW); });
        } else {
            p.procedure(proc<ZQProc_PENTH_MOL_LIQP>, {21, 20, 357796000, 0}, [&](Binder& b) { polymer(b)(HL1); });
            p.procedure(proc<ZQProc_PDENS_MOL_LIQP>, {22, 20, 357792192, 0}, [&](Binder& b) { polymer(b)(RHOL1); });
            p.procedure(proc<ZQProc_PKLWVALUESP>, {23, 20, 357796224, 0}, [&](Binder& b) { polymer(b)(KLW); });
        }
    } else {
        // Flagged 1, like Loc_Params in the liquid model, and binds DSID last. DSID is the
        // argument that every later local routine here takes.
        p.procedure(proc<ZQProc_PLWE_PAR>, {"Loc_lwe_par", 20, 357793536, 1},
                    [&](Binder& b) { state(b)(LF1)(LF2)(KLW)(HL1)(HL2)(RHOML1)(RHOML2)(RHOL1)(RHOL2)(MWL1)(DSID); });
        p.procedure(proc<ZQProc_PENTH_MOL_LIQL>, {"Loc_enth_mol_liq1", 20, 357792304, 0},
                    [&](Binder& b) { b(T).array(X1, components)(DSID).constant(1)(HL1); });
        p.procedure(proc<ZQProc_PDENS_MASS_LIQL>, {"Loc_dens_mass_liq1", 20, 357798912, 0},
                    [&](Binder& b) { b(T)(DSID).constant(1)(RHOML1); });
        p.procedure(proc<ZQProc_PMOLWEIGHTL>, {"Loc_molewt_liq1", 20, 357792528, 0},
                    [&](Binder& b) { b.array(X1, components)(DSID)(MWL1); });
        p.equation("Loc_mole_dens_liq1", 20, density1);
        // Liquid 2's local routines and KLW use T and DSID only, whereas in rigorous mode KLW also
        // takes P and X1.
        p.procedure(proc<ZQProc_PENTH_MOL_WATL>, {"Loc_enth_mol_liq2", 20, 357792752, 0}, [&](Binder& b) { b(T)(DSID)(HL2); });
        p.procedure(proc<ZQProc_PDENS_MASS_WATL>, {"Loc_dens_mass_liq2", 20, 357793088, 0}, [&](Binder& b) { b(T)(DSID)(RHOML2); });
        p.equation("Loc_mole_dens_liq2", 20, density2);
        p.procedure(proc<ZQProc_PKLWVALUEL>, {"Loc_klwvalues", 20, 357793312, 0}, [&](Binder& b) { b(T)(DSID)(KLW); });
    }
}

FRAME_STATEMENTS(ZQ_PROPS_LWE, statements)

FRAME_DEFINE(ZQ_PROPS_LWE)
