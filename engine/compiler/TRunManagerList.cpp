/*
 * The map keys functions by name with std::less<>, so a string_view can look a name up without
 * building a string. Loaded programs are owned and searched in order. tllList is the single
 * function-local instance, and the free findTllFunction forwards to it.
 */
#include "compiler/TRunManagerList.h"

#include <scrivcore/TRunManager.h>

TRunManagerList::TRunManagerList() = default;
TRunManagerList::~TRunManagerList() = default;

bool TRunManagerList::findTllFunction(std::u16string_view name, std::u16string* parameters) const
{
    const auto it = functions_.find(name);
    if (it == functions_.end())
        return false;
    // A null parameters pointer makes this a pure existence check.
    if (parameters)
        *parameters = it->second;
    return true;
}

bool TRunManagerList::addTllFunction(std::u16string_view name, std::u16string_view parameters)
{
    // emplace never overwrites: registering a name a second time keeps the first parameter list
    // and returns false.
    return functions_.emplace(std::u16string(name), std::u16string(parameters)).second;
}

BaseBlock* TRunManagerList::findTllExportBlock(std::u16string_view name) const
{
    // When more than one program exports the name, the first one loaded wins.
    for (const auto& program : loaded_) {
        if (BaseBlock* block = program->findTllExportByName(name))
            return block;
    }
    return nullptr;
}

void TRunManagerList::clear()
{
    functions_.clear();
    loaded_.clear();
}

TRunManagerList& tllList()
{
    static TRunManagerList list;
    return list;
}

bool findTllFunction(std::u16string_view name, std::u16string* parameters)
{
    return tllList().findTllFunction(name, parameters);
}
