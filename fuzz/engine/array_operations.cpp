// Drives two script arrays through any sequence of the operations hosts
// and scripts use (lookups that create, appends, insertions, deletions,
// keyless slots, growth, clearing, copies, pins with values held across
// changes), so that the sanitizers see every change of form and every
// parked value. After each step the array must agree with itself: every
// entry is found again by its key, at the address its position gives.
//
// Two values holding arrays copy each other, nest copies of each other and
// are written on either side, at the top or inside, with pointers held
// into them across copies: a write through one value (or a pointer held
// into it) must never change what the other reads.

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// The two values that share arrays, and pointers held into them (their
// arrays pinned, as a running script pins the arrays on an element's path).
struct Holders {
    TValue values[2];
    struct Pinned {
        std::vector<StringHash*> path;
        TValue* value;
        int holder;
    };
    std::vector<Pinned> held;

    Holders()
    {
        for (TValue& value : values)
            value.setArray(std::make_unique<StringHash>());
    }
};

std::u16string textOf(const TValue& value)
{
    return value.type() == TVAR_ARRAY ? value.readArray()->toText() : u"not an array";
}

// The array a write goes to: the holder's own, or one inside it.
StringHash* writableArray(TValue& holder, uint8_t choice, std::vector<StringHash*>* path)
{
    StringHash* array = holder.getArray();
    if (path)
        path->push_back(array);
    if (choice % 2 == 0)
        return array;
    TValue* inner = array->valueAt(choice / 2 % 8);
    if (!inner || inner->type() != TVAR_ARRAY)
        return array;
    StringHash* innerArray = inner->getArray();
    if (path)
        path->push_back(innerArray);
    return innerArray;
}

void sharingStep(Reader& input, Holders& holders)
{
    const uint8_t op = input.next();
    const uint8_t argument = input.next();
    const int side = op & 1;
    TValue& holder = holders.values[side];
    TValue& other = holders.values[1 - side];
    const std::u16string otherBefore = textOf(other);
    switch (op / 2 % 6) {
    case 0:
        holder = other; // both now read the same
        return;
    case 1: {
        StringHash* array = writableArray(holder, argument, nullptr);
        if (TValue* value = array->hashedAndSetValue(argument % 6))
            *value = static_cast<int32_t>(op);
        break;
    }
    case 2:
        // A copy of the other nested inside, while it stays small.
        if (otherBefore.size() < 4000) {
            if (TValue* value = writableArray(holder, argument, nullptr)->hashedAndSetValue(argument % 6))
                *value = other;
        }
        break;
    case 3: {
        // Holds a pointer into the holder across later copies and writes.
        Holders::Pinned pinned{{}, nullptr, side};
        StringHash* array = writableArray(holder, argument, &pinned.path);
        pinned.value = array->hashedAndSetValue(argument % 6);
        if (!pinned.value)
            return;
        for (StringHash* onPath : pinned.path)
            onPath->pin();
        holders.held.push_back(pinned);
        return;
    }
    case 4:
        if (!holders.held.empty()) {
            Holders::Pinned pinned = holders.held.back();
            holders.held.pop_back();
            // Written through the pointer: the other value, which may have
            // copied this one meanwhile, must not see it.
            const std::u16string before = textOf(holders.values[1 - pinned.holder]);
            *pinned.value = u"held";
            if (textOf(holders.values[1 - pinned.holder]) != before)
                std::abort();
            for (auto it = pinned.path.rbegin(); it != pinned.path.rend(); ++it)
                (*it)->unpin();
        }
        return;
    default: {
        TValue copy(holder);
        if (TValue* value = writableArray(copy, argument, nullptr)->AndIndexValue())
            *value = u"copy";
        break;
    }
    }
    if (textOf(other) != otherBefore)
        std::abort();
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
    Holders holders;
    while (input.more()) {
        const uint8_t selector = input.next();
        if (selector & 2) {
            sharingStep(input, holders);
            continue;
        }
        const bool onFirst = (selector & 1) == 0;
        step(input, onFirst ? first : second, onFirst ? second : first, held, onFirst ? bareFirst : bareSecond,
             onFirst ? bareSecond : bareFirst);
        checkConsistent(first, bareFirst);
        checkConsistent(second, bareSecond);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        *it->value = u"last write";
        it->array->unpin();
    }
    for (auto it = holders.held.rbegin(); it != holders.held.rend(); ++it) {
        *it->value = u"last write";
        for (auto path = it->path.rbegin(); path != it->path.rend(); ++path)
            (*path)->unpin();
    }
    return 0;
}
