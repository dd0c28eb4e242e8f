// eqxhost: loads a model library, builds one block from the command line and reports it.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/memory.h"
#include "eqxhost/text.h"

namespace {

// One line of readable length on stderr, whatever the message holds.
void fail(const std::string& message) {
    const std::string line = "eqxhost: " + eqxhost::oneLine(message, eqxhost::kMostErrorText) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// A report that does not reach its reader is no report: every write and the final flush are
// checked.
bool write(const std::string& text) {
    errno = 0;
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 &&
                    !std::ferror(stdout);
    if (!ok) fail(std::string("cannot write the report: ") + (errno ? std::strerror(errno) : "write error"));
    return ok;
}

// Tearing down a large report allocates too (the JSON library destroys a deep tree through a
// stack of its own), and an exception out of a destructor aborts. A reserve given back when the
// system's memory first runs out leaves the unwinding that follows the memory it needs, so that
// running out ends in an error line and exit 7 rather than an abort. (The run's memory budget
// does not come here: past it, allocations borrow until the run stops; see memory.cpp.)
constexpr std::size_t kReserveBytes = 32u << 20;
void* g_reserve = nullptr;

void outOfMemory() {
    if (g_reserve) {
        std::free(g_reserve);
        g_reserve = nullptr;
    }
    throw std::bad_alloc();
}

// A run past its budget that cannot even borrow more ends the process where it is, with the
// budget's line: no report has been written yet, and nothing it would tear down matters now.
void overBudget() noexcept {
    char line[256] = "eqxhost: ";
    std::size_t n = std::strlen(line);
    n += eqxhost::budgetLine(line + n, sizeof line - n - 1);
    line[n++] = '\n';
    std::fwrite(line, 1, n, stderr);
    std::fflush(stderr);
    std::_Exit(eqxhost::ExitOutput);
}

}  // namespace

int main(int argc, char** argv) {
    g_reserve = std::malloc(kReserveBytes);
    std::set_new_handler(outOfMemory);
    eqxhost::setOverBudget(overBudget);
    const std::vector<std::string> args(argv + 1, argv + argc);
    eqxhost::HostOptions options;
    std::string error;
    switch (eqxhost::parseArguments(args, options, error)) {
        case eqxhost::Parsed::Help: return write(eqxhost::usage()) ? eqxhost::ExitOk : eqxhost::ExitOutput;
        case eqxhost::Parsed::Error: fail(error); return eqxhost::ExitUsage;
        case eqxhost::Parsed::Run: break;
    }
    std::string out;
    const int rc = eqxhost::runHost(options, out, error);
    // The report comes first (a failed build still reports its dump), then the error line.
    if (!out.empty() && !write(out)) return eqxhost::ExitOutput;
    if (rc != 0) fail(error);
    return rc;
}
