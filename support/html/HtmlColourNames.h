#pragma once

// The colour names of the tooltip markup: the 140 colour keywords of CSS
// (in their "gray" spellings, with "lightgrey" in place of "lightgray", and
// "darkseagreen" as #8FBC8B), as 0x00BBGGRR values. System colour names come
// from the drawer's environment.

#include "support/draw/DrawTypes.h"

#include <string_view>
#include <utility>
#include <vector>

const std::vector<std::pair<std::u16string_view, Colour>>& HtmlNamedColours();
