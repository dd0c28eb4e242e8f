#pragma once
// Host-side state shared by every instance: the flowsheet's component list and globals,
// the named global structures, diagnostics and the assignment log; and the build that runs
// the four passes over a tree of instances.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "eqxcore/model.h"

namespace eqx {

struct AssignmentRecord {
    std::string target;  // path of the member or attribute ("T", "T@UPPER")
    SUValue value;
    int level = 0;
    int statement = 0;
    int second = 0;
    int status = 0;       // 0 applied, 1 kept a higher-ranked value, negative kind mismatch
};

struct ComponentData {
    double mw = 18.0;          // kg/kmol
    double cpA = 3.0e-5;       // ideal-gas heat capacity, GJ/kmol/K: a + b T + c T^2 (T in C)
    double cpB = 0.0;
    double cpC = 0.0;
    double dhvap = 0.04;       // heat of vaporisation at 25 C, GJ/kmol
    double rhoLiq = 50.0;      // liquid molar density, kmol/m3
    double antA = 11.6;        // Antoine: ln(Psat/bar) = A - B / (T + C), T in C
    double antB = 3800.0;
    double antC = 226.0;
    // Enthalpy and Gibbs energy of formation at 25 C, GJ/kmol: of the ideal gas, or for an
    // ion of the dissolved ion on the mole-fraction scale.
    double hf = 0.0;
    double gf = 0.0;
    bool solid = false;            // a salt: it forms a solid phase of its own
    bool hasVapourPressure = true;  // false for ions and salts, which never enter the vapour
};

class EQX_API Flowsheet {
public:
    static Flowsheet& current();

    // Drops globals, structures, logs and diagnostics; keeps nothing between tests.
    void reset();

    // ---- component list ----
    void setComponents(const std::vector<std::string>& names);
    const ZQ_SetValue& components() const { return m_components; }
    void setComponentOption(const std::string& name, const SUValue& v);
    const SUValue* componentOption(const char* name) const;

    // ---- globals ----
    // The global object of a name; made by `make` on first use. Null when the stored kind differs.
    ZQ_VarParam* global(const std::string& name, const std::function<ZQ_VarParam*()>& make,
                        const std::function<bool(ZQ_VarParam*)>& accepts);
    ZQ_VarParam* findGlobal(const std::string& name) const;
    // A host value for a global: applied now if it exists, else when it is created.
    void presetGlobal(const std::string& name, const SUValue& v);
    const std::vector<std::pair<std::string, ZQ_VarParam*>>& globals() const { return m_globals; }

    // ---- global structures ----
    void registerStructure(const std::string& name, ZQ_ModelType* s);
    ZQ_ModelType* structure(const std::string& name) const;
    const std::vector<std::pair<std::string, ZQ_ModelType*>>& structures() const { return m_structures; }

    // ---- diagnostics and logs ----
    void report(const std::string& message);
    const std::vector<std::string>& messages() const { return m_messages; }
    void logAssignment(AssignmentRecord r);
    const std::vector<AssignmentRecord>& assignmentLog() const { return m_assignments; }
    bool loggingAssignments = true;
    // A self-check for tests: models report two statements that emit one equation name.
    bool checkEquationNames = false;

    // ---- the framework heap ----
    // An array element or a global that the framework heap refused while the tree was being
    // made: reported, and every build after it fails. A later sweep makes it after all, but
    // what was assigned while it was missing can stay (values nobody re-asserts are kept), so
    // nothing built after a refusal can be trusted to be what an undisturbed run builds.
    void refused(const std::string& what);
    int refusals() const { return m_refusals; }

    // ---- component data for the stand-in routine libraries ----
    void setComponentData(const std::string& name, const ComponentData& d);
    const ComponentData* componentData(const std::string& name) const;

    // Counts the builds run in this process. Routine libraries that keep state between calls
    // start afresh when it changes, so that every build computes the same as the first.
    unsigned long long buildGeneration() const { return m_buildGeneration; }
    void beginBuild() { ++m_buildGeneration; }

    // The component list that the innermost BeginPropertiesCall made current (null outside).
    const ZQ_SetValue* currentPropertiesList() const;
    void pushPropertiesList(const ZQ_SetValue* s);
    void popPropertiesList();
    int propertiesBegins = 0;
    int propertiesEnds = 0;

private:
    ZQ_SetValue m_components{ZQ_VK_SET};
    std::vector<std::pair<std::string, SUValue>> m_componentOptions;
    std::vector<std::pair<std::string, ZQ_VarParam*>> m_globals;
    std::vector<std::pair<std::string, SUValue>> m_globalPresets;
    std::vector<std::pair<std::string, ZQ_ModelType*>> m_structures;
    std::vector<std::string> m_messages;
    std::vector<AssignmentRecord> m_assignments;
    std::map<std::string, ComponentData> m_componentData;
    std::vector<const ZQ_SetValue*> m_propertiesStack;
    unsigned long long m_buildGeneration = 0;
    int m_refusals = 0;
};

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
    // and emission. Returns 0, or negative when a pass failed or the framework heap refused
    // part of the tree since the flowsheet was reset (the messages say which).
    int run();
    static constexpr int kRefused = -6;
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
