// The distribution models. A reaction model lays out the rate sub-model of its reaction's
// kinetic type when the reaction is on in its record, in the configuration model and in the
// reaction-set model, and sets the rate to zero when it is off at any of them; it also switches
// the reaction off in the reaction-set model when a species of the reaction is missing from
// the block. A class model lays out one adsorption sub-model per subclass of a "GLHHW" class.

#include <string>

#include "eqxcore/flowsheet.h"
#include "reactions/config/config_models.h"

using namespace frame;

// ---- ZQ_ARTRXNDISTUNION -------------------------------------------------------------------

namespace {

using rxcfg::kKineticTypes;

bool on(const char* status) { return is("On", status); }

// A status element of an array reached through a link, or null.
template <class A>
ZQ_ARTRXNSTATUS* statusOf(A* statuses, const char* r) {
    return statuses ? find(*statuses, r) : nullptr;
}

// Whether the reaction gets the rate sub-model of kind `kind`: its class is that kind and it is
// on in its record, in the configuration model and in the reaction-set model, tested in this
// order. Nothing is looked up by an empty reaction name, and a lookup that finds nothing fails
// the test.
bool gets(ZQ_ARTRXNDISTUNION& m, const char* kind) {
    if (!is(kind, m.RXNCLASS.v())) return false;
    const char* r = m.IRXN.v();
    ZQ_ARTRXNCFG* cfg = deref(m.IRXNCFG);
    if (!*r || !cfg) return false;
    ZQ_ARTRXNPARAMUNION* rp = find(cfg->RXNPARAM, r);
    if (!rp || !on(rp->STATUS.v())) return false;
    ZQ_ARRAY_I<ZQ_ARTRXNCFGMODEL>* models = m.IRXNCFGMODEL.ExternalLink();
    ZQ_INTEGERPARAMETER* icfg = m.ICFG.ExternalLink();
    ZQ_ARTRXNCFGMODEL* cm = models && icfg ? find(*models, icfg->v()) : nullptr;
    ZQ_ARTRXNSTATUS* own = cm ? find(cm->RXNSTATUS, r) : nullptr;
    if (!own || !on(own->v())) return false;
    ZQ_ARTRXNSTATUS* set = statusOf(m.RXNSTATUS.ExternalLink(), r);
    return set && on(set->v());
}

// The configuration handed to the rate sub-model of one kind, when the reaction gets it.
template <class A>
void handTo(const Assignments& a, ZQ_ARTRXNDISTUNION& m, A& array, const char* kind, int ordinal) {
    if (gets(m, kind)) a.handDown(m.IRXNCFG, member(optional(array), &A::Element::IRXNCFG), ordinal);
}

}  // namespace

void ZQ_ARTRXNDISTUNION::hiddenSets(const HiddenSets& h) {
    h(ZQ_POWERLAW_SET1, oneIf(gets(*this, kKineticTypes[0])), 1);
    h(ZQ_LHHW_SET1, oneIf(gets(*this, kKineticTypes[1])), 2);
    h(ZQ_GLHHW_SET1, oneIf(gets(*this, kKineticTypes[2])), 3);
    h(ZQ_EQUIL_SET1, oneIf(gets(*this, kKineticTypes[3])), 4);
    h(ZQ_CUSTOM_SET1, oneIf(gets(*this, kKineticTypes[4])), 5);
}

void ZQ_ARTRXNDISTUNION::assignments(const Assignments& a) {
    const char* r = IRXN.v();
    ZQ_ARTRXNCFG* cfg = deref(IRXNCFG);
    ZQ_ARTRXNPARAMUNION* rp = *r && cfg ? find(cfg->RXNPARAM, r) : nullptr;
    // The kinetic type of the reaction's record; a model that no list position names has none.
    if (*r) a(RXNCLASS, member(rp, &ZQ_ARTRXNPARAMUNION::RXNCLASS), 6);
    else a(RXNCLASS, "", 7);
    // The reaction is off in this block when one of its species is not a component here.
    if (rp) {
        const ZQ_SetValue& species = rp->RXNCOMPS.contents();
        ZQ_SetValue present = species;
        present *= ComponentList.contents();
        ZQ_ARTRXNSTATUS* status = statusOf(RXNSTATUS.ExternalLink(), r);
        if (present == species) a(status, "On", 8);
        else a(status, "Off", 9);
    }
    // The rate sub-model works on the same configuration.
    handTo(a, *this, POWERLAW, kKineticTypes[0], 10);
    handTo(a, *this, LHHW, kKineticTypes[1], 11);
    handTo(a, *this, GLHHW, kKineticTypes[2], 12);
    handTo(a, *this, EQUIL, kKineticTypes[3], 13);
    handTo(a, *this, CUSTOM, kKineticTypes[4], 14);
}

// A reaction that is off at any level has a zero rate.
template <class Pass>
void ZQ_ARTRXNDISTUNION::statements(Pass& p) {
    ZQ_ARTRXNCFG* cfg = p.ref(IRXNCFG);
    if (!cfg) return;
    const char* r = p.read(IRXN);
    if (!*r) {
        // No list position names the reaction: it has neither a rate sub-model nor a rate here.
        if constexpr (!Pass::emitting)
            eqx::Flowsheet::current().report(where(*this) + ": reaction " + key() +
                                             " is named by no position of the reaction list; it gets no rate");
        return;
    }
    ZQ_ARTRXNPARAMUNION* rp = p.at(cfg->RXNPARAM, r);
    if (!rp) return;
    bool off = is("Off", p.read(rp->STATUS));
    if (!off) {
        ZQ_INTEGERPARAMETER* icfg = p.link(ICFG);
        ZQ_ARTRXNCFGMODEL* cm = icfg ? p.at(p.link(IRXNCFGMODEL), p.read(*icfg)) : nullptr;
        ZQ_ARTRXNSTATUS* status = cm ? p.at(cm->RXNSTATUS, r) : nullptr;
        if (!status) return;
        off = is("Off", p.read(*status));
    }
    if (!off) {
        ZQ_ARTRXNSTATUS* status = p.at(p.link(RXNSTATUS), r);
        if (!status) return;
        off = is("Off", p.read(*status));
    }
    if (off) p.equation(1, 72, residual(var(p.at(p.link(RATE), r))));
}
FRAME_STATEMENTS(ZQ_ARTRXNDISTUNION, statements)

// ---- ZQ_ARTCLSDISTUNION -------------------------------------------------------------------

namespace {
// The number of subclasses of a "GLHHW" class, 0 for any other class or none.
int subclasses(ZQ_ARTCLSDISTUNION& m) {
    ZQ_ARTRXNCFG* cfg = deref(m.IRXNCFG);
    ZQ_ARTCLSPARAMUNION* cp = cfg ? find(cfg->CLSPARAM, m.ICLS.v()) : nullptr;
    if (!cp || !is("GLHHW", cp->RXNCLASS.v())) return 0;
    return cp->NSUBCLS.v();
}
}  // namespace

void ZQ_ARTCLSDISTUNION::hiddenSets(const HiddenSets& h) { h(ZQ_GLHHW_SET1, range(1, subclasses(*this)), 1); }

void ZQ_ARTCLSDISTUNION::assignments(const Assignments& a) {
    for (int i = 1, n = subclasses(*this); i <= n; ++i)
        a.handDown(IRXNCFG, member(find(GLHHW, i), &ZQ_GLHHWCLSDIST::IRXNCFG), 2);
    for (int i = 1, n = subclasses(*this); i <= n; ++i) a(member(find(GLHHW, i), &ZQ_GLHHWCLSDIST::ISUBCLS), i, 3);
}

// No equations of its own; without its configuration the model means nothing.
template <class Pass>
void ZQ_ARTCLSDISTUNION::statements(Pass& p) {
    p.ref(IRXNCFG);
}
FRAME_STATEMENTS(ZQ_ARTCLSDISTUNION, statements)

FRAME_DEFINE(ZQ_ARTRXNDISTUNION)
FRAME_DEFINE(ZQ_ARTCLSDISTUNION)
