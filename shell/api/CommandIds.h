/*
 * Fixes the integer ids that the shell and its features share for commands, status bar elements
 * and docking panes. These values are the keys of CommandTable rows: a row is found, run and
 * updated by the id given here. A FIRST/LAST pair bounds a range that one row can cover through
 * its lastId. No two named ids share a value, except ID_VIEW_APPLOOK_LAST.
 */
#pragma once

// The command ids of the IDE: the frame's, the ribbon's, the editors' and
// the project commands', with their fixed values.

namespace CommandId {
// File commands (application button).
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
// A single row with id ID_FILE_MRU_FIRST and lastId ID_FILE_MRU_LAST covers all five entries. For
// example, Covers(57618) holds because 57616 <= 57618 <= 57620.
inline constexpr int ID_FILE_MRU_FIRST = 57616; // 57616-57620: recent files
inline constexpr int ID_FILE_MRU_LAST = 57620;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
// Status bar elements.
inline constexpr int ID_STATUS_TEXT = 120;
inline constexpr int ID_STATUS_CARET = 121;
inline constexpr int ID_STATUS_FILESIZE = 159;
inline constexpr int ID_STATUS_PROGRESS = 160;
inline constexpr int ID_STATUS_LINK = 162;
inline constexpr int ID_WINDOW_MANAGER = 131;
// Pane toggles; also the panes' ids.
inline constexpr int ID_VIEW_PROJFILE = 132;
inline constexpr int ID_VIEW_CLASSVIEW = 133;
inline constexpr int ID_VIEW_PROPERTIESWND = 136;
inline constexpr int ID_VIEW_OUTPUTWND = 149;
inline constexpr int ID_VIEW_DECFUNWNDS = 161;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
// Looks.
inline constexpr int ID_VIEW_APPLOOK_FIRST = 205;
inline constexpr int ID_VIEW_APPLOOK_OFF_2007_BLUE = 215;
inline constexpr int ID_VIEW_APPLOOK_OFF_2007_BLACK = 216;
inline constexpr int ID_VIEW_APPLOOK_OFF_2007_SILVER = 217;
inline constexpr int ID_VIEW_APPLOOK_OFF_2007_AQUA = 218;
inline constexpr int ID_VIEW_APPLOOK_WINDOWS_7 = 219;
inline constexpr int ID_VIEW_APPLOOK_LAST = 219;
// Resolves to 216, ID_VIEW_APPLOOK_OFF_2007_BLACK, which lies inside the FIRST..LAST span.
inline constexpr int kDefaultApplicationLook = ID_VIEW_APPLOOK_OFF_2007_BLACK;
// Editing.
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_FIND = 57636;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_EDIT_ADDCOMMENT = 32791;
inline constexpr int ID_EDIT_REMOVECOMMENT = 32792;
inline constexpr int ID_EDIT_DELETE = 32793;
inline constexpr int ID_KX_TYPESETTING = 32773;
inline constexpr int ID_EDIT_TOGGLEFOLDALL = 32774;
inline constexpr int ID_EDIT_GOFORWARD = 32822;
inline constexpr int ID_EDIT_GOBACK = 32845;
inline constexpr int ID_VIEW_MORE = 32821;
inline constexpr int ID_BUTTON_KXSETTING = 32854;
inline constexpr int ID_FIND_ALL_REFERENCES = 32870;
inline constexpr int ID_GOTO_DEFINITION = 32874;
// Build, debug, tools.
inline constexpr int ID_KX_COMPILE = 32953;
inline constexpr int ID_KX_BUILD = 32954;
inline constexpr int ID_KX_CLEAR = 32955;
inline constexpr int ID_KX_OPENBUILD = 32956;
inline constexpr int ID_DEBUG_START = 32957;
inline constexpr int ID_DEBUG_STOP = 32958;
inline constexpr int ID_DEBUG_STEP_OVER = 32959;
inline constexpr int ID_DEBUG_STEP = 32960;
inline constexpr int ID_DEBUG_TOGGLE_BREAKPOINT = 32961;
inline constexpr int ID_DEBUG_CLEAR_BREAKPOINTS = 32962;
inline constexpr int ID_KX_OPENSTARTVIEW = 32966;
inline constexpr int ID_KX_OPENVIPVIEW = 32967;
inline constexpr int ID_KX_BAKMANAGER = 33022;
inline constexpr int ID_KX_REAL_BAK = 33025;
inline constexpr int ID_BTN_ENTOCH = 33050;
inline constexpr int ID_BTN_CHTOEN = 33051;
inline constexpr int ID_BTN_UPDATALIB = 33052;
inline constexpr int ID_BTN_COMTESTTOOLS = 33053;
inline constexpr int ID_BTN_COMTOOLS = 33054;
inline constexpr int ID_BTN_INSTALLLMV = 33055;
inline constexpr int ID_BTN_UPLOADLMVPAKEAGE = 33056;
inline constexpr int ID_BTN_TLLINFO = 33090;
inline constexpr int ID_BTN_PACKGEFILES = 33096;
// Next and previous pane (F6, Shift+F6).
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
// The output pane's context menus.
// The variable list's context menu.
inline constexpr int ID_VAR_COPY_VALUE = 32968;
inline constexpr int ID_VAR_COPY_ROW = 32969;
inline constexpr int ID_VAR_HEX_DISPLAY = 32970;
inline constexpr int ID_OUTPUT_COPY = 32971;
inline constexpr int ID_OUTPUT_SAVE = 32972;
inline constexpr int ID_OUTPUT_CLEAR = 32973;
inline constexpr int ID_FIND_GOTO_REFERENCE = 32999;
inline constexpr int ID_FIND_COPY = 33000;
inline constexpr int ID_FIND_CLEAR = 33001;
// The "最近使用的文档" list button of the file category.
inline constexpr int ID_FILE_RECENT_LIST = 33200;
// The "皮肤" button beside the tabs.
inline constexpr int ID_VIEW_LOOKS = 33201;
} // namespace CommandId
