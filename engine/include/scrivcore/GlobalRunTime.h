#pragma once

#include <scrivcore/Export.h>

#include <string>

// The engine's process-wide entry points, all static.
// The build entry points, the stop flag and the engine's locks join this class later.
class SCRIVCORE_API GlobalRunTime {
public:
    // The whole source or module file at path, read as UTF-8 into engine
    // text. A leading byte-order mark is dropped, ill-formed UTF-8 becomes
    // U+FFFD and the text ends at its first U+0000. A null path, a missing
    // file or one that cannot be read gives the empty text: a build treats
    // such a source as an empty file. The path keeps its case.
    static std::u16string readUtf8TSrcFile(const char16_t* path);
};
