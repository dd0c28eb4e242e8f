// The framework's trace of the calls that leave no other mark: each registration form, a root's
// Construct and SetDims, an array bound, a port's host port type and a member destroyed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvex/corvex.h"
#include "eqxcore/flowsheet.h"

namespace {

// Where record appends. The observer is a plain function that cannot carry state, so this is set
// only while the test runs.
std::vector<std::string>* g_log = nullptr;

// Writes the event's name, a space and the object's name. The table order must match the
// eqx::TraceEvent enumerators, because the event is used directly as an index.
void record(eqx::TraceEvent e, const ZQ_Containable& o) {
    static const char* const names[] = {"Type",     "Global",      "External",     "StructureRef", "Construct",
                                        "SetDims",  "SetDim",      "HostPortType", "Destroyed"};
    g_log->push_back(std::string(names[static_cast<int>(e)]) + " " + o.Name());
}

// Constructed with false, so its members register only when Construct runs; the expected log shows
// "Type ComponentList" right after "Construct".
struct Holder : ZQ_GENERICMODEL {
    Holder() : ZQ_GENERICMODEL(false, nullptr) {}
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model TRACEHOLDER\tV12"; }
};
// A structure type with a description of its own, so the structure reference R has a target type
// to name.
struct Referenced : ZQ_GENERICSTRUCTURE {
    Referenced(bool initialise, ZQ_Container* owner) : ZQ_GENERICSTRUCTURE(initialise, owner) {}
    const char* ZQ_DefaultDESCRIPTION() const override { return "Structure TRACED\tV12"; }
};

TEST(Trace, EveryFormAndCallInOrder) {
    eqx::Flowsheet::current().reset();
    std::vector<std::string> log;
    g_log = &log;
    eqx::setTraceObserver(record);
    {
        Holder holder;
        holder.Construct();
        ZQ_REALVARIABLE t(true);
        ZQ_Global<ZQ_REALPARAMETER> g;
        ZQ_External<ZQ_REALVARIABLE> x;
        ZQ_GLOBALSTRUCTUREREFNAME<Referenced> r;
        ZQ_ARRAY_S<ZQ_REALVARIABLE> a;
        t.AddProperty(&holder, "T", nullptr, 0, false);
        g.AddProperty(&holder, "G", nullptr, 0, false);
        x.AddProperty(&holder, "X", nullptr, 0, false);
        r.AddProperty(&holder, "R", nullptr, 0, false);
        a.AddProperty(&holder, "A", nullptr, 0, false);
        a.SetDim(holder.ComponentList);
        holder.SetDims();
        ZQ_GENERICPORT port(false, nullptr);
        port.HostPortType(0);
        // The observer is unset around the marker, so nothing is traced while "--" is added. The
        // marker separates the setup calls from the destructions that run when the block closes.
        eqx::setTraceObserver(nullptr);
        log.push_back("--");
        eqx::setTraceObserver(record);
    }
    eqx::setTraceObserver(nullptr);
    g_log = nullptr;
    // Events from the root and the port carry an empty name, which is why "Construct ", "SetDims "
    // and "HostPortType " end in a space.
    const std::vector<std::string> calls{"Construct ", "Type ComponentList", "Type T", "Global G", "External X",
                                         "StructureRef R", "Type A", "SetDim A", "SetDims ", "HostPortType "};
    ASSERT_GT(log.size(), calls.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<long>(calls.size())), calls);
    // the registered members destroyed in reverse, the holder's own member last
    std::vector<std::string> destroyed;
    // Picks out only the destruction events of the six registered members, in log order, so other
    // entries do not disturb the order check.
    for (const std::string& e : log)
        for (const char* name : {"A", "R", "X", "G", "T", "ComponentList"})
            if (e == std::string("Destroyed ") + name) destroyed.push_back(name);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"A", "R", "X", "G", "T", "ComponentList"}));
}

}  // namespace
