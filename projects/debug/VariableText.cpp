/*
 * Parses the engine's separator-delimited variable text into rows and array entries, using a
 * Reader that consumes a string_view from the front. For each item, ParseVariableText reads a name
 * and a type, then either an array block between two markers or one value, with a quote-aware read
 * for string values. Any read that fails makes the whole parse return nullopt, so partial content
 * is never produced. Views point into the input and are copied into u16string only when stored.
 */
#include "projects/debug/VariableText.h"

namespace {

constexpr std::u16string_view kSeparator = u"\u00A5\u00A6";
constexpr std::u16string_view kArrayMarker = u"\u00A9\u00AA";
constexpr std::u16string_view kArrayType = u"数组";
constexpr std::u16string_view kStringType = u"字符串";

class Reader {
public:
    explicit Reader(std::u16string_view text) : m_rest(text) {}

    bool AtEnd() const { return m_rest.empty(); }

    // The text up to the next separator, which is consumed.
    std::optional<std::u16string_view> Field()
    {
        // Returns nullopt when no separator remains, so a trailing item without its separator
        // fails.
        const std::size_t end = m_rest.find(kSeparator);
        if (end == std::u16string_view::npos)
            return std::nullopt;
        const std::u16string_view field = m_rest.substr(0, end);
        m_rest.remove_prefix(end + kSeparator.size());
        return field;
    }

    // A quoted string value: from the opening quote to the first quote
    // followed by the separator, quotes included.
    std::optional<std::u16string_view> QuotedField()
    {
        // A value that does not start with a quote is read as a plain field.
        if (m_rest.empty() || m_rest.front() != u'"')
            return Field();
        const std::u16string closing = std::u16string(u"\"") + std::u16string(kSeparator);
        // The search starts at 1 so the opening quote cannot close the value. Example: for "x¥¦y"
        // followed by a separator, the inner separator has no quote before it, so the field is
        // "x¥¦y" with its quotes.
        const std::size_t end = m_rest.find(closing, 1);
        if (end == std::u16string_view::npos)
            return std::nullopt;
        const std::u16string_view field = m_rest.substr(0, end + 1);
        m_rest.remove_prefix(end + closing.size());
        return field;
    }

    bool Skip(std::u16string_view expected)
    {
        if (!m_rest.starts_with(expected))
            return false;
        m_rest.remove_prefix(expected.size());
        return true;
    }

    // Array entries up to the closing marker, which is consumed.
    std::optional<std::vector<std::u16string>> Entries()
    {
        std::vector<std::u16string> entries;
        // Each pass either consumes the closing marker or an entry; a marker straight after the
        // opening one gives no entries.
        while (!Skip(kArrayMarker)) {
            // Each entry consumes its separator, so the loop ends.
            const std::optional<std::u16string_view> entry = EntryText();
            if (!entry)
                return std::nullopt;
            entries.emplace_back(*entry);
        }
        return entries;
    }

private:
    // One entry: "label=value" up to its separator; a quoted value runs to
    // the first quote followed by the separator.
    std::optional<std::u16string_view> EntryText()
    {
        const std::size_t equals = m_rest.find(u"]=");
        const std::size_t separator = m_rest.find(kSeparator);
        // A value counts as quoted only when "]=" comes before the next separator and is directly
        // followed by a quote. The closing search then starts after that quote.
        if (equals != std::u16string_view::npos && equals < separator && equals + 2 < m_rest.size()
            && m_rest[equals + 2] == u'"') {
            const std::u16string closing = std::u16string(u"\"") + std::u16string(kSeparator);
            const std::size_t end = m_rest.find(closing, equals + 3);
            if (end == std::u16string_view::npos)
                return std::nullopt;
            const std::u16string_view entry = m_rest.substr(0, end + 1);
            m_rest.remove_prefix(end + closing.size());
            return entry;
        }
        // Any other entry ends at the next separator.
        return Field();
    }

    std::u16string_view m_rest;
};

std::u16string joined(const std::vector<std::u16string>& elements)
{
    std::u16string text;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            text += u", ";
        text += elements[i];
    }
    return text;
}

} // namespace

std::optional<VariableListContent> ParseVariableText(std::u16string_view text)
{
    VariableListContent content;
    Reader reader(text);
    while (!reader.AtEnd()) {
        const std::optional<std::u16string_view> name = reader.Field();
        // The type is read only when the name was read, so a missing name also ends the parse.
        const std::optional<std::u16string_view> type = name ? reader.Field() : std::nullopt;
        if (!type)
            return std::nullopt;
        VariableRow row{std::u16string(*name), std::u16string(*type), {}};
        if (*type == kArrayType) {
            if (!reader.Skip(kArrayMarker))
                return std::nullopt;
            std::optional<std::vector<std::u16string>> entries = reader.Entries();
            if (!entries)
                return std::nullopt;
            row.value = joined(*entries);
            // row.name is copied here because row is moved into rows afterwards.
            content.arrays.push_back({row.name, std::move(*entries)});
        } else {
            const std::optional<std::u16string_view> value
                = *type == kStringType ? reader.QuotedField() : reader.Field();
            if (!value)
                return std::nullopt;
            row.value = *value;
        }
        content.rows.push_back(std::move(row));
    }
    return content;
}
