// Sets and arrays of thousands of items are searched through an index instead of item by item:
// they must answer exactly as small ones do, through every change the index has to follow.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvex/corvex.h"
#include "eqxcore/flowsheet.h"

namespace {

// The items first, then enough others that the set is searched through its index.
ZQ_SetValue withFiller(const std::vector<std::string>& items, bool large) {
    ZQ_SetValue s = ZQ_StrSetValue(nullptr);
    for (const std::string& i : items) s.addText(i);
    if (large)
        for (int k = 0; k < 200; ++k) s.addText("FILLER" + std::to_string(k));
    return s;
}

// A large set is indexed once it has been searched often enough: searched that often, the
// checks that follow go through its index.
const ZQ_SetValue& searched(const ZQ_SetValue& s) {
    for (int k = 0; k < 100; ++k) s.contains("NOSUCHITEM");
    return s;
}

std::string firstMatch(const ZQ_SetValue& s, const std::string& text) {
    const std::string* first = nullptr;
    return s.matchesCI(text, &first) > 0 ? *first : "(none)";
}

TEST(LargeSets, AnswerAsSmallOnesDo) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        ZQ_SetValue s = withFiller({"Feed", "FEED", "F3", "f4"}, large);
        searched(s);
        EXPECT_TRUE(s.contains("Feed"));
        EXPECT_FALSE(s.contains("feed"));
        EXPECT_TRUE(s.containsCI("feed"));
        EXPECT_EQ(s.matchesCI("feed"), 2);
        EXPECT_EQ(firstMatch(s, "feed"), "Feed");
        EXPECT_EQ(s.matchesCI("F4"), 1);
        EXPECT_EQ(firstMatch(s, "F4"), "f4");
        EXPECT_EQ(s.matchesCI("F5"), 0);
        // Items added after a search are found; an item already held is not added again.
        s.addText("f5");
        s.addText("f5");
        s.addText("F3");
        EXPECT_TRUE(s.contains("f5"));
        EXPECT_EQ(firstMatch(s, "F5"), "f5");
        EXPECT_EQ(s.SetSize(), large ? 205 : 5);
        s += withFiller({"G1", "Feed"}, false);
        EXPECT_TRUE(s.contains("G1"));
        EXPECT_EQ(s.SetSize(), large ? 206 : 6);
        // A copy answers for itself: what is added to it is not in the original.
        ZQ_SetValue copy = s;
        searched(copy).contains("G1");
        copy.addText("ONLYCOPY");
        EXPECT_TRUE(copy.contains("ONLYCOPY"));
        EXPECT_FALSE(s.contains("ONLYCOPY"));
        // Items taken away are gone, and the rest keep their order.
        s -= "Feed";
        EXPECT_FALSE(searched(s).contains("Feed"));
        EXPECT_EQ(firstMatch(s, "feed"), "FEED");
        s -= withFiller({"FEED"}, false);
        EXPECT_FALSE(searched(s).containsCI("feed"));
        s *= withFiller({"f4", "f5", "G1"}, false);
        EXPECT_EQ(s.items(), (std::vector<std::string>{"f4", "f5", "G1"}));
        EXPECT_FALSE(s.contains("F3"));
        // With itself: a union and an intersection keep it, a difference empties it.
        ZQ_SetValue self = withFiller({"A"}, large);
        searched(self);
        const int size = self.SetSize();
        self += self;
        self *= self;
        EXPECT_EQ(self.SetSize(), size);
        self -= self;
        EXPECT_TRUE(self.empty());
        s.clear();
        EXPECT_FALSE(s.contains("f4"));
        EXPECT_TRUE(withFiller({"B"}, large) == withFiller({"B"}, large));
    }
}

// An array over a large set finds its elements by key as over a small one: the key itself,
// else its one match ignoring case, never one of two that differ only in case; two indices
// are parted at any comma of the key.
struct Holder : ZQ_GENERICMODEL {
    Holder() : ZQ_GENERICMODEL(false, nullptr) {}
    void registerMembers() {
        Construct();
        S.AddProperty(this, "S", nullptr, 0, false);
        N.AddProperty(this, "N", nullptr, 0, false);
        A.AddProperty(this, "A", nullptr, 0, false);
        B.AddProperty(this, "B", nullptr, 0, false);
        A.SetDim(S);
        B.SetDim(S, N);
    }
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model LARGEHOLDER\tV12"; }
    ZQ_STRINGSET S;
    ZQ_STRINGSET N;
    ZQ_ARRAY_S<ZQ_REALVARIABLE> A;
    ZQ_ARRAY_SS<ZQ_REALVARIABLE> B;
};

TEST(LargeSets, ArraysFindTheirElementsAsOverSmallSets) {
    eqx::Flowsheet::current().reset();
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        Holder h;
        h.registerMembers();
        ASSERT_EQ(h.S.AssignUser(SUValue(withFiller({"Feed", "FEED", "F3", "a,b"}, large))), 0);
        ASSERT_EQ(h.N.AssignUser(SUValue(withFiller({"x", "b,c"}, false))), 0);
        // Elements are made as they are first asked for, and again found after a sync.
        for (const bool synced : {false, true}) {
            SCOPED_TRACE(synced ? "synced" : "made on demand");
            if (synced) {
                h.A.sync();
                h.B.sync();
            }
            // Searched often enough that the large array and its sets are indexed.
            for (int k = 0; k < 100; ++k) {
                h.A.findKey("NOSUCHKEY");
                h.B.findKey("NOSUCHKEY,x");
            }
            ZQ_Containable* feed = h.A.findKey("Feed");
            ASSERT_NE(feed, nullptr);
            EXPECT_EQ(h.A.findKey("Feed"), feed);
            EXPECT_NE(h.A.findKey("FEED"), feed);
            EXPECT_EQ(h.A.findKey("f3"), h.A.findKey("F3"));
            EXPECT_NE(h.A.findKey("F3"), nullptr);
            EXPECT_EQ(h.A.findKey("feed"), nullptr);
            EXPECT_EQ(h.A.findKey("F9"), nullptr);
            EXPECT_EQ(h.B.findKey("F3,x"), h.B.findKey("f3,X"));
            EXPECT_NE(h.B.findKey("F3,x"), nullptr);
            // "a,b,c" parts into no two items, neither ("a", "b,c") nor ("a,b", "c").
            EXPECT_EQ(h.B.findKey("a,b,c"), nullptr);
            EXPECT_NE(h.B.findKey("a,b,b,c"), nullptr);
            EXPECT_EQ(h.B.findKey("A,B,B,C"), h.B.findKey("a,b,b,c"));
            EXPECT_EQ(h.B.findKey("feed,x"), nullptr);
        }
        // An element whose key has left its set is not found, though the array still holds it.
        ASSERT_EQ(h.S.AssignUser(SUValue(withFiller({"FEED", "F3"}, large))), 0);
        EXPECT_EQ(h.A.findKey("Feed"), nullptr);
        EXPECT_EQ(h.A.findKey("feed"), h.A.findKey("FEED"));
        EXPECT_NE(h.A.findKey("feed"), nullptr);
    }
    eqx::Flowsheet::current().reset();
}

}  // namespace
