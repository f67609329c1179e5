#pragma once

#include "program/Blocks.h"

#include <string_view>
#include <vector>

// Reads a function's parameter-list text ("(a, &b, c = 5)") once into its
// parameters: name, passed by reference ("&"), and the default constant.
std::vector<ParameterSpec> readParameterSpecs(std::u16string_view parameterList);
