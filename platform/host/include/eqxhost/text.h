#pragma once
// Text that the host writes out: error lines that stay on one line whatever the input held,
// and strings that strict JSON readers accept.

#include <cstddef>
#include <string>

namespace eqxhost {

// Bytes that do not form valid UTF-8 become "\xNN"; valid text is returned unchanged.
std::string escapeInvalidUtf8(const std::string& text);

// One line: line breaks, tabs and other control characters become "\n", "\t", "\xNN", and
// bytes that are not valid UTF-8 "\xNN".
std::string oneLine(const std::string& text);

// The most bytes of text an error line carries: a longer one is no longer read.
constexpr std::size_t kMostErrorText = 1000;

// oneLine, cut after at most `most` bytes at a character and saying how much was left out.
std::string oneLine(const std::string& text, std::size_t most);

}  // namespace eqxhost
