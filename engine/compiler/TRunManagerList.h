#pragma once

// The functions that the modules (.tll files) of the folder being built
// export, registered while a build reads the modules' export lists, and
// the programs of loaded modules (none are ever loaded).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BaseBlock;
class TRunManager;

class TRunManagerList {
public:
    TRunManagerList();
    ~TRunManagerList();

    // The parameter-list text of a registered module function.
    bool findTllFunction(std::u16string_view name, std::u16string* parameters) const;
    // Registers a module function; false when the name is taken already.
    bool addTllFunction(std::u16string_view name, std::u16string_view parameters);
    // An exported-function block of a loaded module.
    BaseBlock* findTllExportBlock(std::u16string_view name) const;
    // Forgets every registered function and loaded program.
    void clear();

private:
    std::map<std::u16string, std::u16string, std::less<>> functions_;
    std::vector<std::unique_ptr<TRunManager>> loaded_;
};

// The list of the build in progress.
TRunManagerList& tllList();
// Shorthand for tllList().findTllFunction.
bool findTllFunction(std::u16string_view name, std::u16string* parameters);
