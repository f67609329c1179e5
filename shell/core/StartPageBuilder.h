#pragma once

// The start page's content and its HTML (UTF-8): the IDE's version, up to
// four recent projects as buttons, the example projects of six categories
// (the folders of "Examples" in the program folder; twelve of each can be
// opened), three links to the platform's web pages and the two check boxes
// "在项目加载后关闭此页" and "启动时显示此页". Every path and name put into the
// page is HTML-escaped; the page hands a click back as one message, after
// the content's token line, that DecodeStartPageMessage reads, with the
// path as the browser decoded it from the element's attribute.
//
// Nothing here raises: a category folder that cannot be listed leaves its
// list empty, and a message that is not one of the page's gives a click of
// kind None.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::u16string_view kStartPageDocumentTitle = u"示例";
inline constexpr std::size_t kStartPageRecentCount = 4;
inline constexpr std::size_t kClickableExamplesPerCategory = 12;
// The name of the page's script message handler, and the message the page
// sends once it has loaded.
inline constexpr char kStartPageMessageHandler[] = "lumivaret";
inline constexpr char kStartPageReadyMessage[] = "ready";

struct ExampleCategory {
    std::u16string_view folder;     // also the tab's label
    std::u16string_view linkPrefix; // ids of the example links: prefix and index
};
inline constexpr std::array<ExampleCategory, 6> kExampleCategories{{
    {u"基本语法", u"BasicCommand"},
    {u"交互设计", u"ScripSkill"},
    {u"注册码系统", u"WebGame"},
    {u"防破解技巧", u"WebControl"},
    {u"高级应用", u"DllCommand"},
    {u"未分类", u"UnNamed"},
}};

// The example projects of one category folder (its path ends in a
// separator): for every sub-folder whose name does not begin with "." and
// every file directly in it whose name, trimmed and lower-cased, ends in
// ".lmvproj", the entry "<folder>|<file name as found>". Folders and files
// are taken in name order. False (list empty) when the category or one of
// its sub-folders cannot be listed.
bool CollectExamples(std::u16string_view categoryPath, std::vector<std::u16string>& list);

// The label of a recent project's button: from the path's last separator
// on, the characters after that separator up to the first "."; empty when
// the path has no separator or the name no ".".
std::u16string RecentProjectTitle(std::u16string_view path);

struct StartPageContent {
    std::u16string version;              // "1.12"
    std::vector<std::u16string> recent;  // newest first; the first four are shown
    // Per category, the full paths and link texts of its examples; nullopt
    // when the category could not be collected.
    struct Example {
        std::u16string path;
        std::u16string name;
    };
    std::array<std::optional<std::vector<Example>>, kExampleCategories.size()> examples;
    bool closeAfterLoad = true;
    bool showAtStart = true;
    // The platform's web site, forum and tutorials; an empty address gives
    // a link that goes nowhere.
    std::array<std::u16string, 3> webLinks;
    // Put before every message of the page's script, on a line of its own,
    // so that the program knows the message comes from this page (letters
    // and digits only).
    std::string messageToken;
};

// Collects the examples of every category under "<programFolder>/Examples".
void CollectAllExamples(std::u16string_view programFolder, StartPageContent& content);

// The whole page.
std::string BuildStartPageHtml(const StartPageContent& content);

// Text for an HTML attribute or element: & < > " ' as references.
std::string EscapeHtmlText(std::u16string_view text);

struct StartPageClick {
    enum class Kind { None, CloseAfterLoad, ShowAtStart, RecentProject, Example };
    Kind kind = Kind::None;
    bool closeAfterLoad = false; // the two check boxes as the click found them
    bool showAtStart = false;
    std::string elementId;       // the recent button or example link clicked
    std::u16string path;         // the project to open
};

// The page's message (without its token line): the element's id, the two
// check boxes ("1" or "0") and the element's value, one per line (the value may hold line breaks
// of its own). Only the ids the page's event map knows give a click: the
// four recent buttons, the first twelve examples of each category and the
// two check boxes.
StartPageClick DecodeStartPageMessage(std::string_view message);
