#include "eqxcore/library_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>

#  include <filesystem>
#else
#  include <dlfcn.h>
#  include <elf.h>
#  include <fcntl.h>
#  include <link.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace eqx {

#if defined(_WIN32)

bool checkLibraryFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + (std::filesystem::exists(path, ec) ? ": not a regular file" : ": no such file");
        return false;
    }
    return true;
}

long long exportedSymbolSize(const void*) { return -1; }

void* openCheckedLibrary(const std::string& path, std::string& error) {
    // A relative path, with or without folders, is looked up along the DLL search path:
    // only an absolute one names one file.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string file = ec ? path : absolute.string();
    if (!checkLibraryFile(file, error)) return nullptr;
    void* h = reinterpret_cast<void*>(LoadLibraryA(file.c_str()));
    if (!h) error = file + ": the loader refused it (error " + std::to_string(GetLastError()) + ")";
    return h;
}

#else

namespace {

bool readAt(int fd, void* buf, std::size_t n, std::uint64_t offset) {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        const ssize_t r = pread(fd, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
        offset += static_cast<std::uint64_t>(r);
    }
    return true;
}

// The 64-bit ELF layout of the machines this stand-in runs on; other files are left to the
// loader's own checks.
bool checkElf(int fd, std::uint64_t size, std::string& why) {
    Elf64_Ehdr h{};
    if (size < sizeof h || !readAt(fd, &h, sizeof h, 0)) return true;
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 || h.e_ident[EI_CLASS] != ELFCLASS64) return true;
    if (h.e_phentsize != sizeof(Elf64_Phdr) || h.e_phoff > size ||
        static_cast<std::uint64_t>(h.e_phnum) * sizeof(Elf64_Phdr) > size - h.e_phoff) {
        why = "its program headers lie outside the file";
        return false;
    }
    std::vector<Elf64_Phdr> ph(h.e_phnum);
    if (!readAt(fd, ph.data(), ph.size() * sizeof(Elf64_Phdr), h.e_phoff)) {
        why = "its program headers cannot be read";
        return false;
    }
    for (const Elf64_Phdr& p : ph) {
        if (p.p_type != PT_LOAD && p.p_type != PT_DYNAMIC) continue;
        if (p.p_offset > size || p.p_filesz > size - p.p_offset) {
            why = "the file is cut short (" + std::to_string(size) + " bytes; a segment ends at byte " +
                  std::to_string(p.p_offset + p.p_filesz) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace

bool checkLibraryFile(const std::string& path, std::string& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    // Never blocks, even if the name was swapped for a FIFO since the test above.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) why = "not a regular file";
    else ok = checkElf(fd, static_cast<std::uint64_t>(st.st_size), why);
    close(fd);
    if (!ok) error = path + ": " + why;
    return ok;
}

void* openCheckedLibrary(const std::string& path, std::string& error) {
    // With a '/' in it the loader opens the path as given, relative to the working folder
    // like the check; a bare name it would search for.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    if (!checkLibraryFile(file, error)) return nullptr;
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        error = why ? why : file + ": the loader refused it";
    }
    return h;
}

long long exportedSymbolSize(const void* address) {
    Dl_info info{};
    void* entry = nullptr;
    if (!address || !dladdr1(address, &info, &entry, RTLD_DL_SYMENT) || !entry) return -1;
    return static_cast<long long>(static_cast<const ElfW(Sym)*>(entry)->st_size);
}

#endif

}  // namespace eqx
