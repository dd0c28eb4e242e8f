// The concentration driver: each concentration converter of the reaction-set model takes the
// molar density, composition and mole weight of the phase its concentration type names.

#include "reactions/support/support_models.h"

using namespace frame;

template <class Pass>
void ZQ_CALCCONC::statements(Pass& p) {
    ZQ_ARTRXNCFG* cfg = p.ref(IRXNCFG);
    if (!cfg) return;
    const ZQ_SetValue& types = cfg->CONCTYPESET.contents();
    if (types.empty()) return;
    ZQ_ARRAY_I<ZQ_MF2CONC>* converters = p.link(DRVFORCE);
    ZQ_ARRAY_S<ZQ_DENS_MOL>* rho = converters ? p.link(RHO) : nullptr;
    ZQ_ARRAY_SS<ZQ_MOLEFRACTION>* z = rho ? p.link(Z) : nullptr;
    ZQ_ARRAY_S<ZQ_MOLWEIGHT>* mw = z ? p.link(MW) : nullptr;
    if (!mw) return;
    const ZQ_SetValue& comps = ComponentList.contents();
    for (const SetKey c : keys(types)) {
        // column 1 names the phase; the basis (column 2) reaches the converter as its CBASIS
        ZQ_STRINGPARAMETER* phase = p.at(cfg->ACTIVECONCTYPE, c.integer(), 1);
        ZQ_MF2CONC* converter = p.at(converters, c.integer());
        if (!phase || !converter) return;
        const char* ph = p.read(*phase);
        p.equation(1, 34, var(converter->RHO) - var(p.at(rho, ph)));
        for (const SetKey i : keys(comps))
            p.equation(2, 34, var(p.at(converter->Z, i.text())) - var(p.at(z, ph, i.text())));
        p.equation(3, 34, var(converter->MW) - var(p.at(mw, ph)));
    }
}
FRAME_STATEMENTS(ZQ_CALCCONC, statements)

FRAME_DEFINE(ZQ_CALCCONC)
