/*
 * Test-only scaffolding: each Tracked, TrackedSet and TrackedArray appends "+N" when built and
 * "-N" when destroyed to one shared log, so a test can read the order of a PROBE's member
 * lifetimes. PROBE's statements template runs under each pass type, and the fault field chooses
 * the one extra statement placed between its fixed equations.
 */
#pragma once
// A test-only type on the frame whose members record their construction and destruction, and
// whose statements can be told to need something that is missing.

#include <string>
#include <vector>

#include "procedures/phase_property_procs.h"
#include "support/fixture.h"

namespace probe {

// "+N" when member N is built, "-N" when it is destroyed.
inline std::vector<std::string>& lifeLog() {
    // One vector shared by every N and every tracked type, alive for the whole process, so entries
    // pile up across objects until a caller clears it.
    static std::vector<std::string> log;
    return log;
}

// N only labels log entries; each value of N makes a distinct type, so members sharing a base type
// can still be told apart.
template <int N>
struct Tracked : ZQ_REALVARIABLE {
    explicit Tracked(bool initialise) : ZQ_REALVARIABLE(initialise) { lifeLog().push_back("+" + std::to_string(N)); }
    ~Tracked() override { lifeLog().push_back("-" + std::to_string(N)); }
};
template <int N>
struct TrackedSet : ZQ_INTEGERSET {
    TrackedSet() { lifeLog().push_back("+" + std::to_string(N)); }
    ~TrackedSet() override { lifeLog().push_back("-" + std::to_string(N)); }
};
template <int N>
struct TrackedArray : ZQ_ARRAY_I<ZQ_REALVARIABLE> {
    TrackedArray() { lifeLog().push_back("+" + std::to_string(N)); }
    ~TrackedArray() override { lifeLog().push_back("-" + std::to_string(N)); }
};

enum class Fault { None, MissingElement, NullOperand, NullOnEmission, MissingArgument, SameName, MissingGlobal };

}  // namespace probe

using probe::Tracked;
using probe::TrackedArray;
using probe::TrackedSet;

class PROBE : public frame::Frame<PROBE, ZQ_GENERICMODEL> {
    FRAME_TYPE(PROBE)
#define FRAME_ROWS "frame/probe.rows"
#include "frame/rows.h"

    probe::Fault fault = probe::Fault::None;

    template <class Pass>
    void statements(Pass& p) {
        using namespace frame;
        using probe::Fault;
        p.equation(1, 1, var(A) - 1.0);
        // The same ids go to all three calls, so a pass sees three equations from one statement.
        for (int k = 0; k < 3; ++k) p.equation(2, 2, var(A) - var(E));  // one statement, three equations
        switch (fault) {
            case Fault::None: break;
            case Fault::MissingElement: p.equation(3, 3, var(p.at(Z, "NOPE"))); break;
            case Fault::NullOperand: p.equation(4, 4, var(A) - var(static_cast<ZQ_VarParamProp*>(nullptr))); break;
            case Fault::NullOnEmission:
                // Pass::emitting chooses per pass type: counting sees E while emission sees null,
                // so the two passes disagree about this operand.
                p.equation(5, 5, var(A) - var(Pass::emitting ? nullptr : static_cast<ZQ_VarParamProp*>(&E)));
                break;
            case Fault::MissingArgument:
                p.procedure(proc<ZQProc_PMOLWEIGHT>, {6, 6, 1006, 0}, [&](Binder& b) { b.upTo(V, 3)(A); });
                break;
            case Fault::SameName:
                p.equation(7, 7, var(A));
                p.equation(7, 7, var(E));
                break;
            case Fault::MissingGlobal: p.equation(8, 8, var(p.link(G)) - 1.0); break;
        }
        p.equation(9, 9, var(E) - 2.0);
    }
};
