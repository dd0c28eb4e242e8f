// The vessel's assignment pass after the globals' defaults: the hidden index sets that choose
// its optional sub-models, and its own statements in order (defaults, bounds, specifications
// and record flags, the few defaults computed from other members, the hand-downs to
// sub-models and structures, the specifications its options choose). Statements on array
// elements assign every element with the statement's one ordinal; an element that does not
// exist yet is left alone until the sweep that makes it.

#include "vessel/vessmod.h"

using namespace frame;

namespace {

// element := value, for every element of an array over `set`.
template <class Array, class Value>
void each(const Assignments& a, Array& array, const ZQ_SetValue& set, const Value& value, int ordinal) {
    for (int k = 0; k < set.SetSize(); ++k) a(at(array, set, k), value, ordinal);
}

// element.SPEC (or RECORD, LOWER) := value, for every element of an array over `set`.
template <class Array, class Value>
void eachOf(const Assignments& a, ZQ_VarParamProp* (ZQ_Variable::*property)(), Array& array,
            const ZQ_SetValue& set, const Value& value, int ordinal) {
    for (int k = 0; k < set.SetSize(); ++k) {
        auto* e = at(array, set, k);
        a(e ? (e->*property)() : nullptr, value, ordinal);
    }
}

// A measured holdup is given, not solved for, and kept in the results.
template <class Array>
void measured(const Assignments& a, Array& array, const ZQ_SetValue& set, int first) {
    eachOf(a, &ZQ_Variable::SPEC, array, set, ZQ_SPEC_FIXED, first);
    eachOf(a, &ZQ_Variable::RECORD, array, set, true, first + 1);
}

// element(j).SPEC := spec for j in 1..count: the user-sized arrays run over their counts as
// they stand, not over their hidden sets.
template <class Array>
void specsUpTo(const Assignments& a, Array& array, int count, ZQ_SpecType spec, int ordinal) {
    for (int j = 1; j <= count; ++j) a(specOf(find(array, j)), spec, ordinal);
}

}  // namespace

void ZQ_VESSMOD::hiddenSets(const HiddenSets& h) {
    const char* phases = VALIDPHASES.v();
    const bool equilibrium = is("Yes", PHASEEQUILIBRIUM.v());
    const bool noEquilibrium = is("No", PHASEEQUILIBRIUM.v());
    const bool apparent = is("No", TRUECOMPS.v());
    const bool trueComponents = is("Yes", TRUECOMPS.v());
    const int configurations = NRXNCFG.v();
    const bool userFlux = is("User Subroutine", THERMALSPECSHORTCUT.v());
    const bool threeLiquid = oneOf(phases, {"Liquid-FreeWater", "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"});

    h(ZQ_QINTPARM_SET1, range(1, NINTQ.v()), 158);
    h(ZQ_QRELPARM_SET1, range(1, NRELQ.v()), 159);
    h(ZQ_PROFVAL_SET1, range(1, NPROFV.v() * (userFlux ? 1 : 0)), 160);
    h(ZQ_PVAP_SET1, oneIf(is("Vapor-Only", phases) && equilibrium), 161);
    h(ZQ_PLIQ_SET1, oneIf(is("Liquid-Only", phases) && apparent && equilibrium), 162);
    h(ZQ_PELIQ_SET1, oneIf(is("Liquid-Only", phases) && trueComponents && equilibrium), 163);
    h(ZQ_PFLASH2_SET1, oneIf(is("Vapor-Liquid", phases) && apparent && equilibrium), 164);
    h(ZQ_PEFLASH2_SET1, oneIf(is("Vapor-Liquid", phases) && trueComponents && equilibrium), 165);
    h(ZQ_PLIQW_SET1, oneIf(is("Liquid-FreeWater", phases) && equilibrium), 166);
    h(ZQ_PFLASH3_SET1, oneIf(oneOf(phases, {"Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"}) && equilibrium), 167);
    h(ZQ_PSOL_SET1, oneIf(INCLSALTS.v()), 168);
    h(ZQ_PVAPBULK_SET1, oneIf(oneOf(phases, {"Vapor-Liquid", "Vapor-Only"}) && noEquilibrium), 169);
    h(ZQ_PLIQBULK_SET1, oneIf(!is("Vapor-Only", phases) && noEquilibrium), 170);
    h(ZQ_PLIQ1BULK_SET1, oneIf(threeLiquid && noEquilibrium), 171);
    h(ZQ_PLIQ2BULK_SET1, oneIf(threeLiquid && noEquilibrium), 172);
    h(ZQ_PFLASH2NE_CHRGFEED_SET1, oneIf(noEquilibrium), 173);
    h(ZQ_PFLASH2NE_CONFEED_SET1, oneIf(noEquilibrium), 174);
    h(ZQ_USR_SET2, ZQ_IntSetValue("1\""), 175);
    h(ZQ_IRXNCFG_SET1, range(1, configurations), 176);
    h(ZQ_IRXNCFGMODEL_SET1, range(1, configurations), 177);
    h(ZQ_IRXNMODEL_SET1, range(1, configurations), 178);
    h(ZQ_VCOMP_SET1, range(1, configurations), 179);
    h(ZQ_LCOMP_SET1, range(1, configurations), 180);
    h(ZQ_L1COMP_SET1, range(1, configurations), 181);
    h(ZQ_L2COMP_SET1, range(1, configurations), 182);
}

void ZQ_VESSMOD::assignments(const Assignments& a) {
    ownDefaults(a);          // 183 to 342
    phaseDefaults(a);        // 343 to 420
    handDowns(a);            // 421 to 426
    optionSpecifications(a);  // 427 to 432
    reactionSets(a);         // 433 to 466
    userKineticsLayout(a);   // 467 to 509
    finalSpecifications(a);  // 510 to 517
}

void ZQ_VESSMOD::ownDefaults(const Assignments& a) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& feeds = IN_F.ConnectionSet.contents();
    const ZQ_SetValue& draws = OUT_D.ConnectionSet.contents();
    const double even = 1.0 / components.SetSize();

    // time scaling, ports, temperature and pressure
    a(TIMESCALER, GLOBALTIMESCALER, 183);
    a(PORTDUMMY.SPEC(), ZQ_SPEC_FREE, 184);
    a(PHASEEQUILIBRIUM.VALUE(), "Yes", 185);
    a(T.RECORD(), true, 186);
    a(TR.RECORD(), true, 187);
    a(TR.SPEC(), ZQ_SPEC_FIXED, 188);
    a(K_TEMPLIM, 100000.0, 189);
    a(TMAX.SPEC(), ZQ_SPEC_INITIAL, 190);
    a(TMIN.SPEC(), ZQ_SPEC_INITIAL, 191);
    a(P, 1.1, 192);
    a(P.RECORD(), true, 193);
    a(PR.SPEC(), ZQ_SPEC_FIXED, 194);
    a(PR, 1.0, 195);

    // compositions and holdups
    a(INCLSALTS, false, 196);
    each(a, Z, components, even, 197);
    each(a, ZM_, components, even, 198);
    each(a, ZS, components, 0, 199);
    each(a, ZM, components, 0, 200);
    each(a, X, components, even, 201);
    each(a, Y, components, even, 202);
    each(a, X1, components, even, 203);
    each(a, X2, components, even, 204);
    eachOf(a, &ZQ_Variable::SPEC, MC, components, ZQ_SPEC_INITIAL, 205);
    each(a, MC, components, 0, 206);
    eachOf(a, &ZQ_Variable::SPEC, MCP, components, ZQ_SPEC_INITIAL, 207);
    each(a, MCP, components, 0, 208);
    each(a, MMC, components, 0, 209);
    eachOf(a, &ZQ_Variable::SPEC, MC_FEED, components, ZQ_SPEC_INITIAL, 210);
    each(a, MC_FEED, components, 0, 211);
    eachOf(a, &ZQ_Variable::SPEC, MC_PROD, components, ZQ_SPEC_INITIAL, 212);
    each(a, MC_PROD, components, 0, 213);
    a(E_FEED.SPEC(), ZQ_SPEC_INITIAL, 214);
    a(E_FEED, 0, 215);
    a(E_PROD.SPEC(), ZQ_SPEC_INITIAL, 216);
    a(E_PROD, 0, 217);

    // model detail and geometry; the required volume and the cone follow the pot as it stands
    a(MODELDETAIL, "Shortcut", 218);
    a(MODTYPE, "VESSMOD", 219);
    a(D, 1.0, 220);
    a(L, 1.0, 221);
    a(V, 1.0472, 222);
    a(VR.SPEC(), ZQ_SPEC_FIXED, 223);
    a(VR, V, 224);
    a(CONEHEIGHT.SPEC(), ZQ_SPEC_FIXED, 225);
    a(CONEHEIGHT, 0.5 * D.Real(), 226);
    a(FD.SPEC(), ZQ_SPEC_FIXED, 227);
    a(FD.LOWER(), 0.5, 228);
    a(FD, 1, 229);
    a(KD.SPEC(), ZQ_SPEC_FIXED, 230);
    a(KD.VALUE(), 0.06, 231);
    a(KD.LOWER(), 0, 232);
    a(KD.UPPER(), 0.5, 233);
    a(LIQLEV, "Yes", 234);
    a(PCFEED, "", 235);
    a(TESTINGDLL.SPEC(), ZQ_SPEC_FIXED, 236);
    a(TESTINGDLL, 1, 237);

    // heat input and the user heat-flux routine
    a(HTTRANSMODE, "Shortcut", 238);
    a(Q.RECORD(), true, 239);
    a(QCUM.SPEC(), ZQ_SPEC_INITIAL, 240);
    a(QCUM, 0, 241);
    a(QCUM.LOWER(), -1e+50, 242);
    a(QCUM.UPPER(), 1e+50, 243);
    a(QR, 0, 244);
    a(QR.LOWER(), -1e+08, 245);
    a(QR.UPPER(), 1e+08, 246);
    a(QR.SPEC(), ZQ_SPEC_FIXED, 247);
    a(UCOOL.SPEC(), ZQ_SPEC_FIXED, 248);
    a(UCOOL, 0.5, 249);
    a(ACOOL.RECORD(), true, 250);
    a(ACOOL.SPEC(), ZQ_SPEC_FIXED, 251);
    a(ACOOL, 0, 252);
    a(TCOOL.SPEC(), ZQ_SPEC_FIXED, 253);
    a(NINTQ, 1, 254);
    specsUpTo(a, QINTPARM, NINTQ.v(), ZQ_SPEC_FIXED, 255);
    a(NRELQ, 1, 256);
    specsUpTo(a, QRELPARM, NRELQ.v(), ZQ_SPEC_FIXED, 257);
    a(NPROFV, 0, 258);
    // the profile values exist only for the user's routine
    const int profiles = NPROFV.v() * (is("User Subroutine", THERMALSPECSHORTCUT.v()) ? 1 : 0);
    specsUpTo(a, PROFVAL, profiles, ZQ_SPEC_INITIAL, 259);
    for (int j = 1; j <= profiles; ++j) a(find(PROFVAL, j), 0.0, 260);
    a(NIQWK, 0, 261);
    a(NRQWK, 0, 262);
    a(T_HRS.SPEC(), ZQ_SPEC_INITIAL, 263);
    a(T_HRS, 0.0, 264);

    // temperature and pressure controllers; the controller's limit follows the flowsheet's
    a(TC_GAIN.SPEC(), ZQ_SPEC_FIXED, 265);
    a(TC_GAIN, 2500, 266);
    a(TC_INTTIME.LOWER(), 1e-10, 267);
    a(TC_INTTIME.UPPER(), 1e+10, 268);
    a(TC_INTTIME, 1e-10, 269);
    a(TC_INTTIME.SPEC(), ZQ_SPEC_FIXED, 270);
    a(TC_DERTIME.SPEC(), ZQ_SPEC_FIXED, 271);
    a(TC_DERTIME, 0, 272);
    a(TC_PV.SPEC(), ZQ_SPEC_RATEINITIAL, 273);
    a(TC_PROPTERM, 0, 274);
    a(TC_INTTERM.SPEC(), ZQ_SPEC_INITIAL, 275);
    a(TC_INTTERM, 0, 276);
    a(TC_DERIVTERM, 0, 277);
    a(PC_SP.SPEC(), ZQ_SPEC_FIXED, 278);
    a(PC_SP, 0.0, 279);
    a(PC_GAIN.SPEC(), ZQ_SPEC_FIXED, 280);
    a(PC_GAIN, -1e-08, 281);
    a(PC_INTTIME.SPEC(), ZQ_SPEC_FIXED, 282);
    a(PC_INTTIME.LOWER(), 1e-10, 283);
    a(PC_INTTIME.UPPER(), 1e+10, 284);
    a(PC_INTTIME, 1e-10, 285);
    a(PC_DERTIME.SPEC(), ZQ_SPEC_FIXED, 286);
    a(PC_DERTIME, 0, 287);
    a(PC_FM_MAX.SPEC(), ZQ_SPEC_FIXED, 288);
    a(PC_FM_MAX.VALUE(), F_MAX, 289);
    a(PC_PV.SPEC(), ZQ_SPEC_RATEINITIAL, 290);
    a(PC_PROPTERM, 0, 291);
    a(PC_INTTERM.SPEC(), ZQ_SPEC_INITIAL, 292);
    a(PC_INTTERM, 0, 293);
    a(PC_DERIVTERM, 0, 294);

    // vapour-fraction controller and vent: the vent opens a tenth above the pot pressure as it
    // stands, and closes where it opens
    a(VFC_SP.SPEC(), ZQ_SPEC_FIXED, 295);
    a(VFC_SP, 1e-05, 296);
    a(VFC_GAIN.SPEC(), ZQ_SPEC_FIXED, 297);
    a(VFC_GAIN, 0.1, 298);
    a(P_VENTOPEN.VALUE(), 1.1 * P.Real(), 299);
    a(P_VENTOPEN.SPEC(), ZQ_SPEC_FIXED, 300);
    a(P_VENTCLOSE.VALUE(), P_VENTOPEN, 301);
    a(P_VENTCLOSE.SPEC(), ZQ_SPEC_FIXED, 302);
    a(K_VENT, 1000, 303);
    a(FV_VENT.LOWER(), 0, 304);
    a(FV_VENT, 0, 305);
    a(FNMAX.SPEC(), ZQ_SPEC_FIXED, 306);
    a(FNMAX, 360, 307);
    a(VENT_ISOPEN.SPEC(), ZQ_SPEC_FREE, 308);
    a(VENT_ISOPEN, 0, 309);
    eachOf(a, &ZQ_Variable::LOWER, FC_VENT, components, 0, 310);
    each(a, FC_VENT, components, 0, 311);
    eachOf(a, &ZQ_Variable::LOWER, FMC_VENT, components, 0, 312);
    each(a, FMC_VENT, components, 0, 313);
    eachOf(a, &ZQ_Variable::SPEC, MC_VENT, components, ZQ_SPEC_INITIAL, 314);
    each(a, MC_VENT, components, 0.0, 315);
    a(E_VENT.SPEC(), ZQ_SPEC_INITIAL, 316);
    a(E_VENT, 0.0, 317);

    // feeds, draws, overflow and batch times
    eachOf(a, &ZQ_Variable::SPEC, FEED_ACC, feeds, ZQ_SPEC_INITIAL, 318);
    each(a, FEED_ACC, feeds, 0.0, 319);
    eachOf(a, &ZQ_Variable::SPEC, FL_DRAW, draws, ZQ_SPEC_FIXED, 320);
    each(a, FL_DRAW, draws, 0, 321);
    eachOf(a, &ZQ_Variable::SPEC, FL_DRAW_ACC, draws, ZQ_SPEC_INITIAL, 322);
    each(a, FL_DRAW_ACC, draws, 0.0, 323);
    a(AV_V, 1.0, 324);
    a(AV_L, 1.0, 325);
    a(FV_OVER, 0.0, 326);
    a(FL_OVER, 0.0, 327);
    a(FEEDTIME.SPEC(), ZQ_SPEC_FIXED, 328);
    a(FEEDTIME, 1.0, 329);
    a(DISCHARGETIME.SPEC(), ZQ_SPEC_FIXED, 330);
    a(DISCHARGETIME, 1.0, 331);
    a(DOWNTIME.SPEC(), ZQ_SPEC_FIXED, 332);
    a(DOWNTIME, 0, 333);

    // true components and the electrolyte chemistry: the chemistry the component list names,
    // as the reference's text whether or not such a structure exists
    a(TRUECOMPS, "No", 334);
    a(GLOBALCHEM, ComponentList.Options()("CHEMISTRY").v(), 335);
    each(a, RATEELEC, components, 0.0, 336);
    const ZQ_SetValue chemistries = GLOBALCHEM.contents();
    for (const SetKey g : keys(chemistries)) a(CHEMID, ZQ_Concat("Chemistry.", g.text()), 337);
    a(CHEMISTRYNAME, CHEMID, 338);

    eachOf(a, &ZQ_Variable::SPEC, MW_FEED, feeds, ZQ_SPEC_FREE, 339);
    eachOf(a, &ZQ_Variable::SPEC, F_FEED, feeds, ZQ_SPEC_FREE, 340);
    eachOf(a, &ZQ_Variable::SPEC, FM_FEED, feeds, ZQ_SPEC_FREE, 341);
    each(a, USEINLETFEEDFLOW, feeds, true, 342);
}

void ZQ_VESSMOD::phaseDefaults(const Assignments& a) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& feeds = IN_F.ConnectionSet.contents();
    const double even = 1.0 / components.SetSize();

    // reactions and the feed flash without phase equilibrium; the user-kinetics elements
    // follow the number of reaction ids as it stands
    a(DISABLEREACS.VALUE(), "Yes", 343);
    a(CATWT, 0.0, 344);
    a(CATWT.SPEC(), ZQ_SPEC_FREE, 345);
    a(VACT, 0.0, 346);
    a(QREACT, 0.0, 347);
    a(LQREACT, 0.0, 348);
    a(L1QREACT, 0.0, 349);
    a(L2QREACT, 0.0, 350);
    a(VQREACT, 0.0, 351);
    a(QREACTART, 0.0, 352);
    a(NURID, 0, 353);
    a(NURTYPE, range(1, NURID.v()), 354);
    a(V_REAC_FR.SPEC(), ZQ_SPEC_FIXED, 355);
    a(V_REAC_FR, 1.0, 356);
    auto feedComposition = [&](auto& array, int ordinal) {
        for (const SetKey c : keys(feeds))
            for (int k = 0; k < components.SetSize(); ++k) a(at(array, c.str(), components, k), even, ordinal);
    };
    feedComposition(X_NE, 357);
    feedComposition(Y_NE, 358);
    feedComposition(ZS_NE, 359);
    feedComposition(ZM_NE, 360);

    // phase fractions and phase holdups
    a(VF.RECORD(), true, 361);
    a(LF.RECORD(), true, 362);
    a(SF.RECORD(), true, 363);
    a(BETA.RECORD(), true, 364);
    a(M, 0, 365);
    a(MM, 0, 366);
    a(VV.RECORD(), true, 367);
    a(VV, 0, 368);
    a(MV.RECORD(), true, 369);
    a(MV, 0, 370);
    each(a, MVC, components, 0, 371);
    measured(a, MVC_MEAS, components, 372);
    a(MMV.RECORD(), true, 374);
    a(MMV, 0, 375);
    each(a, MMVC, components, 0, 376);
    measured(a, MMVC_MEAS, components, 377);
    a(EV.SPEC(), ZQ_SPEC_INITIAL, 379);
    a(VL.RECORD(), true, 380);
    a(VL, 0, 381);
    a(ML.RECORD(), true, 382);
    measured(a, MLC_MEAS, components, 383);
    a(MML.RECORD(), true, 385);
    measured(a, MMLC_MEAS, components, 386);
    a(EL.SPEC(), ZQ_SPEC_INITIAL, 388);
    a(VL1.RECORD(), true, 389);
    a(LF1.RECORD(), true, 390);
    a(ML1.RECORD(), true, 391);
    measured(a, ML1C_MEAS, components, 392);
    a(MML1.RECORD(), true, 394);
    measured(a, MML1C_MEAS, components, 395);
    a(ELL.SPEC(), ZQ_SPEC_INITIAL, 397);
    a(VL2.RECORD(), true, 398);
    a(LF2.RECORD(), true, 399);
    a(ML2.RECORD(), true, 400);
    measured(a, ML2C_MEAS, components, 401);
    a(MML2.RECORD(), true, 403);
    measured(a, MML2C_MEAS, components, 404);
    a(EL2.SPEC(), ZQ_SPEC_INITIAL, 406);
    a(VS.RECORD(), true, 407);
    a(VS, 0, 408);
    a(MS.RECORD(), true, 409);
    a(MS, 0, 410);
    each(a, MSC, components, 0, 411);
    measured(a, MSC_MEAS, components, 412);
    a(MMS.RECORD(), true, 414);
    a(MMS, 0, 415);
    each(a, MMSC, components, 0, 416);
    measured(a, MMSC_MEAS, components, 417);
    a(MWS, 0.0, 419);
    a(ES.SPEC(), ZQ_SPEC_INITIAL, 420);
}

// The phases that exist decide which phase properties are given rather than computed, and
// in the shortcut model a calculated pressure with a temperature specification solves for
// the temperature from the energy holdup instead.
void ZQ_VESSMOD::optionSpecifications(const Assignments& a) {
    if (is("Vapor-Only", VALIDPHASES.v())) a(MWL.SPEC(), ZQ_SPEC_FIXED, 427);
    else if (is("Liquid-Only", VALIDPHASES.v())) a(MWV.SPEC(), ZQ_SPEC_FIXED, 428);
    if (is("Vapor-Only", VALIDPHASES.v())) a(HL.SPEC(), ZQ_SPEC_FIXED, 429);
    else if (is("Liquid-Only", VALIDPHASES.v())) a(HV.SPEC(), ZQ_SPEC_FIXED, 430);
    if (is("Shortcut", HTTRANSMODE.v()) && is("Temperature", THERMALSPECSHORTCUT.v()) &&
        is("Calculated", PRESTYPE.v())) {
        a(T.SPEC(), ZQ_SPEC_FREE, 431);
        a(E.SPEC(), ZQ_SPEC_RATEINITIAL, 432);
    }
}

int ZQ_VESSMOD::controlledFeed(const char* pcfeed) const { return match(IN_F.ConnectionSet.contents(), pcfeed).position; }

void ZQ_VESSMOD::finalSpecifications(const Assignments& a) {
    const ZQ_SetValue& components = ComponentList.contents();
    const ZQ_SetValue& feeds = IN_F.ConnectionSet.contents();
    // A feed whose flow the pressure controller does not set and that does not take its
    // inlet's flow has its mass flow given.
    const int controlled = controlledFeed(PCFEED.v());
    for (const SetKey c : keys(feeds)) {
        if (c.index() == controlled) continue;
        const ZQ_LOGICALPARAMETER* inletFlow = at(USEINLETFEEDFLOW, feeds, c.index());
        if (inletFlow && !inletFlow->v()) a(specOf(at(FM_FEED, feeds, c.index())), ZQ_SPEC_FIXED, 510);
    }
    // In phase equilibrium the component holdups are the states and the phase holdups follow;
    // without it each phase holds its own.
    if (is("Yes", PHASEEQUILIBRIUM.v())) {
        eachOf(a, &ZQ_Variable::SPEC, MC, components, ZQ_SPEC_INITIAL, 511);
        eachOf(a, &ZQ_Variable::SPEC, MVC, components, ZQ_SPEC_FREE, 512);
        eachOf(a, &ZQ_Variable::SPEC, MLC, components, ZQ_SPEC_FREE, 513);
        for (int k = 0; k < components.SetSize(); ++k)
            if (is("Yes", TRUECOMPS.v())) a(specOf(at(MC, components, k)), ZQ_SPEC_FREE, 514);
    } else {
        eachOf(a, &ZQ_Variable::SPEC, MC, components, ZQ_SPEC_FREE, 515);
        eachOf(a, &ZQ_Variable::SPEC, MVC, components, ZQ_SPEC_INITIAL, 516);
        eachOf(a, &ZQ_Variable::SPEC, MLC, components, ZQ_SPEC_INITIAL, 517);
    }
}
