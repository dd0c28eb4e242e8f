/*
 * Checks the framework's value types: list text parsed into string and integer sets, integer
 * ranges at the ends of the int range, set algebra, case-insensitive comparison, SUValue
 * conversions and the set iterator. List text ends each item with a double quote, and a leading
 * colon marks an item as the upper end of a range, so "1\":3\"" gives 1, 2 and 3. Refused or
 * malformed items leave messages on the current flowsheet, so tests that count messages reset it
 * first.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "eqxcore/flowsheet.h"
#include "eqxcore/value.h"

namespace {

// Wraps items() so expectations compare whole ordered vectors.
std::vector<std::string> items(const ZQ_SetValue& s) { return s.items(); }

TEST(ListText, ParsesItemsRangesAndEmptyItems) {
    struct Case {
        const char* text;
        bool integer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"No\"Yes\"", false, {"No", "Yes"}},
        {"\"", false, {""}},
        {nullptr, false, {}},
        {"\"Liquid\"Vapor\"", false, {"", "Liquid", "Vapor"}},
        {"1\"", true, {"1"}},
        {"1\":3\"", true, {"1", "2", "3"}},
        {"2\"5\":7\"", true, {"2", "5", "6", "7"}},
        {"A\"A\"B", false, {"A", "B"}},  // duplicates dropped, trailing item accepted
    };
    // Each text is parsed as an integer or a string list. The value type always carries the set
    // flag plus the element kind, even for the null text that yields no items.
    for (const auto& c : cases) {
        ZQ_SetValue s = c.integer ? ZQ_SetValue(ZQ_IntSetValue(c.text)) : ZQ_SetValue(ZQ_StrSetValue(c.text));
        EXPECT_EQ(items(s), c.expected) << (c.text ? c.text : "(null)");
        EXPECT_EQ(s.ValueType(), ZQ_VK_SET | (c.integer ? ZQ_VK_INTEGER : ZQ_VK_TEXT));
    }
    // A range whose upper end is below its lower end is empty rather than reversed.
    EXPECT_EQ(ZQ_IntSetValue(1, 0).SetSize(), 0);
    EXPECT_EQ(items(ZQ_IntSetValue(1, 3)), (std::vector<std::string>{"1", "2", "3"}));
}

// A range is built without testing each new number against the others, and its counter
// never passes the last number, even at the ends of the int range.
TEST(IntegerRange, ReachesTheEndsOfTheIntRangeWithoutOverflow) {
    EXPECT_EQ(items(ZQ_IntSetValue(INT32_MAX - 2, INT32_MAX)),
              (std::vector<std::string>{"2147483645", "2147483646", "2147483647"}));
    EXPECT_EQ(items(ZQ_IntSetValue(INT32_MAX, INT32_MAX)), (std::vector<std::string>{"2147483647"}));
    EXPECT_EQ(items(ZQ_IntSetValue(INT32_MIN, INT32_MIN + 1)), (std::vector<std::string>{"-2147483648", "-2147483647"}));
    // The same holds at the extremes: INT32_MAX down to INT32_MIN is empty.
    EXPECT_EQ(ZQ_IntSetValue(INT32_MAX, INT32_MIN).SetSize(), 0);
    // From -5 to 99994 inclusive: 99994 - (-5) + 1 = 100000 items, the last at index 99999.
    const ZQ_IntSetValue many(-5, 99994);
    ASSERT_EQ(many.SetSize(), 100000);
    EXPECT_EQ(many.item(0), "-5");
    EXPECT_EQ(many.item(99999), "99994");
}

// A list's ranges may repeat earlier items, each held once; a range no set can hold is refused
// whole, at once, instead of being counted out.
TEST(ListText, RangesRepeatingItemsOrTooLongToHold) {
    eqx::Flowsheet::current().reset();
    // The range 1..6 repeats 5 and a later 3 repeats again. Each item is kept once, at its first
    // position: 5, 1, 2, 3, 4, 6.
    EXPECT_EQ(items(ZQ_IntSetValue("5\"1\":6\"3\"")), (std::vector<std::string>{"5", "1", "2", "3", "4", "6"}));
    EXPECT_TRUE(eqx::Flowsheet::current().messages().empty());
    // Items beyond the int range are kept when the range holds few of them.
    EXPECT_EQ(items(ZQ_IntSetValue("9223372036854775806\":9223372036854775807\"")),
              (std::vector<std::string>{"9223372036854775806", "9223372036854775807"}));
    // A range of about 2^63 items is refused whole, and the rest of the list still parses: only 1
    // and 2 remain.
    EXPECT_EQ(items(ZQ_IntSetValue("1\":9223372036854775807\"2\"")), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(items(ZQ_IntSetValue("-9223372036854775807\":2147483647\"")),
              (std::vector<std::string>{"-9223372036854775807"}));
    // Each of the two refused ranges leaves one message; the first names the size limit.
    ASSERT_EQ(eqx::Flowsheet::current().messages().size(), 2u);
    EXPECT_NE(eqx::Flowsheet::current().messages()[0].find("more items than a set can"), std::string::npos);
}

TEST(ListText, MalformedIntegerItemsAreSkippedAndReported) {
    eqx::Flowsheet::current().reset();
    // x is not an integer, so it is dropped and reported, and the items around it are kept.
    ZQ_IntSetValue s("1\"x\"3\"");
    EXPECT_EQ(items(s), (std::vector<std::string>{"1", "3"}));
    EXPECT_FALSE(eqx::Flowsheet::current().messages().empty());
}

TEST(SetAlgebra, KeepsLeftOrderAndHoldsEachElementOnce) {
    ZQ_StrSetValue a("C\"A\"B\"");
    ZQ_StrSetValue b("B\"D\"C\"");
    // Union keeps the left operand's order and appends the right operand's new items; intersection
    // keeps left order; subtracting a string removes that item.
    EXPECT_EQ(items(a + b), (std::vector<std::string>{"C", "A", "B", "D"}));
    EXPECT_EQ(items(a * b), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(items(a - "A"), (std::vector<std::string>{"C", "B"}));
    // Equality ignores order, and an empty set with no element kind equals an empty string set.
    EXPECT_TRUE(ZQ_StrSetValue("A\"B\"") == ZQ_StrSetValue("B\"A\""));
    EXPECT_TRUE(ZQ_SetValue(ZQ_VK_SET) == ZQ_StrSetValue(nullptr));
    // Element comparison in set algebra is exact; membership tests ignore case.
    EXPECT_EQ((ZQ_StrSetValue("a\"") * ZQ_StrSetValue("A\"")).SetSize(), 0);
    // >= on an SUValue holding a set tests membership.
    EXPECT_TRUE(SUValue(ZQ_SetValue(ZQ_StrSetValue("Liquid-FreeWater\"Liquid-Only\""))) >= "liquid-only");
    EXPECT_FALSE(SUValue(ZQ_SetValue(ZQ_StrSetValue("Liquid-Only\""))) >= "Vapor-Only");
}

TEST(SUValueTest, CompareIgnoresCaseAndTreatsNullAsEmpty) {
    EXPECT_EQ(SUValue::CompareCI("Rigorous", "RIGOROUS"), 0);
    EXPECT_NE(SUValue::CompareCI("Rigorous", "Local"), 0);
    EXPECT_EQ(SUValue::CompareCI(nullptr, ""), 0);
    EXPECT_EQ(SUValue(3).Real(), 3.0);
    // Conversion to integer drops the fraction: 2.9 gives 2.
    EXPECT_EQ(SUValue(2.9).Integer(), 2);
    EXPECT_EQ(SUValue(1e12).Integer(), INT32_MAX);  // saturates, never overflows
    EXPECT_EQ(SUValue(-1e12).Integer(), INT32_MIN);
    // integers kept in 64 bits saturate the same way instead of wrapping (2^32 + 3 is not 3)
    EXPECT_EQ(SUValue((1LL << 32) + 3).Integer(), INT32_MAX);
    EXPECT_EQ(SUValue(-(1LL << 32) - 3).Integer(), INT32_MIN);
    EXPECT_EQ(SUValue(-7LL).Integer(), -7);
    // A real has no text: String() gives an empty string, not a formatted number.
    EXPECT_STREQ(SUValue(1.5).String(), "");
    EXPECT_EQ(SUValue(ZQ_SPEC_FIXED).ValueType(), ZQ_VK_SPEC);
}

TEST(SetIter, FirstNextMovesToFirstElement) {
    ZQ_StrSetValue s("A\"B\"");
    ZQ_StringSetIter it(s);
    std::vector<std::string> seen;
    while (it.Next()) seen.emplace_back(it.v());
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(it.Elements(), 2);
    it.Reset();
    ASSERT_TRUE(it.Next());
    EXPECT_STREQ(it.String(), "A");
}

}  // namespace
