#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TString.h>
#include <scrivcore/ValueEquality.h>

#include "values/KeyTexts.h"
#include "values/NumberText.h"
#include "values/ProbeIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

// An entry's check hashes and key text, kept by id beside its value (the
// start hash is worked out again from the text when the table is laid
// out). The entry of a deleted id holds the empty key and, in hashA, the
// next id of the chain it waits in (free ids, or ids parked while the
// array is pinned).
struct StringHash::Entry {
    uint32_t hashA = kNotFound;
    uint32_t hashB = kNotFound;
    scriv::KeyRef key;
};

struct StringHash::Keyed {
    // By id, beside the values in values_.
    std::vector<Entry> entries;
    scriv::KeyTexts keys;
    // The insertion order as ids. While orderIsIds, position i holds id i
    // and the vector is left empty: an array that was only ever appended
    // to needs no list.
    std::vector<uint32_t> order;
    bool orderIsIds = true;
    // Ids free to be taken again, and ids deleted while the array was
    // pinned (freed by the last unpin); chains through Entry::hashA.
    uint32_t firstFree = kNoId;
    uint32_t firstParked = kNoId;
    // Ids of the live slots that Hash() marked without a key; they answer
    // lookups but have no place in the order, and go at the next rebuild.
    std::vector<uint32_t> bareIds;
    // The layout of the entries in the table's slots: by slot an id or a
    // mark, and by id the slot. A table that grows while appending lays its
    // entries out again only when a slot number is asked for, or an
    // operation needs the slots: placing the entries in order then gives
    // the very slots the eager way would have. Dropped while stale.
    std::vector<uint32_t> slots;
    std::vector<int32_t> slotOf;
    bool layoutStale = true;
    // Speeds lookups up in large tables; the probe walk stays the rule.
    bool indexed = false;
    scriv::PairIndex pairs;
    scriv::FreeSlots freeSlots;
    // The ids of the integer keys 0, 1, 2... found so far, by key (kNoId
    // where not known): an integer subscript finds its entry without
    // making and hashing the key's text. Dropped whenever an entry goes
    // (keyless ones from Hash() go when the table is laid out again).
    std::vector<uint32_t> byInteger;
    // The entry the last text key found or made: "a[k] = a[k] + 1" names
    // the same key twice, and its text compared is cheaper than its hashes.
    // Dropped with the integer list.
    uint32_t lastTextId = kNoId;

    void forgetShortcuts() noexcept
    {
        byInteger.clear();
        lastTextId = kNoId;
    }
    uint32_t secondHashOf(uint32_t id) const noexcept { return entries[id].hashB; }
};

// Whole stores that an assignment or a clearing replaced while the array
// was pinned: holders may still point into them.
struct StringHash::Parked {
    std::vector<ValueStore> stores;
    std::vector<std::unique_ptr<TValue[]>> elements;
};

namespace {

// Tables at least this large keep the lookup aids; smaller ones just walk.
constexpr int32_t kIndexThreshold = 128;
// A small table without laid-out slots looks through at most this many
// entries; past them it lays its slots out.
constexpr uint32_t kScannedEntries = 16;
// The sequence form holds at most this many values. The decimal texts of
// 0 up to this number have pairwise different check hashes (checked
// exhaustively), so appending key n never meets an existing key with n's
// hashes, which the keyed form would have found instead.
constexpr uint32_t kSequenceLimit = 1u << 25;
// Marks of slots that hold no id.
constexpr uint32_t kUnusedSlot = 0xFFFFFFFFu;
constexpr uint32_t kDeletedSlot = 0xFFFFFFFEu;
// Ids stay below the slot marks.
constexpr std::size_t kIdLimit = 0xFFFFFFF0u;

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

// The "%d" text of an integer key, without touching the heap.
class DecimalKey {
public:
    explicit DecimalKey(int64_t number)
    {
        char16_t* end = units_ + sizeof units_ / sizeof units_[0] - 1;
        char16_t* p = end;
        *p = 0;
        uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
        do {
            *--p = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (number < 0)
            *--p = u'-';
        start_ = p;
        size_ = static_cast<std::size_t>(end - p);
    }
    const char16_t* c_str() const { return start_; }
    std::u16string_view view() const { return {start_, size_}; }

private:
    char16_t units_[24];
    const char16_t* start_;
    std::size_t size_;
};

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

std::u16string_view textOf(const char16_t* key)
{
    return key ? std::u16string_view(key) : std::u16string_view();
}

// Room for one more element, grown the way push_back grows.
template <typename T>
void reserveOneMore(std::vector<T>& items)
{
    if (items.size() == items.capacity())
        items.reserve(items.empty() ? 8 : items.size() * 2);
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

// Value by value, with the same ids, slots and order, so that the copy
// probes exactly like the original. A copy made to hand its values over
// to another array (operator=) keeps them out of its own room.
StringHash::StringHash(const StringHash& other, bool lendRoom)
    : count_(other.count_), nextAutoIndex_(other.nextAutoIndex_), capacity_(other.capacity_), mode_(other.mode_),
      roomLent_(!lendRoom)
{
    if (mode_ == T_ARRAY_INDEX) {
        elements_ = std::make_unique<TValue[]>(count_);
        for (uint32_t i = 0; i < count_; ++i)
            elements_[i] = other.elements_[i];
        return;
    }
    if (other.keyed_)
        keyed_ = std::make_unique<Keyed>(*other.keyed_);
    const uint32_t ids = other.values_.size();
    for (uint32_t id = 0; id < ids; ++id)
        appendValue() = other.values_.at(id);
    if (!keyed_)
        return;
    // What the original keeps for its holders is free room in the copy.
    while (keyed_->firstParked != kNoId) {
        const uint32_t id = keyed_->firstParked;
        keyed_->firstParked = keyed_->entries[id].hashA;
        values_.at(id).Clear();
        keyed_->entries[id].hashA = keyed_->firstFree;
        keyed_->firstFree = id;
    }
}

StringHash& StringHash::operator=(const StringHash& other)
{
    if (this != &other) {
        StringHash copy(other, false);
        if (pinned()) {
            reserveOneMore(parked().stores);
            reserveOneMore(parked().elements);
        }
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
            if (copy.elements_)
                waiting.elements.push_back(std::move(copy.elements_));
        }
    }
    return *this;
}

StringHash::~StringHash() = default;

StringHash::Parked& StringHash::parked() const
{
    waiting_ = true;
    if (!parked_)
        parked_ = std::make_unique<Parked>();
    return *parked_;
}

void StringHash::finishUnpin() noexcept
{
    if (pins_ == 0 || --pins_ > 0)
        return;
    waiting_ = false;
    if (owners_.load(std::memory_order_acquire) == 0) { // no owner left: the array is done with
        delete this;
        return;
    }
    if (parked_)
        parked_.reset();
    if (keyed_ && keyed_->firstParked != kNoId)
        forgetParked();
}

// The ids deleted while pinned lose their values and become free room.
void StringHash::forgetParked() noexcept
{
    Keyed& keyed = *keyed_;
    while (keyed.firstParked != kNoId) {
        const uint32_t id = keyed.firstParked;
        keyed.firstParked = keyed.entries[id].hashA;
        values_.at(id).Clear();
        keyed.entries[id].hashA = keyed.firstFree;
        keyed.firstFree = id;
    }
}

void StringHash::release(StringHash* array) noexcept
{
    if (!array || array->owners_.fetch_sub(1, std::memory_order_acq_rel) > 1)
        return;
    if (!array->pinned()) // else the last unpin frees it
        delete array;
}

// A deleted entry gives up its key text at once; its value and room wait
// for the last unpin while the array is pinned.
void StringHash::retire(uint32_t id) const
{
    Keyed& keyed = *keyed_;
    Entry& entry = keyed.entries[id];
    keyed.keys.remove(entry.key);
    entry.hashB = kNotFound;
    if (pins_ > 0) {
        waiting_ = true;
        entry.hashA = keyed.firstParked;
        keyed.firstParked = id;
        return;
    }
    values_.at(id).Clear();
    entry.hashA = keyed.firstFree;
    keyed.firstFree = id;
}

// The sequence form gets its keys' texts and hashes and becomes keyed; the
// values stay where they are, value i as the entry of id i.
void StringHash::makeKeyed() const
{
    if (keyed_ || !isHash())
        return;
    auto keyed = std::make_unique<Keyed>();
    keyed->entries.reserve(count_);
    for (uint32_t i = 0; i < count_; ++i) {
        const DecimalKey key(i);
        const KeyHashes hashes = checkHashes(key.c_str());
        keyed->entries.push_back({hashes.hashA, hashes.hashB, keyed->keys.add(key.view())});
    }
    keyed->indexed = capacity_ >= kIndexThreshold;
    if (keyed->indexed) {
        keyed->pairs.reserve(count_);
        for (uint32_t id = 0; id < count_; ++id)
            keyed->pairs.insert(keyed->entries[id].hashA, id);
    }
    keyed_ = std::move(keyed);
}

inline TValue& StringHash::appendValue() const
{
    const bool lend = !roomLent_ && values_.size() == 0;
    TValue& value = values_.append(lend ? room() : nullptr);
    roomLent_ = roomLent_ || lend;
    return value;
}

inline TValue* StringHash::appendToSequence()
{
    TValue& value = appendValue();
    // Grown the way a full table grows when its next entry comes.
    if (count_ >= static_cast<uint32_t>(capacity_))
        capacity_ += growthStep(capacity_);
    ++count_;
    return &value;
}

// ---------------------------------------------------------------------------
// Hashing and probing

namespace {

// One round of the key hash of the given type (0, 1 or 2) for one code
// unit, letters already folded.
inline void hashRound(uint32_t& a, uint32_t& b, uint32_t type, uint32_t unit)
{
    // Below 256 (all of ASCII) a unit's table index needs no remainder.
    const uint32_t index = unit < 256 ? type * 256 + unit : (type * 256 + unit) % 0x500;
    a = kCryptTable[index] ^ (a + b);
    b = unit + a + b + (b << 5) + 3;
}

inline uint32_t foldedUnit(char16_t unit)
{
    return unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit;
}

} // namespace

// A key's text ends at its first zero, as the text of a C string does.
StringHash::KeyHashes StringHash::checkHashes(const char16_t* key)
{
    uint32_t a1 = 0x7FED7FED, a2 = 0x7FED7FED;
    uint32_t b1 = 0xEEEEEEEE, b2 = 0xEEEEEEEE;
    for (const char16_t* p = key ? key : u""; *p; ++p) {
        const uint32_t folded = foldedUnit(*p);
        hashRound(a1, b1, 1, folded);
        hashRound(a2, b2, 2, folded);
    }
    return {b1, b2};
}

uint32_t StringHash::startHash(std::u16string_view key)
{
    uint32_t a = 0x7FED7FED;
    uint32_t b = 0xEEEEEEEE;
    for (char16_t unit : key) {
        if (unit == 0)
            break;
        hashRound(a, b, 0, foldedUnit(unit));
    }
    return b;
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
// shadow a key, or the key's check hashes are those that deleted entries
// carry (0xFFFFFFFF twice), which a walk must see.
bool StringHash::indexAnswers(const KeyHashes& hashes) const
{
    return keyed_->indexed && keyed_->bareIds.empty() && !(hashes.hashA == kNotFound && hashes.hashB == kNotFound);
}

// Walks from the key's start slot over the laid-out slots. With
// stopAtMatch the walk also ends at the live slot that carries the key's
// check hashes.
StringHash::ProbeResult StringHash::walk(uint32_t hash0, const KeyHashes& hashes, bool stopAtMatch) const
{
    const Keyed& keyed = *keyed_;
    const uint32_t start = hash0 % static_cast<uint32_t>(capacity_);
    uint32_t slot = start;
    do {
        const uint32_t held = keyed.slots[slot];
        if (held == kUnusedSlot)
            return {static_cast<int32_t>(slot), false};
        if (stopAtMatch && held != kDeletedSlot && keyed.entries[held].hashA == hashes.hashA &&
            keyed.entries[held].hashB == hashes.hashB)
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
    return keyed_->layoutStale && !keyed_->indexed && keyed_->bareIds.empty() && count_ < kScannedEntries;
}

uint32_t StringHash::lookup(const char16_t* key, const KeyHashes& hashes) const
{
    const Keyed& keyed = *keyed_;
    if (indexAnswers(hashes))
        return keyed.pairs.find(hashes.hashA, hashes.hashB, [&keyed](uint32_t id) { return keyed.secondHashOf(id); });
    if (scansEntries()) {
        for (uint32_t position = 0; position < count_; ++position) {
            const uint32_t id = idAt(static_cast<int32_t>(position));
            if (keyed.entries[id].hashA == hashes.hashA && keyed.entries[id].hashB == hashes.hashB)
                return id;
        }
        return kNoId;
    }
    ensureLayout();
    const ProbeResult result = walk(startHash(textOf(key)), hashes, true);
    return result.found ? keyed.slots[static_cast<std::size_t>(result.slot)] : kNoId;
}

int32_t StringHash::freeSlotFor(uint32_t hash0) const
{
    if (keyed_->indexed)
        return keyed_->freeSlots.firstFree(static_cast<int32_t>(hash0 % static_cast<uint32_t>(capacity_)));
    return walk(hash0, {0, 0}, false).slot;
}

// The slot lists have room for the id (reserveForOneMore saw to it).
void StringHash::placeInSlot(uint32_t id, int32_t slot) const
{
    Keyed& keyed = *keyed_;
    keyed.slots[static_cast<std::size_t>(slot)] = id;
    if (id >= keyed.slotOf.size())
        keyed.slotOf.resize(id + 1, -1);
    keyed.slotOf[id] = slot;
    if (keyed.indexed)
        keyed.freeSlots.markUsed(slot);
}

uint32_t StringHash::idAt(int32_t position) const
{
    return keyed_->orderIsIds ? static_cast<uint32_t>(position) : keyed_->order[static_cast<std::size_t>(position)];
}

// The order as a list of ids, with room for one more.
void StringHash::materializeOrder() const
{
    Keyed& keyed = *keyed_;
    if (!keyed.orderIsIds)
        return;
    std::vector<uint32_t> order;
    order.reserve(count_ + 1);
    for (uint32_t id = 0; id < count_; ++id)
        order.push_back(id);
    keyed.order.swap(order);
    keyed.orderIsIds = false;
}

// Makes room, ahead of any change, for everything one more entry takes:
// the operations that add an entry change nothing they cannot finish.
void StringHash::reserveForOneMore() const
{
    Keyed& keyed = *keyed_;
    if (keyed.entries.size() >= kIdLimit)
        throw std::bad_alloc();
    reserveOneMore(keyed.entries);
    if (!keyed.orderIsIds)
        reserveOneMore(keyed.order);
    if (!keyed.layoutStale && keyed.slotOf.capacity() <= keyed.entries.size())
        keyed.slotOf.reserve(std::max(keyed.slotOf.capacity() * 2, keyed.entries.size() + 1));
    if (keyed.indexed)
        keyed.pairs.reserve(keyed.pairs.size() + 1);
}

// A new entry of this key: a free id taken again, or a new one. Its value
// is null. Call after reserveForOneMore; throws std::bad_alloc leaving the
// array as it was.
uint32_t StringHash::newEntry(std::u16string_view key, const KeyHashes& hashes)
{
    Keyed& keyed = *keyed_;
    scriv::KeyRef text = keyed.keys.add(key);
    uint32_t id = keyed.firstFree;
    if (id != kNoId) {
        keyed.firstFree = keyed.entries[id].hashA;
    } else {
        try {
            id = values_.size();
            appendValue();
        } catch (...) {
            keyed.keys.remove(text);
            throw;
        }
        keyed.entries.emplace_back();
    }
    keyed.entries[id] = {hashes.hashA, hashes.hashB, text};
    return id;
}

// Appends a new live entry at the end of the insertion order. A large
// table that is full grows without laying its entries out again; the
// layout is made when something needs it.
uint32_t StringHash::appendEntry(std::u16string_view key, const KeyHashes& hashes)
{
    Keyed& keyed = *keyed_;
    if (!scansEntries() && !indexAnswers(hashes))
        return insertEntry(key, hashes, static_cast<int32_t>(count_));
    reserveForOneMore();
    const uint32_t next = keyed.firstFree != kNoId ? keyed.firstFree : static_cast<uint32_t>(keyed.entries.size());
    if (next != count_)
        materializeOrder();
    const uint32_t id = newEntry(key, hashes);
    if (!keyed.orderIsIds)
        keyed.order.push_back(id);
    if (keyed.layoutStale) {
        // While the layout waits, every slot in use holds a live entry.
        if (count_ >= static_cast<uint32_t>(capacity_))
            capacity_ += growthStep(capacity_);
    } else {
        const int32_t slot = freeSlotFor(startHash(key));
        if (slot < 0) {
            capacity_ += growthStep(capacity_);
            dropLayout();
        } else {
            placeInSlot(id, slot);
        }
    }
    if (keyed.indexed)
        keyed.pairs.insert(hashes.hashA, id);
    ++count_;
    return id;
}

// Places a new live entry in the first free slot of its probe path
// (growing the table when it is full) and links it at the given position
// of the insertion order.
uint32_t StringHash::insertEntry(std::u16string_view key, const KeyHashes& hashes, int32_t position)
{
    Keyed& keyed = *keyed_;
    ensureLayout();
    const uint32_t start = startHash(key);
    int32_t slot = freeSlotFor(start);
    while (slot < 0) {
        rebuild(capacity_ + growthStep(capacity_));
        slot = freeSlotFor(start);
    }
    reserveForOneMore();
    const uint32_t next = keyed.firstFree != kNoId ? keyed.firstFree : static_cast<uint32_t>(keyed.entries.size());
    if (next != count_ || position != static_cast<int32_t>(count_))
        materializeOrder();
    const uint32_t id = newEntry(key, hashes);
    if (!keyed.orderIsIds)
        keyed.order.insert(keyed.order.begin() + position, id);
    placeInSlot(id, slot);
    if (keyed.indexed)
        keyed.pairs.insert(hashes.hashA, id);
    ++count_;
    return id;
}

uint32_t StringHash::findOrAppendEntry(const char16_t* key, bool* appended)
{
    Keyed& keyed = *keyed_;
    if (keyed.lastTextId != kNoId && keyed.keys.equals(keyed.entries[keyed.lastTextId].key, key)) {
        if (appended)
            *appended = false;
        return keyed.lastTextId;
    }
    const KeyHashes hashes = checkHashes(key);
    uint32_t id = lookup(key, hashes);
    if (appended)
        *appended = id == kNoId;
    if (id == kNoId) {
        id = appendEntry(textOf(key), hashes);
        keyed.lastTextId = id;
    } else if (keyed.bareIds.empty() || keyed.keys.equals(keyed.entries[id].key, key)) {
        // A fresh lookup of an entry's own key text finds that entry, but
        // a keyless slot from Hash() (whose key text is empty) answers
        // for other texts.
        keyed.lastTextId = id;
    }
    return id;
}

void StringHash::deleteAtPosition(int32_t position)
{
    ensureLayout();
    Keyed& keyed = *keyed_;
    const uint32_t id = idAt(position);
    const bool last = position + 1 == static_cast<int32_t>(count_);
    if (!(keyed.orderIsIds && last))
        materializeOrder();
    if (keyed.indexed)
        keyed.pairs.erase(keyed.entries[id].hashA, id);
    keyed.slots[static_cast<std::size_t>(keyed.slotOf[id])] = kDeletedSlot;
    keyed.slotOf[id] = -1;
    retire(id);
    if (!keyed.orderIsIds)
        keyed.order.erase(keyed.order.begin() + position);
    --count_;
    keyed.forgetShortcuts();
    if (keyed.keys.wantsCompacting()) {
        try {
            keyed.keys.compact([&keyed](auto&& visit) {
                for (Entry& entry : keyed.entries)
                    visit(entry.key);
            });
        } catch (const std::bad_alloc&) {
            // The garbage stays until the next deletion; nothing is lost.
        }
    }
}

int32_t StringHash::positionOf(uint32_t id) const
{
    if (keyed_->orderIsIds)
        return id < count_ ? static_cast<int32_t>(id) : -1;
    for (std::size_t i = 0; i < keyed_->order.size(); ++i) {
        if (keyed_->order[i] == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void StringHash::ensureLayout() const
{
    if (keyed_->layoutStale)
        rebuild(capacity_);
}

// The slot lists are not kept while the layout waits.
void StringHash::dropLayout() const
{
    Keyed& keyed = *keyed_;
    keyed.layoutStale = true;
    std::vector<uint32_t>().swap(keyed.slots);
    std::vector<int32_t>().swap(keyed.slotOf);
    keyed.freeSlots.release();
}

// Places the live entries, in insertion order, into a fresh table of the
// new capacity. Entries keep their ids, so their values keep their
// addresses; deleted slots and keyless slots from Hash() are left behind.
// The new layout is made aside and taken over once complete.
void StringHash::rebuild(int32_t newCapacity) const
{
    Keyed& keyed = *keyed_;
    std::vector<uint32_t> slots(static_cast<std::size_t>(newCapacity), kUnusedSlot);
    std::vector<int32_t> slotOf(keyed.entries.size(), -1);
    const bool indexed = keyed.indexed || newCapacity >= kIndexThreshold;
    scriv::FreeSlots freeSlots;
    if (indexed)
        freeSlots.reset(newCapacity);
    // The pairs of an existing index stay valid: entries keep their ids.
    // Only a new index needs them added.
    scriv::PairIndex pairs;
    if (indexed && !keyed.indexed)
        pairs.reserve(count_);
    const auto capacity = static_cast<uint32_t>(newCapacity);
    std::u16string text;
    for (uint32_t position = 0; position < count_; ++position) {
        const uint32_t id = idAt(static_cast<int32_t>(position));
        const Entry& entry = keyed.entries[id];
        text.clear();
        keyed.keys.appendTo(text, entry.key);
        const uint32_t start = startHash(text) % capacity;
        int32_t slot = -1;
        if (indexed) {
            slot = freeSlots.firstFree(static_cast<int32_t>(start));
        } else {
            for (uint32_t at = start;;) {
                if (slots[at] == kUnusedSlot) {
                    slot = static_cast<int32_t>(at);
                    break;
                }
                at = (at + 1) % capacity;
                if (at == start)
                    break;
            }
        }
        if (slot < 0)
            throw MyException(u"数组rehash异常");
        slots[static_cast<std::size_t>(slot)] = id;
        slotOf[id] = slot;
        if (indexed) {
            freeSlots.markUsed(slot);
            if (!keyed.indexed)
                pairs.insert(entry.hashA, id);
        }
    }
    keyed.slots.swap(slots);
    keyed.slotOf.swap(slotOf);
    keyed.freeSlots = std::move(freeSlots);
    if (indexed && !keyed.indexed)
        keyed.pairs = std::move(pairs);
    keyed.indexed = indexed;
    capacity_ = newCapacity;
    keyed.layoutStale = false;
    if (!keyed.bareIds.empty()) {
        keyed.forgetShortcuts(); // a lookup may have found one of them
        for (uint32_t id : keyed.bareIds)
            retire(id);
        keyed.bareIds.clear();
    }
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
        return &values_.at(findOrAppendEntry(key, nullptr));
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
    Keyed& keyed = *keyed_;
    const auto known = static_cast<std::size_t>(key);
    if (key >= 0 && known < keyed.byInteger.size() && keyed.byInteger[known] != kNoId)
        return &values_.at(keyed.byInteger[known]);
    bool appended = false;
    const uint32_t id = findOrAppendEntry(DecimalKey(key).c_str(), &appended);
    if (appended && key >= nextAutoIndex_)
        nextAutoIndex_ = wrappingIncrement(key);
    // Keys beyond about twice the entries are left out: the list stays
    // no longer than the array is large.
    if (key >= 0 && known <= 2 * static_cast<std::size_t>(count_) + 64) {
        try {
            if (known >= keyed.byInteger.size())
                keyed.byInteger.resize(known + 1, kNoId);
            keyed.byInteger[known] = id;
        } catch (const std::bad_alloc&) {
            // Only a shortcut: the entry is there all the same.
        }
    }
    return &values_.at(id);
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
    TValue* value = &values_.at(findOrAppendEntry(DecimalKey(nextAutoIndex_).c_str(), nullptr));
    nextAutoIndex_ = wrappingIncrement(nextAutoIndex_);
    return value;
}

TValue* StringHash::IndexArrayGetAt(uint32_t i)
{
    if (isHash() || i >= count_)
        return nullptr;
    return &elements_[i];
}

const TValue* StringHash::IndexArrayGetAt(uint32_t i) const
{
    return const_cast<StringHash*>(this)->IndexArrayGetAt(i);
}

const TValue* StringHash::findIntegerElsewhere(int32_t key) const noexcept
{
    if (key < 0 || (!isHash() && static_cast<uint32_t>(key) >= count_))
        return nullptr;
    if (!isHash())
        return &elements_[static_cast<uint32_t>(key)];
    if (isSequence())
        return static_cast<uint32_t>(key) < count_ ? &values_.at(static_cast<uint32_t>(key)) : nullptr;
    const Keyed& keyed = *keyed_;
    const auto known = static_cast<std::size_t>(key);
    if (known < keyed.byInteger.size() && keyed.byInteger[known] != kNoId)
        return &values_.at(keyed.byInteger[known]);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Hash-mode operations

uint32_t StringHash::Hashed(const char16_t* key) const
{
    if (!isHash())
        return kNotFound;
    makeKeyed();
    const uint32_t id = lookup(key, checkHashes(key));
    if (id == kNoId)
        return kNotFound;
    ensureLayout();
    return static_cast<uint32_t>(keyed_->slotOf[id]);
}

bool StringHash::Hash(const char16_t* key)
{
    if (!isHash())
        return false;
    makeKeyed();
    ensureLayout();
    const KeyHashes hashes = checkHashes(key);
    const int32_t slot = walk(startHash(textOf(key)), hashes, false).slot;
    if (slot < 0)
        return false;
    // A live slot with check hashes but no key and no place in the order.
    Keyed& keyed = *keyed_;
    reserveForOneMore();
    reserveOneMore(keyed.bareIds);
    const uint32_t id = newEntry({}, hashes);
    keyed.bareIds.push_back(id);
    placeInSlot(id, slot);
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
            key->setString(DecimalKey(i).view());
        return true;
    }
    const uint32_t id = idAt(i);
    if (value)
        *value = values_.at(id);
    if (key)
        key->setString(keyed_->keys.text(keyed_->entries[id].key));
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
        text = DecimalKey(nextAutoIndex_).view();
    }
    const KeyHashes hashes = checkHashes(text.c_str());
    if (lookup(text.c_str(), hashes) != kNoId)
        return false;
    TValue copy(value->target()); // copied before the table can change
    const uint32_t id = static_cast<uint32_t>(pos) == count_ ? appendEntry(text, hashes)
                                                             : insertEntry(text, hashes, pos);
    values_.at(id) = std::move(copy);
    if (!key)
        nextAutoIndex_ = wrappingIncrement(nextAutoIndex_);
    return true;
}

bool StringHash::Push(const TValue* value, const char16_t* key)
{
    if (!isHash())
        return false;
    makeKeyed();
    const DecimalKey autoKey(nextAutoIndex_);
    const char16_t* text = key ? key : autoKey.c_str();
    const KeyHashes hashes = checkHashes(text);
    if (lookup(text, hashes) != kNoId)
        return false;
    TValue copy = value ? *value : TValue();
    const uint32_t id = appendEntry(textOf(text), hashes);
    values_.at(id) = std::move(copy);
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
    const int32_t last = static_cast<int32_t>(count_) - 1;
    const uint32_t id = idAt(last);
    if (key)
        key->setString(keyed_->keys.text(keyed_->entries[id].key));
    if (value)
        *value = std::move(values_.at(id));
    deleteAtPosition(last);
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
    const uint32_t id = lookup(key->getString(), checkHashes(key->getString()));
    const int32_t position = id != kNoId ? positionOf(id) : -1;
    if (position < 0)
        return false;
    deleteAtPosition(position);
    return true;
}

int32_t StringHash::FindKey(TValue* key) const
{
    if (!isHash() || !key || !key->ChangeType(TVAR_STRING))
        return -1;
    std::u16string text;
    for (uint32_t i = 0; i < count_; ++i) {
        text.clear();
        appendKey(text, static_cast<int32_t>(i));
        if (TString::equals(text.c_str(), key->getString()))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t StringHash::FindValue(const TValue* value) const
{
    if (!isHash() || !value)
        return -1;
    for (uint32_t i = 0; i < count_; ++i) {
        const uint32_t id = isSequence() ? i : idAt(static_cast<int32_t>(i));
        if (valueEquals(values_.at(id), *value))
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool StringHash::FindValueReturnKey(const TValue* value, TValue* key) const
{
    const int32_t position = FindValue(value);
    if (position < 0 || !key)
        return false;
    std::u16string text;
    appendKey(text, position);
    key->setString(std::move(text));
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

// Nobody may point into the values any more, unless the array is pinned:
// then the values wait for the last unpin. Either way the array starts
// again as an empty sequence, which lays out in the fresh table as the
// keyed form would.
bool StringHash::ClearArray()
{
    if (!isHash())
        return false;
    if (pinned()) {
        Parked& waiting = parked();
        reserveOneMore(waiting.stores);
        waiting.stores.push_back(std::move(values_));
    }
    keyed_.reset();
    // Room the cleared values held is free again; room a parked store
    // holds waits for the last unpin.
    if (values_.holdsRoom(room()))
        roomLent_ = false;
    values_.clear();
    count_ = 0;
    nextAutoIndex_ = 0;
    return true;
}

TValue* StringHash::valueAt(int32_t i, std::u16string* keyOut)
{
    return const_cast<TValue*>(std::as_const(*this).valueAt(i, keyOut));
}

const TValue* StringHash::valueAt(int32_t i, std::u16string* keyOut) const
{
    if (keyOut)
        keyOut->clear();
    if (i < 0 || static_cast<uint32_t>(i) >= count_)
        return nullptr;
    if (!isHash())
        return &elements_[static_cast<std::size_t>(i)];
    if (keyOut)
        appendKey(*keyOut, i);
    return &values_.at(isSequence() ? static_cast<uint32_t>(i) : idAt(i));
}

void StringHash::appendKey(std::u16string& out, int32_t position) const
{
    if (isSequence()) {
        out.append(DecimalKey(position).view());
        return;
    }
    keyed_->keys.appendTo(out, keyed_->entries[idAt(position)].key);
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
        out.append(value.readArray()->toText());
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
    std::u16string key;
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
        key.clear();
        appendKey(key, static_cast<int32_t>(i));
        appendQuoted(out, key.c_str());
        out.push_back(u'=');
        appendElement(out, values_.at(idAt(static_cast<int32_t>(i))));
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
