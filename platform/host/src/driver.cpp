#include "eqxhost/driver.h"

#include <algorithm>

#include "corvex/corvex.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/dump.h"
#include "eqxhost/library.h"

namespace eqxhost {

std::string usage() {
    return "usage: eqxhost dump|eval TYPE [--library PATH] [--components A,B,...] [--option NAME=VALUE]...\n"
           "               [--value NAME=VALUE]... [--fix NAME]... [--global NAME=VALUE]...\n"
           "               [--connect PORT | --connect MULTIPORT=NAME]...\n"
           "               [--structure NAME=TYPE]... [--json]\n"
           "NAME is a member path such as T, Z(WATER), PVAP(1).T or MC(A)@SPEC; a path may start\n"
           "with the name of a global structure (MAIN.RSET).\n";
}

namespace {
// Every diagnostic of a failed build, on one line: the cause usually comes first, the
// failing pass last.
std::string buildFailure(const eqx::Flowsheet& fs, int status) {
    if (fs.messages().empty()) return "a pass returned " + std::to_string(status);
    std::string line;
    for (const auto& m : fs.messages()) line += (line.empty() ? "" : "; ") + m;
    return line;
}
}  // namespace

namespace {

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::size_t b = 0;
    while (true) {
        const auto e = s.find(',', b);
        std::string item = s.substr(b, e == std::string::npos ? std::string::npos : e - b);
        const auto f = item.find_first_not_of(" \t");
        const auto l = item.find_last_not_of(" \t");
        item = f == std::string::npos ? "" : item.substr(f, l - f + 1);
        if (!item.empty()) out.push_back(item);
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return out;
}

bool splitAssignment(const std::string& flag, const std::string& arg, Setting& s, std::string& error) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = flag + " needs NAME=VALUE, got \"" + arg + "\"";
        return false;
    }
    s.name = arg.substr(0, eq);
    s.value = arg.substr(eq + 1);
    return true;
}

}  // namespace

bool parseArguments(const std::vector<std::string>& args, HostOptions& o, std::string& error) {
    o = HostOptions();
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--library") {
            if (!next(o.library)) return false;
        } else if (a == "--components") {
            std::string v;
            if (!next(v)) return false;
            o.components = splitList(v);
            o.haveComponents = true;
        } else if (a == "--option" || a == "--value" || a == "--global") {
            std::string v;
            if (!next(v)) return false;
            Setting s{a == "--option" ? Setting::Option : a == "--value" ? Setting::Value : Setting::Global, "", ""};
            if (!splitAssignment(a, v, s, error)) return false;
            if (s.kind != Setting::Global) {
                MemberPath p;
                if (!parsePath(s.name, p, error)) return false;
            }
            o.settings.push_back(s);
        } else if (a == "--structure") {
            std::string v;
            if (!next(v)) return false;
            Setting s{Setting::Global, "", ""};
            if (!splitAssignment(a, v, s, error)) return false;
            if (s.value.empty()) {
                error = "--structure needs NAME=TYPE, got \"" + v + "\"";
                return false;
            }
            o.structures.emplace_back(s.name, s.value);
        } else if (a == "--connect") {
            std::string v;
            if (!next(v)) return false;
            const auto eq = v.find('=');
            std::string port = v.substr(0, eq);
            std::string connection = eq == std::string::npos ? "" : v.substr(eq + 1);
            if (port.empty() || (eq != std::string::npos && connection.empty())) {
                error = "--connect needs PORT or MULTIPORT=NAME, got \"" + v + "\"";
                return false;
            }
            o.connections.emplace_back(port, connection);
        } else if (a == "--fix") {
            Setting s{Setting::Fix, "", ""};
            if (!next(s.name)) return false;
            MemberPath p;
            if (!parsePath(s.name, p, error)) return false;
            o.settings.push_back(s);
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        error = positional.empty() ? "missing command (dump or eval)" : positional.size() == 1 ? "missing TYPE" : "unexpected argument \"" + positional[2] + "\"";
        return false;
    }
    o.command = positional[0];
    o.type = positional[1];
    if (o.command != "dump" && o.command != "eval") {
        error = "unknown command \"" + o.command + "\" (dump or eval)";
        return false;
    }
    return true;
}

namespace {

// Owns the block and the flowsheet state for one run; tears them down before the library
// goes, since their code lives in it.
struct Session {
    ModelLibrary library;
    ZQ_Container* block = nullptr;
    std::vector<ZQ_Container*> structures;
    ~Session() {
        if (block) block->Release();
        for (ZQ_Container* s : structures) s->Release();
        eqx::Flowsheet::current().reset();
        library.close();
    }
};

constexpr int kMaxSettingRounds = 8;

}  // namespace

int runHost(const HostOptions& o, std::string& out, std::string& error) {
    Session session;
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    if (!session.library.open(o.library.empty() ? defaultLibraryPath() : o.library, error)) return ExitLoad;
    if (o.haveComponents) fs.setComponents(o.components);
    for (const auto& [name, type] : o.structures) {
        ZQ_Container* s = session.library.create(type, error);
        if (!s) return ExitLoad;
        session.structures.push_back(s);
        auto* st = dynamic_cast<ZQ_ModelType*>(s);
        if (!st || s->memberKind() != ZQ_MemberKind::Structure) {
            error = "type " + type + " is not a structure (--structure " + name + ")";
            return ExitLoad;
        }
        fs.registerStructure(name, st);
    }
    session.block = session.library.create(o.type, error);
    if (!session.block) return ExitLoad;
    for (const auto& [port, connection] : o.connections)
        if (!eqx::connectPort(session.block, port, connection, error)) return ExitSetting;

    eqx::Build build;
    build.addBlock(session.block);

    // A path into a sub-model exists only once the sweeps have made it, and options decide
    // which sub-models exist; so settings are applied as soon as their path resolves, with a
    // sweep between rounds, and every one of them again once the build is complete.
    std::vector<bool> applied(o.settings.size(), false);
    auto applyReady = [&](int& newlyApplied) -> int {
        newlyApplied = 0;
        for (std::size_t i = 0; i < o.settings.size(); ++i) {
            if (applied[i]) continue;
            const Setting& s = o.settings[i];
            std::string why;
            if (s.kind != Setting::Global && !resolvePath(session.block, s.name, why)) continue;
            if (applySetting(session.block, s, error) < 0) return ExitSetting;
            applied[i] = true;
            ++newlyApplied;
        }
        return ExitOk;
    };
    int fresh = 0;
    if (int rc = applyReady(fresh); rc != ExitOk) return rc;
    for (int round = 0; round < kMaxSettingRounds; ++round) {
        if (std::find(applied.begin(), applied.end(), false) == applied.end()) break;
        build.sweep();
        if (int rc = applyReady(fresh); rc != ExitOk) return rc;
        if (fresh == 0) break;
    }

    const int built = build.run();

    for (const Setting& s : o.settings) {
        if (s.kind == Setting::Global && !fs.findGlobal(s.name)) {
            error = "no model links the global " + s.name;
            return ExitSetting;
        }
        if (applySetting(session.block, s, error) < 0) return ExitSetting;
    }

    Json doc;
    if (o.command == "dump") {
        doc = dumpDocument(o.type, build);
        out = o.json ? doc.dump() + "\n" : dumpText(doc);
    } else {
        if (built < 0) {
            error = "build failed: " + buildFailure(fs, built);
            return ExitBuild;
        }
        if (int r = evalDocument(build, doc, error); r < 0) return ExitEval;
        out = o.json ? doc.dump() + "\n" : evalText(doc);
    }
    if (built < 0) {
        error = "build failed: " + buildFailure(fs, built);
        return ExitBuild;
    }
    return ExitOk;
}

}  // namespace eqxhost
