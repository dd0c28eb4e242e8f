#pragma once
// The command line of eqxhost and the run it describes.

#include <string>
#include <utility>
#include <vector>

#include "eqxhost/paths.h"

namespace eqxhost {

// The memory budget of a run, in MiB: everything the host allocates counts against it (the
// framework heap, the libraries' and the host's own tables, the report). A run that would pass
// it ends with exit 7 and a line naming it.
constexpr long long kDefaultMemoryBudgetMiB = 1024;
constexpr long long kMostMemoryBudgetMiB = 1LL << 20;

struct HostOptions {
    std::string command;  // "dump", "eval" or "script"
    std::string type;
    std::string library;  // empty: the default beside the executable
    long long memoryBudgetMiB = kDefaultMemoryBudgetMiB;
    bool json = false;
    bool haveComponents = false;
    std::vector<std::string> components;
    // (name, items) of component-list options, in command-line order.
    std::vector<std::pair<std::string, std::vector<std::string>>> componentOptions;
    std::vector<Setting> settings;  // in command-line order
    std::vector<std::pair<std::string, std::string>> structures;  // (name, type) of global structures
    std::vector<std::pair<std::string, std::string>> connections;  // (port, connection name or "")
    // script: the name asked for and its flag, or the listing of the table the block walks
    std::string scriptName;
    int scriptFlag = 0;
    bool scriptList = false;
};

// Exit codes.
enum HostExit : int {
    ExitOk = 0,
    ExitUsage = 2,     // malformed command line
    ExitLoad = 3,      // library, type, compatibility or factory
    ExitSetting = 4,   // a path that does not exist, a value that does not fit
    ExitBuild = 5,     // a pass failed
    ExitEval = 6,      // evaluation failed
    ExitOutput = 7,    // the report could not be made or written
};

std::string usage();

// Reads the arguments after the program name.
enum class Parsed { Run, Help, Error };
Parsed parseArguments(const std::vector<std::string>& args, HostOptions& out, std::string& error);

// Loads, creates, sets, builds and reports. The report goes to `out`; a failure returns its
// exit code with a message in `error` (a failed build still reports its dump).
int runHost(const HostOptions& options, std::string& out, std::string& error);

// The line that says the running run's memory budget ran out, formed in `buffer` without
// allocating (for a process that ends where it is); its length.
std::size_t budgetLine(char* buffer, std::size_t size) noexcept;

// The script command: the block's answer for a name, exactly as the block gives it, or the
// listing of the script table its lookup walks. A name the block does not answer is an error
// that names it (ExitSetting).
int runScript(const HostOptions& options, std::string& out, std::string& error);

}  // namespace eqxhost
