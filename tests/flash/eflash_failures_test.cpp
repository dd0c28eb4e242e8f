// What the electrolyte flash does when it cannot be built: a chemistry that is missing or
// does not describe the flash ends the build with one line and exit 5, naming what is
// wrong; an exhausted framework heap gives no instance, or a failed emission that keeps
// nothing; counting takes nothing from the framework heap.

#include "eqxcore/heap.h"
#include "flash/eflash_fixture.h"

namespace eflashtest {
namespace {

TEST(EflashFailures, AChemistryThatCannotServeEndsTheBuild) {
    const struct {
        std::string line;
        std::string says;
    } cases[] = {
        // no chemistry: an empty name, or one that names none
        {"--components WATER", "ZQ_PROPS_EFLASH: CHEMISTRYNAME is empty; the electrolyte flash has no chemistry"},
        {"--components WATER --option CHEMISTRYNAME=NOPE",
         "ZQ_PROPS_EFLASH: CHEMISTRYNAME \"NOPE\" names no CHEMISTRY structure"},
        // a chemistry whose component list is not the flash's, in names or order: a flash
        // component it lacks, one more of its own, or the same components in another order
        // (the routines would pair its component types with the wrong fractions)
        {kSalt + " --value ComponentList=WATER,NA+,CL-,NACL,METHANOL",
         "ZQ_PROPS_EFLASH: the chemistry \"ELEC\" lists the components {WATER, NA+, CL-, NACL}, not the flash's "
         "{WATER, NA+, CL-, NACL, METHANOL}"},
        {kEmpty + " --value ELEC.ComponentList=WATER",
         "the chemistry \"ELEC\" lists the components {WATER}, not the flash's {WATER, METHANOL}"},
        {kSalt + " --value ELEC.ComponentList=WATER,NA+,CL-,NACL,METHANOL",
         "the chemistry \"ELEC\" lists the components {WATER, NA+, CL-, NACL, METHANOL}, not the flash's "
         "{WATER, NA+, CL-, NACL}"},
        {kSalt + " --value ELEC.ComponentList=NACL,CL-,NA+,WATER",
         "the chemistry \"ELEC\" lists the components {NACL, CL-, NA+, WATER}, not the flash's "
         "{WATER, NA+, CL-, NACL}"},
        // a salt whose salt reaction is none of the chemistry's
        {kSalt + " --value ELEC.CSALT(NACL)=0",
         "salt component NACL names salt reaction 0 (CSALT), which is not a salt reaction of the chemistry"},
        // a salt reaction outside the chemistry's salt reactions
        {kSalt + " --value ELEC.NSRXN= --option ELEC.CTYPE(NACL)=VLE",
         "reaction 1 of type Salt is not a salt reaction of the chemistry \"ELEC\" (NSRXN), so it has no salt "
         "slack SFACTOR(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const HostRun r = host("dump PROPS_EFLASH " + c.line);
        EXPECT_EQ(r.code, eqxhost::ExitBuild);
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_NE(r.out.find("instance <block> : ZQ_PROPS_EFLASH"), std::string::npos);  // the dump still shows
    }
}

// A chemistry whose list is the flash's in other letter cases serves it: the names are the
// same, and every look-up ignores case.
TEST(EflashFailures, AChemistryListInOtherLetterCasesServes) {
    const HostRun exact = host("eval PROPS_EFLASH " + kSalt + " --json");
    ASSERT_EQ(exact.code, 0) << exact.error;
    const HostRun other = host("eval PROPS_EFLASH " + kSalt + " --value ELEC.ComponentList=water,Na+,cl-,NaCl --json");
    ASSERT_EQ(other.code, 0) << other.error;
    const auto residuals = [](const HostRun& r) { return nlohmann::ordered_json::parse(r.out)["residuals"]; };
    EXPECT_EQ(residuals(other), residuals(exact));
}

// Without a chemistry nothing is sized by it and no statement reads it.
TEST_F(EflashTest, NoChemistryLeavesItsArraysEmpty) {
    EXPECT_LT(run("--components WATER,METHANOL --option CHEMISTRYNAME=NOPE"), 0);
    EXPECT_TRUE(flash->W.elements().empty());
    EXPECT_TRUE(flash->EXT.elements().empty());
    EXPECT_TRUE(flash->NRXN.contents().empty());
    EXPECT_STREQ(flash->METHOD.v(), "");
    EXPECT_EQ(frame::find(flash->X, "WATER")->Real(), 0.5);
    EXPECT_TRUE(flash->equations().empty());
    EXPECT_EQ(messages(),
              "structure reference CHEM names no structure of its type: \"NOPE\"\n"
              "ZQ_PROPS_EFLASH: CHEMISTRYNAME \"NOPE\" names no CHEMISTRY structure; the electrolyte flash has no "
              "chemistry\n"
              "equation count of ZQ_PROPS_EFLASH failed with -3\n");
}

TEST(EflashFailures, FactoriesGiveNothingWhenTheHeapIsEmpty) {
    eqx::Flowsheet::current().reset();
    const auto live = eqx::heapStats().liveBlocks;
    for (ZQ_Container* (*factory)() : {&CHEMISTRYFactory, &PROPS_EFLASHFactory}) {
        eqx::failNthAllocation(1);
        EXPECT_EQ(factory(), nullptr);
        eqx::failNthAllocation(0);
        EXPECT_EQ(eqx::heapStats().liveBlocks, live);
    }
}

// Whichever heap block an emission needs is refused, it either completes or returns a
// negative result, and it keeps nothing it made.
TEST_F(EflashTest, ExhaustedHeapStopsEmission) {
    ASSERT_EQ(run(kSalt + " --option ENTROPYCALCULATION=Yes"), 0) << messages();
    const int expected = instance().emitResult;
    std::vector<long long> rows(4096), cols(4096);
    auto emit = [&] {
        ZQ_ModelType::m_stLastGroup = kBase;
        EXPECT_EQ(flash->SetUpEquations(), expected);
        flash->clearEquations();
        long long* r = rows.data();
        long long* c = cols.data();
        flash->setPatternWindow(r, r + rows.size(), 0);
        return flash->JacPattern(r, c, nullptr);
    };
    const auto before = eqx::heapStats().allocations;
    ASSERT_EQ(emit(), expected);
    const auto needed = eqx::heapStats().allocations - before;
    flash->clearEquations();
    int failures = 0;
    for (long long refused = 1; refused <= needed; ++refused) {
        const auto live = eqx::heapStats().liveBlocks;
        eqx::failNthAllocation(refused);
        const int result = emit();
        eqx::failNthAllocation(0);
        EXPECT_TRUE(result < 0 || (result == expected && flash->equations().size() == static_cast<std::size_t>(expected)))
            << "refused allocation " << refused << " gave " << result;
        failures += result < 0 ? 1 : 0;
        flash->clearEquations();
        EXPECT_EQ(eqx::heapStats().liveBlocks, live) << "refused allocation " << refused;
    }
    EXPECT_GT(failures, 0);
}

// Procedure objects of the counting pass live on the stack.
TEST_F(EflashTest, CountingTakesNothingFromTheFrameworkHeap) {
    for (const std::string& line : {kSalt + " --option ENTROPYCALCULATION=Yes", kTwo + " --option EFFTYPE=Murphree"}) {
        ASSERT_EQ(run(line), 0) << messages();
        ZQ_ModelType::m_stLastGroup = kBase;
        const auto before = eqx::heapStats().allocations;
        EXPECT_GT(flash->SetUpEquations(), 0);
        EXPECT_EQ(eqx::heapStats().allocations, before);
    }
}

}  // namespace
}  // namespace eflashtest
