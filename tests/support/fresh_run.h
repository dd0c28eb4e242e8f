#pragma once
// The host as a user runs it: eqxhost from the build's bin folder in a process of its own,
// its standard output and exit code (standard error is dropped).

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct HostResult {
    int code = -1;
    std::string out;
};

// `line` follows the program name as a shell reads it: quote what holds parentheses.
inline HostResult freshRun(const std::string& line) {
    HostResult r;
    if (FILE* p = popen((std::string(VESSMOD_BIN_DIR) + "/eqxhost " + line + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}
