// Electrolyte flash statements 56 to 63: no liquid of a salt a salt reaction consumes; with the
// electrolyte reactions on, the residual of every active equilibrium and salt reaction (a zero
// extent for an inactive one), no liquid of a dissolving species, and each component's
// generation from the extents of its reactions; with them off, no generation.

#include "flash/eflash.h"
#include "procedures/electrolyte_procs.h"

using namespace frame;

// Writes the reaction statements of the electrolyte flash through the pass p, and writes none when
// no chemistry model is bound under CHEM. Salt components consumed by any salt reaction are pinned
// first. TCRXNS then decides between zeroing every GEN term and handling each reaction by its
// RXN_TYPE; a reaction is active only when the chemistry STATUS and its own RXN_STATUS both read
// On. The pass closes with each component's generation built from its RXNSET reactions, and it
// stops at the first component without an RXNSET entry.
template <class Pass>
void ZQ_PROPS_EFLASH::reactions(Pass& p) {
    ZQ_CHEMISTRY* chem = p.ref(CHEM);
    if (!chem) return;
    const ZQ_SetValue& components = ComponentList.contents();
    const int nc = components.SetSize();
    auto x = [&](int k) { return var(at(X, components, k)); };
    auto typed = [&](int k, const char* type) {
        const ZQ_CTYPETYPE* t = at(chem->CTYPE, components, k);
        return t && is(type, p.read(*t));
    };
    // True only for a strictly negative STOIC entry, so products and species the reaction leaves
    // alone (zero or no entry) are not consumed; a coefficient of -2 counts, +1 does not.
    auto consumed = [&](const SetKey& j, int k) {
        const ZQ_REALPARAMETER* nu = at(chem->STOIC, j.str(), components, k);
        return nu && nu->v() < 0.0;
    };

    // Runs before the TCRXNS check, so salts get their zero-liquid statement whether or not the
    // electrolyte reactions are on; one statement is written per matching reaction-component pair.
    for (const SetKey j : keys(NSRXN.contents()))
        for (int k = 0; k < nc; ++k)
            if (consumed(j, k) && typed(k, "Salt")) p.equation("Salt_comp", 8, residual(x(k)));

    if (!is("YES", p.read(TCRXNS))) {
        for (int k = 0; k < nc; ++k) p.equation(63, 8, residual(var(at(GEN, components, k))));
        return;
    }

    auto off = [&](const SetKey& j) { p.equation("Equilibrium_off", 8, residual(var(p.at(EXT, j.str())))); };
    auto reaction = [&](Binder& b, const SetKey& j) -> Binder& {
        return b(T)(P)
            .array(X, components)
            .array(chem->CTYPE, chem->ComponentList.contents())
            .row(chem->STOIC, j.str(), components);
    };
    const bool chemistryOn = is("On", p.read(chem->STATUS));
    for (const SetKey j : keys(NRXN.contents())) {
        // A reaction with no RXN_TYPE entry reads as the empty kind and writes nothing; a missing
        // RXN_STATUS leaves it inactive.
        const ZQ_RXN_TYPETYPE* type = find(chem->RXN_TYPE, j.integer());
        const ZQ_STATUSTYPE* status = find(chem->RXN_STATUS, j.integer());
        const bool on = chemistryOn && status && is("On", p.read(*status));
        const char* kind = type ? p.read(*type) : "";
        if (is("Equil", kind)) {
            if (on)
                p.procedure(proc<ZQProc_PEQRESID>, {"Equilibrium", 8, 205609840, 0},
                            [&](Binder& b) { reaction(b, j)(p.at(EQRESID, j.str())); });
            else
                off(j);
        } else if (is("Dis", kind)) {
            for (int k = 0; k < nc; ++k)
                if (consumed(j, k) && typed(k, "Dis")) p.equation("Dis_Rxn", 8, residual(x(k)));
        } else if (is("Salt", kind)) {
            if (on)
                p.procedure(proc<ZQProc_PSALTRESID>, {"SaltEquilibrium", 8, 205610624, 0},
                            [&](Binder& b) { reaction(b, j)(p.at(SFACTOR, j.str()))(p.at(EQRESID, j.str())); });
            else
                off(j);
        }
    }

    for (int k = 0; k < nc; ++k) {
        const ZQ_INTEGERSET* taking = at(chem->RXNSET, components, k);
        if (!taking) {
            p.missing("component " + components.item(k) + " has no reactions in the chemistry (RXNSET)");
            return;
        }
        const ZQ_SetValue& rxns = taking->contents();
        // GEN_k = sum over r in RXNSET_k of STOIC[r,k] EXT[r]; coefficients -1 and 2 with extents
        // 0.3 and 0.1 give GEN_k = -0.3 + 0.2 = -0.1.
        p.equation("Extent", 8, var(at(GEN, components, k)) - sum(rxns, [&](int r) {
                                    return var(at(chem->STOIC, rxns.item(r), components, k)) *
                                           var(p.at(EXT, rxns.item(r)));
                                }));
    }
}
FRAME_STATEMENTS(ZQ_PROPS_EFLASH, reactions)
