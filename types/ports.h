#pragma once
// The stream ports models connect through. Only ZQ_MATERIALPORT is ever built; the other two
// are its bases. Ports carry no equations: the connected models write them on the members.

#include "corvex/corvex.h"
#include "types/api.h"
#include "types/option_types.h"
#include "types/variable_types.h"

class VESSMOD_API ZQ_MAINPORT : public ZQ_GENERICPORT {
public:
    static constexpr const char* kDescription = "Port MAINPORT\tV12";

    ZQ_MAINPORT(bool initialise, ZQ_Container* owner);
    ~ZQ_MAINPORT() override;
    void RegisterProperties();

    void SetDims() override;
    const char* ZQ_DefaultDESCRIPTION() const override { return kDescription; }
    bool ContainerDerivesFrom(const char* name) override;
    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override;
    int Jacobian(double*, int, int) override { return 0; }
    int Residuals(double*, int, int) override { return 0; }
    int ExecuteAssignments(int level, int second) override;
    int SetUpEquations() override;

    // What every generated type keeps: the group base read after the base's equation set-up,
    // and its own equation and pattern counts (always 0 for a port).
    int storedGroupBase() const { return m_groupStart; }
    int ownEquationCount() const { return m_ownEquations; }
    int ownPatternCount() const { return m_ownPatternEntries; }
    ZQ_Container* owner() const { return m_owner; }

    ZQ_FLOW_MOL F{true};
    ZQ_ARRAY_S<ZQ_MOLEFRACTION> Z;
    ZQ_TEMPERATURE T{true};
    ZQ_PRESSURE P{true};
    ZQ_ENTH_MOL H{true};

protected:
    // Members register with the owner given at construction, or with the port itself.
    ZQ_Container* registrant() { return m_owner != nullptr ? m_owner : this; }
    int finishSetUp(int parentResult);

    ZQ_Container* m_owner;
    int m_groupStart = 0;
    int m_ownEquations = 0;
    int m_ownPatternEntries = 0;
};

class VESSMOD_API ZQ_MOLEFRACTIONPORT : public ZQ_MAINPORT {
public:
    static constexpr const char* kDescription = "Port MOLEFRACTIONPORT\tV12";

    ZQ_MOLEFRACTIONPORT(bool initialise, ZQ_Container* owner);
    ~ZQ_MOLEFRACTIONPORT() override;
    void RegisterProperties();

    void SetDims() override;
    const char* ZQ_DefaultDESCRIPTION() const override { return kDescription; }
    bool ContainerDerivesFrom(const char* name) override;
    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override;
    int Jacobian(double*, int, int) override { return 0; }
    int Residuals(double*, int, int) override { return 0; }
    int ExecuteAssignments(int level, int second) override;
    int SetUpEquations() override;

    ZQ_VOL_MOL V{true};
};

class VESSMOD_API ZQ_MATERIALPORT : public ZQ_MOLEFRACTIONPORT {
public:
    static constexpr const char* kDescription = "Port MATERIALPORT\tV12";

    ZQ_MATERIALPORT(bool initialise, ZQ_Container* owner);
    ~ZQ_MATERIALPORT() override;
    void RegisterProperties();

    void SetDims() override;
    const char* ZQ_DefaultDESCRIPTION() const override { return kDescription; }
    bool ContainerDerivesFrom(const char* name) override;
    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override;
    int Jacobian(double*, int, int) override { return 0; }
    int Residuals(double*, int, int) override { return 0; }
    int ExecuteAssignments(int level, int second) override;
    int SetUpEquations() override;

    ZQ_Global<ZQ_REALPARAMETER> T_MAX;
    ZQ_Global<ZQ_REALPARAMETER> T_MIN;
    ZQ_FRACTION AV{true};
};

// The vessel's inlet and outlet multiports: the framework multiport over material ports,
// each with a destructor of its own.
class VESSMOD_API ZQ_ZQ_MIMATERIALPORT : public ZQ_MULTIPORT<ZQ_MATERIALPORT> {
public:
    ZQ_ZQ_MIMATERIALPORT();
    ~ZQ_ZQ_MIMATERIALPORT() override;
    const char* TypeName() const override { return "ZQ_ZQ_MIMATERIALPORT"; }
};

class VESSMOD_API ZQ_ZQ_MOMATERIALPORT : public ZQ_MULTIPORT<ZQ_MATERIALPORT> {
public:
    ZQ_ZQ_MOMATERIALPORT();
    ~ZQ_ZQ_MOMATERIALPORT() override;
    const char* TypeName() const override { return "ZQ_ZQ_MOMATERIALPORT"; }
};
