// The electrolyte flash's assignment pass, the check of its chemistry, and the order of its
// statement topics.

#include "flash/eflash.h"

#include <cmath>
#include <string>
#include <utility>

#include "eqxcore/flowsheet.h"
#include "frame/lists.h"

using namespace frame;

namespace {

// Counting result of a flash whose chemistry cannot describe it.
constexpr int kChemistryMismatch = -3;

const ZQ_SetValue kNoReactions(ZQ_VK_SET | ZQ_VK_INTEGER);

// A reaction whose reactants and products are all components of the list.
bool complete(ZQ_CHEMISTRY& chem, const SetKey& j, const ZQ_SetValue& components) {
    auto within = [&](ZQ_ARRAY_I<ZQ_STRINGSET>& names) {
        const ZQ_STRINGSET* s = find(names, j.integer());
        return s && Common(s->contents(), components).set().SetSize() == s->contents().SetSize();
    };
    return within(chem.REAC) && within(chem.PROD);
}

}  // namespace

void ZQ_PROPS_EFLASH::assignments(const Assignments& a) {
    a(GLOBALFLASHBASIS, "Equation", 1);
    a(GLOBALFLASHSMOOTHTOL, 1e-6, 2);
    a(P_MAX, 500.0, 3);
    a(P_MIN, 1e-5, 4);
    a(T_MAX, 9726.85, 5);
    a(T_MIN, -253.15, 6);
    a(CHEMISTRYNAME, "", 7);
    // Through the chemistry the reference names, or into the reference itself while it names none.
    ZQ_VarParamProp* chemTarget = CHEM.Dereference();
    a(chemTarget ? chemTarget : &CHEM, CHEMISTRYNAME, 8);
    ZQ_CHEMISTRY* chem = chemistry();
    a(NRXN, kNoReactions, 9);
    a(NSRXN, kNoReactions, 10);
    a(FLASHSMOOTHTOL, GLOBALFLASHSMOOTHTOL, 11);
    a(EFFTYPE, "Vaporization", 12);
    a(FLASHBASIS, GLOBALFLASHBASIS, 13);
    a(METHOD.VALID(), ZQ_StrSetValue("Log\"NoLog\""), 14);
    if (chem) a(METHOD, chem->METHOD, 15);
    a(T_25, 25, 16);
    a(P_1, 1.01325, 17);
    a(APPROXSOLIDDEN, "No", 18);
    a(ENTROPYCALCULATION, "No", 19);
    a(MATERIALBALANCE, "No", 20);
    a(ENERGYBALANCE, "No", 21);
    a(FF, 1.0, 22);
    a(LSF, 1.0, 23);
    const ZQ_SetValue& components = ComponentList.contents();
    const int nc = components.SetSize();
    for (int k = 0; k < nc; ++k) a(at(XS, components, k), 1.0 / nc, 24);
    a(LF, 1.0, 25);
    for (int k = 0; k < nc; ++k) a(at(X, components, k), 1.0 / nc, 26);
    for (int k = 0; k < nc; ++k) a(at(XT, components, k), at(X, components, k), 27);
    for (int k = 0; k < nc; ++k) a(at(XLOG, components, k), std::log(1.0 / nc), 28);
    a(VF, 1.0, 29);
    a(VFR.LOWER(), -1, 30);
    a(VFR.UPPER(), 2, 31);
    a(TF, 1.0, 32);
    const ZQ_SetValue& salts = chem ? chem->NSRXN.contents() : kNoReactions;
    // Statements 33 to 50: the salt phases' fractions and slacks, the salt-free fractions and
    // the phase slacks lie between 0 and 1, each a bound, a bound and a start in turn.
    int k = 33;
    for (ZQ_ARRAY_I<ZQ_NOTYPE>* perSalt : {&SF, &SFACTOR}) {
        for (const SetKey j : keys(salts)) a(lowerOf(find(*perSalt, j.integer())), 0.0, k);
        for (const SetKey j : keys(salts)) a(upperOf(find(*perSalt, j.integer())), 1.0, k + 1);
        for (const SetKey j : keys(salts)) a(find(*perSalt, j.integer()), 0.0, k + 2);
        k += 3;
    }
    const std::pair<ZQ_NOTYPE*, double> fractions[] = {{&VF1, 0.5}, {&LF1, 0.5}, {&VFACTOR, 0.0}, {&LFACTOR, 0.0}};
    for (const auto& [fraction, start] : fractions) {
        a(fraction->LOWER(), 0.0, k);
        a(fraction->UPPER(), 1.0, k + 1);
        a(fraction, start, k + 2);
        k += 3;
    }
    a(ZFACTOR, 1.0, 51);
    for (int k = 0; k < nc; ++k) a(at(GEN, components, k), 0.0, 52);
    for (int k = 0; k < nc; ++k) a(specOf(at(KVLE, components, k)), ZQ_SPEC_FIXED, 53);
    for (int k = 0; k < nc; ++k) a(at(KVLE, components, k), 1.0, 54);
    for (int k = 0; k < nc; ++k) a(specOf(at(EFF, components, k)), ZQ_SPEC_FIXED, 55);
    for (int k = 0; k < nc; ++k) a(at(EFF, components, k), 1.0, 56);
    for (int k = 0; k < nc; ++k) a(at(YIN, components, k), 1.0 / nc, 57);
    for (int k = 0; k < nc; ++k) a(specOf(at(RESID, components, k)), ZQ_SPEC_FIXED, 58);
    for (int k = 0; k < nc; ++k) a(at(RESID, components, k), 0.0, 59);
    a(KTOL, 1e-30, 60);
    const ZQ_SetValue& reactions = chem ? chem->NRXN.contents() : kNoReactions;
    for (const SetKey j : keys(reactions)) a(specOf(find(EQRESID, j.integer())), ZQ_SPEC_FIXED, 61);
    for (const SetKey j : keys(reactions)) a(find(EQRESID, j.integer()), 0.0, 62);
    for (const SetKey j : keys(reactions)) a(find(EXT, j.integer()), 0.0, 63);
    a(T.LOWER(), T_MIN, 64);
    a(T.UPPER(), T_MAX, 65);
    a(P.LOWER(), P_MIN, 66);
    a(P.UPPER(), P_MAX, 67);
    a(PT, P, 68);
    a(PT.LOWER(), P_MIN, 69);
    a(PT.UPPER(), P_MAX, 70);
    if (!chem) return;
    localReactions(a, *chem);
    componentAssignments(a, *chem);
}

// Statements 71 to 75: the chemistry's reactions whose species are all components here, its
// salt reactions among them, and each local salt reaction's ion product.
void ZQ_PROPS_EFLASH::localReactions(const Assignments& a, ZQ_CHEMISTRY& chem) {
    const ZQ_SetValue& components = ComponentList.contents();
    for (const SetKey j : keys(chem.NRXN.contents())) {
        ZQ_SetValue local = NRXN.contents();
        if (complete(chem, j, components)) {
            local.addInteger(j.integer());
            a(NRXN, local, 71);
        } else {
            local -= j.text();
            a(NRXN, local, 72);
        }
        const ZQ_RXN_TYPETYPE* type = find(chem.RXN_TYPE, j.integer());
        if (!type || !is("Salt", type->v())) continue;
        // Only a salt reaction of the chemistry has a salt phase here.
        ZQ_SetValue localSalts = NSRXN.contents();
        if (complete(chem, j, components) && chem.NSRXN.contents().contains(j.str())) {
            localSalts.addInteger(j.integer());
            a(NSRXN, localSalts, 73);
        } else {
            localSalts -= j.text();
            a(NSRXN, localSalts, 74);
        }
    }
    for (const SetKey j : keys(NSRXN.contents())) {
        double product = 1.0;
        bool found = true;
        auto multiply = [&](ZQ_ARRAY_I<ZQ_STRINGSET>& list, int power) {
            const ZQ_STRINGSET* names = find(list, j.integer());
            if (!names) return;
            for (const SetKey c : keys(names->contents())) {
                const ZQ_MOLEFRACTION* x = find(X, c.text());
                found = found && x;
                if (x) product *= power == 1 ? x->Real() : x->Real() * x->Real();
            }
        };
        multiply(chem.P1, 1);
        multiply(chem.P2, 2);
        if (found) a(find(XIONPROD, j.integer()), product, 75);
    }
}

// Statements 76 to 84, per component: no liquid fraction of salts and dissolving species, no
// vapour fraction of non-volatile species in a vapour-liquid flash, each salt phase's
// composition and initial slack, and initial extents. A component the chemistry does not
// describe gets none of them (counting then stops, see checkStructure).
void ZQ_PROPS_EFLASH::componentAssignments(const Assignments& a, ZQ_CHEMISTRY& chem) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& salts = NSRXN.contents();
    const bool vapourLiquid = is("Vapor-Liquid", VALIDPHASES.v());
    for (int k = 0; k < components.SetSize(); ++k) {
        const ZQ_CTYPETYPE* ctype = at(chem.CTYPE, components, k);
        if (!ctype) continue;
        const char* type = ctype->v();
        if (is("Salt", type) || is("Dis", type)) a(at(X, components, k), 0.0, 76);
        if (vapourLiquid && !is("VLE", type)) a(at(Y, components, k), 0.0, 77);
        const ZQ_INTEGERPARAMETER* csalt = at(chem.CSALT, components, k);
        for (const SetKey j : keys(salts)) {
            ZQ_MOLEFRACTION* w = at(W, j.str(), components, k);
            if (!(is("Salt", type) && csalt && csalt->v() == j.integer())) {
                a(w, 0.0, 83);
                continue;
            }
            a(w, 1.0, 78);
            ZQ_REALPARAMETER* xsalt = find(XSALT, j.integer());
            a(xsalt, at(XS, components, k), 79);
            ZQ_NOTYPE* slack = find(SFACTOR, j.integer());
            const ZQ_REALPARAMETER* ions = find(XIONPROD, j.integer());
            if (xsalt && xsalt->v() > 1e-5) a(slack, 0, 80);
            else if (ions && ions->v() < 1e-10) a(slack, 1, 81);
            else a(slack, 0.1, 82);
        }
    }
    if (is("Vapor-Only", VALIDPHASES.v()) || !is("YES", TCRXNS.v())) return;
    for (int k = 0; k < components.SetSize(); ++k) {
        const ZQ_INTEGERSET* taking = at(chem.RXNSET, components, k);
        if (!taking || taking->contents().SetSize() != 1) continue;
        const std::string& j = taking->contents().item(0);
        const ZQ_REALPARAMETER* nu = at(chem.STOIC, j, components, k);
        const ZQ_NOTYPE* generation = at(GEN, components, k);
        // A component with no coefficient in its one reaction says nothing of the extent.
        if (nu && generation && nu->v() != 0.0) a(find(EXT, j), generation->Real() / nu->v(), 84);
    }
}

int ZQ_PROPS_EFLASH::checkStructure() {
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    ZQ_CHEMISTRY* chem = chemistry();
    const std::string name = CHEMISTRYNAME.v();
    if (!chem) {
        fs.report(where(*this) + ": " +
                  (name.empty() ? std::string("CHEMISTRYNAME is empty")
                                : "CHEMISTRYNAME \"" + name + "\" names no CHEMISTRY structure") +
                  "; the electrolyte flash has no chemistry");
        return kChemistryMismatch;
    }
    int status = 0;
    auto problem = [&](const std::string& what) {
        fs.report(where(*this) + ": " + what);
        status = kChemistryMismatch;
    };
    // The component types and coefficients go to the routines over the chemistry's list, the
    // compositions over the flash's: only the same names in the same order pair them rightly.
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& chemistryComponents = chem->ComponentList.contents();
    if (!sameList(chemistryComponents, components)) {
        problem("the chemistry \"" + name + "\" lists the components " + listed(chemistryComponents) +
                ", not the flash's " + listed(components));
        return status;
    }
    for (int k = 0; k < components.SetSize(); ++k) {
        const std::string& c = components.item(k);
        const ZQ_CTYPETYPE* type = at(chem->CTYPE, components, k);
        const ZQ_INTEGERPARAMETER* csalt = at(chem->CSALT, components, k);
        if (type && is("Salt", type->v()) && !(csalt && find(SF, csalt->v())))
            problem("salt component " + c + " names salt reaction " + std::to_string(csalt ? csalt->v() : 0) +
                    " (CSALT), which is not a salt reaction of the chemistry \"" + name + "\" (NSRXN)");
    }
    for (const SetKey j : keys(NRXN.contents())) {
        const ZQ_RXN_TYPETYPE* type = find(chem->RXN_TYPE, j.integer());
        if (type && is("Salt", type->v()) && !find(SFACTOR, j.integer()))
            problem("reaction " + j.str() + " of type Salt is not a salt reaction of the chemistry \"" + name +
                    "\" (NSRXN), so it has no salt slack SFACTOR(" + j.str() + ")");
    }
    return status;
}

template <class Pass>
void ZQ_PROPS_EFLASH::statements(Pass& p) {
    balances(p);
    if (is("Vapor-Only", p.read(VALIDPHASES))) {
        vapourOnly(p);
        return;
    }
    phaseProperties(p);
    vapourLiquidSplit(p);
    reactions(p);
}
FRAME_STATEMENTS(ZQ_PROPS_EFLASH, statements)

FRAME_DEFINE(ZQ_PROPS_EFLASH)
