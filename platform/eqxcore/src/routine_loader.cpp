#include "eqxcore/routine_loader.h"

#include "eqxcore/library_file.h"
#include "eqxcore/procedure.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <unistd.h>
#endif

namespace eqx::routines {
namespace {

std::string lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Handles of loaded libraries by lower-case name. They stay loaded for the life of the
// process: procedures keep routine addresses.
std::map<std::string, void*>& libraries() {
    static std::map<std::string, void*> m;
    return m;
}

std::map<std::pair<std::string, std::string>, RawFunction>& fakes() {
    static std::map<std::pair<std::string, std::string>, RawFunction> m;
    return m;
}

// Resolution records never move or die, so procedures may point at them.
std::deque<DLLFunction>& records() {
    static std::deque<DLLFunction> d;
    return d;
}

std::string& errorText() {
    static std::string e;
    return e;
}

DLLFunction* record(const std::string& library, const char* routine, RawFunction f) {
    for (DLLFunction& r : records())
        if (r.address == f && r.routine == routine && lower(r.library.c_str()) == library) return &r;
    records().push_back(DLLFunction{library, routine, f});
    return &records().back();
}

#if defined(_WIN32)
constexpr char kPathSeparator = ';';
std::string hostFolder() {
    char buf[4096];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    std::string p(buf, n);
    auto cut = p.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : p.substr(0, cut);
}
RawFunction symbol(void* h, const char* name) {
    return reinterpret_cast<RawFunction>(GetProcAddress(static_cast<HMODULE>(h), name));
}
#else
constexpr char kPathSeparator = ':';
std::string hostFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<std::size_t>(n));
    auto cut = p.find_last_of('/');
    return cut == std::string::npos ? std::string() : p.substr(0, cut);
}
RawFunction symbol(void* h, const char* name) {
    // dlsym hands out object pointers; routines are functions.
    void* p = dlsym(h, name);
    RawFunction f;
    static_assert(sizeof f == sizeof p);
    std::memcpy(&f, &p, sizeof f);
    return f;
}
#endif

std::vector<std::string> searchFolders() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("EQX_ROUTINE_PATH")) {
        std::string s = env;
        std::size_t start = 0;
        while (start <= s.size()) {
            std::size_t end = s.find(kPathSeparator, start);
            if (end == std::string::npos) end = s.size();
            if (end > start) out.push_back(s.substr(start, end - start));
            start = end + 1;
        }
    }
    std::string host = hostFolder();
    if (!host.empty()) out.push_back(host);
    return out;
}

// The first folder that holds the file decides: a copy there that cannot be loaded is an
// error of its own, never passed over for a copy further down the path.
enum class Load { Loaded, Missing, Unloadable };

Load loadLibrary(const std::string& name, void*& handle, std::string& why) {
    auto it = libraries().find(name);
    if (it != libraries().end()) {
        handle = it->second;
        return Load::Loaded;
    }
    std::string file = libraryFileName(name.c_str());
    for (const std::string& folder : searchFolders()) {
        const std::string path = folder + "/" + file;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)) || ec) continue;
        handle = openCheckedLibrary(path, why);
        if (!handle) return Load::Unloadable;
        libraries()[name] = handle;
        return Load::Loaded;
    }
    return Load::Missing;
}

}  // namespace

std::string libraryFileName(const char* library) {
#if defined(_WIN32)
    return lower(library) + ".dll";
#else
    return "lib" + lower(library) + ".so";
#endif
}

std::string lastError() { return errorText(); }

namespace {
// The cause reported, and the count of routine calls finished before the call that reported it.
struct Cause {
    std::string text;
    long long call = -1;
};
Cause& cause() {
    static Cause c;
    return c;
}
}  // namespace

void reportFailureCause(const std::string& text) {
    // Within one call the first cause is the one that started the failure; a later call that
    // fails says why it failed itself (a derivative's column whose steps fail after another's
    // usual step failed and its other side answered).
    Cause& c = cause();
    const long long call = ZQ_ProcedureType::routineCallCount();
    if (c.text.empty() || c.call != call) c = {text, call};
}
std::string failureCause() { return cause().text; }
void clearFailureCause() { cause() = {}; }

void installFake(const char* library, const char* routine, RawFunction f) {
    fakes()[{lower(library), routine ? routine : ""}] = f;
}

void removeFake(const char* library, const char* routine) { fakes().erase({lower(library), routine ? routine : ""}); }

void clearFakes() { fakes().clear(); }

int resolve(const char* library, const char* routine, DLLFunction** out) {
    *out = nullptr;
    if (!library || !routine) {
        errorText() = "no routine library or routine name";
        return ZQ_ProcedureType::kLibraryMissing;
    }
    std::string name = lower(library);
    auto fake = fakes().find({name, routine});
    if (fake != fakes().end()) {
        *out = record(name, routine, fake->second);
        errorText().clear();
        return 0;
    }
    void* h = nullptr;
    std::string why;
    switch (loadLibrary(name, h, why)) {
        case Load::Loaded: break;
        case Load::Missing:
            errorText() = std::string("routine library \"") + library + "\" (" + libraryFileName(library) +
                          ") not found in EQX_ROUTINE_PATH or the host's folder";
            return ZQ_ProcedureType::kLibraryMissing;
        case Load::Unloadable:
            errorText() = std::string("routine library \"") + library + "\" cannot be loaded: " + why;
            return ZQ_ProcedureType::kLibraryUnloadable;
    }
    RawFunction f = symbol(h, routine);
    if (!f) {
        errorText() = std::string("routine \"") + routine + "\" not found in routine library \"" + library + "\"";
        return ZQ_ProcedureType::kRoutineMissing;
    }
    *out = record(name, routine, f);
    errorText().clear();
    return 0;
}

}  // namespace eqx::routines
