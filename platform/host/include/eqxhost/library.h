#pragma once
// A model library opened by path: compatibility check and factories found by name.

#include <string>
#include <vector>

class ZQ_Container;

namespace eqxhost {

class ModelLibrary {
public:
    ModelLibrary() = default;
    ModelLibrary(const ModelLibrary&) = delete;
    ModelLibrary& operator=(const ModelLibrary&) = delete;
    ~ModelLibrary();

    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    void* symbol(const std::string& name) const;

    // Creates a block of the type through `<TYPE>Factory`, after checking `_Compatibility<TYPE>`
    // is {6, 0}. A library's unprefixed `Factory` serves the type whose description names it
    // ("Model TYPE\tV12"). Type names ignore letter case, as member names do: `type` is
    // replaced by the library's own spelling of the name. The block holds the factory's
    // reference. Null with a message otherwise.
    ZQ_Container* create(std::string& type, std::string& error);
    // Whether the last create() failed because the framework heap refused the block: a
    // refusal like any other of the heap's, not a fault of the library or the type.
    bool heapRefusedBlock() const { return m_heapRefused; }

private:
    // The type the library exports under `type` ignoring case, in its own spelling; `type`
    // itself when it exports none. False with a message when two exports differ only in case.
    bool exportedType(std::string& type, std::string& error);

    void* m_handle = nullptr;
    int m_file = -1;  // the file loaded, for its exported names
    bool m_heapRefused = false;
    std::string m_path;
    std::vector<std::string> m_exports;  // defined dynamic symbols of the library file
};

// The names of the symbols an open ELF shared library file defines in its dynamic symbol
// table; empty when the file cannot be read as one.
std::vector<std::string> exportedSymbols(int fd);

// libvessmod.so beside the running executable.
std::string defaultLibraryPath();

}  // namespace eqxhost
