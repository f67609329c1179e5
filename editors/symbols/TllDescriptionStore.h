#pragma once

// The descriptions of the project's ".tll" modules: for each module the
// description of the whole module and one description per exported
// function, read from the module description JSON that the module was
// built with (the ".tllinfo" form):
//   {"tlldesc": [{"name": "add(a, b)", "desc": "..."}, ...], "fileDesc": "..."}
// A function's key is its "name" up to the first "(" (empty when there is
// none). No other member is read.
//
// A description that is not JSON, or whose root is no object, is ignored
// without a message: the module simply has no descriptions. Inside a sound
// root each part stands on its own: a "tlldesc" that is no list reads as
// no elements, an element that is no object is left out, and a "name",
// "desc" or "fileDesc" that is no text reads as empty; the rest is kept. Look-ups never
// fail; they give an empty text.
//
// Paths are compared exactly (the file system is case-sensitive). The
// store belongs to the UI thread; it takes no lock.

#include <string>
#include <string_view>
#include <vector>

struct StringPair {
    std::u16string first;  // function name (the prototype up to its "(")
    std::u16string second; // its description
};

struct TllDescriptionInfo {
    std::u16string path; // exactly as the caller gave it
    std::u16string fileDesc;
    std::vector<StringPair> descriptions; // in "tlldesc" order
};

class TllDescriptionStore {
public:
    // Reads description JSON (UTF-8) into info (path untouched). False,
    // with the reason in error, when it is not JSON or its root is no
    // object. Never throws.
    static bool ReadDescription(std::string_view json, TllDescriptionInfo& info, std::u16string& error);

    // Removes the module's record and, when the description reads, stores
    // a new one at the end. True when a record was stored.
    bool ParseTllDescription(std::u16string_view path, std::u16string_view json);

    // The description of the module's exported function; the first record
    // of that path holding the name answers. Empty when none does.
    std::u16string GetTllFunctionDescription(std::u16string_view path, std::u16string_view functionName) const;
    // The description of the whole module; empty when there is none.
    std::u16string GetTllFileDescription(std::u16string_view path) const;

    const std::vector<TllDescriptionInfo>& records() const { return m_records; }
    // Empties the store and releases what it held.
    void Clear() { std::vector<TllDescriptionInfo>().swap(m_records); }

private:
    std::vector<TllDescriptionInfo> m_records;
};
