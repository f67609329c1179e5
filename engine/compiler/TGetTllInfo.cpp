/*
 * Reads a module file's description and export list for display. The path constructor reads a file
 * and OfBytes decodes raw bytes; both go through readText. readText deciphers the description
 * head, splits the module into its parts, deciphers the export head and appends each export line
 * to exports_.
 */
#include <scrivcore/TGetTllInfo.h>

#include "compiler/SourceFile.h"
#include "compiler/TllModuleFormat.h"

#include <scrivcore/GlobalRunTime.h>

#include <optional>

// exports_ starts with a bar so that each entry ends up between two bars, e.g. a function f with
// "(a, b)" gives "|f(a, b)|".
TGetTllInfo::TGetTllInfo(const char16_t* path) : exports_(u"|")
{
    readText(GlobalRunTime::readUtf8TSrcFile(path));
}

TGetTllInfo TGetTllInfo::OfBytes(std::string_view bytes)
{
    TGetTllInfo info;
    info.readText(sourcefile::decodeText(bytes));
    return info;
}

void TGetTllInfo::readText(const std::u16string& text)
{
    // A part that cannot be deciphered reads as empty: the IDE shows what
    // it can and the build reports the damage.
    const std::optional<std::u16string_view> description = tllmodule::descriptionPart(text);
    // Without a description part the export list is not looked for either.
    if (!description)
        return;
    description_ = tllmodule::decodeHead(*description).value_or(std::u16string());

    const std::optional<tllmodule::ModuleParts> parts = tllmodule::splitModule(text);
    if (!parts)
        return;
    const std::u16string exportText = tllmodule::decodeHead(parts->exports).value_or(std::u16string());
    std::size_t position = 0;
    tllmodule::ExportLine line;
    // Reading stops at the end or at the first malformed line; the entries read before a malformed
    // line are kept.
    while (tllmodule::readExportLine(exportText, position, line) == tllmodule::ExportLineResult::Line) {
        exports_ += line.name;
        exports_ += line.parameters;
        exports_ += u'|';
    }
}
