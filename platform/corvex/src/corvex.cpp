/*
 * Defines the root bases' construction, registration and derivation tests, the port's text dump,
 * the two-index key join and the host's port connector. Construct registers the component list,
 * and for ports also IsConnected; SetDims on the roots only traces. Each derivation test matches
 * one fixed description and stops there, ending the chain that derived types call.
 */
#include "corvex/corvex.h"

#include "eqxcore/flowsheet.h"

// Root bases are built with (false, owner) by generated types: nothing is registered here;
// Construct registers the base members when the derived type registers.

ZQ_GENERICMODEL::ZQ_GENERICMODEL(bool initialise, ZQ_Container*) {
    // Only an initialised base registers here; otherwise registration waits for the derived type's
    // call to Construct.
    if (initialise) Construct();
}

// The roots own no arrays: their Construct and SetDims leave only a trace.
void ZQ_GENERICMODEL::Construct() {
    eqx::trace(eqx::TraceEvent::BaseConstruct, *this);
    registerComponentList();
}
void ZQ_GENERICMODEL::SetDims() { eqx::trace(eqx::TraceEvent::BaseSetDims, *this); }
bool ZQ_GENERICMODEL::ContainerDerivesFrom(const char* name) {
    // A null name never matches, and no further base is consulted.
    return name != nullptr && eqx::iequals("Model GENERICMODEL\tV12", name);
}

ZQ_GENERICSTRUCTURE::ZQ_GENERICSTRUCTURE(bool initialise, ZQ_Container*) {
    if (initialise) Construct();
}
void ZQ_GENERICSTRUCTURE::Construct() {
    eqx::trace(eqx::TraceEvent::BaseConstruct, *this);
    registerComponentList();
}
void ZQ_GENERICSTRUCTURE::SetDims() { eqx::trace(eqx::TraceEvent::BaseSetDims, *this); }
bool ZQ_GENERICSTRUCTURE::ContainerDerivesFrom(const char* name) {
    return name != nullptr && eqx::iequals("Structure GENERICSTRUCTURE\tV12", name);
}

ZQ_GENERICPORT::ZQ_GENERICPORT(bool initialise, ZQ_Container*) {
    if (initialise) Construct();
}
void ZQ_GENERICPORT::Construct() {
    // Ports register without a trace: component list first, then IsConnected.
    registerComponentList();
    IsConnected.AddProperty(this, "IsConnected", nullptr, 0, false);
}
void ZQ_GENERICPORT::HostPortType(int t) {
    m_hostPortType = t;
    eqx::trace(eqx::TraceEvent::HostPortType, *this);
}
bool ZQ_GENERICPORT::ContainerDerivesFrom(const char* name) {
    return name != nullptr && eqx::iequals("Port GENERICPORT\tV12", name);
}

std::string ZQ_GENERICPORT::DumpStructure() const {
    // One header line with the description, then one indented line per registration with its name
    // and type name.
    std::string s = std::string(ZQ_DefaultDESCRIPTION()) + "\n";
    for (const auto& r : registrations()) s += "  " + r.name + " " + r.member->TypeName() + "\n";
    return s;
}

// The base runs Construct during construction (initialise true, no owner), so IsConnected
// registers before ConnectionSet, and CONNECTION registers last in the template's constructor.
ZQ_MULTIPORT_BaseType::ZQ_MULTIPORT_BaseType() : ZQ_GENERICPORT(true, nullptr) {
    ConnectionSet.AddProperty(this, "ConnectionSet", nullptr, 0, false);
}

// Keys are joined with a comma: ("2","WATER") becomes "2,WATER".
ZQ_Containable* ZQ_BASE_2::FindElement2(const std::string& a, const std::string& b) { return findKey(a + "," + b); }

namespace eqx {

ZQ_GENERICPORT* connectPort(ZQ_Container* block, const std::string& port, const std::string& connection,
                            std::string& error) {
    // A null block and an unknown or non-port member both end in the same "no port" message.
    ZQ_Containable* member = block ? block->FindMember(port.c_str()) : nullptr;
    auto* p = dynamic_cast<ZQ_GENERICPORT*>(member);
    if (!p) {
        error = "no port \"" + port + "\"";
        return nullptr;
    }
    if (auto* multi = dynamic_cast<ZQ_MULTIPORT_BaseType*>(p)) {
        // A multiport needs a connection name and a single port must not have one; each mismatch
        // returns null with its own message.
        if (connection.empty()) {
            error = "multiport " + port + " needs a connection name (" + port + "=NAME)";
            return nullptr;
        }
        p = multi->createConnection(connection.c_str(), 0);
        if (!p) {
            error = "multiport " + port + " could not create connection " + connection;
            return nullptr;
        }
    } else if (!connection.empty()) {
        error = "port " + port + " is a single port and takes no connection name";
        return nullptr;
    }
    // For a multiport this marks the new connection's port, not the multiport itself.
    p->IsConnected.AssignUser(SUValue(true));
    return p;
}

}  // namespace eqx
