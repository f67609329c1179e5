/*
 * Holds the main dialog's single command table and looks rows up by id. Buttons, the list menu,
 * the accelerator table, the char hook and the tooltips all read the same row, so a label or key
 * changes in one place.
 */
#include "packer/ui/BundlewrightCommands.h"

#include "packer/core/BundlewrightTexts.h"

#include <wx/accel.h>
#include <wx/defs.h>

#include <algorithm>
#include <stdexcept>

namespace {

using namespace BundlewrightId;
namespace text = BundlewrightText;

// Ctrl+P and Ctrl+Shift+P share the letter and differ only by Shift. Insert and Delete are scoped
// to the entry list, so they stay out of the accelerator table and reach the list through the char
// hook.
const BundlewrightCommand kCommands[] = {
    {IDC_BUTTON_PACK, text::kStartPack, wxACCEL_CTRL, 'P', u"Ctrl+P", KeyScope::Dialog,
     u"把列表中的全部条目打包成一个文件"},
    {IDC_BUTTON_CANCEL, text::kCancelPack, wxACCEL_CTRL | wxACCEL_SHIFT, 'P', u"Ctrl+Shift+P", KeyScope::Dialog,
     u"停止正在进行的打包，原有的文件保持不变"},
    {IDC_BUTTON_CHOOSE, text::kChooseFolder, wxACCEL_CTRL, 'O', u"Ctrl+O", KeyScope::Dialog,
     u"选择一个文件夹，列出其中的文件和子文件夹"},
    {ID_ADD_FILE, text::kAddFile, wxACCEL_NORMAL, WXK_INSERT, u"Insert", KeyScope::EntryList,
     u"向列表添加一个文件"},
    {ID_REMOVE_SELECTED, text::kRemoveSelected, wxACCEL_NORMAL, WXK_DELETE, u"Delete", KeyScope::EntryList,
     u"从列表删除选中的条目"},
    {IDM_ABOUTBOX, text::kAboutEntry, wxACCEL_NORMAL, WXK_F1, u"F1", KeyScope::Dialog,
     u"显示 Bundlewright 的版本"},
};

} // namespace

std::span<const BundlewrightCommand> MainDialogCommands()
{
    return kCommands;
}

// A linear search, which is enough for six rows. An id missing from the table throws out_of_range
// rather than returning an empty row, so every caller must pass a listed id.
const BundlewrightCommand& MainDialogCommand(int id)
{
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [id](const BundlewrightCommand& command) { return command.id == id; });
    if (found == std::end(kCommands))
        throw std::out_of_range("unknown packaging dialog command");
    return *found;
}
