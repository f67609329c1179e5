#pragma once

// The project tree as data: nodes with a text, a kind, an image index and,
// for the symbols of a source file, a line. The kind and the line are kept
// apart, so a function at line 1024 is never taken for a project node.
// Node ids are stable until the node is deleted; a deleted id answers as
// "no node" (kNoNode) everywhere, and no later node gets it. A deleted node
// is let go at once, so rebuilding a file's thousands of symbol nodes at
// every save holds no more memory than the first build did. The tree window
// mirrors this model; the model knows nothing of windows.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using TreeNodeId = int32_t;
inline constexpr TreeNodeId kNoNode = -1;

enum class ProjectNodeKind : int32_t {
    Symbol = 0,              // a global or function of a source file (its line apart)
    Project = 1024,          // the project node, or the placeholder
    Folder = 1027,           // a folder below the source folder
    ResourceFile = 1028,     // a file of the resource folder
    ModuleFolder = 1029,     // "TLL模块"
    Module = 1030,           // a ".tll" module
    SourceFile = 1031,       // a ".t" source file
    ModuleExport = 1034,     // an exported function of a module
    InterfaceFolder = 1037,  // "Lumivaret默认接口"
    Interface = 1038,        // a default interface of the catalogue
};

// Indices into the tree's image strip.
enum TreeImage : int32_t {
    kImageFolder = 0,
    kImageSourceFile = 1,
    kImageProject = 4,
    kImagePicture = 5,
    kImageOtherFile = 6,
    kImageFunction = 7,
    kImageVariable = 8,
    kImageModule = 10,
    kImageExport = 17,
};

struct TreeNode {
    std::u16string text;
    ProjectNodeKind kind = ProjectNodeKind::Symbol;
    int32_t image = 0;
    int32_t line = -1; // symbol nodes only
    bool bold = false;
    bool expanded = false;
    TreeNodeId parent = kNoNode;
    std::vector<TreeNodeId> children;
};

class ProjectTreeModel {
public:
    void Clear();
    // Appends a node under parent (kNoNode: at root level).
    TreeNodeId Add(TreeNodeId parent, std::u16string_view text, ProjectNodeKind kind, int32_t image, int32_t line = -1);
    // Deletes the node with everything below it; nothing for kNoNode.
    void Delete(TreeNodeId node);
    void DeleteChildren(TreeNodeId node);

    bool Exists(TreeNodeId node) const;
    // The node; throws std::out_of_range for an id that is not alive.
    const TreeNode& Node(TreeNodeId node) const;
    TreeNode& Node(TreeNodeId node);
    const std::vector<TreeNodeId>& Roots() const { return m_roots; }
    const std::vector<TreeNodeId>& Children(TreeNodeId node) const;
    TreeNodeId Parent(TreeNodeId node) const;
    TreeNodeId FirstRoot() const { return m_roots.empty() ? kNoNode : m_roots.front(); }

    // Children ordered by kind, higher kinds first; nodes of one kind keep
    // their order.
    void SortChildrenByKind(TreeNodeId node);
    // Children ordered by text (code unit order).
    void SortChildrenByText(TreeNodeId node);

    // Depth first from start (the node, its descendants, then its later
    // siblings and theirs): the first node whose text equals text exactly.
    TreeNodeId FindItemByText(TreeNodeId start, std::u16string_view text) const;

    // The texts from below the nearest project node down to the node,
    // joined with '/'; empty for the project node itself.
    std::u16string RelativePath(TreeNodeId node) const;

    // Every live node in tree order (for walks and the window's mirror).
    std::vector<TreeNodeId> InTreeOrder() const;
    std::size_t Count() const { return m_nodes.size(); }
    // How many nodes the model keeps in memory: the live ones, none besides.
    std::size_t StoredNodeCount() const { return m_nodes.size(); }

private:
    TreeNodeId NewId();
    const TreeNode* Find(TreeNodeId node) const;
    TreeNode* Find(TreeNodeId node);
    void DeleteSubtree(TreeNodeId node);
    std::vector<TreeNodeId>& SiblingsOf(TreeNodeId node);
    TreeNodeId FindBelow(TreeNodeId node, std::u16string_view text) const;
    void CollectInOrder(TreeNodeId node, std::vector<TreeNodeId>& out) const;

    std::unordered_map<TreeNodeId, TreeNode> m_nodes;
    std::vector<TreeNodeId> m_roots;
    TreeNodeId m_nextId = 0;
};
