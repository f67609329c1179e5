#pragma once

#include <scrivcore/Export.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

// The one exception the engine throws: a message, the source file that was
// being compiled or run (when known) and its line (-1 when unknown).
// Copies share their texts, so copying one never allocates: an error made
// in advance can still be thrown when memory has run out.
class SCRIVCORE_API MyException : public std::exception {
public:
    explicit MyException(const char16_t* message);
    MyException(const char16_t* message, const char16_t* file, int32_t line);
    MyException(std::u16string message, std::optional<std::u16string> file, int32_t line);

    const char16_t* getMessage() const noexcept { return content_->message.c_str(); }
    // Null when no file is known.
    const char16_t* getFile() const noexcept { return content_->file ? content_->file->c_str() : nullptr; }
    int32_t getLine() const noexcept { return content_->line; }
    // The message in UTF-8, for hosts that log std::exception.
    const char* what() const noexcept override { return content_->utf8.c_str(); }

private:
    struct Content {
        std::u16string message;
        std::optional<std::u16string> file;
        int32_t line = -1;
        std::string utf8;
    };
    std::shared_ptr<const Content> content_;
};
