#pragma once
// Member paths of the host's command line: "T", "Z(WATER)", "PVAP(1).T", "IN_F.CONNECTION(S1).T",
// "MC(A)@SPEC". Names and keys are matched ignoring case.

#include <string>
#include <vector>

#include "eqxcore/model.h"

namespace eqxhost {

struct PathSegment {
    std::string name;
    std::string key;  // "" when the segment has no element key; "a,b" for two indices
    bool hasKey = false;
};

struct MemberPath {
    std::vector<PathSegment> segments;
    std::string attribute;  // after '@', "" when none
};

// Splits a path; false with a message when it is malformed.
bool parsePath(const std::string& text, MemberPath& out, std::string& error);

// Finds the member a path names below `root`, following external and global links; a path
// whose first name is no member of `root` but a global structure's starts in that structure.
// Null with a message naming the first segment that is missing.
ZQ_Containable* resolvePath(ZQ_Container* root, const std::string& text, std::string& error);

// What the command line sets.
struct Setting {
    enum Kind { Option, Value, Fix, Global } kind;
    std::string name;   // path, or the global's name
    std::string value;  // unused for Fix
};

// Applies one setting as a host (user) value to the member it names, which must exist.
// Returns 0, or negative with a message (wrong kind, value outside the valid list, unreadable).
int applySetting(ZQ_Container* root, const Setting& s, std::string& error);

// The text of a value set as seen by the valid-list check: "a, b, c".
std::string joinList(const std::vector<std::string>& items);

}  // namespace eqxhost
