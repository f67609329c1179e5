#pragma once

// Builds PNG files and deflate streams byte by byte for the decoder tests:
// chunks with placeholder CRCs (the decoder reads none), zlib streams made of
// stored blocks, and hand-assembled Huffman bits for the deflate error cases.

#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<uint8_t>;

inline void AppendBigEndian32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

class PngBuilder {
public:
    PngBuilder() : m_bytes{137, 80, 78, 71, 13, 10, 26, 10} {}

    PngBuilder& Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour, uint8_t compression = 0,
                       uint8_t filter = 0, uint8_t interlace = 0)
    {
        Bytes data;
        AppendBigEndian32(data, width);
        AppendBigEndian32(data, height);
        data.insert(data.end(), {depth, colour, compression, filter, interlace});
        return Chunk("IHDR", data);
    }
    PngBuilder& Chunk(const std::string& type, const Bytes& data)
    {
        AppendBigEndian32(m_bytes, static_cast<uint32_t>(data.size()));
        m_bytes.insert(m_bytes.end(), type.begin(), type.end());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        AppendBigEndian32(m_bytes, 0); // CRC placeholder
        return *this;
    }
    PngBuilder& End() { return Chunk("IEND", {}); }
    const Bytes& bytes() const { return m_bytes; }
    Bytes& bytes() { return m_bytes; }

private:
    Bytes m_bytes;
};

// A zlib stream of stored blocks holding raw.
inline Bytes StoredZlib(const Bytes& raw)
{
    Bytes out{0x78, 0x01};
    std::size_t position = 0;
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - position, 65535);
        const bool final = position + length == raw.size();
        out.push_back(final ? 1 : 0);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(position),
                   raw.begin() + static_cast<std::ptrdiff_t>(position + length));
        position += length;
    } while (position < raw.size());
    return out;
}

// Deflate bits: plain values least significant bit first, Huffman codes
// most significant bit first, as RFC 1951 packs them.
class BitWriter {
public:
    BitWriter& Bits(uint32_t value, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            Put((value >> i) & 1u);
        return *this;
    }
    BitWriter& Code(uint32_t code, unsigned length)
    {
        for (unsigned i = length; i-- > 0;)
            Put((code >> i) & 1u);
        return *this;
    }
    std::size_t BitCount() const { return m_count; }
    // The zlib header 78 9C and the bits, padded with zeros to a byte.
    Bytes Zlib() const
    {
        Bytes out{0x78, 0x9C};
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
        return out;
    }

private:
    void Put(unsigned bit)
    {
        if (m_count % 8 == 0)
            m_bytes.push_back(0);
        m_bytes.back() |= static_cast<uint8_t>(bit << (m_count % 8));
        ++m_count;
    }
    Bytes m_bytes;
    std::size_t m_count = 0;
};

// A 1 x 1 8-bit grey PNG whose IDAT holds the given zlib stream.
inline Bytes GreyPixelWithStream(const Bytes& zlibStream)
{
    PngBuilder png;
    png.Header(1, 1, 8, 0).Chunk("IDAT", zlibStream).End();
    return png.bytes();
}

} // namespace pngtest
