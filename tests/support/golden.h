#pragma once
// Golden files: a test's text output held against a file under tests/golden/, so that an
// equation system reads as a diff and not as C++ strings. Run the tests with
// VESSMOD_UPDATE_GOLDEN=1 in the environment to write the files afresh from what the code
// produces now (then review the diff before committing it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace golden {

inline bool updating() {
    const char* v = std::getenv("VESSMOD_UPDATE_GOLDEN");
    return v && *v && std::string(v) != "0";
}

inline std::filesystem::path pathOf(const std::string& name) {
    return std::filesystem::path(VESSMOD_SOURCE_DIR) / "tests" / "golden" / name;
}

// Compares `actual` with the golden file `name` (relative to tests/golden); with the update
// switch on, writes the file instead. A mismatch names the first line that differs.
inline void expectMatches(const std::string& name, const std::string& actual) {
    const std::filesystem::path file = pathOf(name);
    if (updating()) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << actual;
        ASSERT_TRUE(out.good()) << "cannot write " << file;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden file " << file << " (run with VESSMOD_UPDATE_GOLDEN=1 to create it)";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string expected = ss.str();
    if (expected == actual) return;
    std::istringstream e(expected), a(actual);
    std::string le, la;
    int line = 0;
    while (true) {
        ++line;
        const bool moreE = static_cast<bool>(std::getline(e, le));
        const bool moreA = static_cast<bool>(std::getline(a, la));
        if (!moreE && !moreA) break;
        if (!moreE || !moreA || le != la) {
            ADD_FAILURE() << name << " differs at line " << line << "\n  golden: " << (moreE ? le : "<end>")
                          << "\n  actual: " << (moreA ? la : "<end>");
            return;
        }
    }
    ADD_FAILURE() << name << " differs (line endings)";
}

}  // namespace golden
