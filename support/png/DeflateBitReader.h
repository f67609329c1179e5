#pragma once

// Reads a deflate stream's bits, least significant bit of each byte first,
// over a byte range it does not own. It never reads outside the range: the
// callers ask BitsLeft before they take bits, and Peek pads with zero bits
// past the end so that a look-ahead near the end stays inside the buffer.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class DeflateBitReader {
public:
    DeflateBitReader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size), m_totalBits(size * 8) {}

    std::size_t BitsLeft() const { return m_totalBits - m_position; }
    std::size_t BytePosition() const { return m_position >> 3; }
    std::size_t ByteSize() const { return m_size; }
    const uint8_t* Data() const { return m_data; }

    // The next count bits (count <= 25) without taking them.
    uint32_t Peek(unsigned count) const
    {
        const std::size_t byte = m_position >> 3;
        uint64_t window = 0;
        if constexpr (std::endian::native == std::endian::little) {
            if (byte + 8 <= m_size) {
                std::memcpy(&window, m_data + byte, 8);
                return static_cast<uint32_t>(window >> (m_position & 7)) & ((1u << count) - 1);
            }
        }
        for (std::size_t i = 0; i < 4 && byte + i < m_size; ++i)
            window |= uint64_t{m_data[byte + i]} << (8 * i);
        return static_cast<uint32_t>(window >> (m_position & 7)) & ((1u << count) - 1);
    }
    // Takes count bits; the caller has checked BitsLeft() >= count.
    uint32_t Read(unsigned count)
    {
        const uint32_t value = Peek(count);
        m_position += count;
        return value;
    }
    void Skip(unsigned count) { m_position += count; }
    void AlignToByte() { m_position = (m_position + 7) & ~std::size_t{7}; }
    void SkipBytes(std::size_t count) { m_position += count * 8; }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_totalBits;
    std::size_t m_position = 0;
};
