#pragma once
// The reaction sets of the rate sub-model tests: one reaction R1 (A + B -> C in the liquid) of
// class "PowerLaw" or "LHHW" in RXNSETHOST, described as the host's command line, and the same
// set built inside the test process as the host builds it, for what the host cannot show
// (routine calls, framework-heap use, the assignment log, values set in place).

#include <string>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/paths.h"
#include "reactions/rxnset.h"

extern "C" {
ZQ_Container* ARTRXNCFGFactory();
ZQ_Container* RXNSETHOSTFactory();
}

namespace rxnset {

// R1: A + B -> C in the liquid, of class `cls`, forward components A and B; `settings` are
// further "--option"/"--value" words. Heat of reaction off, so no property routine is needed.
inline ReactionSet rateSet(const std::string& cls, std::vector<std::string> settings = {}) {
    ReactionSet s;
    s.reactions.push_back({"R1", "Liquid", {"A", "B"}, {"C"}});
    s.kineticClass = cls;
    s.heat = "No";
    s.extra = {"--option", "RS1.RXNPARAM(R1).ACTIVECOMPS=A,B"};
    s.extra.insert(s.extra.end(), settings.begin(), settings.end());
    return s;
}

// The path of R1's rate sub-model.
inline std::string ratePath(const std::string& cls) {
    return std::string("IRXNMODEL(1).RXNDIST(R1).") + (cls == "LHHW" ? "LHHW" : "POWERLAW") + "(1)";
}

// A reaction set built in this process: the configuration RS1 and the block, the settings
// applied as the host applies them (each as soon as its path exists, with a sweep between
// rounds, and all again after the build), and the framework's build.
class InProcess {
public:
    explicit InProcess(const ReactionSet& set) {
        std::vector<std::string> args{"dump"};
        for (const auto& w : arguments(set)) args.push_back(w);
        eqxhost::HostOptions o;
        std::string error;
        EXPECT_EQ(eqxhost::parseArguments(args, o, error), eqxhost::Parsed::Run) << error;
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.reset();
        fs.checkEquationNames = true;
        fs.setComponents(o.components);
        cfg = ARTRXNCFGFactory();
        fs.registerStructure("RS1", dynamic_cast<ZQ_ModelType*>(cfg));
        block = RXNSETHOSTFactory();
        build.addBlock(block);
        std::vector<bool> applied(o.settings.size(), false);
        for (int round = 0; round < 8; ++round) {
            for (std::size_t i = 0; i < o.settings.size(); ++i) {
                if (applied[i] || !eqxhost::resolvePath(block, o.settings[i].name, error)) continue;
                EXPECT_EQ(eqxhost::applySetting(block, o.settings[i], error), 0) << error;
                applied[i] = true;
            }
            build.sweep();
        }
        status = build.run();
        for (const auto& s : o.settings) EXPECT_EQ(eqxhost::applySetting(block, s, error), 0) << error;
    }
    ~InProcess() {
        if (block) block->Release();
        if (cfg) cfg->Release();
        eqx::Flowsheet::current().reset();
    }
    InProcess(const InProcess&) = delete;
    InProcess& operator=(const InProcess&) = delete;

    // The member or instance a path names below the block ("RS1." paths reach the configuration).
    template <class T>
    T* at(const std::string& path) {
        std::string error;
        return dynamic_cast<T*>(eqxhost::resolvePath(block, path, error));
    }
    // The counting pass once more on one model, as the build runs it.
    static int countAgain(ZQ_ModelType& m) {
        m.resetCounting();
        ZQ_ModelType::m_stLastGroup = 0;
        return m.SetUpEquations();
    }

    ZQ_Container* cfg = nullptr;
    ZQ_Container* block = nullptr;
    eqx::Build build;
    int status = -1;
};

}  // namespace rxnset
