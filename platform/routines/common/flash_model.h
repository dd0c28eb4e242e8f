#pragma once
// The stand-in phase-equilibrium model that every flash, K-value and y = K x routine shares,
// so that at a converged point the equation forms and the flash routines agree. The
// thermodynamics are common/thermo.h: K_i = gamma_i(x) Psat_i exp(B_i (Psat_i - P) / (R T)) / P
// with gamma from NRTL (each component paired with water only), K = 0 for ions and salts.
//
// A flash splits a feed z into a vapour and one or two liquids. For a given set of K the
// split minimises Michelsen's convex function of the phase fractions,
// Q(b) = sum_j b_j - sum_i z_i ln(sum_j b_j e_ij), b >= 0, e_ij = 1 / gamma_ij for a liquid
// and K_i / gamma_i (K at gamma 1) for the vapour, so every phase present sums to 1, an
// absent phase gets its incipient composition, and y = K(x) x holds between every pair. The
// liquids' gamma are iterated by substitution, and by Newton steps on the equality of the
// chemical potentials where substitution is slow. A flash with two liquids then tests the
// liquid for a second one (a tangent-plane test with a water-rich and an organic-rich trial,
// and beside a brine the organic liquid at the brine's activities) and splits three ways where
// one is found.
//
// A flash at given PH, PV or TV searches T (or P) for the TP flash's split that meets it: a
// walk over the TP flash's splits from the start to a crossing of the value asked, then Brent's
// root, on VF extended past the phase boundaries or on H; so the bubble and dew points are where
// the TP flash's first vapour and liquid appear, and an answer is the TP flash's split at its T
// (or P). The walk passes over every crossing that is no answer and every stretch where the
// model has none, to the ends of the range, so that from every start inside it the answer is the
// same (or, where the value is met twice, one of the two). Where the phase rule leaves no freedom at the given P (or
// T) -- one component in two phases, two in three, an azeotrope -- VF and H jump at one T:
// there the phases of both ends of the final bracket coexist, and their fractions are fitted to
// the specification (a plateau). A jump where the split changes branch has no answer between.
//
// Every answer is checked against what was asked (meetsSpecification): the specification,
// the balances, y = K x, the model's range (below) and its stability. A refusal says why
// (cause()).
//
// The model's range: T up to kMaxTemperature and P up to kMaxPressure; a vapour (present, or
// incipient at its boundary) up to half its critical density, where the truncated virial
// equation holds (thermo::virialPressureLimit); a liquid (the same) below its components'
// mole-fraction-weighted critical temperature (thermo::liquidTemperatureLimit). Every phase's
// density has a value.
//
// Outside the two-phase range a TP flash returns the equation form's answer: VF = 1 with
// X = Z / K(X), or VF = 0 with Y = K(Z) Z. The compositions carry the feed's own sum, so an
// unnormalised feed is split as the equations split it.

#include <string>
#include <memory>
#include <vector>

#include "common/local_sets.h"
#include "common/routine_support.h"
#include "common/thermo.h"

namespace routines::flash {

using Mixture = thermo::Mixture;

// The components a local parameter set was fitted for.
Mixture mixtureOfSet(const local::ParameterSet& s);

// K of every component of a liquid of (possibly unnormalised) mole fractions x at (t, p), with
// d ln K / dT, d ln K / dP and d ln K_i / d x_j (n * n, row i) where asked. False where a
// vapour pressure or activity coefficient has no value.
bool kValues(const Mixture& m, double t, double p, const double* x, double* k, double* dlnT = nullptr,
             double* dlnP = nullptr, double* dlnX = nullptr);

// Molar enthalpies of a vapour at (t, p) and of a liquid at t of the given (possibly
// unnormalised) mole fractions; NaN where the model has no value.
double vapourEnthalpy(const Mixture& m, const double* y, double t, double p);
double liquidEnthalpy(const Mixture& m, const double* x, double t);
// Mass density of a liquid, its mole fractions normalised; false where not positive.
bool liquidMassDensity(const Mixture& m, const double* x, double t, double& rhom);

// What a flash is asked: the pair of quantities it is given.
struct Specification {
    enum class Kind { TP, PH, PV, TV };
    Kind kind = Kind::TP;
    double t = 0.0, p = 0.0, h = 0.0, vf = 0.0;
};

// An answer as the routines hand it out: T, P, the fractions of the vapour (0) and the
// liquids (1, 2), and every phase's composition carrying the feed's own sum.
struct Split {
    double t = 0.0, p = 0.0;
    double beta[3] = {};
    std::vector<double> comp[3];
    int liquids = 1;
};

// Relative tolerance of the balances, the specification and the equilibrium relation.
constexpr double kAnswerTolerance = 1e-9;

// Why an answer was turned down: the cause, and whether it lies outside the model's range.
struct Refusal {
    bool outOfRange = false;
    std::string cause;
    // Outside the range: which of its bounds (withinRange numbers them from 1), so that a search
    // tells one stretch without answers from the next.
    int bound = 0;
};

// True where s answers spec for the feed z (the mixture's size) as the flash's equations read
// it (VF given for PV and TV, else the split's; LF1 = 1 - VF - LF2): T and P as given; H met
// (PH); fractions within 0 and 1; every component balanced; a present phase summing like the
// feed and an absent one to no more; y = K(x) x for each liquid, present or incipient; all
// values finite; every phase inside the model's range (see above) with a density; and, where
// the flash could split further (the vapour alone, or one liquid where two are allowed), no
// trial liquid with a negative tangent-plane distance. Tolerances kAnswerTolerance relative.
// k0, where given, holds each K at gamma 1 at the answer's T and P (K = k0 gamma(x)), else K is
// formed anew. Where it is false, why says why.
bool meetsSpecification(const Mixture& m, const double* z, const Split& s, const Specification& spec,
                        const double* k0 = nullptr, Refusal* why = nullptr);

// The highest temperature (C) and pressure (bar) of the model's range, and the lowest pressure
// the TV flashes search.
constexpr double kMaxTemperature = 1000.0;
constexpr double kMinPressure = 1e-6;
constexpr double kMaxPressure = 1e4;

class Flash {
public:
    // A flash of feed z (the mixture's size) into a vapour and `liquids` (1 or 2) liquids.
    Flash(const Mixture& m, const double* z, int liquids);
    ~Flash();
    Flash(const Flash&) = delete;
    Flash& operator=(const Flash&) = delete;

    // Solves spec (PH and PV search T from start, TV P) and checks the answer against it:
    // true only for an answer that meets it; else cause() says why.
    bool solve(const Specification& spec, double start);
    const std::string& cause() const { return m_cause; }

    // Results of the last solve. Phase 0 is the vapour, 1 and 2 the liquids.
    double t() const { return m_split.t; }
    double p() const { return m_split.p; }
    double fraction(int phase) const { return m_split.beta[phase]; }
    const double* y() const { return m_split.comp[0].data(); }
    const double* x(int liquid) const { return m_split.comp[liquid].data(); }
    const Split& split() const { return m_split; }
    double vapourEnthalpy() const;
    double liquidEnthalpy(int liquid) const;
    double enthalpy() const;  // of the whole feed
    // Exchanges the two liquids (a three-phase flash names the denser one liquid 2).
    void swapLiquids();

private:
    // The split being solved, on the normalised feed: fractions, compositions (a present
    // phase's sum to 1), and the ln gamma each liquid's K were taken at.
    struct State {
        double t = 0.0, p = 0.0;
        double beta[3] = {};
        std::vector<double> c[3], lng[3];
    };

    bool setState(double t, double p);
    bool equilibrium(double t, double p);
    bool splitAtGamma(int liquids);
    bool rachfordRice();
    bool converge(int liquids);
    bool fromLiquidStarts();
    bool substitute(int liquids, int iterations, bool& converged);
    enum class Newton { Converged, Failed, NewPhases };
    Newton newton(int liquids, bool descent);
    bool newtonRounds(int liquids, bool descent);
    bool activity(const double* x, double* lng, double* dT = nullptr, double* dx = nullptr) const;
    bool unstableLiquid(std::vector<double>& trial);
    bool threeWay(const std::vector<double>& trial);
    bool search(const Specification& spec, double start);
    bool plateau(const Specification& spec, const State& a, const State& b);
    double highestVapourPressure(double t) const;
    double measure(const Specification& spec) const;
    double phaseSum(int phase) const;
    double extendedVapourFraction() const;
    void finish();
    bool meets(const Specification& spec);
    bool inRange();

    const Mixture& m_m;
    long long m_nc;
    int m_liquids;
    bool m_feedValid = false;
    bool m_ions = false;            // the feed holds ions
    double m_sum = 0.0;             // of the feed
    // Every vector a flash works in. A routine call makes a flash of a few components, whose two
    // dozen allocations would cost as much as its split: a thread keeps the vectors of flashes
    // that ended for the next (each flash sets their sizes anew).
    struct Vectors {
        std::vector<double> zIn, z, k0, lnk0, lnk0T, lnk0P, e[3], d, work[4];
        State s, good, root;
        Split split;
    };
    static std::vector<std::unique_ptr<Vectors>>& spareVectors();
    static std::unique_ptr<Vectors> takeVectors();
    std::unique_ptr<Vectors> m_vectors = takeVectors();

    std::vector<double>& m_zIn = m_vectors->zIn;  // the feed as given
    std::vector<double>& m_z = m_vectors->z;      // the feed normalised
    // K at gamma 1 and its slopes
    std::vector<double>& m_k0 = m_vectors->k0;
    std::vector<double>& m_lnk0 = m_vectors->lnk0;
    std::vector<double>& m_lnk0T = m_vectors->lnk0T;
    std::vector<double>& m_lnk0P = m_vectors->lnk0P;
    std::vector<double> (&m_e)[3] = m_vectors->e;  // the split's weights per phase (see above)
    std::vector<double>& m_d = m_vectors->d;      // sum_j b_j e_ij
    State& m_s = m_vectors->s;
    State& m_good = m_vectors->good;  // the last split substitution made that held
    State& m_root = m_vectors->root;  // the split at the gamma of Newton's root
    double m_lastChange = 0.0;        // of ln gamma in the last substitution step
    double m_changeRatio = 1.0;       // of that change to the one before
    double m_k0At[2] = {};            // the T and P m_k0 holds K at
    std::vector<double> (&m_work)[4] = m_vectors->work;  // substitution's
    Split& m_split = m_vectors->split;
    Refusal m_refusal;              // of the last answer checked
    std::string m_cause;            // why the last solve failed
};

// A 40-character text field without its trailing blanks and NULs.
std::string fieldText(const char* field);

// A three-phase flash's rule for telling its liquids apart: its method field ("Density" or
// "Key components") and n key-component fields, whose texts must each name a component of the
// current list ("0" and blank stand for none); `keys` receives their places in the list. False,
// with the cause reported, for another method or an unknown component.
bool liquidRule(const char* method, const char* keyFields, long long n, bool& byKeys, std::vector<long long>& keys);

// ---- the equilibrium relation y = K x ------------------------------------------------------
// Residual per component: y - YIN - EFF ((1 + LOCK) K x - YIN); the plain relation has no
// YIN and reads y - EFF (1 + LOCK) K x.

struct Relation {
    const double* y;
    const double* x;
    const double* eff;
    const double* yin;  // null for the plain relation
    double lock, t, p;
};

// Where each input's elements start in the routine's input element list, for derivatives.
struct RelationColumns {
    long long y, x, eff, lock, yin, t, p;  // yin -1 for the plain relation
};

// The component whose vapour pressure has no value at t, in words; empty where every one has.
std::string noVapourPressureCause(const Mixture& m, double t);
// Why kValues has no answer at t: the component whose vapour pressure has no value there, or
// an activity coefficient without one.
std::string noKValuesCause(const Mixture& m, double t);

// Residuals of every component of m, K from the liquid composition x itself; with columns,
// also their exact derivatives by every input element (zero where the relation has none).
// False, with the cause reported, where they have no value.
bool relationResiduals(const Args& a, const Mixture& m, const Relation& r, const RelationColumns* columns,
                       double* out);

// K of one component of a local parameter set, gamma frozen at the set's fitted liquid
// (1 or 2), with d ln K / dT and d ln K / dP. False, with the cause reported, for an unknown
// component or liquid or where K has no value.
bool localKValue(const local::ParameterSet& s, long long component, long long liquid, double t, double p, double& k,
                 double& dlnT, double& dlnP);
// The component of a set by name (ignoring case), or -1.
long long setComponent(const local::ParameterSet& s, const std::string& name);

}  // namespace routines::flash
