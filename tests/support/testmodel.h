#pragma once
// A small test-only model that uses every mechanism of the framework the library relies on:
// an option with structural branches, component-indexed arrays, a sub-model array over a
// hidden index set, a global link, an external link resolved through containment, a
// structure reference, a port and a multiport, algebraic equations, a time derivative and a
// run-time condition. It lives in the tests only.

#include "corvex/corvex.h"
#include "frame/passes.h"

class TM_MODE : public ZQ_STRINGPARAMETER {
public:
    explicit TM_MODE(bool initialise) : ZQ_STRINGPARAMETER(false) {
        if (initialise) InitializeSystemAttributes();
    }
    ZQ_Value* ZQ_DefaultVALUE() const override;
    ZQ_Value* ZQ_DefaultVALID() const override;
    const char* TypeName() const override { return "TM_MODE"; }
};

class TM_PORT : public ZQ_GENERICPORT {
public:
    TM_PORT(bool initialise, ZQ_Container* owner);
    const char* ZQ_DefaultDESCRIPTION() const override { return "Port TM_PORT\tV12"; }
    bool ContainerDerivesFrom(const char* name) override;
    void SetDims() override { ZQ_GENERICPORT::SetDims(); }

    ZQ_REALVARIABLE F{true};
    ZQ_REALVARIABLE T{true};
};

class TM_CFG : public ZQ_GENERICSTRUCTURE {
public:
    TM_CFG(bool initialise, ZQ_Container* owner);
    const char* ZQ_DefaultDESCRIPTION() const override { return "Structure TM_CFG\tV12"; }
    bool ContainerDerivesFrom(const char* name) override;
    int ExecuteAssignments(int level, int second) override;

    ZQ_REALPARAMETER K{true};
};

class TM_SUB : public ZQ_GENERICMODEL {
public:
    TM_SUB(bool initialise, ZQ_Container* owner);
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model TM_SUB\tV12"; }
    bool ContainerDerivesFrom(const char* name) override;
    int ExecuteAssignments(int level, int second) override;
    int SetUpEquations() override;
    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override;

    ZQ_External<ZQ_REALVARIABLE> T;
    ZQ_REALVARIABLE Q{true};

    template <class Pass> void statements(Pass& p);

private:
    int m_groupBase = 0;
};

class TM_VESSEL : public ZQ_GENERICMODEL {
public:
    TM_VESSEL(bool initialise, ZQ_Container* owner);
    const char* ZQ_DefaultDESCRIPTION() const override { return "Model TM_VESSEL\tV12"; }
    bool ContainerDerivesFrom(const char* name) override;
    void SetDims() override;
    int ExecuteAssignments(int level, int second) override;
    int SetUpEquations() override;
    int JacPattern(long long*& rows, long long*& cols, ZQ_EquationType** eqs) override;

    ZQ_Global<ZQ_REALPARAMETER> T_MAX;
    TM_MODE MODE{true};
    ZQ_REALVARIABLE T{true};
    ZQ_REALVARIABLE P{true};
    ZQ_REALVARIABLE HOLDUP{true};
    ZQ_ARRAY_S<ZQ_REALVARIABLE> Z;
    ZQ_INTEGERSET ZQ_SUB_SET1;
    ZQ_ARRAY_I<TM_SUB> SUB;
    ZQ_GLOBALSTRUCTUREREFNAME<TM_CFG> CFG;
    TM_PORT FEED{true, nullptr};
    ZQ_MULTIPORT<TM_PORT> OUTS;

    template <class Pass> void statements(Pass& p);

private:
    int m_groupBase = 0;
};
