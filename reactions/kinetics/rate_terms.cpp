// The sets the rate sub-models size their arrays over before their configuration is there.

#include "reactions/kinetics/rate_terms.h"

namespace kinetics {

namespace {
// Sized over while nothing better exists; never filled.
ZQ_Set& none() {
    static ZQ_STRINGSET empty(true);
    return empty;
}
}  // namespace

ZQ_Set& recordSet(ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNCFG>& cfg, ZQ_External<ZQ_STRINGPARAMETER>& irxn,
                  ZQ_STRINGSET ZQ_ARTRXNPARAMUNION::*set) {
    ZQ_ARTRXNCFG* c = deref(cfg);
    ZQ_STRINGPARAMETER* name = c ? irxn.ExternalLink() : nullptr;
    ZQ_ARTRXNPARAMUNION* rp = name && *name->v() ? find(c->RXNPARAM, name->v()) : nullptr;
    return rp ? rp->*set : none();
}

ZQ_Set& configComponents(ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNCFG>& cfg) {
    ZQ_ARTRXNCFG* c = deref(cfg);
    return c ? static_cast<ZQ_Set&>(c->ComponentList) : none();
}

}  // namespace kinetics
