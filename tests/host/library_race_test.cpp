// A library file replaced while the host loads it: the file checked is the file loaded, and its
// exported names are read from that same file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "eqxhost/library.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Tally {
    int served = 0;   // the library checked, with its exported names
    int refused = 0;  // the cut copy, refused by the check
    int wrong = 0;    // anything else
    char firstWrong[200] = {};
};

// Loads `path` again and again for `span`, asking for a type in another letter case than the
// library spells it, so that the type is found through the exported names read from the file.
Tally loadRepeatedly(const std::string& path, std::chrono::milliseconds span) {
    Tally t;
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
        eqxhost::ModelLibrary library;
        std::string error, type = "nullblock";
        if (!library.open(path, error)) {
            if (error.find("the file is cut short") != std::string::npos) {
                ++t.refused;
                continue;
            }
        } else if (library.create(type, error) == nullptr && error == "NULLBLOCKFactory returned no block") {
            ++t.served;
            continue;
        }
        if (t.wrong++ == 0) std::snprintf(t.firstWrong, sizeof t.firstWrong, "%s", error.c_str());
    }
    return t;
}

// The path is replaced as installers and build tools do, by renaming a new name over it, or
// its symbolic link is swapped, between a complete copy of a small library and a copy cut to
// its first 1000 bytes (its headers promise segments that are not there). The loads run in a
// child process, so that a signal ends the child and not the test.
TEST(HostLibrary, AReplacedPathGivesTheLibraryCheckedOrARefusal) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("eqxhost_race_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(VESSMOD_BIN_DIR) / "libhostbadtypes.so", dir / "good.so");
    {
        std::ifstream in(dir / "good.so", std::ios::binary);
        std::string head(1000, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(dir / "cut.so", std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    const std::string race = (dir / "race.so").string(), next = (dir / "next").string();
    for (const bool symbolic : {false, true}) {
        SCOPED_TRACE(symbolic ? "a symbolic link swapped" : "a file renamed over the path");
        // The new name, then renamed over the path in one step.
        auto place = [&](const char* source) {
            unlink(next.c_str());
            const int made = symbolic ? symlink(source, next.c_str()) : link((dir / source).c_str(), next.c_str());
            return made == 0 && rename(next.c_str(), race.c_str()) == 0;
        };
        ASSERT_TRUE(place("good.so"));
        int results[2];
        ASSERT_EQ(pipe(results), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(results[0]);
            const Tally t = loadRepeatedly(race, std::chrono::milliseconds(600));
            const bool sent = write(results[1], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
            _exit(sent ? 0 : 1);
        }
        close(results[1]);
        int status = 0, swaps = 0;
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (Clock::now() > giveUp) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                ADD_FAILURE() << "the loads did not end";
                break;
            }
            place(swaps++ % 2 ? "good.so" : "cut.so");
        }
        Tally t;
        const bool received = read(results[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
        close(results[0]);
        ASSERT_FALSE(WIFSIGNALED(status)) << "the loads ended by signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status))
                                          << ") after " << swaps << " replacements";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && received);
        EXPECT_EQ(t.wrong, 0) << "first: " << t.firstWrong;
        // Both copies were met: the replacements overtook the loads.
        EXPECT_GT(t.served, 0);
        EXPECT_GT(t.refused, 0);
        std::printf("%d loads of the complete copy, %d refusals of the cut one, %d replacements\n", t.served, t.refused,
                    swaps);
    }
    fs::remove_all(dir);
}

// A library cut by its last bytes keeps every segment the loader maps, but not the section
// headers through which its exported names are read: it is refused, rather than serving a
// type in the library's spelling and not in another.
TEST(HostLibrary, ALibraryWhoseSectionHeadersAreCutOffIsRefused) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("eqxhost_tail_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path cut = dir / "libcut.so";
    fs::copy_file(fs::path(VESSMOD_BIN_DIR) / "libhostbadtypes.so", cut);
    fs::resize_file(cut, fs::file_size(cut) - 100);
    eqxhost::ModelLibrary library;
    std::string error;
    EXPECT_FALSE(library.open(cut.string(), error));
    EXPECT_NE(error.find(cut.string() + ": the file is cut short"), std::string::npos) << error;
    EXPECT_NE(error.find("its section headers lie outside it"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
