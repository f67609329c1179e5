// Drives two script arrays through any sequence of the operations hosts
// and scripts use (lookups that create, appends, insertions, deletions,
// keyless slots, growth, clearing, copies, pins with values held across
// changes), so that the sanitizers see every change of form and every
// parked value. After each step the array must agree with itself: every
// entry is found again by its key, at the address its position gives.

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Short keys, and keys kept outside their entry (long, or with units past
// 255); the longest makes its text room be given back after a few
// deletions.
const std::u16string kLongKey(600, u'L');
const std::array<const char16_t*, 13> kTexts = {u"0",  u"1",  u"2",           u"3",      u"01",
                                                u"-1", u"abc", u"ABC",        u"",       u"17",
                                                u"数组", u"a key of sixteen", kLongKey.c_str()};

class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Held {
    StringHash* array;
    TValue* value;
};

// Every entry is found again by its key, at its own address, unless a
// keyless slot from Hash() may answer for the key first.
void checkConsistent(StringHash& array, bool bareSlots)
{
    const int32_t count = array.GetCurrentLength();
    for (int32_t i = 0; i < count; ++i) {
        std::u16string key;
        TValue* value = array.valueAt(i, &key);
        if (!value)
            std::abort();
        if (!bareSlots && array.getHashedValue(key.c_str()) != value)
            std::abort();
        if (array.GetCurrentLength() != count)
            std::abort();
    }
}

void step(Reader& input, StringHash& array, StringHash& other, std::vector<Held>& held, bool& bareSlots,
          bool& otherBareSlots)
{
    const uint8_t op = input.next();
    const uint8_t argument = input.next();
    const char16_t* text = kTexts[argument % kTexts.size()];
    TValue number;
    number = static_cast<int32_t>(argument);
    switch (op % 18) {
    case 0:
    case 1:
        if (TValue* value = array.hashedAndSetValue(static_cast<int32_t>(argument % 40) - 2))
            *value = static_cast<int32_t>(op);
        break;
    case 2:
        if (TValue* value = array.getHashedValue(text))
            *value = u"text";
        break;
    case 3:
        if (TValue* value = array.AndIndexValue())
            *value = static_cast<int32_t>(argument);
        break;
    case 4:
        array.Push(&number, argument % 2 ? nullptr : text);
        break;
    case 5: {
        TValue value;
        TValue key;
        array.Pop(&value, argument % 2 ? &key : nullptr);
        break;
    }
    case 6:
        array.DeleteByIndex(argument % 8);
        break;
    case 7: {
        TValue key;
        key = text;
        array.DeleteByKey(&key);
        break;
    }
    case 8: {
        TValue key;
        key = text;
        array.AddByIndex(argument % 4, &number, argument % 3 ? &key : nullptr);
        break;
    }
    case 9:
        bareSlots = array.Hash(text) || bareSlots;
        break;
    case 10:
        (void)array.Hashed(text);
        break;
    case 11:
        if (array.ClearArray())
            bareSlots = false;
        break;
    case 12:
        array.SetRang(array.capacity() + argument % 64);
        break;
    case 13:
        other = array;
        otherBareSlots = bareSlots; // the copy carries the keyless slots
        break;
    case 14:
        array = other;
        bareSlots = otherBareSlots;
        break;
    case 15:
        // Holds a value across later changes, as a running script does.
        if (TValue* value = array.hashedAndSetValue(argument % 8)) {
            array.pin();
            held.push_back({&array, value});
        }
        break;
    case 16:
        if (!held.empty()) {
            *held.back().value = u"written through a held pointer";
            held.back().array->unpin();
            held.pop_back();
        }
        break;
    default: {
        TValue value;
        TValue key;
        array.Getat(argument % 8, &value, &key);
        (void)array.FindValue(&number);
        (void)array.FindKey(&key);
        (void)array.toText();
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Reader input(data, size);
    StringHash first;
    StringHash second;
    bool bareFirst = false;
    bool bareSecond = false;
    std::vector<Held> held;
    while (input.more()) {
        const bool onFirst = (input.next() & 1) == 0;
        step(input, onFirst ? first : second, onFirst ? second : first, held, onFirst ? bareFirst : bareSecond,
             onFirst ? bareSecond : bareFirst);
        checkConsistent(first, bareFirst);
        checkConsistent(second, bareSecond);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        *it->value = u"last write";
        it->array->unpin();
    }
    return 0;
}
