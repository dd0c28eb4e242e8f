#pragma once
// eqxhost as a user runs it, from a test: through the shell, with its exit code, standard
// output and standard error.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace hostrun {

struct HostRun {
    int code = -1;
    std::string out, err;
};

// Runs the host of this build; `prefix` goes before it (variables, `timeout`).
inline HostRun eqxhost(const std::string& args, const std::string& prefix = "") {
    // Tests may run the host from several threads at once.
    static std::atomic<int> counter = 0;
    // Test programs run side by side: the process id keeps their files apart.
    const std::string errFile = ::testing::TempDir() + "eqxhost_err_" + std::to_string(getpid()) + "_" +
                                std::to_string(++counter) + ".txt";
    const std::string cmd = prefix + VESSMOD_BIN_DIR + "/eqxhost " + args + " 2>" + errFile;
    HostRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    std::remove(errFile.c_str());
    return r;
}

}  // namespace hostrun
