#pragma once

// A light pass over a source text that lists its global variables and its
// functions, with their lines, without compiling anything. The IDE shows
// the outline; a build outlines every source first so that names defined
// in other files are known while compiling.

#include "compiler/MySourceScanner.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MyInforScanner {
public:
    enum Mode {
        Outline = 0,   // "|name:line|" entries, as the IDE and the build read them
        QuotedList = 1 // "'name':[line,'path',...]" entries separated by ","
    };

    explicit MyInforScanner(Mode mode = Outline);

    // Outlines the text. Stops quietly at what it cannot read; raises the
    // scanner's and the validator's own errors (a line too long, a bad
    // name, a default value that is no constant), keeping the entries
    // found before. Several texts may be scanned one after the other; their
    // entries add up.
    void scan(std::u16string_view text, std::u16string_view path = {});

    // "|" + name + ":" in the globals text (the name trimmed first).
    bool findGlobal(std::u16string_view name) const;
    // A function or exported function of that name (trimmed first); its
    // parameter-list text goes into parameters when one is given. A plain
    // function is preferred to an exported one; among equals the first.
    bool findFunction(std::u16string_view name, std::u16string* parameters) const;

    const std::u16string& globals() const { return globals_; }
    const std::u16string& functions() const { return functions_; }
    Mode mode() const { return mode_; }

private:
    // What the lookups need of a function entry; the texts are for the
    // IDE, which reads them as a whole.
    struct FunctionEntry {
        std::u16string name;
        std::u16string parameters;
        bool exported;
    };

    bool addFunctionEntry(bool exported);
    bool skipFunctionBody();
    bool addGlobalEntries();
    void appendFunction(const std::u16string& name, const std::u16string& parameters, bool exported);
    void appendGlobal(const std::u16string& name);
    void appendEntry(std::u16string& text, const std::u16string& entry);

    Mode mode_;
    std::u16string globals_;
    std::u16string functions_;
    std::vector<std::u16string> globalNames_;
    std::vector<FunctionEntry> functionEntries_;
    MySourceScanner cursor_;
};
