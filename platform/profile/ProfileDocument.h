#pragma once

// The text of one profile ("INI") file as Windows profile functions see it:
// "[section]" lines, "key=value" lines, and everything else (comments, blank
// lines, lines before the first section) kept as it is. Section and key
// names compare without regard to ASCII letter case; reading trims the
// value and drops one pair of matching quotes around it. Edits touch only
// the line they concern, so a rewritten file keeps every line it had.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Byte encodings a profile file may be stored in.
enum class ProfileEncoding {
    Utf16LE, // byte-order mark FF FE
    Utf16BE, // byte-order mark FE FF
    Utf8,    // byte-order mark EF BB BF
    Ansi,    // no byte-order mark: the process-wide ANSI code page
};

class ProfileDocument {
public:
    ProfileDocument() = default;
    explicit ProfileDocument(ProfileEncoding encoding) : m_encoding(encoding) {}

    // Decodes a file's bytes; the encoding comes from the byte-order mark.
    static ProfileDocument FromBytes(std::string_view bytes);
    // The file's bytes in the document's encoding, with its byte-order mark
    // (none for Ansi), lines ended by CR LF.
    std::string ToBytes() const;

    ProfileEncoding Encoding() const { return m_encoding; }
    // False for a document whose bytes did not decode to text that encodes
    // back to the same bytes: one the encoding does not accept, a UTF-16
    // file of odd length, an ANSI code page this system cannot convert.
    // Its text reads as well as it could be decoded, but writing it back
    // would change or drop what was not understood.
    bool CanRewrite() const { return m_rewritable; }
    const std::vector<std::u16string>& Lines() const { return m_lines; }

    // The value of the first matching key in the first matching section.
    std::optional<std::u16string> Read(std::u16string_view section, std::u16string_view key) const;
    bool HasSection(std::u16string_view section) const;
    // Key names of the section in file order (first spelling of each).
    std::vector<std::u16string> Keys(std::u16string_view section) const;

    // Replaces the key's line, or adds "key=value" after the section's last
    // entry, or appends the section with the key at the end of the file.
    // False (nothing changed) when a name or the value cannot be written as
    // one line: a line break in any of them, "=" in the key, "]" in the
    // section, or an empty section or key name.
    bool Write(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // Removes the key's line; false when there was none.
    bool RemoveKey(std::u16string_view section, std::u16string_view key);
    // Appends an empty "[section]" when the section is missing; false for a
    // name that cannot be written.
    bool EnsureSection(std::u16string_view section);

    static bool IsWritableName(std::u16string_view name, char16_t forbidden);

private:
    struct SectionRange {
        std::size_t header;    // index of the "[section]" line
        std::size_t end;       // one past its last line
    };
    std::optional<SectionRange> FindSection(std::u16string_view section) const;
    std::optional<std::size_t> FindKey(const SectionRange& range, std::u16string_view key) const;

    ProfileEncoding m_encoding = ProfileEncoding::Utf16LE;
    bool m_rewritable = true;
    std::vector<std::u16string> m_lines;
};

} // namespace platform
