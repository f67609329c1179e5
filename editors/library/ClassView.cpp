/*
 * Shows the library catalogue as a tree under a search box and a button, and turns the user's
 * actions into calls on a LibraryTree model and on the Actions callbacks. FillTree builds one tree
 * item per model node and keeps them in m_items at the node's index. Each item also carries its
 * node index, so NodeOf can map a tree item back to its node. Selection, double-click and search
 * events become model calls, and the texts or names the model returns go out through Actions.
 * While the tree is emptied or filled, m_rebuilding makes the selection handler ignore events.
 * FillTree only appends items, so a refill has to be preceded by ClearTree.
 */
#include "editors/library/ClassView.h"

#include "editors/catalog/ApiCatalog.h"
#include "support/text/TextConversion.h"
#include "support/wx/ControlKeyGuards.h"
#include "support/wx/WxImageAdapters.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace {

// The search row's height in pixels; the tree is placed just below it.
constexpr int kSearchBoxHeight = 20;
// The button keeps this fixed width, and the search box takes the rest of the row.
constexpr int kButtonWidth = 40;

// The node index is stored on each tree item so NodeOf can find the model node; the tree control
// owns this object and deletes it with the item.
class NodeData final : public wxTreeItemData {
public:
    explicit NodeData(std::size_t node) : node(node) {}
    std::size_t node;
};

// Converts to UTF-16 by way of the wxString's UTF-8 form.
std::u16string fromWx(const wxString& text)
{
    std::u16string out;
    Utf8ToWide(out, text.utf8_string());
    return out;
}

// The tree's images, in the order of LibraryImage, from the desktop theme.
wxImageList* makeImages()
{
    // Every image is 16 by 16; the list uses a mask.
    const wxSize size(16, 16);
    auto* images = new wxImageList(size.x, size.y, true);
    for (const char* id : {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_HARDDISK, wxART_NORMAL_FILE, wxART_TIP}) {
        wxBitmap bitmap = wxArtProvider::GetBitmap(id, wxART_OTHER, size);
        // A blank bitmap takes the place of a missing theme image, so the list keeps five entries
        // and each LibraryImage value still points at the right image.
        if (!bitmap.IsOk())
            bitmap = wxBitmap(size.x, size.y);
        images->Add(bitmap);
    }
    return images;
}

} // namespace

// Builds the child controls and binds their events, then fills the tree and lays it out; m_catalog
// must outlive the panel.
CClassView::CClassView(wxWindow* parent, const ApiCatalog& catalog, Actions actions)
    : wxPanel(parent, wxID_ANY), m_catalog(catalog), m_actions(std::move(actions))
{
    m_tree = new wxTreeCtrl(this, kLibraryTreeId, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    // The root is hidden, so the model's two roots appear as top-level items under it.
    m_tree->AddRoot(wxString());
    IgnoreCollapseOfHiddenRoot(*m_tree);
    m_searchBox = new wxTextCtrl(this, kLibrarySearchBoxId, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER);
    m_searchButton = new wxButton(this, kLibrarySearchButtonId, wxString::FromUTF8("查找"), wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
    m_searchBox->SetFont(GetFont());
    m_searchButton->SetFont(GetFont());
    // The tree control takes ownership of the image list.
    m_tree->AssignImageList(makeImages());

    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { AdjustLayout(); });
    // Focus given to the panel is passed on to the tree.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_tree->SetFocus(); });
    // Draws a one-pixel frame around the tree, in the margin AdjustLayout leaves on each side of
    // it.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(m_tree->GetRect().Inflate(1));
    });
    m_searchBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSearchTextChanged(); });
    m_searchBox->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnSearch(); });
    m_searchButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); });
    // Skip lets other handlers of the tree still see the event.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
        OnSelectionChanged(event.GetItem());
        event.Skip();
    });
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
        OnDoubleClick(event.GetItem());
        event.Skip();
    });
    m_tree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CClassView::OnTreeContextMenu, this);

    FillTree();
    AdjustLayout();
}

void CClassView::AdjustLayout()
{
    const wxSize client = GetClientSize();
    // For a client area 300 by 200, the box is 260 wide at x 0, the button spans 260 to 300, and
    // the tree is 298 by 178 at (1, 21); std::max keeps sizes at zero or above when the panel is
    // tiny.
    m_searchBox->SetSize(0, 0, std::max(0, client.x - kButtonWidth), kSearchBoxHeight);
    m_searchButton->SetSize(client.x - kButtonWidth, 0, kButtonWidth, kSearchBoxHeight);
    m_tree->SetSize(1, kSearchBoxHeight + 1, std::max(0, client.x - 2), std::max(0, client.y - kSearchBoxHeight - 2));
    Refresh();
}

// Items without NodeData, such as the hidden root, also give kNoParent.
std::size_t CClassView::NodeOf(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return kNoParent;
    const auto* data = dynamic_cast<const NodeData*>(m_tree->GetItemData(item));
    return data ? data->node : kNoParent;
}

void CClassView::ClearTree()
{
    // Deleting items can fire selection events, and the flag keeps them from reaching the model.
    m_rebuilding = true;
    m_tree->DeleteChildren(m_tree->GetRootItem());
    m_rebuilding = false;
    m_items.clear();
    m_model.Clear();
    m_tree->Refresh();
}

void CClassView::FillTree()
{
    // Filling selects items on some platforms; that is no user selection.
    m_rebuilding = true;
    // Freeze holds back redrawing until every item is in.
    m_tree->Freeze();
    m_model.Fill(m_catalog);
    m_items.clear();
    const std::vector<LibraryNode>& nodes = m_model.Nodes();
    // The model lists each parent before its children, so m_items[node.parent] is already set when
    // a child is appended, and m_items[i] always belongs to node i.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const LibraryNode& node = nodes[i];
        const wxTreeItemId parent = node.parent == kNoParent ? m_tree->GetRootItem() : m_items[node.parent];
        const wxTreeItemId item
            = m_tree->AppendItem(parent, ToWxString(node.text), node.image, node.image, new NodeData(i));
        if (node.bold)
            m_tree->SetItemBold(item);
        m_items.push_back(item);
    }
    // Expansion waits for a second pass, when every item already has its children.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].expanded)
            m_tree->Expand(m_items[i]);
    }
    m_tree->Thaw();
    m_rebuilding = false;
    m_tree->Refresh();
}

void CClassView::OnSelectionChanged(const wxTreeItemId& item)
{
    if (m_rebuilding)
        return;
    const std::size_t node = NodeOf(item);
    if (node == kNoParent)
        return;
    // Select is called for every node so the search cursor follows the selection; only function
    // and interface nodes give texts.
    if (const auto texts = m_model.Select(node, m_catalog); texts && m_actions.showDescription)
        m_actions.showDescription(*texts);
}

void CClassView::OnDoubleClick(const wxTreeItemId& item)
{
    // An invalid item gives kNoParent, which InterfaceToInsert rejects as out of range.
    if (const auto name = m_model.InterfaceToInsert(NodeOf(item)); name && m_actions.insertInterface)
        m_actions.insertInterface(*name);
}

void CClassView::OnSearchTextChanged()
{
    // Any edit of the search text moves the selection to the first root, which shows no
    // description.
    const std::vector<std::size_t> roots = m_model.Roots();
    if (!roots.empty())
        m_tree->SelectItem(m_items[roots.front()]);
}

void CClassView::OnTreeContextMenu(wxTreeEvent& event)
{
    // The item under the mouse becomes the selection; there is no menu.
    if (event.GetItem().IsOk())
        m_tree->SelectItem(event.GetItem());
    // Focus goes to the tree even when the click hit no item.
    m_tree->SetFocus();
}

void CClassView::OnSearch()
{
    // Search returns the current match without moving past it; the cursor moves when showNode
    // selects the match and Select sets it to the following index.
    const std::u16string text = fromWx(m_searchBox->GetValue());
    if (const auto node = m_model.Search(text))
        showNode(*node);
}

void CClassView::showNode(std::size_t node)
{
    // The first root is always expanded, then each ancestor from the root down, so every level is
    // open before the next.
    const std::vector<std::size_t> roots = m_model.Roots();
    if (!roots.empty())
        m_tree->Expand(m_items[roots.front()]);
    for (const std::size_t ancestor : m_model.Ancestors(node))
        m_tree->Expand(m_items[ancestor]);
    const wxTreeItemId item = m_items[node];
    // A matched group is opened and scrolled to, so its functions appear below it.
    if (m_model.Nodes()[node].data == kLibraryGroupData) {
        m_tree->Expand(item);
        m_tree->ScrollTo(item);
    }
    m_tree->EnsureVisible(item);
    // Example: with matches [12, 40] and the cursor at 0, Enter shows node 12 and Select sets the
    // cursor to 1. Without this explicit call, a match that is already selected would never
    // advance the cursor, and Enter would stay on it.
    if (m_tree->GetSelection() == item)
        OnSelectionChanged(item); // no change event for the item already selected
    else
        m_tree->SelectItem(item);
}
