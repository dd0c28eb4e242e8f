// The support sub-models in this process: the activity- and fugacity-coefficient types, the
// exported symbols of the four types, counting without the framework heap, one routine call
// for a residual and a Jacobian at the same point, the equilibrium constant of a method outside
// the valid two, and every framework allocation of a build refused in turn.

#include <cstring>
#include <dlfcn.h>

#include "eqxcore/evaluator.h"
#include "eqxcore/heap.h"
#include "eqxcore/procedure.h"
#include "eqxhost/paths.h"
#include "reactions/model/keqhost.h"
#include "reactions/support.h"

extern "C" {
ZQ_Container* ARTRXNCFGFactory();
ZQ_Container* RXNSETHOSTFactory();
ZQ_Container* KEQHOSTFactory();
ZQ_Container* ARTRXNCFGMODELFactory();
}

namespace {

using support::add;
using support::ReactionSet;

// ---- the coefficient types ------------------------------------------------------------------

template <class T, class Base>
void expectOwnAnswers(double value, double lower, double upper) {
    const T t(true);
    const Base base(true);
    EXPECT_EQ(t.ZQ_DefaultVALUE()->Real(), value);
    EXPECT_EQ(t.ZQ_DefaultLOWER()->Real(), lower);
    EXPECT_EQ(t.ZQ_DefaultUPPER()->Real(), upper);
    // its own answer objects, even where the values equal the base's
    EXPECT_NE(t.ZQ_DefaultVALUE(), base.ZQ_DefaultVALUE());
    EXPECT_NE(t.ZQ_DefaultUPPER(), base.ZQ_DefaultUPPER());
    // the real-variable kind's quantity, unit and table position
    const ZQ_REALVARIABLE root(true);
    EXPECT_EQ(t.ZQ_DefaultPHYSICALQUANTITY(), root.ZQ_DefaultPHYSICALQUANTITY());
    EXPECT_EQ(t.ZQ_DefaultBASEUOMNAME(), root.ZQ_DefaultBASEUOMNAME());
    EXPECT_EQ(t.ZQ_PQRow(), root.ZQ_PQRow());
    EXPECT_EQ(t.ZQ_PQCol(), root.ZQ_PQCol());
    // a fresh member starts at the default, inside the default bounds
    EXPECT_EQ(t.Real(), value);
}

TEST(SupportTypes, EachCoefficientTypeAnswersItsOwnValueAndBounds) {
    expectOwnAnswers<ZQ_ACT_COEFF, ZQ_REALVARIABLE>(1, 0, 30);
    expectOwnAnswers<ZQ_ACT_COEFF_LIQ, ZQ_ACT_COEFF>(1, 0, 30);
    expectOwnAnswers<ZQ_FUGACITY, ZQ_REALVARIABLE>(0.1, 0, 10);
    expectOwnAnswers<ZQ_FUGA_LIQ, ZQ_FUGACITY>(0.5, 0, 100);
    expectOwnAnswers<ZQ_FUGA_VAP, ZQ_FUGACITY>(0.5, 0, 10);
}

// ---- exported symbols -------------------------------------------------------------------------

TEST(SupportExports, FactoriesPropertyRecordsAndData) {
    void* library = dlopen((rxnset::kBin + "/libvessmod.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    std::vector<const void*> records;
    for (const std::string type : {"MF2CONC", "CALCCONC", "CALCKEQ", "CALCDHRXN"}) {
        SCOPED_TRACE(type);
        auto factory = reinterpret_cast<ZQ_Container* (*)()>(dlsym(library, (type + "Factory").c_str()));
        auto info = reinterpret_cast<void* (*)()>(dlsym(library, (type + "PropertyInfo").c_str()));
        auto compatibility = static_cast<const int*>(dlsym(library, ("_Compatibility" + type).c_str()));
        ASSERT_TRUE(factory && info && compatibility && dlsym(library, ("_JacData" + type).c_str()));
        EXPECT_EQ(compatibility[0], 6);
        EXPECT_EQ(compatibility[1], 0);
        ZQ_Container* m = factory();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->refCount(), 1);
        EXPECT_STREQ(m->ZQ_DefaultDESCRIPTION(), ("Model " + type + "\tV12").c_str());
        std::string lower = m->ZQ_DefaultDESCRIPTION();
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(m->ContainerDerivesFrom(lower.c_str()));
        EXPECT_TRUE(m->ContainerDerivesFrom("Model GENERICMODEL\tV12"));
        EXPECT_FALSE(m->ContainerDerivesFrom("Model CALCCONCX\tV12"));
        m->Release();
        const void* record = info();
        EXPECT_EQ(*static_cast<void* const*>(record), nullptr);
        for (const void* other : records) EXPECT_NE(record, other);
        records.push_back(record);
    }
    dlclose(library);
}

// ---- builds in this process ------------------------------------------------------------------

// A reaction set built here as the host builds it: the configuration structure RS1, the block,
// the settings applied as soon as their paths exist, then the passes.
class InProcess {
public:
    explicit InProcess(const ReactionSet& s) {
        eqxhost::HostOptions o;
        std::vector<std::string> args{"dump"};
        for (const auto& w : rxnset::arguments(s)) args.push_back(w);
        std::string error;
        EXPECT_EQ(eqxhost::parseArguments(args, o, error), eqxhost::Parsed::Run) << error;
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.reset();
        fs.setComponents(o.components);
        m_cfg = ARTRXNCFGFactory();
        fs.registerStructure("RS1", dynamic_cast<ZQ_ModelType*>(m_cfg));
        m_block = s.block == "KEQHOST" ? KEQHOSTFactory() : s.block == "RXNSETHOST" ? RXNSETHOSTFactory()
                                                                                   : ARTRXNCFGMODELFactory();
        build.addBlock(m_block);
        std::vector<bool> done(o.settings.size(), false);
        for (int round = 0; round < 8; ++round) {
            for (std::size_t i = 0; i < o.settings.size(); ++i) {
                if (done[i] || !eqxhost::resolvePath(m_block, o.settings[i].name, error)) continue;
                EXPECT_GE(eqxhost::applySetting(m_block, o.settings[i], error), 0) << error;
                done[i] = true;
            }
            build.sweep();
        }
        for (std::size_t i = 0; i < o.settings.size(); ++i) EXPECT_TRUE(done[i]) << o.settings[i].name;
        EXPECT_GE(build.run(), 0);
    }
    ~InProcess() {
        m_block->Release();
        m_cfg->Release();
        eqx::Flowsheet::current().reset();
    }
    InProcess(const InProcess&) = delete;
    InProcess& operator=(const InProcess&) = delete;

    ZQ_ModelType* model(const std::string& path) {
        for (auto& in : build.instances())
            if (in.path == path) return dynamic_cast<ZQ_ModelType*>(in.object);
        ADD_FAILURE() << "no instance " << path;
        return nullptr;
    }

    eqx::Build build;

private:
    ZQ_Container* m_cfg = nullptr;
    ZQ_Container* m_block = nullptr;
};

// Every statement path of the four types, counted again over the built tree: nothing is taken
// from the framework heap (the procedure objects of counting live on the stack).
TEST(SupportInProcess, CountingTakesNothingFromTheFrameworkHeap) {
    ReactionSet forms = support::liquidAndVapour();
    forms.concTypes = {{"Liquid", "Mole fraction"}, {"Liquid", "Mass fraction"}, {"Liquid", "Molality"},
                       {"Vapor", "Partial pressure"}, {"Liquid", "Mass concentration"}, {"Liquid", "Mole gamma"},
                       {"Liquid", "Molal gamma"},     {"Vapor", "Fugacity"}, {"Liquid", "Fugacity"},
                       {"Vapor", "Activity"},         {"Liquid", "Activity"}};
    ReactionSet simple = forms;
    simple.propOption = "Simple";
    const ReactionSet sets[] = {forms, simple,
                                support::equilibrium({"METHANOL", "ETHANOL"}, "Correlation", "No"),
                                support::equilibrium({"WATER", "METHANOL", "ETHANOL"}, "Rigorous", "No"),
                                support::equilibrium({"WATER", "METHANOL", "ETHANOL"}, "Rigorous", "Yes")};
    for (const ReactionSet& s : sets) {
        InProcess p(s);
        int models = 0;
        for (auto& in : p.build.instances()) {
            const std::string type = in.object->TypeName();
            if (type != "ZQ_MF2CONC" && type != "ZQ_CALCCONC" && type != "ZQ_CALCKEQ" && type != "ZQ_CALCDHRXN") continue;
            auto* m = dynamic_cast<ZQ_ModelType*>(in.object);
            ++models;
            ZQ_ModelType::m_stLastGroup = 0;
            const std::int64_t before = eqx::heapStats().allocations;
            EXPECT_GT(m->SetUpEquations(), 0) << in.path;
            EXPECT_EQ(eqx::heapStats().allocations, before) << in.path;
        }
        EXPECT_GT(models, 0);
    }
}

// The vapour fugacity routine returns its derivatives with its values: a residual and then a
// Jacobian at the same point is one call; a changed input calls again.
TEST(SupportInProcess, ResidualThenJacobianAtTheSamePointIsOneFugacityCall) {
    ReactionSet s = support::liquidAndVapour();
    s.heat = "No";
    s.concTypes = {{"Vapor", "Fugacity"}};
    InProcess p(s);
    eqx::Evaluator ev;
    ASSERT_TRUE(ev.compile(p.build).ok());
    std::vector<double> x = ev.currentPoint(), r;
    std::vector<std::vector<eqx::JacobianEntry>> jac;
    const long long before = ZQ_ProcedureType::routineCallCount();
    ASSERT_TRUE(ev.residuals(x, r).ok());
    EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), before + 1);
    ASSERT_TRUE(ev.jacobian(x, r, jac).ok());
    EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), before + 1);
    for (double& v : x) v *= 1.01;
    ASSERT_TRUE(ev.residuals(x, r).ok());
    EXPECT_EQ(ZQ_ProcedureType::routineCallCount(), before + 2);
}

// A method that a statement set outside the two valid ones (the host refuses such a value):
// only the temperature of the evaluation, and ZEQ keeps its type's value.
TEST(SupportInProcess, AMethodOutsideTheValidOnesLeavesOnlyTheTemperature) {
    ReactionSet s = support::equilibrium({"WATER", "METHANOL", "ETHANOL"}, "Rigorous", "No");
    s.extra.erase(s.extra.begin() + 4, s.extra.begin() + 6);  // KEQMETHOD stays the record's
    InProcess p(s);
    auto* cfg = dynamic_cast<ZQ_ARTRXNCFG*>(eqx::Flowsheet::current().structure("RS1"));
    ASSERT_NE(cfg, nullptr);
    ZQ_ARTRXNPARAMUNION* rp = frame::find(cfg->RXNPARAM, "R1");
    ASSERT_NE(rp, nullptr);
    ZQ_Value bogus("Estimated", 0, 100, 1);
    rp->KEQMETHOD.Assign(&bogus);
    EXPECT_GE(p.build.run(), 0);
    ZQ_ModelType* keq = p.model("EQUILCALC(1)");
    ASSERT_NE(keq, nullptr);
    ASSERT_EQ(keq->equations().size(), 1u);
    EXPECT_EQ(keq->equations()[0].then.name, "ZQ_Eqn1");
    auto* m = dynamic_cast<ZQ_CALCKEQ*>(keq);
    for (const auto& e : m->ZEQ.elements()) EXPECT_EQ(dynamic_cast<ZQ_VarParamProp*>(e.object)->Real(), 0.5) << e.key;
}

// ---- refused allocations ---------------------------------------------------------------------

// Each framework allocation of a build refused in turn: the run fails with a message or prints
// what an undisturbed run prints, and leaves nothing on the heap. The converter's build holds a
// procedure statement and run-time conditions (the reaction-set sweep holds the heats of
// reaction's procedures).
TEST(SupportHeap, RefusedAllocationsFailTheBuildOrChangeNothing) {
    ReactionSet converter = support::liquidAndVapour();
    converter.heat = "No";
    converter.concTypes = {{"Liquid", "Molal gamma"}};
    rxnset::expectRefusedAllocationsHarmless(converter);
}

}  // namespace
