/*
 * Builds the library tree as a flat node list and runs the view's search over it. add appends a
 * node and records it in its parent's children list, so indexes follow tree order with parents
 * first. Fill lays out the catalogue root, its fixed reference branches and the default-interface
 * root. Search gathers matching nodes through collect and then steps a cursor through them, and
 * Select moves that cursor past whatever the user selects. SplitDescriptionText cuts a catalogue
 * text at its marker strings into the three parts the description pane shows.
 */
#include "editors/library/LibraryTree.h"

#include "editors/catalog/ApiCatalog.h"
#include "support/text/AsciiCase.h"

#include <array>

namespace {

constexpr std::u16string_view kLibraryRoot = u"Lumivaret库";
constexpr std::u16string_view kInterfaceRoot = u"Lumivaret默认接口";

// Leaves under the fixed data-type node; like the escape texts, they are shown only and are
// neither searched nor described.
constexpr std::array<std::u16string_view, 7> kDataTypes = {
    u"字符型(两引号之间的任何数据)", u"整型(-2147483647 ~ 2147483647)", u"逻辑型(true 或 false)",
    u"浮点型(-1.79E+308 ~ +1.79E+308)", u"插件(标准COM)", u"数组(多个变量的集合)", u"null(空值)",
};

constexpr std::array<std::u16string_view, 7> kEscapes = {
    u"\\n   (换行(LF) ，将当前位置移到下一行开头)",
    u"\\r   (回车(CR) ，将当前位置移到本行开头)",
    u"\\r\\n(回车换行(CRLF) ，有些文件编辑器,需要\\r\\n 才能有换行效果)",
    u"\\t   (水平制表(HT) （跳到下一个TAB位置))",
    u"\\\\  (代表一个反斜线字符 \\)",
    u"\\\"  (代表一个双引号字符 \")",
    u"\\'  (代表一个单引号字符 ')",
};

// The description text is cut at these markers, and the description marker must be present for
// anything to be taken.
constexpr std::u16string_view kPrototypeMarker = u"函数原型:";
constexpr std::u16string_view kDescriptionMarker = u"函数说明:";
constexpr std::u16string_view kExampleMarker = u"调用例子:";

// Also treats U+3000, the ideographic space, as blank.
bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\v' || unit == u'\f' ||
           unit == 0x3000;
}

std::u16string_view trimLeft(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::u16string_view trim(std::u16string_view text)
{
    text = trimLeft(text);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// What follows the marker and the one separator character after it; empty
// when the marker is missing.
std::optional<std::u16string_view> afterMarker(std::u16string_view text, std::u16string_view marker)
{
    const std::size_t found = text.find(marker);
    if (found == std::u16string_view::npos)
        return std::nullopt;
    // One character after the marker is skipped; min keeps a marker at the very end from going
    // past the text, giving an empty view instead.
    const std::size_t start = std::min(text.size(), found + marker.size() + 1);
    return text.substr(start);
}

// Trims each line at both ends and joins them with '\n'. For example, " a \r\n b" becomes "a\nb",
// since '\r' counts as blank.
std::u16string trimEachLine(std::u16string_view text)
{
    std::u16string joined;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(u'\n', start);
        if (start > 0)
            joined += u'\n';
        joined += trim(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    return std::u16string(trim(joined));
}

} // namespace

DescriptionTextParts SplitDescriptionText(std::u16string_view text)
{
    // Without the description marker, all three parts stay empty.
    DescriptionTextParts parts;
    const std::size_t descriptionAt = text.find(kDescriptionMarker);
    if (descriptionAt == std::u16string_view::npos)
        return parts;
    // The prototype is looked for only before the description marker.
    if (const auto prototype = afterMarker(text.substr(0, descriptionAt), kPrototypeMarker))
        parts.prototype = trim(*prototype);
    // This dereference always has a value, because the marker was found above.
    const std::u16string_view rest = trimLeft(*afterMarker(text, kDescriptionMarker));
    const std::size_t exampleAt = rest.find(kExampleMarker);
    // The description runs to the example marker, or to the end when there is none, because substr
    // with npos takes the rest.
    parts.description = trimEachLine(trim(rest.substr(0, exampleAt)));
    if (const auto example = afterMarker(rest, kExampleMarker))
        parts.example = *example;
    return parts;
}

// The parent must already be in the list, which keeps every parent at a lower index than its
// children.
std::size_t LibraryTree::add(std::size_t parent, std::u16string_view text, int image, uint32_t data, bool bold)
{
    LibraryNode node;
    node.text = text;
    node.image = image;
    node.data = data;
    node.bold = bold;
    node.parent = parent;
    m_nodes.push_back(std::move(node));
    const std::size_t index = m_nodes.size() - 1;
    if (parent != kNoParent)
        m_nodes[parent].children.push_back(index);
    return index;
}

void LibraryTree::Fill(const ApiCatalog& catalog)
{
    Clear();
    const std::size_t root = add(kNoParent, kLibraryRoot, kImageRoot, 0, true);
    for (const ApiCategory& category : catalog.categories()) {
        const std::size_t categoryNode = add(root, category.name, kImageCategory);
        for (const ApiGroup& group : category.groups) {
            // Only groups carry kLibraryGroupData and only catalogue functions carry
            // kLibraryFunctionData; those are the kinds collect can match.
            const std::size_t groupNode = add(categoryNode, group.nameSpace, kImageGroup, kLibraryGroupData);
            for (const ApiFunction& function : group.functions)
                add(groupNode, function.name, kImageFunction, kLibraryFunctionData);
        }
    }
    // The fixed reference branches use the function image but have data 0, so Select gives them no
    // texts.
    const std::size_t dataTypes = add(root, u"数据类型", kImageFunction);
    for (const std::u16string_view text : kDataTypes)
        add(dataTypes, text, kImageReference);
    const std::size_t escapes = add(root, u"转义字符", kImageFunction);
    for (const std::u16string_view text : kEscapes)
        add(escapes, text, kImageReference);
    const std::size_t timeFormat = add(root, u"时间格式", kImageFunction);
    add(timeFormat, u"时间格式  2012/12/3 11:20:30", kImageReference);
    m_nodes[root].expanded = true;

    // A second root with no parent, so Roots returns two indexes after Fill.
    const std::size_t interfaces = add(kNoParent, kInterfaceRoot, kImageRoot, 0, true);
    for (const ApiFunction& function : catalog.defaultInterfaces())
        add(interfaces, function.name, kImageFunction, kLibraryInterfaceData);
    m_nodes[interfaces].expanded = true;
}

void LibraryTree::Clear()
{
    m_nodes.clear();
    m_searchText.clear();
    m_searchResults.clear();
    m_searchCursor = 0;
}

// Scans the whole list; the catalogue root comes first because Fill adds it first.
std::vector<std::size_t> LibraryTree::Roots() const
{
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].parent == kNoParent)
            roots.push_back(i);
    }
    return roots;
}

std::vector<std::size_t> LibraryTree::Ancestors(std::size_t node) const
{
    std::vector<std::size_t> chain;
    // Each parent is inserted at the front, so the chain reads from the root down to the direct
    // parent.
    for (std::size_t at = m_nodes.at(node).parent; at != kNoParent; at = m_nodes[at].parent)
        chain.insert(chain.begin(), at);
    return chain;
}

std::optional<FunctionDescriptionTexts> LibraryTree::Select(std::size_t node, const ApiCatalog& catalog)
{
    if (node >= m_nodes.size())
        return std::nullopt;
    // The cursor goes one past the selected match, so the next Search returns the match after it,
    // or wraps to the first one.
    for (std::size_t i = 0; i < m_searchResults.size(); ++i) {
        if (m_searchResults[i] == node)
            m_searchCursor = i + 1;
    }
    const LibraryNode& item = m_nodes[node];
    if (item.data != kLibraryFunctionData && item.data != kLibraryInterfaceData)
        return std::nullopt;
    FunctionDescriptionTexts texts;
    // A default interface's group is its root's text, and a catalogue function's group is its
    // group node's name.
    texts.group = item.parent == kNoParent ? std::u16string() : m_nodes[item.parent].text;
    texts.name = item.text;
    DescriptionTextParts parts = SplitDescriptionText(catalog.FindGroupFunctionText(texts.group, texts.name));
    texts.prototype = std::move(parts.prototype);
    texts.description = std::move(parts.description);
    texts.example = std::move(parts.example);
    return texts;
}

std::optional<std::u16string> LibraryTree::InterfaceToInsert(std::size_t node) const
{
    if (node >= m_nodes.size() || m_nodes[node].data != kLibraryInterfaceData)
        return std::nullopt;
    return m_nodes[node].text;
}

// Collects matches depth first and case sensitively. A group child is recorded before its own
// subtree, so a group comes ahead of its functions. m_searchText is set only when something
// matches, so a text that found nothing is collected again on the next call.
void LibraryTree::collect(std::size_t node, std::u16string_view text)
{
    const LibraryNode& item = m_nodes[node];
    if (item.children.empty()) {
        if (item.data == kLibraryFunctionData && item.text.find(text) != std::u16string::npos) {
            m_searchResults.push_back(node);
            m_searchText = text;
        }
        return;
    }
    for (const std::size_t child : item.children) {
        const LibraryNode& childItem = m_nodes[child];
        if (childItem.data == kLibraryGroupData && childItem.text.find(text) != std::u16string::npos) {
            m_searchResults.push_back(child);
            m_searchText = text;
        }
        collect(child, text);
    }
}

std::optional<std::size_t> LibraryTree::Search(std::u16string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::vector<std::size_t> roots = Roots();
    // Collection runs again only when the text differs from the last one that found matches,
    // ignoring case; otherwise the old results and cursor are reused.
    if (!roots.empty() && !support::equalsIgnoringCase(text, m_searchText)) {
        m_searchText.clear();
        m_searchResults.clear();
        m_searchCursor = 0;
        for (const std::size_t root : roots)
            collect(root, text);
    }
    // A cursor that went past the end, after the last match was selected, wraps back to the first
    // match.
    if (m_searchCursor >= m_searchResults.size())
        m_searchCursor = 0;
    if (m_searchResults.empty())
        return std::nullopt;
    return m_searchResults[m_searchCursor];
}
