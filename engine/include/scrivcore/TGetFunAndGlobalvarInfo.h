#pragma once

#include <scrivcore/Export.h>

#include <cstdint>
#include <string>
#include <string_view>

// The IDE's query for the outline of one source file: which global
// variables and functions it defines, and on which lines.
//
// The outline text is "|", one "name:line|" per global variable, "####",
// "|", then one "name(parameters):line|" per function, an exported module
// function with a leading "#": for example
// "|count:1|name:2|####|main():4|#add(a,b):9|". Reading stops quietly at
// what is not a global definition; a missing file gives "|####|".
class SCRIVCORE_API TGetFunAndGlobalvarInfo {
public:
    // The outline text of the source file at path (UTF-8).
    explicit TGetFunAndGlobalvarInfo(const char16_t* path);
    // With mode 1 the quoted list form, each entry naming entryPath:
    // "'name':[line,'path']" for a global variable and
    // "'name':[line,'path','(parameters)']" for a function, separated by
    // ",". Any other mode gives the empty text.
    TGetFunAndGlobalvarInfo(const char16_t* path, const char16_t* entryPath, int32_t mode);
    // The outline text of a source file's bytes (UTF-8) that the host has
    // read itself: the IDE reads a project's files through its one reader.
    static TGetFunAndGlobalvarInfo OfBytes(std::string_view bytes);
    TGetFunAndGlobalvarInfo(const TGetFunAndGlobalvarInfo& other) = default;
    TGetFunAndGlobalvarInfo& operator=(const TGetFunAndGlobalvarInfo& other) = default;
    ~TGetFunAndGlobalvarInfo() = default;

    // The text; it belongs to the object and is valid until the object is
    // destroyed or assigned.
    const char16_t* getBuff() const { return text_.c_str(); }

private:
    TGetFunAndGlobalvarInfo() = default;
    std::u16string text_;
};
