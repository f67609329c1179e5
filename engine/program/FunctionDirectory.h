#pragma once

// Where running code finds the functions a call names: the program's own
// functions and those exported by loaded modules. The program provides
// it; the interpreter asks it and knows nothing of how programs and
// modules keep their functions.

#include <string_view>

class BaseBlock;

namespace scriv {

class FunctionDirectory {
public:
    virtual ~FunctionDirectory() = default;
    // The function of that name, or null when there is none.
    virtual BaseBlock* findFunction(std::u16string_view name) const = 0;
};

} // namespace scriv
