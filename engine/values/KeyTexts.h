#pragma once

// The key texts of one keyed array, kept compactly.
//
// A key is known by a KeyRef of eight bytes. A key of at most seven code
// units, all below 256, lives inside its KeyRef; a longer one lives in the
// store's byte buffer, one byte a unit when every unit is below 256, two
// otherwise. Any code unit may occur, U+0000 included: lengths are kept.
//
// References stay valid while the store grows and compacts (they hold
// offsets, not addresses). remove() turns a reference into the empty key
// and counts its bytes as garbage; compact() gives the room back once
// garbage outweighs live text, rewriting the references it is shown.
//
// add() either returns the new reference or throws std::bad_alloc leaving
// the store as it was (also for a key too long to describe, 2^30 units and
// more).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scriv {

struct KeyRef {
    // Inline form: units 0-3 in low; in high, bit 31 set, the length in
    // bits 24-26 and units 4-6 in bits 0-23. Stored form: the offset in
    // low; in high, bit 31 clear, bit 30 set for two bytes a unit, the
    // length in bits 0-29. The empty key is the inline form of length 0.
    uint32_t low = 0;
    uint32_t high = kInlineFlag;

    static constexpr uint32_t kInlineFlag = 0x80000000u;
    static constexpr uint32_t kWideFlag = 0x40000000u;
    static constexpr uint32_t kLengthMask = 0x3FFFFFFFu;

    bool isInline() const noexcept { return (high & kInlineFlag) != 0; }
    std::size_t length() const noexcept { return isInline() ? (high >> 24) & 7u : high & kLengthMask; }
};

class KeyTexts {
public:
    static constexpr std::size_t kInlineUnits = 7;

    KeyRef add(std::u16string_view text);
    void remove(KeyRef& key) noexcept;

    std::u16string text(KeyRef key) const;
    void appendTo(std::u16string& out, KeyRef key) const;
    // Whether the key is exactly this zero-terminated text (null: the
    // empty text).
    bool equals(KeyRef key, const char16_t* text) const noexcept;

    // Whether compact() would give back more than it keeps.
    bool wantsCompacting() const noexcept { return garbage_ > 4096 && garbage_ > bytes_.size() / 2; }
    // Rewrites every live reference into a fresh buffer. forEachRef calls
    // its argument with each KeyRef& the owner still holds. Throws
    // std::bad_alloc leaving the store and the references as they were.
    template <typename ForEachRef>
    void compact(ForEachRef&& forEachRef)
    {
        // The texts are copied first and the references rewritten after,
        // in the same order, once nothing can fail any more.
        std::vector<uint8_t> fresh;
        fresh.reserve(bytes_.size() - garbage_);
        forEachRef([&](KeyRef& key) {
            if (!key.isInline()) {
                const uint8_t* from = bytes_.data() + key.low;
                fresh.insert(fresh.end(), from, from + byteLength(key));
            }
        });
        uint32_t offset = 0;
        forEachRef([&](KeyRef& key) {
            if (!key.isInline()) {
                key.low = offset;
                offset += static_cast<uint32_t>(byteLength(key));
            }
        });
        bytes_.swap(fresh);
        garbage_ = 0;
    }

    std::size_t storedBytes() const noexcept { return bytes_.size(); }

private:
    static std::size_t byteLength(KeyRef key) noexcept
    {
        return (key.high & KeyRef::kWideFlag) ? key.length() * 2 : key.length();
    }
    char16_t unitAt(KeyRef key, std::size_t i) const noexcept;

    std::vector<uint8_t> bytes_;
    std::size_t garbage_ = 0;
};

} // namespace scriv
