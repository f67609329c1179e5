#include "shell/core/ShownTextLog.h"

#include "support/text/Utf8Codec.h"

#include <cstdlib>
#include <fstream>

ShownTextLog::ShownTextLog(std::string path) : m_path(std::move(path)) {}

ShownTextLog ShownTextLog::FromEnvironment()
{
    const char* path = std::getenv(kShownTextLogVariable);
    return ShownTextLog(path ? std::string(path) : std::string());
}

std::string ShownTextLog::FormatLine(std::string_view kind, std::u16string_view text)
{
    std::string line(kind);
    line += '\t';
    for (const char unit : support::ToUtf8(text)) {
        switch (unit) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += unit;
        }
    }
    line += '\n';
    return line;
}

// Opened for each line and closed at once, so a reader sees every line as
// soon as it is shown, and a program that ends abruptly loses nothing.
void ShownTextLog::Write(std::string_view kind, std::u16string_view text) const
{
    if (!IsOn())
        return;
    std::ofstream file(m_path, std::ios::binary | std::ios::app);
    file << FormatLine(kind, text);
}
