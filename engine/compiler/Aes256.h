#pragma once

// AES with a 256-bit key (FIPS 197: Nk = 8, 14 rounds), enciphering single
// 16-byte blocks. Module bodies are enciphered with a key expansion of our
// own (ModuleVariant): where the standard forms SubWord(RotWord(w[i-1]))
// for i mod 8 == 0, it uses S(b1) S(b2) S(b3) S(b1), the last byte
// repeating S(b1) in place of S(b0), b0..b3 being the bytes of w[i-1].
// Everything else is FIPS 197, so a standard AES library gives different
// ciphertext for the same key; the variant is part of the module format.
// The standard expansion is kept beside it to test the core against the
// published vectors.

#include <array>
#include <cstdint>

namespace scriv {

class Aes256 {
public:
    enum class KeyExpansion { Standard, ModuleVariant };

    static constexpr int kKeyBytes = 32;
    static constexpr int kBlockBytes = 16;
    static constexpr int kKeyWords = 60; // 4 x (14 rounds + 1)

    Aes256(const uint8_t key[kKeyBytes], KeyExpansion expansion);

    void encryptBlock(const uint8_t input[kBlockBytes], uint8_t output[kBlockBytes]) const;

    // The expanded key, word w[i] with its first byte in the top 8 bits
    // (the way FIPS 197 writes the words).
    std::array<uint32_t, kKeyWords> keyWords() const { return m_words; }

private:
    std::array<uint32_t, kKeyWords> m_words{};
};

} // namespace scriv
