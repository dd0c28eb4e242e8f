// Groups 135 to 187, statements 60 to 112.
//
// Connections to the three-phase flash, the solid, the bulk phase property models, the charge
// flash and the user kinetics. In phase equilibrium a vapour-liquid-liquid vessel takes its
// phases from the three-phase flash; without it, each phase the vessel may hold gets a
// property model at the vessel's temperature and pressure and that phase's composition, and
// the charge flash takes the vessel's temperature and pressure. The solid model follows the
// salts, the user kinetics their types.
//
// As with the first connections: element 1 of an array while its condition holds, and a
// composition over the components the element's list shares with the vessel's.

#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::connectionsII(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    auto phasesAre = [&](const char* value) { return is(value, p.read(VALIDPHASES)); };
    auto phasesIn = [&](std::initializer_list<const char*> values) { return oneOf(p.read(VALIDPHASES), values); };
    auto equilibrium = [&](const char* value) { return is(value, p.read(PHASEEQUILIBRIUM)); };

    // A vapour-liquid-liquid vessel in equilibrium: the three-phase flash of the mixture.
    if (phasesIn({"Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"}) && equilibrium("Yes"))
        if (ZQ_PROPS_FLASH3* e = p.at(PFLASH3, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(60, 135, &e->T, &T);
            p.connect(61, 136, &e->P, &P);
            p.connect(62, 137, e->Z, Z, common);
            p.connect(63, 138, e->X1, X1, common);
            p.connect(64, 139, e->X2, X2, common);
            p.connect(65, 140, e->Y, Y, common);
            p.connect(66, 141, &e->LF1, &LF1);
            p.connect(67, 142, &e->LF2, &LF2);
            p.connect(68, 143, &e->VF, &VF);
            p.connect(69, 144, &e->HV, &HV);
            p.connect(70, 145, &e->RHOV, &RHOV);
            p.connect(71, 146, &e->MWV, &MWV);
            p.connect(72, 147, &e->HL1, &HL1);
            p.connect(73, 148, &e->RHOL1, &RHOL1);
            p.connect(74, 149, &e->MWL1, &MWL1);
            p.connect(75, 150, &e->HL2, &HL2);
            p.connect(76, 151, &e->RHOL2, &RHOL2);
            p.connect(77, 152, &e->MWL2, &MWL2);
        }

    // With salts, the solid's properties at the mixture's composition (the solid part itself
    // comes from the split that follows).
    if (p.read(INCLSALTS))
        if (ZQ_PROPS_SOLID* e = p.at(PSOL, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(78, 153, &e->T, &T);
            p.connect(79, 154, &e->P, &P);
            p.connect(80, 155, e->X, Z, common);
            p.connect(81, 156, &e->H, &HS);
            p.connect(82, 157, &e->RHO, &RHOS);
            p.connect(83, 158, &e->MW, &MWS);
        }

    // Without equilibrium, each phase at its own composition.
    if (phasesIn({"Vapor-Liquid", "Vapor-Only"}) && equilibrium("No"))
        if (ZQ_PROPS_VAPOR* e = p.at(PVAPBULK, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(84, 159, &e->T, &T);
            p.connect(85, 160, &e->P, &P);
            p.connect(86, 161, e->Y, Y, common);
            p.connect(87, 162, &e->H, &HV);
            p.connect(88, 163, &e->RHO, &RHOV);
            p.connect(89, 164, &e->MW, &MWV);
        }
    if (!phasesAre("Vapor-Only") && equilibrium("No"))
        if (ZQ_PROPS_LIQUID* e = p.at(PLIQBULK, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(90, 165, &e->T, &T);
            p.connect(91, 166, &e->P, &P);
            p.connect(92, 167, e->X, X, common);
            p.connect(93, 168, &e->H, &HL);
            p.connect(94, 169, &e->RHO, &RHOL);
            p.connect(95, 170, &e->MW, &MWL);
        }
    auto twoLiquids = [&] {
        return phasesIn({"Liquid-FreeWater", "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"}) && equilibrium("No");
    };
    if (twoLiquids())
        if (ZQ_PROPS_LIQUID* e = p.at(PLIQ1BULK, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(96, 171, &e->T, &T);
            p.connect(97, 172, &e->P, &P);
            p.connect(98, 173, e->X, X1, common);
            p.connect(99, 174, &e->H, &HL1);
            p.connect(100, 175, &e->RHO, &RHOL1);
            p.connect(101, 176, &e->MW, &MWL1);
        }
    if (twoLiquids())
        if (ZQ_PROPS_LIQUID* e = p.at(PLIQ2BULK, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(102, 177, &e->T, &T);
            p.connect(103, 178, &e->P, &P);
            p.connect(104, 179, e->X, X2, common);
            p.connect(105, 180, &e->H, &HL2);
            p.connect(106, 181, &e->RHO, &RHOL2);
            p.connect(107, 182, &e->MW, &MWL2);
        }
    // The charge flash takes the vessel's temperature and pressure only.
    if (equilibrium("No"))
        if (ZQ_PROPS_FLASH2* e = p.at(PFLASH2NE_CHRGFEED, 1)) {
            p.connect(108, 183, &e->T, &T);
            p.connect(109, 184, &e->P, &P);
        }

    // Every user-kinetics element USR(n, 1), statement by statement: the second index runs
    // over {1} alone, whatever its hidden set holds.
    const ZQ_SetValue& types = NURTYPE.contents();
    for (const SetKey n : keys(types)) p.connect(110, 185, member(p.at(USR, n.integer(), 1), &ZQ_USERREACTION::T), &T);
    for (const SetKey n : keys(types)) p.connect(111, 186, member(p.at(USR, n.integer(), 1), &ZQ_USERREACTION::P), &P);
    for (const SetKey n : keys(types))
        if (ZQ_USERREACTION* e = p.at(USR, n.integer(), 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(112, 187, e->Z, Z, common);
        }
}

FRAME_STATEMENTS(ZQ_VESSMOD, connectionsII)
