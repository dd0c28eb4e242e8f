// Groups 76 to 134, statements 1 to 59.
//
// Connections to the sub-models of a vessel in phase equilibrium: the vapour or liquid
// property model of a single-phase vessel, the electrolyte flash of a liquid-only or
// vapour-liquid vessel in true components, the two-phase flash and the free-water split. The
// vessel hands each its temperature, pressure and mixture composition and takes back what the
// sub-model works out. At most one of them is present.
//
// Each is element 1 of its array, and only while its condition holds (the same condition that
// made the element); a composition runs over the components the element's list shares with
// the vessel's, in the element's order.

#include "vessel/vessmod.h"

using namespace frame;

template <class Pass>
void ZQ_VESSMOD::connectionsI(Pass& p) {
    const ZQ_SetValue& components = ComponentList.contents();
    // The tests of each condition in the order written; a later one is made only when the
    // earlier ones hold.
    auto phases = [&](const char* value) { return is(value, p.read(VALIDPHASES)); };
    auto trueComponents = [&](const char* value) { return is(value, p.read(TRUECOMPS)); };
    auto equilibrium = [&] { return is("Yes", p.read(PHASEEQUILIBRIUM)); };

    // A vapour-only vessel: the vapour is the mixture.
    if (phases("Vapor-Only") && equilibrium())
        if (ZQ_PROPS_VAPOR* e = p.at(PVAP, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(1, 76, &e->T, &T);
            p.connect(2, 77, &e->P, &P);
            p.connect(3, 78, e->Y, Z, common);
            p.connect(4, 79, &e->H, &HV);
            p.connect(5, 80, &e->RHO, &RHOV);
            p.connect(6, 81, &e->MW, &MWV);
        }

    // A liquid-only vessel in apparent components: the liquid is the mixture.
    if (phases("Liquid-Only") && trueComponents("No") && equilibrium())
        if (ZQ_PROPS_LIQUID* e = p.at(PLIQ, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(7, 82, &e->T, &T);
            p.connect(8, 83, &e->P, &P);
            p.connect(9, 84, e->X, Z, common);
            p.connect(10, 85, &e->H, &HL);
            p.connect(11, 86, &e->RHO, &RHOL);
            p.connect(12, 87, &e->MW, &MWL);
        }

    // A liquid-only vessel in true components: the liquid and its salts are the mixture, and
    // the chemistry's generation is the vessel's.
    if (phases("Liquid-Only") && trueComponents("Yes") && equilibrium())
        if (ZQ_PROPS_EFLASH* e = p.at(PELIQ, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(13, 88, &e->T, &T);
            p.connect(14, 89, &e->P, &P);
            p.connect(15, 90, e->XS, Z, common);
            p.connect(16, 91, &e->HLS, &HL);
            p.connect(17, 92, &e->RHOLS, &RHOL);
            p.connect(18, 93, &e->MWLS, &MWL);
            p.connect(19, 94, e->GEN, RATEELEC, common);
        }

    // A vapour-liquid vessel in apparent components: the two-phase flash of the mixture.
    if (phases("Vapor-Liquid") && trueComponents("No") && equilibrium())
        if (ZQ_PROPS_FLASH2* e = p.at(PFLASH2, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(20, 95, &e->T, &T);
            p.connect(21, 96, &e->P, &P);
            p.connect(22, 97, e->Z, Z, common);
            p.connect(23, 98, &e->VF, &VF);
            p.connect(24, 99, &e->LF, &LF);
            p.connect(25, 100, e->Y, Y, common);
            p.connect(26, 101, e->X, X, common);
            p.connect(27, 102, &e->HL, &HL);
            p.connect(28, 103, &e->RHOL, &RHOL);
            p.connect(29, 104, &e->MWL, &MWL);
            p.connect(30, 105, &e->HV, &HV);
            p.connect(31, 106, &e->RHOV, &RHOV);
            p.connect(32, 107, &e->MWV, &MWV);
        }

    // A vapour-liquid vessel in true components: the electrolyte flash, whose liquid and salts
    // are the vessel's liquid.
    if (phases("Vapor-Liquid") && trueComponents("Yes") && equilibrium())
        if (ZQ_PROPS_EFLASH* e = p.at(PEFLASH2, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(33, 108, &e->T, &T);
            p.connect(34, 109, &e->P, &P);
            p.connect(35, 110, e->ZT, Z, common);
            p.connect(36, 111, e->GEN, RATEELEC, common);
            p.connect(37, 112, &e->VF, &VF);
            p.connect(38, 113, &e->LSF, &LF);
            p.connect(39, 114, e->Y, Y, common);
            p.connect(40, 115, e->XS, X, common);
            p.connect(41, 116, &e->HLS, &HL);
            p.connect(42, 117, &e->RHOLS, &RHOL);
            p.connect(43, 118, &e->MWLS, &MWL);
            p.connect(44, 119, &e->HV, &HV);
            p.connect(45, 120, &e->RHOV, &RHOV);
            p.connect(46, 121, &e->MWV, &MWV);
        }

    // A liquid with free water: the split into the organic liquid and the water.
    if (phases("Liquid-FreeWater") && equilibrium())
        if (ZQ_PROPS_LWE* e = p.at(PLIQW, 1)) {
            const Common common(e->ComponentList.contents(), components);
            p.connect(47, 122, &e->T, &T);
            p.connect(48, 123, &e->P, &P);
            p.connect(49, 124, e->Z, Z, common);
            p.connect(50, 125, e->X1, X1, common);
            p.connect(51, 126, e->X2, X2, common);
            p.connect(52, 127, &e->LF1, &LF1);
            p.connect(53, 128, &e->LF2, &LF2);
            p.connect(54, 129, &e->HL1, &HL1);
            p.connect(55, 130, &e->RHOL1, &RHOL1);
            p.connect(56, 131, &e->MWL1, &MWL1);
            p.connect(57, 132, &e->HL2, &HL2);
            p.connect(58, 133, &e->RHOL2, &RHOL2);
            p.connect(59, 134, &e->MWL2, &MWL2);
        }
}

FRAME_STATEMENTS(ZQ_VESSMOD, connectionsI)
