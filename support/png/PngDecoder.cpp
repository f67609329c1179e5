/*
 * Decodes a PNG held in memory in fixed stages that share the decoder's fields. ReadHeader takes
 * size, colour type and bit depth from IHDR, which every later stage reads; ReadChunks joins the
 * IDAT data and fills the palette and key colour; CheckSizes bounds the buffers before any is
 * allocated. The zlib stream is inflated to exactly the scanline bytes, unfiltered into a packed
 * image at the file's own bit depth, and ConvertToRgba expands that to 8-bit RGBA. Decode wraps
 * the stages so that any failure leaves size and output empty.
 */
#include "support/png/PngDecoder.h"

#include "support/png/PngError.h"
#include "support/png/ZlibInflater.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The fixed eight bytes every PNG file starts with.
constexpr std::array<uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};
// The chunk after IHDR starts at 8 signature bytes + 4 length + 4 type + 13 data + 4 CRC = 33.
constexpr std::size_t kFirstChunkAfterHeader = 33;
// The bound also keeps start + 8 + length far inside 64 bits.
constexpr uint32_t kLargestChunkLength = 2147483647u;
constexpr std::size_t kLargestPalette = 256;
// Deflate cannot expand a byte into more than 1032 bytes of output: the
// first reservation for the scanlines never needs to be larger.
constexpr uint64_t kLargestDeflateRatio = 1032;

// The Adam7 passes: first column, first row, column step, row step.
struct AdamPass {
    uint32_t column, row, columnStep, rowStep;
};
// Pass 0 takes every eighth pixel of every eighth row from (0, 0); pass 6 takes the odd rows in
// full. The stream stores passes in this order.
constexpr std::array<AdamPass, 7> kAdamPasses = {{
    {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2},
}};

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

unsigned ReadBigEndian16(const uint8_t* p)
{
    return (unsigned{p[0]} << 8) | unsigned{p[1]};
}

bool ChunkTypeIs(const uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

uint64_t PassWidth(const AdamPass& pass, uint64_t width)
{
    // column is below columnStep, so nothing wraps. Width 10 in pass 1 (column 4, step 8) gives
    // (10 + 7 - 4) / 8 = 1 column; width 3 gives 0, an empty pass.
    return (width + pass.columnStep - 1 - pass.column) / pass.columnStep;
}

uint64_t PassHeight(const AdamPass& pass, uint64_t height)
{
    return (height + pass.rowStep - 1 - pass.row) / pass.rowStep;
}

// Picks the neighbour nearest to left + above - upperLeft, ties going to left, then above. Left
// 10, above 20, upper-left 10 give 20 and distances 10, 0, 10, so above wins.
int PaethPredictor(int left, int above, int upperLeft)
{
    const int estimate = left + above - upperLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toUpperLeft = std::abs(estimate - upperLeft);
    if (toLeft <= toAbove && toLeft <= toUpperLeft)
        return left;
    if (toAbove <= toUpperLeft)
        return above;
    return upperLeft;
}

// Undoes one row's filter. previous is null for the first row of the image
// or of an Adam7 pass. Returns false for an unknown filter type.
bool UnfilterRow(uint8_t* row, const uint8_t* scan, const uint8_t* previous, std::size_t bytesPerPixel,
                 std::size_t length, unsigned filterType)
{
    // Loops run left to right, so row[i - bytesPerPixel] is already reconstructed when Sub,
    // Average and Paeth read it; bytes before the first pixel and a missing row above count as
    // zero.
    switch (filterType) {
    case 0:
        std::memcpy(row, scan, length);
        return true;
    case 1:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = static_cast<uint8_t>(scan[i] + (i >= bytesPerPixel ? row[i - bytesPerPixel] : 0));
        return true;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = static_cast<uint8_t>(scan[i] + (previous ? previous[i] : 0));
        return true;
    case 3:
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
            const unsigned above = previous ? previous[i] : 0;
            row[i] = static_cast<uint8_t>(scan[i] + (left + above) / 2);
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < length; ++i) {
            const int left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
            const int above = previous ? previous[i] : 0;
            const int upperLeft = (previous && i >= bytesPerPixel) ? previous[i - bytesPerPixel] : 0;
            row[i] = static_cast<uint8_t>(scan[i] + PaethPredictor(left, above, upperLeft));
        }
        return true;
    default:
        return false;
    }
}

unsigned ReadBit(const uint8_t* bits, uint64_t index)
{
    // Bits are numbered from the most significant bit of each byte, the order PNG packs sub-byte
    // samples in.
    return (bits[index >> 3] >> (7 - (index & 7))) & 1u;
}

void WriteBit(uint8_t* bits, uint64_t index, unsigned bit)
{
    // Only sets bits, so the target must start zeroed, as both unfilter methods assign it.
    if (bit)
        bits[index >> 3] |= static_cast<uint8_t>(1u << (7 - (index & 7)));
}

// Reads sub-byte samples from a bit stream, most significant bit first.
class SampleStream {
public:
    SampleStream(const uint8_t* bits, unsigned depth) : m_bits(bits), m_depth(depth) {}
    // The position keeps running across row ends, matching the packed image Unfilter builds
    // without row padding.
    unsigned Next()
    {
        unsigned value = 0;
        for (unsigned i = 0; i < m_depth; ++i)
            value = (value << 1) | ReadBit(m_bits, m_position++);
        return value;
    }

private:
    const uint8_t* m_bits;
    unsigned m_depth;
    uint64_t m_position = 0;
};

void PutPixel(uint8_t* out, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

} // namespace

void CPngDecoder::Decode(std::vector<uint8_t>& out, const uint8_t* in, std::size_t size)
{
    out.clear();
    try {
        error = DecodeImage(out, in, size);
    } catch (const std::bad_alloc&) {
        // An image this process cannot hold is a failure like any other.
        error = PngError::OutOfMemory;
    }
    // Size and pixels are cleared together, so a caller never sees a size with a short buffer.
    if (error != PngError::Success) {
        width = 0;
        height = 0;
        out.clear();
        out.shrink_to_fit();
    }
}

uint32_t CPngDecoder::DecodeImage(std::vector<uint8_t>& out, const uint8_t* in, std::size_t size)
{
    if (in == nullptr || size == 0)
        return PngError::NoInput;
    // Signature plus IHDR's length, type and 13 data bytes end at byte 29, the last one ReadHeader
    // reads.
    if (size < 29)
        return PngError::InputTooShort;
    if (const uint32_t headerError = ReadHeader(in, size))
        return headerError;
    std::vector<uint8_t> idat;
    if (const uint32_t chunkError = ReadChunks(in, size, idat))
        return chunkError;
    if (const uint32_t sizeError = CheckSizes())
        return sizeError;

    const uint64_t needed = ScanlineBytes();
    ZlibInflater inflater;
    std::vector<uint8_t> scanlines;
    // Capped by what the IDAT bytes can expand to: 100 IDAT bytes reserve at most 103,264 however
    // large the header claims the image is.
    const uint64_t reservation = std::min<uint64_t>(needed, idat.size() * kLargestDeflateRatio + 64);
    // The scanlines the image needs and not a byte more: the rest of the
    // stream is ignored, as data after IEND is.
    inflater.Decompress(scanlines, idat.data(), idat.size(), static_cast<std::size_t>(reservation),
                        static_cast<std::size_t>(needed));
    if (inflater.error != PngError::Success)
        return inflater.error;
    // The unfilter loops read needed bytes without further checks, so a short stream must stop
    // here.
    if (scanlines.size() < needed)
        return PngError::ScanlinesTooShort;
    // Each large buffer is released once the next stage has its result, so fewer are alive at
    // once.
    idat.clear();
    idat.shrink_to_fit();

    std::vector<uint8_t> image;
    const uint32_t filterError = interlaceMethod == 0 ? Unfilter(image, scanlines) : UnfilterInterlaced(image, scanlines);
    if (filterError != PngError::Success)
        return filterError;
    scanlines.clear();
    scanlines.shrink_to_fit();
    // 8-bit RGBA already has the output layout after unfiltering, so it is handed over without a
    // copy.
    if (colourType == 6 && bitDepth == 8) {
        out.swap(image);
        return PngError::Success;
    }
    return ConvertToRgba(out, image);
}

uint32_t CPngDecoder::ReadHeader(const uint8_t* in, std::size_t size)
{
    (void)size;
    if (!std::equal(kSignature.begin(), kSignature.end(), in))
        return PngError::BadSignature;
    if (!ChunkTypeIs(in + 12, "IHDR"))
        return PngError::FirstChunkNotHeader;
    // IHDR data starts after the signature and the chunk's length and type; that length is not
    // read.
    width = ReadBigEndian32(in + 16);
    height = ReadBigEndian32(in + 20);
    bitDepth = in[24];
    colourType = in[25];
    compressionMethod = in[26];
    filterMethod = in[27];
    interlaceMethod = in[28];
    if (compressionMethod != 0)
        return PngError::BadCompressionMethod;
    if (filterMethod != 0)
        return PngError::BadFilterMethod;
    if (interlaceMethod > 1)
        return PngError::BadInterlaceMethod;
    const auto depthIsOneOf = [this](std::initializer_list<uint32_t> depths) {
        return std::find(depths.begin(), depths.end(), bitDepth) != depths.end();
    };
    switch (colourType) {
    case 0:
        return depthIsOneOf({1, 2, 4, 8, 16}) ? PngError::Success : PngError::BadBitDepth;
    case 3:
        return depthIsOneOf({1, 2, 4, 8}) ? PngError::Success : PngError::BadBitDepth;
    case 2:
    case 4:
    case 6:
        return depthIsOneOf({8, 16}) ? PngError::Success : PngError::BadBitDepth;
    default:
        return PngError::BadColourType;
    }
}

uint32_t CPngDecoder::ReadChunks(const uint8_t* in, std::size_t size, std::vector<uint8_t>& idat)
{
    // Only a tRNS chunk of this file sets the key again.
    keyDefined = false;
    uint64_t start = kFirstChunkAfterHeader;
    for (;;) {
        // A chunk needs its length and type and at least one more byte inside the input.
        if (start + 8 >= size)
            return PngError::ChunkStartPastEnd;
        const uint32_t length = ReadBigEndian32(in + start);
        if (length > kLargestChunkLength)
            return PngError::ChunkLengthTooLarge;
        if (start + 8 + length > size)
            return PngError::ChunkDataPastEnd;
        const uint8_t* type = in + start + 4;
        const uint8_t* data = in + start + 8;
        if (ChunkTypeIs(type, "IDAT")) {
            // The zlib stream may be split over several IDAT chunks; their data is joined in file
            // order.
            idat.insert(idat.end(), data, data + length);
        } else if (ChunkTypeIs(type, "IEND")) {
            return PngError::Success;
        } else if (ChunkTypeIs(type, "PLTE")) {
            // A length that is not a multiple of 3 leaves its last one or two bytes unused.
            // Entries start opaque until tRNS lowers them.
            const std::size_t entries = length / 3;
            if (entries > kLargestPalette)
                return PngError::PaletteTooLarge;
            palette.resize(entries * 4);
            for (std::size_t i = 0; i < entries; ++i)
                PutPixel(&palette[i * 4], data[i * 3], data[i * 3 + 1], data[i * 3 + 2], 255);
        } else if (ChunkTypeIs(type, "tRNS")) {
            if (const uint32_t transparencyError = ReadTransparency(data, length))
                return transparencyError;
        } else if ((type[0] & 32) == 0) {
            // Bit 5 of the first type byte clear is PNG's mark of a critical chunk; only ancillary
            // chunks may be skipped.
            return PngError::UnknownCriticalChunk;
        }
        // Chunk data, then its CRC, which is not read.
        start += 12 + uint64_t{length};
    }
}

uint32_t CPngDecoder::ReadTransparency(const uint8_t* data, uint32_t length)
{
    switch (colourType) {
    case 3:
        // One alpha byte per palette entry read so far, so tRNS must come after PLTE; entries
        // without a byte stay at 255.
        if (length > palette.size() / 4)
            return PngError::PaletteAlphaTooLong;
        for (uint32_t i = 0; i < length; ++i)
            palette[i * 4 + 3] = data[i];
        return PngError::Success;
    case 0:
        if (length != 2)
            return PngError::GreyKeyLength;
        // Keys stay full 16-bit values and are compared with raw samples, so in an 8-bit image a
        // key above 255 matches nothing.
        keyRed = keyGreen = keyBlue = ReadBigEndian16(data);
        keyDefined = true;
        return PngError::Success;
    case 2:
        if (length != 6)
            return PngError::RgbKeyLength;
        keyRed = ReadBigEndian16(data);
        keyGreen = ReadBigEndian16(data + 2);
        keyBlue = ReadBigEndian16(data + 4);
        keyDefined = true;
        return PngError::Success;
    default:
        // Colour types 4 and 6 carry their own alpha.
        return PngError::TransparencyWithAlpha;
    }
}

unsigned CPngDecoder::BitsPerPixel() const
{
    // Samples per pixel times bit depth: type 2 at 16 bits gives 48.
    switch (colourType) {
    case 2:
        return 3 * bitDepth;
    case 4:
        return 2 * bitDepth;
    case 6:
        return 4 * bitDepth;
    default:
        return bitDepth;
    }
}

uint32_t CPngDecoder::CheckSizes() const
{
    if (width == 0 || height == 0)
        return PngError::EmptyImage;
    // Every buffer of the decoding is counted in 32 bits: the RGBA output,
    // the scanlines and the unfiltered image.
    constexpr uint64_t limit = std::numeric_limits<uint32_t>::max();
    // 40000 x 30000 pixels need 4.8e9 bytes of RGBA and are refused before any allocation.
    if (uint64_t{width} * height * 4 > limit || ScanlineBytes() > limit)
        return PngError::ImageSizeTooLarge;
    return PngError::Success;
}

uint64_t CPngDecoder::ScanlineBytes() const
{
    const unsigned bits = BitsPerPixel();
    if (interlaceMethod == 0)
        return uint64_t{height} * (1 + (uint64_t{width} * bits + 7) / 8);
    uint64_t total = 0;
    for (const AdamPass& pass : kAdamPasses) {
        const uint64_t passWidth = PassWidth(pass, width);
        const uint64_t passHeight = PassHeight(pass, height);
        // A pass with no columns has no rows in the stream, not even filter bytes.
        if (passWidth != 0)
            total += passHeight * (1 + (passWidth * bits + 7) / 8);
    }
    return total;
}

uint32_t CPngDecoder::Unfilter(std::vector<uint8_t>& out, const std::vector<uint8_t>& scanlines) const
{
    const unsigned bits = BitsPerPixel();
    const std::size_t bytesPerPixel = (bits + 7) / 8;
    const std::size_t rowBytes = (std::size_t{width} * bits + 7) / 8;
    out.assign((uint64_t{width} * height * bits + 7) / 8, 0);
    if (bits >= 8) {
        for (std::size_t y = 0; y < height; ++y) {
            // At 8 bits or more rows are unfiltered straight into the output, and the row above is
            // the one just written.
            const uint8_t* scan = scanlines.data() + y * (rowBytes + 1);
            uint8_t* row = out.data() + y * rowBytes;
            if (!UnfilterRow(row, scan + 1, y ? row - rowBytes : nullptr, bytesPerPixel, rowBytes, scan[0]))
                return PngError::BadFilterType;
        }
        return PngError::Success;
    }
    // Rows of fewer than 8 bits per pixel are packed without padding.
    std::vector<uint8_t> row(rowBytes);
    std::vector<uint8_t> previous(rowBytes);
    // Scanlines round each row up to whole bytes, but only width x bits bits are copied: at width
    // 10 and 1 bit, 6 padding bits per row are dropped.
    const uint64_t rowBits = uint64_t{width} * bits;
    for (std::size_t y = 0; y < height; ++y) {
        const uint8_t* scan = scanlines.data() + y * (rowBytes + 1);
        if (!UnfilterRow(row.data(), scan + 1, y ? previous.data() : nullptr, bytesPerPixel, rowBytes, scan[0]))
            return PngError::BadFilterType;
        for (uint64_t i = 0; i < rowBits; ++i)
            WriteBit(out.data(), y * rowBits + i, ReadBit(row.data(), i));
        // UnfilterRow rewrites every byte of the other buffer, so none of its old content remains.
        row.swap(previous);
    }
    return PngError::Success;
}

uint32_t CPngDecoder::UnfilterInterlaced(std::vector<uint8_t>& out, const std::vector<uint8_t>& scanlines) const
{
    const unsigned bits = BitsPerPixel();
    const std::size_t bytesPerPixel = (bits + 7) / 8;
    out.assign((uint64_t{width} * height * bits + 7) / 8, 0);
    std::size_t passStart = 0;
    for (const AdamPass& pass : kAdamPasses) {
        const std::size_t passWidth = PassWidth(pass, width);
        const std::size_t passHeight = PassHeight(pass, height);
        if (passWidth == 0 || passHeight == 0)
            continue;
        const std::size_t rowBytes = (passWidth * bits + 7) / 8;
        std::vector<uint8_t> row(rowBytes);
        std::vector<uint8_t> previous(rowBytes);
        // Each pass is filtered as a separate small image: its first row has no row above.
        for (std::size_t r = 0; r < passHeight; ++r) {
            const uint8_t* scan = scanlines.data() + passStart + r * (rowBytes + 1);
            if (!UnfilterRow(row.data(), scan + 1, r ? previous.data() : nullptr, bytesPerPixel, rowBytes, scan[0]))
                return PngError::BadFilterType;
            // Pass row r, column i is image pixel (column + columnStep x i, row + rowStep x r).
            const std::size_t y = pass.row + pass.rowStep * r;
            for (std::size_t i = 0; i < passWidth; ++i) {
                const std::size_t x = pass.column + pass.columnStep * i;
                const uint64_t pixel = uint64_t{y} * width + x;
                if (bits >= 8) {
                    std::memcpy(out.data() + pixel * bytesPerPixel, row.data() + i * bytesPerPixel, bytesPerPixel);
                } else {
                    for (unsigned b = 0; b < bits; ++b)
                        WriteBit(out.data(), pixel * bits + b, ReadBit(row.data(), uint64_t{i} * bits + b));
                }
            }
            row.swap(previous);
        }
        // Passes follow one another with the sizes ScanlineBytes counted.
        passStart += passHeight * (rowBytes + 1);
    }
    return PngError::Success;
}

uint32_t CPngDecoder::ConvertToRgba(std::vector<uint8_t>& out, const std::vector<uint8_t>& image) const
{
    const std::size_t pixels = std::size_t{width} * height;
    out.assign(pixels * 4, 0);
    uint8_t* target = out.data();
    const uint8_t* source = image.data();
    const std::size_t paletteEntries = palette.size() / 4;
    // Transparent only when all three samples equal the key; grey images pass their one sample
    // three times.
    const auto keyAlpha = [this](unsigned r, unsigned g, unsigned b) -> uint8_t {
        return keyDefined && r == keyRed && g == keyGreen && b == keyBlue ? 0 : 255;
    };

    // Depths below 8 occur only for grey and palette images, as ReadHeader allows.
    if (bitDepth < 8) {
        SampleStream samples(source, bitDepth);
        const unsigned largest = (1u << bitDepth) - 1;
        for (std::size_t i = 0; i < pixels; ++i, target += 4) {
            const unsigned sample = samples.Next();
            if (colourType == 0) {
                // At 2 bits a sample of 2 becomes 2 x 255 / 3 = 170; the key is compared with the
                // unscaled sample.
                const auto grey = static_cast<uint8_t>(sample * 255 / largest);
                PutPixel(target, grey, grey, grey, keyAlpha(sample, sample, sample));
            } else {
                if (sample >= paletteEntries)
                    return PngError::SmallPaletteIndexMissing;
                std::memcpy(target, &palette[sample * 4], 4);
            }
        }
        return PngError::Success;
    }

    // One loop per colour type, so the per-pixel work has no branches on
    // the image's format.
    const std::size_t step = bitDepth / 8; // bytes per sample
    switch (colourType) {
    case 0:
        for (std::size_t i = 0; i < pixels; ++i, target += 4, source += step) {
            // Colour takes the high byte of a 16-bit sample; the key test uses the whole sample.
            const unsigned grey = step == 2 ? ReadBigEndian16(source) : source[0];
            PutPixel(target, source[0], source[0], source[0], keyAlpha(grey, grey, grey));
        }
        break;
    case 2:
        for (std::size_t i = 0; i < pixels; ++i, target += 4, source += 3 * step) {
            if (step == 2)
                PutPixel(target, source[0], source[2], source[4],
                         keyAlpha(ReadBigEndian16(source), ReadBigEndian16(source + 2), ReadBigEndian16(source + 4)));
            else
                PutPixel(target, source[0], source[1], source[2], keyAlpha(source[0], source[1], source[2]));
        }
        break;
    case 3:
        for (std::size_t i = 0; i < pixels; ++i, target += 4, ++source) {
            // Palette images reach this loop only at depth 8, one index byte per pixel.
            if (source[0] >= paletteEntries)
                return PngError::PaletteIndexMissing;
            std::memcpy(target, &palette[source[0] * 4u], 4);
        }
        break;
    case 4:
        for (std::size_t i = 0; i < pixels; ++i, target += 4, source += 2 * step)
            PutPixel(target, source[0], source[0], source[0], source[step]);
        break;
    default:
        // Only type 6 at 16 bits reaches here, since DecodeImage hands 8-bit RGBA over directly;
        // each sample's high byte is taken.
        for (std::size_t i = 0; i < pixels; ++i, target += 4, source += 4 * step)
            PutPixel(target, source[0], source[step], source[2 * step], source[3 * step]);
        break;
    }
    return PngError::Success;
}
