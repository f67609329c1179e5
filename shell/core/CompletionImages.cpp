/*
 * Decodes the completion images from the program folder, matching each slot of
 * AppGlobals::PngImages to the id at the same index in kCompletionImageIds.
 */
#include "shell/core/CompletionImages.h"

#include "support/png/PngImageFile.h"
#include "support/text/PathHelpers.h"

void LoadCompletionImages(AppGlobals& globals, std::u16string_view programFolder)
{
    for (std::size_t slot = 0; slot < kCompletionImageIds.size(); ++slot) {
        RgbaImage& image = globals.PngImages[slot];
        // A slot that already holds an image is skipped, so a second call keeps what is there.
        if (!image.empty())
            continue;
        PngImage decoded = LoadPngResource(ToFileSystemPath(programFolder), kCompletionImageIds[slot]);
        if (decoded.empty())
            continue;
        image.width = static_cast<int32_t>(decoded.width);
        image.height = static_cast<int32_t>(decoded.height);
        image.pixels = std::move(decoded.pixels);
    }
}
