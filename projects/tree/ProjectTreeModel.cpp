/*
 * Keeps the project tree as nodes in a hash map keyed by TreeNodeId. Each node holds its text,
 * kind, image, line, parent id and ordered child ids, and nodes without a parent are listed in
 * m_roots. Add takes a fresh id from NewId and appends it to its parent's children or to the
 * roots. Delete unlinks a node from that list, then frees its whole subtree. Lookups of an unknown
 * id give null, kNoNode or an empty list, except Node, which throws std::out_of_range; the sort
 * and search helpers walk children in stored order, depth first.
 */
#include "projects/tree/ProjectTreeModel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

// Ids of earlier projects are not given again either: a window or a
// command still holding one finds no node.
void ProjectTreeModel::Clear()
{
    // Swapping with empty containers releases their memory, which clear() need not do. m_nextId is
    // left as it is.
    std::unordered_map<TreeNodeId, TreeNode>().swap(m_nodes);
    std::vector<TreeNodeId>().swap(m_roots);
}

// Ids count up. Only after two thousand million nodes does the count start
// again from 0, skipping the ids still in use.
TreeNodeId ProjectTreeModel::NewId()
{
    while (true) {
        const TreeNodeId id = m_nextId;
        // After the maximum the next id is 0. If ids 0 and 1 are still live after the wrap, the
        // loop returns 2.
        m_nextId = m_nextId == std::numeric_limits<TreeNodeId>::max() ? 0 : m_nextId + 1;
        if (!m_nodes.contains(id))
            return id;
    }
}

const TreeNode* ProjectTreeModel::Find(TreeNodeId node) const
{
    const auto found = m_nodes.find(node);
    return found == m_nodes.end() ? nullptr : &found->second;
}

TreeNode* ProjectTreeModel::Find(TreeNodeId node)
{
    const auto found = m_nodes.find(node);
    return found == m_nodes.end() ? nullptr : &found->second;
}

TreeNodeId ProjectTreeModel::Add(TreeNodeId parent, std::u16string_view text, ProjectNodeKind kind, int32_t image,
                                 int32_t line)
{
    TreeNode node;
    node.text = std::u16string(text);
    node.kind = kind;
    node.image = image;
    node.line = line;
    // An unknown parent makes the node a root instead of failing.
    node.parent = Exists(parent) ? parent : kNoNode;
    const TreeNodeId id = NewId();
    // The node must be in the map before SiblingsOf runs, because it reads the node's parent
    // through Node.
    m_nodes.emplace(id, std::move(node));
    SiblingsOf(id).push_back(id);
    return id;
}

// The list of children goes at once: taking each child out of it in turn
// would cost a pass over the list per child (a file of many symbols).
void ProjectTreeModel::DeleteChildren(TreeNodeId node)
{
    TreeNode* found = Find(node);
    if (!found)
        return;
    std::vector<TreeNodeId> children;
    // The list is moved out before the recursion, which leaves the node's own children list empty.
    children.swap(found->children);
    for (TreeNodeId child : children)
        DeleteSubtree(child);
}

void ProjectTreeModel::Delete(TreeNodeId node)
{
    if (!Exists(node))
        return;
    auto& siblings = SiblingsOf(node);
    // The node is unlinked from its parent's list or the roots first; DeleteSubtree only frees
    // nodes.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    DeleteSubtree(node);
}

// The node and every node below it are let go; the list that held the node
// is the caller's.
void ProjectTreeModel::DeleteSubtree(TreeNodeId node)
{
    // Children are freed before the node itself, so the recursion still finds the node's entry.
    DeleteChildren(node);
    m_nodes.erase(node);
}

bool ProjectTreeModel::Exists(TreeNodeId node) const
{
    return Find(node) != nullptr;
}

const TreeNode& ProjectTreeModel::Node(TreeNodeId node) const
{
    const TreeNode* found = Find(node);
    if (!found)
        throw std::out_of_range("no such tree node");
    return *found;
}

TreeNode& ProjectTreeModel::Node(TreeNodeId node)
{
    TreeNode* found = Find(node);
    if (!found)
        throw std::out_of_range("no such tree node");
    return *found;
}

const std::vector<TreeNodeId>& ProjectTreeModel::Children(TreeNodeId node) const
{
    // A static empty list, so the returned reference stays valid for an unknown id.
    static const std::vector<TreeNodeId> none;
    const TreeNode* found = Find(node);
    return found ? found->children : none;
}

TreeNodeId ProjectTreeModel::Parent(TreeNodeId node) const
{
    const TreeNode* found = Find(node);
    return found ? found->parent : kNoNode;
}

std::vector<TreeNodeId>& ProjectTreeModel::SiblingsOf(TreeNodeId node)
{
    const TreeNodeId parent = Node(node).parent;
    // Node throws if the stored parent id no longer names a node.
    return parent == kNoNode ? m_roots : Node(parent).children;
}

void ProjectTreeModel::SortChildrenByKind(TreeNodeId node)
{
    TreeNode* found = Find(node);
    if (!found)
        return;
    std::vector<std::pair<int32_t, TreeNodeId>> keyed;
    keyed.reserve(found->children.size());
    for (TreeNodeId child : found->children)
        keyed.emplace_back(static_cast<int32_t>(Node(child).kind), child);
    // Higher kind values come first, and stable_sort keeps the existing order among rows of equal
    // kind.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        found->children[i] = keyed[i].second;
}

void ProjectTreeModel::SortChildrenByText(TreeNodeId node)
{
    TreeNode* found = Find(node);
    if (!found)
        return;
    std::vector<std::pair<const std::u16string*, TreeNodeId>> keyed;
    keyed.reserve(found->children.size());
    for (TreeNodeId child : found->children)
        keyed.emplace_back(&Node(child).text, child);
    // Pointers avoid copying the texts. The comparison is by char16_t code unit, so it is
    // case-sensitive and "B" sorts before "a".
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        found->children[i] = keyed[i].second;
}

TreeNodeId ProjectTreeModel::FindBelow(TreeNodeId node, std::u16string_view text) const
{
    const TreeNode& found = Node(node);
    if (found.text == text)
        return node;
    for (TreeNodeId child : found.children) {
        const TreeNodeId below = FindBelow(child, text);
        if (below != kNoNode)
            return below;
    }
    return kNoNode;
}

TreeNodeId ProjectTreeModel::FindItemByText(TreeNodeId start, std::u16string_view text) const
{
    const TreeNode* found = Find(start);
    if (!found)
        return kNoNode;
    // The search begins at start and goes on only through its later siblings, each searched depth
    // first starting with itself.
    const auto& siblings = found->parent == kNoNode ? m_roots : Node(found->parent).children;
    auto it = std::find(siblings.begin(), siblings.end(), start);
    for (; it != siblings.end(); ++it) {
        const TreeNodeId below = FindBelow(*it, text);
        if (below != kNoNode)
            return below;
    }
    return kNoNode;
}

std::u16string ProjectTreeModel::RelativePath(TreeNodeId node) const
{
    std::u16string path;
    // Walks up until a Project node or a missing parent, so the project row never appears in the
    // path; project > src > a.t gives "src/a.t", always joined with '/'.
    for (const TreeNode* at = Find(node); at && at->kind != ProjectNodeKind::Project; at = Find(at->parent))
        path = path.empty() ? at->text : at->text + u"/" + path;
    return path;
}

void ProjectTreeModel::CollectInOrder(TreeNodeId node, std::vector<TreeNodeId>& out) const
{
    out.push_back(node);
    for (TreeNodeId child : Node(node).children)
        CollectInOrder(child, out);
}

std::vector<TreeNodeId> ProjectTreeModel::InTreeOrder() const
{
    std::vector<TreeNodeId> out;
    // Reserving for every node avoids regrowth, since all nodes reachable from the roots are
    // visited.
    out.reserve(m_nodes.size());
    for (TreeNodeId root : m_roots)
        CollectInOrder(root, out);
    return out;
}
