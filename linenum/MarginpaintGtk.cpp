// The GTK side of Marginpaint (contract in Marginpaint.h): finding the text
// view, keeping its settings, sizing the gutter and painting it.

#include "linenum/Marginpaint.h"

#include "linenum/LineNumberGutter.h"

#include <gtk/gtk.h>

namespace {

using namespace marginpaint;

// Takes the view itself, or a scrolled window whose direct child is a text view. G_IS_OBJECT is
// tested first, so null and non-GObject handles are refused before any widget type check.
GtkTextView* textViewOf(void* window)
{
    if (!window || !G_IS_OBJECT(window))
        return nullptr;
    if (GTK_IS_TEXT_VIEW(window))
        return GTK_TEXT_VIEW(window);
    if (GTK_IS_SCROLLED_WINDOW(window)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (child && GTK_IS_TEXT_VIEW(child))
            return GTK_TEXT_VIEW(child);
    }
    return nullptr;
}

// A name that was never set reads as 0; as a colour that is black.
std::uint32_t storedValue(GtkTextView* view, const char* name)
{
    return static_cast<std::uint32_t>(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(view), name)));
}

void setSourceColour(cairo_t* cr, std::uint32_t colour)
{
    const Rgb rgb = FromColorRef(colour);
    cairo_set_source_rgb(cr, rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
}

// The line's height in buffer pixels, covering all of its wrapped display lines. VisibleRows calls
// this once per row.
int lineHeight(GtkTextView* view, int line)
{
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_line(gtk_text_view_get_buffer(view), &iter, line);
    int y = 0;
    int height = 0;
    gtk_text_view_get_line_yrange(view, &iter, &y, &height);
    return height;
}

// The first row is the line at the top of the visible area, which may be only partly shown. Its
// top is converted into the left window's coordinates, so it can be negative and the row starts
// above the gutter.
std::vector<GutterRow> rowsToPaint(GtkTextView* view, int gutterHeight)
{
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter first;
    gtk_text_view_get_line_at_y(view, &first, visible.y, nullptr);
    int firstTop = 0;
    int firstHeight = 0;
    gtk_text_view_get_line_yrange(view, &first, &firstTop, &firstHeight);
    int x = 0;
    int top = 0;
    gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_LEFT, 0, firstTop, &x, &top);
    const int lineCount = gtk_text_buffer_get_line_count(gtk_text_view_get_buffer(view));
    return VisibleRows(gtk_text_iter_get_line(&first), lineCount, gutterHeight, top,
                       [view](int line) { return lineHeight(view, line); });
}

// One Pango layout is reused for every label and released at the end. Each label's right edge sits
// at box.right, and it is centred vertically by its pixel height. Example: row top 25, row height
// 20 and text height 14 put it at y 28.
void paintLabels(GtkWidget* widget, cairo_t* cr, const std::vector<GutterRow>& rows, int width)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, nullptr);
    for (const GutterRow& row : rows) {
        const std::string label = LineLabel(row.number);
        pango_layout_set_text(layout, label.c_str(), static_cast<int>(label.size()));
        int textWidth = 0;
        int textHeight = 0;
        pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
        const LabelBox box = LabelRect(row, width);
        cairo_move_to(cr, box.right - textWidth, box.top + (box.bottom - box.top - textHeight) / 2);
        pango_cairo_show_layout(cr, layout);
    }
    g_object_unref(layout);
}

// Connected after the view's own draw handler, so it paints over the view's drawing. It acts only
// in the pass for the left border window, and it returns FALSE so the emission goes on.
gboolean paintGutter(GtkWidget* widget, cairo_t* cr, gpointer)
{
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    GdkWindow* gutter = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_LEFT);
    if (!gutter || !gtk_cairo_should_draw_window(cr, gutter))
        return FALSE;
    const int width = gdk_window_get_width(gutter);
    const int height = gdk_window_get_height(gutter);

    // Saving and restoring keeps the transform and source colour set here from reaching the rest
    // of the view's drawing.
    cairo_save(cr);
    // From here on, coordinates are relative to the gutter, so the fill starts at 0,0.
    gtk_cairo_transform_to_window(cr, widget, gutter);
    setSourceColour(cr, storedValue(view, kLineNumberBackColour));
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    setSourceColour(cr, storedValue(view, kLineNumberTextColour));
    paintLabels(widget, cr, rowsToPaint(view, height), width);
    cairo_restore(cr);
    return FALSE;
}

// Takes the view as its first argument because the buffer's "changed" signal is connected swapped.
void redrawView(GtkWidget* view)
{
    gtk_widget_queue_draw(view);
}

void installPainter(GtkTextView* view)
{
    // The stored handler id is what DrawMarginpaint tests on each later call to avoid connecting a
    // second painter.
    const gulong handler = g_signal_connect_after(view, "draw", G_CALLBACK(paintGutter), nullptr);
    g_object_set_data(G_OBJECT(view), kLineNumberProc, GSIZE_TO_POINTER(handler));
    // g_signal_connect_object disconnects when the view is destroyed, so the buffer stops
    // redrawing a view that is gone.
    g_signal_connect_object(gtk_text_view_get_buffer(view), "changed", G_CALLBACK(redrawView), view,
                            G_CONNECT_SWAPPED);
}

void applyMargin(GtkTextView* view, int width)
{
    gtk_text_view_set_border_window_size(view, GTK_TEXT_WINDOW_LEFT, width);
    // This inset is the same kTextInset that the fixed-height VisibleRows uses as its default
    // first row top.
    gtk_text_view_set_left_margin(view, kTextInset);
    gtk_text_view_set_right_margin(view, kTextInset);
    gtk_text_view_set_top_margin(view, kTextInset);
    gtk_text_view_set_bottom_margin(view, kTextInset);
}

} // namespace

extern "C" int DrawMarginpaint(void* window, std::uint32_t textColour, std::uint32_t backColour, int gutterWidth)
{
    GtkTextView* view = textViewOf(window);
    if (!view)
        return 0;
    // Setup happens once per view; later calls only update the settings and the margins below.
    if (!g_object_get_data(G_OBJECT(view), kLineNumberProc))
        installPainter(view);
    // A negative width is both stored and applied as 0.
    const int width = GutterWidth(gutterWidth);
    g_object_set_data(G_OBJECT(view), kLineNumberTextColour, GUINT_TO_POINTER(textColour));
    g_object_set_data(G_OBJECT(view), kLineNumberBackColour, GUINT_TO_POINTER(backColour));
    g_object_set_data(G_OBJECT(view), kLineNumberWidth, GINT_TO_POINTER(width));
    applyMargin(view, width);
    // The queued redraw shows new colours even when the width is unchanged.
    gtk_widget_queue_draw(GTK_WIDGET(view));
    return 1;
}
