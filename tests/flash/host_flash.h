#pragma once
// One flash routine run as `eqxhost eval` runs it, from the host's own
// command-line words: the exit code, the routine's value of every output of the
// flash statement, and the host's Jacobian check.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "eqxhost/driver.h"
#include "eqxhost/dump.h"

namespace hostflash {

// Every digit of a double, so that a value given back to the host is the same
// value.
inline std::string number(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

struct HostFlash {
  int code = -1;
  std::string error;
  std::vector<double> out; // the routine's value of each output of the flash
                           // statement, in order
  double maxRelError = 1.0;
  int compared = 0;
};

// `eqxhost eval` of a flash model with a flash routine basis at the given
// values and property mode. `outputs` names the flash statement's output
// variables in order, the compositions by their array's name; each is set to 0
// (a composition to 0.5, which the property statements can read) unless given
// (T or P as the start of a search), and the routine's value of each is the
// variable's less the residual.
inline HostFlash
evalFlash(const std::string &model, const std::vector<std::string> &comps,
          const std::string &basis, std::map<std::string, double> values,
          const std::string &statement, const std::vector<std::string> &outputs,
          const std::string &propMode = "Rigorous") {
  std::vector<std::string> variables;
  for (const std::string &o : outputs) {
    if (o == "Y" || o == "X" || o == "X1" || o == "X2") {
      for (const std::string &c : comps) {
        variables.push_back(o + "(" + c + ")");
        values.emplace(variables.back(), 0.5);
      }
    } else {
      variables.push_back(o);
      values.emplace(o, 0.0);
    }
  }
  std::string names;
  for (const std::string &c : comps)
    names += (names.empty() ? "" : ",") + c;
  std::vector<std::string> args{"eval",
                                model,
                                "--components",
                                names,
                                "--json",
                                "--global",
                                "GLOBALFLASHBASIS=" + basis,
                                "--global",
                                "GLOBALPROPMODE=" + propMode};
  for (const auto &[name, x] : values)
    args.insert(args.end(), {"--value", name + "=" + number(x)});
  HostFlash r;
  eqxhost::HostOptions options;
  std::string parseError;
  if (eqxhost::parseArguments(args, options, parseError) !=
      eqxhost::Parsed::Run) {
    ADD_FAILURE() << parseError;
    return r;
  }
  std::string out;
  r.code = eqxhost::runHost(options, out, r.error);
  if (r.code != 0)
    return r;
  const eqxhost::Json j = eqxhost::Json::parse(out);
  for (const auto &e : j["residuals"])
    if (e["name"].get<std::string>().rfind(statement + "[", 0) == 0 &&
        r.out.size() < variables.size())
      r.out.push_back(values.at(variables[r.out.size()]) -
                      e["value"].get<double>());
  EXPECT_EQ(r.out.size(), variables.size());
  r.maxRelError = j["jacobian_check"]["max_rel_error"].get<double>();
  r.compared = j["jacobian_check"]["compared"].get<int>();
  return r;
}

// The values with the feed's fractions Z set.
inline std::map<std::string, double> feed(const std::vector<std::string> &comps,
                                          const std::vector<double> &z,
                                          std::map<std::string, double> given) {
  for (std::size_t i = 0; i < comps.size(); ++i)
    given["Z(" + comps[i] + ")"] = z[i];
  return given;
}


// The outputs of each flash statement, in order.
inline std::vector<std::string> outputsOf(const std::string& basis, bool three) {
    std::vector<std::string> o;
    if (basis == "ProcedurePH") o = {"T", "VF"};
    if (basis == "ProcedurePV") o = {"T"};
    if (basis == "ProcedureTV") o = {"P"};
    o.push_back("Y");
    o.push_back(three ? "X1" : "X");
    if (three) o.push_back("X2");
    if (basis == "Procedure") o.push_back("VF");
    if (three) o.push_back("LF2");
    for (const char* h : {"HV", three ? "HL1" : "HL"}) o.push_back(h);
    if (three) o.push_back("HL2");
    return o;
}

struct Model {
    const char* name;
    const char* suffix;  // of its flash statements
    bool three;
};
inline const Model kModels[] = {{"PROPS_FLASH2", "", false}, {"PROPS_FLASH3", "KC", true}};

// One flash of a model by basis: its statement and outputs.
inline HostFlash flashOf(const Model& m, const std::vector<std::string>& comps, const std::string& basis,
                  const std::map<std::string, double>& values, const std::string& propMode = "Rigorous") {
    const std::string statement = basis == "Procedure" ? "Proc_flash" : "Proc_flash" + basis.substr(9);
    return evalFlash(m.name, comps, basis, values, statement + m.suffix, outputsOf(basis, m.three), propMode);
}

// The routines are differenced forward by the procedure template (step 1e-6), the host's
// check differences centrally: they agree to the curvature times the step.
inline constexpr double kJacobianTolerance = 1e-3;

} // namespace hostflash
