#pragma once

#include <scrivcore/Export.h>

#include <string>
#include <string_view>

// The IDE's query for what a module file (.tll) offers: its description
// and the functions it exports.
//
// The export list is "|" followed by "name(parameters)|" per exported
// function, in the module's order: for example "|add(a,b)|clear()|". A
// missing file, a file that is no module or a damaged part gives an empty
// description and/or the export list "|"; reading the exports stops
// quietly at the first line that cannot be read, keeping those before it.
// No error is reported and no lock is taken: the query may run while a
// build runs on another thread.
class SCRIVCORE_API TGetTllInfo {
public:
    explicit TGetTllInfo(const char16_t* path);
    // The same for a module file's bytes that the host has read itself.
    static TGetTllInfo OfBytes(std::string_view bytes);
    TGetTllInfo(const TGetTllInfo& other) = default;
    TGetTllInfo& operator=(const TGetTllInfo& other) = default;
    ~TGetTllInfo() = default;

    // The texts belong to the object and are valid until it is destroyed
    // or assigned.
    // The export list.
    const char16_t* getBuff() const { return exports_.c_str(); }
    // The description.
    const char16_t* getDes() const { return description_.c_str(); }

private:
    TGetTllInfo() : exports_(u"|") {}
    void readText(const std::u16string& text);
    std::u16string description_;
    std::u16string exports_;
};
