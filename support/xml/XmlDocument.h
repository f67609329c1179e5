#pragma once

// CXmlDocument keeps one XML document as a single UTF-16 text and, beside
// it, an index of its elements built by one scanning pass. The text is the
// only store: navigation reads names and content out of it through the
// index, and every edit splices the text and patches the index so that it
// stays valid without a new pass. Problems do not stop anything: they are
// written as notes (a run of empty XML elements, e.g.
// <lone_end_tag tagname="Key" offset="120"/>) and the index holds every
// element that could be found.
//
// The cursor is three positions (record numbers of the index): a parent,
// the current element among the parent's children, and a child of the
// current element. Position 0 means none; a parent of 0 is the document
// level, whose children are the top-level elements.

#include "support/text/FolderHandle.h"
#include "support/xml/XmlElementIndex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CXmlDocument {
public:
    // Document flags: the byte-order mark of the last file read (and
    // written on the next save), plus the stream modes that saving refuses.
    static constexpr int kFlagUtf16LE = 0x1;
    static constexpr int kFlagUtf8 = 0x4;
    static constexpr int kFlagUtf16BE = 0x80;
    static constexpr int kFlagRead = 0x10;
    static constexpr int kFlagWrite = 0x20;
    static constexpr int kFlagAppend = 0x40;
    static constexpr int kByteOrderMarkFlags = kFlagUtf16LE | kFlagUtf8 | kFlagUtf16BE;

    // AddNote kinds. The value attribute is "type", "encoding", "msg" or
    // else "tagname"; the number attribute "n", "count", "length" or else
    // "offset". kNoteUpdate sets the attributes of the first note of that
    // name instead of adding one.
    static constexpr int kNoteCount = 0x1;
    static constexpr int kNoteType = 0x2;
    static constexpr int kNoteNumber = 0x4;
    static constexpr int kNoteEncoding = 0x8;
    static constexpr int kNoteLength = 0x10;
    static constexpr int kNoteUpdate = 0x20;
    static constexpr int kNoteMessage = 0x40;

    // AddElement flags.
    static constexpr int kAddNoLineBreaks = 0x2;
    static constexpr int kAddAsChild = 0x4000;

    // Node kind of the current position.
    static constexpr int kNodeNone = 0;
    static constexpr int kNodeElement = 1;

    CXmlDocument();
    explicit CXmlDocument(std::u16string_view text);

    // Replaces the text, empties the notes and parses; returns whether the
    // document is well formed. A null text also frees the whole index.
    bool SetDocText(std::u16string_view text);
    bool SetDocText(const char16_t* text);

    // One pass over the text: rebuilds the index, resets the positions,
    // appends its notes and returns whether the document is well formed
    // (exactly one top-level element and no problem found).
    bool Parse();

    // Appends one note to a notes text (see the kNote constants). Nothing is
    // added once the notes text is longer than 999 characters. A number of
    // -1 writes no number attribute.
    static void AddNote(std::u16string& notes, std::u16string_view name, std::optional<std::u16string_view> value,
                        int kind, int number = -1, int number2 = -1);

    // --- Navigation (an empty name matches any element) ---

    // Moves to the next sibling after the current element (or the parent's
    // first matching child when there is no current element).
    bool FindElement(std::u16string_view name = {});
    // Moves the child position to the next matching child of the current
    // element (making the first top-level element current when there is
    // none).
    bool FindChildElement(std::u16string_view name = {});
    bool IntoElement();
    bool OutOfElement();

    // Text content with references decoded; empty for position 0, an empty
    // element or an element with child elements.
    std::u16string GetElementData(int position) const;
    // GetElementData of the child position.
    std::u16string GetData() const;

    // --- Editing (each edit splices the text once and patches the index) ---

    // Replaces the content of an element that has no child elements.
    bool SetElementData(int position, std::u16string_view text);
    // Inserts a new element: as the last child of the current element with
    // kAddAsChild (it becomes the child position), else as a sibling after
    // the current element (it becomes current). Line breaks go around it
    // unless kAddNoLineBreaks. The name must be an XML name.
    bool AddElement(std::u16string_view name, std::u16string_view text = {}, int flags = 0);
    // Sets (or adds) an attribute in the start tag of the element. The name
    // must be an XML name.
    bool SetAttribute(int position, std::u16string_view name, std::u16string_view value);

    static std::u16string EscapeText(std::u16string_view text, bool forAttribute);
    static std::u16string UnescapeText(std::u16string_view text);

    // --- Files ---

    // Reads the file into the text (notes and flags replaced by the read's)
    // and parses it. False when the file cannot be read or the document is
    // not well formed.
    bool LoadFile(std::u16string_view path);
    // As LoadFile, the file name of folder (a link there is not read).
    bool LoadFileAt(const support::FolderHandle& folder, std::string_view name);

    // Reads a file as UTF-16, detecting its encoding from a byte-order mark,
    // its declaration or its bytes. flags (may be null) gives the starting
    // flags and receives the byte-order mark found; notes (may be null)
    // receives this read's notes.
    static bool ReadTextFile(std::u16string& text, int* flags, std::u16string* notes, std::u16string_view path);

    // Writes text to path in the encoding that the flags' byte-order mark or
    // the text's declaration names (UTF-8 when it names none). The file is
    // written beside the target and renamed over it, so a failed save leaves
    // the old file as it was. flags (may be null) chooses the mark and
    // receives the flags in effect; notes (may be null) receives the notes.
    static bool WriteTextFile(std::u16string_view text, int* flags, std::u16string_view path,
                              std::u16string* notes);
    // As WriteTextFile, the file name of folder; a link there is replaced,
    // never written through.
    static bool WriteTextFileAt(std::u16string_view text, int* flags, const support::FolderHandle& folder,
                                std::string_view name, std::u16string* notes);

    // --- State that the project-file code reads ---

    const std::u16string& GetDocText() const { return m_text; }
    const std::u16string& GetNotes() const { return m_notes; }
    int GetDocFlags() const { return m_flags; }
    void SetDocFlags(int flags) { m_flags = flags; }

    int GetParentPosition() const { return m_parentPosition; }
    int GetCurrentPosition() const { return m_currentPosition; }
    int GetChildPosition() const { return m_childPosition; }
    int GetNodeKind() const { return m_nodeKind; }
    // Moves the cursor; refused (false, nothing changed) unless the
    // positions are records in use that keep the cursor's order: the
    // current element's parent is parent, the child's parent is current.
    bool SetPositions(int parent, int current, int child);

    // Records in use, record 0 included.
    int GetRecordsUsed() const { return m_recordsUsed; }
    const XmlElementIndex& GetIndex() const { return m_index; }
    // The tag name of the element at position; empty for 0 or an unused
    // record.
    std::u16string_view GetElementName(int position) const;

private:
    // Parse
    void buildElements();
    int32_t takeRecord();
    void linkAsLastChild(int32_t record, int32_t parent);
    void closeUnended(int32_t keep, const std::vector<int32_t>& closed, int32_t endOffset);

    // Navigation
    bool isValidPosition(int position) const;
    bool isEmptyElement(int32_t record) const;
    int32_t findSibling(int32_t first, std::u16string_view name) const;

    // Editing
    void splice(int32_t offset, int32_t removed, std::u16string_view inserted);
    void patchAfterEdit(int32_t record, int32_t delta, bool shiftDescendants);
    void shiftSubtree(int32_t root, int32_t delta);
    void shiftLevels(int32_t root, int32_t delta);
    int32_t lastChild(int32_t parent) const;
    void linkAfter(int32_t record, int32_t previous, int32_t parent);

    std::u16string m_text;
    std::u16string m_notes;
    int m_parentPosition = 0;
    int m_currentPosition = 0;
    int m_childPosition = 0;
    int m_recordsUsed = 0;
    // Only elements are ever selected (text, comments and other nodes are
    // not), so the kind is all the cursor needs beside the positions.
    int m_nodeKind = kNodeNone;
    int m_flags = 0;
    XmlElementIndex m_index;
};
