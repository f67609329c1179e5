/*
 * Implements the DES entry points. The block calls build a DesBlockCipher for each call. The file
 * calls check the paths through openFilePair and write through a DesReplacingFile, so only
 * commit() changes the destination. Data moves in 64 KiB chunks that are enciphered in place 8
 * bytes at a time. Enciphering appends a 4-byte trailer that records the source size mod 8.
 * Deciphering reads that trailer first with a positioned read, which leaves the stream at offset 0
 * for the block pass.
 */
#include "support/crypto/Des.h"

#include "support/crypto/DesCipher.h"
#include "support/crypto/DesFileIo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using support::DesBlockCipher;
using support::DesReplacingFile;
using support::DesSourceFile;

constexpr std::size_t kBlockSize = 8;
// Blocks are read and written in chunks of this many bytes (a multiple of 8).
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr uint8_t kTrailerMark1 = 0xA3;
constexpr uint8_t kTrailerMark2 = 0xA4;
constexpr std::size_t kTrailerSize = 4;

// The key of a file operation: a zero-terminated byte string. Bytes past
// the 16th make no difference, so the length is only taken that far.
DesBlockCipher fileCipher(const char* key)
{
    // strnlen caps the length at 16: a 3-byte key gives single DES and a 20-byte key is cut to 16
    // and gives triple DES.
    return DesBlockCipher(reinterpret_cast<const uint8_t*>(key), static_cast<int32_t>(strnlen(key, 16)));
}

// The source opened and checked against the destination, both paths made
// file-system paths. Nothing when any of that fails.
struct FilePair {
    DesSourceFile source;
    std::string destinationPath;
    uint64_t sourceSize = 0;
};

bool openFilePair(std::u16string_view source, std::u16string_view destination, FilePair& pair)
{
    const auto sourcePath = support::desFilePath(source);
    const auto destinationPath = support::desFilePath(destination);
    // Equal spellings are rejected here; isSameFileAs then catches different spellings or links to
    // one file, because writing over the source while it is read would destroy it.
    if (!sourcePath || !destinationPath || *sourcePath == *destinationPath)
        return false;
    if (!pair.source.open(*sourcePath) || pair.source.isSameFileAs(*destinationPath))
        return false;
    const auto size = pair.source.size();
    // This tests whether a size was obtained, not whether it is zero. An empty regular file passes
    // and enciphers to the trailer alone.
    if (!size)
        return false;
    pair.sourceSize = *size;
    pair.destinationPath = *destinationPath;
    return true;
}

} // namespace

bool DES::EncryptBlock(const unsigned char* key, const unsigned char* input, int32_t keyLength,
                       unsigned char* output)
{
    if (!key || !input || !output)
        return false;
    // A temporary schedule is built on every call, so nothing survives between calls.
    DesBlockCipher(key, keyLength).encryptBlock(input, output);
    return true;
}

bool DES::DecryptBlock(const unsigned char* key, const unsigned char* input, int32_t keyLength,
                       unsigned char* output)
{
    if (!key || !input || !output)
        return false;
    DesBlockCipher(key, keyLength).decryptBlock(input, output);
    return true;
}

bool DES::EncryptFile(const char16_t* source, const char* key, const char16_t* destination)
{
    if (!source || !destination)
        return false;
    return EncryptFile(std::u16string_view(source), key, std::u16string_view(destination));
}

bool DES::EncryptFile(std::u16string_view source, const char* key, std::u16string_view destination)
{
    FilePair files;
    if (!key || !openFilePair(source, destination, files))
        return false;
    DesReplacingFile output;
    if (!output.create(files.destinationPath))
        return false;
    const DesBlockCipher cipher = fileCipher(key);
    std::vector<uint8_t> chunk(kChunkSize);
    // Every chunk but the last is a full 64 KiB, a multiple of 8, so only the last one can need
    // padding.
    for (uint64_t remaining = files.sourceSize; remaining > 0;) {
        const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(remaining, kChunkSize));
        if (!files.source.readExactly(chunk.data(), count))
            return false;
        // Only the file's last chunk can end inside a block: zero-fill it.
        const std::size_t padded = (count + kBlockSize - 1) / kBlockSize * kBlockSize;
        std::fill(chunk.begin() + static_cast<std::ptrdiff_t>(count),
                  chunk.begin() + static_cast<std::ptrdiff_t>(padded), uint8_t{0});
        for (std::size_t offset = 0; offset < padded; offset += kBlockSize)
            cipher.encryptBlock(&chunk[offset], &chunk[offset]);
        if (!output.write(chunk.data(), padded))
            return false;
        remaining -= count;
    }
    // A 13-byte source gives remainder 5 and trailer byte '5'. A 16-byte source gives '0'.
    const auto remainder = static_cast<uint8_t>(files.sourceSize % kBlockSize);
    const std::array<uint8_t, kTrailerSize> trailer = {kTrailerMark1, kTrailerMark2,
                                                       static_cast<uint8_t>('0' + remainder), 0};
    // The && skips commit when the trailer write fails. The destructor of output then removes the
    // temporary file and leaves the destination as it was.
    return output.write(trailer.data(), trailer.size()) && output.commit();
}

bool DES::DecryptFile(const char16_t* source, const char* key, const char16_t* destination)
{
    if (!source || !destination)
        return false;
    return DecryptFile(std::u16string_view(source), key, std::u16string_view(destination));
}

bool DES::DecryptFile(std::u16string_view source, const char* key, std::u16string_view destination)
{
    FilePair files;
    if (!key || !openFilePair(source, destination, files))
        return false;
    // Only sizes of the form 8n + 4 pass. A size of 4 leaves no blocks, which is the result of an
    // empty source.
    if (files.sourceSize < kTrailerSize || (files.sourceSize - kTrailerSize) % kBlockSize != 0)
        return false;
    const uint64_t blockBytes = files.sourceSize - kTrailerSize;
    std::array<uint8_t, kTrailerSize> trailer{};
    // readExactlyAt does not move the read position, so the loop below still starts at offset 0.
    if (!files.source.readExactlyAt(trailer.data(), trailer.size(), blockBytes))
        return false;
    if (trailer[0] != kTrailerMark1 || trailer[1] != kTrailerMark2 || trailer[2] < '0' || trailer[2] > '7' ||
        trailer[3] != 0)
        return false;
    const unsigned remainder = trailer[2] - '0';
    // A nonzero remainder needs at least one block to hold those bytes.
    if (remainder != 0 && blockBytes == 0)
        return false;
    // The last block holds only `remainder` bytes of the source.
    const uint64_t plainSize = remainder == 0 ? blockBytes : blockBytes - kBlockSize + remainder;

    DesReplacingFile output;
    if (!output.create(files.destinationPath))
        return false;
    const DesBlockCipher cipher = fileCipher(key);
    std::vector<uint8_t> chunk(kChunkSize);
    uint64_t written = 0;
    for (uint64_t remaining = blockBytes; remaining > 0;) {
        const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(remaining, kChunkSize));
        if (!files.source.readExactly(chunk.data(), count))
            return false;
        for (std::size_t offset = 0; offset < count; offset += kBlockSize)
            cipher.decryptBlock(&chunk[offset], &chunk[offset]);
        // Earlier chunks are kept whole. Only the final chunk is cut, dropping the zero fill of
        // its last block: with count 16 and plainSize 13 it keeps 13.
        const std::size_t kept = static_cast<std::size_t>(std::min<uint64_t>(count, plainSize - written));
        if (!output.write(chunk.data(), kept))
            return false;
        written += kept;
        remaining -= count;
    }
    return output.commit();
}
