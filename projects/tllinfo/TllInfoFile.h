#pragma once

// The module description file "<ProjectDir>/<ProjectName>.tllinfo": UTF-8
// JSON without a byte-order mark, compact, members in ascending key order,
// one line feed at the end:
//   {"fileDesc":"...","tlldesc":[{"desc":"...","name":"add(a,b)"},...]}
// "tlldesc" lists the functions in ascending order of their keys (UTF-16
// code unit order) and is left out when there are none.
//
// Writing goes to a fresh temporary file (created exclusively) beside the
// path, that is renamed over it, so a failed write leaves the old file
// whole. A file already there that cannot be read or parsed is first moved
// aside to ".tllinfo.bak" (or ".tllinfo.bak2", ... when that exists), so no
// text is ever lost. The file comes with the project and may be a planted
// symbolic link: reading takes a link (or another entry that is not a
// regular file) as no file, and writing replaces the link by a regular
// file, never writing the file it points to.
// Reading skips a leading byte-order mark; a member that is not a string
// counts as empty text. Text that is not such JSON (also JSON nested too
// deeply to read) is Unparsable; reading never throws.

#include <map>
#include <string>
#include <string_view>
#include <utility>

struct TllInfoData {
    std::u16string moduleDescription;
    // key (the prototype before its "(") -> (prototype, description text)
    std::map<std::u16string, std::pair<std::u16string, std::u16string>> functions;
};

enum class TllInfoReadStatus { Loaded, Missing, Unparsable };

struct TllInfoReadResult {
    TllInfoReadStatus status = TllInfoReadStatus::Missing;
    std::u16string text;       // the file's whole text (Loaded and Unparsable)
    bool hasModuleDescription = false;
    TllInfoData data;
};

// The file's bytes for the data.
std::string SerializeTllInfo(const TllInfoData& data);
// Parses the file's bytes (a leading byte-order mark skipped).
TllInfoReadResult ParseTllInfo(std::string_view bytes);
TllInfoReadResult ReadTllInfo(std::u16string_view path);
// Writes the data; false when the file could not be written (the old one
// is then as it was). The written text goes to writtenText.
bool WriteTllInfo(std::u16string_view path, const TllInfoData& data, std::u16string& writtenText);

std::u16string TllInfoPath(std::u16string_view projectDir, std::u16string_view projectName);
