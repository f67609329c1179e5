#pragma once

// Readers of the web service's replies: the version check, the news
// frame, the catalogue query and the application list. Each takes the
// reply as it arrived (bytes or decoded text), never throws, and answers
// "not understood" for anything outside its form, so a broken or hostile
// reply changes nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The version check's and the catalogue query's reply: "null" (blanks
// around it ignored) means current; a text starting "http://" or
// "https://" names the download address; anything else is ignored.
struct AddressReply {
    enum class Kind { Current, Address, Ignored };
    Kind kind = Kind::Ignored;
    // The address, trimmed, as UTF-8; only for Kind::Address.
    std::string address;
};
AddressReply ParseAddressReply(std::string_view bytes);

// One item of the news notice: "Lumivaret新闻", id, title, text, link and
// "Lumivaret新闻结束", separated by "<br/>", each piece trimmed.
struct NewsItem {
    int32_t id = 0;
    std::u16string title;
    std::u16string text;
    std::u16string link;
};
// The reply's text up to its first zero byte, decoded from UTF-8. Nothing
// for a missing separator or a wrong first or closing piece. The id reads
// as a decimal number (no number: 0; clamped to 32 bits); the title and
// the text are cut to 63 and 255 UTF-16 units, and a link longer than 259
// units is dropped (a cut address would lead elsewhere).
std::optional<NewsItem> ParseNewsFrame(std::string_view bytes);

inline constexpr std::size_t kAlertTitleLength = 63;
inline constexpr std::size_t kAlertTextLength = 255;
inline constexpr std::size_t kAlertLinkLength = 259;

// The application list: a JSON object whose members are the applications'
// ids and whose values their names, both strings decoded as UTF-8.
struct AppListReply {
    enum class Kind { Empty, Malformed, List };
    Kind kind = Kind::Empty;
    std::vector<std::pair<std::u16string, std::u16string>> apps; // id, name
};
AppListReply ParseAppList(std::string_view bytes);
