// One row of a two-index array, found by position while the array is in step with its index
// sets and by keys otherwise, and bound as a procedure argument in the order of a set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvex/corvex.h"
#include "eqxcore/flowsheet.h"
#include "frame/binder.h"

namespace {

// Records the elements of each array argument.
struct Recorder : ZQ_DynamicProcExtensions {
    // One entry per argument, in call order: a scalar variable gives a one-element entry, other
    // scalar kinds an empty one, and an array argument starts empty and is filled through
    // AddElement.
    std::vector<std::vector<ZQ_VarParam*>> arguments;
    std::vector<int> sizes;
    void BeginArrayArgument() override { arguments.emplace_back(); }
    void AddArgument(ZQ_VarParam* v) override { arguments.push_back({v}); }
    void AddArgument(double) override { arguments.emplace_back(); }
    void AddArgument(ZQ_IntegerSetIter&) override { arguments.emplace_back(); }
    void AddArgument(int) override { arguments.emplace_back(); }
    void AddArgument(ZQ_StringSetIter&) override { arguments.emplace_back(); }
    void AddArgument(const char*) override { arguments.emplace_back(); }
    void EndConstruction() override {}
    long long CountEquations(ZQ_StructureTypeEx*, int, int&) override { return 0; }
    long long CountEquations(ZQ_ModelTypeEx*, int, int&) override { return 0; }
    void CreateEquations(int, int, long long*&, long long*&, int&, ZQ_StructureTypeEx*, const char*, int) override {}
    void CreateEquations(int, int, long long*&, long long*&, int&, ZQ_ModelTypeEx*, const char*, int) override {}
    // Each array argument's declared size, in call order, to compare with the elements that
    // followed.
    void SetDimension(int n) override { sizes.push_back(n); }
    // Appends to the latest entry, so BeginArrayArgument must run before the first element.
    void AddElement(ZQ_VarParam* v) override { arguments.back().push_back(v); }
};

TEST(RowLookup, ByPositionInStepAndByKeysOtherwise) {
    eqx::Flowsheet::current().reset();
    ZQ_INTEGERSET rows;
    ZQ_STRINGSET columns(true);
    ASSERT_EQ(rows.AssignUser(SUValue("3,1")), 0);
    ASSERT_EQ(columns.AssignUser(SUValue("A,B,C")), 0);
    ZQ_ARRAY_IS<ZQ_REALPARAMETER> w;
    w.SetDim(rows, columns);
    w.sync();
    const ZQ_SetValue order = ZQ_StrSetValue("C\"A\"B\"");  // not the array's own order
    // Each row is checked with the array's own column set, where position can serve, and with
    // C,A,B, where the look-up must go by key yet give the same element.
    for (const char* r : {"1", "3"})
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(frame::at(w, r, columns.contents(), k), w.FindElement2(r, columns.contents().item(k)));
            EXPECT_EQ(frame::at(w, r, order, k), w.FindElement2(r, order.item(k)));
        }
    EXPECT_EQ(frame::at(w, 2, columns.contents(), 0), nullptr);

    Recorder rec;
    frame::Binder b{rec};
    // Row 1 bound in the order C,A,B gives one array argument of size 3 whose elements follow that
    // order, not the array's.
    b.row(w, 1, order);
    EXPECT_FALSE(b.missing);
    ASSERT_EQ(rec.arguments.size(), 1u);
    EXPECT_EQ(rec.sizes, std::vector<int>{3});
    EXPECT_EQ(rec.arguments[0], (std::vector<ZQ_VarParam*>{w.Find(1, "C"), w.Find(1, "A"), w.Find(1, "B")}));
    // Row 2 is not in the row set, so the binder flags missing instead.
    b.row(w, 2, order);
    EXPECT_TRUE(b.missing);
}

}  // namespace
