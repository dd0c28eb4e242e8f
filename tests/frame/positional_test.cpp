// Positional look-ups of array elements: while an array is in step with the sets a walk runs
// over, its elements are found by position (so walks stay linear); otherwise by key, with the
// same result.

#include <gtest/gtest.h>

#include "corvex/corvex.h"
#include "eqxcore/flowsheet.h"
#include "frame/expressions.h"

namespace {

template <class S>
void fill(S& set, const ZQ_SetValue& items) {
    ZQ_Value v(items, 0u);
    set.Assign(&v);
}

TEST(PositionalLookUp, TwoIndexArraysAndIndexRangesFindTheSameElementsInOrAfterStep) {
    eqx::Flowsheet::current().reset();
    ZQ_STRINGSET components(true);
    ZQ_INTEGERSET reactions;
    fill(components, ZQ_StrSetValue("A\"B\"C\""));
    fill(reactions, ZQ_IntSetValue(1, 2));
    ZQ_ARRAY_SI<ZQ_REALVARIABLE> coef;
    coef.SetDim(components, reactions);
    coef.sync();
    ASSERT_EQ(coef.elements().size(), 6u);

    const ZQ_SetValue& c = components.contents();
    const ZQ_SetValue& r = reactions.contents();
    for (int j = 0; j < r.SetSize(); ++j)
        for (int i = 0; i < c.SetSize(); ++i) {
            auto* e = frame::at(coef, c, i, r, j);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e, coef.Find(c.item(i).c_str(), j + 1));
            EXPECT_EQ(e->key(), c.item(i) + "," + r.item(j));
        }
    // other sets than the array's own: found by key, or not at all
    const ZQ_SetValue reversed = ZQ_StrSetValue("C\"B\"A\"");
    const ZQ_SetValue prefixes = ZQ_StrSetValue("A,\"AB\"");  // keys that only begin like an element's
    const ZQ_SetValue second = ZQ_IntSetValue(2, 3);
    EXPECT_EQ(frame::at(coef, reversed, 0, r, 0), coef.Find("C", 1));
    EXPECT_EQ(frame::at(coef, reversed, 2, second, 0), coef.Find("A", 2));
    EXPECT_EQ(frame::at(coef, reversed, 2, second, 1), nullptr);
    EXPECT_EQ(frame::at(coef, prefixes, 0, r, 0), nullptr);
    EXPECT_EQ(frame::at(coef, prefixes, 1, r, 0), nullptr);

    ZQ_INTEGERSET sizes;
    fill(sizes, ZQ_IntSetValue(1, 3));
    ZQ_ARRAY_I<ZQ_REALVARIABLE> data;
    data.SetDim(sizes);
    data.sync();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(frame::atIndex(data, i), data.Find(i));
    EXPECT_EQ(frame::atIndex(data, 0), nullptr);
    EXPECT_EQ(frame::atIndex(data, 4), nullptr);
    fill(sizes, ZQ_IntSetValue("3\"1\""));  // out of step until synchronised: by key meanwhile
    data.sync();
    EXPECT_EQ(frame::atIndex(data, 1), data.Find(1));
    EXPECT_EQ(frame::atIndex(data, 3), data.Find(3));
    EXPECT_EQ(frame::atIndex(data, 2), nullptr);
}

}  // namespace
