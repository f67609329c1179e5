#pragma once

#include <scrivcore/Export.h>
#include <scrivcore/TValue.h>

#include <cstdint>
#include <memory>

// A growable vector of values that grows eight slots at a time. The
// values behind the count are null.
class SCRIVCORE_API TValueList {
public:
    TValueList();
    TValueList(const TValueList& other);
    TValueList& operator=(const TValueList& other);
    ~TValueList();

    // Appends a deep copy of the value.
    void push(const TValue* value);
    // Grows the capacity by eight slots.
    void refresh();
    // The value at i, or null when i is outside 0..size()-1.
    TValue* getat(int32_t i);
    int32_t size() const { return count_; }
    int32_t capacity() const { return capacity_; }
    // Empties the list and frees its storage; the list stays usable.
    void Clear();

private:
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    std::unique_ptr<TValue[]> items_;
};
