#pragma once
// Host-side state shared by every instance: the flowsheet's component list and globals,
// the named global structures, diagnostics and the assignment log. The build that runs the
// four passes over a tree of instances is eqxcore/build.h.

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

// What a component is to the stand-in routine libraries: a molecular component (it has a
// vapour), a dissolved ion, or a salt (a crystal of its own).
enum class ComponentKind { Molecular, Ion, Salt };

// The data of one component, for the stand-in routine libraries.
struct ComponentData {
    double mw = 18.0;  // kg/kmol
    // Heat capacity of the reference state, GJ/kmol/K: cpA + cpB T + cpC T^2 (T in C). The
    // reference state is the ideal gas of a molecular component, the dissolved ion of an ion,
    // the crystal of a salt.
    double cpA = 3.0e-5;
    double cpB = 0.0;
    double cpC = 0.0;
    // Antoine: ln(Psat/bar) = A - B / (T + C), T in C (molecular components only).
    double antA = 11.6;
    double antB = 3800.0;
    double antC = 226.0;
    // Critical temperature (K) and pressure (bar) and acentric factor, for the second virial
    // coefficient of the vapour (molecular components only).
    double tc = 600.0;
    double pc = 40.0;
    double omega = 0.3;
    // Molar density of the liquid (of the crystal for a salt), kmol/m3, at tRho (C), and its
    // linear volume expansion, 1/K: v = (1 + expansion (T - tRho)) / rho.
    double rho = 50.0;
    double tRho = 25.0;
    double expansion = 1e-3;
    // Enthalpy and Gibbs energy of formation of the reference state at 25 C and 1 bar, GJ/kmol.
    double hf = 0.0;
    double gf = 0.0;
    // NRTL interaction with water (molecular components): tau of this component towards
    // water (tau_iw), tau of water towards it (tau_wi), and the pair's non-randomness alpha.
    // Zero: ideal.
    double tauToWater = 0.0;
    double tauFromWater = 0.0;
    double alphaWater = 0.3;
    ComponentKind kind = ComponentKind::Molecular;
    // Ions: the charge, and the ion's term b (kg/mol) of the extended Debye-Hueckel law.
    double charge = 0.0;
    double ionB = 0.0;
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
    // Once the memory budget is spent, only the first refusal is reported: every later one
    // would say the same.
    void refused(const std::string& what);
    int refusals() const { return m_refusals; }
    // The message of the first refusal since the reset ("" when none).
    const std::string& firstRefusal() const { return m_firstRefusal; }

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
    std::string m_firstRefusal;
};

}  // namespace eqx
