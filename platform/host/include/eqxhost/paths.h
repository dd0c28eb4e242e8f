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

// Finds the member a path names below `root`, following external and global links. A path
// whose first segment is no member of `root` but names a global structure ("RS1.RXNSET")
// continues in that structure. Null with a message naming the first segment that is missing.
ZQ_Containable* resolvePath(ZQ_Container* root, const std::string& text, std::string& error);

// What the command line sets.
struct Setting {
    enum Kind { Option, Value, Fix, Global } kind;
    std::string name;   // path, or the global's name
    std::string value;  // unused for Fix
};

// Applies one setting as a host (user) value to the member it names, which must exist.
// A set takes a comma-separated list; a component list becomes the model's own. Returns 0,
// or negative with a message (wrong kind, value outside the valid list, unreadable, a hidden
// index set).
int applySetting(ZQ_Container* root, const Setting& s, std::string& error);

// The text of a value set as seen by the valid-list check: "a, b, c".
std::string joinList(const std::vector<std::string>& items);

// The text without the blanks and tabs around it.
std::string trim(const std::string& text);

// The items of a comma-separated list, blanks around each removed, empty items left out.
std::vector<std::string> splitItems(const std::string& text);

// True for a list with a blank item ("A,,B", "A,", ","), which is refused wherever a list is
// read; a list that is blank as a whole is the empty list.
bool hasEmptyItem(const std::string& text);

// A component list names each component once, ignoring letter case (array elements are
// found ignoring it); false with a message naming both spellings otherwise.
bool checkComponentNames(const std::vector<std::string>& names, std::string& error);

}  // namespace eqxhost
