#pragma once

// The completion-list images the main frame decodes at start: the PNG
// images of ids 356, 355, 352, 353, 354, 351 and 526, in this order, each
// into its own slot of AppGlobals::PngImages, only while the slot is still
// empty. A missing or bad image leaves its slot empty; nothing is reported.

#include "shell/api/AppGlobals.h"

#include <array>
#include <string_view>

inline constexpr std::array<int, kCompletionImageCount> kCompletionImageIds{356, 355, 352, 353, 354, 351, 526};

void LoadCompletionImages(AppGlobals& globals, std::u16string_view programFolder);
