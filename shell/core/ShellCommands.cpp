/*
 * Holds the ribbon layout and its menus as constexpr arrays. Panels point at button arrays through
 * spans, and categories point at panel arrays. Each accessor returns a span over static storage,
 * so callers may keep it for the life of the program. One id can sit in several lists with
 * different labels: ID_FILE_OPEN is "打开..." in the file panel and "打开" in the view panel and quick
 * access. CommandLabel searches the lists in a fixed order and returns the first label it finds.
 */
#include "shell/core/ShellCommands.h"

#include <array>

using namespace CommandId;

namespace {

// The buttons of the file category's only panel. The recent-documents entry is the one dropdown
// among them.
constexpr RibbonButtonSpec kFileButtons[] = {
    {ID_FILE_NEW, u"新建"},
    {ID_FILE_OPEN, u"打开..."},
    {ID_FILE_SAVE, u"保存"},
    {ID_FILE_CLOSE, u"关闭"},
    {ID_FILE_RECENT_LIST, u"最近使用的文档", RibbonButtonKind::Dropdown},
    {ID_APP_EXIT, u"退出"},
};
// Holds the "皮肤" dropdown and "关于". These are walked separately from kCategories both when rows
// are added and when labels are looked up.
constexpr RibbonButtonSpec kTabRowButtons[] = {
    {ID_VIEW_LOOKS, u"皮肤", RibbonButtonKind::Dropdown},
    {ID_APP_ABOUT, u"关于"},
};
// Repeats the first three file-category ids with the shorter open label "打开". CommandLabel does
// not search this list, so it returns "打开..." for ID_FILE_OPEN.
constexpr RibbonButtonSpec kQuickAccessButtons[] = {
    {ID_FILE_NEW, u"新建"},
    {ID_FILE_OPEN, u"打开"},
    {ID_FILE_SAVE, u"保存"},
};
constexpr RibbonPanelSpec kFilePanels[] = {
    {u"文件", kFileButtons},
};

// Repeats open and save from the file panel; only the dropdown "更多" is new here.
constexpr RibbonButtonSpec kViewButtons[] = {
    {ID_FILE_OPEN, u"打开"},
    {ID_FILE_SAVE, u"保存"},
    {ID_VIEW_MORE, u"更多", RibbonButtonKind::Dropdown},
};
constexpr RibbonButtonSpec kBuildButtons[] = {
    {ID_KX_BUILD, u"生成"},      {ID_BTN_UPLOADLMVPAKEAGE, u"上传安装包"}, {ID_KX_COMPILE, u"编译"},
    {ID_KX_CLEAR, u"清理"},      {ID_KX_OPENBUILD, u"打开"},
};
constexpr RibbonButtonSpec kEditButtons[] = {
    {ID_EDIT_CUT, u"剪切"},        {ID_EDIT_PASTE, u"粘贴"},         {ID_EDIT_COPY, u"复制"},
    {ID_EDIT_DELETE, u"删除"},     {ID_EDIT_SELECT_ALL, u"全选"},    {ID_EDIT_UNDO, u"撤销"},
    {ID_EDIT_REDO, u"重做"},       {ID_EDIT_FIND, u"查找/替换"},     {ID_EDIT_ADDCOMMENT, u"注释"},
    {ID_EDIT_REMOVECOMMENT, u"取消注释"},
};
constexpr RibbonButtonSpec kAdvancedButtons[] = {
    {ID_KX_TYPESETTING, u"全文排版"},
    {ID_EDIT_TOGGLEFOLDALL, u"功能折叠"},
    {ID_EDIT_GOBACK, u"向后导航"},
    {ID_EDIT_GOFORWARD, u"向前导航"},
};
constexpr RibbonButtonSpec kLanguageButtons[] = {
    {ID_BTN_ENTOCH, u"英转中"},
    {ID_BTN_CHTOEN, u"中转英"},
};
constexpr RibbonButtonSpec kBackupButtons[] = {
    {ID_KX_REAL_BAK, u"项目备份"},
    {ID_KX_BAKMANAGER, u"备份管理"},
};
constexpr RibbonButtonSpec kOptionButtons[] = {
    {ID_BUTTON_KXSETTING, u"选项"},
};
constexpr RibbonButtonSpec kToolButtons[] = {
    {ID_KX_OPENSTARTVIEW, u"示例"},       {ID_BTN_UPDATALIB, u"更新云库"},   {ID_KX_OPENVIPVIEW, u"虚拟桌面"},
    {ID_BTN_COMTESTTOOLS, u"综合测试工具"}, {ID_BTN_COMTOOLS, u"组件查看器"}, {ID_BTN_PACKGEFILES, u"文件打包工具"},
};
constexpr RibbonButtonSpec kUploadButtons[] = {
    {ID_BTN_INSTALLLMV, u"上传设置"},
};
constexpr RibbonButtonSpec kModuleButtons[] = {
    {ID_BTN_TLLINFO, u"编辑TLL接口说明"},
};
// Ten panels of the "基本" category, in array order, each pointing at one of the button arrays
// above.
constexpr RibbonPanelSpec kBasicPanels[] = {
    {u"视图", kViewButtons},         {u"生成", kBuildButtons},     {u"编辑", kEditButtons},
    {u"高级", kAdvancedButtons},     {u"中英文转换", kLanguageButtons}, {u"备份", kBackupButtons},
    {u"选项", kOptionButtons},       {u"工具箱", kToolButtons},    {u"上传设置", kUploadButtons},
    {u"TLL接口描述", kModuleButtons},
};

// Two categories: "文件" first, then "基本", which kStartCategory names.
constexpr RibbonCategorySpec kCategories[] = {
    {u"文件", kFilePanels},
    {u"基本", kBasicPanels},
};

// The pane toggles behind "更多", turned into command rows by AddShellCommandRows.
constexpr MenuItemSpec kViewMoreMenu[] = {
    {ID_VIEW_PROJFILE, u"项目管理框"}, {ID_VIEW_CLASSVIEW, u"Lumivaret库"}, {ID_VIEW_OUTPUTWND, u"输出框"},
    {ID_VIEW_PROPERTIESWND, u"属性框"}, {ID_VIEW_DECFUNWNDS, u"功能描述框"}, {ID_VIEW_STATUS_BAR, u"状态栏"},
};

// Five looks for the "皮肤" dropdown. They get labels through CommandLabel but are not among the
// lists AddShellCommandRows turns into rows.
constexpr MenuItemSpec kLookMenu[] = {
    {ID_VIEW_APPLOOK_OFF_2007_BLUE, u"蓝色"},   {ID_VIEW_APPLOOK_OFF_2007_BLACK, u"黑色"},
    {ID_VIEW_APPLOOK_OFF_2007_SILVER, u"银色"}, {ID_VIEW_APPLOOK_OFF_2007_AQUA, u"灰色"},
    {ID_VIEW_APPLOOK_WINDOWS_7, u"经典"},
};

// Seven commands with no ribbon button: six debug commands and find all references.
constexpr MenuItemSpec kKeyOnlyCommands[] = {
    {ID_DEBUG_START, u"启动调试"},          {ID_DEBUG_STOP, u"停止调试"},
    {ID_DEBUG_STEP_OVER, u"过程调试"},      {ID_DEBUG_STEP, u"单步调试"},
    {ID_DEBUG_TOGGLE_BREAKPOINT, u"新建/删除断点"}, {ID_DEBUG_CLEAR_BREAKPOINTS, u"删除所有断点"},
    {ID_FIND_ALL_REFERENCES, u"查找所有引用"},
};

// Three frame commands: next pane, previous pane and the window manager.
constexpr MenuItemSpec kFrameOnlyCommands[] = {
    {ID_NEXT_PANE, u"下一窗格"},
    {ID_PREV_PANE, u"上一窗格"},
    {ID_WINDOW_MANAGER, u"窗口..."},
};

} // namespace

// Each accessor returns a span over a namespace-scope constexpr array, so the span never dangles.
std::span<const RibbonButtonSpec> TabRowButtons()
{
    return kTabRowButtons;
}

std::span<const RibbonButtonSpec> QuickAccessButtons()
{
    return kQuickAccessButtons;
}

std::span<const MenuItemSpec> FrameOnlyCommands()
{
    return kFrameOnlyCommands;
}

std::span<const MenuItemSpec> KeyOnlyCommands()
{
    return kKeyOnlyCommands;
}

std::span<const RibbonCategorySpec> RibbonLayout()
{
    return kCategories;
}

std::span<const MenuItemSpec> ViewMoreMenu()
{
    return kViewMoreMenu;
}

std::span<const MenuItemSpec> LookMenu()
{
    return kLookMenu;
}

// Searches ribbon buttons by category, panel and button order, then the tab row, then the four
// menu lists, and returns the first match. ID_FILE_OPEN therefore yields "打开...", and an unknown
// id yields an empty view.
std::u16string_view CommandLabel(int id)
{
    for (const RibbonCategorySpec& category : kCategories) {
        for (const RibbonPanelSpec& panel : category.panels) {
            for (const RibbonButtonSpec& button : panel.buttons) {
                if (button.id == id)
                    return button.label;
            }
        }
    }
    for (const RibbonButtonSpec& button : kTabRowButtons) {
        if (button.id == id)
            return button.label;
    }
    // The braces build an initializer list of four spans, each viewing a static array.
    for (const auto menu : {ViewMoreMenu(), LookMenu(), KeyOnlyCommands(), FrameOnlyCommands()}) {
        for (const MenuItemSpec& item : menu) {
            if (item.id == id)
                return item.label;
        }
    }
    return {};
}
