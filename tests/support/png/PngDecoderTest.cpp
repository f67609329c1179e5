/*
 * Checks the PNG decoder end to end: fixture files are decoded and compared byte for byte with raw
 * RGBA files beside them, and hand-built images probe transparency keys, palettes, filters and the
 * inflate stage. Malformed files come from PngBuilder, StoredZlib and GreyPixelWithStream, and raw
 * deflate bits from BitWriter, where Bits is used for plain header fields and extra bits and Code
 * for Huffman codes. Each malformed case names the PngError number it must give. Every decode goes
 * through Decode, which builds a new decoder each time and copies out its error, size and pixels.
 * Memory tests run in a child process under an address-space limit, and the last tests cover
 * loading from files and from completion-image resource numbers.
 */
#include "support/png/PngDecoder.h"
#include "support/png/PngError.h"
#include "support/png/PngImageFile.h"

#include "png/PngTestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using namespace pngtest;

namespace {

const std::filesystem::path kFixtures = LUMIVARET_PNG_FIXTURES;

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing file throws rather than returning empty bytes, which would compare equal to a
    // failed decode's empty pixels.
    if (!file)
        throw std::runtime_error("missing fixture " + path.string());
    // The default-constructed iterator written as {} is end of stream, so the range covers every
    // byte of the file.
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Snapshot of one decode: the decoder's error, width and height after the call, and the RGBA bytes
// it wrote, four per pixel.
struct Decoded {
    uint32_t error;
    uint32_t width;
    uint32_t height;
    Bytes pixels;
};

Decoded Decode(const Bytes& png)
{
    // A fresh decoder per call keeps error, width and height from carrying over between the cases
    // of a loop.
    CPngDecoder decoder;
    Decoded result;
    decoder.Decode(result.pixels, png.data(), png.size());
    result.error = decoder.error;
    result.width = decoder.width;
    result.height = decoder.height;
    return result;
}

// Fixed-code literal/length symbols of RFC 1951, section 3.2.6.
void FixedSymbol(BitWriter& bits, unsigned symbol)
{
    // Examples: 'A' (65) is 0x30 + 65 = 0x71 in 8 bits, 200 is 0x190 + 56 = 0x1C8 in 9 bits,
    // end-of-block 256 is 0 in 7 bits, and 285, length 258, is 0xC0 + 5 = 0xC5 in 8 bits.
    if (symbol < 144)
        bits.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        bits.Code(symbol - 256, 7);
    else
        bits.Code(0xC0 + symbol - 280, 8);
}

// A dynamic block header whose code-length code has the lengths
// 0:2, 8:2, 18:2, 16:3, 17:3 (codes 00, 01, 10, 110, 111), 257 literal and
// 1 distance length to follow.
BitWriter DynamicHeader()
{
    BitWriter bits;
    bits.Bits(1, 1).Bits(2, 2);         // final block, dynamic codes
    // Each count is stored minus its base: HLIT is 257 plus 0, HDIST 1 plus 0, HCLEN 4 plus 1, so
    // five code-length code lengths follow.
    bits.Bits(0, 5).Bits(0, 5).Bits(1, 4); // HLIT 257, HDIST 1, HCLEN 5
    // Code-length code lengths are sent in deflate's fixed order, whose first five symbols are 16,
    // 17, 18, 0 and 8, giving them 3, 3, 2, 2 and 2 bits; the header ends after 3 + 14 + 15 = 32
    // bits.
    bits.Bits(3, 3).Bits(3, 3).Bits(2, 3).Bits(2, 3).Bits(2, 3); // 16, 17, 18, 0, 8
    return bits;
}
// These helpers each emit one code-length symbol with the codes of DynamicHeader: 8 is 01, 18
// repeats zero 11 to 138 times in 7 extra bits, 17 repeats zero 3 to 10 times in 3 bits, and 16
// repeats the previous length 3 to 6 times in 2 bits; callers keep count within these ranges.
void LengthEight(BitWriter& bits) { bits.Code(0b01, 2); }
void ZerosLong(BitWriter& bits, unsigned count) { bits.Code(0b10, 2).Bits(count - 11, 7); }
void ZerosShort(BitWriter& bits, unsigned count) { bits.Code(0b111, 3).Bits(count - 3, 3); }
void RepeatPrevious(BitWriter& bits, unsigned count) { bits.Code(0b110, 3).Bits(count - 3, 2); }

} // namespace

TEST(PngDecoderFixtures, EachFixtureDecodesToItsPixels)
{
    // Counting lets the final check catch an empty or wrong directory, which would otherwise pass
    // with no iterations at all.
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
        if (entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        // replace_extension works on a copy of the path, so entry itself is left unchanged.
        const Bytes expected = ReadFile(std::filesystem::path(entry.path()).replace_extension(".rgba"));
        const Decoded decoded = Decode(ReadFile(entry.path()));
        ASSERT_EQ(decoded.error, PngError::Success);
        // Widening to size_t before multiplying keeps a large width times height from wrapping in
        // 32 bits.
        EXPECT_EQ(std::size_t{decoded.width} * decoded.height * 4, expected.size());
        EXPECT_EQ(decoded.pixels, expected);
        ++checked;
    }
    // The directory must yield at least 29 decoded fixtures.
    EXPECT_GE(checked, 29u);
}

TEST(PngDecoderFixtures, CompletionImageKindIsRgba18x18DespiteAncillaryChunksAndBadCrcs)
{
    // Only the size is checked here, 18 x 18 x 4 = 1296 bytes; the pixel values are covered by the
    // loop over all fixtures.
    const Decoded decoded = Decode(ReadFile(kFixtures / "rgba8-18x18-ancillary.png"));
    ASSERT_EQ(decoded.error, PngError::Success);
    EXPECT_EQ(decoded.width, 18u);
    EXPECT_EQ(decoded.height, 18u);
    EXPECT_EQ(decoded.pixels.size(), 1296u);
}

TEST(PngDecoderFixtures, InterlacedAndFilteredVariantsMatchTheirPlainForms)
{
    // Each pair must decode to identical pixels: Adam7 against non-interlaced, filtered rows
    // against filter None, and stored or fixed-code deflate against dynamic codes. Only pixels are
    // compared.
    const std::pair<const char*, const char*> pairs[] = {
        {"adam7-rgba8-1x1", "plain-rgba8-1x1"},
        {"adam7-rgba8-2x2", "plain-rgba8-2x2"},
        {"adam7-rgba8-9x9", "plain-rgba8-9x9"},
        {"grey1-up-paeth", "grey1-none"},
        {"rgb8-filters-stored", "rgb8-filters-dynamic"},
        {"rgb8-filters-fixed", "rgb8-filters-dynamic"},
    };
    for (const auto& [variant, plain] : pairs) {
        SCOPED_TRACE(variant);
        const Decoded a = Decode(ReadFile(kFixtures / (std::string(variant) + ".png")));
        const Decoded b = Decode(ReadFile(kFixtures / (std::string(plain) + ".png")));
        ASSERT_EQ(a.error, 0u);
        ASSERT_EQ(b.error, 0u);
        EXPECT_EQ(a.pixels, b.pixels);
    }
}

TEST(PngDecoderKeys, GreyKeysCompareTheRawSample)
{
    // Key 0x0080 on 8-bit grey: exactly the samples 128 become transparent.
    const Decoded grey8 = Decode(ReadFile(kFixtures / "grey8-key128.png"));
    ASSERT_EQ(grey8.error, 0u);
    // Each pixel is four bytes, so i steps over the red bytes and i + 3 is alpha; the streamed i
    // names the failing byte offset.
    for (std::size_t i = 0; i < grey8.pixels.size(); i += 4)
        EXPECT_EQ(grey8.pixels[i + 3], grey8.pixels[i] == 128 ? 0 : 255) << i;
    // 2-bit key 1: sample 1 is grey 85 and transparent.
    const Decoded grey2 = Decode(ReadFile(kFixtures / "grey2-key1.png"));
    ASSERT_EQ(grey2.error, 0u);
    // A 2-bit sample scales by 255 / 3, so sample 1 becomes 85; bytes 4 and 7 are the second
    // pixel's grey and alpha, byte 3 the first pixel's alpha.
    EXPECT_EQ(grey2.pixels[4], 85);
    EXPECT_EQ(grey2.pixels[7], 0);
    EXPECT_EQ(grey2.pixels[3], 255);
    // 16-bit: 0x1234 is the key, 0x12FF shares its high byte but stays opaque.
    const Decoded grey16 = Decode(ReadFile(kFixtures / "grey16-key.png"));
    ASSERT_EQ(grey16.error, 0u);
    // 16-bit samples keep only their high byte in the output, so both pixels show 0x12 and only
    // alpha tells them apart, showing that the key compares all 16 bits.
    EXPECT_EQ(grey16.pixels[0], 0x12);
    EXPECT_EQ(grey16.pixels[3], 0);
    EXPECT_EQ(grey16.pixels[4], 0x12);
    EXPECT_EQ(grey16.pixels[7], 255);
}

TEST(PngDecoderKeys, PaletteAlphaCoversOnlyTheListedEntries)
{
    const Decoded decoded = Decode(ReadFile(kFixtures / "palette8-alpha.png"));
    ASSERT_EQ(decoded.error, 0u);
    const Bytes firstRow(decoded.pixels.begin(), decoded.pixels.begin() + 12);
    // Three pixels of the first row: the first two entries take their tRNS alphas 10 and 20, and
    // the third, past the end of tRNS, gets 255.
    EXPECT_EQ(firstRow, (Bytes{255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 255}));
}

TEST(PngDecoderKeys, SixteenBitRgbKeepsHighBytes)
{
    const Decoded decoded = Decode(ReadFile(kFixtures / "rgb16-key.png"));
    ASSERT_EQ(decoded.error, 0u);
    // The first pixel matches the key and is transparent; the second has the same high bytes but
    // stays opaque, so here too the key compares full 16-bit samples.
    EXPECT_EQ(Bytes(decoded.pixels.begin(), decoded.pixels.begin() + 12),
              (Bytes{0x11, 0x22, 0x33, 0, 0x11, 0x22, 0x33, 255, 0xAB, 0x00, 0xFF, 255}));
}

namespace {

// 2 x 1 pixels of 8-bit grey, filter None.
Bytes GoodGreyPng()
{
    PngBuilder png;
    // The raw data is one scanline: filter byte 0 and samples 10 and 20. The file is 8 signature
    // bytes, then the 25-byte IHDR chunk at offsets 8 to 32, which the offsets below rely on.
    png.Header(2, 1, 8, 0).Chunk("IDAT", StoredZlib({0, 10, 20})).End();
    return png.bytes();
}

struct ErrorCase {
    const char* name;
    Bytes png;
    uint32_t error;
};

std::vector<ErrorCase> HeaderAndChunkCases()
{
    std::vector<ErrorCase> cases;
    const Bytes good = GoodGreyPng();
    cases.push_back({"empty", {}, PngError::NoInput});
    // 28 bytes stop inside IHDR's data.
    cases.push_back({"28 bytes", Bytes(good.begin(), good.begin() + 28), PngError::InputTooShort});
    Bytes badSignature = good;
    // Byte 1 lies inside the 8-byte signature.
    badSignature[1] = 'Q';
    cases.push_back({"signature", badSignature, PngError::BadSignature});
    Bytes notHeader = good;
    // Byte 12 is the first letter of the first chunk's type, after the signature and the 4-byte
    // length.
    notHeader[12] = 'X';
    cases.push_back({"first chunk not IHDR", notHeader, PngError::FirstChunkNotHeader});
    // 33 bytes end exactly after IHDR, so the next chunk would start past the end; dropping the
    // last 12 bytes, the empty IEND chunk, gives the same error.
    cases.push_back({"cut after IHDR", Bytes(good.begin(), good.begin() + 33), PngError::ChunkStartPastEnd});
    cases.push_back({"no IEND", Bytes(good.begin(), good.end() - 12), PngError::ChunkStartPastEnd});
    const auto header = [](uint32_t w, uint32_t h, uint8_t depth, uint8_t colour, uint8_t compression = 0,
                           uint8_t filter = 0, uint8_t interlace = 0) {
        PngBuilder png;
        png.Header(w, h, depth, colour, compression, filter, interlace).Chunk("IDAT", StoredZlib({0, 0})).End();
        return png.bytes();
    };
    cases.push_back({"colour type 5", header(1, 1, 8, 5), PngError::BadColourType});
    cases.push_back({"compression 1", header(1, 1, 8, 0, 1), PngError::BadCompressionMethod});
    cases.push_back({"filter method 1", header(1, 1, 8, 0, 0, 1), PngError::BadFilterMethod});
    cases.push_back({"interlace 2", header(1, 1, 8, 0, 0, 0, 2), PngError::BadInterlaceMethod});
    cases.push_back({"grey depth 3", header(1, 1, 3, 0), PngError::BadBitDepth});
    cases.push_back({"palette depth 16", header(1, 1, 16, 3), PngError::BadBitDepth});
    cases.push_back({"rgb depth 4", header(1, 1, 4, 2), PngError::BadBitDepth});
    cases.push_back({"width 0", header(0, 1, 8, 0), PngError::EmptyImage});
    cases.push_back({"height 0", header(1, 0, 8, 0), PngError::EmptyImage});
    // 65536 x 16384 pixels x 4 bytes is exactly 2^32 bytes.
    cases.push_back({"4 GiB of RGBA", header(65536, 16384, 8, 6), PngError::ImageSizeTooLarge});
    // At 8 bytes per 16-bit RGBA pixel these sizes overflow any 32-bit product, so the size check
    // must see past a wrapped value.
    cases.push_back({"32-bit sizes wrap", header(0xFFFFFFFF, 0xFFFFFFFF, 16, 6), PngError::ImageSizeTooLarge});

    Bytes pastEnd = good;
    // Offsets 33 to 36 hold the IDAT length, big-endian; setting byte 36, its lowest, to 200
    // claims more data than the file has.
    pastEnd[33 + 3] = 200; // IDAT length far beyond the file
    cases.push_back({"chunk data past end", pastEnd, PngError::ChunkDataPastEnd});
    Bytes hugeLength = good;
    // Setting the top bit makes the length at least 2^31, above PNG's limit for chunk lengths.
    hugeLength[33] = 0x80;
    cases.push_back({"chunk length above 2^31-1", hugeLength, PngError::ChunkLengthTooLarge});

    const auto withChunks = [](uint8_t colour, uint8_t depth, std::vector<std::pair<std::string, Bytes>> chunks,
                               Bytes raw = {0, 0}) {
        PngBuilder png;
        png.Header(1, 1, depth, colour);
        for (const auto& [type, data] : chunks)
            png.Chunk(type, data);
        png.Chunk("IDAT", StoredZlib(raw)).End();
        return png.bytes();
    };
    // An upper-case first letter marks a chunk as critical in PNG, so an unknown one must stop
    // decoding, unlike the lower-case chunk read past in PngDecoderChunks.
    cases.push_back({"unknown critical chunk", withChunks(0, 8, {{"ABCD", {1}}}), PngError::UnknownCriticalChunk});
    // 257 three-byte entries exceed the 256 a palette may hold.
    cases.push_back({"PLTE of 257 entries", withChunks(3, 8, {{"PLTE", Bytes(257 * 3, 1)}}), PngError::PaletteTooLarge});
    // A tRNS before any PLTE meets a palette of zero entries, so even one alpha byte is too long;
    // the next case has two alphas for one entry.
    cases.push_back({"tRNS before PLTE", withChunks(3, 8, {{"tRNS", {1}}, {"PLTE", {1, 2, 3}}}),
                     PngError::PaletteAlphaTooLong});
    cases.push_back({"tRNS longer than PLTE", withChunks(3, 8, {{"PLTE", {1, 2, 3}}, {"tRNS", {1, 2}}}),
                     PngError::PaletteAlphaTooLong});
    // Grey keys take 2 bytes and RGB keys 6; the RGB case passes four raw bytes, filter plus three
    // samples, so only the key length is wrong.
    cases.push_back({"grey tRNS of 3 bytes", withChunks(0, 8, {{"tRNS", {0, 1, 2}}}), PngError::GreyKeyLength});
    cases.push_back({"RGB tRNS of 2 bytes", withChunks(2, 8, {{"tRNS", {0, 1}}}, {0, 0, 0, 0}), PngError::RgbKeyLength});
    // Colour type 6 already carries alpha, so any tRNS is refused.
    cases.push_back({"tRNS with alpha", withChunks(6, 8, {{"tRNS", {0, 1}}}), PngError::TransparencyWithAlpha});
    // Nine bytes make the entries 0 to 2, so index 3 is missing; at 2 bits, 0xC0 puts 3 in the
    // first pixel's top bits, reported under its own number.
    cases.push_back({"8-bit index past palette", withChunks(3, 8, {{"PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}, {0, 3}),
                     PngError::PaletteIndexMissing});
    cases.push_back({"2-bit index past palette", withChunks(3, 2, {{"PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}, {0, 0xC0}),
                     PngError::SmallPaletteIndexMissing});
    // Filter types run from 0 to 4.
    cases.push_back({"filter type 5", withChunks(0, 8, {}, {5, 0}), PngError::BadFilterType});
    // One RGB pixel needs a filter byte and three samples, four bytes, but only three are given.
    cases.push_back({"scanlines too short", withChunks(2, 8, {}, {0, 1, 2}), PngError::ScanlinesTooShort});
    // Without an IDAT the zlib stream is empty, which counts as too short.
    PngBuilder noData;
    noData.Header(1, 1, 8, 0).End();
    cases.push_back({"no IDAT", noData.bytes(), PngError::ZlibDataTooShort});
    return cases;
}

std::vector<ErrorCase> ZlibAndDeflateCases()
{
    std::vector<ErrorCase> cases;
    // Each stream here becomes the IDAT of a 1 x 1 grey PNG, so every fault lies in the zlib or
    // deflate layer.
    cases.push_back({"IDAT of one byte", GreyPixelWithStream({0x78}), PngError::ZlibDataTooShort});
    // The two header bytes read big-endian must be a multiple of 31: 0x789C is 30876 = 31 x 996,
    // so 0x789D fails by one.
    cases.push_back({"78 9D", GreyPixelWithStream({0x78, 0x9D, 0x03, 0x00}), PngError::ZlibCheckValue});
    // The next three headers pass that check (0x7918 = 31 x 1000, 0x881C = 31 x 1124, 0x7820 = 31
    // x 992), so only method 9, window field 8 or the preset-dictionary bit 0x20 is at fault.
    cases.push_back({"79 18 (method 9)", GreyPixelWithStream({0x79, 0x18, 0x03, 0x00}), PngError::ZlibMethodOrWindow});
    cases.push_back({"88 1C (window 8)", GreyPixelWithStream({0x88, 0x1C, 0x03, 0x00}), PngError::ZlibMethodOrWindow});
    cases.push_back({"78 20 (dictionary)", GreyPixelWithStream({0x78, 0x20, 0x03, 0x00}), PngError::ZlibPresetDictionary});
    // The zlib header is fine but no block bits follow.
    cases.push_back({"no block", GreyPixelWithStream({0x78, 0x9C}), PngError::BlockHeaderPastEnd});
    // Bits are taken from the least significant end: 0x07 gives final bit 1 and block type 3,
    // which deflate does not define.
    cases.push_back({"block type 3", GreyPixelWithStream({0x78, 0x9C, 0x07}), PngError::InvalidBlockType});
    // 0x01 is a final stored block; LEN and NLEN need four bytes after the byte boundary and only
    // two come.
    cases.push_back({"stored without LEN", GreyPixelWithStream({0x78, 0x9C, 0x01, 0x02, 0x00}), PngError::BlockHeaderPastEnd});
    // NLEN must be the ones' complement of LEN; for LEN 2 that is 0xFFFD, not 0xFEFD.
    cases.push_back({"stored NLEN wrong", GreyPixelWithStream({0x78, 0x9C, 0x01, 0x02, 0x00, 0xFD, 0xFE, 0, 0}),
                     PngError::StoredLengthMismatch});
    // LEN 3 with the right NLEN 0xFFFC, but only two data bytes follow.
    cases.push_back({"stored bytes missing", GreyPixelWithStream({0x78, 0x9C, 0x01, 0x03, 0x00, 0xFC, 0xFF, 0, 0}),
                     PngError::StoredBytesPastEnd});
    // Fixed block whose first code is cut by the end of the data.
    cases.push_back({"ends inside a code", GreyPixelWithStream({0x78, 0x9C, 0x03}), PngError::DataEndsInsideCode});
    {
        BitWriter bits;
        bits.Bits(1, 1).Bits(1, 2);
        FixedSymbol(bits, 'A');
        FixedSymbol(bits, 257);
        // 257 is length 3; the distance symbol 30 is written in 5 bits, while fixed distance codes
        // define only 0 to 29.
        bits.Code(30, 5);
        cases.push_back({"distance symbol 30", GreyPixelWithStream(bits.Zlib()), PngError::InvalidDistanceSymbol});
    }
    {
        BitWriter bits;
        bits.Bits(1, 1).Bits(1, 2);
        FixedSymbol(bits, 257);
        // Distance symbol 0 means distance 1, yet nothing has been output, so the copy would start
        // before the stream.
        bits.Code(0, 5);
        FixedSymbol(bits, 256);
        cases.push_back({"distance before the start", GreyPixelWithStream(bits.Zlib()), PngError::DistanceBeforeStart});
    }
    {
        // 3 + 9 + 7 + 5 bits: the distance symbol ends exactly at the end.
        BitWriter bits;
        bits.Bits(1, 1).Bits(1, 2);
        FixedSymbol(bits, 200);
        FixedSymbol(bits, 257);
        bits.Code(0, 5);
        EXPECT_EQ(bits.BitCount(), 24u);
        cases.push_back({"nothing after the distance", GreyPixelWithStream(bits.Zlib()), PngError::LengthOrDistancePastEnd});
    }
    {
        BitWriter bits;
        bits.Bits(1, 1).Bits(1, 2);
        FixedSymbol(bits, 200);
        FixedSymbol(bits, 284); // needs 5 extra bits; after 3 + 9 + 8 bits only 4 are left
        EXPECT_EQ(bits.BitCount(), 20u);
        cases.push_back({"length extra bits missing", GreyPixelWithStream(bits.Zlib()), PngError::LengthOrDistancePastEnd});
    }
    // 0x05 is a final block with dynamic codes and no header bits after it.
    cases.push_back({"dynamic header at the end", GreyPixelWithStream({0x78, 0x9C, 0x05}), PngError::DynamicHeaderAtEnd});
    {
        // Three code-length codes of length 1 cannot all exist.
        BitWriter bits;
        // HCLEN 0 means four code-length code lengths, for 16, 17, 18 and 0.
        bits.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4);
        // Lengths 1, 0, 1, 1 ask for three one-bit codes where only two exist.
        bits.Bits(1, 3).Bits(0, 3).Bits(1, 3).Bits(1, 3);
        cases.push_back({"over-subscribed code", GreyPixelWithStream(bits.Zlib()), PngError::OverSubscribedCode});
    }
    {
        // A single code-length code ("0" for length 0): the bit 1 leads nowhere.
        BitWriter bits;
        bits.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4);
        // Lengths 0, 0, 0, 1 leave symbol 0 alone with a one-bit code; the error comes only when
        // the unused branch is read.
        bits.Bits(0, 3).Bits(0, 3).Bits(0, 3).Bits(1, 3);
        bits.Code(1, 1);
        cases.push_back({"unused branch", GreyPixelWithStream(bits.Zlib()), PngError::UnusedCodeTreeBranch});
    }
    {
        BitWriter bits = DynamicHeader();
        // Symbol 16 as the very first length has no earlier length to copy.
        RepeatPrevious(bits, 3);
        cases.push_back({"repeat with nothing before", GreyPixelWithStream(bits.Zlib()), PngError::RepeatWithoutPrevious});
    }
    {
        BitWriter bits = DynamicHeader();
        // 138 + 118 zeros and one length 8 fill 257 of the 258 literal and distance lengths, so
        // repeating three times overruns by two.
        ZerosLong(bits, 138);
        ZerosLong(bits, 118);
        LengthEight(bits);
        RepeatPrevious(bits, 3);
        cases.push_back({"16 past the lengths", GreyPixelWithStream(bits.Zlib()), PngError::RepeatPreviousPastEnd});
    }
    {
        BitWriter bits = DynamicHeader();
        // 256 zeros plus three more make 259 of 258.
        ZerosLong(bits, 138);
        ZerosLong(bits, 118);
        ZerosShort(bits, 3);
        cases.push_back({"17 past the lengths", GreyPixelWithStream(bits.Zlib()), PngError::RepeatZeroShortPastEnd});
    }
    {
        BitWriter bits = DynamicHeader();
        // 138 + 121 = 259 lengths, one past 258.
        ZerosLong(bits, 138);
        ZerosLong(bits, 121);
        cases.push_back({"18 past the lengths", GreyPixelWithStream(bits.Zlib()), PngError::RepeatZeroLongPastEnd});
    }
    {
        // 32 header bits, then the code of 18 with its 7 extra bits cut off.
        BitWriter bits = DynamicHeader();
        EXPECT_EQ(bits.BitCount(), 32u);
        // Only the 2-bit code of 18 follows; its 7 extra bits are missing.
        bits.Code(0b10, 2);
        cases.push_back({"repeat extra bits missing", GreyPixelWithStream(bits.Zlib()), PngError::RepeatExtraBitsPastEnd});
    }
    {
        BitWriter bits = DynamicHeader();
        // 257 zeros and a distance length of 8 fill all 258 lengths exactly, but symbol 256, end
        // of block, got length 0 and so has no code.
        ZerosLong(bits, 138);
        ZerosLong(bits, 119);
        LengthEight(bits);
        cases.push_back({"no end-of-block code", GreyPixelWithStream(bits.Zlib()), PngError::EndOfBlockWithoutCode});
    }
    return cases;
}

} // namespace

TEST(PngDecoderErrors, HeaderAndChunkFaultsGiveTheirNumbersAndAnEmptyImage)
{
    // Every header or chunk fault must also leave width, height and pixels empty, not partly
    // filled.
    for (const ErrorCase& c : HeaderAndChunkCases()) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = Decode(c.png);
        EXPECT_EQ(decoded.error, c.error);
        EXPECT_EQ(decoded.width, 0u);
        EXPECT_EQ(decoded.height, 0u);
        EXPECT_TRUE(decoded.pixels.empty());
    }
}

TEST(PngDecoderErrors, ZlibAndDeflateFaultsGiveTheirNumbers)
{
    // Width and height are not checked here; only the error number and empty pixels.
    for (const ErrorCase& c : ZlibAndDeflateCases()) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = Decode(c.png);
        EXPECT_EQ(decoded.error, c.error);
        EXPECT_TRUE(decoded.pixels.empty());
    }
}

TEST(PngDecoderErrors, NullPointerIsNoInput)
{
    CPngDecoder decoder;
    Bytes out;
    // A null pointer with a nonzero length must report NoInput.
    decoder.Decode(out, nullptr, 100);
    EXPECT_EQ(decoder.error, PngError::NoInput);
}

TEST(PngDecoderChunks, PaletteOfPartialEntryAndLowerCaseChunksAreReadOn)
{
    PngBuilder png;
    // The seven-byte PLTE gives two whole entries and the stray byte is dropped; the lower-case
    // first letter of zzZz marks an ancillary chunk that is skipped. The indices 1 then 0 give 6 5
    // 4 then 9 8 7.
    png.Header(2, 1, 8, 3)
        .Chunk("PLTE", {9, 8, 7, 6, 5, 4, 99}) // two entries and a stray byte
        .Chunk("zzZz", {1, 2, 3})
        .Chunk("IDAT", StoredZlib({0, 1, 0}))
        .End();
    // bytes() gives the builder's own buffer here, so the three bytes are appended after IEND in
    // place.
    png.bytes().insert(png.bytes().end(), {1, 2, 3}); // bytes after IEND are ignored
    const Decoded decoded = Decode(png.bytes());
    ASSERT_EQ(decoded.error, 0u);
    EXPECT_EQ(decoded.pixels, (Bytes{6, 5, 4, 255, 9, 8, 7, 255}));
}

TEST(PngDecoderChunks, LaterPaletteReplacesEarlierOne)
{
    PngBuilder png;
    // The second PLTE, a single entry, replaces the first, so index 0 reads 7 7 7.
    png.Header(1, 1, 8, 3).Chunk("PLTE", {1, 1, 1, 2, 2, 2}).Chunk("PLTE", {7, 7, 7}).Chunk("IDAT", StoredZlib({0, 0})).End();
    const Decoded decoded = Decode(png.bytes());
    ASSERT_EQ(decoded.error, 0u);
    EXPECT_EQ(decoded.pixels, (Bytes{7, 7, 7, 255}));
}

TEST(PngDecoderDeflate, OverlappingCopyRepeatsTheLastBytes)
{
    // The filter byte 0, the literals 5 and 6, then length 6 at distance 2:
    // one row of the 8 grey pixels 5 6 5 6 5 6 5 6.
    BitWriter bits;
    bits.Bits(1, 1).Bits(1, 2);
    FixedSymbol(bits, 0);
    FixedSymbol(bits, 5);
    FixedSymbol(bits, 6);
    // Symbols 257 to 260 are lengths 3 to 6, and distance code 1 is distance 2, so the copy reads
    // bytes it is writing: 5 6 becomes 5 6 5 6 5 6 5 6.
    FixedSymbol(bits, 260); // length 6
    bits.Code(1, 5);        // distance 2
    FixedSymbol(bits, 256);
    PngBuilder png;
    // An 8 x 1 grey scanline is a filter byte and 8 samples, 9 bytes, matching the stream's 1 + 2
    // + 6.
    png.Header(8, 1, 8, 0).Chunk("IDAT", bits.Zlib()).End();
    const Decoded decoded = Decode(png.bytes());
    ASSERT_EQ(decoded.error, 0u);
    Bytes expected;
    for (uint8_t grey : {5, 6, 5, 6, 5, 6, 5, 6})
        expected.insert(expected.end(), {grey, grey, grey, 255});
    EXPECT_EQ(decoded.pixels, expected);
}

// What the stream holds after the image's last scanline is not read: a
// block that would be invalid there, or more bytes of a block, change
// nothing, as data after IEND changes nothing.
TEST(PngDecoderDeflate, TheStreamAfterTheLastScanlineIsNotRead)
{
    BitWriter invalidAfter;
    invalidAfter.Bits(0, 1).Bits(1, 2); // not final, fixed codes
    FixedSymbol(invalidAfter, 0);       // filter type 0
    FixedSymbol(invalidAfter, 7);       // the pixel
    FixedSymbol(invalidAfter, 256);
    // The first block already fills the single scanline, filter 0 and pixel 7, so this type-3
    // header would be an error only if read.
    invalidAfter.Bits(1, 1).Bits(3, 2); // a block of the invalid type 3

    BitWriter copyPastTheEnd;
    copyPastTheEnd.Bits(1, 1).Bits(1, 2);
    FixedSymbol(copyPastTheEnd, 0);
    // The image needs 2 bytes; the copy repeats the zero filter byte, which becomes the black
    // pixel and 257 more zeros.
    FixedSymbol(copyPastTheEnd, 285); // the pixel and 257 bytes more: length 258 at distance 1
    copyPastTheEnd.Code(0, 5);
    FixedSymbol(copyPastTheEnd, 256);

    struct Case {
        const char* name;
        Bytes stream;
        Bytes pixel;
    };
    const std::vector<Case> cases = {
        {"an invalid block after the image", invalidAfter.Zlib(), {7, 7, 7, 255}},
        {"a copy running past the image", copyPastTheEnd.Zlib(), {0, 0, 0, 255}},
        {"a stored block longer than the image", StoredZlib(Bytes(70000, 0)), {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = Decode(GreyPixelWithStream(c.stream));
        ASSERT_EQ(decoded.error, PngError::Success);
        EXPECT_EQ(decoded.pixels, c.pixel);
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC signals sanitizers with these macros and Clang through __has_feature; either sets the flag
// that skips the memory tests.
#define LUMIVARET_PNG_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LUMIVARET_PNG_SANITIZED 1
#endif
#endif

namespace {

// Limits this process's address space to what it maps now plus headroom,
// as a small machine or a user's ulimit does.
void LimitAddressSpace(std::size_t headroom)
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    // The first field of statm is the total mapped size in pages; if the file cannot be read,
    // pages stays 0 and the limit is only the headroom.
    statm >> pages;
    const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + headroom;
    // Soft and hard limits are both set, so the process cannot raise them again; callers therefore
    // run only in a child process.
    const rlimit bound{limit, limit};
    ::setrlimit(RLIMIT_AS, &bound);
}

// A 1 x 1 grey PNG whose IDAT holds the filter byte and the black pixel,
// then copies of 258 bytes at distance 1 that add up to about `bytes`
// more: a file of a few megabytes for hundreds of megabytes of zeros.
[[maybe_unused]] Bytes PixelFollowedByCompressedZeros(std::size_t bytes)
{
    BitWriter bits;
    bits.Bits(1, 1).Bits(1, 2);
    FixedSymbol(bits, 0);
    FixedSymbol(bits, 0);
    // Each copy adds 258 bytes in 13 bits, 8 for symbol 285 and 5 for distance 0; 400 MB takes
    // about 1.63 million copies, near 2.6 MB of stream, rounded up to whole copies.
    for (std::size_t produced = 0; produced < bytes; produced += 258) {
        FixedSymbol(bits, 285);
        bits.Code(0, 5);
    }
    FixedSymbol(bits, 256);
    return GreyPixelWithStream(bits.Zlib());
}

// Decodes with 64 MB of address space to spare; whether the outcome is the
// expected one.
[[maybe_unused]] bool DecodesUnderLimit(const Bytes& png, uint32_t error, const Bytes& pixels)
{
    // 64 << 20 bytes of headroom is far below what either memory test would need if the decoder
    // held everything it could produce.
    LimitAddressSpace(std::size_t{64} << 20);
    const Decoded decoded = Decode(png);
    return decoded.error == error && decoded.pixels == pixels;
}

} // namespace

// The decodings run in a child process under an address-space limit, which
// the sanitizers' shadow memory does not fit in.
TEST(PngDecoderMemory, ALongStreamAfterATinyImageCostsNoMoreThanTheImage)
{
#ifdef LUMIVARET_PNG_SANITIZED
    GTEST_SKIP() << "address-space limits do not work under a sanitizer";
#else
    // 400 << 20 bytes of zeros fit in under 3 MB of PNG, checked next.
    const Bytes png = PixelFollowedByCompressedZeros(std::size_t{400} << 20);
    ASSERT_LT(png.size(), std::size_t{3} << 20);
    // std::_Exit ends the child at once with 0 or 1, skipping destructors and atexit handlers;
    // EXPECT_EXIT requires code 0 and no particular output.
    EXPECT_EXIT(std::_Exit(DecodesUnderLimit(png, PngError::Success, Bytes{0, 0, 0, 255}) ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
#endif
}

TEST(PngDecoderMemory, AnImageThatCannotBeAllocatedIsADecodeError)
{
#ifdef LUMIVARET_PNG_SANITIZED
    GTEST_SKIP() << "address-space limits do not work under a sanitizer";
#else
    // 12000 x 12000 grey pixels need 144 MB of scanlines, which 1 MB of
    // IDAT could hold: the decoder makes room for them at once.
    PngBuilder png;
    // 12000 rows of a filter byte and 12000 samples are 144,012,000 bytes, over twice the 64 MB
    // headroom, so the allocation must fail into OutOfMemory with no pixels.
    png.Header(12000, 12000, 8, 0).Chunk("IDAT", StoredZlib(Bytes(std::size_t{1} << 20, 0))).End();
    EXPECT_EXIT(std::_Exit(DecodesUnderLimit(png.bytes(), PngError::OutOfMemory, Bytes()) ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
#endif
}

TEST(PngImageFile, LoadsAFileAndGivesAnEmptyImageForMissingOrBadOnes)
{
    const PngImage good = LoadPngImageFile(kFixtures / "rgba8-18x18-ancillary.png");
    EXPECT_EQ(good.width, 18u);
    EXPECT_EQ(good.pixels, ReadFile(kFixtures / "rgba8-18x18-ancillary.rgba"));

    const PngImage missing = LoadPngImageFile(kFixtures / "no-such-file.png");
    // A missing file gives an empty image with width 0.
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(missing.width, 0u);

    // The .rgba file holds raw pixels, so its first bytes fail the signature check and the error
    // is kept in the image.
    const PngImage notPng = LoadPngImageFile(kFixtures / "rgba8-18x18-ancillary.rgba");
    EXPECT_TRUE(notPng.empty());
    EXPECT_EQ(notPng.error, PngError::BadSignature);
}

TEST(PngImageFile, TheProgramsCompletionImagesDecodeTo18x18Rgba)
{
    // The completion images live four directories above the fixtures, under support.
    const std::filesystem::path imagesRoot = std::filesystem::path(LUMIVARET_PNG_FIXTURES) / "../../../../support";
    for (int resource : {356, 355, 352, 353, 354, 351, 526}) {
        SCOPED_TRACE(resource);
        // PngResourcePath joins images/completion and the resource number with .png under the
        // given root.
        EXPECT_EQ(PngResourcePath("/opt/lmv", resource), std::filesystem::path("/opt/lmv/images/completion") /
                                                             (std::to_string(resource) + ".png"));
        const PngImage image = LoadPngResource(imagesRoot, resource);
        ASSERT_EQ(image.error, PngError::Success);
        EXPECT_EQ(image.width, 18u);
        EXPECT_EQ(image.height, 18u);
        EXPECT_EQ(image.pixels.size(), 18u * 18u * 4u);
    }
    // Resource 1 has no file there, so the loaded image is empty.
    EXPECT_TRUE(LoadPngResource(imagesRoot, 1).empty());
}
