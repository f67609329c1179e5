#pragma once

// A label's text broken into lines that each fit a width, for labels that
// show a path or Chinese text: neither holds the blanks a word wrap needs,
// so a long path would otherwise run past the window's edge and be cut.
// A line breaks after its last blank or "/" (or "\") when it has one, and
// otherwise at the last character that fits; a character wider than the
// width alone takes a line of its own. A surrogate pair is never split;
// line breaks of the text stay. The text is kept whole: the lines joined
// again are the text (the blanks a line ends with included).

#include <functional>
#include <string>
#include <string_view>

// The width the text takes when drawn (pixels, say).
using TextMeasure = std::function<int(std::u16string_view text)>;

// The text with "\n" between the lines that each fit width.
std::u16string WrapLabel(std::u16string_view text, int width, const TextMeasure& measure);
