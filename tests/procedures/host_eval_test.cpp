// A procedure equation evaluated by the host through the stand-in routine library.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "eqxhost/dump.h"

namespace {

const std::string kBin = VESSMOD_BIN_DIR;

struct Evaluation {
    double residual = 0.0;
    double maxRelError = 1.0;
    int compared = 0;
};

bool evaluate(const std::string& values, Evaluation& out) {
    const std::string cmd = kBin + "/eqxhost eval PROCVAP --library " + kBin +
                            "/libprocvapmodel.so --components WATER,METHANOL --value T=100 --value P=2 "
                            "--value 'Y(WATER)=0.4' --value 'Y(METHANOL)=0.6' " + values + " --json 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    eqxhost::Json j;
    try {
        j = eqxhost::Json::parse(text);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << text;
        return false;
    }
    const auto& rows = j["residuals"];
    if (rows.size() != 1 || rows[0]["name"] != "Rig_enth_mol_vap[1]") {
        ADD_FAILURE() << text;
        return false;
    }
    out.residual = rows[0]["value"].get<double>();
    out.maxRelError = j["jacobian_check"]["max_rel_error"].get<double>();
    out.compared = j["jacobian_check"]["compared"].get<int>();
    return true;
}

TEST(HostEval, VapourEnthalpyResidualVanishesAtTheRoutineValueAndItsRowMatchesDifferences) {
    Evaluation first;
    ASSERT_TRUE(evaluate("--value H=0", first));
    // ideal-gas enthalpies at 100 C (NIST: formation -241.83 and -201.0 kJ/mol, heated by 2.54
    // and 3.49 kJ/mol from 25 C) less a departure of a few hundred J/mol at 2 bar
    EXPECT_NEAR(-first.residual, 0.4 * -0.239286 + 0.6 * -0.19751, 6e-4);

    char h[64];
    std::snprintf(h, sizeof h, "--value H=%.17g", -first.residual);
    Evaluation atSolution;
    ASSERT_TRUE(evaluate(h, atSolution));
    EXPECT_NEAR(atSolution.residual, 0.0, 1e-15);
    EXPECT_EQ(atSolution.compared, 5);  // H, T, P, Y(WATER), Y(METHANOL)
    EXPECT_LT(atSolution.maxRelError, 1e-6);
}

}  // namespace
