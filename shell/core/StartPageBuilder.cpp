/*
 * Builds the start page as one UTF-8 HTML string and decodes the messages its script posts back.
 * CollectAllExamples scans the folders under Examples/<category>/ for project files through
 * CollectExamples and listFolder, and stores one optional list per category in the content.
 * BuildStartPageHtml writes the fixed head, the message token, the recent projects, the web links
 * and the example tabs. In the page, a click posts the element id, the two checkbox states and a
 * value, and DecodeStartPageMessage reads back exactly those fields. The element ids written here
 * ("ProHistroyButton" plus an index, a category link prefix plus an index) are the only ones the
 * decoder accepts, so writer and reader must change together.
 */
#include "shell/core/StartPageBuilder.h"

#include "support/text/AsciiCase.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// Compared case-insensitively after trimming blanks, so "DEMO.LMVPROJ" also counts.
constexpr std::u16string_view kProjectExtension = u".lmvproj";
// Used both to join example paths and to split recent-project paths, so paths that use only
// backslashes yield no title.
constexpr char16_t kSeparator = u'/';

// Covers the six ASCII blank characters only; other Unicode spaces are not trimmed.
bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\v' || unit == u'\f';
}

// For example, " Demo.LmvProj\n" trims to "Demo.LmvProj" and matches. A name that is exactly
// ".lmvproj" also matches, because only its length is compared against the extension's.
bool isProjectFileName(std::u16string_view name)
{
    while (!name.empty() && isBlank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && isBlank(name.back()))
        name.remove_suffix(1);
    if (name.size() < kProjectExtension.size())
        return false;
    return support::equalsIgnoringCase(name.substr(name.size() - kProjectExtension.size()), kProjectExtension);
}

// The entries of a folder in name order; nullopt when it cannot be listed.
struct FolderEntry {
    // The entry's file name only, without its folder.
    std::u16string name;
    // Left false when the entry's kind cannot be read, because that error is dropped.
    bool isFolder = false;
};
// Any error, whether on opening or while advancing, discards the whole listing. Sorting compares
// UTF-16 code units, so "Zeta" comes before "alpha".
std::optional<std::vector<FolderEntry>> listFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    std::vector<FolderEntry> entries;
    // Uses the non-throwing increment, so a failure shows up in error instead of an exception.
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return std::nullopt;
        std::error_code kindError;
        // kindError is never checked, so an entry whose type cannot be read counts as a non-folder
        // rather than failing the listing.
        entries.push_back({FromFileSystemPath(it->path().filename()), it->is_directory(kindError)});
    }
    if (error)
        return std::nullopt;
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

void append(std::string& html, std::u16string_view text)
{
    support::AppendUtf8(html, text);
}

// The script's functions read lmvToken only when called, after the page has loaded, so the token
// can be defined in a later script block. A button sends its name attribute, which holds the
// recent project's path. An anchor sends its class attribute, which holds the example's path. A
// checkbox sends an empty value. The right-click menu and F5 reloads are suppressed.
constexpr char kPageHead[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"/><title>无标题文档</title>
<style>
body{margin:0;font-family:"Noto Sans CJK SC","WenQuanYi Micro Hei",sans-serif;font-size:13px;color:#333;background:#f4f6f9;}
#header{background:#2b5797;color:#fff;padding:14px 24px;font-size:20px;}
#header span{font-size:13px;margin-left:8px;color:#dbe6f6;}
#main{display:flex;gap:20px;padding:18px 24px;}
#side{width:260px;flex:none;}
#examples{flex:1;min-width:0;}
h2{font-size:14px;margin:0 0 8px 0;padding-bottom:4px;border-bottom:1px solid #c8d2e0;color:#2b5797;}
.box{background:#fff;border:1px solid #d6dde8;border-radius:4px;padding:12px;margin-bottom:14px;}
input.file{display:block;width:100%;margin:0 0 6px 0;padding:5px 8px;text-align:left;background:#eef3fa;
 border:1px solid #c8d2e0;border-radius:3px;cursor:pointer;font-size:13px;overflow:hidden;text-overflow:ellipsis;}
input.file:hover{background:#dbe6f6;}
label{display:block;margin:4px 0;}
a{color:#2b5797;text-decoration:none;}
a:hover{text-decoration:underline;}
.links a{display:block;margin:4px 0;}
#tabs{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;border-bottom:2px solid #2b5797;}
#tabs li{padding:6px 12px;cursor:pointer;background:#e4e9f1;margin-right:2px;border-radius:3px 3px 0 0;}
#tabs li.select{background:#2b5797;color:#fff;}
#content ul{margin:0;padding:10px 0 0 6px;}
#content li{display:inline-block;width:46%;margin:3px 0;}
#content li::before{content:"\2022  ";color:#2b5797;}
</style>
<script>
function setTab(name, cursel, n) {
  for (var i = 1; i <= n; i++) {
    var menu = document.getElementById(name + i);
    var con = document.getElementById("con_" + name + "_" + i);
    if (menu) menu.className = i == cursel ? "select" : "";
    if (con) con.style.display = i == cursel ? "block" : "none";
  }
}
function lmvPost(id, value) {
  var close = document.getElementById("ClosedAfterLoadCheck");
  var show = document.getElementById("ShowWhenStartCheck");
  var text = id + "\n" + (close && close.checked ? "1" : "0") + "\n" + (show && show.checked ? "1" : "0") + "\n" + value;
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumivaret)
    window.webkit.messageHandlers.lumivaret.postMessage(lmvToken + "\n" + text);
}
document.addEventListener("click", function (e) {
  var t = e.target;
  if (!t || !t.id) return;
  if (t.tagName == "INPUT" && t.type == "button") lmvPost(t.id, t.getAttribute("name") || "");
  else if (t.tagName == "INPUT" && t.type == "checkbox") lmvPost(t.id, "");
  else if (t.tagName == "A") { e.preventDefault(); lmvPost(t.id, t.getAttribute("class") || ""); }
});
document.addEventListener("contextmenu", function (e) { e.preventDefault(); });
window.addEventListener("load", function () {
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumivaret)
    window.webkit.messageHandlers.lumivaret.postMessage(lmvToken + "\nready");
});
document.addEventListener("keydown", function (e) { if (e.key == "F5") e.preventDefault(); });
</script>
</head>
<body>
)";

// Writes at most kStartPageRecentCount buttons, numbered from 0. Each button's name and title hold
// the full path and its caption holds the title; "/home/u/p/Demo.lmvproj" shows as "Demo". The
// checkboxes start in the states the content gives.
void appendRecent(std::string& html, const StartPageContent& content)
{
    html += "<div class=\"box\"><h2>最近打开项目</h2>\n<div id=\"histroyList\">";
    const std::size_t count = std::min(content.recent.size(), kStartPageRecentCount);
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string& path = content.recent[i];
        html += "<input class=\"file\" name=\"" + EscapeHtmlText(path) + "\" type=\"button\" id=\"ProHistroyButton" +
                std::to_string(i) + "\" value=\"" + EscapeHtmlText(RecentProjectTitle(path)) + "\" title=\"" +
                EscapeHtmlText(path) + "\">";
    }
    html += "</div>\n";
    html += "<label><input type=\"checkbox\" id=\"ClosedAfterLoadCheck\"";
    html += content.closeAfterLoad ? " checked=\"checked\"" : "";
    html += "/>在项目加载后关闭此页</label>\n<label><input type=\"checkbox\" id=\"ShowWhenStartCheck\"";
    html += content.showAtStart ? " checked=\"checked\"" : "";
    html += "/>启动时显示此页</label>\n</div>\n";
}

// Reads webLinks[0] through webLinks[2]. An empty address becomes href "#". These anchors have no
// id, so the page's click handler returns early and lets the browser follow them.
void appendWebLinks(std::string& html, const StartPageContent& content)
{
    static constexpr std::array<std::u16string_view, 3> kLabels{u"Lumivaret官网", u"Lumivaret论坛",
                                                                u"Lumivaret教程免费学习"};
    html += "<div class=\"box links\">";
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        const std::u16string& address = content.webLinks[i];
        html += address.empty() ? std::string("<a href=\"#\">")
                                : "<a href=\"" + EscapeHtmlText(address) + "\" target=\"_blank\">";
        append(html, kLabels[i]);
        html += "</a>";
    }
    html += "</div>\n";
}

// The first tab is marked selected and its list is visible, while the others start hidden;
// hovering over a tab header calls setTab. A category whose optional list is empty gets an empty
// list. Links past kClickableExamplesPerCategory are still written, but the decoder rejects their
// ids.
void appendExamples(std::string& html, const StartPageContent& content)
{
    html += "<div id=\"examples\"><div class=\"box\"><h2>应用示例</h2>\n<ul id=\"tabs\">";
    for (std::size_t c = 0; c < kExampleCategories.size(); ++c) {
        const std::string number = std::to_string(c + 1);
        html += "<li id=\"idname" + number + "\"" + (c == 0 ? " class=\"select\"" : "") +
                " onmouseover=\"setTab('idname'," + number + ",6)\">";
        append(html, kExampleCategories[c].folder);
        html += "</li>";
    }
    html += "</ul>\n<div id=\"content\">\n";
    for (std::size_t c = 0; c < kExampleCategories.size(); ++c) {
        html += "<ul id=\"con_idname_" + std::to_string(c + 1) + "\"" + (c == 0 ? "" : " style=\"display:none;\"") +
                ">";
        if (content.examples[c]) {
            const auto& examples = *content.examples[c];
            for (std::size_t i = 0; i < examples.size(); ++i) {
                html += "<li><a href=\"#\" class=\"" + EscapeHtmlText(examples[i].path) + "\" id=\"";
                append(html, kExampleCategories[c].linkPrefix);
                html += std::to_string(i) + "\">" + EscapeHtmlText(examples[i].name) + "</a></li>";
            }
        }
        html += "</ul>\n";
    }
    html += "</div></div></div>\n";
}

// Accepts the prefix followed by one or two decimal digits without a leading zero, with a value
// below count. "ProHistroyButton7" passes when count exceeds 7. "ProHistroyButton07", the bare
// prefix and any three-digit suffix all fail, so indices of 100 or more can never match.
bool parseIndexedId(std::string_view id, std::string_view prefix, std::size_t count)
{
    if (id.size() <= prefix.size() || id.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view digits = id.substr(prefix.size());
    if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0'))
        return false;
    std::size_t value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(digit - '0');
    }
    return value < count;
}

} // namespace

// Clears the list first, then lists each subfolder that does not start with '.'. It records
// "folder|file" for each project file found in that subfolder. categoryPath must end in the
// separator, because folder names are appended directly. If any subfolder cannot be listed, the
// call returns false and the list may be partly filled.
bool CollectExamples(std::u16string_view categoryPath, std::vector<std::u16string>& list)
{
    list.clear();
    const auto folders = listFolder(ToFileSystemPath(categoryPath));
    if (!folders)
        return false;
    for (const FolderEntry& folder : *folders) {
        if (!folder.isFolder || folder.name.starts_with(u'.'))
            continue;
        std::u16string folderPath(categoryPath);
        folderPath += folder.name;
        const auto files = listFolder(ToFileSystemPath(folderPath));
        if (!files)
            return false;
        for (const FolderEntry& file : *files) {
            if (!file.isFolder && isProjectFileName(file.name))
                list.push_back(folder.name + u"|" + file.name);
        }
    }
    return true;
}

// Takes the text after the last '/' up to the first '.' in that name. "/a/b/Demo.v2.lmvproj" gives
// "Demo". A path with no '/', or a name with no dot, gives an empty string, and so does
// "/a/.hidden".
std::u16string RecentProjectTitle(std::u16string_view path)
{
    const std::size_t separator = path.rfind(kSeparator);
    if (separator == std::u16string_view::npos)
        return {};
    const std::u16string_view name = path.substr(separator);
    const std::size_t dot = name.find(u'.');
    if (dot == std::u16string_view::npos)
        return {};
    return std::u16string(name.substr(1, dot - 1));
}

// Builds each category's path as programFolder + "/Examples/" + folder + "/". A category that
// fails to list is reset, so the page shows it as an empty tab. Each entry "Demo|Demo.lmvproj"
// splits at its first bar into the full path ".../Examples/<folder>/Demo/Demo.lmvproj" and the
// name "Demo".
void CollectAllExamples(std::u16string_view programFolder, StartPageContent& content)
{
    for (std::size_t c = 0; c < kExampleCategories.size(); ++c) {
        std::u16string categoryPath(programFolder);
        categoryPath += u"/Examples/";
        categoryPath += kExampleCategories[c].folder;
        categoryPath += kSeparator;
        std::vector<std::u16string> list;
        if (!CollectExamples(categoryPath, list)) {
            content.examples[c].reset();
            continue;
        }
        std::vector<StartPageContent::Example> examples;
        for (const std::u16string& entry : list) {
            const std::size_t bar = entry.find(u'|');
            const std::u16string folder = entry.substr(0, bar);
            const std::u16string file = entry.substr(bar + 1);
            examples.push_back({categoryPath + folder + kSeparator + file, folder});
        }
        content.examples[c] = std::move(examples);
    }
}

// Copies each run between special characters in one AppendUtf8 call. Five characters are replaced,
// so the result fits both element text and quoted attribute values; "a<b" becomes "a&lt;b".
std::string EscapeHtmlText(std::u16string_view text)
{
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* reference = nullptr;
        switch (text[i]) {
        case u'&': reference = "&amp;"; break;
        case u'<': reference = "&lt;"; break;
        case u'>': reference = "&gt;"; break;
        case u'"': reference = "&quot;"; break;
        case u'\'': reference = "&#39;"; break;
        default: continue;
        }
        support::AppendUtf8(out, text.substr(start, i - start));
        out += reference;
        start = i + 1;
    }
    support::AppendUtf8(out, text.substr(start));
    return out;
}

// The token is filtered to letters and digits, so a token such as "ab-12" comes back in messages
// as "ab12" rather than as content.messageToken. The version is escaped like all other content
// text.
std::string BuildStartPageHtml(const StartPageContent& content)
{
    std::string html = kPageHead;
    // The token goes into a script as it stands: only letters and digits.
    html += "<script>var lmvToken = \"";
    for (const char c : content.messageToken) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            html += c;
    }
    html += "\";</script>\n";
    html += "<div id=\"header\">Lumivaret开发工具<span id=\"Version\">V";
    html += EscapeHtmlText(content.version);
    html += "</span></div>\n<div id=\"main\"><div id=\"side\">\n";
    appendRecent(html, content);
    appendWebLinks(html, content);
    html += "</div>\n";
    appendExamples(html, content);
    html += "</div>\n</body></html>\n";
    return html;
}

// Reads three newline-ended fields, the id and two flags that must each be "0" or "1", and takes
// the rest, newlines included, as the value. "ProHistroyButton2\n1\n0\n/p/Demo.lmvproj" gives
// RecentProject with closeAfterLoad set and that path. Any malformed or unknown message returns a
// default-constructed click.
StartPageClick DecodeStartPageMessage(std::string_view message)
{
    StartPageClick click;
    std::array<std::string_view, 3> head;
    for (std::string_view& field : head) {
        const std::size_t end = message.find('\n');
        if (end == std::string_view::npos)
            return {};
        field = message.substr(0, end);
        message.remove_prefix(end + 1);
    }
    const auto flag = [](std::string_view text, bool& value) {
        if (text != "0" && text != "1")
            return false;
        value = text == "1";
        return true;
    };
    if (!flag(head[1], click.closeAfterLoad) || !flag(head[2], click.showAtStart))
        return {};
    const std::string_view id = head[0];
    if (id == "ClosedAfterLoadCheck") {
        click.kind = StartPageClick::Kind::CloseAfterLoad;
    } else if (id == "ShowWhenStartCheck") {
        click.kind = StartPageClick::Kind::ShowAtStart;
    } else if (parseIndexedId(id, "ProHistroyButton", kStartPageRecentCount)) {
        click.kind = StartPageClick::Kind::RecentProject;
    } else {
        // The loop does not stop at the first matching category; any match sets the kind to
        // Example.
        for (const ExampleCategory& category : kExampleCategories) {
            if (parseIndexedId(id, support::ToUtf8(category.linkPrefix), kClickableExamplesPerCategory))
                click.kind = StartPageClick::Kind::Example;
        }
    }
    if (click.kind == StartPageClick::Kind::None)
        return {};
    // Checkbox clicks carry only the two flags, which hold the new states; elementId and path stay
    // empty.
    if (click.kind == StartPageClick::Kind::RecentProject || click.kind == StartPageClick::Kind::Example) {
        click.elementId = std::string(id);
        // The value arrives as UTF-8 from the page and is converted back to UTF-16.
        click.path = support::FromUtf8(message);
    }
    return click;
}
