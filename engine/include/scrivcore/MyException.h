#pragma once

#include <scrivcore/Export.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// The one exception the engine throws: a message, the source file that was
// being compiled or run (when known) and its line (-1 when unknown).
class SCRIVCORE_API MyException : public std::exception {
public:
    explicit MyException(const char16_t* message);
    MyException(const char16_t* message, const char16_t* file, int32_t line);
    MyException(std::u16string message, std::optional<std::u16string> file, int32_t line);

    const char16_t* getMessage() const noexcept { return message_.c_str(); }
    // Null when no file is known.
    const char16_t* getFile() const noexcept { return file_ ? file_->c_str() : nullptr; }
    int32_t getLine() const noexcept { return line_; }
    // The message in UTF-8, for hosts that log std::exception.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::optional<std::u16string> file_;
    int32_t line_ = -1;
    std::string utf8_;
};
