#pragma once
// Drives the batch vessel as the host does (components, connections on IN_F and OUT_D,
// options set by the user, the framework's sweeps, counting and emission). A hidden index set
// can be filled by hand to hold it out of step with the options until the next sweep.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "corvex/corvex.h"
#include "eqxcore/evaluator.h"
#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxcore/procedure.h"
#include "vessel/vessmod.h"

extern "C" ZQ_Container* Factory();

namespace vesseltest {

// One row of the member table (tests/vessel/vessmod_members.tsv), in registration order.
struct MemberRow {
    int position = 0;  // declaration position, 1 to 429
    std::string name, kind, type, description;
    int direction = 0;
    std::vector<std::string> indexSets;
    bool isArray() const { return kind.rfind("array", 0) == 0; }
};

inline std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!text.empty() && text.back() == by) parts.emplace_back();
    return parts;
}

inline const std::vector<MemberRow>& memberTable() {
    static const std::vector<MemberRow> rows = [] {
        std::vector<MemberRow> all;
        std::ifstream in(std::string(VESSMOD_SOURCE_DIR) + "/tests/vessel/vessmod_members.tsv");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const std::vector<std::string> f = split(line, '\t');
            if (f.size() != 7) continue;
            MemberRow r;
            r.position = std::stoi(f[0]);
            r.name = f[1];
            r.kind = f[2];
            r.type = f[3];
            r.description = f[4];
            r.direction = std::stoi(f[5]);
            if (!f[6].empty()) r.indexSets = split(f[6], ',');
            all.push_back(r);
        }
        return all;
    }();
    return rows;
}

// Option texts compared as the vessel compares them, ignoring letter case.
inline bool same(const char* a, const char* b) { return eqx::iequals(a, b); }
inline bool among(const char* a, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (same(a, v)) return true;
    return false;
}

// The base name of a procedure equation ("ZQ_Eqn113[2_1]" gives "ZQ_Eqn113").
inline std::string baseName(const std::string& name) { return name.substr(0, name.find('[')); }

// One equation of a block as the golden files hold it: its program token for token, or the
// procedure behind it with its routine, mode, statement and bound arguments.
inline std::string equationText(const eqx::Equation& e, const ZQ_Container* block) {
    std::string out;
    if (auto* proc = dynamic_cast<ZQ_ProcedureType*>(e.procedure)) {
        std::vector<std::string> in, outs;
        proc->DescribeArguments(in, outs);
        auto* object = dynamic_cast<ZQ_ProcedureEquationType*>(e.object);
        out += std::string(" procedure ") + proc->Name() + " " + proc->RoutineLibrary() + ":" + proc->RoutineName() +
               " mode " + std::to_string(proc->modeValue()) + " statement " +
               std::to_string(object ? object->statementId() : 0) + " inputs {";
        for (const auto& s : in) out += " " + s;
        out += " } outputs {";
        for (const auto& s : outs) out += " " + s;
        out += " }";
    } else {
        for (const std::string& t : eqx::programTokens(e.program, block)) out += " " + t;
    }
    return out;
}

// One equation a statement table expects: its name and group offset, and whether a procedure
// states it (procedure objects count a group once, however many equations they give).
struct Expected {
    std::string name;
    int group;
    bool procedure = false;
    bool operator==(const Expected& o) const { return name == o.name && group == o.group; }
};
inline std::ostream& operator<<(std::ostream& out, const Expected& e) { return out << e.name << " +" << e.group; }

// What counting and emission gave for one vessel.
struct Passes {
    int counted = 0;
    int emitted = 0;
    std::vector<int> countedGroups;  // offsets counting registered: one per equation or procedure call
    std::vector<int> emittedGroups;  // offsets of the emitted equations
    bool entriesAgree = false;  // pattern entries written = non-zeros counted
    std::vector<std::string> names;
};

class VesselTest : public ::testing::Test {
protected:
    static constexpr int kBase = 1000;

    void SetUp() override {
        eqx::Flowsheet::current().reset();
        eqx::Flowsheet::current().checkEquationNames = true;
    }
    void TearDown() override {
        release();
        eqx::Flowsheet::current().reset();
    }
    void release() {
        if (vessel) vessel->Release();
        vessel = nullptr;
    }

    // A vessel through the exported factory, with the components and connections given, swept
    // once so that its arrays hold their elements.
    ZQ_VESSMOD& make(const std::vector<std::string>& components, const std::vector<std::string>& feeds = {},
                     const std::vector<std::string>& draws = {}) {
        release();
        eqx::Flowsheet::current().setComponents(components);
        vessel = dynamic_cast<ZQ_VESSMOD*>(Factory());
        EXPECT_NE(vessel, nullptr);
        std::string error;
        for (const std::string& f : feeds) EXPECT_NE(eqx::connectPort(vessel, "IN_F", f, error), nullptr) << error;
        for (const std::string& d : draws) EXPECT_NE(eqx::connectPort(vessel, "OUT_D", d, error), nullptr) << error;
        sweep();
        return *vessel;
    }
    void sweep() {
        eqx::Build build;
        build.addBlock(vessel);
        EXPECT_EQ(build.sweep(), 0);
    }

    // A hidden index set filled by hand (the next sweep fills it from the options again).
    void fill(ZQ_Set& set, const ZQ_SetValue& value) {
        ZQ_Value v(value, 0u);
        vessel->InitialiseInternalIndexSet(set, &v, 0);
    }
    static void set(ZQ_VarParamProp& member, const SUValue& value) {
        ASSERT_EQ(member.AssignUser(value), 0) << member.Name() << " = " << value.toText();
    }

    // Counting, then emission into pattern buffers sized from it.
    Passes passes() {
        Passes r;
        ZQ_ModelType& m = *vessel;
        ZQ_ModelType::m_stLastGroup = kBase;
        r.counted = m.SetUpEquations();
        if (r.counted < 0) return r;
        const auto entries = static_cast<std::size_t>(m.tally().nonZeroCalls + m.m_nNonZeros);
        rows.assign(entries, -1);
        cols.assign(entries, -1);
        long long* rp = rows.data();
        long long* cp = cols.data();
        m.clearEquations();
        m.setPatternWindow(rp, rp + entries, 0);
        r.emitted = m.JacPattern(rp, cp, nullptr);
        for (const int g : m.tally().groups) r.countedGroups.push_back(g - kBase);
        for (const auto& slot : m.equations()) {
            r.emittedGroups.push_back(slot.then.group - kBase);
            r.names.push_back(slot.then.name);
        }
        r.entriesAgree = m.patternEntriesWritten() == static_cast<long long>(entries) &&
                         rp - rows.data() == static_cast<long long>(entries);
        return r;
    }

    // The variable and derivative operands of every equation program the vessel emitted, a
    // THEN and an ELSE equation each (not those of the conditions): what counting registers
    // for them.
    int programOperands() const {
        int n = 0;
        for (const auto& slot : vessel->equations())
            for (const eqx::Equation* e : {&slot.then, &slot.otherwise})
                if (e->present && !e->procedure)
                    for (const eqx::Token& t : e->program) n += t.kind == eqx::Token::Var || t.kind == eqx::Token::Der;
        return n;
    }

    // The equations emitted in the groups `ours` takes (offsets from the base): base name, a
    // THEN and an ELSE name joined by '/', and group offset.
    template <class Ours>
    std::vector<Expected> emittedIn(Ours ours) const {
        std::vector<Expected> e;
        for (const auto& slot : vessel->equations()) {
            const int group = slot.then.group - kBase;
            if (!ours(group)) continue;
            std::string name = baseName(slot.then.name);
            if (slot.otherwise.present) name += "/" + slot.otherwise.name;
            e.push_back({name, group});
        }
        return e;
    }

    // Counting and emission of the whole vessel agree (count, pattern entries, operands) and,
    // in the groups `ours` takes, give `expected` in that order; counting opens a group per
    // equation, a THEN and an ELSE apart, and one per procedure call.
    template <class Ours>
    Passes expectAgreement(const std::vector<Expected>& expected, Ours ours) {
        const Passes r = passes();
        EXPECT_GE(r.counted, 0) << messages();
        EXPECT_EQ(r.emitted, r.counted) << messages();
        EXPECT_TRUE(r.entriesAgree);
        EXPECT_EQ(programOperands(), vessel->tally().nonZeroCalls);
        EXPECT_EQ(emittedIn(ours), expected);
        std::vector<int> counted, groups;
        for (const int g : r.countedGroups)
            if (ours(g)) counted.push_back(g);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const Expected& x = expected[k];
            if (x.procedure && k > 0 && expected[k - 1].procedure && expected[k - 1].name == x.name) continue;
            groups.push_back(x.group);
            if (x.name.find('/') != std::string::npos) groups.push_back(x.group);
        }
        EXPECT_EQ(counted, groups);
        return r;
    }

    // Counting and emission once more give what `first` gave, as `render` shows the equations.
    template <class Render>
    void expectPassesRepeat(const Passes& first, Render render) {
        const std::string before = render();
        const Passes again = passes();
        EXPECT_EQ(again.counted, first.counted);
        EXPECT_EQ(again.emitted, first.emitted);
        EXPECT_EQ(render(), before);
    }

    // Emission alone, with no counting before it, into a pattern window of its own: what
    // JacPattern returns.
    int emitAlone() {
        std::vector<long long> buffer(1024);
        long long* rp = buffer.data();
        long long* cp = buffer.data() + 512;
        vessel->clearEquations();
        vessel->setPatternWindow(rp, rp + 512, 0);
        return vessel->JacPattern(rp, cp, nullptr);
    }

    std::string messages() const {
        std::string text;
        for (const auto& s : eqx::Flowsheet::current().messages()) text += s + "\n";
        return text;
    }

    ZQ_VESSMOD* vessel = nullptr;
    std::vector<long long> rows, cols;
};

}  // namespace vesseltest
