#pragma once

// Reads a PNG file from disk and decodes it with CPngDecoder into 8-bit
// RGBA rows. Any failure (a missing or unreadable file, a file above
// kLargestPngFile bytes, a decoding error) gives an empty 0 x 0 image;
// nothing is reported beyond the error number kept in the result.

#include <cstdint>
#include <filesystem>
#include <vector>

struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width x height x 4 bytes: R, G, B, A
    uint32_t error = 0;          // PngError number; 0 after a good decoding
    bool empty() const { return pixels.empty(); }
};

inline constexpr std::uintmax_t kLargestPngFile = 64u * 1024 * 1024;

PngImage LoadPngImageFile(const std::filesystem::path& path);

// Where the program's PNG image of a resource id lies: the folder
// "images/completion" beside the program holds the completion-list images
// as "ID.png".
std::filesystem::path PngResourcePath(const std::filesystem::path& programFolder, int resourceId);
// The decoded image of a resource id, empty when it is missing or bad.
PngImage LoadPngResource(const std::filesystem::path& programFolder, int resourceId);
PngImage DecodePngImage(const uint8_t* bytes, std::size_t size);
