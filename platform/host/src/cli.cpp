// The command line: one subcommand per command, each with its own options. Parsing and
// validation are CLI11's; the result is a HostOptions.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>

#include "eqxcore/value.h"
#include "eqxhost/driver.h"

namespace eqxhost {

std::string usage() {
    return "usage: eqxhost dump|eval TYPE [--library PATH] [--components A,B,...] [--option NAME=VALUE]...\n"
           "               [--value NAME=VALUE]... [--fix NAME]... [--global NAME=VALUE]...\n"
           "               [--component-option NAME=TEXT[,TEXT...]]...\n"
           "               [--connect PORT | --connect MULTIPORT=NAME]...\n"
           "               [--structure NAME=TYPE]... [--json] [--memory-budget MIB]\n"
           "       eqxhost script TYPE NAME [--flag N] [--library PATH]\n"
           "       eqxhost script TYPE --list [--json] [--library PATH]\n"
           "NAME is a member path such as T, Z(WATER), PVAP(1).T or MC(A)@SPEC; a path may start with\n"
           "the name of a --structure instance (RS1.RXNSET).\n";
}

namespace {

// NAME=VALUE, blanks around either side dropped; false when there is no '=' or no name.
bool splitPair(const std::string& text, std::string& name, std::string& value) {
    const auto eq = text.find('=');
    if (eq == std::string::npos) return false;
    name = trim(text.substr(0, eq));
    value = trim(text.substr(eq + 1));
    return !name.empty();
}

// Validators: each says what its option needs, quoting what it got. A word that begins with
// "--" is an option, never the value of the option before it: CLI11 takes the next word as
// the value of an option that has none yet, whatever the word is.
using Check = std::function<std::string(const std::string&)>;

CLI::Validator valueOf(const std::string& form, const Check& check) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (text.rfind("--", 0) == 0) return "needs " + form + ", got the option \"" + text + "\"";
            return check(text);
        },
        "");
}

std::string listItems(const std::string& form, const std::string& list, const std::string& text) {
    return hasEmptyItem(list) ? "needs " + form + ", got an empty item in \"" + text + "\"" : std::string();
}

CLI::Validator pairOf(const std::string& form, bool pathName, bool valueRequired, bool list = false) {
    return valueOf(form, [=](const std::string& text) -> std::string {
        std::string name, value, why;
        if (!splitPair(text, name, value) || (valueRequired && value.empty()))
            return "needs " + form + ", got \"" + text + "\"";
        MemberPath p;
        if (pathName && !parsePath(name, p, why)) return why;
        return list ? listItems(form, value, text) : std::string();
    });
}

CLI::Validator memberPath() {
    return valueOf("NAME", [](const std::string& text) -> std::string {
        MemberPath p;
        std::string why;
        return parsePath(trim(text), p, why) ? std::string() : why;
    });
}

CLI::Validator portOrConnection() {
    return valueOf("PORT or MULTIPORT=NAME", [](const std::string& text) -> std::string {
        const auto eq = text.find('=');
        const bool ok = eq == std::string::npos ? !trim(text).empty()
                                                : !trim(text.substr(0, eq)).empty() && !trim(text.substr(eq + 1)).empty();
        return ok ? std::string() : "needs PORT or MULTIPORT=NAME, got \"" + text + "\"";
    });
}

CLI::Validator nonEmpty(const std::string& what) {
    return valueOf(what, [=](const std::string& text) -> std::string {
        return trim(text).empty() ? "needs " + what + ", got \"" + text + "\"" : std::string();
    });
}

CLI::Validator listOf(const std::string& form) {
    return valueOf(form, [=](const std::string& text) { return listItems(form, text, text); });
}

// Integers of the command line are decimal and fit in 32 bits, as the settings' integers do.
bool readInteger(const std::string& text, int& out) {
    std::int64_t n = 0;
    if (!eqx::parseInteger(trim(text), n) || n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<int>(n);
    return true;
}

CLI::Validator integer() {
    return valueOf("N", [](const std::string& text) -> std::string {
        int n = 0;
        return readInteger(text, n) ? std::string()
                                    : "needs a whole number from -2147483648 to 2147483647, got \"" + text + "\"";
    });
}

// A transform, since the number may stand between blanks.
CLI::Validator mebibytes() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.rfind("--", 0) == 0) return "needs MIB, got the option \"" + text + "\"";
            std::int64_t n = 0;
            text = trim(text);
            if (eqx::parseInteger(text, n) && n >= 1 && n <= kMostMemoryBudgetMiB) return {};
            return "needs a whole number of MiB from 1 to " + std::to_string(kMostMemoryBudgetMiB) + ", got \"" + text + "\"";
        },
        "");
}

// The options that every command building a block takes. Repeated options collect their
// values; the settings keep their command-line order (see collect()).
void addBuildOptions(CLI::App& app, HostOptions& o, std::vector<std::string>& componentLists) {
    app.add_option("TYPE", o.type, "exported model type")->required();
    app.add_option("--library", o.library, "model library")
        ->check(nonEmpty("a PATH"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--memory-budget", o.memoryBudgetMiB, "memory budget of the run")
        ->transform(mebibytes())
        ->type_name("MIB")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // One list per word: an empty item is refused, not passed over to take the next word.
    app.add_option("--components", componentLists, "component list")
        ->expected(1)
        ->allow_extra_args(false)
        ->check(listOf("A,B,..."))
        ->type_name("A,B,...")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    const auto repeated = [&](const char* flag, const char* form, CLI::Validator check) {
        app.add_option(flag)->check(std::move(check))->type_name(form)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    repeated("--component-option", "NAME=TEXT[,TEXT...]", pairOf("NAME=TEXT[,TEXT...]", false, false, true));
    repeated("--option", "NAME=VALUE", pairOf("NAME=VALUE", true, false));
    repeated("--value", "NAME=VALUE", pairOf("NAME=VALUE", true, false));
    repeated("--fix", "NAME", memberPath());
    repeated("--global", "NAME=VALUE", pairOf("NAME=VALUE", false, false));
    repeated("--connect", "PORT[=NAME]", portOrConnection());
    repeated("--structure", "NAME=TYPE", pairOf("NAME=TYPE", false, true));
    app.add_flag("--json", o.json, "JSON output");
}

// Settings, connections, structures and component options in the order they were given.
void collect(const CLI::App& app, HostOptions& o) {
    std::map<const CLI::Option*, std::size_t> taken;
    for (const CLI::Option* opt : app.parse_order()) {
        const std::string flag = opt->get_name();
        const std::size_t k = taken[opt]++;
        if (k >= opt->results().size()) continue;
        const std::string arg = opt->results()[k];
        std::string name, value;
        if (flag == "--fix") {
            o.settings.push_back({Setting::Fix, trim(arg), ""});
        } else if (flag == "--option" || flag == "--value" || flag == "--global") {
            splitPair(arg, name, value);
            const auto kind = flag == "--option" ? Setting::Option : flag == "--value" ? Setting::Value : Setting::Global;
            o.settings.push_back({kind, name, value});
        } else if (flag == "--structure") {
            splitPair(arg, name, value);
            o.structures.emplace_back(name, value);
        } else if (flag == "--component-option") {
            splitPair(arg, name, value);
            o.componentOptions.emplace_back(name, splitItems(value));
        } else if (flag == "--connect") {
            const auto eq = arg.find('=');
            o.connections.emplace_back(trim(arg.substr(0, eq)), eq == std::string::npos ? "" : trim(arg.substr(eq + 1)));
        }
    }
}

// The words the command line did not expect, in the order they were given. CLI11 keeps them
// per command: the command's own, and the program's, which are those before the command and
// those after a "--" that ended it; it lists the program's first.
std::vector<std::string> notExpected(const CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> words = app.remaining(false);
    if (app.get_subcommands().empty()) return words;
    const CLI::App* command = app.get_subcommands().front();
    const std::vector<std::string> own = command->remaining(true);
    // The program takes no word before the command: each is one it did not expect.
    const auto at = std::find(args.begin(), args.end(), command->get_name());
    const auto before = std::min(words.size(), static_cast<std::size_t>(at - args.begin()));
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(before), own.begin(), own.end());
    return words;
}

}  // namespace

Parsed parseArguments(const std::vector<std::string>& args, HostOptions& o, std::string& error) {
    o = HostOptions();
    std::vector<std::string> componentLists;
    std::string scriptFlag;
    CLI::App app("eqxhost", "eqxhost");
    app.require_subcommand(1);
    app.set_help_flag("-h,--help");
    for (const char* command : {"dump", "eval"}) {
        CLI::App* sub = app.add_subcommand(command);
        sub->set_help_flag("-h,--help");
        addBuildOptions(*sub, o, componentLists);
    }
    // script: one name, or the listing of the table; --json only for the listing.
    CLI::App* script = app.add_subcommand("script");
    script->set_help_flag("-h,--help");
    script->add_option("TYPE", o.type, "exported model type")->required();
    CLI::Option* name = script->add_option("NAME", o.scriptName, "script name");
    CLI::Option* flag = script->add_option("--flag", scriptFlag, "flag handed with the name")->check(integer())->type_name("N");
    CLI::Option* list = script->add_flag("--list", o.scriptList, "list the script table");
    CLI::Option* json = script->add_flag("--json", o.json, "JSON listing");
    script->add_option("--library", o.library, "model library")
        ->check(nonEmpty("a PATH"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    name->excludes(list);
    flag->excludes(list);
    json->needs(list);
    list->excludes(name);
    list->excludes(flag);
    // CLI11 reads the arguments from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return Parsed::Help;
    } catch (const CLI::ParseError& e) {
        if (app.get_subcommands().empty()) {
            // No command was recognised: say which word was taken for one.
            const auto word = std::find_if(args.begin(), args.end(), [](const std::string& a) { return a.empty() || a[0] != '-'; });
            error = word != args.end() ? "unknown command \"" + *word + "\" (dump, eval or script)"
                                       : "missing command (dump, eval or script)";
        } else if (const std::vector<std::string> extra = notExpected(app, args);
                   dynamic_cast<const CLI::ExtrasError*>(&e) && !extra.empty()) {
            error = extra.size() > 1 ? "The following arguments were not expected:" : "The following argument was not expected:";
            for (const std::string& word : extra) error += " " + word;
        } else {
            error = e.what();
        }
        return Parsed::Error;
    }
    const CLI::App* sub = app.get_subcommands().front();
    o.command = sub->get_name();
    if (o.command == "script") {
        if (!o.scriptList && sub->count("NAME") == 0) {
            error = "script: needs a NAME or --list";
            return Parsed::Error;
        }
        if (!scriptFlag.empty()) readInteger(scriptFlag, o.scriptFlag);
        return Parsed::Run;
    }
    o.haveComponents = sub->count("--components") > 0;
    for (const std::string& list : componentLists)
        for (std::string& c : splitItems(list)) o.components.push_back(std::move(c));
    collect(*sub, o);
    return Parsed::Run;
}

}  // namespace eqxhost
