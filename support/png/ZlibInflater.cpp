/*
 * Inflates a zlib stream into a byte vector. Decompress checks the two-byte zlib header and hands
 * the rest to Inflate, which reads each block header and sends the block either to InflateStored
 * or to InflateHuffman. Before InflateHuffman runs, BuildFixedTrees or ReadDynamicTrees sets
 * m_literal and m_distance. All of these share the output position and m_limit and report through
 * error; a nonzero error ends the block loop.
 */
#include "support/png/ZlibInflater.h"

#include "support/png/PngError.h"

#include <algorithm>
#include <array>

namespace {

// Base lengths and extra-bit counts of length symbols 257 to 285, indexed by symbol - 257: symbol
// 265 gives index 8, base 11 plus one extra bit, so a length of 11 or 12.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Base distances and extra-bit counts of distance symbols 0 to 29: symbol 4 is base 5 plus one
// extra bit, so a distance of 5 or 6.
constexpr std::array<uint16_t, 30> kDistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                    33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the code-length code's lengths.
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr std::size_t kLiteralSymbols = 288;
constexpr std::size_t kDistanceSymbols = 32;
constexpr std::size_t kCodeLengthSymbols = 19;
constexpr unsigned kEndOfBlock = 256;

} // namespace

// Grows the output to twice the size asked for, capped at m_limit, so that a run of single-byte
// writes resizes only now and then; callers never ask past m_limit.
void ZlibInflater::EnsureRoom(std::vector<uint8_t>& out, std::size_t needed) const
{
    if (needed > out.size())
        out.resize(std::min(needed * 2, m_limit));
}

void ZlibInflater::Decompress(std::vector<uint8_t>& out, const uint8_t* in, std::size_t size, std::size_t sizeEstimate,
                              std::size_t outputLimit)
{
    error = PngError::Success;
    m_limit = outputLimit;
    out.clear();
    if (size < 2) {
        error = PngError::ZlibDataTooShort;
        return;
    }
    const unsigned cmf = in[0];
    const unsigned flg = in[1];
    // The two header bytes, read as a big-endian 16-bit number, must be a multiple of 31: 0x78
    // 0x9C gives 30876 = 31 x 996.
    if ((cmf * 256 + flg) % 31 != 0) {
        error = PngError::ZlibCheckValue;
        return;
    }
    // Only compression method 8 (deflate) with a window field of at most 7, a window of up to 32
    // KB, is accepted.
    if ((cmf & 15) != 8 || (cmf >> 4) > 7) {
        error = PngError::ZlibMethodOrWindow;
        return;
    }
    // A stream that needs a preset dictionary is refused, since no dictionary is ever supplied.
    if (flg & 32) {
        error = PngError::ZlibPresetDictionary;
        return;
    }
    DeflateBitReader reader(in + 2, size - 2);
    Inflate(out, reader, sizeEstimate);
}

void ZlibInflater::Inflate(std::vector<uint8_t>& out, DeflateBitReader& reader, std::size_t sizeEstimate)
{
    // The output starts at the estimate, capped by the limit, so a correct estimate needs no
    // further resize.
    out.resize(std::min(sizeEstimate, m_limit));
    std::size_t position = 0;
    bool final = false;
    // Reaching m_limit ends the loop even before the final block, and the rest of the stream is
    // left unread.
    while (!final && position < m_limit) {
        if (reader.BitsLeft() < 3) {
            error = PngError::BlockHeaderPastEnd;
            break;
        }
        final = reader.Read(1) != 0;
        const unsigned type = reader.Read(2);
        if (type == 3) {
            error = PngError::InvalidBlockType;
            break;
        }
        if (type == 0) {
            InflateStored(out, position, reader);
        } else {
            if (type == 1)
                BuildFixedTrees();
            else
                ReadDynamicTrees(reader);
            if (error == PngError::Success)
                InflateHuffman(out, position, reader);
        }
        if (error != PngError::Success)
            break;
    }
    // On success and on failure alike, the output is trimmed to the bytes actually produced,
    // dropping any spare room that EnsureRoom added.
    out.resize(position);
}

void ZlibInflater::InflateStored(std::vector<uint8_t>& out, std::size_t& position, DeflateBitReader& reader)
{
    // A stored block starts on a byte boundary; its header and data are then read straight from
    // the reader's bytes.
    reader.AlignToByte();
    std::size_t byte = reader.BytePosition();
    const std::size_t size = reader.ByteSize();
    const uint8_t* data = reader.Data();
    if (byte >= size || size - byte < 4) {
        error = PngError::BlockHeaderPastEnd;
        return;
    }
    const unsigned length = data[byte] | (data[byte + 1] << 8);
    const unsigned complement = data[byte + 2] | (data[byte + 3] << 8);
    byte += 4;
    // The second field must be the bitwise complement of the length; for 16-bit values their sum
    // is 65535 exactly when that holds.
    if (length + complement != 65535) {
        error = PngError::StoredLengthMismatch;
        return;
    }
    if (size - byte < length) {
        error = PngError::StoredBytesPastEnd;
        return;
    }
    // Bytes past m_limit are not copied, but the whole block is still skipped below.
    const std::size_t kept = std::min<std::size_t>(length, m_limit - position);
    if (position + kept > out.size())
        out.resize(position + kept);
    std::copy_n(data + byte, kept, out.begin() + static_cast<std::ptrdiff_t>(position));
    position += kept;
    // The local byte index was never passed back to the reader, so the skip covers the four header
    // bytes as well as the data.
    reader.SkipBytes(4 + length);
}

void ZlibInflater::BuildFixedTrees()
{
    // The fixed code lengths are built once per process into a function-local static, whose first
    // construction C++ runs only once even across threads; each later call only repoints m_literal
    // and m_distance.
    struct FixedTrees {
        CodeTree literal;
        CodeTree distance;
        FixedTrees()
        {
            std::array<unsigned, kLiteralSymbols> literalLengths{};
            std::fill(literalLengths.begin(), literalLengths.begin() + 144, 8);
            std::fill(literalLengths.begin() + 144, literalLengths.begin() + 256, 9);
            std::fill(literalLengths.begin() + 256, literalLengths.begin() + 280, 7);
            std::fill(literalLengths.begin() + 280, literalLengths.end(), 8);
            std::array<unsigned, kDistanceSymbols> distanceLengths{};
            distanceLengths.fill(5);
            literal.Build(literalLengths.data(), literalLengths.size(), 15);
            distance.Build(distanceLengths.data(), distanceLengths.size(), 15);
        }
    };
    static const FixedTrees fixed;
    m_literal = &fixed.literal;
    m_distance = &fixed.distance;
}

void ZlibInflater::ReadDynamicTrees(DeflateBitReader& reader)
{
    // Fourteen bits hold the three counts: 5 bits for the literal count, 5 for the distance count
    // and 4 for the code-length count.
    if (reader.BitsLeft() < 14) {
        error = PngError::DynamicHeaderAtEnd;
        return;
    }
    const std::size_t literalCount = reader.Read(5) + 257;
    const std::size_t distanceCount = reader.Read(5) + 1;
    const std::size_t codeLengthCount = reader.Read(4) + 4;
    if (reader.BitsLeft() < codeLengthCount * 3) {
        error = PngError::DynamicHeaderAtEnd;
        return;
    }
    std::array<unsigned, kCodeLengthSymbols> codeLengthLengths{};
    for (std::size_t i = 0; i < codeLengthCount; ++i)
        codeLengthLengths[kCodeLengthOrder[i]] = reader.Read(3);
    // Build's result becomes error, so a set of lengths that Build rejects stops the block with
    // that error.
    if ((error = m_codeLengthTree.Build(codeLengthLengths.data(), codeLengthLengths.size(), 7, false)) != 0)
        return;

    // Literal/length lengths first, distance lengths after them, read as one run.
    std::array<unsigned, kLiteralSymbols + kDistanceSymbols> lengths{};
    const std::size_t total = literalCount + distanceCount;
    std::size_t i = 0;
    while (i < total) {
        const unsigned symbol = m_codeLengthTree.DecodeSymbol(reader, error);
        if (error != PngError::Success)
            return;
        if (symbol < 16) {
            // Position i of the run maps to the literal part first and then to the slots after
            // kLiteralSymbols: with 260 literal lengths, i = 262 is stored at 288 + 2 = 290.
            lengths[i < literalCount ? i : kLiteralSymbols + (i - literalCount)] = symbol;
            ++i;
            continue;
        }
        unsigned value = 0;
        std::size_t count = 0;
        uint32_t pastEnd = 0;
        unsigned extraBits = 0;
        // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18
        // writes 11 to 138 zeros; each one sets its own error for a run past the end.
        if (symbol == 16) {
            if (i == 0) {
                error = PngError::RepeatWithoutPrevious;
                return;
            }
            const std::size_t previous = i - 1;
            value = lengths[previous < literalCount ? previous : kLiteralSymbols + (previous - literalCount)];
            extraBits = 2;
            count = 3;
            pastEnd = PngError::RepeatPreviousPastEnd;
        } else if (symbol == 17) {
            extraBits = 3;
            count = 3;
            pastEnd = PngError::RepeatZeroShortPastEnd;
        } else {
            extraBits = 7;
            count = 11;
            pastEnd = PngError::RepeatZeroLongPastEnd;
        }
        if (reader.BitsLeft() < extraBits) {
            error = PngError::RepeatExtraBitsPastEnd;
            return;
        }
        count += reader.Read(extraBits);
        // A run may cross from the literal lengths into the distance lengths, but never past their
        // total.
        if (i + count > total) {
            error = pastEnd;
            return;
        }
        for (std::size_t k = 0; k < count; ++k, ++i)
            lengths[i < literalCount ? i : kLiteralSymbols + (i - literalCount)] = value;
    }
    // Without a code for end-of-block the block could never end, so such a tree is refused.
    if (lengths[kEndOfBlock] == 0) {
        error = PngError::EndOfBlockWithoutCode;
        return;
    }
    if ((error = m_literalTree.Build(lengths.data(), kLiteralSymbols, 15)) != 0)
        return;
    error = m_distanceTree.Build(lengths.data() + kLiteralSymbols, kDistanceSymbols, 15);
    // The pointers are set even when the distance tree failed; Inflate then sees error and does
    // not call InflateHuffman.
    m_literal = &m_literalTree;
    m_distance = &m_distanceTree;
}

void ZlibInflater::InflateHuffman(std::vector<uint8_t>& out, std::size_t& position, DeflateBitReader& reader)
{
    while (position < m_limit) {
        const unsigned symbol = m_literal->DecodeSymbol(reader, error);
        if (error != PngError::Success)
            return;
        if (symbol < 256) {
            EnsureRoom(out, position + 1);
            out[position++] = static_cast<uint8_t>(symbol);
            continue;
        }
        if (symbol == kEndOfBlock)
            return;
        if (symbol > 285)
            continue; // 286 and 287 take part in the code but mean nothing

        const std::size_t lengthIndex = symbol - 257;
        if (reader.BitsLeft() == 0 || reader.BitsLeft() < kLengthExtra[lengthIndex]) {
            error = PngError::LengthOrDistancePastEnd;
            return;
        }
        const std::size_t fullLength = kLengthBase[lengthIndex] + reader.Read(kLengthExtra[lengthIndex]);

        const unsigned distanceSymbol = m_distance->DecodeSymbol(reader, error);
        if (error != PngError::Success)
            return;
        if (distanceSymbol > 29) {
            error = PngError::InvalidDistanceSymbol;
            return;
        }
        if (reader.BitsLeft() == 0 || reader.BitsLeft() < kDistanceExtra[distanceSymbol]) {
            error = PngError::LengthOrDistancePastEnd;
            return;
        }
        const std::size_t distance = kDistanceBase[distanceSymbol] + reader.Read(kDistanceExtra[distanceSymbol]);
        // A distance may reach back into bytes produced by any earlier block of this stream, but
        // never before the first byte.
        if (distance > position) {
            error = PngError::DistanceBeforeStart;
            return;
        }
        // Bytes past the limit would never be read.
        const std::size_t length = std::min(fullLength, m_limit - position);
        EnsureRoom(out, position + length);
        uint8_t* target = out.data() + position;
        // With distance 1 and length 4 after the byte 'a', four more 'a' bytes follow.
        const uint8_t* source = target - distance;
        // Byte by byte, so that an overlapping copy repeats the last bytes.
        for (std::size_t k = 0; k < length; ++k)
            target[k] = source[k];
        position += length;
    }
}
