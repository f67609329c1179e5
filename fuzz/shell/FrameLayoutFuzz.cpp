// Feeds arbitrary text to the readers of the saved frame layout (a file the
// user may edit): a placement it accepts has a usable size and reads back
// as it was written.

#include "shell/core/FrameLayout.h"
#include "support/text/Utf8Codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = support::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const std::optional<FramePlacement> placement = DecodePlacement(text)) {
        if (placement->width < 200 || placement->height < 150 || DecodePlacement(EncodePlacement(*placement)) != placement)
            std::abort();
    }
    (void)PerspectiveNamesPanes(text, {u"documents", u"ribbon"});
    return 0;
}
