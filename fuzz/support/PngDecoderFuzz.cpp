// Feeds arbitrary bytes to the PNG decoder. Whatever the input, decoding
// ends with either an error number and an empty image, or a width x height
// RGBA image of exactly width x height x 4 bytes.

#include "support/png/PngDecoder.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPngDecoder decoder;
    std::vector<uint8_t> pixels;
    decoder.Decode(pixels, data, size);
    const bool consistent = decoder.error != 0
                                ? pixels.empty() && decoder.width == 0 && decoder.height == 0
                                : pixels.size() == std::size_t{decoder.width} * decoder.height * 4;
    if (!consistent)
        std::abort();
    return 0;
}
