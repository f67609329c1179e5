#include "projects/tree/ProjectTreeModel.h"

#include <algorithm>
#include <stdexcept>

void ProjectTreeModel::Clear()
{
    m_nodes.clear();
    m_roots.clear();
}

TreeNodeId ProjectTreeModel::Add(TreeNodeId parent, std::u16string_view text, ProjectNodeKind kind, int32_t image,
                                 int32_t line)
{
    TreeNode node;
    node.text = std::u16string(text);
    node.kind = kind;
    node.image = image;
    node.line = line;
    node.parent = Exists(parent) ? parent : kNoNode;
    node.alive = true;
    const auto id = static_cast<TreeNodeId>(m_nodes.size());
    m_nodes.push_back(std::move(node));
    SiblingsOf(id).push_back(id);
    return id;
}

// The list of children goes at once: taking each child out of it in turn
// would cost a pass over the list per child (a file of many symbols).
void ProjectTreeModel::DeleteChildren(TreeNodeId node)
{
    if (!Exists(node))
        return;
    std::vector<TreeNodeId> children;
    children.swap(m_nodes[node].children);
    for (TreeNodeId child : children)
        DeleteSubtree(child);
}

void ProjectTreeModel::Delete(TreeNodeId node)
{
    if (!Exists(node))
        return;
    auto& siblings = SiblingsOf(node);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    DeleteSubtree(node);
}

// The node and every node below it are gone; the list that held the node
// is the caller's.
void ProjectTreeModel::DeleteSubtree(TreeNodeId node)
{
    DeleteChildren(node);
    m_nodes[node].alive = false;
}

bool ProjectTreeModel::Exists(TreeNodeId node) const
{
    return node >= 0 && static_cast<std::size_t>(node) < m_nodes.size() && m_nodes[node].alive;
}

const TreeNode& ProjectTreeModel::Node(TreeNodeId node) const
{
    if (!Exists(node))
        throw std::out_of_range("no such tree node");
    return m_nodes[node];
}

TreeNode& ProjectTreeModel::Node(TreeNodeId node)
{
    if (!Exists(node))
        throw std::out_of_range("no such tree node");
    return m_nodes[node];
}

const std::vector<TreeNodeId>& ProjectTreeModel::Children(TreeNodeId node) const
{
    static const std::vector<TreeNodeId> none;
    return Exists(node) ? m_nodes[node].children : none;
}

TreeNodeId ProjectTreeModel::Parent(TreeNodeId node) const
{
    return Exists(node) ? m_nodes[node].parent : kNoNode;
}

std::vector<TreeNodeId>& ProjectTreeModel::SiblingsOf(TreeNodeId node)
{
    const TreeNodeId parent = m_nodes[node].parent;
    return parent == kNoNode ? m_roots : m_nodes[parent].children;
}

void ProjectTreeModel::SortChildrenByKind(TreeNodeId node)
{
    if (!Exists(node))
        return;
    auto& children = m_nodes[node].children;
    std::stable_sort(children.begin(), children.end(), [this](TreeNodeId a, TreeNodeId b) {
        return static_cast<int32_t>(m_nodes[a].kind) > static_cast<int32_t>(m_nodes[b].kind);
    });
}

void ProjectTreeModel::SortChildrenByText(TreeNodeId node)
{
    if (!Exists(node))
        return;
    auto& children = m_nodes[node].children;
    std::stable_sort(children.begin(), children.end(),
                     [this](TreeNodeId a, TreeNodeId b) { return m_nodes[a].text < m_nodes[b].text; });
}

TreeNodeId ProjectTreeModel::FindBelow(TreeNodeId node, std::u16string_view text) const
{
    if (m_nodes[node].text == text)
        return node;
    for (TreeNodeId child : m_nodes[node].children) {
        const TreeNodeId found = FindBelow(child, text);
        if (found != kNoNode)
            return found;
    }
    return kNoNode;
}

TreeNodeId ProjectTreeModel::FindItemByText(TreeNodeId start, std::u16string_view text) const
{
    if (!Exists(start))
        return kNoNode;
    const TreeNodeId parent = m_nodes[start].parent;
    const auto& siblings = parent == kNoNode ? m_roots : m_nodes[parent].children;
    auto it = std::find(siblings.begin(), siblings.end(), start);
    for (; it != siblings.end(); ++it) {
        const TreeNodeId found = FindBelow(*it, text);
        if (found != kNoNode)
            return found;
    }
    return kNoNode;
}

std::u16string ProjectTreeModel::RelativePath(TreeNodeId node) const
{
    std::u16string path;
    for (TreeNodeId at = node; Exists(at) && m_nodes[at].kind != ProjectNodeKind::Project; at = m_nodes[at].parent) {
        path = path.empty() ? m_nodes[at].text : m_nodes[at].text + u"/" + path;
    }
    return path;
}

void ProjectTreeModel::CollectInOrder(TreeNodeId node, std::vector<TreeNodeId>& out) const
{
    out.push_back(node);
    for (TreeNodeId child : m_nodes[node].children)
        CollectInOrder(child, out);
}

std::vector<TreeNodeId> ProjectTreeModel::InTreeOrder() const
{
    std::vector<TreeNodeId> out;
    for (TreeNodeId root : m_roots)
        CollectInOrder(root, out);
    return out;
}

std::size_t ProjectTreeModel::Count() const
{
    return static_cast<std::size_t>(std::count_if(m_nodes.begin(), m_nodes.end(), [](const TreeNode& n) { return n.alive; }));
}
