#pragma once
// The flash model's mixture of components of the built-in table, for tests that drive the model
// in-process.

#include <string>
#include <vector>

#include "common/flash_model.h"
#include "common/thermo.h"

namespace routinetest {

// The named components of the table, water at its place.
inline routines::flash::Mixture mixtureOf(const std::vector<std::string>& names) {
    routines::flash::Mixture m;
    for (std::size_t i = 0; i < names.size(); ++i) {
        m.data.push_back(routines::thermo::builtinComponent(names[i].c_str()));
        if (names[i] == "WATER") m.water = static_cast<long long>(i);
    }
    return m;
}

}  // namespace routinetest
