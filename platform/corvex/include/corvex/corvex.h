/*
 * Declares the root bases that generated models, structures and ports derive from, plus
 * multiports, two-index arrays and the host's port connector. Each root reports a fixed
 * description and answers derivation tests by comparing a name against that text
 * case-insensitively. A port adds connection state: the IsConnected parameter, a host port type
 * and an export flag. A multiport keeps its connection names in ConnectionSet and sizes the
 * CONNECTION array over that set, so adding a name adds a port element. connectPort resolves a
 * block's port by name and, for a multiport, creates the named connection before marking the
 * resulting port connected.
 */
#pragma once
// The standard model library: generic model, structure and port bases, multiports and the
// two-index arrays.

#include "eqxcore/model.h"

// The three roots take their passes from the framework's model type: no arrays of their own,
// no statements, no equations. Generated types call them by their root's name.

class EQX_API ZQ_GENERICMODEL : public ZQ_ModelTypeEx2 {
public:
    // With initialise true the base members register at once through Construct; generated types
    // pass false and call Construct when they register.
    ZQ_GENERICMODEL(bool initialise, ZQ_Container* owner);
    void Construct();
    void SetDims() override;
    bool ContainerDerivesFrom(const char* name) override;
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model GENERICMODEL\tV12"; }
};

class EQX_API ZQ_GENERICSTRUCTURE : public ZQ_StructureTypeEx {
public:
    ZQ_GENERICSTRUCTURE(bool initialise, ZQ_Container* owner);
    void Construct();
    void SetDims() override;
    bool ContainerDerivesFrom(const char* name) override;
    const char* ZQ_DefaultDESCRIPTION() const override { return "Structure GENERICSTRUCTURE\tV12"; }
};

class EQX_API ZQ_GENERICPORT : public ZQ_ModelTypeEx {
public:
    ZQ_GENERICPORT(bool initialise, ZQ_Container* owner);
    void Construct();
    bool ContainerDerivesFrom(const char* name) override;
    const char* ZQ_DefaultDESCRIPTION() const override { return "Port GENERICPORT\tV12"; }
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Port; }

    void HostPortType(int t);
    int hostPortType() const { return m_hostPortType; }
    bool IsToBeExported() const { return m_toBeExported; }
    void UnsetIsToBeExported() { m_toBeExported = false; }
    // A single port counts only itself, so GetPort returns this for index 0 and null for anything
    // else; index is taken by reference so overrides can shift it.
    virtual int PortCount(bool flag = false) { (void)flag; return 1; }
    virtual ZQ_Containable* GetPort(int& index, bool flag = false) { (void)flag; return index == 0 ? this : nullptr; }
    std::string DumpStructure() const;

    // Registered as "IsConnected" by Construct; connectPort sets it true on the port it resolves.
    ZQ_FalseLOGICALPARAMETER IsConnected{true};

private:
    int m_hostPortType = 0;
    // Starts true; CreateConnectionPort reads it to decide whether connections inherit the host
    // port type.
    bool m_toBeExported = true;
};

class EQX_API ZQ_MULTIPORT_BaseType : public ZQ_GENERICPORT {
public:
    ZQ_MULTIPORT_BaseType();
    ZQ_MemberKind memberKind() const override { return ZQ_MemberKind::Multiport; }
    // The host connects a multiport without knowing its port type.
    virtual ZQ_GENERICPORT* createConnection(const char* name, unsigned flags) = 0;
    // Registered by the constructor; CONNECTION is dimensioned over it, so its names are the
    // multiport's connection keys.
    ZQ_STRINGSET ConnectionSet{true};
};

template <class T>
class ZQ_MULTIPORT : public ZQ_MULTIPORT_BaseType {
public:
    ZQ_MULTIPORT() {
        CONNECTION.AddProperty(this, "CONNECTION", "Active Multiport connections", 0, false);
        CONNECTION.SetDim(ConnectionSet);
    }
    // Repeats the constructor's binding so a re-dimensioning pass keeps CONNECTION over
    // ConnectionSet.
    void SetDims() override { CONNECTION.SetDim(ConnectionSet); }

    T* CreateConnectionPort(const char* name, unsigned flags) {
        // The array takes the multiport's direction before the new element is made.
        CONNECTION.SetDirection(Direction());
        if (IsToBeExported()) m_connectionHostPortType = hostPortType();
        else m_connectionExported = false;
        // Copies the current names, appends the new one (null becomes empty text) and assigns the
        // whole set with the flags; e.g. {"A"} plus "B" becomes {"A","B"}, and Find("B") returns
        // the new port.
        ZQ_SetValue s = ConnectionSet.contents();
        s.addText(name ? name : "");
        ZQ_Value v(s, flags);
        ConnectionSet.Assign(&v);
        return CONNECTION.Find(name);
    }
    T* FindConnectionPort(const char* name) { return CONNECTION.Find(name); }
    ZQ_GENERICPORT* createConnection(const char* name, unsigned flags) override { return CreateConnectionPort(name, flags); }
    int PortCount(bool flag = false) override {
        (void)flag;
        // Connections plus the multiport itself: two connections give 3.
        return static_cast<int>(CONNECTION.currentKeys().size()) + 1;
    }
    ZQ_Containable* GetPort(int& index, bool flag = false) override {
        (void)flag;
        // The index is shifted in place: 0 becomes -1 and yields the multiport, 1 becomes 0 and
        // yields the first key's port, and an index past the last key yields null.
        index -= 1;
        if (index < 0) return this;
        auto keys = CONNECTION.currentKeys();
        return index < static_cast<int>(keys.size()) ? CONNECTION.Find(keys[static_cast<std::size_t>(index)].c_str()) : nullptr;
    }
    const char* ZQ_DefaultDESCRIPTION() const override { return "Port MULTIPORT\tV12"; }

    ZQ_ARRAY_S<T> CONNECTION;

private:
    int m_connectionHostPortType = 0;
    bool m_connectionExported = true;
};

// Two-index arrays; elements are ordered with the first index varying fastest.
class EQX_API ZQ_BASE_2 : public ZQ_ArrayBase {
public:
    // Binds the first index's set, then the second's.
    void SetDim(ZQ_Set& a, ZQ_Set& b) { bind(&a, &b); }
    ZQ_Containable* FindElement2(const std::string& a, const std::string& b);
};
class EQX_API ZQ_BASE_II : public ZQ_BASE_2 {};
class EQX_API ZQ_BASE_SS : public ZQ_BASE_2 {};
// The four empty bases only tell the key kinds apart: int or string for each index, as the Find
// overloads below show.
class EQX_API ZQ_BASE_IS : public ZQ_BASE_2 {};
class EQX_API ZQ_BASE_SI : public ZQ_BASE_2 {};

template <class T, class Base>
class ZQ_ARRAY_2 : public Base {
public:
    using Element = T;
    const char* TypeName() const override { return eqx::elementTypeName<T>(); }

protected:
    // The key string is ignored; every element is made the same way.
    ZQ_Containable* CreateElement(const std::string&) override { return eqx::makeElement<T>(); }
};

template <class T, class E = T>
class ZQ_ARRAY_II : public ZQ_ARRAY_2<T, ZQ_BASE_II> {
public:
    // Integer keys go through std::to_string, so Find(2, 3) looks up the key "2,3".
    T* Find(int a, int b) { return static_cast<T*>(this->FindElement2(std::to_string(a), std::to_string(b))); }
};
template <class T, class E = T>
class ZQ_ARRAY_SS : public ZQ_ARRAY_2<T, ZQ_BASE_SS> {
public:
    T* Find(const char* a, const char* b) { return static_cast<T*>(this->FindElement2(a, b)); }
};
template <class T, class E = T>
class ZQ_ARRAY_IS : public ZQ_ARRAY_2<T, ZQ_BASE_IS> {
public:
    T* Find(int a, const char* b) { return static_cast<T*>(this->FindElement2(std::to_string(a), b)); }
};
template <class T, class E = T>
class ZQ_ARRAY_SI : public ZQ_ARRAY_2<T, ZQ_BASE_SI> {
public:
    T* Find(const char* a, int b) { return static_cast<T*>(this->FindElement2(a, std::to_string(b))); }
};

namespace eqx {
// Connects a port of a block as the host does: a single port is marked connected; a
// multiport gains the named connection, whose port is marked connected. Returns the
// connected port, or null with a message.
EQX_API ZQ_GENERICPORT* connectPort(ZQ_Container* block, const std::string& port, const std::string& connection,
                                    std::string& error);
}  // namespace eqx
