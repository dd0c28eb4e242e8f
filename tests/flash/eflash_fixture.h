#pragma once
// The electrolyte flash and its chemistry driven as eqxhost drives them, from the same
// command-line words: the chemistry ELEC as a global structure, the flash from its factory,
// settings applied as soon as their path exists, the build. The instances stay alive for the
// test to read. The chemistries of the tests are here as command-line words.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eqxcore/build.h"
#include "eqxcore/flowsheet.h"
#include "eqxhost/driver.h"
#include "eqxhost/dump.h"
#include "flash/eflash.h"
#include "frame/lookup.h"
#include "support/host_line.h"

extern "C" {
ZQ_Container* CHEMISTRYFactory();
ZQ_Container* PROPS_EFLASHFactory();
}

namespace eflashtest {

// The chemistry ELEC, named by the flash.
inline const std::string kElec = " --structure ELEC=CHEMISTRY --option CHEMISTRYNAME=ELEC";
// No reactions.
inline const std::string kEmpty = "--components WATER,METHANOL" + kElec;
// NACL (a salt, salt reaction 1) -> NA+ + CL-.
inline const std::string kSalt =
    "--components WATER,NA+,CL-,NACL" + kElec +
    " --value ELEC.NRXN=1 --value ELEC.NSRXN=1 --option ELEC.RXN_TYPE(1)=Salt --option ELEC.CTYPE(NACL)=Salt"
    " --option ELEC.CTYPE(NA+)=Ion --option ELEC.CTYPE(CL-)=Ion --value ELEC.CSALT(NACL)=1"
    " --value ELEC.STOIC(1,NACL)=-1 --value ELEC.STOIC(1,NA+)=1 --value ELEC.STOIC(1,CL-)=1"
    " --option ELEC.REAC(1)=NACL --option ELEC.PROD(1)=NA+,CL-";
// One equilibrium reaction whose coefficients are 1, 2, 1.5 and 1.0000001 in magnitude.
inline const std::string kCoefficients =
    "--components WATER,METHANOL,H+,OH-" + kElec +
    " --value ELEC.NRXN=1 --option ELEC.CTYPE(H+)=Ion --option ELEC.CTYPE(OH-)=Ion"
    " --value ELEC.STOIC(1,WATER)=-1 --value ELEC.STOIC(1,METHANOL)=-2 --value ELEC.STOIC(1,H+)=1.5"
    " --value ELEC.STOIC(1,OH-)=1.0000001 --option ELEC.REAC(1)=WATER,METHANOL --option ELEC.PROD(1)=H+,OH-";
// WATER <-> H+ + OH-, an equilibrium reaction.
inline const std::string kWater =
    "--components WATER,H+,OH-" + kElec +
    " --value ELEC.NRXN=1 --option ELEC.CTYPE(H+)=Ion --option ELEC.CTYPE(OH-)=Ion --value ELEC.STOIC(1,WATER)=-1"
    " --value ELEC.STOIC(1,H+)=1 --value ELEC.STOIC(1,OH-)=1 --option ELEC.REAC(1)=WATER --option ELEC.PROD(1)=H+,OH-";
// NACL dissolves completely: a "Dis" reaction.
inline const std::string kDissolving =
    "--components WATER,NACL,NA+,CL-" + kElec +
    " --value ELEC.NRXN=1 --option ELEC.RXN_TYPE(1)=Dis --option ELEC.CTYPE(NACL)=Dis --option ELEC.CTYPE(NA+)=Ion"
    " --option ELEC.CTYPE(CL-)=Ion --value ELEC.STOIC(1,NACL)=-1 --value ELEC.STOIC(1,NA+)=1"
    " --value ELEC.STOIC(1,CL-)=1 --option ELEC.REAC(1)=NACL --option ELEC.PROD(1)=NA+,CL-";
// Reaction 1 WATER <-> H+ + OH- (equilibrium), reaction 2 NACL <-> NA+ + CL- (salt reaction 2).
inline const std::string kTwo =
    "--components WATER,H+,OH-,NA+,CL-,NACL" + kElec +
    " --value ELEC.NRXN=1,2 --value ELEC.NSRXN=2 --option ELEC.RXN_TYPE(2)=Salt --option ELEC.CTYPE(H+)=Ion"
    " --option ELEC.CTYPE(OH-)=Ion --option ELEC.CTYPE(NA+)=Ion --option ELEC.CTYPE(CL-)=Ion"
    " --option ELEC.CTYPE(NACL)=Salt --value ELEC.CSALT(NACL)=2 --value ELEC.STOIC(1,WATER)=-1"
    " --value ELEC.STOIC(1,H+)=1 --value ELEC.STOIC(1,OH-)=1 --value ELEC.STOIC(2,NACL)=-1"
    " --value ELEC.STOIC(2,NA+)=1 --value ELEC.STOIC(2,CL-)=1 --option ELEC.REAC(1)=WATER"
    " --option ELEC.PROD(1)=H+,OH- --option ELEC.REAC(2)=NACL --option ELEC.PROD(2)=NA+,CL-";

using hostline::options;

// What eqxhost prints and returns for a command line, run in this process.
struct HostRun {
    int code = -1;
    std::string out, error;
};
inline HostRun host(const std::string& line) {
    HostRun r;
    r.code = eqxhost::runHost(options(line), r.out, r.error);
    return r;
}

// The pieces of a run kept for the test: `run("--components ... --option ...")`.
class EflashTest : public ::testing::Test {
protected:
    void SetUp() override { eqx::Flowsheet::current().reset(); }
    void TearDown() override {
        release();
        eqx::Flowsheet::current().reset();
    }
    void release() {
        if (flash) flash->Release();
        if (chem) chem->Release();
        flash = nullptr;
        chem = nullptr;
        build = eqx::Build();
    }

    // Builds the flash from the words after `dump PROPS_EFLASH`; returns the build status.
    int run(const std::string& line) {
        release();
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        fs.reset();
        fs.checkEquationNames = true;
        const eqxhost::HostOptions o = options("dump PROPS_EFLASH " + line);
        fs.setComponents(o.components);
        for (const auto& [name, type] : o.structures) {
            chem = dynamic_cast<ZQ_CHEMISTRY*>(CHEMISTRYFactory());
            fs.registerStructure(name, chem);
        }
        flash = dynamic_cast<ZQ_PROPS_EFLASH*>(PROPS_EFLASHFactory());
        build.addBlock(flash);
        build.pinGroupBase("", kBase);
        // as the host does: each setting once its path exists, a sweep between rounds
        std::vector<bool> done(o.settings.size(), false);
        for (int round = 0; round < 8; ++round) {
            int fresh = 0;
            for (std::size_t i = 0; i < o.settings.size(); ++i) {
                std::string why;
                if (done[i] || (o.settings[i].kind != eqxhost::Setting::Global &&
                                !eqxhost::resolvePath(flash, o.settings[i].name, why)))
                    continue;
                EXPECT_EQ(eqxhost::applySetting(flash, o.settings[i], why), 0) << why;
                done[i] = true;
                ++fresh;
            }
            if (fresh == 0 || std::find(done.begin(), done.end(), false) == done.end()) break;
            build.sweep();
        }
        for (std::size_t i = 0; i < done.size(); ++i) EXPECT_TRUE(done[i]) << o.settings[i].name;
        return build.run();
    }

    const eqx::Instance& instance() const { return build.instances().back(); }
    // The names of the emitted equations, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& slot : flash->equations()) out.push_back(slot.then.name);
        return out;
    }
    std::string messages() const {
        std::string text;
        for (const auto& m : eqx::Flowsheet::current().messages()) text += m + "\n";
        return text;
    }

    static constexpr int kBase = 700;
    ZQ_CHEMISTRY* chem = nullptr;
    ZQ_PROPS_EFLASH* flash = nullptr;
    eqx::Build build;
};

}  // namespace eflashtest
