// Counting and emission of the electrolyte flash agree for every combination of its options
// on every test chemistry: the same equations in the same groups, as many as a hand count
// of the statements gives, and as many pattern entries as counted non-zeros.

#include <vector>

#include "flash/eflash_fixture.h"

namespace eflashtest {
namespace {

// The command line of one test chemistry and the counts that expectedCount reads from it; name
// also labels the instantiated test.
struct Chemistry {
    const char* name;
    std::string line;
    int components;
    int salts;      // local salt reactions
    int saltComp;   // salts consumed by a local salt reaction
    int reactions;  // reaction equations and calls with the electrolyte reactions on
};

// gtest calls this PrintTo to print a parameter, so a failure shows the chemistry's name rather
// than the struct's raw bytes.
void PrintTo(const Chemistry& c, std::ostream* os) { *os << c.name; }

// Built once, on the first call. "two_off" turns the chemistry and reaction 2 off but expects the
// same counts as "two", so the statement count must not depend on STATUS or RXN_STATUS.
const std::vector<Chemistry>& chemistries() {
    static const std::vector<Chemistry> c{
        {"empty", kEmpty, 2, 0, 0, 0},
        {"salt", kSalt, 4, 1, 1, 1},
        {"coefficients", kCoefficients, 4, 0, 0, 1},
        {"dissolving", kDissolving, 4, 0, 0, 1},
        {"two", kTwo, 6, 1, 1, 2},
        {"two_off", kTwo + " --option ELEC.STATUS=Off --option ELEC.RXN_STATUS(2)=Off", 6, 1, 1, 2},
    };
    return c;
}

struct Options {
    const char* phases;
    const char* basis;
    bool entropy, balances, reactions, murphree, approximate;
};

// The statements the options and the chemistry select, counted by hand.
int expectedCount(const Chemistry& c, const Options& o) {
    // e adds one entropy statement to each phase block that counts it.
    const int n = c.components, s = c.salts, e = o.entropy ? 1 : 0;
    const std::string phases = o.phases;
    const bool vl = phases == "Vapor-Liquid";
    // The balances add 1 + n + 1 statements, and one statement is always there. For example,
    // "empty" (n = 2) as Vapor-Only with no balances or entropy gives 1 + 3 = 4.
    int count = (o.balances ? 1 + n + 1 : 0) + 1;
    if (phases == "Vapor-Only") return count + 3 + e;
    if (vl || phases == "Liquid-Only") count += 2 + e + n;
    // Trace for "salt" (n = 4, s = 1) as Vapor-Liquid with Equation, reactions on and the rest
    // off: 1, then 7, 16, 20, 23, 25, 33, 43 and finally 49.
    count += 5 + e + n;                                 // liquid+salt mixture
    count += 4 + e;                                     // liquid
    if (vl) count += 3 + e;                             // vapour
    // The Equation basis adds one statement beyond the s salt factors that every basis has.
    count += std::string(o.basis) == "Equation" ? 1 + s : s;  // salt factors
    count += s * n + s * (4 + e);                       // salt compositions and properties
    if (vl) count += 6 + n;                             // split, flash, equilibrium
    // With reactions on, each reaction adds one statement on top of the n per-component
    // statements.
    count += c.saltComp + (o.reactions ? c.reactions + n : n);
    return count;
}

// Group offsets in emission order, each run of equal groups once.
std::vector<int> runs(const std::vector<int>& groups) {
    // Collapses consecutive repeats, so {3,3,4,3} becomes {3,4,3}. Two passes can then be compared
    // by the order of their groups, not by how many equations each group holds.
    std::vector<int> out;
    for (int g : groups)
        if (out.empty() || out.back() != g) out.push_back(g);
    return out;
}

class EflashAgreement : public EflashTest, public ::testing::WithParamInterface<Chemistry> {};

// run() builds the instance once. Each option combination is then assigned to the flash and the
// build is repeated.
TEST_P(EflashAgreement, CountingAndEmissionGiveTheSameEquations) {
    const Chemistry& c = GetParam();
    ASSERT_EQ(run(c.line), 0) << messages();
    int combinations = 0;
    // 5 phase sets × 3 bases × 2^5 switches gives the 480 combinations checked at the end.
    for (const char* phases : {"Vapor-Liquid", "Liquid-Only", "Vapor-Only", "Solid-Only", "vapor-liquid-liquid"})
        for (const char* basis : {"Equation", "SmoothEquation", "ProcedurePH"})
            for (bool entropy : {false, true})
                for (bool balances : {false, true})
                    for (bool reactions : {false, true})
                        for (bool murphree : {false, true})
                            for (bool approximate : {false, true}) {
                                const Options o{phases, basis, entropy, balances, reactions, murphree, approximate};
                                auto yes = [](bool b) { return SUValue(b ? "Yes" : "No"); };
                                flash->VALIDPHASES.AssignUser(SUValue(phases));
                                flash->FLASHBASIS.AssignUser(SUValue(basis));
                                flash->ENTROPYCALCULATION.AssignUser(yes(entropy));
                                // Both balances follow one switch, which is why expectedCount has
                                // a single balances term.
                                flash->MATERIALBALANCE.AssignUser(yes(balances));
                                flash->ENERGYBALANCE.AssignUser(yes(balances));
                                flash->TCRXNS.AssignUser(yes(reactions));
                                flash->EFFTYPE.AssignUser(SUValue(murphree ? "Murphree" : "Vaporization"));
                                flash->APPROXSOLIDDEN.AssignUser(yes(approximate));
                                const std::string what = std::string(phases) + " " + basis + (entropy ? " entropy" : "") +
                                                         (balances ? " balances" : "") + (reactions ? " reactions" : "") +
                                                         (murphree ? " Murphree" : "") + (approximate ? " approximate" : "");
                                ASSERT_EQ(build.run(), 0) << what << "\n" << messages();
                                // A rebuild that succeeds but leaves any framework message still
                                // fails the combination.
                                ASSERT_TRUE(eqx::Flowsheet::current().messages().empty()) << what << "\n" << messages();
                                const eqx::Instance& in = instance();
                                // The hand count, the counting pass, emission and the flash's own
                                // count must all agree.
                                EXPECT_EQ(in.countResult, expectedCount(c, o)) << what;
                                EXPECT_EQ(in.emitResult, in.countResult) << what;
                                EXPECT_EQ(flash->ownEquationCount(), in.countResult) << what;
                                std::vector<int> emitted;
                                // Groups are made relative to kBase on both sides before their
                                // runs are compared.
                                for (const auto& slot : flash->equations()) emitted.push_back(slot.then.group - kBase);
                                std::vector<int> counted;
                                for (int g : flash->tally().groups) counted.push_back(g - kBase);
                                EXPECT_EQ(runs(counted), runs(emitted)) << what;
                                // Each pattern entry written must come either from a tallied
                                // non-zero call or from the flash's own non-zeros.
                                EXPECT_EQ(flash->patternEntriesWritten(), flash->tally().nonZeroCalls + flash->m_nNonZeros)
                                    << what;
                                EXPECT_EQ(flash->ownPatternCount(), flash->patternEntriesWritten()) << what;
                                ++combinations;
                            }
    EXPECT_EQ(combinations, 5 * 3 * 32);
}

// The chemistry's name becomes the test's suffix, so it must be a valid gtest name; this is why
// "two_off" uses an underscore.
INSTANTIATE_TEST_SUITE_P(Chemistries, EflashAgreement, ::testing::ValuesIn(chemistries()),
                         [](const ::testing::TestParamInfo<Chemistry>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eflashtest
