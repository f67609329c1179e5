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
    : message_(std::move(message)), file_(std::move(file)), line_(line), utf8_(TString::toUtf8(message_))
{
}
