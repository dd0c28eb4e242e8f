#pragma once
// A host command line as the tests write it, one string of blank-separated words, read into
// the host's options the way eqxhost reads its arguments.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "eqxhost/driver.h"

namespace hostline {

inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

inline eqxhost::HostOptions options(const std::string& line) {
    eqxhost::HostOptions o;
    std::string error;
    EXPECT_EQ(eqxhost::parseArguments(words(line), o, error), eqxhost::Parsed::Run) << error;
    return o;
}

}  // namespace hostline
