#pragma once

// The fixed configuration of a web view's editing component per kind: the
// component's own lexer ("css", "cpp" or "hypertext"), the six keyword
// sets it is given, its lexer properties, and the style table (colours and
// weights) applied after the set-up. All of it is constant data, built
// once and never changed; nothing here fails.

#include "editors/web/WebKind.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The lexer's name for the editing component.
std::string_view WebLexerName(WebKind kind);

// Keyword sets 0 to 5 as the component takes them: words separated by
// blanks. A set the kind does not use is the empty string.
const std::array<std::string, 6>& WebKeywordSets(WebKind kind);

// The lexer properties, in the order they are set.
std::vector<std::pair<std::string_view, std::string_view>> WebLexerProperties(WebKind kind);

// The style entries of the kind ("N=fore:#RRGGBB[,bold][,back:#RRGGBB]"),
// in the order they are applied: the five every kind shares, then the kind's own.
std::vector<std::u16string_view> WebStyleTable(WebKind kind);
