/*
 * Shows the ProjectTree model in a CViewTree. Each item carries a NodeData holding its model node
 * id; NodeOf reads it back and ItemOf searches for it. A model change calls ScheduleMirror, which
 * collapses into one CallAfter that rebuilds the whole tree through Mirror and AddItems, and a
 * weak pointer to m_alive keeps that callback from running on a destroyed pane. Clicks, keys,
 * label edits and expansion go to the model. Context menus are built from fixed tables with ids
 * shifted by projectmenus, and the chosen item is shifted back and run through
 * ProjectTreeCommands.
 */
#include "projects/ui/ProjectTreePane.h"

#include "projects/ui/ModuleDescriptionDialogs.h"
#include "projects/ui/ProjectWxText.h"

#include "editors/scriptview/SymbolArt.h"
#include "support/wx/ViewTree.h"

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <new>

namespace {

// Slots that have no case in the switch get a blank masked bitmap, so the used indices keep their
// positions.
constexpr int kImageCount = 19;

// Attached to each item through AppendItem; the tree control owns and deletes it.
class NodeData final : public wxTreeItemData {
public:
    explicit NodeData(TreeNodeId node) : id(node) {}
    TreeNodeId id;
};

// The pane's 19 images (only the listed indices are used), 16 pixels.
wxImageList* MakeImages()
{
    auto* images = new wxImageList(16, 16, true, kImageCount);
    const wxSize size(16, 16);
    auto art = [&](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_OTHER, size); };
    for (int index = 0; index < kImageCount; ++index) {
        wxBitmap bitmap;
        switch (index) {
        case kImageFolder: bitmap = art(wxART_FOLDER); break;
        case kImageSourceFile: bitmap = art(wxART_NORMAL_FILE); break;
        case kImageProject: bitmap = art(wxART_HARDDISK); break;
        case kImagePicture: bitmap = art(wxART_MISSING_IMAGE); break;
        case kImageOtherFile: bitmap = art(wxART_NORMAL_FILE); break;
        case kImageFunction:
        case kImageVariable:
        case kImageExport: bitmap = SymbolBitmap(index, size); break;
        case kImageModule: bitmap = art(wxART_EXECUTABLE_FILE); break;
        default: break;
        }
        // Every slot must be 16×16. Art of the wrong size is scaled, and missing art becomes a new
        // black image with black masked out, which leaves it fully transparent.
        if (!bitmap.IsOk() || bitmap.GetSize() != size) {
            wxImage image = bitmap.IsOk() ? bitmap.ConvertToImage().Scale(16, 16) : wxImage(16, 16);
            if (!bitmap.IsOk())
                image.SetMaskColour(0, 0, 0);
            bitmap = wxBitmap(image);
        }
        images->Add(bitmap);
    }
    return images;
}

struct MenuItem {
    // -1 marks the "添加" sub-menu that BuildMenu inserts.
    int id; // 0: separator
    const char* text;
};

// The items of each context menu; a sub-menu "添加(&A)" follows the project
// menu's open-project item.
std::vector<MenuItem> MenuItems(int menuId)
{
    // An unknown menu id yields no items, which gives an empty menu.
    switch (menuId) {
    case kMenuProject:
        return {{ID_TREE_BUILD, "生成(&B)"}, {ID_TREE_COMPILE, "编译(&C)"}, {ID_TREE_CLEAN, "清理(&D)"}, {0, ""},
                {kOpenProjectCommand, "打开项目(&O)"}, {-1, "添加(&A)"}, {0, ""}, {ID_TREE_DEBUG, "调试(&G)"}, {0, ""},
                {ID_TREE_OPEN_SOURCE_FOLDER, "打开源文件目录(&S)"}, {ID_TREE_REFRESH, "刷新(&R)"}, {0, ""},
                {ID_TREE_PROJECT_PROPERTIES, "属性(&P)..."}};
    case kMenuLoadProject:
        return {{kNewProjectCommand, "新建项目(&N)"}, {kOpenProjectCommand, "现有项目(&E)"}};
    case kMenuSourceFile:
        return {{ID_TREE_OPEN_FILE, "打开(&O)"}, {ID_TREE_DELETE_FILE, "删除(&D)"}, {ID_TREE_RENAME_FILE, "重命名(&R)"},
                {ID_TREE_FILE_PROPERTIES, "属性"}};
    case kMenuFolder:
        return {{ID_TREE_INSERT_RESOURCE, "插入资源(&I)"}, {ID_TREE_OPEN_RESOURCE_FOLDER, "打开资源目录(&O)"}, {0, ""},
                {ID_TREE_REFRESH, "刷新(&R)"}};
    case kMenuResourceFile:
        return {{ID_TREE_OPEN_RESOURCE, "打开"}, {ID_TREE_DELETE_RESOURCE, "删除"}, {ID_TREE_RENAME_RESOURCE, "重命名"}};
    case kMenuModules:
        return {{ID_TREE_IMPORT_MODULE, "导入模块"}, {ID_TREE_DELETE_MODULE, "删除"}, {0, ""}, {ID_TREE_REFRESH_MODULES, "刷新"},
                {ID_TREE_OPEN_MODULE_FOLDER, "打开模块所在目录"}, {ID_TREE_SHOW_MODULE_DESCRIPTION, "查看模块说明"}};
    default:
        return {};
    }
}

} // namespace

// busy may be empty; BuildMenu then treats the pane as not busy.
ProjectTreePane::ProjectTreePane(wxWindow* parent, ProjectTree& tree, ProjectTreeCommands& commands, std::function<bool()> busy)
    : wxPanel(parent, wxID_ANY), m_model(tree), m_commands(commands), m_busy(std::move(busy))
{
    m_tree = new CViewTree(this, treepaneids::kTree,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_HIDE_ROOT | wxBORDER_NONE);
    m_tree->AssignImageList(MakeImages());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);

    m_tree->Bind(wxEVT_LEFT_DOWN, &ProjectTreePane::OnLeftDown, this);
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &ProjectTreePane::OnActivated, this);
    m_tree->Bind(wxEVT_TREE_ITEM_MENU, &ProjectTreePane::OnItemMenu, this);
    m_tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &ProjectTreePane::OnBeginLabelEdit, this);
    m_tree->Bind(wxEVT_TREE_END_LABEL_EDIT, &ProjectTreePane::OnEndLabelEdit, this);
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& e) { OnExpansion(e, true); });
    m_tree->Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& e) { OnExpansion(e, false); });
    Bind(wxEVT_CHAR_HOOK, &ProjectTreePane::OnCharHook, this);
    Bind(wxEVT_MENU, &ProjectTreePane::OnMenuCommand, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_tree->SetFocus(); });

    // The handler only schedules, so the tree is never rebuilt inside a model call that an item's
    // event handler may have started.
    m_model.SetChangedHandler([this] { ScheduleMirror(); });
    // An empty model gets its placeholder before the first mirror.
    if (m_model.Model().Roots().empty())
        m_model.ShowPlaceholder();
    // The first mirror runs at once, so the tree is filled as soon as construction ends.
    Mirror();
}

ProjectTreePane::~ProjectTreePane()
{
    *m_alive = false;
    m_model.SetChangedHandler({});
}

void ProjectTreePane::ScheduleMirror()
{
    // Several changes before the next idle turn give one rebuild; Mirror clears the flag, so a
    // direct call also resets it.
    if (m_mirrorPending)
        return;
    m_mirrorPending = true;
    std::weak_ptr<bool> alive = m_alive;
    CallAfter([this, alive] {
        if (alive.expired() || !*alive.lock())
            return;
        Mirror();
    });
}

void ProjectTreePane::Mirror()
{
    m_mirrorPending = false;
    // Stops OnExpansion from copying into the model the expand and collapse events that the
    // rebuild itself raises.
    m_mirroring = true;
    m_outlinesNotShown.clear();
    m_tree->Freeze();
    m_tree->DeleteAllItems();
    // A bad_alloc rethrown by a node that is neither a file nor a module ends up here, and the
    // tree keeps the items already appended.
    try {
        const wxTreeItemId root = m_tree->AddRoot(wxString());
        for (TreeNodeId node : m_model.Model().Roots())
            AddItems(root, node);
    } catch (const std::bad_alloc&) {
        // Not even a file's own item: the window shows what it has.
    }
    m_tree->Thaw();
    m_mirroring = false;
    // The model lets the outlines go that the window could not show;
    // the next mirror shows the files without them.
    for (TreeNodeId node : m_outlinesNotShown)
        m_model.OutlineNotShown(node);
    m_outlinesNotShown.clear();
}

void ProjectTreePane::AddItems(const wxTreeItemId& parent, TreeNodeId node)
{
    const TreeNode& data = m_model.Model().Node(node);
    const wxTreeItemId item = m_tree->AppendItem(parent, ToWx(data.text), data.image, data.image, new NodeData(node));
    if (data.bold)
        m_tree->SetItemBold(item);
    // Only source files and modules may lose their children when memory runs out; any other node
    // rethrows to its nearest outlined ancestor or to Mirror.
    const bool outlined = data.kind == ProjectNodeKind::SourceFile || data.kind == ProjectNodeKind::Module;
    try {
        for (TreeNodeId child : data.children)
            AddItems(item, child);
    } catch (const std::bad_alloc&) {
        if (!outlined)
            throw;
        // The file's symbols find no room in the window: the file is
        // shown without them, and its row says so.
        m_tree->DeleteChildren(item);
        m_outlinesNotShown.push_back(node);
        return;
    }
    // Expansion follows the children, and a childless node is not expanded.
    if (data.expanded && !data.children.empty())
        m_tree->Expand(item);
}

TreeNodeId ProjectTreePane::NodeOf(const wxTreeItemId& item) const
{
    // Gives kNoNode for an invalid item and for the hidden root, which was added without data.
    if (!item.IsOk())
        return kNoNode;
    const auto* data = dynamic_cast<NodeData*>(m_tree->GetItemData(item));
    return data ? data->id : kNoNode;
}

wxTreeItemId ProjectTreePane::ItemOf(TreeNodeId node) const
{
    // A depth-first search over every item. It gives an invalid id when the node is not shown,
    // because items are recreated on every mirror and cannot be cached.
    std::vector<wxTreeItemId> pending{m_tree->GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        if (NodeOf(item) == node)
            return item;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk(); child = m_tree->GetNextChild(item, cookie))
            pending.push_back(child);
    }
    return {};
}

void ProjectTreePane::OnLeftDown(wxMouseEvent& event)
{
    // Skip lets the tree's own click handling, such as selection, still run.
    event.Skip();
    int flags = 0;
    const wxTreeItemId item = m_tree->HitTest(event.GetPosition(), flags);
    // Only a hit on a label or an icon counts; a click on the indent, the button or blank space
    // reports kNoNode.
    const bool onItem = item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)) != 0;
    m_model.OnClick(onItem ? NodeOf(item) : kNoNode);
}

void ProjectTreePane::OnActivated(wxTreeEvent& event)
{
    m_model.OnDoubleClick(NodeOf(event.GetItem()));
}

wxMenu* ProjectTreePane::BuildMenu(int menuId) const
{
    auto* menu = new wxMenu;
    const bool busy = m_busy && m_busy();
    for (const MenuItem& entry : MenuItems(menuId)) {
        if (entry.id == 0) {
            menu->AppendSeparator();
        } else if (entry.id == -1) {
            auto* add = new wxMenu;
            add->Append(MenuItemId(ID_TREE_NEW_FILE), wxString::FromUTF8("新建文件(&N)"));
            add->Append(MenuItemId(ID_TREE_IMPORT_FILE), wxString::FromUTF8("现有文件(&E)"));
            menu->AppendSubMenu(add, wxString::FromUTF8(entry.text));
        } else {
            // The id is shifted: command 33031 becomes item 1031, and OnMenuCommand adds 32000
            // back.
            menu->Append(MenuItemId(entry.id), wxString::FromUTF8(entry.text));
            menu->Enable(MenuItemId(entry.id), m_commands.IsEnabled(entry.id, busy));
        }
    }
    return menu;
}

void ProjectTreePane::OnItemMenu(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    const int menuId = m_model.OnContextMenu(NodeOf(item));
    if (menuId == kNoMenu)
        return;
    // Selecting and focusing first makes the item the menu belongs to show as highlighted while
    // the menu is open.
    m_tree->SelectItem(item);
    m_tree->SetFocus();
    // PopupMenu returns after the menu closes, so the unique_ptr deletes the menu only when it is
    // no longer needed.
    std::unique_ptr<wxMenu> menu(BuildMenu(menuId));
    PopupMenu(menu.get());
}

void ProjectTreePane::OnMenuCommand(wxCommandEvent& event)
{
    RunCommand(projectmenus::CommandOfMenuItem(event.GetId()));
}

void ProjectTreePane::RunCommand(int commandId)
{
    switch (m_commands.Run(commandId)) {
    case TreeCommandOutcome::StartLabelEdit: {
        // The model's context item is looked up by id because the items from before the command
        // may have been rebuilt.
        const wxTreeItemId item = ItemOf(m_model.ContextItem());
        if (item.IsOk())
            m_tree->EditLabel(item);
        break;
    }
    case TreeCommandOutcome::ShowModuleDescription: {
        TllFileDescDialog dialog(this, m_commands.ModuleDescription(), true);
        dialog.ShowModal();
        break;
    }
    default:
        break;
    }
}

void ProjectTreePane::OnBeginLabelEdit(wxTreeEvent& event)
{
    const TreeNodeId node = NodeOf(event.GetItem());
    // Items without a node, such as the placeholder's missing data, cannot be renamed.
    if (node == kNoNode) {
        event.Veto();
        return;
    }
    m_model.OnBeginLabelEdit(node);
}

void ProjectTreePane::OnEndLabelEdit(wxTreeEvent& event)
{
    // The presenter sets the node's text itself; the window shows it after
    // the next mirror.
    event.Veto();
    // A cancelled edit reaches the commands as an empty text.
    const std::u16string text = event.IsEditCancelled() ? std::u16string() : FromWx(event.GetLabel());
    m_commands.OnEndLabelEdit(NodeOf(event.GetItem()), text);
}

void ProjectTreePane::OnExpansion(wxTreeEvent& event, bool expanded)
{
    if (m_mirroring)
        return;
    const TreeNodeId node = NodeOf(event.GetItem());
    // The item may name a node the model has since removed, so its existence is checked first.
    if (m_model.Model().Exists(node))
        m_model.Model().Node(node).expanded = expanded;
}

void ProjectTreePane::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Enter during an edit commits it, which raises the end-edit event so the text reaches the
        // commands before the model handles Enter.
        if (m_model.LabelEditing() && m_tree->GetEditControl()) {
            const wxTreeItemId item = ItemOf(m_model.ContextItem());
            if (item.IsOk())
                m_tree->EndEditLabel(item, false);
        }
        m_model.OnEnterKey();
        return; // consumed, also with no edit open
    }
    if (event.ControlDown() && (key == 'C' || key == 'c')) {
        const std::u16string text = m_model.TextToCopy();
        // Nothing is copied when the model offers no text or the clipboard cannot be opened; the
        // key is skipped on in either case.
        if (!text.empty() && wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
            wxTheClipboard->Close();
        }
    }
    event.Skip();
}
