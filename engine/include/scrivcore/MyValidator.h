#pragma once

#include <scrivcore/Export.h>
#include <scrivcore/TValue.h>

// Compile-time checks of names, constants and calls.
class SCRIVCORE_API MyValidator {
public:
    MyValidator() = default;
    MyValidator& operator=(const MyValidator&) { return *this; }

    // The type of a constant's text (trimmed first): TVAR_STRING, TVAR_BOOL,
    // TVAR_INT, TVAR_DOUBLE, TVAR_NULL, or TVAR_NOT_CONSTANT.
    static TVARTYPE validateConstant(const char16_t* text);
};
