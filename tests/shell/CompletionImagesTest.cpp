// The completion-list images decoded at start: all seven from the images
// shipped beside the program, a missing one leaving its slot empty, and a
// filled slot kept.

#include "shell/core/CompletionImages.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(CompletionImagesTest, TheShippedImagesFillAllSevenSlotsWith18x18Pixels)
{
    AppGlobals globals;
    LoadCompletionImages(globals, supporttest::U16(fs::path(LUMIVARET_PROGRAM_FOLDER)));
    for (const RgbaImage& image : globals.PngImages) {
        EXPECT_EQ(image.width, 18);
        EXPECT_EQ(image.height, 18);
        EXPECT_EQ(image.pixels.size(), 18u * 18u * 4u);
    }
}

TEST(CompletionImagesTest, AMissingImageLeavesItsSlotEmptyAndAFilledSlotIsKept)
{
    supporttest::TemporaryFolder program;
    fs::create_directories(program.path() / "images" / "completion");
    const fs::path shipped = fs::path(LUMIVARET_PROGRAM_FOLDER) / "images" / "completion";
    fs::copy_file(shipped / "352.png", program.path() / "images" / "completion" / "352.png");
    supporttest::WriteBytes(program.path() / "images" / "completion" / "351.png", "not a png");

    AppGlobals globals;
    globals.PngImages[0] = RgbaImage{1, 1, {1, 2, 3, 4}}; // 356, already decoded
    LoadCompletionImages(globals, supporttest::U16(program.path()));
    EXPECT_EQ(globals.PngImages[0].pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(globals.PngImages[1].empty());  // 355 is missing
    EXPECT_EQ(globals.PngImages[2].width, 18);  // 352
    EXPECT_TRUE(globals.PngImages[5].empty());  // 351 is not a PNG
}
