#include "eqxhost/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "eqxcore/library_file.h"
#include "eqxcore/model.h"
#include "eqxcore/value.h"

namespace eqxhost {

ModelLibrary::~ModelLibrary() { close(); }

bool ModelLibrary::open(const std::string& path, std::string& error) {
    close();
    std::string why;
    m_handle = eqx::openCheckedLibrary(path, why);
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
}

void* ModelLibrary::symbol(const std::string& name) const {
    if (!m_handle) return nullptr;
    dlerror();
    return dlsym(m_handle, name.c_str());
}

namespace {
using Factory = ZQ_Container* (*)();

// The compatibility data are two 32-bit integers, {6, 0} for this host; a symbol the
// platform says is shorter is not read past its end.
constexpr long long kCompatibilitySize = 2 * sizeof(std::int32_t);

bool compatible(const void* data) {
    std::int32_t v[2];
    std::memcpy(v, data, sizeof v);
    return v[0] == 6 && v[1] == 0;
}
}  // namespace

ZQ_Container* ModelLibrary::create(const std::string& type, std::string& error) {
    if (!m_handle) {
        error = "no model library loaded";
        return nullptr;
    }
    if (type.empty()) {
        error = "empty type name";
        return nullptr;
    }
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
    ZQ_Container* block = reinterpret_cast<Factory>(factory)();
    if (!block) {
        error = type + "Factory returned no block";
        return nullptr;
    }
    if (unprefixed) {
        const char* d = block->ZQ_DefaultDESCRIPTION();
        const std::string want = "Model " + type + "\t";
        if (!d || std::strlen(d) < want.size() || !eqx::iequals(std::string(d, want.size()), want)) {
            block->Release();
            error = "unknown type " + type + ": " + m_path + " exports no " + type + "Factory";
            return nullptr;
        }
    }
    return block;
}

std::string defaultLibraryPath() {
    char buf[4096];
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
