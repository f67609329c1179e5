/*
 * Parses three reply forms of the web service into plain result structs. Each parser starts from
 * its "not understood" value and changes it only once the whole form has checked out. The address
 * and news readers stop at the first zero byte and trim blanks. The news frame is decoded to
 * UTF-16 before it is split, and the application list goes through a strict JSON reader with a
 * depth limit.
 */
#include "services/web/ServiceReplies.h"

#include "support/text/Utf8Codec.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace {

constexpr std::u16string_view kNewsOpening = u"Lumivaret新闻";
constexpr std::u16string_view kNewsClosing = u"Lumivaret新闻结束";
constexpr std::u16string_view kSeparator = u"<br/>";

template <typename Char>
bool isBlank(Char c)
{
    // Only space, tab, CR and LF count as blanks; any other kind of space is kept.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename View>
View trim(View text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Leading decimal digits with an optional sign, as the C library reads a
// number; clamped to 32 bits.
int32_t readDecimal(std::u16string_view text)
{
    // Digits stop adding once the magnitude passes 2^31, so a long run cannot overflow the 64-bit
    // sum; then the sign is applied and the value clamped. Examples: "-2147483649" gives
    // INT32_MIN, "12ab" gives 12 and "x" gives 0.
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        if (magnitude <= int64_t{INT32_MAX} + 1)
            magnitude = magnitude * 10 + (text[at] - u'0');
    }
    if (negative)
        return magnitude > int64_t{INT32_MAX} + 1 ? INT32_MIN : static_cast<int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// At most length units, never splitting a surrogate pair.
std::u16string cut(std::u16string_view text, std::size_t length)
{
    if (text.size() <= length)
        return std::u16string(text);
    std::size_t end = length;
    // A high surrogate as the last kept unit would lose its pair, so it is dropped too. Example:
    // length 63 on a text whose unit 62 is a high surrogate keeps 62 units.
    if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF)
        --end;
    return std::u16string(text.substr(0, end));
}

} // namespace

AddressReply ParseAddressReply(std::string_view bytes)
{
    AddressReply reply;
    // Anything after a zero byte is ignored. A trimmed text that is neither "null" nor starts with
    // a scheme, matched with case, stays Ignored.
    const std::string_view text = trim(bytes.substr(0, bytes.find('\0')));
    if (text == "null") {
        reply.kind = AddressReply::Kind::Current;
    } else if (text.starts_with("http://") || text.starts_with("https://")) {
        reply.kind = AddressReply::Kind::Address;
        reply.address.assign(text);
    }
    return reply;
}

std::optional<NewsItem> ParseNewsFrame(std::string_view bytes)
{
    const std::u16string decoded = support::FromUtf8(bytes.substr(0, bytes.find('\0')));
    const std::u16string_view text = trim(std::u16string_view(decoded));
    std::u16string_view pieces[6];
    std::size_t from = 0;
    // Exactly five separators are searched for, so a sixth "<br/>" stays inside the closing piece
    // and makes it fail the comparison.
    for (int i = 0; i < 5; ++i) {
        const std::size_t at = text.find(kSeparator, from);
        if (at == std::u16string_view::npos)
            return std::nullopt;
        pieces[i] = trim(text.substr(from, at - from));
        from = at + kSeparator.size();
    }
    pieces[5] = trim(text.substr(from));
    if (pieces[0] != kNewsOpening || pieces[5] != kNewsClosing)
        return std::nullopt;
    NewsItem item;
    item.id = readDecimal(pieces[1]);
    item.title = cut(pieces[2], kAlertTitleLength);
    item.text = cut(pieces[3], kAlertTextLength);
    if (pieces[4].size() <= kAlertLinkLength)
        item.link.assign(pieces[4]);
    return item;
}

AppListReply ParseAppList(std::string_view bytes)
{
    AppListReply reply;
    // An empty body is Empty, not Malformed; from here on, any failure returns Malformed.
    if (bytes.empty())
        return reply;
    reply.kind = AppListReply::Kind::Malformed;
    Json::CharReaderBuilder builder;
    // Strict mode refuses comments, duplicate keys and text after the value, and the stack limit
    // bounds nesting; past that limit the reader throws, and the throw is caught below.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder.settings_["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors) || !root.isObject())
            return reply;
        std::vector<std::pair<std::u16string, std::u16string>> apps;
        // Members are gathered in a local list and moved in only after every value proves to be a
        // string, so one non-string value leaves apps empty.
        for (auto member = root.begin(); member != root.end(); ++member) {
            if (!member->isString())
                return reply;
            apps.emplace_back(support::FromUtf8(member.name()), support::FromUtf8(member->asString()));
        }
        reply.apps = std::move(apps);
        reply.kind = AppListReply::Kind::List;
    } catch (const std::exception&) {
        // A reply the reader refuses by throwing (too deep) is malformed.
    }
    return reply;
}
