/*
 * Computes MD5 digests incrementally. Update feeds bytes into a 64-byte buffer and passes each
 * full block to Transform, which mixes the block into the four-word state. Final appends the
 * padding and the 64-bit bit length, then formats the state as hexadecimal. The bit count in
 * m_bitCount also tells how many bytes are waiting in the buffer, so there is no separate fill
 * counter. OfBytes and GetMD5 each build a fresh object and call Update and then Final; GetMD5
 * reads the file in chunks through InputFile, which closes its descriptor when it goes out of
 * scope.
 */
#include "support/crypto/MD5Checksum.h"

#include "support/text/PathHelpers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Callers pass only shift amounts from 4 to 23, so neither shift reaches 32.
inline uint32_t rotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// Byte 0 becomes the lowest byte, whatever the host byte order: 01 02 03 04 yields 0x04030201.
inline uint32_t readLittleEndian(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

// The four step functions differ only in how b, c and d are combined bit by bit. Each adds that
// result, a message word and a step constant to a, rotates the sum, and adds b. Transform changes
// which variable plays a by passing the four in a different order.
inline void stepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    a = b + rotateLeft(a + ((b & c) | (~b & d)) + x + t, s);
}
inline void stepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    a = b + rotateLeft(a + ((b & d) | (c & ~d)) + x + t, s);
}
inline void stepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    a = b + rotateLeft(a + (b ^ c ^ d) + x + t, s);
}
inline void stepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    a = b + rotateLeft(a + (c ^ (b | ~d)) + x + t, s);
}

// Owns one file descriptor.
class InputFile {
public:
    // Only a regular file, and a pipe is never waited on.
    explicit InputFile(const char* path) : m_fd(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        struct stat status {};
        // A failed fstat is treated like a non-regular file, so valid() is true only for a regular
        // file that opened.
        if (m_fd >= 0 && (fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~InputFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

// Loads the block as 16 little-endian words and runs 64 steps in four rounds of 16. Each round has
// its own combining function, word order and shift amounts. The results are then added into the
// state, so each block's effect accumulates.
void CMD5Checksum::Transform(const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = readLittleEndian(block + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];

    stepF(a, b, c, d, x[0], 7, 0xD76AA478);
    stepF(d, a, b, c, x[1], 12, 0xE8C7B756);
    stepF(c, d, a, b, x[2], 17, 0x242070DB);
    stepF(b, c, d, a, x[3], 22, 0xC1BDCEEE);
    stepF(a, b, c, d, x[4], 7, 0xF57C0FAF);
    stepF(d, a, b, c, x[5], 12, 0x4787C62A);
    stepF(c, d, a, b, x[6], 17, 0xA8304613);
    stepF(b, c, d, a, x[7], 22, 0xFD469501);
    stepF(a, b, c, d, x[8], 7, 0x698098D8);
    stepF(d, a, b, c, x[9], 12, 0x8B44F7AF);
    stepF(c, d, a, b, x[10], 17, 0xFFFF5BB1);
    stepF(b, c, d, a, x[11], 22, 0x895CD7BE);
    stepF(a, b, c, d, x[12], 7, 0x6B901122);
    stepF(d, a, b, c, x[13], 12, 0xFD987193);
    stepF(c, d, a, b, x[14], 17, 0xA679438E);
    stepF(b, c, d, a, x[15], 22, 0x49B40821);

    stepG(a, b, c, d, x[1], 5, 0xF61E2562);
    stepG(d, a, b, c, x[6], 9, 0xC040B340);
    stepG(c, d, a, b, x[11], 14, 0x265E5A51);
    stepG(b, c, d, a, x[0], 20, 0xE9B6C7AA);
    stepG(a, b, c, d, x[5], 5, 0xD62F105D);
    stepG(d, a, b, c, x[10], 9, 0x02441453);
    stepG(c, d, a, b, x[15], 14, 0xD8A1E681);
    stepG(b, c, d, a, x[4], 20, 0xE7D3FBC8);
    stepG(a, b, c, d, x[9], 5, 0x21E1CDE6);
    stepG(d, a, b, c, x[14], 9, 0xC33707D6);
    stepG(c, d, a, b, x[3], 14, 0xF4D50D87);
    stepG(b, c, d, a, x[8], 20, 0x455A14ED);
    stepG(a, b, c, d, x[13], 5, 0xA9E3E905);
    stepG(d, a, b, c, x[2], 9, 0xFCEFA3F8);
    stepG(c, d, a, b, x[7], 14, 0x676F02D9);
    stepG(b, c, d, a, x[12], 20, 0x8D2A4C8A);

    stepH(a, b, c, d, x[5], 4, 0xFFFA3942);
    stepH(d, a, b, c, x[8], 11, 0x8771F681);
    stepH(c, d, a, b, x[11], 16, 0x6D9D6122);
    stepH(b, c, d, a, x[14], 23, 0xFDE5380C);
    stepH(a, b, c, d, x[1], 4, 0xA4BEEA44);
    stepH(d, a, b, c, x[4], 11, 0x4BDECFA9);
    stepH(c, d, a, b, x[7], 16, 0xF6BB4B60);
    stepH(b, c, d, a, x[10], 23, 0xBEBFBC70);
    stepH(a, b, c, d, x[13], 4, 0x289B7EC6);
    stepH(d, a, b, c, x[0], 11, 0xEAA127FA);
    stepH(c, d, a, b, x[3], 16, 0xD4EF3085);
    stepH(b, c, d, a, x[6], 23, 0x04881D05);
    stepH(a, b, c, d, x[9], 4, 0xD9D4D039);
    stepH(d, a, b, c, x[12], 11, 0xE6DB99E5);
    stepH(c, d, a, b, x[15], 16, 0x1FA27CF8);
    stepH(b, c, d, a, x[2], 23, 0xC4AC5665);

    stepI(a, b, c, d, x[0], 6, 0xF4292244);
    stepI(d, a, b, c, x[7], 10, 0x432AFF97);
    stepI(c, d, a, b, x[14], 15, 0xAB9423A7);
    stepI(b, c, d, a, x[5], 21, 0xFC93A039);
    stepI(a, b, c, d, x[12], 6, 0x655B59C3);
    stepI(d, a, b, c, x[3], 10, 0x8F0CCC92);
    stepI(c, d, a, b, x[10], 15, 0xFFEFF47D);
    stepI(b, c, d, a, x[1], 21, 0x85845DD1);
    stepI(a, b, c, d, x[8], 6, 0x6FA87E4F);
    stepI(d, a, b, c, x[15], 10, 0xFE2CE6E0);
    stepI(c, d, a, b, x[6], 15, 0xA3014314);
    stepI(b, c, d, a, x[13], 21, 0x4E0811A1);
    stepI(a, b, c, d, x[4], 6, 0xF7537E82);
    stepI(d, a, b, c, x[11], 10, 0xBD3AF235);
    stepI(c, d, a, b, x[2], 15, 0x2AD7D2BB);
    stepI(b, c, d, a, x[9], 21, 0xEB86D391);

    // Adding to the earlier state, rather than replacing it, chains the blocks together; all
    // arithmetic wraps modulo 2^32.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMD5Checksum::Update(const uint8_t* data, std::size_t length)
{
    // Bytes waiting in the buffer are read from the bit count before it grows: the count divided
    // by 8, modulo 64. For example, 1000 bits so far is 125 bytes, of which 61 are buffered.
    std::size_t buffered = (m_bitCount[0] >> 3) & 0x3F;
    // The count is added as 64 bits across the two words so that a carry out of the low word
    // reaches the high word.
    const uint64_t bits = (uint64_t{m_bitCount[1]} << 32 | m_bitCount[0]) + uint64_t{length} * 8;
    m_bitCount[0] = static_cast<uint32_t>(bits);
    m_bitCount[1] = static_cast<uint32_t>(bits >> 32);

    // A partly filled buffer is topped up first; if this call cannot fill it, the bytes stay
    // buffered and nothing is hashed. With 61 buffered and 10 new bytes, 3 complete the block and
    // 7 go on.
    if (buffered > 0) {
        const std::size_t take = std::min(length, 64 - buffered);
        std::memcpy(m_buffer + buffered, data, take);
        buffered += take;
        data += take;
        length -= take;
        if (buffered < 64)
            return;
        Transform(m_buffer);
    }
    // Whole blocks are hashed straight from the caller's data without copying them into the
    // buffer.
    while (length >= 64) {
        Transform(data);
        data += 64;
        length -= 64;
    }
    // The remaining 0 to 63 bytes start at offset 0, because the buffer was either empty to begin
    // with or has just been hashed.
    std::memcpy(m_buffer, data, length);
}

std::u16string CMD5Checksum::Final()
{
    // The length is captured before padding, because the Update calls below add to the bit count.
    // The low word's bytes come first, lowest byte first.
    uint8_t lengthBytes[8];
    for (int i = 0; i < 4; ++i) {
        lengthBytes[i] = static_cast<uint8_t>(m_bitCount[0] >> (8 * i));
        lengthBytes[4 + i] = static_cast<uint8_t>(m_bitCount[1] >> (8 * i));
    }
    const std::size_t buffered = (m_bitCount[0] >> 3) & 0x3F;
    // Padding brings the buffered count to 56 modulo 64, so the 8 length bytes end a block. 10
    // buffered gives 46 padding bytes (10+46+8 = 64), 60 buffered gives 60 (60+60+8 = 128), and 56
    // buffered gives a whole 64.
    const std::size_t padding = buffered < 56 ? 56 - buffered : 120 - buffered;
    // One 0x80 byte followed by zeros; padding ranges from 1 to 64 bytes, so this array always
    // covers it.
    uint8_t pad[64] = {0x80};
    Update(pad, padding);
    Update(lengthBytes, 8);

    static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    text.reserve(32);
    // Each state word is written lowest byte first, two upper-case digits per byte: 4 words x 4
    // bytes x 2 = 32 characters.
    for (const uint32_t word : m_state) {
        for (int i = 0; i < 4; ++i) {
            const uint8_t byte = static_cast<uint8_t>(word >> (8 * i));
            text.push_back(kHexDigits[byte >> 4]);
            text.push_back(kHexDigits[byte & 0x0F]);
        }
    }
    return text;
}

// An empty view is hashed like any other input and yields the digest of no bytes, not an empty
// string.
std::u16string CMD5Checksum::OfBytes(std::string_view bytes)
{
    CMD5Checksum checksum;
    checksum.Update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return checksum.Final();
}

std::u16string CMD5Checksum::GetMD5(std::u16string_view path)
{
    // Anything thrown here, such as a failed buffer allocation, becomes the empty result in the
    // catch below.
    try {
        const InputFile file(ToFileSystemPath(path).c_str());
        // Missing files, paths that cannot be opened and files that are not regular all give the
        // empty string, which no 32-digit digest equals.
        if (!file.valid())
            return {};
        CMD5Checksum checksum;
        // Streamed through a fixed buffer: memory use does not grow with
        // the file.
        std::vector<uint8_t> buffer(64 * 1024);
        for (;;) {
            // A return of 0 marks the end of the file; a short read is hashed as it is and the
            // loop reads again.
            const ssize_t got = read(file.fd(), buffer.data(), buffer.size());
            if (got == 0)
                break;
            if (got < 0) {
                // A read interrupted by a signal is retried rather than treated as a failure.
                if (errno == EINTR)
                    continue;
                return {}; // a digest of part of the file would be wrong
            }
            checksum.Update(buffer.data(), static_cast<std::size_t>(got));
        }
        return checksum.Final();
    } catch (...) {
        return {};
    }
}
