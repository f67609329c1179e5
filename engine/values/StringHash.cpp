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
    std::u16string key;
    TValue value;
    uint32_t hash0 = kNotFound;
    uint32_t hashA = kNotFound;
    uint32_t hashB = kNotFound;
    int32_t slot = -1;
};

class StringHash::ProbeIndex : public scriv::ProbeIndex<StringHash::Entry> {
public:
    using scriv::ProbeIndex<StringHash::Entry>::ProbeIndex;
};

namespace {

// Tables at least this large keep a ProbeIndex; smaller ones just walk.
constexpr int32_t kIndexThreshold = 128;
// A small table without laid-out slots looks through at most this many
// entries; past them it lays its slots out.
constexpr uint32_t kScannedEntries = 16;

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

} // namespace

StringHash::StringHash(int32_t capacity) : capacity_(capacity < 1 ? 1 : capacity), mode_(T_ARRAY_HASH)
{
    // A small table lays its slots out only when something needs them: most
    // arrays stay small and are only appended to and looked into, which the
    // insertion order answers alone.
    if (capacity_ < kIndexThreshold)
        layoutStale_ = true;
    else
        slots_.resize(static_cast<std::size_t>(capacity_));
    resetIndex();
}

StringHash::StringHash(T_ARRAY_TYPE mode, int32_t size) : StringHash(mode == T_ARRAY_INDEX ? 1 : size)
{
    if (mode != T_ARRAY_INDEX)
        return;
    mode_ = T_ARRAY_INDEX;
    capacity_ = 0;
    slots_.clear();
    probeIndex_.reset();
    count_ = static_cast<uint32_t>(size < 0 ? 0 : size);
    elements_ = std::make_unique<TValue[]>(count_);
}

StringHash::StringHash(const StringHash& other)
    : count_(other.count_), nextAutoIndex_(other.nextAutoIndex_), capacity_(other.capacity_), mode_(other.mode_),
      layoutStale_(other.layoutStale_)
{
    if (mode_ == T_ARRAY_INDEX) {
        elements_ = std::make_unique<TValue[]>(count_);
        for (uint32_t i = 0; i < count_; ++i)
            elements_[i] = other.elements_[i];
        return;
    }
    // Entry by entry and slot by slot, so that the copy probes exactly like
    // the original.
    std::vector<std::pair<const Entry*, Entry*>> copied;
    copied.reserve(other.order_.size() + other.bareEntries_.size());
    for (const auto& entry : other.order_) {
        order_.push_back(std::make_unique<Entry>(*entry));
        copied.emplace_back(entry.get(), order_.back().get());
    }
    for (const auto& entry : other.bareEntries_) {
        bareEntries_.push_back(std::make_unique<Entry>(*entry));
        copied.emplace_back(entry.get(), bareEntries_.back().get());
    }
    slots_ = other.slots_;
    for (const auto& [from, to] : copied) {
        if (to->slot >= 0 && !layoutStale_)
            slots_[static_cast<std::size_t>(to->slot)].entry = to;
        (void)from;
    }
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
        std::swap(order_, copy.order_);
        std::swap(bareEntries_, copy.bareEntries_);
        std::swap(slots_, copy.slots_);
        std::swap(layoutStale_, copy.layoutStale_);
        std::swap(probeIndex_, copy.probeIndex_);
        std::swap(elements_, copy.elements_);
        byInteger_.clear();
        lastTextEntry_ = nullptr;
        // The old entries now belong to the copy, which frees them on its
        // way out: holders of this array still point into them.
        retire(copy.order_);
        retire(copy.bareEntries_);
        if (pinned() && copy.elements_)
            parkedElements_.push_back(std::move(copy.elements_));
    }
    return *this;
}

StringHash::~StringHash() = default;

void StringHash::unpin() noexcept
{
    if (pins_ == 0 || --pins_ > 0)
        return;
    if (orphaned_) {
        delete this;
        return;
    }
    parked_.clear();
    parkedElements_.clear();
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
    if (pins_ > 0)
        parked_.push_back(std::move(entry));
}

void StringHash::retire(std::vector<std::unique_ptr<Entry>>& entries) const
{
    if (pins_ > 0) {
        for (auto& entry : entries)
            parked_.push_back(std::move(entry));
    }
    entries.clear();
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
        for (uint32_t type = 0; type < 3; ++type) {
            a[type] = kCryptTable[(type * 256 + unit) % 0x500] ^ (a[type] + b[type]);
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
    return probeIndex_ && bareEntries_.empty() && !(hashes.hashA == kNotFound && hashes.hashB == kNotFound);
}

// Walks from the key's start slot over the laid-out slots. With
// stopAtMatch the walk also ends at the live slot that carries the key's
// check hashes.
StringHash::ProbeResult StringHash::walk(const KeyHashes& hashes, bool stopAtMatch) const
{
    const uint32_t start = hashes.hash0 % static_cast<uint32_t>(capacity_);
    uint32_t slot = start;
    do {
        const Slot& candidate = slots_[slot];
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
    return layoutStale_ && !probeIndex_ && bareEntries_.empty() && count_ < kScannedEntries;
}

StringHash::Entry* StringHash::lookup(const KeyHashes& hashes) const
{
    if (indexAnswers(hashes))
        return probeIndex_->find(hashes.hashA, hashes.hashB);
    if (scansEntries()) {
        for (const auto& entry : order_) {
            if (entry->hashA == hashes.hashA && entry->hashB == hashes.hashB)
                return entry.get();
        }
        return nullptr;
    }
    ensureLayout();
    const ProbeResult result = walk(hashes, true);
    return result.found ? slots_[static_cast<std::size_t>(result.slot)].entry : nullptr;
}

int32_t StringHash::freeSlotFor(const KeyHashes& hashes) const
{
    if (probeIndex_)
        return probeIndex_->firstFree(static_cast<int32_t>(hashes.hash0 % static_cast<uint32_t>(capacity_)));
    return walk(hashes, false).slot;
}

void StringHash::placeInSlot(Entry& entry, int32_t slot) const
{
    Slot& target = slots_[static_cast<std::size_t>(slot)];
    target.entry = &entry;
    target.hashA = entry.hashA;
    target.hashB = entry.hashB;
    target.used = 1;
    entry.slot = slot;
    if (probeIndex_)
        probeIndex_->markUsed(slot);
}

StringHash::Entry* StringHash::findEntry(const char16_t* key) const
{
    return lookup(hashKey(key));
}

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
        order_.push_back(makeEntry(std::move(key), hashes));
        ++count_;
        return order_.back().get();
    }
    if (!indexAnswers(hashes))
        return insertEntry(std::move(key), hashes, static_cast<int32_t>(order_.size()));
    int32_t slot = -1;
    if (!layoutStale_) {
        slot = freeSlotFor(hashes);
        if (slot < 0) {
            capacity_ += growthStep(capacity_);
            layoutStale_ = true;
        }
    } else if (count_ >= static_cast<uint32_t>(capacity_)) {
        // While the layout waits, every slot in use holds a live entry.
        capacity_ += growthStep(capacity_);
    }
    order_.push_back(makeEntry(std::move(key), hashes));
    Entry* added = order_.back().get();
    if (!layoutStale_)
        placeInSlot(*added, slot);
    probeIndex_->add(hashes.hashA, hashes.hashB, added);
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
    if (probeIndex_)
        probeIndex_->add(hashes.hashA, hashes.hashB, placed);
    order_.insert(order_.begin() + position, std::move(owned));
    ++count_;
    return placed;
}

TValue* StringHash::findOrAppend(const char16_t* key, bool* appended)
{
    return &findOrAppendEntry(key, appended)->value;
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
    if (lastTextEntry_ && isKeyText(lastTextEntry_->key, key)) {
        if (appended)
            *appended = false;
        return lastTextEntry_;
    }
    const KeyHashes hashes = hashKey(key);
    Entry* entry = lookup(hashes);
    if (appended)
        *appended = entry == nullptr;
    if (!entry)
        entry = appendEntry(key ? key : u"", hashes);
    lastTextEntry_ = entry;
    return entry;
}

void StringHash::deleteAtPosition(int32_t position)
{
    ensureLayout();
    Entry* entry = order_[static_cast<std::size_t>(position)].get();
    if (probeIndex_)
        probeIndex_->remove(entry->hashA, entry->hashB, entry);
    Slot& slot = slots_[static_cast<std::size_t>(entry->slot)];
    slot.entry = nullptr;
    slot.hashA = kNotFound;
    slot.hashB = kNotFound;
    slot.used = 2;
    retire(std::move(order_[static_cast<std::size_t>(position)]));
    order_.erase(order_.begin() + position);
    --count_;
    byInteger_.clear();
        lastTextEntry_ = nullptr;
}

int32_t StringHash::positionOf(const Entry* entry) const
{
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (order_[i].get() == entry)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void StringHash::ensureLayout() const
{
    if (layoutStale_)
        rebuild(capacity_);
}

// Places the live entries, in insertion order, into a fresh table of the
// new capacity. Entries stay where they are in memory, so their values
// keep their addresses; deleted slots and keyless slots from Hash() are
// left behind.
void StringHash::rebuild(int32_t newCapacity) const
{
    slots_.assign(static_cast<std::size_t>(newCapacity), Slot());
    capacity_ = newCapacity;
    layoutStale_ = false;
    if (!bareEntries_.empty()) {
        // A lookup may have found one of them.
        byInteger_.clear();
        lastTextEntry_ = nullptr;
    }
    retire(bareEntries_);
    // The pairs of an existing index stay valid: entries keep their
    // addresses. Only a new index needs them added.
    const bool freshIndex = capacity_ >= kIndexThreshold && !probeIndex_;
    if (freshIndex) {
        probeIndex_ = std::make_unique<ProbeIndex>(capacity_);
        probeIndex_->reservePairs(order_.size());
    }
    if (probeIndex_)
        probeIndex_->resetSlots(capacity_);

    for (const auto& entry : order_) {
        const int32_t slot = freeSlotFor({entry->hash0, entry->hashA, entry->hashB});
        if (slot < 0)
            throw MyException(u"数组rehash异常");
        placeInSlot(*entry, slot);
        if (freshIndex)
            probeIndex_->add(entry->hashA, entry->hashB, entry.get());
    }
}

// Builds the lookup aid from the current entries, or drops it for small
// tables.
void StringHash::resetIndex()
{
    if (mode_ != T_ARRAY_HASH || capacity_ < kIndexThreshold) {
        probeIndex_.reset();
        return;
    }
    probeIndex_ = std::make_unique<ProbeIndex>(capacity_);
    probeIndex_->reservePairs(order_.size());
    if (!layoutStale_) {
        for (int32_t i = 0; i < capacity_; ++i) {
            if (slots_[static_cast<std::size_t>(i)].used != 0)
                probeIndex_->markUsed(i);
        }
    }
    for (const auto& entry : order_)
        probeIndex_->add(entry->hashA, entry->hashB, entry.get());
}

// ---------------------------------------------------------------------------
// Lookups that create

TValue* StringHash::getHashedValue(const char16_t* key)
{
    if (isHash())
        return findOrAppend(key);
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
    const auto known = static_cast<std::size_t>(key);
    if (key >= 0 && known < byInteger_.size() && byInteger_[known])
        return &byInteger_[known]->value;
    bool appended = false;
    Entry* entry = findOrAppendEntry(keyText(key).c_str(), &appended);
    if (appended && key >= nextAutoIndex_)
        nextAutoIndex_ = wrappingIncrement(key);
    // Keys beyond about twice the entries are left out: the list stays
    // no longer than the array is large.
    if (key >= 0 && known <= 2 * static_cast<std::size_t>(count_) + 64) {
        if (known >= byInteger_.size())
            byInteger_.resize(known + 1, nullptr);
        byInteger_[known] = entry;
    }
    return &entry->value;
}

TValue* StringHash::AndIndexValue()
{
    if (!isHash())
        return nullptr;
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
    ensureLayout();
    const KeyHashes hashes = hashKey(key);
    const int32_t slot = walk(hashes, false).slot;
    if (slot < 0)
        return false;
    // A live slot with check hashes but no key and no place in the order.
    bareEntries_.push_back(makeEntry(std::u16string(), hashes));
    placeInSlot(*bareEntries_.back(), slot);
    return true;
}

bool StringHash::Getat(int32_t i, TValue* value, TValue* key) const
{
    if (!isHash() || static_cast<uint32_t>(i) >= count_)
        return false;
    const Entry* entry = order_[static_cast<std::size_t>(i)].get();
    if (value)
        *value = entry->value;
    if (key)
        key->setString(std::u16string_view(entry->key));
    return true;
}

bool StringHash::AddByIndex(int32_t pos, TValue* value, TValue* key)
{
    if (!isHash() || pos < 0 || static_cast<uint32_t>(pos) > count_ || !value)
        return false;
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
    entry->value = std::move(copy);
    if (!key)
        nextAutoIndex_ = wrappingIncrement(nextAutoIndex_);
    return true;
}

bool StringHash::Push(const TValue* value, const char16_t* key)
{
    if (!isHash())
        return false;
    std::u16string text = key ? std::u16string(key) : keyText(nextAutoIndex_);
    const KeyHashes hashes = hashKey(text.c_str());
    if (lookup(hashes))
        return false;
    TValue copy = value ? *value : TValue();
    Entry* entry = appendEntry(std::move(text), hashes);
    entry->value = std::move(copy);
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
    Entry* last = order_.back().get();
    if (value)
        *value = std::move(last->value);
    if (key)
        key->setString(std::u16string_view(last->key));
    deleteAtPosition(static_cast<int32_t>(order_.size()) - 1);
    return true;
}

bool StringHash::DeleteByIndex(int32_t i)
{
    if (!isHash() || count_ == 0 || i < 0 || static_cast<uint32_t>(i) >= count_)
        return false;
    deleteAtPosition(i);
    return true;
}

bool StringHash::DeleteByKey(TValue* key)
{
    if (!isHash() || count_ == 0 || !key || !key->ChangeType(TVAR_STRING))
        return false;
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
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (TString::equals(order_[i]->key.c_str(), key->getString()))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t StringHash::FindValue(const TValue* value) const
{
    if (!isHash() || !value)
        return -1;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (valueEquals(order_[i]->value, *value))
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool StringHash::FindValueReturnKey(const TValue* value, TValue* key) const
{
    const int32_t position = FindValue(value);
    if (position < 0 || !key)
        return false;
    key->setString(std::u16string_view(order_[static_cast<std::size_t>(position)]->key));
    return true;
}

bool StringHash::SetRang(int32_t capacity)
{
    if (!isHash() || capacity <= capacity_)
        return false;
    rebuild(capacity);
    return true;
}

bool StringHash::ClearArray()
{
    if (!isHash())
        return false;
    retire(order_);
    retire(bareEntries_);
    byInteger_.clear();
        lastTextEntry_ = nullptr;
    slots_.assign(static_cast<std::size_t>(capacity_), Slot());
    layoutStale_ = false;
    count_ = 0;
    nextAutoIndex_ = 0;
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
    Entry* entry = order_[static_cast<std::size_t>(i)].get();
    if (keyOut)
        *keyOut = &entry->key;
    return &entry->value;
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
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (i)
            out.push_back(u',');
        appendQuoted(out, order_[i]->key.c_str());
        out.push_back(u'=');
        appendElement(out, order_[i]->value);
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
