#pragma once

#include <scrivcore/Export.h>
#include <scrivcore/TValue.h>
#include <scrivcore/ValueStore.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>


enum T_ARRAY_TYPE : int32_t {
    T_ARRAY_HASH = 0,  // insertion-ordered map from text keys to values
    T_ARRAY_INDEX = 1  // fixed-length vector addressed by position
};

// The array behind every array value of the script language.
//
// Hash mode keeps an open-addressing table of slots. A key is located by
// three one-way hashes of its text (ASCII letters folded to upper case):
// hash 0 picks the start slot, hashes 1 and 2 identify the key; the key
// text itself is never compared during a lookup. Probing is linear and
// the table grows only when it is completely full. Integer subscripts are
// keys too: the key of 5 is the text "5"; values appended without a key
// take the text of the next auto index.
//
// Every value keeps its address while the table is rebuilt or grows; a
// pointer to it ends only when its entry is deleted or the array is
// cleared or destroyed.
//
// Script code can hold such a pointer while other script code runs (an
// operand read before a call, a by-reference argument, a foreach over an
// element). The holder pins the array meanwhile: a pinned array parks the
// entries it deletes instead of freeing them, and an owner that lets go of
// a pinned array (StringHash::release) leaves the freeing to the last
// holder's unpin.
//
// Storage: the values live in chunks that never move, the rest of an
// entry (its hashes and key text) in one vector, both indexed by the
// entry's id; the slots, the insertion order and the lookup aids hold ids.
// Nothing is allocated per entry. The first few values live inside the
// array object itself (room lent to the first store of values; a store
// that replaces it while the old one still holds values there takes its
// chunks from the heap), so a small array is one allocation, and reading
// it touches only the object. The room of a deleted entry is taken by
// a later one (once no holder can point at it any more).
//
// Operations that allocate throw std::bad_alloc when memory runs out,
// leaving every entry as it was (the table may have grown meanwhile).
//
// Values that copy one another share one array (TValue counts its owners
// here) until one of them is about to change it: that one then takes a
// copy of its own. An array is pinned only while one value owns it alone,
// and a pinned array is never shared: a value copied meanwhile gets an
// array of its own, so nothing written through a held pointer is seen
// through a copy.
class SCRIVCORE_API StringHash {
public:
    static constexpr int32_t kDefaultCapacity = 32;
    static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

    explicit StringHash(int32_t capacity = kDefaultCapacity);
    StringHash(T_ARRAY_TYPE mode, int32_t size);
    StringHash(const StringHash& other) : StringHash(other, true) {}
    StringHash& operator=(const StringHash& other);
    ~StringHash();

    // --- lookups that create (both modes) ---
    // Hash mode: the value of the key, appended with a null value when
    // missing. Index mode: the key read as a number, rounded, as a position.
    TValue* getHashedValue(const char16_t* key);
    // The value of the integer key; appending raises the next auto index
    // past the key. Index mode: the element at that position.
    TValue* hashedAndSetValue(int32_t key);
    // The value under the next auto index, which then grows by one.
    TValue* AndIndexValue();
    // Index mode: the element at i, or null when out of range.
    TValue* IndexArrayGetAt(uint32_t i);
    const TValue* IndexArrayGetAt(uint32_t i) const;

    // --- a lookup that creates nothing ---
    // The value of the integer key as hashedAndSetValue would give it, found
    // without creating or changing anything: the element at that position
    // (index mode), the value of a key an array filled by index holds, or
    // one the integer shortcut knows. Null when it is not found that way
    // (missing, negative, or only a lookup by the key's text would tell).
    const TValue* findInteger(int32_t key) const noexcept
    {
        // An array filled by index, the usual case, answers at once.
        if (mode_ == T_ARRAY_HASH && !keyed_ && key >= 0 && static_cast<uint32_t>(key) < count_)
            return &values_.at(static_cast<uint32_t>(key));
        return findIntegerElsewhere(key);
    }

    // Asks ahead for the arrays held by the values distance places either
    // side of key, in an array filled by index or of fixed length (where a
    // scan over arrays of arrays goes next); changes nothing.
    void prefetchArraysAround(int32_t key, int32_t distance) const noexcept
    {
        if (keyed_)
            return;
        for (const int64_t neighbour : {int64_t{key} - distance, int64_t{key} + distance}) {
            if (neighbour < 0 || neighbour >= count_)
                continue;
            const auto position = static_cast<uint32_t>(neighbour);
            const TValue& value = mode_ == T_ARRAY_HASH ? values_.at(position) : elements_[position];
            if (value.type() == TVAR_ARRAY)
                __builtin_prefetch(value.readArray());
        }
    }

    // --- hash-mode operations (positions are in insertion order) ---
    uint32_t Hashed(const char16_t* key) const;
    bool Hash(const char16_t* key);
    bool Getat(int32_t i, TValue* value, TValue* key) const;
    bool AddByIndex(int32_t pos, TValue* value, TValue* key);
    bool Push(const TValue* value, const char16_t* key);
    bool Pop(TValue* value, TValue* key);
    bool DeleteByIndex(int32_t i);
    bool DeleteByKey(TValue* key);
    int32_t FindKey(TValue* key) const;
    int32_t FindValue(const TValue* value) const;
    bool FindValueReturnKey(const TValue* value, TValue* key) const;
    bool SetRang(int32_t capacity);
    bool ClearArray();

    int32_t GetCurrentLength() const { return static_cast<int32_t>(count_); }
    // Writes the array's source-like text, array(...) or array[n](...).
    bool ToString(TValue* out) const;
    std::u16string toText() const;
    // How a value is written inside an array's text: a string quoted in
    // source form, null, true/false, an array as its own text, anything
    // else by its text form.
    static std::u16string elementText(const TValue& value);

    // --- keeping entries alive for holders of pointers into them ---
    void pin() noexcept { ++pins_; }
    void unpin() noexcept
    {
        // The last holder finishes what waited for it; the others only
        // count down.
        if (pins_ > 1 || (pins_ == 1 && !waiting_ && owners_.load(std::memory_order_acquire) != 0))
            --pins_;
        else
            finishUnpin();
    }
    bool pinned() const noexcept { return pins_ > 0; }
    // How an owning value lets go of its array: kept for its other owners,
    // else freed now, or by the last unpin when holders still point into it.
    static void release(StringHash* array) noexcept;

    // --- owners (values sharing the array) ---
    // A new array has one owner; every further owner is added here and
    // leaves through release(). The count may be changed from any thread.
    void addOwner() noexcept { owners_.fetch_add(1, std::memory_order_relaxed); }
    bool shared() const noexcept { return owners_.load(std::memory_order_acquire) > 1; }

    // --- direct access for the interpreter and hosts ---
    T_ARRAY_TYPE mode() const { return static_cast<T_ARRAY_TYPE>(mode_); }
    int32_t capacity() const { return capacity_; }
    int32_t nextAutoIndex() const { return nextAutoIndex_; }
    // The i-th entry in insertion order (hash mode) or the i-th element
    // (index mode); null when out of range. keyOut, when given, receives
    // the entry's key text (empty in index mode).
    TValue* valueAt(int32_t i, std::u16string* keyOut = nullptr);
    const TValue* valueAt(int32_t i, std::u16string* keyOut = nullptr) const;

private:
    struct Entry;  // an entry's hashes and key text; defined with the class body
    struct Keyed;  // the entries, slots and lookup aids of the keyed form
    struct Parked; // stores replaced while the array was pinned
    // A key's check hashes (types 1 and 2); its start hash (type 0) is
    // worked out only where a slot is needed.
    struct KeyHashes {
        uint32_t hashA, hashB;
    };
    // Where a probe walk ended: the key's slot, or the free slot it would
    // take (-1 when the table is full).
    struct ProbeResult {
        int32_t slot;
        bool found;
    };
    static constexpr uint32_t kNoId = 0xFFFFFFFFu;

    StringHash(const StringHash& other, bool lendRoom);
    const TValue* findIntegerElsewhere(int32_t key) const noexcept;
    // The room inside the object for the first values.
    TValue* room() const noexcept { return reinterpret_cast<TValue*>(room_); }
    // A new null value at the end of values_ (in the room while it is
    // free); its id is values_.size() before the call.
    TValue& appendValue() const;
    static KeyHashes checkHashes(const char16_t* key);
    static uint32_t startHash(std::u16string_view key);
    static int32_t growthStep(int32_t capacity);
    // The sequence form: no keyed structures, the value of key i is value i.
    bool isSequence() const { return !keyed_; }
    TValue* appendToSequence();
    void makeKeyed() const;
    bool indexAnswers(const KeyHashes& hashes) const;
    bool scansEntries() const;
    uint32_t lookup(const char16_t* key, const KeyHashes& hashes) const;
    ProbeResult walk(uint32_t hash0, const KeyHashes& hashes, bool stopAtMatch) const;
    int32_t freeSlotFor(uint32_t hash0) const;
    void placeInSlot(uint32_t id, int32_t slot) const;
    uint32_t findOrAppendEntry(const char16_t* key, bool* appended);
    uint32_t appendEntry(std::u16string_view key, const KeyHashes& hashes);
    uint32_t insertEntry(std::u16string_view key, const KeyHashes& hashes, int32_t position);
    uint32_t newEntry(std::u16string_view key, const KeyHashes& hashes);
    void reserveForOneMore() const;
    void deleteAtPosition(int32_t position);
    int32_t positionOf(uint32_t id) const;
    uint32_t idAt(int32_t position) const;
    void materializeOrder() const;
    void ensureLayout() const;
    void rebuild(int32_t newCapacity) const;
    void dropLayout() const;
    void appendText(std::u16string& out) const;
    void appendKey(std::u16string& out, int32_t position) const;
    // Frees a deleted entry's value and room now, or parks them while the
    // array is pinned.
    void retire(uint32_t id) const;
    void forgetParked() noexcept;
    void finishUnpin() noexcept;
    Parked& parked() const;
    bool isHash() const { return mode_ == T_ARRAY_HASH; }

    uint32_t count_ = 0;
    int32_t nextAutoIndex_ = 0;
    mutable int32_t capacity_ = 0;
    // Holders pointing into the values; values deleted meanwhile wait for
    // the last unpin (whole stores in parked_). When the last owner lets go
    // meanwhile (owners_ is 0), the last unpin frees the array.
    uint32_t pins_ = 0;
    // Values holding this array.
    std::atomic<uint32_t> owners_{1};
    // A T_ARRAY_TYPE, in a byte: beside the flag it fills the words above.
    uint8_t mode_ = T_ARRAY_HASH;
    // Something was parked while pinned, for the last unpin to free.
    mutable bool waiting_ = false;
    // A store of values holds (or may still hold) values in room_.
    mutable bool roomLent_ = false;
    // Hash mode: the values by entry id. An array whose keys are 0, 1, 2...
    // in order (the common case: filled by index or appended to) is kept
    // as its values alone; its keys get their text and hashes only when
    // something needs them (keyed_ is then made, value i keeping id i).
    // Reading an element by position needs the words above, keyed_ and
    // values_ (its first-chunk pointer last): they come first, within one
    // cache line, with the room for the first values right behind them.
    mutable std::unique_ptr<Keyed> keyed_;
    mutable ValueStore values_;
    alignas(TValue) mutable unsigned char room_[ValueStore::kFirstChunk * sizeof(TValue)];
    // Index mode: the elements.
    std::unique_ptr<TValue[]> elements_;
    mutable std::unique_ptr<Parked> parked_;
};
