// A procedure equation evaluated by the host through the stand-in routine library.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "eqxhost/dump.h"

namespace {

// Build directory that holds the host binary and the routine library.
const std::string kBin = VESSMOD_BIN_DIR;

struct Evaluation {
    double residual = 0.0;
    // A default of 1.0 fails the 1e-6 Jacobian check when no result has been read.
    double maxRelError = 1.0;
    int compared = 0;
};

bool evaluate(const std::string& values, Evaluation& out) {
    // Standard error is folded into the captured text so failure messages show the host's output.
    const std::string cmd = kBin + "/eqxhost eval PROCVAP --library " + kBin +
                            "/libprocvapmodel.so --components WATER,METHANOL --value T=100 --value P=2 "
                            "--value 'Y(WATER)=0.4' --value 'Y(METHANOL)=0.6' " + values + " --json 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    // pclose's status encodes how the child ended, decoded with WIFEXITED and WEXITSTATUS.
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
    // Exactly one residual is expected, and it must be the vapour enthalpy row.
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
    // ideal gas from the liquid at 25 C: dhvap + a (T - 25) + b/2 (T^2 - 25^2)
    const double hw = 0.04401 + 3.35e-5 * 75 + 6.9e-9 / 2 * (10000 - 625);
    const double hm = 0.03727 + 4.2e-5 * 75 + 8.5e-8 / 2 * (10000 - 625);
    // With H = 0 the residual is the negated routine enthalpy, an ideal mole-fraction average of
    // the two components.
    EXPECT_NEAR(-first.residual, 0.4 * hw + 0.6 * hm, 1e-12);

    char h[64];
    // %.17g writes the double so it reads back exactly, letting the residual fall to 1e-15.
    std::snprintf(h, sizeof h, "--value H=%.17g", -first.residual);
    Evaluation atSolution;
    ASSERT_TRUE(evaluate(h, atSolution));
    EXPECT_NEAR(atSolution.residual, 0.0, 1e-15);
    EXPECT_EQ(atSolution.compared, 4);  // H, T, Y(WATER), Y(METHANOL); dH/dP is 0
    EXPECT_LT(atSolution.maxRelError, 1e-6);
}

}  // namespace
