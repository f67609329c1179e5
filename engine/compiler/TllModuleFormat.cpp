/*
 * Lays out a module file as a description marker, the head-enciphered description, an export
 * marker, the head-enciphered export list, a source marker and the body-enciphered sources.
 * descriptionPart and splitModule find the parts by these markers and return views into the given
 * text, so that text must outlive them. decodeHead checks a head's shape before deciphering it.
 * composeModule writes this layout, and exportTextOf and readExportLine write and parse the export
 * list one line at a time.
 */
#include "compiler/TllModuleFormat.h"

#include "compiler/Base64.h"
#include "compiler/TllCodecs.h"
#include "program/Blocks.h"
#include "values/TextViews.h"

#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>

#include <algorithm>

namespace tllmodule {
namespace {

using scriv::isNamePart;
using scriv::isNameStart;

// Heads are enciphered in whole 8-byte blocks.
constexpr std::size_t kHeadBlockBytes = 8;

// The Base64 alphabet and its padding are ASCII; any other unit makes the
// part unreadable.
std::optional<std::string> asciiOf(std::u16string_view text)
{
    std::string ascii;
    ascii.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(unit));
    }
    return ascii;
}

} // namespace

std::optional<std::u16string_view> descriptionPart(std::u16string_view text)
{
    if (!text.starts_with(kDescriptionMarker))
        return std::nullopt;
    // The search starts after the leading marker and takes the first export marker, so the
    // description ends at that marker.
    const std::size_t exportMarker = text.find(kExportMarker, kDescriptionMarker.size());
    if (exportMarker == std::u16string_view::npos)
        return std::nullopt;
    return text.substr(kDescriptionMarker.size(), exportMarker - kDescriptionMarker.size());
}

std::optional<ModuleParts> splitModule(std::u16string_view text)
{
    const std::optional<std::u16string_view> description = descriptionPart(text);
    if (!description)
        return std::nullopt;
    // The export part begins right after the first export marker, because the description ran from
    // the leading marker up to it.
    const std::size_t exportStart = kDescriptionMarker.size() + description->size() + kExportMarker.size();
    const std::size_t sourceMarker = text.find(kSourceMarker, exportStart);
    if (sourceMarker == std::u16string_view::npos)
        return std::nullopt;

    ModuleParts parts;
    parts.description = *description;
    parts.exports = text.substr(exportStart, sourceMarker - exportStart);
    // The sources are everything after the first source marker; they are not checked here.
    parts.sources = text.substr(sourceMarker + kSourceMarker.size());
    return parts;
}

std::optional<std::u16string> decodeHead(std::u16string_view encoded)
{
    // An empty head is a valid empty text, which is kept apart from the nullopt returned for
    // damage.
    if (encoded.empty())
        return std::u16string();
    const std::optional<std::string> ascii = asciiOf(encoded);
    if (!ascii)
        return std::nullopt;
    const std::optional<std::string> cipherText = scriv::base64Decode(*ascii);
    // The cipher text must be a non-empty whole number of 8-byte blocks: 16 bytes pass, while 12
    // bytes fail.
    if (!cipherText || cipherText->empty() || cipherText->size() % kHeadBlockBytes != 0)
        return std::nullopt;
    return tllcodec::headDecode(encoded);
}

std::u16string composeModule(std::u16string_view description, std::u16string_view exportText,
                             std::u16string_view sources)
{
    std::u16string module(kDescriptionMarker);
    module += tllcodec::headEncode(description);
    module += kExportMarker;
    module += tllcodec::headEncode(exportText);
    module += kSourceMarker;
    module += tllcodec::bodyEncode(sources);
    return module;
}

std::u16string exportTextOf(const TRunManager& program)
{
    std::u16string text;
    const BlockList* exports = program.getTllExportList();
    // A missing export list gives an empty text.
    for (const BaseBlock* block = exports ? exports->head() : nullptr; block; block = block->next()) {
        const auto* function = dynamic_cast<const CallableBlock*>(block);
        // Blocks that are not CallableBlock are skipped.
        if (!function)
            continue;
        // This writes the same line shape that readExportLine parses.
        text += kLineStart;
        text += function->name();
        text += kFieldSeparator;
        text += function->parameters();
        text += kLineEnd;
    }
    return text;
}

// position only advances when a line is returned; on End or Malformed it stays where it was.
ExportLineResult readExportLine(std::u16string_view text, std::size_t& position, ExportLine& line)
{
    if (position >= text.size())
        return ExportLineResult::End;
    std::size_t at = position;
    if (text[at] != kLineStart)
        return ExportLineResult::Malformed;
    ++at;

    const std::size_t nameStart = at;
    // The name must begin with a name-start unit and be followed directly by the field separator.
    if (at >= text.size() || !isNameStart(text[at]))
        return ExportLineResult::Malformed;
    while (at < text.size() && isNamePart(text[at]))
        ++at;
    const std::size_t nameLength = at - nameStart;
    if (nameLength > kMaxFieldLength || at >= text.size() || text[at] != kFieldSeparator)
        return ExportLineResult::Malformed;
    ++at;

    const std::size_t parametersStart = at;
    const std::size_t lineEnd = text.find(kLineEnd, parametersStart);
    if (lineEnd == std::u16string_view::npos)
        return ExportLineResult::Malformed;
    const std::u16string_view parameters = text.substr(parametersStart, lineEnd - parametersStart);
    // Parameters run up to the first line end, are capped at kMaxFieldLength and must be wrapped
    // in parentheses, e.g. "(a,b)".
    if (parameters.size() > kMaxFieldLength || !parameters.starts_with(u'(') || !parameters.ends_with(u')'))
        return ExportLineResult::Malformed;

    // Both fields are views into text.
    line.name = text.substr(nameStart, nameLength);
    line.parameters = parameters;
    position = lineEnd + 1;
    return ExportLineResult::Line;
}

} // namespace tllmodule
