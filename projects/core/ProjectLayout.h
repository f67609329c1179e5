#pragma once

// Names and path forms of a project folder, in one place:
//   <location>/<name>/                 the project folder (ProjectDir)
//     <name>.lmvproj                   the project file
//     <name>/                          the source folder (entry file <name>.t)
//       资源/                          resources of an application project
//     生成/  编译/                     build and staging folders
//     <name>.tllinfo                   module description of a module project

#include <string>
#include <string_view>

namespace projectlayout {

inline constexpr char16_t kSeparator = u'/';
inline constexpr std::u16string_view kProjectFileExtension = u".lmvproj";
inline constexpr std::u16string_view kSourceExtension = u".t";
inline constexpr std::u16string_view kDescriptionExtension = u".tllinfo";
inline constexpr std::u16string_view kResourceFolder = u"资源";
inline constexpr std::u16string_view kBuildFolder = u"生成";
inline constexpr std::u16string_view kCompileFolder = u"编译";

// Sections and keys of the project file.
inline constexpr std::u16string_view kProjInfo = u"ProjInfo";
inline constexpr std::u16string_view kVersionInfo = u"VersionInfo";
inline constexpr std::u16string_view kEnterFile = u"EnterFile";
inline constexpr std::u16string_view kLanguage = u"Language";
inline constexpr std::u16string_view kVersion = u"Version";
inline constexpr std::u16string_view kExeIco = u"ExeIco";
inline constexpr std::u16string_view kProjType = u"ProjType";
inline constexpr std::u16string_view kBuildPath = u"BuildPath";
inline constexpr std::u16string_view kApplicationType = u"LMV";
inline constexpr std::u16string_view kModuleType = u"TLL";

// "<folder>/<name>": the project's path forms always put one separator in.
inline std::u16string Join(std::u16string_view folder, std::u16string_view name)
{
    std::u16string path(folder);
    path += kSeparator;
    path += name;
    return path;
}

// The text after the last separator (all of it when there is none).
inline std::u16string_view FileNameOf(std::u16string_view path)
{
    const std::size_t slash = path.rfind(kSeparator);
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// The text before the last separator (empty when there is none).
inline std::u16string_view FolderOf(std::u16string_view path)
{
    const std::size_t slash = path.rfind(kSeparator);
    return slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, slash);
}

} // namespace projectlayout
