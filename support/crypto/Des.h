#pragma once

// DES: a DES-structured block cipher over 8-byte blocks and the file
// encipherment of application packages (".lmv"). The bit order and the
// file layout are a wire format that the installing platform deciphers;
// the output is not that of a standard DES library (see DesCipher.h).
//
// Keys: up to 8 bytes give single DES (a shorter key is zero-filled);
// longer keys give two-key triple DES (encipher with bytes 1-8, decipher
// with bytes 9-16 zero-filled, encipher with bytes 1-8); bytes past the
// 16th are ignored, and so is the top bit of every key byte.
//
// Enciphered file: the source in 8-byte blocks, the last one zero-filled,
// then the trailer 0xA3 0xA4 '0'+R 0x00 where R = size mod 8.
//
// No state is kept between calls, so any number of threads may use the
// class at once. The object has no data; every member is static and may
// also be called through an object.

#include <cstdint>
#include <string_view>

class DES {
public:
    virtual ~DES() = default;

    // Enciphers the 8 bytes at input into the 8 bytes at output with the
    // first keyLength bytes of key (a negative length counts as 0). False,
    // with nothing written, when key, input or output is null.
    static bool EncryptBlock(const unsigned char* key, const unsigned char* input, int32_t keyLength,
                             unsigned char* output);
    // The inverse of EncryptBlock with the same key.
    static bool DecryptBlock(const unsigned char* key, const unsigned char* input, int32_t keyLength,
                             unsigned char* output);

    // Enciphers the file source into destination. key is a zero-terminated
    // byte string; its length is the key length. The destination is written
    // beside itself and renamed into place, so on any failure (null or
    // malformed argument, unreadable source, source that is not as long as
    // its size, failed write, destination that is the source) it is left as
    // it was and the result is false.
    static bool EncryptFile(const char16_t* source, const char* key, const char16_t* destination);
    static bool EncryptFile(std::u16string_view source, const char* key, std::u16string_view destination);

    // Restores the source of an enciphered file: the blocks deciphered, the
    // trailer dropped and the last block cut to R bytes. False, with the
    // destination left as it was, when the file is not an enciphered file
    // (size not 8n + 4, bad trailer) or on the failures EncryptFile has.
    static bool DecryptFile(const char16_t* source, const char* key, const char16_t* destination);
    static bool DecryptFile(std::u16string_view source, const char* key, std::u16string_view destination);
};
