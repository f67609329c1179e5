#pragma once

// The six kinds of document the IDE opens, each through its own template,
// and which kind a file opens as. The program, not the document framework,
// picks the template of a file by the file's extension.

#include <array>
#include <optional>
#include <string_view>

enum class DocumentKind { Script, StartPage, VipCentre, Php, Css, JavaScript };

struct DocumentTemplateInfo {
    DocumentKind kind;
    int resourceId;                 // icon (and, for 130, menu and document string)
    std::u16string_view typeName;   // the template's document type name
    std::u16string_view extension;  // "" for the pages that read no file
};

// In the order the templates are registered. Templates 4 to 6 share the
// script template's resource and document string.
inline constexpr std::array<DocumentTemplateInfo, 6> kDocumentTemplates{{
    {DocumentKind::Script, 130, u"LMV.Document", u".t"},
    {DocumentKind::StartPage, 492, u"StartPage", u""},
    {DocumentKind::VipCentre, 429, u"VipCentre", u""},
    {DocumentKind::Php, 130, u"LMV.Document", u".t"},
    {DocumentKind::Css, 130, u"LMV.Document", u".t"},
    {DocumentKind::JavaScript, 130, u"LMV.Document", u".t"},
}};

// The title of the start page's document.
inline constexpr std::u16string_view kStartPageTitle = u"示例";
// The title of the VIP centre page.
inline constexpr std::u16string_view kVipCentreTitle = u"VIP服务中心";

// The web editor a file opens in, by the end of its path ignoring letter
// case: ".php", ".htm", ".html" PHP; ".css" CSS; ".js", ".javascript"
// JavaScript. nullopt: the file goes to the desktop's own program.
std::optional<DocumentKind> WebDocumentKindFor(std::u16string_view path);

// Script sources end in ".t" (letter case counts).
bool IsScriptFilePath(std::u16string_view path);
