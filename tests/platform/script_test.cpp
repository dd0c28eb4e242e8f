/*
 * Checks ZQ_Script::Script lookups in a static table whose entries index into a null-separated
 * line list. Names match ignoring case, the lines of a body are joined, and an unknown name gives
 * null.
 */
#include <gtest/gtest.h>

#include "eqxcore/script.h"

namespace {

const char* const kLines[] = {
    "PreCheck", "line one\n", "line two\n", nullptr,
    "Corvex.eqxpak", nullptr,
    "TEMPERATURE 12345", "abc", "def", nullptr,
};

const ZQ_Script kTable[] = {
    ZQ_Script(kLines, 0, 3),
    ZQ_Script(kLines, 4, -1),
    ZQ_Script(kLines, 6, 2),
    ZQ_Script(kLines, -1, 0),
};

TEST(Script, LooksEntriesUpByNameIgnoringCase) {
    EXPECT_EQ(std::u16string(ZQ_Script::Script(kTable, u"precheck", 0)), u"line one\nline two\n");
    EXPECT_EQ(std::u16string(ZQ_Script::Script(kTable, u"Corvex.eqxpak", 0)), u"Corvex.eqxpak");
    EXPECT_EQ(std::u16string(ZQ_Script::Script(kTable, u"TEMPERATURE", 0)), u"abcdef");
    // Looking up "TEMPERATURE" finds this entry, but its full first text does not, so only the
    // leading word is matched as the name.
    EXPECT_EQ(ZQ_Script::Script(kTable, u"TEMPERATURE 12345", 0), nullptr);
    EXPECT_EQ(ZQ_Script::Script(kTable, u"Missing", 0), nullptr);
    // The text is built once and served from the cache afterwards.
    EXPECT_EQ(ZQ_Script::Script(kTable, u"PreCheck", 0), ZQ_Script::Script(kTable, u"PRECHECK", 1));
}

}  // namespace
