#pragma once
// A model library opened by path: compatibility check and factories found by name.

#include <string>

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
    // ("Model TYPE\tV12"). The block holds the factory's reference. Null with a message otherwise.
    ZQ_Container* create(const std::string& type, std::string& error);

private:
    void* m_handle = nullptr;
    std::string m_path;
};

// libvessmod.so beside the running executable.
std::string defaultLibraryPath();

}  // namespace eqxhost
