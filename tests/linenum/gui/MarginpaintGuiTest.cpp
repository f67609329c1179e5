// Marginpaint on real GTK text views on an Xvfb display: which controls it
// takes, what a second call changes, and a picture of the screen in which
// every gutter number must look exactly like the text of its line (the
// lines hold their own numbers, drawn in the same font).

#include "linenum/Marginpaint.h"

#include "shell/gui/GuiTestMain.h"

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;

// A bare application object: wxEntryStart then sets up GTK and the display.
class MarginpaintTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(MarginpaintTestApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

constexpr std::uint32_t kNavy = 0x800000; // RGB(0, 0, 128) in 0x00BBGGRR
constexpr std::uint32_t kLightGrey = 0xF0F0F0;
constexpr int kTextPartWidth = 80;

GtkTextView* TextViewOf(wxTextCtrl* control)
{
    GtkWidget* handle = control->GetHandle();
    return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(handle)));
}

unsigned StoredValue(gpointer object, const char* name)
{
    return GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(object), name));
}

// Draw handlers on the view, counted by finding and blocking them one by
// one, then unblocking them again.
unsigned DrawHandlers(GtkTextView* view)
{
    const guint draw = g_signal_lookup("draw", GTK_TYPE_WIDGET);
    const auto mask = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED);
    std::vector<gulong> found;
    while (const gulong handler = g_signal_handler_find(view, mask, draw, 0, nullptr, nullptr, nullptr)) {
        g_signal_handler_block(view, handler);
        found.push_back(handler);
    }
    for (const gulong handler : found)
        g_signal_handler_unblock(view, handler);
    return static_cast<unsigned>(found.size());
}

struct Box {
    int left, top, right, bottom; // right and bottom exclusive
};

int Luminance(const wxImage& picture, int x, int y)
{
    return (picture.GetRed(x, y) * 30 + picture.GetGreen(x, y) * 59 + picture.GetBlue(x, y) * 11) / 100;
}

struct Ink {
    int top = 0; // first inked row, from the part's top
    std::vector<std::string> rows;
    bool empty() const { return rows.empty(); }
};

// The ink of a part of the picture, cut to its bounding box, as rows of '#'
// and '.'; empty when the part is plain. Ink is what is darker than halfway
// between the part's lightest and darkest pixel, so a grey text on white
// and a navy text on grey give the same shapes.
Ink InkIn(const wxImage& picture, Box box)
{
    int lightest = 0, darkest = 255;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            lightest = std::max(lightest, Luminance(picture, x, y));
            darkest = std::min(darkest, Luminance(picture, x, y));
        }
    }
    if (lightest - darkest < 40)
        return {};
    const int threshold = (lightest + darkest) / 2;
    const auto ink = [&](int x, int y) { return Luminance(picture, x, y) < threshold; };
    int minX = box.right, minY = box.bottom, maxX = -1, maxY = -1;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (ink(x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    Ink found{minY - box.top, {}};
    for (int y = minY; y <= maxY; ++y) {
        std::string row;
        for (int x = minX; x <= maxX; ++x)
            row += ink(x, y) ? '#' : '.';
        found.rows.push_back(row);
    }
    return found;
}

class MarginpaintGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("Marginpaint"), wxPoint(0, 0), wxSize(420, 360));
        m_panel = new wxPanel(m_frame);
        m_text = new wxTextCtrl(m_panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_DONTWRAP);
        m_entry = new wxTextCtrl(m_panel, wxID_ANY, wxT("single line"));
        m_list = new wxListBox(m_panel, wxID_ANY);
        auto* layout = new wxBoxSizer(wxVERTICAL);
        layout->Add(m_text, 1, wxEXPAND);
        layout->Add(m_entry, 0, wxEXPAND);
        layout->Add(m_list, 0, wxEXPAND);
        m_panel->SetSizer(layout);
        // A scroll then ends in the same turn of the event loop instead of
        // in an animation over several frames.
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
        m_frame->Show();
        EXPECT_TRUE(RunEventsUntil([this] { return m_text->IsShownOnScreen(); }));
        EXPECT_TRUE(RunEventsUntilIdle());
        g_signal_connect_after(TextViewOf(m_text), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer draws) {
            ++*static_cast<int*>(draws);
            return FALSE;
        }), &m_draws);
    }

    void TearDown() override
    {
        g_signal_handlers_disconnect_by_data(TextViewOf(m_text), &m_draws);
        m_frame->Destroy();
        EXPECT_TRUE(RunEventsUntilIdle()); // destroyed
    }

    // Waits until the X server shows the text view as it is now: its
    // pending layout done (GTK's layout runs before the idle time), then
    // drawn once more, then every drawing request handled by the server.
    void WaitUntilShownAsItIs()
    {
        EXPECT_TRUE(RunEventsUntilIdle());
        const int before = m_draws;
        gtk_widget_queue_draw(GTK_WIDGET(TextViewOf(m_text)));
        EXPECT_TRUE(RunEventsUntil([this, before] { return m_draws > before; })) << "the text view was not drawn";
        gdk_display_sync(gdk_display_get_default());
    }

    void FillWithLineNumbers(int lines)
    {
        wxString text;
        for (int line = 1; line <= lines; ++line)
            text << line << (line < lines ? wxT("\n") : wxT(""));
        m_text->ChangeValue(text);
    }

    std::optional<wxImage> TakeScreen()
    {
        WaitUntilShownAsItIs();
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("marginpaint-" + std::to_string(::getpid()) + ".png")).string();
        const char* const argv[] = {"import", "-window", "root", file.c_str(), nullptr};
        if (wxExecute(argv, wxEXEC_SYNC) != 0)
            return std::nullopt;
        wxImage picture;
        const bool loaded = picture.LoadFile(wxString::FromUTF8(file.c_str()), wxBITMAP_TYPE_PNG);
        std::error_code error; // the picture is removed whatever happens to the copy
        if (const char* keep = std::getenv("LUMIVARET_SCREENSHOT_DIR"))
            std::filesystem::copy_file(file, std::filesystem::path(keep) / "marginpaint.png",
                                       std::filesystem::copy_options::overwrite_existing, error);
        std::filesystem::remove(file, error);
        return loaded ? std::optional<wxImage>(picture) : std::nullopt;
    }

    // Each fully visible line's band on the screen: the ink of the gutter
    // and the ink of the text. Returns how many lines were compared.
    int ExpectGutterMatchesText(const wxImage& picture, int firstExpected)
    {
        GtkTextView* view = TextViewOf(m_text);
        GdkWindow* gutter = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_LEFT);
        GdkWindow* textArea = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT);
        int gutterX = 0, gutterY = 0, textX = 0, textY = 0;
        gdk_window_get_origin(gutter, &gutterX, &gutterY);
        gdk_window_get_origin(textArea, &textX, &textY);
        const int gutterWidth = gdk_window_get_width(gutter);
        const int textWidth = gdk_window_get_width(textArea);
        const int textHeight = gdk_window_get_height(textArea);

        GdkRectangle visible;
        gtk_text_view_get_visible_rect(view, &visible);
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
        int compared = 0;
        bool firstSeen = false;
        for (int line = 0; line < gtk_text_buffer_get_line_count(buffer); ++line) {
            GtkTextIter iter;
            gtk_text_buffer_get_iter_at_line(buffer, &iter, line);
            int y = 0, height = 0;
            gtk_text_view_get_line_yrange(view, &iter, &y, &height);
            if (y < visible.y || y + height > visible.y + visible.height)
                continue;
            int windowX = 0, windowY = 0;
            gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_TEXT, 0, y, &windowX, &windowY);
            if (windowY + height > textHeight)
                continue;
            // The line's own text is a short number at its start; the
            // rest of the line stays out, where an overlay scroll bar may be.
            const Ink number =
                InkIn(picture, {gutterX, gutterY + windowY, gutterX + gutterWidth, gutterY + windowY + height});
            const Ink text = InkIn(picture, {textX, textY + windowY, textX + std::min(textWidth, kTextPartWidth),
                                             textY + windowY + height});
            EXPECT_FALSE(number.empty()) << "line " << line + 1;
            EXPECT_EQ(number.rows, text.rows) << "line " << line + 1;
            EXPECT_EQ(number.top, text.top) << "line " << line + 1;
            if (!firstSeen) {
                EXPECT_EQ(line + 1, firstExpected);
                firstSeen = true;
            }
            ++compared;
        }
        return compared;
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxTextCtrl* m_entry = nullptr;
    wxListBox* m_list = nullptr;
    int m_draws = 0; // times the text view was drawn
};

} // namespace

TEST_F(MarginpaintGuiTest, TakesMultiLineTextControlsAndLeavesEverythingElseAlone)
{
    GtkTextView* view = TextViewOf(m_text);
    EXPECT_EQ(DrawMarginpaint(m_text->GetHandle(), kNavy, kLightGrey, 40), 1);
    EXPECT_NE(StoredValue(view, kLineNumberProc), 0u);
    EXPECT_EQ(StoredValue(view, kLineNumberTextColour), kNavy);
    EXPECT_EQ(StoredValue(view, kLineNumberBackColour), kLightGrey);
    EXPECT_EQ(StoredValue(view, kLineNumberWidth), 40u);
    EXPECT_EQ(gtk_text_view_get_border_window_size(view, GTK_TEXT_WINDOW_LEFT), 40);
    EXPECT_EQ(gtk_text_view_get_top_margin(view), 5);
    EXPECT_EQ(gtk_text_view_get_left_margin(view), 5);

    // The view itself is taken as well as the scrolled window around it.
    GtkWidget* bare = gtk_text_view_new();
    g_object_ref_sink(bare);
    EXPECT_EQ(DrawMarginpaint(bare, kNavy, kLightGrey, 30), 1);
    EXPECT_EQ(StoredValue(bare, kLineNumberWidth), 30u);
    g_object_unref(bare);

    EXPECT_EQ(DrawMarginpaint(nullptr, kNavy, kLightGrey, 40), 0);
    GObject* notAWidget = G_OBJECT(gtk_text_buffer_new(nullptr));
    EXPECT_EQ(DrawMarginpaint(notAWidget, kNavy, kLightGrey, 40), 0);
    g_object_unref(notAWidget);
    for (wxWindow* other : {static_cast<wxWindow*>(m_entry), static_cast<wxWindow*>(m_list),
                            static_cast<wxWindow*>(m_panel)}) {
        EXPECT_EQ(DrawMarginpaint(other->GetHandle(), kNavy, kLightGrey, 40), 0);
        EXPECT_EQ(g_object_get_data(G_OBJECT(other->GetHandle()), kLineNumberProc), nullptr);
    }
}

TEST_F(MarginpaintGuiTest, ASecondCallChangesColoursAndWidthButAddsNoPainter)
{
    GtkTextView* view = TextViewOf(m_text);
    const unsigned handlersBefore = DrawHandlers(view);
    ASSERT_EQ(DrawMarginpaint(m_text->GetHandle(), kNavy, kLightGrey, 40), 1);
    const unsigned painter = StoredValue(view, kLineNumberProc);
    EXPECT_EQ(DrawHandlers(view), handlersBefore + 1);

    ASSERT_EQ(DrawMarginpaint(m_text->GetHandle(), 0x0000FF, 0x000000, 24), 1);
    EXPECT_EQ(DrawHandlers(view), handlersBefore + 1);
    EXPECT_EQ(StoredValue(view, kLineNumberProc), painter);
    EXPECT_EQ(StoredValue(view, kLineNumberTextColour), 0x0000FFu);
    EXPECT_EQ(StoredValue(view, kLineNumberBackColour), 0u);
    EXPECT_EQ(gtk_text_view_get_border_window_size(view, GTK_TEXT_WINDOW_LEFT), 24);

    // Width 0 leaves only the text inset; a negative width counts as 0.
    ASSERT_EQ(DrawMarginpaint(m_text->GetHandle(), kNavy, kLightGrey, 0), 1);
    EXPECT_EQ(gtk_text_view_get_border_window_size(view, GTK_TEXT_WINDOW_LEFT), 0);
    EXPECT_EQ(gtk_text_view_get_left_margin(view), 5);
    ASSERT_EQ(DrawMarginpaint(m_text->GetHandle(), kNavy, kLightGrey, -8), 1);
    EXPECT_EQ(StoredValue(view, kLineNumberWidth), 0u);
    EXPECT_EQ(gtk_text_view_get_border_window_size(view, GTK_TEXT_WINDOW_LEFT), 0);
}

TEST_F(MarginpaintGuiTest, TheGutterShowsEachVisibleLinesNumberBesideIt)
{
    FillWithLineNumbers(12);
    ASSERT_EQ(DrawMarginpaint(m_text->GetHandle(), kNavy, kLightGrey, 44), 1);
    const std::optional<wxImage> picture = TakeScreen();
    ASSERT_TRUE(picture);
    EXPECT_EQ(ExpectGutterMatchesText(*picture, 1), 12);

    // The gutter's background is the colour asked for.
    GdkWindow* gutter = gtk_text_view_get_window(TextViewOf(m_text), GTK_TEXT_WINDOW_LEFT);
    int x = 0, y = 0;
    gdk_window_get_origin(gutter, &x, &y);
    EXPECT_EQ(picture->GetRed(x + 1, y + 1), 0xF0);
    EXPECT_EQ(picture->GetBlue(x + 1, y + 1), 0xF0);
}

TEST_F(MarginpaintGuiTest, ScrollingAndTypingKeepTheNumbersBesideTheirLines)
{
    FillWithLineNumbers(80);
    ASSERT_EQ(DrawMarginpaint(m_text->GetHandle(), kNavy, kLightGrey, 44), 1);
    GtkTextView* view = TextViewOf(m_text);
    // The number of the first line shown whole.
    const auto firstFullLine = [view] {
        GdkRectangle visible;
        gtk_text_view_get_visible_rect(view, &visible);
        GtkTextIter top;
        gtk_text_view_get_line_at_y(view, &top, visible.y, nullptr);
        int topY = 0, topHeight = 0;
        gtk_text_view_get_line_yrange(view, &top, &topY, &topHeight);
        return gtk_text_iter_get_line(&top) + 1 + (topY < visible.y ? 1 : 0);
    };
    EXPECT_TRUE(RunEventsUntilIdle());
    m_text->ShowPosition(m_text->GetLastPosition());
    EXPECT_TRUE(RunEventsUntilIdle());
    m_text->AppendText(wxT("\n81"));
    // The view scrolls to the end once it has laid the text out (at once:
    // the toolkit's animations are off).
    EXPECT_TRUE(RunEventsUntil([&] { return firstFullLine() > 20; }));
    EXPECT_TRUE(RunEventsUntilIdle());

    const int firstFull = firstFullLine();
    ASSERT_GT(firstFull, 20) << "the view scrolled down";

    const std::optional<wxImage> picture = TakeScreen();
    ASSERT_TRUE(picture);
    EXPECT_GT(ExpectGutterMatchesText(*picture, firstFull), 5);
}

TEST_F(MarginpaintGuiTest, AfterAResizeTheTextStillStartsBesideTheGutter)
{
    FillWithLineNumbers(40);
    ASSERT_EQ(DrawMarginpaint(m_text->GetHandle(), kNavy, kLightGrey, 36), 1);
    GtkTextView* view = TextViewOf(m_text);
    EXPECT_TRUE(RunEventsUntilIdle());
    const int heightBefore = gdk_window_get_height(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT));
    m_frame->SetSize(wxSize(300, 520));
    EXPECT_TRUE(RunEventsUntil([view, heightBefore] {
        return gdk_window_get_height(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT)) > heightBefore;
    }));
    EXPECT_TRUE(RunEventsUntilIdle()); // the gutter follows the text area
    int gutterX = 0, gutterY = 0, textX = 0, textY = 0;
    gdk_window_get_origin(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_LEFT), &gutterX, &gutterY);
    gdk_window_get_origin(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT), &textX, &textY);
    EXPECT_EQ(textX - gutterX, 36);
    EXPECT_EQ(gtk_text_view_get_left_margin(view), 5);
    EXPECT_EQ(gdk_window_get_height(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_LEFT)),
              gdk_window_get_height(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT)));

    const std::optional<wxImage> picture = TakeScreen();
    ASSERT_TRUE(picture);
    EXPECT_GT(ExpectGutterMatchesText(*picture, 1), 15) << "the taller view shows more numbered lines";
}

TEST_F(MarginpaintGuiTest, AShortTextGetsOnlyItsOwnNumbers)
{
    FillWithLineNumbers(3);
    ASSERT_EQ(DrawMarginpaint(m_text->GetHandle(), kNavy, kLightGrey, 44), 1);
    const std::optional<wxImage> picture = TakeScreen();
    ASSERT_TRUE(picture);
    EXPECT_EQ(ExpectGutterMatchesText(*picture, 1), 3);

    // Below the third line the gutter is empty.
    GtkTextView* view = TextViewOf(m_text);
    GdkWindow* gutter = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_LEFT);
    int x = 0, y = 0;
    gdk_window_get_origin(gutter, &x, &y);
    GtkTextIter third;
    gtk_text_buffer_get_iter_at_line(gtk_text_view_get_buffer(view), &third, 2);
    int lineY = 0, lineHeight = 0;
    gtk_text_view_get_line_yrange(view, &third, &lineY, &lineHeight);
    int windowX = 0, windowY = 0;
    gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_LEFT, 0, lineY + lineHeight, &windowX, &windowY);
    EXPECT_TRUE(InkIn(*picture, {x, y + windowY, x + gdk_window_get_width(gutter), y + gdk_window_get_height(gutter)})
                    .empty());
}

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
