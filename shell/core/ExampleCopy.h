#pragma once

// Where an example of the start page opens from. A copy that keeps its data
// beside the program (a build tree, a portable copy it may write) opens its
// examples in place, in "<program folder>/Examples". Any other copy (an
// installed one) never changes its own files: opening an example writes
// into its folder (the build folders, the build path in the project file),
// so the example opens from a copy of its own in the data folder,
// "<data folder>/Examples/<category>/<example folder>": the category keeps
// two examples of the same folder name apart, the folder keeps its name.
//
// The copy is made at the first click and reused as the user left it
// afterwards. It is filled in a hidden temporary folder beside its place
// and renamed into place only when whole, so a failed or killed copy
// never passes for the example. Only regular files and folders are
// copied, reached through descriptors (no link is followed); the copy's
// files are the user's to change. An entry in the copy's place that is
// not a real folder is neither used nor touched.

#include <string>
#include <string_view>

inline constexpr std::u16string_view kExamplesFolderName = u"Examples";
inline constexpr std::u16string_view kExampleCopyFailedText = u"复制示例项目失败,请重试!目标文件夹：";
inline constexpr std::u16string_view kExampleCopyRefusedText = u"示例项目中有链接或特殊文件,未复制：";

struct ExampleLocation {
    std::u16string_view programFolder;
    std::u16string_view category; // the category's folder under "Examples"
    std::u16string_view folder;   // the example's folder in the category
    std::u16string_view fileName; // its project file
};

struct ExampleToOpen {
    enum class Outcome { Ready, CopyFailed, CopyRefused };
    Outcome outcome = Outcome::Ready;
    std::u16string projectFile; // when Ready: the project file to open
    // CopyFailed: the copy's folder; CopyRefused: the entry of the example
    // that is no regular file or folder, relative to its folder.
    std::u16string detail;
};

// The project file to open for the example, made in the data folder first
// when the data folder is not the program folder (an empty data folder
// counts as the program folder).
ExampleToOpen PrepareExample(const ExampleLocation& example, std::u16string_view dataFolder);

// The message for an outcome other than Ready.
std::u16string ExampleFailureText(const ExampleToOpen& result);
