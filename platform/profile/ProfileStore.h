#pragma once

// Profile ("INI") files read and written the way the Windows profile
// functions do it (see ProfileDocument), safe to call from any thread:
// one process-wide mutex serialises every read and read-modify-write, and a
// changed file is written to a temporary file beside it and renamed over
// it, so a reader never sees a half-written file and a failed write leaves
// the old one intact. Files are read anew on every call, so a second
// program sharing the file sees the latest written state.

#include "platform/profile/ProfileDocument.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class ProfileStore {
public:
    // The key's value (trimmed, one pair of quotes removed); nullopt when
    // the file, the section or the key is missing.
    static std::optional<std::u16string> Read(const std::filesystem::path& file, std::u16string_view section,
                                              std::u16string_view key);
    static bool HasSection(const std::filesystem::path& file, std::u16string_view section);
    static std::vector<std::u16string> Keys(const std::filesystem::path& file, std::u16string_view section);

    // Writes "key=value" into the section. A missing file is created in
    // newFileEncoding; an existing one keeps its encoding. False when the
    // text cannot be written as one line (errno EINVAL), the file cannot
    // be read or replaced or is read-only for this user (errno as the
    // system gave it: EACCES, EPERM for an immutable file, EROFS, ...), or
    // its bytes did not all decode in its encoding (EILSEQ, see
    // ProfileDocument::CanRewrite): such a file is left as it is.
    static bool Write(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                      std::u16string_view value, ProfileEncoding newFileEncoding = ProfileEncoding::Utf16LE);
    // Removes the key; true when the file no longer holds it, a missing
    // file included. False for a file that is there but cannot be read, or
    // that holds the key but cannot be rewritten; it is left as it is.
    static bool RemoveKey(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key);
    // Writes several keys of the section in one rewrite of the file, so a
    // kill leaves all of them or none; with replaceSection the section's
    // other keys go in the same rewrite (the section is created even for no
    // entries). False when an entry could not be written as one line (the
    // others are written) or the file cannot be replaced, errno saying why
    // as for Write.
    static bool WriteKeys(const std::filesystem::path& file, std::u16string_view section,
                          const std::vector<std::pair<std::u16string, std::u16string>>& entries, bool replaceSection,
                          ProfileEncoding newFileEncoding = ProfileEncoding::Utf16LE);
    // Adds an empty section when it is missing (creating the file).
    static bool EnsureSection(const std::filesystem::path& file, std::u16string_view section,
                              ProfileEncoding newFileEncoding = ProfileEncoding::Utf16LE);

    // Writes bytes to a temporary file in the target's folder and renames it
    // over the target. False, target untouched, on any failure.
    static bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);
};

} // namespace platform
