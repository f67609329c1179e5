// Decoding PNG files with CPngDecoder next to libpng: the completion-list
// icons and a 4000 x 4000 photo-like picture (smooth shading with grain),
// plain and Adam7-interlaced. The pictures are encoded once with libpng;
// both decoders produce 8-bit RGBA. Prints each time and the ratio
// (ours / libpng's).

#include "support/png/PngDecoder.h"
#include "support/png/PngImageFile.h"

#include "BenchTiming.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// libpng's write callback: png_get_io_ptr returns the Bytes given to png_set_write_fn, and each
// chunk of the encoded stream is appended to it.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// An RGB picture with gradients, soft shapes and per-pixel grain, so that
// it compresses roughly like a photograph.
Bytes PhotoLikeRgb(int width, int height)
{
    Bytes pixels(static_cast<std::size_t>(width) * height * 3);
    // The fixed seed makes the picture, and so the encoded files and timings, the same from run to
    // run; the grain has a standard deviation of 3 levels.
    std::mt19937 random(7);
    std::normal_distribution<double> grain(0.0, 3.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            const double wave = std::sin(u * 9.0 + std::cos(v * 7.0)) * 0.5 + 0.5;
            // At the top-left pixel (u = v = 0), wave is sin(1) * 0.5 + 0.5, about 0.92, so the
            // three channels start near 30, 37 and 175 before grain is added.
            const double base[3] = {200 * u * wave + 30, 160 * v + 40 * wave, 120 * (1 - u) * (1 - v) + 60 * wave};
            for (int c = 0; c < 3; ++c) {
                const double value = base[c] + grain(random);
                // Pixels are stored row by row at three bytes each; clamping to 0..255 keeps grain
                // near either end from wrapping around.
                pixels[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
            }
        }
    return pixels;
}

Bytes EncodeWithLibpng(const Bytes& rgb, int width, int height, bool interlaced)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the structs are then freed and the error becomes
    // an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not encode the picture");
    }
    png_set_write_fn(png, &out, AppendToBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row pointers point into rgb, so no pixel data is copied; a 4000-pixel row spans 12000
    // bytes.
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * width * 3);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes DecodeWithLibpng(const Bytes& file)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    // The simplified API needs the struct zeroed and its version set before reading starts.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw std::runtime_error("libpng could not read the file");
    // Asking for RGBA makes libpng add an opaque alpha to the RGB picture, giving the same layout
    // as CPngDecoder; PNG_IMAGE_SIZE is then width * height * 4 bytes, 64000000 for 4000 x 4000,
    // and row stride 0 means tightly packed rows.
    image.format = PNG_FORMAT_RGBA;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        throw std::runtime_error("libpng could not decode the file");
    return pixels;
}

Bytes DecodeWithOurs(const Bytes& file)
{
    CPngDecoder decoder;
    Bytes pixels;
    decoder.Decode(pixels, file.data(), file.size());
    if (decoder.error != 0)
        throw std::runtime_error("CPngDecoder failed with error " + std::to_string(decoder.error));
    return pixels;
}

void Compare(const char* label, const std::vector<Bytes>& files, int runs)
{
    // Every file must decode to identical bytes with both decoders before anything is timed; a
    // mismatch throws and ends the program.
    for (const Bytes& file : files)
        if (DecodeWithOurs(file) != DecodeWithLibpng(file))
            throw std::runtime_error(std::string("the decoders disagree on ") + label);
    // One timed run decodes every file in the list, so the icons' figure covers all seven
    // together.
    const double ours = bench::BestOf(runs, [&] {
        for (const Bytes& file : files)
            DecodeWithOurs(file);
    });
    const double theirs = bench::BestOf(runs, [&] {
        for (const Bytes& file : files)
            DecodeWithLibpng(file);
    });
    std::printf("  %-34s CPngDecoder %8.2f ms   libpng %8.2f ms   ratio %.2f\n", label, ours * 1e3, theirs * 1e3,
                ours / theirs);
}

} // namespace

int main(int argc, char** argv)
{
    // The icon folder comes from the first argument, or else from the compile-time
    // LUMIVARET_COMPLETION_IMAGES_ROOT.
    const std::filesystem::path programFolder = argc > 1 ? argv[1] : LUMIVARET_COMPLETION_IMAGES_ROOT;
    std::vector<Bytes> icons;
    // Each number is turned into a path by PngResourcePath and the file is read whole into memory,
    // so file access stays out of the timed loops.
    for (int resource : {356, 355, 352, 353, 354, 351, 526}) {
        std::ifstream file(PngResourcePath(programFolder, resource), std::ios::binary);
        icons.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::printf("PNG decoding, best of several runs\n");
    Compare("7 completion icons (18x18 RGBA)", icons, 200);

    constexpr int kSide = 4000;
    const Bytes rgb = PhotoLikeRgb(kSide, kSide);
    const Bytes plain = EncodeWithLibpng(rgb, kSide, kSide, false);
    const Bytes interlaced = EncodeWithLibpng(rgb, kSide, kSide, true);
    std::printf("  (photo-like 4000x4000 RGB: %.1f MB plain, %.1f MB interlaced)\n", plain.size() / 1e6,
                interlaced.size() / 1e6);
    Compare("4000x4000 photo-like, plain", {plain}, 3);
    Compare("4000x4000 photo-like, Adam7", {interlaced}, 3);
    return 0;
}
