#pragma once
// The build: the four passes (SetDims, ExecuteAssignments, SetUpEquations, JacPattern) over
// the global structures and a tree of instances, and the pattern their equations make.

#include <map>
#include <string>
#include <vector>

#include "eqxcore/model.h"

namespace eqx {

// One instance of the built tree.
struct Instance {
    ZQ_Container* object = nullptr;
    std::string path;   // "" for a block
    int level = 0;
    int depth = 0;
    int countResult = 0;
    bool counted = false;
    bool emitted = false;
    int emitResult = 0;
    long long firstRow = 0;  // global index of the instance's equation 0
};

// Runs the passes over the global structures and the given blocks.
class EQX_API Build {
public:
    void addBlock(ZQ_Container* block, const std::string& name = "");
    // Sweeps (SetDims, ExecuteAssignments, array sync) until nothing changes, then counting
    // and emission. Returns 0, or negative when a pass failed, the framework heap refused
    // part of the tree since the flowsheet was reset (kRefused, whatever else failed), or an
    // instance's emission disagreed with its counting: its figures, entries past its share of
    // the pattern, an equation in a group counting never opened (kMiscounted; the messages say
    // which). Once the memory budget is spent it stops at its next instance (kRefused).
    int run();
    static constexpr int kRefused = -6;
    static constexpr int kMiscounted = -7;
    // Only the sweeps.
    int sweep();

    std::vector<Instance>& instances() { return m_instances; }
    const std::vector<Instance>& instances() const { return m_instances; }
    // Pins the group base of one instance (by path); others get 1000 x (1 + ordinal).
    void pinGroupBase(const std::string& path, int base) { m_pinned[path] = base; }
    long long totalEquations() const { return m_totalEquations; }
    long long totalNonZeros() const { return m_totalNonZeros; }
    const std::vector<long long>& patternRows() const { return m_rows; }
    const std::vector<long long>& patternCols() const { return m_cols; }
    // Column id of an element in the pattern (allocated on first use).
    static long long columnOf(const ZQ_VarParamProp* e);
    // Forgets every column id: a reset flowsheet numbers its values afresh.
    static void renumberColumns();

private:
    void collect();
    void collectFrom(ZQ_Container* c, const std::string& path, int level, int depth);
    std::vector<std::pair<ZQ_Container*, std::string>> m_blocks;
    std::vector<Instance> m_instances;
    std::map<std::string, int> m_pinned;
    std::vector<long long> m_rows, m_cols;
    long long m_totalEquations = 0;
    long long m_totalNonZeros = 0;
};

}  // namespace eqx
