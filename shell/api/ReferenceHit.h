#pragma once

// One hit of a search in the script sources (find all references, the find
// dialog): the file, the found line's text as the editor holds it (UTF-8),
// its zero-based line and the hit's start and end positions (byte offsets
// in the editor). The main frame lists the hits as rows of the output
// pane's find list; each row keeps its hit, so a jump never depends on
// reading the row's text back.

#include <cstdint>
#include <string>

// (The script editor keeps its own search hits; it hands the frame these.)
struct ReferenceHit {
    std::u16string path;
    std::string lineText;
    int32_t line = 0;
    int32_t start = 0;
    int32_t end = 0;
};
