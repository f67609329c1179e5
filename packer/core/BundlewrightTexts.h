/*
 * Gathers every user-visible string of the packaging tool as UTF-16 views, so the dialogs, the
 * command table and the pack logic share one wording. BundlewrightCommands uses the button and
 * menu labels, DialogServices the main caption and the file chooser's title and filter, and
 * PackJob the outcome messages. Each view points at a string literal, so it can be kept or passed
 * on without copying.
 */
#pragma once

// The packaging tool's user-visible texts, in one place for the dialog and
// its logic.

#include <string_view>

namespace BundlewrightText {
inline constexpr std::u16string_view kMainCaption = u"Lumivaret应用中心文件打包工具";
inline constexpr std::u16string_view kFolderLabel = u"打包文件路径：";
inline constexpr std::u16string_view kStartPack = u"开始打包";
inline constexpr std::u16string_view kChooseFolder = u"选择文件夹";
inline constexpr std::u16string_view kAddFile = u"添加文件";
inline constexpr std::u16string_view kRemoveSelected = u"删除选择项";
// The '&' before A marks that letter as the entry's keyboard mnemonic in wx labels.
inline constexpr std::u16string_view kAboutEntry = u"关于 Bundlewright(&A)...";
inline constexpr std::u16string_view kAboutCaption = u"关于 Bundlewright";
inline constexpr std::u16string_view kAboutText = u"Bundlewright，1.0 版";
inline constexpr std::u16string_view kOk = u"确定";
inline constexpr std::u16string_view kNameCaption = u"输入打包后的文件名";
inline constexpr std::u16string_view kFileNameLabel = u"文件名：";
inline constexpr std::u16string_view kSaveFolderLabel = u"保存路径：";
inline constexpr std::u16string_view kBrowse = u"浏览";
inline constexpr std::u16string_view kChooseFolderTitle = u"请选择导入的目录：";
// A wx file-dialog filter: the text before '|' is shown to the user and the pattern after it, "*",
// matches every file name.
inline constexpr std::u16string_view kAddFileFilter = u"All Files(*.*)|*";
inline constexpr std::u16string_view kOverwriteQuestion = u"已经存在，是否覆盖！";
inline constexpr std::u16string_view kPromptCaption = u"提示";
inline constexpr std::u16string_view kDropNotOne = u"只接受拖放一个文件夹，不支持多个文件夹！";
inline constexpr std::u16string_view kDropNotFolder = u"只接受拖放文件夹！";
// Shown with an empty detail; kPackFailed below is shown with the failure's reason as the detail.
inline constexpr std::u16string_view kPackSucceeded = u"文件打包成功";
inline constexpr std::u16string_view kPackFailed = u"文件打包的时候出现异常";
// Our own additions: an empty name, a folder that cannot be read, and
// cancelling a running pack.
inline constexpr std::u16string_view kNameMissing = u"请输入文件名";
inline constexpr std::u16string_view kFolderUnreadable = u"无法读取该文件夹：";
inline constexpr std::u16string_view kCancelPack = u"取消打包";
// Shown after a cancelled pack has reset the progress to 0.
inline constexpr std::u16string_view kPackCancelled = u"已取消打包，原有文件保持不变";
} // namespace BundlewrightText
