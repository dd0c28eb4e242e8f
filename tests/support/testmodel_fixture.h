#pragma once
// A fresh flowsheet with components A and B, the configuration structure "MAIN" and one test
// vessel, for every test that drives the test model.

#include <gtest/gtest.h>

#include "eqxcore/flowsheet.h"
#include "support/testmodel.h"

class TestModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fs = eqx::Flowsheet::current();
        fs.reset();
        fs.checkEquationNames = true;
        fs.setComponents({"A", "B"});
        cfg = new TM_CFG(true, nullptr);
        cfg->AddRef();
        fs.registerStructure("MAIN", cfg);
        vessel = new TM_VESSEL(true, nullptr);
        vessel->AddRef();
    }
    void TearDown() override {
        vessel->Release();
        cfg->Release();
        eqx::Flowsheet::current().reset();
    }

    TM_CFG* cfg = nullptr;
    TM_VESSEL* vessel = nullptr;
};
