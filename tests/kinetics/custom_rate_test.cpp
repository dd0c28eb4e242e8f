// The custom rate model inside the test, held by the test holder CRHOST over a real
// configuration: its frame and exports, the two products, the assignment pass
// (hand-calculated starting values, bounds, specifications, the copy of the custom record,
// what a reaction of another class leaves alone, values that are not finite),
// counting and emission in agreement for every combination of its structural options, the
// statements each option selects, and the framework heap.

#include <algorithm>
#include <cmath>
#include <map>

#include "custom_rate_fixture.h"
#include "eqxcore/heap.h"

extern "C" {
extern const int _CompatibilityCUSTOMRXNRATE[2];
extern const char _JacDataCUSTOMRXNRATE[];
void* CUSTOMRXNRATEPropertyInfo();
}

namespace crtest {
namespace {

using Names = std::vector<std::string>;

// WATER^1 and METHANOL^2 drive the reaction forward, ETHANOL only its reverse; the driving-force
// concentrations are 2, 3 and 4, the temperature 50 C.
Reaction basic() {
    Reaction r;
    r.active = {{"WATER", "1"}, {"METHANOL", "2"}};
    r.reverse = {{"ETHANOL", "1"}};
    r.record = {{"PRE_EXP", "2"}, {"ACT_ENERGY", "0.01"}, {"TEMP_EXP", "0.5"}, {"TREF", "30"}};
    r.block = {{"T", "50"}, {"DRVFORCE(1).CONC(WATER)", "2"}, {"DRVFORCE(1).CONC(METHANOL)", "3"},
               {"DRVFORCE(1).CONC(ETHANOL)", "4"}};
    return r;
}

double value(const ZQ_VarParamProp* p) { return p ? p->v().Real() : std::nan(""); }

// ---- frame and exports ------------------------------------------------------------------------

TEST_F(CustomRateTest, FactoryDescriptionRegistrationAndExports) {
    eqx::Flowsheet::current().setComponents({"WATER"});
    ZQ_Container* c = CUSTOMRXNRATEFactory();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->refCount(), 1);
    EXPECT_STREQ(c->ZQ_DefaultDESCRIPTION(), "Model CUSTOMRXNRATE\tV12");
    EXPECT_STREQ(c->TypeName(), "ZQ_CUSTOMRXNRATE");
    EXPECT_TRUE(c->ContainerDerivesFrom("model customrxnrate\tv12"));
    EXPECT_TRUE(c->ContainerDerivesFrom("Model GENERICMODEL\tV12"));
    EXPECT_FALSE(c->ContainerDerivesFrom("Model CUSTOMRXNRATE"));  // without the tab and V12: the base's answer
    double r[1] = {7.0};
    EXPECT_EQ(c->Residuals(r, 0, 1), 0);
    EXPECT_EQ(c->Jacobian(r, 0, 1), 0);
    EXPECT_EQ(r[0], 7.0);
    // the component list, then the 107 members
    const auto& regs = c->registrations();
    ASSERT_EQ(regs.size(), 108u);
    EXPECT_EQ(regs[1].name, "BAR_TO_N_M2");
    EXPECT_EQ(regs[4].name, "R");
    EXPECT_EQ(regs[4].description, "Ideal gas constant (kJ/kmol/k)");
    EXPECT_EQ(regs[26].name, "Z");
    EXPECT_EQ(regs[27].name, "IRXNCFG");
    EXPECT_EQ(regs[72].name, "CATALYSTMASS");
    EXPECT_FALSE(regs[72].hasDescription);
    EXPECT_EQ(regs[103].name, "COMPDRVFORCETERM");
    EXPECT_EQ(regs[103].description, "Driving force contribution for a component");
    EXPECT_EQ(regs[107].name, "CUSTOMVARS");
    for (const auto& reg : regs) EXPECT_EQ(reg.member->container(), c) << reg.name;
    c->Release();

    ZQ_CUSTOMRXNRATE quiet(false, nullptr);
    EXPECT_TRUE(quiet.registrations().empty());

    EXPECT_EQ(_CompatibilityCUSTOMRXNRATE[0], 6);
    EXPECT_EQ(_CompatibilityCUSTOMRXNRATE[1], 0);
    EXPECT_NE(_JacDataCUSTOMRXNRATE[0], '\0');
    void* info = CUSTOMRXNRATEPropertyInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, CUSTOMRXNRATEPropertyInfo());
    EXPECT_EQ(*static_cast<void**>(info), nullptr);
}

// ---- the two products -------------------------------------------------------------------------

TEST_F(CustomRateTest, ProductsLeaveOutTheComponentAtTheSkipPosition) {
    ASSERT_EQ(run(basic()), 0) << messages();
    ZQ_CUSTOMRXNRATE& m = rate();
    // BAR_TO_N_M2^1 and BAR_TO_N_M2^2; the power terms 2 and 9
    const struct {
        int skip;
        double scale, terms;
    } cases[] = {{-1, 1e15, 18}, {-7, 1e15, 18}, {0, 1e10, 9}, {1, 1e5, 2}, {2, 1e15, 18}, {9, 1e15, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip);
        EXPECT_DOUBLE_EQ(m.PressureUnitScale(c.skip), c.scale);
        EXPECT_DOUBLE_EQ(m.DrivingForceProduct(c.skip), c.terms);
    }
}

TEST_F(CustomRateTest, ProductsOverNoComponentAreOne) {
    Reaction r = basic();
    r.active.clear();
    ASSERT_EQ(run(r), 0) << messages();
    EXPECT_EQ(rate().PressureUnitScale(-1), 1.0);
    EXPECT_EQ(rate().DrivingForceProduct(0), 1.0);
    // and the driving force is DFC / DRVSCALE
    EXPECT_EQ(value(frame::find(host().DRVFORCETERM, "R1")), 1.0);
}

// ---- the assignment pass ----------------------------------------------------------------------

TEST_F(CustomRateTest, AssignmentsGiveHandCalculatedStartingPoints) {
    ASSERT_EQ(run(basic()), 0) << messages();
    ZQ_CUSTOMRXNRATE& m = rate();
    EXPECT_EQ(m.BAR_TO_N_M2->v(), 100000);
    EXPECT_EQ(m.C_TO_K->v(), 273.15);
    EXPECT_EQ(m.HR_TO_S->v(), 3600);
    EXPECT_EQ(m.R->v(), 8.31433);
    // the union of the forward and reverse components, forward ones first
    EXPECT_EQ(m.ACTIVECOMPS.contents().items(), (Names{"WATER", "METHANOL", "ETHANOL"}));
    const std::map<std::string, double> conc{{"WATER", 2}, {"METHANOL", 3}, {"ETHANOL", 4}};
    for (const auto& [c, x] : conc) {
        SCOPED_TRACE(c);
        ZQ_REALVARIABLE* u = frame::find(m.CONCUSER, c.c_str());
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->v().Real(), x);  // Molarity: CONCUNITCONV1 1, CONCUNITCONV2 0
        EXPECT_EQ(u->LOWER()->v().Real(), 0);
    }
    // the reverse-only component has no power term
    EXPECT_EQ(m.COMPDRVFORCETERM.elements().size(), 2u);
    EXPECT_DOUBLE_EQ(value(frame::find(m.COMPDRVFORCETERM, "WATER")), 2);
    EXPECT_DOUBLE_EQ(value(frame::find(m.COMPDRVFORCETERM, "METHANOL")), 9);
    EXPECT_EQ(frame::find(m.COMPDRVFORCETERM, "WATER")->LOWER()->v().Real(), 0);
    EXPECT_EQ(frame::find(m.COMPDRVFORCETERMREV, "ETHANOL")->LOWER()->v().Real(), 0);
    // K = PRE_EXP Tk^TEMP_EXP exp(-1e6 ACT_ENERGY / (R Tk)), Tk = 323.15
    const double tk = 50 + 273.15;
    EXPECT_DOUBLE_EQ(value(frame::find(host().K, "R1")), 2 * std::sqrt(tk) * std::exp(-1e4 / (8.31433 * tk)));
    EXPECT_EQ(m.DRVSCALE.v().Real(), 1);
    EXPECT_EQ(m.DRVSCALE.SPEC()->v().Integer(), ZQ_SPEC_FIXED);
    EXPECT_DOUBLE_EQ(value(frame::find(host().DRVFORCETERM, "R1")), 18);
    EXPECT_EQ(value(frame::find(host().DRVFORCETERMREV, "R1")), 0);
    EXPECT_EQ(value(frame::find(host().KREV, "R1")), 0);
    EXPECT_EQ(m.DFC.v().Real(), 1);
    EXPECT_EQ(m.DFCREV.v().Real(), 0);
    // CUSTOMTERM: the integer 1, fixed
    EXPECT_EQ(m.CUSTOMTERM.v().Real(), 1);
    EXPECT_EQ(m.CUSTOMTERM.SPEC()->v().Integer(), ZQ_SPEC_FIXED);
    for (auto* gamma : {&m.GAMMA, &m.GAMMA1, &m.GAMMA2, &m.GAMMASL}) {
        ASSERT_EQ(gamma->elements().size(), 3u);
        for (const auto& e : gamma->elements()) EXPECT_EQ(value(static_cast<ZQ_VarParamProp*>(e.object)), 1);
    }
    // the rate gets no starting value here
    EXPECT_EQ(value(frame::find(host().RATE, "R1")), ZQ_REACTION(true).v().Real());
    // statement ordinals: the last run ranks each value; 16 is an integer
    bool sawCustomTerm = false;
    for (const auto& rec : eqx::Flowsheet::current().assignmentLog()) {
        if (rec.target != "CUSTOM(1).CUSTOMTERM") continue;
        sawCustomTerm = true;
        EXPECT_EQ(rec.statement, 16);
        EXPECT_EQ(rec.value.kind(), ZQ_VK_INTEGER);
    }
    EXPECT_TRUE(sawCustomTerm);
}

TEST_F(CustomRateTest, ReferenceRateConstantAndOtherMethods) {
    Reaction r = basic();
    r.record.emplace_back("KMETHOD", "reference");
    ASSERT_EQ(run(r), 0) << messages();
    const double tk = 323.15, tr = 303.15;
    EXPECT_DOUBLE_EQ(value(frame::find(host().K, "R1")),
                     2 * std::sqrt(tk / tr) * std::exp(-((1e4 / 8.31433) * (1 / tk - 1 / tr))));
    // a method of neither name, which a host cannot enter: K starts at 0
    record().KMETHOD.SetCurrentValue("Bogus");
    build.sweep();
    EXPECT_EQ(value(frame::find(host().K, "R1")), 0);
}

// The driving-force scale for partial pressures in N/sqm, and the bounds of gauge units.
TEST_F(CustomRateTest, PartialPressureScalesAndBounds) {
    const struct {
        const char* what;
        Settings record;
        double scale, conc, lower;
    } cases[] = {
        // N/sqm: BAR_TO_N_M2^1 BAR_TO_N_M2^2
        {"N/sqm", {}, 1e15, 2, 0},
        // bar: no scale; the concentration in bar
        {"bar", {{"PRESUNIT", "bar"}}, 1, 2e-5, 0},
        // an offset of 0.002 over a size of 2: the bound -0.001
        {"offset 0.002", {{"CONCUNITCONV1", "2"}, {"CONCUNITCONV2", "0.002"}}, 1e15, (2 - 0.002) / 2, -0.001},
        // an offset of exactly 0.001 keeps the bound at 0
        {"offset 0.001", {{"CONCUNITCONV2", "0.001"}}, 1e15, 2 - 0.001, 0},
        // a gauge unit: the offset of one atmosphere-like bar
        {"barg", {{"PRESUNIT", "barg"}}, 1, (2 - 100000) / 100000.0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reaction r = basic();
        r.basis = "Partial pressure";
        for (const auto& s : c.record) r.record.push_back(s);
        ASSERT_EQ(run(r), 0) << messages();
        EXPECT_DOUBLE_EQ(rate().DRVSCALE.v().Real(), c.scale);
        ZQ_REALVARIABLE* u = frame::find(rate().CONCUSER, "WATER");
        ASSERT_NE(u, nullptr);
        EXPECT_DOUBLE_EQ(u->v().Real(), c.conc);
        EXPECT_DOUBLE_EQ(u->LOWER()->v().Real(), c.lower);
        TearDown();
        SetUp();
        build = eqx::Build{};
    }
}

// The custom record's variable list and four fields of each variable; its value, equation
// and rate expression stay behind.
TEST_F(CustomRateTest, TheCustomVariableListIsCopied) {
    Reaction r = basic();
    r.vars = {{"PA", "Partial Pressure", "Vapor", "WATER"}, {"TK", "Temperature", "", ""}};
    r.record.insert(r.record.end(), {{"CUSTOM(1).OUTPUTVARNAME", "RATE"},
                                     {"CUSTOM(1).RATEEXPRESSION", "K*PA/TK"},
                                     {"CUSTOM(1).CUSTOMVARS(PA).VARUNITS", "kPa"},
                                     {"CUSTOM(1).CUSTOMVARS(PA).VARVALUE", "5"},
                                     {"CUSTOM(1).CUSTOMVARS(PA).VAREQN", "P*Y"}});
    ASSERT_EQ(run(r), 0) << messages();
    ZQ_CUSTOMRXNRATE& m = rate();
    EXPECT_EQ(m.VARNAMELIST.contents().items(), (Names{"PA", "TK"}));
    EXPECT_STREQ(m.OUTPUTVARNAME.v(), "RATE");
    ZQ_CUSTOMVARSTRUCT* pa = frame::find(m.CUSTOMVARS, "PA");
    ZQ_CUSTOMVARSTRUCT* tk = frame::find(m.CUSTOMVARS, "TK");
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(tk, nullptr);
    EXPECT_STREQ(pa->VARTYPE.v(), "Partial Pressure");
    EXPECT_STREQ(pa->VARCOMP.v(), "WATER");
    EXPECT_STREQ(pa->VARPHASE.v(), "Vapor");
    EXPECT_STREQ(pa->VARUNITS.v(), "kPa");
    EXPECT_STREQ(tk->VARTYPE.v(), "Temperature");
    EXPECT_STREQ(tk->VARUNITS.v(), "C");
    ZQ_CUSTOMVARSTRUCT fresh(true, nullptr);
    EXPECT_EQ(pa->VARVALUE.v().Real(), fresh.VARVALUE.v().Real());
    EXPECT_STREQ(pa->VAREQN.v(), fresh.VAREQN.v());
    // CUSTOMTERM stays the fixed 1, whatever the rate expression says
    EXPECT_EQ(m.CUSTOMTERM.v().Real(), 1);
}

// A reaction of another class has no custom record: nothing is copied, no quantity is asked
// for, and the rate's statements and starting values are not made.
TEST_F(CustomRateTest, AReactionOfAnotherClassGetsNeitherCopyNorRate) {
    Reaction r = basic();
    r.cls = "PowerLaw";
    ASSERT_EQ(run(r), 0) << messages();
    ZQ_CUSTOMRXNRATE& m = rate();
    EXPECT_EQ(customRecord(), nullptr);
    EXPECT_TRUE(m.VARNAMELIST.contents().empty());
    EXPECT_STREQ(m.OUTPUTVARNAME.v(), "");
    EXPECT_EQ(m.ACTIVECOMPS.contents().items(), (Names{"WATER", "METHANOL", "ETHANOL"}));
    EXPECT_EQ(value(frame::find(m.CONCUSER, "METHANOL")), 3);
    // statements 27 to 36 do not run
    EXPECT_EQ(value(frame::find(host().K, "R1")), ZQ_POS_LARGE(true).v().Real());
    EXPECT_EQ(value(frame::find(m.COMPDRVFORCETERM, "WATER")), ZQ_REALVARIABLE(true).v().Real());
    EXPECT_EQ(value(frame::find(host().DRVFORCETERM, "R1")), ZQ_POS_LARGE(true).v().Real());
    EXPECT_EQ(m.DRVSCALE.v().Real(), 1);
    // only the concentrations in user units
    EXPECT_EQ(instance().countResult, 3);
    EXPECT_EQ(names(), (Names{"ZQ_Eqn1"}));
}

// A value that is not finite is stored nowhere; the statement is reported.
TEST_F(CustomRateTest, ValuesThatAreNotFiniteAreNotStored) {
    Reaction r = basic();
    r.record.emplace_back("CONCUNITCONV1", "0");
    r.block.emplace_back("CUSTOM(1).DRVSCALE", "0");
    ASSERT_EQ(run(r), 0) << messages();
    const std::string text = messages();
    EXPECT_NE(text.find("statement 26 gives inf for CUSTOM(1).CONCUSER(WATER); nothing is stored"), std::string::npos)
        << text;
    EXPECT_NE(text.find("statement 33 gives inf for DRVFORCETERM(R1); nothing is stored"), std::string::npos) << text;
    EXPECT_EQ(value(frame::find(rate().CONCUSER, "WATER")), ZQ_REALVARIABLE(true).v().Real());
    EXPECT_EQ(value(frame::find(host().DRVFORCETERM, "R1")), ZQ_POS_LARGE(true).v().Real());
}

// ---- counting against emission ----------------------------------------------------------------

using Flag = ZQ_LOGICALPARAMETER ZQ_CUSTOMRXNPARAM::*;
const Flag kRequests[] = {&ZQ_CUSTOMRXNPARAM::CALCULATEPSAT, &ZQ_CUSTOMRXNPARAM::CALCULATEPP,
                          &ZQ_CUSTOMRXNPARAM::CALCULATEPHI, &ZQ_CUSTOMRXNPARAM::CALCULATEGAMMA,
                          &ZQ_CUSTOMRXNPARAM::CALCULATEPH};
const Flag kPhases[] = {&ZQ_CUSTOMRXNPARAM::LIQUIDPHASE, &ZQ_CUSTOMRXNPARAM::L1PHASE, &ZQ_CUSTOMRXNPARAM::L2PHASE,
                        &ZQ_CUSTOMRXNPARAM::SLPHASE, &ZQ_CUSTOMRXNPARAM::VAPORPHASE};

// The equations the phase quantities add for the flags in `bits` (requests in bits 0-4,
// phases in bits 5-9), nc components.
int phaseEquations(unsigned bits, int nc) {
    auto on = [&](int k) { return (bits >> k & 1u) != 0; };
    int n = 0;
    if (on(0)) n += nc;
    if (on(1)) n += nc;
    for (int ph = 0; ph < 5; ++ph) {
        if (!on(5 + ph)) continue;
        if (on(2)) n += 2 * nc;
        if (on(3) && ph < 4) n += 2 * nc;
        if (on(4) && ph < 3) n += 1;
    }
    return n;
}

class CustomRateAgreement : public CustomRateTest {
protected:
    // Counts and emits again; checks that both passes agree and returns the count.
    int both(const std::string& label) {
        SCOPED_TRACE(label);
        const int counted = countAgain();
        const int emitted = emitAgain();
        EXPECT_EQ(emitted, counted);
        ZQ_CUSTOMRXNRATE& m = rate();
        EXPECT_EQ(m.ownEquationCount(), counted);
        EXPECT_EQ(static_cast<int>(m.equations().size()), counted);
        std::vector<int> groups;
        for (const auto& slot : m.equations()) groups.push_back(slot.then.group - kBase);
        EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
        EXPECT_TRUE(std::all_of(groups.begin(), groups.end(), [](int g) { return g >= 65 && g <= 71; }));
        // each counted group limit is an emitted group, in the same order
        std::vector<int> counts;
        for (int g : m.tally().groups) counts.push_back(g - kBase);
        counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        EXPECT_EQ(counts, groups);
        EXPECT_EQ(m.patternEntriesWritten(), m.tally().nonZeroCalls + m.m_nNonZeros);
        EXPECT_EQ(m.ownPatternCount(), m.patternEntriesWritten());
        EXPECT_TRUE(m.conditions().empty());
        return counted;
    }
};

// Every combination of the ten request and phase flags, for a "Custom" reaction and for one
// whose class reads otherwise: nc = 3 components, a = 3 concentrations, m = 2 power terms.
TEST_F(CustomRateAgreement, EveryCombinationOfTheRequestFlags) {
    ASSERT_EQ(run(basic()), 0) << messages();
    ZQ_CUSTOMRXNPARAM* cp = customRecord();
    ASSERT_NE(cp, nullptr);
    for (const char* cls : {"Custom", "cUSTOM", "Equil"}) {
        record().RXNCLASS.SetCurrentValue(cls);
        const bool custom = std::string(cls) != "Equil";
        for (unsigned bits = 0; bits < 1024; ++bits) {
            for (int k = 0; k < 5; ++k) (cp->*kRequests[k]).SetCurrentValue(SUValue((bits >> k & 1u) != 0));
            for (int k = 0; k < 5; ++k) (cp->*kPhases[k]).SetCurrentValue(SUValue((bits >> (5 + k) & 1u) != 0));
            const int expected = 3 + phaseEquations(bits, 3) + (custom ? 1 + 2 + 4 + 1 : 0);
            EXPECT_EQ(both(std::string(cls) + " flags " + std::to_string(bits)), expected) << bits;
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// The edge case of the whole: every flag on, 3 + 2 + 20 x 3 + 9 equations.
TEST_F(CustomRateAgreement, EveryRequestAndPhase) {
    Reaction r = basic();
    r.vars = everyRequest();
    ASSERT_EQ(run(r), 0) << messages();
    for (Flag f : kRequests) EXPECT_TRUE((customRecord()->*f).v());
    for (Flag f : kPhases) EXPECT_TRUE((customRecord()->*f).v());
    EXPECT_EQ(instance().countResult, 3 + 2 + 20 * 3 + 9);
    EXPECT_EQ(both("every request"), 74);
}

// Every combination of the options that choose the rate's statements, with the names each
// combination emits; the flags stay off.
TEST_F(CustomRateAgreement, EveryCombinationOfTheRateOptions) {
    ASSERT_EQ(run(basic()), 0) << messages();
    ZQ_ARTRXNCFGMODEL* cm = frame::find(host().IRXNCFGMODEL, 1);
    ASSERT_NE(cm, nullptr);
    // the alternatives that share a name never meet in one emission
    eqx::Flowsheet::current().checkEquationNames = true;
    for (const char* method : {"Standard", "reference", "Other"})
        for (const char* basis : {"Partial pressure", "FUGACITY", "Molarity"})
            for (const char* unit : {"N/sqm", "n/SQM", "bar"})
                for (const char* power : {"Standard", "Procedure"})
                    for (const char* rbasis : {"Reac-Vol", "cat-wt", "Other"}) {
                        const std::string label = std::string(method) + "/" + basis + "/" + unit + "/" + power + "/" + rbasis;
                        record().KMETHOD.SetCurrentValue(method);
                        record().CBASIS.SetCurrentValue(basis);
                        record().PRESUNIT.SetCurrentValue(unit);
                        record().RBASIS.SetCurrentValue(rbasis);
                        cm->POWMETHOD.SetCurrentValue(power);
                        const bool known = std::string(method) != "Other";
                        const bool scaled = known && std::string(basis) == "Partial pressure" && std::string(unit) != "bar";
                        const bool rated = std::string(rbasis) != "Other";
                        EXPECT_EQ(both(label), 3 + 1 + 2 + 4 + (rated ? 1 : 0)) << label;
                        Names expected{"ZQ_Eqn1", scaled ? "RateConstantP" : "RateConstant"};
                        if (std::string(power) == "Procedure") expected.push_back("ZQ_Eqn32[1]");
                        else if (std::string(basis) == "Molarity") expected.push_back("ZQ_Eqn31");
                        else expected.push_back("ZQ_Eqn30");
                        for (const char* n : {"DFTerm", "ZQ_Eqn34", "ZQ_Eqn35", "ZQ_Eqn36"}) expected.push_back(n);
                        if (rated) expected.push_back("ReactionRate");
                        EXPECT_EQ(names(), expected) << label;
                        if (::testing::Test::HasFailure()) return;
                    }
    EXPECT_EQ(messages().find("comes from two statements"), std::string::npos) << messages();
    // a method of neither name holds K at zero
    record().KMETHOD.SetCurrentValue("Other");
    both("K = 0");
    const auto& slot = rate().equations()[3];
    ASSERT_EQ(slot.then.name, "RateConstant");
    ASSERT_EQ(slot.then.program.size(), 2u);
    EXPECT_EQ(slot.then.program[0].op, EOp_Residual);
}

// Each power term by routine is an object of its own, under one base name.
TEST_F(CustomRateAgreement, PowerTermsByRoutineAreOneCallPerComponent) {
    Reaction r = basic();
    r.config = {{"POWMETHOD", "Procedure"}, {"EPSPOW", "0.002"}};
    ASSERT_EQ(run(r), 0) << messages();
    ZQ_CUSTOMRXNRATE& m = rate();
    int calls = 0;
    for (const auto& call : m.procCalls()) calls += call.group == kBase + 71;
    EXPECT_EQ(calls, 2);
    std::vector<ZQ_PtrVectorObject*> procedures;
    for (const auto& slot : m.equations())
        if (slot.then.name == "ZQ_Eqn32[1]") procedures.push_back(slot.then.procedure);
    ASSERT_EQ(procedures.size(), 2u);
    EXPECT_NE(procedures[0], procedures[1]);
}

// Without anything to compute it from, the model fails its count naming what is missing.
TEST_F(CustomRateAgreement, MissingOperandsFailTheCountNamingThem) {
    ASSERT_EQ(run(basic()), 0) << messages();
    // a reaction the configuration does not hold
    host().IRXN.SetCurrentValue("R9");
    EXPECT_EQ(countAgain(), frame::kMissing);
    EXPECT_NE(messages().find("ZQ_CUSTOMRXNRATE at CUSTOM(1): element RS1.RXNPARAM(R9) does not exist"), std::string::npos)
        << messages();
    host().IRXN.SetCurrentValue("R1");
    // a concentration type without its converter
    host().IRXNCONCTYPE.SetCurrentValue(SUValue(2));
    EXPECT_EQ(countAgain(), frame::kMissing);
    EXPECT_NE(messages().find("element DRVFORCE(2) does not exist"), std::string::npos) << messages();
    host().IRXNCONCTYPE.SetCurrentValue(SUValue(1));
    // a configuration model the block does not have
    host().ICFG.SetCurrentValue(SUValue(3));
    EXPECT_EQ(countAgain(), frame::kMissing);
    EXPECT_NE(messages().find("element IRXNCFGMODEL(3) does not exist"), std::string::npos) << messages();
    host().ICFG.SetCurrentValue(SUValue(1));
    EXPECT_EQ(countAgain(), instance().countResult);
}

// ---- the framework heap -----------------------------------------------------------------------

TEST_F(CustomRateTest, CountingTakesNothingFromTheFrameworkHeap) {
    Reaction r = basic();
    r.vars = everyRequest();
    for (const char* power : {"Standard", "Procedure"}) {
        SCOPED_TRACE(power);
        r.config = {{"POWMETHOD", power}};
        ASSERT_EQ(run(r), 0) << messages();
        const auto before = eqx::heapStats().allocations;
        EXPECT_EQ(countAgain(), 74);
        EXPECT_EQ(eqx::heapStats().allocations, before);
        TearDown();
        SetUp();
        build = eqx::Build{};
    }
}

TEST_F(CustomRateTest, AFactoryWithoutStorageReturnsNull) {
    const auto live = eqx::heapStats().liveBlocks;
    eqx::failNthAllocation(1);
    ZQ_Container* c = CUSTOMRXNRATEFactory();
    eqx::failNthAllocation(0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(eqx::heapStats().liveBlocks, live);
}

// Whichever heap block an emission needs is refused, the pass either completes or stops with
// a negative result; it never hands over fewer equations than were counted and keeps nothing
// it made. Refusing the first procedure object always stops it.
TEST_F(CustomRateTest, ExhaustedHeapStopsEmission) {
    Reaction r = basic();
    r.vars = everyRequest();
    r.config = {{"POWMETHOD", "Procedure"}};
    ASSERT_EQ(run(r), 0) << messages();
    ZQ_CUSTOMRXNRATE& m = rate();
    const int counted = countAgain();
    ASSERT_EQ(counted, 74);
    bool clean = false;
    for (int refused = 1; !clean && refused < 5000; ++refused) {
        SCOPED_TRACE(refused);
        m.clearEquations();
        const auto live = eqx::heapStats().liveBlocks;
        eqx::failNthAllocation(refused);
        const int result = emitAgain();
        clean = eqx::allocationFailurePending();
        eqx::failNthAllocation(0);
        if (refused == 1) {
            EXPECT_LT(result, 0);
        }
        if (clean) {
            EXPECT_EQ(result, counted);
        }
        EXPECT_TRUE(result < 0 || (result == counted && m.equations().size() == static_cast<std::size_t>(counted)))
            << result;
        m.clearEquations();
        EXPECT_EQ(eqx::heapStats().liveBlocks, live);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(clean);
}

}  // namespace
}  // namespace crtest
