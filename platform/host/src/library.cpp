/*
 * Loads a model library and builds blocks from the types it exports. open keeps the library
 * handle, its path and a file descriptor. create resolves the type name, checks the type's
 * compatibility data and calls its factory. exportedType reconciles the name with the library's
 * own spelling, ignoring case, and lists the dynamic symbols through exportedSymbols only when
 * dlsym finds neither symbol as spelled. A type with no prefixed symbols falls back to the
 * unprefixed pair, accepted only when the block's description names the type.
 */
#include "eqxhost/library.h"

#include <dlfcn.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "eqxcore/heap.h"
#include "eqxcore/library_file.h"
#include "eqxcore/model.h"
#include "eqxcore/value.h"

namespace eqxhost {

ModelLibrary::~ModelLibrary() { close(); }

bool ModelLibrary::open(const std::string& path, std::string& error) {
    // Closing first drops any previous handle and its cached export list, which describes the old
    // file and not the new one.
    close();
    std::string why;
    m_handle = eqx::openCheckedLibrary(path, why, &m_file);
    if (!m_handle) {
        error = "cannot load model library " + why;
        return false;
    }
    m_path = path;
    return true;
}

void ModelLibrary::close() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
    m_file = -1;  // the framework's, open for as long as the process runs
    // The next library loaded has its exports listed afresh.
    m_exports.clear();
}

void* ModelLibrary::symbol(const std::string& name) const {
    if (!m_handle) return nullptr;
    // Clears any earlier error, so that a dlerror call after this lookup reports this lookup
    // alone.
    dlerror();
    return dlsym(m_handle, name.c_str());
}

namespace {
using Factory = ZQ_Container* (*)();

// The compatibility data are two 32-bit integers, {6, 0} for this host; a symbol the
// platform says is shorter is not read past its end.
constexpr long long kCompatibilitySize = 2 * sizeof(std::int32_t);

// Reads exactly kCompatibilitySize bytes, so callers check the symbol's size first. memcpy keeps
// the read valid whatever the symbol's alignment.
bool compatible(const void* data) {
    std::int32_t v[2];
    std::memcpy(v, data, sizeof v);
    return v[0] == 6 && v[1] == 0;
}
}  // namespace

bool ModelLibrary::exportedType(std::string& type, std::string& error) {
    // A symbol found as spelled settles the name without listing exports.
    if (symbol(type + "Factory") || symbol("_Compatibility" + type)) return true;
    if (m_exports.empty()) m_exports = exportedSymbols(m_file);
    static constexpr std::string_view kFactory = "Factory";
    static constexpr std::string_view kCompatibility = "_Compatibility";
    std::vector<std::string> found;
    for (const std::string& name : m_exports) {
        std::string t;
        // "PumpFactory" gives "Pump", and "_CompatibilityPump" also gives "Pump". The size tests
        // keep a bare "Factory" or "_Compatibility" from yielding an empty type.
        if (name.size() > kFactory.size() && name.ends_with(kFactory)) t = name.substr(0, name.size() - kFactory.size());
        else if (name.size() > kCompatibility.size() && name.starts_with(kCompatibility)) t = name.substr(kCompatibility.size());
        // A type exporting both symbols counts once. For "pump" with PumpFactory and PUMPFactory
        // exported, found is {Pump, PUMP}, which is ambiguous.
        if (!t.empty() && eqx::iequals(t, type) && std::find(found.begin(), found.end(), t) == found.end()) found.push_back(t);
    }
    if (found.size() > 1) {
        error = "type " + type + " is ambiguous: " + m_path + " exports";
        for (std::size_t i = 0; i < found.size(); ++i) error += (i ? " and " : " ") + found[i];
        error += ", which differ only in letter case";
        return false;
    }
    // With no match the name stays as given, so create can fall back to the unprefixed symbols.
    if (found.size() == 1) type = found.front();
    return true;
}

ZQ_Container* ModelLibrary::create(std::string& type, std::string& error) {
    // Reset first, so a failure before the factory call never reports a heap refusal left over
    // from an earlier call.
    m_heapRefused = false;
    if (!m_handle) {
        error = "no model library loaded";
        return nullptr;
    }
    if (type.empty()) {
        error = "empty type name";
        return nullptr;
    }
    if (!exportedType(type, error)) return nullptr;
    void* compat = symbol("_Compatibility" + type);
    void* factory = symbol(type + "Factory");
    bool unprefixed = false;
    if (!compat && !factory) {
        // The library's main type exports its symbols without a prefix.
        compat = symbol("_Compatibility");
        factory = symbol("Factory");
        unprefixed = true;
        if (!compat || !factory) {
            error = "unknown type " + type + ": " + m_path + " exports no " + type + "Factory";
            return nullptr;
        }
    }
    if (!compat) {
        error = "type " + type + " has no compatibility data (_Compatibility" + type + ") in " + m_path;
        return nullptr;
    }
    // A negative size skips this check, and the data are then read in full.
    if (const long long size = eqx::exportedSymbolSize(compat); size >= 0 && size < kCompatibilitySize) {
        error = "type " + type + " in " + m_path + " has compatibility data of " + std::to_string(size) +
                " bytes (_Compatibility" + (unprefixed ? std::string() : type) + "), not " +
                std::to_string(kCompatibilitySize);
        return nullptr;
    }
    if (!compatible(compat)) {
        error = "type " + type + " in " + m_path + " is not compatible with this host (needs 6.0)";
        return nullptr;
    }
    if (!factory) {
        error = "missing routine " + type + "Factory in " + m_path;
        return nullptr;
    }
    // The refusal count is compared across the call, so a missing block is blamed on the heap only
    // when the heap refused during this factory call.
    const std::int64_t refusals = eqx::heapStats().refusals;
    ZQ_Container* block = reinterpret_cast<Factory>(factory)();
    m_heapRefused = !block && eqx::heapStats().refusals != refusals;
    if (m_heapRefused) {
        error = "the framework heap refused the block of type " + type + " (" + type + "Factory made none)";
        return nullptr;
    }
    if (!block) {
        error = type + "Factory returned no block";
        return nullptr;
    }
    if (unprefixed) {
        const char* d = block->ZQ_DefaultDESCRIPTION();
        const std::string want = "Model " + type + "\t";
        // For type "Pump", want is "Model Pump\t", 11 characters, and the description must begin
        // with it, ignoring case.
        if (!d || std::strlen(d) < want.size() || !eqx::iequals(std::string(d, want.size()), want)) {
            // The rejected block is released here, because it is not returned to the caller.
            block->Release();
            error = "unknown type " + type + ": " + m_path + " exports no " + type + "Factory";
            return nullptr;
        }
        // The offset 11 - 1 - 4 = 6 skips "Model ", so the type takes the description's own
        // spelling.
        type.assign(d + want.size() - 1 - type.size(), type.size());  // the spelling of the description
    }
    return block;
}

std::vector<std::string> exportedSymbols(int fd) {
    std::vector<std::string> names;
    // libelf requires elf_version before any other call; a negative descriptor yields an empty
    // list.
    if (fd < 0 || elf_version(EV_CURRENT) == EV_NONE) return names;
    // Read with pread, never mapped: a file cut short under a mapping would fault. The reader
    // is ended however the list ends, running out of memory included.
    const std::unique_ptr<Elf, decltype(&elf_end)> reader(elf_begin(fd, ELF_C_READ, nullptr), &elf_end);
    if (Elf* elf = reader.get()) {
        for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
            GElf_Shdr sh;
            // A zero entry size is skipped, because it would divide by zero below.
            if (!gelf_getshdr(scn, &sh) || sh.sh_type != SHT_DYNSYM || sh.sh_entsize == 0) continue;
            Elf_Data* data = elf_getdata(scn, nullptr);
            const std::size_t count = sh.sh_size / sh.sh_entsize;
            for (std::size_t i = 0; data && i < count; ++i) {
                GElf_Sym sym;
                // Undefined and local symbols are skipped, leaving only definitions the library
                // exports.
                if (!gelf_getsym(data, static_cast<int>(i), &sym) || sym.st_shndx == SHN_UNDEF ||
                    GELF_ST_BIND(sym.st_info) == STB_LOCAL)
                    continue;
                // For a dynamic symbol table, sh_link names its string table.
                if (const char* name = elf_strptr(elf, sh.sh_link, sym.st_name); name && *name) names.emplace_back(name);
            }
        }
    }
    return names;
}

std::string defaultLibraryPath() {
    char buf[4096];
    // readlink writes no terminator, so only n bytes are used. When it fails, or the path has no
    // slash, the directory stays ".".
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string dir = ".";
    if (n > 0) {
        std::string exe(buf, static_cast<std::size_t>(n));
        const auto slash = exe.rfind('/');
        if (slash != std::string::npos) dir = exe.substr(0, slash);
    }
    return dir + "/libvessmod.so";
}

}  // namespace eqxhost
