/*
 * Turns PNG bytes, from a file on disk or from a numbered completion-list image under the program
 * folder, into a PngImage by handing them to CPngDecoder. LoadPngResource builds the path,
 * LoadPngImageFile reads the whole file into memory, and DecodePngImage copies the decoder's error
 * into the result.
 */
#include "support/png/PngImageFile.h"

#include "support/png/PngDecoder.h"
#include "support/png/PngError.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

PngImage DecodePngImage(const uint8_t* bytes, std::size_t size)
{
    PngImage image;
    CPngDecoder decoder;
    decoder.Decode(image.pixels, bytes, size);
    image.error = decoder.error;
    // Width and height are copied only on success, so a failed decoding keeps the 0 x 0 size.
    if (decoder.error == PngError::Success) {
        image.width = decoder.width;
        image.height = decoder.height;
    }
    return image;
}

PngImage LoadPngImageFile(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A size the file system cannot report, an empty file and one above kLargestPngFile are all
    // refused before the file is opened, so the buffer below never exceeds that limit.
    if (error || size == 0 || size > kLargestPngFile) {
        PngImage missing;
        missing.error = PngError::NoInput;
        return missing;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        PngImage unreadable;
        unreadable.error = PngError::NoInput;
        return unreadable;
    }
    return DecodePngImage(bytes.data(), bytes.size());
}

std::filesystem::path PngResourcePath(const std::filesystem::path& programFolder, int resourceId)
{
    return programFolder / "images" / "completion" / (std::to_string(resourceId) + ".png");
}

PngImage LoadPngResource(const std::filesystem::path& programFolder, int resourceId)
{
    return LoadPngImageFile(PngResourcePath(programFolder, resourceId));
}
