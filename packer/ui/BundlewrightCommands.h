#pragma once

// The packaging dialog's commands as rows: id, label, key and tooltip. The
// buttons, the list's menu, the accelerators and the tooltips all read
// them.

#include <span>
#include <string_view>

namespace BundlewrightId {
inline constexpr int IDD_INPUTNAME = 130;
inline constexpr int IDC_LIST_ENTRIES = 1001;
inline constexpr int IDC_EDIT_FILENAME = 1003; // name dialog
inline constexpr int IDC_EDIT_SAVEDIR = 1004;  // name dialog
inline constexpr int IDC_BUTTON_PACK = 1004;   // main dialog
inline constexpr int IDC_EDIT_FOLDER = 1005;
inline constexpr int IDC_BUTTON_CHOOSE = 1006;
inline constexpr int IDC_BUTTON_BROWSE = 1007; // name dialog
inline constexpr int IDC_PROGRESS = 1008;
inline constexpr int IDC_BUTTON_CANCEL = 1009; // main dialog
inline constexpr int ID_ADD_FILE = 32774;
inline constexpr int ID_REMOVE_SELECTED = 32776;
inline constexpr int IDM_ABOUTBOX = 0x10;
} // namespace BundlewrightId

// Where the key works: anywhere in the dialog, or only while the entry list
// has the focus (Insert and Delete belong to the edit fields otherwise).
enum class KeyScope { Dialog, EntryList };

struct BundlewrightCommand {
    int id;
    std::u16string_view label;
    int keyFlags; // wxACCEL_* flags
    int keyCode;  // a WXK_* code or a capital letter
    std::u16string_view keyText;
    KeyScope scope;
    std::u16string_view tooltip;
};

std::span<const BundlewrightCommand> MainDialogCommands();
const BundlewrightCommand& MainDialogCommand(int id);
