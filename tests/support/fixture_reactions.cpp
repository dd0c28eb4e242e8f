// FX_VESSEL, second topic: reading the configuration through its reference, connecting the
// configuration sub-models over the components both sides have, the optional sub-model and
// the two-key user array.

#include "procedures/phase_property_procs.h"
#include "support/fixture.h"

using namespace frame;

template <class Pass>
void FX_VESSEL::reactions(Pass& p) {
    FX_CFG* cfg = p.ref(MAINCFG);
    // Without a resolved main configuration this topic writes nothing.
    if (!cfg) return;
    const ZQ_SetValue& comps = ComponentList.contents();
    p.equation("Coefficients", 20, var(CSUM) - sum(cfg->PHASES.contents(), comps, [&](SetKey ph, SetKey c) {
                                       return var(p.at(cfg->COEF, ph.text(), c.text())) * var(p.at(Z, c.text()));
                                   }));
    for (const SetKey r : keys(cfg->RSET.contents()))
        p.equation(21, 21, var(p.at(RRATE, r.text())) - var(p.at(cfg->RXNPARAM, r.text()), &FX_REC::K) * var(T));
    for (const SetKey i : keys(ZQ_SUBS_SET1.contents())) {
        FX_SUB* s = p.at(SUBS, i.integer());
        FX_BASECFG* own = p.ref(member(s, &FX_SUB::CFG));
        // This return ends the whole method, so any later sub-models and the Detailed and Full
        // parts below are skipped as well.
        if (!own) return;
        // Only components present in both the sub-model and the vessel are connected; a sub-model
        // with A and B beside a vessel with B and C connects only B.
        const Common common(s->ComponentList.contents(), comps);
        p.connect(22, 22, s->X, Z, common);
        for (const SetKey ph : keys(own->PHASES.contents()))
            for (const SetKey c : keys(common))
                p.equation(23, 23, var(p.at(p.at(SUBS, i.integer()), &FX_SUB::ZP, ph.text(), c.text())) - var(p.at(Z, c.text())));
    }
    // Both conditions are needed: a matching mode and an existing DETAIL element.
    if (oneOf(p.read(MODE), {"Detailed", "Full"}))
        if (FX_SUB* d = optional(DETAIL)) {
            p.equation(24, 24, var(d->RATE) - var(CSUM));
            p.procedure(proc<ZQProc_PMOLWEIGHT>, {25, 25, 1025, 0}, [&](Binder& b) { b.array(d->X, comps)(MW); });
        }
    if (is("Full", p.read(MODE))) {
        // In Full mode GSUM adds GAIN over every user type and the single second key 1.
        p.equation(26, 26, var(GSUM) - sum(NURTYPE.contents(), ZQ_USR_SET2.contents(), [&](SetKey t, SetKey k) {
                               return var(p.at(USR, t.integer(), k.integer()), &FX_SUBX::GAIN);
                           }));
        for (const SetKey t : keys(NURTYPE.contents()))
            p.equation(27, 27, var(p.at(USR, t.integer(), 1), &FX_SUB::RATE) - var(T));
    }
}
FRAME_STATEMENTS(FX_VESSEL, reactions)
