/*
 * Builds exceptions whose message, optional file, line and UTF-8 message sit together in one
 * shared, immutable Content.
 */
#include <scrivcore/MyException.h>

#include <scrivcore/TString.h>

#include <utility>

MyException::MyException(const char16_t* message) : MyException(message, nullptr, -1) {}

MyException::MyException(const char16_t* message, const char16_t* file, int32_t line)
    : MyException(message ? std::u16string(message) : std::u16string(),
                  file ? std::optional<std::u16string>(file) : std::nullopt, line)
{
}

MyException::MyException(std::u16string message, std::optional<std::u16string> file, int32_t line)
{
    // Converted while message still holds the text, because the move below may leave it empty.
    std::string utf8 = TString::toUtf8(message);
    content_ = std::make_shared<const Content>(Content{std::move(message), std::move(file), line, std::move(utf8)});
}
