/*
 * Picks the context menu for the output pane's active tab and decides which of its items are
 * enabled. OutputMenuFor returns a span over one of three static tables, so the items outlive any
 * caller. An entry with id 0 and an empty label is a separator. IsOutputMenuItemEnabled looks only
 * at the snapshot of list state it is given.
 */
#include "shell/core/OutputMenus.h"

using namespace CommandId;

namespace {

constexpr OutputMenuItem kOutputMenu[] = {
    {ID_OUTPUT_COPY, u"复制(&C)"},
    {ID_OUTPUT_SAVE, u"保存到txt文件(&S)"},
    {0, u""},
    {ID_OUTPUT_CLEAR, u"清空(&E)"},
};

constexpr OutputMenuItem kFindMenu[] = {
    {ID_FIND_GOTO_REFERENCE, u"跳至引用(&J)"},
    {ID_FIND_COPY, u"复制(&C)"},
    {ID_FIND_CLEAR, u"全部清空(&D)"},
};

constexpr OutputMenuItem kVariablesMenu[] = {
    {ID_VAR_COPY_VALUE, u"复制值(&C)"},
    {ID_VAR_COPY_ROW, u"复制整行(&R)"},
    {0, u""},
    {ID_VAR_HEX_DISPLAY, u"十六进制显示(&H)"},
};

} // namespace

std::span<const OutputMenuItem> OutputMenuFor(std::u16string_view tabLabel)
{
    if (tabLabel == kVariablesTabLabel)
        return kVariablesMenu;
    if (tabLabel == kFindTabLabel)
        return kFindMenu;
    if (tabLabel == kOutputTabLabel)
        return kOutputMenu;
    return {};
}

bool IsOutputMenuItemEnabled(int id, const OutputListsState& state)
{
    switch (id) {
    // Copy acts on the hot row, so it needs one, while save and clear need only some row in the
    // list.
    case ID_OUTPUT_COPY: return state.outputHasHotRow;
    case ID_OUTPUT_SAVE:
    case ID_OUTPUT_CLEAR: return state.outputHasRows;
    case ID_FIND_GOTO_REFERENCE:
    case ID_FIND_COPY: return state.findHasSelectedRow;
    case ID_FIND_CLEAR: return state.findHasRows;
    case ID_VAR_COPY_VALUE:
    case ID_VAR_COPY_ROW: return state.variablesHasSelectedRow;
    case ID_VAR_HEX_DISPLAY: return state.variablesHasIntegerRow;
    // Any id without a case here is reported disabled.
    default: return false;
    }
}
