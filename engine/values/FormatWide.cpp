/*
 * Implements a printf-like formatter over UTF-16 text, with arguments passed as a typed FormatArg
 * list. formatInto walks the format, copying plain units and handing each % conversion to
 * readSpec, which reads the flags, width, precision and ignored length letters. The integer and
 * floating helpers then build ASCII digits, which putPadded widens into a Sink. The Sink drops
 * units past its limit: formatWideArgs sets the limit to leave room for a terminating zero, while
 * formatWideStringArgs sets SIZE_MAX. Arguments are taken in order, and a missing one reads as
 * empty text, or as zero for a number.
 */
#include <scrivcore/FormatWide.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

int64_t FormatArg::asSigned() const
{
    switch (kind_) {
    case Kind::Signed:
        return signed_;
    case Kind::Unsigned:
        return static_cast<int64_t>(unsigned_);
    case Kind::Floating:
        // NaN and the infinities read as 0; a finite double is truncated toward zero.
        return std::isfinite(floating_) ? static_cast<int64_t>(floating_) : 0;
    default:
        return 0;
    }
}

uint64_t FormatArg::asUnsigned() const
{
    // Signed and floating values go through asSigned, so -1 reads as 2^64-1.
    return kind_ == Kind::Unsigned ? unsigned_ : static_cast<uint64_t>(asSigned());
}

double FormatArg::asDouble() const
{
    switch (kind_) {
    case Kind::Signed:
        return static_cast<double>(signed_);
    case Kind::Unsigned:
        return static_cast<double>(unsigned_);
    case Kind::Floating:
        return floating_;
    default:
        return 0.0;
    }
}

namespace {

// One parsed conversion; a precision of -1 means none was given.
struct Spec {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    int width = 0;
    int precision = -1;
    char16_t conversion = 0;
};

// Collects the output; everything past `limit` units is counted as cut.
class Sink {
public:
    explicit Sink(std::size_t limit) : limit_(limit) {}
    // A unit past the limit is dropped without any error.
    void put(char16_t unit)
    {
        if (text_.size() < limit_)
            text_.push_back(unit);
    }
    void put(std::u16string_view units)
    {
        // room falls to zero once the text reaches the limit; the min keeps the subtraction from
        // wrapping.
        const std::size_t room = limit_ - std::min(limit_, text_.size());
        text_.append(units.substr(0, room));
    }
    void putAscii(std::string_view chars)
    {
        for (char c : chars)
            put(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    std::u16string& text() { return text_; }

private:
    std::size_t limit_;
    std::u16string text_;
};

std::string formatInteger(const Spec& spec, const FormatArg& arg)
{
    char digits[72];
    char* end = digits;
    bool negative = false;
    switch (spec.conversion) {
    case u'd':
    case u'i': {
        const int64_t value = arg.asSigned();
        negative = value < 0;
        // The negation is done in unsigned arithmetic, so INT64_MIN gives 9223372036854775808
        // without overflow.
        const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
        break;
    }
    case u'u':
        end = std::to_chars(digits, digits + sizeof digits, arg.asUnsigned()).ptr;
        break;
    default: { // x and X
        uint64_t value = arg.asUnsigned();
        // For example, -1 under %x prints ffffffff, while a signed value below INT32_MIN keeps all
        // 64 bits.
        if (arg.kind() == FormatArg::Kind::Signed && arg.asSigned() < 0 && arg.asSigned() >= INT32_MIN)
            value &= 0xFFFFFFFFu; // a negative int prints as its 32-bit pattern
        end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
        if (spec.conversion == u'X')
            std::transform(digits, end, digits, [](char c) { return static_cast<char>(std::toupper(c)); });
        break;
    }
    }
    std::string body(digits, end);
    // Precision is a minimum digit count, so %.5d of 42 gives 00042. The sign is added after the
    // zeros and is not counted.
    if (spec.precision >= 0 && static_cast<int>(body.size()) < spec.precision)
        body.insert(0, static_cast<std::size_t>(spec.precision) - body.size(), '0');
    if (negative)
        return "-" + body;
    // The + and space flags apply only to d and i, and + takes precedence over space.
    if (spec.plusSign && (spec.conversion == u'd' || spec.conversion == u'i'))
        return "+" + body;
    if (spec.spaceSign && (spec.conversion == u'd' || spec.conversion == u'i'))
        return " " + body;
    return body;
}

std::string formatFloating(const Spec& spec, double value)
{
    // The default precision is 6, and for %g a precision of 0 is raised to 1.
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    // A non-finite value ignores the precision and the + and space flags, keeping only a minus
    // sign.
    if (!std::isfinite(value)) {
        std::string text = std::isnan(value) ? "nan" : "inf";
        if (std::signbit(value))
            text.insert(0, "-");
        return text;
    }
    std::chars_format style = std::chars_format::fixed;
    if (spec.conversion == u'e' || spec.conversion == u'E')
        style = std::chars_format::scientific;
    else if (spec.conversion == u'g' || spec.conversion == u'G')
        style = std::chars_format::general;
    // Fixed notation of the largest double needs 309 digits before the point.
    std::vector<char> digits(static_cast<std::size_t>(precision) + 400);
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, style,
                                      style == std::chars_format::general ? std::max(precision, 1) : precision);
    std::string text(digits.data(), result.ptr);
    if (spec.conversion == u'E' || spec.conversion == u'G')
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    // signbit keeps -0.0 away from the + and space flags, since to_chars already writes its minus
    // sign.
    if (!std::signbit(value)) {
        if (spec.plusSign)
            text.insert(0, "+");
        else if (spec.spaceSign)
            text.insert(0, " ");
    }
    return text;
}

void putPadded(Sink& sink, const Spec& spec, std::u16string_view body, bool numeric)
{
    // A negative width counts as zero. Padding is the shortfall, so width 6 with the body -42
    // gives three pad units.
    const std::size_t width = static_cast<std::size_t>(std::max(spec.width, 0));
    const std::size_t padding = width > body.size() ? width - body.size() : 0;
    // Left alignment takes precedence over zero padding and puts spaces after the body.
    if (spec.leftAlign) {
        sink.put(body);
        for (std::size_t i = 0; i < padding; ++i)
            sink.put(u' ');
        return;
    }
    // For example, %06d of -42 gives -00042.
    if (spec.zeroPad && numeric) {
        // Zeros go between the sign and the digits.
        std::size_t signLength = !body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ') ? 1 : 0;
        sink.put(body.substr(0, signLength));
        for (std::size_t i = 0; i < padding; ++i)
            sink.put(u'0');
        sink.put(body.substr(signLength));
        return;
    }
    for (std::size_t i = 0; i < padding; ++i)
        sink.put(u' ');
    sink.put(body);
}

// Each byte becomes one unit; only the ASCII text built by the number helpers is passed here.
std::u16string widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Reads the flags, width, precision and length of one conversion; returns
// the position of the conversion letter.
std::size_t readSpec(std::u16string_view format, std::size_t at, Spec& spec)
{
    // The # flag is accepted and ignored.
    for (; at < format.size(); ++at) {
        const char16_t c = format[at];
        if (c == u'-')
            spec.leftAlign = true;
        else if (c == u'0')
            spec.zeroPad = true;
        else if (c == u'+')
            spec.plusSign = true;
        else if (c == u' ')
            spec.spaceSign = true;
        else if (c != u'#')
            break;
    }
    // Width is capped at 4096 and precision at 1024 as digits accumulate, so a long digit run
    // cannot overflow int.
    for (; at < format.size() && format[at] >= u'0' && format[at] <= u'9'; ++at)
        spec.width = std::min(spec.width * 10 + (format[at] - u'0'), 4096);
    if (at < format.size() && format[at] == u'.') {
        spec.precision = 0;
        for (++at; at < format.size() && format[at] >= u'0' && format[at] <= u'9'; ++at)
            spec.precision = std::min(spec.precision * 10 + (format[at] - u'0'), 1024);
    }
    // The length letters l, h and L are skipped, since FormatArg already carries the type.
    while (at < format.size() && (format[at] == u'l' || format[at] == u'h' || format[at] == u'L'))
        ++at;
    return at;
}

void formatInto(Sink& sink, std::u16string_view format, std::initializer_list<FormatArg> args)
{
    const FormatArg* next = args.begin();
    const FormatArg missing(u"");
    auto take = [&]() -> const FormatArg& { return next != args.end() ? *next++ : missing; };

    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            sink.put(format[i]);
            continue;
        }
        Spec spec;
        const std::size_t at = readSpec(format, i + 1, spec);
        // A % with no conversion letter before the end is copied along with the rest of the
        // format, and formatting stops.
        if (at >= format.size()) {
            sink.put(format.substr(i));
            return;
        }
        spec.conversion = format[at];
        switch (spec.conversion) {
        case u'%':
            sink.put(u'%');
            break;
        case u's': {
            const FormatArg& arg = take();
            // %s of a non-text argument prints nothing but still consumes the argument.
            std::u16string_view text = arg.kind() == FormatArg::Kind::Text ? arg.text() : std::u16string_view();
            if (spec.precision >= 0)
                text = text.substr(0, static_cast<std::size_t>(spec.precision));
            putPadded(sink, spec, text, false);
            break;
        }
        case u'c': {
            // %c takes the argument as a number truncated to one UTF-16 unit.
            const char16_t unit = static_cast<char16_t>(take().asUnsigned());
            putPadded(sink, spec, std::u16string_view(&unit, 1), false);
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
            putPadded(sink, spec, widen(formatInteger(spec, take())), true);
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            putPadded(sink, spec, widen(formatFloating(spec, take().asDouble())), true);
            break;
        default: // not a conversion: copy it as it stands
            sink.put(format.substr(i, at - i + 1));
            break;
        }
        // Resumes after the conversion letter; the loop's ++i steps past it.
        i = at;
    }
}

} // namespace

std::size_t formatWideArgs(char16_t* buffer, std::size_t size, std::u16string_view format,
                           std::initializer_list<FormatArg> args)
{
    // A null or zero-size buffer gets nothing written and returns 0.
    if (!buffer || size == 0)
        return 0;
    // One unit is held back for the terminating zero, so a size of 8 keeps at most 7 units.
    Sink sink(size - 1);
    formatInto(sink, format, args);
    const std::u16string& text = sink.text();
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = 0;
    // Returns the number of units written, not counting the terminator; text cut off by the limit
    // is not reported.
    return text.size();
}

std::u16string formatWideStringArgs(std::u16string_view format, std::initializer_list<FormatArg> args)
{
    Sink sink(SIZE_MAX);
    formatInto(sink, format, args);
    return std::move(sink.text());
}
