#include "eqxhost/driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "corvex/corvex.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxhost/dump.h"
#include "eqxhost/eval_document.h"
#include "eqxhost/library.h"
#include "eqxhost/text.h"

namespace eqxhost {

namespace {
// The diagnostics of a failed build, on one line: the cause usually comes first, the failing
// pass last. As many as an error line holds; the dump before it lists every one.
std::string buildFailure(const eqx::Flowsheet& fs, int status) {
    const auto& messages = fs.messages();
    if (messages.empty()) return "a pass returned " + std::to_string(status);
    // Room is kept for the line's start and for the count of the rest, which must not be cut.
    constexpr std::size_t budget = kMostErrorText - 100;
    std::string line = oneLine(messages.front(), budget);
    std::size_t shown = 1;
    for (; shown < messages.size() && line.size() + 2 + messages[shown].size() <= budget; ++shown)
        line += "; " + messages[shown];
    if (shown < messages.size())
        line += "; and " + std::to_string(messages.size() - shown) + " more messages (the dump lists them all)";
    return line;
}

// What the run is making and its budget, for the line that says the budget ran out, and
// whether the run's error is that line already.
const char* g_making = "the run";
std::int64_t g_budgetMiB = 0;
bool g_budgetSaid = false;

// One line naming the budget and what was being made, with what the framework heap refused
// when that is known.
int budgetRanOut(std::string refused, std::string& error) {
    char line[200];
    error.assign(line, budgetLine(line, sizeof line));
    if (!refused.empty()) error += ": " + refused;
    g_budgetSaid = true;
    return ExitOutput;
}

// A block or structure that the framework heap refused fails the run as the heap's other
// refusals do.
int blockRefused(std::string& error) {
    return eqx::memoryBudgetSpent() ? budgetRanOut(error, error) : ExitBuild;
}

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

// A setting whose member the finished build holds in another spelling of the same value.
struct Respelling {
    std::size_t setting;
    std::string text;  // as the member's valid list spells it
};

// Makes the global that a link of that name in the built tree names.
void linkGlobal(const eqx::Build& build, const std::string& name) {
    for (const eqx::Instance& in : build.instances())
        for (const auto& r : in.object->registrations())
            if (auto* g = dynamic_cast<ZQ_GlobalBase*>(r.member); g && eqx::iequals(r.name, name)) {
                g->linkedObject();
                return;
            }
}

// The member a setting writes to, one identity whichever path names it: a flowsheet global by
// its name (a --global setting and a path through a link to it are one member, also before
// any model has made the global), anything else by its object.
struct MemberId {
    const ZQ_Containable* object = nullptr;
    std::string global;  // upper case
    auto operator<=>(const MemberId&) const = default;
};

MemberId globalId(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {nullptr, upper};
}

MemberId identify(const ZQ_Containable* m) {
    if (m && eqx::Flowsheet::current().findGlobal(m->Name()) == m) return globalId(m->Name());
    return {m, ""};
}

// What a path setting writes to: the member its path names (a fixed variable's
// specification). Null with a message when the path does not exist (yet).
ZQ_Containable* pathTarget(ZQ_Container* block, const Setting& s, std::string& error) {
    ZQ_Containable* m = resolvePath(block, s.name, error);
    if (auto* var = dynamic_cast<ZQ_Variable*>(m); var && s.kind == Setting::Fix) return var->SPEC();
    return m;
}

// The member a setting names in the tree as it stands; false when its path does not exist (yet).
bool memberOf(ZQ_Container* block, const Setting& s, MemberId& id) {
    if (s.kind == Setting::Global) {
        id = globalId(s.name);
        return true;
    }
    std::string why;
    ZQ_Containable* m = pathTarget(block, s, why);
    if (m) id = identify(m);
    return m != nullptr;
}

// What a setting writes to in the finished build: the member its path names, or the global of
// its name. Null with a message naming the setting when the path does not exist there.
ZQ_Containable* settingTarget(ZQ_Container* block, const eqx::Build& build, const Setting& s, std::string& error) {
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    if (s.kind == Setting::Global) {
        // A global is made when a pass first reaches it; one that a model links but none of
        // its passes reached is made now, so that its setting applies.
        if (!fs.findGlobal(s.name)) linkGlobal(build, s.name);
        ZQ_VarParam* g = fs.findGlobal(s.name);
        if (!g) error = "no model links the global " + s.name;
        return g;
    }
    return pathTarget(block, s, error);
}

// The value a member holds, to tell whether setting it once more changes what the build read.
bool heldValue(const ZQ_Containable* m, SUValue& out) {
    if (auto* set = dynamic_cast<const ZQ_Set*>(m)) {
        out = SUValue(set->contents());
        return true;
    }
    if (auto* p = dynamic_cast<const ZQ_VarParamProp*>(m)) {
        out = p->v();
        return true;
    }
    return false;
}

// Whether two values a member held are one value to the models that read it. An option's
// text is matched to its valid list ignoring case, and the models compare option texts so
// too: one set before a statement gave the option its list keeps the letter case it was typed
// in, and taken once more after the build it comes in the list's spelling, the same value.
// Anything else is compared exactly (set unions and intersections compare texts exactly).
bool sameValue(const ZQ_Containable* m, const SUValue& a, const SUValue& b) {
    if (a.kind() != b.kind()) return false;
    if (a.toText() == b.toText()) return true;
    const auto* option = dynamic_cast<const ZQ_STRINGPARAMETER*>(m);
    const ZQ_SetValue* valid = option ? option->validList() : nullptr;
    return a.kind() == ZQ_VK_TEXT && valid && !valid->empty() && eqx::iequals(a.toText(), b.toText());
}

std::string commandText(const Setting& s) {
    switch (s.kind) {
        case Setting::Option: return "--option " + s.name + "=" + s.value;
        case Setting::Value: return "--value " + s.name + "=" + s.value;
        case Setting::Fix: return "--fix " + s.name;
        case Setting::Global: return "--global " + s.name + "=" + s.value;
    }
    return s.name;
}

// The finished build decides. Every setting's path must exist in it, whatever came before
// the setting on the command line. Then each member takes once more the last value the
// command line gives it (a global that did not exist when its setting was first met is
// checked and set only here). A value that a later setting replaced is not applied again,
// not even for a moment: a set would bring back keys it no longer holds, and the arrays over
// it elements for them. Setting a member once more must not change it: the build read it, so
// a change means that the build was made from another value than the one the report would
// show (a path that reached another member, or none, while the build was made; a set value
// that a component list given after it spells anew). That is refused, naming the settings.
// An option that comes back in its valid list's spelling holds the same value (see sameValue),
// but the build may have copied the text as typed into other members: each such setting is
// listed in `respelled` with the list's spelling, so that the run can be made again from it.
// `applied` lists the settings applied before the build, in the order they were applied.
int settleSettings(ZQ_Container* block, const eqx::Build& build, const std::vector<Setting>& settings,
                   const std::vector<std::size_t>& applied, std::vector<Respelling>& respelled, std::string& error) {
    std::vector<ZQ_Containable*> targets;
    std::vector<MemberId> ids;
    targets.reserve(settings.size());
    ids.reserve(settings.size());
    for (const Setting& s : settings) {
        targets.push_back(settingTarget(block, build, s, error));
        if (!targets.back()) return ExitSetting;
        ids.push_back(identify(targets.back()));
    }
    std::map<MemberId, std::size_t> last;
    for (std::size_t i = 0; i < settings.size(); ++i) last[ids[i]] = i;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (last[ids[i]] != i) continue;
        SUValue before, after;
        const bool held = heldValue(targets[i], before);
        if (applySetting(block, settings[i], error) < 0) return ExitSetting;
        if (!held || !heldValue(targets[i], after)) continue;
        if (sameValue(targets[i], before, after)) {
            if (before.toText() != after.toText()) respelled.push_back({i, after.toText()});
            continue;
        }
        const std::string member = targets[i]->path().empty() ? targets[i]->Name() : targets[i]->path();
        // The build read the value of the setting applied last to the member before it.
        const auto read = std::find_if(applied.rbegin(), applied.rend(), [&](std::size_t k) { return ids[k] == ids[i]; });
        if (read != applied.rend() && *read != i)
            error = commandText(settings[*read]) + " and " + commandText(settings[i]) + " set one member (" + member +
                    "); the command line gives it the last one's value, but the build was made from the first one's "
                    "(their paths reached different members while it was made)";
        else
            error = commandText(settings[i]) + " gives " + member + " another value in the finished build (" +
                    after.toText() + ") than the build was made from (" + before.toText() + ")";
        return ExitSetting;
    }
    return ExitOk;
}

// One run from the command line's settings. `respelled` collects the options that the
// finished build holds in another spelling than the settings gave them (see settleSettings);
// when there are any, the run stops there with kRespelled and makes no report.
constexpr int kRespelled = -1;

int runOnce(const HostOptions& o, std::vector<Respelling>& respelled, std::string& out, std::string& error) {
    g_making = "the block";
    Session session;
    eqx::Flowsheet& fs = eqx::Flowsheet::current();
    fs.reset();
    if (!session.library.open(o.library.empty() ? defaultLibraryPath() : o.library, error)) return ExitLoad;
    if (o.haveComponents) {
        if (!checkComponentNames(o.components, error)) {
            error = "--components: " + error;
            return ExitSetting;
        }
        fs.setComponents(o.components);
    }
    for (const auto& [name, items] : o.componentOptions) {
        ZQ_SetValue set = ZQ_StrSetValue(nullptr);
        for (const std::string& item : items) set.addText(item);
        fs.setComponentOption(name, SUValue(set));
    }
    // Structures are found by name ignoring case, so two that differ only in case would be one.
    for (std::size_t i = 0; i < o.structures.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (eqx::iequals(o.structures[k].first, o.structures[i].first)) {
                error = "--structure " + o.structures[i].first + " names a structure again (" + o.structures[k].first +
                        "=" + o.structures[k].second + " came first); structure names are matched ignoring case";
                return ExitSetting;
            }
    for (auto [name, type] : o.structures) {
        ZQ_Container* s = session.library.create(type, error);
        if (!s) {
            error += " (--structure " + name + "=" + type + ")";
            return session.library.heapRefusedBlock() ? blockRefused(error) : ExitLoad;
        }
        session.structures.push_back(s);
        auto* st = dynamic_cast<ZQ_ModelType*>(s);
        if (!st || s->memberKind() != ZQ_MemberKind::Structure) {
            error = "type " + type + " is not a structure (--structure " + name + "=" + type + ")";
            return ExitLoad;
        }
        fs.registerStructure(name, st);
    }
    std::string type = o.type;
    session.block = session.library.create(type, error);
    if (!session.block) return session.library.heapRefusedBlock() ? blockRefused(error) : ExitLoad;
    for (const auto& [port, connection] : o.connections)
        if (!eqx::connectPort(session.block, port, connection, error)) return ExitSetting;

    eqx::Build build;
    build.addBlock(session.block);

    // A path into a sub-model exists only once the sweeps have made it, and options decide
    // which sub-models exist; so settings are applied as soon as their path resolves, with a
    // sweep between rounds, and every one of them again once the build is complete. A member
    // keeps the value of the last setting that names it, by whichever path: one whose path
    // comes to exist only after a later setting gave its member a value is passed over.
    std::vector<bool> done(o.settings.size(), false);
    std::vector<std::size_t> applied;  // in the order applied
    auto applyReady = [&](int& newlyApplied) -> int {
        newlyApplied = 0;
        // The last setting, in command order, applied to each member the tree now holds.
        std::map<MemberId, std::size_t> last;
        for (std::size_t k : applied)
            if (MemberId id; memberOf(session.block, o.settings[k], id)) last[id] = std::max(last[id], k);
        for (std::size_t i = 0; i < o.settings.size(); ++i) {
            MemberId id;
            if (done[i] || !memberOf(session.block, o.settings[i], id)) continue;
            done[i] = true;
            if (auto later = last.find(id); later != last.end() && later->second > i) continue;
            if (applySetting(session.block, o.settings[i], error) < 0) return ExitSetting;
            applied.push_back(i);
            last[id] = i;
            ++newlyApplied;
        }
        return ExitOk;
    };
    // A build that ran out of its memory budget stops, and its report would need more.
    const auto spent = [&] { return eqx::memoryBudgetSpent() ? budgetRanOut(fs.firstRefusal(), error) : ExitOk; };
    int fresh = 0;
    if (int rc = applyReady(fresh); rc != ExitOk) return rc;
    for (int round = 0; round < kMaxSettingRounds; ++round) {
        if (std::find(done.begin(), done.end(), false) == done.end()) break;
        build.sweep();
        if (int rc = spent(); rc != ExitOk) return rc;
        if (int rc = applyReady(fresh); rc != ExitOk) return rc;
        if (fresh == 0) break;
    }

    g_making = "the build";
    const int built = build.run();
    if (int rc = spent(); rc != ExitOk) return rc;
    if (int rc = settleSettings(session.block, build, o.settings, applied, respelled, error); rc != ExitOk) return rc;
    if (!respelled.empty()) return kRespelled;
    g_making = o.command == "dump" || built < 0 ? "the dump" : "the evaluation";

    // A failed build still shows what was built: its dump, whatever the command.
    Json doc;
    if (o.command == "dump" || built < 0) {
        doc = dumpDocument(type, build);
        out = o.json ? jsonText(doc) + "\n" : dumpText(doc);
        if (built < 0) {
            error = "build failed: " + buildFailure(fs, built);
            return ExitBuild;
        }
        return ExitOk;
    }
    // The evaluation stops where the budget is spent; its own words for that say less than
    // the budget's line.
    if (int r = evalDocument(build, doc, error); r < 0)
        return r == eqx::EvalStatus::NoStorage ? budgetRanOut({}, error) : ExitEval;
    out = o.json ? jsonText(doc) + "\n" : evalText(doc);
    return ExitOk;
}

// An option whose valid list a statement sets takes the text as typed until the list exists,
// and statements may copy it into other members before the finished build brings it into the
// list's spelling. Made again with the list's spelling from the start, the run builds and
// reports what the command line with that spelling does; the second run finds every option
// spelled as its list spells it.
int run(const HostOptions& o, std::string& out, std::string& error) {
    std::vector<Respelling> respelled;
    const int rc = runOnce(o, respelled, out, error);
    if (rc != kRespelled) return rc;
    HostOptions spelled = o;
    for (const Respelling& r : respelled) spelled.settings[r.setting].value = r.text;
    respelled.clear();
    const int again = runOnce(spelled, respelled, out, error);
    if (again != kRespelled) return again;
    // A list that changes between two builds of one command line would do that.
    error = commandText(spelled.settings[respelled.front().setting]) + " comes out of the finished build as \"" +
            respelled.front().text + "\" even when the build is made from that spelling";
    return ExitSetting;
}

int runCommand(const HostOptions& o, std::string& out, std::string& error) {
    // A report that cannot be made is an error of its own, never a partial report.
    try {
        return o.command == "script" ? runScript(o, out, error) : run(o, out, error);
    } catch (const ReportError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "out of memory while making the report";
    }
    out.clear();
    return ExitOutput;
}
}  // namespace

std::size_t budgetLine(char* buffer, std::size_t size) noexcept {
    const int n = std::snprintf(buffer, size, "the memory budget of %lld MiB ran out while making %s (--memory-budget MIB sets another)",
                                static_cast<long long>(g_budgetMiB), g_making);
    return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), size - 1);
}

int runHost(const HostOptions& o, std::string& out, std::string& error) {
    // Each run has its own budget; a process that runs the host again and again (the tests)
    // keeps the one it had.
    const std::int64_t outer = eqx::memoryBudget();
    eqx::setMemoryBudget(o.memoryBudgetMiB << 20);
    g_budgetMiB = o.memoryBudgetMiB;
    g_making = "the run";
    g_budgetSaid = false;
    int rc = runCommand(o, out, error);
    // Whatever the budget refused, nothing made after it can be trusted to be what an
    // undisturbed run makes: the run fails, however it ended, and its line names the budget.
    if (eqx::memoryBudgetSpent() && !g_budgetSaid) {
        // A line of its own says more than that memory ran out.
        const bool says = rc != ExitOk && rc != ExitOutput;
        out.clear();
        rc = budgetRanOut(says ? error : std::string(), error);
    }
    eqx::setMemoryBudget(outer);
    return rc;
}

}  // namespace eqxhost
