#include "values/ItemSplitter.h"

#include <scrivcore/TString.h>

namespace scriv {

bool isEscapeLetter(char16_t unit)
{
    return unit == u'"' || unit == u'\'' || unit == u'\\' || unit == u'n' || unit == u'r' || unit == u't';
}

std::optional<std::u16string> readQuoted(std::u16string_view text, std::size_t& end, std::size_t& problemAt)
{
    std::u16string decoded;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'"') {
            end = i + 1;
            return decoded;
        }
        if (unit != u'\\') {
            decoded.push_back(unit);
            continue;
        }
        if (i + 1 >= text.size()) {
            problemAt = text.size();
            return std::nullopt;
        }
        if (!isEscapeLetter(text[i + 1])) {
            problemAt = i;
            return std::nullopt;
        }
        const char16_t pair[2] = {u'\\', text[i + 1]};
        decoded.push_back(TString::escapeCharacter(pair));
        ++i;
    }
    problemAt = text.size();
    return std::nullopt;
}

std::optional<std::u16string> readQuoted(std::u16string_view text, std::size_t& end)
{
    std::size_t problemAt = 0;
    return readQuoted(text, end, problemAt);
}

// The length of a key at the start of an item (the text before '='), or
// nothing when the item has no key: a quoted string followed by '=' after
// optional blanks, or '#' with hex digits, or digits and points, each
// followed at once by '='.
std::optional<std::size_t> findItemKey(std::u16string_view item, std::size_t& valueStart)
{
    if (item.empty())
        return std::nullopt;
    std::size_t end = 0;
    if (item[0] == u'"') {
        if (!readQuoted(item, end))
            return std::nullopt;
    } else if (item[0] == u'#') {
        end = 1;
        while (end < item.size() && TString::isHex(item[end]))
            ++end;
        if (end == 1)
            return std::nullopt;
    } else {
        while (end < item.size() && (TString::isDigit(item[end]) || item[end] == u'.'))
            ++end;
        if (end == 0)
            return std::nullopt;
    }
    // Blanks may stand between any key and its "=": array(5 = 4) binds 5
    // in the literal reader, the builder and the checks alike.
    std::size_t at = end;
    while (at < item.size() && (item[at] == u' ' || item[at] == u'\t'))
        ++at;
    if (at >= item.size() || item[at] != u'=' || (at + 1 < item.size() && item[at + 1] == u'='))
        return std::nullopt;
    valueStart = at + 1;
    return end;
}

ItemSplitter::Status ItemSplitter::next(std::u16string_view& item, std::size_t& problemAt)
{
    int depth = 0;
    std::size_t i = position_;
    while (i < body_.size()) {
        const char16_t unit = body_[i];
        if (unit == u'"') {
            std::size_t end = 0;
            std::size_t problem = 0;
            if (!readQuoted(body_.substr(i), end, problem)) {
                problemAt = i + problem;
                return problem == body_.size() - i ? Status::Unterminated : Status::BadEscape;
            }
            i += end;
            continue;
        }
        if (unit == u'(')
            ++depth;
        else if (unit == u')')
            --depth;
        else if (unit == u',' && depth <= 0)
            break;
        ++i;
    }
    item = body_.substr(position_, i - position_);
    position_ = i + 1;
    return Status::Item;
}

ItemSplitter::Status ItemSplitter::next(std::u16string_view& item)
{
    std::size_t problemAt = 0;
    return next(item, problemAt);
}

} // namespace scriv
