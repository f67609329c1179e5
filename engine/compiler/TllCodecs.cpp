// The codecs of the parts of a module file (.tll). Heads (the description
// and the export list) are two-key triple DES over 8-byte blocks, bodies
// (the sources) AES-256 with the module key expansion over 16-byte blocks;
// both work on the UTF-8 form of the text, cut each zero-filled last block
// at its first zero byte, and store the result as Base64.

#include <scrivcore/TString.h>

#include "compiler/Aes256.h"
#include "compiler/Base64.h"
#include "compiler/TllCodecs.h"
#include "support/crypto/Des.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The keys are part of the module file format: every build of this system
// must read the modules that any other build wrote, so they never change
// and are not a setting.
constexpr char kHeadKey[] = "Vq7#mZ2p!Lr9xK4";  // 15 characters: triple DES, keys 1-8 and 9-15 + zero
constexpr char kBodyKey[] = "hT8$wN3e@Jc6Yu1S"; // 16 characters, zero-extended to the 32-byte AES key
constexpr int32_t kHeadKeyLength = sizeof kHeadKey - 1;
constexpr std::size_t kBodyKeyLength = sizeof kBodyKey - 1;
static_assert(kHeadKeyLength == 15 && kBodyKeyLength == 16);

constexpr std::size_t kHeadBlock = 8;
constexpr std::size_t kBodyBlock = scriv::Aes256::kBlockBytes;

const unsigned char* bytesOf(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

unsigned char* bytesOf(char* text)
{
    return reinterpret_cast<unsigned char*>(text);
}

// Zero-pads the bytes to whole blocks; within each block everything after
// its first zero byte becomes zero. UTF-8 holds no zero byte unless the
// text holds U+0000, so this normally changes only the padding.
std::string zeroFilledBlocks(std::string bytes, std::size_t blockSize)
{
    bytes.resize((bytes.size() + blockSize - 1) / blockSize * blockSize, '\0');
    for (std::size_t block = 0; block < bytes.size(); block += blockSize) {
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(block);
        const auto end = begin + static_cast<std::ptrdiff_t>(blockSize);
        std::fill(std::find(begin, end, '\0'), end, '\0');
    }
    return bytes;
}

std::u16string widened(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

std::u16string tllcodec::headEncode(std::u16string_view text)
{
    if (text.empty())
        return {};
    std::string blocks = zeroFilledBlocks(TString::toUtf8(text), kHeadBlock);
    for (std::size_t offset = 0; offset < blocks.size(); offset += kHeadBlock) {
        unsigned char* block = bytesOf(blocks.data() + offset);
        DES::EncryptBlock(bytesOf(kHeadKey), block, kHeadKeyLength, block);
    }
    return widened(scriv::base64Encode(blocks));
}

std::u16string tllcodec::headDecode(std::u16string_view text)
{
    if (text.empty())
        return {};
    // Base64 is ASCII: any other unit becomes bytes outside the alphabet.
    std::optional<std::string> decoded = scriv::base64Decode(TString::toUtf8(text));
    if (!decoded)
        return {};
    // A last group shorter than a block is deciphered with zeros after it.
    decoded->resize((decoded->size() + kHeadBlock - 1) / kHeadBlock * kHeadBlock, '\0');
    std::string plain;
    plain.reserve(decoded->size());
    std::array<unsigned char, kHeadBlock> block{};
    for (std::size_t offset = 0; offset < decoded->size(); offset += kHeadBlock) {
        DES::DecryptBlock(bytesOf(kHeadKey), bytesOf(decoded->data() + offset), kHeadKeyLength,
                          block.data());
        const auto end = std::find(block.begin(), block.end(), 0);
        plain.append(block.begin(), end); // the zero padding is dropped
    }
    return TString::fromUtf8(plain);
}

std::u16string tllcodec::bodyEncode(std::u16string_view text)
{
    if (text.empty())
        return {};
    std::array<uint8_t, scriv::Aes256::kKeyBytes> key{};
    std::copy_n(kBodyKey, kBodyKeyLength, key.begin());
    const scriv::Aes256 cipher(key.data(), scriv::Aes256::KeyExpansion::ModuleVariant);
    std::string blocks = zeroFilledBlocks(TString::toUtf8(text), kBodyBlock);
    for (std::size_t offset = 0; offset < blocks.size(); offset += kBodyBlock) {
        uint8_t* block = reinterpret_cast<uint8_t*>(blocks.data() + offset);
        cipher.encryptBlock(block, block);
    }
    return widened(scriv::base64Encode(blocks));
}
