// eqxhost: loads a model library, builds one block from the command line and reports it.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "eqxcore/heap.h"
#include "eqxhost/driver.h"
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
// stack of its own), and an exception out of a destructor aborts. A reserve given back when an
// allocation first fails leaves the unwinding that follows the memory it needs, so running out
// of memory, or out of the run's memory budget, ends in an error line and exit 7 rather than an
// abort. The reserve is kept outside the budget, which lends it to the unwinding.
constexpr std::size_t kReserveBytes = 32u << 20;
void* g_reserve = nullptr;

void outOfMemory() {
    if (g_reserve) {
        std::free(g_reserve);
        g_reserve = nullptr;
        eqx::raiseMemoryBudget(kReserveBytes);
    }
    throw std::bad_alloc();
}

}  // namespace

int main(int argc, char** argv) {
    g_reserve = std::malloc(kReserveBytes);
    std::set_new_handler(outOfMemory);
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
