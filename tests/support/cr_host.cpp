// The custom rate model's test holder: its assignments and export.

#include "support/cr_host.h"

#include "exports/export_type.h"

using namespace frame;

void CR_HOST::hiddenSets(const HiddenSets& h) {
    h(ZQ_CLSDIST_SET1, range(1, 0), 1);
    h(ZQ_DRVFORCE_SET1, range(1, 1), 2);
    h(ZQ_IRXNCFGMODEL_SET1, range(1, 1), 3);
    h(ZQ_CUSTOM_SET1, range(1, 1), 4);
}

void CR_HOST::assignments(const Assignments& a) {
    a(ICFG, 1, 5);
    a(IRXNCONCTYPE, 1, 6);
    a.handDown(IRXNCFG, member(find(IRXNCFGMODEL, 1), &ZQ_ARTRXNCFGMODEL::IRXNCFG), 7);
    a.handDown(IRXNCFG, member(find(CUSTOM, 1), &ZQ_CUSTOMRXNRATE::IRXNCFG), 8);
    // The converter takes the phase and basis of the configuration's concentration type 1.
    ZQ_ARTRXNCFG* cfg = deref(IRXNCFG);
    ZQ_MF2CONC* driver = find(DRVFORCE, 1);
    if (cfg && driver) {
        a(driver->PHASE, find(cfg->ACTIVECONCTYPE, 1, 1), 9);
        a(driver->CBASIS, find(cfg->ACTIVECONCTYPE, 1, 2), 10);
    }
}

VESSMOD_EXPORT_TYPE(CRHOST, CR_HOST)

FRAME_DEFINE(CR_HOST)
