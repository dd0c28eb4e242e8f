// Counting against emission for every combination of each model's structural options (the
// count, the order of groups, the non-zeros against the pattern entries), and the framework
// heap: nothing taken while counting, refused blocks stopping a factory or an emission
// without a crash or a leak.

#include <algorithm>

#include "kinetics/rate_fixture.h"

namespace ratetest {
namespace {

// The groups in the order the passes set them, each run of one group once (a procedure call
// sets its group once for all its equations).
std::vector<int> runs(std::vector<int> groups) {
    // std::unique collapses only neighbouring equal groups. For example, {500, 500, 501, 500}
    // becomes {500, 501, 500}, so one procedure call setting its group for three equations matches
    // three equations each setting it, while a return to an earlier group still counts as a new
    // run.
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

// Adds to the host-built fixture a check that a model's count pass and its emission pass agree
// after a successful build.
class Agreement : public RateTest {
protected:
    // The instance must have been through both passes. The emission's result, the model's own
    // count and its number of equation slots must all equal the count. The tally's group runs must
    // match the THEN groups of the emitted slots. The pattern entries written must equal the
    // tally's non-zero calls plus m_nNonZeros, the same sum emitAgain sizes its buffers by.
    template <class M>
    void expectAgreement(const std::string& path) {
        SCOPED_TRACE(path);
        const eqx::Instance& in = instance(path);
        auto& m = model<M>(path);
        // A failed ASSERT here returns from this helper only; the calling loop goes on to its next
        // checks.
        ASSERT_TRUE(in.counted && in.emitted);
        ASSERT_GE(in.countResult, 0) << messages();
        EXPECT_EQ(in.emitResult, in.countResult);
        EXPECT_EQ(m.ownEquationCount(), in.countResult);
        EXPECT_EQ(static_cast<int>(m.equations().size()), in.countResult);
        std::vector<int> emitted;
        for (const auto& slot : m.equations()) emitted.push_back(slot.then.group);
        EXPECT_EQ(runs(m.tally().groups), runs(emitted));
        EXPECT_EQ(m.patternEntriesWritten(), m.tally().nonZeroCalls + m.m_nNonZeros);
        EXPECT_EQ(m.ownPatternCount(), m.patternEntriesWritten());
        EXPECT_EQ(m.emittedConditionals(), m.tally().conditionals);
    }
};

// 3 term counts × 2 power methods × 2 concentration bases, so 12 builds of the adsorption model.
TEST_F(Agreement, AdsorptionModelForEveryCombination) {
    for (const int terms : {0, 1, 2})
        for (const char* method : {"Standard", "Procedure"})
            for (const bool pressure : {false, true}) {
                SCOPED_TRACE(std::to_string(terms) + " " + method + (pressure ? " N/sqm" : " molarity"));
                // Starts from no adsorption term, so the NADSTERM written below is the only term
                // count in the set.
                ReactionSet s = glhhw(false);
                const std::string rec = "RS1.CLSPARAM(1).GLHHW(1).";
                value(s, rec + "NADSTERM", std::to_string(terms));
                if (terms >= 1) value(s, rec + "ADSPARAM(1).ACTIVECOMPS", "A,B");
                if (terms >= 2) value(s, rec + "ADSPARAM(2).ACTIVECOMPS", "B,C");
                option(s, "RS1.POWMETHOD", method);
                if (pressure) {
                    option(s, rec + "CBASIS", "Partial pressure");
                    option(s, "RS1.ACTIVECONCTYPE(1,2)", "Partial pressure");
                }
                ASSERT_EQ(run(s), 0) << messages();
                expectAgreement<ZQ_GLHHWCLSDIST>(kAds);
                // pairs sums each term's active components, and active counts the distinct ones.
                // For terms 2, the terms {A,B} and {B,C} give 4 pairs over 3 components, so the
                // count is 2*2 + 3 + 4 + 1 = 12. For terms 1 it is 2 + 2 + 2 + 1 = 7, and for none
                // it is 1. Neither the power method nor the pressure basis changes it.
                const int pairs = terms == 0 ? 0 : terms == 1 ? 2 : 4;
                const int active = terms == 0 ? 0 : terms == 1 ? 2 : 3;
                EXPECT_EQ(instance(kAds).countResult, 2 * terms + active + pairs + 1);
                // Frees the block and structures so that each combination builds from a fresh
                // flowsheet; TearDown frees the last one.
                release();
            }
}

// 2 × 3 × 3 × 2 × 2 × 2 = 144 combinations. The 24 irreversible ones with a reverse list are
// skipped, leaving 120 builds.
TEST_F(Agreement, GlhhwRateModelForEveryCombination) {
    for (const char* kmethod : {"Standard", "Reference"})
        for (const char* basis : {"Molarity", "N/sqm", "bar"})
            for (const char* reverse : {"No", "Automatic", "User-Specified"})
                for (const char* method : {"Standard", "Procedure"})
                    for (const char* rbasis : {"Reac-Vol", "Cat-Wt"})
                        for (const char* reverseComps : {"", "B,C"}) {
                            // A reverse component list is written only for reversible reactions,
                            // so "No" runs only with the empty list.
                            if (std::string(reverse) == "No" && *reverseComps) continue;
                            SCOPED_TRACE(std::string(kmethod) + " " + basis + " " + reverse + " " + method + " " +
                                         rbasis + " {" + reverseComps + "}");
                            ReactionSet s = glhhw();
                            const std::string rec = "RS1.RXNPARAM(R1).";
                            value(s, rec + "ACTIVECOMPS", "A,B");
                            option(s, rec + "KMETHOD", kmethod);
                            // Molarity keeps the default concentration basis; the other two names
                            // are pressure units on a partial-pressure basis.
                            if (std::string(basis) != "Molarity") {
                                option(s, rec + "CBASIS", "Partial pressure");
                                option(s, rec + "PRESUNIT", basis);
                            }
                            // Automatic and User-Specified both make the reaction reversible and
                            // only differ in REVPARAMCALC.
                            option(s, rec + "REVERSIBLE", std::string(reverse) == "No" ? "No" : "Yes");
                            if (std::string(reverse) != "No") {
                                option(s, rec + "REVPARAMCALC", reverse);
                                value(s, rec + "ACTIVECOMPSREV", reverseComps);
                            }
                            option(s, "RS1.POWMETHOD", method);
                            option(s, rec + "RBASIS", rbasis);
                            ASSERT_EQ(run(s), 0) << messages();
                            expectAgreement<ZQ_GLHHWRXNRATE>(kGlhhw);
                            // constant, 3 conversions (A, B and C when reversed), 2 forward terms
                            // and the force, the reverse block, the rate
                            const int own = std::string(reverseComps).empty() ? 2 : 3;
                            const int reverseBlock = std::string(reverse) == "No" ? 3 : 3 + (own == 3 ? 2 : 0) + 1;
                            EXPECT_EQ(instance(kGlhhw).countResult, 1 + own + 2 + 1 + reverseBlock + 1);
                            release();
                        }
}

// 2^6 = 64 combinations of the equilibrium rate model.
TEST_F(Agreement, EquilibriumRateModelForEveryCombination) {
    for (const char* keqMethod : {"Correlation", "Rigorous"})
        for (const char* prop : {"Rigorous", "Simple"})
            for (const bool product : {true, false})
                for (const char* method : {"Standard", "Procedure"})
                    for (const char* phase : {"Liquid", "Vapor"})
                        for (const char* ions : {"No", "Yes"}) {
                            SCOPED_TRACE(std::string(keqMethod) + " " + prop + (product ? " product " : " ") + method +
                                         " " + phase + " ions " + ions);
                            ReactionSet s = equil();
                            // The phase goes both on the reaction and on its active concentration
                            // type, so the two never disagree.
                            s.reactions[0].phase = phase;
                            option(s, "RS1.ACTIVECONCTYPE(1,1)", phase);
                            const std::string rec = "RS1.RXNPARAM(R1).";
                            option(s, rec + "KEQMETHOD", keqMethod);
                            option(s, rec + "HASIONS", ions);
                            s.propOption = prop;
                            value(s, "RS1.CLSPARAM(1).EQUIL(1).USECONCPRODUCT", product ? "true" : "false");
                            option(s, "RS1.POWMETHOD", method);
                            ASSERT_EQ(run(s), 0) << messages();
                            expectAgreement<ZQ_EQUILRXNRATE>(kEquil);
                            // Every combination emits exactly two conditional equations.
                            EXPECT_EQ(model<ZQ_EQUILRXNRATE>(kEquil).tally().conditionals, 2);
                            // Activities are used only when both the Keq method and the property
                            // option are Rigorous. For example, Rigorous/Rigorous with a product
                            // and Procedure gives 1 + 8 + 3 + 1 = 13, while Correlation without a
                            // product gives 1 + 2 + 0 + 1 = 4. The phase and ions never change the
                            // count.
                            const bool activity = std::string(keqMethod) == "Rigorous" && std::string(prop) == "Rigorous";
                            const int routinePower = std::string(method) == "Procedure" ? 2 + 1 : 1;
                            const int basis = activity ? 3 + 3 + 2 : 2;
                            EXPECT_EQ(instance(kEquil).countResult, 1 + basis + (product ? routinePower : 0) + 1);
                            release();
                        }
}

// ---- the framework heap ---------------------------------------------------------------------

// Routine power terms everywhere: every model counts procedure calls.
ReactionSet procedures(const char* cls) {
    // Both classes get routine power terms. For GLHHW, the reaction is also made reversible with
    // reverse component B, so the rate model's reverse block takes part in the counts too.
    ReactionSet s = std::string(cls) == "GLHHW" ? glhhw() : equil();
    option(s, "RS1.POWMETHOD", "Procedure");
    if (std::string(cls) == "GLHHW") {
        option(s, "RS1.RXNPARAM(R1).REVERSIBLE", "Yes");
        value(s, "RS1.RXNPARAM(R1).ACTIVECOMPSREV", "B");
    }
    return s;
}

// The models a reaction of the class has.
std::vector<std::string> modelsOf(const char* cls) {
    // A GLHHW reaction has both the class's adsorption model and its rate model; an Equil reaction
    // has only its rate model.
    if (std::string(cls) == "GLHHW") return {kAds, kGlhhw};
    return {kEquil};
}

// Re-runs only the count pass on each built model, with groups restarted at the pinned base. A
// positive count with the allocation counter unchanged shows counting takes no heap block.
TEST_F(Agreement, CountingTakesNothingFromTheFrameworkHeap) {
    for (const char* cls : {"GLHHW", "Equil"}) {
        ASSERT_EQ(run(procedures(cls)), 0) << messages();
        for (const std::string& path : modelsOf(cls)) {
            SCOPED_TRACE(path);
            auto& m = model<ZQ_ModelType>(path);
            const auto before = eqx::heapStats().allocations;
            EXPECT_GT(countAgain(m), 0);
            EXPECT_EQ(eqx::heapStats().allocations, before);
        }
        release();
    }
}

// failNthAllocation(1) refuses the factory's first block and is disarmed straight after. A null
// result with the same live-block count shows the factory gives up without keeping any partial
// object.
TEST_F(Agreement, AFactoryWithoutStorageReturnsNull) {
    for (auto* factory : {&GLHHWCLSDISTFactory, &GLHHWRXNRATEFactory, &EQUILRXNRATEFactory}) {
        const auto live = eqx::heapStats().liveBlocks;
        eqx::failNthAllocation(1);
        ZQ_Container* c = factory();
        eqx::failNthAllocation(0);
        EXPECT_EQ(c, nullptr);
        EXPECT_EQ(eqx::heapStats().liveBlocks, live);
    }
}

// Each heap block an emission takes refused in turn, until one runs without a refusal: the
// pass either completes or stops with a negative result; it never hands over fewer equations
// than were counted and keeps nothing it made. Refusing the first procedure object always
// stops it.
TEST_F(Agreement, ExhaustedHeapStopsEmission) {
    // Each refusal position from 1 up is tried on every model of both classes. The loop ends at
    // the first position the emission never reaches, or at 999.
    for (const char* cls : {"GLHHW", "Equil"}) {
        ASSERT_EQ(run(procedures(cls)), 0) << messages();
        for (const std::string& path : modelsOf(cls)) {
            SCOPED_TRACE(path);
            auto& m = model<ZQ_ModelType>(path);
            const int counted = instance(path).countResult;
            bool clean = false;
            for (int refused = 1; !clean && refused < 1000; ++refused) {
                SCOPED_TRACE(refused);
                // Clears the previous round's equations before live blocks are measured, so the
                // baseline holds none of them.
                m.clearEquations();
                const auto live = eqx::heapStats().liveBlocks;
                // Recounting must still give the build's count, so every emission starts from the
                // same tally.
                ASSERT_EQ(countAgain(m), counted);
                eqx::failNthAllocation(refused);
                const int result = emitAgain(m);
                // Read right after the emission and before disarming: a refusal still pending
                // means the emission took fewer blocks than `refused` and ran without any refusal.
                clean = eqx::allocationFailurePending();
                eqx::failNthAllocation(0);
                if (refused == 1) {
                    EXPECT_LT(result, 0);
                }
                EXPECT_TRUE(result < 0 || (result == counted && m.equations().size() == static_cast<std::size_t>(counted)))
                    << result;
                EXPECT_TRUE(!clean || result == counted) << "an emission without a refused block failed";
                // Frees what the emission made, so an equal live-block count shows a stopped
                // emission leaked nothing.
                m.clearEquations();
                EXPECT_EQ(eqx::heapStats().liveBlocks, live);
            }
            // Some position must have let the emission finish unrefused, which bounds its blocks
            // below 999.
            EXPECT_TRUE(clean);
        }
        release();
    }
}

}  // namespace
}  // namespace ratetest
