#pragma once

// The packaging dialog's state without its windows: the entry list (full
// paths, in the order shown), the folder text, the default base name of
// the archive, the list's widest extent and whether a pack runs.
//
// Loading a folder lists its files and those sub-folders whose name does
// not begin with '.', sorted by name; the default base name becomes the
// folder's name. The widest extent starts at 300 pixels, counts 10 pixels
// a character and only grows. Adding a file skips a path already listed
// (exact comparison). Only one pack runs at a time, and it can be asked to
// stop.
//
// Everything but the pack flag belongs to the UI thread.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

enum class DropOutcome { Loaded, NotOneItem, NotAFolder, Unreadable };

class BundlewrightPresenter {
public:
    static constexpr int kInitialExtent = 300;
    static constexpr int kPixelsPerCharacter = 10;

    // Lists the folder (a trailing separator is optional). False when the
    // folder cannot be read; the list is then empty.
    bool LoadFolder(std::u16string_view folder);
    // One dropped folder is loaded; anything else is refused.
    DropOutcome Drop(const std::vector<std::u16string>& paths);
    // Appends the file unless it is listed already; true when appended.
    bool AddFile(std::u16string_view path);
    // Removes the entry at index; false for an index outside the list.
    bool RemoveAt(int index);

    // Claims the single pack slot; false while a pack runs.
    bool TryStartPack();
    void FinishPack();
    bool IsPacking() const { return m_packing.load(); }
    // Asks the running pack to stop; false when none runs or it was asked
    // already. The pack looks at CancelFlag().
    bool RequestCancel();
    bool CanCancel() const { return m_packing.load() && !m_cancel.load(); }
    const std::atomic<bool>* CancelFlag() const { return &m_cancel; }

    const std::vector<std::u16string>& Entries() const { return m_entries; }
    const std::u16string& FolderText() const { return m_folderText; }
    void SetFolderText(std::u16string text) { m_folderText = std::move(text); }
    const std::u16string& DefaultBaseName() const { return m_defaultBaseName; }
    int WidestExtent() const { return m_widestExtent; }

private:
    void append(std::u16string entry);

    std::vector<std::u16string> m_entries;
    std::u16string m_folderText;
    std::u16string m_defaultBaseName = u"lmv";
    int m_widestExtent = kInitialExtent;
    std::atomic<bool> m_packing{false};
    std::atomic<bool> m_cancel{false};
};

// The message for a refused drop; empty for Loaded.
std::u16string DropMessage(DropOutcome outcome, std::u16string_view droppedPath);
