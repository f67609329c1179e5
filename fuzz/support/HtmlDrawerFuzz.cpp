// Feeds arbitrary markup to the HTML drawer on the recording surface:
// the measuring pass, a drawing pass into the measured rectangle, hover and
// click on the hot areas, animation ticks and a second drawing. The first
// byte picks the maximum width; the rest is the tip text in UTF-8. Images
// and strings of a few ids are registered so their tags draw.

#include "support/draw/RecordingSurface.h"
#include "support/html/HtmlDrawer.h"
#include "support/text/Utf8Codec.h"

#include <string_view>

namespace {

const HtmlResourceRegistry& Registry()
{
    static const HtmlResourceRegistry registry = [] {
        HtmlResourceRegistry r;
        PixelImage bitmap(16, 16, 0xFF336699);
        bitmap.Set(3, 3, 0x00FF00FF);
        r.RegisterBitmap(1, bitmap);
        r.RegisterIcon(2, IconImage::FromPicture(bitmap));
        r.RegisterBitmap(3, PixelImage(64, 16, 0x00123456));
        r.RegisterString(4, u"resource text\nwith a tip\nand more");
        return r;
    }();
    return registry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int maxWidth = data[0] < 128 ? 0 : (data[0] - 128) * 3;
    const std::u16string text =
        support::FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    HtmlEnvironment environment;
    environment.openAddress = [](const std::u16string&) {};
    CPPHtmlDrawer drawer(environment);
    drawer.SetResourceRegistry(&Registry());
    drawer.SetMaxWidth(maxWidth);
    RecordingSurface surface(160, 120);
    DrawSize measured;
    drawer.PrepareOutput(surface, &text, measured);
    drawer.SetMode(CPPHtmlDrawer::kModeDrawing);
    DrawSize drawn;
    drawer.DrawHtml(drawn, {2, 2, 2 + measured.cx, 2 + measured.cy});
    for (const HtmlHotArea& area : std::vector<HtmlHotArea>(drawer.HotAreas())) {
        const DrawPoint point{area.rect.left, area.rect.top};
        drawer.OnSetCursor(point);
        drawer.ExecuteLink(point, 0);
    }
    drawer.AdvanceAnimations();
    drawer.DrawHtml(drawn, {0, 0, measured.cx, measured.cy});
    return 0;
}
