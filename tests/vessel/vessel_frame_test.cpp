// The vessel's frame: its members as the host sees them, held against the member table; the
// registration calls by form with the host port types; registration switched off or into an
// owner; construction and destruction order; the binding of its 90 arrays; the elements of its
// sub-model arrays; its description, type test and entry points.

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "support/host_run.h"
#include "vessel/vessel_fixture.h"

namespace vesseltest {
namespace {

using Names = std::vector<std::string>;

// ---- what the framework saw ---------------------------------------------------------------

struct Event {
    eqx::TraceEvent event;
    const ZQ_Containable* object;
    std::string name;
    const ZQ_Container* container;  // where the object is registered (not for Destroyed)
};
std::vector<Event>* g_events = nullptr;

void record(eqx::TraceEvent e, const ZQ_Containable& o) {
    g_events->push_back({e, &o, o.Name(), e == eqx::TraceEvent::Destroyed ? nullptr : o.container()});
}

// Records the framework calls made while it lives.
class Trace {
public:
    Trace() {
        g_events = &events;
        eqx::setTraceObserver(record);
    }
    ~Trace() {
        eqx::setTraceObserver(nullptr);
        g_events = nullptr;
    }
    std::vector<Event> events;
};

const char* formOf(eqx::TraceEvent e) {
    switch (e) {
        case eqx::TraceEvent::RegisteredType: return "Type";
        case eqx::TraceEvent::RegisteredGlobal: return "Global";
        case eqx::TraceEvent::RegisteredExternal: return "External";
        case eqx::TraceEvent::RegisteredStructureRef: return "StructureRef";
        case eqx::TraceEvent::BaseConstruct: return "Construct";
        case eqx::TraceEvent::BaseSetDims: return "SetDims";
        case eqx::TraceEvent::ArrayBound: return "SetDim";
        case eqx::TraceEvent::HostPortType: return "HostPortType";
        case eqx::TraceEvent::Destroyed: return "Destroyed";
    }
    return "?";
}

std::vector<MemberRow> inDeclarationOrder() {
    std::vector<MemberRow> rows = memberTable();
    std::stable_sort(rows.begin(), rows.end(), [](const MemberRow& a, const MemberRow& b) { return a.position < b.position; });
    return rows;
}

class VesselFrame : public VesselTest {};

TEST_F(VesselFrame, TheTableHoldsTheMembersItsPartsCount) {
    const auto& rows = memberTable();
    ASSERT_EQ(rows.size(), 429u);
    std::map<std::string, int> kinds;
    std::set<int> positions;
    for (const auto& r : rows) {
        ++kinds[r.kind];
        positions.insert(r.position);
    }
    EXPECT_EQ(positions.size(), 429u);
    EXPECT_EQ(*positions.begin(), 1);
    EXPECT_EQ(*positions.rbegin(), 429);
    EXPECT_EQ(kinds["global link"], 155);
    EXPECT_EQ(kinds["port"] + kinds["multiport"], 5);
    EXPECT_EQ(kinds["option"], 14);
    EXPECT_EQ(kinds["string parameter"], 7);
    EXPECT_EQ(kinds["integer parameter"], 7);
    EXPECT_EQ(kinds["real parameter"], 3);
    EXPECT_EQ(kinds["logical parameter"], 1);
    EXPECT_EQ(kinds["string set"], 1);
    EXPECT_EQ(kinds["integer set"], 1);
    EXPECT_EQ(kinds["hidden index set"], 25);
    EXPECT_EQ(kinds["variable"], 119);
    EXPECT_EQ(kinds["array S"], 61);
    EXPECT_EQ(kinds["array I"], 23);
    EXPECT_EQ(kinds["array SS"], 4);
    EXPECT_EQ(kinds["array IS"], 1);
    EXPECT_EQ(kinds["array II"], 1);
    EXPECT_EQ(kinds["structure reference"], 1);
}

// ---- the members as the host dumps them ----------------------------------------------------------

// The kind the host reports for a kind of the table.
std::string dumpKind(const MemberRow& r) {
    if (r.kind == "global link") return "global";
    if (r.kind == "variable") return "variable";
    if (r.kind == "option" || r.kind == "string parameter") return "option";
    if (r.kind.find("parameter") != std::string::npos) return "parameter";
    if (r.kind.find("set") != std::string::npos) return "set";
    if (r.kind == "structure reference") return "structure";
    if (r.isArray()) return "array";
    return r.kind;  // port, multiport
}

// A structure reference answers as the string parameter it is; its structure type is checked
// on the member itself below.
std::string dumpType(const MemberRow& r) {
    return r.type.rfind("ZQ_GLOBALSTRUCTUREREFNAME<", 0) == 0 ? "ZQ_STRINGPARAMETER" : r.type;
}

// Elements an array has with the sets as the command line leaves them: the hidden sets as the
// assignment pass fills them by default (one user integer and one user real parameter, the
// two-phase flash of a "Vapor-Liquid" vessel in equilibrium, the user-kinetics index 1), the
// other hidden sets and NURTYPE empty.
std::size_t elementsOver(const MemberRow& r, std::size_t components, std::size_t feeds, std::size_t draws) {
    static const std::set<std::string> filled{"ZQ_QINTPARM_SET1", "ZQ_QRELPARM_SET1", "ZQ_PFLASH2_SET1", "ZQ_USR_SET2"};
    std::size_t n = 1;
    for (const std::string& s : r.indexSets)
        n *= s == "ComponentList"        ? components
             : s == "IN_F.ConnectionSet" ? feeds
             : s == "OUT_D.ConnectionSet" ? draws
                                          : filled.count(s);
    return n;
}

TEST_F(VesselFrame, HostShowsEveryMemberAsTheTableGivesIt) {
    const hostrun::HostRun run = hostrun::eqxhost(
        "dump VESSMOD --components WATER,METHANOL,NACL --connect IN_F=FEED1 --connect IN_F=FEED2 --connect OUT_D=DRAW "
        "--json");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto doc = nlohmann::ordered_json::parse(run.out);
    const auto& block = doc["instances"][0];
    ASSERT_EQ(block["path"], "");
    EXPECT_EQ(block["type"], "ZQ_VESSMOD");
    EXPECT_EQ(block["description"], "Model VESSMOD\tV12");
    const auto& members = block["members"];
    const auto& rows = memberTable();
    ASSERT_EQ(members.size(), rows.size() + 1);
    EXPECT_EQ(members[0]["name"], "ComponentList");  // the base's own member comes first
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MemberRow& r = rows[i];
        const auto& m = members[i + 1];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m["name"], r.name);
        EXPECT_EQ(m["kind"], dumpKind(r));
        EXPECT_EQ(m["type"], dumpType(r));
        // without a description of its own a member shows its type's, where the type has one
        if (r.description.empty() && r.type == "ZQ_TIMESCALERPARAMETER")
            EXPECT_EQ(m["description"], "Seconds per model time unit");
        else if (r.description.empty())
            EXPECT_TRUE(m["description"].is_null()) << m["description"];
        else
            EXPECT_EQ(m["description"], r.description);
        EXPECT_EQ(m["direction"], r.direction);
        if (r.isArray()) {
            EXPECT_EQ(m["index_sets"].get<Names>(), r.indexSets);
            EXPECT_EQ(m["elements"].size(), elementsOver(r, 3, 2, 1));
        } else {
            EXPECT_FALSE(m.contains("index_sets"));
        }
    }
    // the elements of a two-index array: the feed varies slowest, as the host lists them
    const auto xne = std::find_if(members.begin(), members.end(), [](const auto& m) { return m["name"] == "X_NE"; });
    ASSERT_NE(xne, members.end());
    EXPECT_EQ((*xne)["elements"].get<Names>(), (Names{"FEED1,WATER", "FEED2,WATER", "FEED1,METHANOL", "FEED2,METHANOL",
                                                      "FEED1,NACL", "FEED2,NACL"}));
}

// Bad settings on the vessel give one error line and the setting exit code, never a crash.
TEST_F(VesselFrame, TheHostRefusesBadSettingsWithOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"--option VALIDPHASES=Gas", "value \"Gas\" of VALIDPHASES is not one of"},
        {"--option PRESTYPE=", "of PRESTYPE is not one of"},
        {"--connect NOPE=X", "no port \"NOPE\""},
        {"--connect CHRG_F=X", "CHRG_F is a single port"},
        {"--connect IN_F", "IN_F needs a connection name"},
        {"--value INCLSALTS=maybe", "cannot set INCLSALTS"},
        {"--value ZQ_PVAP_SET1=1", "ZQ_PVAP_SET1 is a hidden index set"},
        {"--value NURTYPE=x", "NURTYPE"},
    };
    for (const auto& [arguments, says] : cases) {
        SCOPED_TRACE(arguments);
        const hostrun::HostRun run = hostrun::eqxhost(std::string("dump VESSMOD --components WATER ") + arguments);
        EXPECT_EQ(run.code, 4);
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// ---- registration ------------------------------------------------------------------------------

TEST_F(VesselFrame, RegistrationIsConstructThenOneCallPerMemberWithHostPortTypesAfterPorts) {
    eqx::Flowsheet::current().setComponents({"WATER"});
    Trace trace;
    ZQ_Container* block = Factory();
    ASSERT_NE(block, nullptr);
    auto* v = dynamic_cast<ZQ_VESSMOD*>(block);
    ASSERT_NE(v, nullptr);
    vessel = v;
    EXPECT_EQ(v->refCount(), 1);
    EXPECT_EQ(v->owner(), nullptr);

    // The vessel's own registration calls, in order: those registering into it, its base's
    // Construct, and the host port types of its ports.
    Names got;
    std::map<std::string, int> forms;
    for (const Event& e : trace.events) {
        const bool own = e.event == eqx::TraceEvent::BaseConstruct ? e.object == v : e.container == v;
        if (!own || e.event == eqx::TraceEvent::Destroyed || e.event == eqx::TraceEvent::ArrayBound) continue;
        got.push_back(std::string(formOf(e.event)) + " " + e.name);
        if (e.name != "ComponentList") ++forms[formOf(e.event)];
    }
    Names expected{"Construct ", "Type ComponentList"};
    for (const MemberRow& r : memberTable()) {
        const char* form = r.kind == "global link" ? "Global" : r.kind == "structure reference" ? "StructureRef" : "Type";
        expected.push_back(std::string(form) + " " + r.name);
        if (r.direction != 0) expected.push_back("HostPortType " + r.name);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(forms["Construct"], 1);
    EXPECT_EQ(forms["Global"], 155);
    EXPECT_EQ(forms["Type"], 273);
    EXPECT_EQ(forms["StructureRef"], 1);
    EXPECT_EQ(forms["HostPortType"], 5);
    EXPECT_EQ(forms["External"], 0);

    // every registration in the vessel itself, with its direction and exact description
    const auto& regs = v->registrations();
    ASSERT_EQ(regs.size(), 430u);
    std::map<std::string, const ZQ_Container::Registration*> byName;
    for (const auto& r : regs) {
        byName[r.name] = &r;
        EXPECT_FALSE(r.flag) << r.name;
        EXPECT_EQ(r.member->container(), v) << r.name;
    }
    for (const MemberRow& r : memberTable()) {
        const auto* reg = byName[r.name];
        ASSERT_NE(reg, nullptr) << r.name;
        EXPECT_EQ(reg->direction, r.direction) << r.name;
        EXPECT_EQ(reg->hasDescription, !r.description.empty()) << r.name;
        EXPECT_EQ(reg->description, r.description) << r.name;
    }
    Names ports;
    std::vector<int> directions;
    for (const auto& r : regs) {
        auto* port = dynamic_cast<ZQ_GENERICPORT*>(r.member);
        if (!port) continue;
        ports.push_back(r.name);
        directions.push_back(r.direction);
        EXPECT_EQ(port->hostPortType(), ZQ_HOSTPORT_DEFAULT);
        EXPECT_NE(port->FindMember("ComponentList"), nullptr) << "a port registers its own members: " << r.name;
    }
    EXPECT_EQ(ports, (Names{"CHRG_F", "IN_F", "OUT_V", "OUT_D", "CHRG_P"}));
    EXPECT_EQ(directions, (std::vector<int>{4, 4, 8, 8, 8}));

    // the structure references name the structure types of their rows
    EXPECT_NE(dynamic_cast<ZQ_GLOBALSTRUCTUREREFNAME<ZQ_CHEMISTRY>*>(byName["CHEMISTRYNAME"]->member), nullptr);
    EXPECT_NE(dynamic_cast<frame::RefArray<ZQ_ARTRXNCFG>*>(byName["IRXNCFG"]->member), nullptr);
}

TEST_F(VesselFrame, WithoutRegistrationNothingIsKnownByName) {
    Trace trace;
    auto* v = new ZQ_VESSMOD(false, nullptr);
    ASSERT_NE(v, nullptr);
    v->AddRef();
    vessel = v;
    EXPECT_TRUE(v->registrations().empty());
    EXPECT_EQ(v->FindMember("ComponentList"), nullptr);
    EXPECT_EQ(v->T.container(), nullptr);
    EXPECT_TRUE(v->T.Name().empty());
    for (const Event& e : trace.events) {
        EXPECT_NE(e.container, v) << formOf(e.event) << " " << e.name;
        EXPECT_FALSE(e.event == eqx::TraceEvent::BaseConstruct && e.object == v);
    }
    // the members exist all the same: the ports have built and registered their own
    EXPECT_TRUE(v->CHRG_F.FindMember("AV"));
}

TEST_F(VesselFrame, AnOwnerReceivesEveryRegistration) {
    ZQ_GENERICMODEL holder(false, nullptr);
    auto* v = new ZQ_VESSMOD(true, &holder);
    ASSERT_NE(v, nullptr);
    v->AddRef();
    vessel = v;
    EXPECT_EQ(v->owner(), &holder);
    // the base's own member stays with the vessel; every other goes to the owner
    ASSERT_EQ(v->registrations().size(), 1u);
    EXPECT_EQ(v->registrations()[0].name, "ComponentList");
    ASSERT_EQ(holder.registrations().size(), 429u);
    EXPECT_EQ(holder.FindMember("PVAP"), &v->PVAP);
    EXPECT_EQ(holder.FindMember("ZMOM_SCALE"), &v->ZMOM_SCALE);
    EXPECT_EQ(holder.FindMember("CHEMISTRYNAME"), &v->CHEMISTRYNAME);
    for (std::size_t i = 0; i < memberTable().size(); ++i) EXPECT_EQ(holder.registrations()[i].name, memberTable()[i].name);
    release();  // before the holder goes
}

// ---- construction and destruction ----------------------------------------------------------------

TEST_F(VesselFrame, MembersAreBuiltInDeclarationOrderAndDestroyedInReverse) {
    ZQ_VESSMOD& v = make({"WATER", "METHANOL"}, {"F1"}, {"D1"});
    std::map<const ZQ_Containable*, std::string> mine;
    for (const auto& r : v.registrations()) mine[r.member] = r.name;

    // declaration order is address order within the instance
    const auto declared = inDeclarationOrder();
    const ZQ_Containable* previous = nullptr;
    for (const MemberRow& r : declared) {
        const ZQ_Containable* m = v.FindMember(r.name.c_str());
        ASSERT_NE(m, nullptr) << r.name;
        if (previous) {
            EXPECT_LT(static_cast<const void*>(previous), static_cast<const void*>(m)) << r.name;
        }
        previous = m;
    }

    Names destroyed;
    {
        Trace trace;
        release();
        std::set<const ZQ_Containable*> seen;
        for (const Event& e : trace.events)
            if (e.event == eqx::TraceEvent::Destroyed && mine.count(e.object) && seen.insert(e.object).second)
                destroyed.push_back(mine[e.object]);
    }
    Names expected;
    for (auto it = declared.rbegin(); it != declared.rend(); ++it) expected.push_back(it->name);
    expected.push_back("ComponentList");  // the base goes last
    EXPECT_EQ(destroyed, expected);
    EXPECT_EQ(destroyed.front(), "ZQ_L2COMP_SET1");  // a hidden set before the array it sizes
    EXPECT_EQ(destroyed[1], "L2COMP");
}

// ---- array sizing -------------------------------------------------------------------------------

TEST_F(VesselFrame, SetDimsBindsTheNinetyArraysInOrderThenTheBaseOnce) {
    eqx::Flowsheet::current().setComponents({"WATER", "METHANOL"});
    auto* v = new ZQ_VESSMOD(true, nullptr);
    ASSERT_NE(v, nullptr);
    v->AddRef();
    vessel = v;
    std::string error;
    ASSERT_TRUE(eqx::connectPort(v, "IN_F", "F1", error)) << error;
    Names got;
    {
        Trace trace;
        v->SetDims();
        for (const Event& e : trace.events) {
            if (e.event == eqx::TraceEvent::ArrayBound && e.container == v) got.push_back(e.name);
            else if (e.event == eqx::TraceEvent::BaseSetDims) got.push_back(e.object == v ? "<base>" : "<other base>");
            else if (e.event != eqx::TraceEvent::Destroyed) got.push_back(std::string("unexpected ") + formOf(e.event));
        }
    }
    Names expected;
    for (const MemberRow& r : inDeclarationOrder())
        if (r.isArray()) expected.push_back(r.name);
    ASSERT_EQ(expected.size(), 90u);
    expected.push_back("<base>");
    EXPECT_EQ(got, expected);

    // each array holds the set objects its row names, first index first, and nothing yet
    for (const MemberRow& r : memberTable()) {
        if (!r.isArray()) continue;
        auto* a = dynamic_cast<ZQ_ArrayBase*>(v->FindMember(r.name.c_str()));
        ASSERT_NE(a, nullptr) << r.name;
        ASSERT_EQ(a->dimensions(), static_cast<int>(r.indexSets.size())) << r.name;
        for (std::size_t i = 0; i < r.indexSets.size(); ++i) {
            const ZQ_Set* s = a->indexSet(static_cast<int>(i));
            ASSERT_NE(s, nullptr) << r.name;
            EXPECT_EQ(s->path(), r.indexSets[i]) << r.name;
        }
        EXPECT_TRUE(a->elements().empty()) << r.name << ": binding creates nothing";
    }
    EXPECT_EQ(v->Z.indexSet(0), &v->ComponentList);
    EXPECT_EQ(v->FEED_ACC.indexSet(0), &v->IN_F.ConnectionSet);
    EXPECT_EQ(v->USR.indexSet(0), &v->NURTYPE);
}

// A bound array follows what its sets hold later, not what they held when it was bound.
TEST_F(VesselFrame, ArraysFollowTheirSetsAfterBinding) {
    ZQ_VESSMOD& v = make({"WATER"});
    EXPECT_EQ(v.QINTPARM.currentKeys(), (Names{"1"}));  // NINTQ 1 by default
    EXPECT_TRUE(v.USR.elements().empty());
    set(v.NINTQ, SUValue(3));
    set(v.NURID, SUValue(3));
    sweep();
    EXPECT_EQ(v.QINTPARM.currentKeys(), (Names{"1", "2", "3"}));
    // with NURID 3: the elements (1, 1), (2, 1), (3, 1)
    EXPECT_EQ(v.USR.currentKeys(), (Names{"1,1", "2,1", "3,1"}));
    set(v.NINTQ, SUValue(0));
    sweep();
    EXPECT_TRUE(v.QINTPARM.elements().empty());
}

// Filled hidden sets make every sub-model array create real sub-models, registered in
// themselves, without owner and without a reference of the vessel's.
TEST_F(VesselFrame, FilledHiddenSetsCreateSubModelsOfTheirTypes) {
    ZQ_VESSMOD& v = make({"WATER", "METHANOL"}, {"F1", "F2"});
    const ZQ_IntSetValue one = frame::range(1, 1), two = frame::range(1, 2);
    for (ZQ_Set* s : {&v.ZQ_PVAP_SET1, &v.ZQ_PLIQ_SET1, &v.ZQ_PELIQ_SET1, &v.ZQ_PFLASH2_SET1, &v.ZQ_PEFLASH2_SET1,
                      &v.ZQ_PLIQW_SET1, &v.ZQ_PFLASH3_SET1, &v.ZQ_PSOL_SET1, &v.ZQ_PVAPBULK_SET1, &v.ZQ_PLIQBULK_SET1,
                      &v.ZQ_PLIQ1BULK_SET1, &v.ZQ_PLIQ2BULK_SET1, &v.ZQ_PFLASH2NE_CHRGFEED_SET1,
                      &v.ZQ_PFLASH2NE_CONFEED_SET1, &v.ZQ_USR_SET2})
        fill(*s, one);
    for (ZQ_Set* s : {&v.ZQ_IRXNCFG_SET1, &v.ZQ_IRXNCFGMODEL_SET1, &v.ZQ_IRXNMODEL_SET1, &v.ZQ_VCOMP_SET1,
                      &v.ZQ_LCOMP_SET1, &v.ZQ_L1COMP_SET1, &v.ZQ_L2COMP_SET1})
        fill(*s, two);
    set(v.NURTYPE, SUValue(two));
    for (const auto& r : v.registrations())
        if (auto* a = dynamic_cast<ZQ_ArrayBase*>(r.member)) a->sync();

    struct Expected {
        ZQ_Containable* element;
        const char* type;
    };
    const Expected cases[] = {
        {v.PVAP.Find(1), "ZQ_PROPS_VAPOR"},
        {v.PLIQ.Find(1), "ZQ_PROPS_LIQUID"},
        {v.PELIQ.Find(1), "ZQ_PROPS_EFLASH"},
        {v.PFLASH2.Find(1), "ZQ_PROPS_FLASH2"},
        {v.PEFLASH2.Find(1), "ZQ_PROPS_EFLASH"},
        {v.PLIQW.Find(1), "ZQ_PROPS_LWE"},
        {v.PFLASH3.Find(1), "ZQ_PROPS_FLASH3"},
        {v.PSOL.Find(1), "ZQ_PROPS_SOLID"},
        {v.PVAPBULK.Find(1), "ZQ_PROPS_VAPOR"},
        {v.PLIQBULK.Find(1), "ZQ_PROPS_LIQUID"},
        {v.PLIQ1BULK.Find(1), "ZQ_PROPS_LIQUID"},
        {v.PLIQ2BULK.Find(1), "ZQ_PROPS_LIQUID"},
        {v.PFLASH2NE_CHRGFEED.Find(1), "ZQ_PROPS_FLASH2"},
        {v.PFLASH2NE_CONFEED.Find(1, "F1"), "ZQ_PROPS_FLASH2"},
        {v.PFLASH2NE_CONFEED.Find(1, "F2"), "ZQ_PROPS_FLASH2"},
        {v.USR.Find(1, 1), "ZQ_USERREACTION"},
        {v.USR.Find(2, 1), "ZQ_USERREACTION"},
        {v.IRXNCFGMODEL.Find(1), "ZQ_ARTRXNCFGMODEL"},
        {v.IRXNCFGMODEL.Find(2), "ZQ_ARTRXNCFGMODEL"},
        {v.IRXNMODEL.Find(1), "ZQ_ARTRXNMODEL"},
        {v.IRXNMODEL.Find(2), "ZQ_ARTRXNMODEL"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.type);
        auto* model = dynamic_cast<ZQ_Container*>(c.element);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(std::string(model->TypeName()), c.type);
        EXPECT_EQ(model->ZQ_DefaultDESCRIPTION(), "Model " + std::string(c.type).substr(3) + "\tV12");
        EXPECT_FALSE(model->registrations().empty()) << "built registered";
        EXPECT_EQ(model->registrations()[0].member->container(), model) << "registered in itself";
        EXPECT_EQ(model->refCount(), 0) << "the array holds it, not the vessel";
    }
    EXPECT_NE(dynamic_cast<ZQ_PROPS_VAPOR*>(v.PVAP.Find(1)), nullptr);
    EXPECT_NE(dynamic_cast<ZQ_PROPS_FLASH2*>(v.PFLASH2.Find(1)), nullptr);
    EXPECT_NE(dynamic_cast<ZQ_PROPS_FLASH3*>(v.PFLASH3.Find(1)), nullptr);
    EXPECT_NE(dynamic_cast<ZQ_PROPS_EFLASH*>(v.PEFLASH2.Find(1)), nullptr);
    EXPECT_NE(dynamic_cast<ZQ_USERREACTION*>(v.USR.Find(2, 1)), nullptr);
    EXPECT_NE(dynamic_cast<ZQ_ARTRXNMODEL*>(v.IRXNMODEL.Find(2)), nullptr);
    for (int i : {1, 2}) {
        EXPECT_NE(v.IRXNCFG.Find(i), nullptr) << "a configuration reference per configuration";
        EXPECT_NE(v.VCOMP.Find(i), nullptr);
        EXPECT_NE(v.L2COMP.Find(i), nullptr);
    }
    // the sets emptied again, the sub-models go
    fill(v.ZQ_PFLASH3_SET1, frame::range(1, 0));
    v.PFLASH3.sync();
    EXPECT_TRUE(v.PFLASH3.elements().empty());
}

// Without connections the per-feed and per-draw arrays have no elements, whatever the sets
// they cross hold; without components neither do the component arrays.
TEST_F(VesselFrame, EmptySetsLeaveTheirArraysEmpty) {
    ZQ_VESSMOD& v = make({});
    set(v.PHASEEQUILIBRIUM, SUValue("No"));  // the feed flashes' first index {1}
    sweep();
    EXPECT_EQ(v.ZQ_PFLASH2NE_CONFEED_SET1.contents().items(), (Names{"1"}));
    auto overHiddenSetsOnly = [](const MemberRow& r) {
        for (const std::string& s : r.indexSets)
            if (s == "ComponentList" || s == "IN_F.ConnectionSet" || s == "OUT_D.ConnectionSet") return false;
        return true;
    };
    for (const MemberRow& r : memberTable()) {
        if (!r.isArray() || overHiddenSetsOnly(r)) continue;
        const auto* a = dynamic_cast<ZQ_ArrayBase*>(v.FindMember(r.name.c_str()));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->elements().empty()) << r.name;
    }
}

// ---- type answers and entry points --------------------------------------------------------------

TEST_F(VesselFrame, DescriptionAndTypeTest) {
    ZQ_VESSMOD& v = make({"WATER"});
    const std::string description = "Model VESSMOD\tV12";
    EXPECT_EQ(v.ZQ_DefaultDESCRIPTION(), description);
    EXPECT_EQ(v.ZQ_DefaultDESCRIPTION(), v.ZQ_DefaultDESCRIPTION()) << "one constant text";
    EXPECT_TRUE(v.ContainerDerivesFrom("model vessmod\tv12"));
    EXPECT_TRUE(v.ContainerDerivesFrom("MODEL VESSMOD\tV12"));
    EXPECT_TRUE(v.ContainerDerivesFrom("Model GENERICMODEL\tV12"));  // the base's answer
    EXPECT_FALSE(v.ContainerDerivesFrom("VESSMOD"));
    EXPECT_FALSE(v.ContainerDerivesFrom("Model VESSMOD"));
    EXPECT_FALSE(v.ContainerDerivesFrom(nullptr));
    double values[2] = {3.0, 4.0};
    EXPECT_EQ(v.Residuals(values, 0, 2), 0);
    EXPECT_EQ(v.Jacobian(values, 1, 1), 0);
    EXPECT_EQ(v.Residuals(nullptr, 0, 0), 0);
    EXPECT_EQ(v.Jacobian(nullptr, 0, 0), 0);
    EXPECT_EQ(values[0], 3.0);
    EXPECT_EQ(values[1], 4.0);
    // its assignment pass returns its base's status and leaves the phase setting at its default
    EXPECT_EQ(v.ExecuteAssignments(7, 3), 0);
    EXPECT_STREQ(v.VALIDPHASES.v(), "Vapor-Liquid");
}

TEST_F(VesselFrame, TheLibraryExportsTheUnprefixedEntryPoints) {
    void* library = dlopen(VESSMOD_BIN_DIR "/libvessmod.so", RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using FactoryFn = ZQ_Container* (*)();
    using InfoFn = void* (*)();
    auto factory = reinterpret_cast<FactoryFn>(dlsym(library, "Factory"));
    auto info = reinterpret_cast<InfoFn>(dlsym(library, "PropertyInfo"));
    auto* compatibility = static_cast<const int*>(dlsym(library, "_Compatibility"));
    EXPECT_NE(dlsym(library, "_JacData"), nullptr);
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(compatibility, nullptr);
    EXPECT_EQ(dlsym(library, "VESSMODFactory"), nullptr);
    EXPECT_EQ(compatibility[0], 6);
    EXPECT_EQ(compatibility[1], 0);
    void* record = info();
    EXPECT_EQ(info(), record);
    EXPECT_EQ(*static_cast<void**>(record), nullptr);
    ZQ_Container* block = factory();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->refCount(), 1);
    EXPECT_EQ(block->ZQ_DefaultDESCRIPTION(), std::string("Model VESSMOD\tV12"));
    EXPECT_NE(dynamic_cast<ZQ_VESSMOD*>(block), nullptr);
    block->Release();
    EXPECT_EQ(*static_cast<void**>(info()), nullptr) << "the library never writes the record";
    dlclose(library);
}

// Only the instance itself comes from the framework heap: refused, the factory answers null.
TEST_F(VesselFrame, FactoryRefusedItsInstanceReturnsNullAndKeepsNothing) {
    const auto live = eqx::heapStats().liveBlocks;
    bool clean = false;
    int nulls = 0;
    for (int n = 1; !clean; ++n) {
        eqx::failNthAllocation(n);
        ZQ_Container* block = Factory();
        clean = eqx::allocationFailurePending();
        eqx::failNthAllocation(0);
        if (block) block->Release();
        else ++nulls;
        EXPECT_EQ(eqx::heapStats().liveBlocks, live) << "refused allocation " << n;
        ASSERT_LT(n, 1000);
    }
    EXPECT_EQ(nulls, 1);
}

}  // namespace
}  // namespace vesseltest
