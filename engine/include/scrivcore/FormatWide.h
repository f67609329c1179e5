#pragma once

#include <scrivcore/Export.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

// One argument of formatWide: a text, an integer or a floating number.
class SCRIVCORE_API FormatArg {
public:
    enum class Kind { Text, Signed, Unsigned, Floating };

    FormatArg(const char16_t* text) : kind_(Kind::Text), text_(text ? text : u"") {}
    FormatArg(std::u16string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::u16string& text) : kind_(Kind::Text), text_(text) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T number) : kind_(Kind::Signed), signed_(number) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T>, int> = 0>
    FormatArg(T number) : kind_(Kind::Unsigned), unsigned_(number) {}
    FormatArg(double number) : kind_(Kind::Floating), floating_(number) {}

    Kind kind() const { return kind_; }
    std::u16string_view text() const { return text_; }
    int64_t asSigned() const;
    uint64_t asUnsigned() const;
    double asDouble() const;

private:
    Kind kind_;
    std::u16string_view text_;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    double floating_ = 0.0;
};

// printf-style formatting of engine text in the C locale. Understands %s
// (engine text), %d %i %ld %u %x %X %c, %f %lf %e %g, %% and the flags -,
// 0, + and blank with width and precision. The result never runs past
// `size` units: at most size - 1 units and a terminator are written, the
// tail being cut. Returns the number of units written.
SCRIVCORE_API std::size_t formatWideArgs(char16_t* buffer, std::size_t size, std::u16string_view format,
                                         std::initializer_list<FormatArg> args);
// The whole formatted text, without any bound.
SCRIVCORE_API std::u16string formatWideStringArgs(std::u16string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::size_t formatWide(char16_t* buffer, std::size_t size, std::u16string_view format, const Args&... args)
{
    return formatWideArgs(buffer, size, format, {FormatArg(args)...});
}

template <typename... Args>
std::u16string formatWideString(std::u16string_view format, const Args&... args)
{
    return formatWideStringArgs(format, {FormatArg(args)...});
}
