#include "shell/core/CommandLine.h"

#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <filesystem>

std::u16string JoinCommandLine(int argc, const char* const* argv)
{
    std::u16string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += u' ';
        text += support::FromUtf8(argv[i]);
    }
    return text;
}

StartupRequest InterpretCommandLine(std::u16string_view text)
{
    StartupRequest request;
    if (text.empty())
        return request;
    std::error_code error;
    const std::filesystem::path path = ToFileSystemPath(text);
    if (std::filesystem::exists(path, error)) {
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        request.path = FromFileSystemPath(error ? path : absolute);
    }
    if (request.path.empty())
        return request;
    // Any other file goes to the project's open, which says why it is none.
    request.action = request.path.ends_with(u".t") ? StartupAction::OpenScriptFile : StartupAction::OpenProject;
    return request;
}
