/*
 * Connects CXmlDocument to XmlTextFile. Each static method reads or writes through a fresh
 * XmlTextFile and copies its flags and notes out through whichever pointers are non-null. The two
 * loaders read straight into the document's own text, flags and notes, then reparse. A failed read
 * leaves the text empty, so Parse then builds an empty index and returns false.
 */
#include "support/xml/XmlDocument.h"

#include "support/xml/XmlTextFile.h"

bool CXmlDocument::ReadTextFile(std::u16string& text, int* flags, std::u16string* notes, std::u16string_view path)
{
    XmlTextFile file;
    // With null flags, reading starts from 0.
    const bool read = file.Read(path, text, flags ? *flags : 0);
    if (!read)
        text.clear();
    if (flags)
        *flags = file.Flags();
    if (notes)
        *notes = file.Notes();
    return read;
}

bool CXmlDocument::WriteTextFile(std::u16string_view text, int* flags, std::u16string_view path,
                                 std::u16string* notes)
{
    XmlTextFile file;
    const bool written = file.Write(path, text, flags ? *flags : 0);
    if (flags)
        *flags = file.Flags();
    if (notes)
        *notes = file.Notes();
    return written;
}

bool CXmlDocument::LoadFile(std::u16string_view path)
{
    const bool read = ReadTextFile(m_text, &m_flags, &m_notes, path);
    // The index must describe the new text even when the read failed.
    const bool wellFormed = Parse();
    return read && wellFormed;
}

bool CXmlDocument::LoadFileAt(const support::FolderHandle& folder, std::string_view name)
{
    XmlTextFile file;
    const bool read = file.ReadAt(folder, name, m_text, m_flags);
    if (!read)
        m_text.clear();
    m_flags = file.Flags();
    // The notes are replaced by the read's notes; Parse then appends its own after them.
    m_notes = file.Notes();
    const bool wellFormed = Parse();
    return read && wellFormed;
}

bool CXmlDocument::WriteTextFileAt(std::u16string_view text, int* flags, const support::FolderHandle& folder,
                                   std::string_view name, std::u16string* notes)
{
    XmlTextFile file;
    const bool written = file.WriteAt(folder, name, text, flags ? *flags : 0);
    if (flags)
        *flags = file.Flags();
    if (notes)
        *notes = file.Notes();
    return written;
}
