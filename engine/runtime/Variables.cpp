/*
 * Keeps variables as heap-owned entries found by a linear name search. add never moves existing
 * variables, and with duplicate names the earliest wins.
 */
#include "runtime/Variables.h"

MyVariable& MyVarList::add(std::u16string_view name)
{
    auto variable = std::make_unique<MyVariable>();
    variable->name = name;
    variables_.push_back(std::move(variable));
    return *variables_.back();
}

MyVariable* MyVarList::find(std::u16string_view name)
{
    const int32_t index = indexOf(name);
    return index < 0 ? nullptr : variables_[static_cast<std::size_t>(index)].get();
}

int32_t MyVarList::indexOf(std::u16string_view name) const
{
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        if (variables_[i]->name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}
