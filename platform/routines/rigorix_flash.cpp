// Stand-in rigorous flash and equilibrium routines: the two- and three-phase flashes at given
// T and P, P and H, P and VF, T and VF (plain, key-component and polymer forms), the K-values
// of a liquid and the polymer form of y = K x. The model is common/flash_model.h; polymer
// attributes and RIGOR are read and not used.

#include <cmath>
#include <string>
#include <vector>

#include "common/flash_model.h"
#include "common/routine_support.h"
#include "eqxcore/routine_loader.h"

using routines::Args;
namespace flash = routines::flash;

namespace {

using Given = flash::Specification::Kind;

// Solves the flash at the given pair of quantities, inputs 0 and 1; the first output word
// holds the preset starting T or P of the PH, PV and TV flashes. The flash checks its answer
// against the pair before it counts.
bool solve(flash::Flash& f, const Args& a, Given given) {
    flash::Specification s;
    s.kind = given;
    switch (given) {
        case Given::TP: s.t = a.in(0), s.p = a.in(1); break;
        case Given::PH: s.p = a.in(0), s.h = a.in(1); break;
        case Given::PV: s.p = a.in(0), s.vf = a.in(1); break;
        case Given::TV: s.t = a.in(0), s.vf = a.in(1); break;
    }
    if (f.solve(s, given == Given::TP ? 0.0 : a.out(0))) return true;
    eqx::routines::reportFailureCause(f.cause());
    return false;
}

// Writes the outputs in order: a real per scalar, a vector per composition.
class Writer {
public:
    Writer(const Args& a, long long nc) : m_a(a), m_nc(nc) {}
    Writer& scalar(double v) {
        m_a.out(m_k++) = v;
        m_ok = m_ok && std::isfinite(v);
        return *this;
    }
    Writer& vector(const double* v) {
        double* o = m_a.outArray(m_k++);
        for (long long i = 0; i < m_nc; ++i) {
            o[i] = v[i];
            m_ok = m_ok && std::isfinite(v[i]);
        }
        return *this;
    }
    // True where every output is finite; else the failure's cause is reported.
    bool ok() const {
        if (!m_ok) eqx::routines::reportFailureCause("an output of the flash is not finite");
        return m_ok;
    }

private:
    const Args& m_a;
    long long m_nc;
    int m_k = 0;
    bool m_ok = true;
};

// The quantity that the given pair leaves open: T of the PH and PV flashes, P of the TV flash.
double openState(const flash::Flash& f, Given given) { return given == Given::TV ? f.p() : f.t(); }

// Two-phase flash (the given pair, Z, [ZMOMC, SFLOWC, SMOMC]) -> outputs in that flash's order.
void twoPhase(const Args& a, long long* fail, Given given) {
    const long long nc = a.inDims[0];
    flash::Mixture m;
    if (!m.fromCurrentList(nc)) return;
    flash::Flash f(m, a.inArray(2), 1);
    if (!solve(f, a, given)) return;
    Writer out(a, nc);
    if (given == Given::TP) {
        out.vector(f.y()).vector(f.x(1)).scalar(f.fraction(0));
    } else {
        out.scalar(openState(f, given));
        if (given == Given::PH) out.scalar(f.fraction(0));
        out.vector(f.y()).vector(f.x(1));
    }
    out.scalar(f.vapourEnthalpy()).scalar(f.liquidEnthalpy(1));
    if (out.ok()) *fail = 0;
}

// The liquid that is liquid 2: the denser one, or the one richer in the key components (the
// denser one when both hold as much). Swaps the flash's liquids where needed; false where a
// density cannot be formed.
bool orderLiquids(flash::Flash& f, const flash::Mixture& m, const std::vector<long long>& keys, bool byKeys) {
    auto normalisedKeySum = [&](int liquid) {
        double all = 0.0, key = 0.0;
        for (long long i = 0; i < m.size(); ++i) all += f.x(liquid)[i];
        for (long long k : keys) key += f.x(liquid)[k];
        return all > 0.0 ? key / all : 0.0;
    };
    if (byKeys) {
        const double k1 = normalisedKeySum(1), k2 = normalisedKeySum(2);
        if (k1 != k2) {
            if (k1 > k2) f.swapLiquids();
            return true;
        }
    }
    double rho1, rho2;
    if (!flash::liquidMassDensity(m, f.x(1), f.t(), rho1) || !flash::liquidMassDensity(m, f.x(2), f.t(), rho2)) {
        eqx::routines::reportFailureCause("a liquid of the split has no density to order the liquids by");
        return false;
    }
    if (rho1 > rho2) f.swapLiquids();
    return true;
}

// Three-phase flash (the given pair, Z, then RIGOR, LIQIDMETHOD, KEYCOMPSA or the polymer
// attributes) -> outputs in that flash's order.
void threePhase(const Args& a, long long* fail, Given given, bool keyForm) {
    const long long nc = a.inDims[0];
    flash::Mixture m;
    if (!m.fromCurrentList(nc)) return;
    bool byKeys = false;
    std::vector<long long> keys;
    if (keyForm && !flash::liquidRule(a.inText(4), a.inText(5), a.inDims[1], byKeys, keys)) return;
    flash::Flash f(m, a.inArray(2), 2);
    if (!solve(f, a, given) || !orderLiquids(f, m, keys, byKeys)) return;
    Writer out(a, nc);
    if (given == Given::TP) {
        out.vector(f.y()).vector(f.x(1)).vector(f.x(2)).scalar(f.fraction(0));
    } else {
        out.scalar(openState(f, given));
        if (given == Given::PH) out.scalar(f.fraction(0));
        out.vector(f.y()).vector(f.x(1)).vector(f.x(2));
    }
    out.scalar(f.fraction(2)).scalar(f.vapourEnthalpy()).scalar(f.liquidEnthalpy(1)).scalar(f.liquidEnthalpy(2));
    if (out.ok()) *fail = 0;
}

// (T, P, X, ... -> K) of the liquid X, with exact derivatives when asked.
void kValues(const Args& a, long long* fail, bool derivatives) {
    const long long nc = a.inDims[0];
    flash::Mixture m;
    if (!m.fromCurrentList(nc)) return;
    const double t = a.in(0), p = a.in(1);
    const std::size_t n = static_cast<std::size_t>(nc);
    const bool want = derivatives && a.wantsDerivatives();
    std::vector<double> dlnT(n), dlnP(n), dlnX(want ? n * n : 0);
    double* k = a.outArray(0);
    if (!routines::thermo::physicalState(t, p)) return;
    if (!flash::kValues(m, t, p, a.inArray(2), k, dlnT.data(), dlnP.data(), want ? dlnX.data() : nullptr)) {
        eqx::routines::reportFailureCause(flash::noKValuesCause(m, t));
        return;
    }
    if (want) {
        for (long long i = 0; i < nc; ++i) {
            const std::size_t I = static_cast<std::size_t>(i);
            for (long long e = 0; e < a.nIn; ++e) a.derivative(i, e) = 0.0;
            a.derivative(i, 0) = k[i] * dlnT[I];
            a.derivative(i, 1) = k[i] * dlnP[I];
            for (long long j = 0; j < nc; ++j) a.derivative(i, 2 + j) = k[i] * dlnX[I * n + static_cast<std::size_t>(j)];
        }
    }
    *fail = 0;
}

}  // namespace

// ---- two-phase flashes ---------------------------------------------------------------------

EQX_ROUTINE_CALLING(DE55RE_gpi2fe, twoPhase(a, fail, Given::TP))
EQX_ROUTINE_CALLING(DE55RE_gpi2ph, twoPhase(a, fail, Given::PH))
EQX_ROUTINE_CALLING(DE55RE_gpi2pv, twoPhase(a, fail, Given::PV))
EQX_ROUTINE_CALLING(DE55RE_gpi2tv, twoPhase(a, fail, Given::TV))
EQX_ROUTINE_CALLING(DE55RE_gpipfl2, twoPhase(a, fail, Given::TP))
EQX_ROUTINE_CALLING(DE55RE_gpip2ph, twoPhase(a, fail, Given::PH))
EQX_ROUTINE_CALLING(DE55RE_gpip2pv, twoPhase(a, fail, Given::PV))
EQX_ROUTINE_CALLING(DE55RE_gpip2tv, twoPhase(a, fail, Given::TV))

// ---- three-phase flashes -------------------------------------------------------------------

EQX_ROUTINE_CALLING(DE55RE_gpi3fhkc, threePhase(a, fail, Given::TP, true))
EQX_ROUTINE_CALLING(DE55RE_gpi3phkc, threePhase(a, fail, Given::PH, true))
EQX_ROUTINE_CALLING(DE55RE_gpi3pvkc, threePhase(a, fail, Given::PV, true))
EQX_ROUTINE_CALLING(DE55RE_gpi3tvkc, threePhase(a, fail, Given::TV, true))
EQX_ROUTINE_CALLING(DE55RE_gpipfl3, threePhase(a, fail, Given::TP, false))
EQX_ROUTINE_CALLING(DE55RE_gpip3ph, threePhase(a, fail, Given::PH, false))
EQX_ROUTINE_CALLING(DE55RE_gpip3pv, threePhase(a, fail, Given::PV, false))
EQX_ROUTINE_CALLING(DE55RE_gpip3tv, threePhase(a, fail, Given::TV, false))

// ---- K-values and y = K x --------------------------------------------------------------------

// (T, P, X, Y -> K), with derivatives.
EQX_ROUTINE_CALLING(DE55RE_gpid0kx, kValues(a, fail, true))

// (T, P, X, ZMOMC, SFLOWC, SMOMC, Y -> K).
EQX_ROUTINE_CALLING(DE55RE_gpipkvl, kValues(a, fail, false))

// (Y, X, EFF, LOCK, T, P, ZMOMC, SFLOWC, SMOMC, VALIDPHASES -> RESID).
EQX_ROUTINE void DE55RE_spykxp(ROUTINE_ARGS) {
    ROUTINE_UNPACK();
    flash::Mixture m;
    if (!m.fromCurrentList(a.inDims[0])) return;
    const flash::Relation r{a.inArray(0), a.inArray(1), a.inArray(2), nullptr, a.in(3), a.in(4), a.in(5)};
    if (routines::thermo::physicalState(r.t, r.p) && flash::relationResiduals(a, m, r, nullptr, a.outArray(0))) *fail = 0;
}
