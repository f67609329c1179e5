#pragma once

// Where a project opens from when the program's own folder must not be
// written. A copy that keeps its data beside the program (a build tree, a
// portable copy it may write) opens every project in place, its examples
// in "<program folder>/Examples" included. Any other copy (an installed
// one) never changes its own files, whoever runs it: opening a project
// writes into its folder (the build folders, values of the project file),
// so every way of opening a project (the open dialog, the recent list, the
// command line, the start page) asks ProjectFileToOpen first:
//   - a project file in an example of the program folder,
//     "<program folder>/Examples/<category>/<example folder>/...", opens
//     from the user's copy of that example, "<data folder>/Examples/
//     <category>/<example folder>/..." (the category keeps two examples of
//     the same folder name apart, the folder keeps its name);
//   - any other project file of the program folder is refused;
//   - a project file elsewhere opens where it is.
// The program folder is recognised however the path spells it (links,
// "..", the same folder mounted twice). A path there that names no regular
// file, with no copy made before, is handed on as it is: the load refuses
// it before it writes anything.
//
// The copy is made at the first opening and reused as the user left it
// afterwards. It is filled in a hidden temporary folder beside its place
// and renamed into place only when whole, so a failed or killed copy
// never passes for the example. Only regular files and folders are
// copied, reached through descriptors (no link is followed); the copy's
// files are the user's to change. An entry in the copy's place that is
// not a real folder is neither used nor touched. A fresh copy builds into
// its own build folder: a build path its project file brought along that
// leads out of the copy is not taken (the load resets it).
//
// A copy the user broke (its project file or its source folder gone or
// replaced by something else) while the installed example is whole is put
// aside, renamed to the visible sibling "<example folder> (损坏 <time
// stamp>)" with everything the user left in it, and a fresh copy is made;
// the user is told where the old one went. When it cannot be renamed, the
// user is told where it is and that removing it gives a fresh copy.

#include <string>
#include <string_view>

inline constexpr std::u16string_view kExamplesFolderName = u"Examples";
inline constexpr std::u16string_view kExampleCopyFailedText = u"复制示例项目失败,请重试!目标文件夹：";
inline constexpr std::u16string_view kExampleCopyRefusedText = u"示例项目中有链接或特殊文件,未复制：";
inline constexpr std::u16string_view kInsideProgramFolderText
    = u"程序安装文件夹中的项目不能打开,以免改动程序的文件。请把项目文件夹复制到别处再打开：";
inline constexpr std::u16string_view kBrokenCopySetAsideText
    = u"示例项目的副本缺少项目文件或源文件目录,已改名保留为：";
inline constexpr std::u16string_view kBrokenCopySetAsideEnd = u"\n现在打开重新复制的示例项目。";
inline constexpr std::u16string_view kBrokenCopyKeptText
    = u"示例项目的副本缺少项目文件或源文件目录,也无法改名移开。删除这个文件夹后再打开示例,就会重新复制：";
// Put between the example folder's name and the time stamp of a broken
// copy that was put aside: "<folder> (损坏 20260101120000)".
inline constexpr std::u16string_view kBrokenCopyMark = u" (损坏 ";

struct ExampleLocation {
    std::u16string_view programFolder;
    std::u16string_view category; // the category's folder under "Examples"
    std::u16string_view folder;   // the example's folder in the category
    std::u16string_view fileName; // its project file, relative to the example's folder
};

struct ExampleToOpen {
    enum class Outcome {
        Ready,         // open projectFile
        CopyFailed,    // detail: the copy's folder
        CopyRefused,   // detail: the entry of the example that is no regular file or folder,
                       // relative to its folder
        InsideProgram, // detail: the project file given, which lies in the program folder
        BrokenCopyKept // detail: the copy's folder, broken and not put aside
    };
    Outcome outcome = Outcome::Ready;
    std::u16string projectFile;
    std::u16string detail;
    // Ready from a copy: the copy's folder, and whether it was made now.
    std::u16string copyFolder;
    bool freshCopy = false;
    // Ready: where a broken copy was put aside (empty when none was).
    std::u16string setAside;
};

// The project file to open for the example, made in the data folder first
// when the data folder is not the program folder (an empty data folder
// counts as the program folder).
ExampleToOpen PrepareExample(const ExampleLocation& example, std::u16string_view dataFolder);

// The project file to open for a project file given by any route (see
// above).
ExampleToOpen ProjectFileToOpen(std::u16string_view projectFile, std::u16string_view programFolder,
                                std::u16string_view dataFolder);

// The message for an outcome other than Ready.
std::u16string ExampleFailureText(const ExampleToOpen& result);
// What the user is told before a Ready result opens; empty when nothing.
std::u16string ExampleNoticeText(const ExampleToOpen& result);
