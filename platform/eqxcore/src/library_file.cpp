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

#  include <algorithm>
#  include <mutex>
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

void* openCheckedLibrary(const std::string& path, std::string& error, int* descriptor) {
    if (descriptor) *descriptor = -1;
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
// loader's own checks. The section headers count too: the host reads a library's exported
// names through them, and a library must not serve one spelling of a type and not another.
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
    const auto cutShort = [&](const char* part, std::uint64_t end) {
        why = "the file is cut short (" + std::to_string(size) + " bytes; a " + part + " ends at byte " +
              std::to_string(end) + ")";
        return false;
    };
    for (const Elf64_Phdr& p : ph) {
        if (p.p_type != PT_LOAD && p.p_type != PT_DYNAMIC) continue;
        if (p.p_offset > size || p.p_filesz > size - p.p_offset) return cutShort("segment", p.p_offset + p.p_filesz);
    }
    if (h.e_shoff == 0) return true;
    // More sections than the header can count keep their number in the first one's size.
    std::uint64_t sections = h.e_shnum == 0 ? 1 : h.e_shnum;
    if (h.e_shentsize != sizeof(Elf64_Shdr) || h.e_shoff > size || sections * sizeof(Elf64_Shdr) > size - h.e_shoff) {
        why = "the file is cut short (" + std::to_string(size) + " bytes; its section headers lie outside it)";
        return false;
    }
    std::vector<Elf64_Shdr> sh(static_cast<std::size_t>(sections));
    if (!readAt(fd, sh.data(), sh.size() * sizeof(Elf64_Shdr), h.e_shoff)) {
        why = "its section headers cannot be read";
        return false;
    }
    for (const Elf64_Shdr& s : sh) {
        if (s.sh_type == SHT_NOBITS) continue;
        if (s.sh_offset > size || s.sh_size > size - s.sh_offset) return cutShort("section", s.sh_offset + s.sh_size);
    }
    return true;
}

// Opens nothing but a regular file, and never blocks: the name may have been swapped for a
// FIFO since it was looked at. The descriptor, or -1 with the reason.
int openRegularFile(const std::string& path, std::string& why) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) why = std::strerror(errno);
    return fd;
}

// The checks on an open descriptor: what they pass is what is in the file from then on,
// whatever its name comes to name.
bool checkOpenFile(int fd, struct stat& st, std::string& why) {
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    return checkElf(fd, static_cast<std::uint64_t>(st.st_size), why);
}

// The loader takes a library by name only, and opens that name itself. It is handed the name
// of a descriptor this process holds, /proc/PID/fd/N, which opens the file checked whatever
// happens to the path; other processes (a debugger, the sanitizers' symbolizer) reach the same
// file by it. A file keeps one descriptor, open for the life of the process: the loader
// remembers a library by the name it was loaded under, so a name must never come to mean
// another file.
struct HeldFile {
    dev_t device;
    ino_t inode;
    int fd;
};

std::mutex& heldMutex() {
    static std::mutex m;
    return m;
}

std::vector<HeldFile>& heldFiles() {
    static std::vector<HeldFile> files;
    return files;
}

std::string loaderName(int fd) { return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd); }

// The loader's messages name the file as the loader was given it: the user named it otherwise.
std::string renamed(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

bool checkLibraryFile(const std::string& path, std::string& error) {
    std::string why;
    const int fd = openRegularFile(path, why);
    struct stat st {};
    const bool ok = fd >= 0 && checkOpenFile(fd, st, why);
    if (fd >= 0) close(fd);
    if (!ok) error = path + ": " + why;
    return ok;
}

void* openCheckedLibrary(const std::string& path, std::string& error, int* descriptor) {
    if (descriptor) *descriptor = -1;
    // With a '/' in it a path names one file, relative to the working folder; a bare name the
    // loader would search for, so it is made a path in the working folder.
    const std::string named = path.find('/') == std::string::npos ? "./" + path : path;
    std::string why;
    int fd = openRegularFile(named, why);
    struct stat st {};
    if (fd < 0 || !checkOpenFile(fd, st, why)) {
        if (fd >= 0) close(fd);
        error = named + ": " + why;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(heldMutex());
    auto& held = heldFiles();
    const auto known = std::find_if(held.begin(), held.end(),
                                    [&](const HeldFile& h) { return h.device == st.st_dev && h.inode == st.st_ino; });
    const bool fresh = known == held.end();
    if (fresh) {
        held.push_back(HeldFile{st.st_dev, st.st_ino, fd});
    } else {
        close(fd);
        fd = known->fd;
    }
    const std::string name = loaderName(fd);
    void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* reason = dlerror();
        error = reason ? renamed(reason, name, named) : named + ": the loader refused it";
        // Nothing was loaded under the name, so the descriptor may go.
        if (fresh) {
            held.pop_back();
            close(fd);
        }
        return nullptr;
    }
    if (descriptor) *descriptor = fd;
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
