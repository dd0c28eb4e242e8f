// The sets the rate sub-models size their arrays over before their configuration is there.

#include "reactions/kinetics/rate_terms.h"

namespace kinetics {

ZQ_Set& noSet() {
    static ZQ_STRINGSET empty(true);
    return empty;
}

ZQ_Set& configComponents(ZQ_GLOBALSTRUCTUREREFNAME<ZQ_ARTRXNCFG>& cfg) {
    ZQ_ARTRXNCFG* c = deref(cfg);
    return c ? static_cast<ZQ_Set&>(c->ComponentList) : noSet();
}

}  // namespace kinetics
