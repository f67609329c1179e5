#pragma once

// A drawer on the recording surface with the fixed-pitch text model: every
// UTF-16 unit is 7 pixels wide, lines are 16 pixels high with ascent 13.

#include "support/draw/RecordingSurface.h"
#include "support/html/HtmlDrawer.h"

#include <string>
#include <vector>

namespace htmltest {

constexpr int kChar = RecordingSurface::kCharWidth;
constexpr int kLine = RecordingSurface::kTextHeight;

struct Drawn {
    std::u16string text;
    int x;
    int y;
    Colour colour;
};

class DrawerFixture {
public:
    explicit DrawerFixture(HtmlEnvironment environment = {}, int width = 600, int height = 400)
        : drawer(std::move(environment)), surface(width, height)
    {
    }

    // Measures, then draws at (left, top) into a rectangle of the measured
    // size (or of the given width).
    DrawSize Render(const std::u16string& text, int left = 0, int top = 0, int width = -1)
    {
        DrawSize size;
        drawer.PrepareOutput(surface, &text, size);
        measured = size;
        surface.ClearCalls();
        drawer.SetMode(CPPHtmlDrawer::kModeDrawing);
        DrawSize drawn;
        drawer.DrawHtml(drawn, {left, top, left + (width < 0 ? size.cx : width), top + size.cy});
        return size;
    }

    // The measuring pass alone.
    DrawSize Measure(const std::u16string& text)
    {
        DrawSize size;
        drawer.PrepareOutput(surface, &text, size);
        measured = size;
        return size;
    }

    std::vector<Drawn> Texts() const
    {
        std::vector<Drawn> texts;
        for (const auto& call : surface.CallsOf(RecordingSurface::CallKind::DrawText))
            texts.push_back({call.text, call.rect.left, call.rect.top, call.colour});
        return texts;
    }

    std::u16string AllText() const
    {
        std::u16string all;
        for (const Drawn& d : Texts())
            all += d.text;
        return all;
    }

    CPPHtmlDrawer drawer;
    RecordingSurface surface;
    DrawSize measured;
};

} // namespace htmltest
