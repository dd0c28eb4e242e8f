// A structure reference that names no structure of its type says so once per build, however
// often it is dereferenced in it; a name of a structure of another type counts as none.

#include <gtest/gtest.h>

#include "eqxcore/flowsheet.h"
#include "flash/chemistry.h"
#include "support/fixture.h"

namespace {

TEST(StructureReference, AnUnknownNameIsReportedOncePerBuild) {
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    ZQ_GLOBALSTRUCTUREREFNAME<ZQ_CHEMISTRY> ref;
    ref.AddProperty(nullptr, "CHEM", nullptr, 0, false);
    ASSERT_EQ(ref.AssignUser(SUValue("NOPE")), 0);
    const std::string said = "structure reference CHEM names no structure of its type: \"NOPE\"";

    for (int k = 0; k < 3; ++k) EXPECT_EQ(ref.Dereference(), nullptr);
    EXPECT_EQ(fs.messages(), std::vector<std::string>{said});
    fs.reset();  // the messages go, the build stays
    EXPECT_EQ(ref.Dereference(), nullptr);
    EXPECT_TRUE(fs.messages().empty());
    fs.beginBuild();
    EXPECT_EQ(ref.Dereference(), nullptr);
    EXPECT_EQ(fs.messages(), std::vector<std::string>{said});

    // another name in the same build is news; a structure of another type is no chemistry
    FX_CFG other(true, nullptr);
    fs.registerStructure("OTHER", &other);
    ASSERT_EQ(ref.AssignUser(SUValue("OTHER")), 0);
    EXPECT_EQ(ref.Dereference(), nullptr);
    EXPECT_EQ(fs.messages().size(), 2u);
    ZQ_CHEMISTRY chem(true, nullptr);
    fs.registerStructure("OTHER", &chem);
    EXPECT_EQ(ref.Dereference(), &chem);
    EXPECT_EQ(chem.v(), &ref);  // reached through it
    fs.reset();
}

}  // namespace
