// Feeds arbitrary text to the start page: as a message of the page's
// script, and as the path and name of a recent project and an example
// (folder and file names come from outside). A message decodes without
// reading outside itself, and a path sent back with a known id comes back
// whole; escaped text holds none of the characters that end an attribute
// or start markup.

#include "shell/core/StartPageBuilder.h"
#include "support/text/Utf8Codec.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const StartPageClick click = DecodeStartPageMessage(bytes);
    if (click.kind == StartPageClick::Kind::None && !click.path.empty())
        std::abort();

    const std::string message = "BasicCommand0\n1\n0\n" + std::string(bytes);
    const StartPageClick example = DecodeStartPageMessage(message);
    if (example.kind != StartPageClick::Kind::Example || example.path != support::FromUtf8(bytes))
        std::abort();

    const std::u16string text = support::FromUtf8(bytes);
    const std::string escaped = EscapeHtmlText(text);
    if (escaped.find_first_of("<>\"'") != std::string::npos)
        std::abort();
    StartPageContent content;
    content.version = text;
    content.recent = {text};
    content.examples[0] = std::vector<StartPageContent::Example>{{text, text}};
    (void)RecentProjectTitle(text);
    (void)BuildStartPageHtml(content);
    return 0;
}
