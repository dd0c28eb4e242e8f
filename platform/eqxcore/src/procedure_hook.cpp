// The procedure layer's side of the evaluator: residuals and derivative rows of procedure
// equations come from their procedure objects.

#include <string>
#include <vector>

#include "eqxcore/evaluator.h"
#include "eqxcore/procedure.h"
#include "eqxcore/routine_loader.h"

namespace eqx {
namespace {

class ProcedureLayer final : public ProcedureHook {
public:
    // Lists the equation's output member first, then the procedure's solver-variable inputs in
    // binding order, stopping at m_nSolverInputs.
    int columns(const Equation& eq, std::vector<ZQ_VarParamProp*>& elements, std::string& message) override {
        ZQ_ProcedureType* p = procedureOf(eq, message);
        if (!p) return -1;
        elements.push_back(p->OutputVar(eq.procOrdinal - 1));
        int taken = 0;
        for (int i = 0; i < p->m_nBoundInputs && taken < p->m_nSolverInputs; ++i) {
            ZQ_VarParam* e = p->m_ppElements[i];
            if (e && e->IsSolverVariable()) {
                elements.push_back(e);
                ++taken;
            }
        }
        // Fewer solver inputs than were counted at sizing means a member changed status since
        // then, and the columns would no longer match the row length.
        if (taken != p->m_nSolverInputs) {
            message = "solver status of a procedure input changed after sizing";
            return -1;
        }
        return 0;
    }

    int residual(const Equation& eq, double& value, std::string& message) override {
        ZQ_ProcedureType* p = procedureOf(eq, message);
        if (!p) return -1;
        // The output buffer is sized and zeroed on each call; the equation's 1-based ordinal picks
        // its word.
        m_values.assign(static_cast<std::size_t>(p->m_nOutputWords), 0.0);
        int pos = 0;
        // Clearing first means any cause read in failed belongs to this evaluation.
        eqx::routines::clearFailureCause();
        int r = p->EvaluateResiduals(m_values.data(), pos);
        if (r < 0) return failed(p, r, message);
        value = m_values[static_cast<std::size_t>(eq.procOrdinal - 1)];
        return r;
    }

    int jacobianRow(const Equation& eq, double& value, std::vector<double>& row, std::string& message) override {
        ZQ_ProcedureType* p = procedureOf(eq, message);
        if (!p) return -1;
        // Each output owns a block of one plus the solver-input count, the length of the element
        // list built by columns.
        const std::size_t rowLength = static_cast<std::size_t>(p->m_nSolverInputs) + 1;
        m_rows.assign(static_cast<std::size_t>(p->m_nOutputWords) * rowLength, 0.0);
        int pos = 0;
        eqx::routines::clearFailureCause();
        int r = p->EvaluateJacobian(m_rows.data(), pos);
        if (r < 0) return failed(p, r, message);
        if (p->derivativeStatus() < 0) {
            message = "no storage for the derivatives of routine " + std::string(p->RoutineLibrary()) + ":" +
                      p->RoutineName();
            return p->derivativeStatus();
        }
        // The residual is evaluated into m_values, leaving m_rows intact for the copy below.
        int s = residual(eq, value, message);
        if (s < 0) return s;
        const std::size_t first = static_cast<std::size_t>(eq.procOrdinal - 1) * rowLength;
        row.assign(m_rows.begin() + static_cast<std::ptrdiff_t>(first),
                   m_rows.begin() + static_cast<std::ptrdiff_t>(first + rowLength));
        return r;
    }

private:
    // Says what a negative procedure status means, naming the routine.
    static int failed(const ZQ_ProcedureType* p, int status, std::string& message) {
        const std::string routine = std::string(p->RoutineLibrary()) + ":" + p->RoutineName();
        switch (status) {
            case -1: message = "routine " + routine + " reported a failure"; break;
            case -2: message = "routine library " + std::string(p->RoutineLibrary()) + " not found"; break;
            case -3: message = "routine " + routine + " not found"; break;
            case -4: message = "routine " + routine + " has an unsupported interface level"; break;
            case -5: message = "routine " + routine + " returned a non-finite output"; break;
            case -6: message = "no storage for " + routine; break;
            case -7: message = "arguments of " + routine + " bound against its table"; break;
            case -8: message = eqx::routines::lastError(); break;
            default: message = "routine " + routine + " failed"; break;
        }
        // A routine library may have said why it flagged the failure.
        if (const std::string cause = eqx::routines::failureCause(); status == -1 && !cause.empty())
            message += ": " + cause;
        return status;
    }

    static ZQ_ProcedureType* procedureOf(const Equation& eq, std::string& message) {
        auto* p = dynamic_cast<ZQ_ProcedureType*>(eq.procedure);
        // Ordinals are 1-based and must fall within the procedure's output words; procedures
        // without bound elements are refused.
        if (!p || !p->m_ppElements || eq.procOrdinal < 1 || eq.procOrdinal > p->m_nOutputWords) {
            message = "equation " + eq.name + " is not bound to a procedure output";
            return nullptr;
        }
        return p;
    }

    // Scratch buffers reused from call to call.
    std::vector<double> m_values;
    std::vector<double> m_rows;
};

ProcedureLayer g_layer;

// Installed when the framework loads, unless a host installed its own first.
const bool g_installed = [] {
    // Runs during static initialisation and leaves any hook already set in place.
    if (!procedureHook()) setProcedureHook(&g_layer);
    return true;
}();

}  // namespace
}  // namespace eqx
