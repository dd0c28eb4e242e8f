// eqxhost: loads a model library, builds one block from the command line and reports it.

#include <cstdio>
#include <string>
#include <vector>

#include "eqxhost/driver.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(eqxhost::usage().c_str(), stdout);
            return 0;
        }
    eqxhost::HostOptions options;
    std::string error;
    if (!eqxhost::parseArguments(args, options, error)) {
        std::fprintf(stderr, "eqxhost: %s\n", error.c_str());
        return eqxhost::ExitUsage;
    }
    std::string out;
    const int rc = eqxhost::runHost(options, out, error);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (rc != 0) std::fprintf(stderr, "eqxhost: %s\n", error.c_str());
    return rc;
}
