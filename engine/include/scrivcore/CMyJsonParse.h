#pragma once

#include <scrivcore/Export.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The table of the platform's native functions (name and parameter list),
// which the IDE fills from its API catalogue. A name in the table is a
// native function for the compiler and the interpreter.
//
// The table may be refilled on one thread while a build reads it on
// another: every operation takes the table's lock, and replaceAll swaps in
// a whole new table at once, so a build never sees it half-filled.
class SCRIVCORE_API CMyJsonParse {
public:
    // Adds a function; when the name is present already, the first
    // parameter list stays.
    static void AddDataToMap(const char16_t* name, const char16_t* params);
    // Empties the table (init is the same operation).
    static void clear();
    static void init() { clear(); }
    // Replaces the whole table in one step.
    static void replaceAll(std::map<std::u16string, std::u16string> table);

    // True when the name is a native function; its parameter list is
    // copied into `prototype` when one is given.
    static bool validateFuncName(std::u16string_view name, std::u16string* prototype = nullptr);
    // The same with a caller's buffer of `size` units: the parameter list
    // is cut to fit and always terminated.
    static bool validateFuncName(const char16_t* name, char16_t* prototype, std::size_t size);

    // Counts the changes of the table (starting at 1), so that a caller may
    // keep an answer for as long as the table stays as it was.
    static uint64_t generation();

private:
    CMyJsonParse() = default;
};
