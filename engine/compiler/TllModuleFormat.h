#pragma once

// The layout of a module file (.tll): a description marker, the enciphered
// description, an export-list marker, the enciphered export list, a source
// marker and the enciphered sources, with nothing in between. The module
// text is stored as UTF-8 without byte-order mark. Encoded parts are Base64,
// which never holds BEL, TAB or LF, so a marker cannot occur inside one.
//
// The export list, before encoding, holds one line per exported function:
// BEL, the name, TAB, the parameter-list text with its parentheses, LF.
//
// A module file is outside input: everything here reads it with bounds
// checks and refuses what no writer of this system produces.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TRunManager;

namespace tllmodule {

// BEL TAB, eight times.
inline constexpr std::u16string_view kDescriptionMarker = u"\a\t\a\t\a\t\a\t\a\t\a\t\a\t\a\t";
// BEL ten times, TAB five times, LF.
inline constexpr std::u16string_view kExportMarker = u"\a\a\a\a\a\a\a\a\a\a\t\t\t\t\t\n";
// TAB ten times, BEL five times, LF.
inline constexpr std::u16string_view kSourceMarker = u"\t\t\t\t\t\t\t\t\t\t\a\a\a\a\a\n";

inline constexpr char16_t kLineStart = u'\a';
inline constexpr char16_t kFieldSeparator = u'\t';
inline constexpr char16_t kLineEnd = u'\n';

// Readers take names and parameter-list texts into buffers of this many
// units plus a terminator; a longer field is malformed.
inline constexpr std::size_t kMaxFieldLength = 1024;

// The three encoded parts of a module text, as views into it.
struct ModuleParts {
    std::u16string_view description;
    std::u16string_view exports;
    std::u16string_view sources;
};

// Nothing when the text does not start with the description marker, or
// the export-list marker does not follow it, or the source marker does not
// follow that.
std::optional<ModuleParts> splitModule(std::u16string_view text);
// The encoded description alone, which needs only the first two markers.
std::optional<std::u16string_view> descriptionPart(std::u16string_view text);

// The text of an encoded head part (description or export list). Empty
// for an empty part; nothing when the part is not well-formed Base64 or
// does not hold whole cipher blocks, as a damaged or cut file would.
std::optional<std::u16string> decodeHead(std::u16string_view encoded);

// The whole module text from the plain description, export text and
// sources text, each part encoded with its codec.
std::u16string composeModule(std::u16string_view description, std::u16string_view exportText,
                             std::u16string_view sources);

// The export text of a compiled program: one line per function of its
// exported-function chain, in chain order.
std::u16string exportTextOf(const TRunManager& program);

// One line of an export text, as views into it.
struct ExportLine {
    std::u16string_view name;
    std::u16string_view parameters;
};

enum class ExportLineResult {
    Line,     // a well-formed line was read and the position moved past its LF
    End,      // the position is at the end of the text
    Malformed // anything else; the position is left where it was
};

// Reads the export line at position: BEL, a name (a letter A-Z or a-z,
// "_" or U+4E00 to U+9FA5, then also digits), TAB, a parameter-list text
// that starts with "(" and ends with ")", and the LF that ends the line.
// Name and parameter list are at most kMaxFieldLength units each.
ExportLineResult readExportLine(std::u16string_view text, std::size_t& position, ExportLine& line);

} // namespace tllmodule
