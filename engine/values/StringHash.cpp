#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TString.h>
#include <scrivcore/ValueEquality.h>

#include "values/NumberText.h"
#include "values/ProbeIndex.h"

#include <array>
#include <cmath>
#include <utility>

struct StringHash::Entry {
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    std::u16string key;
    // The entry's value: its own, or, for the entries a sequence became,
    // its value in the store.
    TValue* value = &own;
    TValue own;
    uint32_t hash0 = kNotFound;
    uint32_t hashA = kNotFound;
    uint32_t hashB = kNotFound;
    int32_t slot = -1;
};

class StringHash::ProbeIndex : public scriv::ProbeIndex<StringHash::Entry> {
public:
    using scriv::ProbeIndex<StringHash::Entry>::ProbeIndex;
};

struct StringHash::Keyed {
    // The live entries in insertion order.
    std::vector<std::unique_ptr<Entry>> order;
    // Slots that Hash() marked live without a key.
    std::vector<std::unique_ptr<Entry>> bareEntries;
    // The layout of the entries in the table's slots. A table that grows
    // while appending lays its entries out again only when a slot number
    // is asked for, or an operation needs the slots: placing the entries in
    // order then gives the very slots the eager way would have.
    std::vector<Slot> slots;
    bool layoutStale = true;
    // Speeds lookups up in large tables; the probe walk stays the rule.
    std::unique_ptr<ProbeIndex> probeIndex;
    // The entries of the integer keys 0, 1, 2... found so far, by key (null
    // where not known): an integer subscript finds its entry without
    // making and hashing the key's text. Dropped whenever an entry goes
    // (keyless ones from Hash() go when the table is laid out again).
    std::vector<Entry*> byInteger;
    // The entry the last text key found or made: "a[k] = a[k] + 1" names
    // the same key twice, and its text compared is cheaper than its hashes.
    // Dropped with the integer list.
    Entry* lastTextEntry = nullptr;
    void forgetShortcuts()
    {
        byInteger.clear();
        lastTextEntry = nullptr;
    }
};

struct StringHash::Parked {
    // Entries deleted while pinned, with their values.
    std::vector<std::unique_ptr<Entry>> entries;
    // Whole forms an assignment replaced while pinned.
    std::vector<ValueStore> stores;
    std::vector<std::unique_ptr<Keyed>> keyeds;
    std::vector<std::unique_ptr<TValue[]>> elements;
};

namespace {

// Tables at least this large keep a ProbeIndex; smaller ones just walk.
constexpr int32_t kIndexThreshold = 128;
// A small table without laid-out slots looks through at most this many
// entries; past them it lays its slots out.
constexpr uint32_t kScannedEntries = 16;
// The sequence form holds at most this many values. The decimal texts of
// 0 up to this number have pairwise different check hashes (checked
// exhaustively), so appending key n never meets an existing key with n's
// hashes, which the keyed form would have found instead.
constexpr uint32_t kSequenceLimit = 1u << 25;

constexpr std::array<uint32_t, 0x500> makeCryptTable()
{
    std::array<uint32_t, 0x500> table{};
    uint32_t seed = 0x00100001;
    for (uint32_t i = 0; i < 256; ++i) {
        for (uint32_t k = 0; k < 5; ++k) {
            seed = (seed * 125 + 3) % 0x2AAAAB;
            const uint32_t high = seed & 0xFFFF;
            seed = (seed * 125 + 3) % 0x2AAAAB;
            const uint32_t low = seed & 0xFFFF;
            table[i + 256 * k] = high * 65536 + low;
        }
    }
    return table;
}

constexpr auto kCryptTable = makeCryptTable();

std::u16string keyText(int32_t number)
{
    return scriv::decimalText(number);
}

// The next auto index wraps round like the 32-bit counter it is.
int32_t wrappingIncrement(int32_t number)
{
    return static_cast<int32_t>(static_cast<uint32_t>(number) + 1u);
}

// The number a key text names when it is written the way an integer key
// is (decimal digits, no sign, no leading zero) and below the sequence
// limit; -1 otherwise.
int64_t sequenceNumberOf(const char16_t* key)
{
    if (!key || !*key || (key[0] == u'0' && key[1] != 0))
        return -1;
    int64_t number = 0;
    for (const char16_t* p = key; *p; ++p) {
        if (*p < u'0' || *p > u'9' || p - key >= 9)
            return -1;
        number = number * 10 + (*p - u'0');
    }
    return number < kSequenceLimit ? number : -1;
}

} // namespace

StringHash::StringHash(int32_t capacity) : capacity_(capacity < 1 ? 1 : capacity), mode_(T_ARRAY_HASH)
{
}

StringHash::StringHash(T_ARRAY_TYPE mode, int32_t size) : StringHash(mode == T_ARRAY_INDEX ? 1 : size)
{
    if (mode != T_ARRAY_INDEX)
        return;
    mode_ = T_ARRAY_INDEX;
    capacity_ = 0;
    count_ = static_cast<uint32_t>(size < 0 ? 0 : size);
    elements_ = std::make_unique<TValue[]>(count_);
}

StringHash::StringHash(const StringHash& other)
    : count_(other.count_), nextAutoIndex_(other.nextAutoIndex_), capacity_(other.capacity_), mode_(other.mode_)
{
    if (mode_ == T_ARRAY_INDEX) {
        elements_ = std::make_unique<TValue[]>(count_);
        for (uint32_t i = 0; i < count_; ++i)
            elements_[i] = other.elements_[i];
        return;
    }
    if (other.isSequence()) {
        for (uint32_t i = 0; i < count_; ++i)
            values_.at(values_.append()) = other.values_.at(i);
        return;
    }
    // Entry by entry and slot by slot, so that the copy probes exactly like
    // the original.
    const Keyed& from = *other.keyed_;
    keyed_ = std::make_unique<Keyed>();
    Keyed& to = *keyed_;
    to.layoutStale = from.layoutStale;
    to.slots = from.slots;
    auto copyEntries = [&to](const std::vector<std::unique_ptr<Entry>>& source,
                                   std::vector<std::unique_ptr<Entry>>& target) {
        for (const auto& entry : source) {
            auto copy = makeEntry(entry->key, {entry->hash0, entry->hashA, entry->hashB});
            *copy->value = *entry->value;
            copy->slot = entry->slot;
            if (copy->slot >= 0 && !to.layoutStale)
                to.slots[static_cast<std::size_t>(copy->slot)].entry = copy.get();
            target.push_back(std::move(copy));
        }
    };
    copyEntries(from.order, to.order);
    copyEntries(from.bareEntries, to.bareEntries);
    resetIndex();
}

StringHash& StringHash::operator=(const StringHash& other)
{
    if (this != &other) {
        StringHash copy(other);
        std::swap(count_, copy.count_);
        std::swap(nextAutoIndex_, copy.nextAutoIndex_);
        std::swap(capacity_, copy.capacity_);
        std::swap(mode_, copy.mode_);
        std::swap(values_, copy.values_);
        std::swap(keyed_, copy.keyed_);
        std::swap(elements_, copy.elements_);
        // The old values now belong to the copy, which frees them on its
        // way out: holders of this array still point into them.
        if (pinned()) {
            Parked& waiting = parked();
            waiting.stores.push_back(std::move(copy.values_));
            if (copy.keyed_)
                waiting.keyeds.push_back(std::move(copy.keyed_));
            if (copy.elements_)
                waiting.elements.push_back(std::move(copy.elements_));
        }
    }
    return *this;
}

StringHash::~StringHash() = default;

StringHash::Parked& StringHash::parked() const
{
    if (!parked_)
        parked_ = std::make_unique<Parked>();
    return *parked_;
}

void StringHash::unpin() noexcept
{
    if (pins_ == 0 || --pins_ > 0)
        return;
    if (orphaned_) {
        delete this;
        return;
    }
    std::unique_ptr<Parked> waiting = std::move(parked_);
    if (waiting) {
        // A deleted entry whose value lies in the store leaves it null; the
        // store's room is not used again.
        for (const auto& entry : waiting->entries)
            entry->value->Clear();
    }
}

void StringHash::release(StringHash* array) noexcept
{
    if (!array)
        return;
    if (array->pinned())
        array->orphaned_ = true;
    else
        delete array;
}

void StringHash::retire(std::unique_ptr<Entry> entry) const
{
    if (!entry)
        return;
    if (pins_ > 0) {
        parked().entries.push_back(std::move(entry));
        return;
    }
    // A value in the store is cleared there; the store's room is not used
    // again.
    entry->value->Clear();
}

void StringHash::retire(std::vector<std::unique_ptr<Entry>>& entries) const
{
    for (auto& entry : entries)
        retire(std::move(entry));
    entries.clear();
}

// The sequence form gets its keys' texts and hashes and becomes keyed; the
// values stay where they are.
void StringHash::makeKeyed() const
{
    if (keyed_ || !isHash())
        return;
    auto keyed = std::make_unique<Keyed>();
    keyed->order.reserve(count_);
    for (uint32_t i = 0; i < count_; ++i) {
        std::u16string key = keyText(static_cast<int32_t>(i));
        const KeyHashes hashes = hashKey(key.c_str());
        auto entry = std::make_unique<Entry>();
        entry->key = std::move(key);
        entry->value = &values_.at(i);
        entry->hash0 = hashes.hash0;
        entry->hashA = hashes.hashA;
        entry->hashB = hashes.hashB;
        keyed->order.push_back(std::move(entry));
    }
    keyed_ = std::move(keyed);
    resetIndex();
}

TValue* StringHash::appendToSequence()
{
    const uint32_t id = values_.append();
    // Grown the way a full table grows when its next entry comes.
    if (count_ >= static_cast<uint32_t>(capacity_))
        capacity_ += growthStep(capacity_);
    ++count_;
    return &values_.at(id);
}

// ---------------------------------------------------------------------------
// Hashing and probing

StringHash::KeyHashes StringHash::hashKey(const char16_t* key)
{
    uint32_t a[3] = {0x7FED7FED, 0x7FED7FED, 0x7FED7FED};
    uint32_t b[3] = {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE};
    for (const char16_t* p = key ? key : u""; *p; ++p) {
        uint32_t unit = *p;
        if (unit >= u'a' && unit <= u'z')
            unit -= u'a' - u'A';
        // Below 256 (all of ASCII) a unit's table index needs no remainder.
        const bool small = unit < 256;
        for (uint32_t type = 0; type < 3; ++type) {
            const uint32_t index = small ? type * 256 + unit : (type * 256 + unit) % 0x500;
            a[type] = kCryptTable[index] ^ (a[type] + b[type]);
            b[type] = unit + a[type] + b[type] + (b[type] << 5) + 3;
        }
    }
    return {b[0], b[1], b[2]};
}

// Doubling up to 1024 slots, then growing by the remainder modulo 1025; a
// capacity that is a multiple of 1025 would not grow at all and takes 32.
int32_t StringHash::growthStep(int32_t capacity)
{
    const int32_t step = capacity % 1025;
    return step == 0 ? 32 : step;
}

// Whether the lookup aid answers for this key instead of a walk: keys are
// found through it in large tables, unless keyless slots from Hash() could
// shadow a key, or the key's check hashes are those that deleted slots
// carry (0xFFFFFFFF twice), which a walk must see.
bool StringHash::indexAnswers(const KeyHashes& hashes) const
{
    return keyed_->probeIndex && keyed_->bareEntries.empty() && !(hashes.hashA == kNotFound && hashes.hashB == kNotFound);
}

// Walks from the key's start slot over the laid-out slots. With
// stopAtMatch the walk also ends at the live slot that carries the key's
// check hashes.
StringHash::ProbeResult StringHash::walk(const KeyHashes& hashes, bool stopAtMatch) const
{
    const uint32_t start = hashes.hash0 % static_cast<uint32_t>(capacity_);
    uint32_t slot = start;
    do {
        const Slot& candidate = keyed_->slots[slot];
        if (candidate.used == 0)
            return {static_cast<int32_t>(slot), false};
        if (stopAtMatch && candidate.used == 1 && candidate.hashA == hashes.hashA && candidate.hashB == hashes.hashB)
            return {static_cast<int32_t>(slot), true};
        slot = (slot + 1) % static_cast<uint32_t>(capacity_);
    } while (slot != start);
    return {-1, false};
}

// Whether a small table whose slots wait finds keys by looking through its
// few entries. A walk would find the same entry: no slot is deleted or
// keyless while the layout waits, and no two live entries share their
// check hashes.
bool StringHash::scansEntries() const
{
    return keyed_->layoutStale && !keyed_->probeIndex && keyed_->bareEntries.empty() && count_ < kScannedEntries;
}

StringHash::Entry* StringHash::lookup(const KeyHashes& hashes) const
{
    if (indexAnswers(hashes))
        return keyed_->probeIndex->find(hashes.hashA, hashes.hashB);
    if (scansEntries()) {
        for (const auto& entry : keyed_->order) {
            if (entry->hashA == hashes.hashA && entry->hashB == hashes.hashB)
                return entry.get();
        }
        return nullptr;
    }
    ensureLayout();
    const ProbeResult result = walk(hashes, true);
    return result.found ? keyed_->slots[static_cast<std::size_t>(result.slot)].entry : nullptr;
}

int32_t StringHash::freeSlotFor(const KeyHashes& hashes) const
{
    if (keyed_->probeIndex)
        return keyed_->probeIndex->firstFree(static_cast<int32_t>(hashes.hash0 % static_cast<uint32_t>(capacity_)));
    return walk(hashes, false).slot;
}

void StringHash::placeInSlot(Entry& entry, int32_t slot) const
{
    Slot& target = keyed_->slots[static_cast<std::size_t>(slot)];
    target.entry = &entry;
    target.hashA = entry.hashA;
    target.hashB = entry.hashB;
    target.used = 1;
    entry.slot = slot;
    if (keyed_->probeIndex)
        keyed_->probeIndex->markUsed(slot);
}

StringHash::Entry* StringHash::findEntry(const char16_t* key) const
{
    return lookup(hashKey(key));
}

// A new entry with a null value of its own.
std::unique_ptr<StringHash::Entry> StringHash::makeEntry(std::u16string key, const KeyHashes& hashes)
{
    auto entry = std::make_unique<Entry>();
    entry->key = std::move(key);
    entry->hash0 = hashes.hash0;
    entry->hashA = hashes.hashA;
    entry->hashB = hashes.hashB;
    return entry;
}

// Appends a new live entry at the end of the insertion order. A large
// table that is full grows without laying its entries out again; the
// layout is made when something needs it.
StringHash::Entry* StringHash::appendEntry(std::u16string key, const KeyHashes& hashes)
{
    if (scansEntries()) {
        // The layout made later places the entries in this order, into a
        // table grown the way appending would have grown it.
        if (count_ >= static_cast<uint32_t>(capacity_))
            capacity_ += growthStep(capacity_);
        keyed_->order.push_back(makeEntry(std::move(key), hashes));
        ++count_;
        return keyed_->order.back().get();
    }
    if (!indexAnswers(hashes))
        return insertEntry(std::move(key), hashes, static_cast<int32_t>(keyed_->order.size()));
    int32_t slot = -1;
    if (!keyed_->layoutStale) {
        slot = freeSlotFor(hashes);
        if (slot < 0) {
            capacity_ += growthStep(capacity_);
            keyed_->layoutStale = true;
        }
    } else if (count_ >= static_cast<uint32_t>(capacity_)) {
        // While the layout waits, every slot in use holds a live entry.
        capacity_ += growthStep(capacity_);
    }
    keyed_->order.push_back(makeEntry(std::move(key), hashes));
    Entry* added = keyed_->order.back().get();
    if (!keyed_->layoutStale)
        placeInSlot(*added, slot);
    keyed_->probeIndex->add(hashes.hashA, hashes.hashB, added);
    ++count_;
    return added;
}

// Places a new live entry in the first free slot of its probe path
// (growing the table when it is full) and links it at the given position
// of the insertion order.
StringHash::Entry* StringHash::insertEntry(std::u16string key, const KeyHashes& hashes, int32_t position)
{
    ensureLayout();
    int32_t slot = freeSlotFor(hashes);
    while (slot < 0) {
        rebuild(capacity_ + growthStep(capacity_));
        slot = freeSlotFor(hashes);
    }
    auto owned = makeEntry(std::move(key), hashes);
    Entry* placed = owned.get();
    placeInSlot(*placed, slot);
    if (keyed_->probeIndex)
        keyed_->probeIndex->add(hashes.hashA, hashes.hashB, placed);
    keyed_->order.insert(keyed_->order.begin() + position, std::move(owned));
    ++count_;
    return placed;
}

TValue* StringHash::findOrAppend(const char16_t* key, bool* appended)
{
    return findOrAppendEntry(key, appended)->value;
}

namespace {

// Whether the entry's key is exactly this text.
bool isKeyText(const std::u16string& entryKey, const char16_t* key)
{
    const char16_t* text = key ? key : u"";
    for (char16_t unit : entryKey) {
        if (*text++ != unit)
            return false;
    }
    return *text == 0;
}

} // namespace

StringHash::Entry* StringHash::findOrAppendEntry(const char16_t* key, bool* appended)
{
    if (keyed_->lastTextEntry && isKeyText(keyed_->lastTextEntry->key, key)) {
        if (appended)
            *appended = false;
        return keyed_->lastTextEntry;
    }
    const KeyHashes hashes = hashKey(key);
    Entry* entry = lookup(hashes);
    if (appended)
        *appended = entry == nullptr;
    if (!entry)
        entry = appendEntry(key ? key : u"", hashes);
    keyed_->lastTextEntry = entry;
    return entry;
}

void StringHash::deleteAtPosition(int32_t position)
{
    ensureLayout();
    Entry* entry = keyed_->order[static_cast<std::size_t>(position)].get();
    if (keyed_->probeIndex)
        keyed_->probeIndex->remove(entry->hashA, entry->hashB, entry);
    Slot& slot = keyed_->slots[static_cast<std::size_t>(entry->slot)];
    slot.entry = nullptr;
    slot.hashA = kNotFound;
    slot.hashB = kNotFound;
    slot.used = 2;
    retire(std::move(keyed_->order[static_cast<std::size_t>(position)]));
    keyed_->order.erase(keyed_->order.begin() + position);
    --count_;
    keyed_->forgetShortcuts();
}

int32_t StringHash::positionOf(const Entry* entry) const
{
    for (std::size_t i = 0; i < keyed_->order.size(); ++i) {
        if (keyed_->order[i].get() == entry)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void StringHash::ensureLayout() const
{
    if (keyed_->layoutStale)
        rebuild(capacity_);
}

// Places the live entries, in insertion order, into a fresh table of the
// new capacity. Entries stay where they are in memory, so their values
// keep their addresses; deleted slots and keyless slots from Hash() are
// left behind.
void StringHash::rebuild(int32_t newCapacity) const
{
    keyed_->slots.assign(static_cast<std::size_t>(newCapacity), Slot());
    capacity_ = newCapacity;
    keyed_->layoutStale = false;
    if (!keyed_->bareEntries.empty())
        keyed_->forgetShortcuts(); // a lookup may have found one of them
    retire(keyed_->bareEntries);
    // The pairs of an existing index stay valid: entries keep their
    // addresses. Only a new index needs them added.
    const bool freshIndex = capacity_ >= kIndexThreshold && !keyed_->probeIndex;
    if (freshIndex) {
        keyed_->probeIndex = std::make_unique<ProbeIndex>(capacity_);
        keyed_->probeIndex->reservePairs(keyed_->order.size());
    }
    if (keyed_->probeIndex)
        keyed_->probeIndex->resetSlots(capacity_);

    for (const auto& entry : keyed_->order) {
        const int32_t slot = freeSlotFor({entry->hash0, entry->hashA, entry->hashB});
        if (slot < 0)
            throw MyException(u"数组rehash异常");
        placeInSlot(*entry, slot);
        if (freshIndex)
            keyed_->probeIndex->add(entry->hashA, entry->hashB, entry.get());
    }
}

// Builds the lookup aid from the current entries, or drops it for small
// tables.
void StringHash::resetIndex() const
{
    if (capacity_ < kIndexThreshold) {
        keyed_->probeIndex.reset();
        return;
    }
    keyed_->probeIndex = std::make_unique<ProbeIndex>(capacity_);
    keyed_->probeIndex->reservePairs(keyed_->order.size());
    if (!keyed_->layoutStale) {
        for (int32_t i = 0; i < capacity_; ++i) {
            if (keyed_->slots[static_cast<std::size_t>(i)].used != 0)
                keyed_->probeIndex->markUsed(i);
        }
    }
    for (const auto& entry : keyed_->order)
        keyed_->probeIndex->add(entry->hashA, entry->hashB, entry.get());
}

// ---------------------------------------------------------------------------
// Lookups that create

TValue* StringHash::getHashedValue(const char16_t* key)
{
    if (isHash()) {
        if (isSequence()) {
            const int64_t number = sequenceNumberOf(key);
            if (number >= 0 && number < count_)
                return &values_.at(static_cast<uint32_t>(number));
            if (number == count_)
                return appendToSequence(); // a text key leaves the next auto index
            makeKeyed();
        }
        return findOrAppend(key);
    }
    double number = 0;
    if (!scriv::readWholeDouble(key, number))
        return nullptr;
    // Halves round away from zero; huge or infinite numbers are out of range.
    const double position = number > 0 ? std::trunc(number + 0.5) : 0.0;
    if (!(position < static_cast<double>(count_)))
        return nullptr;
    return &elements_[static_cast<std::size_t>(position)];
}

TValue* StringHash::hashedAndSetValue(int32_t key)
{
    if (!isHash())
        return static_cast<uint32_t>(key) < count_ ? &elements_[static_cast<uint32_t>(key)] : nullptr;
    if (isSequence()) {
        if (key >= 0 && static_cast<uint32_t>(key) < count_)
            return &values_.at(static_cast<uint32_t>(key));
        if (key >= 0 && static_cast<uint32_t>(key) == count_ && count_ < kSequenceLimit) {
            TValue* value = appendToSequence();
            if (key >= nextAutoIndex_)
                nextAutoIndex_ = wrappingIncrement(key);
            return value;
        }
        makeKeyed();
    }
    const auto known = static_cast<std::size_t>(key);
    if (key >= 0 && known < keyed_->byInteger.size() && keyed_->byInteger[known])
        return keyed_->byInteger[known]->value;
    bool appended = false;
    Entry* entry = findOrAppendEntry(keyText(key).c_str(), &appended);
    if (appended && key >= nextAutoIndex_)
        nextAutoIndex_ = wrappingIncrement(key);
    // Keys beyond about twice the entries are left out: the list stays
    // no longer than the array is large.
    if (key >= 0 && known <= 2 * static_cast<std::size_t>(count_) + 64) {
        if (known >= keyed_->byInteger.size())
            keyed_->byInteger.resize(known + 1, nullptr);
        keyed_->byInteger[known] = entry;
    }
    return entry->value;
}

TValue* StringHash::AndIndexValue()
{
    if (!isHash())
        return nullptr;
    if (isSequence()) {
        const auto key = static_cast<uint32_t>(nextAutoIndex_);
        if (nextAutoIndex_ >= 0 && key <= count_ && key < kSequenceLimit) {
            TValue* value = key < count_ ? &values_.at(key) : appendToSequence();
            nextAutoIndex_ = wrappingIncrement(nextAutoIndex_);
            return value;
        }
        makeKeyed();
    }
    TValue* value = findOrAppend(keyText(nextAutoIndex_).c_str());
    nextAutoIndex_ = wrappingIncrement(nextAutoIndex_);
    return value;
}

TValue* StringHash::IndexArrayGetAt(uint32_t i)
{
    if (isHash() || i >= count_)
        return nullptr;
    return &elements_[i];
}

// ---------------------------------------------------------------------------
// Hash-mode operations

uint32_t StringHash::Hashed(const char16_t* key) const
{
    if (!isHash())
        return kNotFound;
    makeKeyed();
    const Entry* entry = lookup(hashKey(key));
    if (!entry)
        return kNotFound;
    ensureLayout();
    return static_cast<uint32_t>(entry->slot);
}

bool StringHash::Hash(const char16_t* key)
{
    if (!isHash())
        return false;
    makeKeyed();
    ensureLayout();
    const KeyHashes hashes = hashKey(key);
    const int32_t slot = walk(hashes, false).slot;
    if (slot < 0)
        return false;
    // A live slot with check hashes but no key and no place in the order.
    keyed_->bareEntries.push_back(makeEntry(std::u16string(), hashes));
    placeInSlot(*keyed_->bareEntries.back(), slot);
    return true;
}

bool StringHash::Getat(int32_t i, TValue* value, TValue* key) const
{
    if (!isHash() || static_cast<uint32_t>(i) >= count_)
        return false;
    if (isSequence()) {
        if (value)
            *value = values_.at(static_cast<uint32_t>(i));
        if (key)
            key->setString(keyText(i));
        return true;
    }
    const Entry* entry = keyed_->order[static_cast<std::size_t>(i)].get();
    if (value)
        *value = *entry->value;
    if (key)
        key->setString(std::u16string_view(entry->key));
    return true;
}

bool StringHash::AddByIndex(int32_t pos, TValue* value, TValue* key)
{
    if (!isHash() || pos < 0 || static_cast<uint32_t>(pos) > count_ || !value)
        return false;
    makeKeyed();
    std::u16string text;
    if (key) {
        if (!key->ChangeType(TVAR_STRING))
            return false;
        text = key->stringStorage();
    } else {
        text = keyText(nextAutoIndex_);
    }
    const KeyHashes hashes = hashKey(text.c_str());
    if (lookup(hashes))
        return false;
    TValue copy(value->target()); // copied before the table can change
    Entry* entry = static_cast<uint32_t>(pos) == count_ ? appendEntry(std::move(text), hashes)
                                                        : insertEntry(std::move(text), hashes, pos);
    *entry->value = std::move(copy);
    if (!key)
        nextAutoIndex_ = wrappingIncrement(nextAutoIndex_);
    return true;
}

bool StringHash::Push(const TValue* value, const char16_t* key)
{
    if (!isHash())
        return false;
    makeKeyed();
    std::u16string text = key ? std::u16string(key) : keyText(nextAutoIndex_);
    const KeyHashes hashes = hashKey(text.c_str());
    if (lookup(hashes))
        return false;
    TValue copy = value ? *value : TValue();
    Entry* entry = appendEntry(std::move(text), hashes);
    *entry->value = std::move(copy);
    if (!key)
        nextAutoIndex_ = wrappingIncrement(nextAutoIndex_);
    return true;
}

bool StringHash::Pop(TValue* value, TValue* key)
{
    if (value)
        value->Clear();
    if (key)
        key->Clear();
    if (!isHash() || count_ == 0)
        return false;
    makeKeyed();
    Entry* last = keyed_->order.back().get();
    if (value)
        *value = std::move(*last->value);
    if (key)
        key->setString(std::u16string_view(last->key));
    deleteAtPosition(static_cast<int32_t>(keyed_->order.size()) - 1);
    return true;
}

bool StringHash::DeleteByIndex(int32_t i)
{
    if (!isHash() || count_ == 0 || i < 0 || static_cast<uint32_t>(i) >= count_)
        return false;
    makeKeyed();
    deleteAtPosition(i);
    return true;
}

bool StringHash::DeleteByKey(TValue* key)
{
    if (!isHash() || count_ == 0 || !key || !key->ChangeType(TVAR_STRING))
        return false;
    makeKeyed();
    const Entry* entry = findEntry(key->getString());
    const int32_t position = entry ? positionOf(entry) : -1;
    if (position < 0)
        return false;
    deleteAtPosition(position);
    return true;
}

int32_t StringHash::FindKey(TValue* key) const
{
    if (!isHash() || !key || !key->ChangeType(TVAR_STRING))
        return -1;
    makeKeyed();
    for (std::size_t i = 0; i < keyed_->order.size(); ++i) {
        if (TString::equals(keyed_->order[i]->key.c_str(), key->getString()))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t StringHash::FindValue(const TValue* value) const
{
    if (!isHash() || !value)
        return -1;
    if (isSequence()) {
        for (uint32_t i = 0; i < count_; ++i) {
            if (valueEquals(values_.at(i), *value))
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    for (std::size_t i = 0; i < keyed_->order.size(); ++i) {
        if (valueEquals(*keyed_->order[i]->value, *value))
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool StringHash::FindValueReturnKey(const TValue* value, TValue* key) const
{
    const int32_t position = FindValue(value);
    if (position < 0 || !key)
        return false;
    makeKeyed();
    key->setString(std::u16string_view(keyed_->order[static_cast<std::size_t>(position)]->key));
    return true;
}

bool StringHash::SetRang(int32_t capacity)
{
    if (!isHash() || capacity <= capacity_)
        return false;
    makeKeyed();
    rebuild(capacity);
    return true;
}

bool StringHash::ClearArray()
{
    if (!isHash())
        return false;
    if (!pinned()) {
        // Nobody points into the values: the array starts again as an
        // empty sequence, which lays out in the fresh table as the keyed
        // form would.
        keyed_.reset();
        values_.clear();
        count_ = 0;
        nextAutoIndex_ = 0;
        return true;
    }
    makeKeyed();
    count_ = 0;
    nextAutoIndex_ = 0;
    retire(keyed_->order);
    retire(keyed_->bareEntries);
    keyed_->forgetShortcuts();
    keyed_->slots.assign(static_cast<std::size_t>(capacity_), Slot());
    keyed_->layoutStale = false;
    resetIndex();
    return true;
}

TValue* StringHash::valueAt(int32_t i, const std::u16string** keyOut)
{
    if (keyOut)
        *keyOut = nullptr;
    if (i < 0 || static_cast<uint32_t>(i) >= count_)
        return nullptr;
    if (!isHash())
        return &elements_[static_cast<std::size_t>(i)];
    if (isSequence() && !keyOut)
        return &values_.at(static_cast<uint32_t>(i));
    makeKeyed();
    Entry* entry = keyed_->order[static_cast<std::size_t>(i)].get();
    if (keyOut)
        *keyOut = &entry->key;
    return entry->value;
}

// ---------------------------------------------------------------------------
// Text form

namespace {

void appendQuoted(std::u16string& out, const char16_t* text)
{
    std::u16string escaped;
    TValue::TCharToSourceTChar(text, escaped);
    out.push_back(u'"');
    out.append(escaped);
    out.push_back(u'"');
}

} // namespace

namespace {

void appendElement(std::u16string& out, const TValue& value)
{
    switch (value.type()) {
    case TVAR_STRING:
        appendQuoted(out, value.getString());
        break;
    case TVAR_NULL:
        out.append(u"null");
        break;
    case TVAR_BOOL:
        out.append(value.getBool() ? u"true" : u"false");
        break;
    case TVAR_ARRAY:
        out.append(value.getArray()->toText());
        break;
    default: {
        // Numbers by their text form; a reference by its target's text.
        TValue copy(value);
        if (copy.ChangeType(TVAR_STRING))
            out.append(copy.stringStorage());
        break;
    }
    }
}

} // namespace

std::u16string StringHash::elementText(const TValue& value)
{
    std::u16string text;
    appendElement(text, value);
    return text;
}

void StringHash::appendText(std::u16string& out) const
{
    if (!isHash()) {
        out.append(u"array[");
        scriv::appendDecimal(out, count_);
        out.append(u"](");
        for (uint32_t i = 0; i < count_; ++i) {
            if (i)
                out.push_back(u',');
            appendElement(out, elements_[i]);
        }
        out.push_back(u')');
        return;
    }
    out.append(u"array(");
    for (uint32_t i = 0; i < count_; ++i) {
        if (i)
            out.push_back(u',');
        if (isSequence()) {
            out.push_back(u'"');
            scriv::appendDecimal(out, i);
            out.push_back(u'"');
            appendElement(out.append(u"="), values_.at(i));
            continue;
        }
        const Entry& entry = *keyed_->order[i];
        appendQuoted(out, entry.key.c_str());
        out.push_back(u'=');
        appendElement(out, *entry.value);
    }
    out.push_back(u')');
}

std::u16string StringHash::toText() const
{
    std::u16string text;
    appendText(text);
    return text;
}

bool StringHash::ToString(TValue* out) const
{
    if (out)
        out->setString(toText());
    return true;
}
