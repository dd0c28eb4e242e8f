#pragma once
// The generalised-LHHW adsorption and rate models and the equilibrium rate model inside the
// test block RXNSETHOST, built in this process as the host builds them: the configuration RS1
// and the block's settings come from a host command line (reactions/rxnset.h), are applied as
// soon as their paths exist, and the framework runs the passes. The sub-models under test are
// then reached by path, with their group bases pinned.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxcore/heap.h"
#include "eqxhost/driver.h"
#include "eqxhost/paths.h"
#include "reactions/kinetics/kinetics_models.h"
#include "reactions/rxnset.h"

extern "C" {
ZQ_Container* RXNSETHOSTFactory();
ZQ_Container* ARTRXNCFGFactory();
ZQ_Container* GLHHWCLSDISTFactory();
ZQ_Container* GLHHWRXNRATEFactory();
ZQ_Container* EQUILRXNRATEFactory();
}

namespace ratetest {

using rxnset::ReactionSet;

// Where the block holds the models of reaction R1 and of class 1, subclass 1.
const std::string kAds = "IRXNMODEL(1).CLSDIST(1).GLHHW(1)";
const std::string kGlhhw = "IRXNMODEL(1).RXNDIST(R1).GLHHW(1)";
const std::string kEquil = "IRXNMODEL(1).RXNDIST(R1).EQUIL(1)";
constexpr int kBase = 500;

inline void value(ReactionSet& s, const std::string& path, const std::string& v) {
    s.extra.insert(s.extra.end(), {"--value", path + "=" + v});
}
inline void option(ReactionSet& s, const std::string& path, const std::string& v) {
    s.extra.insert(s.extra.end(), {"--option", path + "=" + v});
}

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// Options and values: paths of the block and of the configuration (starting with IRXN or
// RS1.) as they are, any other path in the reaction's record RS1.RXNPARAM(R1).
inline ReactionSet with(ReactionSet s, Pairs options, Pairs values) {
    auto where = [](const std::string& path) {
        return path.rfind("RS1.", 0) == 0 || path.rfind("IRXN", 0) == 0 ? path : "RS1.RXNPARAM(R1)." + path;
    };
    for (const auto& [path, v] : options) option(s, where(path), v);
    for (const auto& [path, v] : values) value(s, where(path), v);
    return s;
}

// R1 (liquid, A -> B) of class "GLHHW": forward on A, class 1 subclass 1 in the liquid's
// molarity, whose one adsorption term is A (or which has no term).
inline ReactionSet glhhw(bool term = true) {
    ReactionSet s = rxnset::basic(1);
    s.kineticClass = "GLHHW";
    value(s, "RS1.RXNPARAM(R1).ACTIVECOMPS", "A");
    option(s, "RS1.CLSPARAM(1).GLHHW(1).PHASE", "Liquid");
    value(s, "RS1.CLSPARAM(1).GLHHW(1).NADSTERM", term ? "1" : "0");
    if (term) value(s, "RS1.CLSPARAM(1).GLHHW(1).ADSPARAM(1).ACTIVECOMPS", "A");
    return s;
}

// R1 (liquid, A -> B) of class "Equil", with the configuration's defaults: correlation,
// concentration product.
inline ReactionSet equil() {
    ReactionSet s = rxnset::basic(1);
    s.kineticClass = "Equil";
    return s;
}

// Sets members of a built model in place, past the valid lists (as a framework may find them).
inline void setInPlace(ZQ_Container& root, const std::vector<std::pair<std::string, std::string>>& now) {
    for (const auto& [path, value] : now) {
        std::string error;
        auto* m = dynamic_cast<ZQ_VarParamProp*>(eqxhost::resolvePath(&root, path, error));
        ASSERT_NE(m, nullptr) << path << ": " << error;
        if (m->valueKind() == ZQ_VK_INTEGER) m->SetCurrentValue(SUValue(std::stoi(value)));
        else if (m->valueKind() == ZQ_VK_LOGICAL) m->SetCurrentValue(SUValue(value == "true"));
        else m->SetCurrentValue(value.c_str());
    }
}

class RateTest : public ::testing::Test {
protected:
    void SetUp() override { eqx::Flowsheet::current().reset(); }
    void TearDown() override { release(); }

    void release() {
        if (block) block->Release();
        block = nullptr;
        for (ZQ_Container* s : structures) s->Release();
        structures.clear();
        eqx::Flowsheet::current().reset();
        build = eqx::Build{};
    }

    // Creates, sets and builds as the host does; the build's status, or -100 when the
    // command line or a setting is refused.
    int run(const ReactionSet& set) {
        std::vector<std::string> args{"dump"};
        for (const auto& w : rxnset::arguments(set)) args.push_back(w);
        eqxhost::HostOptions o;
        std::string error;
        if (eqxhost::parseArguments(args, o, error) != eqxhost::Parsed::Run) {
            ADD_FAILURE() << error;
            return -100;
        }
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.setComponents(o.components);
        for (const auto& [name, type] : o.structures) {
            ZQ_Container* s = ARTRXNCFGFactory();
            structures.push_back(s);
            fs.registerStructure(name, dynamic_cast<ZQ_ModelType*>(s));
        }
        block = RXNSETHOSTFactory();
        build.addBlock(block);
        for (const std::string& path : {kAds, kGlhhw, kEquil}) build.pinGroupBase(path, kBase);
        std::vector<bool> applied(o.settings.size(), false);
        for (int round = 0; round < 8; ++round) {
            for (std::size_t i = 0; i < o.settings.size(); ++i) {
                std::string why;
                if (applied[i] || !eqxhost::resolvePath(block, o.settings[i].name, why)) continue;
                if (eqxhost::applySetting(block, o.settings[i], error) < 0) {
                    ADD_FAILURE() << o.settings[i].name << ": " << error;
                    return -100;
                }
                applied[i] = true;
            }
            build.sweep();
        }
        for (std::size_t i = 0; i < applied.size(); ++i)
            if (!applied[i]) {
                ADD_FAILURE() << "no member " << o.settings[i].name;
                return -100;
            }
        return build.run();
    }

    ZQ_Containable* find(const std::string& path) {
        std::string error;
        return eqxhost::resolvePath(block, path, error);
    }
    template <class T>
    T& model(const std::string& path) {
        T* t = dynamic_cast<T*>(find(path));
        if (!t) throw std::runtime_error("no " + path);
        return *t;
    }
    // The current value of a real member or element by path.
    double valueOf(const std::string& path) {
        auto* m = dynamic_cast<ZQ_VarParamProp*>(find(path));
        EXPECT_NE(m, nullptr) << path;
        return m ? m->v().Real() : std::nan("");
    }
    const eqx::Instance& instance(const std::string& path) {
        for (const auto& in : build.instances())
            if (in.path == path) return in;
        throw std::runtime_error("no instance " + path);
    }

    // The names of a model's emitted equations, THEN before ELSE.
    static std::vector<std::string> names(const ZQ_ModelType& m) {
        std::vector<std::string> out;
        for (const auto& slot : m.equations()) {
            out.push_back(slot.then.name);
            if (slot.hasElse) out.push_back(slot.otherwise.name);
        }
        return out;
    }

    // The two passes once more on one model, as the build runs them: the count, and the
    // emission's result.
    static int countAgain(ZQ_ModelType& m) {
        ZQ_ModelType::m_stLastGroup = kBase;
        return m.SetUpEquations();
    }
    int emitAgain(ZQ_ModelType& m) {
        const auto entries = static_cast<std::size_t>(m.tally().nonZeroCalls + m.m_nNonZeros);
        rows.assign(entries + 1, -1);
        cols.assign(entries + 1, -1);
        long long* r = rows.data();
        long long* c = cols.data();
        m.clearEquations();
        m.setPatternWindow(r, r + entries, 0);
        return m.JacPattern(r, c, nullptr);
    }

    // What statement `statement` last assigned to `target` (a path from the block), whether it
    // was stored or a higher-ranked value (a holder's) was kept; NaN when it made none.
    static double logged(const std::string& target, int statement) {
        const auto& log = eqx::Flowsheet::current().assignmentLog();
        for (auto r = log.rbegin(); r != log.rend(); ++r)
            if (r->target == target && r->statement == statement) return r->value.Real();
        return std::nan("");
    }

    // The names a model's equations get once `now` is set in place and both passes run again.
    std::vector<std::string> namesAfter(ZQ_ModelType& m, const std::vector<std::pair<std::string, std::string>>& now) {
        setInPlace(*block, now);
        const int counted = countAgain(m);
        EXPECT_EQ(emitAgain(m), counted);
        return names(m);
    }

    static std::string messages() {
        std::string text;
        for (const auto& m : eqx::Flowsheet::current().messages()) text += m + "\n";
        return text;
    }

    ZQ_Container* block = nullptr;
    std::vector<ZQ_Container*> structures;
    eqx::Build build;
    std::vector<long long> rows, cols;
};

}  // namespace ratetest
