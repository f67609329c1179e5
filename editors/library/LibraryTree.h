#pragma once

// The library view's tree as data: the catalogue's categories, groups and
// functions under the root "Lumivaret库" with the fixed reference nodes on
// data types, escape characters and the time format, and a second root
// "Lumivaret默认接口" with the default interfaces. Nodes are kept in one
// list in tree order (each parent before its children), so an index names
// a node; the window builds its items from the list and maps them back.
//
// Also the search walk of the view: the matches of a text among group and
// function names (letter case counting), stepped through one by one and
// cyclically while the text stays the same ignoring letter case, and
// taking a catalogue function's description text apart for the
// description pane. Nothing here fails or throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ApiCatalog;

// The item data that tells a node's kind.
inline constexpr uint32_t kLibraryGroupData = 1035;
inline constexpr uint32_t kLibraryFunctionData = 1036;
inline constexpr uint32_t kLibraryInterfaceData = 1038;

// Images of the tree's image list.
enum LibraryImage : int {
    kImageCategory = 0,
    kImageGroup = 1,
    kImageRoot = 2,
    kImageFunction = 3,
    kImageReference = 4,
};

inline constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

struct LibraryNode {
    std::u16string text;
    int image = 0;
    uint32_t data = 0;
    bool bold = false;
    bool expanded = false;       // expanded once the tree is filled
    std::size_t parent = kNoParent;
    std::vector<std::size_t> children;
};

// The five texts the description pane shows for a function.
struct FunctionDescriptionTexts {
    std::u16string group;
    std::u16string name;
    std::u16string prototype;
    std::u16string description;
    std::u16string example;
};

// The prototype, description and example of a description text (the
// "函数原型:", "函数说明:", "调用例子:" form).
struct DescriptionTextParts {
    std::u16string prototype;
    std::u16string description;
    std::u16string example;
};
DescriptionTextParts SplitDescriptionText(std::u16string_view text);

class LibraryTree {
public:
    // Replaces the nodes with the catalogue's tree.
    void Fill(const ApiCatalog& catalog);
    // Removes every node and forgets the last search.
    void Clear();

    const std::vector<LibraryNode>& Nodes() const { return m_nodes; }
    // The roots, in order (the catalogue root, then the default interfaces).
    std::vector<std::size_t> Roots() const;
    // The node's ancestors, the root first.
    std::vector<std::size_t> Ancestors(std::size_t node) const;

    // The selection moved to the node: the texts for the description pane
    // when the node is a function or a default interface (nothing for any
    // other node); and the next search step goes to the match after it.
    std::optional<FunctionDescriptionTexts> Select(std::size_t node, const ApiCatalog& catalog);
    // The name of the default interface a double click inserts; nothing
    // for other nodes.
    std::optional<std::u16string> InterfaceToInsert(std::size_t node) const;
    // The next match of the text to show; nothing for an empty text or
    // when nothing matches. A text that differs from the last one found
    // (ignoring letter case) starts a new collection.
    std::optional<std::size_t> Search(std::u16string_view text);

    const std::u16string& SearchText() const { return m_searchText; }
    const std::vector<std::size_t>& SearchResults() const { return m_searchResults; }
    std::size_t SearchCursor() const { return m_searchCursor; }

private:
    std::size_t add(std::size_t parent, std::u16string_view text, int image, uint32_t data = 0, bool bold = false);
    void collect(std::size_t node, std::u16string_view text);

    std::vector<LibraryNode> m_nodes;
    std::u16string m_searchText;
    std::vector<std::size_t> m_searchResults;
    std::size_t m_searchCursor = 0;
};
