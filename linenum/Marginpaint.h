#pragma once

// Marginpaint: a line-number gutter for a multi-line text control.
//
// The one export, DrawMarginpaint, gives a GTK text view a gutter of the
// given width on its left with the numbers of the visible lines, drawn
// right-aligned in the text colour on the background colour, and keeps
// them right while the view scrolls, its text changes and it is resized.
//
// How it maps onto GTK: the control is a GtkTextView, or the
// GtkScrolledWindow that holds one (what a multi-line wxTextCtrl's
// GetHandle() returns). The gutter is the view's own left border window,
// painted from the view's "draw" signal, so GTK keeps it in step with
// scrolling and resizing; a change of the text queues a redraw. The text
// area gets a 5-pixel inset on every side. The settings are kept on the
// GtkTextView as object data under the names below (colours as 0x00BBGGRR,
// the width in pixels); "LineNumber_Proc" holds the id of the draw handler
// and marks the view as set up. A second call on the same view changes the
// colours and the width and never adds a second painter. Nothing is ever
// removed again.
//
// Returns 1 when the control was taken, 0 for a null pointer and for
// anything else (a single-line entry, another widget, an object that is
// not a widget), which is left unchanged. The pointer must be null or a
// live GObject. Call it on the thread that runs GTK.

#include <cstdint>

inline constexpr const char* kLineNumberProc = "LineNumber_Proc";
inline constexpr const char* kLineNumberTextColour = "LineNumber_crText";
inline constexpr const char* kLineNumberBackColour = "LineNumber_crBkrgn";
inline constexpr const char* kLineNumberWidth = "LineNumber_LineWidth";

extern "C" __attribute__((visibility("default"))) int DrawMarginpaint(void* window, std::uint32_t textColour,
                                                                       std::uint32_t backColour, int gutterWidth);
