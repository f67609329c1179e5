#pragma once

// Script variables and the lists that own them.

#include <scrivcore/TValue.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct MyVariable {
    TValue value;
    std::u16string name;
};

// An owning list of variables in the order they were made. Variables keep
// their addresses for as long as the list holds them.
class MyVarList {
public:
    MyVariable& add(std::u16string_view name);
    // The first variable of that name, or null.
    MyVariable* find(std::u16string_view name);
    // The position of the first variable of that name, or -1.
    int32_t indexOf(std::u16string_view name) const;
    std::size_t size() const { return variables_.size(); }
    MyVariable& at(std::size_t i) { return *variables_[i]; }
    void clear()
    {
        variables_.clear();
        ++generation_;
    }
    // Changes whenever positions may name other variables than before
    // (the list is otherwise only appended to), so that a position found
    // once can be kept while it stays the same.
    uint32_t generation() const { return generation_; }

private:
    std::vector<std::unique_ptr<MyVariable>> variables_;
    uint32_t generation_ = 0;
};
