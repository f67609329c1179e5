/*
 * Joins argv into one path text and decides from it what the IDE opens at start. A path that does
 * not exist leaves the request's path empty, so neither suffix matches and the start page is
 * chosen.
 */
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
        // The loop starts at 1, so the program's own name is never part of the text.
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
        // When absolute() fails, the existing path is kept as given rather than dropped.
        request.path = FromFileSystemPath(error ? path : absolute);
    }
    if (request.path.ends_with(u".lmvproj"))
        request.action = StartupAction::OpenProject;
    else if (request.path.ends_with(u".t"))
        request.action = StartupAction::OpenScriptFile;
    return request;
}
